#pragma once

#include <functional>

#include "ZELNet_ClientChannel.h"

// The game channel of a bot: a client channel whose transport is the service connection.
// Every framework packet the client control sends leaves through `send` (as room message 99 of
// the bot's table); the bot hands the packets of arriving room messages 99 in with
// NotifyDataRecv. It is connected for as long as it exists.
class CBotGameChannel : public CZELNet_ClientChannel {
public:
    using Sender = std::function<bool(const void* data, int len)>;

    explicit CBotGameChannel(Sender send);
    ~CBotGameChannel() override;

    bool Send(const void* data, int len, bool cipher) override;
    bool IsConnected() override { return true; }

private:
    const Sender m_send;
};
