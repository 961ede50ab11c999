#pragma once

#include <cstdint>
#include <memory>

#include "CmnData.h"
#include "PlayerInfo.h"
#include "SvcMsgReader.h"
#include "SvcMsgRoom.h"
#include "SvcServiceConfig.h"

class CSvcConnection;
class CSvcRooms;
class CSvcSession;
class CSvcStorage;
class CSvcTables;

// The requests of the mahjong service (the service message records a client sends) and their
// answers. Each request is decoded by the one decoder of its form; a request that does not
// decode, or a code no client sends, is malformed and costs the client its connection. Every
// user number in a request that must be the client's own is checked against the session's
// user: another number is refused (an answer without data, or a failed result where the answer
// has one) and logged. Member details (41) and face pictures (45) of others are public.
class CSvcMessages {
public:
    enum class EResult { Done, Malformed };

    // What a stored request changed of the client's own details.
    struct SEffects {
        bool detailChanged = false;
        stWBNSVC_TAKUMEMBER_DETAIL detail{};
    };

    CSvcMessages(CSvcStorage& storage, const SSvcServiceConfig& config, CSvcRooms& rooms, CSvcTables& tables);

    // Whether a request works on the storage (then HandleStored, on a worker) or only on the
    // service's memory (HandleMemory, on the connection's strand).
    static bool NeedsStorage(int32_t code);

    // A storage request of user userNo; appends the answer records to out.
    EResult HandleStored(int32_t userNo, const SSvcMsgRecord& rec, CCmnData* out, SEffects* effects);
    // A memory request; appends the answer records to out (room messages go to the rooms).
    EResult HandleMemory(CSvcSession& session, const std::shared_ptr<CSvcConnection>& conn,
                         const SSvcMsgRecord& rec, CCmnData* out);

    // Leaves the session's room, telling the others.
    void LeaveRoom(CSvcSession& session, uint64_t connId);

    // The member list record of the details.
    static stWBNSVC_TAKUMEMBER ToMember(const stWBNSVC_TAKUMEMBER_DETAIL& detail);

private:
    // Logs a request for another user than the session's own.
    static void LogForeign(int32_t own, int32_t code, int32_t asked);

    EResult RoomServer(CSvcSession& s, const SSvcMsgRecord& rec, CCmnData* out);
    EResult EnterRoom(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn, const SSvcMsgRecord& rec,
                      CCmnData* out);
    EResult OpenTable(CSvcSession& s, const SSvcMsgRecord& rec, CCmnData* out);
    EResult WatchTable(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn, const SSvcMsgRecord& rec,
                       CCmnData* out);
    EResult TableMessage(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn, const SSvcRoomMsg& msg);
    EResult RoomMessage(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn,
                        const SSvcMsgRecord& rec);
    EResult TakuInfo(const SSvcMsgRecord& rec, CCmnData* out);
    EResult MemberInfo(const SSvcMsgRecord& rec, CCmnData* out);
    EResult SetProfile(int32_t userNo, const SSvcMsgRecord& rec, SEffects* effects);
    EResult Face(const SSvcMsgRecord& rec, CCmnData* out);
    EResult Report(int32_t userNo, const SSvcMsgRecord& rec, CCmnData* out);
    EResult UserRequest(int32_t userNo, const SSvcMsgRecord& rec, CCmnData* out, SEffects* effects);
    void Reload(int32_t userNo, SEffects* effects);

    CSvcStorage& m_storage;
    const SSvcServiceConfig& m_config;
    CSvcRooms& m_rooms;
    CSvcTables& m_tables;
};
