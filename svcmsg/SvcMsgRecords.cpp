/*
 * Writes and reads the fixed-layout service records. Most encoders fill a local buffer at fixed
 * offsets and append it in one call; each decoder checks the length first and fills a local record
 * before assigning *out. Composite records (a table with members, the re-entry record) are built
 * in a separate CCmnData and appended at the end, so a failure while building leaves out
 * untouched. PutHead and GetHead hold the single layout of the 36-byte table head, shared by the
 * head-only and full-table forms.
 */
#include "SvcMsgRecords.h"

#include <cstring>
#include <utility>
#include <vector>

#include "SvcMsgCodes.h"
#include "SvcMsgWire.h"

namespace {

// Fills the 36 head bytes at b and never touches member places, so b must hold at least 36 bytes.
void PutHead(const stTakuListInfo& in, uint8_t* b) {
    SvcMsgWire_PutBe32(b + 0, in.value);
    b[4] = in.salonNo;
    b[5] = in.takuNo;
    b[6] = in.state;
    b[7] = in.kind;
    b[8] = in.setting[0];
    b[9] = in.setting[1];
    CmnPutBe16(b + 10, in.memberCount);
    CmnPutBe16(b + 12, in.watchCount);
    b[14] = in.timeKind;
    b[15] = in.spare15;
    SvcMsgWire_PutText(b + 16, in.text);
    b[32] = in.option;
    std::memcpy(b + 33, in.spare33, sizeof in.spare33);
}

// The head of a table with zero member places.
stTakuListInfo GetHead(const uint8_t* b) {
    // Zeroing the whole struct first leaves every member place and any padding zero, so a decoded
    // table only has data in the places it actually read.
    stTakuListInfo t;
    std::memset(&t, 0, sizeof t);
    t.value = SvcMsgWire_GetBe32s(b + 0);
    t.salonNo = b[4];
    t.takuNo = b[5];
    t.state = b[6];
    t.kind = b[7];
    t.setting[0] = b[8];
    t.setting[1] = b[9];
    t.memberCount = CmnGetBe16(b + 10);
    t.watchCount = CmnGetBe16(b + 12);
    t.timeKind = b[14];
    t.spare15 = b[15];
    SvcMsgWire_TakeText(b + 16, t.text);
    t.option = b[32];
    std::memcpy(t.spare33, b + 33, sizeof t.spare33);
    return t;
}

}  // namespace

bool SvcMsg_Encode(const stWBNSVC_TAKUMEMBER& in, CCmnData* out) {
    uint8_t b[SVCMSG_TAKUMEMBER_SIZE];
    SvcMsgWire_PutBe32(b + 0, in.userNo);
    SvcMsgWire_PutText(b + 4, in.handleName);
    SvcMsgWire_PutText(b + 28, in.className);
    CmnPutBe16(b + 38, in.level);
    CmnPutBe32(b + 40, in.badge);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, stWBNSVC_TAKUMEMBER* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_TAKUMEMBER_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    stWBNSVC_TAKUMEMBER m;
    m.userNo = SvcMsgWire_GetBe32s(b + 0);
    SvcMsgWire_TakeText(b + 4, m.handleName);
    SvcMsgWire_TakeText(b + 28, m.className);
    m.level = CmnGetBe16(b + 38);
    m.badge = CmnGetBe32(b + 40);
    *out = m;
    return true;
}

int SvcMsg_WireSize(const stTakuListInfo& in) {
    // memberCount is 16-bit, so the result fits an int even unchecked; for example 2 members give
    // 36 + 88 = 124.
    return SVCMSG_TAKU_HEAD_SIZE + SVCMSG_TAKUMEMBER_SIZE * in.memberCount;
}

bool SvcMsg_EncodeTakuHead(const stTakuListInfo& in, CCmnData* out) {
    uint8_t b[SVCMSG_TAKU_HEAD_SIZE];
    PutHead(in, b);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_DecodeTakuHead(const void* data, int len, stTakuListInfo* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_TAKU_HEAD_SIZE)) return false;
    *out = GetHead(static_cast<const uint8_t*>(data));
    return true;
}

bool SvcMsg_Encode(const stTakuListInfo& in, CCmnData* out) {
    // The count is checked before anything is written, because the loop below indexes the
    // four-place member array.
    if (!out || in.memberCount > SVCMSG_TAKU_MEMBER_MAX) return false;
    CCmnData form;
    if (!SvcMsg_EncodeTakuHead(in, &form)) return false;
    // Members go into form after the head, so out only ever gains a whole table.
    for (int i = 0; i < in.memberCount; ++i)
        if (!SvcMsg_Encode(in.member[i], &form)) return false;
    return SvcMsgWire_Add(out, form);
}

bool SvcMsg_Decode(const void* data, int len, stTakuListInfo* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_TAKU_HEAD_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    stTakuListInfo t = GetHead(b);
    // The count check comes first so that WireSize and the loop stay within member[4]; then len
    // must cover head and members, for example 124 bytes for 2 members.
    if (t.memberCount > SVCMSG_TAKU_MEMBER_MAX || len < SvcMsg_WireSize(t)) return false;
    for (int i = 0; i < t.memberCount; ++i) {
        // Member i starts at 36 + 44 x i: 36, 80, 124, 168; len - at is then at least 44, so each
        // member decode has its full record.
        const int at = SVCMSG_TAKU_HEAD_SIZE + SVCMSG_TAKUMEMBER_SIZE * i;
        if (!SvcMsg_Decode(b + at, len - at, &t.member[i])) return false;
    }
    *out = t;
    return true;
}

bool SvcMsg_Encode(const stWBNSVC_SALON& in, CCmnData* out) {
    uint8_t b[SVCMSG_SALON_SIZE];
    b[0] = in.salonNo;
    b[1] = in.salonKind;
    b[2] = in.spare2;
    b[3] = in.open;
    // flags is unsigned and goes through CmnPutBe32, while the signed requirement uses the
    // SvcMsgWire helper.
    CmnPutBe32(b + 4, in.flags);
    SvcMsgWire_PutBe32(b + 8, in.requirement);
    b[12] = in.option;
    b[13] = in.takuKind;
    b[14] = in.spare14[0];
    b[15] = in.spare14[1];
    SvcMsgWire_PutText(b + 16, in.name);
    SvcMsgWire_PutText(b + 48, in.shortName);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, stWBNSVC_SALON* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_SALON_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    stWBNSVC_SALON s;
    s.salonNo = b[0];
    s.salonKind = b[1];
    s.spare2 = b[2];
    s.open = b[3];
    s.flags = CmnGetBe32(b + 4);
    s.requirement = SvcMsgWire_GetBe32s(b + 8);
    s.option = b[12];
    s.takuKind = b[13];
    s.spare14[0] = b[14];
    s.spare14[1] = b[15];
    SvcMsgWire_TakeText(b + 16, s.name);
    SvcMsgWire_TakeText(b + 48, s.shortName);
    *out = s;
    return true;
}

bool SvcMsg_Encode(const stSERVER_ADDRESS& in, CCmnData* out) {
    uint8_t b[SVCMSG_SERVER_ADDRESS_SIZE];
    SvcMsgWire_PutText(b, in.host);
    // The two ports follow the host text at 40 and 42, making the 44-byte address.
    CmnPutBe16(b + 40, in.port);
    CmnPutBe16(b + 42, in.port2);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, stSERVER_ADDRESS* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_SERVER_ADDRESS_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    stSERVER_ADDRESS a;
    SvcMsgWire_TakeText(b, a.host);
    a.port = CmnGetBe16(b + 40);
    a.port2 = CmnGetBe16(b + 42);
    *out = a;
    return true;
}

// Status at 0, the 44-byte address at 4 and the tail at 48-51 add up to the 52-byte record.
bool SvcMsg_Encode(const stWBNSVC_REENTRY& in, CCmnData* out) {
    uint8_t b[4];
    SvcMsgWire_PutBe32(b, in.status);
    CCmnData form;
    const uint8_t tail[4] = {in.salonNo, in.takuNo, in.entry, in.spare51};
    if (!SvcMsgWire_Add(&form, b, sizeof b) || !SvcMsg_Encode(in.server, &form) ||
        !SvcMsgWire_Add(&form, tail, sizeof tail))
        return false;
    return SvcMsgWire_Add(out, form);
}

bool SvcMsg_Decode(const void* data, int len, stWBNSVC_REENTRY* out) {
    // Checking all 52 bytes up front keeps the address decode (given at least 48 bytes) and the
    // reads at 48-51 in bounds.
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_REENTRY_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    stWBNSVC_REENTRY r;
    r.status = SvcMsgWire_GetBe32s(b);
    if (!SvcMsg_Decode(b + 4, len - 4, &r.server)) return false;
    r.salonNo = b[48];
    r.takuNo = b[49];
    r.entry = b[50];
    r.spare51 = b[51];
    *out = r;
    return true;
}

bool SvcMsg_Encode(const SSvcUserList& in, CCmnData* out) {
    // The bound keeps 4 + 4 x count within int and the count within int32: 536870910 users give
    // 2147483644 bytes.
    if (!out || in.userNo.size() > static_cast<size_t>(INT32_MAX / 4 - 1)) return false;
    std::vector<uint8_t> b(4 + 4 * in.userNo.size());
    SvcMsgWire_PutBe32(b.data(), static_cast<int32_t>(in.userNo.size()));
    for (size_t i = 0; i < in.userNo.size(); ++i)
        SvcMsgWire_PutBe32(b.data() + 4 + 4 * i, in.userNo[i]);
    return SvcMsgWire_Add(out, b.data(), b.size());
}

bool SvcMsg_Decode(const void* data, int len, SSvcUserList* out) {
    if (!out || !SvcMsgWire_Holds(data, len, 4)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    const int32_t count = SvcMsgWire_GetBe32s(b);
    // (len - 4) / 4 counts the whole user numbers present; with len 10 at most one, and the two
    // spare bytes are ignored.
    if (count < 0 || count > (len - 4) / 4) return false;
    SSvcUserList list;
    // Resizing only after the count check means a large claimed count cannot allocate more than
    // the data holds.
    list.userNo.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        list.userNo[static_cast<size_t>(i)] = SvcMsgWire_GetBe32s(b + 4 + 4 * i);
    *out = std::move(list);
    return true;
}

bool SvcMsg_Encode(const stWBNSVC_TAKUMEMBER_DETAIL& in, CCmnData* out) {
    uint8_t b[CPlayerInfo::kDetailSize];
    // The detail is appended only when the converter succeeds, so a failed conversion leaves out
    // as it was.
    return CPlayerInfo::ConvertDetailHtoN(&in, b, sizeof b) && SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, stWBNSVC_TAKUMEMBER_DETAIL* out) {
    // Null data is refused here; len and out go to CPlayerInfo::ConvertDetailNtoH unchanged.
    return data && CPlayerInfo::ConvertDetailNtoH(data, len, out);
}
