/*
 * Typed list of T records whose keys the CCmnList base issues itself; the pointer pushes forward
 * to its auto-key pushes and return the key given.
 */
#pragma once

#include "CmnList.h"
#include "CmnNoDataList.h"

// Records of type T with automatic keys 1, 2, 3, ...
template <class T>
class CCmnDataList : public CCmnTypedList<T, CCmnList> {
    using Typed = CCmnTypedList<T, CCmnList>;

public:
    explicit CCmnDataList(int count = 0) : Typed(sizeof(T), count) {}

    using Typed::Push_Back;
    using Typed::Push_Front;
    int Push_Back(const T* p) { return CCmnList::Push_Back(static_cast<const void*>(p)); }
    int Push_Front(const T* p) { return CCmnList::Push_Front(static_cast<const void*>(p)); }
};
