// Fuzz target for the service message decoders, which take bytes straight from the network on
// both sides: the service reads what any client sends, a client what the service sends. The
// input is read as a record run and every record goes through the decoder of its code (a room
// message also through the decoder of its room code); the whole input also goes through every
// decoder directly. Besides not crashing or reading past the input, whatever a decoder accepts
// must encode, and decode and encode again to the same bytes: both sides rely on one form.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "SvcMsg.h"

namespace {

bool SameBytes(const CCmnData& a, const CCmnData& b) {
    return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), a.Size()) == 0);
}

template <class T>
void Check(const uint8_t* data, int len) {
    T first{};
    if (!SvcMsg_Decode(data, len, &first)) return;
    CCmnData once;
    if (!SvcMsg_Encode(first, &once)) __builtin_trap();
    T second{};
    if (!SvcMsg_Decode(once.Size() > 0 ? once.Data() : nullptr, once.Size(), &second)) __builtin_trap();
    CCmnData twice;
    if (!SvcMsg_Encode(second, &twice) || !SameBytes(once, twice)) __builtin_trap();
}

void CheckRoom(uint16_t code, const uint8_t* data, int len) {
    switch (code) {
        case ROOMMSG_INOUT:
            Check<SSvcRoomInOut>(data, len);
            break;
        case ROOMMSG_CHAT:
            Check<SSvcRoomChat>(data, len);
            break;
        case ROOMMSG_START_OK_LIST:
        case ROOMMSG_GAME_ENTRY:
            Check<SSvcUserList>(data, len);
            break;
        case ROOMMSG_GAME_RESULT:
            Check<SSvcRoomGameResult>(data, len);
            break;
        default:
            break;  // 31 and 99 carry no form of their own
    }
}

void CheckService(int32_t code, const uint8_t* data, int len) {
    switch (code) {
        case SVCMSG_REQ_SALON_LIST:
        case SVCMSG_REQ_REPORT_YAKU:
        case SVCMSG_REQ_REENTRY:
        case SVCMSG_REQ_RESET_HANDLE:
        case SVCMSG_REQ_RESET_REPORT:
            Check<SSvcUserReq>(data, len);
            break;
        case SVCMSG_ANS_SALON_LIST:
            Check<SSvcSalonList>(data, len);
            break;
        case SVCMSG_REQ_MEMBER_LIST:
        case SVCMSG_REQ_TAKU_INFO:
            Check<SSvcRoomReq>(data, len);
            break;
        case SVCMSG_ANS_MEMBER_LIST:
            Check<SSvcMemberList>(data, len);
            break;
        case SVCMSG_REQ_TAKU_LIST:
            Check<SSvcTakuListReq>(data, len);
            break;
        case SVCMSG_ANS_TAKU_LIST:
            Check<SSvcTakuList>(data, len);
            break;
        case SVCMSG_ANS_TAKU_INFO:
            Check<SSvcTakuInfoAns>(data, len);
            break;
        case SVCMSG_REQ_ROOM_SERVER:
            Check<SSvcRoomServerReq>(data, len);
            break;
        case SVCMSG_ANS_ROOM_SERVER:
            Check<SSvcRoomServerAns>(data, len);
            break;
        case SVCMSG_REQ_MEMBER_INFO:
            Check<SSvcUserList>(data, len);
            break;
        case SVCMSG_ANS_MEMBER_INFO:
            Check<SSvcMemberInfoList>(data, len);
            break;
        case SVCMSG_REQ_SET_MEM_PROF:
            Check<stWBNSVC_TAKUMEMBER_DETAIL>(data, len);
            break;
        case SVCMSG_REQ_FACE:
            Check<SSvcFaceReq>(data, len);
            break;
        case SVCMSG_ANS_FACE:
            Check<SSvcFaceAns>(data, len);
            break;
        case SVCMSG_REQ_REPORT:
            Check<SSvcReportReq>(data, len);
            break;
        case SVCMSG_ANS_REPORT:
            Check<stWBNSVC_REPORT>(data, len);
            break;
        case SVCMSG_ANS_REPORT_YAKU:
            Check<stWBNSVC_REPORTYAKU>(data, len);
            break;
        case SVCMSG_ANS_REENTRY:
            Check<stWBNSVC_REENTRY>(data, len);
            break;
        case SVCMSG_ANS_RESET_HANDLE:
        case SVCMSG_ANS_RESET_REPORT:
            Check<SSvcResultAns>(data, len);
            break;
        case SVCMSG_REQ_OPEN_GAME:
            Check<SSvcOpenGameReq>(data, len);
            break;
        case SVCMSG_ANS_OPEN_GAME:
            Check<SSvcResultMsgAns>(data, len);
            break;
        case SVCMSG_REQ_JOIN_GAME:
            Check<SSvcJoinGameReq>(data, len);
            break;
        case SVCMSG_ANS_JOIN_GAME:
            Check<SSvcJoinGameAns>(data, len);
            break;
        case SVCMSG_REQ_WATCH_GAME:
            Check<SSvcWatchGameReq>(data, len);
            break;
        case SVCMSG_ANS_WATCH_GAME:
            Check<SSvcWatchGameAns>(data, len);
            break;
        case SVCMSG_ROOM: {
            Check<SSvcRoomMsg>(data, len);
            SSvcRoomMsg room;
            if (SvcMsg_Decode(data, len, &room))
                CheckRoom(room.code, room.data.data(), static_cast<int>(room.data.size()));
            break;
        }
        default:
            break;
    }
}

constexpr int32_t kServiceCodes[] = {1,  2,  3,  4,  11, 12, 21, 22, 31, 32,  41,  42,  43,  45,  46,  51,
                                     52, 53, 54, 61, 62, 71, 72, 73, 74, 101, 102, 111, 112, 121, 122, 201};
constexpr uint16_t kRoomCodes[] = {1, 11, 32, 41, 51};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Service messages are small; the cap keeps lengths within int.
    if (size > (1u << 16)) return 0;
    const int len = static_cast<int>(size);

    CSvcMsgReader reader(data, len);
    SSvcMsgRecord rec;
    int read = 0;
    while (reader.Next(&rec)) {
        read += CSvcMsgReader::kHeadSize + rec.len;
        if (rec.len < 0 || (rec.len > 0 && (rec.data < data || rec.data + rec.len > data + len)))
            __builtin_trap();
        CheckService(rec.code, rec.data, rec.len);
    }
    if (read + reader.GetRemaining() != len) __builtin_trap();

    for (int32_t code : kServiceCodes)
        CheckService(code, data, len);
    for (uint16_t code : kRoomCodes)
        CheckRoom(code, data, len);
    Check<stWBNSVC_TAKUMEMBER>(data, len);
    Check<stTakuListInfo>(data, len);
    Check<stWBNSVC_SALON>(data, len);
    Check<stSERVER_ADDRESS>(data, len);
    return 0;
}
