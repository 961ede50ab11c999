/*
 * Checks the scorer's full result for hands written in mpsz notation: the yaku list, han, fu,
 * limit class, payments per seat and the seat charged. CTable turns each SWin into player-control
 * events, fills the round, dora and last-action records, passes them to the calculator with
 * SetContext and then calls Keisan. Case tables feed it through small Run helpers, which apply
 * SRule switches by member pointer to a fresh table for each case. Fault tests capture debug
 * output through a sink, two seeded random tests check that every result balances, and the last
 * tests read records the player control converts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CmnDebug.h"
#include "HandAnalysis.h"
#include "MahjongCalculator.h"
#include "MahjongRecords.h"
#include "Pai.h"
#include "PaiNotation.h"
#include "PlayerCtrl.h"
#include "Rule.h"
#include "Yaku.h"

// Every hand is played through the player control's own events (deal, draws, calls, riichi,
// discards) up to the win, then scored. The winner sits at seat 2; by default he is South (the
// dealer is seat 1) in the East round, calls chi from seat 1, pon and kan from seat 4, and seat 4
// deals into his ron.

namespace {

constexpr int kMe = 2;
// Seats are numbered 1 to 4. Play turns a giver's seat into a position relative to the winner as
// (from - kMe + 4) % 4, so seat 1 gives 3, seat 3 gives 1 and seat 4 gives 2.
constexpr int kKamicha = 1;
constexpr int kToimen = 4;

// Bits of SWin::how, combined with |. With no bit set, the hand is a plain ron on seat 4's discard
// after one ordinary draw and discard. FIRST_TURN and DOUBLE_RIICHI skip that opening turn.
// RIICHI, DOUBLE_RIICHI and OPEN_RIICHI add a declaration. TSUMO and RINSHAN make the win a draw,
// and CHANKAN makes it seat 4's added kan.
enum : unsigned {
    TSUMO = 1u << 0,
    RIICHI = 1u << 1,
    DOUBLE_RIICHI = 1u << 2,
    OPEN_RIICHI = 1u << 3,  // with DOUBLE_RIICHI an open double riichi
    IPPATSU = 1u << 4,      // win right after the riichi discard
    RINSHAN = 1u << 5,      // the win is the replacement draw of the last kan
    CHANKAN = 1u << 6,      // ron on seat 4's added kan
    LAST_TILE = 1u << 7,    // the live wall is empty
    FIRST_TURN = 1u << 8,   // the win is the player's first draw
    // FURITEN only changes which tile the opening turn draws and discards, so it has no effect
    // together with FIRST_TURN or DOUBLE_RIICHI, which skip that turn.
    FURITEN = 1u << 9,      // the player discarded a tile of the winning kind earlier
};

// One winning hand as text. Each meld stands for three of the 13 dealt tiles whatever its size,
// and Play asserts the total. So "123m456p99m13p" (10 tiles) plus one kan is a full hand.
struct SWin {
    const char* hand;   // concealed tiles before the winning tile
    const char* melds;  // calls in order: chi345m pon555z ankan1111p minkan2222s kakan3333s (the first
                        // tile of chi, pon, minkan and kakan is the called one); "@3" names the giver
    const char* win;
    unsigned how = 0;
    // Play turns the seat wind into the dealer's seat: kaze 2 gives seat 1, kaze 1 makes the
    // winner the dealer, kaze 3 gives seat 4 and kaze 4 gives seat 3.
    int kaze = 2;  // seat wind, 1 = dealer
    // Copied unchanged into kyoku.bakaze. The cases pair it with kaze, so kaze 3 with bakaze 3
    // scores a double West.
    int bakaze = 1;
};

// A rule override. The Run helpers assign rule.*field = value on a fresh table before Score, so
// the value reaches both GameStart and SetContext.
struct SSwitch {
    int32_t SRule::*field;
    int32_t value;
};

using Yaku = std::vector<std::array<int, 2>>;

// Parses mpsz notation into tile codes. A parse failure is recorded as a non-fatal failure
// carrying the parser's message, and whatever codes were returned are used, so the case goes on.
std::vector<int> Tiles(const std::string& text) {
    std::vector<int> codes;
    std::string error;
    EXPECT_TRUE(MJ_ParseMpsz(text, &codes, &error)) << error;
    return codes;
}

// One call parsed from the melds text. type is a FUURO_ constant, tiles holds three or four codes
// with the called or added tile first, and from is the giver's seat.
struct SMeld {
    int type;
    std::vector<int> tiles;
    int from;
};

// Splits the text on whitespace and matches the start of each token against the names. A token
// with no known name leaves type 0, which fails the expectation, but its text is still parsed as
// tiles. Without "@n", chi comes from seat 1 and every other call from seat 4, ankan included,
// though Play never uses the giver of a concealed kan. "pon777z@3" yields FUURO_PON, tiles 7z 7z
// 7z, from seat 3.
std::vector<SMeld> Melds(const std::string& text) {
    static const std::pair<const char*, int> kTypes[] = {{"chi", FUURO_CHIE},
                                                         {"pon", FUURO_PON},
                                                         {"ankan", FUURO_ANKAN},
                                                         {"minkan", FUURO_MINKAN},
                                                         {"kakan", FUURO_KAKAN}};
    std::vector<SMeld> melds;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        SMeld m{};
        for (const auto& [name, type] : kTypes) {
            const std::string prefix = name;
            if (token.rfind(prefix, 0) == 0) {
                m.type = type;
                token.erase(0, prefix.size());
                break;
            }
        }
        EXPECT_NE(m.type, 0) << token;
        m.from = m.type == FUURO_CHIE ? kKamicha : kToimen;
        // The seat after '@' is read with std::stoi and cut off before the tiles are parsed, so
        // "@3" never reaches the notation parser.
        if (const auto at = token.find('@'); at != std::string::npos) {
            m.from = std::stoi(token.substr(at + 1));
            token.erase(at);
        }
        m.tiles = Tiles(token);
        melds.push_back(m);
    }
    return melds;
}

// Copies the record's (yaku id, han) pairs into out. It stops at the first id of 0 or after
// MJ_YAKU_MAX entries, and returns how many were copied. out is cleared first, so a record with no
// entries yields an empty list.
int Yakus(const SAgariInf& a, Yaku* out) {
    out->clear();
    for (int i = 0; i < MJ_YAKU_MAX && a.yaku[i][0] != 0; ++i)
        out->push_back({a.yaku[i][0], a.yaku[i][1]});
    return static_cast<int>(out->size());
}

Yaku YakuOf(const SAgariInf& a) {
    Yaku y;
    Yakus(a, &y);
    return y;
}

// Renders entries as "(id,han)" in their stored order. Comparing two such strings therefore checks
// order as well as content, and a mismatch prints both lists readably.
std::string Describe(const Yaku& y) {
    std::string s;
    for (const auto& e : y)
        s += "(" + std::to_string(e[0]) + "," + std::to_string(e[1]) + ")";
    return s;
}

// One table: the winner's player control, the round and wall records and the calculator.
class CTable {
public:
    // Set by SetPredefinedRule in the constructor. GameStart is given the rule only on the first
    // Play of a table, while SetContext gets it on every Play, so cases change fields before the
    // first Play.
    SRule rule{};
    // Play writes only oya and bakaze here. honba is left to the case, which sets it before Score.
    SKyokuInf kyoku{};
    // nokori starts at 50, so last-tile yaku apply only when LAST_TILE sets it to 0. The
    // indicators are written by Play.
    SDoraInf dora{};
    // The last event before the win as {seat, kind, tile}: seat 2 for a draw, seat 4 for a discard
    // or an added kan.
    SLastAction last{};
    CPlayerCtrl player;
    CMahjongCalculator calc;
    // When null, Play picks an indicator whose next tile the hand lacks and puts it under ura too,
    // so neither adds han. When given as mpsz text, at most the first five indicators are stored.
    const char* doraInd = nullptr;  // indicators shown (default: one that hits nothing)
    const char* uraInd = nullptr;
    // Set by the first Play, so later Play calls on the same table continue the game with
    // KyokuStart only.
    bool started = false;

    CTable() {
        SetPredefinedRule(&rule, 0, 0);
        dora.nokori = 50;
    }

    // Plays the hand up to its win and leaves the calculator's context set. The game starts with
    // the first hand; later hands continue it.
    void Play(const SWin& w) {
        const std::vector<int> hand = Tiles(w.hand);
        const std::vector<SMeld> melds = Melds(w.melds);
        // .at(0) throws on an empty win text rather than reading outside the vector.
        const int win = Tiles(w.win).at(0);
        // Adding 4 before the second % keeps the value in 0..3, since % of a negative number is
        // negative in C++. For kaze 3: -1 % 4 is -1, then 3, then seat 4.
        const int oya = ((kMe - w.kaze) % 4 + 4) % 4 + 1;

        // The finished hand, to pick tiles that never matter: a filler the player draws or holds
        // only to discard it, and a dora indicator that hits nothing.
        int all[MJ_KIND_COUNT] = {};
        // Counts by kind. all holds the finished hand: the concealed tiles, the winning tile and
        // every meld tile. concealed holds only the tiles held before the win. Both decide which
        // kinds are free to serve as filler and as a harmless indicator.
        int concealed[MJ_KIND_COUNT] = {};
        for (int t : hand)
            ++concealed[MJ_PAI_KIND(t)];
        for (int k = 0; k < MJ_KIND_COUNT; ++k)
            all[k] = concealed[k];
        ++all[MJ_PAI_KIND(win)];
        for (const SMeld& m : melds) {
            for (int t : m.tiles)
                ++all[MJ_PAI_KIND(t)];
        }
        // The waits of the concealed part before the win. A filler of a waiting kind is discarded
        // on the way and could make the player furiten, which only the FURITEN flag should do.
        int mati[MJ_MATI_MAX];
        const int matiCount = MJ_GetMati(concealed, static_cast<int>(hand.size()), nullptr, mati);
        // A kind can be filler only if it is valid, absent from the finished hand and not a wait.
        // Drawing, holding and discarding it then changes neither the hand's shape nor the counts
        // of four.
        const auto unused = [&](int k) {
            if (!MJ_IsValidKind(k) || all[k] != 0) return false;
            for (int i = 0; i < matiCount; ++i)
                if (mati[i] == k) return false;
            return true;
        };
        int filler = 0;
        // Honours 31 to 37 are tried first, as in the random tests where they serve as the riichi
        // discard, then suited kinds. The first free kind is taken.
        for (int k : {31, 32, 33, 34, 35, 36, 37, 1, 9, 11, 19, 21, 29, 2, 5, 8, 12, 15, 18, 22, 25, 28}) {
            if (unused(k)) {
                filler = k;
                break;
            }
        }
        // A fatal failure here returns from Play only. Score still calls Keisan afterwards.
        ASSERT_NE(filler, 0);

        // The 13 dealt tiles: the concealed hand plus, for each meld, what the player holds before
        // calling. For chi, pon and kakan that is the two tiles that meet the called one, plus a
        // filler thrown right after the call. For minkan it is the three matching tiles; for ankan
        // three tiles, with the fourth drawn later. Example: "456p678s55m34s" (10 tiles) with
        // chi234m deals 3m, 4m and the filler, 13 in all.
        std::vector<int> deal = hand;
        for (const SMeld& m : melds) {
            switch (m.type) {
                case FUURO_CHIE:
                case FUURO_PON:
                case FUURO_KAKAN:
                    // For kakan, tiles[0] is first called as a pon; tiles[3] is drawn later and
                    // added.
                    deal.insert(deal.end(), {m.tiles[1], m.tiles[2], filler});
                    break;
                case FUURO_MINKAN:
                    deal.insert(deal.end(), {m.tiles[1], m.tiles[2], m.tiles[3]});
                    break;
                default:
                    deal.insert(deal.end(), {m.tiles[0], m.tiles[1], m.tiles[2]});
                    break;
            }
        }
        // The hand and melds printed with this assertion identify the case with the wrong tile
        // count.
        ASSERT_EQ(deal.size(), 13u) << w.hand << " " << w.melds;

        // GameStart runs once per table. A test that plays several hands on one table, as the
        // dealer's eighth-win test does, keeps the player control's game state between them.
        if (!started) {
            ASSERT_TRUE(player.GameStart(rule, kMe, kMe, 25000));
            started = true;
        }
        // The same dealer and the round wind also go into kyoku, which SetContext passes to the
        // calculator alongside the player control.
        ASSERT_TRUE(player.KyokuStart(deal.data(), oya, 25000));
        kyoku.oya = oya;
        kyoku.bakaze = w.bakaze;

        // One ordinary turn of the winner. An ASSERT inside the lambda returns only from the
        // lambda, so Play carries on after a failed draw or discard.
        const auto drawAndDiscard = [&](int tile) {
            ASSERT_TRUE(player.Tumo(kMe, tile));
            ASSERT_TRUE(player.SuteHai(kMe, SSuteInf{tile, 0, 0}));
        };
        // The opening turn keeps the win off the first draw, so first-turn yaku appear only with
        // FIRST_TURN or DOUBLE_RIICHI. With FURITEN, the tile drawn and thrown is of the winning
        // kind.
        if (!(w.how & (FIRST_TURN | DOUBLE_RIICHI))) drawAndDiscard(w.how & FURITEN ? win : filler);

        for (size_t i = 0; i < melds.size(); ++i) {
            const SMeld& m = melds[i];
            // The giver's position as seen from the winner, passed with the call. Concealed and
            // added kans pass 0 instead.
            const int pos = (m.from - kMe + 4) % 4;
            // Builds the call record {type, giver, position, called tile, three tiles} and sends
            // it with CmdNaki. The meld index in the message names the call that failed.
            const auto call = [&](int type, int from, int fromPos, int tile, std::array<int, 3> hai) {
                SFuuro f{type, from, fromPos, tile, {hai[0], hai[1], hai[2]}};
                ASSERT_TRUE(player.CmdNaki(kMe, f)) << "meld " << i;
            };
            // Handles chi, pon and the pon under a kakan. The giver discards the called tile, the
            // call takes it, and the filler dealt for this meld is thrown at once, keeping the
            // tile count right for the next draw. Chi and pon stop here through continue; only
            // kans reach the replacement draw below.
            if (m.type == FUURO_CHIE || m.type == FUURO_PON || m.type == FUURO_KAKAN) {
                ASSERT_TRUE(player.SuteHai(m.from, SSuteInf{m.tiles[0], 1, 0}));
                call(m.type == FUURO_CHIE ? FUURO_CHIE : FUURO_PON, m.from, pos, m.tiles[0],
                     {m.tiles[0], m.tiles[1], m.tiles[2]});
                ASSERT_TRUE(player.SuteHai(kMe, SSuteInf{filler, 1, 0}));
                if (m.type != FUURO_KAKAN) continue;
                // The added kan: the fourth tile is drawn on a later turn and declared on the
                // winner's own pon, with no giver.
                ASSERT_TRUE(player.Tumo(kMe, m.tiles[3]));
                call(FUURO_KAKAN, kMe, 0, m.tiles[3], {0, 0, 0});
            } else if (m.type == FUURO_MINKAN) {
                ASSERT_TRUE(player.SuteHai(m.from, SSuteInf{m.tiles[0], 1, 0}));
                call(FUURO_MINKAN, m.from, pos, m.tiles[0], {m.tiles[1], m.tiles[2], m.tiles[3]});
            } else {
                // A concealed kan: tiles[3] is drawn and declared with the three dealt tiles.
                ASSERT_TRUE(player.Tumo(kMe, m.tiles[3]));
                call(FUURO_ANKAN, kMe, 0, m.tiles[3], {m.tiles[0], m.tiles[1], m.tiles[2]});
            }
            // The replacement draw, unless it is the winning tile.
            if (!((w.how & RINSHAN) && i + 1 == melds.size())) drawAndDiscard(filler);
        }

        // Riichi is declared on a drawn filler, and OPEN_RIICHI passes true for an open
        // declaration. With DOUBLE_RIICHI no turn came before, so the declaration is the first
        // discard. Without IPPATSU one more ordinary turn follows, so the win does not come right
        // after the declaration.
        if (w.how & (RIICHI | DOUBLE_RIICHI | OPEN_RIICHI)) {
            ASSERT_TRUE(player.Tumo(kMe, filler));
            ASSERT_TRUE(player.SuteHaiRiiti(kMe, SSuteInf{filler, 0, 1}, (w.how & OPEN_RIICHI) != 0));
            if (!(w.how & IPPATSU)) drawAndDiscard(filler);
        }

        // RINSHAN wins are drawn like TSUMO ones, right after the last kan with no replacement
        // filler in between. With CHANKAN, seat 4 adds the winning tile to a kan, and that becomes
        // the last action. Otherwise seat 4 discards the winning tile.
        if (w.how & (TSUMO | RINSHAN)) {
            ASSERT_TRUE(player.Tumo(kMe, win));
            last = {kMe, LAST_TUMO, win};
        } else if (w.how & CHANKAN) {
            ASSERT_TRUE(player.CmdNaki(kToimen, SFuuro{FUURO_KAKAN, kToimen, 0, win, {0, 0, 0}}));
            last = {kToimen, LAST_KAN, win};
        } else {
            ASSERT_TRUE(player.SuteHai(kToimen, SSuteInf{win, 1, 0}));
            last = {kToimen, LAST_SUTE, win};
        }

        // An empty live wall turns a drawn win into the last-tile draw and a ron into the last
        // discard. The replacement-draw case still expects no last-tile yaku.
        if (w.how & LAST_TILE) dora.nokori = 0;
        // Given indicators replace the default. doraCount takes the number of indicators in the
        // text, while at most the first five are stored.
        if (doraInd) {
            const std::vector<int> d = Tiles(doraInd);
            dora.doraCount = static_cast<int>(d.size());
            for (size_t i = 0; i < d.size() && i < 5; ++i)
                dora.dora[i] = d[i];
        } else {
            // The default is the first valid kind whose next tile (MJ_DoraNext) the finished hand
            // lacks. It is the only indicator and also the ura, so neither adds han.
            for (int k = 1; k < MJ_KIND_COUNT; ++k) {
                if (MJ_IsValidKind(k) && all[MJ_DoraNext(k)] == 0) {
                    dora.doraCount = 1;
                    dora.dora[0] = dora.ura[0] = k;
                    break;
                }
            }
        }
        // Overrides only the ura slots given, after the default, and leaves doraCount alone. The
        // dora tests expect ura in a second slot to count only when doraInd shows two indicators.
        if (uraInd) {
            const std::vector<int> u = Tiles(uraInd);
            for (size_t i = 0; i < u.size() && i < 5; ++i)
                dora.ura[i] = u[i];
        }
        // Tests that change kyoku, dora or last after Play call SetContext again before scoring,
        // as the fault tests and the shown-indicator test do.
        calc.SetContext(player, rule, kyoku, dora, last);
    }

    // Plays the hand and runs Keisan into a zeroed record. The tests expect a return of 1 for
    // chombo and nine-terminals results too. The fault tests show 0 for a missing context or for
    // seats off the table.
    SAgariInf Score(const SWin& w) {
        Play(w);
        SAgariInf out{};
        // A return other than 1 is recorded without stopping, so the caller still compares the
        // record's fields.
        EXPECT_EQ(calc.Keisan(&out), 1);
        return out;
    }
};

// ---- Yaku ------------------------------------------------------------------------------------

struct SYakuCase {
    const char* name;
    SWin win;
    Yaku yaku;
    // These are the record's own fields. point is what the discarder pays on a ron, and the
    // dealer's share on a non-dealer's tsumo: 1 han 30 fu reads 1000 by ron and 500 by tsumo.
    int han, fu, point;
    // Applied in order before the hand is played. An empty list keeps the predefined rule.
    std::vector<SSwitch> rules = {};
};

// Each case gets its own table, so switches and game state never carry over between cases.
// SCOPED_TRACE puts the case name on every failure inside the loop.
void RunYakuCases(const std::vector<SYakuCase>& cases) {
    for (const SYakuCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        for (const SSwitch& s : c.rules)
            t.rule.*s.field = s.value;
        const SAgariInf a = t.Score(c.win);
        EXPECT_EQ(Describe(YakuOf(a)), Describe(c.yaku));
        EXPECT_EQ(a.han, c.han);
        EXPECT_EQ(a.fu, c.fu);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(a.cha, kMe);
    }
}

// Turns ippatsu off, so the same riichi-ippatsu win lists riichi alone at 1 han.
const SSwitch kNoIppatsu{&SRule::ippatuNasi, 1};

// Non-dealer ron values here are 1300 for 1 han 40 fu, 2600 for 2 han and 5200 for 3 han; tsumo
// values are the dealer's share. The menzen tsumo on this hand has 20 + 2 for the draw + 2 for the
// closed wait = 24 fu, rounded up to 30. That gives 1 han 30 fu and 500.
TEST(MahjongCalculatorYaku, RiichiAndTheSituationOfTheWin) {
    // A closed hand waiting on 2p in the middle of 1-3p: 30 + 2 fu -> 40.
    const char* kanchan = "123m456p678s99m13p";
    // With the last tile, a tsumo adds haitei (2 han 30 fu, dealer pays 1000) and a riichi ron
    // adds houtei (2 han 40 fu, 2600). The replacement draw with an empty live wall still lists
    // only rinshan and tsumo.
    RunYakuCases({
        {"riichi", {kanchan, "", "2p", RIICHI}, {{YAKU_RIITI, 1}}, 1, 40, 1300},
        {"double riichi", {kanchan, "", "2p", DOUBLE_RIICHI}, {{YAKU_DABURII, 2}}, 2, 40, 2600},
        {"open riichi", {kanchan, "", "2p", OPEN_RIICHI}, {{YAKU_OPENRIITI, 2}}, 2, 40, 2600},
        {"open double riichi",
         {kanchan, "", "2p", DOUBLE_RIICHI | OPEN_RIICHI},
         {{YAKU_OPENDABURII, 3}},
         3,
         40,
         5200},
        {"ippatsu", {kanchan, "", "2p", RIICHI | IPPATSU}, {{YAKU_RIITI, 1}, {YAKU_IPPATU, 1}}, 2, 40, 2600},
        {"ippatsu switched off",
         {kanchan, "", "2p", RIICHI | IPPATSU},
         {{YAKU_RIITI, 1}},
         1,
         40,
         1300,
         {kNoIppatsu}},
        {"menzen tsumo", {kanchan, "", "2p", TSUMO}, {{YAKU_TUMO, 1}}, 1, 30, 500},
        {"robbing a kan", {kanchan, "", "2p", CHANKAN}, {{YAKU_TYANKAN, 1}}, 1, 40, 1300},
        {"last tile drawn",
         {kanchan, "", "2p", TSUMO | LAST_TILE},
         {{YAKU_TUMO, 1}, {YAKU_HAITEI, 1}},
         2,
         30,
         1000},
        {"last discard",
         {kanchan, "", "2p", RIICHI | LAST_TILE},
         {{YAKU_RIITI, 1}, {YAKU_HOUTEI, 1}},
         2,
         40,
         2600},
        // 20 + 2 tsumo + 2 kanchan + 16 for the concealed kan of a simple.
        {"replacement draw",
         {"123m456p99m13p", "ankan7777s", "2p", RINSHAN},
         {{YAKU_RINSYAN, 1}, {YAKU_TUMO, 1}},
         2,
         40,
         1300},
        {"replacement draw as the last tile is no haitei",
         {"123m456p99m13p", "ankan7777s", "2p", RINSHAN | LAST_TILE},
         {{YAKU_RINSYAN, 1}, {YAKU_TUMO, 1}},
         2,
         40,
         1300},
    });
}

// Limits below mangan depend on fu. The 7-han full flush is haneman (12000), and little three
// dragons at 4 han 50 fu reach mangan (8000) on a non-dealer ron. Chombo cases list
// YAKU_CHONBO_YAKUNASI alone at 0 han, 0 fu and -12000.
TEST(MahjongCalculatorYaku, HandShapes) {
    // Seven pairs is fixed at 25 fu, paying 1600 at 2 han and 6400 at 4 han with all terminals and
    // honours. The called three colour run, straight and terminal hands lose one han, and the open
    // flushes go from 3 to 2 and from 6 to 5.
    RunYakuCases({
        {"pinfu ron", {"234m456p678s99m34s", "", "5s"}, {{YAKU_PINFU, 1}}, 1, 30, 1000},
        {"pinfu tsumo",
         {"234m456p678s99m34s", "", "5s", TSUMO},
         {{YAKU_TUMO, 1}, {YAKU_PINFU, 1}},
         2,
         20,
         700},
        {"no pinfu on tsumo by rule",
         {"234m456p678s99m34s", "", "5s", TSUMO},
         {{YAKU_TUMO, 1}},
         1,
         30,
         500,
         {{&SRule::pinzumoNasi, 1}}},
        {"pinfu and all simples",
         {"234m456p678s55m34s", "", "5s"},
         {{YAKU_PINFU, 1}, {YAKU_TANYAO, 1}},
         2,
         30,
         2000},
        {"open all simples", {"456p678s55m34s", "chi234m", "5s"}, {{YAKU_TANYAO, 1}}, 1, 30, 1000},
        {"open all simples without kuitan is a chombo",
         {"456p678s55m34s", "chi234m", "5s"},
         {{YAKU_CHONBO_YAKUNASI, 0}},
         0,
         0,
         -12000,
         {{&SRule::kuitanNasi, 1}}},
        // 30 + 8 (1m) + 4 + 4; the winning 6m completes a run.
        {"three concealed triplets", {"111m333p555s99p78m", "", "6m"}, {{YAKU_SANANKOU, 2}}, 2, 50, 3200},
        // 5s could complete 5-5-5 or the run 4-5-6: read as the closed wait, the triplet stays concealed.
        {"a winning tile inside a run keeps the triplet concealed",
         {"111m333p456s99p55s", "", "5s", RIICHI},
         {{YAKU_RIITI, 1}, {YAKU_SANANKOU, 2}},
         3,
         50,
         6400},
        // 30 + 8 + 4 + 2 for the triplet the discard completed.
        {"a triplet completed by ron is not concealed",
         {"111m333p678s99p55s", "", "5s", RIICHI},
         {{YAKU_RIITI, 1}},
         1,
         50,
         1600},
        {"the same hand self-drawn",
         {"111m333p678s99p55s", "", "5s", TSUMO},
         {{YAKU_TUMO, 1}, {YAKU_SANANKOU, 2}},
         3,
         40,
         2600},
        {"triple triplet", {"222m222p456m9p", "pon222s", "9p"}, {{YAKU_SANSYOKUDOUKOU, 2}}, 2, 40, 2600},
        {"three consecutive triplets need their switch",
         {"444m555m78p99s", "pon333m", "6p"},
         {{YAKU_CHONBO_YAKUNASI, 0}},
         0,
         0,
         -12000},
        {"three consecutive triplets",
         {"444m555m78p99s", "pon333m", "6p"},
         {{YAKU_SANRENKOU, 2}},
         2,
         30,
         2000,
         {{&SRule::sanrenkou, 1}}},
        // 20 + 8 (open kan 5p) + 16 (closed kan 7s) + 16 (open kan 9m).
        {"three kans",
         {"34m55s", "minkan5555p ankan7777s minkan9999m", "2m"},
         {{YAKU_SANKANTU, 2}},
         2,
         60,
         3900},
        {"little three dragons",
         {"555z666z77z123m45p", "", "3p"},
         {{YAKU_SYOUSANGEN, 2}, {YAKU_HAKU, 1}, {YAKU_HATU, 1}},
         4,
         50,
         8000},
        {"twice two identical runs, not seven pairs",
         {"223344m556677p9s", "", "9s"},
         {{YAKU_RYANPEIKOU, 3}},
         3,
         40,
         5200},
        {"two identical runs", {"223344m567p678s9s", "", "9s"}, {{YAKU_IIPEIKOU, 1}}, 1, 40, 1300},
        {"three colour run",
         {"123m123p23s456m99p", "", "1s"},
         {{YAKU_PINFU, 1}, {YAKU_SANSYOKU, 2}},
         3,
         30,
         3900},
        {"three colour run open", {"123m456m99p23p", "chi123s", "1p"}, {{YAKU_SANSYOKU_KUI, 1}}, 1, 30, 1000},
        {"straight", {"123456789m45p99s", "", "6p"}, {{YAKU_PINFU, 1}, {YAKU_ITTUU, 2}}, 3, 30, 3900},
        {"straight open", {"456789m45p99s", "chi123m", "6p"}, {{YAKU_ITTUU_KUI, 1}}, 1, 30, 1000},
        // 30 + 2 (3s ends 1-2-3) + 8 (East).
        {"outside hand", {"123m789p111z99s12s", "", "3s"}, {{YAKU_TYANTA, 2}, {YAKU_TON, 1}}, 3, 40, 5200},
        {"outside hand open",
         {"789p111z99s12s", "chi123m", "3s"},
         {{YAKU_TYANTA_KUI, 1}, {YAKU_TON, 1}},
         2,
         30,
         2000},
        {"terminals in every set", {"123m789p789s99m12s", "", "3s"}, {{YAKU_JUNTYAN, 3}}, 3, 40, 5200},
        {"terminals in every set open",
         {"123m789s99m12s", "chi789p", "3s"},
         {{YAKU_JUNTYAN_KUI, 2}},
         2,
         30,
         2000},
        // 20 + 8 + 8 + 4 (1s completed by ron) + 4 (called East).
        {"all terminals and honours",
         {"111m999p99s11s", "pon111z", "1s"},
         {{YAKU_HONROUTOU, 2}, {YAKU_TOITOI, 2}, {YAKU_TON, 1}},
         5,
         50,
         8000},
        {"all terminals and honours as seven pairs",
         {"11m99m11p99p11s99s1z", "", "1z"},
         {{YAKU_HONROUTOU, 2}, {YAKU_TIITOITU, 2}},
         4,
         25,
         6400},
        {"all triplets",
         {"222m333p88m66p", "pon444s", "8m"},
         {{YAKU_TANYAO, 1}, {YAKU_TOITOI, 2}},
         3,
         40,
         5200},
        {"half flush open", {"123m456m78m99m", "pon333z", "6m"}, {{YAKU_HONIISOU_KUI, 2}}, 2, 30, 2000},
        {"half flush", {"123m456m78m99m333z", "", "6m"}, {{YAKU_HONIISOU, 3}}, 3, 40, 5200},
        {"full flush open", {"234p567p88p34p", "pon111p", "5p"}, {{YAKU_TINIISOU_KUI, 5}}, 5, 30, 8000},
        {"full flush", {"123p234p456p78p99p", "", "6p"}, {{YAKU_PINFU, 1}, {YAKU_TINIISOU, 6}}, 7, 30, 12000},
        {"seven pairs", {"1122m3344p5566s7z", "", "7z"}, {{YAKU_TIITOITU, 2}}, 2, 25, 1600},
    });
}

// With kaze 3 the dealer is seat 4 and the winner sits West. kaze 1 with bakaze 1 makes him the
// dealer holding a double East: 2 han 40 fu, paid 3900 by ron.
TEST(MahjongCalculatorYaku, ValueHonoursBySeatAndRound) {
    // The honour triplet is concealed: 30 + 8 -> 40 fu.
    RunYakuCases({
        {"East of the round", {"111z123m456p78s99s", "", "6s"}, {{YAKU_TON, 1}}, 1, 40, 1300},
        {"South of the seat", {"222z123m456p78s99s", "", "6s"}, {{YAKU_NAN, 1}}, 1, 40, 1300},
        {"West is nobody's wind here",
         {"333z123m456p78s99s", "", "6s"},
         {{YAKU_CHONBO_YAKUNASI, 0}},
         0,
         0,
         -12000},
        {"West of the seat", {"333z123m456p78s99s", "", "6s", 0, 3}, {{YAKU_SYA, 1}}, 1, 40, 1300},
        {"North of the seat", {"444z123m456p78s99s", "", "6s", 0, 4}, {{YAKU_PEI, 1}}, 1, 40, 1300},
        {"double East (dealer)", {"111z123m456p78s99s", "", "6s", 0, 1, 1}, {{YAKU_DABUTON, 2}}, 2, 40, 3900},
        {"double South", {"222z123m456p78s99s", "", "6s", 0, 2, 2}, {{YAKU_DABUNAN, 2}}, 2, 40, 2600},
        {"double West", {"333z123m456p78s99s", "", "6s", 0, 3, 3}, {{YAKU_DABUSYA, 2}}, 2, 40, 2600},
        {"double North", {"444z123m456p78s99s", "", "6s", 0, 4, 4}, {{YAKU_DABUPEI, 2}}, 2, 40, 2600},
        {"white", {"555z123m456p78s99s", "", "6s"}, {{YAKU_HAKU, 1}}, 1, 40, 1300},
        {"green", {"666z123m456p78s99s", "", "6s"}, {{YAKU_HATU, 1}}, 1, 40, 1300},
        {"red", {"777z123m456p78s99s", "", "6s"}, {{YAKU_TYUN, 1}}, 1, 40, 1300},
    });
}

// Ten entries fill the list here: riichi, ippatsu and houtei from the flags, then seven yaku of
// the hand, 16 han in all.
TEST(MahjongCalculatorYaku, MoreEntriesThanTheRecordHolds) {
    // Ten entries fill the record; the dora that would be the eleventh still counts towards han.
    CTable t;
    t.doraInd = "8m";
    // Indicator 8m points at 9m, held three times as the pair plus the winning tile. Those are the
    // 3 han added to the 16 listed.
    const SAgariInf a = t.Score({"111m99m555z666z77z", "", "9m", RIICHI | IPPATSU | LAST_TILE});
    EXPECT_EQ(Describe(YakuOf(a)), Describe({{YAKU_RIITI, 1},
                                             {YAKU_IPPATU, 1},
                                             {YAKU_HOUTEI, 1},
                                             {YAKU_SANANKOU, 2},
                                             {YAKU_SYOUSANGEN, 2},
                                             {YAKU_HONROUTOU, 2},
                                             {YAKU_HONIISOU, 3},
                                             {YAKU_TOITOI, 2},
                                             {YAKU_HAKU, 1},
                                             {YAKU_HATU, 1}}));
    EXPECT_EQ(a.han, 16 + 3);
}

// Some hands read more than one way, with different scores. CompareAgari, tested below, orders
// results by points, then han, then fu.
TEST(MahjongCalculatorYaku, BestReadingOfTheHand) {
    RunYakuCases({
        // Three triplets (sanankou, 50 fu: 6400) beat three identical runs (iipeikou: 2600).
        {"triplets",
         {"111222333m456p7p", "", "7p", RIICHI},
         {{YAKU_RIITI, 1}, {YAKU_SANANKOU, 2}},
         3,
         50,
         6400},
        // Runs (pinfu, iipeikou, junchan: mangan) beat triplets (sanankou, 50 fu: 3200).
        {"runs",
         {"111222333m78p99s", "", "9p"},
         {{YAKU_PINFU, 1}, {YAKU_IIPEIKOU, 1}, {YAKU_JUNTYAN, 3}},
         5,
         30,
         8000},
    });
}

// ---- Fu --------------------------------------------------------------------------------------

struct SFuCase {
    // Like SYakuCase without the yaku list and han. Only fu and the non-dealer's or dealer's point
    // are compared.
    const char* name;
    SWin win;
    int fu, point;
    std::vector<SSwitch> rules = {};
};

// A closed ron counts from 30 and other hands from 20, and totals round up to the next ten, so 32
// becomes 40 and 62 becomes 70. Most cases add riichi for a yaku and are 1-han non-dealer rons:
// 1000 at 30 fu, 1300 at 40, 1600 at 50 and 2300 at 70.
TEST(MahjongCalculatorFu, EveryComponentAndTheRounding) {
    // Makes a double wind pair worth 4 fu instead of 2. The dealer's pair case moves from 40 to 50
    // fu and from 2000 to 2400.
    const SSwitch renpuu{&SRule::renpuuhai4fu, 1};
    const SFuCase cases[] = {
        {"closed ron, closed wait: 30 + 2", {"123m456p678s99m13p", "", "2p", RIICHI}, 40, 1300},
        {"closed ron, edge wait: 30 + 2", {"123m456p678s99m12p", "", "3p", RIICHI}, 40, 1300},
        {"closed ron, edge wait on 7-8-9 (no pinfu): 30 + 2",
         {"123m456p678s99m89s", "", "7s", RIICHI},
         40,
         1300},
        // 30 + 8 + 2 (white pair); 1s on 2-3 is a two-sided wait.
        {"two-sided wait on 1-2-3 is no fu", {"999m456p678m55z23s", "", "1s", RIICHI}, 40, 1300},
        {"closed ron, single wait: 30 + 2", {"123m456p678s789m5p", "", "5p", RIICHI}, 40, 1300},
        {"dragon pair: 30 + 2", {"234m456p678s55z34s", "", "5s", RIICHI}, 40, 1300},
        {"seat wind pair: 30 + 2", {"234m456p678s22z34s", "", "5s", RIICHI}, 40, 1300},
        {"round wind pair: 30 + 2", {"234m456p678s11z34s", "", "5s", RIICHI}, 40, 1300},
        {"another wind pair is no fu (pinfu)", {"234m456p678s33z34s", "", "5s", RIICHI}, 30, 2000},
        // The dealer's double East pair: 30 + 8 + 2, or + 4 with renpuuhai4fu.
        {"double wind pair", {"999m456p678s11z34s", "", "5s", RIICHI, 1, 1}, 40, 2000},
        {"double wind pair worth 4", {"999m456p678s11z34s", "", "5s", RIICHI, 1, 1}, 50, 2400, {renpuu}},
        {"two concealed terminal triplets: 30 + 8 + 8", {"111m999p678s55m34s", "", "5s", RIICHI}, 50, 1600},
        {"two concealed simple triplets: 30 + 4 + 4", {"222m444p678s99m34s", "", "5s", RIICHI}, 40, 1300},
        // 30 + 4 (9m completed by the discard) + 2 (white pair) + 4 (2p).
        {"terminal triplet completed by ron", {"222p456s678m99m55z", "", "9m", RIICHI}, 40, 1300},
        // 30 + 8 + 2 (5p completed by the discard).
        {"simple triplet completed by ron", {"111m456s678m99m55p", "", "5p", RIICHI}, 40, 1300},
        {"self-draw: 20 + 2 + 8 + 2", {"111m456p678s99m13p", "", "2p", TSUMO}, 40, 700},
        // 20 + 4 (red) + 4 (1m) + 2 (5p) + 2 closed wait.
        {"called triplets", {"46s99p", "pon777z pon111m pon555p", "5s"}, 40, 1300},
        {"open kans of simples: 20 + 8 + 8", {"234m88m34s", "minkan5555p minkan6666s", "2s"}, 40, 1300},
        {"added kan of an honour: 20 + 16", {"234m678s22p34s", "kakan5555z", "5s"}, 40, 1300},
        {"concealed kan of a simple: 30 + 16", {"456p678s99m34s", "ankan2222m", "5s", RIICHI}, 50, 1600},
        {"concealed kan of a terminal: 30 + 32", {"456p678s99m34s", "ankan1111m", "5s", RIICHI}, 70, 2300},
        {"open hand without fu counts 30", {"456p678s55m34s", "chi234m", "5s"}, 30, 1000},
    };
    // A fresh table per case, as in RunYakuCases. The han behind each expected point appears only
    // in the case name or comment.
    for (const SFuCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        for (const SSwitch& s : c.rules)
            t.rule.*s.field = s.value;
        const SAgariInf a = t.Score(c.win);
        EXPECT_EQ(a.fu, c.fu);
        EXPECT_EQ(a.point, c.point);
    }
}

// ---- Payments --------------------------------------------------------------------------------

struct SPayCase {
    const char* name;
    SWin win;
    // Indicator text as for CTable::doraInd; null keeps the default that hits nothing.
    const char* dora;
    // mangan is the limit class, MANGAN_NONE below mangan. pointKo is the share of each non-dealer
    // on a non-dealer's tsumo and 0 otherwise.
    int han, fu, mangan, point, pointKo;
    // Change per seat, indexed by seat - 1, so the winner's gain is at index 1.
    std::array<int, 4> move;
    std::vector<SSwitch> rules = {};
    // Written to kyoku.honba before the hand is played.
    int honba = 0;
};

// Also checks furikomi: 0 for a drawn win and seat 4 otherwise. & binds tighter than ?:, so the
// condition reads the TSUMO bit.
void RunPayCases(const std::vector<SPayCase>& cases) {
    for (const SPayCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        for (const SSwitch& s : c.rules)
            t.rule.*s.field = s.value;
        t.doraInd = c.dora;
        t.kyoku.honba = c.honba;
        const SAgariInf a = t.Score(c.win);
        EXPECT_EQ(a.han, c.han);
        EXPECT_EQ(a.fu, c.fu);
        EXPECT_EQ(a.mangan, c.mangan);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(a.pointKo, c.pointKo);
        EXPECT_EQ((std::array<int, 4>{a.move[0], a.move[1], a.move[2], a.move[3]}), c.move);
        EXPECT_EQ(a.furikomi, c.win.how & TSUMO ? 0 : kToimen);
    }
}

// An open all-simples hand of 30 fu and 1 han; indicator 1p adds one dora (2p), 4s two (5s).
constexpr SWin kOpenRon{"567p678s55s34p", "chi234m", "2p"};
// Drawn, the same open hand stays at 30 fu (20 + 2, rounded up). In the Oya variants, kaze 1 makes
// the winner the dealer.
constexpr SWin kOpenTsumo{"567p678s55s34p", "chi234m", "2p", TSUMO};
constexpr SWin kOpenRonOya{"567p678s55s34p", "chi234m", "2p", 0, 1};
constexpr SWin kOpenTsumoOya{"567p678s55s34p", "chi234m", "2p", TSUMO, 1};
// With ruleKind 1, 4 han 30 fu stays below mangan (7700, or 11600 for the dealer), where the
// predefined rule rounds it up to 8000.
const SSwitch kCompetition{&SRule::ruleKind, 1};

// Indicator texts stack: "4s4s" is two 4s indicators worth two dora each, so 1 + 4 = 5 han. The
// bands run from 5 han at mangan 8000, through 6-7 at 12000 and 8-10 at 16000, to 11 at 24000. A
// ron moves point from seat 4 to seat 2 and leaves seats 1 and 3 at 0.
TEST(MahjongCalculatorPayment, NonDealerRon) {
    // The case with three counters expects the same 1000 as with none, so no counter bonus is part
    // of these results.
    RunPayCases({
        {"1 han", kOpenRon, nullptr, 1, 30, MANGAN_NONE, 1000, 0, {0, 1000, 0, -1000}},
        {"counters are left to the server",
         kOpenRon,
         nullptr,
         1,
         30,
         MANGAN_NONE,
         1000,
         0,
         {0, 1000, 0, -1000},
         {},
         3},
        {"2 han", kOpenRon, "1p", 2, 30, MANGAN_NONE, 2000, 0, {0, 2000, 0, -2000}},
        {"3 han", kOpenRon, "4s", 3, 30, MANGAN_NONE, 3900, 0, {0, 3900, 0, -3900}},
        {"4 han 30 fu rounds up", kOpenRon, "4s1p", 4, 30, MANGAN_MANGAN, 8000, 0, {0, 8000, 0, -8000}},
        {"4 han 30 fu in competition",
         kOpenRon,
         "4s1p",
         4,
         30,
         MANGAN_NONE,
         7700,
         0,
         {0, 7700, 0, -7700},
         {kCompetition}},
        {"4 han 30 fu in competition without open tanyao rule",
         kOpenRon,
         "4s1p",
         4,
         30,
         MANGAN_NONE,
         7700,
         0,
         {0, 7700, 0, -7700},
         {{&SRule::ruleKind, 2}}},
        {"5 han", kOpenRon, "4s4s", 5, 30, MANGAN_MANGAN, 8000, 0, {0, 8000, 0, -8000}},
        {"6 han", kOpenRon, "4s4s1p", 6, 30, MANGAN_HANEMAN, 12000, 0, {0, 12000, 0, -12000}},
        {"7 han", kOpenRon, "4s4s4s", 7, 30, MANGAN_HANEMAN, 12000, 0, {0, 12000, 0, -12000}},
        {"8 han", kOpenRon, "4s4s4s1p", 8, 30, MANGAN_BAIMAN, 16000, 0, {0, 16000, 0, -16000}},
        {"10 han", kOpenRon, "4s4s4s4s1p", 10, 30, MANGAN_BAIMAN, 16000, 0, {0, 16000, 0, -16000}},
        {"11 han", kOpenRon, "4s4s4s4s4s", 11, 30, MANGAN_SANBAIMAN, 24000, 0, {0, 24000, 0, -24000}},
        {"40 fu",
         {"123m456p678s99m13p", "", "2p", RIICHI},
         nullptr,
         1,
         40,
         MANGAN_NONE,
         1300,
         0,
         {0, 1300, 0, -1300}},
    });
}

// The dealer's ron pays about 1.5 times the non-dealer's: 1500, 2900 and 5800, then 12000, 18000,
// 24000 and 36000 for the limits.
TEST(MahjongCalculatorPayment, DealerRon) {
    RunPayCases({
        {"1 han", kOpenRonOya, nullptr, 1, 30, MANGAN_NONE, 1500, 0, {0, 1500, 0, -1500}},
        {"2 han", kOpenRonOya, "1p", 2, 30, MANGAN_NONE, 2900, 0, {0, 2900, 0, -2900}},
        {"3 han", kOpenRonOya, "4s", 3, 30, MANGAN_NONE, 5800, 0, {0, 5800, 0, -5800}},
        {"4 han 30 fu rounds up", kOpenRonOya, "4s1p", 4, 30, MANGAN_MANGAN, 12000, 0, {0, 12000, 0, -12000}},
        {"4 han 30 fu in competition",
         kOpenRonOya,
         "4s1p",
         4,
         30,
         MANGAN_NONE,
         11600,
         0,
         {0, 11600, 0, -11600},
         {kCompetition}},
        {"6 han", kOpenRonOya, "4s4s1p", 6, 30, MANGAN_HANEMAN, 18000, 0, {0, 18000, 0, -18000}},
        {"8 han", kOpenRonOya, "4s4s4s1p", 8, 30, MANGAN_BAIMAN, 24000, 0, {0, 24000, 0, -24000}},
        {"11 han", kOpenRonOya, "4s4s4s4s4s", 11, 30, MANGAN_SANBAIMAN, 36000, 0, {0, 36000, 0, -36000}},
        {"40 fu",
         {"123m456p678s99m13p", "", "2p", RIICHI, 1},
         nullptr,
         1,
         40,
         MANGAN_NONE,
         2000,
         0,
         {0, 2000, 0, -2000}},
    });
}

// The winner gains point + 2 × pointKo: 500 + 2 × 300 = 1100 at 1 han 30 fu, and 3900 + 2 × 2000 =
// 7900 in competition.
TEST(MahjongCalculatorPayment, NonDealerTsumo) {
    // The dealer (seat 1) pays point, the others pointKo each.
    RunPayCases({
        {"1 han", kOpenTsumo, nullptr, 1, 30, MANGAN_NONE, 500, 300, {-500, 1100, -300, -300}},
        {"2 han", kOpenTsumo, "1p", 2, 30, MANGAN_NONE, 1000, 500, {-1000, 2000, -500, -500}},
        {"3 han", kOpenTsumo, "4s", 3, 30, MANGAN_NONE, 2000, 1000, {-2000, 4000, -1000, -1000}},
        {"4 han 30 fu rounds up",
         kOpenTsumo,
         "4s1p",
         4,
         30,
         MANGAN_MANGAN,
         4000,
         2000,
         {-4000, 8000, -2000, -2000}},
        {"4 han 30 fu in competition",
         kOpenTsumo,
         "4s1p",
         4,
         30,
         MANGAN_NONE,
         3900,
         2000,
         {-3900, 7900, -2000, -2000},
         {kCompetition}},
        {"6 han", kOpenTsumo, "4s4s1p", 6, 30, MANGAN_HANEMAN, 6000, 3000, {-6000, 12000, -3000, -3000}},
        {"11 han",
         kOpenTsumo,
         "4s4s4s4s4s",
         11,
         30,
         MANGAN_SANBAIMAN,
         12000,
         6000,
         {-12000, 24000, -6000, -6000}},
        {"pinfu tsumo 20 fu",
         {"234m456p678s99m34s", "", "5s", TSUMO},
         nullptr,
         2,
         20,
         MANGAN_NONE,
         700,
         400,
         {-700, 1500, -400, -400}},
        {"40 fu",
         {"111m456p678s99m13p", "", "2p", TSUMO},
         nullptr,
         1,
         40,
         MANGAN_NONE,
         700,
         400,
         {-700, 1500, -400, -400}},
    });
}

// On the dealer's tsumo each of the three others pays point and pointKo stays 0, so the gain is 3
// × point: 3 × 3900 = 11700 in competition.
TEST(MahjongCalculatorPayment, DealerTsumo) {
    RunPayCases({
        {"1 han", kOpenTsumoOya, nullptr, 1, 30, MANGAN_NONE, 500, 0, {-500, 1500, -500, -500}},
        {"2 han", kOpenTsumoOya, "1p", 2, 30, MANGAN_NONE, 1000, 0, {-1000, 3000, -1000, -1000}},
        {"3 han", kOpenTsumoOya, "4s", 3, 30, MANGAN_NONE, 2000, 0, {-2000, 6000, -2000, -2000}},
        {"4 han 30 fu rounds up",
         kOpenTsumoOya,
         "4s1p",
         4,
         30,
         MANGAN_MANGAN,
         4000,
         0,
         {-4000, 12000, -4000, -4000}},
        {"4 han 30 fu in competition",
         kOpenTsumoOya,
         "4s1p",
         4,
         30,
         MANGAN_NONE,
         3900,
         0,
         {-3900, 11700, -3900, -3900},
         {kCompetition}},
        {"8 han", kOpenTsumoOya, "4s4s4s1p", 8, 30, MANGAN_BAIMAN, 8000, 0, {-8000, 24000, -8000, -8000}},
    });
}

// 13 han stays sanbaiman unless kazoeYakuman is on; then it becomes MANGAN_KAZOE, paying 32000 by
// ron. The dealer's drawn case has 14 han: riichi, tsumo, pinfu, all simples and ten dora from
// five 4s indicators. Pinfu on a draw keeps it at 20 fu, and each seat pays 16000.
TEST(MahjongCalculatorPayment, ThirteenHanAndMore) {
    // Riichi, pinfu and all simples: 3 han before dora.
    const SWin closed{"234m567p678s55s34p", "", "2p", RIICHI};
    const SSwitch kazoe{&SRule::kazoeYakuman, 1};
    RunPayCases({
        {"12 han", closed, "4s4s4s4s1p", 12, 30, MANGAN_SANBAIMAN, 24000, 0, {0, 24000, 0, -24000}},
        {"13 han without counted yakuman",
         closed,
         "4s4s4s4s4s",
         13,
         30,
         MANGAN_SANBAIMAN,
         24000,
         0,
         {0, 24000, 0, -24000}},
        {"13 han counted as yakuman",
         closed,
         "4s4s4s4s4s",
         13,
         30,
         MANGAN_KAZOE,
         32000,
         0,
         {0, 32000, 0, -32000},
         {kazoe}},
        {"dealer's counted yakuman by tsumo",
         {"234m567p678s55s34p", "", "2p", RIICHI | TSUMO, 1},
         "4s4s4s4s4s",
         14,
         20,
         MANGAN_KAZOE,
         16000,
         0,
         {-16000, 48000, -16000, -16000},
         {kazoe}},
    });
}

// ---- Dora --------------------------------------------------------------------------------------

TEST(MahjongCalculatorDora, IndicatorsUraAndTheirSwitches) {
    // Riichi, pinfu and all simples; 1p points at one tile (2p), 4s at two (5s).
    const SWin riichi{"234m567p678s55s34p", "", "2p", RIICHI};
    // The same hand without riichi, used to show that ura indicators add nothing without it.
    const SWin dama{"234m567p678s55s34p", "", "2p"};
    // Each case compares the dora entry, expected last in the list, with han as its value. 4s
    // gives 2 (the 5s pair) and 1p gives 1 (the winning 2p); ura count the same way. Ura 1p4s
    // under two indicators gives 2 + 1 + 1 + 2 = 6, and with kanUraNasi only 1p counts under the
    // first, giving 4.
    struct SCase {
        const char* name;
        SWin win;
        const char* dora;
        const char* ura;
        int han;
        std::vector<SSwitch> rules = {};
    } cases[] = {
        {"one indicator", riichi, "4s", nullptr, 2},
        {"a kan indicator", riichi, "4s1p", nullptr, 3},
        {"kan indicators switched off", riichi, "4s1p", nullptr, 2, {{&SRule::kanDoraNasi, 1}}},
        {"ura under the first indicator", riichi, "4s", "1p", 3},
        {"ura under every indicator", riichi, "4s1p", "1p4s", 6},
        {"ura only under the first", riichi, "4s1p", "1p4s", 4, {{&SRule::kanUraNasi, 1}}},
        {"no ura", riichi, "4s1p", "1p4s", 3, {{&SRule::uraDoraNasi, 1}}},
        {"no ura without riichi", dama, "4s", "1p", 2},
        {"a kan of the dora counts four", {"456p678s99m34s", "ankan2222m", "5s", RIICHI}, "1m", nullptr, 4},
    };
    // Indicator 1m in the last case points at the concealed kan of 2m, so all four tiles count.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        for (const SSwitch& s : c.rules)
            t.rule.*s.field = s.value;
        t.doraInd = c.dora;
        t.uraInd = c.ura;
        const Yaku y = YakuOf(t.Score(c.win));
        ASSERT_FALSE(y.empty());
        EXPECT_EQ(y.back(), (std::array<int, 2>{YAKU_DORA, c.han}));
    }
}

// "1p" makes doraCount 1. 4s is then written into the second slots after Play, while doraCount
// stays at 1. The expected single dora is the winning 2p, so the unshown slot adds nothing.
TEST(MahjongCalculatorDora, OnlyShownIndicatorsCount) {
    CTable t;
    t.doraInd = "1p";
    t.Play({"234m567p678s55s34p", "", "2p", RIICHI});
    t.dora.dora[1] = t.dora.ura[1] = MJ_ParseMpszTile("4s");  // turned over, not yet shown
    t.calc.SetContext(t.player, t.rule, t.kyoku, t.dora, t.last);
    SAgariInf a{};
    ASSERT_EQ(t.calc.Keisan(&a), 1);
    EXPECT_EQ(YakuOf(a).back(), (std::array<int, 2>{YAKU_DORA, 1}));
}

// Turns red fives on. They are written 0 in mpsz, as in "0p" and "340m".
const SSwitch kAka{&SRule::akaDora, 1};

TEST(MahjongCalculatorDora, RedFives) {
    struct SCase {
        const char* name;
        SWin win;
        int red;
        // Cases that give no rules get kAka from this default. The last case passes {} to score
        // without red fives.
        std::vector<SSwitch> rules = {kAka};
    } cases[] = {
        {"in the concealed hand", {"067p678s55s34p", "chi234m", "2p"}, 1},
        {"the winning tile", {"234p678s55s67p", "chi234m", "0p"}, 1},
        {"in a chi", {"567p678s55s34p", "chi340m", "2p"}, 1},
        {"the called tile of an open kan", {"234m678s22s34s", "minkan0555p", "5s"}, 1},
        {"among the tiles of a concealed kan", {"234m678s22s34s", "ankan5505p", "5s"}, 1},
        {"the tile added to a kan", {"234m678s22s34s", "kakan5550p", "5s"}, 1},
        {"three of them", {"067p678s05s34p", "chi340m", "2p"}, 3},
        {"not counted without red fives in play", {"067p678s05s34p", "chi340m", "2p"}, 0, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        for (const SSwitch& s : c.rules)
            t.rule.*s.field = s.value;
        const Yaku y = YakuOf(t.Score(c.win));
        ASSERT_FALSE(y.empty());
        // The red count is expected as the last entry. With no red fives counted, the last entry
        // must be something else.
        if (c.red > 0) {
            EXPECT_EQ(y.back(), (std::array<int, 2>{YAKU_AKA, c.red}));
        } else {
            EXPECT_NE(y.back()[0], YAKU_AKA);
        }
    }
}

// ---- Yakuman -----------------------------------------------------------------------------------

struct SYakumanCase {
    const char* name;
    SWin win;
    Yaku yaku;
    // furikomi is the seat charged: 0 for an ordinary tsumo, seat 4 for its ron, or the seat that
    // fed the last set.
    int point, pointKo, furikomi;
    std::array<int, 4> move;
    std::vector<SSwitch> rules = {};
    // Indicator text as in the payment cases; null keeps the default.
    const char* dora = nullptr;
};

// Every yakuman result has 0 han, 0 fu and MANGAN_YAKUMAN, and the payments are compared whole.
void RunYakumanCases(const std::vector<SYakumanCase>& cases) {
    for (const SYakumanCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        for (const SSwitch& s : c.rules)
            t.rule.*s.field = s.value;
        t.doraInd = c.dora;
        const SAgariInf a = t.Score(c.win);
        EXPECT_EQ(Describe(YakuOf(a)), Describe(c.yaku));
        EXPECT_EQ(a.han, 0);
        EXPECT_EQ(a.fu, 0);
        EXPECT_EQ(a.mangan, MANGAN_YAKUMAN);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(a.pointKo, c.pointKo);
        EXPECT_EQ(a.furikomi, c.furikomi);
        EXPECT_EQ((std::array<int, 4>{a.move[0], a.move[1], a.move[2], a.move[3]}), c.move);
    }
}

// With doubleYakuman, the 13-sided orphans, the single-wait four concealed triplets and the pure
// nine gates pay 64000 on a non-dealer ron. Four concealed triplets drawn on a pair wait stays
// single.
const SSwitch kDouble{&SRule::doubleYakuman, 1};
// A single yakuman paid by seat 4's ron to the non-dealer winner.
constexpr std::array<int, 4> kRon32000{0, 32000, 0, -32000};

// A non-dealer's yakuman pays 32000 by ron, or by tsumo 16000 from the dealer and 8000 from each
// other seat. The dealer's tsumo takes 16000 from each seat. Big wheels and the thirteen
// unconnected tiles count only with their switches. In the last case, indicator 6s points at the
// 7s triplet, yet riichi and dora stay off the list.
TEST(MahjongCalculatorYakuman, EveryYakuman) {
    RunYakumanCases({
        {"thirteen orphans", {"119m19p19s123456z", "", "7z"}, {{YAKU_KOKUSI, 0}}, 32000, 0, 4, kRon32000},
        {"thirteen orphans on a 13-sided wait",
         {"19m19p19s1234567z", "", "1m"},
         {{YAKU_KOKUSI_13MEN, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"four concealed triplets",
         {"111m333p555s99p77s", "", "7s", TSUMO},
         {{YAKU_SUUANKOU, 0}},
         16000,
         8000,
         0,
         {-16000, 32000, -8000, -8000}},
        {"four concealed triplets on a single wait",
         {"111m333p555s777s9p", "", "9p"},
         {{YAKU_SUUANKOU, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"big three dragons",
         {"555z666z777z123m4p", "", "4p"},
         {{YAKU_DAISANGEN, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"all honours", {"111z222z555z66z77z", "", "6z"}, {{YAKU_TUUIISOU, 0}}, 32000, 0, 4, kRon32000},
        {"all honours as seven pairs",
         {"1122334455667z", "", "7z"},
         {{YAKU_TUUIISOU, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"little four winds",
         {"111z222z333z44z12m", "", "3m"},
         {{YAKU_SYOUSUUSII, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"all terminals", {"111m999m111p99p99s", "", "9s"}, {{YAKU_TINROUTOU, 0}}, 32000, 0, 4, kRon32000},
        {"all green", {"234s234s666s66z88s", "", "6z"}, {{YAKU_RYUUIISOU, 0}}, 32000, 0, 4, kRon32000},
        {"four kans",
         {"7s", "ankan1111m minkan2222p kakan3333s ankan5555z", "7s"},
         {{YAKU_SUUKANTU, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"nine gates", {"1112235678999m", "", "4m"}, {{YAKU_TYUURENPOUTOU, 0}}, 32000, 0, 4, kRon32000},
        {"pure nine gates", {"1112345678999m", "", "5m"}, {{YAKU_TYUUREN_JUNSEI, 0}}, 32000, 0, 4, kRon32000},
        {"heavenly hand",
         {"123m456p789s99m23s", "", "1s", FIRST_TURN | TSUMO, 1},
         {{YAKU_TENHOU, 0}},
         16000,
         0,
         0,
         {-16000, 48000, -16000, -16000}},
        {"earthly hand",
         {"123m456p789s99m23s", "", "1s", FIRST_TURN | TSUMO},
         {{YAKU_TIIHOU, 0}},
         16000,
         8000,
         0,
         {-16000, 32000, -8000, -8000}},
        {"big wheels",
         {"2233445566778p", "", "8p"},
         {{YAKU_DAISYARIN, 0}},
         32000,
         0,
         4,
         kRon32000,
         {{&SRule::daisyarin, 1}}},
        {"thirteen unconnected tiles",
         {"147m258p3s1234z55z", "", "9s", FIRST_TURN | TSUMO},
         {{YAKU_SIISANPUUTAA, 0}},
         16000,
         8000,
         0,
         {-16000, 32000, -8000, -8000},
         {{&SRule::siisanPuutaa, 1}}},
        {"riichi and dora are dropped beside a yakuman",
         {"111m333p555s99p77s", "", "7s", RIICHI | TSUMO},
         {{YAKU_SUUANKOU, 0}},
         16000,
         8000,
         0,
         {-16000, 32000, -8000, -8000},
         {},
         "6s"},
    });
}

// Yakuman add up: two pay 64000, three pay 96000, and two that are each doubled pay 128000, all by
// seat 4's ron.
TEST(MahjongCalculatorYakuman, DoubleAndStackedYakuman) {
    RunYakumanCases({
        {"13-sided orphans doubled",
         {"19m19p19s1234567z", "", "1m"},
         {{YAKU_KOKUSI_13MEN, 0}},
         64000,
         0,
         4,
         {0, 64000, 0, -64000},
         {kDouble}},
        {"single-wait four concealed triplets doubled",
         {"111m333p555s777s9p", "", "9p"},
         {{YAKU_SUUANKOU, 0}},
         64000,
         0,
         4,
         {0, 64000, 0, -64000},
         {kDouble}},
        {"pure nine gates doubled",
         {"1112345678999m", "", "5m"},
         {{YAKU_TYUUREN_JUNSEI, 0}},
         64000,
         0,
         4,
         {0, 64000, 0, -64000},
         {kDouble}},
        {"four concealed triplets by tsumo on a pair wait stay single",
         {"111m333p555s99p77s", "", "7s", TSUMO},
         {{YAKU_SUUANKOU, 0}},
         16000,
         8000,
         0,
         {-16000, 32000, -8000, -8000},
         {kDouble}},
        {"big four winds with four concealed triplets",
         {"111z222z333z444z5m", "", "5m"},
         {{YAKU_SUUANKOU, 0}, {YAKU_DAISUUSII, 0}},
         64000,
         0,
         4,
         {0, 64000, 0, -64000}},
        {"both doubled",
         {"111z222z333z444z5m", "", "5m"},
         {{YAKU_SUUANKOU, 0}, {YAKU_DAISUUSII, 0}},
         128000,
         0,
         4,
         {0, 128000, 0, -128000},
         {kDouble}},
        {"three at once",
         {"555z666z777z111z2z", "", "2z"},
         {{YAKU_SUUANKOU, 0}, {YAKU_DAISANGEN, 0}, {YAKU_TUUIISOU, 0}},
         96000,
         0,
         4,
         {0, 96000, 0, -96000}},
    });
}

// "@n" names the seat that fed each set. When a seat is responsible, a ron splits 32000 between
// the feeder and the discarder, while a tsumo charges the feeder alone and names him in furikomi.
// If the feeder discards the win, or the last set was not called, payment is ordinary. In the
// dealer's big four winds by tsumo, seat 4 fed the fourth wind and pays the whole 48000.
TEST(MahjongCalculatorYakuman, ResponsiblePlayer) {
    RunYakumanCases({
        // Seat 3 fed the third dragon set; seat 4 deals in: they share.
        {"big three dragons by ron",
         {"123m4p", "pon555z@1 pon666z@4 pon777z@3", "4p"},
         {{YAKU_DAISANGEN, 0}},
         32000,
         0,
         4,
         {0, 32000, -16000, -16000}},
        {"big three dragons by tsumo",
         {"123m4p", "pon555z@1 pon666z@4 pon777z@3", "4p", TSUMO},
         {{YAKU_DAISANGEN, 0}},
         24000,
         0,
         3,
         {0, 32000, -32000, 0}},
        {"the feeder deals in",
         {"123m4p", "pon555z@3 pon666z@3 pon777z@4", "4p"},
         {{YAKU_DAISANGEN, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"third dragon set concealed",
         {"777z123m4p", "pon555z@3 pon666z@3", "4p"},
         {{YAKU_DAISANGEN, 0}},
         32000,
         0,
         4,
         kRon32000},
        {"third dragon set as a concealed kan",
         {"123m4p", "pon555z@3 pon666z@3 ankan7777z", "4p", TSUMO},
         {{YAKU_DAISANGEN, 0}},
         16000,
         8000,
         0,
         {-16000, 32000, -8000, -8000}},
        {"big four winds, dealer's tsumo",
         {"5m", "pon111z@3 pon222z@3 pon333z@1 pon444z@4", "5m", TSUMO, 1},
         {{YAKU_DAISUUSII, 0}},
         16000,
         0,
         4,
         {0, 48000, 0, -48000}},
    });
}

// ---- Chombo and the nine-terminals declaration ----------------------------------------------------

TEST(MahjongCalculatorChombo, InvalidWinsAndNineTerminals) {
    // An open hand with no yaku. Its chombo comes with or without dora ("dora alone").
    const SWin noYaku{"456p678s99m34s", "chi123m", "5s"};
    // A closed hand waiting on 2p. A furiten ron on it is YAKU_CHONBO_FURITEN, while a furiten
    // tsumo scores as an ordinary 1 han 30 fu draw.
    const SWin kanchan{"123m456p678s99m13p", "", "2p"};
    const SSwitch kyuusyu{&SRule::kyuusyuKyuuhai, 1};
    // With chonboOyaKo, a non-dealer's chombo pays 4000 to the dealer and 2000 to each other seat,
    // -8000 in all. The dealer still pays 4000 to each.
    const SSwitch oyaKo{&SRule::chonboOyaKo, 1};
    // With ryanhanShibari, riichi alone is chombo at honba 5 but wins at honba 4, and riichi with
    // tsumo still wins at 5.
    const SSwitch shibari{&SRule::ryanhanShibari, 1};
    // The default chombo: the winner pays 4000 to each other seat, -12000 in all.
    constexpr std::array<int, 4> kChombo{4000, -12000, 4000, 4000};
    struct SCase {
        const char* name;
        SWin win;
        // id is the expected first yaku entry, point the record's point, and furikomi the seat
        // charged.
        int id, point, furikomi;
        std::array<int, 4> move;
        std::vector<SSwitch> rules = {};
        int honba = 0;
        const char* dora = nullptr;
    } cases[] = {
        {"no yaku", noYaku, YAKU_CHONBO_YAKUNASI, -12000, 4, kChombo},
        {"dora alone", noYaku, YAKU_CHONBO_YAKUNASI, -12000, 4, kChombo, {}, 0, "8m"},
        {"non-dealer's chombo by seat",
         noYaku,
         YAKU_CHONBO_YAKUNASI,
         -8000,
         4,
         {4000, -8000, 2000, 2000},
         {oyaKo}},
        {"dealer's chombo by seat",
         {"456p678s99m34s", "chi123m", "5s", 0, 1},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         4,
         kChombo,
         {oyaKo}},
        {"incomplete hand by ron",
         {"123m456p678s99m13p", "", "4p"},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         4,
         kChombo},
        {"incomplete hand by tsumo",
         {"123m456p678s99m13p", "", "4p", TSUMO},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         0,
         kChombo},
        {"furiten ron", {kanchan.hand, "", "2p", RIICHI | FURITEN}, YAKU_CHONBO_FURITEN, -12000, 4, kChombo},
        {"furiten tsumo is a win",
         {kanchan.hand, "", "2p", TSUMO | FURITEN},
         YAKU_TUMO,
         500,
         0,
         {-500, 1100, -300, -300}},
        {"one yaku from the 5th counter",
         {kanchan.hand, "", "2p", RIICHI},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         4,
         kChombo,
         {shibari},
         5},
        {"one yaku at the 4th counter",
         {kanchan.hand, "", "2p", RIICHI},
         YAKU_RIITI,
         1300,
         4,
         {0, 1300, 0, -1300},
         {shibari},
         4},
        {"two yaku from the 5th counter",
         {kanchan.hand, "", "2p", RIICHI | TSUMO},
         YAKU_RIITI,
         1000,
         0,
         {-1000, 2000, -500, -500},
         {shibari},
         5},
        {"nine terminals",
         {"19m19p1s12345z258s", "", "5p", FIRST_TURN | TSUMO},
         YAKU_KYUUSYUKYUUHAI,
         0,
         0,
         {0, 0, 0, 0},
         {kyuusyu}},
        {"eight terminals",
         {"19m1p12345z25588s", "", "6p", FIRST_TURN | TSUMO},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         0,
         kChombo,
         {kyuusyu}},
        {"nine terminals switched off",
         {"19m19p1s12345z258s", "", "5p", FIRST_TURN | TSUMO},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         0,
         kChombo},
        {"thirteen unconnected tiles need a pair",
         {"147m147p147s1234z", "", "5z", FIRST_TURN | TSUMO},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         0,
         kChombo,
         {{&SRule::siisanPuutaa, 1}}},
        {"nine terminals after the first turn",
         {"19m19p1s12345z258s", "", "5p", TSUMO},
         YAKU_CHONBO_YAKUNASI,
         -12000,
         0,
         kChombo,
         {kyuusyu}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        for (const SSwitch& s : c.rules)
            t.rule.*s.field = s.value;
        t.kyoku.honba = c.honba;
        t.doraInd = c.dora;
        const SAgariInf a = t.Score(c.win);
        EXPECT_EQ(a.cha, kMe);
        EXPECT_EQ(a.yaku[0][0], c.id);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(a.furikomi, c.furikomi);
        EXPECT_EQ((std::array<int, 4>{a.move[0], a.move[1], a.move[2], a.move[3]}), c.move);
        // Results without a positive point, chombo and nine terminals, must carry that single
        // entry and no han, fu or limit class.
        if (c.point <= 0) {
            EXPECT_EQ(a.yaku[1][0], 0);
            EXPECT_EQ(a.han, 0);
            EXPECT_EQ(a.fu, 0);
            EXPECT_EQ(a.mangan, MANGAN_NONE);
        }
    }
}

// ---- The driver's own answers -------------------------------------------------------------------

TEST(MahjongCalculatorDriver, YakuKeisanAnswersOnlyForARealResult) {
    // Keisan turns an incomplete hand into a chombo result, while YakuKeisan answers 0 and clears
    // the record. The 77 planted in point reads 0 afterwards, and the list is empty.
    CTable t;
    t.Play({"123m456p678s99m13p", "", "4p", TSUMO});
    SAgariInf a{};
    a.point = 77;
    EXPECT_EQ(t.calc.YakuKeisan(&a), 0);
    EXPECT_EQ(YakuOf(a).size(), 0u);
    EXPECT_EQ(a.point, 0);

    // A second table reuses the same record, so the drawn 2p's result must overwrite it from the
    // first entry.
    CTable u;
    u.Play({"123m456p678s99m13p", "", "2p", TSUMO});
    EXPECT_EQ(u.calc.YakuKeisan(&a), 1);
    EXPECT_EQ(a.yaku[0][0], YAKU_TUMO);
}

// CompareAgari returns 1 when the candidate should replace the best. Any yaku beats an empty
// record, then more points win, then more han, then more fu. A full tie returns 0, so the earlier
// result stays.
TEST(MahjongCalculatorDriver, CompareAgari) {
    // Builds a record with one yaku entry and the three numbers CompareAgari weighs.
    const auto rec = [](int id, int point, int han, int fu) {
        SAgariInf a{};
        a.yaku[0][0] = id;
        a.point = point;
        a.han = han;
        a.fu = fu;
        return a;
    };
    const SAgariInf none{};
    const SAgariInf base = rec(YAKU_RIITI, 2000, 2, 30);
    struct SCase {
        const char* name;
        SAgariInf candidate, best;
        int better;
    } cases[] = {
        {"a yaku beats none", base, none, 1},
        {"none does not beat a yaku", none, base, 0},
        {"more points", rec(YAKU_RIITI, 3900, 3, 30), base, 1},
        {"fewer points despite more han", rec(YAKU_RIITI, 1000, 3, 30), base, 0},
        {"equal points, more han", rec(YAKU_RIITI, 2000, 3, 30), base, 1},
        {"equal points and han, more fu", rec(YAKU_RIITI, 2000, 2, 40), base, 1},
        {"equal points and han, less fu", rec(YAKU_RIITI, 2000, 2, 25), base, 0},
        {"equal in everything keeps the best", base, base, 0},
    };
    CMahjongCalculator calc;
    for (const SCase& c : cases)
        EXPECT_EQ(calc.CompareAgari(&c.candidate, &c.best), c.better) << c.name;
}

// ---- Faults --------------------------------------------------------------------------------------

std::vector<std::string> g_lines;
// The sink is a plain function with a context pointer, here nullptr, so captured lines go into the
// global g_lines.
void Capture(const char* line, void*) {
    g_lines.emplace_back(line);
}

class MahjongCalculatorFault : public ::testing::Test {
protected:
    // Each fault test starts with an empty buffer and the sink installed. TearDown removes the
    // sink so no other test writes into g_lines.
    void SetUp() override {
        g_lines.clear();
        CmnDebugSetSink(&Capture, nullptr);
    }
    void TearDown() override { CmnDebugSetSink(nullptr, nullptr); }

    // Lines must match exactly, including the leading space and the "\r\n" ending.
    static bool Printed(const std::string& line) {
        for (const std::string& l : g_lines)
            if (l == line) return true;
        return false;
    }
};

// A calculator that never received SetContext: Keisan and YakuKeisan return 0 and point is zeroed,
// and null records return 0 as well. The error with code 1 is printed. CompareAgari with a null
// candidate returns 1 and prints its own line.
TEST_F(MahjongCalculatorFault, MissingContextIsReportedNotScored) {
    CMahjongCalculator calc;
    SAgariInf a{};
    a.point = 5;
    EXPECT_EQ(calc.Keisan(&a), 0);
    EXPECT_EQ(a.point, 0);
    EXPECT_EQ(calc.YakuKeisan(&a), 0);
    EXPECT_EQ(calc.YakuKeisan(nullptr), 0);
    EXPECT_EQ(calc.Keisan(nullptr), 0);
    EXPECT_TRUE(Printed(" *********** Error!! CMahjongCalculator::YakuKeisan: 1\r\n"));
    EXPECT_EQ(calc.CompareAgari(nullptr, &a), 1);
    EXPECT_TRUE(Printed(" *********** Error!! CompareAgari: 1\r\n"));
}

// Valid seats run 1 to 4, and a ron must be paid by a seat other than the winner. Each case breaks
// one of these after a normal Play and resets the context. Keisan then answers 0 with an empty
// list and prints code 2.
TEST_F(MahjongCalculatorFault, SeatsOutsideTheTableAreReported) {
    struct SCase {
        const char* name;
        int oya, paySeat;
    } cases[] = {
        {"no dealer", 0, kToimen},
        {"dealer seat 5", 5, kToimen},
        {"ron paid by nobody", 1, 0},
        {"ron paid by the winner", 1, kMe},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, since the fixture clears the buffer only once per test.
        g_lines.clear();
        CTable t;
        t.Play({"123m456p678s99m13p", "", "2p", RIICHI});
        t.kyoku.oya = c.oya;
        t.last.seat = c.paySeat;
        t.calc.SetContext(t.player, t.rule, t.kyoku, t.dora, t.last);
        SAgariInf a{};
        EXPECT_EQ(t.calc.Keisan(&a), 0);
        EXPECT_EQ(a.yaku[0][0], 0);
        EXPECT_TRUE(Printed(" *********** Error!! CMahjongCalculator::YakuKeisan: 2\r\n"));
    }
}

// A winning code that is no tile still yields a result: Keisan returns 1 with a no-yaku chombo,
// and MJ_PAI_KIND prints its own line.
TEST_F(MahjongCalculatorFault, WinningCodeAbove37IsNoTile) {
    CTable t;
    t.Play({"123m456p678s99m13p", "", "2p", RIICHI});
    t.last.tile = 200;
    t.calc.SetContext(t.player, t.rule, t.kyoku, t.dora, t.last);
    SAgariInf a{};
    EXPECT_EQ(t.calc.Keisan(&a), 1);
    EXPECT_EQ(a.yaku[0][0], YAKU_CHONBO_YAKUNASI);
    EXPECT_TRUE(Printed(" *********** Error!! MJ_PAI_KIND:: 200 : 72\r\n"));
}

// ---- Every result adds up ------------------------------------------------------------------------

// Four random melds (runs or triplets) and a pair, at most four of a kind, all of suit 1-3 when
// suit is not 0: a complete hand as a table of counts.
std::array<int, MJ_KIND_COUNT> RandomCompleteHand(std::mt19937& rng, const std::vector<int>& kinds,
                                                  int suit) {
    // melds counts groups, the fifth being the pair. A draw that does not fit is dropped and the
    // loop draws again, so the hand ends with 14 tiles and at most four of any kind.
    std::array<int, MJ_KIND_COUNT> t{};
    for (int melds = 0; melds < 5;) {
        int k = kinds[rng() % kinds.size()];
        // Suit 1 gives kinds 1 to 9, suit 2 gives 11 to 19 and suit 3 gives 21 to 29. The draw
        // from kinds above still consumes a random number.
        if (suit != 0) k = (suit - 1) * 10 + 1 + static_cast<int>(rng() % 9);
        // A pair is placed only where at most two copies are present, keeping the kind at four or
        // fewer.
        if (melds == 4) {
            if (t[k] <= 2) t[k] += 2, ++melds;
        } else if (rng() % 2 == 0 && k < 30 && k % 10 <= 7 && t[k] < 4 && t[k + 1] < 4 && t[k + 2] < 4) {
            // A run starts only below 30 and at a digit of 7 or less, so k, k + 1 and k + 2 stay
            // in one suit, 7-8-9 at most.
            ++t[k], ++t[k + 1], ++t[k + 2], ++melds;
        } else if (t[k] <= 1) {
            t[k] += 3, ++melds;
        }
    }
    return t;
}

// Random closed winning hands, with or without riichi, by ron or tsumo, dealer or not: whatever
// the hand, the payments balance and the record agrees with itself.
TEST(MahjongCalculatorProperties, RandomWinsAreConsistent) {
    // Every valid kind code below MJ_KIND_COUNT.
    std::vector<int> kinds;
    for (int k = 1; k < MJ_KIND_COUNT; ++k)
        if (MJ_IsValidKind(k)) kinds.push_back(k);
    // A fixed seed, so every run draws the same 600 hands and a failure reproduces.
    std::mt19937 rng(7);
    int wins = 0;
    for (int n = 0; n < 600; ++n) {
        // One-suit hands every third time.
        const int suit = n % 3 == 0 ? 1 + static_cast<int>(rng() % 3) : 0;
        // Every third hand uses a single suit, which produces flushes and many-sided shapes.
        const std::array<int, MJ_KIND_COUNT> t = RandomCompleteHand(rng, kinds, suit);
        std::vector<int> tiles;
        for (int k = 1; k < MJ_KIND_COUNT; ++k)
            tiles.insert(tiles.end(), t[k], k);
        // The winning tile is drawn from the hand's own tiles and one copy is removed, leaving the
        // 13 to deal.
        const int win = tiles[rng() % tiles.size()];
        tiles.erase(std::find(tiles.begin(), tiles.end(), win));
        int filler = 0;
        // The filler is the first honour absent from the finished hand. A hand holding all seven
        // honours is skipped.
        for (int k : {31, 32, 33, 34, 35, 36, 37})
            if (t[k] == 0 && filler == 0) filler = k;
        if (filler == 0) continue;

        CTable table;
        // Red fives are on or off at random. The dealer's seat is random too, so about one hand in
        // four has kMe as dealer.
        table.rule.akaDora = static_cast<int>(rng() % 2);
        CPlayerCtrl& p = table.player;
        const int oya = 1 + static_cast<int>(rng() % 4);
        ASSERT_TRUE(p.GameStart(table.rule, kMe, kMe, 25000));
        ASSERT_TRUE(p.KyokuStart(tiles.data(), oya, 25000));
        // One ordinary turn keeps first-turn yaku out. Riichi follows in about half the hands.
        ASSERT_TRUE(p.Tumo(kMe, filler));
        ASSERT_TRUE(p.SuteHai(kMe, SSuteInf{filler, 0, 0}));
        if (rng() % 2 == 0) {
            ASSERT_TRUE(p.Tumo(kMe, filler));
            ASSERT_TRUE(p.SuteHaiRiiti(kMe, SSuteInf{filler, 0, 1}, false));
        }
        const bool tsumo = rng() % 2 == 0;
        if (tsumo) {
            ASSERT_TRUE(p.Tumo(kMe, win));
            table.last = {kMe, LAST_TUMO, win};
        } else {
            ASSERT_TRUE(p.SuteHai(kToimen, SSuteInf{win, 1, 0}));
            table.last = {kToimen, LAST_SUTE, win};
        }
        table.kyoku.oya = oya;
        // The round is East or South. nokori of 0 to 2 puts about a third of the wins on an empty
        // wall. One to three of the five random dora and ura slots are shown.
        table.kyoku.bakaze = 1 + static_cast<int>(rng() % 2);
        table.dora.nokori = static_cast<int>(rng() % 3);
        table.dora.doraCount = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < 5; ++i) {
            table.dora.dora[i] = kinds[rng() % kinds.size()];
            table.dora.ura[i] = kinds[rng() % kinds.size()];
        }
        table.calc.SetContext(p, table.rule, table.kyoku, table.dora, table.last);

        SAgariInf a{};
        ASSERT_EQ(table.calc.Keisan(&a), 1);
        // Set after scoring, so the trace also lists the yaku found for the hand and winning tile.
        SCOPED_TRACE(MJ_ToMpsz(tiles.data(), static_cast<int>(tiles.size())) + " + " + MJ_ToMpsz(&win, 1) +
                     (tsumo ? " tsumo " : " ron ") + Describe(YakuOf(a)));
        // Every payment moves points between seats, so the four changes sum to zero. Only a ron
        // names seat 4.
        EXPECT_EQ(a.move[0] + a.move[1] + a.move[2] + a.move[3], 0);
        EXPECT_EQ(a.cha, kMe);
        EXPECT_EQ(a.furikomi, tsumo ? 0 : kToimen);
        const int id = a.yaku[0][0];
        // A complete hand can still lack a yaku. The chombo is then paid by the winner, so his
        // change is negative, and the remaining checks do not apply.
        if (id == YAKU_CHONBO_YAKUNASI || id == YAKU_CHONBO_FURITEN) {
            EXPECT_LT(a.move[kMe - 1], 0);
            continue;
        }
        ++wins;
        EXPECT_GT(a.move[kMe - 1], 0);
        const Yaku y = YakuOf(a);
        int han = 0;
        for (const auto& e : y)
            han += e[1];
        // The record's han must equal the sum of the listed entries.
        EXPECT_EQ(a.han, han);
        if (a.mangan == MANGAN_YAKUMAN) {
            EXPECT_EQ(a.han, 0);
            EXPECT_EQ(a.fu, 0);
            continue;
        }
        const bool chiitoi = std::find(y.begin(), y.end(), std::array<int, 2>{YAKU_TIITOITU, 2}) != y.end();
        const bool pinfuTsumo =
            tsumo && std::find(y.begin(), y.end(), std::array<int, 2>{YAKU_PINFU, 1}) != y.end();
        // Seven pairs is recognised by its 2-han entry and has 25 fu, and pinfu on a draw has 20.
        // Every other closed hand has 30 to 110 fu in steps of ten.
        if (chiitoi) {
            EXPECT_EQ(a.fu, 25);
        } else if (pinfuTsumo) {
            EXPECT_EQ(a.fu, 20);
        } else {
            EXPECT_TRUE(a.fu >= 30 && a.fu <= 110 && a.fu % 10 == 0) << a.fu;
        }
        // From 6 han up the class follows han alone; below that it depends on fu and is not
        // checked. 13 han or more counts as sanbaiman, since counted yakuman is off in the
        // predefined rule.
        const int cls = han >= 11  ? MANGAN_SANBAIMAN
                        : han >= 8 ? MANGAN_BAIMAN
                        : han >= 6 ? MANGAN_HANEMAN
                                   : -1;
        if (cls > 0) {
            EXPECT_EQ(a.mangan, cls);
        }
        // The winner's gain is the discarder's point on a ron, three equal shares on the dealer's
        // tsumo, and otherwise the dealer's point plus two non-dealer shares.
        const int gain = !tsumo ? a.point : (oya == kMe ? 3 * a.point : a.point + 2 * a.pointKo);
        EXPECT_EQ(a.move[kMe - 1], gain);
    }
    // Guards against a run where most hands end as chombo and the checks above are skipped.
    EXPECT_GT(wins, 200);
}

// Every tile offered to a player in riichi (who always has a yaku) scores a win exactly when it
// completes the hand, by ron or drawn, whatever the hand: the scorer may read completeness from
// the waits the player control keeps, and must agree with the complete-hand test on every tile.
TEST(MahjongCalculatorProperties, ATileScoresAWinExactlyWhenItCompletesTheHand) {
    std::vector<int> kinds;
    for (int k = 1; k < MJ_KIND_COUNT; ++k)
        if (MJ_IsValidKind(k)) kinds.push_back(k);
    std::mt19937 rng(99);
    int wins = 0, offered = 0;
    for (int n = 0; n < 150; ++n) {
        // A complete hand (often of one suit) less one tile: mostly tenpai, with many waits.
        const int suit = n % 2 == 0 ? 1 + static_cast<int>(rng() % 3) : 0;
        // Even n gives a one-suit hand, which tends to have many waits.
        const std::array<int, MJ_KIND_COUNT> t = RandomCompleteHand(rng, kinds, suit);
        std::vector<int> tiles;
        for (int k = 1; k < MJ_KIND_COUNT; ++k)
            tiles.insert(tiles.end(), t[k], k);
        // One random tile is removed from the 14, leaving the 13 to deal.
        tiles.erase(tiles.begin() + static_cast<long>(rng() % tiles.size()));
        std::array<int, MJ_KIND_COUNT> hand{};
        for (int k : tiles)
            ++hand[k];
        // The riichi discard: an honour the hand neither holds nor waits on.
        int filler = 0;
        for (int k : {31, 32, 33, 34, 35, 36, 37}) {
            // IsAgariHai(hand, 13, k) tests whether k completes the 13 counted tiles. A filler
            // that did would make the riichi discard a winning kind and every ron furiten.
            if (filler == 0 && hand[k] == 0 && !IsAgariHai(hand.data(), 13, k)) filler = k;
        }
        if (filler == 0) continue;
        // Every valid kind the hand holds fewer than four of is offered, except the discarded
        // filler. Each is offered once as seat 4's discard and once as the winner's draw, each
        // time on a fresh table.
        for (int w : kinds) {
            if (hand[w] >= 4 || w == filler) continue;
            for (bool tsumo : {false, true}) {
                CTable table;
                CPlayerCtrl& p = table.player;
                ASSERT_TRUE(p.GameStart(table.rule, kMe, kMe, 25000));
                // Seat 1 deals, and the winner's first action is riichi on the filler, with no
                // ordinary turn before it.
                ASSERT_TRUE(p.KyokuStart(tiles.data(), 1, 25000));
                ASSERT_TRUE(p.Tumo(kMe, filler));
                ASSERT_TRUE(p.SuteHaiRiiti(kMe, SSuteInf{filler, 0, 1}, false));
                if (tsumo) {
                    ASSERT_TRUE(p.Tumo(kMe, w));
                    table.last = {kMe, LAST_TUMO, w};
                } else {
                    ASSERT_TRUE(p.SuteHai(kToimen, SSuteInf{w, 1, 0}));
                    table.last = {kToimen, LAST_SUTE, w};
                }
                table.kyoku.oya = 1;
                table.kyoku.bakaze = 1;
                table.calc.SetContext(p, table.rule, table.kyoku, table.dora, table.last);
                SAgariInf a{};
                ASSERT_EQ(table.calc.Keisan(&a), 1);
                // Computed from the counts alone, independently of the player control and the
                // calculator.
                const bool complete = IsAgariHai(hand.data(), 13, w) != 0;
                // Riichi always gives a yaku, so the no-yaku chombo should appear exactly when the
                // tile does not complete the hand.
                ASSERT_EQ(a.yaku[0][0] != YAKU_CHONBO_YAKUNASI, complete)
                    << MJ_ToMpsz(tiles.data(), 13) << " + " << w << (tsumo ? " tsumo" : " ron");
                wins += complete;
                ++offered;
            }
        }
    }
    // Both counts ensure that enough hands were tenpai and enough tiles were offered for the check
    // to mean something.
    EXPECT_GT(wins, 500);
    EXPECT_GT(offered, 5000);
}

// ---- Results the player control converts -----------------------------------------------------------

TEST(MahjongCalculatorLimits, DealersEighthWinBecomesYakuman) {
    // The same table plays eight dealer wins in a row, with kaze 1 every time. The first seven
    // keep the scorer's list; the eighth becomes YAKU_PAAREN, paid as a dealer yakuman: 48000 by
    // ron and 16000 from each seat by tsumo. When the hand is already the 13-sided orphans, the
    // two yakuman add up to 96000.
    struct SCase {
        const char* name;
        SWin win;
        Yaku first, eighth;
        int point;
        std::array<int, 4> move;
    } cases[] = {
        {"by ron",
         {"234m456p678s99m34s", "", "5s", 0, 1},
         {{YAKU_PINFU, 1}},
         {{YAKU_PAAREN, 0}},
         48000,
         {0, 48000, 0, -48000}},
        {"by tsumo",
         {"234m456p678s99m34s", "", "5s", TSUMO, 1},
         {{YAKU_TUMO, 1}, {YAKU_PINFU, 1}},
         {{YAKU_PAAREN, 0}},
         16000,
         {-16000, 48000, -16000, -16000}},
        {"a yakuman keeps its own",
         {"19m19p19s1234567z", "", "1m", 0, 1},
         {{YAKU_KOKUSI_13MEN, 0}},
         {{YAKU_KOKUSI_13MEN, 0}, {YAKU_PAAREN, 0}},
         96000,
         {0, 96000, 0, -96000}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTable t;
        // paaren is set before the first Play, so GameStart receives it.
        t.rule.paaren = 1;
        for (int win = 1; win <= 8; ++win) {
            // The number of the win appears on any failure inside the loop.
            SCOPED_TRACE(win);
            // AgariReq hands the scored record to the player control, and the converted copy is
            // read back through AgariInf.
            ASSERT_TRUE(t.player.AgariReq(t.Score(c.win)));
            const SAgariInf* a = t.player.AgariInf();
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(Describe(YakuOf(*a)), Describe(win < 8 ? c.first : c.eighth));
            if (win < 8) continue;
            EXPECT_EQ(a->mangan, MANGAN_YAKUMAN);
            EXPECT_EQ(a->point, c.point);
            EXPECT_EQ((std::array<int, 4>{a->move[0], a->move[1], a->move[2], a->move[3]}), c.move);
        }
    }
}

// The dealt hand holds only terminals and honours, and each turn draws and discards one of them,
// so no discard is a simple and none is called. After KyokuEnd the player control holds a nagashi
// mangan record, paid as a mangan tsumo. A non-dealer gets 4000 from the dealer and 2000 from each
// other seat; the dealer gets 4000 from each seat.
TEST(MahjongCalculatorLimits, NagashiManganIsPaidAsAManganTsumo) {
    for (const bool dealer : {false, true}) {
        SCOPED_TRACE(dealer);
        SRule rule{};
        SetPredefinedRule(&rule, 0, 0);
        rule.nagasiMangan = 1;
        CPlayerCtrl p;
        ASSERT_TRUE(p.GameStart(rule, kMe, kMe, 25000));
        const std::vector<int> deal = Tiles("19m19p19s1234567z");
        // The winner deals when dealer is true; otherwise seat 1 deals.
        ASSERT_TRUE(p.KyokuStart(deal.data(), dealer ? kMe : 1, 25000));
        for (const char* tile : {"1m", "9p", "7z"}) {
            const int code = MJ_ParseMpszTile(tile);
            ASSERT_TRUE(p.Tumo(kMe, code));
            ASSERT_TRUE(p.SuteHai(kMe, SSuteInf{code, 0, 0}));
        }
        p.KyokuEnd(true, false);
        const SAgariInf* a = p.AgariInf();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Describe(YakuOf(*a)), Describe({{YAKU_NAGASIMANGAN, 0}}));
        EXPECT_EQ(a->mangan, MANGAN_MANGAN);
        EXPECT_EQ(a->point, 4000);
        EXPECT_EQ(a->pointKo, dealer ? 0 : 2000);
        const std::array<int, 4> move = dealer ? std::array<int, 4>{-4000, 12000, -4000, -4000}
                                               : std::array<int, 4>{-4000, 8000, -2000, -2000};
        EXPECT_EQ((std::array<int, 4>{a->move[0], a->move[1], a->move[2], a->move[3]}), move);
    }
}

}  // namespace
