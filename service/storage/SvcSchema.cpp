/*
 * Creates and upgrades the database schema. Migrate first makes sure the one-row schema_version
 * table exists and reads it, and refuses a database newer than kVersion. It then applies, in array
 * order, each entry of kMigrations whose version is above the stored one. Each of these steps runs
 * inside UnderSchemaLock, a write transaction holding the schema lock. So concurrent servers take
 * turns, and a failure rolls the whole step back, version number included.
 */
#include "SvcSchema.h"

#include <span>
#include <string>

#include "SvcDbConn.h"
#include "SvcDbError.h"

namespace {

// Migration 1: everything. Words in braces are the backend's own (CSvcDbConn::Ddl). Numbers
// of the records are INTEGER (32 bits on PostgreSQL), times and money BIGINT.
constexpr const char* kMigration1[] = {
    // Accounts and the member details kept for them.
    "CREATE TABLE users ("
    " user_no {KEY32},"
    " login_id TEXT NOT NULL UNIQUE,"
    " pw_hash TEXT NOT NULL,"
    " handle TEXT UNIQUE,"
    " disabled INTEGER NOT NULL DEFAULT 0,"
    " created_at BIGINT NOT NULL,"
    // what the user may change
    " comment TEXT NOT NULL DEFAULT '',"
    " voice INTEGER NOT NULL DEFAULT 0,"
    " face_no INTEGER NOT NULL DEFAULT 1,"
    " face_set INTEGER NOT NULL DEFAULT 1,"
    " privacy INTEGER NOT NULL DEFAULT 0,"
    // what only the service sets
    " rank_text TEXT NOT NULL DEFAULT '',"
    " grade INTEGER NOT NULL DEFAULT 0,"
    " grade2 INTEGER NOT NULL DEFAULT 0,"
    " badges BIGINT NOT NULL DEFAULT 0,"
    " badge_count1 INTEGER NOT NULL DEFAULT 0,"
    " badge_count2 INTEGER NOT NULL DEFAULT 0,"
    " badge_count3 INTEGER NOT NULL DEFAULT 0,"
    " badge_count4 INTEGER NOT NULL DEFAULT 0,"
    " money BIGINT NOT NULL DEFAULT -1,"
    " chips INTEGER NOT NULL DEFAULT 0,"
    " profile2 TEXT NOT NULL DEFAULT '')",

    // One own face picture per user.
    "CREATE TABLE faces ("
    " user_no INTEGER PRIMARY KEY REFERENCES users (user_no),"
    " face_file TEXT NOT NULL,"
    " picture {BLOB} NOT NULL,"
    " updated_at BIGINT NOT NULL)",

    // Finished games and one row per person per game.
    "CREATE TABLE games ("
    " game_id {KEY64},"
    " ended_at BIGINT NOT NULL,"
    " salon INTEGER NOT NULL,"
    " table_no INTEGER NOT NULL,"
    " rule_kind INTEGER NOT NULL,"
    " tournament INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX games_ended ON games (ended_at)",

    "CREATE TABLE results ("
    " game_id BIGINT NOT NULL REFERENCES games (game_id),"
    " entry INTEGER NOT NULL,"
    " user_no INTEGER NOT NULL REFERENCES users (user_no),"
    " final_point INTEGER NOT NULL,"
    " left_early INTEGER NOT NULL DEFAULT 0,"
    // the statistics report of the game, fields 0-17
    " score INTEGER NOT NULL,"
    " final_rank INTEGER NOT NULL,"
    " kyoku_count INTEGER NOT NULL,"
    " agari_count INTEGER NOT NULL,"
    " agari_point INTEGER NOT NULL,"
    " agari_jun INTEGER NOT NULL,"
    " tumo_agari INTEGER NOT NULL,"
    " oya_agari INTEGER NOT NULL,"
    " riiti_agari INTEGER NOT NULL,"
    " naki_agari INTEGER NOT NULL,"
    " dama_agari INTEGER NOT NULL,"
    " furikomi_count INTEGER NOT NULL,"
    " furikomi_point INTEGER NOT NULL,"
    " furikomi_riiti INTEGER NOT NULL,"
    " furikomi_naki INTEGER NOT NULL,"
    " furikomi_dama INTEGER NOT NULL,"
    " riiti_count INTEGER NOT NULL,"
    " naki_count INTEGER NOT NULL,"
    // the yakuman counters 2-16
    " yaku2 INTEGER NOT NULL, yaku3 INTEGER NOT NULL, yaku4 INTEGER NOT NULL, yaku5 INTEGER NOT NULL,"
    " yaku6 INTEGER NOT NULL, yaku7 INTEGER NOT NULL, yaku8 INTEGER NOT NULL, yaku9 INTEGER NOT NULL,"
    " yaku10 INTEGER NOT NULL, yaku11 INTEGER NOT NULL, yaku12 INTEGER NOT NULL, yaku13 INTEGER NOT NULL,"
    " yaku14 INTEGER NOT NULL, yaku15 INTEGER NOT NULL, yaku16 INTEGER NOT NULL,"
    " PRIMARY KEY (game_id, entry),"
    " UNIQUE (game_id, user_no))",
    "CREATE INDEX results_user ON results (user_no, game_id)",

    // Where each user's running game is.
    "CREATE TABLE reentry ("
    " user_no INTEGER PRIMARY KEY REFERENCES users (user_no),"
    " host TEXT NOT NULL,"
    " port INTEGER NOT NULL,"
    " port2 INTEGER NOT NULL,"
    " salon INTEGER NOT NULL,"
    " table_no INTEGER NOT NULL,"
    " entry INTEGER NOT NULL,"
    " updated_at BIGINT NOT NULL)",
};

// One schema step: the version it brings the database to, and the DDL statements, with backend
// placeholders, that get it there.
struct SMigration {
    int version;
    std::span<const char* const> statements;
};

// Must stay sorted by version with no gaps, because Migrate walks it in order and stores each
// version after that step's statements.
constexpr SMigration kMigrations[] = {
    {1, kMigration1},
};
// Adding a migration without raising kVersion, or the reverse, stops the build.
static_assert(std::size(kMigrations) == CSvcSchema::kVersion, "one migration per version, in order");

// Used both for the first read and inside each migration step, so the value includes any step
// another server has committed.
int ReadVersion(CSvcDbConn& conn) {
    const SSvcDbRows rows = conn.Exec("SELECT version FROM schema_version");
    // Zero or several rows leave the version undefined, so the read fails instead of picking one.
    if (rows.rows.size() != 1) throw CSvcDbError(SVC_ERR_SCHEMA, "schema_version must hold exactly one row");
    return static_cast<int>(rows.Int(0, 0));
}

// Runs body in one write transaction that holds the schema lock.
template <class F>
void UnderSchemaLock(CSvcDbConn& conn, F&& body) {
    // The write transaction is opened before the lock is taken, so body always runs with both in
    // place.
    conn.Begin(true);
    try {
        conn.LockSchema();
        body();
        conn.Commit();
    } catch (...) {
        conn.Rollback();
        throw;
    }
}

}  // namespace

// Returns the version left in the database, which is kVersion unless an exception ended the run.
int CSvcSchema::Migrate(CSvcDbConn& conn) {
    int version = 0;
    UnderSchemaLock(conn, [&] {
        // IF NOT EXISTS together with the count check makes this step repeatable: a fresh database
        // gets version 0, and an existing one keeps its row.
        conn.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        if (conn.Exec("SELECT COUNT(*) FROM schema_version").Int(0, 0) == 0)
            conn.Exec("INSERT INTO schema_version (version) VALUES (0)");
        version = ReadVersion(conn);
    });
    // Checked before any migration step runs, so a newer database is left untouched.
    if (version > kVersion) {
        throw CSvcDbError(SVC_ERR_SCHEMA, "the database has schema version " + std::to_string(version) +
                                              ", newer than this program's " + std::to_string(kVersion));
    }
    for (const SMigration& m : kMigrations) {
        // Steps at or below the version read above are skipped without taking the lock.
        if (m.version <= version) continue;
        UnderSchemaLock(conn, [&] {
            // Another server may have applied it while this one waited for the lock.
            version = ReadVersion(conn);
            // Returning here commits an empty transaction and leaves the other server's work in
            // place.
            if (version >= m.version) return;
            // Ddl replaces the braced words with the backend's own types before each statement
            // runs.
            for (const char* statement : m.statements)
                conn.Exec(conn.Ddl(statement));
            // The version changes in the same transaction as the statements, so a step is recorded
            // exactly when its changes are.
            conn.Exec("UPDATE schema_version SET version = ?", {static_cast<int64_t>(m.version)});
            version = m.version;
        });
    }
    return version;
}
