/*
 * Keeps the FIFO queue's event in step with its entry count. Put sets the event after a successful
 * enqueue, and each removal resets it once the queue is empty, both inside the same Guarded
 * section as the queue change. Get first tries without waiting, then sleeps on the event and tries
 * once more.
 */
#include "CmnEventBuffer.h"

bool CCmnEventBuffer::Put(const void* p, int len) {
    return Guarded(false, [&] {
        if (!CCmnFifoBuffer::Put(p, len)) return false;
        m_event.Set();
        return true;
    });
}

bool CCmnEventBuffer::Put(const CCmnData* src) {
    if (!src) return false;
    return Put(src->GetBuffer(0), src->Size());
}

bool CCmnEventBuffer::TakeOne(CCmnData* out) {
    return Guarded(false, [&] {
        // Count is read before Get because a failed copy still removes the entry; taken reports
        // that an entry left the queue.
        const bool taken = CCmnFifoBuffer::Count() > 0;
        const bool ok = CCmnFifoBuffer::Get(out);
        if (CCmnFifoBuffer::Count() == 0) m_event.Reset();
        (void)ok;  // an empty entry still counts as taken
        return taken;
    });
}

bool CCmnEventBuffer::Get(CCmnData* out, int timeoutMs) {
    if (!out) return false;
    if (TakeOne(out)) return true;
    if (timeoutMs < 1) return false;
    if (m_event.Wait(timeoutMs) != CCmnEvent::WAIT_SIGNALLED) return false;
    return TakeOne(out);
}

void CCmnEventBuffer::Remove() {
    Guarded([&] {
        CCmnFifoBuffer::Remove();
        if (CCmnFifoBuffer::Count() == 0) m_event.Reset();
    });
}

void CCmnEventBuffer::RemoveAll() {
    Guarded([&] {
        CCmnFifoBuffer::RemoveAll();
        m_event.Reset();
    });
}
