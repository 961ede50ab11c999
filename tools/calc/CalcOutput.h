#pragma once

#include <string>
#include <vector>

#include "MahjongRecords.h"

// What the hand calculator prints: readable text for players, or one JSON object whose field
// names follow the result record, so scripts can depend on it. Texts are UTF-8.

// "win", "chombo", "abort" or "none", from the record's first yaku id.
const char* CalcResultKind(const SAgariInf& agari);

std::string FormatScoreText(const SAgariInf& agari, bool tsumo, bool dealer);
std::string FormatScoreJson(const SAgariInf& agari);

// waits: kinds in ascending order; empty when the hand is not tenpai.
std::string FormatWaitsText(const std::vector<int>& waits);
std::string FormatWaitsJson(const std::vector<int>& waits);
