#pragma once

#include <cstdint>

// The in-memory records every part of the engine speaks: plain fixed-size structures of
// signed 32-bit integers, copied by value. Their network forms live with the command protocol.

// Seats 1-4 in turn order; 0 is nobody.
inline constexpr int MJ_SEAT_COUNT = 4;
// Hand slot 0 is the drawn tile; slots 1-13 the sorted concealed tiles.
inline constexpr int MJ_SLOT_TUMO = 0;
inline constexpr int MJ_TEHAI_MAX = 13;
inline constexpr int MJ_FUURO_MAX = 4;
inline constexpr int MJ_SUTE_MAX = 30;
inline constexpr int MJ_YAKU_MAX = 10;

// Meld types.
enum EFuuroType {
    FUURO_NONE = 0,
    FUURO_CHIE = 1,
    FUURO_PON = 2,
    FUURO_ANKAN = 3,
    FUURO_MINKAN = 4,
    FUURO_KAKAN = 5
};

// One meld.
struct SFuuro {
    int32_t type;     // EFuuroType
    int32_t from;     // seat whose discard was called (the declarer for ankan and kakan)
    int32_t fromPos;  // 1 right, 2 opposite, 3 left, 0 the player himself
    int32_t tile;     // the called tile (chi, pon, minkan), the added tile (kakan), one tile (ankan)
    int32_t hai[3];   // the three tiles as laid out (see the meld layout rules)
};
static_assert(sizeof(SFuuro) == 7 * 4);

// One discard.
struct SSuteInf {
    int32_t tile;
    int32_t tedasi;  // 1 from the concealed hand, 0 the drawn tile
    int32_t tenpai;  // 1 when the discarder is tenpai after it
};
static_assert(sizeof(SSuteInf) == 3 * 4);

// Limit classes.
enum EMangan {
    MANGAN_NONE = 0,
    MANGAN_MANGAN,
    MANGAN_HANEMAN,
    MANGAN_BAIMAN,
    MANGAN_SANBAIMAN,
    MANGAN_YAKUMAN,
    MANGAN_KAZOE
};

// The result of one win, chombo, abortive draw or exhaustive-draw settlement. yaku[0][0] alone
// classifies it: 0 nothing, 53/54 chombo, 71-75 abortive draw, anything else a win.
struct SAgariInf {
    int32_t cha;                   // the winner (chombo player, declarer); 0 at an exhaustive draw
    int32_t fu;                    // rounded; 25 for seven pairs; 0 for yakuman and special results
    int32_t han;                   // sum over the entries
    int32_t yaku[MJ_YAKU_MAX][2];  // (id, han) pairs ending at the first id 0; yakuman carry han 0
    int32_t mangan;                // EMangan
    int32_t furikomi;              // who dealt in; 0 on tsumo; the responsible player of a pao yakuman
    int32_t point;                 // headline payment (negative for a chombo)
    int32_t pointKo;               // each non-dealer's share on a non-dealer's tsumo
    int32_t move[MJ_SEAT_COUNT];   // point changes of seats 1-4
};
static_assert(sizeof(SAgariInf) == 31 * 4);

// Commands of a call request.
enum ECmd {
    CMD_NONE = 0,
    CMD_CHIE = 1,
    CMD_PON = 2,
    CMD_KAN = 3,
    CMD_AGARI = 4,
    CMD_RIITI = 5,
    CMD_OPENRIITI = 105
};

// One call, win or riichi request as made and as announced.
struct SCmdInf {
    int32_t cmd;  // ECmd
    int32_t cha;  // requesting seat
    union {
        SFuuro fuuro;     // chi, pon, kan
        SAgariInf agari;  // win
        SSuteInf sute;    // riichi discard
        int32_t raw[31];
    };
};
static_assert(sizeof(SCmdInf) == 33 * 4);

// Discard flags of SCha::suteFlag.
enum ESuteFlag { SUTE_RIITI = 1, SUTE_NAKARE = 2, SUTE_TEDASI = 4 };

// Riichi states of SCha::riiti.
enum ERiiti { RIITI_NONE = 0, RIITI_RIITI = 1, RIITI_DABURII = 2, RIITI_OPEN = 4, RIITI_OPEN_DABURII = 6 };

// The public per-seat state the windows and the computer player read.
struct SCha {
    int32_t cha;
    int32_t kaze;  // seat wind 1-4, 1 = dealer
    int32_t tehaiCount;
    int32_t tehai[MJ_TEHAI_MAX];
    int32_t tumo;
    int32_t fuuroCount;
    SFuuro fuuro[MJ_FUURO_MAX];
    int32_t suteCount;
    int32_t sute[MJ_SUTE_MAX];
    int32_t suteFlag[MJ_SUTE_MAX];  // ESuteFlag bits
    int32_t reserved[2];
    int32_t tenpai;
    int32_t riiti;  // ERiiti
    int32_t matiCount;
    int32_t mati[MJ_TEHAI_MAX];
    int32_t furiten;
    int32_t menzen;
    SAgariInf agari;
};

// The round state sent at every hand start and with every stage.
struct SKyokuInf {
    int32_t entry[MJ_SEAT_COUNT];  // entry number of the player at seats 1-4
    int32_t kitya;                 // first dealer's seat (always 1)
    int32_t oya;                   // dealer seat
    int32_t bakaze;                // round wind 1-4
    int32_t kyoku;                 // hand number within the round wind
    int32_t honba;
    int32_t kyoutaku;  // riichi sticks on the table
    int16_t tumoBan;   // seat whose turn it is
    int8_t sai[2];     // dice
    int32_t point[MJ_SEAT_COUNT];
};
static_assert(sizeof(SKyokuInf) == 15 * 4);

// The wall state: every indicator and ura tile is filled at the deal; doraCount says how many count.
struct SDoraInf {
    int32_t nokori;
    int32_t doraCount;
    int32_t dora[5];
    int32_t ura[5];
};
static_assert(sizeof(SDoraInf) == 12 * 4);
