#pragma once

#include <string>

#include "LogContent.h"
#include "LogGame.h"

// What `wbn-log info` prints about a game log: the header (title, remark, times, presets), the
// members, the rule set of the game, every hand (round, dealer, counters, sticks, results with
// yaku, han, fu, points and point moves, the scores after it) and the final scores. As text for
// people, or as one JSON object. All texts are UTF-8.
class CLogInfo {
public:
    static std::string Text(const SLogContent& log, const CLogGame& game);
    static std::string Json(const SLogContent& log, const CLogGame& game);

    // "win", "chombo", "abort", "nagashi" or "draw" (exhaustive draw, or no result), from the
    // result's first yaku id.
    static const char* ResultKind(const SAgariInf& result);
    // The name of the rule field i (0-39) as the rule record spells it; null outside.
    static const char* RuleFieldName(int i);
};
