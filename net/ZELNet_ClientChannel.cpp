#include "ZELNet_ClientChannel.h"

#include "ZELNet_ClientIF.h"

CZELNet_ClientChannel::~CZELNet_ClientChannel() {
    DetachIF();
}

void CZELNet_ClientChannel::AttachIF(CZELNet_ClientIF* ifc) {
    m_if = ifc;
    if (!ifc) return;
    ifc->AttachChannel(this);
    if (IsConnected()) ifc->OnConnect();
}

CZELNet_ClientIF* CZELNet_ClientChannel::DetachIF() {
    CZELNet_ClientIF* ifc = m_if.exchange(nullptr);
    // The interface must not keep sending through a channel that no longer serves it.
    if (ifc) {
        CZELNet_ClientChannel* self = this;
        ifc->m_channel.compare_exchange_strong(self, nullptr);
    }
    return ifc;
}

void CZELNet_ClientChannel::ForgetIF(CZELNet_ClientIF* ifc) {
    CZELNet_ClientIF* expected = ifc;
    m_if.compare_exchange_strong(expected, nullptr);
}

// What an interface throws stays here: it must not end the transport's delivery thread.
void CZELNet_ClientChannel::NotifyConnect() {
    try {
        if (CZELNet_ClientIF* ifc = m_if) ifc->OnConnect();
    } catch (...) {
    }
}

void CZELNet_ClientChannel::NotifyDisconnect() {
    try {
        if (CZELNet_ClientIF* ifc = m_if) ifc->OnDisconnect();
    } catch (...) {
    }
}

void CZELNet_ClientChannel::NotifyDataRecv(const void* data, int len) {
    try {
        if (CZELNet_ClientIF* ifc = m_if) ifc->OnDataRecv(data, len);
    } catch (...) {
    }
}
