/*
 * Stores T records by position on top of CCmnArray, with the element size fixed at sizeof(T) and
 * records passed to the untyped base by pointer. Search and DoForAll wrap the typed callback and
 * its user pointer in a cmn_detail adapter, and hand that adapter's Call to the base.
 */
#pragma once

#include "CmnArray.h"
#include "CmnCallbacks.h"

// Copies of a record type T by position.
template <class T>
class CCmnDataArray : public CCmnArray {
public:
    explicit CCmnDataArray(int count = 0) : CCmnArray(sizeof(T), count) {}
    ~CCmnDataArray() override = default;

    bool SetSize(int count) { return CCmnArray::SetSize(sizeof(T), count); }
    bool Set(int index, const T* p) { return CCmnArray::Set(index, p); }
    // The value is taken by copy, and the address of that local is what the base copies from.
    bool Set(int index, T value) { return CCmnArray::Set(index, &value); }
    // A copy of the element; T{} when the position does not exist.
    T Data(int index, bool grow = false) {
        return Guarded<T>(T{}, [&] {
            const T* p = DataPtr(index, grow);
            return p ? *p : T{};
        });
    }
    T* DataPtr(int index, bool grow = false) { return static_cast<T*>(CCmnArray::Data(index, grow)); }
    bool Get(int index, T* out) { return CCmnArray::Get(index, out); }
    int Search(bool (*fn)(const T*, void*), void* user) {
        cmn_detail::TypedSearch<T, false> s{fn, user};
        // A null callback returns -1 without calling the base.
        return fn ? CCmnArray::Search(&decltype(s)::Call, &s) : -1;
    }
    void DoForAll(void (*fn)(T*, const void*), const void* user) {
        cmn_detail::TypedVisit<T, false> v{fn, user};
        if (fn) CCmnArray::DoForAll(&decltype(v)::Call, &v);
    }
};
