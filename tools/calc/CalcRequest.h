#pragma once

#include <string>
#include <vector>

#include "MahjongRecords.h"

// What the hand calculator was asked: parsed from the command line and checked for sense
// before any engine object sees it.
struct SCalcMeld {
    int type = FUURO_NONE;   // EFuuroType
    std::vector<int> tiles;  // the meld's own tiles as given (3 for chi/pon, 4 for kans)
};

struct SCalcRequest {
    enum EMode { MODE_SCORE, MODE_WAITS };
    EMode mode = MODE_SCORE;
    std::vector<int> closed;  // concealed tiles before the winning tile
    int win = 0;              // the winning tile (score only)
    std::vector<SCalcMeld> melds;
    bool tsumo = false;
    bool riichi = false;
    bool doubleRiichi = false;
    bool ippatsu = false;
    bool rinshan = false;
    bool chankan = false;
    bool haitei = false;
    bool firstTurn = false;
    int seatWind = 2;       // 1 East (dealer) .. 4 North
    int roundWind = 1;      // 1 East .. 4 North
    std::vector<int> dora;  // indicator tiles
    std::vector<int> ura;
    bool aka = false;
    int honba = 0;
    int rule = 0;
    bool json = false;
    bool help = false;  // print the usage of mode (helpAll: of both commands) and stop
    bool helpAll = false;
};

// Parses and checks the arguments after the program name. On failure answers false with a
// message naming the problem in *error (the program then exits with status 2).
bool ParseCalcRequest(const std::vector<std::string>& args, SCalcRequest* request, std::string* error);

// The usage text of both commands (for --help without a command).
std::string CalcUsage();
// The usage text of one command.
std::string CalcUsage(SCalcRequest::EMode mode);
// The usage text that fits arguments ParseCalcRequest refused: the named command's, or both
// when they name none.
std::string CalcUsageFor(const std::vector<std::string>& args);
