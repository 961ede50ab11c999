/*
 * Pairs one waiting thread with a reply delivered by another. RegistRecver stores the caller's
 * block, NotifyRecvData copies an accepted message into it and sets the event, and Wait drops the
 * registration once it is answered. The receiver pointer changes only under m_lock; the stop and
 * error flags are atomics.
 */
#include "CmnWaitCtrl.h"

CCmnWaitCtrl::~CCmnWaitCtrl() {
    Stop();
}

bool CCmnWaitCtrl::RegistRecver(CCmnData* reply) {
    if (m_stopped || !reply) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    // Clearing the error and the event discards a failure or wake-up left from an earlier request,
    // so the new wait starts unsignalled.
    m_error = false;
    m_event.Reset();
    m_receiver = reply;
    return true;
}

bool CCmnWaitCtrl::NotifyRecvData(const void* p, int len) {
    CCmnData* receiver = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        receiver = m_receiver;
    }
    if (!receiver) return false;
    // Matched unlocked: a derived matcher may use the object freely.
    try {
        if (!IsWaitingData(p, len)) return false;
    } catch (...) {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // The waiter may have given up (or registered another block) meanwhile.
    if (m_receiver != receiver) return false;
    // An empty or unstorable reply still answers the request.
    receiver->Set(p, len);
    m_event.Set();
    return true;
}

bool CCmnWaitCtrl::IsWaitingData(const void* p, int len) {
    return true;
}

void CCmnWaitCtrl::NotifyError() {
    m_error = true;
    m_event.Set();
}

bool CCmnWaitCtrl::Wait(int ms, bool cancelOnTimeout) {
    if (m_stopped) return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_receiver) return false;
    }
    const bool signalled = m_event.Wait(ms) == CCmnEvent::WAIT_SIGNALLED;
    if (signalled && !m_error) {
        CancelRecv();
        return true;
    }
    // A failure always drops the registration; a time-out drops it only on request, so the caller
    // can wait again.
    if (m_error || cancelOnTimeout) CancelRecv();
    return false;
}

void CCmnWaitCtrl::CancelRecv() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_receiver = nullptr;
    m_event.Reset();
}

void CCmnWaitCtrl::Stop() {
    m_stopped = true;
    m_error = true;
    m_event.Set();
}
