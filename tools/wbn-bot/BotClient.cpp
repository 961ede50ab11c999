/*
 * Drives one headless user of the service: it logs in and enters the service, joins a salon's
 * lobby, opens, joins or watches a table, votes to start, waits for games and leaves. The calling
 * thread sends one request at a time through Request, which records the awaited answer code and
 * blocks on m_changed. It wakes when the delivery thread, through OnServiceData and HandleRecord,
 * stores the matching answer, or when OnDisconnect sets m_lost. Room messages for the current
 * salon and table update the member list, chat counts and game records, and game packets go to a
 * CBotGameLink made for each seat or watch. m_lock guards the shared request, room and game state,
 * m_delayLock guards the packet delays, and every failure lands in m_errors through Fail.
 */
#include "BotClient.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "BotGameLink.h"
#include "CmnSjis.h"
#include "MahjongClient.h"
#include "SvcMsg.h"

namespace {

// The service kind given to LoginService; OnServiceData drops data of any other kind.
constexpr int kMahjongService = 101;
constexpr unsigned kServiceFlags = 0x1000000;
// Opening a table the service has just named free may lose against another user; a few
// fresh numbers are asked for before giving up.
// Openers that meet at one free number take turns: each refused one waits a little, at random,
// and asks again (64 bots opening at the same moment need a few rounds).
constexpr int kOpenAttempts = 40;
// How often a spectator asks whether the table it waits for plays yet.
constexpr auto kWatchPoll = std::chrono::milliseconds(200);
// Within the service's 40 messages a second and 200 at once: a bot that keeps to a smaller
// bucket never empties the service's.
constexpr int kSendBurst = 100;
// Room messages kept while an entry answer is awaited (a table's worth of packets and more).
constexpr size_t kEarlyMax = 4096;

// Service texts are Shift-JIS; errors are shown in UTF-8.
std::string FromSjis(std::string_view sjis) {
    // If conversion fails, the raw bytes are shown as they are, so the text is kept even if it may
    // look garbled.
    return CmnSjisToUtf8(sjis).value_or(std::string(sjis));
}

std::string ToSjis(const std::string& utf8) {
    // Likewise, text with no Shift-JIS form is sent unchanged.
    return CmnUtf8ToSjis(utf8).value_or(utf8);
}

// Reads a fixed-size text field of a decoded answer, such as its message, and converts it for
// error texts.
template <size_t N>
std::string Text(const char (&field)[N]) {
    return FromSjis(SvcMsg_GetText(field));
}

// The lines a chatting bot says: on sitting down, now and then after a hand, after a game.
const char* const kGreeting = "よろしくお願いします";
// OnHandEnd picks these in turn by (hands / 3) % 3.
const char* const kHandLines[] = {"いい勝負ですね", "うーん、難しい", "ナイスです"};
const char* const kFarewell = "ありがとうございました";

}  // namespace

// Every Send waits on the pacer, which allows bursts of up to kSendBurst messages at
// settings.rate.
CBotClient::CBotClient(const SSettings& settings)
    : m_settings(settings), m_pacer(settings.rate, kSendBurst) {}

CBotClient::~CBotClient() {
    // No delivery runs once Logout has returned, so the link can go.
    Logout();
    m_link.reset();
}

// ---- errors ------------------------------------------------------------------------------------

void CBotClient::Fail(const std::string& kind, const std::string& message) {
    {
        // The error is recorded under the lock, and waiters are notified only after the lock is
        // released. OnDisconnect sets m_lost before calling here, so a Request or VoteStart woken
        // by this notify sees the loss and returns.
        const std::lock_guard<std::mutex> guard(m_lock);
        // Each message is prefixed with the bot's id, so errors from many bots can be told apart.
        m_errors.push_back({kind, m_settings.id + ": " + message});
    }
    m_changed.notify_all();
}

void CBotClient::AddError(const std::string& kind, const std::string& message) {
    Fail(kind, message);
}

// Builds "what (error N: reason)" from the last error code. For example, code 2 during log-in
// gives "cannot log in at host:port (error 2: time-out)". Codes with no case and outside 11 to
// 9999 keep only their number.
std::string CBotClient::Describe(const char* what) const {
    const int code = GetLastErrorCode();
    std::string text = std::string(what) + " (error " + std::to_string(code);
    switch (code) {
        case ZELUSRCLT_TIMEOUT:
            text += ": no answer in time";
            break;
        case ZELUSRCLT_BYE:
            text += ": the service ended the session, " + std::to_string(GetByeCode()) + " " +
                    FromSjis(GetByeMsg());
            break;
        case ZELUSRCLT_RESOLVE:
            text += ": the host name does not resolve";
            break;
        case ZELUSRCLT_TRUST:
            text += ": the CA file cannot be read";
            break;
        case 2:
            text += ": time-out";
            break;
        case 8:
            text += ": the service closed the connection";
            break;
        case 10002:
            text += ": TLS handshake failed";
            break;
        case 10003:
            text += ": the service's certificate is not trusted";
            break;
        case 10004:
            text += ": the certificate names another address";
            break;
        default:
            // Above the transport's own numbers: the operating system's (connection refused...).
            if (code > 10 && code < 10000) text += std::string(": ") + std::strerror(code);
            break;
    }
    return text + ")";
}

// Returns a copy taken under the lock, so callers can read it while the delivery thread appends.
std::vector<CBotClient::SGame> CBotClient::GetGames() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_games;
}

std::vector<CBotClient::SError> CBotClient::GetErrors() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_errors;
}

int CBotClient::GetMemberCount() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_members.size());
}

// ---- the steps ---------------------------------------------------------------------------------

bool CBotClient::Login() {
    // Server, timeout and trust must be set before CZELUsrCltIF::Login, which connects with them.
    SetServer(m_settings.host.c_str(), m_settings.port);
    SetAnswerTimeout(m_settings.answerTimeoutMs);
    // An empty caFile skips SetTrust altogether.
    if (!m_settings.caFile.empty() && !SetTrust(m_settings.caFile.c_str())) {
        Fail("login", "cannot read the CA file " + m_settings.caFile);
        return false;
    }
    const std::string id = ToSjis(m_settings.id);
    const std::string password = ToSjis(m_settings.password);
    const std::string where = m_settings.host + ":" + std::to_string(m_settings.port);
    if (!CZELUsrCltIF::Login(id.c_str(), password.c_str())) {
        Fail("login", Describe(("cannot log in at " + where).c_str()));
        return false;
    }
    // Login can return true even when the service refuses the log-in; IsOnline tells the two
    // apart, and the answer code and text explain the refusal.
    if (!IsOnline()) {
        Fail("login",
             "log-in refused (code " + std::to_string(GetAnswerCode()) + "): " + FromSjis(GetAnswerMsg()));
        return false;
    }
    if (GetHandle().empty()) {
        // A new account chooses its handle name at the first log-in: the bot takes its id.
        if (!SetHandle(id.c_str()) || GetAnswerCode() != 0) {
            Fail("login", "cannot choose the handle name " + m_settings.id + ": " + FromSjis(GetAnswerMsg()));
            return false;
        }
    }

    // The first message asks what the desktop client asks: own details, salons, re-entry, face.
    const int32_t userNo = GetUserNo();
    m_loggedUserNo = userNo;
    CCmnData first;
    SSvcUserList self;
    self.userNo = {userNo};
    SSvcFaceReq face{};
    face.userNo = userNo;
    // All four requests are packed into one buffer that goes out with the service entry; if any of
    // them cannot be added, the entry is abandoned.
    if (!SvcMsg_AddMessage(SVCMSG_REQ_MEMBER_INFO, self, &first) ||
        !SvcMsg_AddMessage(SVCMSG_REQ_SALON_LIST, SSvcUserReq{userNo}, &first) ||
        !SvcMsg_AddMessage(SVCMSG_REQ_REENTRY, SSvcUserReq{userNo}, &first) ||
        !SvcMsg_AddMessage(SVCMSG_REQ_FACE, face, &first)) {
        Fail("service", "cannot build the service entry");
        return false;
    }
    CCmnData answer;
    if (!LoginService(kMahjongService, kServiceFlags, first.Data(), first.Size(), &answer)) {
        Fail("service", Describe("no answer to the service entry"));
        return false;
    }
    // Answer codes from 0 to 99 are accepted. A negative code or one above 99, such as 100, ends
    // the log-in.
    if (GetAnswerCode() < 0 || GetAnswerCode() > 99) {
        Fail("service", "service entry refused (code " + std::to_string(GetAnswerCode()) +
                            "): " + FromSjis(GetAnswerMsg()));
        return false;
    }
    bool haveDetail = false;
    bool haveSalon = false;
    // An empty answer gives the reader a null pointer and no records, which leaves both flags
    // false.
    CSvcMsgReader reader(answer.Size() > 0 ? answer.Data() : nullptr, answer.Size());
    SSvcMsgRecord rec;
    while (reader.Next(&rec)) {
        if (rec.code == SVCMSG_ANS_MEMBER_INFO) {
            SSvcMemberInfoList list;
            if (!SvcMsg_Decode(rec.data, rec.len, &list)) continue;
            for (const auto& d : list.detail) {
                // Only details for this bot's own user number are kept; if several match, the last
                // one wins.
                if (d.userNo != userNo) continue;
                m_detail = d;
                haveDetail = true;
            }
        } else if (rec.code == SVCMSG_ANS_SALON_LIST) {
            SSvcSalonList salons;
            if (!SvcMsg_Decode(rec.data, rec.len, &salons)) continue;
            for (const auto& s : salons.salon) {
                if (s.salonNo != m_settings.salon) continue;
                // Kept for the room-server requests in JoinLobby and OpenTable.
                m_requirement = s.requirement;
                haveSalon = true;
            }
        }
    }
    if (!haveDetail) {
        // Without them the game would show an empty seat; the number and name are enough.
        m_detail.userNo = userNo;
        SvcMsg_SetText(m_detail.handleName, GetHandle());
    }
    // A missing salon is fatal, unlike missing details, because every later request names it.
    if (!haveSalon) {
        Fail("lobby", "the service has no salon " + std::to_string(m_settings.salon));
        return false;
    }
    // RoomIn with no data enters the entrance room; Leave uses the same call to return there.
    if (!RoomIn(nullptr, 0, nullptr) || GetAnswerCode() != 0) {
        Fail("service", Describe("cannot enter the entrance room"));
        return false;
    }
    return true;
}

// Sends one request record and blocks until the delivery thread hands over the record with code
// `answer`, the connection is lost, or answerTimeoutMs passes. Only one request may be in flight,
// because m_awaited, m_answer and m_early each hold a single value. Clearing m_early here drops
// room messages kept for an earlier entry.
bool CBotClient::Request(int32_t code, const void* data, int len, int32_t answer, std::vector<uint8_t>* out,
                         const char* kind) {
    CCmnData record;
    if (!SvcMsg_AddRecord(code, data, len, &record)) {
        Fail(kind, "cannot build request " + std::to_string(code));
        return false;
    }
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // This is set before Send because the delivery thread may see the answer before Send
        // returns; with m_awaited still 0, that answer would be ignored.
        m_awaited = answer;
        m_answered = false;
        m_answer.clear();
        m_early.clear();
    }
    if (!Send(record)) {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            // Nothing is awaited any more, so an answer to a request that never went out is
            // ignored.
            m_awaited = 0;
        }
        if (!m_lost) Fail(kind, Describe(("cannot send request " + std::to_string(code)).c_str()));
        return false;
    }
    bool answered = false;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // The predicate guards against spurious wake-ups; the wait ends on an answer, on a lost
        // connection, or at the timeout.
        m_changed.wait_for(guard, std::chrono::milliseconds(m_settings.answerTimeoutMs),
                           [this] { return m_answered || m_lost; });
        answered = m_answered;
        if (answered && out) *out = std::move(m_answer);
        // Resetting m_awaited makes HandleRecord ignore an answer that arrives after the timeout.
        m_awaited = 0;
        m_answered = false;
    }
    // A lost connection has its own error already.
    if (!answered && !m_lost)
        Fail("timeout", std::string(kind) + ": no answer to request " + std::to_string(code) + " within " +
                            std::to_string(m_settings.answerTimeoutMs / 1000) + " s");
    return answered;
}

bool CBotClient::JoinLobby() {
    CCmnData data;
    // Asks the room server for the salon, using the requirement read in Login.
    SvcMsg_Encode(SSvcRoomServerReq{GetUserNo(), static_cast<uint8_t>(m_settings.salon), 0, m_requirement},
                  &data);
    std::vector<uint8_t> bytes;
    if (!Request(SVCMSG_REQ_ROOM_SERVER, data.Data(), data.Size(), SVCMSG_ANS_ROOM_SERVER, &bytes, "lobby"))
        return false;
    SSvcRoomServerAns where{};
    if (!SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &where)) {
        Fail("lobby", "answer 32 does not decode");
        return false;
    }
    if (where.result != 0) {
        Fail("lobby", "salon " + std::to_string(m_settings.salon) + " refused: " + Text(where.message));
        return false;
    }
    // A single service: the lobby is on this server. (The table number of the answer is the
    // free table an opener would take; the lobby ignores it.)
    return JoinTable(0);
}

// Table 0 means the salon's lobby. m_askSalon and m_askTable are set before the request because
// HandleEntryAnswer, on the delivery thread, copies them into the current room when the answer
// arrives. HandleRoom also uses them to hold back room messages that arrive before that answer.
bool CBotClient::JoinTable(int table) {
    SSvcJoinGameReq join{};
    join.salonNo = static_cast<uint8_t>(m_settings.salon);
    join.takuNo = static_cast<uint8_t>(table);
    join.detail = m_detail;
    CCmnData data;
    SvcMsg_Encode(join, &data);
    const char* kind = table == 0 ? "lobby" : "join";
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_askSalon = m_settings.salon;
        m_askTable = table;
    }
    std::vector<uint8_t> bytes;
    if (!Request(SVCMSG_REQ_JOIN_GAME, data.Data(), data.Size(), SVCMSG_ANS_JOIN_GAME, &bytes, kind))
        return false;
    SSvcJoinGameAns ans;
    if (!SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &ans)) {
        Fail(kind, "answer 112 does not decode");
        return false;
    }
    if (ans.result != 0) {
        const std::string room = table == 0 ? "the lobby of salon " + std::to_string(m_settings.salon)
                                            : "table " + std::to_string(table);
        Fail(kind, "cannot join " + room + ": " + Text(ans.message));
        return false;
    }
    // The greeting goes out only after the answer has set the room, because SendRoom sends nothing
    // while m_salon is 0.
    if (m_settings.chat && table != 0) SendChatLine(kGreeting);
    return true;
}

// Each attempt asks for a free table number and then opens it; if the open succeeds, the bot joins
// that table. Only a refused open is retried. A transport failure, an undecodable answer, a
// refused salon or the absence of a free table ends at once.
bool CBotClient::OpenTable(int* table) {
    std::string refusal;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        CCmnData data;
        SvcMsg_Encode(
            SSvcRoomServerReq{GetUserNo(), static_cast<uint8_t>(m_settings.salon), 0, m_requirement}, &data);
        std::vector<uint8_t> bytes;
        if (!Request(SVCMSG_REQ_ROOM_SERVER, data.Data(), data.Size(), SVCMSG_ANS_ROOM_SERVER, &bytes,
                     "open"))
            return false;
        SSvcRoomServerAns where{};
        if (!SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &where)) {
            Fail("open", "answer 32 does not decode");
            return false;
        }
        if (where.result != 0) {
            Fail("open", "salon " + std::to_string(m_settings.salon) + " refused: " + Text(where.message));
            return false;
        }
        // Table 0 is the lobby, so a zero number is read as no free table.
        if (where.takuNo == 0) {
            Fail("open", "salon " + std::to_string(m_settings.salon) + " has no free table");
            return false;
        }
        SSvcOpenGameReq open{};
        open.salonNo = static_cast<uint8_t>(m_settings.salon);
        open.takuNo = where.takuNo;
        // An open table (kind 0), hands shown to spectators, spectators chatting with the
        // players, 10 s a decision; the salon may force its own.
        open.setting[0] = 0;
        open.setting[1] = 0;
        open.setting[2] = 0;
        open.setting[3] = 1;
        SvcMsg_SetText(open.text, ToSjis("wbn-bot"));
        data.Clear();
        SvcMsg_Encode(open, &data);
        bytes.clear();
        if (!Request(SVCMSG_REQ_OPEN_GAME, data.Data(), data.Size(), SVCMSG_ANS_OPEN_GAME, &bytes, "open"))
            return false;
        SSvcResultMsgAns opened{};
        if (!SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &opened)) {
            Fail("open", "answer 102 does not decode");
            return false;
        }
        if (opened.result == 0) {
            *table = where.takuNo;
            return JoinTable(where.takuNo);
        }
        // Somebody may have opened that very table in between: ask for the next free one.
        refusal = Text(opened.message);
        // The wait is 5 ms plus a remainder under 45. For example, user 3 on attempt 1 gives
        // 3*7919 + 104729 = 128486, and 128486 % 45 = 11, so the bot waits 16 ms. The value
        // differs for each user and each attempt, which spreads out openers that collided.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(5 + (GetUserNo() * 7919 + attempt * 104729) % 45));
    }
    Fail("open", "cannot open a table in salon " + std::to_string(m_settings.salon) + ": " + refusal);
    return false;
}

// Polls the salon's table list every kWatchPoll until the table reports a state from 1 to 8, and
// only then asks to watch it.
bool CBotClient::WatchTable(int table, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        CCmnData data;
        SvcMsg_Encode(SSvcTakuListReq{static_cast<uint8_t>(m_settings.salon)}, &data);
        std::vector<uint8_t> bytes;
        if (!Request(SVCMSG_REQ_TAKU_LIST, data.Data(), data.Size(), SVCMSG_ANS_TAKU_LIST, &bytes, "watch"))
            return false;
        SSvcTakuList list;
        bool playing = false;
        // A list that does not decode counts as "not playing" and is polled again.
        if (SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &list)) {
            for (const auto& t : list.taku)
                playing = playing || (t.salonNo == m_settings.salon && t.takuNo == table && t.state >= 1 &&
                                      t.state <= 8);
        }
        if (playing) break;
        // The bot gives up as soon as the next poll would fall past the deadline, so it can stop
        // up to one poll interval early.
        if (std::chrono::steady_clock::now() + kWatchPoll > deadline) {
            Fail("watch", "table " + std::to_string(table) + " of salon " + std::to_string(m_settings.salon) +
                              " did not start playing within " + std::to_string(waitMs / 1000) + " s");
            return false;
        }
        std::this_thread::sleep_for(kWatchPoll);
    }
    SSvcWatchGameReq watch{};
    watch.salonNo = static_cast<uint8_t>(m_settings.salon);
    watch.takuNo = static_cast<uint8_t>(table);
    watch.detail = m_detail;
    CCmnData data;
    SvcMsg_Encode(watch, &data);
    {
        // As in JoinTable: HandleEntryAnswer takes the room from these fields.
        const std::lock_guard<std::mutex> guard(m_lock);
        m_askSalon = m_settings.salon;
        m_askTable = table;
    }
    std::vector<uint8_t> bytes;
    if (!Request(SVCMSG_REQ_WATCH_GAME, data.Data(), data.Size(), SVCMSG_ANS_WATCH_GAME, &bytes, "watch"))
        return false;
    SSvcWatchGameAns ans;
    if (!SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &ans)) {
        Fail("watch", "answer 122 does not decode");
        return false;
    }
    if (ans.result != 0) {
        Fail("watch", "cannot watch table " + std::to_string(table) + ": " + Text(ans.message));
        return false;
    }
    return true;
}

// Waits until the room's member list, kept by HandleEntryAnswer and ROOMMSG_INOUT, holds at least
// `members` user numbers, then sends the start vote to the current room.
bool CBotClient::VoteStart(int members, int waitMs) {
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const bool enough = m_changed.wait_for(guard, std::chrono::milliseconds(waitMs), [&] {
            return static_cast<int>(m_members.size()) >= members || m_lost;
        });
        if (m_lost) return false;
        if (!enough) {
            const int have = static_cast<int>(m_members.size());
            // The lock must be released first because Fail takes m_lock itself, and std::mutex is
            // not recursive.
            guard.unlock();
            Fail("vote", "only " + std::to_string(have) + " of " + std::to_string(members) +
                             " members came to the table within " + std::to_string(waitMs / 1000) + " s");
            return false;
        }
    }
    if (!SendRoom(ROOMMSG_START_OK, nullptr, 0)) {
        if (!m_lost) Fail("vote", Describe("cannot send the start vote"));
        return false;
    }
    return true;
}

bool CBotClient::WaitGames(int count, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> guard(m_lock);
    // Games are counted by FinishGame for a seated bot and by OnGameEnd for a spectator. A lost
    // connection only ends the wait early; the result still reflects the count.
    m_changed.wait_until(guard, deadline, [&] { return m_gamesDone.load() >= count || m_lost; });
    return m_gamesDone.load() >= count;
}

void CBotClient::Leave() {
    if (IsOnline()) {
        // Back to the entrance: leaves the table (or the lobby) as a person's client does.
        RoomIn(nullptr, 0, nullptr);
    }
    Logout();
    m_link.reset();
}

// ---- sending -----------------------------------------------------------------------------------

bool CBotClient::SendRoom(uint16_t code, const void* data, int len) {
    // The room is read under the lock. A salon of 0 means no room has been entered yet, so nothing
    // is sent.
    int salon = 0;
    int table = 0;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        salon = m_salon;
        table = m_table;
    }
    if (salon == 0) return false;
    CCmnData out;
    if (!SvcMsg_AddRoomMessage(static_cast<uint8_t>(salon), static_cast<uint8_t>(table), code, data, len,
                               &out))
        return false;
    return Send(out);
}

bool CBotClient::Send(const CCmnData& records) {
    // Every outgoing message, including game data from the link, waits here for the pacer.
    m_pacer.Wait();
    return SendServiceData(records.Data(), records.Size());
}

bool CBotClient::SendChatLine(const std::string& utf8) {
    SSvcRoomChat chat;
    chat.userNo = GetUserNo();
    SvcMsg_SetText(chat.handleName, GetHandle());
    SvcMsg_SetText(chat.text, ToSjis(utf8));
    CCmnData payload;
    if (!SvcMsg_Encode(chat, &payload) || !SendRoom(ROOMMSG_CHAT, payload.Data(), payload.Size()))
        return false;
    // Only lines that were actually sent are counted.
    ++m_chatSent;
    return true;
}

// ---- the delivery thread -----------------------------------------------------------------------

void CBotClient::OnDisconnect(int) {
    // The error is GetLastErrorCode, which Describe reads.
    m_lost = true;
    // m_lost is set first so that waiters woken by Fail's notify see the loss.
    Fail("connection", Describe("the connection to the service was lost"));
}

void CBotClient::OnServiceData(int kind, const unsigned char* data, int size) {
    // Runs on the delivery thread. One packet may carry several records, and they are handled in
    // order.
    if (kind != kMahjongService) return;
    CSvcMsgReader reader(data, size);
    SSvcMsgRecord rec;
    while (reader.Next(&rec))
        HandleRecord(rec.code, rec.data, rec.len);
}

void CBotClient::HandleRecord(int32_t code, const uint8_t* data, int len) {
    if (code == SVCMSG_ROOM) {
        HandleRoom(data, len);
        return;
    }
    if (code == SVCMSG_SENT_AT) {
        // The game packet before it has been handled: its delay ends now.
        SSvcSentAt sent;
        if (!SvcMsg_Decode(data, len, &sent)) return;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The delay is the current time in microseconds since the epoch minus the sender's stamp.
        // Clock skew that makes it negative counts as 0; for example, a stamp of 1000 with a
        // current time of 1250 gives 250. Once kMaxDelays values are held, further ones are
        // dropped.
        const int64_t delay =
            std::chrono::duration_cast<std::chrono::microseconds>(now).count() - sent.micros;
        const std::lock_guard<std::mutex> guard(m_delayLock);
        if (m_delays.size() < kMaxDelays) m_delays.push_back(std::max<int64_t>(delay, 0));
        return;
    }
    bool awaited = false;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Only the awaited code, and only the first time it arrives, is accepted. Any other record
        // that is neither a room message nor a time stamp is dropped.
        awaited = code == m_awaited && !m_answered;
    }
    if (!awaited) return;
    // The room is set up before the answer is handed over, so that the room messages and game
    // packets right behind it find it.
    if (code == SVCMSG_ANS_JOIN_GAME || code == SVCMSG_ANS_WATCH_GAME) HandleEntryAnswer(code, data, len);
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_answer.assign(data, data + len);
        m_answered = true;
    }
    m_changed.notify_all();
}

std::vector<int64_t> CBotClient::GetPacketDelays() const {
    const std::lock_guard<std::mutex> guard(m_delayLock);
    return m_delays;
}

// Both entry answers are decoded and kept as SSvcRoomEntryAns. If decoding fails or the entry is
// refused, messages kept for that room are dropped and the room stays as it was.
void CBotClient::HandleEntryAnswer(int32_t code, const uint8_t* data, int len) {
    SSvcRoomEntryAns ans;
    const bool watch = code == SVCMSG_ANS_WATCH_GAME;
    bool ok = false;
    if (watch) {
        SSvcWatchGameAns w;
        ok = SvcMsg_Decode(data, len, &w);
        ans = w;
    } else {
        SSvcJoinGameAns j;
        ok = SvcMsg_Decode(data, len, &j);
        ans = j;
    }
    if (!ok || ans.result != 0) {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_early.clear();
        return;
    }
    DropLink();
    int entry = 0;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // The game ordinal for the table restarts only when the room changes, so re-entering the
        // same table keeps counting.
        if (m_salon != m_askSalon || m_table != m_askTable) m_tableGames = 0;
        m_salon = m_askSalon;
        m_table = m_askTable;
        // A spectator gets the watcher entry and a seated player gets the seat number from the
        // answer. The lobby gets 0, and a nonzero entry at a table means a game is already
        // running.
        m_entry = watch ? SVCMSG_ENTRY_WATCHER : (m_table != 0 ? ans.entry : 0);
        entry = m_entry;
        m_members.clear();
        for (const auto& m : ans.member)
            m_members.push_back(m.userNo);
        m_inGame = false;
        if (entry != 0) {
            // Watching, or seated again in a running game: the game is already on.
            SGame game;
            game.salon = m_salon;
            game.table = m_table;
            game.ordinal = ++m_tableGames;
            game.entry = entry;
            m_games.push_back(game);
            m_inGame = true;
        }
    }
    // Waking waiters lets VoteStart see the new member list.
    m_changed.notify_all();
    if (entry != 0) MakeLink(entry);
    // What came for this room ahead of the answer, in the order it came.
    std::vector<std::vector<uint8_t>> early;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // The swap empties m_early under the lock. The kept messages are then replayed without it:
        // the current room now equals the asked one, so HandleRoom processes them instead of
        // keeping them again.
        early.swap(m_early);
    }
    for (const auto& msg : early)
        HandleRoom(msg.data(), static_cast<int>(msg.size()));
}

void CBotClient::HandleRoom(const uint8_t* data, int len) {
    SSvcRoomMsg msg;
    if (!SvcMsg_Decode(data, len, &msg)) return;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // While an entry request is pending, messages for the asked room that is not yet the
        // current room are kept, up to kEarlyMax; any beyond that are dropped.
        const bool entering = (m_awaited == SVCMSG_ANS_JOIN_GAME || m_awaited == SVCMSG_ANS_WATCH_GAME) &&
                              !m_answered && msg.salonNo == m_askSalon && msg.takuNo == m_askTable;
        if (entering && (msg.salonNo != m_salon || msg.takuNo != m_table)) {
            // The service may tell of the table (a newcomer after this bot, the start) before
            // its answer to this bot's own entry: kept until the answer has set the room up.
            if (m_early.size() < kEarlyMax) m_early.emplace_back(data, data + len);
            return;
        }
        // Messages for other rooms, or any that arrive before a room has been entered, are
        // ignored.
        if (msg.salonNo != m_salon || msg.takuNo != m_table || m_salon == 0) return;
    }
    const int size = static_cast<int>(msg.data.size());
    const uint8_t* bytes = msg.data.data();
    switch (msg.code) {
        case ROOMMSG_INOUT: {
            SSvcRoomInOut io;
            if (!SvcMsg_Decode(bytes, size, &io)) return;
            {
                const std::lock_guard<std::mutex> guard(m_lock);
                // A departure removes the user number. An arrival first removes and then appends
                // it, so a repeated arrival leaves a single entry.
                for (int32_t gone : io.leave)
                    std::erase(m_members, gone);
                for (const auto& m : io.enter) {
                    std::erase(m_members, m.userNo);
                    m_members.push_back(m.userNo);
                }
            }
            m_changed.notify_all();
            break;
        }
        case ROOMMSG_CHAT: {
            SSvcRoomChat chat;
            // The bot's own lines, echoed back by the service, are not counted.
            if (SvcMsg_Decode(bytes, size, &chat) && chat.userNo != GetUserNo()) ++m_chatReceived;
            break;
        }
        case ROOMMSG_GAME_ENTRY: {
            SSvcUserList seats;
            if (SvcMsg_Decode(bytes, size, &seats)) StartGame(seats.userNo);
            break;
        }
        case ROOMMSG_GAME_RESULT: {
            SSvcRoomGameResult result;
            // Only the result naming this bot ends its game; results for the other seats are
            // ignored.
            if (SvcMsg_Decode(bytes, size, &result) && result.userNo == GetUserNo())
                FinishGame(result.userNo);
            break;
        }
        case ROOMMSG_GAME_DATA:
            // Game data reaches the link only while one exists, that is, while the bot is seated
            // or watching.
            if (m_link && size > 0) m_link->Receive(bytes, size);
            break;
        default:
            break;
    }
}

// The bot's entry is its index plus 1 among the first four seats. For example, with seats {7, 12,
// 5, 9} and user 5 the entry is 3; if the bot is not seated, the entry is 0. A game record is
// added either way, but m_inGame is set only for a seated bot.
void CBotClient::StartGame(const std::vector<int32_t>& seats) {
    const int32_t me = GetUserNo();
    int entry = 0;
    bool unfinished = false;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = 0; i < seats.size() && i < 4; ++i) {
            if (seats[i] == me) entry = static_cast<int>(i) + 1;
        }
        unfinished = m_inGame;
        m_entry = entry;
        SGame game;
        game.salon = m_salon;
        game.table = m_table;
        game.ordinal = ++m_tableGames;
        game.entry = entry;
        for (size_t i = 0; i < seats.size() && i < 4; ++i)
            game.userByEntry[i] = seats[i];
        m_games.push_back(game);
        m_inGame = entry != 0;
    }
    // The problem is reported after the lock is released, because Fail takes the lock itself.
    if (unfinished) Fail("game", "a game started before the result of the last one came");
    // The old link is dropped before a new one is made, so the new game's packets reach a fresh
    // link.
    DropLink();
    if (entry != 0) MakeLink(entry);
}

// Marks the result on the last game and checks the end flags that OnGameEnd set. An early or
// stopped game is reported, but it still counts as done.
void CBotClient::FinishGame(int32_t) {
    std::string problem;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (!m_inGame || m_games.empty()) {
            problem = "a game result came without a game";
        } else {
            SGame& game = m_games.back();
            game.result = true;
            if (!game.ended)
                problem = "the result of game " + std::to_string(game.ordinal) + " came before its end";
            else if (!game.complete)
                problem = "game " + std::to_string(game.ordinal) + " was stopped before its end";
            m_inGame = false;
            m_entry = 0;
            ++m_gamesDone;
        }
    }
    if (!problem.empty()) Fail("game", problem);
    m_changed.notify_all();
    DropLink();
    // The farewell is sent after the link is dropped, and still while the bot is in the room.
    if (m_settings.chat) SendChatLine(kFarewell);
}

void CBotClient::MakeLink(int entry) {
    CBotGameObserver* observer = this;
    // The link sends its data back as ROOMMSG_GAME_DATA through SendRoom, so it passes the pacer.
    // The callback captures `this`, so the link must not outlive the client; the destructor and
    // Leave reset it.
    m_link = std::make_unique<CBotGameLink>(
        entry, m_settings.character, m_detail, m_settings.fast, observer,
        [this](const void* data, int len) { return SendRoom(ROOMMSG_GAME_DATA, data, len); });
}

void CBotClient::DropLink() {
    m_link.reset();
}

// ---- what the game client tells -----------------------------------------------------------------

void CBotClient::OnHandEnd() {
    // m_hands counts hands across all games. A spectator with no game in progress starts a new
    // record here.
    const int hands = ++m_hands;
    bool watching = false;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        watching = m_entry == SVCMSG_ENTRY_WATCHER;
        if (watching && !m_inGame) {
            // A spectator who stays sees the table's next game without a seat order.
            SGame game;
            game.salon = m_salon;
            game.table = m_table;
            game.ordinal = ++m_tableGames;
            game.entry = m_entry;
            m_games.push_back(game);
            m_inGame = true;
        }
        if (m_inGame && !m_games.empty()) ++m_games.back().hands;
    }
    // Now and then a line, from the players (a spectator keeps quiet).
    if (m_settings.chat && !watching && (hands + GetUserNo()) % 3 == 0)
        SendChatLine(kHandLines[(hands / 3) % std::size(kHandLines)]);
}

void CBotClient::OnGameEnd(const int32_t pointByEntry[4], bool complete) {
    // Who sat where, as the spectator's client knows it. Read before taking the lock: the client
    // control's lock is held around sends, which take this bot's lock.
    int32_t seated[4] = {};
    const bool watching = m_link && m_link->GetEntry() == SVCMSG_ENTRY_WATCHER;
    if (watching && m_link->GetClient()) {
        for (int e = 1; e <= 4; ++e) {
            const stWBNSVC_TAKUMEMBER_DETAIL* info = m_link->GetClient()->GetMemberInfo(e);
            seated[e - 1] = info ? info->userNo : 0;
        }
    }
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // An end with no game in progress is ignored without an error.
        if (!m_inGame || m_games.empty()) return;
        SGame& game = m_games.back();
        game.ended = true;
        game.complete = complete;
        std::copy(pointByEntry, pointByEntry + 4, game.pointByEntry);
        // A seated bot's game is counted later, in FinishGame; a spectator's game is counted here,
        // because a spectator gets no result of its own.
        if (watching) {
            // A spectator gets no result of its own: the game end is the end.
            std::copy(seated, seated + 4, game.userByEntry);
            m_inGame = false;
            ++m_gamesDone;
        }
    }
    if (watching) {
        if (!complete) Fail("game", "the watched game was stopped before its end");
        m_changed.notify_all();
    }
}
