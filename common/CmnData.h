#pragma once

#include "CmnMemory.h"

// Owned, growable run of bytes with a used length: every message, packet, record image and
// file image travels in one. Not synchronised; whoever shares a block guards it.
class CCmnData : public CCmnMemory {
public:
    CCmnData() = default;
    ~CCmnData() override = default;
    CCmnData(const CCmnData& other);
    CCmnData& operator=(const CCmnData& other);

    bool Set(const void* p, int len);
    bool Set(const CCmnData* src);
    bool Add(const void* p, int len);
    bool Add(const CCmnData* src);
    bool Get(void* out, int outSize) const;
    bool Get(CCmnData* out) const;

    // Pointer to the byte at offset while 0 <= offset < Size(); null otherwise. Valid until the
    // next write that grows the block.
    unsigned char* Data(int offset = 0) {
        if (offset < 0 || offset >= m_size) return nullptr;
        return GetBuffer(offset);
    }
    const unsigned char* Data(int offset = 0) const {
        if (offset < 0 || offset >= m_size) return nullptr;
        return GetBuffer(offset);
    }
    int Size() const { return m_size; }
    void Clear() { m_size = 0; }

private:
    int m_size = 0;
};
