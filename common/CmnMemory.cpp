/*
 * Heap area grown with realloc. m_capacity tracks its size, and new bytes are zeroed. SetData
 * checks the range, grows by whole 256-byte steps when asked, then moves the bytes in. Copies
 * duplicate the whole area.
 */
#include "CmnMemory.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

CCmnMemory::CCmnMemory(int size) {
    if (size > 0) Alloc(size);
}

CCmnMemory::~CCmnMemory() {
    std::free(m_storage);
}

CCmnMemory::CCmnMemory(const CCmnMemory& other) {
    // A failed allocation leaves the copy with no storage.
    if (other.m_capacity > 0 && Alloc(other.m_capacity)) std::memcpy(m_storage, other.m_storage, m_capacity);
}

CCmnMemory& CCmnMemory::operator=(const CCmnMemory& other) {
    if (this != &other && other.m_capacity > 0 && Alloc(other.m_capacity)) {
        std::memcpy(m_storage, other.m_storage, other.m_capacity);
    }
    return *this;
}

unsigned char* CCmnMemory::Alloc(int size) {
    if (size <= m_capacity) return m_storage;
    auto* grown = static_cast<unsigned char*>(std::realloc(m_storage, static_cast<size_t>(size)));
    if (!grown) return nullptr;
    // Only the bytes past the old end are zeroed, so existing content stays intact.
    std::memset(grown + m_capacity, 0, static_cast<size_t>(size - m_capacity));
    m_storage = grown;
    m_capacity = size;
    return m_storage;
}

unsigned char* CCmnMemory::Extend(int add) {
    // Keeps m_capacity + add from overflowing an int.
    if (add > INT_MAX - m_capacity) return nullptr;
    return Alloc(m_capacity + add);
}

bool CCmnMemory::SetData(const void* src, int len, int offset, bool grow) {
    if (len < 0 || offset < 0 || (len > 0 && !src)) return false;
    const int64_t end = static_cast<int64_t>(offset) + len;
    if (end > INT_MAX) return false;
    const int64_t shortfall = end - m_capacity;
    if (shortfall > 0 && grow) {
        // Rounded up to a multiple of 256: a 10-byte shortfall grows the area by 256, and a
        // 300-byte one by 512.
        const int64_t step = (shortfall + 255) / 256 * 256;
        if (step <= INT_MAX) Extend(static_cast<int>(step));
    }
    // When growth failed or was not requested, a write that ends past the capacity is refused
    // here.
    if (m_capacity < end) return false;
    // A block that never owned storage refuses even an empty write; callers rely on that.
    if (!m_storage || offset > m_capacity) return false;
    if (len > 0) std::memmove(m_storage + offset, src, static_cast<size_t>(len));
    return true;
}
