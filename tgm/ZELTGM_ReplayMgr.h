#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CmnData.h"
#include "CmnMutex.h"

class CReplayChannel;
class CZELTGM_BaseClient;
class CZELTGM_ClientCtrl;

// Plays a recorded game back into an ordinary client, packet by packet, under the user's
// control: start, next, skip to the next stage, back one packet, back to the stage start. The
// recording is the packet stream the server control collected (framework packets with their
// headers, back to back). Packets reach the client through a client control on a channel that
// sends nothing, so the client cannot tell a replayed packet from a live one, except that its
// answers go nowhere.
//
// Stage index: for S stage starts in the recording, S + 2 positions: [0] the game start,
// [1..S] the stage starts in order, [S + 1] the game end. [0] is the last game start before the
// first stage start and [S + 1] the first game end after the last stage start, so the index is
// always in recording order; a recording without them has no [0] or no [S + 1], and every
// operation that would need a missing entry answers false without changing anything.
//
// The stage counter is the number of stage starts handed over, which is always the number of
// stage starts at or before the packet last shown.
//
// Threads: all operations are meant for one thread (the window thread of a replay); the client's
// operations run on it, and pacing blocks it. A lock keeps operations from different threads from
// overlapping. The manager never reads past the recording, whatever bytes it holds.
class CZELTGM_ReplayMgr {
public:
    // wait 1 paces the packets in real time, as for a person watching (the display delay the
    // client asks for plus the control's base pace); 0 never sleeps, for tools and tests that
    // replay at full speed. The client is not owned and must outlive the manager.
    explicit CZELTGM_ReplayMgr(CZELTGM_BaseClient* client, int wait = 1);
    virtual ~CZELTGM_ReplayMgr();
    CZELTGM_ReplayMgr(const CZELTGM_ReplayMgr&) = delete;
    CZELTGM_ReplayMgr& operator=(const CZELTGM_ReplayMgr&) = delete;

    // Keeps a copy of the recording, puts both positions and the stage counter back to 0 and
    // builds the stage index. False (and no recording) for an empty recording or when the copy
    // fails.
    bool SetLogData(const void* data, int len);
    // From the beginning: both positions and the stage counter 0, then Next.
    bool Start();
    // Hands the packet at the next position to the client as if received; false at the end of
    // the recording or at a packet that is not whole there.
    bool Next();
    // To the following stage start (the game end from the last stage), then Next. False when
    // that index entry is missing or does not lie after the packet shown (a Skip never goes
    // backwards, so Skip at the game end answers false like Next).
    bool Skip();
    // Back to the start of the current stage, or from a stage start to the previous one (the game
    // start from the first); before the first stage start only Next.
    bool Reverse();
    // One packet backwards: the packets of the stage before it are re-run silently (no pacing,
    // nothing sent, `replay` set), then it is shown normally. False when there is nothing to step
    // back to.
    bool Back();
    // The stage counter.
    int GetStage() const { return m_stage.load(); }

    CZELTGM_ClientCtrl* GetClientCtrl() { return m_ctrl.get(); }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // The packet at offset o: true when the header and all the payload it announces lie inside
    // the recording; *end is then the offset after it.
    bool PacketAt(size_t o, size_t* end, uint8_t* type = nullptr) const;
    // Index entry i, or kNone when it is missing or out of range.
    size_t Entry(int i) const;
    // The last packet that starts before limit, walking from `from` (from itself when none does).
    size_t LastBefore(size_t from, size_t limit) const;
    void BuildIndex();

    bool NextLocked();
    bool ReverseLocked();
    // Re-runs silently from the current next position up to target, then shows target.
    bool RunUpTo(size_t target);

    std::unique_ptr<CReplayChannel> m_channel;
    std::unique_ptr<CZELTGM_ClientCtrl> m_ctrl;

    mutable CCmnMutex m_lock;
    CCmnData m_log;
    std::vector<size_t> m_stageStarts;  // [1..S] of the index
    size_t m_gameStart = kNone;         // [0]
    size_t m_gameEnd = kNone;           // [S + 1]
    size_t m_cur = 0;                   // start of the packet last handed over
    size_t m_next = 0;                  // start of the next one
    bool m_shown = false;               // a packet was handed over since the last Start
    std::atomic<int> m_stage{0};
};
