/*
 * Lends pooled objects through one mutex-guarded vector of control slots. Init fills the first
 * slots. Get polls TryLend until an idle, healthy object is marked in use or the time runs out.
 * Release marks an object idle, possibly flagged for recovery, and Close deletes every object.
 * m_lent counts lent objects and m_slotCount the slots, which only TryLend adds to.
 */
#include "CmnObjPool.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "CmnTick.h"

bool CCmnObjPool::Init(int count, int maximum) {
    // Close takes the lock itself, so it runs before this guard is taken.
    Close();
    std::lock_guard<CCmnMutex> guard(m_lock);
    try {
        m_slotCount = count > 0 ? count : 0;
        m_maximum = maximum > 0 ? maximum : 0;
        m_controls.clear();
        // Room for maximum slots up front; e.g. Init(2, 5) reserves 5 slots and makes 2 objects.
        m_controls.reserve(static_cast<size_t>(m_maximum >= 1 ? m_maximum : m_slotCount));
        m_controls.resize(static_cast<size_t>(m_slotCount));
        for (CCmnObjCtrl& ctrl : m_controls)
            ctrl.object = CreateObject();
        return true;
    } catch (...) {
        // CreateObject or an allocation threw; objects already made stay in their slots.
        return false;
    }
}

bool CCmnObjPool::CanExtend() const {
    if (m_maximum != 0) return m_slotCount < m_maximum;
    // Without a fixed maximum the pool grows only when every object exists and is healthy:
    // a broken one will come back into service instead.
    for (const CCmnObjCtrl& ctrl : m_controls) {
        if (!ctrl.object || ctrl.needsRecovery) return false;
    }
    return true;
}

void* CCmnObjPool::TryLend() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    CCmnObjCtrl* found = nullptr;
    // When every slot is lent, neither scan can succeed, so both are skipped.
    if (m_lent < m_slotCount) {
        for (CCmnObjCtrl& ctrl : m_controls) {
            if (ctrl.object && !ctrl.inUse && !ctrl.needsRecovery) {
                found = &ctrl;
                break;
            }
        }
        if (!found) {
            // Second choice: a slot whose object was never made or could not be made.
            for (CCmnObjCtrl& ctrl : m_controls) {
                if (!ctrl.object) {
                    ctrl.object = CreateObject();
                    found = &ctrl;
                    break;
                }
            }
        }
    }
    if (!found && CanExtend()) {
        // The slot stays even when creating its object fails; a later attempt fills it.
        m_controls.emplace_back();
        ++m_slotCount;
        found = &m_controls.back();
        found->object = CreateObject();
    }
    // A slot whose object creation returned null is kept, but nothing is lent.
    if (!found || !found->object) return nullptr;
    found->inUse = true;
    found->needsRecovery = false;
    ++m_lent;
    return found->object;
}

void* CCmnObjPool::Get(int timeoutMs) {
    const uint32_t start = CmnGetTick();
    for (;;) {
        try {
            if (void* obj = TryLend()) return obj;
        } catch (...) {
            return nullptr;
        }
        // The elapsed ticks are taken as signed 32-bit so that a wrapped tick counter still gives
        // the right difference; timeoutMs 0 makes a single attempt.
        if (timeoutMs == 0 || static_cast<int32_t>(CmnGetTick() - start) > timeoutMs) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CCmnObjPool::Release(void* obj, bool needsRecovery) {
    if (!obj) return;
    std::lock_guard<CCmnMutex> guard(m_lock);
    for (CCmnObjCtrl& ctrl : m_controls) {
        if (ctrl.object != obj) continue;
        ctrl.inUse = false;
        ctrl.needsRecovery = needsRecovery;
        ctrl.releaseTime = static_cast<int64_t>(std::time(nullptr));
        // Never below zero; a pointer that matches no slot leaves the pool unchanged.
        if (m_lent > 0) --m_lent;
        return;
    }
}

void CCmnObjPool::Close() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    for (CCmnObjCtrl& ctrl : m_controls) {
        if (!ctrl.object) continue;
        // A throwing DeleteObject must not stop the remaining objects from being deleted;
        // m_maximum is kept.
        try {
            DeleteObject(ctrl.object);
        } catch (...) {
        }
    }
    m_controls.clear();
    m_slotCount = 0;
    m_lent = 0;
}
