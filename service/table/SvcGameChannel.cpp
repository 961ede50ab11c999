/*
 * Turns framework packets into room messages of one table and sends them on a person's service
 * connection. Each packet is wrapped as a game-data room message, then encoded as service data,
 * then sent as a data frame. Send ignores the cipher flag and fails once the weakly held
 * connection is gone.
 */
#include "SvcGameChannel.h"

#include "NetFrame.h"
#include "SvcConnection.h"
#include "SvcMsg.h"
#include "UsrProtocol.h"

CSvcGameChannel::CSvcGameChannel(std::weak_ptr<CSvcConnection> conn, uint8_t salon, uint8_t table)
    : m_conn(std::move(conn)), m_salon(salon), m_table(table) {}

bool CSvcGameChannel::Send(const void* data, int len, bool) {
    const std::shared_ptr<CSvcConnection> conn = m_conn.lock();
    return conn && SendPacket(*conn, m_salon, m_table, data, len);
}

bool CSvcGameChannel::SendPacket(CSvcConnection& conn, uint8_t salon, uint8_t table, const void* data,
                                 int len) {
    // Null or empty packets are refused before any wrapping.
    if (!data || len <= 0) return false;
    CCmnData records;
    if (!SvcMsg_AddRoomMessage(salon, table, ROOMMSG_GAME_DATA, data, len, &records)) return false;
    UsrBytes form;
    if (!CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form))
        return false;
    return conn.Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
}
