#pragma once

#include <cstdint>

#include "Pai.h"

// Hand analysis: pure functions on counting tables. A counting table holds MJ_KIND_COUNT
// counters by kind (index 0 and the gap kinds 10, 20, 30 always zero); it never sees tile codes,
// so a red five is simply a five. Every function works on fixed tables on the stack and
// allocates nothing: the player control and the computer player call them for every kind at
// every discard, draw and offer of commands.
//
// The "concealed count" is the number of concealed tiles before the winning or added tile
// (13, 10, 7, 4 or 1: 13 minus 3 per called meld). A complete hand of that size has
// concealed count / 3 melds and a pair.
//
// Arguments that name a tile (added kinds, discards, wait entries) go through MJ_PAI_KIND: a code
// whose kind is above 37 is reported to the debug output and read as no tile.

inline constexpr int MJ_MENTSU_MAX = 4;       // melds in one decomposition
inline constexpr int MJ_MENTSU_LIST_MAX = 4;  // decompositions ListMentsu can return
inline constexpr int MJ_MATI_MAX = 13;        // waits of one hand

// One decomposition of the concealed part of a hand. With n melds wanted, melds 1..n occupy
// mentsu[0..n-1] and the rest stay zero. A run is stored as k-1, k, k+1, a triplet as k, k, k.
struct SMentsu {
    int32_t mentsu[MJ_MENTSU_MAX][3];
    int32_t atama[2];  // the pair: its kind, twice
    int32_t reserved;  // stays zero

    friend bool operator==(const SMentsu&, const SMentsu&) = default;
};
static_assert(sizeof(SMentsu) == 15 * 4);

// First switch of SearchMentsu: which pass over the suited kinds comes first.
enum EMentsuOrder { MENTSU_KOUTU_FIRST = 0, MENTSU_SYUNTU_FIRST = 1 };
// Second switch of SearchMentsu: the direction of both passes.
enum EMentsuScan { MENTSU_SCAN_UP = 0, MENTSU_SCAN_DOWN = 1 };

// 1 when the table plus one tile of addKind (0: add nothing) is a complete hand: melds and a
// pair, or, for a concealed count of 13 or 14, seven distinct pairs (a four of a kind is not two
// pairs) or thirteen orphans. Adding a tile that would make five of its kind answers 0, and so
// does adding a kind that does not exist (10, 20, 30). A concealed count outside 0-14 answers 0.
int IsAgariHai(const int table[MJ_KIND_COUNT], int count, int addKind);

// The forms IsAgariHai accepts besides melds and a pair: 1 when count is 13 or 14 and the table
// itself (nothing added) is seven distinct pairs or thirteen orphans, else 0.
int MJ_IsSevenPairsOrOrphans(const int table[MJ_KIND_COUNT], int count);

// Looks for one decomposition of the table into mentsuCount melds (0-4) and a pair and writes it
// to *out (cleared first; left cleared on failure). Answers 1 when found, else 0.
//
// Honour triplets are taken first. Then two passes over the suited kinds try triplets and runs
// at each kind, triplets first when order is MENTSU_KOUTU_FIRST and runs first when it is
// MENTSU_SYUNTU_FIRST, scanning kinds upward for MENTSU_SCAN_UP and downward for MENTSU_SCAN_DOWN.
// The first meld taken at the top level is stored as meld mentsuCount (melds are filled from the
// last slot backwards). The switches only decide which decomposition is found first; whether
// one is found does not depend on them. The scorer relies on exactly this order.
int SearchMentsu(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu* out, int order, int scan);

// The distinct decompositions of the table into mentsuCount melds and a pair, up to four: the
// results of SearchMentsu with (triplets first, up), (triplets first, down), (runs first, up) and
// (runs first, down), in that order, each with its melds sorted by key (sum of the three kinds,
// plus 1 for a triplet, ascending, stable) and kept only when it equals no earlier record.
// Answers the number stored in out[0..]; the remaining records of out are cleared.
// A hand that splits in one way only (most winning hands) is split once, not searched four times:
// every search would find that split, so the list is that one record.
int ListMentsu(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu out[MJ_MENTSU_LIST_MAX]);

// The waits of a concealed hand: every valid kind, ascending, for which IsAgariHai(table, count,
// kind) answers 1 and, when allTable is given, of which the player holds fewer than four in all
// (concealed and melded; a kind held four times is never a wait). allTable may be nullptr: no
// such exclusion (the riichi test). Writes at most MJ_MATI_MAX kinds to mati and answers how
// many; a hand of 13 or fewer tiles never has more. The player control's TenpaiChk: a non-empty
// list makes the hand tenpai.
int MJ_GetMati(const int table[MJ_KIND_COUNT], int count, const int allTable[MJ_KIND_COUNT],
               int mati[MJ_MATI_MAX]);

// Every kind whose tile completes the table (IsAgariHai(table, count, kind) answers 1), as a mask
// (bit k: kind k), without the four-in-all exclusion: the waits MJ_GetMati lists, before it cuts
// them.
uint64_t MJ_GetMatiMask(const int table[MJ_KIND_COUNT], int count);

// A wait list as MJ_GetMati writes it, from a mask of winning kinds (bit k: kind k completes the
// hand): ascending, kinds held four times in allTable left out when allTable is given, at most
// MJ_MATI_MAX entries. Answers how many it wrote.
int MJ_MatiListFromMask(uint64_t mask, const int allTable[MJ_KIND_COUNT], int mati[MJ_MATI_MAX]);

// The waits every discard would leave, all at once. table is a concealed table holding one tile
// more than the concealed count (the drawn tile included). For every valid kind held, masks[k]
// gets the winning kinds of the hand without one tile of k, as MJ_GetMati finds them without the
// four-in-all exclusion (bit w set: w is a wait); every other entry gets 0. Answers the mask of
// the kinds held. One discard changes one suit only, so what the others can complete is read once
// for all discards: much cheaper than MJ_GetMati discard by discard, with the same answers for
// any table.
uint64_t MJ_GetSuteMatiMasks(const int table[MJ_KIND_COUNT], int count, uint64_t masks[MJ_KIND_COUNT]);

// MJ_WillBeTenpai from the waits the discard leaves (an entry of MJ_GetSuteMatiMasks): 0 without
// a wait; with strict at 1, also 0 when one of the first MJ_MATI_MAX waits is the discarded kind
// or the kind of an own discard; else 1.
int MJ_WillBeTenpaiFromMask(uint64_t mask, int discardCode, int strict, const int sute[], int suteCount);

// Would discarding one tile of discardCode leave the hand tenpai? table is the concealed table
// including the drawn tile, count the concealed count (before the draw). The waits are taken
// without the four-in-all exclusion. Answers 0 when there is no wait; with strict at 0 answers 1
// otherwise; with strict at 1 answers 0 when a wait is the discarded kind itself or the kind of
// one of the player's own discards sute[0..suteCount-1], else 1. Discarding a tile that is not in
// the hand answers 0. The player control's WillBeTenpai; CanRiiti passes furitenRiitiNasi as
// strict.
int MJ_WillBeTenpai(const int table[MJ_KIND_COUNT], int count, int discardCode, int strict, const int sute[],
                    int suteCount);

// 1 when one of the waits mati[0..matiCount-1] is the kind of one of the discards
// sute[0..suteCount-1]: the own-discard furiten test of CheckFuriten.
int MJ_IsSuteFuriten(const int mati[], int matiCount, const int sute[], int suteCount);

// 1 when the kind of code is one of the waits mati[0..matiCount-1] (AtariChk of a tenpai hand).
int MJ_IsMati(const int mati[], int matiCount, int code);

// Would a concealed kan of the drawn tile change the hand of a player in riichi? table is the
// concealed table including the drawn tile tumoCode, of which the player must hold four; count
// is the concealed count before the draw; mati the current waits. Answers 1 (the kan is refused)
// when, for some wait w, the hand after the kan is not completed by w, or the numbers of distinct
// decompositions (ListMentsu) of the hand before the draw plus w and of the hand after the kan
// plus w differ; 0 when every wait passes (the kan is allowed). Answers 1 when the player does not
// hold four of the drawn kind or holds too few concealed tiles for a kan.
int MJ_MatiChangeAfterKan(const int table[MJ_KIND_COUNT], int count, int tumoCode, const int mati[],
                          int matiCount);

// The straightforward recursive search, without the pattern tables the functions above use on
// well-formed tables. Kept as the reference those fast paths must agree with exactly; slower.
int SearchMentsuPlain(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu* out, int order, int scan);
int IsAgariHaiPlain(const int table[MJ_KIND_COUNT], int count, int addKind);
