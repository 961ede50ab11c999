#pragma once

#include "CmnEvent.h"
#include "CmnFifoBuffer.h"

// Queue of byte blocks with an event that is signalled exactly while entries are queued, so
// consumer threads can sleep until there is work.
class CCmnEventBuffer : public CCmnFifoBuffer {
public:
    CCmnEventBuffer() = default;
    ~CCmnEventBuffer() override = default;

    bool Put(const void* p, int len);
    bool Put(const CCmnData* src);
    // Takes the oldest entry, waiting up to timeoutMs (below 1: not at all) for one.
    bool Get(CCmnData* out, int timeoutMs);
    void Remove();
    void RemoveAll();

private:
    bool TakeOne(CCmnData* out);

    CCmnEvent m_event;
};
