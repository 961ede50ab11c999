/*
 * This is the mirror of the client end. Send passes bytes to m_delivery, and its Deliver callback
 * casts the user pointer back and passes each payload to the loop's client end. The cipher flag is
 * ignored.
 */
#include "LoopServer.h"

#include "ZELNet_LoopChannel.h"

CLoopServer::CLoopServer(CZELNet_LoopChannel* loop) : m_loop(loop) {
    m_delivery.StartThread(&Deliver, this);
}

CLoopServer::~CLoopServer() {
    StopDelivery();
}

bool CLoopServer::Send(const void* data, int len, bool) {
    return m_delivery.SetData(data, len);
}

void CLoopServer::StopDelivery() {
    m_delivery.StopThread(-1);
}

void CLoopServer::Deliver(void* user, const void* data, int len) {
    static_cast<CLoopServer*>(user)->m_loop->Client().NotifyDataRecv(data, len);
}
