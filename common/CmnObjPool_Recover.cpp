/*
 * Runs the base pool alongside a cycle thread. The thread walks the slots, calls RecoverObject on
 * idle objects flagged for recovery, and clears the flag when the repair succeeds.
 */
#include "CmnObjPool_Recover.h"

#include <mutex>

CCmnObjPool_Recover::~CCmnObjPool_Recover() {
    StopThread(-1);
}

bool CCmnObjPool_Recover::Init(int count, int maximum) {
    // The thread must stop before the base Init rebuilds the slots it reads.
    StopThread(-1);
    const bool made = CCmnObjPool::Init(count, maximum);
    const bool started = CCmnCycleThread::StartThread(&CCmnObjPool_Recover::RecoverRoutine, this, 50);
    return made && started;
}

void CCmnObjPool_Recover::Close() {
    StopThread(-1);
    CCmnObjPool::Close();
}

void CCmnObjPool_Recover::RecoverRoutine(void* self) {
    static_cast<CCmnObjPool_Recover*>(self)->RecoverPass();
}

void CCmnObjPool_Recover::RecoverPass() {
    // Works by index and relocks for each slot: TryLend may append slots meanwhile, and a stop
    // request is seen between slots.
    for (size_t i = 0;; ++i) {
        if (StopCheck()) return;
        void* broken = nullptr;
        {
            std::lock_guard<CCmnMutex> guard(CCmnObjPool::m_lock);
            if (i >= m_controls.size()) return;
            const CCmnObjCtrl& ctrl = m_controls[i];
            if (ctrl.object && !ctrl.inUse && ctrl.needsRecovery) broken = ctrl.object;
        }
        if (!broken) continue;
        // Repair runs outside the lock (it may take long, a reconnect say); no borrower can
        // obtain the object meanwhile because it still needs recovery.
        bool repaired = false;
        try {
            repaired = RecoverObject(broken);
        } catch (...) {
        }
        if (!repaired) continue;
        std::lock_guard<CCmnMutex> guard(CCmnObjPool::m_lock);
        // Clears the flag only when the slot still holds the object that was repaired.
        if (i < m_controls.size() && m_controls[i].object == broken) m_controls[i].needsRecovery = false;
    }
}
