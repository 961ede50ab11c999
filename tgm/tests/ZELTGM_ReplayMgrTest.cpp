// The replay manager on real recordings: the packet stream of a counting game (CountGameServer.h)
// played between computer players, fed back into a client that traces what it is handed and
// keeps a state built from the whole history of its stage. Pacing is off (wait switch 0), so
// everything runs on the test's thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CountGameRecording.h"
#include "TgmPacket.h"
#include "ZELTGM_BaseClient.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELTGM_ReplayMgr.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One packet the client was handed: its type (102 for member information), its seq, and how.
struct SSeen {
    int type = -1;
    uint32_t seq = 0;
    bool replay = false;
    int status = -1;  // the client's view of the phase during the call (0 while re-running)
    bool operator==(const SSeen&) const = default;
};

std::string Show(const SSeen& s) {
    return "{type " + std::to_string(s.type) + ", seq " + std::to_string(s.seq) +
           (s.replay ? ", replay}" : "}");
}

// What the client knows of the table; it depends on every packet since the stage start, so a
// re-run that misses or repeats one shows here.
struct SState {
    int phase = 0;
    uint32_t seq = 0;
    int lastType = -1;
    int stage = 0;
    uint32_t total = 0;
    uint64_t fold = 0;  // the stage's command results, in order
    bool operator==(const SState&) const = default;
};

std::string Show(const SState& s) {
    return "{phase " + std::to_string(s.phase) + ", seq " + std::to_string(s.seq) + ", last " +
           std::to_string(s.lastType) + ", stage " + std::to_string(s.stage) + ", total " +
           std::to_string(s.total) + ", fold " + std::to_string(s.fold) + "}";
}

uint32_t Get32(const uint8_t* p) {
    return CCountGameServer::Get32(p);
}

class CTraceClient : public CZELTGM_BaseClient {
public:
    explicit CTraceClient(int entry = TGM_ENTRY_WATCHER) : CZELTGM_BaseClient(entry) {}

    std::vector<SSeen> seen;

    SState State() const {
        SState s = m_state;
        s.phase = GetCtrl() ? GetCtrl()->GetStatus() : -1;
        s.seq = GetSeqNo();
        return s;
    }
    // The calls the client got outside re-running: what the user was shown.
    std::vector<SSeen> Shown() const {
        std::vector<SSeen> out;
        for (const SSeen& s : seen)
            if (!s.replay) out.push_back(s);
        return out;
    }

    void OnEntry(bool replay) override { Trace(TGM_PKT_MEMBER_INFO, GetSeqNo(), replay); }
    bool OnGameStart(uint32_t seq, const void*, int, bool replay) override {
        Trace(TGM_PKT_GAME_START, seq, replay);
        m_state = SState{};
        m_state.lastType = TGM_PKT_GAME_START;
        return false;
    }
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override {
        Trace(TGM_PKT_GAME_END, seq, replay);
        m_state.lastType = TGM_PKT_GAME_END;
        if (len >= 4) m_state.total = Get32(static_cast<const uint8_t*>(data));
        return false;
    }
    bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) override {
        Trace(TGM_PKT_STAGE_START, seq, replay);
        m_state.lastType = TGM_PKT_STAGE_START;
        m_state.fold = 0;
        Table(data, len);
        return false;
    }
    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override {
        Trace(TGM_PKT_STAGE_END, seq, replay);
        m_state.lastType = TGM_PKT_STAGE_END;
        if (len >= 5) m_state.total = Get32(static_cast<const uint8_t*>(data) + 1);
        return false;
    }
    bool OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay, int& delay) override {
        Trace(TGM_PKT_COMMAND, seq, replay);
        m_state.lastType = TGM_PKT_COMMAND;
        m_state.fold =
            m_state.fold * 1000003u + entry * 131u + (len >= 1 ? *static_cast<const uint8_t*>(data) : 0);
        Table(data, len);
        delay = 0;
        return false;
    }
    void OnUserData(uint8_t, const void*, int, bool) override {}
    void OnWaitData(uint8_t, uint8_t, const void*, int, bool) override {}
    void OnDaiutiStart(uint8_t, uint8_t, bool) override {}
    void OnDaiutiStop(uint8_t, bool) override {}

private:
    void Trace(int type, uint32_t seq, bool replay) { seen.push_back({type, seq, replay, GetCtrlStatus()}); }
    void Table(const void* data, int len) {
        if (len < 6) return;
        const auto* p = static_cast<const uint8_t*>(data);
        m_state.stage = p[1];
        m_state.total = Get32(p + 2);
    }

    SState m_state;
};

// One packet of a recording.
struct SPacket {
    size_t offset;
    uint8_t type;
    uint32_t seq;
};

std::vector<SPacket> Packets(const Bytes& rec) {
    std::vector<STgmPacketView> views;
    CTgmPacket::Split(rec, &views);
    std::vector<SPacket> out;
    for (const STgmPacketView& v : views)
        out.push_back({static_cast<size_t>(v.bytes.data() - rec.data()), v.head.type, v.head.seq});
    return out;
}

// What the client is handed for packet p, shown normally (the status is the phase it set).
SSeen AsShown(const SPacket& p) {
    int status = 0;
    switch (p.type) {
        case TGM_PKT_GAME_START:
            status = CZELTGM_ClientCtrl::PHASE_GAME_START;
            break;
        case TGM_PKT_GAME_END:
            status = CZELTGM_ClientCtrl::PHASE_GAME_END;
            break;
        case TGM_PKT_STAGE_START:
            status = CZELTGM_ClientCtrl::PHASE_STAGE_START;
            break;
        case TGM_PKT_STAGE_END:
            status = CZELTGM_ClientCtrl::PHASE_STAGE_END;
            break;
        case TGM_PKT_COMMAND:
            status = CZELTGM_ClientCtrl::PHASE_COMMAND;
            break;
        default:
            break;
    }
    return {p.type, p.seq, false, status};
}

SSeen AsReRun(const SPacket& p) {
    return {p.type, p.seq, true, 0};
}

// A recording rebuilt from some of its packets.
Bytes Keep(const Bytes& rec, const std::function<bool(const SPacket&)>& keep) {
    Bytes out;
    std::vector<STgmPacketView> views;
    CTgmPacket::Split(rec, &views);
    for (const STgmPacketView& v : views) {
        const SPacket p{0, v.head.type, v.head.seq};
        if (keep(p)) out.insert(out.end(), v.bytes.begin(), v.bytes.end());
    }
    return out;
}

void Put32(Bytes* rec, size_t offset, uint32_t v) {
    (*rec)[offset] = static_cast<uint8_t>(v >> 24);
    (*rec)[offset + 1] = static_cast<uint8_t>(v >> 16);
    (*rec)[offset + 2] = static_cast<uint8_t>(v >> 8);
    (*rec)[offset + 3] = static_cast<uint8_t>(v);
}

constexpr int kStages = 3;
constexpr int kCommands = 3;  // a stage: its start, three command results, its end

class ReplayMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_rec = RecordCountGame(kStages, kCommands);
        ASSERT_FALSE(m_rec.empty());
        Use(m_rec);
    }
    void Use(const Bytes& rec) {
        m_packets = Packets(rec);
        ASSERT_TRUE(m_mgr.SetLogData(rec.data(), static_cast<int>(rec.size())));
    }

    // Index in m_packets of the n-th packet of type t (n from 1).
    size_t Nth(uint8_t type, int n = 1) const {
        for (size_t i = 0; i < m_packets.size(); ++i)
            if (m_packets[i].type == type && --n == 0) return i;
        ADD_FAILURE() << "no such packet";
        return 0;
    }
    size_t StageStart(int stage) const { return Nth(TGM_PKT_STAGE_START, stage); }

    // Shows packet i by stepping forward from the start, then forgets the trace.
    void ShowAt(size_t i) {
        ASSERT_TRUE(m_mgr.Start());
        for (size_t j = 0; j < i; ++j)
            ASSERT_TRUE(m_mgr.Next());
        m_client.seen.clear();
    }
    // The one packet shown since the trace was cleared, checked to be packet i.
    void ExpectShown(size_t i) {
        const std::vector<SSeen> shown = m_client.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], AsShown(m_packets[i])) << Show(shown[0]);
    }

    Bytes m_rec;
    std::vector<SPacket> m_packets;
    CTraceClient m_client;
    CZELTGM_ReplayMgr m_mgr{&m_client, 0};
};

// ---- forward ----

TEST_F(ReplayMgrTest, StartAndNextHandOverEveryPacketInOrderAndCountTheStageStarts) {
    // The server's recording begins with what it sent before the game start.
    ASSERT_GT(Nth(TGM_PKT_GAME_START), 0u);
    ASSERT_TRUE(m_mgr.Start());
    int stages = 0;
    for (size_t i = 1; i < m_packets.size(); ++i) {
        ASSERT_TRUE(m_mgr.Next());
        if (m_packets[i].type == TGM_PKT_STAGE_START) ++stages;
        EXPECT_EQ(m_mgr.GetStage(), stages);
    }
    EXPECT_EQ(stages, kStages);
    EXPECT_FALSE(m_mgr.Next());
    EXPECT_FALSE(m_mgr.Next());

    std::vector<SSeen> expected;
    for (const SPacket& p : m_packets) {
        if (p.type == TGM_PKT_MEMBER_INFO) expected.push_back({p.type, p.seq, false, 0});
        if (CTgmPacket::AdvancesSeq(p.type) && p.type != TGM_PKT_ENTRY_REQUEST)
            expected.push_back(AsShown(p));
    }
    EXPECT_EQ(m_client.seen, expected);
    // Start goes back to the beginning.
    m_client.seen.clear();
    ASSERT_TRUE(m_mgr.Start());
    EXPECT_EQ(m_mgr.GetStage(), 0);
}

// A recording that breaks somewhere replays up to the last whole packet before the break.
TEST_F(ReplayMgrTest, BrokenRecordingReplaysUpToTheLastWholePacket) {
    const size_t cmd = StageStart(2) + 1;  // a command result in stage 2
    const size_t length = m_packets[cmd].offset + 16;
    struct SCase {
        const char* name;
        std::function<void(Bytes*)> damage;
        size_t whole;  // packets before the break
    };
    const SCase cases[] = {
        {"cut in the game end's header", [](Bytes* r) { r->resize(r->size() - 10); }, m_packets.size() - 1},
        {"cut in a payload", [&](Bytes* r) { r->resize(m_packets[cmd].offset + 26); }, cmd},
        {"length past the end", [&](Bytes* r) { Put32(r, length, static_cast<uint32_t>(r->size())); }, cmd},
        {"length 4294967272", [&](Bytes* r) { Put32(r, length, 4294967272u); }, cmd},
        {"length 4294967295", [&](Bytes* r) { Put32(r, length, 4294967295u); }, cmd},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = m_rec;
        c.damage(&rec);
        ASSERT_TRUE(m_mgr.SetLogData(rec.data(), static_cast<int>(rec.size())));
        ASSERT_TRUE(m_mgr.Start());
        size_t handed = 1;
        while (m_mgr.Next())
            ++handed;
        EXPECT_EQ(handed, c.whole);
        EXPECT_FALSE(m_mgr.Next());
        // Nothing past the break is reachable any other way either.
        m_client.seen.clear();
        while (m_mgr.Skip()) {
        }
        for (const SSeen& s : m_client.seen)
            EXPECT_LE(s.seq, m_packets[c.whole - 1].seq);
    }
    EXPECT_FALSE(m_mgr.SetLogData(nullptr, 0));
    EXPECT_FALSE(m_mgr.Start());
    EXPECT_FALSE(m_mgr.Back());
}

TEST_F(ReplayMgrTest, SkipGoesToTheNextStageStartAndFromTheLastStageToTheGameEnd) {
    ShowAt(Nth(TGM_PKT_GAME_START));
    ASSERT_TRUE(m_mgr.Skip());
    ExpectShown(StageStart(1));
    EXPECT_EQ(m_mgr.GetStage(), 1);

    ShowAt(StageStart(1) + 2);
    ASSERT_TRUE(m_mgr.Skip());
    ExpectShown(StageStart(2));
    EXPECT_EQ(m_mgr.GetStage(), 2);

    ShowAt(StageStart(kStages) + 1);
    ASSERT_TRUE(m_mgr.Skip());
    ExpectShown(Nth(TGM_PKT_GAME_END));
    EXPECT_EQ(m_mgr.GetStage(), kStages);
    // At the game end there is nothing to skip to.
    m_client.seen.clear();
    EXPECT_FALSE(m_mgr.Skip());
    EXPECT_TRUE(m_client.seen.empty());

    // Without a game end in the recording, the last stage has nowhere to skip to.
    Use(Keep(m_rec, [](const SPacket& p) { return p.type != TGM_PKT_GAME_END; }));
    ShowAt(StageStart(kStages) + 1);
    EXPECT_FALSE(m_mgr.Skip());
    EXPECT_TRUE(m_client.seen.empty());
    EXPECT_EQ(m_mgr.GetStage(), kStages);
}

TEST_F(ReplayMgrTest, ReverseGoesToTheStageStartThenToThePreviousOne) {
    ShowAt(StageStart(3) + 2);
    ASSERT_TRUE(m_mgr.Reverse());
    ExpectShown(StageStart(3));
    EXPECT_EQ(m_mgr.GetStage(), 3);
    m_client.seen.clear();
    ASSERT_TRUE(m_mgr.Reverse());
    ExpectShown(StageStart(2));
    EXPECT_EQ(m_mgr.GetStage(), 2);

    // From the first stage start to the game start.
    ShowAt(StageStart(1));
    ASSERT_TRUE(m_mgr.Reverse());
    ExpectShown(Nth(TGM_PKT_GAME_START));
    EXPECT_EQ(m_mgr.GetStage(), 0);
    // Before the first stage start it only steps on.
    m_client.seen.clear();
    ASSERT_TRUE(m_mgr.Reverse());
    ExpectShown(Nth(TGM_PKT_GAME_START) + 1);
}

// ---- back ----

TEST_F(ReplayMgrTest, BackFromTheFirstPacketAfterAStageStartShowsItWithoutReRunning) {
    ShowAt(StageStart(2) + 1);
    ASSERT_TRUE(m_mgr.Back());
    ASSERT_EQ(m_client.seen.size(), 1u);
    ExpectShown(StageStart(2));
    EXPECT_EQ(m_mgr.GetStage(), 2);
}

TEST_F(ReplayMgrTest, BackFromTheThirdPacketOfAStageReRunsTheFirstSilentlyAndShowsTheSecond) {
    const size_t start = StageStart(2);
    ShowAt(start + 2);
    ASSERT_TRUE(m_mgr.Back());
    const std::vector<SSeen> expected = {AsReRun(m_packets[start]), AsShown(m_packets[start + 1])};
    EXPECT_EQ(m_client.seen, expected);
    EXPECT_FALSE(m_mgr.GetClientCtrl()->IsReRun());
    EXPECT_EQ(m_mgr.GetStage(), 2);
}

TEST_F(ReplayMgrTest, BackFromAStageStartReRunsThePreviousStageAndShowsItsLastPacket) {
    const size_t start = StageStart(2);
    ShowAt(start);
    ASSERT_TRUE(m_mgr.Back());
    std::vector<SSeen> expected;
    for (size_t i = StageStart(1); i < start - 1; ++i)
        expected.push_back(AsReRun(m_packets[i]));
    expected.push_back(AsShown(m_packets[start - 1]));
    EXPECT_EQ(m_client.seen, expected);
    EXPECT_EQ(m_mgr.GetStage(), 1);

    // From the first stage start: the game start, which needs nothing re-run.
    ShowAt(StageStart(1));
    ASSERT_TRUE(m_mgr.Back());
    ASSERT_EQ(m_client.seen.size(), 1u);
    ExpectShown(Nth(TGM_PKT_GAME_START));
    EXPECT_EQ(m_mgr.GetStage(), 0);
}

TEST_F(ReplayMgrTest, BackStopsAtTheGameStart) {
    // The server's recording: the packets before the game start are not stepped back into.
    for (size_t i = 0; i <= Nth(TGM_PKT_GAME_START); ++i) {
        SCOPED_TRACE(i);
        ShowAt(i);
        EXPECT_FALSE(m_mgr.Back());
        EXPECT_TRUE(m_client.seen.empty());
        EXPECT_EQ(m_mgr.GetStage(), 0);
    }
    // A recording that begins with the game start.
    Use(Keep(m_rec, [](const SPacket& p) {
        return p.type != TGM_PKT_ENTRY_REQUEST && p.type != TGM_PKT_MEMBER_INFO;
    }));
    ASSERT_EQ(m_packets[0].type, TGM_PKT_GAME_START);
    ShowAt(0);
    EXPECT_FALSE(m_mgr.Back());
    EXPECT_TRUE(m_client.seen.empty());
    // Before anything is shown there is nothing to step back from.
    ASSERT_TRUE(m_mgr.SetLogData(m_rec.data(), static_cast<int>(m_rec.size())));
    EXPECT_FALSE(m_mgr.Back());
}

// Stepping back through the whole game and forward again shows, at every packet, the client
// state that stepping forward only had reached there.
TEST_F(ReplayMgrTest, SteppingBackAndForwardReachesTheSameStatesAsSteppingForward) {
    for (int entry : {static_cast<int>(TGM_ENTRY_WATCHER), 2}) {
        SCOPED_TRACE(entry);
        CTraceClient client(entry);
        CZELTGM_ReplayMgr mgr(&client, 0);
        ASSERT_TRUE(mgr.SetLogData(m_rec.data(), static_cast<int>(m_rec.size())));
        std::vector<SState> forward;
        std::vector<int> stages;
        ASSERT_TRUE(mgr.Start());
        do {
            forward.push_back(client.State());
            stages.push_back(mgr.GetStage());
        } while (mgr.Next());
        ASSERT_EQ(forward.size(), m_packets.size());

        const size_t first = Nth(TGM_PKT_GAME_START);
        for (size_t i = m_packets.size() - 1; i > first; --i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(mgr.Back());
            EXPECT_EQ(client.State(), forward[i - 1])
                << Show(client.State()) << " vs " << Show(forward[i - 1]);
            EXPECT_EQ(mgr.GetStage(), stages[i - 1]);
            // And one step forward again, then back where the walk was.
            ASSERT_TRUE(mgr.Next());
            EXPECT_EQ(client.State(), forward[i]);
            ASSERT_TRUE(mgr.Back());
        }
        EXPECT_FALSE(mgr.Back());
        for (size_t i = first + 1; i < m_packets.size(); ++i) {
            ASSERT_TRUE(mgr.Next());
            EXPECT_EQ(client.State(), forward[i]);
            EXPECT_EQ(mgr.GetStage(), stages[i]);
        }
        EXPECT_FALSE(mgr.Next());
    }
}

// Index entries that the recording lacks are never used.
TEST_F(ReplayMgrTest, WithoutAGameStartNothingStepsBeforeTheFirstStage) {
    Use(Keep(m_rec, [](const SPacket& p) { return p.type != TGM_PKT_GAME_START; }));
    ShowAt(StageStart(1));
    EXPECT_FALSE(m_mgr.Reverse());
    EXPECT_FALSE(m_mgr.Back());
    EXPECT_TRUE(m_client.seen.empty());
    EXPECT_EQ(m_mgr.GetStage(), 1);
    // Within the stage everything works as usual (the client itself ignores stage packets
    // without a game start).
    ASSERT_TRUE(m_mgr.Next());
    ASSERT_TRUE(m_mgr.Next());
    ASSERT_TRUE(m_mgr.Back());
    ASSERT_TRUE(m_mgr.Back());
    EXPECT_EQ(m_mgr.GetStage(), 1);
    EXPECT_FALSE(m_mgr.Back());
}

}  // namespace
