/*
 * Turns a parsed game into mjai event lines. Export writes start_game with the seat names, then
 * one WriteHand per hand, then end_game. Every event goes through CEvents, which restarts its JSON
 * writer for each event and appends the finished object and a newline to one text. WriteHand walks
 * the hand's actions in order and emits draws, discards, riichi declarations, calls and kan dora
 * indicators. It delays reach_accepted until a later action that is not a win, and closes with one
 * hora per win or a single ryukyoku. Log seats are 1-based and every actor and target is written
 * as seat - 1.
 */
#include "MjaiExporter.h"

#include <algorithm>
#include <vector>

#include "JsonWriter.h"
#include "Pai.h"
#include "Yaku.h"

namespace {

// Indexed by the round wind minus one after clamping, so out-of-range winds still name a wind.
const char* const kWinds[] = {"E", "S", "W", "N"};

// The event lines: each event is built in its own writer and ends its line.
class CEvents {
public:
    // Discards any unfinished event and opens a new object with its type. The returned writer is
    // for chaining keys, and End must follow to emit the line.
    CJsonWriter& Begin(const char* type) {
        m_w = CJsonWriter();
        m_w.BeginObject().Key("type").Value(type);
        return m_w;
    }
    // An array of tile names as the next value.
    CJsonWriter& Tiles(const int* codes, int count) {
        m_w.BeginArray();
        for (int i = 0; i < count; ++i)
            m_w.Value(CMjaiExporter::Tile(codes[i]));
        return m_w.EndArray();
    }
    // A call on another seat's discard: who called, from whom, which tile, then the tiles of the
    // hand that join it.
    void CallOn(const char* type, int actor, const SFuuro& f, const int* consumed, int count) {
        Begin(type).Key("actor").Value(actor).Key("target").Value(f.from - 1);
        m_w.Key("pai").Value(CMjaiExporter::Tile(f.tile)).Key("consumed");
        Tiles(consumed, count);
    }
    // Only End moves an event into the text, so an event begun but never ended never appears.
    void End() {
        m_w.EndObject();
        m_text += m_w.Text();
        m_text += '\n';
    }
    const std::string& Text() const { return m_text; }

private:
    CJsonWriter m_w;
    std::string m_text;
};

// A pon remembered per 1-based seat with its three tiles as laid out, so a later added kan can
// list those exact tiles, red five included.
struct SPon {
    int seat;
    int hai[3];
};

// tsumogiri is written true exactly when tedasi is 0.
void Dahai(CEvents& ev, int seat, const SSuteInf& sute) {
    ev.Begin("dahai")
        .Key("actor")
        .Value(seat - 1)
        .Key("pai")
        .Value(CMjaiExporter::Tile(sute.tile))
        .Key("tsumogiri")
        .Value(sute.tedasi == 0);
    ev.End();
}

// A call by seat: the called (or added) tile and the tiles the seat puts with it.
void Call(CEvents& ev, int seat, const SFuuro& f, std::vector<SPon>* pons) {
    const int actor = seat - 1;
    switch (f.type) {
        case FUURO_CHIE:
            // Skips hai[0] and writes hai[1] and hai[2] as the consumed tiles, next to f.tile as
            // pai.
            ev.CallOn("chi", actor, f, f.hai + 1, 2);
            break;
        case FUURO_PON: {
            // The called tile sits first when it came from the left, in the middle from the
            // opposite seat, last from the right.
            const int called = f.fromPos == 3 ? 0 : f.fromPos == 2 ? 1 : 2;
            int consumed[2];
            for (int i = 0, n = 0; i < 3; ++i) {
                if (i != called) consumed[n++] = f.hai[i];
            }
            ev.CallOn("pon", actor, f, consumed, 2);
            pons->push_back({seat, {f.hai[0], f.hai[1], f.hai[2]}});
            break;
        }
        case FUURO_MINKAN:
            // All three hand tiles are consumed, and f.tile is the discard taken.
            ev.CallOn("daiminkan", actor, f, f.hai, 3);
            break;
        case FUURO_ANKAN: {
            // A closed kan takes no one's discard, so it has no target or pai: all four tiles are
            // consumed.
            const int tiles[4] = {f.tile, f.hai[0], f.hai[1], f.hai[2]};
            ev.Begin("ankan").Key("actor").Value(actor).Key("consumed");
            ev.Tiles(tiles, 4);
            break;
        }
        case FUURO_KAKAN: {
            // Without a recorded pon of this kind for the seat, three copies of the added tile
            // stand in. The loop does not stop at a match, so the last matching pon is the one
            // used.
            int consumed[3] = {f.tile, f.tile, f.tile};
            for (const SPon& pon : *pons) {
                if (pon.seat == seat && MJ_PAI_KIND(pon.hai[0]) == MJ_PAI_KIND(f.tile))
                    std::copy(pon.hai, pon.hai + 3, consumed);
            }
            CJsonWriter& w = ev.Begin("kakan");
            w.Key("actor").Value(actor).Key("pai").Value(CMjaiExporter::Tile(f.tile)).Key("consumed");
            ev.Tiles(consumed, 3);
            break;
        }
        // An unknown fuuro type emits nothing; returning here skips End.
        default:
            return;
    }
    ev.End();
}

void WriteHand(CEvents& ev, const SLogHand& hand, const SRule& rule) {
    const SKyokuInf& k = hand.start.kyoku;
    CJsonWriter& w = ev.Begin("start_kyoku");
    // kyoku and honba are written as stored; only the wind is clamped and the dealer made 0-based.
    w.Key("bakaze").Value(kWinds[std::clamp(k.bakaze, 1, 4) - 1]).Key("kyoku").Value(k.kyoku);
    w.Key("honba").Value(k.honba).Key("kyotaku").Value(k.kyoutaku).Key("oya").Value(k.oya - 1);
    // Only the first indicator goes here; indicators turned later appear as separate dora events.
    w.Key("dora_marker").Value(CMjaiExporter::Tile(hand.start.dora.dora[0]));
    w.Key("scores").Numbers(k.point, MJ_SEAT_COUNT).Key("tehais").BeginArray();
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        int tiles[MJ_TEHAI_MAX];
        std::copy(hand.start.hands[s].begin(), hand.start.hands[s].end(), tiles);
        ev.Tiles(tiles, MJ_TEHAI_MAX);
    }
    w.EndArray();
    ev.End();

    // Counts the indicators already emitted, starting at 1 for the start_kyoku marker.
    int doraShown = 1;
    int pendingReach = 0;  // the seat whose riichi discard has not passed yet
    std::vector<SPon> pons;
    auto accept = [&]() {
        if (pendingReach == 0) return;
        ev.Begin("reach_accepted").Key("actor").Value(pendingReach - 1);
        ev.End();
        pendingReach = 0;
    };
    for (const SLogAction& a : hand.actions) {
        // A riichi discard that is won on stays unaccepted, because accept is skipped for the
        // winning command.
        const bool win = a.kind == SLogAction::CMD && a.cmd.chosen.cmd == CMD_AGARI;
        // A riichi stands once its discard has passed without a win on it.
        if (!win) accept();
        switch (a.kind) {
            case SLogAction::TUMO:
                // Indicators turned by a kan show before the replacement draw.
                for (; rule.kanDoraNasi == 0 && doraShown < std::min(a.tumo.dora.doraCount, 5); ++doraShown) {
                    ev.Begin("dora")
                        .Key("dora_marker")
                        .Value(CMjaiExporter::Tile(a.tumo.dora.dora[doraShown]));
                    ev.End();
                }
                // A draw action without a tile still lets its kan indicators through, but writes
                // no tsumo.
                if (a.tumo.tile > 0) {
                    ev.Begin("tsumo")
                        .Key("actor")
                        .Value(a.seat - 1)
                        .Key("pai")
                        .Value(CMjaiExporter::Tile(a.tumo.tile));
                    ev.End();
                }
                break;
            case SLogAction::SUTE:
                Dahai(ev, a.seat, a.sute);
                break;
            case SLogAction::CMD: {
                const SCmdInf& cmd = a.cmd.chosen;
                // The declared discard travels inside the command, so reach is followed directly
                // by its dahai. The riichi is accepted only when the next action that is not a win
                // arrives.
                if (cmd.cmd == CMD_RIITI || cmd.cmd == CMD_OPENRIITI) {
                    ev.Begin("reach").Key("actor").Value(a.seat - 1);
                    ev.End();
                    Dahai(ev, a.seat, cmd.sute);
                    pendingReach = a.seat;
                } else if (cmd.cmd == CMD_CHIE || cmd.cmd == CMD_PON || cmd.cmd == CMD_KAN) {
                    Call(ev, a.seat, cmd.fuuro, &pons);
                }
                break;
            }
            default:
                break;
        }
    }

    bool anyWin = false;
    for (int i = 0; hand.ended && i < hand.end.count; ++i)
        anyWin = anyWin || CLogGame::IsWin(hand.end.result[i]);
    // A riichi still pending at the hand's end is accepted only when nobody won.
    if (!anyWin) accept();
    const SDoraInf dora = CLogGame::LastDora(hand);
    // Without kan dora only the first indicator counts; otherwise as many as were turned, between
    // 1 and 5.
    const int shown = rule.kanDoraNasi != 0 ? 1 : std::clamp(dora.doraCount, 1, 5);
    if (anyWin) {
        for (int i = 0; i < hand.end.count; ++i) {
            const SAgariInf& r = hand.end.result[i];
            if (!CLogGame::IsWin(r)) continue;
            bool tsumo = false;
            const int tile = CLogGame::WinningTile(hand, r.cha, &tsumo);
            // A tsumo, or a discarder outside 1..4, makes the winner their own target.
            const int target = tsumo || r.furikomi < 1 || r.furikomi > MJ_SEAT_COUNT ? r.cha : r.furikomi;
            // Ura markers are listed only for a riichi winner in a rule set with ura dora: one
            // without kan ura, otherwise as many as the dora counted. For example, riichi with
            // doraCount 3 lists three.
            const int ura = !CLogGame::HasRiichi(hand, r) || rule.uraDoraNasi != 0 ? 0
                            : rule.kanUraNasi != 0                                 ? 1
                                                                                   : shown;
            CJsonWriter& h = ev.Begin("hora");
            h.Key("actor").Value(r.cha - 1).Key("target").Value(target - 1);
            // When no winning tile can be found, pai is left out rather than written as "?".
            if (tile > 0) h.Key("pai").Value(CMjaiExporter::Tile(tile));
            h.Key("deltas").Numbers(r.move, MJ_SEAT_COUNT).Key("ura_markers");
            ev.Tiles(dora.ura, ura);
            ev.End();
        }
    } else {
        // With no win, the point moves of every result are summed, and a hand that never ended
        // reports all zeros.
        int deltas[MJ_SEAT_COUNT] = {};
        for (int i = 0; hand.ended && i < hand.end.count; ++i) {
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                deltas[s] += hand.end.result[i].move[s];
        }
        ev.Begin("ryukyoku").Key("deltas").Numbers(deltas, MJ_SEAT_COUNT);
        ev.End();
    }
    ev.Begin("end_kyoku");
    ev.End();
}

}  // namespace

// Suits come from the tens digit: 0 gives m, 1 gives p, 2 gives s. For example, kind 15 is "5p",
// and with bit 128 set "5pr". Bit 128 marks red only on a five. Kinds ending in 0 and anything
// outside the ranges give "?".
std::string CMjaiExporter::Tile(int code) {
    const int kind = MJ_PAI_KIND(code);
    if (kind >= 1 && kind <= 29 && kind % 10 != 0) {
        std::string name = std::to_string(kind % 10);
        name += "mps"[kind / 10];
        if ((code & 128) != 0 && kind % 10 == 5) name += 'r';
        return name;
    }
    static const char* const kHonours[] = {"E", "S", "W", "N", "P", "F", "C"};
    if (kind >= 31 && kind <= 37) return kHonours[kind - 31];
    return "?";
}

// All hands share the start's rule set. The text ends with the end_game line and its newline.
std::string CMjaiExporter::Export(const SLogContent& log, const CLogGame& game) {
    CEvents ev;
    CJsonWriter& w = ev.Begin("start_game");
    w.Key("names").BeginArray();
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        w.Value(game.SeatName(log, s));
    w.EndArray();
    ev.End();
    for (const SLogHand& hand : game.GetHands())
        WriteHand(ev, hand, game.GetStart().rule);
    ev.Begin("end_game");
    ev.End();
    return ev.Text();
}
