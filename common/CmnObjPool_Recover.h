#pragma once

#include "CmnCycleThread.h"
#include "CmnObjPool.h"

// An object pool whose background thread repairs objects returned as broken, every 50 ms.
// A derived class calls Close() in its own destructor (see CCmnObjPool).
class CCmnObjPool_Recover : public CCmnObjPool, public CCmnCycleThread {
public:
    CCmnObjPool_Recover() = default;
    ~CCmnObjPool_Recover() override;

    bool Init(int count, int maximum);
    void Close();

protected:
    // True when obj works again.
    virtual bool RecoverObject(void* obj) = 0;

private:
    static void RecoverRoutine(void* self);
    void RecoverPass();
};
