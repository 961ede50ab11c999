#pragma once

#include <cstdint>

// Where a game client's notifications go. The client calls Post on the framework's thread
// while it handles a packet; an implementation must only queue the notification (for a window,
// post an event to the window thread) and return: the receiver reads the client's state after
// the callback has finished, so notifications must arrive asynchronously and in order.
class CMahjongNotifyTarget {
public:
    virtual ~CMahjongNotifyTarget() = default;
    // message: the number the client was built with; code: the notification (0-17);
    // seq: the sequence number of the packet that caused it.
    virtual void Post(int message, int code, uint32_t seq) = 0;
};
