/*
 * Encodes and decodes the data of each client request in its fixed wire form. Each encoder fills a
 * local buffer of exactly the request's size with big-endian numbers, raw bytes and normal-form
 * text, then appends it to out in one call. Each decoder checks the length first, reads from the
 * start of data and ignores anything after the form. Decoders that build a local copy and assign
 * it at the end leave *out unchanged when a nested detail conversion fails.
 */
#include "SvcMsgRequests.h"

#include <cstring>

#include "SvcMsgCodes.h"
#include "SvcMsgWire.h"

bool SvcMsg_Encode(const SSvcUserReq& in, CCmnData* out) {
    // Not zero-initialised because all 4 bytes are written below.
    uint8_t b[SVCMSG_USER_REQ_SIZE];
    SvcMsgWire_PutBe32(b, in.userNo);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcUserReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_USER_REQ_SIZE)) return false;
    out->userNo = SvcMsgWire_GetBe32s(static_cast<const uint8_t*>(data));
    return true;
}

bool SvcMsg_Encode(const SSvcRoomReq& in, CCmnData* out) {
    // Bytes 2-3 are the zero padding of the form.
    const uint8_t b[SVCMSG_ROOM_REQ_SIZE] = {in.salonNo, in.takuNo, 0, 0};
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcRoomReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_REQ_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    *out = SSvcRoomReq{b[0], b[1]};
    return true;
}

bool SvcMsg_Encode(const SSvcTakuListReq& in, CCmnData* out) {
    // Only SVCMSG_SALON_ALL sets the second byte, giving FF 01; any other salon n goes as n 00.
    const uint8_t all = in.salonNo == SVCMSG_SALON_ALL ? 1 : 0;
    const uint8_t b[SVCMSG_TAKU_LIST_REQ_SIZE] = {in.salonNo, all, 0, 0};
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcTakuListReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_TAKU_LIST_REQ_SIZE)) return false;
    // The second byte is not read; the all-salons case is recognised from salonNo alone.
    out->salonNo = static_cast<const uint8_t*>(data)[0];
    return true;
}

bool SvcMsg_Encode(const SSvcRoomServerReq& in, CCmnData* out) {
    // Zero-initialised so that bytes 6-7, which nothing writes, go out as zero.
    uint8_t b[SVCMSG_ROOM_SERVER_REQ_SIZE] = {};
    SvcMsgWire_PutBe32(b, in.userNo);
    b[4] = in.salonNo;
    b[5] = in.takuNo;
    SvcMsgWire_PutBe32(b + 8, in.requirement);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcRoomServerReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_SERVER_REQ_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    *out = SSvcRoomServerReq{SvcMsgWire_GetBe32s(b), b[4], b[5], SvcMsgWire_GetBe32s(b + 8)};
    return true;
}

bool SvcMsg_Encode(const SSvcFaceReq& in, CCmnData* out) {
    uint8_t b[SVCMSG_FACE_REQ_SIZE];
    SvcMsgWire_PutBe32(b, in.userNo);
    // faceFile is 16 bytes, so the wire field covers 4-19 with at most 15 text bytes and at least
    // one zero.
    SvcMsgWire_PutText(b + 4, in.faceFile);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcFaceReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_FACE_REQ_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcFaceReq r;
    r.userNo = SvcMsgWire_GetBe32s(b);
    SvcMsgWire_TakeText(b + 4, r.faceFile);
    *out = r;
    return true;
}

bool SvcMsg_Encode(const SSvcReportReq& in, CCmnData* out) {
    uint8_t b[SVCMSG_REPORT_REQ_SIZE];
    SvcMsgWire_PutBe32(b, in.userNo);
    CmnPutBe16(b + 4, in.kind);
    CmnPutBe16(b + 6, in.value);
    // period is copied raw: it is not cut at a zero or treated as text, so all 8 bytes travel as
    // given and come back the same.
    std::memcpy(b + 8, in.period, sizeof in.period);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcReportReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_REPORT_REQ_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcReportReq r;
    r.userNo = SvcMsgWire_GetBe32s(b);
    r.kind = CmnGetBe16(b + 4);
    r.value = CmnGetBe16(b + 6);
    std::memcpy(r.period, b + 8, sizeof r.period);
    *out = r;
    return true;
}

bool SvcMsg_Encode(const SSvcOpenGameReq& in, CCmnData* out) {
    // Zero-initialised so that bytes 6-7 go out as zero.
    uint8_t b[SVCMSG_OPEN_GAME_REQ_SIZE] = {};
    b[0] = in.salonNo;
    b[1] = in.takuNo;
    std::memcpy(b + 2, in.setting, sizeof in.setting);
    // text occupies 8-27 and key 28-35, each cut to one byte less than its field so a zero always
    // ends it.
    SvcMsgWire_PutText(b + 8, in.text);
    SvcMsgWire_PutText(b + 28, in.key);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcOpenGameReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_OPEN_GAME_REQ_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcOpenGameReq r;
    r.salonNo = b[0];
    r.takuNo = b[1];
    std::memcpy(r.setting, b + 2, sizeof r.setting);
    SvcMsgWire_TakeText(b + 8, r.text);
    SvcMsgWire_TakeText(b + 28, r.key);
    *out = r;
    return true;
}

bool SvcMsg_Encode(const SSvcJoinGameReq& in, CCmnData* out) {
    // Zero-initialised so that byte 3 goes out as zero.
    uint8_t b[SVCMSG_JOIN_GAME_REQ_SIZE] = {};
    b[0] = in.salonNo;
    b[1] = in.takuNo;
    b[2] = in.reentry;
    // The detail is converted straight into 4-363; on failure false is returned before anything is
    // appended to out.
    if (!CPlayerInfo::ConvertDetailHtoN(&in.detail, b + 4, CPlayerInfo::kDetailSize)) return false;
    SvcMsgWire_PutText(b + 364, in.key);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcJoinGameReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_JOIN_GAME_REQ_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcJoinGameReq r;
    r.salonNo = b[0];
    r.takuNo = b[1];
    r.reentry = b[2];
    // If the detail conversion fails, r is discarded and *out keeps its old value.
    if (!CPlayerInfo::ConvertDetailNtoH(b + 4, CPlayerInfo::kDetailSize, &r.detail)) return false;
    SvcMsgWire_TakeText(b + 364, r.key);
    *out = r;
    return true;
}

bool SvcMsg_Encode(const SSvcWatchGameReq& in, CCmnData* out) {
    uint8_t b[SVCMSG_WATCH_GAME_REQ_SIZE] = {};
    b[0] = in.salonNo;
    b[1] = in.takuNo;
    // As for the join request, out is untouched if the detail cannot be converted.
    if (!CPlayerInfo::ConvertDetailHtoN(&in.detail, b + 4, CPlayerInfo::kDetailSize)) return false;
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcWatchGameReq* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_WATCH_GAME_REQ_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcWatchGameReq r;
    r.salonNo = b[0];
    r.takuNo = b[1];
    // A failed conversion returns before *out is assigned.
    if (!CPlayerInfo::ConvertDetailNtoH(b + 4, CPlayerInfo::kDetailSize, &r.detail)) return false;
    *out = r;
    return true;
}
