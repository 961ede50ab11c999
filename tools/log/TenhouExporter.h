#pragma once

#include <string>

#include "LogContent.h"
#include "LogGame.h"

// Writes a game as one tenhou.net/6 JSON log, which the common review tools read: "title",
// "name", "rule" and "log", one entry per hand:
//   [[hand index, counters, riichi sticks], start scores, dora indicators, ura indicators,
//    then per seat: dealt hand, takes, discards; then the result]
// Tiles are 11-19, 21-29, 31-39 for the suits, 41-47 for E S W N P F C, 51-53 for red fives.
// A discard of the tile just drawn is 60; a riichi discard is prefixed with "r". Calls are
// strings of the meld's tiles with a marker letter (c chi, p pon, m open kan, a concealed kan,
// k added kan) placed where the called tile sits, which says whom it came from. Chi, pon and
// open kan are takes (an open kan's discard is 0, its replacement draw the next take);
// concealed and added kans are discards. Seat index 0 is seat 1, the first dealer.
class CTenhouExporter {
public:
    static std::string Export(const SLogContent& log, const CLogGame& game);

    // A tile code as a tenhou number (0 for no tile).
    static int Tile(int code);
    // The result's name for the hand's last element: "和了", "流局", "流し満貫" or the abortive
    // draw's name.
    static const char* ResultName(const SLogHand& hand);
};
