#pragma once

#include <atomic>
#include <mutex>

#include "CmnData.h"
#include "CmnEvent.h"

// One outstanding request waiting for its reply. The waiter registers its reply block before
// sending the request and then waits; the receiving thread offers every incoming message, and
// the first one IsWaitingData accepts is copied into the block and wakes the waiter. Callers
// serialise their requests: one registration per object at a time.
class CCmnWaitCtrl {
public:
    CCmnWaitCtrl() = default;
    // Stop: every later registration and wait fails.
    virtual ~CCmnWaitCtrl();
    CCmnWaitCtrl(const CCmnWaitCtrl&) = delete;
    CCmnWaitCtrl& operator=(const CCmnWaitCtrl&) = delete;

    // Registers reply as the block for the next reply; false when stopped or reply is null.
    bool RegistRecver(CCmnData* reply);
    // Offers an incoming message. True when it was the awaited reply: it is then stored in the
    // registered block and the waiter wakes. False when nothing is registered or it is not the
    // reply.
    bool NotifyRecvData(const void* p, int len);
    // Whether a message is the awaited reply; by default the first message after registration.
    virtual bool IsWaitingData(const void* p, int len);
    // Wakes the waiter with failure (the connection broke, say).
    void NotifyError();
    // Waits up to ms (negative: without limit) for the reply. True when it arrived: the reply is
    // in the caller's block and the registration is gone. False at once when stopped or nothing
    // is registered; false on failure (registration gone) or time-out (registration gone only
    // when cancelOnTimeout, otherwise the caller may wait again).
    bool Wait(int ms, bool cancelOnTimeout);
    // Forgets the registration; a reply arriving later is not stored.
    void CancelRecv();

protected:
    // Final: fails the current wait and every later registration and wait.
    void Stop();

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_error{false};
    CCmnEvent m_event;
    // Guards the receiver pointer, so a reply arriving as the waiter gives up is either stored
    // before CancelRecv returns or not at all, never into a block the caller has moved on from.
    std::mutex m_lock;
    CCmnData* m_receiver = nullptr;
};
