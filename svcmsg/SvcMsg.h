#pragma once

#include <cstdint>

#include "CmnData.h"
#include "SvcMsgAnswers.h"
#include "SvcMsgCodes.h"
#include "SvcMsgReader.h"
#include "SvcMsgRecords.h"
#include "SvcMsgReport.h"
#include "SvcMsgRequests.h"
#include "SvcMsgRoom.h"
#include "SvcMsgText.h"

// The service messages that a client and the service exchange inside a user-service
// connection: one header for everything, and the two steps every sender takes in one call.

// Appends one service message (code and the encoded msg) to the record run out. False,
// leaving out as it was, when msg cannot be encoded.
template <class T>
bool SvcMsg_AddMessage(int32_t code, const T& msg, CCmnData* out) {
    CCmnData data;
    return SvcMsg_Encode(msg, &data) && SvcMsg_AddRecord(code, data, out);
}

// Appends service message 201 carrying room message `code` with len bytes of data as they
// are (a framework packet for room message 99, nothing for 31).
inline bool SvcMsg_AddRoomMessage(uint8_t salonNo, uint8_t takuNo, uint16_t code, const void* data, int len,
                                  CCmnData* out) {
    CCmnData room;
    return SvcMsg_EncodeRoomMsg(salonNo, takuNo, code, data, len, &room) &&
           SvcMsg_AddRecord(SVCMSG_ROOM, room, out);
}

// Appends service message 201 carrying room message `code` with the encoded msg.
template <class T>
bool SvcMsg_AddRoomMessage(uint8_t salonNo, uint8_t takuNo, uint16_t code, const T& msg, CCmnData* out) {
    CCmnData payload;
    return SvcMsg_Encode(msg, &payload) &&
           SvcMsg_AddRoomMessage(salonNo, takuNo, code, payload.Size() > 0 ? payload.Data() : nullptr,
                                 payload.Size(), out);
}
