#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "JsonCheck.h"
#include "LogGame.h"
#include "MjaiExporter.h"
#include "TenhouExporter.h"
#include "TgmPacket.h"
#include "Yaku.h"

namespace {

// Tiles by name, for hands written out by hand.
constexpr int M1 = 1, M2 = 2, M3 = 3, M9 = 9;
constexpr int P2 = 12, P4 = 14, P5 = 15, P6 = 16, P5R = 15 | 128;
constexpr int S2 = 22, S3 = 23, S4 = 24, S5 = 25, S6 = 26, S7 = 27, S8 = 28, S9 = 29;
constexpr int EAST = 31, WEST = 33, NORTH = 34, WHITE = 35;

// A game log's packet section written step by step, for hands whose tiles and results the tests
// need exactly; it goes through the same parsing as a saved log.
class CMadeLog {
public:
    explicit CMadeLog(int ruleKind) {
        SMjGameStart start{};
        SetPredefinedRule(&start.rule, ruleKind, 0);
        start.kyoku.kitya = 1;
        start.kyoku.oya = 1;
        start.kyoku.bakaze = 1;
        start.kyoku.kyoku = 1;
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeGameStart(start, &payload));
        Put(TGM_PKT_GAME_START, payload);
    }

    // A hand with seat 1 dealing in the East round; the five indicators and the five tiles under
    // them, and seat 1's 13 dealt tiles (the other seats get filler).
    void StartHand(const std::vector<int>& dora, const std::vector<int>& ura, const std::vector<int>& seat1) {
        SMjStageStart start{};
        start.kyoku.kitya = 1;
        start.kyoku.oya = 1;
        start.kyoku.bakaze = 1;
        start.kyoku.kyoku = 1;
        for (int& p : start.kyoku.point)
            p = 25000;
        m_dora = SDoraInf{};
        m_dora.nokori = 70;
        m_dora.doraCount = 1;
        for (int i = 0; i < 5; ++i) {
            m_dora.dora[i] = dora.at(i);
            m_dora.ura[i] = ura.at(i);
        }
        start.dora = m_dora;
        for (int i = 0; i < MJ_TEHAI_MAX; ++i) {
            start.hands[0][i] = seat1.at(i);
            for (int s = 1; s < MJ_SEAT_COUNT; ++s)
                start.hands[s][i] = 11 + s;
        }
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeStageStart(start, &payload));
        Put(TGM_PKT_STAGE_START, payload);
    }
    // A draw; a replacement draw after a kan turns the next indicator.
    void Tumo(int seat, int tile, bool afterKan = false) {
        if (afterKan) ++m_dora.doraCount;
        --m_dora.nokori;
        SMjTumo tumo{};
        tumo.seat = seat;
        tumo.tile = tile;
        tumo.dora = m_dora;
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeTumo(tumo, &payload));
        Put(TGM_PKT_COMMAND, payload);
    }
    void Sute(int tile, int tedasi) {
        SSuteInf sute{tile, tedasi, 0};
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeSute(sute, &payload));
        Put(TGM_PKT_COMMAND, payload);
    }
    void Ankan(int seat, int tile) {
        SCmdInf cmd{};
        cmd.cmd = CMD_KAN;
        cmd.cha = seat;
        cmd.fuuro = SFuuro{FUURO_ANKAN, seat, 0, tile, {tile, tile, tile}};
        Cmd(seat, cmd);
    }
    void Riichi(int seat, int tile, int tedasi) {
        SCmdInf cmd{};
        cmd.cmd = CMD_RIITI;
        cmd.cha = seat;
        cmd.sute = SSuteInf{tile, tedasi, 1};
        Cmd(seat, cmd);
    }
    // The win announced and settled.
    void Win(const SAgariInf& result) {
        SCmdInf cmd{};
        cmd.cmd = CMD_AGARI;
        cmd.cha = result.cha;
        cmd.agari = result;
        Cmd(result.cha, cmd);
        SMjStageEnd end{};
        end.count = 1;
        end.result[0] = result;
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeStageEnd(end, &payload));
        Put(TGM_PKT_STAGE_END, payload);
    }

    CLogGame Game() const {
        CLogGame game;
        std::string error;
        EXPECT_TRUE(game.Parse(m_packets, &error)) << error;
        return game;
    }
    // The tenhou.net/6 entry of the first hand.
    SJson TenhouHand() const {
        SJson t6;
        EXPECT_TRUE(CJsonCheck::Parse(CTenhouExporter::Export(SLogContent{}, Game()), &t6));
        return t6["log"][0];
    }
    // The mjai hora events.
    std::vector<SJson> MjaiWins() const {
        std::istringstream lines(CMjaiExporter::Export(SLogContent{}, Game()));
        std::vector<SJson> wins;
        for (std::string line; std::getline(lines, line);) {
            SJson e;
            EXPECT_TRUE(CJsonCheck::Parse(line, &e)) << line;
            if (e["type"].text == "hora") wins.push_back(e);
        }
        return wins;
    }

private:
    void Cmd(int seat, const SCmdInf& chosen) {
        SMjCmdStep step{};
        step.seat = seat;
        step.count = 1;
        step.chosen = chosen;
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeCmdStep(step, &payload));
        Put(TGM_PKT_COMMAND, payload);
    }
    void Put(uint8_t type, const CCmnData& payload) {
        CCmnData packet;
        ASSERT_TRUE(CTgmPacket::Build(&packet, CTgmPacket::MakeHeader(type, 0, 0, 0, ++m_seq), payload.Data(),
                                      payload.Size()));
        m_packets.insert(m_packets.end(), packet.Data(), packet.Data() + packet.Size());
    }

    std::vector<uint8_t> m_packets;
    SDoraInf m_dora{};
    uint32_t m_seq = 0;
};

SAgariInf Result(int cha, std::vector<std::pair<int, int>> yaku, int mangan = MANGAN_NONE) {
    SAgariInf r{};
    r.cha = cha;
    r.mangan = mangan;
    for (size_t i = 0; i < yaku.size(); ++i) {
        r.yaku[i][0] = yaku[i].first;
        r.yaku[i][1] = yaku[i].second;
        r.han += yaku[i].second;
    }
    return r;
}

std::vector<std::string> Texts(const SJson& array, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < array.Size(); ++i)
        out.push_back(array[i].type == SJson::STRING ? array[i].text : std::to_string(array[i].number));
    return out;
}

// The dealer's hand of the kan tests: 123m 4p 5p 6p 789s EEE N; draws the fourth East, kans it,
// draws 2s from behind the kan (the second indicator turns), declares riichi on it and draws
// the North that completes the hand. The five (the red one where the rule has red fives) makes
// 4-5-6p. Indicators: 2m and 6s (dora 3m and 7s, one each); under them West and 9m (ura North,
// two, and 1m, one).
void PlayKanHand(CMadeLog* log, int five, const SAgariInf& result) {
    log->StartHand({M2, S6, P2, S3, S4}, {WEST, M9, S8, S9, WHITE},
                   {M1, M2, M3, P4, five, P6, S7, S8, S9, EAST, EAST, EAST, NORTH});
    log->Tumo(1, EAST);
    log->Ankan(1, EAST);
    log->Tumo(1, S2, true);
    log->Riichi(1, S2, 0);
    log->Tumo(2, S5);
    log->Sute(S5, 0);
    log->Tumo(1, NORTH);
    log->Win(result);
}

// Without kan dora the wall still turns an indicator per kan, and readers of the format turn
// one per kan: the hand lists both, while its dora han stay those of the first indicator.
TEST(TenhouExporter, ListsAnIndicatorPerKanWithoutCountingKanDora) {
    CMadeLog log(1);  // no kan dora, no ura dora
    // The scoring: riichi, self-draw, double East and one dora (3m under the first indicator;
    // the second, 6s, would have added the 7s).
    PlayKanHand(&log, P5, Result(1, {{YAKU_RIITI, 1}, {YAKU_TUMO, 1}, {YAKU_DABUTON, 2}, {YAKU_DORA, 1}}));
    const SJson hand = log.TenhouHand();
    EXPECT_EQ(Texts(hand[2]), (std::vector<std::string>{"12", "36"}));
    EXPECT_EQ(hand[3].Size(), 0u);
    EXPECT_EQ(Texts(hand[16][2], 4), (std::vector<std::string>{"立直(1飜)", "門前清自摸和(1飜)",
                                                               "場風 東(1飜)", "自風 東(1飜)", "ドラ(1飜)"}));
    const CLogGame game = log.Game();
    const CLogGame::SDoraHan han =
        CLogGame::DoraHan(game.GetHands()[0], game.GetHands()[0].end.result[0], game.GetStart().rule);
    EXPECT_EQ(han.dora, 1);
    EXPECT_EQ(han.ura, 0);
}

// With ura dora the result's one dora entry is parted by the ura indicators: the kan's four
// Easts count under the second one as they do in the scoring.
TEST(TenhouExporter, PartsDoraFromUraDoraInTheFormatsSpellings) {
    CMadeLog log(3);  // kan dora, ura dora under every indicator, red fives
    // dora 3m + 7s = 2, ura North x2 + 1m = 3: one entry of 5 han in the result.
    PlayKanHand(&log, P5R,
                Result(1, {{YAKU_RIITI, 1}, {YAKU_TUMO, 1}, {YAKU_DABUTON, 2}, {YAKU_DORA, 5}, {YAKU_AKA, 1}},
                       MANGAN_BAIMAN));
    const SJson hand = log.TenhouHand();
    EXPECT_EQ(Texts(hand[2]), (std::vector<std::string>{"12", "36"}));
    EXPECT_EQ(Texts(hand[3]), (std::vector<std::string>{"43", "19"}));
    EXPECT_EQ(Texts(hand[16][2], 4),
              (std::vector<std::string>{"立直(1飜)", "門前清自摸和(1飜)", "場風 東(1飜)", "自風 東(1飜)",
                                        "ドラ(2飜)", "裏ドラ(3飜)", "赤ドラ(1飜)"}));
}

// A yakuman lists only its yakuman, not the riichi it was won in; its ura indicators are shown
// all the same, in both formats.
TEST(TenhouExporter, ShowsUraIndicatorsOfARiichiYakuman) {
    // 111m 222p 333s 444s 5s: riichi on the drawn 9m, then the 5s for four concealed triplets.
    CMadeLog made(0);
    made.StartHand({M2, S6, P2, S3, S4}, {WEST, M9, S8, S9, WHITE},
                   {M1, M1, M1, P2, P2, P2, S3, S3, S3, S4, S4, S4, S5});
    made.Tumo(1, M9);
    made.Riichi(1, M9, 0);
    made.Tumo(2, S6);
    made.Sute(S6, 0);
    made.Tumo(1, S5);
    made.Win(Result(1, {{YAKU_SUUANKOU, 0}}, MANGAN_YAKUMAN));

    const SJson hand = made.TenhouHand();
    EXPECT_EQ(Texts(hand[3]), (std::vector<std::string>{"43"}));
    EXPECT_EQ(Texts(hand[16][2], 4), (std::vector<std::string>{"四暗刻(役満)"}));
    const std::vector<SJson> wins = made.MjaiWins();
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(Texts(wins[0]["ura_markers"]), (std::vector<std::string>{"W"}));
}

// Every yaku the engine can list has this format's spelling (or, for the local yaku the format
// has none for, their usual one), and winds are the round's or the seat's.
TEST(TenhouExporter, SpellsEveryYakuAsTheFormatDoes) {
    const std::set<std::string> spellings = {
        // the format's own
        "門前清自摸和", "立直", "一発", "槍槓", "嶺上開花", "海底摸月", "河底撈魚", "平和", "断幺九",
        "一盃口", "自風 東", "自風 南", "自風 西", "自風 北", "場風 東", "場風 南", "場風 西", "場風 北",
        "役牌 白", "役牌 發", "役牌 中", "両立直", "七対子", "混全帯幺九", "一気通貫", "三色同順", "三色同刻",
        "三槓子", "対々和", "三暗刻", "小三元", "混老頭", "二盃口", "純全帯幺九", "混一色", "清一色", "人和",
        "天和", "地和", "大三元", "四暗刻", "四暗刻単騎", "字一色", "緑一色", "清老頭", "九蓮宝燈",
        "純正九蓮宝燈", "国士無双", "国士無双１３面", "大四喜", "小四喜", "四槓子", "ドラ", "裏ドラ",
        "赤ドラ",
        // local yaku
        "流し満貫", "八連荘", "十三不塔", "大車輪", "オープンリーチ", "オープンダブルリーチ", "三連刻"};
    SLogHand hand;
    hand.start.kyoku.oya = 1;
    hand.start.kyoku.bakaze = 1;
    const SRule rule{};
    for (int id = 1; id < 256; ++id) {
        const bool notAWin = id == YAKU_CHONBO_YAKUNASI || id == YAKU_CHONBO_FURITEN ||
                             (id >= YAKU_KYUUSYUKYUUHAI && id <= YAKU_SUUNINRIITI);
        if (*GetYakuName(id) == '\0' || notAWin) continue;
        const std::vector<std::string> entries =
            CTenhouExporter::YakuEntries(hand, Result(1, {{id, 2}}), rule);
        ASSERT_FALSE(entries.empty()) << "yaku " << id;
        for (const std::string& e : entries)
            EXPECT_EQ(spellings.count(e.substr(0, e.find('('))), 1u) << "yaku " << id << ": " << e;
    }

    struct SCase {
        int bakaze, oya, cha;
        std::vector<std::pair<int, int>> yaku;
        int mangan;
        std::vector<std::string> entries;
    };
    const SCase cases[] = {
        {1, 1, 3, {{YAKU_TON, 1}}, 0, {"場風 東(1飜)"}},                      // East round, West seat
        {2, 3, 3, {{YAKU_TON, 1}}, 0, {"自風 東(1飜)"}},                      // South round, the dealer
        {2, 1, 2, {{YAKU_DABUNAN, 2}}, 0, {"場風 南(1飜)", "自風 南(1飜)"}},  // South round, South seat
        {1, 4, 2, {{YAKU_SYA, 1}, {YAKU_HATU, 1}}, 0, {"自風 西(1飜)", "役牌 發(1飜)"}},
        {1,
         1,
         1,
         {{YAKU_DABURII, 2}, {YAKU_HAITEI, 1}, {YAKU_TANYAO, 1}},
         0,
         {"両立直(2飜)", "海底摸月(1飜)", "断幺九(1飜)"}},
        {1, 1, 2, {{YAKU_TYANTA_KUI, 1}, {YAKU_HOUTEI, 1}}, 0, {"混全帯幺九(1飜)", "河底撈魚(1飜)"}},
        {1,
         1,
         2,
         {{YAKU_KOKUSI_13MEN, 0}, {YAKU_TENHOU, 0}},
         MANGAN_YAKUMAN,
         {"国士無双１３面(役満)", "天和(役満)"}},
    };
    for (const SCase& c : cases) {
        SLogHand h;
        h.start.kyoku.bakaze = c.bakaze;
        h.start.kyoku.oya = c.oya;
        EXPECT_EQ(CTenhouExporter::YakuEntries(h, Result(c.cha, c.yaku, c.mangan), rule), c.entries)
            << c.entries.front();
    }
}

}  // namespace
