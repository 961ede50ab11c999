/*
 * Maps the client channel's send onto the socket and stops the socket on destruction.
 */
#include "ZELNet_ClientChannelTCP.h"

CZELNet_ClientChannelTCP::~CZELNet_ClientChannelTCP() {
    Terminate();
}

bool CZELNet_ClientChannelTCP::Send(const void* data, int len, bool cipher) {
    return SendData(data, len, cipher) == 0;
}
