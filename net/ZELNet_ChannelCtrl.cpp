#include "ZELNet_ChannelCtrl.h"

#include <cstring>

#include "ZELNet_ServerIF.h"

CZELNet_ChannelCtrl::CZELNet_ChannelCtrl() : CCmnNoPtrArray<CZELNet_ServerChannel>(100) {
    m_deleter.StartThread(&CZELNet_ChannelCtrl::OnDeleterData, this);
}

CZELNet_ChannelCtrl::~CZELNet_ChannelCtrl() {
    // The deleter goes first so it cannot remove channels from a control being torn down.
    m_deleter.StopThread(-1);
    RemoveAllChannel();
    DeleteRemoved();
    if (CZELNet_ServerIF* ifc = m_if.Forget()) ifc->AttachChannelCtrl(nullptr);
}

void CZELNet_ChannelCtrl::AttachIF(CZELNet_ServerIF* ifc) {
    m_if.Set(ifc);
    if (ifc) ifc->AttachChannelCtrl(this);
}

void CZELNet_ChannelCtrl::DetachIF(CZELNet_ServerIF* ifc) {
    if (ifc) m_if.Forget(ifc);
}

int CZELNet_ChannelCtrl::AddChannel(CZELNet_ServerChannel* ch) {
    if (!ch) return 0;
    const int no = m_counter.GetNext();
    ch->AttachCtrl(this, no);
    if (!Set(no, ch)) {
        ch->DetachCtrl();
        return 0;
    }
    return no;
}

CZELNet_ServerChannel* CZELNet_ChannelCtrl::GetChannel(int no) {
    return Data(no);
}

bool CZELNet_ChannelCtrl::SendData(int no, const void* data, int len, bool cipher) {
    struct Message {
        const void* data;
        int len;
        bool cipher;
    } message{data, len, cipher};
    if (no < 1) {
        // The table's lock is held across the sends so no channel is deleted under them.
        DoForAll(
            [](int, CZELNet_ServerChannel* ch, const void* user) {
                const auto* m = static_cast<const Message*>(user);
                ch->Send(m->data, m->len, m->cipher);
            },
            &message, false);
        return true;
    }
    return Guarded(false, [&] {
        CZELNet_ServerChannel* ch = Data(no);
        return ch && ch->Send(data, len, cipher);
    });
}

CZELNet_ServerChannel* CZELNet_ChannelCtrl::RemoveChannel(int no) {
    bool notify = false;
    {
        std::lock_guard<CCmnMutex> guard(m_lock);
        CZELNet_ServerChannel* ch = Data(no);
        if (!ch) return nullptr;
        notify = ch->IsConnected();
    }
    // The interface is told outside the table's lock: it takes its own lock and may send from
    // there, and a send takes the table's lock.
    if (notify) m_if.Call([&](CZELNet_ServerIF* ifc) { ifc->OnDisconnect(no, 0); });
    CZELNet_ServerChannel* removed = Remove(no);
    DeleteRemoved();
    return removed;
}

void CZELNet_ChannelCtrl::RemoveAllChannel() {
    RemoveAll();
    DeleteRemoved();
}

void CZELNet_ChannelCtrl::DeleteRemoved() {
    std::vector<CZELNet_ServerChannel*> removed;
    Guarded([&] { removed.swap(m_removed); });
    for (CZELNet_ServerChannel* ch : removed) {
        try {
            delete ch;
        } catch (...) {
        }
    }
}

void CZELNet_ChannelCtrl::OnConnect(int no) {
    m_if.Call([&](CZELNet_ServerIF* ifc) { ifc->OnConnect(no); });
}

void CZELNet_ChannelCtrl::OnDisconnect(int no, int reason) {
    m_if.Call([&](CZELNet_ServerIF* ifc) { ifc->OnDisconnect(no, reason); });
    // The channel is removed later on the deleter thread, so a transport may report its own end
    // from its own thread without being deleted under its feet.
    const bool deletable = Guarded(false, [&] {
        CZELNet_ServerChannel* ch = Data(no);
        return ch && !ch->IsPermanent();
    });
    if (deletable) m_deleter.SetData(&no, sizeof no);
}

void CZELNet_ChannelCtrl::OnDataRecv(int no, const void* data, int len) {
    m_if.Call([&](CZELNet_ServerIF* ifc) { ifc->OnDataRecv(no, data, len); });
}

void CZELNet_ChannelCtrl::OnRemovePtr(int no, CZELNet_ServerChannel* ch) {
    if (!ch) return;
    try {
        // Even a permanent channel that stays alive must stop reporting to this control.
        ch->DetachCtrl();
        // Deleted once the table's lock is released (DeleteRemoved).
        if (!ch->IsPermanent()) m_removed.push_back(ch);
    } catch (...) {
    }
}

void CZELNet_ChannelCtrl::OnDeleterData(void* user, const void* data, int len) {
    if (len < static_cast<int>(sizeof(int)) || !data) return;
    int no;
    std::memcpy(&no, data, sizeof no);
    static_cast<CZELNet_ChannelCtrl*>(user)->RemoveChannel(no);
}
