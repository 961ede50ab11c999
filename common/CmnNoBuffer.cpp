/*
 * Stores byte blocks under integer keys. Each call fetches the key's CCmnData from the owning
 * array, making the key when it is absent, and then sets, appends or copies out bytes.
 */
#include "CmnNoBuffer.h"

bool CCmnNoBuffer::Set(int no, const void* p, int len) {
    return Guarded(false, [&] {
        CCmnData* block = Data(no, true);
        return block && block->Set(p, len);
    });
}

bool CCmnNoBuffer::Set(int no, const CCmnData* src) {
    return Guarded(false, [&] {
        // A null source is checked before Data, so it makes no key.
        CCmnData* block = src ? Data(no, true) : nullptr;
        return block && block->Set(src);
    });
}

bool CCmnNoBuffer::Add(int no, const void* p, int len) {
    return Guarded(false, [&] {
        CCmnData* block = Data(no, true);
        return block && block->Add(p, len);
    });
}

bool CCmnNoBuffer::Add(int no, const CCmnData* src) {
    return Guarded(false, [&] {
        CCmnData* block = src ? Data(no, true) : nullptr;
        return block && block->Add(src);
    });
}

bool CCmnNoBuffer::Get(int no, CCmnData* out, bool remove) {
    return Guarded(false, [&] {
        if (!out) return false;
        // Data is called with create set, so a missing key comes back as an empty block and is
        // left in place unless remove is set.
        CCmnData* block = Data(no, true);
        if (!block) return false;
        const bool ok = out->Set(block);
        if (remove) Remove(no);
        return ok;
    });
}
