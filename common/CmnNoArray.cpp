/*
 * Implements a keyed slot table on top of CCmnArray's fixed-size slots. m_index maps each key to
 * its slot and m_slotKey maps each slot back to its key. Slots freed by Remove go to a min-heap
 * and are reused before m_highWater advances, and the array grows only after that. Public calls
 * run their bodies through Guarded. Walks sort a snapshot of the keys, so they go by key value
 * rather than insertion order, and they skip keys that a callback has already removed.
 */
#include "CmnNoArray.h"

#include <algorithm>
#include <cstring>

CCmnNoArray::CCmnNoArray(int elementSize, int count) : CCmnArray(elementSize, count) {}

bool CCmnNoArray::SetSize(int elementSize, int count) {
    return CCmnArray::SetSize(elementSize, count);
}

// Answers -1 for an absent key, including CMN_INVALID_NO, which MakeSlot never stores.
int CCmnNoArray::FindSlot(int no) const {
    const auto it = m_index.find(no);
    return it == m_index.end() ? -1 : it->second;
}

// A present key keeps its slot, so calling this twice for one key is harmless. Example: keys 100,
// 200 and 300 take slots 0, 1 and 2; after 200 and 100 are removed the heap holds 1 and 0, and a
// new key 400 takes slot 0.
int CCmnNoArray::MakeSlot(int no) {
    if (!IsValidNo(no)) return -1;
    const int found = FindSlot(no);
    if (found >= 0) return found;
    int slot;
    if (!m_freed.empty()) {
        slot = m_freed.top();
        m_freed.pop();
    } else {
        // Slots at or past m_highWater are fresh. The array grows by one only when every existing
        // slot has been handed out, and a failed growth leaves nothing in the index.
        if (m_highWater >= SlotCount() && !AddSlots(1)) return -1;
        slot = m_highWater++;
    }
    // m_slotKey can be shorter than the slot array because slots made by SetSize or the
    // constructor are recorded only when first handed out.
    if (static_cast<int>(m_slotKey.size()) <= slot)
        m_slotKey.resize(static_cast<size_t>(slot) + 1, CMN_INVALID_NO);
    m_slotKey[static_cast<size_t>(slot)] = no;
    m_index.emplace(no, slot);
    return slot;
}

// m_index is unordered, so every walk sorts a copy. Because the copy is separate from the index,
// keys can be removed during the walk.
std::vector<int> CCmnNoArray::SortedKeys(bool order) const {
    std::vector<int> keys;
    keys.reserve(m_index.size());
    for (const auto& entry : m_index)
        keys.push_back(entry.first);
    if (order) {
        std::sort(keys.begin(), keys.end(), std::greater<int>());
    } else {
        std::sort(keys.begin(), keys.end());
    }
    return keys;
}

bool CCmnNoArray::Set(int no, const void* p) {
    return Guarded(false, [&] {
        if (!p || !IsValidNo(no) || ElementSize() <= 0) return false;
        // Noted first so that a failed copy removes only a key this call created, never one that
        // already held data.
        const bool existed = FindSlot(no) >= 0;
        const int slot = MakeSlot(no);
        if (slot < 0) return false;
        try {
            std::memcpy(Slot(slot), p, static_cast<size_t>(ElementSize()));
        } catch (...) {
            if (!existed) Remove(no);
            return false;
        }
        return true;
    });
}

bool CCmnNoArray::Get(int no, void* out, bool remove) {
    return Guarded(false, [&] {
        const int slot = FindSlot(no);
        if (slot < 0) return false;
        // A null out only tests presence. With remove set, the key goes after its bytes were
        // copied.
        if (out) std::memcpy(out, Slot(slot), static_cast<size_t>(ElementSize()));
        if (remove) Remove(no);
        return true;
    });
}

bool CCmnNoArray::Get(int no, CCmnData* out, bool remove) {
    return Guarded(false, [&] {
        const int slot = FindSlot(no);
        if (slot < 0) return false;
        if (out && !out->Add(Slot(slot), ElementSize())) return false;
        if (remove) Remove(no);
        return true;
    });
}

void* CCmnNoArray::Data(int no, bool create) {
    return Guarded<void*>(nullptr, [&]() -> void* {
        // With create set, an absent key gets a slot; a reused slot was zeroed by the default
        // OnRemoveData.
        const int slot = create ? MakeSlot(no) : FindSlot(no);
        return slot < 0 ? nullptr : Slot(slot);
    });
}

bool CCmnNoArray::CheckData(int no) {
    return Guarded(false, [&] { return FindSlot(no) >= 0; });
}

// The key leaves the index and its slot joins the free heap before OnRemoveData runs, so an
// override still sees the old bytes while the key already reads as absent.
bool CCmnNoArray::Remove(int no) {
    return Guarded(false, [&] {
        const int slot = FindSlot(no);
        if (slot < 0) return false;
        m_index.erase(no);
        m_slotKey[static_cast<size_t>(slot)] = CMN_INVALID_NO;
        m_freed.push(slot);
        OnRemoveData(no, Slot(slot));
        return true;
    });
}

void CCmnNoArray::OnRemoveData(int no, void* slot) {
    std::memset(slot, 0, static_cast<size_t>(ElementSize()));
}

void CCmnNoArray::RemoveAll() {
    Guarded([&] {
        // Calls CCmnNoArray::Remove for each key in ascending order, so OnRemoveData runs once per
        // key.
        for (int no : SortedKeys(false))
            Remove(no);
    });
}

int CCmnNoArray::Search(CmnSearchFunc fn, void* user, bool order) {
    // Answers the first key in sorted order whose slot fn accepts, or CMN_INVALID_NO when none
    // does or fn is null.
    return Guarded(CMN_INVALID_NO, [&] {
        if (!fn) return CMN_INVALID_NO;
        for (int no : SortedKeys(order)) {
            const int slot = FindSlot(no);
            if (slot >= 0 && fn(Slot(slot), user)) return no;
        }
        return CMN_INVALID_NO;
    });
}

bool CCmnNoArray::RemoveIf(CmnSearchFunc fn, void* user, bool order) {
    return Guarded(false, [&] {
        // Only the first match is removed.
        const int no = Search(fn, user, order);
        return IsValidNo(no) && Remove(no);
    });
}

int CCmnNoArray::DoForAll(CmnNoVisitFunc fn, const void* user, bool order) {
    return Guarded(0, [&] {
        int calls = 0;
        if (!fn) return calls;
        // calls counts only the keys actually visited. With keys 1, 2 and 3 and a callback on 1
        // that removes 2, fn runs twice and 2 is answered.
        for (int no : SortedKeys(order)) {
            const int slot = FindSlot(no);
            if (slot < 0) continue;  // removed by an earlier callback
            fn(no, Slot(slot), user);
            ++calls;
        }
        return calls;
    });
}

int CCmnNoArray::DoForAll(CmnVisitFunc fn, const void* user, bool order) {
    return Guarded(0, [&] {
        int calls = 0;
        if (!fn) return calls;
        for (int no : SortedKeys(order)) {
            const int slot = FindSlot(no);
            if (slot < 0) continue;
            fn(Slot(slot), user);
            ++calls;
        }
        return calls;
    });
}

int CCmnNoArray::GetAllData(CCmnData* out, bool order) {
    return Guarded(0, [&] {
        if (!out) return 0;
        out->Clear();
        int n = 0;
        for (int no : SortedKeys(order)) {
            // Every snapshot key is still present here because nothing in this loop removes one. A
            // failed Add ends the copy, and n tells how many records made it.
            if (!out->Add(Slot(FindSlot(no)), ElementSize())) break;
            ++n;
        }
        return n;
    });
}

int CCmnNoArray::GetNoList(int* out, int max, bool order) {
    return Guarded(0, [&] {
        const int count = static_cast<int>(m_index.size());
        // The count is answered even when nothing is copied, so a caller can size its buffer: with
        // 5 keys and max 3, out is untouched and 5 comes back.
        if (out && max >= count) {
            const std::vector<int> keys = SortedKeys(order);
            std::copy(keys.begin(), keys.end(), out);
        }
        return count;
    });
}

int CCmnNoArray::GetNoList(CCmnDataElements<int>* out, bool order) {
    return Guarded(0, [&] {
        if (!out) return 0;
        out->Clear();
        const std::vector<int> keys = SortedKeys(order);
        // Set takes a byte length, hence the multiplication by sizeof(int).
        if (!keys.empty()) out->Set(keys.data(), static_cast<int>(keys.size() * sizeof(int)));
        return static_cast<int>(keys.size());
    });
}

int CCmnNoArray::Count() {
    return Guarded(0, [&] { return static_cast<int>(m_index.size()); });
}
