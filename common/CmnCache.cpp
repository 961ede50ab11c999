/*
 * Wraps the data with an expiry tick set on each Put; reads refuse stale content but keep it, so
 * GetDataSize still reports it.
 */
#include "CmnCache.h"

#include <mutex>

#include "CmnTick.h"

void CCmnCache::SetAttrib(int defaultLifetimeMs) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_defaultLifetime = defaultLifetimeMs;
}

bool CCmnCache::Put(const void* p, int len, int lifetimeMs) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    if (!Set(p, len)) return false;
    const int lifetime = lifetimeMs > 0 ? lifetimeMs : m_defaultLifetime;
    if (lifetime > 0) {
        // With the tick at 1000 and a lifetime of 500 the expiry is 1500, fresh through tick 1500.
        m_expiry = CmnGetTick() + static_cast<uint32_t>(lifetime);
        if (m_expiry == 0) m_expiry = 1;  // 0 would mean "never"
    } else {
        m_expiry = 0;
    }
    return true;
}

bool CCmnCache::Put(const CCmnData* src, int lifetimeMs) {
    if (!src) return false;
    // The other overload takes the lock, so this one needs none.
    return Put(src->GetBuffer(0), src->Size(), lifetimeMs);
}

bool CCmnCache::IsFresh() const {
    // Compared as a signed difference so the answer stays right when the tick wraps.
    return m_expiry == 0 || static_cast<int32_t>(CmnGetTick() - m_expiry) <= 0;
}

bool CCmnCache::Get(CCmnData* out) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return IsFresh() && CCmnData::Get(out);
}

bool CCmnCache::Get(void* out, int outSize) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return IsFresh() && CCmnData::Get(out, outSize);
}
