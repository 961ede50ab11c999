#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CmnData.h"
#include "PlayerInfo.h"
#include "ZELUsrClt_ServerAddress.h"

// The records the service messages are made of, in host form (numbers in the processor's own
// order), with the one encoder (host -> wire) and the one decoder (wire -> host) of each.
//
// Wire forms: the fields marked "swapped" are big-endian; single bytes and the bytes marked
// "carried" go as they are; text fields are zero-terminated Shift-JIS in the normal form of
// SvcMsgText.h (a text filling its whole field is cut, so the zero always fits).
//
// Every encoder appends the form to `out` and returns true; it returns false, leaving `out` as
// it was, for a null `out`, a record it cannot write (counts beyond the form's limits) or a
// failed allocation. Every decoder reads one record from the first `len` bytes at `data`,
// never beyond them, and returns true; bytes after the record are ignored. It returns false,
// leaving *out as it was, for input shorter than the record or inconsistent with itself (a
// count beyond the form's limit), or for a null pointer.

// A table member in lists, 44 bytes.
struct stWBNSVC_TAKUMEMBER {
    int32_t userNo;       // 0 (swapped)
    char handleName[24];  // 4
    char className[10];   // 28: class text
    uint16_t level;       // 38 (swapped): level value
    uint32_t badge;       // 40 (swapped): badge flags, as at 188 of the member details
};
static_assert(sizeof(stWBNSVC_TAKUMEMBER) == 44, "a list member is 44 bytes");
static_assert(offsetof(stWBNSVC_TAKUMEMBER, level) == 38);
inline constexpr int SVCMSG_TAKUMEMBER_SIZE = 44;

// One table of a salon: a 36-byte head and four member places. On the wire a table takes the
// head and memberCount members (at most four); places beyond memberCount are zero in host form.
struct stTakuListInfo {
    int32_t value;         // 0 (swapped): the service's own
    uint8_t salonNo;       // 4
    uint8_t takuNo;        // 5
    uint8_t state;         // 6: 0 recruiting, 1-8 playing
    uint8_t kind;          // 7: 3 = a keyword is needed to join
    uint8_t setting[2];    // 8, 9: shown as pictures in the table list
    uint16_t memberCount;  // 10 (swapped): 0-4
    uint16_t watchCount;   // 12 (swapped): spectators
    uint8_t timeKind;      // 14: 0 15 seconds, 2 5 seconds, others 10 seconds
    uint8_t spare15;       // 15: carried
    char text[16];         // 16: table text
    uint8_t option;        // 32
    uint8_t spare33[3];    // 33-35: carried
    stWBNSVC_TAKUMEMBER member[4];
};
static_assert(sizeof(stTakuListInfo) == 36 + 4 * 44, "a table is a 36-byte head and four members");
static_assert(offsetof(stTakuListInfo, text) == 16);
static_assert(offsetof(stTakuListInfo, member) == 36);
inline constexpr int SVCMSG_TAKU_HEAD_SIZE = 36;

// A salon, 56 bytes.
struct stWBNSVC_SALON {
    uint8_t salonNo;      // 0
    uint8_t salonKind;    // 1
    uint8_t spare2;       // 2: carried
    uint8_t open;         // 3: non-zero when open
    uint32_t flags;       // 4 (swapped): SVCMSG_SALON_FLAG_...
    int32_t requirement;  // 8 (swapped): below 1 kinds 3 and 4 need money; 1 or more see `option`
    uint8_t option;       // 12: with a requirement of 1 or more, non-zero asks for chips
    uint8_t takuKind;     // 13: the salon's own table kind
    uint8_t spare14[2];   // 14, 15: carried
    char name[32];        // 16
    char shortName[8];    // 48
};
static_assert(sizeof(stWBNSVC_SALON) == 56, "a salon is 56 bytes");
static_assert(offsetof(stWBNSVC_SALON, name) == 16);
inline constexpr int SVCMSG_SALON_SIZE = 56;

inline constexpr uint32_t SVCMSG_SALON_FLAG_NO_WATCH = 0x001;     // watching not allowed
inline constexpr uint32_t SVCMSG_SALON_FLAG_WATCH_FUSE = 0x002;   // spectators see hands face down
inline constexpr uint32_t SVCMSG_SALON_FLAG_WATCH_RELAY = 0x004;  // spectators by relay only
inline constexpr uint32_t SVCMSG_SALON_FLAG_TIME_KIND = 0x008;    // a new table's time kind is chosen
inline constexpr uint32_t SVCMSG_SALON_FLAG_NO_START_OK = 0x100;  // no start-OK vote

inline constexpr int SVCMSG_SERVER_ADDRESS_SIZE = 44;

// Where the user's running game is (answer 62), 52 bytes.
struct stWBNSVC_REENTRY {
    int32_t status;           // 0 (swapped): 0 when a game can be re-entered
    stSERVER_ADDRESS server;  // 4
    uint8_t salonNo;          // 48
    uint8_t takuNo;           // 49
    uint8_t entry;            // 50: 1-4
    uint8_t spare51;          // 51: carried
};
static_assert(sizeof(stWBNSVC_REENTRY) == 52, "the re-entry record is 52 bytes");
static_assert(offsetof(stWBNSVC_REENTRY, salonNo) == 48);
inline constexpr int SVCMSG_REENTRY_SIZE = 52;

// A list of user numbers (request 41, room messages 32 and 41): count (32-bit, swapped), then
// that many user numbers (swapped). The decoder refuses a negative count or one beyond the data.
struct SSvcUserList {
    std::vector<int32_t> userNo;
};

bool SvcMsg_Encode(const stWBNSVC_TAKUMEMBER& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stWBNSVC_TAKUMEMBER* out);

// The head and memberCount members; false for a memberCount above four.
bool SvcMsg_Encode(const stTakuListInfo& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stTakuListInfo* out);
// Bytes the table takes on the wire: 36 + 44 x memberCount (for a memberCount of at most four).
int SvcMsg_WireSize(const stTakuListInfo& in);
// The 36-byte head alone (answer 22); the decoder keeps any memberCount and zeroes the members.
bool SvcMsg_EncodeTakuHead(const stTakuListInfo& in, CCmnData* out);
bool SvcMsg_DecodeTakuHead(const void* data, int len, stTakuListInfo* out);

bool SvcMsg_Encode(const stWBNSVC_SALON& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stWBNSVC_SALON* out);

bool SvcMsg_Encode(const stSERVER_ADDRESS& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stSERVER_ADDRESS* out);

bool SvcMsg_Encode(const stWBNSVC_REENTRY& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stWBNSVC_REENTRY* out);

bool SvcMsg_Encode(const SSvcUserList& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcUserList* out);

// The member details (360 bytes) in the network form of CPlayerInfo, whose converters these
// call; texts and carried bytes go as they are.
bool SvcMsg_Encode(const stWBNSVC_TAKUMEMBER_DETAIL& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stWBNSVC_TAKUMEMBER_DETAIL* out);
