#pragma once

// One end of a byte stream between two peers, as the connection's threads use it: the receiver
// reads, the sender writes, each on its own thread, and the closing thread ends both.
struct SNetEndpoint {
    char address[40] = {};  // dotted IPv4 text
    int port = 0;
};

class CNetStream {
public:
    CNetStream() = default;
    virtual ~CNetStream() = default;
    CNetStream(const CNetStream&) = delete;
    CNetStream& operator=(const CNetStream&) = delete;

    // Waits for bytes and reads up to n of them: the count read (> 0), or minus an error code
    // (8 when the peer closed, 1 once the stream was shut down, otherwise a TLS or system code).
    virtual int Read(void* buf, int n) = 0;
    // Writes all n bytes, waiting as long as the peer does not take them: 0 or an error code.
    virtual int Write(const void* buf, int n) = 0;
    // Ends both directions: a waiting Read or Write returns, later ones fail. Any thread.
    virtual void Shutdown() = 0;
    virtual void GetEndpoints(SNetEndpoint* local, SNetEndpoint* peer) {}
};
