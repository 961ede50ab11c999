/*
 * Copy, set, append and read operations for a byte block whose used length is kept apart from its
 * capacity. Every write goes through SetData of the storage layer, and m_size changes only after
 * that write has succeeded.
 */
#include "CmnData.h"

#include <cstring>

CCmnData::CCmnData(const CCmnData& other) : CCmnMemory() {
    Set(&other);
}

CCmnData& CCmnData::operator=(const CCmnData& other) {
    if (this != &other) {
        // An empty source is cleared rather than set, because SetData refuses even an empty write
        // to a block that never owned storage.
        if (other.m_size > 0) {
            Set(&other);
        } else {
            Clear();
        }
    }
    return *this;
}

bool CCmnData::Set(const void* p, int len) {
    // The size is zeroed first, so a Set that fails leaves the block empty rather than keeping its
    // old length.
    m_size = 0;
    if (!SetData(p, len, 0, true)) return false;
    m_size = len;
    return true;
}

bool CCmnData::Set(const CCmnData* src) {
    if (!src) return false;
    if (src == this) return m_size >= 0;
    return Set(src->GetBuffer(0), src->m_size);
}

bool CCmnData::Add(const void* p, int len) {
    if (!SetData(p, len, m_size, true)) return false;
    m_size += len;
    return true;
}

bool CCmnData::Add(const CCmnData* src) {
    if (!src) return false;
    if (src == this) {
        // Appending a block to itself: copy first, growth may move the storage.
        CCmnData copy(*this);
        return Add(copy.GetBuffer(0), copy.m_size);
    }
    return Add(src->GetBuffer(0), src->m_size);
}

bool CCmnData::Get(void* out, int outSize) const {
    if (!out || m_size <= 0 || outSize < m_size) return false;
    std::memcpy(out, GetBuffer(0), static_cast<size_t>(m_size));
    return true;
}

bool CCmnData::Get(CCmnData* out) const {
    if (!out || m_size <= 0) return false;
    return out->Set(this);
}
