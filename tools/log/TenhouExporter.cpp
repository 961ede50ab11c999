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

std::string T(int code) {
    return std::to_string(CTenhouExporter::Tile(code));
}

// Where the called tile of a pon sits for the relative position it came from: the left
// player's first, the opposite player's in the middle, the right player's last.
int CalledIndex(int fromPos) {
    return fromPos == 3 ? 0 : fromPos == 2 ? 1 : 2;
}

void AddCall(const SCmdInf& cmd, SSeatLists* seat) {
    const SFuuro& f = cmd.fuuro;
    switch (cmd.cmd) {
        case CMD_CHIE:
            seat->takes.emplace_back("c" + T(f.hai[0]) + T(f.hai[1]) + T(f.hai[2]));
            return;
        case CMD_PON: {
            const int called = CalledIndex(f.fromPos);
            std::string s;
            for (int i = 0; i < 3; ++i)
                s += (i == called ? "p" : "") + T(f.hai[i]);
            seat->takes.emplace_back(s);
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
            seat->discards.emplace_back(0);
            return;
        }
        case FUURO_ANKAN:
            seat->discards.emplace_back(T(f.hai[0]) + T(f.hai[1]) + T(f.hai[2]) + "a" + T(f.tile));
            return;
        case FUURO_KAKAN: {
            for (const auto& pon : seat->pons) {
                if (MJ_PAI_KIND(pon.hai[0]) != MJ_PAI_KIND(f.tile)) continue;
                std::string s;
                for (int i = 0; i < 3; ++i)
                    s += (i == pon.called ? "k" + T(f.tile) : std::string()) + T(pon.hai[i]);
                seat->discards.emplace_back(s);
                return;
            }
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

void WriteWin(CJsonWriter& w, const SLogHand& hand, const SAgariInf& r) {
    bool tsumo = false;
    CLogGame::WinningTile(hand, r.cha, &tsumo);
    const int who = r.cha - 1;
    const bool pao = tsumo && r.furikomi >= 1 && r.furikomi <= MJ_SEAT_COUNT && r.furikomi != r.cha;
    const int from = tsumo || r.furikomi < 1 || r.furikomi > MJ_SEAT_COUNT ? who : r.furikomi - 1;
    const bool dealer = r.cha == hand.start.kyoku.oya;

    // "30符1飜1000点", "満貫8000点", "30符1飜300-500点", "30符2飜1000点∀".
    std::string desc =
        r.mangan > 0 ? LimitName(r.mangan) : std::to_string(r.fu) + "符" + std::to_string(r.han) + "飜";
    if (!tsumo)
        desc += std::to_string(r.point) + "点";
    else if (dealer)
        desc += std::to_string(r.point) + "点∀";
    else
        desc += std::to_string(r.pointKo) + "-" + std::to_string(r.point) + "点";

    w.Numbers(r.move, MJ_SEAT_COUNT);
    w.BeginArray().Value(who).Value(from).Value(pao ? r.furikomi - 1 : who).Value(desc);
    const bool yakuman = r.mangan == MANGAN_YAKUMAN;
    for (int i = 0; i < MJ_YAKU_MAX && r.yaku[i][0] != 0; ++i) {
        const std::string name = CLogGame::Utf8(GetYakuName(r.yaku[i][0]), 64);
        if (yakuman && r.yaku[i][1] == 0)
            w.Value(name + "(役満)");
        else if (r.yaku[i][1] > 0)
            w.Value(name + "(" + std::to_string(r.yaku[i][1]) + "飜)");
    }
    w.EndArray();
}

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
                seat.discards.emplace_back(a.sute.tedasi == 0 ? 60 : CTenhouExporter::Tile(a.sute.tile));
                break;
            case SLogAction::CMD: {
                const SCmdInf& cmd = a.cmd.chosen;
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

    const SDoraInf dora = CLogGame::LastDora(hand);
    const int shown = rule.kanDoraNasi != 0 ? 1 : std::clamp(dora.doraCount, 1, 5);
    bool riichiWin = false;
    for (int i = 0; hand.ended && i < hand.end.count; ++i)
        riichiWin =
            riichiWin || (CLogGame::IsWin(hand.end.result[i]) && CLogGame::HasRiichi(hand.end.result[i]));
    const int uraShown = !riichiWin || rule.uraDoraNasi != 0 ? 0 : rule.kanUraNasi != 0 ? 1 : shown;

    w.BeginArray();
    w.BeginArray().Value((k.bakaze - 1) * 4 + (k.kyoku - 1)).Value(k.honba).Value(k.kyoutaku).EndArray();
    w.Numbers(k.point, MJ_SEAT_COUNT);
    w.BeginArray();
    for (int i = 0; i < shown; ++i)
        w.Value(CTenhouExporter::Tile(dora.dora[i]));
    w.EndArray().BeginArray();
    for (int i = 0; i < uraShown; ++i)
        w.Value(CTenhouExporter::Tile(dora.ura[i]));
    w.EndArray();
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        w.BeginArray();
        for (int i = 0; i < MJ_TEHAI_MAX; ++i)
            w.Value(CTenhouExporter::Tile(hand.start.hands[s][i]));
        w.EndArray();
        WriteItems(w, seats[s].takes);
        WriteItems(w, seats[s].discards);
    }

    w.BeginArray().Value(CTenhouExporter::ResultName(hand));
    const char* name = CTenhouExporter::ResultName(hand);
    if (std::strcmp(name, "和了") == 0) {
        for (int i = 0; i < hand.end.count; ++i) {
            if (CLogGame::IsWin(hand.end.result[i])) WriteWin(w, hand, hand.end.result[i]);
        }
    } else {
        int deltas[MJ_SEAT_COUNT] = {};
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

int CTenhouExporter::Tile(int code) {
    const int kind = MJ_PAI_KIND(code);
    if ((code & 128) != 0 && (kind == 5 || kind == 15 || kind == 25)) return 51 + kind / 10;
    if (kind >= 1 && kind <= 9) return 10 + kind;
    if (kind >= 11 && kind <= 19) return 10 + kind;
    if (kind >= 21 && kind <= 29) return 10 + kind;
    if (kind >= 31 && kind <= 37) return 10 + kind;
    return 0;
}

const char* CTenhouExporter::ResultName(const SLogHand& hand) {
    if (!hand.ended || hand.end.count <= 0) return "流局";
    for (int i = 0; i < hand.end.count; ++i) {
        if (CLogGame::IsWin(hand.end.result[i])) return "和了";
    }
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
