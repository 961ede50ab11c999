#pragma once

#include <cstdint>

// The rule set of one game: 44 signed 32-bit fields. Fields 0-39 travel on the network;
// 40-43 stay zero and never leave the process. Switches are 0 (off) or 1 (on).
struct SRule {
    int32_t tonpuu;              // 0: East-only game
    int32_t reserved1;           // 1: no reader
    int32_t tobi;                // 2: the game ends when a player drops below 0
    int32_t notenOyaRenchan;     // 3: a noten dealer keeps the deal from the South round on
    int32_t agariYameNasi;       // 4: no automatic end when the dealer wins the last hand as leader
    int32_t furitenRiitiNasi;    // 5: riichi refused on a furiten wait
    int32_t ryanhanShibari;      // 6: two yaku from the 5th counter on
    int32_t sujiKuikae;          // 7: the suji swap after chi is allowed
    int32_t kyuusyuKyuuhai;      // 8: nine terminals abort
    int32_t suufuuRenda;         // 9: four same winds abort
    int32_t suukaiKan;           // 10: four kans by several players abort
    int32_t tripleRonRyuukyoku;  // 11: a triple ron aborts
    int32_t suuninRiiti;         // 12: four riichi abort
    int32_t nagasiMangan;        // 13
    int32_t kazoeYakuman;        // 14: 13 han and more is a counted yakuman
    int32_t paaren;              // 15: the dealer's 8th consecutive win adds a yakuman
    int32_t siisanPuutaa;        // 16
    int32_t daisyarin;           // 17
    int32_t uraDoraNasi;         // 18
    int32_t kanUraNasi;          // 19
    int32_t ippatuNasi;          // 20
    int32_t kuitanNasi;          // 21
    int32_t pinzumoNasi;         // 22
    int32_t openRiiti;           // 23
    int32_t startPoint;          // 24
    int32_t notenBappuNasi;      // 25
    int32_t agariCheck;          // 26: a client offers a win only when it is valid
    int32_t chonboOyaKo;         // 27: dealer/non-dealer chombo payments
    int32_t renpuuhai4fu;        // 28: a double-wind pair is worth 4 fu
    int32_t umaBig;              // 29: bonus between 1st and 4th, in points
    int32_t umaSmall;            // 30: bonus between 2nd and 3rd, in points
    int32_t sekiJunJuni;         // 31: ties ranked by seat
    int32_t sanrenkou;           // 32
    int32_t doubleYakuman;       // 33
    int32_t doubleRon;           // 34
    int32_t akaDora;             // 35
    int32_t kanDoraNasi;         // 36
    int32_t juniten;             // 37: competition placement points
    int32_t ruleKind;            // 38: the predefined kind 0-4 this set came from
    int32_t timeKind;            // 39: time-limit kind 0-2
    int32_t reserved[4];         // 40-43
};
static_assert(sizeof(SRule) == 44 * 4, "SRule is 44 fields of 32 bits");

inline constexpr int MJ_RULE_KIND_COUNT = 5;
inline constexpr int MJ_TIME_KIND_COUNT = 3;
// The return line of the final score, the same for every rule kind.
inline constexpr int MJ_RETURN_POINT = 30000;

// Clears rule and fills it for a predefined rule kind (0 official, 1 competition, 2 competition
// without open tanyao, 3 parlour East-South, 4 parlour East-only) with the given time kind.
// False, leaving rule cleared, for a kind outside 0-4.
bool SetPredefinedRule(SRule* rule, int ruleKind, int timeKind);
