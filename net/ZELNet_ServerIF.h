#pragma once

#include <atomic>

class CZELNet_ChannelCtrl;

// Endpoint logic of a server: serves many peers, each known by its channel number. The
// transport underneath (loopback, TCP, a relay) is invisible here.
class CZELNet_ServerIF {
public:
    CZELNet_ServerIF() = default;
    virtual ~CZELNet_ServerIF();
    CZELNet_ServerIF(const CZELNet_ServerIF&) = delete;
    CZELNet_ServerIF& operator=(const CZELNet_ServerIF&) = delete;

    // To one channel; false when no control is attached or the channel is absent.
    bool SendData(int no, const void* data, int len, bool cipher);
    // To every channel; false only when no control is attached.
    bool SendData(const void* data, int len, bool cipher);

    // Notifications come on the transports' threads, possibly several at once.
    virtual void OnConnect(int no) {}
    virtual void OnDisconnect(int no, int reason) {}
    virtual void OnDataRecv(int no, const void* data, int len) = 0;

private:
    friend class CZELNet_ChannelCtrl;
    void AttachChannelCtrl(CZELNet_ChannelCtrl* ctrl) { m_ctrl = ctrl; }

    std::atomic<CZELNet_ChannelCtrl*> m_ctrl{nullptr};
};
