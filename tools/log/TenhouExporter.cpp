/*
 * Builds one tenhou.net/6 JSON object: title and start time, seat names, a short rule description,
 * and a "log" array with one entry per hand. WriteHand first sorts the hand's actions into
 * per-seat lists of takes and discards: tile numbers, 60 for a discarded drawn tile, and call
 * strings built by AddCall. It then writes the round, the start scores, the dora and ura
 * indicators, each seat's start hand with its two lists, and the result. For a win, WriteWin adds
 * a point-move array and a detail array whose yaku strings come from YakuEntries. Tile maps engine
 * tile codes to the format's numbers.
 */
#include "TenhouExporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

#include "JsonWriter.h"
#include "Pai.h"
#include "Yaku.h"

namespace {

// One element of a seat's takes or discards: a tile number or a call string.
using TItem = std::variant<int, std::string>;

// The takes and discards hold one element per draw or discard in action order, which is why calls
// occupy a slot in one of them.
struct SSeatLists {
    std::vector<TItem> takes;
    std::vector<TItem> discards;
    // The seat's pons in this hand, for an added kan: the three tiles as laid out and where
    // the called one sits.
    struct SPon {
        int hai[3];
        int called;
    };
    std::vector<SPon> pons;
};

// Tile numbers as text for call strings. For example, a 5m (kind 5) becomes "15".
std::string T(int code) {
    return std::to_string(CTenhouExporter::Tile(code));
}

// Where the called tile of a pon sits for the relative position it came from: the left
// player's first, the opposite player's in the middle, the right player's last.
int CalledIndex(int fromPos) {
    return fromPos == 3 ? 0 : fromPos == 2 ? 1 : 2;
}

// Chi and pon are told apart by the chosen command, kans by the fuuro type. A chi or pon string
// goes to the takes, a closed or added kan to the discards.
void AddCall(const SCmdInf& cmd, SSeatLists* seat) {
    const SFuuro& f = cmd.fuuro;
    switch (cmd.cmd) {
        case CMD_CHIE:
            // The "c" marker goes before hai[0], the tiles in stored order.
            seat->takes.emplace_back("c" + T(f.hai[0]) + T(f.hai[1]) + T(f.hai[2]));
            return;
        case CMD_PON: {
            const int called = CalledIndex(f.fromPos);
            std::string s;
            for (int i = 0; i < 3; ++i)
                s += (i == called ? "p" : "") + T(f.hai[i]);
            seat->takes.emplace_back(s);
            // Remembered with the called slot, so an added kan can place its "k" where this pon's
            // "p" stood.
            seat->pons.push_back({{f.hai[0], f.hai[1], f.hai[2]}, called});
            return;
        }
        default:
            break;
    }
    // Kans.
    switch (f.type) {
        case FUURO_MINKAN: {
            // The called tile among the three from the hand: first from the left player, second
            // from the opposite one, last from the right one.
            const int at = f.fromPos == 3 ? 0 : f.fromPos == 2 ? 1 : 3;
            std::string s;
            for (int i = 0, h = 0; i < 4; ++i)
                s += i == at ? "m" + T(f.tile) : T(f.hai[h++]);
            seat->takes.emplace_back(s);
            // The open kan also puts a 0 into the discards, next to the call string in the takes.
            seat->discards.emplace_back(0);
            return;
        }
        case FUURO_ANKAN:
            // Written "a" before the fourth tile, f.tile, after the three hand tiles.
            seat->discards.emplace_back(T(f.hai[0]) + T(f.hai[1]) + T(f.hai[2]) + "a" + T(f.tile));
            return;
        case FUURO_KAKAN: {
            // The first pon of the added tile's kind is used. "k" plus the added tile is inserted
            // before the called slot: a pon with called 1 and tiles 15 gives "15k151515".
            for (const auto& pon : seat->pons) {
                if (MJ_PAI_KIND(pon.hai[0]) != MJ_PAI_KIND(f.tile)) continue;
                std::string s;
                for (int i = 0; i < 3; ++i)
                    s += (i == pon.called ? "k" + T(f.tile) : std::string()) + T(pon.hai[i]);
                seat->discards.emplace_back(s);
                return;
            }
            // Without a matching pon, the added tile stands four times, marked at the front.
            seat->discards.emplace_back("k" + T(f.tile) + T(f.tile) + T(f.tile) + T(f.tile));
            return;
        }
        default:
            return;
    }
}

void WriteItems(CJsonWriter& w, const std::vector<TItem>& items) {
    w.BeginArray();
    for (const TItem& item : items) {
        if (const int* n = std::get_if<int>(&item))
            w.Value(*n);
        else
            w.Value(std::get<std::string>(item));
    }
    w.EndArray();
}

// The limit's name without its parentheses; a counted yakuman is shown as a yakuman.
std::string LimitName(int mangan) {
    if (mangan == MANGAN_KAZOE) mangan = MANGAN_YAKUMAN;
    std::string name = CLogGame::Utf8(GetManganName(mangan), 64);
    if (name.size() >= 2 && name.front() == '(' && name.back() == ')') name = name.substr(1, name.size() - 2);
    return name;
}

// How each of the engine's yaku is written in this format's result entries. The game keeps its
// own names; review tools know the format's, so the export writes these. A WIND entry is the
// round wind or the seat wind, whichever of the two the wind is; a DOUBLE_WIND entry is both, one
// han each. The DORA entry holds dora and ura dora together and is parted again. Yaku the format
// has no name for (the local ones) keep their usual spelling.
enum class ESpelling { PLAIN, WIND, DOUBLE_WIND, DORA };

// An engine yaku id and how to write it.
struct SYakuSpelling {
    int id;
    ESpelling how;
    const char* name;  // for the winds, the wind's character
    int wind;          // 1-4 for the winds
};

// Searched linearly by id, so the first entry for an id is the one used.
constexpr SYakuSpelling kYakuSpellings[] = {
    {YAKU_RYUUIISOU, ESpelling::PLAIN, "緑一色", 0},
    {YAKU_DAISANGEN, ESpelling::PLAIN, "大三元", 0},
    {YAKU_DAISUUSII, ESpelling::PLAIN, "大四喜", 0},
    {YAKU_SYOUSUUSII, ESpelling::PLAIN, "小四喜", 0},
    {YAKU_SUUKANTU, ESpelling::PLAIN, "四槓子", 0},
    {YAKU_TUUIISOU, ESpelling::PLAIN, "字一色", 0},
    {YAKU_TENHOU, ESpelling::PLAIN, "天和", 0},
    {YAKU_TIIHOU, ESpelling::PLAIN, "地和", 0},
    {YAKU_TINROUTOU, ESpelling::PLAIN, "清老頭", 0},
    {YAKU_SUUANKOU, ESpelling::PLAIN, "四暗刻", 0},
    {YAKU_TYUURENPOUTOU, ESpelling::PLAIN, "九蓮宝燈", 0},
    {YAKU_DABURII, ESpelling::PLAIN, "両立直", 0},
    {YAKU_RIITI, ESpelling::PLAIN, "立直", 0},
    {YAKU_RINSYAN, ESpelling::PLAIN, "嶺上開花", 0},
    {YAKU_IPPATU, ESpelling::PLAIN, "一発", 0},
    {YAKU_TYANKAN, ESpelling::PLAIN, "槍槓", 0},
    {YAKU_TUMO, ESpelling::PLAIN, "門前清自摸和", 0},
    {YAKU_HAITEI, ESpelling::PLAIN, "海底摸月", 0},
    {YAKU_HOUTEI, ESpelling::PLAIN, "河底撈魚", 0},
    {YAKU_SYOUSANGEN, ESpelling::PLAIN, "小三元", 0},
    {YAKU_TANYAO, ESpelling::PLAIN, "断幺九", 0},
    {YAKU_SANANKOU, ESpelling::PLAIN, "三暗刻", 0},
    {YAKU_HONROUTOU, ESpelling::PLAIN, "混老頭", 0},
    {YAKU_TOITOI, ESpelling::PLAIN, "対々和", 0},
    {YAKU_SANSYOKUDOUKOU, ESpelling::PLAIN, "三色同刻", 0},
    {YAKU_SANKANTU, ESpelling::PLAIN, "三槓子", 0},
    {YAKU_TINIISOU_KUI, ESpelling::PLAIN, "清一色", 0},
    {YAKU_TINIISOU, ESpelling::PLAIN, "清一色", 0},
    {YAKU_HONIISOU_KUI, ESpelling::PLAIN, "混一色", 0},
    {YAKU_HONIISOU, ESpelling::PLAIN, "混一色", 0},
    {YAKU_PINFU, ESpelling::PLAIN, "平和", 0},
    {YAKU_RYANPEIKOU, ESpelling::PLAIN, "二盃口", 0},
    {YAKU_ITTUU_KUI, ESpelling::PLAIN, "一気通貫", 0},
    {YAKU_ITTUU, ESpelling::PLAIN, "一気通貫", 0},
    {YAKU_JUNTYAN_KUI, ESpelling::PLAIN, "純全帯幺九", 0},
    {YAKU_JUNTYAN, ESpelling::PLAIN, "純全帯幺九", 0},
    {YAKU_TYANTA_KUI, ESpelling::PLAIN, "混全帯幺九", 0},
    {YAKU_TYANTA, ESpelling::PLAIN, "混全帯幺九", 0},
    {YAKU_SANSYOKU_KUI, ESpelling::PLAIN, "三色同順", 0},
    {YAKU_SANSYOKU, ESpelling::PLAIN, "三色同順", 0},
    {YAKU_IIPEIKOU, ESpelling::PLAIN, "一盃口", 0},
    {YAKU_TON, ESpelling::WIND, "東", 1},
    {YAKU_DABUTON, ESpelling::DOUBLE_WIND, "東", 1},
    {YAKU_NAN, ESpelling::WIND, "南", 2},
    {YAKU_DABUNAN, ESpelling::DOUBLE_WIND, "南", 2},
    {YAKU_SYA, ESpelling::WIND, "西", 3},
    {YAKU_DABUSYA, ESpelling::DOUBLE_WIND, "西", 3},
    {YAKU_PEI, ESpelling::WIND, "北", 4},
    {YAKU_DABUPEI, ESpelling::DOUBLE_WIND, "北", 4},
    {YAKU_HAKU, ESpelling::PLAIN, "役牌 白", 0},
    {YAKU_HATU, ESpelling::PLAIN, "役牌 發", 0},
    {YAKU_TYUN, ESpelling::PLAIN, "役牌 中", 0},
    {YAKU_KOKUSI, ESpelling::PLAIN, "国士無双", 0},
    {YAKU_TIITOITU, ESpelling::PLAIN, "七対子", 0},
    {YAKU_DORA, ESpelling::DORA, "ドラ", 0},
    {YAKU_NAGASIMANGAN, ESpelling::PLAIN, "流し満貫", 0},
    {YAKU_PAAREN, ESpelling::PLAIN, "八連荘", 0},
    {YAKU_SIISANPUUTAA, ESpelling::PLAIN, "十三不塔", 0},
    {YAKU_DAISYARIN, ESpelling::PLAIN, "大車輪", 0},
    {YAKU_OPENRIITI, ESpelling::PLAIN, "オープンリーチ", 0},
    {YAKU_OPENDABURII, ESpelling::PLAIN, "オープンダブルリーチ", 0},
    {YAKU_SANRENKOU, ESpelling::PLAIN, "三連刻", 0},
    {YAKU_AKA, ESpelling::PLAIN, "赤ドラ", 0},
    {YAKU_TYUUREN_JUNSEI, ESpelling::PLAIN, "純正九蓮宝燈", 0},
    {YAKU_KOKUSI_13MEN, ESpelling::PLAIN, "国士無双１３面", 0},
};

// Null for ids outside the table, which then keep the engine's yaku name.
const SYakuSpelling* FindSpelling(int id) {
    for (const SYakuSpelling& s : kYakuSpellings) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// The responsibility seat is the furikomi seat only on a tsumo where it is a valid other seat;
// otherwise it is the winner. On a ron, the payer is furikomi - 1.
void WriteWin(CJsonWriter& w, const SLogHand& hand, const SAgariInf& r, const SRule& rule) {
    bool tsumo = false;
    CLogGame::WinningTile(hand, r.cha, &tsumo);
    const int who = r.cha - 1;
    const bool pao = tsumo && r.furikomi >= 1 && r.furikomi <= MJ_SEAT_COUNT && r.furikomi != r.cha;
    const int from = tsumo || r.furikomi < 1 || r.furikomi > MJ_SEAT_COUNT ? who : r.furikomi - 1;
    const bool dealer = r.cha == hand.start.kyoku.oya;

    // "30符1飜1000点", "満貫8000点", "30符1飜300-500点", "30符2飜1000点∀".
    std::string desc =
        r.mangan > 0 ? LimitName(r.mangan) : std::to_string(r.fu) + "符" + std::to_string(r.han) + "飜";
    // A dealer tsumo is one per-player amount marked ∀. A non-dealer tsumo writes the non-dealer
    // share, then the dealer share.
    if (!tsumo)
        desc += std::to_string(r.point) + "点";
    else if (dealer)
        desc += std::to_string(r.point) + "点∀";
    else
        desc += std::to_string(r.pointKo) + "-" + std::to_string(r.point) + "点";

    // The result's point moves come first, then the detail array: winner, payer, responsibility
    // seat, description, yaku entries.
    w.Numbers(r.move, MJ_SEAT_COUNT);
    w.BeginArray().Value(who).Value(from).Value(pao ? r.furikomi - 1 : who).Value(desc);
    for (const std::string& entry : CTenhouExporter::YakuEntries(hand, r, rule))
        w.Value(entry);
    w.EndArray();
}

// Seats are 1-based in the actions, so seat - 1 indexes the lists.
void WriteHand(CJsonWriter& w, const SLogHand& hand, const SRule& rule) {
    const SKyokuInf& k = hand.start.kyoku;
    SSeatLists seats[MJ_SEAT_COUNT];
    for (const SLogAction& a : hand.actions) {
        SSeatLists& seat = seats[a.seat - 1];
        switch (a.kind) {
            case SLogAction::TUMO:
                if (a.tumo.tile > 0) seat.takes.emplace_back(CTenhouExporter::Tile(a.tumo.tile));
                break;
            case SLogAction::SUTE:
                // 60 stands for discarding the tile just drawn; any other discard gives its tile
                // number.
                seat.discards.emplace_back(a.sute.tedasi == 0 ? 60 : CTenhouExporter::Tile(a.sute.tile));
                break;
            case SLogAction::CMD: {
                const SCmdInf& cmd = a.cmd.chosen;
                // A riichi discard is a string: "r" and the tile number, or "r60" when it was the
                // drawn tile.
                if (cmd.cmd == CMD_RIITI || cmd.cmd == CMD_OPENRIITI)
                    seat.discards.emplace_back("r" +
                                               (cmd.sute.tedasi == 0 ? std::string("60") : T(cmd.sute.tile)));
                else if (cmd.cmd == CMD_CHIE || cmd.cmd == CMD_PON || cmd.cmd == CMD_KAN)
                    AddCall(cmd, &seat);
                break;
            }
            default:
                break;
        }
    }

    // Every indicator the wall turned, one per kan, as readers of the format turn one per kan
    // and refuse a hand that runs out. Without kan dora the turned kan indicators count for
    // nothing: the result's ドラ entry keeps the scoring's count, which looks at the first alone.
    const SDoraInf dora = CLogGame::LastDora(hand);
    // All turned indicators are listed, between 1 and 5, while counted drops to 1 without kan
    // dora. The ura count is shared by the whole hand: it is non-zero when any winner had riichi.
    const int shown = std::clamp(dora.doraCount, 1, 5);
    const int counted = rule.kanDoraNasi != 0 ? 1 : shown;
    bool riichiWin = false;
    for (int i = 0; hand.ended && i < hand.end.count; ++i)
        riichiWin = riichiWin ||
                    (CLogGame::IsWin(hand.end.result[i]) && CLogGame::HasRiichi(hand, hand.end.result[i]));
    // For example, kanDoraNasi set and doraCount 3 list three dora indicators but at most one ura.
    const int uraShown = !riichiWin || rule.uraDoraNasi != 0 ? 0 : rule.kanUraNasi != 0 ? 1 : counted;

    w.BeginArray();
    // The round index counts four per wind: South 2 (bakaze 2, kyoku 2) gives 5.
    w.BeginArray().Value((k.bakaze - 1) * 4 + (k.kyoku - 1)).Value(k.honba).Value(k.kyoutaku).EndArray();
    w.Numbers(k.point, MJ_SEAT_COUNT);
    w.BeginArray();
    for (int i = 0; i < shown; ++i)
        w.Value(CTenhouExporter::Tile(dora.dora[i]));
    w.EndArray().BeginArray();
    for (int i = 0; i < uraShown; ++i)
        w.Value(CTenhouExporter::Tile(dora.ura[i]));
    w.EndArray();
    // Each seat contributes three arrays in seat order: start hand, takes, discards.
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        w.BeginArray();
        for (int i = 0; i < MJ_TEHAI_MAX; ++i)
            w.Value(CTenhouExporter::Tile(hand.start.hands[s][i]));
        w.EndArray();
        WriteItems(w, seats[s].takes);
        WriteItems(w, seats[s].discards);
    }

    // ResultName is asked twice but gives the same name both times. A win name writes both arrays
    // of every winning result; any other name writes one summed point-move array.
    w.BeginArray().Value(CTenhouExporter::ResultName(hand));
    const char* name = CTenhouExporter::ResultName(hand);
    if (std::strcmp(name, "和了") == 0) {
        for (int i = 0; i < hand.end.count; ++i) {
            if (CLogGame::IsWin(hand.end.result[i])) WriteWin(w, hand, hand.end.result[i], rule);
        }
    } else {
        int deltas[MJ_SEAT_COUNT] = {};
        // A hand that never ended sums to all zeros; ResultName has already named it 流局.
        for (int i = 0; hand.ended && i < hand.end.count; ++i) {
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                deltas[s] += hand.end.result[i].move[s];
        }
        w.Numbers(deltas, MJ_SEAT_COUNT);
    }
    w.EndArray();
    w.EndArray();
}

}  // namespace

// Red fives (bit 128 on kind 5, 15 or 25) become 51, 52 or 53. Every other tile is kind + 10: 1m
// is 11, 1p 21, 1s 31, and honours 41 to 47. Anything else is 0.
int CTenhouExporter::Tile(int code) {
    const int kind = MJ_PAI_KIND(code);
    if ((code & 128) != 0 && (kind == 5 || kind == 15 || kind == 25)) return 51 + kind / 10;
    if (kind >= 1 && kind <= 9) return 10 + kind;
    if (kind >= 11 && kind <= 19) return 10 + kind;
    if (kind >= 21 && kind <= 29) return 10 + kind;
    if (kind >= 31 && kind <= 37) return 10 + kind;
    return 0;
}

// A hand that never ended, or has no result, counts as an exhaustive draw.
const char* CTenhouExporter::ResultName(const SLogHand& hand) {
    if (!hand.ended || hand.end.count <= 0) return "流局";
    // Any win among the results outranks the abortive names.
    for (int i = 0; i < hand.end.count; ++i) {
        if (CLogGame::IsWin(hand.end.result[i])) return "和了";
    }
    // The first result whose first yaku id is an abortive one decides the name.
    for (int i = 0; i < hand.end.count; ++i) {
        switch (hand.end.result[i].yaku[0][0]) {
            case YAKU_NAGASIMANGAN:
                return "流し満貫";
            case YAKU_KYUUSYUKYUUHAI:
                return "九種九牌";
            case YAKU_SUUFUURENDA:
                return "四風連打";
            case YAKU_SUUKAIKAN:
                return "四槓散了";
            case YAKU_TRIPLERON:
                return "三家和了";
            case YAKU_SUUNINRIITI:
                return "四家立直";
            default:
                break;
        }
    }
    // An exhaustive draw, and a chombo, which has no name of its own in this format.
    return "流局";
}

// Reads the yaku slots until an id of 0 or MJ_YAKU_MAX. For a yakuman result, a yaku with 0 han is
// written as 役満; otherwise yaku with 0 or fewer han are dropped.
std::vector<std::string> CTenhouExporter::YakuEntries(const SLogHand& hand, const SAgariInf& result,
                                                      const SRule& rule) {
    auto han = [](const std::string& name, int n) { return name + "(" + std::to_string(n) + "飜)"; };
    std::vector<std::string> entries;
    const bool yakuman = result.mangan == MANGAN_YAKUMAN;
    for (int i = 0; i < MJ_YAKU_MAX && result.yaku[i][0] != 0; ++i) {
        const int id = result.yaku[i][0];
        const int n = result.yaku[i][1];
        const SYakuSpelling* spelling = FindSpelling(id);
        const std::string name = spelling ? spelling->name : CLogGame::Utf8(GetYakuName(id), 64);
        if (yakuman && n == 0) {
            entries.push_back(name + "(役満)");
            continue;
        }
        if (n <= 0) continue;
        switch (spelling ? spelling->how : ESpelling::PLAIN) {
            case ESpelling::PLAIN:
                entries.push_back(han(name, n));
                break;
            case ESpelling::WIND:
                entries.push_back(
                    han((spelling->wind == hand.start.kyoku.bakaze ? "場風 " : "自風 ") + name, n));
                break;
            case ESpelling::DOUBLE_WIND:
                // A double wind gives its odd han to the round-wind entry. For example, n = 2
                // writes 1 han each, and n = 1 writes only 場風.
                entries.push_back(han("場風 " + name, n - n / 2));
                if (n / 2 > 0) entries.push_back(han("自風 " + name, n / 2));
                break;
            case ESpelling::DORA: {
                // The scoring's one sum, parted by what the ura indicators make of the hand.
                const int ura = std::clamp(CLogGame::DoraHan(hand, result, rule).ura, 0, n);
                if (n - ura > 0) entries.push_back(han(name, n - ura));
                if (ura > 0) entries.push_back(han("裏ドラ", ura));
                break;
            }
        }
    }
    return entries;
}

// The date is written as year/month/day hour:minute from the log's start time. disp starts with 般,
// adds 東 for a tonpuu rule or 南 otherwise, 喰 when open tanyao is allowed, and 赤 with red fives.
// aka is written as 1 or 0.
std::string CTenhouExporter::Export(const SLogContent& log, const CLogGame& game) {
    const SRule& rule = game.GetStart().rule;
    CJsonWriter w;
    w.BeginObject();
    char date[32];
    const ZELCMN_TIME& t = log.startTime;
    std::snprintf(date, sizeof date, "%04u/%02u/%02u %02u:%02u", t.year, t.month, t.day, t.hour, t.minute);
    w.Key("title").BeginArray().Value(CLogGame::Utf8(log.title)).Value(date).EndArray();
    w.Key("name").BeginArray();
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        w.Value(game.SeatName(log, s));
    w.EndArray();
    std::string disp = "般";
    disp += rule.tonpuu != 0 ? "東" : "南";
    if (rule.kuitanNasi == 0) disp += "喰";
    if (rule.akaDora != 0) disp += "赤";
    w.Key("rule")
        .BeginObject()
        .Key("disp")
        .Value(disp)
        .Key("aka")
        .Value(rule.akaDora != 0 ? 1 : 0)
        .EndObject();
    w.Key("log").BeginArray();
    for (const SLogHand& hand : game.GetHands())
        WriteHand(w, hand, rule);
    w.EndArray();
    w.EndObject();
    return w.Text() + "\n";
}
