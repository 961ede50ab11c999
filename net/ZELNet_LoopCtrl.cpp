#include "ZELNet_LoopCtrl.h"

#include <mutex>

CZELNet_LoopCtrl::CZELNet_LoopCtrl(int count)
    : m_channelCtrl(std::make_unique<CZELNet_ChannelCtrl>()), m_loops(count > 0 ? count : 1) {}

CZELNet_LoopCtrl::~CZELNet_LoopCtrl() {
    // Deliveries stop first, so no message is in flight towards the control or an interface
    // while they are taken down; then the control drops the (permanent) server ends.
    for (int i = 0; i < m_loops.GetMax(); ++i) {
        if (CZELNet_LoopChannel* loop = m_loops.Data(i)) loop->StopDelivery();
    }
    m_channelCtrl.reset();
}

void CZELNet_LoopCtrl::AttachServerIF(CZELNet_ServerIF* ifc) {
    m_channelCtrl->AttachIF(ifc);
}

int CZELNet_LoopCtrl::AttachClientIF(CZELNet_ClientIF* ifc) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    CZELNet_LoopChannel* loop = m_loops.Data(m_next++, true);
    if (!loop) return 0;
    loop->Client().AttachIF(ifc);
    const int no = m_channelCtrl->AddChannel(&loop->Server());
    if (no == 0) return 0;
    if (!loop->IsConnected()) {
        loop->SetConnected();
        loop->Server().NotifyConnect();
        loop->Client().NotifyConnect();
    }
    return no;
}
