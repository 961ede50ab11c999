#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "BaCtrl.h"
#include "CmnEvent.h"
#include "MahjongAlone.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongLogTestUtil.h"
#include "MahjongNotifyTarget.h"
#include "MahjongProtocol.h"
#include "MahjongReplay.h"
#include "MahjongServer.h"
#include "Pai.h"
#include "PaiNotation.h"
#include "TgmPacket.h"
#include "ZELTGM_AloneMgr.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

constexpr int kLongWait = 120000;

// The points of every entry (by entry - 1) as the person's client holds them and as the server
// holds them, taken at the same moment.
struct SScores {
    std::array<int, 4> client{};
    std::array<int, 4> server{};
};

using Points = std::array<int, 4>;

// A patient person who never calls: wins when offered, otherwise throws the drawn tile or
// passes. Without pacing the next packet may follow at once, so it answers on the game's own
// thread while the notification is handed over, the way the computer players do; reading the
// client from another thread at that speed would race with the next packet.
//
// At every hand end it takes down the points of both sides: the server has settled the hand and
// waits for this person's acknowledgement, so neither side moves meanwhile. At the game end it
// takes down the final points both sides hold, and the points the client had settled itself
// before the game-end record came.
class CAutoPerson : public CMahjongNotifyTarget {
public:
    static constexpr int kMessage = 1124;

    void Attach(CMahjongAlone* game) { m_game = game; }
    // Leaves the result of hand n open instead of acknowledging it; the test acknowledges it
    // later from its own thread (ExecNOP with HeldSeq), or leaves the game there.
    void HoldHandEnd(int n) { m_holdEnd = n; }
    // Leaves the first decision after n hand ends unanswered (the next hand is being played).
    void HoldPlayAfter(int n) { m_holdPlay = n; }

    void Post(int message, int code, uint32_t seq) override {
        if (message != kMessage || !m_game) return;
        // The loopback reports its connection twice, and an entry that reaches a running game
        // is answered with a recovery, which hands the last packet over once more: a repeat is
        // neither counted nor answered again (nor answered at all while it is held).
        if (m_holding && seq == m_heldSeq) return;
        if (code == CMahjongClient::NOTIFY_KYOKU_END) {
            if (seq == m_lastHandEnd) return;
            m_lastHandEnd = seq;
        }
        if (code == CMahjongClient::NOTIFY_DAIUTI_START) ++m_substitutions;
        if (code == CMahjongClient::NOTIFY_GAME_END) {
            m_settled = Scores();
            for (int entry = 1; entry <= 4; ++entry) {
                const int seki = m_game->EntryToSeki(entry);
                const CBaCtrl* table = m_game->GetServer()->GetBaCtrl();
                const int seat = table ? table->EntryToSeat(entry) : 0;
                m_final.client[entry - 1] = seki > 0 ? m_game->GetKyokuInf().point[seki - 1] : -999999;
                m_final.server[entry - 1] = seat > 0 ? table->GetKyokuInf().point[seat - 1] : -888888;
            }
            m_ended.Set();
            return;
        }
        if (code == CMahjongClient::NOTIFY_KYOKU_END) {
            m_handEnds.push_back(Scores());
            if (static_cast<int>(m_handEnds.size()) == m_holdEnd) {
                Hold(seq);
                return;
            }
        } else if (static_cast<int>(m_handEnds.size()) == m_holdPlay && m_game->GetSelCommandCount() > 0) {
            Hold(seq);
            return;
        }
        if (m_game->IsSelCommand(CMahjongClient::SEL_AGARI) && m_game->ExecRon()) return;
        if (m_game->GetSelCommandCount() > 0 || code == CMahjongClient::NOTIFY_KYOKU_END)
            m_game->ExecNOP(seq);
    }

    bool WaitEnd(int timeoutMs) { return m_ended.Wait(timeoutMs) == CCmnEvent::WAIT_SIGNALLED; }
    bool WaitHeld(int timeoutMs) { return m_held.Wait(timeoutMs) == CCmnEvent::WAIT_SIGNALLED; }
    // Read these once the event they belong to was waited for.
    uint32_t HeldSeq() const { return m_heldSeq; }
    const std::vector<SScores>& HandEnds() const { return m_handEnds; }
    // At the game end: the points each side settled from the hands alone, and the final points
    // (after the game's own settlement: leftover sticks, placement bonuses).
    const SScores& Settled() const { return m_settled; }
    const SScores& Final() const { return m_final; }
    int Substitutions() const { return m_substitutions; }

private:
    void Hold(uint32_t seq) {
        m_holdEnd = m_holdPlay = -1;
        m_holding = true;
        m_heldSeq = seq;
        m_held.Set();
    }
    // Each side's points are those of its player controls: what it settled itself from the hand
    // results.
    SScores Scores() const {
        SScores s;
        for (int entry = 1; entry <= 4; ++entry) {
            const CPlayerCtrl* mine = m_game->GetPlayerCtrlInSeki(m_game->EntryToSeki(entry));
            const CPlayerCtrl* theirs = m_game->GetServer()->GetPlayerCtrl(entry);
            s.client[entry - 1] = mine ? mine->GetPoint() : -999999;
            s.server[entry - 1] = theirs ? theirs->GetPoint() : -888888;
        }
        return s;
    }

    CMahjongAlone* m_game = nullptr;
    int m_holdEnd = -1;
    int m_holdPlay = -1;
    bool m_holding = false;
    uint32_t m_lastHandEnd = 0;
    CCmnEvent m_ended;
    CCmnEvent m_held;
    uint32_t m_heldSeq = 0;
    std::vector<SScores> m_handEnds;
    SScores m_settled;
    SScores m_final;
    std::atomic<int> m_substitutions{0};
};

// A wall on which the first hand ends at once: the dealer's 13 tiles and first draw make
// 123m 456m 789m 123p 55p, a blessing of heaven (the dealer's yakuman: every other seat pays
// 16000). The other tiles follow in kind order. Positions count from the dealer's first tile.
std::array<int, 136> BlessingOfHeavenWall() {
    std::vector<int> hand;
    std::string error;
    EXPECT_TRUE(MJ_ParseMpsz("123m456m789m123p55p", &hand, &error)) << error;
    const int dealer[14] = {0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35, 48, 52};
    std::array<int, 136> wall{};
    int used[MJ_KIND_COUNT] = {};
    for (size_t i = 0; i < hand.size() && i < 14; ++i) {
        wall[dealer[i]] = hand[i];
        ++used[hand[i] & 127];
    }
    int kind = 1;
    for (int& tile : wall) {
        if (tile != 0) continue;
        while (kind < MJ_KIND_COUNT && (!MJ_IsValidKind(kind) || used[kind] >= 4))
            ++kind;
        tile = kind;
        ++used[kind];
    }
    return wall;
}

TEST(MahjongAlone, ReportExistsBeforeTheGame) {
    CMahjongAlone game(nullptr, 0);
    EXPECT_NE(game.GetReport(), nullptr);
    EXPECT_NE(game.GetReportYaku(), nullptr);
    EXPECT_EQ(game.GetManager(), nullptr);
    EXPECT_FALSE(game.GameStart(nullptr));
}

// A whole East-only game: the person at entry 1 against three computer players, without
// pacing, to the final scores. At every hand end, and still when the game ends, the points the
// person's client settled itself are the server's; the final points the client shows are the
// server's, from which the server's final scores follow.
TEST(MahjongAlone, PlaysAWholeGameToTheEnd) {
    CAutoPerson person;
    CMahjongAlone game(&person, CAutoPerson::kMessage);
    person.Attach(&game);
    game.SetRealTime(false);
    SRule rule{};
    SetPredefinedRule(&rule, 4, 0);
    ASSERT_TRUE(game.GameStart(&rule));
    EXPECT_FALSE(game.GameStart(&rule));  // once per object
    ASSERT_TRUE(person.WaitEnd(kLongWait));
    EXPECT_EQ(game.GetMySeki(), game.EntryToSeki(1));
    EXPECT_GT(game.GetReport()->kyokuCount, 0);

    const std::vector<SScores>& hands = person.HandEnds();
    ASSERT_FALSE(hands.empty());
    for (size_t i = 0; i < hands.size(); ++i)
        EXPECT_EQ(hands[i].client, hands[i].server) << "hand " << i + 1;
    EXPECT_EQ(person.Settled().client, person.Settled().server);
    EXPECT_EQ(person.Settled().client, hands.back().client)
        << "nothing is settled between the last hand and the end";
    const SScores& final = person.Final();
    EXPECT_EQ(final.client, final.server);
    for (int entry = 1; entry <= 4; ++entry) {
        // Rounded toward zero from the return line of 30000.
        EXPECT_EQ(game.GetServer()->GetGamePoint(entry), (final.client[entry - 1] - 30000) / 1000) << entry;
    }
}

// In real time, with every time limit of the table cut short, the person may leave the result
// of the last hand open far past them: his seat waits for him and is never handed to the
// computer player, and the log of the game names him, not a computer character.
TEST(MahjongAlone, APersonLeavingTheResultOpenKeepsHisSeatInRealTime) {
    constexpr int kLimit = 100;
    mjlogtest::CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string log = dir.File("solo.wlg");
    CAutoPerson person;
    person.HoldHandEnd(1);
    {
        CMahjongAlone game(&person, CAutoPerson::kMessage);
        person.Attach(&game);
        stWBNSVC_TAKUMEMBER_DETAIL me{};
        std::strcpy(me.handleName, "Tester");
        me.faceNo = 99;
        me.faceSet = 1;
        ASSERT_TRUE(game.SetUserInfo(&me));
        game.SetLogFile(log);
        game.GetServer()->SetSeed(7);
        const std::array<int, 136> wall = BlessingOfHeavenWall();
        ASSERT_TRUE(game.GetServer()->SetNextWall(wall.data()));
        SRule rule{};
        SetPredefinedRule(&rule, 4, 0);
        rule.startPoint = 10000;  // the first hand busts everybody but the dealer: the last hand
        ASSERT_TRUE(game.GameStart(&rule));
        CZELTGM_ServerCtrl* table = game.GetManager()->GetServerCtrl();
        table->SetTimeout(kLimit, 5000, kLimit, kLimit);

        ASSERT_TRUE(person.WaitHeld(kLongWait));
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * kLimit));
        EXPECT_FALSE(table->IsSubstituted(1));
        EXPECT_EQ(table->GetStatus(), CZELTGM_ServerCtrl::STATUS_STAGE_END)
            << "the table went on without him";
        EXPECT_EQ(person.Substitutions(), 0);
        EXPECT_TRUE(game.ExecNOP(person.HeldSeq()));
        ASSERT_TRUE(person.WaitEnd(kLongWait));
        EXPECT_EQ(person.HandEnds().size(), 1u);
        EXPECT_FALSE(table->IsSubstituted(1));
        // The game's end wrote the whole log; leaving now keeps it as it is.
        EXPECT_FALSE(game.GameStop());
        // The log is written once the game end has gone out: the game is closed before it is read.
    }
    EXPECT_EQ(person.Substitutions(), 0);
    CMahjongLogReaderVer3 reader;
    ASSERT_NE(reader.Read(log.c_str()), 0);
    stWBNSVC_TAKUMEMBER_DETAIL first{};
    ASSERT_TRUE(reader.GetMember(0, &first));
    EXPECT_STREQ(first.handleName, "Tester");
    std::vector<STgmPacketView> packets;
    ASSERT_TRUE(CTgmPacket::Split(
        std::span<const uint8_t>(reader.GetPackets(), static_cast<size_t>(reader.GetPacketsSize())),
        &packets));
    ASSERT_FALSE(packets.empty());
    ASSERT_EQ(packets.back().head.type, TGM_PKT_GAME_END);
    SMjGameEnd end{};
    ASSERT_TRUE(MJ_DecodeGameEnd(packets.back().payload.data(),
                                 static_cast<int>(packets.back().payload.size()), &end));
    EXPECT_EQ(end.flag, 1);
}

// What a replay of a log shows at its end: the hands it settled, whether the game end came,
// its final flag and the points shown for every entry (by entry - 1).
struct SReplayed {
    int hands = 0;
    bool ended = false;
    int flag = -1;
    Points points{};
};

SReplayed ReplayToTheEnd(const std::string& log) {
    struct SCodes : CMahjongNotifyTarget {
        void Post(int, int code, uint32_t) override { codes.push_back(code); }
        std::vector<int> codes;
    } notes;
    CMahjongReplay replay(&notes, CAutoPerson::kMessage);
    replay.SetRealTime(false);
    SReplayed out;
    if (replay.SetLogFile(log) != 1 || replay.Start() != 1) return out;
    while (replay.Next() == 1) {
    }
    for (int code : notes.codes)
        out.hands += code == CMahjongClient::NOTIFY_KYOKU_END ? 1 : 0;
    out.ended = !notes.codes.empty() && notes.codes.back() == CMahjongClient::NOTIFY_GAME_END;
    out.flag = replay.GetEndFlag();
    for (int entry = 1; entry <= 4; ++entry) {
        const int seki = replay.EntryToSeki(entry);
        out.points[entry - 1] = seki > 0 ? replay.GetKyokuInf().point[seki - 1] : -777777;
    }
    return out;
}

// Leaving a game before its end keeps the hands settled so far: a log that the replay plays to
// its end, cut after the last hand end and closed by a game end numbered right after it. Left
// at a hand result or in the middle of the next hand, that game end is not final (flag 0) and
// holds the points after the last hand; the hand being played is left out with its wall. Left
// at the result that had already ended the game, the log is the whole game with its settlement.
// Left before any hand was settled, there is nothing to keep and no file.
TEST(MahjongAlone, StoppingTheGameKeepsTheSettledHandsAsALog) {
    struct SCase {
        const char* name;
        int holdEnd;    // the hand whose result is left open, or -1
        int holdPlay;   // the first decision after this many hand ends is left open, or -1
        int hands;      // hands in the log (0: no log)
        bool endsGame;  // a table whose first hand ends the game
    };
    const SCase cases[] = {
        {"at the second hand's result", 2, -1, 2, false},
        {"during the third hand", -1, 2, 2, false},
        {"during the first hand", -1, 0, 0, false},
        {"at the result that ended the game", 1, -1, 1, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        mjlogtest::CTempDir dir;
        ASSERT_FALSE(dir.Path().empty());
        const std::string log = dir.File("stopped.wlg");
        CAutoPerson person;
        person.HoldHandEnd(c.holdEnd);
        person.HoldPlayAfter(c.holdPlay);
        CMahjongAlone game(&person, CAutoPerson::kMessage);
        person.Attach(&game);
        game.SetRealTime(false);
        game.SetLogFile(log);
        // A person who enters with his record holds his seat from the start.
        stWBNSVC_TAKUMEMBER_DETAIL me{};
        std::strcpy(me.handleName, "Leaver");
        ASSERT_TRUE(game.SetUserInfo(&me));
        EXPECT_FALSE(game.GameStop()) << "no game before GameStart";
        game.GetServer()->SetSeed(31);
        SRule rule{};
        if (c.endsGame) {
            const std::array<int, 136> wall = BlessingOfHeavenWall();
            ASSERT_TRUE(game.GetServer()->SetNextWall(wall.data()));
            SetPredefinedRule(&rule, 4, 0);
            rule.startPoint = 10000;  // everybody but the dealer busts
        } else {
            SetPredefinedRule(&rule, 0, 0);  // East-South without busting: eight hands at least
        }
        ASSERT_TRUE(game.GameStart(&rule));
        ASSERT_TRUE(person.WaitHeld(kLongWait));
        EXPECT_EQ(game.GameStop(), c.hands > 0);
        EXPECT_FALSE(game.GameStop()) << "once only";
        if (c.hands == 0) {
            EXPECT_FALSE(std::filesystem::exists(log));
            continue;
        }
        const CMahjongServer* server = game.GetServer();
        const int dealt = c.holdPlay >= 0 ? c.holdPlay + 1 : c.hands;
        ASSERT_EQ(server->GetHaifuLog().Size(), dealt * 136);

        CMahjongLogReaderVer3 reader;
        ASSERT_NE(reader.Read(log.c_str()), 0);
        ASSERT_EQ(reader.GetWallsSize(), c.hands * 136);
        EXPECT_EQ(std::memcmp(reader.GetWalls(), server->GetHaifuLog().Data(), c.hands * 136), 0);
        std::vector<STgmPacketView> packets;
        ASSERT_TRUE(CTgmPacket::Split(
            std::span<const uint8_t>(reader.GetPackets(), static_cast<size_t>(reader.GetPacketsSize())),
            &packets));
        ASSERT_GE(packets.size(), 2u);
        int starts = 0;
        for (const STgmPacketView& p : packets)
            starts += p.head.type == TGM_PKT_STAGE_START ? 1 : 0;
        EXPECT_EQ(starts, c.hands);
        const STgmPacketView& handEnd = packets[packets.size() - 2];
        const STgmPacketView& gameEnd = packets.back();
        EXPECT_EQ(handEnd.head.type, TGM_PKT_STAGE_END);
        ASSERT_EQ(gameEnd.head.type, TGM_PKT_GAME_END);
        EXPECT_EQ(gameEnd.head.seq, handEnd.head.seq + 1);
        SMjGameEnd end{};
        ASSERT_TRUE(MJ_DecodeGameEnd(gameEnd.payload.data(), static_cast<int>(gameEnd.payload.size()), &end));
        EXPECT_EQ(end.flag, c.endsGame ? 1 : 0);

        // The points the replay ends with, by entry: those after the last hand kept, or the
        // server's own settlement of the game.
        Points expected{};
        for (int entry = 1; entry <= 4; ++entry) {
            const int seat = server->GetBaCtrl()->EntryToSeat(entry);
            expected[entry - 1] = c.endsGame ? server->GetBaCtrl()->GetKyokuInf().point[seat - 1]
                                             : person.HandEnds()[c.hands - 1].server[entry - 1];
        }
        if (c.endsGame) {
            EXPECT_NE(expected, person.HandEnds().back().server) << "the end was settled";
        }
        const SReplayed replayed = ReplayToTheEnd(log);
        EXPECT_EQ(replayed.hands, c.hands);
        EXPECT_TRUE(replayed.ended);
        EXPECT_EQ(replayed.flag, end.flag);
        EXPECT_EQ(replayed.points, expected);
    }
}

// Deleting the object while a game runs stops the game's threads first: games deleted at
// random moments, at processor speed or in real time (ThreadSanitizer watches this one too).
TEST(MahjongAlone, DeletingARunningGameIsSafe) {
    std::mt19937 random(1124);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        CAutoPerson person;
        auto game = std::make_unique<CMahjongAlone>(&person, CAutoPerson::kMessage);
        person.Attach(game.get());
        game->SetRealTime(random() % 2 == 0);
        SRule rule{};
        SetPredefinedRule(&rule, static_cast<int>(random() % MJ_RULE_KIND_COUNT), 0);
        ASSERT_TRUE(game->GameStart(&rule));
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        game.reset();
    }
}

}  // namespace
