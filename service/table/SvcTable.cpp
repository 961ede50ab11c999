/*
 * Runs one table from recruiting through a hosted game and back: members join, vote or fill the
 * seats, StartGame hands their connections to a CSvcGameHost, and GameEnded stores the result and
 * returns the table to recruiting. The public operations lock m_mutex themselves, except
 * CheckKeyword, which reads only fields fixed at construction; the private helpers run with the
 * lock already held. Storage work goes to the table's serial queue m_work, so the re-entry records
 * written at a start come before the clear-out at that game's end. Every room message is framed
 * twice, first as a room record and then as mahjong service data, before it goes out on a
 * connection.
 */
#include "SvcTable.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "CmnSjis.h"
#include "NetFrame.h"
#include "SvcConnection.h"
#include "SvcGameHost.h"
#include "SvcLog.h"
#include "SvcSerialQueue.h"
#include "SvcStorage.h"
#include "SvcWorkPool.h"
#include "UsrProtocol.h"

namespace {

// Steady-clock milliseconds: monotonic, so idle timing ignores wall-clock changes, but the value
// has no relation to the std::time stamps used for log names and stored results.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The text of a member's result: his rank and final points, in Shift-JIS.
std::string ResultText(int rank, int point) {
    const std::string utf8 = "対局終了　" + std::to_string(rank) + "位　" + std::to_string(point) + "点";
    // A failed conversion yields an empty string instead of an error, so the result message still
    // goes out, only without its text.
    return CmnUtf8ToSjis(utf8).value_or(std::string());
}

}  // namespace

// m_emptySince starts at the opening time, so a table nobody joins becomes closable kIdleCloseMs
// after it opened.
CSvcTable::CSvcTable(SSvcTableEnv& env, const stWBNSVC_SALON& salon, uint8_t table, const SSettings& settings,
                     const std::string& keyword, int64_t nowMs)
    : m_env(env),
      m_salon(salon),
      m_table(table),
      m_settings(settings),
      m_work(std::make_shared<CSvcSerialQueue>(*env.gamePool)),
      m_emptySince(nowMs) {
    // Only keyword tables keep anything of the keyword: a random 32-byte key for this table and
    // the keyed BLAKE2b hash of the keyword, never the keyword itself.
    if (settings.kind == 3) {
        // If libsodium cannot initialise, m_hasKeyword stays false and CheckKeyword refuses every
        // keyword, so nobody can join this table.
        if (sodium_init() < 0) return;
        m_hasKeyword = true;
        // The key is drawn per table, so the same keyword at two tables gives two different
        // hashes.
        randombytes_buf(m_keywordKey.data(), m_keywordKey.size());
        crypto_generichash(m_keywordHash.data(), m_keywordHash.size(),
                           reinterpret_cast<const unsigned char*>(keyword.data()), keyword.size(),
                           m_keywordKey.data(), m_keywordKey.size());
    }
}

CSvcTable::~CSvcTable() {
    // Wipes the key before the memory is released; the hash is left as is.
    sodium_memzero(m_keywordKey.data(), m_keywordKey.size());
}

bool CSvcTable::CheckKeyword(const std::string& keyword) const {
    // Tables of any other kind accept every keyword, an empty one included.
    if (m_settings.kind != 3) return true;
    if (!m_hasKeyword) return false;
    std::array<uint8_t, 32> hash{};
    // The attempt is hashed with the same key, and sodium_memcmp compares the 32 bytes in a time
    // that does not depend on where they differ.
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(keyword.data()),
                       keyword.size(), m_keywordKey.data(), m_keywordKey.size());
    return sodium_memcmp(hash.data(), m_keywordHash.data(), hash.size()) == 0;
}

// ---- sending ----

void CSvcTable::Broadcast(uint16_t code, const CCmnData& data, uint64_t skipConnId, bool members,
                          bool spectators) const {
    // The payload is framed once, as a room record for this salon and table and then as mahjong
    // service data, and the same bytes go to every recipient; a framing failure drops the message
    // silently.
    CCmnData records;
    if (!SvcMsg_AddRoomMessage(m_salon.salonNo, m_table, code, data.Size() > 0 ? data.Data() : nullptr,
                               data.Size(), &records)) {
        return;
    }
    UsrBytes form;
    if (!CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form)) return;
    auto send = [&](const Conn& conn) {
        // Null connections, those of members who left a running game, and the connection with
        // skipConnId get nothing.
        if (conn && conn->GetId() != skipConnId)
            conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
    };
    if (members) {
        for (const SMember& m : m_members)
            send(m.conn);
    }
    if (spectators) {
        for (const SSpectator& s : m_spectators)
            send(s.conn);
    }
}

void CSvcTable::SendInOut(const std::vector<int32_t>& leave, const std::vector<stWBNSVC_TAKUMEMBER>& enter,
                          uint64_t skipConnId) const {
    // One in-out message carries both the leaving user numbers and the entering members, and it
    // goes to members and spectators alike.
    SSvcRoomInOut inout;
    inout.leave = leave;
    inout.enter = enter;
    CCmnData data;
    if (SvcMsg_Encode(inout, &data)) Broadcast(ROOMMSG_INOUT, data, skipConnId, true, true);
}

void CSvcTable::SendVotes() const {
    SSvcUserList list;
    // The whole set of voters goes out each time, in ascending user-number order since m_votes is
    // a std::set.
    list.userNo.assign(m_votes.begin(), m_votes.end());
    CCmnData data;
    if (SvcMsg_Encode(list, &data)) Broadcast(ROOMMSG_START_OK_LIST, data, 0, true, true);
}

// ---- members ----

int CSvcTable::MemberIndex(uint64_t connId) const {
    // Matches by connection id, not by user number, so a seat whose member left has a null conn
    // and is never found; during a game the index is the seat's entry minus one.
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i].conn && m_members[i].conn->GetId() == connId) return static_cast<int>(i);
    }
    return -1;
}

CSvcTable::EJoin CSvcTable::Join(const Conn& conn, const stWBNSVC_TAKUMEMBER_DETAIL& detail,
                                 const std::string& keyword, SSvcJoinGameAns* ans,
                                 const std::function<void(const SSvcJoinGameAns&)>& answer) {
    // Builds the short record the others see from the joiner's detail.
    stWBNSVC_TAKUMEMBER member{};
    member.userNo = detail.userNo;
    SvcMsg_SetText(member.handleName, SvcMsg_GetText(detail.handleName));
    SvcMsg_SetText(member.className, SvcMsg_GetText(detail.rankName));
    member.level = detail.grade;
    member.badge = detail.badge;

    // Runs before the lock is taken; a closed table and a wrong keyword both give NoTable, so the
    // caller cannot tell them apart.
    const bool keywordOk = CheckKeyword(keyword);
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed || !keywordOk) return EJoin::NoTable;
    // Looks the user up by user number, so a second connection of the same user takes over his
    // entry instead of adding one.
    const auto it = std::find_if(m_members.begin(), m_members.end(),
                                 [&](const SMember& m) { return m.member.userNo == member.userNo; });
    uint8_t entry = 0;
    Conn old;
    if (m_game) {
        // A running game takes back only those who hold a seat in it.
        if (it == m_members.end()) return EJoin::Playing;
        // Entries are 1-based positions in m_members: the third member has entry 3.
        entry = static_cast<uint8_t>(it - m_members.begin() + 1);
        old = it->conn;
        it->conn = conn;
        it->member = member;
    } else {
        // While recruiting, a returning user is removed and appended again, moving him to the end
        // with his new connection and detail; only a new user counts against
        // SVCMSG_TAKU_MEMBER_MAX, so a full table still lets its own members reconnect.
        if (it != m_members.end()) {
            m_members.erase(it);
        } else if (m_members.size() >= SVCMSG_TAKU_MEMBER_MAX) {
            return EJoin::Full;
        }
        m_members.push_back({conn, member, detail});
    }
    // A spectator who now joins stops being a spectator.
    std::erase_if(m_spectators, [&](const SSpectator& s) { return s.member.userNo == member.userNo; });

    // entry stays 0 while recruiting; FillAnswer leaves the joiner out of the list and he is
    // appended here, so his own record is always the answer's last member.
    FillAnswer(entry, member.userNo, ans);
    ans->member.push_back(member);
    // The answer callback runs still under the lock and before the in-out broadcast and Attach, so
    // the joiner's answer is queued ahead of any room message about him.
    if (answer) answer(*ans);

    if (m_game) {
        if (old && old->GetId() != conn->GetId()) {
            // The seat moves to the new connection; the old one is no longer at the table.
            SendInOut({member.userNo}, {}, conn->GetId());
        }
        // The game gets the new connection for that entry, also when he reconnects on the same
        // connection.
        m_game->Attach(entry, conn);
    }
    // Everybody but the joiner hears of his entry, on a return to a running game as well.
    SendInOut({}, {member}, conn->GetId());
    return EJoin::Joined;
}

void CSvcTable::FillAnswer(uint8_t entry, int32_t except, SSvcRoomEntryAns* ans) const {
    ans->result = 0;
    ans->settingA = m_settings.kind;
    // watchMode in the answer is 1 when hands are hidden and 2 otherwise, while settingB carries
    // the table's own spectator-chat setting; speed is always 1.
    ans->watchMode = HidesHands() ? 1 : 2;
    ans->settingB = m_settings.watchMode;
    ans->entry = entry;
    ans->speed = 1;
    ans->member.clear();
    // Only connected members are listed, so a seat whose member left a running game is missing
    // from the answer.
    for (const SMember& m : m_members) {
        if (m.conn && m.member.userNo != except) ans->member.push_back(m.member);
    }
}

void CSvcTable::StartIfDue() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Does nothing while a game runs, on a closed table, in a salon that uses the start vote, or
    // below SVCMSG_TAKU_MEMBER_MAX members, so calling it more than once is harmless.
    if (!m_game && !m_closed && (m_salon.flags & SVCMSG_SALON_FLAG_NO_START_OK) &&
        m_members.size() >= static_cast<size_t>(SVCMSG_TAKU_MEMBER_MAX)) {
        StartGame();
    }
}

CSvcTable::EWatch CSvcTable::Watch(const Conn& conn, const stWBNSVC_TAKUMEMBER& member, SSvcWatchGameAns* ans,
                                   const std::function<void(const SSvcWatchGameAns&)>& answer) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) return EWatch::NoTable;
    // Spectators are accepted only while a game runs; a recruiting table answers NotPlaying.
    if (!m_game) return EWatch::NotPlaying;
    // A second Watch from the same connection replaces the earlier spectator entry instead of
    // adding another.
    std::erase_if(m_spectators, [&](const SSpectator& s) { return s.conn->GetId() == conn->GetId(); });
    m_spectators.push_back({conn, member});
    // Spectators get the entry SVCMSG_ENTRY_WATCHER and the full list of connected members.
    FillAnswer(SVCMSG_ENTRY_WATCHER, 0, ans);
    if (answer) answer(*ans);
    // The order is the answer first, then the game's spectator list, then the others' in-out
    // message.
    m_game->AddSpectator(conn);
    SendInOut({}, {member}, conn->GetId());
    return EWatch::Watching;
}

bool CSvcTable::Leave(int32_t userNo, uint64_t connId, int64_t nowMs) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int index = MemberIndex(connId);
    // A member leaves only when both the connection and the user number match; any other call is
    // looked up among the spectators by connection.
    if (index >= 0 && m_members[static_cast<size_t>(index)].member.userNo == userNo) {
        if (m_game) {
            // He keeps his seat; the computer player plays it until he comes back.
            m_members[static_cast<size_t>(index)].conn.reset();
            m_game->Detach(index + 1);
        } else {
            // Recruiting: the entry is gone and every later member moves up by one place.
            m_members.erase(m_members.begin() + index);
            // Recorded votes are void once the line-up changes, so everybody votes again; the
            // empty list is sent only when there were votes.
            if (!m_votes.empty()) {
                m_votes.clear();
                SendVotes();
            }
        }
        SendInOut({userNo}, {}, 0);
    } else {
        const auto it = std::find_if(m_spectators.begin(), m_spectators.end(),
                                     [&](const SSpectator& s) { return s.conn->GetId() == connId; });
        // An unknown connection changes nothing and returns false, so the caller does not try to
        // close the table.
        if (it == m_spectators.end()) return false;
        m_spectators.erase(it);
        if (m_game) m_game->RemoveSpectator(connId);
        SendInOut({userNo}, {}, 0);
    }
    // While a game runs the table never counts as empty, even with every seat left; GameEnded
    // makes that check at the game's end.
    const bool empty = !m_game && m_members.empty() && m_spectators.empty();
    // Restamping m_emptySince restarts the idle period CloseIfIdle measures.
    if (empty) m_emptySince = nowMs;
    return empty;
}

void CSvcTable::Vote(int32_t userNo, uint64_t connId) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int index = MemberIndex(connId);
    // Votes belong to recruiting tables whose salon has them.
    if (m_game || index < 0 || (m_salon.flags & SVCMSG_SALON_FLAG_NO_START_OK)) return;
    m_votes.insert(userNo);
    SendVotes();
    // Every present member must vote, not a full table: two members who both voted start a game of
    // two, the other seats being computer seats.
    if (AllVoted()) StartGame();
}

bool CSvcTable::AllVoted() const {
    // An empty table never counts as all voted, as std::all_of over no members would be true.
    if (m_members.empty()) return false;
    return std::all_of(m_members.begin(), m_members.end(),
                       [&](const SMember& m) { return m_votes.count(m.member.userNo) != 0; });
}

void CSvcTable::Chat(uint64_t connId, const SSvcRoomChat& line) {
    CCmnData data;
    // The line is encoded before the lock; it needs no table state.
    if (!SvcMsg_Encode(line, &data)) return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    const bool member = MemberIndex(connId) >= 0;
    const bool together = m_settings.watchMode == 0;
    // With separate spectator chat, each side hears only its own.
    Broadcast(ROOMMSG_CHAT, data, connId, member || together, !member || together);
}

bool CSvcTable::GameData(uint64_t connId, const uint8_t* data, int len) {
    std::shared_ptr<CSvcGameHost> game;
    int entry = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_game) return false;
        // The host is copied out so the packet is handed over after the lock is released; the copy
        // keeps the host alive even if the game ends meanwhile.
        game = m_game;
        const int index = MemberIndex(connId);
        // Only members within the seated count play; any other connection, an unknown one
        // included, goes to FromSpectator, which decides whether to take it.
        if (index >= 0 && index < m_seats) entry = index + 1;
    }
    const bool passed =
        entry != 0 ? game->FromMember(entry, data, len) : game->FromSpectator(connId, data, len);
    // Every refused packet counts in the counter shared by all tables.
    if (!passed) ++m_env.dropped;
    return passed;
}

// ---- the game ----

std::string CSvcTable::LogFileName() const {
    // An empty logDir turns logging off, and the game gets an empty log file name.
    if (m_env.logDir.empty()) return std::string();
    // The serial is shared by all tables, so two games starting in the same second still get
    // different names.
    static std::atomic<uint64_t> serial{0};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char name[96];
    // Example: salon 3, table 12 and serial 7 give s003-t012-YYYYMMDD-HHMMSS-7.wlg under logDir,
    // date and time in UTC.
    std::snprintf(name, sizeof(name), "s%03u-t%03u-%04d%02d%02d-%02d%02d%02d-%llu.wlg", m_salon.salonNo,
                  m_table, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<unsigned long long>(++serial));
    return (std::filesystem::path(m_env.logDir) / name).string();
}

bool CSvcTable::HidesHands() const {
    // Either the table's hideHands or the salon's flag is enough; neither can turn the other off.
    return m_settings.hideHands != 0 || (m_salon.flags & SVCMSG_SALON_FLAG_WATCH_FUSE) != 0;
}

void CSvcTable::StartGame() {
    // Runs under m_mutex, called from Vote and StartIfDue.
    SSvcGameSetup setup;
    setup.salon = m_salon.salonNo;
    setup.table = m_table;
    setup.ruleKind = m_salon.salonKind;
    setup.timeKind = m_settings.timeKind;
    setup.fast = m_env.fast;
    setup.hideHands = HidesHands();
    setup.logFile = LogFileName();
    // Entry order: the members in the order they came, then the computer seats.
    SSvcUserList order;
    std::vector<Conn> conns;
    std::vector<int32_t> seated;
    // Always builds SVCMSG_TAKU_MEMBER_MAX seats: each slot past the members gets a cleared
    // detail, a null connection and user number 0 in the order message.
    for (size_t i = 0; i < SVCMSG_TAKU_MEMBER_MAX; ++i) {
        stWBNSVC_TAKUMEMBER_DETAIL d{};
        CPlayerInfo::ClearDetail(&d);
        Conn conn;
        if (i < m_members.size()) {
            d = m_members[i].detail;
            conn = m_members[i].conn;
            // seated lists only real members, in entry order; index plus one is the entry written
            // to each re-entry record.
            seated.push_back(d.userNo);
        }
        setup.seats.push_back(d);
        conns.push_back(conn);
        order.userNo.push_back(i < m_members.size() ? d.userNo : 0);
    }
    // m_seats fixes how many members play; no member can be added while the game runs, so GameData
    // and GameEnded rely on the first m_seats entries being the players.
    m_seats = static_cast<int>(m_members.size());
    // The votes end with the start, so the next game needs fresh ones.
    m_votes.clear();
    // The callback holds the table weakly so the game host does not keep a removed table alive; if
    // the table is gone by the game's end, the outcome is dropped.
    const std::weak_ptr<CSvcTable> weak = weak_from_this();
    m_game = std::make_shared<CSvcGameHost>(
        std::move(setup), *m_env.gamePool, [weak](const SSvcGameOutcome& outcome) {
            const std::shared_ptr<CSvcTable> table = weak.lock();
            if (!table) return;
            // Called on the game's queue; the table's own queue keeps its storage work in order.
            table->m_work->Post([table, outcome] {
                std::shared_ptr<CSvcGameHost> host;
                {
                    const std::lock_guard<std::mutex> lock(table->m_mutex);
                    host = table->m_game;
                }
                if (host) table->GameEnded(host, outcome);
            });
        });
    // The seats are written down before anybody can ask where his game is.
    const uint8_t salon = m_salon.salonNo;
    const uint8_t table = m_table;
    CSvcStorage* storage = m_env.storage;
    const std::string host = m_env.reentryHost;
    // The task captures copies and needs neither the lock nor the table; posted before Start on
    // the ordered queue, it writes these records ahead of GameEnded's ClearReentry for this game.
    m_work->Post([storage, seated, salon, table, host] {
        for (size_t i = 0; i < seated.size(); ++i) {
            SSvcReentry r;
            r.host = host;
            r.salon = salon;
            r.table = table;
            r.entry = static_cast<int>(i) + 1;
            const SSvcStatus st = storage->SetReentry(seated[i], r);
            // A failed write is only logged; the game starts anyway.
            if (!st) CSvcLog::Fail("re-entry of user " + std::to_string(seated[i]) + ": " + st.message);
        }
    });
    // Start receives the connection list, null for each unfilled seat, before everybody hears the
    // entry order.
    m_game->Start(conns);
    CCmnData data;
    if (SvcMsg_Encode(order, &data)) Broadcast(ROOMMSG_GAME_ENTRY, data, 0, true, true);
    CSvcLog::Note("table " + std::to_string(salon) + "-" + std::to_string(table) + ": a game of " +
                  std::to_string(m_seats) + " members starts");
}

void CSvcTable::GameEnded(const std::shared_ptr<CSvcGameHost>& host, const SSvcGameOutcome& outcome) {
    std::vector<SMember> seated;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Only the host that is still current may end its game; Shutdown or a later game make this
        // one stale.
        if (m_game != host) return;
        // Snapshots the seated members, capped at m_seats, so storage runs without the lock; index
        // i of the snapshot matches outcome index i and entry i + 1.
        seated.assign(m_members.begin(), m_members.begin() + std::min<size_t>(m_members.size(), m_seats));
    }
    // The result is committed before anybody hears of it.
    SSvcGame game;
    game.endedAt = static_cast<int64_t>(std::time(nullptr));
    game.salon = m_salon.salonNo;
    game.table = m_table;
    game.ruleKind = m_salon.salonKind;
    std::vector<SSvcPlayerResult> results;
    for (size_t i = 0; i < seated.size(); ++i) {
        SSvcPlayerResult r;
        r.userNo = seated[i].member.userNo;
        r.entry = static_cast<int>(i) + 1;
        r.finalPoint = outcome.point[i];
        // A seat with no connection at the end counts as left early, however much of the game the
        // member played.
        r.leftEarly = !seated[i].conn;
        r.report = outcome.report[i];
        r.yaku = outcome.yaku[i];
        results.push_back(r);
    }
    const std::string where = "table " + std::to_string(m_salon.salonNo) + "-" + std::to_string(m_table);
    // Only a finished game with at least one seated member is stored; a storing failure is logged
    // and the players still get their results.
    if (outcome.finished && !results.empty()) {
        int64_t gameId = 0;
        const SSvcStatus st = m_env.storage->StoreGame(game, results, &gameId);
        if (!st) CSvcLog::Fail(where + ": the result was not stored: " + st.message);
    }
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> details(seated.size());
    // Re-entry records are cleared whether or not the result was stored; each detail is read again
    // from storage, and the old one is kept when that read fails.
    for (size_t i = 0; i < seated.size(); ++i) {
        m_env.storage->ClearReentry(seated[i].member.userNo);
        if (!m_env.storage->GetMemberDetail(seated[i].member.userNo, &details[i]))
            details[i] = seated[i].detail;
    }

    bool empty = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Checked again, since Shutdown may have taken the game while the lock was free.
        if (m_game != host) return;
        // No one joins a running game without a seat, so m_members is still in entry order and
        // m_members[i] is the player of outcome index i.
        for (size_t i = 0; i < m_members.size() && i < seated.size(); ++i) {
            SMember& m = m_members[i];
            m.detail = details[i];
            // Members who left get no result message; they are dropped just below.
            if (!m.conn) continue;
            SSvcRoomGameResult result;
            result.userNo = m.member.userNo;
            int rank = outcome.report[i].rank;
            SvcMsg_SetText(result.text, ResultText(rank, outcome.point[i]));
            result.report = outcome.report[i];
            result.detail = details[i];
            CCmnData data;
            if (!SvcMsg_Encode(result, &data)) continue;
            CCmnData records;
            UsrBytes form;
            // The result goes only to that member's own connection, framed as in Broadcast.
            if (SvcMsg_AddRoomMessage(m_salon.salonNo, m_table, ROOMMSG_GAME_RESULT, data.Data(), data.Size(),
                                      &records) &&
                CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form)) {
                m.conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
            }
        }
        // Back to recruiting with the members present.
        std::erase_if(m_members, [](const SMember& m) { return !m.conn; });
        m_votes.clear();
        m_seats = 0;
        m_game.reset();
        empty = m_members.empty() && m_spectators.empty();
        // The idle period starts from the game's end.
        if (empty) m_emptySince = NowMs();
    }
    CSvcLog::Note(where + ": the game ended");
    // onEmpty runs after the lock is released: it reaches CloseIfIdle on this same table, which
    // locks m_mutex again, and one thread cannot lock a std::mutex twice.
    if (empty && m_env.onEmpty) m_env.onEmpty(m_salon.salonNo, m_table);
}

stTakuListInfo CSvcTable::GetInfo() const {
    stTakuListInfo info{};
    const std::lock_guard<std::mutex> lock(m_mutex);
    info.salonNo = m_salon.salonNo;
    info.takuNo = m_table;
    // state 0 means recruiting; a running game reports its hand number, at least 1 even before the
    // first hand.
    info.state = m_game ? static_cast<uint8_t>(std::max(m_game->GetHandNo(), 1)) : 0;
    info.kind = m_settings.kind;
    info.setting[0] = m_settings.watchMode;
    info.setting[1] = m_settings.hideHands;
    info.timeKind = m_settings.timeKind;
    SvcMsg_SetText(info.text, m_settings.text);
    int n = 0;
    for (const SMember& m : m_members) {
        // At most SVCMSG_TAKU_MEMBER_MAX members are listed, those who left a running game
        // included.
        if (n < SVCMSG_TAKU_MEMBER_MAX) info.member[n++] = m.member;
    }
    info.memberCount = static_cast<uint16_t>(n);
    // Capped at 65535 to fit the 16-bit field.
    info.watchCount = static_cast<uint16_t>(std::min<size_t>(m_spectators.size(), 65535));
    return info;
}

std::vector<stWBNSVC_TAKUMEMBER> CSvcTable::GetMembers() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<stWBNSVC_TAKUMEMBER> list;
    // Members who left a running game are omitted; the spectators follow the members.
    for (const SMember& m : m_members) {
        if (m.conn) list.push_back(m.member);
    }
    for (const SSpectator& s : m_spectators)
        list.push_back(s.member);
    return list;
}

bool CSvcTable::IsPlaying() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_game != nullptr;
}

bool CSvcTable::CloseIfIdle(int64_t nowMs) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Example: emptied at 100000 ms, a call at 150000 ms returns false (50000 < 60000), one at
    // 160000 ms closes.
    if (m_game || !m_members.empty() || !m_spectators.empty() || nowMs - m_emptySince < kIdleCloseMs)
        return false;
    // From here Join and Watch answer NoTable; the caller removes the table from its map.
    m_closed = true;
    return true;
}

void CSvcTable::Shutdown() {
    std::shared_ptr<CSvcGameHost> game;
    std::vector<int32_t> seated;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        // Moving m_game out under the lock makes a GameEnded still queued find no current host and
        // do nothing.
        game = std::move(m_game);
        for (int i = 0; i < m_seats && i < static_cast<int>(m_members.size()); ++i)
            seated.push_back(m_members[static_cast<size_t>(i)].member.userNo);
        m_seats = 0;
    }
    if (!game) return;
    // Stop runs outside the table's lock.
    game->Stop();
    // Nothing is stored of a stopped game, and there is nothing left to re-enter.
    for (int32_t userNo : seated)
        m_env.storage->ClearReentry(userNo);
}
