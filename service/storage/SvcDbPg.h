#pragma once

#include <memory>
#include <string>

#include "SvcDbConn.h"

struct pg_conn;

// The PostgreSQL backend (libpq). The '?' placeholders of the shared statements become $1, $2,
// ...; parameters travel apart from the statement text (texts and numbers in text form, bytes
// in binary form); results come back in text form and binary columns are unescaped.
class CSvcDbPg : public CSvcDbConn {
public:
    // Connects with a libpq connection URI (postgresql://...); throws CSvcDbError.
    static std::unique_ptr<CSvcDbPg> Open(const std::string& uri);
    ~CSvcDbPg() override;

    SSvcDbRows Exec(std::string_view sql, const std::vector<SvcDbParam>& params = {}) override;
    void Begin(bool write) override;
    void Commit() override;
    void Rollback() noexcept override;
    void LockSchema() override;
    std::string Ddl(std::string_view sql) const override;
    bool IsBroken() const override;

    // The statement text with '?' placeholders numbered the PostgreSQL way ($1, $2, ...);
    // quoted strings and identifiers are left alone.
    static std::string NumberPlaceholders(std::string_view sql);

private:
    explicit CSvcDbPg(pg_conn* conn) : m_conn(conn) {}

    pg_conn* m_conn;
};
