#pragma once

#include "CmnData.h"
#include "CmnNoObjArray.h"

// Byte blocks by key. A removed key's block is emptied and serves the next key of its slot.
class CCmnNoBuffer : public CCmnNoObjArray<CCmnData> {
public:
    CCmnNoBuffer() = default;
    ~CCmnNoBuffer() override = default;

    bool Set(int no, const void* p, int len);
    bool Set(int no, const CCmnData* src);
    bool Add(int no, const void* p, int len);
    bool Add(int no, const CCmnData* src);
    // Makes the key when absent (with an empty block), copies its content to out, and removes
    // the key afterwards when remove is set.
    bool Get(int no, CCmnData* out, bool remove = false);

protected:
    void OnReleaseObj(int no, CCmnData* block) override { block->Clear(); }
};
