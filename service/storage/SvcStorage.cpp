/*
 * Keeps accounts, member details, face pictures, game results and re-entry records in SQLite or
 * PostgreSQL, behind operations that return an SSvcStatus instead of throwing. Open picks the
 * backend from the URL, builds a connection factory and migrates the schema. Every later operation
 * validates its input, then hands a lambda to Run. Run borrows a pooled connection through
 * Acquire, wraps the lambda in the requested transaction, turns any exception into a status and
 * returns the connection through Release. The helpers in the anonymous namespace throw CSvcDbError
 * inside those lambdas, and the SELECT texts fix the column order that ReadUser and ReadSums read
 * back.
 */
#include "SvcStorage.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <set>

#include "SvcDbConn.h"
#include "SvcDbError.h"
#include "SvcDbPg.h"
#include "SvcDbSqlite.h"
#include "SvcMemberDetail.h"
#include "SvcSchema.h"
#include "SvcText.h"

namespace {

// The columns are listed in the order ReadUser reads them with its running index, and the LEFT
// JOIN keeps users who have no face row.
constexpr const char* kSelectUser =
    "SELECT u.user_no, u.login_id, u.pw_hash, u.handle, u.disabled, u.created_at,"
    " u.comment, u.voice, u.face_no, u.face_set, u.privacy,"
    " u.rank_text, u.grade, u.grade2, u.badges, u.badge_count1, u.badge_count2, u.badge_count3, "
    "u.badge_count4,"
    " u.money, u.chips, u.profile2, f.face_file"
    " FROM users u LEFT JOIN faces f ON f.user_no = u.user_no";

// The sums of one selection of results named r, in the order ReadSums reads them.
constexpr const char* kSelectSums =
    "SELECT COUNT(*), SUM(r.score), SUM(r.final_point), SUM(r.final_rank),"
    " SUM(CASE WHEN r.final_rank = 1 THEN 1 ELSE 0 END), SUM(CASE WHEN r.final_rank = 2 THEN 1 ELSE 0 END),"
    " SUM(CASE WHEN r.final_rank = 3 THEN 1 ELSE 0 END), SUM(CASE WHEN r.final_rank = 4 THEN 1 ELSE 0 END),"
    " SUM(r.left_early),"
    " SUM(r.kyoku_count), SUM(r.agari_count), SUM(r.agari_point), SUM(r.agari_jun), SUM(r.tumo_agari),"
    " SUM(r.oya_agari), SUM(r.riiti_agari), SUM(r.naki_agari), SUM(r.dama_agari), SUM(r.furikomi_count),"
    " SUM(r.furikomi_point), SUM(r.furikomi_riiti), SUM(r.furikomi_naki), SUM(r.furikomi_dama),"
    " SUM(r.riiti_count), SUM(r.naki_count)";

// Thirty-eight placeholders: five game columns, the 18 report fields in field order, then yaku2 to
// yaku16. StoreGame pushes its parameters in exactly this order.
constexpr const char* kInsertResult =
    "INSERT INTO results (game_id, entry, user_no, final_point, left_early,"
    " score, final_rank, kyoku_count, agari_count, agari_point, agari_jun, tumo_agari, oya_agari, "
    "riiti_agari,"
    " naki_agari, dama_agari, furikomi_count, furikomi_point, furikomi_riiti, furikomi_naki, furikomi_dama,"
    " riiti_count, naki_count,"
    " yaku2, yaku3, yaku4, yaku5, yaku6, yaku7, yaku8, yaku9, yaku10, yaku11, yaku12, yaku13, yaku14, "
    "yaku15, yaku16)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
    " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The 18 fields of a report by their number.
std::array<int32_t, 18> ReportFields(const WBN_REPORT_INFO& report) {
    // The static_assert ties the copy to a report the size of 18 32-bit fields, so field i lands
    // in f[i].
    std::array<int32_t, 18> f{};
    static_assert(sizeof f == sizeof report);
    std::memcpy(f.data(), &report, sizeof report);
    return f;
}

int64_t NowSeconds() {
    // Seconds since the epoch, as stored in created_at and updated_at.
    return static_cast<int64_t>(std::time(nullptr));
}

SvcDbParam Int(int64_t v) {
    return SvcDbParam(v);
}

SvcDbParam Str(std::string_view s) {
    return SvcDbParam(std::string(s));
}

SSvcUser ReadUser(const SSvcDbRows& rows, size_t i) {
    SSvcUser u;
    size_t c = 0;
    // c advances once per column, so a column added to kSelectUser needs the same change here, in
    // the same place.
    u.userNo = static_cast<int32_t>(rows.Int(i, c++));
    u.loginId = rows.Text(i, c++);
    u.passwordHash = rows.Text(i, c++);
    u.handle = rows.Text(i, c++);
    u.disabled = rows.Int(i, c++) != 0;
    u.createdAt = rows.Int(i, c++);
    u.profile.comment = rows.Text(i, c++);
    u.profile.voice = static_cast<int>(rows.Int(i, c++));
    u.profile.faceNo = static_cast<int>(rows.Int(i, c++));
    u.profile.faceSet = static_cast<int>(rows.Int(i, c++));
    u.profile.privacy = rows.Int(i, c++) != 0;
    u.service.rankText = rows.Text(i, c++);
    u.service.grade = static_cast<int>(rows.Int(i, c++));
    u.service.grade2 = static_cast<int>(rows.Int(i, c++));
    // badges is BIGINT in the table, and only the low 32 bits survive this cast.
    u.service.badges = static_cast<uint32_t>(rows.Int(i, c++));
    for (int& count : u.service.badgeCount)
        count = static_cast<int>(rows.Int(i, c++));
    u.service.money = static_cast<int32_t>(rows.Int(i, c++));
    u.service.chips = static_cast<int>(rows.Int(i, c++));
    u.service.profile2 = rows.Text(i, c++);
    u.faceFile = rows.Text(i, c++);
    return u;
}

SSvcUser LoadUser(CSvcDbConn& db, int32_t userNo) {
    // Shared by the operations that need the whole row; a missing user reaches the caller as
    // SVC_ERR_NOT_FOUND through Run.
    const SSvcDbRows rows = db.Exec(std::string(kSelectUser) + " WHERE u.user_no = ?", {Int(userNo)});
    if (rows.Empty()) throw CSvcDbError(SVC_ERR_NOT_FOUND, "no user number " + std::to_string(userNo));
    return ReadUser(rows, 0);
}

void RequireUser(CSvcDbConn& db, int32_t userNo) {
    // Used before inserts and deletes whose foreign key failure, or lack of effect, would not by
    // itself give SVC_ERR_NOT_FOUND.
    if (db.Exec("SELECT 1 FROM users WHERE user_no = ?", {Int(userNo)}).Empty())
        throw CSvcDbError(SVC_ERR_NOT_FOUND, "no user number " + std::to_string(userNo));
}

// An UPDATE of one user's row; no row means no such user.
void UpdateUser(CSvcDbConn& db, int32_t userNo, std::string_view sql, std::vector<SvcDbParam> params) {
    // userNo is appended last, so sql must end with the user_no placeholder.
    params.push_back(Int(userNo));
    // affected counts the rows matched by the WHERE on user_no, so zero is reported as an unknown
    // user.
    if (db.Exec(sql, params).affected == 0)
        throw CSvcDbError(SVC_ERR_NOT_FOUND, "no user number " + std::to_string(userNo));
}

SSvcStatus Range(int v, int lo, int hi, const char* what) {
    // Both bounds are inclusive: Range(255, 0, 255) passes and 256 fails.
    if (v >= lo && v <= hi) return {};
    return {SVC_ERR_INVALID,
            std::string(what) + " must be between " + std::to_string(lo) + " and " + std::to_string(hi)};
}

SSvcStatus CheckProfile(const SSvcProfile& p) {
    SSvcStatus st = CSvcText::CheckText(p.comment, CSvcText::kCommentMax, true, "the comment");
    if (!st) return st;
    if (st = Range(p.voice, 0, kSvcVoiceMax, "the voice"); !st) return st;
    // The own-picture number lies outside the standard range, so it skips that check;
    // UpdateProfile checks later, with the database at hand, whether a picture exists.
    if (p.faceNo != kSvcFaceOwn) {
        if (st = Range(p.faceNo, 0, kSvcFaceMaxStandard, "the face number"); !st) {
            st.message += " (or be 99 for the own picture)";
            return st;
        }
    }
    return Range(p.faceSet, 0, 255, "the face set");
}

SSvcStatus CheckServiceFields(const SSvcServiceFields& f) {
    SSvcStatus st = CSvcText::CheckText(f.rankText, CSvcText::kRankTextMax, false, "the rank text");
    if (!st) return st;
    if (st = CSvcText::CheckText(f.profile2, CSvcText::kCommentMax, true, "the second profile text"); !st)
        return st;
    if (st = Range(f.grade, 0, 0xFFFF, "the grade"); !st) return st;
    if (st = Range(f.grade2, 0, 0xFFFF, "the second grade"); !st) return st;
    for (int count : f.badgeCount) {
        if (st = Range(count, 0, 255, "a badge count"); !st) return st;
    }
    return Range(f.chips, 0, 0xFFFF, "the chips");
}

// The file name extension of a picture, from its first bytes; empty for anything else.
std::string PictureExtension(const std::vector<uint8_t>& p) {
    // Compares the leading bytes with a file signature, so a file shorter than the signature never
    // matches.
    auto starts = [&p](std::initializer_list<uint8_t> magic) {
        return p.size() >= magic.size() && std::equal(magic.begin(), magic.end(), p.begin());
    };
    // These are the usual BMP, PNG, JPEG and GIF signatures, and both GIF variants begin with
    // GIF8.
    if (starts({'B', 'M'})) return ".bmp";
    if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ".png";
    if (starts({0xFF, 0xD8, 0xFF})) return ".jpg";
    if (starts({'G', 'I', 'F', '8'})) return ".gif";
    return {};
}

// Eight hexadecimal digits of the picture's BLAKE2b hash and its extension: at most 12 bytes,
// inside the 16-byte face file name, and safe as a file name on any client.
std::string FaceFileName(const std::vector<uint8_t>& picture, const std::string& extension) {
    // crypto_generichash is BLAKE2b, and the smallest output length is enough since only four
    // bytes are used. It needs sodium_init first, which SetFace calls.
    unsigned char hash[crypto_generichash_BYTES_MIN];
    crypto_generichash(hash, sizeof hash, picture.data(), picture.size(), nullptr, 0);
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    // Each byte gives two lowercase digits, high nibble first: 0x3a becomes 3a.
    for (int i = 0; i < 4; ++i) {
        name += kHex[hash[i] >> 4];
        name += kHex[hash[i] & 15];
    }
    // The name depends only on the content, so the same picture always gets the same name.
    return name + extension;
}

SSvcStatus CheckGame(const SSvcGame& game, const std::vector<SSvcPlayerResult>& results) {
    SSvcStatus st = Range(game.salon, 0, 255, "the salon");
    if (!st) return st;
    if (st = Range(game.table, 0, 255, "the table"); !st) return st;
    if (st = Range(game.ruleKind, 0, 0xFFFF, "the rule kind"); !st) return st;
    if (game.endedAt < 0) return {SVC_ERR_INVALID, "the end time is before 1970"};
    // A game needs 1 to 4 results, each with its own entry and its own user.
    if (results.empty() || results.size() > 4) return {SVC_ERR_INVALID, "a game has 1 to 4 results"};
    std::set<int> entries;
    std::set<int32_t> users;
    for (const SSvcPlayerResult& r : results) {
        if (st = Range(r.entry, 1, 4, "the entry"); !st) return st;
        if (st = Range(r.report.rank, 1, 4, "the rank"); !st) return st;
        if (r.userNo <= 0) return {SVC_ERR_INVALID, "a result has no user number"};
        // set::insert reports a repeat through .second, which catches duplicates before the
        // table's keys would reject them in the middle of the transaction.
        if (!entries.insert(r.entry).second) return {SVC_ERR_INVALID, "two results have the same entry"};
        if (!users.insert(r.userNo).second) return {SVC_ERR_INVALID, "two results have the same user"};
        const std::array<int32_t, 18> f = ReportFields(r.report);
        // Fields 0 and 1 (score and rank) are left out: the score may be negative, and the rank is
        // checked above.
        for (size_t i = 2; i < f.size(); ++i) {
            if (f[i] < 0) return {SVC_ERR_INVALID, "report field " + std::to_string(i) + " is negative"};
        }
    }
    return {};
}

// Which results a statistics selection takes: the condition on games g and its parameters.
struct SSelection {
    // When recent is set, condition and params are not used; the selection takes the user's last
    // recentCount results instead.
    bool recent = false;
    int64_t recentCount = 0;
    // An always-true default, so SQL built as WHERE ... AND condition stays valid for the whole
    // history.
    std::string condition = "1 = 1";
    std::vector<SvcDbParam> params;
};

// value is the rule kind for SVC_REPORT_RULE and the game count for SVC_REPORT_RECENT, and period
// is read only for SVC_REPORT_MONTH.
SSvcStatus MakeSelection(int kind, int value, const char* period, SSelection* sel) {
    switch (kind) {
        case SVC_REPORT_ALL:
            return {};
        case SVC_REPORT_RULE:
            sel->condition = "g.rule_kind = ?";
            sel->params.push_back(Int(value));
            return {};
        case SVC_REPORT_TOURNAMENT:
            sel->condition = "g.tournament <> 0";
            return {};
        case SVC_REPORT_RECENT:
            sel->recent = true;
            // Zero or less asks for the default count, and larger requests are capped at
            // kRecentMax.
            sel->recentCount =
                value <= 0 ? CSvcStorage::kRecentDefault : std::min(value, CSvcStorage::kRecentMax);
            return {};
        case SVC_REPORT_MONTH: {
            // Reads n decimal digits from position from. A string that is too short stops at its
            // terminating zero, because that is no digit.
            auto digits = [period](int from, int n, int* out) {
                int v = 0;
                for (int i = from; i < from + n; ++i) {
                    if (period[i] < '0' || period[i] > '9') return false;
                    v = v * 10 + (period[i] - '0');
                }
                *out = v;
                return true;
            };
            int year = 0, month = 0;
            // period may carry more after YYYYMM, but only its first six characters are read.
            if (!period || !digits(0, 4, &year) || !digits(4, 2, &month) || year < 1970 || month < 1 ||
                month > 12) {
                return {SVC_ERR_INVALID, "the period of a monthly record must begin with YYYYMM"};
            }
            using namespace std::chrono;
            const year_month first{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)}};
            // Both bounds are UTC midnights on the first of a month, and adding one month to
            // December rolls over into January of the next year. The half-open range below then
            // takes every second of the month exactly once.
            const auto start = sys_days{first / 1}.time_since_epoch();
            const auto end = sys_days{(first + months{1}) / 1}.time_since_epoch();
            sel->condition = "g.ended_at >= ? AND g.ended_at < ?";
            sel->params.push_back(Int(duration_cast<seconds>(start).count()));
            sel->params.push_back(Int(duration_cast<seconds>(end).count()));
            return {};
        }
        default:
            return {SVC_ERR_INVALID, "unknown statistics kind " + std::to_string(kind)};
    }
}

// The column order must match kSelectSums: count, score, final points, rank sum, four place
// counts, early leaves, then fields 2 to 17.
SSvcReportSums ReadSums(const SSvcDbRows& rows) {
    SSvcReportSums s;
    size_t c = 0;
    s.games = rows.Int(0, c++);
    s.score = rows.Int(0, c++);
    s.finalPoint = rows.Int(0, c++);
    s.rankSum = rows.Int(0, c++);
    for (int64_t& n : s.rankCount)
        n = rows.Int(0, c++);
    s.leftEarly = rows.Int(0, c++);
    for (int i = 2; i < 18; ++i)
        s.field[i] = rows.Int(0, c++);
    return s;
}

// The sums of a user's results in a selection.
SSvcReportSums UserSums(CSvcDbConn& db, int32_t userNo, const SSelection& sel) {
    // userNo is the first placeholder in both shapes of the query, so it starts the list.
    std::vector<SvcDbParam> params{Int(userNo)};
    std::string sql = kSelectSums;
    if (sel.recent) {
        // Takes the user's results with the highest game ids, without joining games, so no
        // condition on games applies here.
        sql += " FROM (SELECT * FROM results WHERE user_no = ? ORDER BY game_id DESC LIMIT ?) r";
        params.push_back(Int(sel.recentCount));
    } else {
        sql +=
            " FROM results r JOIN games g ON g.game_id = r.game_id WHERE r.user_no = ? AND " + sel.condition;
        params.insert(params.end(), sel.params.begin(), sel.params.end());
    }
    return ReadSums(db.Exec(sql, params));
}

// The users placed in a selection (enabled users with a game in it), and how many of them have
// more points than total.
void Placing(CSvcDbConn& db, const SSelection& sel, int64_t total, int64_t* placed, int64_t* ahead) {
    // total fills the placeholder in the outer CASE, which comes first in the text, and the
    // selection's parameters follow it.
    std::vector<SvcDbParam> params{Int(total)};
    // Ties share a place: with totals of 300, 200, 200 and 100, a user at 200 has one user ahead
    // and takes place 2, as does the other user at 200.
    std::string sql = "SELECT COUNT(*), SUM(CASE WHEN t.total > ? THEN 1 ELSE 0 END) FROM (";
    if (sel.recent) {
        sql +=
            "SELECT w.user_no, SUM(w.score) AS total FROM ("
            " SELECT r.user_no, r.score, ROW_NUMBER() OVER (PARTITION BY r.user_no ORDER BY r.game_id DESC) "
            "AS rn"
            " FROM results r JOIN users u ON u.user_no = r.user_no WHERE u.disabled = 0) w"
            " WHERE w.rn <= ? GROUP BY w.user_no";
        // ROW_NUMBER per user keeps each user's own latest recentCount results, so every user is
        // compared over the same number of recent games.
        params.push_back(Int(sel.recentCount));
    } else {
        // Disabled users are left out of both counts, and so is any user with no game in the
        // selection.
        sql +=
            "SELECT r.user_no, SUM(r.score) AS total FROM results r"
            " JOIN games g ON g.game_id = r.game_id JOIN users u ON u.user_no = r.user_no"
            " WHERE u.disabled = 0 AND " +
            sel.condition + " GROUP BY r.user_no";
        params.insert(params.end(), sel.params.begin(), sel.params.end());
    }
    sql += ") t";
    const SSvcDbRows rows = db.Exec(sql, params);
    *placed = rows.Int(0, 0);
    *ahead = rows.Int(0, 1);
}

}  // namespace

// ---- opening and the connection pool ------------------------------------------------------------

std::string CSvcStorage::DefaultUrl(const std::string& dataDir) {
    // An empty data directory falls back to the working directory.
    return "sqlite:" + (dataDir.empty() ? std::string(".") : dataDir) + "/wbn-svcd.sqlite";
}

std::unique_ptr<CSvcStorage> CSvcStorage::Open(const std::string& url, SSvcStatus* status,
                                               const SSvcStorageOptions& options) {
    SSvcStatus ignored;
    // status may be null, and the result then goes into a local that is dropped.
    SSvcStatus& st = status ? *status : ignored;
    st = {};
    Factory factory;
    std::string backend;
    if (url.starts_with("sqlite:")) {
        const std::string path = url.substr(7);
        // The factory keeps its own copy of the path or URL, since it is called again whenever the
        // pool opens a connection.
        factory = [path] { return std::unique_ptr<CSvcDbConn>(CSvcDbSqlite::Open(path)); };
        backend = "sqlite";
    } else if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
        factory = [url] { return std::unique_ptr<CSvcDbConn>(CSvcDbPg::Open(url)); };
        backend = "postgresql";
    } else {
        st = {SVC_ERR_INVALID, "unknown database URL: use sqlite:PATH or postgresql://..."};
        return nullptr;
    }
    // With a pool of zero, Acquire could never hand out a connection and would always time out.
    if (options.poolSize < 1) {
        st = {SVC_ERR_INVALID, "the connection pool needs at least one connection"};
        return nullptr;
    }
    std::unique_ptr<CSvcStorage> storage(new CSvcStorage(std::move(factory), std::move(backend), options));
    // ETx::None, because Migrate runs its own transactions. A migration failure discards the
    // storage and returns null.
    st = storage->Run(ETx::None, [&](CSvcDbConn& db) { storage->m_version = CSvcSchema::Migrate(db); });
    if (!st) return nullptr;
    return storage;
}

CSvcStorage::CSvcStorage(Factory factory, std::string backend, const SSvcStorageOptions& options)
    : m_factory(std::move(factory)), m_backend(std::move(backend)), m_options(options) {}

CSvcStorage::~CSvcStorage() = default;

std::unique_ptr<CSvcDbConn> CSvcStorage::Acquire() {
    std::unique_lock lock(m_mutex);
    // Waits up to acquireTimeoutMs until an idle connection exists or fewer than poolSize are
    // open; the predicate also guards against spurious wakeups.
    const bool ready = m_freed.wait_for(lock, std::chrono::milliseconds(m_options.acquireTimeoutMs),
                                        [this] { return !m_idle.empty() || m_open < m_options.poolSize; });
    if (!ready) throw CSvcDbError(SVC_ERR_BUSY, "no database connection became free in time");
    // The most recently returned connection is reused first.
    if (!m_idle.empty()) {
        std::unique_ptr<CSvcDbConn> conn = std::move(m_idle.back());
        m_idle.pop_back();
        return conn;
    }
    // The slot is counted before the lock is dropped, so threads opening connections at the same
    // time cannot go past poolSize. The slow connect then runs unlocked.
    ++m_open;
    lock.unlock();
    try {
        return m_factory();
    } catch (...) {
        // A failed connect gives its slot back and wakes one waiter, which may now open a
        // connection itself.
        lock.lock();
        --m_open;
        m_freed.notify_one();
        throw;
    }
}

void CSvcStorage::Release(std::unique_ptr<CSvcDbConn> conn) {
    // A broken connection is closed outside the lock; the next borrower opens a new one.
    const bool keep = conn && !conn->IsBroken();
    {
        std::lock_guard lock(m_mutex);
        if (keep) {
            m_idle.push_back(std::move(conn));
        } else {
            --m_open;
        }
    }
    // Either way one waiter can proceed, with an idle connection or with room to open a new one.
    m_freed.notify_one();
}

SSvcStatus CSvcStorage::Run(ETx tx, const std::function<void(CSvcDbConn&)>& body) {
    std::unique_ptr<CSvcDbConn> conn;
    try {
        // A pool timeout becomes SVC_ERR_BUSY and any other connect failure SVC_ERR_DB, and body
        // does not run.
        conn = Acquire();
    } catch (const CSvcDbError& e) {
        return e.Status();
    } catch (const std::exception& e) {
        return {SVC_ERR_DB, e.what()};
    }
    SSvcStatus status;
    try {
        // ETx::Read and ETx::Write open a transaction, with true asking for a write one; ETx::None
        // runs body without one.
        if (tx != ETx::None) conn->Begin(tx == ETx::Write);
        try {
            body(*conn);
            if (tx != ETx::None) conn->Commit();
        } catch (...) {
            // Rolls back whatever body wrote before rethrowing.
            conn->Rollback();
            throw;
        }
    } catch (const CSvcDbError& e) {
        status = e.Status();
    } catch (const std::exception& e) {
        status = {SVC_ERR_DB, e.what()};
    } catch (...) {
        status = {SVC_ERR_DB, "unknown failure in the storage"};
    }
    // The connection goes back to the pool on every path, after any rollback, so a failed
    // operation never keeps a slot.
    Release(std::move(conn));
    return status;
}

// ---- accounts ---------------------------------------------------------------------------------------

SSvcStatus CSvcStorage::AddUser(std::string_view rawId, std::string_view rawHandle,
                                std::string_view passwordHash, int32_t* userNo) {
    // Validation runs before a connection is taken, so bad input never waits on the pool.
    SSvcStatus st = CSvcText::CheckId(rawId);
    if (!st) return st;
    if (!rawHandle.empty() && !(st = CSvcText::CheckHandle(rawHandle))) return st;
    if (passwordHash.empty()) return {SVC_ERR_INVALID, "no password hash"};
    // Both values are stored in canonical form, so FindUser's lookups and the uniqueness checks
    // compare like with like.
    const std::string loginId = CSvcText::Canonical(rawId);
    const std::string handle = CSvcText::Canonical(rawHandle);
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        // Checked in the same write transaction as the insert, so each clash gets its own
        // SVC_ERR_DUPLICATE message; the table's UNIQUE constraints also apply.
        if (!db.Exec("SELECT 1 FROM users WHERE login_id = ?", {Str(loginId)}).Empty())
            throw CSvcDbError(SVC_ERR_DUPLICATE, "the id " + loginId + " is taken");
        if (!handle.empty() && !db.Exec("SELECT 1 FROM users WHERE handle = ?", {Str(handle)}).Empty())
            throw CSvcDbError(SVC_ERR_DUPLICATE, "the handle name " + handle + " is taken");
        // An empty handle is stored as NULL, which the UNIQUE constraint lets any number of users
        // share.
        const SvcDbParam handleParam = handle.empty() ? SvcDbParam(nullptr) : Str(handle);
        const SSvcDbRows rows = db.Exec(
            "INSERT INTO users (login_id, pw_hash, handle, created_at) VALUES (?, ?, ?, ?) RETURNING user_no",
            {Str(loginId), Str(passwordHash), handleParam, Int(NowSeconds())});
        // RETURNING hands back the number the database assigned.
        if (userNo) *userNo = static_cast<int32_t>(rows.Int(0, 0));
    });
}

SSvcStatus CSvcStorage::FindUser(std::string_view rawId, SSvcUser* user) {
    // No stored id breaks the rules for ids (none holds a zero byte, for one).
    if (!CSvcText::CheckId(rawId)) return {SVC_ERR_NOT_FOUND, "no user with that id"};
    const std::string loginId = CSvcText::Canonical(rawId);
    return Run(ETx::None, [&](CSvcDbConn& db) {
        const SSvcDbRows rows = db.Exec(std::string(kSelectUser) + " WHERE u.login_id = ?", {Str(loginId)});
        if (rows.Empty()) throw CSvcDbError(SVC_ERR_NOT_FOUND, "no user with the id " + loginId);
        if (user) *user = ReadUser(rows, 0);
    });
}

SSvcStatus CSvcStorage::GetUser(int32_t userNo, SSvcUser* user) {
    return Run(ETx::None, [&](CSvcDbConn& db) {
        SSvcUser u = LoadUser(db, userNo);
        if (user) *user = std::move(u);
    });
}

SSvcStatus CSvcStorage::ListUsers(std::vector<SSvcUser>* users) {
    return Run(ETx::None, [&](CSvcDbConn& db) {
        const SSvcDbRows rows = db.Exec(std::string(kSelectUser) + " ORDER BY u.user_no");
        if (!users) return;
        users->clear();
        for (size_t i = 0; i < rows.rows.size(); ++i)
            users->push_back(ReadUser(rows, i));
    });
}

SSvcStatus CSvcStorage::SetPasswordHash(int32_t userNo, std::string_view passwordHash) {
    if (passwordHash.empty()) return {SVC_ERR_INVALID, "no password hash"};
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        UpdateUser(db, userNo, "UPDATE users SET pw_hash = ? WHERE user_no = ?", {Str(passwordHash)});
    });
}

SSvcStatus CSvcStorage::SetDisabled(int32_t userNo, bool disabled) {
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        UpdateUser(db, userNo, "UPDATE users SET disabled = ? WHERE user_no = ?", {Int(disabled ? 1 : 0)});
    });
}

SSvcStatus CSvcStorage::SetHandle(int32_t userNo, std::string_view rawHandle) {
    SSvcStatus st = CSvcText::CheckHandle(rawHandle);
    if (!st) return st;
    const std::string handle = CSvcText::Canonical(rawHandle);
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        // Leaving out the user's own row lets a user set the handle they already have.
        if (!db.Exec("SELECT 1 FROM users WHERE handle = ? AND user_no <> ?", {Str(handle), Int(userNo)})
                 .Empty())
            throw CSvcDbError(SVC_ERR_DUPLICATE, "the handle name " + handle + " is taken");
        UpdateUser(db, userNo, "UPDATE users SET handle = ? WHERE user_no = ?", {Str(handle)});
    });
}

SSvcStatus CSvcStorage::ResetHandle(int32_t userNo) {
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        // NULL frees the name for others, and the empty parameter list leaves userNo as the only
        // placeholder.
        UpdateUser(db, userNo, "UPDATE users SET handle = NULL WHERE user_no = ?", {});
    });
}

// ---- member details -----------------------------------------------------------------------------------

SSvcStatus CSvcStorage::UpdateProfile(int32_t userNo, const SSvcProfile& profile) {
    SSvcStatus st = CheckProfile(profile);
    if (!st) return st;
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        // Checked first, so an unknown user gets SVC_ERR_NOT_FOUND rather than the picture error
        // below.
        RequireUser(db, userNo);
        if (profile.faceNo == kSvcFaceOwn &&
            db.Exec("SELECT 1 FROM faces WHERE user_no = ?", {Int(userNo)}).Empty())
            throw CSvcDbError(SVC_ERR_INVALID, "face 99 needs a stored picture, and there is none");
        UpdateUser(db, userNo,
                   "UPDATE users SET comment = ?, voice = ?, face_no = ?, face_set = ?, privacy = ? WHERE "
                   "user_no = ?",
                   {Str(profile.comment), Int(profile.voice), Int(profile.faceNo), Int(profile.faceSet),
                    Int(profile.privacy ? 1 : 0)});
    });
}

SSvcStatus CSvcStorage::SetServiceFields(int32_t userNo, const SSvcServiceFields& f) {
    SSvcStatus st = CheckServiceFields(f);
    if (!st) return st;
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        UpdateUser(db, userNo,
                   "UPDATE users SET rank_text = ?, grade = ?, grade2 = ?, badges = ?, badge_count1 = ?,"
                   " badge_count2 = ?, badge_count3 = ?, badge_count4 = ?, money = ?, chips = ?, profile2 = ?"
                   " WHERE user_no = ?",
                   {Str(f.rankText), Int(f.grade), Int(f.grade2), Int(f.badges), Int(f.badgeCount[0]),
                    Int(f.badgeCount[1]), Int(f.badgeCount[2]), Int(f.badgeCount[3]), Int(f.money),
                    Int(f.chips), Str(f.profile2)});
    });
}

SSvcStatus CSvcStorage::GetMemberDetail(int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* detail) {
    return Run(ETx::Read, [&](CSvcDbConn& db) {
        const SSvcUser user = LoadUser(db, userNo);
        stWBNSVC_REPORT overall{};
        // An empty SSelection covers all of the user's games, and place and place count stay 0
        // because no ranking is computed.
        CSvcReport::Compute(UserSums(db, userNo, SSelection{}), 0, 0, &overall);
        if (detail) CSvcMemberDetail::Build(user, overall, detail);
    });
}

// ---- faces ---------------------------------------------------------------------------------------------

SSvcStatus CSvcStorage::SetFace(int32_t userNo, const std::vector<uint8_t>& picture, std::string* faceFile) {
    if (picture.empty()) return {SVC_ERR_INVALID, "the picture is empty"};
    // Size and format are checked before any hashing or database work.
    if (picture.size() > static_cast<size_t>(kFaceMaxBytes)) {
        return {SVC_ERR_INVALID, "the picture is larger than " + std::to_string(kFaceMaxBytes) + " bytes"};
    }
    const std::string extension = PictureExtension(picture);
    if (extension.empty()) return {SVC_ERR_INVALID, "the picture is no BMP, PNG, JPEG or GIF file"};
    // sodium_init must succeed before FaceFileName calls crypto_generichash; calling it again when
    // it is already set up is allowed.
    if (sodium_init() < 0) return {SVC_ERR_DB, "libsodium cannot start"};
    const std::string name = FaceFileName(picture, extension);
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        RequireUser(db, userNo);
        // An upsert on the user_no key: a new picture replaces the old one, with its name, bytes
        // and time together.
        db.Exec(
            "INSERT INTO faces (user_no, face_file, picture, updated_at) VALUES (?, ?, ?, ?)"
            " ON CONFLICT (user_no) DO UPDATE SET face_file = excluded.face_file, picture = excluded.picture,"
            " updated_at = excluded.updated_at",
            {Int(userNo), Str(name), SSvcDbBlob{picture}, Int(NowSeconds())});
        // Storing a picture also switches the user to showing it.
        UpdateUser(db, userNo, "UPDATE users SET face_no = ? WHERE user_no = ?", {Int(kSvcFaceOwn)});
        if (faceFile) *faceFile = name;
    });
}

SSvcStatus CSvcStorage::GetFace(int32_t userNo, std::string* faceFile, std::vector<uint8_t>* picture) {
    return Run(ETx::None, [&](CSvcDbConn& db) {
        const SSvcDbRows rows =
            db.Exec("SELECT face_file, picture FROM faces WHERE user_no = ?", {Int(userNo)});
        if (rows.Empty())
            throw CSvcDbError(SVC_ERR_NOT_FOUND, "user " + std::to_string(userNo) + " has no picture");
        if (faceFile) *faceFile = rows.Text(0, 0);
        if (picture) picture->assign(rows.Text(0, 1).begin(), rows.Text(0, 1).end());
    });
}

SSvcStatus CSvcStorage::ClearFace(int32_t userNo) {
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        RequireUser(db, userNo);
        db.Exec("DELETE FROM faces WHERE user_no = ?", {Int(userNo)});
        // Only a user who was showing the picture goes back to face 1; a user who had chosen
        // another face keeps it.
        db.Exec("UPDATE users SET face_no = 1 WHERE user_no = ? AND face_no = ?",
                {Int(userNo), Int(kSvcFaceOwn)});
    });
}

// ---- results and statistics ------------------------------------------------------------------------------

SSvcStatus CSvcStorage::StoreGame(const SSvcGame& game, const std::vector<SSvcPlayerResult>& results,
                                  int64_t* gameId) {
    SSvcStatus st = CheckGame(game, results);
    if (!st) return st;
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        // The game row comes first, so its id can key each result.
        const int64_t id = db.Exec(
                                 "INSERT INTO games (ended_at, salon, table_no, rule_kind, tournament) "
                                 "VALUES (?, ?, ?, ?, ?)"
                                 " RETURNING game_id",
                                 {Int(game.endedAt), Int(game.salon), Int(game.table), Int(game.ruleKind),
                                  Int(game.tournament ? 1 : 0)})
                               .Int(0, 0);
        for (const SSvcPlayerResult& r : results) {
            // An unknown user throws inside the transaction, so the game and any results already
            // inserted are rolled back.
            RequireUser(db, r.userNo);
            std::vector<SvcDbParam> params{Int(id), Int(r.entry), Int(r.userNo), Int(r.finalPoint),
                                           Int(r.leftEarly ? 1 : 0)};
            // All 18 report fields in field order, then the yakuman counters from 2, matching the
            // column list of kInsertResult.
            for (int32_t field : ReportFields(r.report))
                params.push_back(Int(field));
            for (int i = 2; i <= REPORTYAKU_MULTI; ++i)
                params.push_back(Int(r.yaku.count[i]));
            db.Exec(kInsertResult, params);
        }
        if (gameId) *gameId = id;
    });
}

SSvcStatus CSvcStorage::GetReport(int32_t userNo, int kind, int value, const char* period,
                                  stWBNSVC_REPORT* report) {
    // value goes into a 16-bit record field, which sets its limit; this also bounds the count for
    // recent selections.
    SSvcStatus st = Range(value, 0, 0xFFFF, "the statistics value");
    if (!st) return st;
    SSelection sel;
    if (st = MakeSelection(kind, value, period, &sel); !st) return st;
    return Run(ETx::Read, [&](CSvcDbConn& db) {
        const SSvcUser user = LoadUser(db, userNo);
        const SSvcReportSums sums = UserSums(db, userNo, sel);
        int64_t placed = 0, ahead = 0;
        // Runs even for users who end up unplaced, so the record still carries the number of
        // placed users.
        Placing(db, sel, sums.score, &placed, &ahead);
        // A disabled user, or one without games in the selection, gets place 0; any other user
        // gets the number of users ahead plus one.
        const bool isPlaced = sums.games > 0 && !user.disabled;
        if (!report) return;
        stWBNSVC_REPORT r{};
        r.userNo = userNo;
        r.kind = static_cast<uint16_t>(kind);
        r.value = static_cast<uint16_t>(value);
        // period then needs at least sizeof r.period readable bytes, since the whole field is
        // copied as it is.
        if (period) std::memcpy(r.period, period, sizeof r.period);
        // Compute keeps the userNo, kind, value and period set above and fills everything else.
        CSvcReport::Compute(sums, isPlaced ? static_cast<int32_t>(ahead + 1) : 0,
                            static_cast<int32_t>(placed), &r);
        *report = r;
    });
}

SSvcStatus CSvcStorage::GetReportYaku(int32_t userNo, stWBNSVC_REPORTYAKU* yaku) {
    return Run(ETx::Read, [&](CSvcDbConn& db) {
        RequireUser(db, userNo);
        const SSvcDbRows rows = db.Exec(
            "SELECT COUNT(*), SUM(yaku2), SUM(yaku3), SUM(yaku4), SUM(yaku5), SUM(yaku6), SUM(yaku7), "
            "SUM(yaku8),"
            " SUM(yaku9), SUM(yaku10), SUM(yaku11), SUM(yaku12), SUM(yaku13), SUM(yaku14), SUM(yaku15), "
            "SUM(yaku16)"
            " FROM results WHERE user_no = ?",
            {Int(userNo)});
        int64_t counters[REPORTYAKU_COUNT] = {};
        for (int i = 2; i <= REPORTYAKU_MULTI; ++i)
            counters[i] = rows.Int(0, static_cast<size_t>(i - 1));
        // Covers every stored result of the user, with no selection; ComputeYaku returns without
        // writing when yaku is null.
        CSvcReport::ComputeYaku(rows.Int(0, 0), counters, yaku);
    });
}

SSvcStatus CSvcStorage::ResetReport(int32_t userNo) {
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        RequireUser(db, userNo);
        // Only this user's results are deleted; the games rows and the other players' results
        // stay.
        db.Exec("DELETE FROM results WHERE user_no = ?", {Int(userNo)});
    });
}

// ---- re-entry
// -----------------------------------------------------------------------------------------------

SSvcStatus CSvcStorage::SetReentry(int32_t userNo, const SSvcReentry& e) {
    // Every field is checked before a connection is taken, and salon, table and entry must be at
    // least 1.
    SSvcStatus st = CSvcText::CheckHost(e.host);
    if (!st) return st;
    if (st = Range(e.port, 0, 0xFFFF, "the port"); !st) return st;
    if (st = Range(e.port2, 0, 0xFFFF, "the second port number"); !st) return st;
    if (st = Range(e.salon, 1, 255, "the salon"); !st) return st;
    if (st = Range(e.table, 1, 255, "the table"); !st) return st;
    if (st = Range(e.entry, 1, 255, "the entry"); !st) return st;
    return Run(ETx::Write, [&](CSvcDbConn& db) {
        RequireUser(db, userNo);
        // One row per user, so a new running game replaces the previous location.
        db.Exec(
            "INSERT INTO reentry (user_no, host, port, port2, salon, table_no, entry, updated_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (user_no) DO UPDATE SET host = excluded.host, port = excluded.port, port2 = "
            "excluded.port2,"
            " salon = excluded.salon, table_no = excluded.table_no, entry = excluded.entry,"
            " updated_at = excluded.updated_at",
            {Int(userNo), Str(e.host), Int(e.port), Int(e.port2), Int(e.salon), Int(e.table), Int(e.entry),
             Int(NowSeconds())});
    });
}

SSvcStatus CSvcStorage::ClearReentry(int32_t userNo) {
    // Clearing a user who has no record, or no account, still succeeds.
    return Run(ETx::Write,
               [&](CSvcDbConn& db) { db.Exec("DELETE FROM reentry WHERE user_no = ?", {Int(userNo)}); });
}

SSvcStatus CSvcStorage::GetReentry(int32_t userNo, SSvcReentry* reentry) {
    return Run(ETx::None, [&](CSvcDbConn& db) {
        const SSvcDbRows rows = db.Exec(
            "SELECT host, port, port2, salon, table_no, entry, updated_at FROM reentry WHERE user_no = ?",
            {Int(userNo)});
        if (rows.Empty())
            throw CSvcDbError(SVC_ERR_NOT_FOUND, "user " + std::to_string(userNo) + " has no running game");
        // The not-found check comes first, so even with a null reentry the caller learns whether a
        // record exists.
        if (!reentry) return;
        reentry->host = rows.Text(0, 0);
        reentry->port = static_cast<int>(rows.Int(0, 1));
        reentry->port2 = static_cast<int>(rows.Int(0, 2));
        reentry->salon = static_cast<int>(rows.Int(0, 3));
        reentry->table = static_cast<int>(rows.Int(0, 4));
        reentry->entry = static_cast<int>(rows.Int(0, 5));
        reentry->updatedAt = rows.Int(0, 6);
    });
}
