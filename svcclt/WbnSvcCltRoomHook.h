#pragma once

#include <cstdint>

struct SSvcRoomEntryAns;

// The room control as the service client sees it: room messages (service message 201) for the
// open room, and the notice that the connection is gone. The room control itself is built on
// this later; until one is installed room messages are dropped.
class IWbnSvcCltRoomHook {
public:
    virtual ~IWbnSvcCltRoomHook() = default;

    // Whether salon and table are those of the open room.
    virtual bool IsRoom(uint8_t salonNo, uint8_t takuNo) = 0;
    // A room message of the open room (on the connection's thread).
    virtual void OnRoomMessage(uint8_t salonNo, uint8_t takuNo, uint16_t code, const uint8_t* data,
                               int len) = 0;
    // The service let the user into salon/table (table 0: the salon's lobby) with this answer
    // (its settings, entry number and members); room messages of that room follow.
    virtual void OpenRoom(uint8_t salonNo, uint8_t takuNo, const SSvcRoomEntryAns& entry) = 0;
    // Closes the room; error is the connection's last error code (0 for an ordinary close).
    virtual void CloseRoom(int error) = 0;
};
