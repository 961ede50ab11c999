/*
 * Declares a cache keyed by integer. Each key owns one CCmnCache object, created on its first Put,
 * and a default lifetime applies to puts that give none.
 */
#pragma once

#include "CmnCache.h"
#include "CmnNoObjArray.h"

// One cached copy per integer key. Entries are never removed; invalidation only empties them.
class CCmnNoCache {
public:
    explicit CCmnNoCache(int defaultLifetimeMs = 0);
    virtual ~CCmnNoCache() = default;
    CCmnNoCache(const CCmnNoCache&) = delete;
    CCmnNoCache& operator=(const CCmnNoCache&) = delete;

    void SetAttrib(int defaultLifetimeMs) { m_defaultLifetime = defaultLifetimeMs; }
    bool Put(int no, const void* p, int len, int lifetimeMs = 0);
    bool Put(int no, const CCmnData* src, int lifetimeMs = 0);
    bool Get(int no, CCmnData* out);
    bool Get(int no, void* out, int outSize);
    int GetDataSize(int no);
    void Invalidate(int no);
    void InvalidateAll();

private:
    static void InvalidateEntry(int no, CCmnCache* entry, const void* user);

    // Used by Put when the call's lifetime is zero or negative. SetAttrib changes it for later
    // puts only, because each entry takes its lifetime at Put time.
    int m_defaultLifetime;
    CCmnNoObjArray<CCmnCache> m_entries;
};
