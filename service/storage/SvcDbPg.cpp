/*
 * Runs the storage's SQL on PostgreSQL through one libpq connection. Open connects, silences
 * notices, and sets the client encoding to UTF-8 and bytea output to hex. Exec then serves every
 * other call: it renumbers '?' placeholders, sends parameters apart from the statement text, and
 * returns rows of optional byte strings. Failures become CSvcDbError, with a code that
 * ErrorOfState derives from the SQLSTATE. Rollback calls libpq directly so that it cannot throw.
 */
#include "SvcDbPg.h"

#include <libpq-fe.h>

#include <cstring>

#include "SvcDbError.h"

namespace {

// Type number of bytea in PostgreSQL's catalogue (pg_type.oid); fixed since its first release.
constexpr Oid kByteaOid = 17;
// Key of the advisory lock that serialises schema migrations among servers sharing a database.
constexpr long long kSchemaLockKey = 0x57424E5356430001LL;  // "WBNSVC" 1

// Server notices ("relation already exists, skipping") are of no use to the service.
void IgnoreNotice(void*, const char*) {}

struct SResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, SResultFree>;

// An unlisted state, or no state at all, gives SVC_ERR_DB. For example, "23505" from inserting an
// existing key gives SVC_ERR_DUPLICATE.
ESvcError ErrorOfState(const char* state) {
    if (!state) return SVC_ERR_DB;
    if (std::strcmp(state, "23505") == 0) return SVC_ERR_DUPLICATE;  // unique_violation
    if (std::strcmp(state, "23503") == 0) return SVC_ERR_NOT_FOUND;  // foreign_key_violation
    // serialization_failure, deadlock_detected, lock_not_available
    if (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0 ||
        std::strcmp(state, "55P03") == 0) {
        return SVC_ERR_BUSY;
    }
    return SVC_ERR_DB;
}

// libpq messages end in a newline, so stripping trailing newlines and spaces lets a message sit
// mid-sentence. A null message gives an empty text.
std::string TrimmedMessage(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

std::unique_ptr<CSvcDbPg> CSvcDbPg::Open(const std::string& uri) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (!conn) throw CSvcDbError(SVC_ERR_DB, "PostgreSQL: out of memory");
    // The connection is owned before the status check, so that the destructor's PQfinish frees a
    // failed connection when the throws below unwind.
    std::unique_ptr<CSvcDbPg> self(new CSvcDbPg(conn));
    if (PQstatus(conn) != CONNECTION_OK) {
        throw CSvcDbError(SVC_ERR_DB,
                          "cannot connect to PostgreSQL: " + TrimmedMessage(PQerrorMessage(conn)));
    }
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    if (PQsetClientEncoding(conn, "UTF8") != 0) {
        throw CSvcDbError(SVC_ERR_DB,
                          "PostgreSQL: cannot use UTF-8: " + TrimmedMessage(PQerrorMessage(conn)));
    }
    // Exec unescapes bytea columns with PQunescapeBytea, and fixing hex output keeps the server's
    // form known whatever its default.
    self->Exec("SET bytea_output = 'hex'");
    return self;
}

CSvcDbPg::~CSvcDbPg() {
    PQfinish(m_conn);
}

bool CSvcDbPg::IsBroken() const {
    return PQstatus(m_conn) != CONNECTION_OK;
}

// Replaces each '?' outside single or double quotes with $1, $2 and so on: "a = ? AND b = 'x?' AND
// c = ?" becomes "a = $1 AND b = 'x?' AND c = $2". A doubled quote inside a string closes and
// reopens it, so the string stays quoted.
std::string CSvcDbPg::NumberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

SSvcDbRows CSvcDbPg::Exec(std::string_view sql, const std::vector<SvcDbParam>& params) {
    const std::string text = NumberPlaceholders(sql);
    const size_t n = params.size();
    // numbers holds the decimal text of integer parameters, so the pointers in values stay valid
    // until PQexecParams has read them.
    std::vector<std::string> numbers(n);
    // A parameter of none of the three kinds below keeps a null pointer, which libpq sends as SQL
    // NULL.
    std::vector<const char*> values(n, nullptr);
    std::vector<int> lengths(n, 0);
    std::vector<int> formats(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (const auto* v = std::get_if<int64_t>(&params[i])) {
            numbers[i] = std::to_string(*v);
            values[i] = numbers[i].c_str();
        } else if (const auto* t = std::get_if<std::string>(&params[i])) {
            // A text parameter would end at its first zero byte and so mean another text.
            if (t->find('\0') != std::string::npos) {
                throw CSvcDbError(SVC_ERR_INVALID,
                                  "a text holds a zero byte (in: " + std::string(sql.substr(0, 60)) + ")");
            }
            values[i] = t->c_str();
        } else if (const auto* b = std::get_if<SSvcDbBlob>(&params[i])) {
            // An empty blob still needs a non-null pointer, since a null one would make the
            // parameter NULL rather than zero bytes.
            static const char kNoBytes = 0;
            values[i] = b->bytes.empty() ? &kNoBytes : reinterpret_cast<const char*>(b->bytes.data());
            lengths[i] = static_cast<int>(b->bytes.size());
            // Format 1 sends the bytes as binary with this length. Format 0 sends zero-terminated
            // text and ignores the length.
            formats[i] = 1;
        }
    }
    ResultPtr res(PQexecParams(m_conn, text.c_str(), static_cast<int>(n), nullptr, values.data(),
                               lengths.data(), formats.data(), 0));
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = res ? PQresultErrorField(res.get(), PG_DIAG_SQLSTATE) : nullptr;
        const std::string message =
            TrimmedMessage(res ? PQresultErrorMessage(res.get()) : PQerrorMessage(m_conn));
        throw CSvcDbError(ErrorOfState(state),
                          "PostgreSQL: " + message + " (in: " + std::string(sql.substr(0, 60)) + ")");
    }

    SSvcDbRows out;
    const int rows = PQntuples(res.get());
    const int columns = PQnfields(res.get());
    out.rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<std::optional<std::string>> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(res.get(), r, c)) continue;
            const char* value = PQgetvalue(res.get(), r, c);
            // Only bytea columns are unescaped. Every other type keeps the server's text form, so
            // an integer 42 arrives as "42".
            if (PQftype(res.get(), c) == kByteaOid) {
                size_t length = 0;
                unsigned char* bytes =
                    PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
                if (!bytes) throw CSvcDbError(SVC_ERR_DB, "PostgreSQL: cannot read a binary column");
                row[static_cast<size_t>(c)] = std::string(reinterpret_cast<const char*>(bytes), length);
                PQfreemem(bytes);
            } else {
                row[static_cast<size_t>(c)] =
                    std::string(value, static_cast<size_t>(PQgetlength(res.get(), r, c)));
            }
        }
        out.rows.push_back(std::move(row));
    }
    // PQcmdTuples takes the count from the command tag, giving "3" for "UPDATE 3". For commands
    // without a count it gives an empty text, which becomes 0.
    const char* affected = PQcmdTuples(res.get());
    out.affected = affected && *affected ? std::stoll(affected) : 0;
    return out;
}

void CSvcDbPg::Begin(bool) {
    Exec("BEGIN");
}

void CSvcDbPg::Commit() {
    Exec("COMMIT");
}

void CSvcDbPg::Rollback() noexcept {
    // Skips the round trip when no transaction is open. PQexec is used instead of Exec so that a
    // failing ROLLBACK is ignored rather than thrown.
    if (PQtransactionStatus(m_conn) == PQTRANS_IDLE) return;
    PGresult* res = PQexec(m_conn, "ROLLBACK");
    PQclear(res);
}

// pg_advisory_xact_lock waits for the lock and holds it until the current transaction ends, so
// this must run after Begin and before the migration statements.
void CSvcDbPg::LockSchema() {
    Exec("SELECT pg_advisory_xact_lock(?)", {static_cast<int64_t>(kSchemaLockKey)});
}

std::string CSvcDbPg::Ddl(std::string_view sql) const {
    return SubstituteDdl(sql, "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY",
                         "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY", "BYTEA");
}
