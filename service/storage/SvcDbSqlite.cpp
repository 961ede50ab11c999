/*
 * Runs the storage's SQL on one SQLite database handle. Open checks the path and opens or creates
 * the file. Before returning, it switches on extended result codes, the busy timeout, write-ahead
 * logging, foreign keys and full sync. Exec prepares each statement text once through Prepare's
 * cache, binds the parameters and returns every column as an optional byte string, while Fail
 * turns SQLite result codes into CSvcDbError. A failed Rollback closes the handle; after that
 * IsBroken is true and Exec refuses.
 */
#include "SvcDbSqlite.h"

#include <sqlite3.h>

#include "SvcDbError.h"

std::unique_ptr<CSvcDbSqlite> CSvcDbSqlite::Open(const std::string& path) {
    if (path.empty()) throw CSvcDbError(SVC_ERR_INVALID, "the SQLite database path is empty");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle that holds the message, and it must be closed;
        // sqlite3_close accepts a null handle.
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw CSvcDbError(SVC_ERR_DB, "cannot open the SQLite database " + path + ": " + reason);
    }
    std::unique_ptr<CSvcDbSqlite> conn(new CSvcDbSqlite(db));
    // Extended codes let Fail tell unique, primary key and foreign key violations apart.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const SSvcDbRows mode = conn->Exec("PRAGMA journal_mode=WAL");
    if (mode.Text(0, 0) != "wal") {
        throw CSvcDbError(SVC_ERR_DB, "the SQLite database " + path +
                                          " cannot use write-ahead logging (journal mode \"" +
                                          mode.Text(0, 0) + "\")");
    }
    conn->Exec("PRAGMA foreign_keys=ON");
    conn->Exec("PRAGMA synchronous=FULL");
    return conn;
}

// Every cached statement is finalized first, since sqlite3_close will not close a handle that
// still has unfinalized statements.
CSvcDbSqlite::~CSvcDbSqlite() {
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

void CSvcDbSqlite::Fail(int rc, std::string_view sql) const {
    ESvcError error = SVC_ERR_DB;
    switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            error = SVC_ERR_DUPLICATE;
            break;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            error = SVC_ERR_NOT_FOUND;
            break;
        default:
            // Masking keeps the primary code of an extended one: SQLITE_BUSY_SNAPSHOT is 517, and
            // 517 & 0xFF is 5, which is SQLITE_BUSY.
            if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) error = SVC_ERR_BUSY;
            break;
    }
    const std::string reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    throw CSvcDbError(error, "SQLite: " + reason + " (in: " + std::string(sql.substr(0, 60)) + ")");
}

sqlite3_stmt* CSvcDbSqlite::Prepare(std::string_view sql) {
    const std::string key(sql);
    if (auto it = m_statements.find(key); it != m_statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    // The cache is keyed by the exact text, so texts that differ only in spacing are prepared
    // separately. Passing the length including the terminator lets SQLite skip a copy.
    const int rc = sqlite3_prepare_v2(m_db, key.c_str(), static_cast<int>(key.size() + 1), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Fail(rc, sql);
    }
    m_statements.emplace(key, stmt);
    return stmt;
}

SSvcDbRows CSvcDbSqlite::Exec(std::string_view sql, const std::vector<SvcDbParam>& params) {
    if (!m_db) throw CSvcDbError(SVC_ERR_DB, "the SQLite connection is closed");
    sqlite3_stmt* stmt = Prepare(sql);
    // Leave the statement reset and unbound whatever happens, so the next use starts clean.
    struct SReset {
        sqlite3_stmt* s;
        ~SReset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};

    // SQLite would leave unbound parameters NULL, so a count mismatch is refused outright.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        throw CSvcDbError(SVC_ERR_DB,
                          "SQLite: wrong number of parameters (in: " + std::string(sql.substr(0, 60)) + ")");
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        if (const auto* v = std::get_if<int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(stmt, at, *v);
        } else if (const auto* t = std::get_if<std::string>(&params[i])) {
            rc = sqlite3_bind_text64(stmt, at, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* b = std::get_if<SSvcDbBlob>(&params[i])) {
            // An empty vector has no data pointer, which SQLite would bind as NULL.
            rc = b->bytes.empty()
                     ? sqlite3_bind_zeroblob(stmt, at, 0)
                     : sqlite3_bind_blob64(stmt, at, b->bytes.data(), b->bytes.size(), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(stmt, at);
        }
        if (rc != SQLITE_OK) Fail(rc, sql);
    }

    SSvcDbRows out;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) Fail(sqlite3_extended_errcode(m_db), sql);
        std::vector<std::optional<std::string>> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    // Integers come back as decimal text, as PostgreSQL's text results do, so
                    // callers parse one form.
                    row[static_cast<size_t>(c)] = std::to_string(sqlite3_column_int64(stmt, c));
                    break;
                default: {
                    // Texts and blobs alike: the bytes as stored.
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                    const int n = sqlite3_column_bytes(stmt, c);
                    // A zero-length value gives a null pointer, and it becomes an empty string
                    // rather than a missing value.
                    row[static_cast<size_t>(c)] = p ? std::string(p, static_cast<size_t>(n)) : std::string();
                    break;
                }
            }
        }
        out.rows.push_back(std::move(row));
    }
    out.affected = sqlite3_changes64(m_db);
    return out;
}

void CSvcDbSqlite::Begin(bool write) {
    // BEGIN IMMEDIATE takes the write lock at once, so a writer waits for it here, up to the busy
    // timeout, instead of meeting SQLITE_BUSY later when a deferred transaction first writes.
    Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

void CSvcDbSqlite::Commit() {
    Exec("COMMIT");
}

void CSvcDbSqlite::Rollback() noexcept {
    if (!m_db) return;
    if (sqlite3_get_autocommit(m_db)) return;  // nothing open (SQLite may have rolled back itself)
    // If ROLLBACK itself fails, the handle is closed; IsBroken then reports true and Exec throws.
    if (sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        for (auto& [sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        m_statements.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

// SQLite's INTEGER already holds 64 bits, so both key kinds get the same spelling.
std::string CSvcDbSqlite::Ddl(std::string_view sql) const {
    return SubstituteDdl(sql, "INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER PRIMARY KEY AUTOINCREMENT",
                         "BLOB");
}
