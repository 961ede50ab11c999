#pragma once

#include <string>
#include <vector>

#include "CalcRequest.h"
#include "MahjongRecords.h"

// Answers a calculator request with the real engine: it plays the requested situation into a
// player control in the order a game has (deal; calls and kans; the riichi; concealed kans
// declared after it; the winning tile as a draw, a discard or a robbed added kan), then asks
// the scorer.
class CCalcEvaluator {
public:
    // Scores a score request into *out; false with a message when the situation cannot be
    // played (riichi on a hand that is not ready, or a concealed kan that changes the wait where
    // the situation needs it declared after the riichi).
    static bool Score(const SCalcRequest& request, SAgariInf* out, std::string* error);
    // The waits of a waits request, ascending kinds.
    static std::vector<int> Waits(const SCalcRequest& request);
};
