/*
 * Adds typed wrappers to an untyped list base. CCmnTypedList casts T pointers to void for element
 * calls and wraps typed callbacks in cmn_detail adapters. CCmnNoDataList binds it to CCmnNoList
 * with an element size of sizeof(T). Walks follow the list links, from the front or, with
 * fromBack, from the back.
 */
#pragma once

#include "CmnCallbacks.h"
#include "CmnNoList.h"

// Typed operations shared by the keyed, automatic and bounded record lists. Base is the
// untyped list class the typed one stands on.
template <class T, class Base>
class CCmnTypedList : public Base {
public:
    using Base::Base;

    // With CCmnNoList as Base, pushing a key that is already listed moves it to that end and
    // stores the new value.
    bool Push_Back(int no, const T* p) { return Base::Push_Back(no, static_cast<const void*>(p)); }
    bool Push_Front(int no, const T* p) { return Base::Push_Front(no, static_cast<const void*>(p)); }
    bool Get(int no, T* out, bool remove = false) { return Base::Get(no, static_cast<void*>(out), remove); }
    bool Pop_Front(T* out) { return Base::Pop_Front(static_cast<void*>(out)); }
    bool Pop_Back(T* out) { return Base::Pop_Back(static_cast<void*>(out)); }
    // Answers the front key, or CMN_INVALID_NO for an empty list, and copies its record when out
    // is given.
    int First(T* out = nullptr) { return Base::First(out); }
    int Last(T* out = nullptr) { return Base::Last(out); }
    int Next(int no, T* out = nullptr) { return Base::Next(no, out); }
    int Before(int no, T* out = nullptr) { return Base::Before(no, out); }
    // Points at the record itself, past the link head.
    T* DataPtr(int no) { return static_cast<T*>(Base::Data(no)); }
    int Search(bool (*fn)(const T*, void*), void* user, bool fromBack = false) {
        // The adapter carries fn and user down as the user pointer. The base would see only its
        // Call, so the null test happens here.
        cmn_detail::TypedSearch<T, false> s{fn, user};
        return fn ? Base::Search(&decltype(s)::Call, &s, fromBack) : CMN_INVALID_NO;
    }
    bool RemoveIf(bool (*fn)(const T*, void*), void* user, bool fromBack = false) {
        cmn_detail::TypedSearch<T, false> s{fn, user};
        return fn && Base::RemoveIf(&decltype(s)::Call, &s, fromBack);
    }
    int DoForAll(void (*fn)(int, T*, const void*), const void* user, bool fromBack = false) {
        cmn_detail::TypedNoVisit<T, false> v{fn, user};
        return fn ? Base::DoForAll(&decltype(v)::Call, &v, fromBack) : 0;
    }
    int DoForAll(void (*fn)(T*, const void*), const void* user, bool fromBack = false) {
        cmn_detail::TypedVisit<T, false> v{fn, user};
        return fn ? Base::DoForAll(&decltype(v)::Call, &v, fromBack) : 0;
    }
    // Records are appended as raw bytes in link order.
    int GetAllData(CCmnDataElements<T>* out, bool fromBack = false) {
        return Base::GetAllData(out, fromBack);
    }
    using Base::GetNoList;
};

// Records of type T by caller-chosen key, in an order of their own.
template <class T>
class CCmnNoDataList : public CCmnTypedList<T, CCmnNoList> {
public:
    // sizeof(T) becomes the element size; the base pads it and adds a link head to each slot.
    explicit CCmnNoDataList(int count = 0) : CCmnTypedList<T, CCmnNoList>(sizeof(T), count) {}
};
