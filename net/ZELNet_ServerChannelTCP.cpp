/*
 * Terminates the socket on destruction; Send succeeds only when SendData answers 0.
 */
#include "ZELNet_ServerChannelTCP.h"

CZELNet_ServerChannelTCP::~CZELNet_ServerChannelTCP() {
    Terminate();
}

bool CZELNet_ServerChannelTCP::Send(const void* data, int len, bool cipher) {
    return SendData(data, len, cipher) == 0;
}
