#pragma once

#include <cstdint>

#include "CmnCycleThread.h"
#include "CmnDataThread.h"
#include "CmnNoDataArray.h"

// One armed timer, keyed by its id in the timer table.
struct stTimerTbl {
    int id;              // >= 1
    uint32_t startTick;  // CmnGetTick() when armed
    int interval;        // ms
};
static_assert(sizeof(stTimerTbl) == 12);

// Consumer of expiries: the id of the timer that fired.
using CmnTimerFunc = void (*)(int id);

// Numbered one-shot millisecond timers. A checker thread looks at the table every resolution ms
// and hands expired ids, in ascending id order per pass, to one dispatcher thread that calls
// OnTimeout. A timer therefore fires between its interval and interval + resolution after it
// was armed (later when a callback keeps the dispatcher busy), never on the arming thread.
//
// A derived class that overrides OnTimeout calls Stop in its own destructor: the base destructor
// runs too late to keep calls away from the derived part.
class CCmnTimer {
public:
    CCmnTimer() = default;
    // Stops both threads and waits for them without limit (a callback that destroys its own
    // timer is not waited for: its thread leaves as soon as the callback returns).
    virtual ~CCmnTimer();
    CCmnTimer(const CCmnTimer&) = delete;
    CCmnTimer& operator=(const CCmnTimer&) = delete;

    // fn may be null when OnTimeout is overridden; resolutionMs < 1 means 10; tableSize is a
    // capacity hint. Starts the dispatcher, then the checker; true when both run. A running
    // timer is stopped first (expiries already queued are dropped).
    bool Start(CmnTimerFunc fn, int resolutionMs, int tableSize);
    // Arms (or re-arms, restarting) timer id for ms; false when id < 1 or ms < 1.
    bool SetTimer(int id, int ms);
    // Disarms id; an expiry already handed to the dispatcher is still delivered.
    void KillTimer(int id);
    // Stops the checker, then the dispatcher, waiting up to 2 x resolution for each. Armed
    // timers stay in the table and fire after the next Start.
    void Stop();

protected:
    // Called on the dispatcher thread for every expiry; by default calls fn(id). Exceptions are
    // ignored. May re-arm its own id.
    virtual void OnTimeout(int id);
    // One checker pass: removes every expired timer and queues its id for the dispatcher.
    void CheckTimers();

private:
    static void CheckRoutine(void* self);
    static void DispatchRoutine(void* self, const void* data, int len);

    CCmnNoDataArray<stTimerTbl> m_table;
    int m_resolution = 10;
    CmnTimerFunc m_callback = nullptr;
    CCmnCycleThread m_checker;
    CCmnDataThread m_dispatcher;
};
