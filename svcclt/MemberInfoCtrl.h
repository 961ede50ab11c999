#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "PlayerInfo.h"

// Member details per user number, as the service last sent them.
class CMemberInfoCtrl {
public:
    bool Get(int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* out) const;
    void Put(const stWBNSVC_TAKUMEMBER_DETAIL& detail);
    // Drops one member, so that the details are fetched again.
    void Remove(int32_t userNo);
    void Clear();

private:
    mutable std::mutex m_lock;
    std::map<int32_t, stWBNSVC_TAKUMEMBER_DETAIL> m_members;
};
