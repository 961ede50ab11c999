#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NetFrame.h"
#include "NetHello.h"

class CZELNet_TLSContext;
struct ssl_st;

// A test's own end of a connection to (or from) the transport: TLS through OpenSSL, or plain
// TCP, with whole frames built and read by hand so a test can send what the transport never
// would (wrong sequence bytes, wrong magic, a wrong challenge) and see every frame it sends.
class CRawPeer {
public:
    using Bytes = std::vector<uint8_t>;

    struct SFrame {
        SNetFrameHeader header;
        Bytes payload;
    };

    // Listens on 127.0.0.1 at a free port (GetPort) for one connection.
    static std::unique_ptr<CRawPeer> Listen();
    // Connects to 127.0.0.1:port; tls null: plain TCP. Null on failure.
    static std::unique_ptr<CRawPeer> Connect(unsigned short port, const CZELNet_TLSContext* tls);

    ~CRawPeer();
    CRawPeer(const CRawPeer&) = delete;
    CRawPeer& operator=(const CRawPeer&) = delete;

    unsigned short GetPort() const { return m_port; }
    // Takes the connection waiting on a listening peer and runs the server's TLS handshake
    // (tls null: plain TCP). False when none came in time or the handshake failed.
    bool Accept(const CZELNet_TLSContext* tls, int timeoutMs);

    bool Write(const Bytes& bytes);
    // Sends a message as the transport would, frames numbered from this peer's count.
    bool SendMessage(int type, const Bytes& payload, bool priority, bool cipher, const uint8_t* key);
    // The next whole frame; false when none came in time or the connection ended.
    bool ReadFrame(SFrame* frame, int timeoutMs);
    // The next frame that is not a keep-alive.
    bool ReadFrameSkippingKeepAlive(SFrame* frame, int timeoutMs);
    // Waits for the peer to close, skipping whatever frames come first. True when it closed.
    bool WaitClosed(int timeoutMs);
    // Reads the server's hello and answers it as a client would: the reply enciphered with the
    // hello's key, with version (0: this system's) and the challenge (null: the hello's).
    bool AnswerHello(SNetHello* hello, int32_t version = 0, const uint8_t* challenge = nullptr);
    // Sends a hello as a server would and reads the client's reply (false when none came).
    bool SayHello(const SNetHello& hello, SFrame* reply, int timeoutMs);
    void Close();

    int FramesSent() const { return m_sent; }

private:
    CRawPeer() = default;
    // Reads exactly n bytes; false on time-out or end.
    bool ReadExact(uint8_t* out, int n, int timeoutMs);

    int m_fd = -1;
    int m_listenFd = -1;
    unsigned short m_port = 0;
    ssl_st* m_ssl = nullptr;
    int m_sent = 0;
};
