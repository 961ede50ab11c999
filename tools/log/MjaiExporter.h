#pragma once

#include <string>

#include "LogContent.h"
#include "LogGame.h"

// Writes a game as mjai events, one JSON object per line: start_game, then per hand
// start_kyoku, tsumo, dahai, chi, pon, daiminkan, ankan, kakan, dora, reach, reach_accepted,
// hora or ryukyoku, end_kyoku, and finally end_game. Tiles are "1m".."9m", "1p".."9p",
// "1s".."9s", "5mr"/"5pr"/"5sr" for red fives and "E" "S" "W" "N" "P" "F" "C" for the honours;
// actor 0 is seat 1, the first dealer.
class CMjaiExporter {
public:
    static std::string Export(const SLogContent& log, const CLogGame& game);

    // A tile code as an mjai tile name ("?" for no tile).
    static std::string Tile(int code);
};
