/*
 * Turns the packet section into the game start, the hands with their steps and settlements, and
 * the game end by walking packets in order, decoding each payload with its protocol decoder and
 * refusing the section at the first packet that is cut, fails to decode or comes out of place. The
 * static helpers read a parsed hand back: the winning tile, the tiles the winner held, whether
 * riichi was declared, which dora indicators were showing and how many dora and ura han follow
 * from them, plus Shift-JIS to UTF-8 conversion for names.
 */
#include "LogGame.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "CmnSjis.h"
#include "Pai.h"
#include "TgmPacket.h"
#include "Yaku.h"

namespace {

// Appended to every error so the message names the offset of the offending packet's first byte,
// e.g. " (packet at byte 120)".
std::string At(size_t offset) {
    return " (packet at byte " + std::to_string(offset) + ")";
}

bool IsSeat(int seat) {
    return seat >= 1 && seat <= MJ_SEAT_COUNT;
}

}  // namespace

bool CLogGame::Parse(const std::vector<uint8_t>& packets, std::string* error) {
    std::string dummy;
    if (error == nullptr) error = &dummy;
    // All state is reset first so one call never mixes two sections; after a refusal the object
    // keeps what was parsed before the bad packet.
    m_hasStart = false;
    m_start = SMjGameStart{};
    m_hands.clear();
    m_hasEnd = false;
    m_end = SMjGameEnd{};

    const std::span<const uint8_t> all(packets);
    size_t at = 0;
    // A discard record carries no seat, so its seat is taken from the last draw or command step;
    // resetting this at each hand start makes a discard before any draw fail IsSeat and refuse the
    // section.
    int turn = 0;  // the seat that acts next: the last drawer or caller
    while (at < all.size()) {
        STgmPacketView packet;
        if (!CTgmPacket::Parse(all.subspan(at), &packet)) {
            *error = "the packet section is broken" + At(at);
            return false;
        }
        const uint8_t* data = packet.payload.data();
        const int len = static_cast<int>(packet.payload.size());
        switch (packet.head.type) {
            case TGM_PKT_GAME_START:
                // A game start after any hand has been recorded counts as a second start as well.
                if (m_hasStart || !m_hands.empty()) {
                    *error = "a second game start" + At(at);
                    return false;
                }
                if (!MJ_DecodeGameStart(data, len, &m_start)) {
                    *error = "a game start that does not decode" + At(at);
                    return false;
                }
                m_hasStart = true;
                break;
            case TGM_PKT_STAGE_START: {
                SLogHand hand;
                if (!m_hasStart || m_hasEnd) {
                    *error = "a hand start outside the game" + At(at);
                    return false;
                }
                if (!MJ_DecodeStageStart(data, len, &hand.start)) {
                    *error = "a hand start that does not decode" + At(at);
                    return false;
                }
                m_hands.push_back(hand);
                turn = 0;
                break;
            }
            case TGM_PKT_COMMAND: {
                if (m_hands.empty() || m_hands.back().ended) {
                    *error = "a step outside a hand" + At(at);
                    return false;
                }
                SLogAction action;
                // An empty payload gets kind 0; like any kind other than draw, discard or command
                // it leaves ok false and refuses the section, unlike unknown packet types, which
                // are skipped.
                action.kind = len > 0 ? data[0] : 0;
                bool ok = false;
                switch (action.kind) {
                    case SLogAction::TUMO:
                        ok = MJ_DecodeTumo(data, len, &action.tumo) && IsSeat(action.tumo.seat);
                        action.seat = action.tumo.seat;
                        turn = action.seat;
                        break;
                    case SLogAction::SUTE:
                        ok = MJ_DecodeSute(data, len, &action.sute) && IsSeat(turn);
                        action.seat = turn;
                        break;
                    case SLogAction::CMD:
                        ok = MJ_DecodeCmdStep(data, len, &action.cmd) && IsSeat(action.cmd.seat);
                        action.seat = action.cmd.seat;
                        turn = action.seat;
                        break;
                    default:
                        break;
                }
                if (!ok) {
                    *error = "a step that does not decode" + At(at);
                    return false;
                }
                m_hands.back().actions.push_back(action);
                break;
            }
            case TGM_PKT_STAGE_END:
                if (m_hands.empty() || m_hands.back().ended) {
                    *error = "a hand end outside a hand" + At(at);
                    return false;
                }
                if (!MJ_DecodeStageEnd(data, len, &m_hands.back().end)) {
                    *error = "a hand end that does not decode" + At(at);
                    return false;
                }
                m_hands.back().ended = true;
                break;
            case TGM_PKT_GAME_END:
                if (!m_hasStart || m_hasEnd) {
                    *error = "a game end out of place" + At(at);
                    return false;
                }
                if (!MJ_DecodeGameEnd(data, len, &m_end)) {
                    *error = "a game end that does not decode" + At(at);
                    return false;
                }
                m_hasEnd = true;
                break;
            // Packets of other types are skipped but still stepped over by their full size below.
            default:
                break;
        }
        // bytes spans the whole packet, header included, so at lands on the next packet's first
        // byte.
        at += packet.bytes.size();
    }
    return true;
}

const stWBNSVC_TAKUMEMBER_DETAIL* CLogGame::SeatMember(const SLogContent& log, int seat) const {
    if (!IsSeat(seat)) return nullptr;
    // The start record maps each seat to a 1-based index into members; 0 or an index past the end
    // gives null.
    const int entry = m_start.kyoku.entry[seat - 1];
    if (entry < 1 || entry > static_cast<int>(log.members.size())) return nullptr;
    return &log.members[entry - 1];
}

std::string CLogGame::SeatName(const SLogContent& log, int seat) const {
    const stWBNSVC_TAKUMEMBER_DETAIL* member = SeatMember(log, seat);
    std::string name = member ? Utf8(member->handleName, sizeof member->handleName) : std::string();
    // An empty or missing name falls back to the seat number, e.g. "seat 3".
    return name.empty() ? "seat " + std::to_string(seat) : name;
}

std::string CLogGame::Utf8(const char* sjis, size_t max) {
    const size_t len = strnlen(sjis, max);
    const std::string_view text(sjis, len);
    // The whole text is tried first; the byte-by-byte pass below runs only when that conversion
    // fails.
    if (auto whole = CmnSjisToUtf8(text)) return *whole;
    // Convert what can be converted, character by character: a lead byte of a double-byte
    // character takes its trail byte along.
    std::string out;
    for (size_t i = 0; i < len;) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Lead bytes of Shift-JIS double-byte characters take the next byte along; a lead byte at
        // the very end is taken alone.
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const size_t n = lead && i + 1 < len ? 2 : 1;
        // ASCII bytes are copied as they are; a pair or single byte that will not convert becomes
        // one '?', e.g. "A" followed by an unconvertible two-byte pair gives "A?".
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (auto part = CmnSjisToUtf8(text.substr(i, n))) {
            out += *part;
        } else {
            out += '?';
        }
        i += n;
    }
    return out;
}

int CLogGame::WinningTile(const SLogHand& hand, int seat, bool* tsumo) {
    bool dummy = false;
    if (tsumo == nullptr) tsumo = &dummy;
    *tsumo = false;
    // Start after the last step and step back over any run of win-announcing command steps at the
    // end.
    size_t i = hand.actions.size();
    // The commands step that announced the win, then the step it answered.
    while (i > 0 && hand.actions[i - 1].kind == SLogAction::CMD &&
           hand.actions[i - 1].cmd.chosen.cmd == CMD_AGARI)
        --i;
    if (i == 0) return 0;
    const SLogAction& a = hand.actions[i - 1];
    switch (a.kind) {
        case SLogAction::TUMO:
            *tsumo = a.seat == seat;
            return a.tumo.tile > 0 ? a.tumo.tile : 0;
        case SLogAction::SUTE:
            return a.sute.tile;
        case SLogAction::CMD:
            // A riichi declaration carries its discard, so a ron on it is read from there; an
            // added kan yields the tile robbed from it.
            if (a.cmd.chosen.cmd == CMD_RIITI || a.cmd.chosen.cmd == CMD_OPENRIITI)
                return a.cmd.chosen.sute.tile;
            if (a.cmd.chosen.cmd == CMD_KAN && a.cmd.chosen.fuuro.type == FUURO_KAKAN)
                return a.cmd.chosen.fuuro.tile;
            return 0;
        default:
            return 0;
    }
}

bool CLogGame::IsWin(const SAgariInf& result) {
    // Only the first yaku id decides; an id of 0 means the record lists no yaku.
    const int id = result.yaku[0][0];
    return IsSeat(result.cha) && id != 0 && id != YAKU_CHONBO_YAKUNASI && id != YAKU_CHONBO_FURITEN &&
           id != YAKU_NAGASIMANGAN && !(id >= YAKU_KYUUSYUKYUUHAI && id <= YAKU_SUUNINRIITI);
}

bool CLogGame::HasRiichi(const SLogHand& hand, const SAgariInf& result) {
    // The yaku list ends at the first zero id or after MJ_YAKU_MAX entries.
    for (int i = 0; i < MJ_YAKU_MAX && result.yaku[i][0] != 0; ++i) {
        const int id = result.yaku[i][0];
        if (id == YAKU_RIITI || id == YAKU_DABURII || id == YAKU_OPENRIITI || id == YAKU_OPENDABURII)
            return true;
    }
    // Fallback for results that do not list riichi: any riichi command step by the winner during
    // the hand.
    for (const SLogAction& a : hand.actions) {
        if (a.kind == SLogAction::CMD && a.seat == result.cha &&
            (a.cmd.chosen.cmd == CMD_RIITI || a.cmd.chosen.cmd == CMD_OPENRIITI))
            return true;
    }
    return false;
}

std::array<int, 38> CLogGame::WinningHand(const SLogHand& hand, int seat) {
    std::array<int, 38> counts{};
    auto add = [&counts](int code, int n) {
        // Only the low seven bits of a tile code are kept as its kind, e.g. code 133 counts as
        // kind 5; codes of 0 or less and kinds outside 1-37 are ignored.
        const int kind = code > 0 ? code & 127 : 0;
        if (kind >= 1 && kind < static_cast<int>(counts.size())) counts[kind] += n;
    };
    if (!IsSeat(seat)) return counts;
    for (int tile : hand.start.hands[seat - 1])
        add(tile, 1);
    for (const SLogAction& a : hand.actions) {
        if (a.seat != seat) continue;
        switch (a.kind) {
            case SLogAction::TUMO:
                add(a.tumo.tile, 1);
                break;
            case SLogAction::SUTE:
                add(a.sute.tile, -1);
                break;
            case SLogAction::CMD: {
                const SCmdInf& cmd = a.cmd.chosen;
                // A riichi discard leaves the hand just like a plain discard.
                if (cmd.cmd == CMD_RIITI || cmd.cmd == CMD_OPENRIITI) add(cmd.sute.tile, -1);
                // A concealed or added kan only moves tiles the seat already holds.
                if (cmd.cmd == CMD_CHIE || cmd.cmd == CMD_PON ||
                    (cmd.cmd == CMD_KAN && cmd.fuuro.type == FUURO_MINKAN))
                    add(cmd.fuuro.tile, 1);
                break;
            }
            default:
                break;
        }
    }
    bool tsumo = false;
    const int won = WinningTile(hand, seat, &tsumo);
    // On a ron the winning tile came from another seat and is not among the seat's draws; on a
    // tsumo the draw step has already counted it.
    if (!tsumo) add(won, 1);
    return counts;
}

CLogGame::SDoraHan CLogGame::DoraHan(const SLogHand& hand, const SAgariInf& result, const SRule& rule) {
    SDoraHan han;
    // A yakuman takes no dora.
    if (!IsWin(result) || result.mangan == MANGAN_YAKUMAN) return han;
    const std::array<int, 38> tiles = WinningHand(hand, result.cha);
    const SDoraInf dora = LastDora(hand);
    // Without kan dora only the first indicator counts; otherwise doraCount is clamped to 1-5, so
    // a count of 0 still reads one indicator and 7 reads five.
    const int counted = rule.kanDoraNasi != 0 ? 1 : std::clamp(dora.doraCount, 1, 5);
    const bool ura = rule.uraDoraNasi == 0 && HasRiichi(hand, result);
    for (int i = 0; i < counted; ++i) {
        // MJ_DoraNext gives the tile kind an indicator points to, and each held tile of that kind
        // is one han, e.g. holding that kind twice adds 2.
        han.dora += tiles[MJ_DoraNext(dora.dora[i])];
        // The first ura indicator always counts in riichi; later ones only when kanUraNasi is 0.
        if (ura && !(i > 0 && rule.kanUraNasi != 0)) han.ura += tiles[MJ_DoraNext(dora.ura[i])];
    }
    return han;
}

SDoraInf CLogGame::LastDora(const SLogHand& hand) {
    SDoraInf dora = hand.start.dora;
    for (const SLogAction& a : hand.actions) {
        // Each draw step carries the dora state, so the last draw's state includes indicators
        // revealed up to it.
        if (a.kind == SLogAction::TUMO) dora = a.tumo.dora;
    }
    return dora;
}
