/*
 * Routes per-key cache operations to CCmnCache objects kept in an owning keyed array. Only Put
 * creates entries; the readers answer false or 0, or do nothing, for an unknown key.
 */
#include "CmnNoCache.h"

// The entry array starts with 10 slots, each already holding a CCmnCache.
CCmnNoCache::CCmnNoCache(int defaultLifetimeMs) : m_defaultLifetime(defaultLifetimeMs), m_entries(10) {}

bool CCmnNoCache::Put(int no, const void* p, int len, int lifetimeMs) {
    CCmnCache* entry = m_entries.Data(no, true);
    if (!entry) return false;
    // A lifetime of zero or less falls back to the default: with a default of 5000, Put(no, p, n)
    // passes 5000 to the entry.
    return entry->Put(p, len, lifetimeMs > 0 ? lifetimeMs : m_defaultLifetime);
}

bool CCmnNoCache::Put(int no, const CCmnData* src, int lifetimeMs) {
    if (!src) return false;
    return Put(no, src->GetBuffer(0), src->Size(), lifetimeMs);
}

bool CCmnNoCache::Get(int no, CCmnData* out) {
    // Data without create, so reading never adds a key.
    CCmnCache* entry = m_entries.Data(no);
    return entry && entry->Get(out);
}

bool CCmnNoCache::Get(int no, void* out, int outSize) {
    CCmnCache* entry = m_entries.Data(no);
    return entry && entry->Get(out, outSize);
}

int CCmnNoCache::GetDataSize(int no) {
    CCmnCache* entry = m_entries.Data(no);
    return entry ? entry->GetDataSize() : 0;
}

void CCmnNoCache::Invalidate(int no) {
    if (CCmnCache* entry = m_entries.Data(no)) entry->Invalidate();
}

// Matches the keyed visit signature so InvalidateAll can hand it to DoForAll. The key and user
// arguments are unused.
void CCmnNoCache::InvalidateEntry(int, CCmnCache* entry, const void*) {
    entry->Invalidate();
}

void CCmnNoCache::InvalidateAll() {
    m_entries.DoForAll(&InvalidateEntry, nullptr);
}
