#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ZELNet_ServerChannel.h"

class CSvcConnection;

// One person's link to a hosted game as the game's server control sees it: a server channel
// whose transport is that person's service connection. Every framework packet the control sends
// on it leaves as room message 99 of the table; what the person sends as room message 99 the
// table hands in with NotifyDataRecv. The channel never owns the connection: a connection that
// is gone makes every send fail, and the table takes the channel out, which substitutes the seat.
class CSvcGameChannel : public CZELNet_ServerChannel {
public:
    CSvcGameChannel(std::weak_ptr<CSvcConnection> conn, uint8_t salon, uint8_t table);

    bool Send(const void* data, int len, bool cipher) override;
    bool IsConnected() override { return true; }

    // Wraps a framework packet as room message 99 of a table and sends it on conn.
    static bool SendPacket(CSvcConnection& conn, uint8_t salon, uint8_t table, const void* data, int len);

private:
    const std::weak_ptr<CSvcConnection> m_conn;
    const uint8_t m_salon;
    const uint8_t m_table;
};
