#pragma once

#include "CmnData.h"
#include "CmnObjArray.h"

// Byte blocks by position 0, 1, 2, ...; positions are made ten at a time as they are touched.
class CCmnBuffer : public CCmnObjArray<CCmnData> {
public:
    explicit CCmnBuffer(int count = 0) : CCmnObjArray<CCmnData>(count) {}
    ~CCmnBuffer() override = default;

    bool Set(int index, const void* p, int len);
    bool Set(int index, const CCmnData* src);
    bool Add(int index, const void* p, int len);
    bool Add(int index, const CCmnData* src);
    bool Get(int index, CCmnData* out);
    void Remove(int index);
    void RemoveAll();
};
