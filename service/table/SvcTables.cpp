/*
 * Keeps the open tables in a map keyed by salon and table number behind one mutex, and owns the
 * work pool on which the tables and their games run. Opening, finding, listing and picking a free
 * number each first sweep out tables that have been empty and without a game for the idle period.
 * A table left empty by a leave or by a game's end closes at once through CloseIfEmpty. The lock
 * order is the map's mutex, then a table's; GetInfo and each table's Shutdown run on copied
 * pointers after the map lock is released.
 */
#include "SvcTables.h"

#include <chrono>
#include <filesystem>

#include "SvcLog.h"
#include "SvcWorkPool.h"

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Half-width and full-width (Shift-JIS 0x8140) spaces only, or nothing.
bool AllBlank(const std::string& text) {
    // An empty text counts as blank, and tabs count as blank too; a lone 0x81 at the end, or 0x81
    // followed by anything but 0x40, makes it not blank.
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (i + 1 < text.size() && static_cast<uint8_t>(text[i]) == 0x81 &&
                   static_cast<uint8_t>(text[i + 1]) == 0x40) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

CSvcTables::CSvcTables(CSvcStorage& storage, const SConfig& config)
    : m_pool(std::make_unique<CSvcWorkPool>(config.threads)) {
    m_env.storage = &storage;
    m_env.gamePool = m_pool.get();
    m_env.fast = config.fast;
    m_env.logDir = config.logDir;
    // Without a configured host, the re-entry records name localhost.
    m_env.reentryHost = config.reentryHost.empty() ? std::string("localhost") : config.reentryHost;
    // The callback captures this, so it must not run after this object is destroyed.
    m_env.onEmpty = [this](uint8_t salon, uint8_t table) { CloseIfEmpty(salon, table); };
    if (!m_env.logDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_env.logDir, ec);
        // A log directory that cannot be created is only reported; the service still starts.
        if (ec) CSvcLog::Fail("cannot create the game log directory " + m_env.logDir + ": " + ec.message());
    }
}

void CSvcTables::RelaxForFastGames(SSvcLimits* limits) {
    limits->requestsPerSecond = 1000000;
    limits->requestBurst = 1000000;
}

CSvcTables::~CSvcTables() {
    Shutdown();
}

void CSvcTables::Shutdown() {
    std::map<Key, std::shared_ptr<CSvcTable>> tables;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Runs once; the destructor's call after an explicit Shutdown does nothing.
        if (m_shutdown) return;
        m_shutdown = true;
        tables.swap(m_tables);
    }
    // Tables are shut down outside the map lock, after leaving the map, so no Open or Find reaches
    // them any more.
    for (auto& [key, table] : tables)
        table->Shutdown();
    // What the games and tables still queued runs now (a stopped game takes no more work).
    m_pool->Stop();
}

CSvcTables::EOpen CSvcTables::Open(const stWBNSVC_SALON& salon, uint8_t table,
                                   const CSvcTable::SSettings& settings, const std::string& keyword) {
    // Numbers 0 and 255 are refused.
    if (table < 1 || table > 254) return EOpen::BadNumber;
    if (settings.kind == 3 && AllBlank(keyword)) return EOpen::NoKeyword;
    const int64_t now = NowMs();
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shutdown) return EOpen::Stopping;
    // Sweeping first lets a number held by an idle table be opened again.
    Sweep(now);
    const Key key{salon.salonNo, table};
    if (m_tables.count(key)) return EOpen::Taken;
    m_tables[key] = std::make_shared<CSvcTable>(m_env, salon, table, settings, keyword, now);
    CSvcLog::Note("table " + std::to_string(salon.salonNo) + "-" + std::to_string(table) + " opened");
    return EOpen::Opened;
}

std::shared_ptr<CSvcTable> CSvcTables::Find(uint8_t salon, uint8_t table) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    Sweep(NowMs());
    const auto it = m_tables.find({salon, table});
    return it == m_tables.end() ? nullptr : it->second;
}

std::vector<stTakuListInfo> CSvcTables::GetList(uint8_t salon) {
    std::vector<std::shared_ptr<CSvcTable>> tables;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Sweep(NowMs());
        for (const auto& [key, table] : m_tables) {
            if (salon == SVCMSG_SALON_ALL || key.first == salon) tables.push_back(table);
        }
    }
    std::vector<stTakuListInfo> list;
    list.reserve(tables.size());
    for (const auto& t : tables)
        list.push_back(t->GetInfo());
    return list;
}

uint8_t CSvcTables::FreeNumber(uint8_t salon) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    Sweep(NowMs());
    for (int t = 1; t <= 254; ++t) {
        if (!m_tables.count({salon, static_cast<uint8_t>(t)})) return static_cast<uint8_t>(t);
    }
    // 0 means all 254 numbers of that salon are taken.
    return 0;
}

void CSvcTables::Leave(uint8_t salon, uint8_t table, int32_t userNo, uint64_t connId) {
    const std::shared_ptr<CSvcTable> t = Find(salon, table);
    if (t && t->Leave(userNo, connId, NowMs())) CloseIfEmpty(salon, table);
}

void CSvcTables::CloseIfEmpty(uint8_t salon, uint8_t table) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_tables.find({salon, table});
    // An empty table without a game closes at once, whenever it opened.
    if (it == m_tables.end() || !it->second->CloseIfIdle(NowMs() + CSvcTable::kIdleCloseMs)) return;
    m_tables.erase(it);
    CSvcLog::Note("table " + std::to_string(salon) + "-" + std::to_string(table) + " closed");
}

void CSvcTables::Sweep(int64_t nowMs) {
    // Runs under m_mutex; each CloseIfIdle takes the table's own lock inside it.
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        if (it->second->CloseIfIdle(nowMs)) {
            it = m_tables.erase(it);
        } else {
            ++it;
        }
    }
}
