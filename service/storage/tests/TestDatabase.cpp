/*
 * Gives each test a throwaway database: a SQLite file in a fresh temporary directory, or a
 * uniquely named schema in the PostgreSQL cluster named by WBN_TEST_PG_URL, removed again by the
 * destructor. The URL built here is what Open hands to the storage. Exec and CountRows open their
 * own short-lived connection to the same database. For PostgreSQL each connection carries the
 * schema as its search path and application name, which is how KillConnections finds the storage's
 * sessions.
 */
#include "TestDatabase.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

// Runs SQL on a PostgreSQL connection URI; empty on success, else the error.
std::string PgExec(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        // The empty processor drops server notices, such as the one DROP SCHEMA IF EXISTS raises
        // for a missing schema, instead of letting libpq print them to stderr.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* res = PQexec(conn, sql.c_str());
        const ExecStatusType st = PQresultStatus(res);
        // Both result kinds count as success, so a statement that returns rows is not reported as
        // an error.
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) error = PQresultErrorMessage(res);
        PQclear(res);
    }
    // The connection object is freed whether or not connecting succeeded.
    PQfinish(conn);
    return error;
}

// Runs a query of one number on a PostgreSQL connection URI; -1 on failure.
long long PgCount(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    long long n = -1;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult* res = PQexec(conn, sql.c_str());
        // Only a result of exactly one row yields a number; zero rows or several leave -1.
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1)
            n = std::atoll(PQgetvalue(res, 0, 0));
        PQclear(res);
    }
    PQfinish(conn);
    return n;
}

// The leading letter keeps the name a valid unquoted identifier; process id, per-process counter
// and random part keep parallel tests apart, e.g. t4242_0_123456.
std::string UniqueName() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return "t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(rd() % 1000000);
}

}  // namespace

CTestDatabase::CTestDatabase(ETestBackend backend) : m_backend(backend) {
    if (backend == ETestBackend::Sqlite) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "wbn-store-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the buffer in place, so tmpl then holds the directory's
        // real path.
        if (!mkdtemp(tmpl.data())) {
            m_error = "cannot make a temporary directory";
            return;
        }
        m_dir = tmpl;
        // The seven-character "sqlite:" prefix is what Exec and CountRows strip with substr(7) to
        // get the file path.
        m_url = "sqlite:" + m_dir + "/test.sqlite";
        return;
    }
    const char* base = std::getenv("WBN_TEST_PG_URL");
    // Without the variable nothing is created and m_error stays empty, so Available reports a skip
    // rather than Error reporting a failure.
    if (!base || !*base) return;
    m_baseUrl = base;
    m_schema = UniqueName();
    // A failed CREATE only lands in m_error; the URL is still built below.
    m_error = PgExec(m_baseUrl, "CREATE SCHEMA " + m_schema);
    // Every connection of the storage works inside this test's schema only, and carries the
    // schema's name as its application name so that KillConnections finds exactly them.
    m_url = m_baseUrl + (m_baseUrl.find('?') == std::string::npos ? "?" : "&") +
            "options=-c%20search_path%3D" + m_schema + "&application_name=" + m_schema;
}

CTestDatabase::~CTestDatabase() {
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    // CASCADE also drops every table the test created inside the schema.
    if (!m_schema.empty()) PgExec(m_baseUrl, "DROP SCHEMA IF EXISTS " + m_schema + " CASCADE");
}

bool CTestDatabase::Available(std::string* reason) const {
    if (m_backend == ETestBackend::Postgres && m_baseUrl.empty()) {
        if (reason) {
            *reason =
                "WBN_TEST_PG_URL is not set, so the PostgreSQL backend is not tested here; start a cluster "
                "with eval \"$(scripts/pg-test-cluster.sh start)\" (scripts/test.sh always does)";
        }
        return false;
    }
    return true;
}

std::unique_ptr<CSvcStorage> CTestDatabase::Open(SSvcStatus* status,
                                                 const SSvcStorageOptions& options) const {
    return CSvcStorage::Open(m_url, status, options);
}

bool CTestDatabase::Exec(const std::string& sql) {
    if (m_backend == ETestBackend::Postgres) {
        m_error = PgExec(m_url, sql);
        return m_error.empty();
    }
    sqlite3* db = nullptr;
    // The same file the storage uses; SQLite creates it when the storage has not yet done so.
    if (sqlite3_open(m_url.substr(7).c_str(), &db) != SQLITE_OK) {
        m_error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    m_error = ok ? "" : message;
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

long long CTestDatabase::CountRows(const std::string& table) {
    const std::string sql = "SELECT COUNT(*) FROM " + table;
    if (m_backend == ETestBackend::Postgres) return PgCount(m_url, sql);
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open(m_url.substr(7).c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

bool CTestDatabase::KillConnections() {
    if (m_backend != ETestBackend::Postgres) return false;
    // Runs on the base URL, whose application name is not the schema, so the query's own session
    // is never among those terminated.
    const long long killed = PgCount(m_baseUrl,
                                     "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
                                     " WHERE application_name = '" +
                                         m_schema + "'");
    // No matching session gives 0 and so false, as does a failed query (-1).
    return killed > 0;
}
