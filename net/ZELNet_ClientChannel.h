#pragma once

#include "NetCallGate.h"

class CZELNet_ClientIF;

// The client's end of a transport. Reports connection, data and disconnection to the attached
// interface through the Notify calls.
class CZELNet_ClientChannel {
public:
    CZELNet_ClientChannel() = default;
    virtual ~CZELNet_ClientChannel();
    CZELNet_ClientChannel(const CZELNet_ClientChannel&) = delete;
    CZELNet_ClientChannel& operator=(const CZELNet_ClientChannel&) = delete;

    virtual bool Send(const void* data, int len, bool cipher) = 0;
    virtual bool IsConnected() = 0;

    // Attaching to a channel that is already connected reports OnConnect at once.
    void AttachIF(CZELNet_ClientIF* ifc);
    // Returns once no other thread is still reporting to the interface it answers.
    CZELNet_ClientIF* DetachIF();

    void NotifyConnect();
    void NotifyDisconnect();
    void NotifyDataRecv(const void* data, int len);

private:
    friend class CZELNet_ClientIF;
    // Called by a dying interface: forget it only if it is still the attached one, and return
    // once no other thread is still reporting to it.
    void ForgetIF(CZELNet_ClientIF* ifc);

    CNetCallGate<CZELNet_ClientIF> m_if;
};
