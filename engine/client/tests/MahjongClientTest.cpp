/*
 * Tests of the mahjong client, driven through the fixture's table. Each test builds a CClientTable
 * and feeds it encoded server records through the capture control: game start, stage start, draws,
 * discards, command steps, stage ends and game ends. It then checks the client's mirror of seats
 * and hands, the notifications posted to the recording target, the commands offered, and the bytes
 * of the answers left in ctrl.sent. The table's seq rises by one for each fed packet, and answers
 * are stamped with it, so the order of feeding decides which record an answer belongs to. The
 * helpers below build the expected answer bytes and look up offered commands.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "CmnDebug.h"
#include "MahjongClientFixture.h"
#include "Yaku.h"

using namespace mjtest;

namespace {

// The seat draws a tile and throws it at once.
void DrawAndThrow(CClientTable& t, int seat, int tile) {
    // The draw is fed first so that the discard belongs to this seat. Both return values are
    // ignored, so any decision the draw offered the client is left unanswered.
    t.Tumo(seat, tile);
    t.Sute(tile);
}

// The only packet sent since ClearSent: a client command (type 22) stamped with the current seq.
Bytes OnlyAnswer(CClientTable& t) {
    // Any other count returns empty bytes, so the caller's comparison fails instead of indexing a
    // missing packet; the seq check ties the answer to the last fed record.
    EXPECT_EQ(t.ctrl.sent.size(), 1u);
    if (t.ctrl.sent.size() != 1) return {};
    EXPECT_EQ(t.ctrl.sent[0].head.type, TGM_PKT_CLIENT_COMMAND);
    EXPECT_EQ(t.ctrl.sent[0].head.seq, t.seq);
    return t.ctrl.sent[0].payload;
}

// A 60-byte request answer: byte 0 = 4, then the command form from byte 4.
Bytes Request(int cmd, int seat, std::vector<uint8_t> body) {
    // Bytes 1-3 and 6-7 stay zero, and the body starts at byte 8, so at most 52 body bytes fit.
    // For example, Request(CMD_CHIE, 1, {1, 4, 3, ...}) puts CMD_CHIE at byte 4, 1 at byte 5, and
    // 1, 4, 3 at bytes 8-10.
    Bytes out(60, 0);
    out[0] = 4;
    out[4] = static_cast<uint8_t>(cmd);
    out[5] = static_cast<uint8_t>(seat);
    for (size_t i = 0; i < body.size(); ++i)
        out[8 + i] = body[i];
    return out;
}

// The eight-byte discard answer: byte 0 is 2, then the tile at byte 4, the hand-tile mark at byte
// 5 and the wait mark at byte 6. The tests expect 0 at byte 5 for the drawn tile and 1 for a tile
// from the hand, and 0 at byte 6 when the throw breaks the wait.
Bytes Discard(int tile, int tedasi, int tenpai) {
    return Bytes{
        2, 0, 0, 0, static_cast<uint8_t>(tile), static_cast<uint8_t>(tedasi), static_cast<uint8_t>(tenpai),
        0};
}

// A tile code narrowed to one byte, the width it has in the request bodies.
uint8_t B(const std::string& tile) {
    return static_cast<uint8_t>(T(tile));
}

// A one-han, thirty-fu tanyao win worth `point`. move holds the change by seat - 1: the winner
// gains point and, on a discard win, the discarder loses it. Win(2, 3, 1000) gives move[1] = 1000
// and move[2] = -1000. A self-drawn win (furikomi 0) leaves the other seats at zero, so callers
// set their shares themselves.
SAgariInf Win(int cha, int furikomi, int point) {
    SAgariInf a{};
    a.cha = cha;
    a.han = 1;
    a.fu = 30;
    a.yaku[0][0] = YAKU_TANYAO;
    a.yaku[0][1] = 1;
    a.furikomi = furikomi;
    a.point = point;
    a.move[cha - 1] = point;
    if (furikomi != 0) a.move[furikomi - 1] -= point;
    return a;
}

// Copies `count` entries of the command's slot array starting at `from`; callers keep from + count
// inside the array.
std::vector<int> Slots(const CMahjongClient::SSelCommand& c, int from, int count) {
    return std::vector<int>(c.slot + from, c.slot + from + count);
}

// The first offered command of the kind, or nullptr when the client offers none, which lets the
// tests skip checks on kinds a case does not offer.
const CMahjongClient::SSelCommand* Find(const CMahjongClient& c, int kind) {
    for (int i = 0; i < c.GetSelCommandCount(); ++i) {
        if (c.GetSelCommand(i).kind == kind) return &c.GetSelCommand(i);
    }
    return nullptr;
}

}  // namespace

// ---- mirror, seats and notifications ------------------------------------------------------------

TEST(MahjongClient, GameStartTakesTheSeatOfTheOwnEntryAndMirrorsEveryHand) {
    CClientTable t(3);
    // Seat s + 1 takes entries[s], so entry 3 sits in seat 3 and entry 1 in seat 4. GetSeki counts
    // positions from the own seat (0: 3, 1: 4, 2: 1, 3: 2), and SekiToPos inverts it: seat 2 is
    // position 3.
    t.GameStart({2, 4, 3, 1});
    ASSERT_EQ(t.client.GetMySeki(), 3);
    EXPECT_EQ(t.client.GetSeki(0), 3);
    EXPECT_EQ(t.client.GetSeki(1), 4);
    EXPECT_EQ(t.client.GetSeki(2), 1);
    EXPECT_EQ(t.client.GetSeki(3), 2);
    EXPECT_EQ(t.client.SekiToPos(2), 3);
    EXPECT_EQ(t.client.SekiToPos(3), 0);
    // Entry 1 holds seat 4; entry 9 is at no seat and maps to 0.
    EXPECT_EQ(t.client.EntryToSeki(1), 4);
    EXPECT_EQ(t.client.EntryToSeki(9), 0);
    EXPECT_EQ(t.client.MyPlayer()->GetEntry(), 3);
    // GetPlayerCtrl takes a position, so position 1 is the player in seat 4.
    EXPECT_EQ(t.client.GetPlayerCtrl(1)->GetCha(), 4);
    EXPECT_EQ(t.client.MyPlayer()->GetPoint(), t.rule.startPoint);

    // Hands are given by seat, and GetCha(0) is the own position, so it mirrors the hand given to
    // seat 3.
    t.StageStart({"", "", "123m456p789s2255z", ""}, 2);
    EXPECT_EQ(t.client.GetCha(0)->tehaiCount, 13);
    EXPECT_EQ(std::vector<int>(t.client.GetCha(0)->tehai, t.client.GetCha(0)->tehai + 13),
              Tiles("123m456p789s2255z"));
    EXPECT_EQ(t.client.GetCha(0)->kaze, 2);  // seat 3 with seat 2 dealing sits South
    // Position 3 is seat 2, the dealer of this hand.
    EXPECT_TRUE(t.client.GetPlayerCtrl(3)->IsOya());

    // Each notification carries the seq of the record that caused it: 1 for the game start, 2 for
    // the stage start.
    const auto posts = t.target.Take();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].message, kMessage);
    EXPECT_EQ(posts[0].code, CMahjongClient::NOTIFY_GAME_START);
    EXPECT_EQ(posts[0].seq, 1u);
    EXPECT_EQ(posts[1].code, CMahjongClient::NOTIFY_KYOKU_START);
    EXPECT_EQ(posts[1].seq, 2u);
}

TEST(MahjongClient, DrawAndDiscardMoveEveryMirrorAndTheTurn) {
    CClientTable t;
    t.Start({"", "", "", ""});
    t.target.Take();
    EXPECT_EQ(t.client.TumoBanPlayer(0), nullptr);  // nobody's turn before the first draw

    EXPECT_FALSE(t.Tumo(2, T("9m")));  // another seat's draw leaves nothing to decide
    EXPECT_TRUE(t.client.IsTumoBan(1));
    EXPECT_FALSE(t.client.AmTumoBan());
    // TumoBanPlayer counts positions onward from the seat whose turn it is: 0 is seat 2 itself
    // (position 1), and 3 steps on is seat 1 (position 0).
    EXPECT_EQ(t.client.TumoBanPlayer(0), t.client.GetPlayerCtrl(1));
    EXPECT_EQ(t.client.TumoBanPlayer(3), t.client.GetPlayerCtrl(0));
    EXPECT_EQ(t.client.GetCha(1)->tumo, T("9m"));
    EXPECT_EQ(t.client.GetLastAction().seat, 2);
    EXPECT_EQ(t.client.GetLastAction().kind, LAST_TUMO);

    // The discard clears the seat's drawn tile and appends it to that seat's river.
    t.Sute(T("9m"));
    EXPECT_EQ(t.client.GetCha(1)->tumo, 0);
    ASSERT_EQ(t.client.GetCha(1)->suteCount, 1);
    EXPECT_EQ(t.client.GetCha(1)->sute[0], T("9m"));
    EXPECT_EQ(t.client.GetLastAction().kind, LAST_SUTE);
    EXPECT_EQ(t.client.GetLastAction().tile, T("9m"));

    EXPECT_TRUE(t.Tumo(1, T("9p")));  // the own draw: a discard is due
    EXPECT_TRUE(t.client.AmTumoBan());
    EXPECT_TRUE(t.client.HaveToSuteHai());
    // Every record posts exactly one notification, in feeding order.
    EXPECT_EQ(t.target.TakeCodes(),
              (std::vector<int>{CMahjongClient::NOTIFY_TUMO, CMahjongClient::NOTIFY_SUTE,
                                CMahjongClient::NOTIFY_TUMO}));
}

// A spectator looks at the table from a seat it picks; it holds no seat of its own.
class CViewer : public CMahjongClient {
public:
    // Built with the watcher entry, so the viewpoint comes from Look and not from a seat of the
    // game start.
    explicit CViewer(CMahjongNotifyTarget* target) : CMahjongClient(TGM_ENTRY_WATCHER, target, kMessage) {}
    void Look(int seki) { SetMySeki(seki); }
};

TEST(MahjongClient, SpectatorSeesFromItsViewpointAndIsOfferedNothing) {
    CRecordingTarget target;
    CViewer viewer(&target);
    CCaptureCtrl ctrl(&viewer);
    // Set before any packet arrives; the game start leaves it as it is (GetMySeki is still 2
    // afterwards).
    viewer.Look(2);
    SMjGameStart start{};
    SetPredefinedRule(&start.rule, 0, 0);
    for (int s = 0; s < 4; ++s)
        start.kyoku.entry[s] = s + 1;
    start.kyoku.oya = 1;
    SMjStageStart stage{};
    stage.kyoku = start.kyoku;
    // Seventy tiles left and one indicator, with zero tile codes; only the count matters to this
    // test.
    stage.dora = SDoraInf{70, 1, {}, {}};
    const std::vector<int> hand = Tiles("123m456p789s2255z");
    for (auto& h : stage.hands)
        std::copy(hand.begin(), hand.end(), h.begin());
    SMjTumo tumo{};
    tumo.seat = 2;
    tumo.tile = T("5z");
    tumo.dora = stage.dora;
    CCmnData a, b, c;
    ASSERT_TRUE(MJ_EncodeGameStart(start, &a));
    ASSERT_TRUE(MJ_EncodeStageStart(stage, &b));
    ASSERT_TRUE(MJ_EncodeTumo(tumo, &c));
    uint32_t seq = 0;
    // Packets are built by hand with seq 1 to 3, because a CClientTable would build its own
    // client. Every RecvData returns false: a watcher is never left with a decision.
    for (auto [type, payload] : {std::pair{TGM_PKT_GAME_START, &a}, std::pair{TGM_PKT_STAGE_START, &b},
                                 std::pair{TGM_PKT_COMMAND, &c}}) {
        CCmnData packet;
        ASSERT_TRUE(CTgmPacket::Build(&packet, CTgmPacket::MakeHeader(type, 0, TGM_TARGET_ALL, 0, ++seq),
                                      payload->Data(0), payload->Size()));
        EXPECT_FALSE(ctrl.RecvData(packet.Data(0), packet.Size()));
    }
    EXPECT_EQ(viewer.GetMySeki(), 2);
    // Seen from seat 2, position 1 is seat 3 and position 0 is seat 2, whose draw of 5z the viewer
    // mirrors.
    EXPECT_EQ(viewer.GetSeki(1), 3);
    EXPECT_TRUE(viewer.IsTumoBan(0));
    EXPECT_EQ(viewer.GetCha(0)->tumo, T("5z"));
    // Even though the viewed seat has just drawn, nothing is offered, ExecNOP is refused and no
    // packet leaves.
    EXPECT_EQ(viewer.GetSelCommandCount(), 0);
    EXPECT_FALSE(viewer.ExecNOP(0));
    EXPECT_TRUE(ctrl.sent.empty());
    EXPECT_EQ(target.TakeCodes(),
              (std::vector<int>{CMahjongClient::NOTIFY_GAME_START, CMahjongClient::NOTIFY_KYOKU_START,
                                CMahjongClient::NOTIFY_TUMO}));
}

TEST(MahjongClient, PausesFollowWhatTheTableHasToShow) {
    struct Case {
        bool noPause;
        int sute, riiti, ron;
    };
    // The expected pause after each record, in milliseconds as the rows give them: none after a
    // draw, 300 after a discard, 600 after a riichi step and 1000 after a win. SetNoPause(true)
    // makes every pause 0.
    for (const Case c : {Case{false, 300, 600, 1000}, Case{true, 0, 0, 0}}) {
        CClientTable t;
        t.client.SetNoPause(c.noPause);
        t.Start({"", "", "", ""});
        t.Tumo(2, T("9m"));
        EXPECT_EQ(t.ctrl.GetDispDelay(), 0);
        t.Sute(T("9m"));
        EXPECT_EQ(t.ctrl.GetDispDelay(), c.sute);
        t.Tumo(3, T("9p"));
        // Seat 3 declares riichi on the 9p it drew, and seat 2 then wins on seat 3's tile for
        // 1000.
        t.Cmd(3, {RiitiCmd(3, T("9p"))});
        EXPECT_EQ(t.ctrl.GetDispDelay(), c.riiti);
        t.Cmd(2, {AgariCmd(Win(2, 3, 1000))});
        EXPECT_EQ(t.ctrl.GetDispDelay(), c.ron);
    }
}

TEST(MahjongClient, ReplayUpdatesTheStateWithoutNotifying) {
    CClientTable t;
    t.GameStart();
    t.target.Take();
    SMjTumo tumo{};
    tumo.seat = 1;
    tumo.tile = T("9p");
    tumo.dora = t.dora;
    CCmnData payload;
    ASSERT_TRUE(MJ_EncodeTumo(tumo, &payload));
    SMjStageStart start{};
    start.kyoku = t.kyoku;
    start.dora = t.dora;
    const std::vector<int> hand = Tiles(kNoten);
    for (auto& h : start.hands)
        std::copy(hand.begin(), hand.end(), h.begin());
    CCmnData stage;
    ASSERT_TRUE(MJ_EncodeStageStart(start, &stage));

    // Called directly, bypassing the control, so the seq values 5 to 7 are chosen freely. The last
    // argument true marks a replayed record: the state changes, but nothing is posted.
    t.client.OnStageStart(5, stage.Data(0), stage.Size(), true);
    int delay = 0;
    // Returns true because seat 1, the own seat, drew: the decision is still reported in a replay,
    // and the delay comes back through the reference.
    EXPECT_TRUE(t.client.OnCommand(6, 0, payload.Data(0), payload.Size(), true, delay));
    EXPECT_EQ(t.client.GetCha(0)->tumo, T("9p"));
    EXPECT_TRUE(t.target.Take().empty());

    // The same stage start, not replayed, posts exactly once, with its seq.
    t.client.OnStageStart(7, stage.Data(0), stage.Size(), false);
    const auto posts = t.target.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].seq, 7u);
}

// ---- offered commands ---------------------------------------------------------------------------

TEST(MahjongClient, OwnDrawOffersKanWinRiichiAndDiscardAsTheWallAllows) {
    struct Case {
        int nokori, doraCount, openRiiti;
        std::vector<int> kinds;
    };
    // Rows vary the wall left (nokori), the indicators shown (doraCount) and open riichi. Five
    // indicators drop the kind Find recognises as the kan. Four tiles left still allow both riichi
    // kinds, three allow neither, and none leaves a single kind.
    const Case cases[] = {
        {60, 1, 0, {3, 5, 7}},
        {60, 4, 0, {3, 5, 7}},
        {60, 5, 0, {5, 7}},  // four kans made: no fifth
        {4, 1, 1, {3, 5, 105, 7}},
        {3, 1, 1, {3, 7}},  // no riichi without a draw of one's own after it
        {0, 1, 0, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "nokori " << c.nokori << " dora " << c.doraCount);
        CClientTable t;
        t.rule.openRiiti = c.openRiiti;
        t.Start({"111m456p789s2255z", "", "", ""});
        // Set after Start but before the draw: Tumo sends t.dora with the draw record, so these
        // values reach the client with the draw.
        t.dora.nokori = c.nokori;
        t.dora.doraCount = c.doraCount;
        EXPECT_TRUE(t.Tumo(1, T("1m")));
        EXPECT_EQ(t.Offered(), c.kinds);
        // Only 1m can form the kan (111m in hand plus the drawn 1m), compared by kind.
        if (const auto* kan = Find(t.client, CMahjongClient::SEL_KAN)) {
            EXPECT_EQ(kan->count, 1);
            EXPECT_EQ(MJ_PAI_KIND(kan->slot[0]), T("1m"));
        }
    }
}

TEST(MahjongClient, OwnDrawWinsOnAShapeAndOnNineTerminals) {
    {
        CClientTable t;
        t.Start({"123m456p789s2255z", "", "", ""});
        // 123m 456p 789s 22z 55z plus a drawn 5z is complete: a triplet of 5z with the pair 22z.
        // IsSelCommand reports the win with special 0.
        t.Tumo(1, T("5z"));
        EXPECT_EQ(t.Offered(), (std::vector<int>{4, 5, 7}));
        int special = -1;
        EXPECT_EQ(t.client.IsSelCommand(CMahjongClient::SEL_AGARI, &special), 1);
        EXPECT_EQ(special, 0);
    }
    // The same terminals-and-honours hand under both settings of the rule: with it on, the win is
    // offered with special 1; with it off, neither the offer nor the special mark is set.
    for (int kyuusyu : {1, 0}) {
        CClientTable t;
        t.rule.kyuusyuKyuuhai = kyuusyu;
        t.Start({"19m19p19s1234z234m", "", "", ""});
        t.Tumo(1, T("5p"));
        int special = -1;
        EXPECT_EQ(t.client.IsSelCommand(CMahjongClient::SEL_AGARI, &special), kyuusyu);
        EXPECT_EQ(special, kyuusyu);
        if (kyuusyu == 0) continue;
        t.ClearSent();
        // The win answer for this hand carries the nine-terminals yaku in its first yaku slot.
        ASSERT_TRUE(t.client.ExecRon());
        SMjAnswer answer{};
        const Bytes sent = OnlyAnswer(t);
        ASSERT_TRUE(MJ_DecodeAnswer(sent.data(), static_cast<int>(sent.size()), &answer));
        EXPECT_EQ(answer.cmd.cmd, CMD_AGARI);
        EXPECT_EQ(answer.cmd.agari.yaku[0][0], YAKU_KYUUSYUKYUUHAI);
    }
}

TEST(MahjongClient, AnotherSeatsDiscardOffersTheCallsItAllows) {
    // 46p 555p: chi with 4-6, pon, open kan, and a win on 5p (a shape without yaku).
    const char* hand = "46p555p123m789s11z";
    struct Case {
        int discarder;
        int nokori, doraCount;
        bool riichi;
        int agariCheck;
        std::vector<int> kinds;
    };
    // Seat 4 is the one before seat 1, so only its discard offers the chi. Rows vary the
    // discarder, the wall left, the indicators shown, riichi and the rule's agariCheck.
    const Case cases[] = {
        {4, 60, 1, false, 0, {1, 2, 3, 4}},
        {2, 60, 1, false, 0, {2, 3, 4}},  // chi only from the previous player
        {3, 60, 1, false, 0, {2, 3, 4}},
        {4, 60, 5, false, 0, {1, 2, 4}},  // no fifth kan
        {4, 0, 1, false, 0, {4}},         // the last discard: only a win
        {4, 60, 1, true, 0, {4}},         // in riichi only the win
        {2, 60, 1, false, 1, {2, 3}},     // a shape without yaku is no win once checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "discarder " << c.discarder << " nokori " << c.nokori << " riichi "
                                        << c.riichi << " agariCheck " << c.agariCheck);
        CClientTable t;
        t.rule.agariCheck = c.agariCheck;
        t.Start({hand, "", "", ""});
        if (c.riichi) {
            // Riichi is set up by the own draw of 9m and a command step in which seat 1 declares
            // on it.
            t.Tumo(1, T("9m"));
            t.Cmd(1, {RiitiCmd(1, T("9m"))});
            ASSERT_NE(t.client.MyPlayer()->IsRiiti(), 0);
        }
        // Set after any riichi step, so only the discard's draw carries the row's wall values.
        t.dora.nokori = c.nokori;
        t.dora.doraCount = c.doraCount;
        t.Tumo(c.discarder, T("5p"));
        // True: the discard leaves the client a decision to make.
        EXPECT_EQ(t.Sute(T("5p")), true);
        EXPECT_EQ(t.Offered(), c.kinds);
        if (const auto* chi = Find(t.client, CMahjongClient::SEL_CHIE)) {
            EXPECT_EQ(chi->count, 1);
            // The chi's slots hold the two hand tiles that complete the run, 4p and 6p; the pon's
            // hold two 5p; the kan's first slot holds the called tile.
            EXPECT_EQ(Slots(*chi, 0, 2), (std::vector<int>{T("4p"), T("6p")}));
        }
        if (const auto* pon = Find(t.client, CMahjongClient::SEL_PON)) {
            EXPECT_EQ(pon->count, 1);
            EXPECT_EQ(Slots(*pon, 0, 2), (std::vector<int>{T("5p"), T("5p")}));
        }
        if (const auto* kan = Find(t.client, CMahjongClient::SEL_KAN)) {
            EXPECT_EQ(kan->count, 1);
            EXPECT_EQ(kan->slot[0], T("5p"));
        }
    }
}

TEST(MahjongClient, RiichiDiscardOffersCallsAndAddedKanOffersTheRobbingWin) {
    CClientTable t;
    t.Start({"46p555p123m789s11z", "", "", ""});
    t.Tumo(4, T("5p"));
    // A riichi step carries its discard, so seat 4's declaration on 5p offers the same calls as a
    // plain discard from the seat before.
    EXPECT_TRUE(t.Cmd(4, {RiitiCmd(4, T("5p"))}));
    EXPECT_EQ(t.Offered(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(t.target.TakeCodes().back(), CMahjongClient::NOTIFY_RIITI);
    // Position 3 of a client in seat 1 is seat 4.
    EXPECT_NE(t.client.GetPlayerCtrl(3)->IsRiiti(), 0);

    // Seat 2 adds a fourth 5p to its pon of 5p: the own hand waits on it.
    CClientTable k;
    k.Start({"46p555p123m789s11z", "55p147m258s369s12z", "", ""});
    k.Tumo(3, T("5p"));
    k.Sute(T("5p"));
    // Seat 2 pons the 5p seat 3 threw; the fuuro fields are kind, source seat, direction, called
    // tile and the three tiles.
    k.Cmd(2, {NakiCmd(2, CMD_PON, SFuuro{FUURO_PON, 3, 1, T("5p"), {T("5p"), T("5p"), T("5p")}})});
    k.Sute(T("1z"));
    k.Tumo(2, T("5p"));
    EXPECT_TRUE(k.Cmd(2, {NakiCmd(2, CMD_KAN, SFuuro{FUURO_KAKAN, 2, 0, T("5p"), {0, 0, 0}})}));
    // Only the robbing win is offered on the added kan.
    EXPECT_EQ(k.Offered(), (std::vector<int>{4}));
    EXPECT_EQ(k.client.GetLastAction().kind, LAST_KAN);
    EXPECT_EQ(k.target.TakeCodes().back(), CMahjongClient::NOTIFY_KAN);
}

TEST(MahjongClient, DiscardAfterTheOwnCallForbidsTheSwapTiles) {
    struct Case {
        int cmd;
        int discarder;
        const char* called;
        const char* a;
        const char* b;
        int suji;
        std::vector<int> forbidden;
    };
    // Forbidden entries are tile codes, as the dora test below spells out (1m is 1, 1z is 31).
    // Calling 2m with 34m forbids 2m and, along the same line, 5m; sujiKuikae 1 allows the one on
    // the line. Calling 4m with 35m has no line, and calling 7m with 89m has no 10.
    const Case cases[] = {
        {CMD_CHIE, 4, "2m", "3m", "4m", 0, {2, 5}},  // low end: 2 and 5
        {CMD_CHIE, 4, "2m", "3m", "4m", 1, {2}},     // the swap on the line is allowed
        {CMD_CHIE, 4, "5m", "3m", "4m", 0, {5, 2}},  // high end: 5 and 2
        {CMD_CHIE, 4, "4m", "3m", "5m", 0, {4}},     // middle: no line
        {CMD_CHIE, 4, "7m", "8m", "9m", 0, {7}},     // 10 is no tile
        {CMD_PON, 3, "1z", "1z", "1z", 0, {31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "called " << c.called << " suji " << c.suji);
        CClientTable t;
        t.rule.sujiKuikae = c.suji;
        t.Start({"345m89m123p456s11z", "", "", ""});
        DrawAndThrow(t, c.discarder, T(c.called));
        // A chi's direction is always 3. A pon's is discarder - 1 for this seat-1 client: seat 3
        // gives 2.
        const int dir = c.cmd == CMD_CHIE ? 3 : (c.discarder - 1) % 4;
        EXPECT_TRUE(
            t.Cmd(1, {NakiCmd(1, c.cmd,
                              SFuuro{c.cmd, c.discarder, dir, T(c.called), {T(c.called), T(c.a), T(c.b)}})}));
        // After a call only the discard is offered: slot[10] holds the number of forbidden tiles,
        // and the tiles follow from slot[11].
        ASSERT_EQ(t.Offered(), (std::vector<int>{7}));
        const auto& sute = t.client.GetSelCommand(0);
        EXPECT_EQ(sute.slot[10], static_cast<int>(c.forbidden.size()));
        EXPECT_EQ(Slots(sute, 11, static_cast<int>(c.forbidden.size())), c.forbidden);
        EXPECT_TRUE(t.client.HaveToSuteHai());
        EXPECT_EQ(t.client.GetLastAction().kind, c.cmd == CMD_CHIE ? LAST_CHIE : LAST_PON);
        // After a call the own drawn-tile slot holds a tile from the hand, and the last action
        // names it.
        EXPECT_EQ(t.client.GetLastAction().tile, t.client.MyPlayer()->GetTumo());
        EXPECT_EQ(t.target.TakeCodes().back(),
                  c.cmd == CMD_CHIE ? CMahjongClient::NOTIFY_CHIE : CMahjongClient::NOTIFY_PON);
    }
}

// ---- answers ------------------------------------------------------------------------------------

TEST(MahjongClient, ExecSuteSendsTheTileWithItsMarks) {
    CClientTable t;
    t.Start({"123m456p789s2255z", "", "", ""});
    t.Tumo(1, T("9m"));
    t.ClearSent();
    // Index 0 is the drawn 9m: not from the hand, and the hand 123m456p789s2255z still waits on 2z
    // or 5z.
    ASSERT_TRUE(t.client.ExecSute(0));
    EXPECT_EQ(OnlyAnswer(t), Discard(T("9m"), 0, 1));
    t.ClearSent();
    ASSERT_TRUE(t.client.ExecSute(1));  // the hand's 1m breaks the wait
    EXPECT_EQ(OnlyAnswer(t), Discard(T("1m"), 1, 0));
    t.ClearSent();
    // Indices outside 0 to 13 are refused without sending anything.
    EXPECT_FALSE(t.client.ExecSute(14));
    EXPECT_FALSE(t.client.ExecSute(-1));
    EXPECT_TRUE(t.ctrl.sent.empty());

    // In riichi only the drawn tile goes, whatever was picked.
    t.Cmd(1, {RiitiCmd(1, T("9m"))});
    DrawAndThrow(t, 2, T("9p"));
    t.Tumo(1, T("8p"));
    t.ClearSent();
    // Index 5 would be a hand tile, but in riichi the drawn 8p goes with the drawn-tile mark 0.
    ASSERT_TRUE(t.client.ExecSute(5));
    EXPECT_EQ(OnlyAnswer(t), Discard(T("8p"), 0, 1));

    // After a pon the drawn-tile slot holds a hand tile.
    CClientTable p;
    p.Start({"146m55p789s11z234s", "", "", ""});
    DrawAndThrow(p, 3, T("5p"));
    p.Cmd(1, {NakiCmd(1, CMD_PON, SFuuro{FUURO_PON, 3, 2, T("5p"), {T("5p"), T("5p"), T("5p")}})});
    p.ClearSent();
    ASSERT_TRUE(p.client.ExecSute(0));
    // The tile at index 0 after a call counts as a hand tile, so the mark is 1.
    EXPECT_EQ(OnlyAnswer(p), Discard(p.client.MyPlayer()->GetTumo(), 1, 0));
}

TEST(MahjongClient, ExecChieSendsTheRunWithTheCalledTileFirst) {
    CClientTable t;
    t.Start({"146m55p789s11z234s", "", "", ""});
    DrawAndThrow(t, 4, T("5m"));
    t.ClearSent();
    // Each refused call sends nothing: only the chi on 5m is offered.
    EXPECT_FALSE(t.client.ExecChie(T("4m"), T("7m")));  // not an offered pair
    EXPECT_FALSE(t.client.ExecPon(T("5m"), T("5m")));   // pon not offered
    EXPECT_FALSE(t.client.ExecKan(T("5m")));
    EXPECT_FALSE(t.client.ExecRiiti(1, 0));
    EXPECT_FALSE(t.client.ExecSute(1));
    EXPECT_TRUE(t.ctrl.sent.empty());
    // The hand tiles may be given in either order. The body follows the fuuro fields: kind 1,
    // source seat 4, direction 3, called 5m, then 5m 4m 6m.
    ASSERT_TRUE(t.client.ExecChie(T("6m"), T("4m")));
    EXPECT_EQ(OnlyAnswer(t), Request(CMD_CHIE, 1, {1, 4, 3, B("5m"), B("5m"), B("4m"), B("6m")}));
}

TEST(MahjongClient, ExecPonLaysTheCalledTileOnTheSideItCameFrom) {
    struct Case {
        int discarder;
        std::vector<uint8_t> meld;
    };
    // The called red five sits in the three tiles on the side it came from: last for direction 1
    // (discarder 2), middle for 2, first for 3. The two plain fives fill the rest.
    const uint8_t red = B("0p"), five = B("5p");
    const Case cases[] = {
        {2, {2, 2, 1, red, five, five, red}},
        {3, {2, 3, 2, red, five, red, five}},
        {4, {2, 4, 3, red, red, five, five}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discarder);
        CClientTable t;
        t.Start({"146m55p789s11z234s", "", "", ""});
        DrawAndThrow(t, c.discarder, T("0p"));
        t.ClearSent();
        // Asked for by the plain 5p kind, while the called tile is the red one.
        ASSERT_TRUE(t.client.ExecPon(T("5p"), T("5p")));
        EXPECT_EQ(OnlyAnswer(t), Request(CMD_PON, 1, c.meld));
    }
}

TEST(MahjongClient, ExecKanBuildsClosedOpenAndAddedKans) {
    const uint8_t red = B("0p"), five = B("5p");
    {  // closed: the hand's tiles of the kind in hand order, the drawn one last
        CClientTable t;
        t.Start({"555p146m789s11z23s", "", "", ""});
        t.Tumo(1, T("0p"));
        ASSERT_EQ(t.client.IsSelCommand(CMahjongClient::SEL_KAN), 1);
        t.ClearSent();
        ASSERT_TRUE(t.client.ExecKan(T("5p")));
        // The drawn red five is found by asking for the plain kind; it comes last in the three
        // tiles.
        EXPECT_EQ(OnlyAnswer(t), Request(CMD_KAN, 1, {3, 1, 0, five, five, five, red}));
    }
    {  // open: the called tile, then the three from the hand
        CClientTable t;
        t.Start({"555p146m789s11z23s", "", "", ""});
        DrawAndThrow(t, 3, T("0p"));
        t.ClearSent();
        // No kan of 1m is offered, so the request is refused.
        EXPECT_FALSE(t.client.ExecKan(T("1m")));
        ASSERT_TRUE(t.client.ExecKan(T("0p")));
        EXPECT_EQ(OnlyAnswer(t), Request(CMD_KAN, 1, {4, 3, 2, red, five, five, five}));
    }
    {  // added: the one tile from the hand
        CClientTable t;
        t.Start({"55p146m789s11z234s", "", "", ""});
        DrawAndThrow(t, 2, T("5p"));
        t.Cmd(1, {NakiCmd(1, CMD_PON, SFuuro{FUURO_PON, 2, 1, T("5p"), {T("5p"), T("5p"), T("5p")}})});
        t.Sute(T("1m"));
        t.Tumo(1, T("0p"));
        t.ClearSent();
        ASSERT_TRUE(t.client.ExecKan(T("5p")));
        EXPECT_EQ(OnlyAnswer(t), Request(CMD_KAN, 1, {5, 1, 0, red, 0, 0, 0}));
    }
}

TEST(MahjongClient, ExecRiitiDeclaresOnlyATenpaiDiscard) {
    CClientTable t;
    t.Start({"123m456p789s2255z", "", "", ""});
    t.Tumo(1, T("9m"));
    t.ClearSent();
    EXPECT_FALSE(t.client.ExecRiiti(0, 1));  // open riichi is not in the rule set
    EXPECT_TRUE(t.ctrl.sent.empty());

    ASSERT_TRUE(t.client.ExecRiiti(0, 0));
    // The riichi body mirrors the discard fields of RiitiCmd: tile, hand-tile mark and a third
    // field of 1.
    EXPECT_EQ(OnlyAnswer(t), Request(CMD_RIITI, 1, {B("9m"), 0, 1}));

    // Throwing a 2z leaves no wait: the declaration goes out as the plain discard it is.
    const int index = t.client.HaiToTehaiNo(T("2z"));
    ASSERT_GE(index, 1);
    t.ClearSent();
    ASSERT_TRUE(t.client.ExecRiiti(index, 0));
    EXPECT_EQ(OnlyAnswer(t), Discard(T("2z"), 1, 0));

    CClientTable o;
    o.rule.openRiiti = 1;
    o.Start({"123m456p789s2255z", "", "", ""});
    o.Tumo(1, T("9m"));
    o.ClearSent();
    // With openRiiti in the rule set the open declaration goes out under its own command kind.
    ASSERT_TRUE(o.client.ExecRiiti(0, 1));
    EXPECT_EQ(OnlyAnswer(o), Request(CMD_OPENRIITI, 1, {B("9m"), 0, 1}));
}

TEST(MahjongClient, ExecRonSendsTheCalculatedResult) {
    struct Case {
        int discarder;  // 0: the own draw
        int furikomi;
    };
    // Once a win on the own draw (no discarder) and once on seat 3's discard.
    for (const Case c : {Case{0, 0}, Case{3, 3}}) {
        SCOPED_TRACE(c.discarder);
        CClientTable t;
        t.Start({"123m456p789s2255z", "", "", ""});
        if (c.discarder == 0) {
            t.Tumo(1, T("5z"));
        } else {
            DrawAndThrow(t, c.discarder, T("5z"));
        }
        SAgariInf expected{};
        // The client's own calculation is taken first, so the sent bytes can be compared against
        // its encoding.
        ASSERT_NE(t.client.AgariKeisan(&expected), 0);
        t.ClearSent();
        ASSERT_TRUE(t.client.ExecRon());
        const Bytes sent = OnlyAnswer(t);
        // Sixty bytes: the encoded win takes bytes 8 to 59 of the request form.
        ASSERT_EQ(sent.size(), 60u);
        EXPECT_EQ(sent[0], 4);
        EXPECT_EQ(sent[4], CMD_AGARI);
        EXPECT_EQ(sent[5], 1);
        uint8_t form[MJ_NET_AGARI_SIZE];
        MJ_EncodeAgariInf(expected, form);
        EXPECT_EQ(Bytes(sent.begin() + 8, sent.end()), Bytes(form, form + MJ_NET_AGARI_SIZE));
        EXPECT_EQ(expected.cha, 1);
        // The discarder recorded in the result is 0 on the own draw and 3 on seat 3's discard.
        EXPECT_EQ(expected.furikomi, c.furikomi);
        EXPECT_TRUE(CMahjongReport::IsWin(expected));
    }
}

TEST(MahjongClient, ExecNOPAnswersOnlyTheCurrentRecord) {
    CClientTable t;
    t.Start({"123m456p789s2255z", "", "", ""});
    t.Tumo(2, T("9m"));
    const uint32_t old = t.seq;
    t.Sute(T("9m"));
    t.ClearSent();
    // A seq older than the last fed record is refused, so a late answer cannot pass for the
    // current one.
    EXPECT_FALSE(t.client.ExecNOP(old));
    EXPECT_TRUE(t.ctrl.sent.empty());
    ASSERT_TRUE(t.client.ExecNOP(t.seq));
    EXPECT_EQ(OnlyAnswer(t), (Bytes{0, 0, 0, 0}));
    t.ClearSent();
    // 0 answers whatever record is current, here a second time for the same discard.
    ASSERT_TRUE(t.client.ExecNOP(0));
    EXPECT_EQ(OnlyAnswer(t), (Bytes{0, 0, 0, 0}));

    // With a discard due, passing throws the drawn tile; a late click still sends nothing.
    t.Tumo(1, T("9p"));
    t.ClearSent();
    EXPECT_FALSE(t.client.ExecNOP(t.seq - 1));
    EXPECT_TRUE(t.ctrl.sent.empty());
    ASSERT_TRUE(t.client.ExecNOP(0));
    EXPECT_EQ(OnlyAnswer(t), Discard(T("9p"), 0, 1));
}

TEST(MahjongClient, PleaseWaitOnlyWhileACommandIsOffered) {
    CClientTable t;
    t.Start({"", "", "", ""});
    t.ClearSent();
    // Nothing is offered before a draw, so nothing is sent.
    EXPECT_FALSE(t.client.PleaseWait(10));
    t.Tumo(1, T("9p"));
    t.ClearSent();
    ASSERT_TRUE(t.client.PleaseWait(10));
    ASSERT_EQ(t.ctrl.sent.size(), 1u);
    EXPECT_EQ(t.ctrl.sent[0].head.type, TGM_PKT_WAIT_REQUEST);
    // The requested amount travels in the first payload byte of a wait request.
    EXPECT_EQ(t.ctrl.sent[0].payload[0], 10);
}

TEST(MahjongClient, HandIndicesPreferTheRedFive) {
    CClientTable t;
    t.Start({"550m123p789s11z23s", "", "", ""});
    t.Tumo(1, T("9m"));
    // With 5m 5m 0m in hand, the lookup by the plain 5m kind returns the red tile's index.
    const int red = t.client.HaiToTehaiNo(T("5m"));
    ASSERT_GE(red, 1);
    EXPECT_EQ(t.client.TehaiNoToHai(red), T("0m"));
    EXPECT_EQ(t.client.HaiToTehaiNo(T("0m")), red);
    EXPECT_EQ(t.client.TehaiNoToHai(t.client.HaiToTehaiNo(T("1z"))), T("1z"));
    // 9m is only the drawn tile, so its index is 0; a tile held nowhere and the zero code give -1;
    // index 14 gives tile 0.
    EXPECT_EQ(t.client.HaiToTehaiNo(T("9m")), 0);  // only the drawn tile
    EXPECT_EQ(t.client.HaiToTehaiNo(T("4z")), -1);
    EXPECT_EQ(t.client.HaiToTehaiNo(0), -1);
    EXPECT_EQ(t.client.TehaiNoToHai(0), T("9m"));
    EXPECT_EQ(t.client.TehaiNoToHai(14), 0);
}

// ---- results ------------------------------------------------------------------------------------

TEST(MahjongClient, TwoWinnersOnOneDiscardAreBothApplied) {
    CClientTable t;
    t.Start({"", "", "", ""});
    t.Tumo(1, T("9m"));
    t.Sute(T("9m"));
    t.target.Take();
    const SAgariInf a2 = Win(2, 1, 2000), a3 = Win(3, 1, 3900);
    // False: the client in seat 1 lost on the discard and has nothing to decide. Both wins are
    // applied and posted as one ron.
    EXPECT_FALSE(t.Cmd(2, {AgariCmd(a2), AgariCmd(a3)}));
    EXPECT_EQ(t.target.TakeCodes(), (std::vector<int>{CMahjongClient::NOTIFY_RON}));
    // CmdInf and AgariInf take positions, which for a seat-1 client are seat - 1: position 2 is
    // seat 3's win of 3900.
    EXPECT_EQ(t.client.GetCmdCount(), 2);
    EXPECT_EQ(t.client.CmdInf(1)->cmd, CMD_AGARI);
    EXPECT_EQ(t.client.CmdInf(2)->agari.point, 3900);
    ASSERT_NE(t.client.GetPlayerCtrlInSeki(2)->AgariInf(), nullptr);
    ASSERT_NE(t.client.GetPlayerCtrlInSeki(3)->AgariInf(), nullptr);
    EXPECT_EQ(t.client.GetPlayerCtrlInSeki(3)->AgariInf()->point, 3900);
    EXPECT_EQ(t.client.GetPlayerCtrlInSeki(4)->AgariInf(), nullptr);

    // Returns true: a hand end is acknowledged. The client settles its players from each win's
    // move (25000 - 2000 - 3900 for the own seat), and takes the table's points from the record.
    EXPECT_TRUE(t.StageEnd({a2, a3}, {19100, 27000, 28900, 25000}));
    EXPECT_EQ(t.target.TakeCodes(), (std::vector<int>{CMahjongClient::NOTIFY_KYOKU_END}));
    EXPECT_EQ(t.client.GetAgariCount(), 2);
    EXPECT_EQ(t.client.MyPlayer()->GetPoint(), 25000 - 2000 - 3900);
    EXPECT_EQ(t.client.GetPlayerCtrlInSeki(3)->GetPoint(), 25000 + 3900);
    ASSERT_NE(t.client.AgariInf(2), nullptr);
    EXPECT_EQ(t.client.AgariInf(2)->cha, 3);
    // Position 0, the own seat, did not win.
    EXPECT_EQ(t.client.AgariInf(0), nullptr);
    EXPECT_EQ(t.client.GetKyokuInf().point[0], 19100);
    EXPECT_FALSE(t.client.IsOyaAgari());
    EXPECT_FALSE(t.client.IsRyuukyoku());
}

TEST(MahjongClient, ResultKindsChooseTheNotification) {
    SAgariInf kyuusyu{};
    kyuusyu.cha = 2;
    kyuusyu.yaku[0][0] = YAKU_KYUUSYUKYUUHAI;
    SCmdInf unknown{};
    unknown.cmd = 9;
    unknown.cha = 2;
    struct Case {
        SCmdInf cmd;
        int code;
    };
    // A self-drawn win posts NOTIFY_TUMOAGARI, a nine-terminals result and the record named
    // `unknown` post NOTIFY_OTHER, and an open riichi posts NOTIFY_OPENRIITI; each case posts
    // exactly one notification.
    const Case cases[] = {
        {AgariCmd(Win(2, 0, 3000)), CMahjongClient::NOTIFY_TUMOAGARI},
        {AgariCmd(kyuusyu), CMahjongClient::NOTIFY_OTHER},
        {RiitiCmd(2, T("9m"), true), CMahjongClient::NOTIFY_OPENRIITI},
        {unknown, CMahjongClient::NOTIFY_OTHER},
    };
    for (const Case& c : cases) {
        CClientTable t;
        t.Start({"", "", "", ""});
        t.Tumo(2, T("9m"));
        t.target.Take();
        t.Cmd(2, {c.cmd});
        EXPECT_EQ(t.target.TakeCodes(), (std::vector<int>{c.code}));
    }
}

TEST(MahjongClient, HandEndAndGameEndSettleTheMirror) {
    CClientTable t;
    t.Start({"", "", "", ""});
    SAgariInf tumo = Win(1, 0, 6000);
    // A self-drawn 6000 with each other seat paying 2000, so position 1 (seat 2) falls to 23000
    // while the dealer in seat 1 wins.
    tumo.move[1] = tumo.move[2] = tumo.move[3] = -2000;
    EXPECT_TRUE(t.StageEnd({tumo}, {31000, 23000, 23000, 23000}));
    EXPECT_TRUE(t.client.IsOyaAgari());
    EXPECT_TRUE(t.client.IsAgariAll());
    EXPECT_EQ(t.client.GetPlayerCtrl(1)->GetPoint(), 23000);

    SAgariInf draw{};
    // A result with no winner is an exhaustive draw.
    EXPECT_TRUE(t.StageEnd({draw}));
    EXPECT_TRUE(t.client.IsRyuukyoku());
    EXPECT_FALSE(t.client.IsOyaAgari());

    // A final flag of 1 and final points by seat; the client's table points take them.
    SMjGameEnd end{1, {40000, 30000, 20000, 10000}};
    CCmnData payload;
    ASSERT_TRUE(MJ_EncodeGameEnd(end, &payload));
    t.target.Take();
    EXPECT_FALSE(t.Feed(TGM_PKT_GAME_END, payload));
    EXPECT_EQ(t.client.GetEndFlag(), 1);
    EXPECT_EQ(t.client.GetKyokuInf().point[3], 10000);
    EXPECT_EQ(t.target.TakeCodes(), (std::vector<int>{CMahjongClient::NOTIFY_GAME_END}));
}

// ---- bad input ----------------------------------------------------------------------------------

TEST(MahjongClient, ShortRecordsChangeNothingAndNotifyNothing) {
    CClientTable t;
    t.Start({"123m456p789s2255z", "", "", ""});
    t.Tumo(1, T("9m"));

    SMjGameStart gs{};
    gs.rule = t.rule;
    SMjStageStart ss{};
    SMjStageEnd se{};
    se.count = 1;
    SMjGameEnd ge{};
    SMjTumo tumo{};
    tumo.seat = 2;
    tumo.tile = T("1m");
    SMjCmdStep cmd{};
    cmd.seat = 2;
    cmd.count = 1;
    cmd.chosen = RiitiCmd(2, T("1m"));
    CCmnData gameStart, stageStart, stageEnd, gameEnd, draw, sute, step;
    ASSERT_TRUE(MJ_EncodeGameStart(gs, &gameStart));
    ASSERT_TRUE(MJ_EncodeStageStart(ss, &stageStart));
    ASSERT_TRUE(MJ_EncodeStageEnd(se, &stageEnd));
    ASSERT_TRUE(MJ_EncodeGameEnd(ge, &gameEnd));
    ASSERT_TRUE(MJ_EncodeTumo(tumo, &draw));
    ASSERT_TRUE(MJ_EncodeSute(SSuteInf{T("1m"), 0, 0}, &sute));
    ASSERT_TRUE(MJ_EncodeCmdStep(cmd, &step));
    // Byte 0 of a command record holds the step kind, as the random test below also sets it; 2 is
    // used as a kind no case expects to be acted on.
    Bytes unknown = BytesOf(draw);
    unknown[0] = 2;

    enum { GS, SS, SE, GE, CMD };
    struct Case {
        int which;
        const CCmnData* data;
        const uint8_t* raw;
        int len;
    };
    // Each record is handed to its handler with a length too short for it; the last case is a
    // record of the altered step kind.
    const Case cases[] = {
        {GS, &gameStart, nullptr, 79}, {SS, &stageStart, nullptr, 91}, {SE, &stageEnd, nullptr, 71},
        {GE, &gameEnd, nullptr, 19},   {CMD, &draw, nullptr, 35},      {CMD, &sute, nullptr, 7},
        {CMD, &step, nullptr, 67},     {CMD, &draw, nullptr, 3},       {CMD, nullptr, unknown.data(), 36},
    };
    const SKyokuInf kyoku = t.client.GetKyokuInf();
    const SCha cha = t.client.MyPlayer()->Cha();
    t.target.Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.which << " of " << c.len << " bytes");
        const void* data = c.data ? c.data->Data(0) : c.raw;
        int delay = 0;
        bool answer = false;
        switch (c.which) {
            case GS:
                answer = t.client.OnGameStart(50, data, c.len, false);
                break;
            case SS:
                answer = t.client.OnStageStart(50, data, c.len, false);
                break;
            case SE:
                answer = t.client.OnStageEnd(50, data, c.len, false);
                break;
            case GE:
                answer = t.client.OnGameEnd(50, data, c.len, false);
                break;
            default:
                answer = t.client.OnCommand(50, 0, data, c.len, false, delay);
                break;
        }
        EXPECT_EQ(answer, c.which == SE);  // a hand end is acknowledged whatever it held
        EXPECT_TRUE(t.target.Take().empty());
        // Compared byte for byte with the snapshots taken before the loop: no partial record may
        // leave a trace.
        EXPECT_EQ(std::memcmp(&kyoku, &t.client.GetKyokuInf(), sizeof kyoku), 0);
        EXPECT_EQ(std::memcmp(&cha, &t.client.MyPlayer()->Cha(), sizeof cha), 0);
        EXPECT_EQ(t.client.GetMySeki(), 1);
    }
}

TEST(MahjongClient, BadSeatsAndTileCodesAreSkipped) {
    std::vector<std::string> lines;
    // Diagnostic lines are collected through the sink, so the one the bad tile code writes can be
    // checked.
    CmnDebugSetSink(
        [](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
        &lines);
    CClientTable t;
    t.Start({"46p555p123m789s11z", "", "", ""});
    t.Tumo(4, T("5p"));
    SCmdInf stray = RiitiCmd(7, T("5p"));
    EXPECT_TRUE(t.Cmd(4, {RiitiCmd(4, T("5p")), stray}));
    // The stray step entry for seat 7 is dropped, so only the riichi is kept.
    EXPECT_EQ(t.client.GetCmdCount(), 1);

    // A tile code beyond the last kind counts as no tile: nothing to call, one diagnostic line.
    t.Tumo(2, T("9m"));
    EXPECT_FALSE(t.Sute(0x7F));
    EXPECT_EQ(t.client.GetSelCommandCount(), 0);
    EXPECT_EQ(t.target.TakeCodes().back(), CMahjongClient::NOTIFY_SUTE);
    // The sink is removed before it is read, so no later diagnostic writes into this test's vector
    // after it is gone.
    CmnDebugSetSink(nullptr, nullptr);
    bool reported = false;
    for (const std::string& line : lines)
        reported = reported || line == " *********** Error!! MJ_PAI_KIND:: 127 : 127\r\n";
    EXPECT_TRUE(reported);

    // A draw for a seat that does not exist is refused.
    t.target.Take();
    // The draw record is refused before it changes the mirror, so nothing is posted.
    EXPECT_FALSE(t.Tumo(6, T("1m")));
    EXPECT_TRUE(t.target.Take().empty());
}

TEST(MahjongClient, ArbitraryRecordsNeverBreakTheClient) {
    // Records of every kind with arbitrary contents and lengths, a game's worth at a time: the
    // sanitizers catch any read or write out of place, and every query keeps answering.
    std::mt19937 rng(20240611);
    const uint8_t steps[] = {MJ_STEP_TUMO, MJ_STEP_SUTE, MJ_STEP_CMD};
    for (int game = 0; game < 20; ++game) {
        // Every entry from 1 to 4 takes a turn as the own seat.
        CClientTable t(1 + game % 4);
        t.client.SetNoPause(true);
        t.Start({"123m456p789s2255z", "46p555p123m789s11z", "", "19m19p19s1234z234m"});
        for (int i = 0; i < 300; ++i) {
            Bytes data(rng() % 300);
            for (uint8_t& b : data)
                b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 40);
            if (!data.empty()) data[0] = steps[rng() % 3];
            CCmnData payload;
            if (!data.empty()) {
                ASSERT_TRUE(payload.Set(data.data(), static_cast<int>(data.size())));
            }
            const uint8_t types[] = {TGM_PKT_COMMAND,     TGM_PKT_COMMAND,   TGM_PKT_COMMAND,
                                     TGM_PKT_STAGE_START, TGM_PKT_STAGE_END, TGM_PKT_GAME_START};
            t.Feed(types[rng() % 6], payload);
            // Whatever was offered can be answered without harm.
            for (int c = 0; c < t.client.GetSelCommandCount(); ++c) {
                const auto& cmd = t.client.GetSelCommand(c);
                t.client.ExecChie(cmd.slot[0], cmd.slot[1]);
                t.client.ExecPon(cmd.slot[0], cmd.slot[1]);
                t.client.ExecKan(cmd.slot[0]);
            }
            t.client.ExecRon();
            // The indices range from -1 to 14, so both ends lie outside the valid range of 0 to
            // 13.
            t.client.ExecRiiti(static_cast<int>(rng() % 16) - 1, static_cast<int>(rng() % 2));
            t.client.ExecSute(static_cast<int>(rng() % 16) - 1);
            int dora[2][5];
            t.client.GetDoraList(dora);
            for (int pos = 0; pos < 4; ++pos) {
                t.client.AgariInf(pos);
                t.client.CmdInf(pos);
                // Every position keeps a mirror, whatever was fed.
                ASSERT_NE(t.client.GetCha(pos), nullptr);
            }
            t.client.HaiToTehaiNo(static_cast<int>(rng() % 256));
        }
    }
}

// ---- table information --------------------------------------------------------------------------

TEST(MahjongClient, DoraListFollowsTheIndicatorsAndTheRuleSet) {
    struct Case {
        int kanDoraNasi, uraDoraNasi, kanUraNasi;
        int count;
        std::array<int, 3> dora, ura;
    };
    // Indicators 9m, 4z, 7z point to 1m, 1z, 5z; ura 9p, 2z, 5z to 1p, 3z, 6z.
    const Case cases[] = {
        {0, 0, 0, 3, {1, 31, 35}, {11, 33, 36}},
        {0, 1, 0, 3, {1, 31, 35}, {0, 0, 0}},
        {0, 0, 1, 3, {1, 31, 35}, {11, 0, 0}},
        {1, 0, 0, 1, {1, 0, 0}, {11, 0, 0}},
    };
    for (const Case& c : cases) {
        CClientTable t;
        t.rule.kanDoraNasi = c.kanDoraNasi;
        t.rule.uraDoraNasi = c.uraDoraNasi;
        t.rule.kanUraNasi = c.kanUraNasi;
        t.dora =
            SDoraInf{60, 3, {T("9m"), T("4z"), T("7z"), T("1m"), T("1m")}, {T("9p"), T("2z"), T("5z"), 0, 0}};
        t.Start({"", "", "", ""});
        int out[2][5];
        // Filled with 0x55 first, so an entry the call leaves unwritten cannot pass for zero.
        std::memset(out, 0x55, sizeof out);
        ASSERT_EQ(t.client.GetDoraList(out), c.count);
        EXPECT_EQ(t.client.GetDoraDispCount(), c.count);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[0][i], c.dora[i]) << i;
            EXPECT_EQ(out[1][i], c.ura[i]) << i;
        }
    }
}

TEST(MahjongClient, MembersSubstitutesAndWaitsComeFromTheFramework) {
    CClientTable t(2);
    stWBNSVC_TAKUMEMBER_DETAIL me{};
    CPlayerInfo::ClearDetail(&me);
    std::strcpy(me.handleName, "me");
    ASSERT_TRUE(t.client.SetUserInfo(&me));
    CCmnData info;
    ASSERT_TRUE(t.client.GetUserInfo(&info));
    // A member record is 360 bytes, the size GetMemberInfo requires below.
    EXPECT_EQ(info.Size(), 360);

    // Entry 2, this client, takes seat 3, and entry 1 takes seat 2, which is position 3 from seat
    // 3; the three lookups below reach the same member.
    t.GameStart({3, 1, 2, 4});
    t.target.Take();
    stWBNSVC_TAKUMEMBER_DETAIL alice = me;
    std::strcpy(alice.handleName, "alice");
    const Bytes full(reinterpret_cast<const uint8_t*>(&alice),
                     reinterpret_cast<const uint8_t*>(&alice) + 360);
    const Bytes cut(full.begin(), full.begin() + 100);
    std::vector<STgmMemberBlock> blocks(2);
    blocks[0].entry = 1;
    blocks[0].info = full;
    blocks[1].entry = 3;
    blocks[1].info = cut;
    CCmnData packet;
    ASSERT_TRUE(CTgmPacket::BuildMembers(
        &packet, CTgmPacket::MakeHeader(TGM_PKT_MEMBER_INFO, 0, TGM_TARGET_ALL, 0, t.seq), blocks));
    t.ctrl.RecvData(packet.Data(0), packet.Size());
    EXPECT_EQ(t.target.TakeCodes(), (std::vector<int>{CMahjongClient::NOTIFY_ENTRY}));
    EXPECT_STREQ(t.client.GetPlayerInfo(1)->GetMemberInfo().handleName, "alice");
    EXPECT_STREQ(t.client.GetPlayerInfoInSeki(2)->GetMemberInfo().handleName, "alice");
    EXPECT_STREQ(t.client.GetPlayerInfoInPos(3)->GetMemberInfo().handleName, "alice");
    const stWBNSVC_TAKUMEMBER_DETAIL* copy = t.client.GetMemberInfo(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->handleName, "alice");
    // A second call returns the same pointer.
    EXPECT_EQ(t.client.GetMemberInfo(1), copy);
    EXPECT_EQ(t.client.GetMemberInfo(3), nullptr);  // under 360 bytes
    EXPECT_EQ(t.client.GetMemberInfo(5), nullptr);
    EXPECT_EQ(t.client.GetPlayerInfo(0), nullptr);

    // Sent with the current seq and not counted as a fed record; the sub byte carries the
    // substitution mark.
    auto send = [&](uint8_t type, uint8_t entry, uint8_t sub) {
        CCmnData p;
        std::vector<STgmMemberBlock> b(1);
        b[0].entry = entry;
        b[0].info = full;
        ASSERT_TRUE(
            CTgmPacket::BuildMembers(&p, CTgmPacket::MakeHeader(type, entry, TGM_TARGET_ALL, sub, t.seq), b));
        t.ctrl.RecvData(p.Data(0), p.Size());
    };
    send(TGM_PKT_DAIUTI_START, 3, 7);
    EXPECT_EQ(t.client.GetDaiutiMark(3), 7);
    EXPECT_STREQ(t.client.GetPlayerInfo(3)->GetMemberInfo().handleName, "alice");
    send(TGM_PKT_DAIUTI_STOP, 3, 0);
    EXPECT_EQ(t.client.GetDaiutiMark(3), 0);
    EXPECT_EQ(t.target.TakeCodes(),
              (std::vector<int>{CMahjongClient::NOTIFY_DAIUTI_START, CMahjongClient::NOTIFY_DAIUTI_STOP}));

    CCmnData wait;
    // A wait notice for entry 4 with the value 20, which the client keeps per entry.
    ASSERT_TRUE(CTgmPacket::BuildWait(
        &wait, CTgmPacket::MakeHeader(TGM_PKT_WAIT_NOTICE, 4, TGM_TARGET_ALL, 0, t.seq), 20));
    t.ctrl.RecvData(wait.Data(0), wait.Size());
    EXPECT_EQ(t.client.GetWaitFlag(4), 20);
    EXPECT_EQ(t.target.TakeCodes(), (std::vector<int>{CMahjongClient::NOTIFY_WAIT}));
}
