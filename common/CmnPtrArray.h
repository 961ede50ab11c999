#pragma once

#include "CmnArray.h"
#include "CmnCallbacks.h"

// Pointers by position, not owned. New slots are filled through OnPtrInit (null by default).
template <class T>
class CCmnPtrArray : public CCmnArray {
public:
    explicit CCmnPtrArray(int count = 0) : CCmnArray(sizeof(T*), 0) {
        if (count > 0) CCmnArray::SetSize(sizeof(T*), count);
    }
    ~CCmnPtrArray() override = default;

    bool SetSize(int count) { return CCmnArray::SetSize(sizeof(T*), count); }
    bool Set(int index, T* p) { return CCmnArray::Set(index, &p); }
    T* Data(int index, bool grow = false) {
        return Guarded<T*>(nullptr, [&]() -> T* { return DataLocked(index, grow); });
    }
    int Search(bool (*fn)(const T*, void*), void* user) {
        cmn_detail::TypedSearch<T, true> s{fn, user};
        return fn ? CCmnArray::Search(&decltype(s)::Call, &s) : -1;
    }
    void DoForAll(void (*fn)(T*, const void*), const void* user) {
        cmn_detail::TypedVisit<T, true> v{fn, user};
        if (fn) CCmnArray::DoForAll(&decltype(v)::Call, &v);
    }

protected:
    // Data for operations that already hold the lock.
    T* DataLocked(int index, bool grow = false) {
        void* slot = CCmnArray::DataLocked(index, grow);
        return slot ? *static_cast<T**>(slot) : nullptr;
    }
    virtual void OnPtrInit(int index, T** slot) { *slot = nullptr; }
    void OnDataInit(int index, void* slot) override { OnPtrInit(index, static_cast<T**>(slot)); }
    // Runs OnPtrInit of the most derived class for slots made while a base was constructed.
    void InitExistingSlots() {
        for (int i = 0; i < SlotCount(); ++i)
            OnPtrInit(i, reinterpret_cast<T**>(Slot(i)));
    }
};
