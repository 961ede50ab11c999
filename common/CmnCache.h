#pragma once

#include <cstdint>

#include "CmnData.h"
#include "CmnMutex.h"

// The last copy of some data with an expiry time, so a repeated question can be answered
// locally until the copy is too old.
class CCmnCache : public CCmnData {
public:
    // defaultLifetimeMs <= 0: content put without a lifetime never expires.
    explicit CCmnCache(int defaultLifetimeMs = 0) : m_defaultLifetime(defaultLifetimeMs) {}
    ~CCmnCache() override = default;

    void SetAttrib(int defaultLifetimeMs);
    // lifetimeMs > 0 wins over the default lifetime; both <= 0 means no expiry.
    bool Put(const void* p, int len, int lifetimeMs = 0);
    bool Put(const CCmnData* src, int lifetimeMs = 0);
    // False when the content is stale or empty.
    bool Get(CCmnData* out);
    bool Get(void* out, int outSize);
    void Invalidate() { Clear(); }
    // The content's size, fresh or not.
    int GetDataSize() const { return Size(); }

private:
    bool IsFresh() const;

    uint32_t m_expiry = 0;  // 0: never
    int m_defaultLifetime = 0;
    mutable CCmnMutex m_lock;
};
