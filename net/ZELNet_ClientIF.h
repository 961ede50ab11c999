#pragma once

#include <atomic>

class CZELNet_ClientChannel;

// Endpoint logic of a client: talks to one server through whatever client channel is attached.
class CZELNet_ClientIF {
public:
    CZELNet_ClientIF() = default;
    virtual ~CZELNet_ClientIF();
    CZELNet_ClientIF(const CZELNet_ClientIF&) = delete;
    CZELNet_ClientIF& operator=(const CZELNet_ClientIF&) = delete;

    // False when no channel is attached.
    bool SendData(const void* data, int len, bool cipher);
    bool IsConnected();

    // Called on the transport's delivery thread. A transport may report a connection more than
    // once; implementations treat a repeated OnConnect as harmless.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    virtual void OnDataRecv(const void* data, int len) = 0;

private:
    friend class CZELNet_ClientChannel;
    void AttachChannel(CZELNet_ClientChannel* channel) { m_channel = channel; }

    std::atomic<CZELNet_ClientChannel*> m_channel{nullptr};
};
