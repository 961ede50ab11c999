#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "SvcAccounts.h"
#include "SvcConnHandler.h"
#include "SvcLoginThrottle.h"
#include "SvcMessages.h"
#include "SvcRooms.h"
#include "SvcServiceConfig.h"
#include "SvcTables.h"
#include "SvcTexts.h"
#include "UsrProtocol.h"

class CSvcConnection;
class CSvcSession;
class CSvcStorage;
class CSvcWorkPool;

// The service on its connections: the user-service protocol (usrclt/PROTOCOL.md: log-in, handle
// name, entering the service and its entrance room, service data, log-out) around the requests
// of the mahjong service (CSvcMessages). Every form a client sends goes through its one decoder;
// a form that does not decode, or does not fit the session's state where the protocol has no
// answer for that, ends the connection with BYE 1009.
//
// Password checks run on the log-in pool, storage work on the storage pool (one user's work in
// order); everything else on the connection's strand.
class CSvcService : public CSvcConnHandler {
public:
    CSvcService(CSvcStorage& storage, CSvcWorkPool& loginPool, CSvcWorkPool& storagePool,
                const SSvcServiceConfig& config);
    ~CSvcService() override;

    void OnConnOpen(const std::shared_ptr<CSvcConnection>& conn) override;
    void OnConnMessage(const std::shared_ptr<CSvcConnection>& conn, const uint8_t* payload, int len) override;
    void OnConnClosed(const std::shared_ptr<CSvcConnection>& conn, int reason) override;

    // Users logged in now.
    size_t GetUserCount() const;
    CSvcRooms& GetRooms() { return m_rooms; }
    CSvcTables& GetTables() { return m_tables; }

private:
    using Conn = std::shared_ptr<CSvcConnection>;
    using Session = std::shared_ptr<CSvcSession>;

    void Login(const Conn& conn, const Session& s, const uint8_t* p, int len);
    void LoginChecked(const Conn& conn, const Session& s, const SSvcStatus& st, const SSvcUser& user,
                      const stWBNSVC_TAKUMEMBER_DETAIL& detail, uint32_t serial);
    void SetHandle(const Conn& conn, const Session& s, const uint8_t* p, int len);
    void ServiceIn(const Conn& conn, const Session& s, const uint8_t* p, int len);
    void RoomIn(const Conn& conn, const Session& s, const uint8_t* p, int len);
    void ServiceData(const Conn& conn, const Session& s, const uint8_t* p, int len);
    // Reads the service message records of a form: the memory requests are handled at once
    // (their answers appended to immediate), the storage requests copied for RunStored. False
    // when the records are malformed, too many, or (unless mayBeEmpty) none.
    bool SplitRecords(const Conn& conn, const Session& s, const uint8_t* data, int len, bool mayBeEmpty,
                      CCmnData* immediate, std::vector<std::vector<uint8_t>>* stored);
    // Runs the storage requests of recs on the user's queue; then sends done(answers).
    void RunStored(const Conn& conn, const Session& s, std::vector<std::vector<uint8_t>> recs,
                   std::function<void(CCmnData&)> done, CCmnData answers);

    // Answers that end the conversation: the connection is finished after them.
    void RefuseSession(const Conn& conn, uint32_t serial, int32_t code, ESvcText text, int reason);
    void SendAnswer(const Conn& conn, const SUsrAnswer& answer);
    void SendServiceData(const Conn& conn, const CCmnData& records);
    void Bye(const Conn& conn, int32_t code, ESvcText text, int reason);

    static int64_t NowMs();

    CSvcStorage& m_storage;
    CSvcWorkPool& m_loginPool;
    CSvcWorkPool& m_storagePool;
    const SSvcServiceConfig& m_config;
    CSvcAccounts m_accounts;
    CSvcLoginThrottle m_throttle;
    CSvcRooms m_rooms;
    CSvcTables m_tables;
    CSvcMessages m_messages;

    // Who is logged in where: a second log-in of a user replaces the first connection.
    mutable std::mutex m_usersMutex;
    std::unordered_map<int32_t, std::weak_ptr<CSvcConnection>> m_users;
};
