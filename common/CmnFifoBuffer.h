#pragma once

#include "CmnNoBuffer.h"

// First-in-first-out queue of byte blocks. Entries live under keys head, head + 1, ...; the
// numbering starts again at 1 whenever the queue empties.
class CCmnFifoBuffer : public CCmnNoBuffer {
public:
    CCmnFifoBuffer() = default;
    ~CCmnFifoBuffer() override = default;

    bool Put(const void* p, int len);
    bool Put(const CCmnData* src);
    bool Get(CCmnData* out);
    void Remove();
    void RemoveAll();
    int Count();

private:
    int m_head = 0;
    int m_count = 0;
};
