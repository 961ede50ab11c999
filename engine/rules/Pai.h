#pragma once

// Tile codes: the kind in the low seven bits, 128 marking a red five.
//   1-9 characters, 11-19 circles, 21-29 bamboo, 31-34 winds E S W N, 35-37 dragons
//   white green red, 0 no tile. 10, 20 and 30 never hold a tile, so kind + 1 never runs from
//   one suit into the next.

inline constexpr int MJ_PAI_AKA = 128;    // red-five mark
inline constexpr int MJ_KIND_COUNT = 38;  // size of a counting table indexed by kind
inline constexpr int MJ_TON = 31, MJ_NAN = 32, MJ_SYA = 33, MJ_PEI = 34;
inline constexpr int MJ_HAKU = 35, MJ_HATU = 36, MJ_TYUN = 37;

// Reports a code whose kind is above 37 to the debug output (out of line: it never happens in a
// sound game, and the kind test below sits in every inner loop).
void MJ_ReportBadKind(int code, int kind);

// The kind of a code. A kind above 37 is reported to the debug output and read as no tile.
inline int MJ_PAI_KIND(int code) {
    const int kind = code & 127;
    if (kind > 37) [[unlikely]] {
        MJ_ReportBadKind(code, kind);
        return 0;
    }
    return kind;
}

bool MJ_IsAka(int code);
// 1-9, 11-19, 21-29 and 31-37.
inline constexpr bool MJ_IsValidKind(int kind) {
    return kind >= 1 && kind <= 37 && kind % 10 != 0;
}
// Suited tile (kind 1-9, 11-19, 21-29).
bool MJ_IsSuupai(int code);
// Honour (31-37).
bool MJ_IsJihai(int code);
// Terminal: 1, 9, 11, 19, 21, 29.
bool MJ_IsRoutouhai(int code);
// Terminal or honour: the thirteen kinds of thirteen orphans.
bool MJ_IsYaochuuhai(int code);
// Suited tile other than a terminal.
bool MJ_IsTanyaohai(int code);
// Same kind; a red five equals a plain five.
bool MJ_IsSamePai(int a, int b);
// The dora an indicator points to (its kind's successor; the red mark is dropped).
int MJ_DoraNext(int code);
// The number 1-9 of a suited kind; 0 for honours and no tile.
int MJ_PaiNumber(int code);
// 0 characters, 1 circles, 2 bamboo, 3 honours; -1 for no tile.
int MJ_PaiSuit(int code);
