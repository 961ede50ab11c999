#pragma once

#include <array>
#include <string>

#include "LogContent.h"
#include "MahjongRecords.h"
#include "Rule.h"

// Checks that a log's packet section is a consistent game: it replays the section through a
// spectator client (the same mirror a replay shows) and compares, at every hand end, the points
// the mirror reached by applying the announced results with the points the hand end states, and
// at the game end the mirror's points, settled by the end rules, with the final scores. The
// wall section must hold one complete set of tiles per hand.
class CLogVerifier {
public:
    // True when everything matches; summary then holds one line, which says so when the game
    // end is not final (a game left before its end: the scores after its last hand stand
    // unsettled). Otherwise error names the first thing that does not.
    static bool Verify(const SLogContent& log, std::string* summary, std::string* error);

    // The end settlement of a game from the points after its last hand and the riichi sticks
    // left on the table: the sticks and the return bonus go to the leaders, then the placement
    // bonuses by rank, shared among players who share a rank.
    static std::array<int, MJ_SEAT_COUNT> SettleGame(const int points[MJ_SEAT_COUNT], int kyoutaku,
                                                     const SRule& rule);
};
