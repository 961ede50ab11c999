/*
 * Builds blocking request and reply on the wait control: SendRecv registers reply as receiver,
 * sends, then waits, while incoming data and disconnection wake the waiter.
 */
#include "ZELNet_ClientIF_Sync.h"

#include <mutex>

CZELNet_ClientIF_Sync::~CZELNet_ClientIF_Sync() {
    Stop();
}

bool CZELNet_ClientIF_Sync::SendRecv(const void* data, int len, bool cipher, CCmnData* reply, int timeoutMs) {
    if (!IsConnected()) return false;
    // Serialises requests so only one receiver is registered at a time.
    std::lock_guard<CCmnMutex> guard(m_requestLock);
    if (!RegistRecver(reply)) return false;
    if (!SendData(data, len, cipher)) {
        // Registration is undone so a later message is not taken as this request's reply.
        CancelRecv();
        return false;
    }
    return Wait(timeoutMs, true);
}

bool CZELNet_ClientIF_Sync::SendRecv(const CCmnData* request, bool cipher, CCmnData* reply, int timeoutMs) {
    if (!request) return false;
    return SendRecv(request->GetBuffer(0), request->Size(), cipher, reply, timeoutMs);
}

void CZELNet_ClientIF_Sync::OnDisconnect() {
    NotifyError();
}

void CZELNet_ClientIF_Sync::OnDataRecv(const void* data, int len) {
    if (!data || len <= 0) return;
    if (NotifyRecvData(data, len)) return;
    OnAsyncRecv(data, len);
}
