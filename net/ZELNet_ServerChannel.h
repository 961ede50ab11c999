#pragma once

#include <atomic>

class CZELNet_ChannelCtrl;

// One peer as the server sees it: the transport side of a server connection. The transport
// reports connection, data and disconnection through the Notify calls.
class CZELNet_ServerChannel {
public:
    CZELNet_ServerChannel() = default;
    virtual ~CZELNet_ServerChannel() = default;
    CZELNet_ServerChannel(const CZELNet_ServerChannel&) = delete;
    CZELNet_ServerChannel& operator=(const CZELNet_ServerChannel&) = delete;

    virtual bool Send(const void* data, int len, bool cipher) = 0;
    virtual bool IsConnected() = 0;
    // A permanent channel belongs to its creator; the control never deletes it.
    virtual bool IsPermanent() { return false; }

    void AttachCtrl(CZELNet_ChannelCtrl* ctrl, int no);
    void DetachCtrl();
    int GetChannelNo() const { return m_no; }

    void NotifyConnect();
    void NotifyDisconnect(int reason);
    void NotifyDataRecv(const void* data, int len);

private:
    std::atomic<int> m_no{0};
    std::atomic<CZELNet_ChannelCtrl*> m_ctrl{nullptr};
};
