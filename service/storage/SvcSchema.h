#pragma once

class CSvcDbConn;

// The database schema, the same on both backends, and its migrations. The table
// schema_version holds one row with the number of the last migration applied; opening a
// database applies the missing ones in order, each in one transaction with its new number, so a
// crash leaves either the old or the new version. A database of a newer version than this
// program knows is refused rather than guessed at.
class CSvcSchema {
public:
    // The version this program writes.
    static constexpr int kVersion = 1;

    // Brings the database up to kVersion and returns its version. Throws CSvcDbError
    // (SVC_ERR_SCHEMA for a newer database).
    static int Migrate(CSvcDbConn& conn);
};
