/*
 * Keeps each lobby's members in a map keyed by salon and table, under one mutex. Enter, Leave and
 * Chat hold that lock while Broadcast wraps one room message as service data and sends it to every
 * member's connection but one. Messages to a room therefore go out in the order the room changed.
 * A room is created on first entry and erased when its last member leaves.
 */
#include "SvcRooms.h"

#include <algorithm>

#include "NetFrame.h"
#include "SvcConnection.h"
#include "SvcMsg.h"
#include "UsrProtocol.h"

int CSvcRooms::Broadcast(const Key& key, const SRoom& room, uint16_t code, const CCmnData& data,
                         uint64_t skipId) {
    // The message is built and encoded once, and the same bytes go to every member. If building or
    // encoding fails, nothing is sent and 0 is returned.
    CCmnData records;
    if (!SvcMsg_AddRoomMessage(key.first, key.second, code, data.Size() > 0 ? data.Data() : nullptr,
                               data.Size(), &records)) {
        return 0;
    }
    UsrBytes form;
    if (!CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form)) return 0;
    int sent = 0;
    for (const SMember& m : room.members) {
        if (m.conn->GetId() == skipId) continue;
        // Only sends that report success are counted.
        if (m.conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()))) ++sent;
    }
    return sent;
}

CSvcRooms::Members CSvcRooms::Enter(uint8_t salon, uint8_t table, const std::shared_ptr<CSvcConnection>& conn,
                                    const stWBNSVC_TAKUMEMBER& member) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Key key{salon, table};
    SRoom& room = m_rooms[key];
    // Any earlier entry of this user, from any connection, is removed first, so the user is listed
    // once, at the end.
    std::erase_if(room.members, [&](const SMember& m) { return m.member.userNo == member.userNo; });
    room.members.push_back({conn, member});

    SSvcRoomInOut inout;
    inout.enter.push_back(member);
    CCmnData data;
    // The newcomer's own connection is skipped; he learns the members from the returned list
    // instead.
    if (SvcMsg_Encode(inout, &data)) Broadcast(key, room, ROOMMSG_INOUT, data, conn->GetId());

    Members list;
    list.reserve(room.members.size());
    for (const SMember& m : room.members)
        list.push_back(m.member);
    return list;
}

void CSvcRooms::Leave(uint8_t salon, uint8_t table, int32_t userNo, uint64_t connId) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Key key{salon, table};
    const auto it = m_rooms.find(key);
    if (it == m_rooms.end()) return;
    SRoom& room = it->second;
    const size_t before = room.members.size();
    // Both user and connection must match, so a leave from an old connection does not remove the
    // user's newer entry.
    std::erase_if(room.members,
                  [&](const SMember& m) { return m.member.userNo == userNo && m.conn->GetId() == connId; });
    // The user was not here from that connection, so nobody is told anything.
    if (room.members.size() == before) return;
    if (room.members.empty()) {
        // When the last member leaves, the room is erased and nobody is told.
        m_rooms.erase(it);
        return;
    }
    SSvcRoomInOut inout;
    inout.leave.push_back(userNo);
    CCmnData data;
    // The leaver is already out of the list, so the message reaches only those who stay.
    if (SvcMsg_Encode(inout, &data)) Broadcast(key, room, ROOMMSG_INOUT, data, 0);
}

CSvcRooms::Members CSvcRooms::GetMembers(uint8_t salon, uint8_t table) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    Members list;
    const auto it = m_rooms.find({salon, table});
    if (it == m_rooms.end()) return list;
    for (const SMember& m : it->second.members)
        list.push_back(m.member);
    return list;
}

int CSvcRooms::Chat(uint8_t salon, uint8_t table, const SSvcRoomChat& line, uint64_t senderConnId) {
    CCmnData data;
    // The line is encoded before the lock is taken, so the locked section covers only the lookup
    // and the sends.
    if (!SvcMsg_Encode(line, &data)) return 0;
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_rooms.find({salon, table});
    if (it == m_rooms.end()) return 0;
    return Broadcast(it->first, it->second, ROOMMSG_CHAT, data, senderConnId);
}

bool CSvcRooms::IsMember(uint8_t salon, uint8_t table, uint64_t connId) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_rooms.find({salon, table});
    if (it == m_rooms.end()) return false;
    return std::any_of(it->second.members.begin(), it->second.members.end(),
                       [&](const SMember& m) { return m.conn->GetId() == connId; });
}
