#pragma once

#include "CmnEvent.h"

// Owns a thread object whose own callback either stops it or deletes it (destroy), then
// signals done: the tests check that neither deadlocks nor touches freed memory.
template <class Thread>
struct SelfStopOwner {
    Thread* thread;
    bool destroy;
    CCmnEvent done;

    SelfStopOwner(Thread* t, bool d) : thread(t), destroy(d) {}

    // Called from the thread's own callback.
    void Finish() {
        if (destroy) {
            delete thread;
            thread = nullptr;
        } else {
            thread->StopThread(-1);
        }
        done.Set();
    }
};
