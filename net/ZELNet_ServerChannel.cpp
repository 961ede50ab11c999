/*
 * Binds a channel to its control and number, and forwards the transport's connect, data and
 * disconnect events to that control under the channel's number. While no control is attached,
 * these events are dropped.
 */
#include "ZELNet_ServerChannel.h"

#include "ZELNet_ChannelCtrl.h"

void CZELNet_ServerChannel::AttachCtrl(CZELNet_ChannelCtrl* ctrl, int no) {
    m_no = no;
    m_ctrl = ctrl;
    // A channel that is already connected when attached would otherwise never report its connect.
    if (ctrl && IsConnected()) ctrl->OnConnect(no);
}

void CZELNet_ServerChannel::DetachCtrl() {
    m_ctrl = nullptr;
}

void CZELNet_ServerChannel::NotifyConnect() {
    if (CZELNet_ChannelCtrl* ctrl = m_ctrl) ctrl->OnConnect(m_no);
}

void CZELNet_ServerChannel::NotifyDisconnect(int reason) {
    if (CZELNet_ChannelCtrl* ctrl = m_ctrl) ctrl->OnDisconnect(m_no, reason);
}

void CZELNet_ServerChannel::NotifyDataRecv(const void* data, int len) {
    if (CZELNet_ChannelCtrl* ctrl = m_ctrl) ctrl->OnDataRecv(m_no, data, len);
}
