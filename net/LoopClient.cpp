/*
 * Send passes bytes to m_delivery, which the constructor starts with Deliver and this. Deliver
 * casts that pointer back and passes each payload to the loop's server end. The cipher flag is
 * ignored.
 */
#include "LoopClient.h"

#include "ZELNet_LoopChannel.h"

CLoopClient::CLoopClient(CZELNet_LoopChannel* loop) : m_loop(loop) {
    m_delivery.StartThread(&Deliver, this);
}

CLoopClient::~CLoopClient() {
    StopDelivery();
}

bool CLoopClient::Send(const void* data, int len, bool) {
    return m_delivery.SetData(data, len);
}

void CLoopClient::StopDelivery() {
    m_delivery.StopThread(-1);
}

void CLoopClient::Deliver(void* user, const void* data, int len) {
    static_cast<CLoopClient*>(user)->m_loop->Server().NotifyDataRecv(data, len);
}
