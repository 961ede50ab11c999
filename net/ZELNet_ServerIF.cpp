#include "ZELNet_ServerIF.h"

#include "ZELNet_ChannelCtrl.h"

CZELNet_ServerIF::~CZELNet_ServerIF() {
    // A control that outlives its interface must not notify a dead object.
    if (CZELNet_ChannelCtrl* ctrl = m_ctrl.exchange(nullptr)) ctrl->DetachIF(this);
}

bool CZELNet_ServerIF::SendData(int no, const void* data, int len, bool cipher) {
    CZELNet_ChannelCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->SendData(no, data, len, cipher);
}

bool CZELNet_ServerIF::SendData(const void* data, int len, bool cipher) {
    CZELNet_ChannelCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->SendData(0, data, len, cipher);
}
