/*
 * Runs the client side of a user-service session over CUsrConnection. Blocking calls encode a
 * form, register it as the one pending request, send it, and wait on m_answered. A receive thread
 * then matches the answer by connection, form and serial, or the connection closes. m_lock guards
 * the session state; m_callLock lets one blocking call run at a time; m_deliverLock keeps service
 * data and disconnect notices from overlapping Logout. Ended connections stay in m_retired until
 * their threads finish.
 */
#include "ZELUsrCltIF.h"

#include <cstring>

#include "UsrConnection.h"
#include "ZELNet_TCPErrors.h"
#include "ZELNet_TLSContext.h"

// The single outstanding request. It is set to done by exactly one of these: a matching answer,
// HandleClosed for its connection, or Logout. The waiter then takes it out of m_pending.
struct CZELUsrCltIF::SPending {
    CUsrConnection* conn = nullptr;
    uint16_t form = 0;
    uint32_t serial = 0;
    bool done = false;
    int error = 0;
    SUsrSessionAnswer session;
    SUsrAnswer answer;
};

namespace {

// Log-in, resume and service entry answer with codes 0-99 when the session goes on.
bool SessionGoesOn(int code) {
    return code >= 0 && code <= 99;
}

size_t TextLength(const char* text, size_t max) {
    // Counting up to max+1 lets an over-long text show as too long without reading past it: a
    // 20-character id with max 11 gives 12 and is refused.
    return text ? strnlen(text, max + 1) : 0;
}

}  // namespace

CZELUsrCltIF::CZELUsrCltIF() : m_programVersion(WBN_PROGRAM_VERSION) {}

CZELUsrCltIF::~CZELUsrCltIF() {
    // Logout first moves the current connection into m_retired. Each retired connection is then
    // failed and waited for without limit, because its thread still calls HandleClosed on this
    // object.
    Logout();
    std::vector<std::shared_ptr<CUsrConnection>> all;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        all.swap(m_retired);
    }
    // Every connection thread makes its last call into this object before it ends.
    for (const auto& conn : all) {
        conn->Fail(ZELNET_TCP_OK);
        conn->WaitEnded(-1);
    }
}

// ---- Settings ----

bool CZELUsrCltIF::SetServer(const char* host, unsigned short port) {
    if (!host || !*host || port == 0) return Fail(ZELUSRCLT_ARGUMENT);
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_host = host;
    m_port = port;
    return true;
}

bool CZELUsrCltIF::SetTrust(const char* caFile) {
    auto tls = CZELNet_TLSContext::ClientFromFile(caFile && *caFile ? caFile : nullptr);
    if (!tls) return Fail(ZELUSRCLT_TRUST);
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_tls = std::move(tls);
    return true;
}

void CZELUsrCltIF::SetTrustContext(std::shared_ptr<const CZELNet_TLSContext> tls) {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_tls = std::move(tls);
}

void CZELUsrCltIF::SetProgramVersion(uint32_t version) {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_programVersion = version;
}

void CZELUsrCltIF::SetAnswerTimeout(int ms) {
    // Zero or negative becomes 1 ms, so the wait in Request always has a positive limit.
    m_answerTimeoutMs = ms > 0 ? ms : 1;
}

void CZELUsrCltIF::SetConnectTimeout(int ms) {
    m_connectTimeoutMs = ms > 0 ? ms : 1;
}

// ---- State ----

bool CZELUsrCltIF::IsOnline() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_conn != nullptr;
}

std::string CZELUsrCltIF::GetHandle() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handle;
}

int CZELUsrCltIF::GetAnswerCode() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_answerCode;
}

const char* CZELUsrCltIF::GetAnswerMsg() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_answerMsg.c_str();
}

int CZELUsrCltIF::GetInfo(CCmnData* out) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (out) out->Set(m_info.data(), static_cast<int>(m_info.size()));
    return static_cast<int>(m_info.size());
}

int CZELUsrCltIF::GetByeCode() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_byeCode;
}

std::string CZELUsrCltIF::GetByeMsg() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_byeMsg;
}

// ---- Helpers ----

bool CZELUsrCltIF::Fail(int error) {
    m_lastError = error;
    return false;
}

bool CZELUsrCltIF::CanWait() {
    // On a receive thread, a blocking call would wait for an answer that only that same thread
    // could deliver.
    if (!CUsrConnection::OnReceiveThread()) return true;
    return Fail(ZELUSRCLT_STATE);
}

std::shared_ptr<CUsrConnection> CZELUsrCltIF::Current() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_conn;
}

std::shared_ptr<CUsrConnection> CZELUsrCltIF::NewConnection() {
    return std::make_shared<CUsrConnection>(
        [this](CUsrConnection* conn, const uint8_t* form, int len) { HandleForm(conn, form, len); },
        [this](CUsrConnection* conn, int error) { HandleClosed(conn, error); });
}

int CZELUsrCltIF::Open(const std::shared_ptr<CUsrConnection>& conn, const std::string& host, uint16_t port) {
    std::shared_ptr<const CZELNet_TLSContext> tls;
    {
        std::lock_guard<std::mutex> guard(m_settingsLock);
        tls = m_tls;
    }
    // Without a configured context, a client context built without a CA file is used.
    if (!tls) tls = CZELNet_TLSContext::ClientFromFile(nullptr);
    if (!tls) return ZELUSRCLT_TRUST;
    {
        // Logout ends a connection that is still being opened.
        std::lock_guard<std::mutex> guard(m_lock);
        m_opening = conn;
    }
    int error = conn->Open(host, port, tls, m_connectTimeoutMs);
    // A failed Start records its error on the connection, and that error is taken here.
    if (error == 0 && !conn->Start()) error = conn->GetError();
    std::lock_guard<std::mutex> guard(m_lock);
    // Logout may already have taken m_opening and aborted it; it is only cleared when it is still
    // this connection.
    if (m_opening == conn) m_opening.reset();
    if (error != 0) {
        // A connection that failed to open still has a thread to end or an object to release, so
        // it waits in m_retired.
        m_retired.push_back(conn);
    } else if (conn->GetError() != 0) {
        // Logout came as the connection was being opened.
        error = conn->GetError();
    }
    return error;
}

int CZELUsrCltIF::Request(const std::shared_ptr<CUsrConnection>& conn, const UsrBytes& form,
                          uint16_t answerForm, uint32_t serial) {
    std::unique_lock<std::mutex> guard(m_lock);
    // Replaces any earlier pending request. Callers hold m_callLock, so there is only one at a
    // time.
    m_pending = std::make_unique<SPending>();
    m_pending->conn = conn.get();
    m_pending->form = answerForm;
    m_pending->serial = serial;
    // m_lock is released while sending so that the receive thread can take it if an answer arrives
    // at once.
    guard.unlock();
    // Registered before sending: an answer or a close can only come after it.
    const int sent = conn->SendForm(form);
    guard.lock();
    if (sent != 0) {
        m_pending.reset();
        return sent;
    }
    // On success, m_pending stays set with its result; the caller moves it out. On failure or
    // timeout, it is reset here.
    const bool answered = m_answered.wait_for(guard, std::chrono::milliseconds(m_answerTimeoutMs.load()),
                                              [this] { return m_pending->done; });
    if (!answered) {
        m_pending.reset();
        return ZELUSRCLT_TIMEOUT;
    }
    return m_pending->error;
}

void CZELUsrCltIF::KeepAnswer(int code, const std::string& message, const UsrBytes& info) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_answerCode = code;
    m_answerMsg = message;
    m_info = info;
}

void CZELUsrCltIF::ReleaseRetired() {
    std::lock_guard<std::mutex> guard(m_lock);
    // WaitEnded(0) does not block. Only connections whose thread has ended are dropped, and their
    // last reference may go with them.
    std::erase_if(m_retired, [](const std::shared_ptr<CUsrConnection>& conn) { return conn->WaitEnded(0); });
}

// ---- Session ----

bool CZELUsrCltIF::Login(const char* id, const char* password) {
    // Checked before m_callLock, so a receive thread is refused instead of blocking behind another
    // call.
    if (!CanWait()) return false;
    std::lock_guard<std::mutex> call(m_callLock);
    ReleaseRetired();
    if (IsOnline()) return Fail(ZELUSRCLT_STATE);
    SUsrLogin login;
    const size_t idLen = TextLength(id, kUsrMaxId);
    const size_t passwordLen = TextLength(password, kUsrMaxPassword);
    if (idLen < 1 || idLen > kUsrMaxId || passwordLen < 1 || passwordLen > kUsrMaxPassword)
        return Fail(ZELUSRCLT_ARGUMENT);
    login.id.assign(id, idLen);
    login.password.assign(password, passwordLen);
    std::string host;
    uint16_t port;
    {
        std::lock_guard<std::mutex> guard(m_settingsLock);
        host = m_host;
        port = m_port;
        login.programVersion = m_programVersion;
    }
    if (host.empty()) return Fail(ZELUSRCLT_NOSERVER);
    // Cleared only after the arguments and settings have passed, so an earlier failure keeps its
    // own error.
    m_lastError = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_byeCode = 0;
        m_byeMsg.clear();
    }
    const auto conn = NewConnection();
    int error = Open(conn, host, port);
    if (error != 0) return Fail(error);
    login.serial = NextSerial();
    UsrBytes form;
    CUsrProtocol::EncodeLogin(login, &form);
    error = Request(conn, form, USRFORM_SESSION_ANS, login.serial);
    std::unique_lock<std::mutex> guard(m_lock);
    std::unique_ptr<SPending> pending = std::move(m_pending);
    // HandleForm makes this connection current only for codes 0-99. A refused login therefore
    // still returns true with its code kept; IsOnline and GetAnswerCode tell the two apart.
    const bool loggedIn = m_conn == conn;
    if (!loggedIn) {
        // Refused, failed or cancelled: the connection ends here without a disconnect notice.
        conn->Fail(ZELNET_TCP_OK);
        m_retired.push_back(conn);
    }
    guard.unlock();
    // When Request fails, pending is empty, so the answer is read only on success.
    if (error != 0) return Fail(error);
    KeepAnswer(pending->session.code, pending->session.message, pending->session.info);
    return true;
}

bool CZELUsrCltIF::AnswerRequest(const UsrBytes& form, uint32_t serial, CCmnData* answer) {
    // Callers have already passed CanWait and hold m_callLock.
    const auto conn = Current();
    if (!conn) return Fail(ZELUSRCLT_OFFLINE);
    const int error = Request(conn, form, USRFORM_ANSWER, serial);
    std::unique_ptr<SPending> pending;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Taken even when Request failed, so no finished request stays behind for the next call.
        pending = std::move(m_pending);
    }
    if (error != 0) return Fail(error);
    KeepAnswer(pending->answer.code, pending->answer.message, pending->answer.info);
    if (answer) answer->Set(pending->answer.data.data(), static_cast<int>(pending->answer.data.size()));
    return true;
}

bool CZELUsrCltIF::LoginService(int service, unsigned int flags, const void* first, int size,
                                CCmnData* answer) {
    if (!CanWait()) return false;
    std::lock_guard<std::mutex> call(m_callLock);
    if (!IsOnline()) return Fail(ZELUSRCLT_OFFLINE);
    // A missing first pointer is allowed only with size 0, which sends an empty first message.
    if (size < 0 || size > kUsrMaxData || (size > 0 && !first)) return Fail(ZELUSRCLT_ARGUMENT);
    SUsrServiceIn in;
    in.serial = NextSerial();
    in.service = static_cast<uint32_t>(service);
    in.flags = flags;
    if (size > 0)
        in.first.assign(static_cast<const uint8_t*>(first), static_cast<const uint8_t*>(first) + size);
    UsrBytes form;
    CUsrProtocol::EncodeServiceIn(in, &form);
    return AnswerRequest(form, in.serial, answer);
}

bool CZELUsrCltIF::RoomIn(const void* room, int size, CCmnData* answer) {
    if (!CanWait()) return false;
    std::lock_guard<std::mutex> call(m_callLock);
    if (!IsOnline()) return Fail(ZELUSRCLT_OFFLINE);
    if (size < 0 || size > kUsrMaxRoomData || (size > 0 && !room)) return Fail(ZELUSRCLT_ARGUMENT);
    SUsrRoomIn in;
    in.serial = NextSerial();
    if (size > 0) in.room.assign(static_cast<const uint8_t*>(room), static_cast<const uint8_t*>(room) + size);
    UsrBytes form;
    CUsrProtocol::EncodeRoomIn(in, &form);
    return AnswerRequest(form, in.serial, answer);
}

bool CZELUsrCltIF::SetHandle(const char* name) {
    if (!CanWait()) return false;
    std::lock_guard<std::mutex> call(m_callLock);
    if (!IsOnline()) return Fail(ZELUSRCLT_OFFLINE);
    const size_t len = TextLength(name, kUsrMaxHandle);
    if (len < 1 || len > kUsrMaxHandle) return Fail(ZELUSRCLT_ARGUMENT);
    SUsrSetHandle in;
    in.serial = NextSerial();
    in.handle.assign(name, len);
    UsrBytes form;
    CUsrProtocol::EncodeSetHandle(in, &form);
    if (!AnswerRequest(form, in.serial, nullptr)) return false;
    // Only code 0 stores the name. Taken and refused names (1 and 2) still return true, and the
    // caller reads the code.
    if (GetAnswerCode() == USRANS_OK) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_handle = in.handle;
    }
    return true;
}

bool CZELUsrCltIF::ChangeRoom(const stSERVER_ADDRESS* address) {
    if (!CanWait()) return false;
    std::lock_guard<std::mutex> call(m_callLock);
    ReleaseRetired();
    const auto current = Current();
    if (!current) return Fail(ZELUSRCLT_OFFLINE);
    if (!address) return Fail(ZELUSRCLT_ARGUMENT);
    // strnlen bounded by the array size handles a host array with no terminating zero.
    const std::string host(address->host, strnlen(address->host, sizeof address->host));
    // Port 0 keeps the current port. An empty host, or the same host and port, needs no move.
    const uint16_t port = address->port ? address->port : current->Port();
    // The server the session is on already.
    if (host.empty() || (host == current->Host() && port == current->Port())) return true;

    SUsrTicket ticket;
    ticket.serial = NextSerial();
    UsrBytes form;
    CUsrProtocol::EncodeTicket(ticket, &form);
    CCmnData ticketBytes;
    if (!AnswerRequest(form, ticket.serial, &ticketBytes)) return false;
    // The ticket comes as the answer's data block and must fit the 1-1024 limit that EncodeResume
    // checks.
    if (GetAnswerCode() != USRANS_OK || ticketBytes.Size() < 1 || ticketBytes.Size() > kUsrMaxTicket)
        return Fail(ZELUSRCLT_REFUSED);

    const auto conn = NewConnection();
    int error = Open(conn, host, port);
    if (error != 0) return Fail(error);
    SUsrResume resume;
    resume.serial = NextSerial();
    {
        std::lock_guard<std::mutex> guard(m_settingsLock);
        resume.programVersion = m_programVersion;
    }
    resume.ticket.assign(ticketBytes.Data(), ticketBytes.Data() + ticketBytes.Size());
    CUsrProtocol::EncodeResume(resume, &form);
    // On a session-continuing answer, HandleForm retires the old connection and fails it, so only
    // the new one stays current.
    error = Request(conn, form, USRFORM_SESSION_ANS, resume.serial);
    std::unique_lock<std::mutex> guard(m_lock);
    std::unique_ptr<SPending> pending = std::move(m_pending);
    const bool moved = m_conn == conn;
    if (!moved) {
        conn->Fail(ZELNET_TCP_OK);
        m_retired.push_back(conn);
    }
    guard.unlock();
    if (error != 0) return Fail(error);
    KeepAnswer(pending->session.code, pending->session.message, pending->session.info);
    // A resume answered outside 0-99 keeps the old session current and reports a refusal.
    return moved ? true : Fail(ZELUSRCLT_REFUSED);
}

bool CZELUsrCltIF::SendServiceData(const void* data, int size) {
    // No CanWait or m_callLock is taken: nothing waits for an answer, and SendForm serialises the
    // writes itself.
    const auto conn = Current();
    if (!conn) return Fail(ZELUSRCLT_OFFLINE);
    UsrBytes form;
    // The data is at most kUsrMaxData bytes, and empty data is refused by EncodeServiceData.
    if (!data || !CUsrProtocol::EncodeServiceData(kUsrKindMahjong, data, size, &form))
        return Fail(ZELUSRCLT_ARGUMENT);
    const int error = conn->SendForm(form);
    return error == 0 ? true : Fail(error);
}

void CZELUsrCltIF::Logout() {
    std::shared_ptr<CUsrConnection> conn;
    std::shared_ptr<CUsrConnection> opening;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        conn = std::move(m_conn);
        opening = std::move(m_opening);
        // A waiting call wakes with the cancelled error instead of running into its timeout.
        if (m_pending && !m_pending->done) {
            m_pending->done = true;
            m_pending->error = ZELUSRCLT_CANCELLED;
        }
        if (conn) m_retired.push_back(conn);
        m_handle.clear();
    }
    m_answered.notify_all();
    m_userNo = 0;
    // A connection still in Open ends early with 11008, and Open then returns that error.
    if (opening) opening->Abort();
    {
        // A delivery that began before the connection was cleared ends first.
        std::lock_guard<std::recursive_mutex> deliver(m_deliverLock);
    }
    if (!conn) return;
    UsrBytes form;
    CUsrProtocol::EncodeLogout(&form);
    // The service closes the connection on LOGOUT; a moment's wait lets the form arrive before
    // the socket goes.
    if (conn->SendForm(form) == 0) conn->WaitEnded(1000);
    conn->Fail(ZELNET_TCP_OK);
}

// ---- On a connection's receive thread ----

void CZELUsrCltIF::HandleForm(CUsrConnection* conn, const uint8_t* form, int len) {
    // A form that is malformed or of an unhandled code ends the connection with ZELUSRCLT_BADFORM.
    switch (CUsrProtocol::PeekForm(form, len)) {
        case USRFORM_SESSION_ANS: {
            SUsrSessionAnswer answer;
            if (!CUsrProtocol::DecodeSessionAnswer(form, len, &answer)) break;
            std::shared_ptr<CUsrConnection> old;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                SPending* p = m_pending.get();
                // An answer that matches no pending request is dropped and leaves the connection
                // open.
                if (!p || p->done || p->conn != conn || p->form != USRFORM_SESSION_ANS ||
                    p->serial != answer.serial)
                    return;
                // The session is on this connection from now on, before any further form of it
                // is read: service data that follows the answer belongs to it.
                if (SessionGoesOn(answer.code)) {
                    old = m_conn;
                    if (old) m_retired.push_back(old);
                    m_conn = conn->shared_from_this();
                    m_userNo = answer.userNo;
                    m_handle = answer.handle;
                    // The keep-alive interval the service announced is applied at once; 0 stops
                    // it.
                    conn->SetKeepAlive(answer.keepAliveMs);
                }
                p->session = std::move(answer);
                p->done = true;
            }
            m_answered.notify_all();
            // The old connection of a room move ends without notice.
            if (old) old->Fail(ZELNET_TCP_OK);
            return;
        }
        case USRFORM_ANSWER: {
            SUsrAnswer answer;
            if (!CUsrProtocol::DecodeAnswer(form, len, &answer)) break;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                SPending* p = m_pending.get();
                if (!p || p->done || p->conn != conn || p->form != USRFORM_ANSWER ||
                    p->serial != answer.serial)
                    return;
                p->answer = std::move(answer);
                p->done = true;
            }
            m_answered.notify_all();
            return;
        }
        case USRFORM_SERVICE_DATA: {
            SUsrServiceData data;
            if (!CUsrProtocol::DecodeServiceData(form, len, &data)) break;
            std::lock_guard<std::recursive_mutex> deliver(m_deliverLock);
            // Service data only reaches the owner from the current connection. Data from a retired
            // or still-opening connection is dropped.
            if (Current().get() != conn) return;
            try {
                OnServiceData(static_cast<int>(data.kind), data.data.data(),
                              static_cast<int>(data.data.size()));
            } catch (...) {
                // What the owner's handler throws stays out of the library's thread.
            }
            return;
        }
        case USRFORM_BYE: {
            SUsrBye bye;
            if (!CUsrProtocol::DecodeBye(form, len, &bye)) break;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_byeCode = bye.code;
                m_byeMsg = bye.message;
            }
            // The bye fields are stored before the connection ends, so OnDisconnect, called with
            // ZELUSRCLT_BYE, can read them.
            conn->Fail(ZELUSRCLT_BYE);
            return;
        }
        default:
            break;
    }
    conn->Fail(ZELUSRCLT_BADFORM);
}

void CZELUsrCltIF::HandleClosed(CUsrConnection* conn, int error) {
    // Taken before the connection is looked at: a Logout that returns first sees it current and
    // clears it, one that comes later waits for the notice to end.
    std::lock_guard<std::recursive_mutex> deliver(m_deliverLock);
    bool lost = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_pending && !m_pending->done && m_pending->conn == conn) {
            m_pending->done = true;
            // Error 0 means the owner closed it; the waiter then gets the cancelled error, never a
            // success.
            m_pending->error = error ? error : ZELUSRCLT_CANCELLED;
        }
        // Only the loss of the current connection is reported. Retired and refused connections end
        // quietly.
        if (m_conn.get() == conn) {
            m_retired.push_back(m_conn);
            m_conn.reset();
            m_userNo = 0;
            lost = true;
        }
    }
    m_answered.notify_all();
    if (!lost) return;
    // The error is recorded before the owner is told, so OnDisconnect can read it.
    m_lastError = error;
    try {
        OnDisconnect(error);
    } catch (...) {
    }
}
