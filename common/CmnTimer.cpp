#include "CmnTimer.h"

#include <cstring>
#include <vector>

#include "CmnTick.h"

namespace {

// Holds the table lock across a whole pass, so an id re-armed meanwhile is never removed as
// expired with its new start tick.
class TableLock {
public:
    explicit TableLock(CCmnArray& table) : m_table(table) { m_table.Lock(); }
    ~TableLock() { m_table.Unlock(); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    CCmnArray& m_table;
};

struct SCheckPass {
    uint32_t now;
    std::vector<int>* expired;
};

void CollectExpired(int id, stTimerTbl* timer, const void* user) {
    const auto* pass = static_cast<const SCheckPass*>(user);
    if (id <= 0) return;
    // Signed difference of wrapping ticks: right across the 2^32 wrap for intervals < 2^31.
    const auto elapsed = static_cast<int32_t>(pass->now - timer->startTick);
    if (elapsed >= timer->interval) pass->expired->push_back(id);
}

}  // namespace

CCmnTimer::~CCmnTimer() {
    // The checker first: it feeds the dispatcher.
    m_checker.StopThread(-1);
    m_dispatcher.StopThread(-1);
}

bool CCmnTimer::Start(CmnTimerFunc fn, int resolutionMs, int tableSize) {
    m_checker.StopThread(-1);
    m_dispatcher.StopThread(-1);
    m_callback = fn;
    m_resolution = resolutionMs < 1 ? 10 : resolutionMs;
    const int have = m_table.GetMax();
    if (tableSize > have) m_table.SetSize(tableSize - have);
    const bool dispatching = m_dispatcher.StartThread(&CCmnTimer::DispatchRoutine, this);
    const bool checking = m_checker.StartThread(&CCmnTimer::CheckRoutine, this, m_resolution);
    return dispatching && checking;
}

bool CCmnTimer::SetTimer(int id, int ms) {
    if (id < 1 || ms < 1) return false;
    return m_table.Set(id, stTimerTbl{id, CmnGetTick(), ms});
}

void CCmnTimer::KillTimer(int id) {
    if (id > 0) m_table.Remove(id);
}

void CCmnTimer::Stop() {
    const int limit = 2 * m_resolution;
    m_checker.StopThread(limit);
    m_dispatcher.StopThread(limit);
}

void CCmnTimer::OnTimeout(int id) {
    if (id > 0 && m_callback) m_callback(id);
}

void CCmnTimer::CheckTimers() {
    std::vector<int> expired;
    TableLock lock(m_table);
    const SCheckPass pass{CmnGetTick(), &expired};
    m_table.DoForAll(&CollectExpired, &pass);
    for (int id : expired) {
        m_table.Remove(id);
        m_dispatcher.SetData(&id, sizeof id);
    }
}

void CCmnTimer::CheckRoutine(void* self) {
    static_cast<CCmnTimer*>(self)->CheckTimers();
}

void CCmnTimer::DispatchRoutine(void* self, const void* data, int len) {
    if (!data || len < static_cast<int>(sizeof(int))) return;
    int id = 0;
    std::memcpy(&id, data, sizeof id);
    try {
        // May destroy the timer: nothing here touches it afterwards.
        static_cast<CCmnTimer*>(self)->OnTimeout(id);
    } catch (...) {
    }
}
