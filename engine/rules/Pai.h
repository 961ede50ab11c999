#pragma once

// Tile codes: the kind in the low seven bits, 128 marking a red five.
//   1-9 characters, 11-19 circles, 21-29 bamboo, 31-34 winds E S W N, 35-37 dragons
//   white green red, 0 no tile. 10, 20 and 30 never hold a tile, so kind + 1 never runs from
//   one suit into the next.

inline constexpr int MJ_PAI_AKA = 128;    // red-five mark
inline constexpr int MJ_KIND_COUNT = 38;  // size of a counting table indexed by kind
inline constexpr int MJ_TON = 31, MJ_NAN = 32, MJ_SYA = 33, MJ_PEI = 34;
inline constexpr int MJ_HAKU = 35, MJ_HATU = 36, MJ_TYUN = 37;

// A tile whose face the holder's table does not show: a spectator of a table that hides the
// hands gets every concealed tile of the players as this code. It is kind 30, the slot after the
// bamboo that never holds a tile: it fits the one-byte network forms, it is not a valid kind (so
// no scorer, wait search or counting table ever takes it for a tile, and the table view draws it
// face down), and, unlike a kind above 37, reading its kind is not a fault that goes to the debug
// output, which matters because a spectator's hands hold nothing else.
inline constexpr int MJ_PAI_UNKNOWN = 30;
inline constexpr bool MJ_IsUnknownPai(int code) {
    return code == MJ_PAI_UNKNOWN;
}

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

// The small tests below sit in the inner loops of the scorer and the computer player, so they
// are inline.
inline bool MJ_IsAka(int code) {
    if ((code & MJ_PAI_AKA) == 0) return false;
    const int kind = MJ_PAI_KIND(code);
    return kind == 5 || kind == 15 || kind == 25;
}
// 1-9, 11-19, 21-29 and 31-37.
inline constexpr bool MJ_IsValidKind(int kind) {
    return kind >= 1 && kind <= 37 && kind % 10 != 0;
}
// Suited tile (kind 1-9, 11-19, 21-29).
inline bool MJ_IsSuupai(int code) {
    const int kind = MJ_PAI_KIND(code);
    return kind >= 1 && kind <= 29 && kind % 10 != 0;
}
// Honour (31-37).
inline bool MJ_IsJihai(int code) {
    const int kind = MJ_PAI_KIND(code);
    return kind >= 31 && kind <= 37;
}
// Terminal: 1, 9, 11, 19, 21, 29.
inline bool MJ_IsRoutouhai(int code) {
    const int kind = MJ_PAI_KIND(code);
    return MJ_IsSuupai(kind) && (kind % 10 == 1 || kind % 10 == 9);
}
// Terminal or honour: the thirteen kinds of thirteen orphans.
inline bool MJ_IsYaochuuhai(int code) {
    return MJ_IsRoutouhai(code) || MJ_IsJihai(code);
}
// Suited tile other than a terminal.
inline bool MJ_IsTanyaohai(int code) {
    return MJ_IsSuupai(code) && !MJ_IsRoutouhai(code);
}
// Same kind; a red five equals a plain five.
inline bool MJ_IsSamePai(int a, int b) {
    return MJ_PAI_KIND(a) == MJ_PAI_KIND(b);
}
// The dora an indicator points to (its kind's successor; the red mark is dropped).
inline int MJ_DoraNext(int code) {
    const int kind = MJ_PAI_KIND(code);
    if (MJ_IsSuupai(kind)) return kind % 10 == 9 ? kind - 8 : kind + 1;
    if (kind >= MJ_TON && kind <= MJ_PEI) return kind == MJ_PEI ? MJ_TON : kind + 1;
    if (kind >= MJ_HAKU && kind <= MJ_TYUN) return kind == MJ_TYUN ? MJ_HAKU : kind + 1;
    return 0;
}
// The number 1-9 of a suited kind; 0 for honours and no tile.
inline int MJ_PaiNumber(int code) {
    const int kind = MJ_PAI_KIND(code);
    return MJ_IsSuupai(kind) ? kind % 10 : 0;
}
// 0 characters, 1 circles, 2 bamboo, 3 honours; -1 for no tile.
inline int MJ_PaiSuit(int code) {
    const int kind = MJ_PAI_KIND(code);
    if (!MJ_IsValidKind(kind)) return -1;
    return kind / 10;
}
