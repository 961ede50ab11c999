#pragma once

#include "ZELNet_ClientChannel.h"

// The channel under a replayed game: the replay manager hands it the recorded packets, which it
// delivers to the client control as if they had come from a server. There is nobody to talk to,
// so sending does nothing, and it reports itself connected; both count as success, so the
// control behaves exactly as on a live table.
class CReplayChannel : public CZELNet_ClientChannel {
public:
    CReplayChannel() = default;
    ~CReplayChannel() override;

    bool Send(const void* data, int len, bool cipher) override;
    bool IsConnected() override { return true; }
};
