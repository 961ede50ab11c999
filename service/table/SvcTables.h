#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SvcLimits.h"
#include "SvcMsg.h"
#include "SvcTable.h"

class CSvcStorage;
class CSvcWorkPool;

// The open tables of every salon: opening, finding, listing (answer 12) and closing them, and
// the lowest table number of a salon that is free (answer 32). Owns the work pool the games and
// the tables' storage work run on. Any thread may call any operation.
class CSvcTables {
public:
    struct SConfig {
        bool fast = false;        // no pacing at any table
        std::string logDir;       // where game logs go; empty: none
        std::string reentryHost;  // the host re-entry records name
        int threads = 2;          // the games' work pool
    };
    enum class EOpen { Opened, Taken, BadNumber, NoKeyword, Stopping };

    CSvcTables(CSvcStorage& storage, const SConfig& config);

    // The connection limits for games without pacing (tests, bots): a client answers every packet
    // of a game played at processor speed, far beyond what a person's client sends, so the
    // message rate is not limited.
    static void RelaxForFastGames(SSvcLimits* limits);
    // Stops every running game (its log kept as stopped, nothing stored), then the pool.
    ~CSvcTables();
    CSvcTables(const CSvcTables&) = delete;
    CSvcTables& operator=(const CSvcTables&) = delete;

    // Opens table number table of salon with the settings the salon allows (the caller applies
    // the salon's flags). A keyword table wants a keyword that is not empty or all blank.
    EOpen Open(const stWBNSVC_SALON& salon, uint8_t table, const CSvcTable::SSettings& settings,
               const std::string& keyword);
    // Null when the table is not open.
    std::shared_ptr<CSvcTable> Find(uint8_t salon, uint8_t table);
    // The tables of a salon (255: all), as the table list shows them, by salon and number.
    std::vector<stTakuListInfo> GetList(uint8_t salon);
    // The lowest number 1-254 of salon that is not open; 0 when all are.
    uint8_t FreeNumber(uint8_t salon);
    // The user leaves the table from that connection; an empty table without a game closes.
    void Leave(uint8_t salon, uint8_t table, int32_t userNo, uint64_t connId);
    // Game packets and room messages dropped as malformed or not the sender's, over all tables.
    uint64_t GetDropped() const { return m_env.dropped.load(); }
    void CountDropped() { ++m_env.dropped; }
    // Stops every game now (the service is stopping); the destructor does it too.
    void Shutdown();

private:
    using Key = std::pair<uint8_t, uint8_t>;
    void CloseIfEmpty(uint8_t salon, uint8_t table);
    // Closes the tables nobody joined for long enough. Under m_mutex.
    void Sweep(int64_t nowMs);

    std::unique_ptr<CSvcWorkPool> m_pool;
    SSvcTableEnv m_env;
    mutable std::mutex m_mutex;
    std::map<Key, std::shared_ptr<CSvcTable>> m_tables;
    bool m_shutdown = false;
};
