/*
 * Builds and parses service message 201 and the room messages it carries. Variable-length messages
 * are assembled in a local CCmnData and appended to out only once complete, so a failure part way
 * adds nothing to out. The 201 header is salon, table and a big-endian room message code. The
 * in/out notice reuses the single-member record encoder and decoder for its newcomers, and the
 * game result relies on CMahjongReport and CPlayerInfo for its embedded parts.
 */
#include "SvcMsgRoom.h"

#include <cstring>
#include <utility>

#include "SvcMsgWire.h"

bool SvcMsg_EncodeRoomMsg(uint8_t salonNo, uint8_t takuNo, uint16_t code, const void* data, int len,
                          CCmnData* out) {
    // The last test keeps len plus the 4-byte header within int; len 0 with null data is accepted
    // and yields only the header.
    if (!out || len < 0 || (len > 0 && !data) || len > INT32_MAX - SVCMSG_ROOM_HEAD_SIZE) return false;
    // Bytes 2-3 start as zero and are overwritten by the code just below.
    uint8_t b[SVCMSG_ROOM_HEAD_SIZE] = {salonNo, takuNo};
    CmnPutBe16(b + 2, code);
    CCmnData form;
    // Header and data go into form first, so out receives either the whole message or nothing.
    if (!SvcMsgWire_Add(&form, b, sizeof b) || !SvcMsgWire_Add(&form, data, static_cast<size_t>(len)))
        return false;
    return SvcMsgWire_Add(out, form);
}

bool SvcMsg_Encode(const SSvcRoomMsg& in, CCmnData* out) {
    // The data size must fit the int length that SvcMsg_EncodeRoomMsg takes.
    if (in.data.size() > static_cast<size_t>(INT32_MAX)) return false;
    return SvcMsg_EncodeRoomMsg(in.salonNo, in.takuNo, in.code, in.data.data(),
                                static_cast<int>(in.data.size()), out);
}

bool SvcMsg_Decode(const void* data, int len, SSvcRoomMsg* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_HEAD_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcRoomMsg m;
    m.salonNo = b[0];
    m.takuNo = b[1];
    m.code = CmnGetBe16(b + 2);
    // Everything after the header is data, so a 4-byte input gives an empty vector.
    m.data.assign(b + SVCMSG_ROOM_HEAD_SIZE, b + len);
    *out = std::move(m);
    return true;
}

bool SvcMsg_Encode(const SSvcRoomInOut& in, CCmnData* out) {
    // The counts are single bytes, so a list of 256 or more cannot be represented.
    if (!out || in.leave.size() > 0xFF || in.enter.size() > 0xFF) return false;
    uint8_t b[SVCMSG_ROOM_INOUT_MIN_SIZE] = {static_cast<uint8_t>(in.leave.size()),
                                             static_cast<uint8_t>(in.enter.size())};
    CCmnData form;
    if (!SvcMsgWire_Add(&form, b, sizeof b)) return false;
    for (int32_t userNo : in.leave) {
        uint8_t n[4];
        SvcMsgWire_PutBe32(n, userNo);
        if (!SvcMsgWire_Add(&form, n, sizeof n)) return false;
    }
    for (const stWBNSVC_TAKUMEMBER& m : in.enter)
        if (!SvcMsg_Encode(m, &form)) return false;
    return SvcMsgWire_Add(out, form);
}

bool SvcMsg_Decode(const void* data, int len, SSvcRoomInOut* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_INOUT_MIN_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    const int leave = b[0], enter = b[1];
    const int enterAt = SVCMSG_ROOM_INOUT_MIN_SIZE + 4 * leave;
    // The whole form must be present before anything is decoded. For example, n = 2 and m = 1 need
    // 4 + 8 + 44 = 56 bytes. Even at 255 each the total is 12244, far within int.
    if (len < enterAt + SVCMSG_TAKUMEMBER_SIZE * enter) return false;
    SSvcRoomInOut m;
    m.leave.resize(static_cast<size_t>(leave));
    for (int i = 0; i < leave; ++i)
        m.leave[static_cast<size_t>(i)] = SvcMsgWire_GetBe32s(b + SVCMSG_ROOM_INOUT_MIN_SIZE + 4 * i);
    m.enter.resize(static_cast<size_t>(enter));
    for (int i = 0; i < enter; ++i) {
        const int at = enterAt + SVCMSG_TAKUMEMBER_SIZE * i;
        // Each member is given the remaining length; the check above already guarantees its 44
        // bytes.
        if (!SvcMsg_Decode(b + at, len - at, &m.enter[static_cast<size_t>(i)])) return false;
    }
    *out = std::move(m);
    return true;
}

bool SvcMsg_Encode(const SSvcRoomChat& in, CCmnData* out) {
    uint8_t b[SVCMSG_ROOM_CHAT_SIZE];
    SvcMsgWire_PutBe32(b, in.userNo);
    // Handle name: a 24-byte wire field at 4-27, holding at most 20 bytes, with the rest zero.
    SvcMsg_PutText(b + 4, 24, SVCMSG_CHAT_NAME_MAX, in.handleName, sizeof in.handleName);
    // The text may fill all 80 bytes with no zero; the host field's 81st byte keeps it terminated
    // on the host side.
    SvcMsg_PutText(b + 28, SVCMSG_CHAT_TEXT_MAX, SVCMSG_CHAT_TEXT_MAX, in.text, sizeof in.text);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcRoomChat* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_CHAT_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcRoomChat c;
    c.userNo = SvcMsgWire_GetBe32s(b);
    SvcMsg_TakeText(b + 4, SVCMSG_CHAT_NAME_MAX, c.handleName, sizeof c.handleName);
    // At most 80 wire bytes are read, even when none of them is zero.
    SvcMsg_TakeText(b + 28, SVCMSG_CHAT_TEXT_MAX, c.text, sizeof c.text);
    *out = c;
    return true;
}

bool SvcMsg_Encode(const SSvcRoomGameResult& in, CCmnData* out) {
    uint8_t b[SVCMSG_ROOM_GAME_RESULT_SIZE];
    SvcMsgWire_PutBe32(b, in.userNo);
    SvcMsgWire_PutText(b + 4, in.text);
    WBN_REPORT_NETINFO net;
    if (!CMahjongReport::ConvertReportHtoN(&in.report, &net)) return false;
    // The 24-byte compact statistics fill 516-539, just before the details at 540.
    std::memcpy(b + 516, net.bytes, sizeof net.bytes);
    if (!CPlayerInfo::ConvertDetailHtoN(&in.detail, b + 540, CPlayerInfo::kDetailSize)) return false;
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, SSvcRoomGameResult* out) {
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_ROOM_GAME_RESULT_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    SSvcRoomGameResult r;
    r.userNo = SvcMsgWire_GetBe32s(b);
    SvcMsgWire_TakeText(b + 4, r.text);
    // 24 matches the size of the statistics block the encoder writes at 516.
    if (!CMahjongReport::ConvertReportNtoH(b + 516, 24, &r.report) ||
        !CPlayerInfo::ConvertDetailNtoH(b + 540, CPlayerInfo::kDetailSize, &r.detail))
        return false;
    *out = r;
    return true;
}
