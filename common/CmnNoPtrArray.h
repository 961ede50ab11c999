/*
 * Stores raw T pointers in the keyed slots of CCmnNoArray without owning them. Virtual hooks let
 * subclasses set up each new slot (OnPtrInit) and react to a removed pointer (OnRemovePtr). Remove
 * and RemoveAll here hide the base versions, so that removal answers the pointer and runs the
 * hook.
 */
#pragma once

#include "CmnCallbacks.h"
#include "CmnNoArray.h"

// Pointers by key, not owned.
template <class T>
class CCmnNoPtrArray : public CCmnNoArray {
public:
    // Slots are sized in the body rather than by the base initializer: inside this body virtual
    // calls reach this class's overrides, but during the base constructor they would not.
    explicit CCmnNoPtrArray(int count = 0) : CCmnNoArray(sizeof(T*), 0) {
        if (count > 0) CCmnNoArray::SetSize(sizeof(T*), count);
    }
    ~CCmnNoPtrArray() override = default;

    bool SetSize(int count) { return CCmnNoArray::SetSize(sizeof(T*), count); }
    bool Set(int no, T* p) { return CCmnNoArray::Set(no, &p); }
    // The pointer stored under no; null when absent.
    T* Data(int no) {
        return Guarded<T*>(nullptr, [&]() -> T* {
            void* slot = CCmnNoArray::Data(no, false);
            return slot ? *static_cast<T**>(slot) : nullptr;
        });
    }
    // Removes no and answers the pointer it held (null when absent).
    T* Remove(int no) {
        return Guarded<T*>(nullptr, [&]() -> T* {
            void* slot = CCmnNoArray::Data(no, false);
            if (!slot) return nullptr;
            // Read before the base Remove, whose OnRemoveData may clear the slot.
            T* ptr = *static_cast<T**>(slot);
            CCmnNoArray::Remove(no);
            OnRemovePtr(no, ptr);
            return ptr;
        });
    }
    int Search(bool (*fn)(const T*, void*), void* user, bool order = false) {
        cmn_detail::TypedSearch<T, true> s{fn, user};
        return fn ? CCmnNoArray::Search(&decltype(s)::Call, &s, order) : CMN_INVALID_NO;
    }
    int DoForAll(void (*fn)(int, T*, const void*), const void* user, bool order = false) {
        cmn_detail::TypedNoVisit<T, true> v{fn, user};
        return fn ? CCmnNoArray::DoForAll(&decltype(v)::Call, &v, order) : 0;
    }
    void RemoveAll() {
        Guarded([&] {
            // Keys are collected first and removed through this class's Remove, so OnRemovePtr
            // runs for each. The base RemoveAll would call the base Remove and skip it.
            CCmnDataElements<int> keys;
            GetNoList(&keys, false);
            for (int i = 0; i < keys.Count(); ++i)
                Remove(*keys.Item(i));
        });
    }

protected:
    virtual void OnPtrInit(int index, T** slot) { *slot = nullptr; }
    virtual void OnRemovePtr(int no, T* ptr) {}
    void OnDataInit(int index, void* slot) override { OnPtrInit(index, static_cast<T**>(slot)); }
    // Runs OnPtrInit over the slots made so far. A subclass constructor calls this because the
    // hook calls made while its bases were built reached only this class's OnPtrInit.
    void InitExistingSlots() {
        for (int i = 0; i < SlotCount(); ++i)
            OnPtrInit(i, reinterpret_cast<T**>(Slot(i)));
    }
};
