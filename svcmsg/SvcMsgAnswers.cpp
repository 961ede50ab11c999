/*
 * Encodes and decodes the service answers as big-endian byte forms through overloaded
 * SvcMsg_Encode and SvcMsg_Decode pairs, with lists handled by the two record helpers and answers
 * with a result built on PutResultMsg and TakeResultMsg. Each encoder builds its form in a local
 * buffer or CCmnData and appends it to out in one last SvcMsgWire_Add call. Each decoder first
 * checks the length with SvcMsgWire_Holds, fills a local value and writes out only after every
 * check has passed, so a rejected form leaves out unchanged.
 */
#include "SvcMsgAnswers.h"

#include <cstring>
#include <utility>

#include "SvcMsgCodes.h"
#include "SvcMsgWire.h"

namespace {

// Lists of fixed-size records with nothing else: the length must be a whole number of them.
template <class T>
bool EncodeRecords(const std::vector<T>& in, CCmnData* out) {
    // Records collect in form first, so out gets all of them in one append, or nothing if any
    // record fails to encode.
    if (!out) return false;
    CCmnData form;
    for (const T& r : in)
        if (!SvcMsg_Encode(r, &form)) return false;
    return SvcMsgWire_Add(out, form);
}

template <class T>
bool DecodeRecords(const void* data, int len, int size, std::vector<T>* out) {
    // The length must be an exact multiple of size: with size 8, a len of 24 gives three records
    // and a len of 25 is rejected. A len of 0 gives an empty list.
    if (!SvcMsgWire_Holds(data, len, 0) || len % size != 0) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    // The list is decoded into a local vector, and out->salon or the other target list is replaced
    // only when every record decodes.
    std::vector<T> list(static_cast<size_t>(len / size));
    for (size_t i = 0; i < list.size(); ++i)
        if (!SvcMsg_Decode(b + i * size, size, &list[i])) return false;
    *out = std::move(list);
    return true;
}

// The result takes bytes 0–3 and the 64-byte message text follows from byte 4, so every field
// after them starts at byte 68.
void PutResultMsg(int32_t result, const char (&message)[64], uint8_t* b) {
    SvcMsgWire_PutBe32(b, result);
    SvcMsgWire_PutText(b + 4, message);
}

void TakeResultMsg(const uint8_t* b, int32_t* result, char (&message)[64]) {
    *result = SvcMsgWire_GetBe32s(b);
    SvcMsgWire_TakeText(b + 4, message);
}

// Answers 112 and 122 differ only in the bytes 73 and 74.
bool EncodeEntry(const SSvcRoomEntryAns& in, bool watch, CCmnData* out) {
    // The member count is limited so that both the count and the total length of header plus
    // member records stay within int32.
    if (!out || in.member.size() > static_cast<size_t>(INT32_MAX / SVCMSG_TAKUMEMBER_SIZE - 2)) return false;
    uint8_t b[SVCMSG_ROOM_ENTRY_ANS_MIN_SIZE];
    PutResultMsg(in.result, in.message, b);
    b[68] = in.spare68[0];
    b[69] = in.spare68[1];
    b[70] = in.settingA;
    b[71] = in.watchMode;
    b[72] = in.settingB;
    // A join answer (watch false) sends entry in byte 73 and speed in byte 74. A watch answer
    // sends speed in byte 73, zero in byte 74 and no entry at all.
    b[73] = watch ? in.speed : in.entry;
    b[74] = watch ? 0 : in.speed;
    b[75] = in.spare75;
    // The count in bytes 76–79 ends the fixed part, and the member records follow directly after
    // it.
    SvcMsgWire_PutBe32(b + 76, static_cast<int32_t>(in.member.size()));
    CCmnData form;
    if (!SvcMsgWire_Add(&form, b, sizeof b)) return false;
    for (const stWBNSVC_TAKUMEMBER& m : in.member)
        if (!SvcMsg_Encode(m, &form)) return false;
    return SvcMsgWire_Add(out, form);
}

bool DecodeEntry(const void* data, int len, bool watch, SSvcRoomEntryAns* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_ENTRY_ANS_MIN_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    const int32_t count = SvcMsgWire_GetBe32s(b + 76);
    // The count must be non-negative and fit in the bytes after the fixed part: room for 3 members
    // plus half of another accepts up to 3 and rejects 4.
    if (count < 0 || count > (len - SVCMSG_ROOM_ENTRY_ANS_MIN_SIZE) / SVCMSG_TAKUMEMBER_SIZE) return false;
    SSvcRoomEntryAns a;
    TakeResultMsg(b, &a.result, a.message);
    a.spare68[0] = b[68];
    a.spare68[1] = b[69];
    a.settingA = b[70];
    a.watchMode = b[71];
    a.settingB = b[72];
    // Watch answers carry no entry byte, so entry is set to SVCMSG_ENTRY_WATCHER and byte 74 is
    // ignored.
    a.entry = watch ? SVCMSG_ENTRY_WATCHER : b[73];
    a.speed = watch ? b[73] : b[74];
    a.spare75 = b[75];
    a.member.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // This offset stays within len because the count was already checked against the bytes
        // available.
        const int at = SVCMSG_ROOM_ENTRY_ANS_MIN_SIZE + SVCMSG_TAKUMEMBER_SIZE * i;
        if (!SvcMsg_Decode(b + at, len - at, &a.member[static_cast<size_t>(i)])) return false;
    }
    *out = std::move(a);
    return true;
}

}  // namespace

bool SvcMsg_Encode(const SSvcSalonList& in, CCmnData* out) {
    return EncodeRecords(in.salon, out);
}

bool SvcMsg_Decode(const void* data, int len, SSvcSalonList* out) {
    return out && DecodeRecords(data, len, SVCMSG_SALON_SIZE, &out->salon);
}

bool SvcMsg_Encode(const SSvcMemberList& in, CCmnData* out) {
    // The count is sent in 16 bits, so lists longer than 65535 are rejected.
    if (!out || in.member.size() > 0xFFFF) return false;
    // salonNo goes in byte 0, takuNo in byte 1 and the count in bytes 2–3. Any other header bytes
    // are zero-initialised.
    uint8_t b[SVCMSG_MEMBER_LIST_MIN_SIZE] = {in.salonNo, in.takuNo};
    CmnPutBe16(b + 2, static_cast<uint16_t>(in.member.size()));
    CCmnData form;
    if (!SvcMsgWire_Add(&form, b, sizeof b) || !EncodeRecords(in.member, &form)) return false;
    return SvcMsgWire_Add(out, form);
}

bool SvcMsg_Decode(const void* data, int len, SSvcMemberList* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_MEMBER_LIST_MIN_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    const int count = CmnGetBe16(b + 2);
    // need covers the header plus exactly count records. Bytes past need are ignored rather than
    // rejected.
    const int need = SVCMSG_MEMBER_LIST_MIN_SIZE + SVCMSG_TAKUMEMBER_SIZE * count;
    SSvcMemberList list;
    list.salonNo = b[0];
    list.takuNo = b[1];
    if (len < need || !DecodeRecords(b + SVCMSG_MEMBER_LIST_MIN_SIZE, need - SVCMSG_MEMBER_LIST_MIN_SIZE,
                                     SVCMSG_TAKUMEMBER_SIZE, &list.member))
        return false;
    *out = std::move(list);
    return true;
}

bool SvcMsg_Encode(const SSvcTakuList& in, CCmnData* out) {
    return EncodeRecords(in.taku, out);
}

bool SvcMsg_Decode(const void* data, int len, SSvcTakuList* out) {
    if (!out || !SvcMsgWire_Holds(data, len, 0)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcTakuList list;
    // Table records vary in size, so each step moves on by the wire size of the record just
    // decoded. An empty input gives an empty list.
    for (int at = 0; at < len;) {
        stTakuListInfo t;
        if (!SvcMsg_Decode(b + at, len - at, &t)) return false;
        at += SvcMsg_WireSize(t);
        list.taku.push_back(t);
    }
    *out = std::move(list);
    return true;
}

bool SvcMsg_Encode(const SSvcTakuInfoAns& in, CCmnData* out) {
    // Only the first memberCount detail entries are sent, so a count above the maximum would read
    // past the array.
    if (!out || in.taku.memberCount > SVCMSG_TAKU_MEMBER_MAX) return false;
    CCmnData form;
    if (!SvcMsg_Encode(in.server, &form) || !SvcMsg_EncodeTakuHead(in.taku, &form)) return false;
    for (int i = 0; i < in.taku.memberCount; ++i)
        if (!SvcMsg_Encode(in.detail[i], &form)) return false;
    // With no members, one cleared detail is still sent, so the form never ends right after the
    // table head.
    if (in.taku.memberCount == 0) {
        stWBNSVC_TAKUMEMBER_DETAIL empty;
        CPlayerInfo::ClearDetail(&empty);
        if (!SvcMsg_Encode(empty, &form)) return false;
    }
    return SvcMsgWire_Add(out, form);
}

bool SvcMsg_Decode(const void* data, int len, SSvcTakuInfoAns* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_TAKU_INFO_ANS_MIN_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    // Member details start right after the server address and the table head.
    constexpr int kDetailAt = SVCMSG_SERVER_ADDRESS_SIZE + SVCMSG_TAKU_HEAD_SIZE;
    SSvcTakuInfoAns a;
    if (!SvcMsg_Decode(b, len, &a.server) ||
        !SvcMsg_DecodeTakuHead(b + SVCMSG_SERVER_ADDRESS_SIZE, len - SVCMSG_SERVER_ADDRESS_SIZE, &a.taku))
        return false;
    const int count = a.taku.memberCount;
    // The length must cover count details. Slots from count up to the maximum are cleared, so all
    // of a.detail is always set.
    if (count > SVCMSG_TAKU_MEMBER_MAX || len < kDetailAt + CPlayerInfo::kDetailSize * count) return false;
    for (int i = 0; i < SVCMSG_TAKU_MEMBER_MAX; ++i) {
        const int at = kDetailAt + CPlayerInfo::kDetailSize * i;
        if (i >= count)
            CPlayerInfo::ClearDetail(&a.detail[i]);
        else if (!SvcMsg_Decode(b + at, len - at, &a.detail[i]))
            return false;
    }
    *out = a;
    return true;
}

bool SvcMsg_Encode(const SSvcRoomServerAns& in, CCmnData* out) {
    // Layout: result and message in bytes 0–67, the encoded server address from byte 68, salonNo
    // at 112 and takuNo at 113. Zero-initialising the buffer leaves any unused bytes at zero.
    uint8_t b[SVCMSG_ROOM_SERVER_ANS_SIZE] = {};
    PutResultMsg(in.result, in.message, b);
    CCmnData server;
    if (!SvcMsg_Encode(in.server, &server)) return false;
    std::memcpy(b + 68, server.Data(), SVCMSG_SERVER_ADDRESS_SIZE);
    b[112] = in.salonNo;
    b[113] = in.takuNo;
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcRoomServerAns* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_SERVER_ANS_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcRoomServerAns a;
    TakeResultMsg(b, &a.result, a.message);
    if (!SvcMsg_Decode(b + 68, len - 68, &a.server)) return false;
    a.salonNo = b[112];
    a.takuNo = b[113];
    *out = a;
    return true;
}

bool SvcMsg_Encode(const SSvcMemberInfoList& in, CCmnData* out) {
    return EncodeRecords(in.detail, out);
}

bool SvcMsg_Decode(const void* data, int len, SSvcMemberInfoList* out) {
    return out && DecodeRecords(data, len, CPlayerInfo::kDetailSize, &out->detail);
}

bool SvcMsg_Encode(const SSvcFaceAns& in, CCmnData* out) {
    // The picture length goes in an int32, and this bound keeps the header plus picture within
    // int32 as well.
    if (!out || in.picture.size() > static_cast<size_t>(INT32_MAX - SVCMSG_FACE_ANS_MIN_SIZE)) return false;
    uint8_t b[SVCMSG_FACE_ANS_MIN_SIZE];
    PutResultMsg(in.result, in.message, b);
    // userNo takes bytes 68–71 and the faceFile text bytes 72–87. The picture size goes in bytes
    // 88–91 and the picture bytes follow it.
    SvcMsgWire_PutBe32(b + 68, in.userNo);
    SvcMsgWire_PutText(b + 72, in.faceFile);
    SvcMsgWire_PutBe32(b + 88, static_cast<int32_t>(in.picture.size()));
    CCmnData form;
    if (!SvcMsgWire_Add(&form, b, sizeof b) || !SvcMsgWire_Add(&form, in.picture.data(), in.picture.size()))
        return false;
    return SvcMsgWire_Add(out, form);
}

bool SvcMsg_Decode(const void* data, int len, SSvcFaceAns* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_FACE_ANS_MIN_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    const int32_t size = SvcMsgWire_GetBe32s(b + 88);
    // The picture size must be non-negative and no larger than the bytes after the header. Any
    // bytes past the picture are ignored.
    if (size < 0 || size > len - SVCMSG_FACE_ANS_MIN_SIZE) return false;
    SSvcFaceAns a;
    TakeResultMsg(b, &a.result, a.message);
    a.userNo = SvcMsgWire_GetBe32s(b + 68);
    SvcMsgWire_TakeText(b + 72, a.faceFile);
    a.picture.assign(b + SVCMSG_FACE_ANS_MIN_SIZE, b + SVCMSG_FACE_ANS_MIN_SIZE + size);
    *out = std::move(a);
    return true;
}

bool SvcMsg_Encode(const SSvcResultAns& in, CCmnData* out) {
    uint8_t b[SVCMSG_RESULT_ANS_SIZE];
    SvcMsgWire_PutBe32(b, in.result);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcResultAns* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_RESULT_ANS_SIZE)) return false;
    out->result = SvcMsgWire_GetBe32s(static_cast<const uint8_t*>(data));
    return true;
}

bool SvcMsg_Encode(const SSvcSentAt& in, CCmnData* out) {
    uint8_t b[SVCMSG_SENT_AT_SIZE];
    // The 64-bit value goes out as its high word in bytes 0–3 and its low word in bytes 4–7:
    // micros 0x100000002 gives high 1 and low 2. Passing through uint64_t keeps negative values
    // bit for bit.
    const auto v = static_cast<uint64_t>(in.micros);
    SvcMsgWire_PutBe32(b, static_cast<int32_t>(v >> 32));
    SvcMsgWire_PutBe32(b + 4, static_cast<int32_t>(v & 0xFFFFFFFFu));
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcSentAt* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_SENT_AT_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    const auto high = static_cast<uint32_t>(SvcMsgWire_GetBe32s(b));
    const auto low = static_cast<uint32_t>(SvcMsgWire_GetBe32s(b + 4));
    // This rebuilds the value from the two words as the exact inverse of the encoder, so negative
    // values round-trip.
    out->micros = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    return true;
}

// The form is only the result in bytes 0–3 and the 64-byte message text after it.
bool SvcMsg_Encode(const SSvcResultMsgAns& in, CCmnData* out) {
    uint8_t b[SVCMSG_RESULT_MSG_ANS_SIZE];
    PutResultMsg(in.result, in.message, b);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcResultMsgAns* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_RESULT_MSG_ANS_SIZE)) return false;
    SSvcResultMsgAns a;
    TakeResultMsg(static_cast<const uint8_t*>(data), &a.result, a.message);
    *out = a;
    return true;
}

// Join answer: byte 73 holds entry and byte 74 holds speed.
bool SvcMsg_Encode(const SSvcJoinGameAns& in, CCmnData* out) {
    return EncodeEntry(in, false, out);
}

bool SvcMsg_Decode(const void* data, int len, SSvcJoinGameAns* out) {
    return DecodeEntry(data, len, false, out);
}

// Watch answer: byte 73 holds speed, and decoding marks the entry as a watcher.
bool SvcMsg_Encode(const SSvcWatchGameAns& in, CCmnData* out) {
    return EncodeEntry(in, true, out);
}

bool SvcMsg_Decode(const void* data, int len, SSvcWatchGameAns* out) {
    return DecodeEntry(data, len, true, out);
}
