// wbn-calc: the hand calculator. Scores a winning hand or lists the waits of a ready one with
// the engine that runs the games, so a player can check any hand.
#include <cstdio>
#include <string>
#include <vector>

#include "CalcEvaluator.h"
#include "CalcOutput.h"
#include "CalcRequest.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    SCalcRequest request;
    std::string error;
    if (!ParseCalcRequest(args, &request, &error)) {
        std::fprintf(stderr, "wbn-calc: %s\n\n%s", error.c_str(), CalcUsageFor(args).c_str());
        return 2;
    }
    if (request.help) {
        std::fputs((request.helpAll ? CalcUsage() : CalcUsage(request.mode)).c_str(), stdout);
        return 0;
    }
    if (request.mode == SCalcRequest::MODE_WAITS) {
        const std::vector<int> waits = CCalcEvaluator::Waits(request);
        std::fputs((request.json ? FormatWaitsJson(waits) : FormatWaitsText(waits)).c_str(), stdout);
        return 0;
    }
    SAgariInf result;
    if (!CCalcEvaluator::Score(request, &result, &error)) {
        std::fprintf(stderr, "wbn-calc: %s\n", error.c_str());
        return 2;
    }
    const bool dealer = request.seatWind == 1;
    std::fputs(
        (request.json ? FormatScoreJson(result) : FormatScoreText(result, request.tsumo, dealer)).c_str(),
        stdout);
    return 0;
}
