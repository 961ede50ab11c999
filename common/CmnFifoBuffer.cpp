/*
 * FIFO over the keyed byte store. m_head is the key of the oldest entry (0 when empty) and m_count
 * is the number queued, so the newest entry lives at m_head + m_count - 1. Each operation runs
 * inside Guarded.
 */
#include "CmnFifoBuffer.h"

bool CCmnFifoBuffer::Put(const void* p, int len) {
    return Guarded(false, [&] {
        // Example: with head 3 and 2 entries, the new block goes under key 5; an empty queue
        // starts again at key 1.
        const int key = m_head <= 0 ? 1 : m_head + m_count;
        if (!CCmnNoBuffer::Set(key, p, len)) {
            // Leave the queue exactly as it was; the next put reuses the key.
            CCmnNoBuffer::Remove(key);
            return false;
        }
        ++m_count;
        if (m_head == 0) m_head = 1;
        return true;
    });
}

bool CCmnFifoBuffer::Put(const CCmnData* src) {
    if (!src) return false;
    return Put(src->GetBuffer(0), src->Size());
}

bool CCmnFifoBuffer::Get(CCmnData* out) {
    return Guarded(false, [&] {
        if (m_head <= 0 || !out) return false;
        // The head entry is removed even when copying it out failed.
        const bool ok = CCmnNoBuffer::Get(m_head, out, false);
        Remove();
        return ok;
    });
}

void CCmnFifoBuffer::Remove() {
    Guarded([&] {
        if (m_count <= 0) return;
        const int old = m_head;
        --m_count;
        if (m_count >= 1) {
            ++m_head;
        } else {
            m_head = 0;
            m_count = 0;
        }
        CCmnNoBuffer::Remove(old);
    });
}

void CCmnFifoBuffer::RemoveAll() {
    Guarded([&] {
        m_head = 0;
        m_count = 0;
        CCmnNoBuffer::RemoveAll();
    });
}

int CCmnFifoBuffer::Count() {
    return Guarded(0, [&] { return m_count; });
}
