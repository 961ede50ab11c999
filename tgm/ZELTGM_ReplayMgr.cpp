#include "ZELTGM_ReplayMgr.h"

#include <mutex>
#include <span>

#include "ReplayChannel.h"
#include "TgmPacket.h"
#include "ZELTGM_ClientCtrl.h"

namespace {

// Switches the control's re-run mode on for a positioning run and off again, whatever way the
// run ends.
class CReRunScope {
public:
    explicit CReRunScope(CZELTGM_ClientCtrl* ctrl) : m_ctrl(ctrl) { m_ctrl->SetReRun(true); }
    ~CReRunScope() { m_ctrl->SetReRun(false); }
    CReRunScope(const CReRunScope&) = delete;
    CReRunScope& operator=(const CReRunScope&) = delete;

private:
    CZELTGM_ClientCtrl* m_ctrl;
};

}  // namespace

CZELTGM_ReplayMgr::CZELTGM_ReplayMgr(CZELTGM_BaseClient* client, int wait)
    : m_channel(std::make_unique<CReplayChannel>()),
      m_ctrl(std::make_unique<CZELTGM_ClientCtrl>(client, m_channel.get(), wait)) {}

CZELTGM_ReplayMgr::~CZELTGM_ReplayMgr() {
    // The control first: it lets go of the client and of the channel.
    m_ctrl.reset();
    m_channel.reset();
}

bool CZELTGM_ReplayMgr::SetLogData(const void* data, int len) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_cur = 0;
    m_next = 0;
    m_shown = false;
    m_stage = 0;
    m_stageStarts.clear();
    m_gameStart = kNone;
    m_gameEnd = kNone;
    if (!data || len <= 0 || !m_log.Set(data, len)) {
        m_log.Clear();
        return false;
    }
    try {
        BuildIndex();
    } catch (...) {
        m_log.Clear();
        m_stageStarts.clear();
        m_gameStart = kNone;
        m_gameEnd = kNone;
        return false;
    }
    return true;
}

bool CZELTGM_ReplayMgr::PacketAt(size_t o, size_t* end, uint8_t* type) const {
    const int size = m_log.Size();
    if (size <= 0 || o >= static_cast<size_t>(size)) return false;
    // Parse takes the packet only when its header and the whole payload it announces lie inside
    // the recording; a length of 4294967272 or more can never fit, so it ends the walk as well.
    STgmPacketView view;
    const std::span<const uint8_t> rest(m_log.Data(static_cast<int>(o)), static_cast<size_t>(size) - o);
    if (!CTgmPacket::Parse(rest, &view)) return false;
    *end = o + view.bytes.size();
    if (type) *type = view.head.type;
    return true;
}

void CZELTGM_ReplayMgr::BuildIndex() {
    // Kept in recording order: the game start is the last one before the first stage start, and
    // the game end the first one after the last stage start.
    size_t o = 0;
    size_t end = 0;
    uint8_t type = 0;
    while (PacketAt(o, &end, &type)) {
        switch (type) {
            case TGM_PKT_GAME_START:
                if (m_stageStarts.empty()) {
                    m_gameStart = o;
                    m_gameEnd = kNone;
                }
                break;
            case TGM_PKT_STAGE_START:
                m_stageStarts.push_back(o);
                m_gameEnd = kNone;
                break;
            case TGM_PKT_GAME_END:
                if (m_gameEnd == kNone) m_gameEnd = o;
                break;
            default:
                break;
        }
        o = end;
    }
}

size_t CZELTGM_ReplayMgr::Entry(int i) const {
    const int stages = static_cast<int>(m_stageStarts.size());
    if (i == 0) return m_gameStart;
    if (i >= 1 && i <= stages) return m_stageStarts[static_cast<size_t>(i - 1)];
    if (i == stages + 1) return m_gameEnd;
    return kNone;
}

size_t CZELTGM_ReplayMgr::LastBefore(size_t from, size_t limit) const {
    size_t found = from;
    size_t o = from;
    size_t end = 0;
    while (o < limit && PacketAt(o, &end)) {
        found = o;
        o = end;
    }
    return found;
}

bool CZELTGM_ReplayMgr::Start() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_cur = 0;
    m_next = 0;
    m_shown = false;
    m_stage = 0;
    return NextLocked();
}

bool CZELTGM_ReplayMgr::Next() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return NextLocked();
}

bool CZELTGM_ReplayMgr::NextLocked() {
    size_t end = 0;
    uint8_t type = 0;
    if (!PacketAt(m_next, &end, &type)) return false;
    m_cur = m_next;
    m_next = end;
    m_shown = true;
    if (type == TGM_PKT_STAGE_START) ++m_stage;
    // Positions are settled before the client sees the packet, so a client that steps on from
    // inside its own operation finds them in order.
    m_channel->NotifyDataRecv(m_log.Data(static_cast<int>(m_cur)), static_cast<int>(end - m_cur));
    return true;
}

bool CZELTGM_ReplayMgr::Skip() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    const size_t target = Entry(m_stage + 1);
    if (target == kNone) return false;
    if (m_shown && target <= m_cur) return false;
    m_next = target;
    return NextLocked();
}

bool CZELTGM_ReplayMgr::Reverse() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return ReverseLocked();
}

bool CZELTGM_ReplayMgr::ReverseLocked() {
    const int k = m_stage;
    if (k > 0) {
        const size_t start = Entry(k);
        if (m_shown && m_cur == start) {
            // Already at the stage start: to the previous one, or the game start from the first.
            const size_t previous = Entry(k - 1);
            if (previous == kNone) return false;
            m_next = previous;
            m_stage = k >= 2 ? k - 2 : 0;
        } else {
            m_next = start;
            m_stage = k - 1;
        }
    }
    return NextLocked();
}

bool CZELTGM_ReplayMgr::Back() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    if (!m_shown) return false;
    const int k = m_stage;

    if (k == 0) {
        // Before the first stage start the game start is as far back as one can go: the packets
        // before it (the entry request, the member information) set the table up, and showing
        // one again could not undo the game start the client has already taken. Stepping back
        // from later packets re-runs from the game start, which the index knows, so the counter
        // never climbs past the stage starts shown. Without a game start the recording's start
        // takes its place.
        const size_t base = m_gameStart != kNone ? m_gameStart : 0;
        if (m_cur <= base) return false;
        const size_t target = LastBefore(base, m_cur);
        m_next = base;
        if (target == base) return NextLocked();
        CReRunScope reRun(m_ctrl.get());
        return RunUpTo(target);
    }

    // The walk starts at the current stage start, or at the previous index entry when that
    // stage start is the packet shown.
    const size_t current = Entry(k);
    size_t walk = current;
    if (m_cur == current) walk = Entry(k - 1);
    if (walk == kNone) return false;
    const size_t target = walk >= m_cur ? walk : LastBefore(walk, m_cur);
    if (target == m_cur) return false;

    if (target == walk) {
        // An index entry (a stage start or the game start) needs nothing before it: show it
        // directly. The counter is set to what it was before that entry, since Next counts a
        // stage start again.
        const int at = walk == current ? k : k - 1;
        m_stage = at >= 1 ? at - 1 : 0;
        m_next = target;
        return NextLocked();
    }

    // Any other packet: back to the index entry silently, forward silently up to the packet
    // before the target, then the target normally.
    CReRunScope reRun(m_ctrl.get());
    if (!ReverseLocked()) return false;
    return RunUpTo(target);
}

bool CZELTGM_ReplayMgr::RunUpTo(size_t target) {
    // Called in re-run mode with the next position at or before target; every Next moves it
    // forward, so the walk ends.
    while (m_next < target && NextLocked()) {
    }
    m_ctrl->SetReRun(false);
    m_next = target;
    return NextLocked();
}
