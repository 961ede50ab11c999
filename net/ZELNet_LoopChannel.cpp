/*
 * Builds both ends around the owning channel; destruction stops the server's delivery, then the
 * client's.
 */
#include "ZELNet_LoopChannel.h"

CZELNet_LoopChannel::CZELNet_LoopChannel() : m_server(this), m_client(this) {}

CZELNet_LoopChannel::~CZELNet_LoopChannel() {
    StopDelivery();
}

void CZELNet_LoopChannel::StopDelivery() {
    m_server.StopDelivery();
    m_client.StopDelivery();
}
