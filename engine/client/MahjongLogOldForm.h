#pragma once

#include <cstdint>

#include "CmnData.h"
#include "MahjongProtocol.h"
#include "MahjongRecords.h"
#include "Rule.h"
#include "ZelCmnTime.h"

// The two older game-log layouts, kept so that old files still replay. Both are stored plain,
// always hold four members and four face pictures (6118 bytes each) after their header, then a
// stream of game records, then the walls (every remaining byte). Their records are translated
// into the current packets by CMahjongLogOldTranslator; this file holds the one encoder and the
// one decoder of every old header and record form.
//
// Layout 1 header (1368 bytes, numbers little-endian as the old program held them):
//   0 version (0x0001xxxx)  4 record stream size  8 title (64)  72 remark (1024)
//   1096 four member names (24 each)  1256 four ranks (12 used of every 24)
// Layout 2 header (1372 bytes, numbers big-endian):
//   0 magic E1 E1 E1 E1  4 version (0x0002xxxx)  8 record stream size  12 title (64)
//   76 remark (1024)  1100 four member names (24 each)  1196 a byte per member (4-byte stride;
//   only from version 0x00020001 on)  1260 four ranks (12 used of every 24)
//   1356 start time, 1364 end time (the time record, year big-endian)
// Layout 2 in layout 1's shape: a layout-1 header whose version is 0x00020000, with the start
// and end time at 1352 and 1360 in the older time form (seconds since 1970, 64-bit
// little-endian, converted to local time); its records are framed as in layout 2.
//
// Records. Layout 1: a 20-byte head {kind, sequence number, three zero words} of 32-bit
// little-endian values, then the body as the in-memory images of the engine records
// (little-endian 32-bit fields). Layout 2: an 8-byte head {0, kind, 0, 0, sequence number
// big-endian}, then the body in the network forms of the engine records (see MahjongProtocol.h).
//
//   kind  content                                  layout 1 body        layout 2 body
//   1     round record of the first hand            SKyokuInf            SKyokuInf form
//   2     game end: flag, four points              5 words              game-end payload
//   4     substitute on: entry, computer identity  2 words              2 bytes + 2 zero
//   5     substitute marks of entries 1-4 after    4 words              4 bytes
//   6     hand start: round, wall, four hands      SKyokuInf, SDoraInf, stage-start payload
//                                                  52 words of tiles
//   7     hand end: four points, one result        4 words, SAgariInf   4 x 4 bytes, SAgariInf form
//   11    draw: seat, tile, sticks, wall, points   3 words, SDoraInf,   draw payload from byte 4
//                                                  4 words
//   13    discard                                  SSuteInf             SSuteInf form + 1 zero
//   15    the chosen command: seat, request        1 word, SCmdInf      1 byte + 3 zero, SCmdInf
//                                                                       form
//   31    rule set                                 SRule                SRule form + 3 zero
// Pon and kan requests (meld types 2, 3, 4) carry no laid-out tiles in either layout (zero); the
// reader copies the called tile into them. A hand start whose dice are not 1-6 has none.

inline constexpr int MJOLD_MEMBERS = 4;
inline constexpr int MJOLD_NAME_SIZE = 24;
inline constexpr int MJOLD_RANK_SIZE = 12;
inline constexpr int MJOLD_HEADER1_SIZE = 1368;
inline constexpr int MJOLD_HEADER2_SIZE = 1372;
inline constexpr uint32_t MJOLD_VERSION2_IN_SHAPE1 = 0x00020000;

// Header shapes.
enum EMjOldForm {
    MJOLD_FORM_LAYOUT1 = 1,  // layout 1
    MJOLD_FORM_LAYOUT2 = 2,  // layout 2 with its magic
    MJOLD_FORM_SHAPE1 = 3    // layout 2 in layout 1's shape
};

// Old record kinds.
enum EMjOldKind {
    MJOLD_KYOKU = 1,
    MJOLD_GAME_END = 2,
    MJOLD_DAIUTI_ON = 4,
    MJOLD_DAIUTI_OFF = 5,
    MJOLD_HAND_START = 6,
    MJOLD_HAND_END = 7,
    MJOLD_TUMO = 11,
    MJOLD_SUTE = 13,
    MJOLD_CMD = 15,
    MJOLD_RULE = 31
};

// An old header in host form. Texts are zero-terminated.
struct SMjOldHeader {
    int32_t form = MJOLD_FORM_LAYOUT2;
    uint32_t version = 0;
    int32_t streamSize = 0;
    char title[64]{};
    char remark[1024]{};
    char names[MJOLD_MEMBERS][MJOLD_NAME_SIZE]{};
    uint8_t memberByte[MJOLD_MEMBERS]{};  // layout 2 from version 0x00020001 on
    char ranks[MJOLD_MEMBERS][MJOLD_RANK_SIZE]{};
    ZELCMN_TIME startTime{};  // host form; layout 2 only
    ZELCMN_TIME endTime{};
    int64_t startSeconds = 0;  // the older time form of MJOLD_FORM_SHAPE1
    int64_t endSeconds = 0;
};

// Header size of a form (0 for an unknown one).
int MJ_OldHeaderSize(int form);
// Replaces *out with the header image of head.form.
bool MJ_EncodeOldHeader(const SMjOldHeader& head, CCmnData* out);
// Layout 1 only (version 0x0001xxxx): false for anything else or fewer than 1368 bytes.
bool MJ_DecodeOldHeader1(const void* data, int len, SMjOldHeader* out);
// Layout 2 in either shape: the magic with version 0x0002xxxx, or the host-order number
// 0x00020000 first. False for anything else or a header cut short.
bool MJ_DecodeOldHeader2(const void* data, int len, SMjOldHeader* out);

// One old record in host form; the fields its kind does not use are zero.
struct SMjOldRecord {
    int32_t kind = 0;
    uint32_t seq = 0;
    SKyokuInf kyoku{};  // 1, 6
    SDoraInf dora{};    // 6, 11
    MJ_HANDS hands{};   // 6
    SRule rule{};       // 31
    int32_t seat = 0;   // 11 the drawer, 15 the chosen seat, 4 the entry taken over
    int32_t tile = 0;   // 11 (-1: the wall was empty)
    int32_t kyoutaku = 0;
    int32_t point[MJ_SEAT_COUNT]{};  // 2, 7, 11
    SSuteInf sute{};                 // 13
    SCmdInf cmd{};                   // 15
    SAgariInf agari{};               // 7
    int32_t flag = 0;                // 2
    int32_t value = 0;               // 4: the computer identity
    int32_t marks[MJ_SEAT_COUNT]{};  // 5
};

// Layouts of the record stream (1 or 2).
inline constexpr int MJOLD_RECORDS1 = 1;
inline constexpr int MJOLD_RECORDS2 = 2;

// The size of a whole record of that kind, 0 for an unknown kind or layout.
int MJ_OldRecordSize(int layout, int kind);
// The smallest number of bytes a record can start in (20 / 8): fewer end the stream.
int MJ_OldRecordHeadSize(int layout);
// The kind of the record at in, -1 when fewer than the head's bytes are given.
int MJ_OldRecordKind(int layout, const void* in, int len);
// Decodes the whole record at in: false for an unknown kind or a record longer than len.
bool MJ_DecodeOldRecord(int layout, const void* in, int len, SMjOldRecord* out);
// Replaces *out with the record's image; false for an unknown kind or layout.
bool MJ_EncodeOldRecord(int layout, const SMjOldRecord& rec, CCmnData* out);
