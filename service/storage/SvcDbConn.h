#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A byte string stored as a binary column (BLOB, BYTEA), as opposed to a text.
struct SSvcDbBlob {
    std::vector<uint8_t> bytes;
};

// One bound parameter: NULL, an integer, a UTF-8 text or bytes.
using SvcDbParam = std::variant<std::nullptr_t, int64_t, std::string, SSvcDbBlob>;

// The rows of a statement. A cell holds the value's bytes (integers in decimal, texts as
// stored, binary columns as their raw bytes) or nothing for NULL; the storage reads cells
// through Int() and Text() so that both backends look the same.
struct SSvcDbRows {
    std::vector<std::vector<std::optional<std::string>>> rows;
    int64_t affected = 0;  // rows changed by an INSERT, UPDATE or DELETE

    bool Empty() const { return rows.empty(); }
    // The integer in a cell; NULL reads as 0. Throws CSvcDbError on a cell that is no integer.
    int64_t Int(size_t row, size_t col) const;
    // The bytes of a cell; NULL reads as empty.
    const std::string& Text(size_t row, size_t col) const;
    bool IsNull(size_t row, size_t col) const;
};

// One connection to a database, used by one thread at a time (the storage's pool hands it
// out). Statements are written once for both backends with '?' placeholders in the SQL that
// SQLite and PostgreSQL share; each backend adapts the few words that differ (Ddl). Failures
// throw CSvcDbError.
class CSvcDbConn {
public:
    virtual ~CSvcDbConn() = default;

    // Runs one statement with its parameters bound, never spliced into the text.
    virtual SSvcDbRows Exec(std::string_view sql, const std::vector<SvcDbParam>& params = {}) = 0;
    // Starts a transaction; write marks one that will write (SQLite takes its write lock at
    // once, so that two writers wait for each other instead of failing).
    virtual void Begin(bool write) = 0;
    virtual void Commit() = 0;
    // Never throws; a connection whose rollback fails is broken.
    virtual void Rollback() noexcept = 0;
    // Inside a transaction: waits until no other connection migrates the schema.
    virtual void LockSchema() = 0;
    // Replaces the placeholders of a schema statement by this backend's words: {KEY32} and
    // {KEY64} (an integer key the database assigns), {BLOB} (binary column).
    virtual std::string Ddl(std::string_view sql) const = 0;
    // True when the connection is lost and should be replaced.
    virtual bool IsBroken() const = 0;

protected:
    static std::string SubstituteDdl(std::string_view sql, std::string_view key32, std::string_view key64,
                                     std::string_view blob);
};
