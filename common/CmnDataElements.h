#pragma once

#include "CmnData.h"

// A byte block read as a packed array of T records: the output of list-returning calls.
template <class T>
class CCmnDataElements : public CCmnData {
public:
    int Count() const { return Size() / static_cast<int>(sizeof(T)); }

    // Element i, or null outside 0..Count()-1. Valid until the block grows.
    T* Item(int i) {
        return i >= 0 && i < Count() ? reinterpret_cast<T*>(Data(i * static_cast<int>(sizeof(T)))) : nullptr;
    }
    const T* Item(int i) const {
        return i >= 0 && i < Count() ? reinterpret_cast<const T*>(Data(i * static_cast<int>(sizeof(T))))
                                     : nullptr;
    }
    bool Append(const T& value) { return Add(&value, static_cast<int>(sizeof(T))); }
};
