#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "SvcDbConn.h"

struct sqlite3;
struct sqlite3_stmt;

// The embedded backend: one SQLite file in write-ahead-log mode, foreign keys enforced, full
// synchronisation (a committed result survives a power cut), prepared statements kept per
// connection. Several connections on one file may run at once: readers never wait, writers
// queue on the file's write lock for up to kBusyTimeoutMs.
class CSvcDbSqlite : public CSvcDbConn {
public:
    static constexpr int kBusyTimeoutMs = 10000;

    // Opens (creating it when missing) the database file at path; throws CSvcDbError.
    static std::unique_ptr<CSvcDbSqlite> Open(const std::string& path);
    ~CSvcDbSqlite() override;

    SSvcDbRows Exec(std::string_view sql, const std::vector<SvcDbParam>& params = {}) override;
    void Begin(bool write) override;
    void Commit() override;
    void Rollback() noexcept override;
    void LockSchema() override {}  // Begin(true) already holds the only write lock
    std::string Ddl(std::string_view sql) const override;
    bool IsBroken() const override { return m_db == nullptr; }

private:
    explicit CSvcDbSqlite(sqlite3* db) : m_db(db) {}
    sqlite3_stmt* Prepare(std::string_view sql);
    [[noreturn]] void Fail(int rc, std::string_view sql) const;

    sqlite3* m_db;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};
