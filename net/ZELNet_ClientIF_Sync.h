#pragma once

#include "CmnData.h"
#include "CmnMutex.h"
#include "CmnWaitCtrl.h"
#include "ZELNet_ClientIF.h"

// A client interface for request and reply: SendRecv sends a request and blocks until its
// reply arrives, the connection breaks or the time runs out. One request at a time per object;
// messages that are no reply go to OnAsyncRecv.
class CZELNet_ClientIF_Sync : public CZELNet_ClientIF, public CCmnWaitCtrl {
public:
    CZELNet_ClientIF_Sync() = default;
    // Stops the wait control first, so no request waits on a dying object.
    ~CZELNet_ClientIF_Sync() override;

    // False at once when not connected, and when the send fails. True when the reply arrived;
    // reply then holds it.
    bool SendRecv(const void* data, int len, bool cipher, CCmnData* reply, int timeoutMs);
    bool SendRecv(const CCmnData* request, bool cipher, CCmnData* reply, int timeoutMs);

    void OnConnect() override {}
    // Wakes a waiting request with failure.
    void OnDisconnect() override;
    // Offers the message to the waiting request; what it does not take goes to OnAsyncRecv.
    // Empty messages are dropped.
    void OnDataRecv(const void* data, int len) override;
    // A message that answered no request (unsolicited, or a reply that came too late).
    virtual void OnAsyncRecv(const void* data, int len) {}
    // Whether a message is the reply awaited; by default the first message after the request.
    bool IsWaitingData(const void* data, int len) override { return true; }

private:
    CCmnMutex m_requestLock;
};
