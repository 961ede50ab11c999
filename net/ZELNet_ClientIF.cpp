/*
 * Keeps the interface's side of its channel link: sends and status queries go through the atomic
 * pointer, and destruction unlinks the channel.
 */
#include "ZELNet_ClientIF.h"

#include "ZELNet_ClientChannel.h"

CZELNet_ClientIF::~CZELNet_ClientIF() {
    // The channel must not deliver to a dead interface.
    if (CZELNet_ClientChannel* channel = m_channel.exchange(nullptr)) channel->ForgetIF(this);
}

bool CZELNet_ClientIF::SendData(const void* data, int len, bool cipher) {
    // Read once into a local so the null check and the call use the same channel even if another
    // thread clears the pointer meanwhile.
    CZELNet_ClientChannel* channel = m_channel;
    return channel && channel->Send(data, len, cipher);
}

bool CZELNet_ClientIF::IsConnected() {
    CZELNet_ClientChannel* channel = m_channel;
    return channel && channel->IsConnected();
}
