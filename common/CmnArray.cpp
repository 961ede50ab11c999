/*
 * Stores fixed-size elements in one growable memory block, with each public operation under the
 * recursive lock through Guarded. Slots are created only by AddSlots, which DataLocked calls on
 * demand for Set and SetDataList, while reads never grow the array.
 */
#include "CmnArray.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

CCmnArray::CCmnArray(int elementSize, int count) {
    if (elementSize > 0) SetSize(elementSize, count);
}

bool CCmnArray::AddSlots(int n) {
    if (n <= 0 || m_elementSize <= 0) return false;
    // Rounds the request up to a multiple of ten, at least ten: n = 3 adds 10, n = 23 adds 30. The
    // 64-bit product lets the INT_MAX test see the true size.
    const int64_t add = n <= 10 ? 10 : (static_cast<int64_t>(n) + 9) / 10 * 10;
    const int64_t newCount = m_count + add;
    const int64_t bytes = newCount * m_elementSize;
    if (bytes > INT_MAX) return false;
    const int capacity = m_storage.GetBufferSize();
    if (capacity < bytes) {
        // The slot count grows in steps of ten, but the area doubles, so filling a container
        // with many elements copies each byte only a few times.
        const int64_t doubled = std::min<int64_t>(static_cast<int64_t>(capacity) * 2, INT_MAX);
        // Asks for the larger of the exact need and double the old area, then falls back to the
        // exact need: capacity 400 needing 440 first asks for 800.
        if (!m_storage.Alloc(static_cast<int>(std::max(bytes, doubled))) &&
            !m_storage.Alloc(static_cast<int>(bytes))) {
            return false;
        }
    }
    for (int64_t i = m_count; i < newCount; ++i)
        OnDataInit(static_cast<int>(i), Slot(static_cast<int>(i)));
    m_count = static_cast<int>(newCount);
    return true;
}

bool CCmnArray::SetSize(int elementSize, int count) {
    return Guarded(false, [&] {
        // Changing the element size under existing slots would reinterpret their bytes.
        if (m_count > 0 && elementSize != m_elementSize) return false;
        m_elementSize = elementSize;
        // The size is recorded even when count <= 0 answers false, so slots can still appear later
        // through growth on access.
        if (elementSize <= 0 || count <= 0) return false;
        return AddSlots(count);
    });
}

void* CCmnArray::DataLocked(int index, bool grow) {
    if (index < 0) return nullptr;
    // Grows just enough to reach index: with 10 slots, index 14 asks for 5 and gets 20 slots. A
    // failed growth leaves index out of range, giving null.
    if (index >= m_count && grow) AddSlots(index - m_count + 1);
    return index < m_count ? Slot(index) : nullptr;
}

void* CCmnArray::Data(int index, bool grow) {
    return Guarded<void*>(nullptr, [&]() -> void* { return DataLocked(index, grow); });
}

bool CCmnArray::Set(int index, const void* p) {
    return Guarded(false, [&] {
        if (!p || m_elementSize <= 0) return false;
        // Data takes the held lock again, which the recursive lock allows, and grows the array up
        // to index.
        void* slot = Data(index, true);
        if (!slot) return false;
        std::memcpy(slot, p, static_cast<size_t>(m_elementSize));
        return true;
    });
}

bool CCmnArray::Get(int index, void* out) {
    return Guarded(false, [&] {
        if (!out || m_elementSize <= 0 || index < 0 || index >= m_count) return false;
        std::memcpy(out, Slot(index), static_cast<size_t>(m_elementSize));
        return true;
    });
}

bool CCmnArray::Get(int index, CCmnData* out) {
    return Guarded(false, [&] {
        if (!out || m_elementSize <= 0 || index < 0 || index >= m_count) return false;
        return out->Add(Slot(index), m_elementSize);
    });
}

int CCmnArray::GetAllData(CCmnData* out) {
    return Guarded(0, [&] {
        if (!out || m_count <= 0) return 0;
        // Copies every slot, including zero-filled ones never set: after one Set at index 0 this
        // answers 10.
        return out->Set(Slot(0), m_count * m_elementSize) ? m_count : 0;
    });
}

bool CCmnArray::SetDataList(int n, const void* p) {
    return Guarded(false, [&] {
        if (n <= 0 || !p) return false;
        const auto* bytes = static_cast<const unsigned char*>(p);
        bool ok = false;
        for (int i = 0; i < n; ++i) {
            // Writes from index 0 and stops at the first failure; elements already written stay.
            ok = Set(i, bytes + static_cast<int64_t>(i) * m_elementSize);
            if (!ok) break;
        }
        return ok;
    });
}

bool CCmnArray::SetDataList(int n, const CCmnData* block) {
    if (!block) return false;
    // A short block must not be read past its end.
    const int have = m_elementSize > 0 ? block->Size() / m_elementSize : 0;
    // 25 bytes of 8-byte elements give 3 elements; less than one element gives 0, which the inner
    // call refuses.
    return SetDataList(std::min(n, have), block->Data(0));
}

int CCmnArray::Search(CmnSearchFunc fn, void* user) {
    return Guarded(-1, [&] {
        if (!fn) return -1;
        for (int i = 0; i < m_count; ++i) {
            if (fn(Slot(i), user)) return i;
        }
        return -1;
    });
}

void CCmnArray::DoForAll(CmnVisitFunc fn, const void* user) {
    Guarded([&] {
        if (!fn) return;
        for (int i = 0; i < m_count; ++i)
            fn(Slot(i), user);
    });
}

int CCmnArray::GetMax() {
    return Guarded(0, [&] { return m_count; });
}

int CCmnArray::GetDataSize() {
    return Guarded(0, [&] { return m_elementSize; });
}
