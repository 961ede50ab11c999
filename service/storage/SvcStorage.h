#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "PlayerInfo.h"
#include "SvcRecords.h"
#include "SvcReport.h"
#include "SvcStatus.h"

class CSvcDbConn;

// How the storage runs its connections.
struct SSvcStorageOptions {
    int poolSize = 4;              // connections at most; each operation borrows one
    int acquireTimeoutMs = 30000;  // how long an operation waits for a free connection
};

// The selections of the statistics record (request 51: kind, value, period).
enum ESvcReportKind {
    SVC_REPORT_ALL = 0,         // every stored game
    SVC_REPORT_RULE = 1,        // games of the rule kind given as value
    SVC_REPORT_TOURNAMENT = 2,  // tournament games
    SVC_REPORT_RECENT = 3,      // the latest value games (kRecentDefault when 0)
    SVC_REPORT_MONTH = 4,       // games that ended in the month of the period "YYYYMM" (UTC)
};

// The service's one storage interface: accounts, member details, faces, game results,
// statistics and re-entry records, on SQLite or PostgreSQL with the same schema and the same
// statements. Open it from a URL:
//   sqlite:PATH              one database file (created when missing)
//   postgresql://...         a libpq connection URI (postgres://... as well)
//
// Threads: every operation may be called from any thread at any time. An operation borrows a
// connection from a small pool (SSvcStorageOptions), runs its statements (writes in one
// transaction) and gives it back; a lost connection is dropped and replaced on the next use.
// Statements bind every value as a parameter; no input ever becomes SQL text.
//
// Failures come back as SSvcStatus; nothing throws. Texts are UTF-8 and are checked against
// the record limits of CSvcText before anything is stored.
class CSvcStorage {
public:
    static constexpr int kFaceMaxBytes = 64 * 1024;
    static constexpr int kRecentDefault = 100;
    static constexpr int kRecentMax = 10000;

    // Opens the database and brings its schema up to date. Null with the reason in status on
    // failure (status may be null).
    static std::unique_ptr<CSvcStorage> Open(const std::string& url, SSvcStatus* status,
                                             const SSvcStorageOptions& options = {});
    // The URL of the default database in a data directory: sqlite:DIR/wbn-svcd.sqlite.
    static std::string DefaultUrl(const std::string& dataDir);

    ~CSvcStorage();
    CSvcStorage(const CSvcStorage&) = delete;
    CSvcStorage& operator=(const CSvcStorage&) = delete;

    int GetSchemaVersion() const { return m_version; }
    // "sqlite" or "postgresql".
    const std::string& GetBackend() const { return m_backend; }

    // ---- accounts ----
    // A new account; the handle may be empty (then asked at the first log-in). The id and the
    // handle must be free (SVC_ERR_DUPLICATE). The user number is assigned here.
    SSvcStatus AddUser(std::string_view loginId, std::string_view handle, std::string_view passwordHash,
                       int32_t* userNo);
    SSvcStatus FindUser(std::string_view loginId, SSvcUser* user);
    SSvcStatus GetUser(int32_t userNo, SSvcUser* user);
    // Every account by user number.
    SSvcStatus ListUsers(std::vector<SSvcUser>* users);
    SSvcStatus SetPasswordHash(int32_t userNo, std::string_view passwordHash);
    SSvcStatus SetDisabled(int32_t userNo, bool disabled);
    // Sets the handle name (SVC_ERR_DUPLICATE when another user has it).
    SSvcStatus SetHandle(int32_t userNo, std::string_view handle);
    // Forgets the handle name (request 71): the user chooses a new one at the next log-in.
    SSvcStatus ResetHandle(int32_t userNo);

    // ---- member details ----
    // What the user may change (request 43). The own face (99) needs a stored picture.
    SSvcStatus UpdateProfile(int32_t userNo, const SSvcProfile& profile);
    // What only the service sets.
    SSvcStatus SetServiceFields(int32_t userNo, const SSvcServiceFields& fields);
    // The member details record (host form) of a user (answer 42).
    SSvcStatus GetMemberDetail(int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* detail);

    // ---- faces ----
    // Stores the user's own picture (BMP, PNG, JPEG or GIF, 1 to kFaceMaxBytes bytes), names it
    // after its contents (so a client's cached copy of an older picture never matches), and
    // makes it his face (99).
    SSvcStatus SetFace(int32_t userNo, const std::vector<uint8_t>& picture, std::string* faceFile);
    SSvcStatus GetFace(int32_t userNo, std::string* faceFile, std::vector<uint8_t>* picture);
    // Removes the picture; a user showing it gets the standard face 1.
    SSvcStatus ClearFace(int32_t userNo);

    // ---- results and statistics ----
    // Stores a finished game and its results in one transaction: all or nothing. Call it
    // before announcing the result. The game number is assigned here.
    SSvcStatus StoreGame(const SSvcGame& game, const std::vector<SSvcPlayerResult>& results, int64_t* gameId);
    // The statistics record of a user for a selection (ESvcReportKind); period is the 8-byte
    // period field of the request (may be null except for the month selection).
    SSvcStatus GetReport(int32_t userNo, int kind, int value, const char* period, stWBNSVC_REPORT* report);
    // The yakuman counters of all the user's stored games (answer 54).
    SSvcStatus GetReportYaku(int32_t userNo, stWBNSVC_REPORTYAKU* yaku);
    // Deletes the user's stored results (request 73); the games stay for the other players.
    SSvcStatus ResetReport(int32_t userNo);

    // ---- re-entry ----
    SSvcStatus SetReentry(int32_t userNo, const SSvcReentry& reentry);
    SSvcStatus ClearReentry(int32_t userNo);
    // SVC_ERR_NOT_FOUND when the user has no running game.
    SSvcStatus GetReentry(int32_t userNo, SSvcReentry* reentry);

private:
    using Factory = std::function<std::unique_ptr<CSvcDbConn>()>;

    CSvcStorage(Factory factory, std::string backend, const SSvcStorageOptions& options);
    std::unique_ptr<CSvcDbConn> Acquire();
    void Release(std::unique_ptr<CSvcDbConn> conn);
    // Runs body(conn) on a borrowed connection, in a transaction unless kind is none, and turns
    // whatever it throws into a status.
    enum class ETx { None, Read, Write };
    SSvcStatus Run(ETx tx, const std::function<void(CSvcDbConn&)>& body);

    Factory m_factory;
    std::string m_backend;
    SSvcStorageOptions m_options;
    int m_version = 0;

    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<CSvcDbConn>> m_idle;
    int m_open = 0;  // connections in existence, idle or lent
};
