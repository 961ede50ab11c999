#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "SvcMsgRecords.h"
#include "SvcMsgRoom.h"

class CSvcConnection;

// The lobbies of the service (table 0 of every salon; the tables are CSvcTables'), each with
// its members in the order they came. Room messages (members in and out, chat lines) go to the
// members' connections as service data. Any thread may call any operation.
class CSvcRooms {
public:
    using Members = std::vector<stWBNSVC_TAKUMEMBER>;

    // The member enters the room (leaving nothing else: the caller leaves the previous room
    // first). The others hear of it (room message 1); the answer is the whole member list, the
    // newcomer last. Entering again from another connection moves the member to the end.
    Members Enter(uint8_t salon, uint8_t table, const std::shared_ptr<CSvcConnection>& conn,
                  const stWBNSVC_TAKUMEMBER& member);
    // The member leaves when he is there from that connection; the others hear of it.
    void Leave(uint8_t salon, uint8_t table, int32_t userNo, uint64_t connId);
    Members GetMembers(uint8_t salon, uint8_t table) const;
    // Passes a chat line (its user number and name already the sender's) to every member of the
    // room except the sender's own connection. The number of members it went to.
    int Chat(uint8_t salon, uint8_t table, const SSvcRoomChat& line, uint64_t senderConnId);
    // Whether that connection is a member of the room.
    bool IsMember(uint8_t salon, uint8_t table, uint64_t connId) const;

private:
    struct SMember {
        std::shared_ptr<CSvcConnection> conn;
        stWBNSVC_TAKUMEMBER member;
    };
    struct SRoom {
        std::vector<SMember> members;  // in the order they came
    };
    using Key = std::pair<uint8_t, uint8_t>;

    // Sends room message code with data to every member of room but skipId.
    static int Broadcast(const Key& key, const SRoom& room, uint16_t code, const CCmnData& data,
                         uint64_t skipId);

    mutable std::mutex m_mutex;
    std::map<Key, SRoom> m_rooms;
};
