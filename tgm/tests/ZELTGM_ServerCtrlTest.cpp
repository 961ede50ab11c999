// The server control driven end to end: the counting game (CountGameServer.h) on a server
// control, over the loopback transport, against scripted clients that speak raw framework
// packets. Waits are on events with a generous limit; the only timing checks are lower bounds
// taken from the server's own ticks or from moments that certainly precede what they bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CmnTick.h"
#include "CountGameServer.h"
#include "TgmPacket.h"
#include "TgmRecoverCtrl.h"
#include "ZELNet_ChannelCtrl.h"
#include "ZELNet_ClientIF.h"
#include "ZELNet_LoopCtrl.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Upper bound of every wait for something another thread does: only a hang reaches it.
constexpr int kLimitMs = 30000;
constexpr size_t kNone = static_cast<size_t>(-1);

Bytes BytesOf(std::span<const uint8_t> span) {
    return Bytes(span.begin(), span.end());
}

Bytes Be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

// Any packet, well-formed or not as the caller likes: the header as encoded for the type, then
// the payload as given.
Bytes Build(uint8_t type, uint8_t entry, uint8_t target, uint32_t seq, const Bytes& payload = {}) {
    STgmPacketHeader head = CTgmPacket::MakeHeader(type, entry, target, 0, seq);
    head.length = static_cast<uint32_t>(payload.size());
    Bytes bytes(TGM_HEADER_SIZE);
    CTgmPacket::EncodeHeader(head, bytes.data());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::string Text(std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

int32_t TicksSince(uint32_t tick) {
    return static_cast<int32_t>(CmnGetTick() - tick);
}

STgmPacketView View(const Bytes& bytes) {
    STgmPacketView view;
    EXPECT_TRUE(CTgmPacket::Parse(bytes, &view));
    return view;
}

using Match = std::function<bool(const STgmPacketView&)>;

Match Type(uint8_t type) {
    return [type](const STgmPacketView& p) { return p.head.type == type; };
}

Match TypeEntry(uint8_t type, uint8_t entry) {
    return [type, entry](const STgmPacketView& p) { return p.head.type == type && p.head.entry == entry; };
}

// A stage start or command result of the counting game: {to decide, stage, total}.
Match Stage(uint8_t type, int stage) {
    return [type, stage](const STgmPacketView& p) {
        return p.head.type == type && p.payload.size() >= 2 && p.payload[1] == stage;
    };
}

Match Wait(uint8_t entry, uint8_t seconds) {
    return [entry, seconds](const STgmPacketView& p) {
        return p.head.type == TGM_PKT_WAIT_NOTICE && p.head.entry == entry && p.payload.size() >= 4 &&
               p.payload[0] == seconds;
    };
}

// A participant speaking raw framework packets over the loopback. It enters (or, as the
// spectator, asks for the table) when announced, and answers like a real client as far as its
// options allow: a decision with its number (value + stage), anything else with a pass.
class ScriptClient : public CZELNet_ClientIF {
public:
    enum class Answers { Auto, FirstStageOnly, Manual };
    struct Options {
        uint8_t entry = 1;
        std::string info;
        Answers answers = Answers::Auto;
        bool passes = true;  // acknowledge what needs no decision
        int value = 0;
    };

    explicit ScriptClient(Options options) : m_opt(std::move(options)) {}

    // The loopback reports a connection once before its channel is known to the server (what is
    // sent then may be lost) and once after; so the test announces the client itself, once the
    // channel is in place.
    void Announce() {
        if (IsWatcher()) {
            SendRaw(Build(TGM_PKT_RECOVER_REQUEST, m_opt.entry, TGM_TARGET_SERVER, 0));
        } else {
            Enter();
        }
    }

    void OnDataRecv(const void* data, int len) override {
        STgmPacketView view;
        if (!CTgmPacket::Parse(data, len, &view)) {
            ADD_FAILURE() << "the server sent a broken packet";
            return;
        }
        if (!IsWatcher()) React(view);
        // Kept only after the reaction went out: a test that saw a packet knows its answer is on
        // the way, ahead of anything the test sends next.
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_packets.push_back(BytesOf(view.bytes));
        }
        m_changed.notify_all();
    }

    bool IsWatcher() const { return m_opt.entry == TGM_ENTRY_WATCHER; }
    uint8_t Entry() const { return m_opt.entry; }

    bool SendRaw(const Bytes& bytes) { return SendData(bytes.data(), static_cast<int>(bytes.size()), false); }
    void Enter() {
        CCmnData out;
        const Bytes info(m_opt.info.begin(), m_opt.info.end());
        ASSERT_TRUE(CTgmPacket::BuildEntry(
            &out, CTgmPacket::MakeHeader(TGM_PKT_ENTRY, m_opt.entry, TGM_TARGET_SERVER, 0, 0), info));
        SendRaw(Bytes(out.Data(0), out.Data(0) + out.Size()));
    }
    void Answer(uint32_t seq, int value) {
        SendRaw(Build(TGM_PKT_CLIENT_COMMAND, m_opt.entry, TGM_TARGET_SERVER, seq, Be32(value)));
    }
    void Pass(uint32_t seq) { SendRaw(Build(TGM_PKT_PASS, m_opt.entry, TGM_TARGET_SERVER, seq)); }
    void AskWait(int seconds, const std::string& extra = {}) {
        CCmnData out;
        ASSERT_TRUE(CTgmPacket::BuildWait(
            &out, CTgmPacket::MakeHeader(TGM_PKT_WAIT_REQUEST, m_opt.entry, TGM_TARGET_SERVER, 0, 0),
            static_cast<uint8_t>(seconds), Bytes(extra.begin(), extra.end())));
        SendRaw(Bytes(out.Data(0), out.Data(0) + out.Size()));
    }
    // A round trip through the server: user data relayed back to this seat (a spectator's goes
    // to everybody). Whatever the client sent before has been handled by the server once it
    // returns. Answers the echo's index.
    size_t Sync() {
        const Bytes marker = {'S', m_opt.entry, static_cast<uint8_t>(++m_syncs)};
        const uint8_t target = IsWatcher() ? TGM_TARGET_ALL : m_opt.entry;
        SendRaw(Build(TGM_PKT_USER_DATA, m_opt.entry, target, 0, marker));
        return Await([marker](const STgmPacketView& p) {
            return p.head.type == TGM_PKT_USER_DATA && BytesOf(p.payload) == marker;
        });
    }

    // Index of the first packet at or after from that matches; kNone (and a failure) when none
    // comes in time.
    size_t Await(const Match& match, size_t from = 0) {
        std::unique_lock<std::mutex> guard(m_lock);
        size_t found = kNone;
        const bool ok = m_changed.wait_for(guard, std::chrono::milliseconds(kLimitMs), [&] {
            for (size_t i = from; i < m_packets.size(); ++i) {
                if (match(View(m_packets[i]))) {
                    found = i;
                    return true;
                }
            }
            return false;
        });
        if (!ok) ADD_FAILURE() << "entry " << int(m_opt.entry) << ": no such packet after " << from;
        return found;
    }
    // The first matching packet in [from, to); kNone when there is none.
    size_t Find(const Match& match, size_t from = 0, size_t to = kNone) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = from; i < std::min(to, m_packets.size()); ++i) {
            if (match(View(m_packets[i]))) return i;
        }
        return kNone;
    }
    // Packets are kept as received for the client's life, so views into them stay valid.
    const Bytes& At(size_t index) {
        static const Bytes kEmpty;
        std::lock_guard<std::mutex> guard(m_lock);
        return index < m_packets.size() ? m_packets[index] : kEmpty;
    }
    std::vector<Bytes> Packets() {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::vector<Bytes>(m_packets.begin(), m_packets.end());
    }

private:
    void React(const STgmPacketView& p) {
        switch (p.head.type) {
            case TGM_PKT_ENTRY_REQUEST:
                Enter();
                break;
            case TGM_PKT_RECOVER: {
                // Only the last packet of a recovery is waiting for an answer.
                STgmRecoverWalk walk;
                if (CTgmRecoverCtrl::Walk(p.bytes, &walk) && !walk.packets.empty())
                    Decide(walk.packets.back());
                break;
            }
            default:
                if (CTgmPacket::AdvancesSeq(p.head.type)) Decide(p);
                break;
        }
    }
    void Decide(const STgmPacketView& p) {
        const uint8_t type = p.head.type;
        const bool decide = (type == TGM_PKT_STAGE_START || type == TGM_PKT_COMMAND) &&
                            CCountGameAI::MustDecide(m_opt.entry, p.payload.data(), int(p.payload.size()));
        const int stage = p.payload.size() >= 2 ? p.payload[1] : 0;
        if (decide) {
            if (m_opt.answers == Answers::Auto || (m_opt.answers == Answers::FirstStageOnly && stage == 1))
                Answer(p.head.seq, m_opt.value + stage);
        } else if (m_opt.passes) {
            Pass(p.head.seq);
        }
    }

    const Options m_opt;
    int m_syncs = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Bytes> m_packets;  // never moves what it holds
};

using Opt = ScriptClient::Options;
using Answers = ScriptClient::Answers;

Opt Spectator() {
    Opt options;
    options.entry = TGM_ENTRY_WATCHER;
    return options;
}

class ServerCtrlTest : public ::testing::Test {
protected:
    void Make(int players, int aiDelay = 0) {
        m_game = std::make_unique<CCountGameServer>(players, aiDelay);
        m_loop = std::make_unique<CZELNet_LoopCtrl>(10);
        m_ctrl = std::make_unique<CZELTGM_ServerCtrl>(m_game.get(), m_loop->GetChannelCtrl());
    }
    // Pacing and limits in one go: pace for all three pacing delays, limits as SetTimeout.
    void Times(int pace, int inGame, int entry = 0, int afterEnd = 0) {
        m_ctrl->SetSpeed(pace, pace, pace);
        m_ctrl->SetTimeout(inGame, entry, afterEnd);
    }
    bool Start(int stages, int commands, int needed) {
        const uint8_t start[2] = {static_cast<uint8_t>(stages), static_cast<uint8_t>(commands)};
        return m_ctrl->Start(start, 2, needed);
    }
    ScriptClient* Join(Opt options, int* channel = nullptr) {
        m_clients.push_back(std::make_unique<ScriptClient>(std::move(options)));
        const int no = m_loop->AttachClientIF(m_clients.back().get());
        EXPECT_GT(no, 0);
        if (channel) *channel = no;
        m_clients.back()->Announce();
        return m_clients.back().get();
    }
    void TearDown() override {
        // The control first, then the transport (its deliveries stop), then the endpoints.
        m_ctrl.reset();
        m_loop.reset();
        m_clients.clear();
        m_game.reset();
    }

    std::unique_ptr<CCountGameServer> m_game;
    std::unique_ptr<CZELNet_LoopCtrl> m_loop;
    std::unique_ptr<CZELTGM_ServerCtrl> m_ctrl;
    std::vector<std::unique_ptr<ScriptClient>> m_clients;
};

// ---- whole games ----

TEST_F(ServerCtrlTest, GameBetweenPersonsAndComputerPlayersRunsToItsEnd) {
    Make(4);
    Times(5, 0);
    ScriptClient* watcher = Join(Spectator());
    ASSERT_NE(watcher->Await(Type(TGM_PKT_RECOVER)), kNone);
    ASSERT_TRUE(Start(3, 4, 2));
    // Seat 2 never acknowledges what needs no decision: such packets must not wait for it.
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .value = 100});
    ScriptClient* p2 = Join({.entry = 2, .info = "P2", .passes = false, .value = 200});
    ASSERT_TRUE(m_game->WaitEnd(kLimitMs));
    ASSERT_NE(p2->Await(Type(TGM_PKT_GAME_END)), kNone);
    ASSERT_NE(watcher->Await(Type(TGM_PKT_GAME_END)), kNone);

    // Stage packets are numbered one by one; every other packet carries the current number.
    for (ScriptClient* client : {p1, p2}) {
        uint32_t seq = 0;
        for (const Bytes& bytes : client->Packets()) {
            const STgmPacketView p = View(bytes);
            if (CTgmPacket::AdvancesSeq(p.head.type)) {
                if (seq != 0) {
                    EXPECT_EQ(p.head.seq, seq + 1);
                }
                seq = p.head.seq;
            } else if (seq != 0 && p.head.type != TGM_PKT_USER_DATA) {
                EXPECT_EQ(p.head.seq, seq) << "type " << int(p.head.type);
            }
            EXPECT_NE(p.head.type, TGM_PKT_DAIUTI_START);
        }
    }

    // The log is exactly the stream everybody was sent, in order.
    std::vector<STgmPacketView> logged;
    const Bytes log = m_game->Log();
    ASSERT_TRUE(CTgmPacket::Split(log, &logged));
    const std::vector<Bytes> seen = watcher->Packets();
    ASSERT_EQ(seen.size(), logged.size() + 1);  // + the recovery it asked for
    for (size_t i = 0; i < logged.size(); ++i)
        EXPECT_EQ(seen[i + 1], BytesOf(logged[i].bytes)) << i;

    // Every seat's number reached the game; a command result names its author, and only the
    // computer player's carry an identity.
    const auto answers = m_game->Answers();
    uint32_t total = 0;
    for (const auto& a : answers) {
        const int expected = a.entry <= 2 ? a.entry * 100 + a.stage : CCountGameAI::kValueBase + a.entry;
        EXPECT_EQ(a.value, expected) << "stage " << a.stage << " entry " << a.entry;
        total += static_cast<uint32_t>(a.value);
    }
    EXPECT_EQ(answers.size(), 3u * (4 + 4));
    int commands = 0;
    for (const auto& p : logged) {
        if (p.head.type != TGM_PKT_COMMAND || p.head.entry == 0) continue;
        ++commands;
        EXPECT_EQ(p.head.sub, p.head.entry <= 2 ? 0 : CCountGameAI::kIdentityBase + p.head.entry);
    }
    EXPECT_EQ(commands, 3 * 4);  // first answers (seat 1), then seats 1, 2, 3 in turn
    const STgmPacketView end = logged.back();
    ASSERT_EQ(end.head.type, TGM_PKT_GAME_END);
    EXPECT_EQ(CCountGameServer::Get32(end.payload.data()), total);
    EXPECT_EQ(m_ctrl->GetStatus(), CZELTGM_ServerCtrl::STATUS_GAME_END);
    EXPECT_GE(m_game->StartTime().year, 2020);
    EXPECT_GE(m_game->EndTime().year, 2020);
}

// With every pacing delay zero the next step follows at once; no timer is involved (there are
// no time limits either), so the game can only end if that works. A first command that ends
// its stage goes straight to the stage end.
TEST_F(ServerCtrlTest, FastModeTakesEveryStepAtOnce) {
    for (const int commands : {0, 3}) {
        SCOPED_TRACE(commands);
        Make(4);
        Times(0, 0);
        ASSERT_TRUE(Start(20, commands, 1));
        ScriptClient* p1 = Join({.entry = 1, .info = "P1"});
        ASSERT_TRUE(m_game->WaitEnd(kLimitMs));
        std::vector<uint8_t> types;
        std::vector<STgmPacketView> logged;
        const Bytes log = m_game->Log();
        ASSERT_TRUE(CTgmPacket::Split(log, &logged));
        for (const auto& p : logged) {
            if (CTgmPacket::AdvancesSeq(p.head.type)) types.push_back(p.head.type);
            EXPECT_NE(p.head.type, TGM_PKT_DAIUTI_START);  // the others were never persons
        }
        std::vector<uint8_t> expected = {TGM_PKT_ENTRY_REQUEST, TGM_PKT_GAME_START};
        for (int stage = 0; stage < 20; ++stage) {
            expected.push_back(TGM_PKT_STAGE_START);
            for (int i = 0; i < (commands > 0 ? commands : 0); ++i)
                expected.push_back(TGM_PKT_COMMAND);
            expected.push_back(TGM_PKT_STAGE_END);
        }
        expected.push_back(TGM_PKT_GAME_END);
        EXPECT_EQ(types, expected);
        ASSERT_NE(p1->Await(Type(TGM_PKT_GAME_END)), kNone);
        TearDown();
    }
}

// Steps are spaced by the pacing delay of the state and the longest display time the computer
// players asked for; the game's callbacks are stamped with the server's tick.
TEST_F(ServerCtrlTest, PacingAndDisplayDelaysSpaceTheSteps) {
    constexpr int kNormal = 40, kAfterStart = 90, kAfterStageEnd = 120, kDisplay = 150;
    Make(3, kDisplay);
    m_ctrl->SetSpeed(kNormal, kAfterStart, kAfterStageEnd);
    m_ctrl->SetTimeout(0, 0, 0);
    ASSERT_TRUE(Start(2, 1, 1));
    Join({.entry = 1, .info = "P1"});
    ASSERT_TRUE(m_game->WaitEnd(kLimitMs));
    const auto calls = m_game->Calls();
    ASSERT_GE(calls.size(), 2u);
    for (size_t i = 1; i < calls.size(); ++i) {
        const std::string& prev = calls[i - 1].name;
        const std::string& name = calls[i].name;
        int least = 0;
        if (prev == "GameStart") least = kAfterStart;
        if (prev == "StageEnd") least = kAfterStageEnd;
        if (prev == "StageStart") least = kNormal;
        if (prev == "FirstCommand") least = kDisplay + kNormal;     // after a command result
        if (prev == "NetCommand" && name == "StageEnd") least = 0;  // the same step
        const auto gap = static_cast<int32_t>(calls[i].tick - calls[i - 1].tick);
        EXPECT_GE(gap, least) << prev << " -> " << name;
    }
}

// The framework's own numbers, used until SetSpeed and SetTimeout say otherwise: pacing 300 ms,
// 1000 ms after the game start and 1000 ms after a stage end; answer limits 20000 ms in play,
// 5000 ms for the entry, 11000 ms after a stage end and 3000 ms after the game end. They are
// read back and then seen at work: the steps of a game left at the defaults are spaced at least
// that far apart, and the entry phase and the game end run their limits.
TEST_F(ServerCtrlTest, DefaultPacingAndLimitsAreTheFrameworksNumbers) {
    Make(2);
    const CZELTGM_ServerCtrl::SSpeed speed = m_ctrl->GetSpeed();
    EXPECT_EQ(speed.normal, 300);
    EXPECT_EQ(speed.afterGameStart, 1000);
    EXPECT_EQ(speed.afterStageEnd, 1000);
    const CZELTGM_ServerCtrl::STimeouts limits = m_ctrl->GetTimeouts();
    EXPECT_EQ(limits.inGame, 20000);
    EXPECT_EQ(limits.entry, 5000);
    EXPECT_EQ(limits.afterStageEnd, 11000);
    EXPECT_EQ(limits.afterGameEnd, 3000);

    ASSERT_TRUE(Start(1, 1, 1));
    CZELTGM_ServerCtrl::SLimit running = m_ctrl->GetRunningLimit();
    EXPECT_TRUE(running.active);
    EXPECT_EQ(running.duration, 5000);
    ScriptClient* p1 = Join({.entry = 1, .info = "P1"});
    ASSERT_TRUE(m_game->WaitEnd(kLimitMs));
    ASSERT_NE(p1->Await(Type(TGM_PKT_GAME_END)), kNone);
    // Whether or not it has run out by now, the last limit is the game end's.
    EXPECT_EQ(m_ctrl->GetRunningLimit().duration, 3000);
    EXPECT_EQ(p1->Find(Type(TGM_PKT_DAIUTI_START)), kNone);

    const auto calls = m_game->Calls();
    const std::vector<std::string> names = {"GameStart",  "StageStart", "FirstCommand",
                                            "NetCommand", "StageEnd",   "GameEnd"};
    ASSERT_EQ(calls.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(calls[i].name, names[i]);
    auto gap = [&](size_t i) { return static_cast<int32_t>(calls[i].tick - calls[i - 1].tick); };
    EXPECT_GE(gap(1), 1000) << "after the game start";
    EXPECT_GE(gap(2), 300) << "after the stage start";
    EXPECT_GE(gap(3), 300) << "after a command result";
    EXPECT_GE(gap(5), 1000) << "after the stage end";
}

// Setting the limits without the one after a stage end puts that one back to its default;
// pacing below zero counts as none.
TEST(ZELTGM_ServerCtrl, SettingsAreTakenAsGiven) {
    CCountGameServer game(2);
    CZELTGM_ServerCtrl ctrl(&game);
    ctrl.SetTimeout(1, 2, 3, 4);
    CZELTGM_ServerCtrl::STimeouts limits = ctrl.GetTimeouts();
    EXPECT_EQ(std::vector<int>({limits.inGame, limits.entry, limits.afterStageEnd, limits.afterGameEnd}),
              std::vector<int>({1, 2, 4, 3}));
    ctrl.SetTimeout(7, 0, -1);
    limits = ctrl.GetTimeouts();
    EXPECT_EQ(std::vector<int>({limits.inGame, limits.entry, limits.afterStageEnd, limits.afterGameEnd}),
              std::vector<int>({7, 0, 11000, -1}));
    ctrl.SetSpeed(-5, 6, 7);
    const CZELTGM_ServerCtrl::SSpeed speed = ctrl.GetSpeed();
    EXPECT_EQ(std::vector<int>({speed.normal, speed.afterGameStart, speed.afterStageEnd}),
              std::vector<int>({0, 6, 7}));
}

// ---- the waiting rule ----

TEST_F(ServerCtrlTest, EntryPhaseWaitsForEveryNeededPerson) {
    Make(3);
    Times(0, 0);
    ASSERT_TRUE(Start(1, 1, 2));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1"});
    // Everything p1 sent has been handled: with no pacing the game would have started by now.
    const size_t synced = p1->Sync();
    EXPECT_EQ(p1->Find(Type(TGM_PKT_GAME_START), 0, synced), kNone);

    // A spectator arriving now gets the members and only the entry request to re-run.
    ScriptClient* watcher = Join(Spectator());
    const size_t at = watcher->Await(Type(TGM_PKT_RECOVER));
    ASSERT_NE(at, kNone);
    STgmRecoverWalk walk;
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(watcher->At(at), &walk));
    ASSERT_EQ(walk.recover.playerCount, 3);
    EXPECT_EQ(Text(walk.recover.members[0].info), "P1");
    EXPECT_EQ(Text(walk.recover.members[1].info), "AI-2");
    ASSERT_EQ(walk.packets.size(), 1u);
    EXPECT_EQ(walk.packets[0].head.type, TGM_PKT_ENTRY_REQUEST);

    // The second needed person completes the table: its member block reaches p1, then the game
    // starts; p2 is told who was there already.
    ScriptClient* p2 = Join({.entry = 2, .info = "P2"});
    const size_t member = p1->Await(TypeEntry(TGM_PKT_MEMBER_INFO, 0), synced);
    ASSERT_NE(member, kNone);
    const size_t start = p1->Await(Type(TGM_PKT_GAME_START), synced);
    ASSERT_NE(start, kNone);
    EXPECT_LT(member, start);
    const size_t told = p2->Await([](const STgmPacketView& p) {
        std::vector<STgmMemberBlock> blocks;
        return p.head.type == TGM_PKT_MEMBER_INFO && CTgmPacket::DecodeMembers(p.payload, &blocks) &&
               blocks.size() == 1 && blocks[0].entry == 1 && Text(blocks[0].info) == "P1";
    });
    EXPECT_NE(told, kNone);
    ASSERT_TRUE(m_game->WaitEnd(kLimitMs));
}

// Without the needed persons the entry limit runs out twice: first everybody's member block
// goes out, then the game starts with the computer player in the empty seat, which was never a
// person's and so is not announced as substituted.
TEST_F(ServerCtrlTest, EntryLimitRunningOutTwiceStartsWithoutTheMissing) {
    Make(2);
    Times(5, 0, 150);
    ASSERT_TRUE(Start(1, 3, 2));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .value = 10});
    const size_t all = p1->Await([](const STgmPacketView& p) {
        std::vector<STgmMemberBlock> blocks;
        return p.head.type == TGM_PKT_MEMBER_INFO && CTgmPacket::DecodeMembers(p.payload, &blocks) &&
               blocks.size() == 2 && Text(blocks[1].info) == "AI-2";
    });
    ASSERT_NE(all, kNone);
    EXPECT_NE(p1->Await(Type(TGM_PKT_GAME_START), all), kNone);
    ASSERT_TRUE(m_game->WaitEnd(kLimitMs));
    EXPECT_EQ(p1->Find(Type(TGM_PKT_DAIUTI_START)), kNone);
    EXPECT_NE(p1->Find([](const STgmPacketView& p) {
        return p.head.type == TGM_PKT_COMMAND && p.head.entry == 2 &&
               p.head.sub == CCountGameAI::kIdentityBase + 2;
    }),
              kNone);
}

// A person with a decision holds the game back (there is no time limit); an answer stamped with
// an earlier sequence number does not count.
TEST_F(ServerCtrlTest, PersonWithADecisionHoldsTheGameBackAndStaleAnswersDoNotCount) {
    Make(2);
    Times(0, 0);
    ASSERT_TRUE(Start(1, 1, 1));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .answers = Answers::Manual});
    const size_t stage = p1->Await(Type(TGM_PKT_STAGE_START));
    ASSERT_NE(stage, kNone);
    const uint32_t seq = View(p1->At(stage)).head.seq;
    p1->Answer(seq - 1, 999);
    p1->Pass(seq + 1);
    const size_t synced = p1->Sync();
    EXPECT_EQ(p1->Find(Type(TGM_PKT_COMMAND), stage), kNone);

    p1->Answer(seq, 5);
    ASSERT_NE(p1->Await(Type(TGM_PKT_COMMAND), synced), kNone);
    const auto answers = m_game->Answers();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0].entry, 1);
    EXPECT_EQ(answers[0].value, 5);
}

// ---- substitution ----

// A person who lets the time limit pass is played by the computer player from then on, without
// holding the game back, until an answer of his arrives in time.
TEST_F(ServerCtrlTest, SubstitutionStartsAtTheLimitAndEndsWithTheNextTimelyAnswer) {
    Make(3);
    Times(0, 3000);
    ASSERT_TRUE(Start(3, 2, 2));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .answers = Answers::Manual, .passes = false});
    ScriptClient* p2 = Join({.entry = 2, .info = "P2", .answers = Answers::FirstStageOnly, .value = 20});

    const size_t on = p1->Await(TypeEntry(TGM_PKT_DAIUTI_START, 1));
    ASSERT_NE(on, kNone);
    {
        const STgmPacketView p = View(p1->At(on));
        EXPECT_EQ(p.head.sub, CCountGameAI::kIdentityBase + 1);
        std::vector<STgmMemberBlock> blocks;
        ASSERT_TRUE(CTgmPacket::DecodeMembers(p.payload, &blocks));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].identity, CCountGameAI::kIdentityBase + 1);
        EXPECT_EQ(Text(blocks[0].info), "AI-1");
    }
    // Seat 1's turn no longer waits: the computer player's command comes under its identity.
    const size_t byAI = p1->Await([](const STgmPacketView& p) {
        return p.head.type == TGM_PKT_COMMAND && p.head.entry == 1 &&
               p.head.sub == CCountGameAI::kIdentityBase + 1;
    });
    ASSERT_NE(byAI, kNone);
    CCmnData shown;
    ASSERT_TRUE(m_game->GetUserInfo(1, &shown));
    EXPECT_EQ(std::string(shown.Data(0), shown.Data(0) + shown.Size()), "AI-1");

    // Stage 2 waits for p2 (it answers by hand from now on), which leaves p1 time to answer.
    const size_t stage2 = p1->Await(Stage(TGM_PKT_STAGE_START, 2), on);
    ASSERT_NE(stage2, kNone);
    const uint32_t seq = View(p1->At(stage2)).head.seq;
    p1->Answer(seq, 11);
    p1->Sync();
    p2->Answer(seq, 22);
    const size_t off = p1->Await(TypeEntry(TGM_PKT_DAIUTI_STOP, 1), stage2);
    ASSERT_NE(off, kNone);
    std::vector<STgmMemberBlock> blocks;
    ASSERT_TRUE(CTgmPacket::DecodeMembers(View(p1->At(off)).payload, &blocks));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Text(blocks[0].info), "P1");
    EXPECT_EQ(View(p1->At(off)).head.sub, 0);
    ASSERT_NE(p1->Await(Type(TGM_PKT_COMMAND), off), kNone);  // the step's command result

    const auto answers = m_game->Answers();
    auto given = [&](int stage, int entry) {
        for (const auto& a : answers) {
            if (a.stage == stage && a.entry == entry && a.first) return a.value;
        }
        return -1;
    };
    EXPECT_EQ(given(1, 1), CCountGameAI::kValueBase + 1);
    EXPECT_EQ(given(2, 1), 11);
    EXPECT_EQ(given(2, 2), 22);
}

// ---- wait requests ----

TEST_F(ServerCtrlTest, WaitRequestsExtendTheRunningLimit) {
    constexpr int kGameLimit = 1000;
    Make(2);
    Times(0, kGameLimit);
    ASSERT_TRUE(Start(2, 2, 1));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .answers = Answers::Manual, .passes = false});
    const size_t stage = p1->Await(Type(TGM_PKT_STAGE_START));
    ASSERT_NE(stage, kNone);
    const uint32_t seq = View(p1->At(stage)).head.seq;

    // Granted: everybody is told, with the asker's extra data.
    p1->AskWait(1, "why");
    const size_t granted = p1->Await(Wait(1, 1), stage);
    ASSERT_NE(granted, kNone);
    EXPECT_EQ(Text(View(p1->At(granted)).payload.subspan(4)), "why");
    // Refused by the game (99 seconds), and a stale answer: neither is heard of.
    p1->AskWait(99);
    p1->Pass(seq - 1);
    const size_t synced = p1->Sync();
    EXPECT_EQ(p1->Find(Type(TGM_PKT_WAIT_NOTICE), granted + 1, synced), kNone);
    EXPECT_EQ(p1->Find(Type(TGM_PKT_COMMAND), stage, synced), kNone);

    // The answer ends the extra time before the step.
    const uint32_t answered = CmnGetTick();
    p1->Answer(seq, 3);
    const size_t ended = p1->Await(Wait(1, 0), synced);
    const size_t turn = p1->Await(Type(TGM_PKT_COMMAND), synced);
    ASSERT_NE(ended, kNone);
    ASSERT_NE(turn, kNone);
    EXPECT_LT(ended, turn);

    // Seat 1's turn: one more second, then silence. The limit of this packet started after the
    // answer above was sent, so the substitution cannot come before limit + extra time.
    p1->AskWait(1);
    ASSERT_NE(p1->Await(Wait(1, 1), turn), kNone);
    ASSERT_NE(p1->Await(TypeEntry(TGM_PKT_DAIUTI_START, 1), turn), kNone);
    EXPECT_GE(TicksSince(answered), kGameLimit + 1000);

    const auto waits = m_game->Waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].extra, "why");
    EXPECT_EQ(waits[1].seconds, 99);
}

// A wait of 10 seconds during the 20-second limit makes it 30 seconds from the start of that
// limit, exactly; a second one adds its own seconds again.
TEST_F(ServerCtrlTest, AWaitRequestAddsExactlyItsSecondsToTheRunningLimit) {
    Make(2);
    m_ctrl->SetSpeed(0, 0, 0);
    ASSERT_TRUE(Start(1, 1, 1));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .answers = Answers::Manual, .passes = false});
    const size_t stage = p1->Await(Type(TGM_PKT_STAGE_START));
    ASSERT_NE(stage, kNone);
    const CZELTGM_ServerCtrl::SLimit before = m_ctrl->GetRunningLimit();
    ASSERT_TRUE(before.active);
    EXPECT_EQ(before.duration, 20000);
    EXPECT_EQ(before.asker, 0);

    p1->AskWait(10);
    const size_t first = p1->Await(Wait(1, 10), stage);
    ASSERT_NE(first, kNone);
    CZELTGM_ServerCtrl::SLimit after = m_ctrl->GetRunningLimit();
    EXPECT_TRUE(after.active);
    EXPECT_EQ(after.duration, 30000);
    EXPECT_EQ(after.start, before.start);
    EXPECT_EQ(after.asker, 1);

    p1->AskWait(5);
    ASSERT_NE(p1->Await(Wait(1, 5), first + 1), kNone);
    after = m_ctrl->GetRunningLimit();
    EXPECT_EQ(after.duration, 35000);
    EXPECT_EQ(after.start, before.start);

    // The answer ends the extra time, and the next packet runs a limit of its own again.
    p1->Answer(View(p1->At(stage)).head.seq, 1);
    const size_t turn = p1->Await(Type(TGM_PKT_COMMAND), stage);
    ASSERT_NE(turn, kNone);
    EXPECT_EQ(m_ctrl->GetRunningLimit().duration, 20000);
    EXPECT_EQ(m_ctrl->GetRunningLimit().asker, 0);
}

// ---- a person at his own pace ----

// Without substitution on time-out, a person who lets every limit run out keeps his seat: the
// game waits for him, and no limit runs after the entry. Losing the connection still hands the
// seat to the computer player.
TEST_F(ServerCtrlTest, WithoutTimeoutSubstitutionAPersonKeepsHisSeatPastEveryLimit) {
    constexpr int kLimit = 50;
    Make(2);
    m_ctrl->SetSpeed(0, 0, 0);
    m_ctrl->SetTimeout(kLimit, 5000, kLimit, kLimit);
    m_ctrl->SetTimeoutSubstitution(false);
    ASSERT_TRUE(Start(2, 1, 1));
    int channel = 0;
    ScriptClient* p1 =
        Join({.entry = 1, .info = "P1", .answers = Answers::Manual, .passes = false}, &channel);
    const size_t stage = p1->Await(Type(TGM_PKT_STAGE_START));
    ASSERT_NE(stage, kNone);
    EXPECT_FALSE(m_ctrl->GetRunningLimit().active);
    // Ten times the limit; the game has nothing else to do meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * kLimit));
    const size_t synced = p1->Sync();
    EXPECT_EQ(p1->Find(Type(TGM_PKT_DAIUTI_START), 0, synced), kNone);
    EXPECT_EQ(p1->Find(Type(TGM_PKT_COMMAND), stage, synced), kNone) << "the game went on without him";
    EXPECT_FALSE(m_ctrl->IsSubstituted(1));

    p1->Answer(View(p1->At(stage)).head.seq, 4);
    ASSERT_NE(p1->Await(Type(TGM_PKT_COMMAND), synced), kNone);
    m_loop->GetChannelCtrl()->RemoveChannel(channel);
    ASSERT_TRUE(m_game->WaitEnd(kLimitMs));
    EXPECT_TRUE(m_ctrl->IsSubstituted(1));
    const auto answers = m_game->Answers();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0].entry, 1);
    EXPECT_EQ(answers[0].value, 4);
}

// ---- recovery and reconnection ----

// A spectator arriving in the middle of a stage gets the members, the game start and this
// stage's packets only; it never answers and the game goes on without it.
TEST_F(ServerCtrlTest, LateSpectatorRecoversTheCurrentStageAndNeverHoldsTheGameBack) {
    Make(3);
    Times(0, 0);
    ASSERT_TRUE(Start(3, 2, 1));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .answers = Answers::FirstStageOnly, .value = 10});
    const size_t stage2 = p1->Await(Stage(TGM_PKT_STAGE_START, 2));
    ASSERT_NE(stage2, kNone);
    const uint32_t seq = View(p1->At(stage2)).head.seq;
    p1->Answer(seq, 1);
    const size_t turn = p1->Await(Stage(TGM_PKT_COMMAND, 2), stage2);
    ASSERT_NE(turn, kNone);

    ScriptClient* watcher = Join(Spectator());
    const size_t at = watcher->Await(Type(TGM_PKT_RECOVER));
    ASSERT_NE(at, kNone);
    STgmRecoverWalk walk;
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(watcher->At(at), &walk));
    EXPECT_EQ(walk.head.seq, View(p1->At(turn)).head.seq);
    ASSERT_EQ(walk.recover.playerCount, 3);
    EXPECT_EQ(Text(walk.recover.members[0].info), "P1");
    EXPECT_EQ(Text(walk.recover.members[2].info), "AI-3");
    ASSERT_EQ(walk.packets.size(), 3u);
    EXPECT_EQ(walk.packets[0].head.type, TGM_PKT_GAME_START);
    EXPECT_EQ(BytesOf(walk.packets[1].bytes), p1->At(stage2));
    EXPECT_EQ(BytesOf(walk.packets[2].bytes), p1->At(turn));

    // p1 finishes the game by hand; the spectator sees the end.
    for (size_t from = turn;;) {
        const size_t next = p1->Await(
            [](const STgmPacketView& p) {
                return p.head.type == TGM_PKT_GAME_END ||
                       ((p.head.type == TGM_PKT_STAGE_START || p.head.type == TGM_PKT_COMMAND) &&
                        CCountGameAI::MustDecide(1, p.payload.data(), int(p.payload.size())));
            },
            from);
        ASSERT_NE(next, kNone);
        const STgmPacketView p = View(p1->At(next));
        if (p.head.type == TGM_PKT_GAME_END) break;
        p1->Answer(p.head.seq, 1);
        from = next + 1;
    }
    EXPECT_NE(watcher->Await(Type(TGM_PKT_GAME_END)), kNone);
}

// A person whose connection closes is substituted at once; coming back with a new entry he gets
// the table as a recovery packet, not a new entry, and his next timely answer takes the seat
// back.
TEST_F(ServerCtrlTest, PersonReconnectingMidGameRecoversAndTakesTheSeatBack) {
    Make(3);
    Times(0, 0);
    ASSERT_TRUE(Start(3, 2, 2));
    int channel = 0;
    Join({.entry = 1, .info = "P1", .answers = Answers::FirstStageOnly, .value = 10}, &channel);
    ScriptClient* p2 = Join({.entry = 2, .info = "P2", .answers = Answers::Manual});
    const size_t stage = p2->Await(Type(TGM_PKT_STAGE_START));
    ASSERT_NE(stage, kNone);
    p2->Answer(View(p2->At(stage)).head.seq, 20);
    // Seat 1's turn in stage 1 goes by; seat 2's turn waits for p2.
    const size_t turn2 = p2->Await([](const STgmPacketView& p) {
        return p.head.type == TGM_PKT_COMMAND && p.payload.size() >= 1 && p.payload[0] == 2;
    });
    ASSERT_NE(turn2, kNone);

    m_loop->GetChannelCtrl()->RemoveChannel(channel);
    const size_t on = p2->Await(TypeEntry(TGM_PKT_DAIUTI_START, 1), turn2);
    ASSERT_NE(on, kNone);
    EXPECT_TRUE(m_ctrl->IsSubstituted(1));

    ScriptClient* again = Join({.entry = 1, .info = "P1 again"});
    const size_t at = again->Await(Type(TGM_PKT_RECOVER));
    ASSERT_NE(at, kNone);
    EXPECT_EQ(again->Find(Type(TGM_PKT_MEMBER_INFO)), kNone);
    STgmRecoverWalk walk;
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(again->At(at), &walk));
    EXPECT_EQ(Text(walk.recover.members[0].info), "AI-1");
    ASSERT_FALSE(walk.packets.empty());
    EXPECT_EQ(BytesOf(walk.packets.back().bytes), p2->At(turn2));
    // Its pass for the packet in hand (no decision for seat 1) arrived in time.
    again->Sync();
    p2->Answer(View(p2->At(turn2)).head.seq, 21);
    const size_t off = p2->Await(TypeEntry(TGM_PKT_DAIUTI_STOP, 1), on);
    ASSERT_NE(off, kNone);
    std::vector<STgmMemberBlock> blocks;
    ASSERT_TRUE(CTgmPacket::DecodeMembers(View(p2->At(off)).payload, &blocks));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Text(blocks[0].info), "P1 again");
    EXPECT_NE(again->Await(TypeEntry(TGM_PKT_DAIUTI_STOP, 1)), kNone);
}

// ---- bad input ----

TEST_F(ServerCtrlTest, BadPacketsAreDroppedWithoutEffect) {
    Make(2);
    Times(0, 0);
    ASSERT_TRUE(Start(1, 1, 1));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1", .answers = Answers::Manual});
    const size_t stage = p1->Await(Type(TGM_PKT_STAGE_START));
    ASSERT_NE(stage, kNone);
    // Connected, but never entered: it may not speak for a seat.
    ScriptClient* other = Join(Spectator());
    const size_t recovered = other->Await(Type(TGM_PKT_RECOVER));
    ASSERT_NE(recovered, kNone);
    const uint32_t seq = View(p1->At(stage)).head.seq;

    Bytes cut = Build(TGM_PKT_CLIENT_COMMAND, 1, TGM_TARGET_SERVER, seq, Be32(1));
    cut.resize(cut.size() - 2);
    Bytes badEntryLength = Build(TGM_PKT_ENTRY, 2, TGM_TARGET_SERVER, 0, {0, 0, 0, 50, 'x'});
    const struct {
        const char* what;
        ScriptClient* from;
        Bytes bytes;
    } bad[] = {
        {"shorter than a header", p1, Bytes(10, 0)},
        {"payload cut short", p1, cut},
        {"entry 0", p1, Build(TGM_PKT_CLIENT_COMMAND, 0, TGM_TARGET_SERVER, seq, Be32(2))},
        {"entry beyond the seats", p1, Build(TGM_PKT_CLIENT_COMMAND, 9, TGM_TARGET_SERVER, seq, Be32(3))},
        {"unknown type", p1, Build(77, 1, TGM_TARGET_SERVER, seq, Be32(4))},
        {"answer for a seat from another connection", other, Build(TGM_PKT_PASS, 1, TGM_TARGET_SERVER, seq)},
        {"wait request for a seat from another connection", other,
         Build(TGM_PKT_WAIT_REQUEST, 1, 0, seq, {9, 0, 0, 0})},
        {"wait request without its seconds", p1,
         Build(TGM_PKT_WAIT_REQUEST, 1, TGM_TARGET_SERVER, seq, {1, 0})},
        {"entry whose length disagrees", other, badEntryLength},
        {"recovery request from entry 0", other, Build(TGM_PKT_RECOVER_REQUEST, 0, TGM_TARGET_SERVER, 0)},
        {"forged stage packet to everybody", p1,
         Build(TGM_PKT_STAGE_START, 1, TGM_TARGET_ALL, seq + 1, {0, 9})},
        {"user data in another seat's name", p1, Build(TGM_PKT_USER_DATA, 2, TGM_TARGET_ALL, 0, {'x'})},
        {"user data to an entry that is no seat", p1, Build(TGM_PKT_USER_DATA, 1, 7, 0, {'x'})},
    };
    for (const auto& b : bad)
        EXPECT_TRUE(b.from->SendRaw(b.bytes)) << b.what;
    other->Sync();
    const size_t p1Synced = p1->Sync();
    // Nothing came of them: no step, no relay, no notice, no recovery, no entry.
    const Match effect = [](const STgmPacketView& p) {
        return p.head.type != TGM_PKT_USER_DATA || Text(p.payload) == "x";
    };
    EXPECT_EQ(p1->Find(effect, stage + 1, p1Synced), kNone);
    EXPECT_EQ(other->Find(effect, recovered + 1), kNone);
    EXPECT_FALSE(m_ctrl->IsSubstituted(1));
    EXPECT_TRUE(m_ctrl->IsSubstituted(2));

    p1->Answer(seq, 6);
    ASSERT_NE(p1->Await(Type(TGM_PKT_COMMAND), p1Synced), kNone);
    const auto answers = m_game->Answers();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0].value, 6);
}

// User data for the server goes to the game, which may answer everybody; user data for a seat
// reaches that seat alone.
TEST_F(ServerCtrlTest, UserDataReachesTheGameOrItsTarget) {
    Make(2);
    Times(0, 0);
    ASSERT_TRUE(Start(1, 1, 2));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1"});
    ScriptClient* p2 = Join({.entry = 2, .info = "P2", .answers = Answers::Manual});
    ASSERT_NE(p2->Await(Type(TGM_PKT_STAGE_START)), kNone);
    p1->SendRaw(Build(TGM_PKT_USER_DATA, 1, TGM_TARGET_SERVER, 0, {'E', '1'}));
    p1->SendRaw(Build(TGM_PKT_USER_DATA, 1, TGM_TARGET_SERVER, 0, {'n', 'o'}));
    p1->SendRaw(Build(TGM_PKT_USER_DATA, 1, 2, 0, {'t', 'o', '2'}));
    const size_t echoed = p2->Await([](const STgmPacketView& p) {
        return p.head.type == TGM_PKT_USER_DATA && p.head.entry == 1 && Text(p.payload) == "E1";
    });
    EXPECT_NE(echoed, kNone);
    EXPECT_NE(p2->Await([](const STgmPacketView& p) {
        return p.head.type == TGM_PKT_USER_DATA && Text(p.payload) == "to2";
    }),
              kNone);
    const size_t synced = p1->Sync();
    EXPECT_NE(p1->Find([](const STgmPacketView& p) { return Text(p.payload) == "E1"; }, 0, synced), kNone);
    EXPECT_EQ(
        p1->Find([](const STgmPacketView& p) { return Text(p.payload) == "to2" || Text(p.payload) == "no"; }),
        kNone);
}

// ---- lifetime ----

// Destroying the control while packets fly, timers are armed and a fast game runs on the timer
// thread neither hangs nor crashes.
TEST_F(ServerCtrlTest, DestroyingTheControlMidGameIsSafe) {
    // Computer players only, at processor speed on the timer thread (the entry limit runs out
    // twice); then a person with paced steps; then a person still entering.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Make(4, round);
        Times(round == 1 ? 1 : 0, 40, 1);
        ASSERT_TRUE(Start(250, 3, round == 0 ? 4 : 1));
        if (round == 0) {
            ScriptClient* watcher = Join(Spectator());
            ASSERT_NE(watcher->Await(Type(TGM_PKT_GAME_START)), kNone);
        } else {
            ScriptClient* p1 = Join({.entry = 1, .info = "P1"});
            if (round == 1) {
                ASSERT_NE(p1->Await(Type(TGM_PKT_COMMAND)), kNone);
            }
        }
        TearDown();
    }
}

// A stopped control takes no step and answers nothing, though its timers were firing and
// packets keep arriving; it stays there to be asked and to be destroyed. The packets it sent
// are still there to be kept: its log ends with the last stage packet sent.
TEST_F(ServerCtrlTest, AStoppedControlStaysStill) {
    Make(4);
    Times(1, 0);
    ASSERT_TRUE(Start(200, 5, 1));
    ScriptClient* p1 = Join({.entry = 1, .info = "P1"});
    const size_t stage = p1->Await(Type(TGM_PKT_STAGE_START));
    ASSERT_NE(stage, kNone);
    m_ctrl->Stop();
    const size_t calls = m_game->Calls().size();
    const uint32_t seq = m_ctrl->GetSeqNo();
    CCmnData log;
    ASSERT_TRUE(m_ctrl->GetLog(&log));
    std::vector<STgmPacketView> packets;
    ASSERT_TRUE(
        CTgmPacket::Split(std::span<const uint8_t>(log.Data(0), static_cast<size_t>(log.Size())), &packets));
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.front().head.type, TGM_PKT_ENTRY_REQUEST);
    EXPECT_EQ(packets.back().head.seq, seq);
    EXPECT_TRUE(m_game->Log().empty()) << "a stopped game is not handed its log";
    p1->SendRaw(Build(TGM_PKT_USER_DATA, 1, 1, 0, {'S'}));
    p1->Answer(seq, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_game->Calls().size(), calls);
    EXPECT_EQ(m_ctrl->GetSeqNo(), seq);
    EXPECT_FALSE(m_ctrl->Start(nullptr, 0, 1));
    m_ctrl->Stop();
}

// A game that waits for nobody runs to its end inside StartUnattended when there is no pacing
// and no time limit: every seat's computer player answers, nothing needs a timer thread.
TEST(ZELTGM_ServerCtrl, UnattendedGameRunsToTheEndOnTheCallersThread) {
    CCountGameServer game(4);
    CZELTGM_ServerCtrl ctrl(&game);
    ctrl.SetSpeed(0, 0, 0);
    ctrl.SetTimeout(0, 0, 0);
    const uint8_t start[2] = {3, 5};
    ASSERT_TRUE(ctrl.StartUnattended(start, 2));
    EXPECT_EQ(ctrl.GetStatus(), CZELTGM_ServerCtrl::STATUS_GAME_END);
    EXPECT_TRUE(game.WaitEnd(0));
    // Each stage: four first answers and five commands, all from the computer players.
    const auto answers = game.Answers();
    ASSERT_EQ(answers.size(), 3u * (4 + 5));
    for (const auto& a : answers)
        EXPECT_EQ(a.value, CCountGameAI::kValueBase + a.entry);
    for (int entry = 1; entry <= 4; ++entry)
        EXPECT_TRUE(ctrl.IsSubstituted(entry));
    EXPECT_FALSE(game.Log().empty());
    // What the control keeps is what the game was handed.
    CCmnData log;
    ASSERT_TRUE(ctrl.GetLog(&log));
    EXPECT_EQ(std::vector<uint8_t>(log.Data(0), log.Data(0) + log.Size()), game.Log());
    EXPECT_FALSE(ctrl.GetLog(nullptr));
}

TEST(ZELTGM_BaseServer, AnswersWithoutAControlAndLetsGoOfItsControl) {
    auto game = std::make_unique<CCountGameServer>(4);
    CCmnData out;
    EXPECT_EQ(game->GetCtrlStatus(), 0);
    EXPECT_FALSE(game->GetUserInfo(1, &out));
    EXPECT_FALSE(game->LastSendData(&out));
    EXPECT_EQ(CCountGameServer(0).GetPlayers(), 1);

    CZELTGM_ServerCtrl ctrl(game.get());
    EXPECT_EQ(game->GetCtrl(), &ctrl);
    EXPECT_EQ(ctrl.GetPlayers(), 4);
    EXPECT_FALSE(game->GetUserInfo(5, &out));
    ASSERT_TRUE(game->GetUserInfo(3, &out));
    EXPECT_EQ(std::string(out.Data(0), out.Data(0) + out.Size()), "AI-3");
    ctrl.SetTimeout(0, 0, 0);
    ASSERT_TRUE(ctrl.Start(nullptr, 0, 0));
    ASSERT_TRUE(game->LastSendData(&out));
    EXPECT_EQ(out.Size(), 0);  // the entry request has no payload
    // The game goes first: the control stays usable and calls nothing.
    game.reset();
    EXPECT_FALSE(ctrl.Start(nullptr, 0, 0));
    const Bytes entry = Build(TGM_PKT_ENTRY, 1, TGM_TARGET_SERVER, 0, {0, 0, 0, 0});
    ctrl.OnDataRecv(1, entry.data(), static_cast<int>(entry.size()));
    EXPECT_EQ(ctrl.GetStatus(), CZELTGM_ServerCtrl::STATUS_ENTRY);
}

}  // namespace
