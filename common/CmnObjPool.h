#pragma once

#include <vector>

#include "CmnMutex.h"
#include "CmnObjCtrl.h"

// Lends expensive objects (connected clients, for instance). A derived class supplies their
// creation and destruction; the pool owns every object it created.
//
// A derived class calls Close() in its own destructor: by the time the base destructor runs,
// the derived DeleteObject is no longer reachable.
class CCmnObjPool {
public:
    CCmnObjPool() = default;
    virtual ~CCmnObjPool() = default;
    CCmnObjPool(const CCmnObjPool&) = delete;
    CCmnObjPool& operator=(const CCmnObjPool&) = delete;

    // Closes first, then makes count objects; maximum 0 lets the pool grow while every object
    // is busy and healthy.
    bool Init(int count, int maximum);
    // An object to borrow; when none is free, retries every 10 ms for up to timeoutMs.
    // Null when none could be lent.
    void* Get(int timeoutMs);
    // Returns a borrowed object; needsRecovery keeps it out of service until it is repaired.
    void Release(void* obj, bool needsRecovery);
    // Destroys every object, also those still lent out.
    void Close();

protected:
    virtual void* CreateObject() = 0;
    virtual void DeleteObject(const void* obj) = 0;

    // One lending attempt under the lock.
    void* TryLend();
    bool CanExtend() const;

    int m_maximum = 0;
    int m_slotCount = 0;
    int m_lent = 0;
    std::vector<CCmnObjCtrl> m_controls;
    CCmnMutex m_lock;
};
