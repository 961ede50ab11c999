#pragma once

#include <string>
#include <vector>

#include "LogContent.h"
#include "LogGame.h"

// Writes a game as one tenhou.net/6 JSON log, which the common review tools read: "title",
// "name", "rule" and "log", one entry per hand:
//   [[hand index, counters, riichi sticks], start scores, dora indicators, ura indicators,
//    then per seat: dealt hand, takes, discards; then the result]
// The dora indicators are every one the wall turned, one more per kan, also in rule sets
// without kan dora (readers turn one per kan); there the result's dora still count the first
// indicator alone. The ura indicators are those that count, for a hand won in riichi.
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
    // A win's yaku as the entries of its result: "立直(1飜)", "国士無双(役満)", in the format's
    // own spellings, which review tools expect ("門前清自摸和", "断幺九", "役牌 白"). A
    // one-han wind is written as the round wind or the seat wind ("場風 東", "自風 東"), a
    // double wind as both; the result's one dora entry is parted into "ドラ" and "裏ドラ".
    static std::vector<std::string> YakuEntries(const SLogHand& hand, const SAgariInf& result,
                                                const SRule& rule);
    // The result's name for the hand's last element: "和了", "流局", "流し満貫" or the abortive
    // draw's name.
    static const char* ResultName(const SLogHand& hand);
};
