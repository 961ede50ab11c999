#pragma once

#include <string>
#include <vector>

#include "CalcRequest.h"
#include "MahjongRecords.h"

// Answers a calculator request with the real engine: it plays the requested situation into a
// player control (deal, calls, riichi, draws) exactly as a game would, then asks the scorer.
class CCalcEvaluator {
public:
    // Scores a score request into *out; false with a message when the situation cannot be
    // played (for example riichi on a hand that is not ready).
    static bool Score(const SCalcRequest& request, SAgariInf* out, std::string* error);
    // The waits of a waits request, ascending kinds.
    static std::vector<int> Waits(const SCalcRequest& request);
};
