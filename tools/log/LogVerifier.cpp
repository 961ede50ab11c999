/*
 * Checks a log by replaying it. Verify first parses the packets with CLogGame and rejects a log
 * that has no game start, no hand or no game end, or whose wall section is not exactly one valid
 * wall per hand. It then feeds every packet in order to a client control bound to a watcher,
 * reading each seat's points from the watcher after every stage end and at the game end. Those
 * readings are compared with each hand's stated end points and with the final scores; the final
 * mirror is first settled through SettleGame when the game end is final. SettleGame only converts
 * between this tool's arrays and the simulator's int32 arrays.
 */
#include "LogVerifier.h"

#include <span>

#include "Haiset.h"
#include "LogGame.h"
#include "MahjongWatcher.h"
#include "SimChecker.h"
#include "TgmPacket.h"
#include "ZELTGM_ClientCtrl.h"

namespace {

// Formats the seat values in seat order, separated by single spaces, for the mismatch messages and
// the summary.
std::string Points(const int* p) {
    std::string out;
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        out += (s ? " " : "") + std::to_string(p[s]);
    return out;
}

}  // namespace

// Copies the points in and out because CSimChecker works on std::array<int32_t>.
std::array<int, MJ_SEAT_COUNT> CLogVerifier::SettleGame(const int points[MJ_SEAT_COUNT], int kyoutaku,
                                                        const SRule& rule) {
    // The simulator keeps the one reading of the end rules that is independent of the server.
    std::array<int32_t, MJ_SEAT_COUNT> before{};
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        before[s] = points[s];
    const auto after = CSimChecker::ExpectFinalPoints(rule, before, kyoutaku);
    std::array<int, MJ_SEAT_COUNT> out{};
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        out[s] = after[s];
    return out;
}

bool CLogVerifier::Verify(const SLogContent& log, std::string* summary, std::string* error) {
    std::string dummy;
    // The error target is optional; without one, messages go to a local string that is discarded.
    if (error == nullptr) error = &dummy;
    CLogGame game;
    if (!game.Parse(log.packets, error)) return false;
    if (!game.HasStart()) {
        *error = "the packet section holds no game start";
        return false;
    }
    if (game.GetHands().empty()) {
        *error = "the packet section holds no hand";
        return false;
    }
    if (!game.HasEnd()) {
        *error = "the packet section holds no game end";
        return false;
    }
    const size_t hands = game.GetHands().size();
    // The walls lie back to back, kTileCount bytes per hand. For example, three hands need exactly
    // 3 * kTileCount bytes, and any other size is refused before the replay starts.
    if (log.walls.size() != hands * CHaiset::kTileCount) {
        *error = "the wall section holds " + std::to_string(log.walls.size()) + " bytes for " +
                 std::to_string(hands) + " hands";
        return false;
    }
    // Each hand's slice is widened to int because IsValidWall takes an int array. The reported
    // hand number is 1-based.
    for (size_t h = 0; h < hands; ++h) {
        int wall[CHaiset::kTileCount];
        for (int i = 0; i < CHaiset::kTileCount; ++i)
            wall[i] = log.walls[h * CHaiset::kTileCount + i];
        if (!CHaiset::IsValidWall(wall)) {
            *error = "the wall of hand " + std::to_string(h + 1) + " is not a complete set of tiles";
            return false;
        }
    }

    // The replay: every packet in order through the framework's client control, as a replay
    // feeds them; the section was walked whole above, so every packet here is complete.
    CMahjongWatcher watcher(nullptr, 0);
    CZELTGM_ClientCtrl ctrl(&watcher, nullptr, 0);
    const SRule& rule = game.GetStart().rule;
    const std::span<const uint8_t> all(log.packets);
    size_t at = 0;
    int handNo = 0;
    // mirror is indexed by seat - 1, while the watcher is asked by 1-based seat. A seat with no
    // player control reads as 0 points.
    int mirror[MJ_SEAT_COUNT] = {};
    auto readMirror = [&]() {
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
            const CPlayerCtrl* p = watcher.GetPlayerCtrlInSeki(s);
            mirror[s - 1] = p ? p->GetPoint() : 0;
        }
    };
    while (at < all.size()) {
        STgmPacketView packet;
        // A packet that does not parse ends the replay quietly; Parse above already refused a
        // section that does not read whole.
        if (!CTgmPacket::Parse(all.subspan(at), &packet)) break;
        // The game end is checked before RecvData, so the mirror holds the points after the last
        // hand, before the client handles the end packet.
        if (packet.head.type == TGM_PKT_GAME_END) {
            // The mirror after the last hand, settled, against the final scores.
            readMirror();
            int total = 0;
            for (int p : mirror)
                total += p;
            // The points missing from four starting stacks are the riichi sticks still on the
            // table. For example, with startPoint 25000 and a total of 98000, left is 2000, which
            // passes 2 sticks to SettleGame. A negative or non-thousand remainder cannot be sticks
            // and fails.
            const int left = 4 * rule.startPoint - total;
            if (left < 0 || left % 1000 != 0) {
                *error = "the points after the last hand (" + Points(mirror) + ") do not add up to " +
                         std::to_string(4 * rule.startPoint) + " with the sticks on the table";
                return false;
            }
            std::array<int, MJ_SEAT_COUNT> expect{};
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                expect[s] = mirror[s];
            // A game end with flag 0 is compared unsettled: the mirror itself must equal the
            // stated scores.
            if (game.GetEnd().flag != 0) expect = SettleGame(mirror, left / 1000, rule);
            for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
                if (expect[s] != game.GetEnd().point[s]) {
                    *error = "the final scores " + Points(game.GetEnd().point) +
                             " differ from the replayed " + Points(expect.data());
                    return false;
                }
            }
        }
        ctrl.RecvData(packet.bytes.data(), static_cast<int>(packet.bytes.size()));
        // The mirror is read after the client has handled the stage end, so it reflects that
        // hand's point moves. handNo is incremented first, so the message names the hand 1-based.
        if (packet.head.type == TGM_PKT_STAGE_END) {
            const SLogHand& hand = game.GetHands()[handNo];
            ++handNo;
            readMirror();
            for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
                if (mirror[s] != hand.end.point[s]) {
                    *error = "hand " + std::to_string(handNo) + " ends with " + Points(hand.end.point) +
                             " but the replay reaches " + Points(mirror);
                    return false;
                }
            }
        }
        // The packet's own byte length moves the cursor to the next packet header.
        at += packet.bytes.size();
    }
    // The summary is written only on success. A positive layout value is appended, and zero or
    // less leaves it out.
    if (summary != nullptr) {
        // A game end that is not final closes a game left before its end: its scores are those
        // after the last hand, without the end settlement.
        *summary = std::to_string(log.members.size()) + " members, " + std::to_string(hands) + " hands, " +
                   (game.GetEnd().flag != 0 ? "final scores " : "interrupted (no end settlement), scores ") +
                   Points(game.GetEnd().point);
        if (log.layout > 0) *summary += ", layout " + std::to_string(log.layout);
    }
    return true;
}
