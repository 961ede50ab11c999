/*
 * Runs the user-service protocol on each client connection. OnConnOpen gives the connection a
 * session with its own serial queue on the storage pool, OnConnMessage sends each form to its
 * handler by form kind, and OnConnClosed removes the session from its room and the user table. The
 * session state moves from Connected through LoggingIn to LoggedIn, and then to InService, where
 * service data is accepted. Blocking work runs on a pool between BeginWork and EndWork, and its
 * result is posted back with conn->Post, where the session is updated. m_users, guarded by
 * m_usersMutex, maps each user number to that user's latest connection.
 */
#include "SvcService.h"

#include <chrono>
#include <cstring>

#include "CmnSjis.h"
#include "NetFrame.h"
#include "SvcConnection.h"
#include "SvcLimits.h"
#include "SvcLog.h"
#include "SvcMsg.h"
#include "SvcSession.h"
#include "SvcStorage.h"
#include "SvcText.h"
#include "SvcTexts.h"
#include "SvcWorkPool.h"

namespace {

// The size the clients want of the information block of a version refusal, and where its text
// starts: the download address comes first, in a field of its own.
constexpr size_t kVersionInfoMin = 5254;
// The update URL gets the bytes before this offset, at most 127 of them plus a zero, and the
// update notice starts here.
constexpr size_t kVersionInfoText = 128;

// Used only for log lines. An id that does not convert is logged as "?".
std::string Printable(const std::string& sjis) {
    return CmnSjisToUtf8(sjis).value_or("?");
}

}  // namespace

// m_messages is given m_rooms and m_tables. Both are declared before it, so they are built before
// it.
CSvcService::CSvcService(CSvcStorage& storage, CSvcWorkPool& loginPool, CSvcWorkPool& storagePool,
                         const SSvcServiceConfig& config)
    : m_storage(storage),
      m_loginPool(loginPool),
      m_storagePool(storagePool),
      m_config(config),
      m_accounts(storage, config.hashCost),
      m_tables(storage, CSvcTables::SConfig{config.fast, config.logDir, config.reentryHost, 2}),
      m_messages(storage, config, m_rooms, m_tables) {}

CSvcService::~CSvcService() = default;

// Steady clock time is only meaningful as a difference, which is how the log-in throttle uses it.
int64_t CSvcService::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

size_t CSvcService::GetUserCount() const {
    const std::lock_guard<std::mutex> lock(m_usersMutex);
    return m_users.size();
}

void CSvcService::OnConnOpen(const Conn& conn) {
    // Each session gets its own serial queue over the shared storage pool, so one user's storage
    // work runs in the order it was posted.
    conn->SetContext(std::make_shared<CSvcSession>(std::make_shared<CSvcSerialQueue>(m_storagePool)));
}

void CSvcService::OnConnClosed(const Conn& conn, int reason) {
    const Session s = std::static_pointer_cast<CSvcSession>(conn->GetContext());
    // A userNo of 0 means the connection never logged in, so there is no room or user entry to
    // undo.
    if (!s || s->userNo == 0) return;
    m_messages.LeaveRoom(*s, conn->GetId());
    {
        const std::lock_guard<std::mutex> lock(m_usersMutex);
        const auto it = m_users.find(s->userNo);
        if (it != m_users.end()) {
            const auto current = it->second.lock();
            // The entry is erased only if it still points to this connection or to a dead one. A
            // newer log-in that has already taken the slot must keep it when the replaced
            // connection closes.
            if (!current || current == conn) m_users.erase(it);
        }
    }
    CSvcLog::Note("user " + std::to_string(s->userNo) + " left (" + SvcCloseReasonText(reason) + ")");
}

void CSvcService::OnConnMessage(const Conn& conn, const uint8_t* p, int len) {
    const Session s = std::static_pointer_cast<CSvcSession>(conn->GetContext());
    if (!s) return;
    switch (CUsrProtocol::PeekForm(p, len)) {
        case USRFORM_LOGIN:
            Login(conn, s, p, len);
            return;
        case USRFORM_RESUME: {
            SUsrResume req;
            if (!CUsrProtocol::DecodeResume(p, len, &req)) break;
            // One service serves everything: there is no other server to come from.
            RefuseSession(conn, req.serial, USRANS_TICKET, ESvcText::NoTicket, SVC_CLOSE_NORMAL);
            return;
        }
        case USRFORM_SET_HANDLE:
            SetHandle(conn, s, p, len);
            return;
        case USRFORM_SERVICE_IN:
            ServiceIn(conn, s, p, len);
            return;
        case USRFORM_ROOM_IN:
            RoomIn(conn, s, p, len);
            return;
        case USRFORM_TICKET: {
            SUsrTicket req;
            if (!CUsrProtocol::DecodeTicket(p, len, &req)) break;
            SUsrAnswer ans;
            ans.serial = req.serial;
            // A ticket is never granted. A logged-in session is told it is busy, and any other
            // state gets a state error.
            const bool in =
                s->state == CSvcSession::EState::LoggedIn || s->state == CSvcSession::EState::InService;
            ans.code = in ? USRANS_BUSY : USRANS_STATE;
            ans.message = CSvcTexts::Get(in ? ESvcText::NoTicket : ESvcText::State);
            SendAnswer(conn, ans);
            return;
        }
        case USRFORM_LOGOUT:
            if (!CUsrProtocol::DecodeLogout(p, len)) break;
            conn->Close(SVC_CLOSE_NORMAL);
            return;
        case USRFORM_SERVICE_DATA:
            ServiceData(conn, s, p, len);
            return;
        default:
            break;
    }
    // Every break above ends here: an unknown form, or a form that does not decode, ends the
    // connection.
    Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
}

// ---- log-in ----

void CSvcService::Login(const Conn& conn, const Session& s, const uint8_t* p, int len) {
    SUsrLogin req;
    // The serial is unknown when the form does not decode, so the refusal carries 0.
    if (!CUsrProtocol::DecodeLogin(p, len, &req)) {
        RefuseSession(conn, 0, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    // Refuses a second log-in on the same connection, including one sent while the first is still
    // being checked.
    if (s->state != CSvcSession::EState::Connected) {
        RefuseSession(conn, req.serial, USRANS_STATE, ESvcText::State, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    if (req.protocol != kUsrProtocolVersion) {
        RefuseSession(conn, req.serial, USRANS_PROTOCOL, ESvcText::Protocol, SVC_CLOSE_NORMAL);
        return;
    }
    // A minVersion of 0 turns the version check off.
    if (m_config.minVersion != 0 && req.programVersion < m_config.minVersion) {
        SUsrSessionAnswer ans;
        ans.serial = req.serial;
        ans.code = USRANS_VERSION;
        ans.message = CSvcTexts::Get(ESvcText::Version);
        // The block is zero-filled and at least kVersionInfoMin bytes long. It grows only for a
        // long notice: a notice of 6000 bytes gives 128 + 6000 + 1 = 6129 bytes, which keeps a
        // terminating zero after the notice.
        ans.info.assign(std::max(kVersionInfoMin, kVersionInfoText + m_config.updateNotice.size() + 1), 0);
        std::memcpy(ans.info.data(), m_config.updateUrl.data(),
                    std::min(m_config.updateUrl.size(), kVersionInfoText - 1));
        std::memcpy(ans.info.data() + kVersionInfoText, m_config.updateNotice.data(),
                    m_config.updateNotice.size());
        UsrBytes form;
        if (CUsrProtocol::EncodeSessionAnswer(ans, &form))
            conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
        conn->Finish(SVC_CLOSE_NORMAL);
        return;
    }
    const std::string& address = conn->GetPeerAddress();
    // The throttle is checked before any password work is queued. Only a bad password, handled in
    // LoginChecked, counts as a failure.
    if (m_throttle.GetDelay(req.id, address, NowMs()) > 0) {
        CSvcLog::Note("log-in of '" + Printable(req.id) + "' from " + address + " throttled");
        RefuseSession(conn, req.serial, USRANS_THROTTLED, ESvcText::Throttled, SVC_CLOSE_NORMAL);
        return;
    }
    if (!conn->BeginWork()) return;
    // LoggingIn makes the state check above refuse further log-in forms while the password check
    // runs.
    s->state = CSvcSession::EState::LoggingIn;
    s->idSjis = req.id;
    // Runs on the log-in pool. Each storage step runs only if the previous status was good, and
    // the first failing status is the one passed on.
    const bool queued = m_loginPool.Post([this, conn, s, req] {
        int32_t userNo = 0;
        SSvcUser user;
        stWBNSVC_TAKUMEMBER_DETAIL detail{};
        SSvcStatus st = m_accounts.CheckLogin(req.id, req.password, &userNo);
        if (st) st = m_storage.GetUser(userNo, &user);
        if (st) st = m_storage.GetMemberDetail(userNo, &detail);
        // The result goes back to the connection with conn->Post. EndWork comes after that post,
        // which balances the BeginWork above.
        conn->Post([this, conn, s, st, user, detail, serial = req.serial] {
            LoginChecked(conn, s, st, user, detail, serial);
        });
        conn->EndWork();
    });
    // If the pool refuses the job, EndWork still balances BeginWork and the client is told the
    // service is busy.
    if (!queued) {
        conn->EndWork();
        RefuseSession(conn, req.serial, USRANS_BUSY, ESvcText::Busy, SVC_CLOSE_SHUTDOWN);
    }
}

void CSvcService::LoginChecked(const Conn& conn, const Session& s, const SSvcStatus& st, const SSvcUser& user,
                               const stWBNSVC_TAKUMEMBER_DETAIL& detail, uint32_t serial) {
    const std::string& address = conn->GetPeerAddress();
    if (!st) {
        int32_t code = USRANS_BUSY;
        ESvcText text = ESvcText::Busy;
        // Only a bad password feeds the throttle. A storage error other than a disabled account is
        // logged as a failure and answered as busy.
        if (st.error == SVC_ERR_BAD_PASSWORD) {
            m_throttle.OnFailure(s->idSjis, address, NowMs());
            code = USRANS_BAD_LOGIN;
            text = ESvcText::BadLogin;
        } else if (st.error == SVC_ERR_DISABLED) {
            code = USRANS_DISABLED;
            text = ESvcText::Disabled;
        } else {
            CSvcLog::Fail("log-in of '" + Printable(s->idSjis) + "': " + st.message);
        }
        CSvcLog::Note("log-in of '" + Printable(s->idSjis) + "' from " + address + " refused: " + st.message);
        // The state returns to Connected before the refusal.
        s->state = CSvcSession::EState::Connected;
        RefuseSession(conn, serial, code, text, SVC_CLOSE_NORMAL);
        return;
    }
    // A successful log-in clears the throttle record for this id.
    m_throttle.OnSuccess(s->idSjis);
    s->userNo = user.userNo;
    s->handleSjis = CSvcTexts::ToSjis(user.handle);
    s->detail = detail;
    s->state = CSvcSession::EState::LoggedIn;
    conn->SetAuthenticated();

    // The slot is swapped under the lock, but the old connection's Bye is sent after the lock is
    // released.
    Conn replaced;
    {
        const std::lock_guard<std::mutex> lock(m_usersMutex);
        std::weak_ptr<CSvcConnection>& slot = m_users[user.userNo];
        replaced = slot.lock();
        slot = conn;
    }
    if (replaced && replaced != conn)
        Bye(replaced, USRANS_LOGGED_IN_ELSEWHERE, ESvcText::ElsewhereLogin, SVC_CLOSE_REPLACED);

    SUsrSessionAnswer ans;
    ans.serial = serial;
    ans.code = USRANS_OK;
    ans.userNo = user.userNo;
    ans.keepAliveMs = m_config.keepAliveMs;
    ans.handle = s->handleSjis;
    // The notice is sent, zero-terminated, only when one is configured.
    if (!m_config.notice.empty()) {
        ans.info.assign(m_config.notice.begin(), m_config.notice.end());
        ans.info.push_back(0);
    }
    UsrBytes form;
    if (CUsrProtocol::EncodeSessionAnswer(ans, &form))
        conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
    CSvcLog::Note("user " + std::to_string(user.userNo) + " ('" + user.loginId + "') logged in from " +
                  address);
}

void CSvcService::SetHandle(const Conn& conn, const Session& s, const uint8_t* p, int len) {
    SUsrSetHandle req;
    if (!CUsrProtocol::DecodeSetHandle(p, len, &req)) {
        Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    SUsrAnswer ans;
    ans.serial = req.serial;
    auto refuse = [&](int32_t code, ESvcText text) {
        ans.code = code;
        ans.message = CSvcTexts::Get(text);
        SendAnswer(conn, ans);
    };
    // A handle can be set only after log-in, and only once per session.
    if (s->state != CSvcSession::EState::LoggedIn && s->state != CSvcSession::EState::InService) {
        refuse(USRANS_STATE, ESvcText::State);
        return;
    }
    if (!s->handleSjis.empty()) {
        refuse(USRANS_HANDLE_SET, ESvcText::HandleSet);
        return;
    }
    // The handle is converted to UTF-8 and checked before any storage work is queued, so a bad
    // name never reaches storage.
    const std::optional<std::string> utf8 = CmnSjisToUtf8(req.handle);
    if (!utf8 || !CSvcText::CheckHandle(*utf8)) {
        refuse(USRANS_HANDLE_REFUSED, ESvcText::HandleRefused);
        return;
    }
    if (!conn->BeginWork()) return;
    const int32_t userNo = s->userNo;
    const std::string handle = *utf8;
    // The lambda is mutable because it fills in ans.code and ans.message from the storage result.
    const bool queued = s->Work().Post([this, conn, s, userNo, handle, ans]() mutable {
        const SSvcStatus st = m_storage.SetHandle(userNo, handle);
        stWBNSVC_TAKUMEMBER_DETAIL detail{};
        // The member details are reloaded only after a successful set. If the reload fails, the
        // session keeps its old details.
        const bool reloaded = st && m_storage.GetMemberDetail(userNo, &detail);
        ans.code = st                              ? USRANS_OK
                   : st.error == SVC_ERR_DUPLICATE ? USRANS_HANDLE_TAKEN
                   : st.error == SVC_ERR_INVALID   ? USRANS_HANDLE_REFUSED
                                                   : USRANS_BUSY;
        if (!st) {
            ans.message = CSvcTexts::Get(st.error == SVC_ERR_DUPLICATE ? ESvcText::HandleTaken
                                         : st.error == SVC_ERR_INVALID ? ESvcText::HandleRefused
                                                                       : ESvcText::Busy);
        }
        // The session learns its name before the client hears it is set, so that the client's
        // next request already sees it.
        conn->Post([this, conn, s, st, handle, reloaded, detail, ans] {
            if (st) {
                // The session stores the canonical form of the handle, converted back to
                // Shift-JIS, not the text as the client typed it.
                s->handleSjis = CSvcTexts::ToSjis(CSvcText::Canonical(handle));
                if (reloaded) s->detail = detail;
                CSvcLog::Note("user " + std::to_string(s->userNo) + " chose the handle name '" + handle +
                              "'");
            }
            SendAnswer(conn, ans);
        });
        conn->EndWork();
    });
    // A refused queue gets a busy answer, and the connection stays open.
    if (!queued) {
        conn->EndWork();
        refuse(USRANS_BUSY, ESvcText::Busy);
    }
}

// ---- the service ----

void CSvcService::ServiceIn(const Conn& conn, const Session& s, const uint8_t* p, int len) {
    SUsrServiceIn req;
    if (!CUsrProtocol::DecodeServiceIn(p, len, &req)) {
        Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    SUsrAnswer ans;
    ans.serial = req.serial;
    // Entry needs LoggedIn and a handle. A logged-in session without a handle hears NoHandle, and
    // any other state, including InService, hears State, so a second entry is refused.
    if (s->state != CSvcSession::EState::LoggedIn || s->handleSjis.empty()) {
        ans.code = USRANS_STATE;
        ans.message =
            CSvcTexts::Get(s->state == CSvcSession::EState::LoggedIn ? ESvcText::NoHandle : ESvcText::State);
        SendAnswer(conn, ans);
        return;
    }
    if (req.service != kUsrServiceMahjong) {
        ans.code = USRANS_NO_SERVICE;
        ans.message = CSvcTexts::Get(ESvcText::NoService);
        SendAnswer(conn, ans);
        return;
    }
    s->state = CSvcSession::EState::InService;
    // The first message is read as if it had arrived as service data after the entry; its
    // answers travel in the entry's answer.
    CCmnData immediate;
    std::vector<std::vector<uint8_t>> stored;
    // mayBeEmpty is true here, so an entry may carry no records at all.
    if (!SplitRecords(conn, s, req.first.data(), static_cast<int>(req.first.size()), true, &immediate,
                      &stored)) {
        Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    CSvcLog::Note("user " + std::to_string(s->userNo) + " entered the service");
    // The memory answers already in immediate become RunStored's starting answers, so both kinds
    // of answer travel in the one entry answer. With no storage records, the answer is sent at
    // once.
    RunStored(
        conn, s, std::move(stored),
        [this, conn, serial = req.serial](CCmnData& answers) {
            SUsrAnswer a;
            a.serial = serial;
            a.code = USRANS_OK;
            if (answers.Size() > 0) a.data.assign(answers.Data(), answers.Data() + answers.Size());
            SendAnswer(conn, a);
        },
        std::move(immediate));
}

void CSvcService::RoomIn(const Conn& conn, const Session& s, const uint8_t* p, int len) {
    SUsrRoomIn req;
    if (!CUsrProtocol::DecodeRoomIn(p, len, &req)) {
        Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    SUsrAnswer ans;
    ans.serial = req.serial;
    // The entrance room is the only room entered this way; salons and tables are entered with
    // the service's own requests.
    if (s->state != CSvcSession::EState::InService || !req.room.empty()) {
        ans.code = USRANS_STATE;
        ans.message = CSvcTexts::Get(ESvcText::State);
    } else {
        m_messages.LeaveRoom(*s, conn->GetId());
        ans.code = USRANS_OK;
    }
    SendAnswer(conn, ans);
}

void CSvcService::ServiceData(const Conn& conn, const Session& s, const uint8_t* p, int len) {
    SUsrServiceData req;
    // A decode failure, a wrong state or a wrong data kind ends the connection instead of getting
    // an answer.
    if (!CUsrProtocol::DecodeServiceData(p, len, &req) || s->state != CSvcSession::EState::InService ||
        req.kind != kUsrKindMahjong) {
        Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    CCmnData immediate;
    std::vector<std::vector<uint8_t>> stored;
    if (!SplitRecords(conn, s, req.data.data(), static_cast<int>(req.data.size()), false, &immediate,
                      &stored)) {
        Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
        return;
    }
    // Memory answers go out in their own form first. Answers to storage requests follow later in a
    // second form, so one request form can bring two replies.
    if (immediate.Size() > 0) SendServiceData(conn, immediate);
    if (!stored.empty()) {
        RunStored(
            conn, s, std::move(stored),
            [this, conn](CCmnData& answers) {
                if (answers.Size() > 0) SendServiceData(conn, answers);
            },
            CCmnData());
    }
}

bool CSvcService::SplitRecords(const Conn& conn, const Session& s, const uint8_t* data, int len,
                               bool mayBeEmpty, CCmnData* immediate,
                               std::vector<std::vector<uint8_t>>* stored) {
    CSvcMsgReader reader(data, len);
    SSvcMsgRecord rec;
    int count = 0;
    while (reader.Next(&rec)) {
        // The count is checked before the record is handled. With a limit of 16, the 17th record
        // fails the form, but the memory records before it have already been handled.
        if (++count > m_config.maxRecordsPerForm) return false;
        // Storage requests are encoded again as whole records, so the queued work can read each
        // one with its own reader.
        if (CSvcMessages::NeedsStorage(rec.code)) {
            CCmnData copy;
            SvcMsg_AddRecord(rec.code, rec.data, rec.len, &copy);
            stored->emplace_back(copy.Data(), copy.Data() + copy.Size());
        } else if (m_messages.HandleMemory(*s, conn, rec, immediate) == CSvcMessages::EResult::Malformed) {
            return false;
        }
    }
    // Every byte must belong to a whole record.
    return reader.GetRemaining() == 0 && (count > 0 || mayBeEmpty);
}

void CSvcService::RunStored(const Conn& conn, const Session& s, std::vector<std::vector<uint8_t>> recs,
                            std::function<void(CCmnData&)> done, CCmnData answers) {
    // With no storage records, done runs at once on the current thread with the answers gathered
    // so far.
    if (recs.empty()) {
        done(answers);
        return;
    }
    if (!conn->BeginWork()) return;
    const int32_t userNo = s->userNo;
    const bool queued =
        s->Work().Post([this, conn, s, userNo, recs = std::move(recs), done, answers]() mutable {
            CSvcMessages::SEffects effects;
            for (const std::vector<uint8_t>& bytes : recs) {
                CSvcMsgReader reader(bytes.data(), static_cast<int>(bytes.size()));
                SSvcMsgRecord rec;
                // The first malformed stored record stops the rest and ends the connection. done
                // is not called, so the answers gathered so far are not sent.
                if (!reader.Next(&rec) || m_messages.HandleStored(userNo, rec, &answers, &effects) ==
                                              CSvcMessages::EResult::Malformed) {
                    Bye(conn, USRANS_MALFORMED, ESvcText::Malformed, SVC_CLOSE_BAD_REQUEST);
                    conn->EndWork();
                    return;
                }
            }
            if (effects.detailChanged) {
                // A changed member detail is applied to the session through conn->Post, not from
                // the queue's thread.
                conn->Post([s, detail = effects.detail] { s->detail = detail; });
            }
            // done runs inside the queued work, so its sends start from the storage queue and not
            // from the connection.
            done(answers);
            conn->EndWork();
        });
    // If the queue refuses the job, EndWork still balances BeginWork and the client gets a
    // shutdown Bye.
    if (!queued) {
        conn->EndWork();
        Bye(conn, USRANS_SHUTDOWN, ESvcText::Shutdown, SVC_CLOSE_SHUTDOWN);
    }
}

// ---- sending ----

void CSvcService::RefuseSession(const Conn& conn, uint32_t serial, int32_t code, ESvcText text, int reason) {
    SUsrSessionAnswer ans;
    ans.serial = serial;
    ans.code = code;
    ans.message = CSvcTexts::Get(text);
    UsrBytes form;
    if (CUsrProtocol::EncodeSessionAnswer(ans, &form))
        conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
    // Finish comes after Send so the refusal goes out first. The connection is finished even when
    // the answer fails to encode.
    conn->Finish(reason);
}

void CSvcService::SendAnswer(const Conn& conn, const SUsrAnswer& answer) {
    UsrBytes form;
    // If the answer fails to encode, the failure is logged, nothing is sent and the connection
    // stays open.
    if (CUsrProtocol::EncodeAnswer(answer, &form)) {
        conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
    } else {
        CSvcLog::Fail("an answer of " + std::to_string(answer.data.size()) + " bytes cannot be sent");
    }
}

void CSvcService::SendServiceData(const Conn& conn, const CCmnData& records) {
    UsrBytes form;
    // The records are always sent as mahjong service data. If encoding fails, the failure is
    // logged and nothing is sent.
    if (CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form)) {
        conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
    } else {
        CSvcLog::Fail("service data of " + std::to_string(records.Size()) + " bytes cannot be sent");
    }
}

void CSvcService::Bye(const Conn& conn, int32_t code, ESvcText text, int reason) {
    SUsrBye bye;
    bye.code = code;
    bye.message = CSvcTexts::Get(text);
    UsrBytes form;
    if (CUsrProtocol::EncodeBye(bye, &form))
        conn->Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
    // As with RefuseSession, the connection is finished even if the Bye fails to encode.
    conn->Finish(reason);
}
