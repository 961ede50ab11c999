#pragma once

#include <string>
#include <string_view>
#include <vector>

// The common "mpsz" tile notation players and tools use: digits followed by their suit letter
// (m characters, p circles, s bamboo, z honours); 0 is a red five; 1z-7z are East, South, West,
// North, White, Green, Red. "123m055p7z": 1-2-3 of characters, a red and two plain 5 circles, Red.

// Parses text into tile codes in the order written. On failure answers false, leaves codes
// untouched and says why in *error (when given): an unknown character, digits without a suit,
// a suit without digits, 0 or 8-9 with z, or a code outside the set.
bool MJ_ParseMpsz(std::string_view text, std::vector<int>* codes, std::string* error);

// Writes tiles in the notation, grouping runs of one suit: {1,2,3,31} -> "123m1z". A red five
// is written 0. No tile and invalid codes are skipped.
std::string MJ_ToMpsz(const int* codes, int count);

// One tile ("5m", "0p", "7z"); 0 when text is not exactly one tile.
int MJ_ParseMpszTile(std::string_view text);
