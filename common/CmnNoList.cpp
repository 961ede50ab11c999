/*
 * Keeps a doubly linked list over the keyed slots of CCmnNoArray. Each slot starts with a
 * CListHead whose prev and next hold neighbour keys, not slot numbers, followed by the element.
 * m_first and m_last name the ends, with CMN_INVALID_NO for none. Link and Unlink are the only
 * code that changes links, and every insert unlinks the key first, so a key never appears twice.
 * Walks read the following key before calling out.
 */
#include "CmnNoList.h"

#include <cstring>

// Without a positive element size no slots are made, and every push fails until SetSize succeeds.
CCmnNoList::CCmnNoList(int elementSize, int count) {
    if (elementSize > 0) SetSize(elementSize, count);
}

bool CCmnNoList::SetSize(int elementSize, int count) {
    return Guarded(false, [&] {
        if (elementSize <= 0) return false;
        m_listElementSize = elementSize;
        // Slots are padded so every head (and an int-aligned element after it) stays aligned.
        const int align = static_cast<int>(alignof(CListHead));
        // With a 4-byte alignment, a 6-byte element pads to 8, and each slot is 8 plus
        // sizeof(CListHead) bytes.
        const int padded = (elementSize + align - 1) / align * align;
        return CCmnNoArray::SetSize(padded + static_cast<int>(sizeof(CListHead)), count);
    });
}

// Neighbour keys resolve through the index. CMN_INVALID_NO is never stored, so an end marker
// yields null here, which Link and Unlink treat as "no neighbour".
CListHead* CCmnNoList::GetCtrl(int no) {
    const int slot = FindSlot(no);
    return slot < 0 ? nullptr : reinterpret_cast<CListHead*>(Slot(slot));
}

bool CCmnNoList::GetData(int no, void* out) {
    CListHead* head = GetCtrl(no);
    if (!head) return false;
    if (out) std::memcpy(out, head + 1, static_cast<size_t>(m_listElementSize));
    return true;
}

bool CCmnNoList::Link(int no, const void* p, bool atBack) {
    if (!p || !IsValidNo(no) || m_listElementSize <= 0) return false;
    // Unlinking first moves a present key instead of duplicating it. Its old slot returns to the
    // free heap, and MakeSlot may hand back the same slot.
    Unlink(no);
    const int slot = MakeSlot(no);
    if (slot < 0) return false;
    auto* head = reinterpret_cast<CListHead*>(Slot(slot));
    // Example: for the list 3, 5, Push_Back(8) gives 8 prev 5 and no next, sets 5's next to 8 and
    // makes 8 m_last. On an empty list GetCtrl(m_last) is null, so 8 also becomes m_first.
    if (atBack) {
        head->prev = m_last;
        head->next = CMN_INVALID_NO;
        if (CListHead* last = GetCtrl(m_last)) {
            last->next = no;
        } else {
            m_first = no;
        }
        m_last = no;
    } else {
        head->prev = CMN_INVALID_NO;
        head->next = m_first;
        if (CListHead* first = GetCtrl(m_first)) {
            first->prev = no;
        } else {
            m_last = no;
        }
        m_first = no;
    }
    // The element goes right after the head, where Data and GetData read it.
    std::memcpy(head + 1, p, static_cast<size_t>(m_listElementSize));
    return true;
}

bool CCmnNoList::Unlink(int no) {
    CListHead* head = GetCtrl(no);
    if (!head) return false;
    // Neighbours are patched from a copy of the links; a missing neighbour means no was at that
    // end, so the end key moves instead. Removing 5 from 3, 5, 8 sets 3's next to 8 and 8's prev
    // to 3.
    const CListHead links = *head;
    if (CListHead* prev = GetCtrl(links.prev)) {
        prev->next = links.next;
    } else {
        m_first = links.next;
    }
    if (CListHead* next = GetCtrl(links.next)) {
        next->prev = links.prev;
    } else {
        m_last = links.prev;
    }
    // The base Remove frees the slot and runs OnRemoveData, which by default zeroes it.
    return CCmnNoArray::Remove(no);
}

bool CCmnNoList::Push_Back(int no, const void* p) {
    return Guarded(false, [&] { return Link(no, p, true); });
}

bool CCmnNoList::Push_Front(int no, const void* p) {
    return Guarded(false, [&] { return Link(no, p, false); });
}

bool CCmnNoList::Get(int no, void* out, bool remove) {
    return Guarded(false, [&] {
        if (!GetData(no, out)) return false;
        // This class's Remove, so the links are repaired as the key goes.
        if (remove) Remove(no);
        return true;
    });
}

bool CCmnNoList::Pop_Front(void* out) {
    // The valid-key test lets an empty list answer false without a lookup.
    return Guarded(false, [&] { return IsValidNo(m_first) && Get(m_first, out, true); });
}

bool CCmnNoList::Pop_Back(void* out) {
    return Guarded(false, [&] { return IsValidNo(m_last) && Get(m_last, out, true); });
}

bool CCmnNoList::Remove(int no) {
    return Guarded(false, [&] { return Unlink(no); });
}

bool CCmnNoList::Remove_Front() {
    return Guarded(false, [&] { return Remove(m_first); });
}

bool CCmnNoList::Remove_Back() {
    return Guarded(false, [&] { return Remove(m_last); });
}

void CCmnNoList::RemoveAll() {
    Guarded([&] {
        // Stops when a removal fails so the loop cannot spin on the same front key, then resets
        // both ends.
        while (IsValidNo(m_first)) {
            if (!Remove(m_first)) break;
        }
        m_first = m_last = CMN_INVALID_NO;
    });
}

int CCmnNoList::First(void* out) {
    return Guarded(CMN_INVALID_NO, [&] { return GetData(m_first, out) ? m_first : CMN_INVALID_NO; });
}

int CCmnNoList::Last(void* out) {
    return Guarded(CMN_INVALID_NO, [&] { return GetData(m_last, out) ? m_last : CMN_INVALID_NO; });
}

int CCmnNoList::Next(int no, void* out) {
    return Guarded(CMN_INVALID_NO, [&] {
        const CListHead* head = GetCtrl(no);
        if (!head) return CMN_INVALID_NO;
        // Answers the neighbour's key and copies its data. At an end, GetData fails on
        // CMN_INVALID_NO and CMN_INVALID_NO comes back.
        const int next = head->next;
        return GetData(next, out) ? next : CMN_INVALID_NO;
    });
}

int CCmnNoList::Before(int no, void* out) {
    return Guarded(CMN_INVALID_NO, [&] {
        const CListHead* head = GetCtrl(no);
        if (!head) return CMN_INVALID_NO;
        const int prev = head->prev;
        return GetData(prev, out) ? prev : CMN_INVALID_NO;
    });
}

void* CCmnNoList::Data(int no) {
    return Guarded<void*>(nullptr, [&]() -> void* {
        CListHead* head = GetCtrl(no);
        return head ? static_cast<void*>(head + 1) : nullptr;
    });
}

int CCmnNoList::Search(CmnSearchFunc fn, void* user, bool fromBack) {
    return Guarded(CMN_INVALID_NO, [&] {
        if (!fn) return CMN_INVALID_NO;
        for (int no = fromBack ? m_last : m_first; IsValidNo(no);) {
            CListHead* head = GetCtrl(no);
            if (!head) break;
            // The following key is read before fn runs.
            const int following = fromBack ? head->prev : head->next;
            if (fn(head + 1, user)) return no;
            no = following;
        }
        return CMN_INVALID_NO;
    });
}

bool CCmnNoList::RemoveIf(CmnSearchFunc fn, void* user, bool fromBack) {
    return Guarded(false, [&] {
        const int no = Search(fn, user, fromBack);
        return IsValidNo(no) && Remove(no);
    });
}

int CCmnNoList::DoForAll(CmnNoVisitFunc fn, const void* user, bool fromBack) {
    return Guarded(0, [&] {
        int calls = 0;
        if (!fn) return calls;
        for (int no = fromBack ? m_last : m_first; IsValidNo(no);) {
            CListHead* head = GetCtrl(no);
            if (!head) break;
            // Read before the callback so that it may remove no. If it removes the following key
            // instead, GetCtrl finds nothing and the walk ends early.
            const int following = fromBack ? head->prev : head->next;
            fn(no, head + 1, user);
            ++calls;
            no = following;
        }
        return calls;
    });
}

int CCmnNoList::DoForAll(CmnVisitFunc fn, const void* user, bool fromBack) {
    return Guarded(0, [&] {
        int calls = 0;
        if (!fn) return calls;
        for (int no = fromBack ? m_last : m_first; IsValidNo(no);) {
            CListHead* head = GetCtrl(no);
            if (!head) break;
            const int following = fromBack ? head->prev : head->next;
            fn(head + 1, user);
            ++calls;
            no = following;
        }
        return calls;
    });
}

int CCmnNoList::GetAllData(CCmnData* out, bool fromBack) {
    return Guarded(0, [&] {
        if (!out) return 0;
        out->Clear();
        int n = 0;
        for (int no = fromBack ? m_last : m_first; IsValidNo(no);) {
            CListHead* head = GetCtrl(no);
            // A failed Add ends the copy, and n counts the records copied so far.
            if (!head || !out->Add(head + 1, m_listElementSize)) break;
            ++n;
            no = fromBack ? head->prev : head->next;
        }
        return n;
    });
}

int CCmnNoList::GetNoList(CCmnDataElements<int>* out, bool fromBack) {
    return Guarded(0, [&] {
        if (!out) return 0;
        out->Clear();
        int n = 0;
        for (int no = fromBack ? m_last : m_first; IsValidNo(no);) {
            CListHead* head = GetCtrl(no);
            // Keys are appended in link order, and a failed Append ends the walk with the count
            // reached so far.
            if (!head || !out->Append(no)) break;
            ++n;
            no = fromBack ? head->prev : head->next;
        }
        return n;
    });
}
