/*
 * Links a client channel to at most one client interface through a call gate: AttachIF sets both
 * directions of the link, the Notify calls forward transport events through the gate, and DetachIF
 * or ForgetIF clear it.
 */
#include "ZELNet_ClientChannel.h"

#include "ZELNet_ClientIF.h"

CZELNet_ClientChannel::~CZELNet_ClientChannel() {
    DetachIF();
}

void CZELNet_ClientChannel::AttachIF(CZELNet_ClientIF* ifc) {
    m_if.Set(ifc);
    if (!ifc) return;
    ifc->AttachChannel(this);
    if (IsConnected()) ifc->OnConnect();
}

CZELNet_ClientIF* CZELNet_ClientChannel::DetachIF() {
    CZELNet_ClientIF* ifc = m_if.Forget();
    // The interface must not keep sending through a channel that no longer serves it.
    if (ifc) {
        CZELNet_ClientChannel* self = this;
        // Compare-exchange clears the pointer only if it still names this channel, so an interface
        // meanwhile attached elsewhere keeps that link.
        ifc->m_channel.compare_exchange_strong(self, nullptr);
    }
    return ifc;
}

void CZELNet_ClientChannel::ForgetIF(CZELNet_ClientIF* ifc) {
    if (ifc) m_if.Forget(ifc);
}

void CZELNet_ClientChannel::NotifyConnect() {
    m_if.Call([](CZELNet_ClientIF* ifc) { ifc->OnConnect(); });
}

void CZELNet_ClientChannel::NotifyDisconnect() {
    m_if.Call([](CZELNet_ClientIF* ifc) { ifc->OnDisconnect(); });
}

void CZELNet_ClientChannel::NotifyDataRecv(const void* data, int len) {
    m_if.Call([&](CZELNet_ClientIF* ifc) { ifc->OnDataRecv(data, len); });
}
