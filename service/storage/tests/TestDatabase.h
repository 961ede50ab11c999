#pragma once

#include <memory>
#include <string>

#include "SvcStorage.h"

// The backends every storage test runs on.
enum class ETestBackend { Sqlite, Postgres };

// A fresh, empty database for one test: a new SQLite file in a temporary directory, or a new
// schema in the PostgreSQL cluster named by WBN_TEST_PG_URL (scripts/pg-test-cluster.sh).
// Everything is removed again when it goes.
class CTestDatabase {
public:
    explicit CTestDatabase(ETestBackend backend);
    ~CTestDatabase();
    CTestDatabase(const CTestDatabase&) = delete;
    CTestDatabase& operator=(const CTestDatabase&) = delete;

    // False (with the reason) when the backend is not available: PostgreSQL without
    // WBN_TEST_PG_URL. A cluster that is named but cannot be reached is a failure, not a skip.
    bool Available(std::string* reason) const;
    // Whether creating the database failed (the message says why).
    const std::string& Error() const { return m_error; }

    const std::string& Url() const { return m_url; }
    std::unique_ptr<CSvcStorage> Open(SSvcStatus* status = nullptr,
                                      const SSvcStorageOptions& options = {}) const;
    // Runs SQL on the database behind the storage's back; false with the error in Error().
    bool Exec(const std::string& sql);
    // The number of rows of a table, read behind the storage's back; -1 on failure.
    long long CountRows(const std::string& table);
    // PostgreSQL: ends the server side of every connection the storage holds to this test's
    // database, as a server restart or a network fault would. False on failure.
    bool KillConnections();

    static const char* Name(ETestBackend backend) {
        return backend == ETestBackend::Sqlite ? "Sqlite" : "Postgres";
    }

private:
    ETestBackend m_backend;
    std::string m_url;
    std::string m_dir;      // SQLite: the temporary directory
    std::string m_baseUrl;  // PostgreSQL: the cluster
    std::string m_schema;   // PostgreSQL: this test's schema
    std::string m_error;
};
