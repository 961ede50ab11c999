#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "MahjongCalculator.h"
#include "MahjongProtocol.h"
#include "MahjongRecords.h"
#include "Rule.h"

class CPlayerCtrl;

// What the simulator checks a table against, as plain snapshots, so the rules can be tested
// on hand-made states as well as on a running game. Each check answers an empty string when
// the state is sound, else one line saying what is wrong.
class CSimChecker {
public:
    // The wall as the server holds it.
    struct SWall {
        std::array<int32_t, 136> tiles{};  // wall order
        int liveDrawn = 0;                 // live tiles drawn so far (the deal not counted)
        int nokori = 0;                    // tiles left to draw
        int rinshanDrawn = 0;              // replacement tiles drawn
    };
    // The table: the wall, the round record and the four seats' public records and points.
    struct STable {
        SWall wall;
        SKyokuInf kyoku{};
        std::array<const SCha*, MJ_SEAT_COUNT> cha{};
        std::array<int32_t, MJ_SEAT_COUNT> point{};
        int startPoint = 25000;
        bool inHand = false;  // between a deal and the hand's end
    };

    // Points of the four seats plus the sticks on the table equal four times the start points.
    static std::string CheckPoints(const STable& t);
    // Every one of the 136 tiles is in exactly one place: live wall, dead wall, a hand, a meld
    // or a discard pond (a called discard counts in the meld only).
    static std::string CheckTiles(const STable& t);
    // Each seat holds 13 concealed tiles less 3 per meld, plus one while it must discard.
    static std::string CheckHandSizes(const STable& t);

    // One seat as the server and as a client mirror it; names the first field that differs.
    static std::string CheckMirror(int seat, const SCha& server, int serverPoint, const SCha& mirror,
                                   int mirrorPoint);

    // Two results of the same win agree on everything the scorer decides.
    static std::string CheckSameResult(const SAgariInf& announced, const SAgariInf& rescored);
    // A settled result's point moves sum to the sticks it hands out (zero for everything but
    // the first winner's).
    static std::string CheckMoves(const SAgariInf& result, int sticksPaid);

    // The hand's outcome as the game-over rules see it.
    struct SHandEnd {
        SRule rule{};
        SKyokuInf kyoku{};  // the round record of the hand that ended
        SMjStageEnd end{};  // the hand-end payload (points after settlement, results)
        bool dealerTenpai = false;
    };
    // Whether the game must end after this hand.
    static bool ExpectGameOver(const SHandEnd& h);
    // The dealer keeps the deal after this hand.
    static bool DealerKeeps(const SHandEnd& h);

    // The final scores the game-end rules give from the points and the sticks left.
    static std::array<int32_t, MJ_SEAT_COUNT> ExpectFinalPoints(
        const SRule& rule, const std::array<int32_t, MJ_SEAT_COUNT>& point, int kyoutaku);

    // The kind of a hand's first result: 1 win, 2 exhaustive draw, 3 chombo, 4 abortive draw.
    static int ResultKind(const SAgariInf& first);
    static bool IsWin(const SAgariInf& r);
};
