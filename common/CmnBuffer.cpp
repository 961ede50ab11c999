/*
 * Keeps one byte block per position on the object array; each call reaches its block through
 * DataLocked with growth on, so naming a new position creates it.
 */
#include "CmnBuffer.h"

// Every operation holds the lock for its whole work and reaches its block without taking it again.

bool CCmnBuffer::Set(int index, const void* p, int len) {
    return Guarded(false, [&] {
        CCmnData* block = DataLocked(index, true);
        return block && block->Set(p, len);
    });
}

bool CCmnBuffer::Set(int index, const CCmnData* src) {
    return Guarded(false, [&] {
        // A null source fails before any position is created.
        CCmnData* block = src ? DataLocked(index, true) : nullptr;
        return block && block->Set(src);
    });
}

bool CCmnBuffer::Add(int index, const void* p, int len) {
    return Guarded(false, [&] {
        CCmnData* block = DataLocked(index, true);
        return block && block->Add(p, len);
    });
}

bool CCmnBuffer::Add(int index, const CCmnData* src) {
    return Guarded(false, [&] {
        CCmnData* block = src ? DataLocked(index, true) : nullptr;
        return block && block->Add(src);
    });
}

bool CCmnBuffer::Get(int index, CCmnData* out) {
    return Guarded(false, [&] {
        // Get also creates a missing position, so reading an unseen index adds slots.
        CCmnData* block = out ? DataLocked(index, true) : nullptr;
        return block && out->Set(block);
    });
}

void CCmnBuffer::Remove(int index) {
    Guarded([&] {
        if (CCmnData* block = DataLocked(index, true)) block->Clear();
    });
}

void CCmnBuffer::RemoveAll() {
    Guarded([&] {
        // Blocks are emptied but the positions stay; the slot count does not shrink.
        for (int i = 0; i < SlotCount(); ++i)
            DataLocked(i)->Clear();
    });
}
