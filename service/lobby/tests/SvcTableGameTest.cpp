// Tables and their games in the service in the process (real TLS on 127.0.0.1, SQLite in a
// temporary directory, no pacing): members open, join, vote and play East-only games with the
// engine's computer player on their own game links, as the real client does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <thread>

#include "CmnSjis.h"
#include "MahjongProtocol.h"
#include "Pai.h"
#include "SvcAccounts.h"
#include "SvcLog.h"
#include "SvcMsg.h"
#include "SvcService.h"
#include "SvcStorage.h"
#include "SvcTestService.h"
#include "SvcTexts.h"
#include "SvcTlsServer.h"
#include "SvcWorkPool.h"
#include "TestPki.h"
#include "TestTableClient.h"
#include "TgmPacket.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Member = std::unique_ptr<CTestTableClient>;

constexpr uint8_t kEastOnly = 5;  // the built-in salon of rule kind 4
constexpr uint8_t kTimed = 6;     // the same rules, the time kind chosen per table
constexpr uint8_t kNoVote = 7;    // the same rules without the start-OK vote

const char* kSalons =
    "5 | 4 | 雀荘ルール（東風戦） | 東風 | 0 | 1 | 0 | 0\n"
    "6 | 4 | 東風（時間選択） | 東風時 | 8 | 1\n"
    "7 | 4 | 東風（投票なし） | 東風投 | 256 | 1\n";

template <class T>
Bytes Record(int32_t code, const T& msg) {
    CCmnData d;
    SvcMsg_AddMessage(code, msg, &d);
    return Bytes(d.Data(), d.Data() + d.Size());
}

Bytes Room(uint8_t salon, uint8_t table, uint16_t code, const Bytes& data = {}) {
    CCmnData d;
    SvcMsg_AddRoomMessage(salon, table, code, data.empty() ? nullptr : data.data(),
                          static_cast<int>(data.size()), &d);
    return Bytes(d.Data(), d.Data() + d.Size());
}

template <class T>
T Decoded(const Bytes& b) {
    T out{};
    EXPECT_TRUE(SvcMsg_Decode(b.data(), static_cast<int>(b.size()), &out));
    return out;
}

std::string Text(const char* field, size_t n) {
    return std::string(SvcMsg_GetText(field, n));
}

// The concealed tiles a spectator's game packets carry: the dealt hands, the drawn tiles and
// the hand tiles of the requests passed over, also inside recovery packets; the discards' tenpai
// marks; and what kinds of packets it got.
struct SSpectatorView {
    std::vector<int> concealed;
    int recoveries = 0;
    int stageStarts = 0;
    int stageEnds = 0;
    int tenpaiMarks = 0;  // discards that say the discarder is tenpai
    int broken = 0;

    void Take(const uint8_t* data, size_t len) {
        STgmPacketView packet;
        if (!CTgmPacket::Parse(std::span<const uint8_t>(data, len), &packet)) {
            ++broken;
            return;
        }
        const void* payload = packet.payload.data();
        const int size = static_cast<int>(packet.payload.size());
        switch (packet.head.type) {
            case TGM_PKT_RECOVER: {
                ++recoveries;
                STgmRecoverView recover;
                std::vector<STgmPacketView> inner;
                if (!CTgmPacket::DecodeRecover(packet.payload, &recover) ||
                    !CTgmPacket::Split(recover.data, &inner)) {
                    ++broken;
                    return;
                }
                for (const STgmPacketView& p : inner)
                    Take(p.bytes.data(), p.bytes.size());
                break;
            }
            case TGM_PKT_STAGE_START: {
                ++stageStarts;
                SMjStageStart start{};
                if (!MJ_DecodeStageStart(payload, size, &start)) ++broken;
                for (const auto& hand : start.hands)
                    for (int code : hand)
                        if (code != 0) concealed.push_back(code);
                break;
            }
            case TGM_PKT_STAGE_END:
                ++stageEnds;
                break;
            case TGM_PKT_COMMAND: {
                SMjTumo tumo{};
                SSuteInf sute{};
                SMjCmdStep step{};
                if (MJ_DecodeSute(payload, size, &sute)) {
                    if (sute.tenpai != 0) ++tenpaiMarks;
                } else if (MJ_DecodeTumo(payload, size, &tumo)) {
                    if (tumo.tile > 0) concealed.push_back(tumo.tile);
                } else if (MJ_DecodeCmdStep(payload, size, &step)) {
                    for (int i = 0; i + 1 < step.count && i < 3; ++i) {
                        const SCmdInf& other = step.others[i];
                        if (other.cmd < CMD_CHIE || other.cmd > CMD_KAN) continue;
                        for (int code : other.fuuro.hai)
                            if (code != 0) concealed.push_back(code);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
};

class SvcTableGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSvcLog::SetSink([](CSvcLog::ELevel, const std::string&) {});
        std::string error;
        ASSERT_TRUE(m_svc.Open("svctable", &error)) << error;
        m_svc.Config().fast = true;
        m_svc.Config().logDir = m_svc.Dir() + "/logs";
        ASSERT_TRUE(CSvcSalons::Parse(kSalons, &m_svc.Config().salons, &error)) << error;
    }

    void TearDown() override {
        m_members.clear();
        m_svc.Stop();
        CSvcLog::SetSink({});
    }

    void Start() {
        // A game without pacing answers far faster than a person: the rate limit of wbn-svcd
        // --fast.
        SSvcLimits limits;
        CSvcTables::RelaxForFastGames(&limits);
        std::string error;
        ASSERT_TRUE(m_svc.Start(limits, &error)) << error;
    }

    // A user logged in and in the service.
    CTestTableClient& Login(const std::string& id) {
        if (!m_userNo.count(id)) {
            m_userNo[id] = m_svc.AddUser(id, "h" + id);
            EXPECT_NE(m_userNo[id], 0) << id;
        }
        auto c = std::make_unique<CTestTableClient>(m_svc.GetPort(), CTestPki::ClientTLS());
        EXPECT_TRUE(c->Login(id, "pw"));
        EXPECT_TRUE(c->LoginService({}));
        m_members.push_back(std::move(c));
        return *m_members.back();
    }

    SSvcResultMsgAns Open(CTestTableClient& c, uint8_t salon, uint8_t table, uint8_t kind = 0,
                          const std::string& keyword = "", uint8_t hide = 0, uint8_t watch = 0,
                          uint8_t time = 2) {
        SSvcOpenGameReq req{};
        req.salonNo = salon;
        req.takuNo = table;
        req.setting[0] = kind;
        req.setting[1] = hide;
        req.setting[2] = watch;
        req.setting[3] = time;
        SvcMsg_SetText(req.text, "test");
        SvcMsg_SetText(req.key, keyword);
        EXPECT_TRUE(c.Send(Record(SVCMSG_REQ_OPEN_GAME, req)));
        Bytes b;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_OPEN_GAME, &b));
        return Decoded<SSvcResultMsgAns>(b);
    }

    SSvcJoinGameAns Join(CTestTableClient& c, uint8_t salon, uint8_t table, const std::string& keyword = "",
                         uint8_t reentry = 0) {
        SSvcJoinGameReq req{};
        req.salonNo = salon;
        req.takuNo = table;
        req.reentry = reentry;
        CPlayerInfo::ClearDetail(&req.detail);
        SvcMsg_SetText(req.key, keyword);
        c.SetTable(salon, table);
        EXPECT_TRUE(c.Send(Record(SVCMSG_REQ_JOIN_GAME, req)));
        Bytes b;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_JOIN_GAME, &b));
        return Decoded<SSvcJoinGameAns>(b);
    }

    SSvcWatchGameAns Watch(CTestTableClient& c, uint8_t salon, uint8_t table) {
        SSvcWatchGameReq req{};
        req.salonNo = salon;
        req.takuNo = table;
        CPlayerInfo::ClearDetail(&req.detail);
        c.SetTable(salon, table);
        EXPECT_TRUE(c.Send(Record(SVCMSG_REQ_WATCH_GAME, req)));
        Bytes b;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_WATCH_GAME, &b));
        return Decoded<SSvcWatchGameAns>(b);
    }

    std::vector<stTakuListInfo> List(CTestTableClient& c, uint8_t salon) {
        SSvcTakuListReq req{};
        req.salonNo = salon;
        EXPECT_TRUE(c.Send(Record(SVCMSG_REQ_TAKU_LIST, req)));
        Bytes b;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_TAKU_LIST, &b));
        return Decoded<SSvcTakuList>(b).taku;
    }

    stWBNSVC_REENTRY Reentry(CTestTableClient& c) {
        EXPECT_TRUE(c.Send(Record(SVCMSG_REQ_REENTRY, SSvcUserReq{c.GetUserNo()})));
        Bytes b;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_REENTRY, &b));
        return Decoded<stWBNSVC_REENTRY>(b);
    }

    stWBNSVC_REPORT Report(CTestTableClient& c) {
        SSvcReportReq req{};
        req.userNo = c.GetUserNo();
        EXPECT_TRUE(c.Send(Record(SVCMSG_REQ_REPORT, req)));
        Bytes b;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_REPORT, &b));
        return Decoded<stWBNSVC_REPORT>(b);
    }

    // Waits for room message 51 and checks it against the member's own view of the game.
    SSvcRoomGameResult Result(CTestTableClient& c, int entry) {
        Bytes b;
        EXPECT_TRUE(c.WaitRoom(ROOMMSG_GAME_RESULT, &b, 60000));
        const auto result = Decoded<SSvcRoomGameResult>(b);
        EXPECT_EQ(result.userNo, c.GetUserNo());
        EXPECT_EQ(result.detail.userNo, c.GetUserNo());
        // The text names the rank and the final points of the server's game: the member's
        // client mirrored the same.
        const std::vector<int> points = c.GetPoints();
        if (entry >= 1 && points.size() == 4) {
            const std::string expected = "対局終了　" + std::to_string(result.report.rank) + "位　" +
                                         std::to_string(points[entry - 1]) + "点";
            EXPECT_EQ(CmnSjisToUtf8(Text(result.text, sizeof(result.text))).value_or("?"), expected);
            int better = 0;
            for (int p : points)
                better += p > points[entry - 1] ? 1 : 0;
            EXPECT_GT(result.report.rank, better);
        }
        return result;
    }

    std::vector<fs::path> Logs() const {
        std::vector<fs::path> logs;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_svc.Dir() + "/logs", ec))
            logs.push_back(e.path());
        return logs;
    }

    // Every member joins the table (already open) and votes; all hear of the start.
    void JoinAndStart(const std::vector<CTestTableClient*>& m, uint8_t salon, uint8_t table) {
        for (CTestTableClient* c : m)
            ASSERT_EQ(Join(*c, salon, table).result, 0);
        for (CTestTableClient* c : m)
            ASSERT_TRUE(c->Send(Room(salon, table, ROOMMSG_START_OK)));
        Bytes b;
        for (CTestTableClient* c : m)
            ASSERT_TRUE(c->WaitRoom(ROOMMSG_GAME_ENTRY, &b));
    }

    // A framework packet as a client would send it.
    static Bytes Packet(uint8_t type, uint8_t entry, const Bytes& payload = {}) {
        CCmnData d;
        const STgmPacketHeader head = CTgmPacket::MakeHeader(type, entry, TGM_TARGET_SERVER, 0, 0);
        if (type == TGM_PKT_ENTRY) {
            CTgmPacket::BuildEntry(&d, head, payload);
        } else {
            CTgmPacket::Build(&d, head, payload);
        }
        return Bytes(d.Data(), d.Data() + d.Size());
    }

    uint64_t Dropped() { return m_svc.Service().GetTables().GetDropped(); }

    static bool Say(CTestTableClient& c, uint8_t salon, uint8_t table, const std::string& text) {
        SSvcRoomChat line{};
        SvcMsg_SetText(line.text, text);
        CCmnData d;
        SvcMsg_Encode(line, &d);
        return c.Send(Room(salon, table, ROOMMSG_CHAT, Bytes(d.Data(), d.Data() + d.Size())));
    }

    // Waits for a chat line with that text; the lines before it go to before.
    static bool WaitChat(CTestTableClient& c, const std::string& text,
                         std::vector<std::string>* before = nullptr) {
        Bytes bytes;
        while (c.WaitRoom(ROOMMSG_CHAT, &bytes)) {
            const std::string line = Text(Decoded<SSvcRoomChat>(bytes).text, 81);
            if (line == text) return true;
            if (before) before->push_back(line);
        }
        return false;
    }

    CSvcTestService m_svc;
    std::map<std::string, int32_t> m_userNo;
    std::vector<Member> m_members;
};

TEST_F(SvcTableGameTest, FourMembersOpenJoinVoteAndPlayAGameToItsEnd) {
    Start();
    std::vector<CTestTableClient*> m;
    for (const char* id : {"a", "b", "c", "d"})
        m.push_back(&Login(id));

    // The opener learns a free number from request 31, opens it and joins it like the others.
    ASSERT_TRUE(
        m[0]->Send(Record(SVCMSG_REQ_ROOM_SERVER, SSvcRoomServerReq{m[0]->GetUserNo(), kEastOnly, 0, 0})));
    Bytes b;
    ASSERT_TRUE(m[0]->WaitRecord(SVCMSG_ANS_ROOM_SERVER, &b));
    const auto where = Decoded<SSvcRoomServerAns>(b);
    ASSERT_EQ(where.result, 0);
    const uint8_t table = where.takuNo;
    ASSERT_EQ(table, 1);
    ASSERT_EQ(Open(*m[0], kEastOnly, table).result, 0);
    EXPECT_EQ(Open(*m[1], kEastOnly, table).result, 1) << "a table is opened once";

    for (size_t i = 0; i < m.size(); ++i) {
        const SSvcJoinGameAns ans = Join(*m[i], kEastOnly, table);
        ASSERT_EQ(ans.result, 0) << i;
        EXPECT_EQ(ans.entry, 0);
        ASSERT_EQ(ans.member.size(), i + 1);
        EXPECT_EQ(ans.member.back().userNo, m[i]->GetUserNo()) << "the newcomer comes last";
    }
    // A fifth finds the table full.
    CTestTableClient& late = Login("e");
    const SSvcJoinGameAns full = Join(late, kEastOnly, table);
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(Text(full.message, sizeof(full.message)), CSvcTexts::Get(ESvcText::TableFull));

    std::vector<stTakuListInfo> list = List(late, kEastOnly);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(list[0].memberCount, 4);
    EXPECT_EQ(list[0].timeKind, 1) << "without the salon's flag 8 the time kind is 10 s";

    // Three votes are announced; the fourth starts the game.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m[i]->Send(Room(kEastOnly, table, ROOMMSG_START_OK)));
    for (int i = 0; i < 3; ++i) {
        do {
            ASSERT_TRUE(m[3]->WaitRoom(ROOMMSG_START_OK_LIST, &b));
        } while (Decoded<SSvcUserList>(b).userNo.size() < static_cast<size_t>(i + 1));
    }
    ASSERT_TRUE(m[3]->Send(Room(kEastOnly, table, ROOMMSG_START_OK)));
    for (size_t i = 0; i < m.size(); ++i) {
        ASSERT_TRUE(m[i]->WaitRoom(ROOMMSG_GAME_ENTRY, &b)) << i;
        const auto order = Decoded<SSvcUserList>(b);
        ASSERT_EQ(order.userNo.size(), 4u);
        EXPECT_EQ(order.userNo[i], m[i]->GetUserNo()) << "entry order is arrival order";
    }
    for (size_t i = 0; i < m.size(); ++i)
        ASSERT_TRUE(m[i]->WaitGameEnd()) << i;
    const std::vector<int> points = m[0]->GetPoints();
    for (size_t i = 1; i < m.size(); ++i)
        EXPECT_EQ(m[i]->GetPoints(), points) << i;
    for (size_t i = 0; i < m.size(); ++i) {
        const SSvcRoomGameResult result = Result(*m[i], static_cast<int>(i) + 1);
        // Stored before it was announced: the statistics already count the game.
        const stWBNSVC_REPORT report = Report(*m[i]);
        EXPECT_EQ(report.games, 1);
        EXPECT_EQ(report.point, result.report.score) << i;
        EXPECT_EQ(Reentry(*m[i]).status, 1) << "nothing left to re-enter";
    }

    // The table recruits again with its members, and the log is there and sound.
    list = List(late, kEastOnly);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(list[0].memberCount, 4);
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(
        std::system((std::string(WBN_LOG_TOOL) + " verify " + logs[0].string() + " >/dev/null").c_str()), 0);
}

TEST_F(SvcTableGameTest, TwoMembersPlayWithTwoComputerSeats) {
    Start();
    CTestTableClient& a = Login("a");
    CTestTableClient& b = Login("b");
    ASSERT_EQ(Open(a, kEastOnly, 3).result, 0);
    ASSERT_EQ(Join(a, kEastOnly, 3).result, 0);
    ASSERT_EQ(Join(b, kEastOnly, 3).result, 0);
    ASSERT_TRUE(a.Send(Room(kEastOnly, 3, ROOMMSG_START_OK)));
    ASSERT_TRUE(b.Send(Room(kEastOnly, 3, ROOMMSG_START_OK)));
    Bytes bytes;
    ASSERT_TRUE(a.WaitRoom(ROOMMSG_GAME_ENTRY, &bytes));
    EXPECT_EQ(Decoded<SSvcUserList>(bytes).userNo,
              (std::vector<int32_t>{a.GetUserNo(), b.GetUserNo(), 0, 0}));
    ASSERT_TRUE(a.WaitGameEnd());
    ASSERT_TRUE(b.WaitGameEnd());
    EXPECT_EQ(a.GetPoints(), b.GetPoints());
    Result(a, 1);
    Result(b, 2);
    EXPECT_EQ(Report(a).games, 1);
    EXPECT_EQ(Report(b).games, 1);
    // The computer seats are not listed with the table.
    const std::vector<stTakuListInfo> list = List(a, kEastOnly);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].memberCount, 2);
}

TEST_F(SvcTableGameTest, AKeywordTableAdmitsTheRightKeywordAndRefusesLikeNoTable) {
    Start();
    CTestTableClient& a = Login("a");
    CTestTableClient& b = Login("b");
    SSvcResultMsgAns opened = Open(a, kEastOnly, 2, 3, "  ");
    EXPECT_EQ(opened.result, 1);
    EXPECT_EQ(Text(opened.message, sizeof(opened.message)), CSvcTexts::Get(ESvcText::NoKeyword));
    ASSERT_EQ(Open(a, kEastOnly, 2, 3, "himitsu").result, 0);
    ASSERT_EQ(Join(a, kEastOnly, 2, "himitsu").result, 0);

    const SSvcJoinGameAns wrong = Join(b, kEastOnly, 2, "himitsv");
    const SSvcJoinGameAns none = Join(b, kEastOnly, 9, "himitsu");
    EXPECT_EQ(wrong.result, 1);
    EXPECT_EQ(none.result, 1);
    EXPECT_EQ(Text(wrong.message, sizeof(wrong.message)), CSvcTexts::Get(ESvcText::NoTable));
    EXPECT_EQ(Text(none.message, sizeof(none.message)), Text(wrong.message, sizeof(wrong.message)));
    const SSvcJoinGameAns right = Join(b, kEastOnly, 2, "himitsu");
    ASSERT_EQ(right.result, 0);
    EXPECT_EQ(right.settingA, 3);
    ASSERT_EQ(right.member.size(), 2u);
    // The member already there hears of the newcomer.
    Bytes bytes;
    ASSERT_TRUE(a.WaitRoom(ROOMMSG_INOUT, &bytes));
    const auto inout = Decoded<SSvcRoomInOut>(bytes);
    ASSERT_EQ(inout.enter.size(), 1u);
    EXPECT_EQ(inout.enter[0].userNo, b.GetUserNo());

    const std::vector<stTakuListInfo> list = List(b, kEastOnly);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, 3);

    // The last member leaving a recruiting table closes it.
    ASSERT_EQ(Join(a, kEastOnly, 0).result, 0);
    ASSERT_EQ(Join(b, kEastOnly, 0).result, 0);
    EXPECT_TRUE(List(b, kEastOnly).empty());
}

TEST_F(SvcTableGameTest, ASalonWithoutTheVoteStartsAtFourMembers) {
    Start();
    std::vector<CTestTableClient*> m;
    for (const char* id : {"a", "b", "c", "d"})
        m.push_back(&Login(id));
    ASSERT_EQ(Open(*m[0], kNoVote, 1).result, 0);
    for (CTestTableClient* c : m)
        ASSERT_EQ(Join(*c, kNoVote, 1).result, 0);
    Bytes bytes;
    for (CTestTableClient* c : m)
        ASSERT_TRUE(c->WaitRoom(ROOMMSG_GAME_ENTRY, &bytes));
    for (CTestTableClient* c : m)
        ASSERT_TRUE(c->WaitGameEnd());
    for (size_t i = 0; i < m.size(); ++i)
        Result(*m[i], static_cast<int>(i) + 1);
}

TEST_F(SvcTableGameTest, AMemberWhoDropsComesBackAndASpectatorJoinsWhileBadPacketsAreDropped) {
    Start();
    std::vector<CTestTableClient*> m;
    for (const char* id : {"a", "b", "c", "d"})
        m.push_back(&Login(id));
    ASSERT_EQ(Open(*m[0], kTimed, 1).result, 0);
    // b goes quiet in the first hand: the game waits for him (5 s at most) while a leaves and
    // comes back and a spectator joins.
    m[1]->PauseAfter(40);
    JoinAndStart(m, kTimed, 1);
    for (int i = 0; i < 400 && m[1]->GetPacketCount() <= 40; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(m[1]->GetPacketCount(), 40u);
    const std::vector<stTakuListInfo> playing = List(*m[2], kTimed);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].state, 1) << "East 1";
    EXPECT_EQ(playing[0].timeKind, 2);

    const int32_t aNo = m[0]->GetUserNo();
    m[0]->Logout();
    m[0]->DropLink();
    Bytes bytes;
    do {
        ASSERT_TRUE(m[2]->WaitRoom(ROOMMSG_INOUT, &bytes));
    } while (Decoded<SSvcRoomInOut>(bytes).leave.empty());
    EXPECT_EQ(Decoded<SSvcRoomInOut>(bytes).leave, std::vector<int32_t>{aNo});

    CTestTableClient& back = Login("a");
    const stWBNSVC_REENTRY where = Reentry(back);
    EXPECT_EQ(where.status, 0);
    EXPECT_EQ(where.salonNo, kTimed);
    EXPECT_EQ(where.takuNo, 1);
    EXPECT_EQ(where.entry, 1);
    const SSvcJoinGameAns seat = Join(back, kTimed, 1, "", 1);
    ASSERT_EQ(seat.result, 0);
    ASSERT_EQ(seat.entry, 1);
    back.StartLink(seat.entry);

    CTestTableClient& spectator = Login("e");
    const SSvcWatchGameAns watch = Watch(spectator, kTimed, 1);
    ASSERT_EQ(watch.result, 0);
    EXPECT_EQ(watch.entry, SVCMSG_ENTRY_WATCHER);
    EXPECT_EQ(watch.watchMode, 2) << "hands shown to spectators";
    spectator.StartLink(SVCMSG_ENTRY_WATCHER);
    // A member cannot join a game he holds no seat in.
    CTestTableClient& outsider = Login("f");
    const SSvcJoinGameAns refused = Join(outsider, kTimed, 1);
    EXPECT_EQ(refused.result, 1);
    EXPECT_EQ(Text(refused.message, sizeof(refused.message)), CSvcTexts::Get(ESvcText::TablePlaying));

    // Dropped without effect: a spectator's packet (here one that would take seat 2), a packet
    // of c's connection claiming d's seat, a room message that does not decode and a game
    // packet that is not a whole packet.
    const uint64_t before = Dropped();
    ASSERT_TRUE(spectator.Send(Room(kTimed, 1, ROOMMSG_GAME_DATA, Packet(TGM_PKT_ENTRY, 2))));
    ASSERT_TRUE(m[2]->Send(Room(kTimed, 1, ROOMMSG_GAME_DATA, Packet(TGM_PKT_ENTRY, 4))));
    ASSERT_TRUE(m[2]->Send(Room(kTimed, 1, ROOMMSG_CHAT, Bytes{1, 2, 3})));
    Bytes cut = Packet(TGM_PKT_PASS, 3);
    cut.pop_back();
    ASSERT_TRUE(m[2]->Send(Room(kTimed, 1, ROOMMSG_GAME_DATA, cut)));
    for (int i = 0; i < 500 && Dropped() < before + 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Dropped(), before + 4);

    m[1]->Resume();
    std::vector<CTestTableClient*> players{&back, m[1], m[2], m[3], &spectator};
    for (CTestTableClient* c : players)
        ASSERT_TRUE(c->WaitGameEnd());
    const std::vector<int> points = m[2]->GetPoints();
    for (CTestTableClient* c : players)
        EXPECT_EQ(c->GetPoints(), points);
    Result(back, 1);
    for (int i = 1; i < 4; ++i)
        Result(*m[static_cast<size_t>(i)], i + 1);

    // The table shows the hands: the spectator got every one of them as it is.
    SSpectatorView view;
    for (const Bytes& p : spectator.TakeGamePackets())
        view.Take(p.data(), p.size());
    EXPECT_EQ(view.broken, 0);
    EXPECT_EQ(view.recoveries, 1);
    EXPECT_GE(view.stageStarts, 2);
    ASSERT_GE(view.concealed.size(), 2u * 52);
    for (int code : view.concealed)
        EXPECT_TRUE(MJ_IsValidKind(code & 127)) << code;
}

// A table that hides the hands: the spectator who joins in the middle of a hand recovers it and
// follows the game to its end with the members' points, and no game packet it got (the
// recovery packet included) held a concealed tile of any seat.
TEST_F(SvcTableGameTest, ASpectatorOfATableThatHidesTheHandsGetsNoConcealedTile) {
    Start();
    std::vector<CTestTableClient*> m;
    for (const char* id : {"a", "b", "c", "d"})
        m.push_back(&Login(id));
    ASSERT_EQ(Open(*m[0], kEastOnly, 2, 0, "", 1).result, 0);
    // b goes quiet in the first hand, so that the spectator comes in while it runs.
    m[1]->PauseAfter(30);
    JoinAndStart(m, kEastOnly, 2);
    for (int i = 0; i < 400 && m[1]->GetPacketCount() <= 30; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(m[1]->GetPacketCount(), 30u);

    CTestTableClient& spectator = Login("e");
    const SSvcWatchGameAns watch = Watch(spectator, kEastOnly, 2);
    ASSERT_EQ(watch.result, 0);
    EXPECT_EQ(watch.watchMode, 1) << "hands hidden from spectators";
    spectator.StartLink(SVCMSG_ENTRY_WATCHER);
    // Its recovery packet comes while the game still waits for b.
    for (int i = 0; i < 500 && spectator.GetPacketCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(spectator.GetPacketCount(), 0u);

    m[1]->Resume();
    std::vector<CTestTableClient*> everyone{m[0], m[1], m[2], m[3], &spectator};
    for (CTestTableClient* c : everyone)
        ASSERT_TRUE(c->WaitGameEnd());
    const std::vector<int> points = m[0]->GetPoints();
    for (CTestTableClient* c : everyone)
        EXPECT_EQ(c->GetPoints(), points);

    SSpectatorView view;
    for (const Bytes& p : spectator.TakeGamePackets())
        view.Take(p.data(), p.size());
    EXPECT_EQ(view.broken, 0);
    EXPECT_EQ(view.recoveries, 1);
    // The hand it joined (inside the recovery) and the ones after it.
    EXPECT_GE(view.stageStarts, 2);
    EXPECT_GE(view.stageEnds, 1);
    ASSERT_GE(view.concealed.size(), 2u * 52);
    for (int code : view.concealed)
        EXPECT_EQ(code, MJ_PAI_UNKNOWN);
    EXPECT_EQ(view.tenpaiMarks, 0);
}

TEST_F(SvcTableGameTest, SpectatorsChatWithTheMembersOrApartAsTheTableSays) {
    Start();
    CTestTableClient& a = Login("a");
    CTestTableClient& b = Login("b");
    CTestTableClient& e = Login("e");
    CTestTableClient& f = Login("f");
    struct SCase {
        uint8_t watchMode;
        bool together;
    };
    uint8_t table = 1;
    for (const SCase c : {SCase{0, true}, SCase{1, false}}) {
        SCOPED_TRACE(c.watchMode);
        ASSERT_EQ(Open(a, kEastOnly, table, 0, "", 0, c.watchMode).result, 0);
        // b goes quiet early: the game waits while the others talk.
        b.PauseAfter(30);
        JoinAndStart({&a, &b}, kEastOnly, table);
        for (int i = 0; i < 500 && b.GetPacketCount() <= 30; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(Watch(e, kEastOnly, table).result, 0);
        ASSERT_EQ(Watch(f, kEastOnly, table).result, 0);

        // The table's details list its two members.
        SSvcRoomReq req{kEastOnly, table};
        ASSERT_TRUE(e.Send(Record(SVCMSG_REQ_TAKU_INFO, req)));
        Bytes bytes;
        ASSERT_TRUE(e.WaitRecord(SVCMSG_ANS_TAKU_INFO, &bytes));
        const auto info = Decoded<SSvcTakuInfoAns>(bytes);
        EXPECT_EQ(info.taku.memberCount, 2);
        EXPECT_EQ(info.taku.watchCount, 2);
        EXPECT_EQ(info.taku.setting[0], c.watchMode);
        EXPECT_EQ(info.detail[0].userNo, a.GetUserNo());
        EXPECT_EQ(info.detail[1].userNo, b.GetUserNo());

        for (CTestTableClient* c : {&a, &b, &e, &f})
            c->TakeRecords(SVCMSG_ROOM);
        // A line is passed on within one call to all it goes to: once its first hearer has it,
        // a later line of anybody reaches each hearer after it.
        std::vector<std::string> heardByB, heardByF;
        ASSERT_TRUE(Say(a, kEastOnly, table, "member"));
        ASSERT_TRUE(WaitChat(b, "member", &heardByB));
        ASSERT_TRUE(Say(e, kEastOnly, table, "spectator"));
        ASSERT_TRUE(WaitChat(f, "spectator", &heardByF));
        ASSERT_TRUE(Say(a, kEastOnly, table, "end"));
        ASSERT_TRUE(Say(e, kEastOnly, table, "end"));
        EXPECT_TRUE(WaitChat(b, "end", &heardByB));
        EXPECT_TRUE(WaitChat(f, "end", &heardByF));
        if (c.together) {
            EXPECT_TRUE(std::find(heardByB.begin(), heardByB.end(), "spectator") != heardByB.end());
            EXPECT_TRUE(std::find(heardByF.begin(), heardByF.end(), "member") != heardByF.end());
        } else {
            EXPECT_TRUE(heardByB.empty()) << "a member heard " << heardByB.front();
            EXPECT_TRUE(heardByF.empty()) << "a spectator heard " << heardByF.front();
        }
        b.Resume();
        ASSERT_TRUE(a.WaitGameEnd());
        ASSERT_TRUE(b.WaitGameEnd());
        ++table;
    }
}

TEST_F(SvcTableGameTest, AGameStoppedWithTheServiceKeepsItsLogAndStoresNothing) {
    Start();
    CTestTableClient& a = Login("a");
    CTestTableClient& b = Login("b");
    const int32_t aNo = a.GetUserNo();
    const int32_t bNo = b.GetUserNo();
    ASSERT_EQ(Open(a, kEastOnly, 1).result, 0);
    // b goes quiet at the first hand's end: the game waits there while the service stops.
    b.PauseAtType(TGM_PKT_STAGE_END);
    JoinAndStart({&a, &b}, kEastOnly, 1);
    for (int i = 0; i < 1000 && b.TakeGamePackets().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    size_t seen = 0;
    for (int i = 0; i < 1000 && seen == 0; ++i) {
        for (const Bytes& p : a.TakeGamePackets())
            seen += p.size() > 0 && p[0] == TGM_PKT_STAGE_END ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(seen, 0u);
    SSvcReentry where;
    ASSERT_TRUE(m_svc.Storage().GetReentry(aNo, &where));

    m_members.clear();
    m_svc.Stop();

    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(
        std::system((std::string(WBN_LOG_TOOL) + " verify " + logs[0].string() + " >/dev/null").c_str()), 0);
    for (int32_t userNo : {aNo, bNo}) {
        stWBNSVC_REPORT report{};
        ASSERT_TRUE(m_svc.Storage().GetReport(userNo, 0, 0, nullptr, &report));
        EXPECT_EQ(report.games, 0);
        EXPECT_EQ(m_svc.Storage().GetReentry(userNo, &where).error, SVC_ERR_NOT_FOUND);
    }
}

}  // namespace

// Members who join a table at the same moment must each learn of the other: from their own entry
// answer, or from the room message that announces the other after it. (A client reads a
// table's room messages only after its entry answer, so an announcement that overtook the
// answer would be lost.)
TEST_F(SvcTableGameTest, MembersJoiningAtOnceEachHearOfTheOthers) {
    Start();
    CTestTableClient& opener = Login("open");
    std::vector<CTestTableClient*> joiners;
    for (int i = 0; i < 3; ++i)
        joiners.push_back(&Login("join" + std::to_string(i)));
    for (uint8_t table = 1; table <= 40; ++table) {
        ASSERT_EQ(Open(opener, kEastOnly, table).result, 0);
        ASSERT_EQ(Join(opener, kEastOnly, table).result, 0);
        std::vector<SSvcJoinGameAns> answers(joiners.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < joiners.size(); ++i)
            threads.emplace_back([&, i] { answers[i] = Join(*joiners[i], kEastOnly, table); });
        for (std::thread& t : threads)
            t.join();
        for (size_t i = 0; i < joiners.size(); ++i) {
            ASSERT_EQ(answers[i].result, 0);
            std::set<int32_t> known;
            for (const stWBNSVC_TAKUMEMBER& m : answers[i].member)
                known.insert(m.userNo);
            // Everybody who came after him was announced after his answer.
            Bytes b;
            while (known.size() < joiners.size() + 1 && joiners[i]->WaitRoom(ROOMMSG_INOUT, &b, 5000)) {
                for (const stWBNSVC_TAKUMEMBER& m : Decoded<SSvcRoomInOut>(b).enter)
                    known.insert(m.userNo);
            }
            EXPECT_EQ(known.size(), joiners.size() + 1) << "table " << int(table) << ", joiner " << i;
        }
        // Everybody back to the lobby: the table closes.
        for (CTestTableClient* c : joiners)
            ASSERT_EQ(Join(*c, kEastOnly, 0).result, 0);
        ASSERT_EQ(Join(opener, kEastOnly, 0).result, 0);
    }
}
