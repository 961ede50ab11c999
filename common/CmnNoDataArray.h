/*
 * Wraps CCmnNoArray for a record type T. The element size is fixed at sizeof(T), and values move
 * in and out by byte copy, so T must survive a memcpy. Typed callbacks are wrapped in cmn_detail
 * adapters before they reach the untyped walks, which visit keys in sorted order.
 */
#pragma once

#include "CmnCallbacks.h"
#include "CmnNoArray.h"

// Copies of a record type T by key.
template <class T>
class CCmnNoDataArray : public CCmnNoArray {
public:
    explicit CCmnNoDataArray(int count = 0) : CCmnNoArray(sizeof(T), count) {}
    ~CCmnNoDataArray() override = default;

    bool SetSize(int count) { return CCmnNoArray::SetSize(sizeof(T), count); }
    bool Set(int no, const T* p) { return CCmnNoArray::Set(no, p); }
    // Stores the bytes of a local copy, so a temporary can be passed.
    bool Set(int no, T value) { return CCmnNoArray::Set(no, &value); }
    // A copy of the element of no; T{} when absent (and not created).
    T Data(int no, bool create = false) {
        // A T{} result cannot be told apart from a stored value equal to T{}; use CheckData or
        // DataPtr to test presence.
        return Guarded<T>(T{}, [&] {
            const T* p = DataPtr(no, create);
            return p ? *p : T{};
        });
    }
    // The pointer goes into the slot itself. After the key is removed, that slot is zeroed and may
    // serve another key.
    T* DataPtr(int no, bool create = false) { return static_cast<T*>(CCmnNoArray::Data(no, create)); }
    bool Get(int no, T* out, bool remove = false) {
        return CCmnNoArray::Get(no, static_cast<void*>(out), remove);
    }
    using CCmnNoArray::Get;
    int Search(bool (*fn)(const T*, void*), void* user, bool order = false) {
        // The adapter holds fn and user and is handed down as the untyped user pointer. The null
        // test must happen here because the base sees only the adapter's Call.
        cmn_detail::TypedSearch<T, false> s{fn, user};
        return fn ? CCmnNoArray::Search(&decltype(s)::Call, &s, order) : CMN_INVALID_NO;
    }
    bool RemoveIf(bool (*fn)(const T*, void*), void* user, bool order = false) {
        cmn_detail::TypedSearch<T, false> s{fn, user};
        return fn && CCmnNoArray::RemoveIf(&decltype(s)::Call, &s, order);
    }
    int DoForAll(void (*fn)(int, T*, const void*), const void* user, bool order = false) {
        cmn_detail::TypedNoVisit<T, false> v{fn, user};
        return fn ? CCmnNoArray::DoForAll(&decltype(v)::Call, &v, order) : 0;
    }
    int DoForAll(void (*fn)(T*, const void*), const void* user, bool order = false) {
        cmn_detail::TypedVisit<T, false> v{fn, user};
        return fn ? CCmnNoArray::DoForAll(&decltype(v)::Call, &v, order) : 0;
    }
    // Records are appended as raw bytes, sizeof(T) each, in key order.
    int GetAllData(CCmnDataElements<T>* out, bool order = false) {
        return CCmnNoArray::GetAllData(out, order);
    }
};
