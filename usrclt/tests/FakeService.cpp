/*
 * Plays the user service for tests. It listens on a local TCP port, accepts TLS connections, and
 * answers the client's forms through a test's handler or through fixed default answers. An
 * acceptor thread polls the listening socket and starts one serving thread per connection. A
 * ticker thread sends keep-alives to every connection when a tick is set. Received form codes and
 * service data are recorded under m_lock for tests to read, and each event notifies m_changed so
 * that WaitUntil wakes.
 */
#include "FakeService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "NetFrame.h"
#include "UsrStreamReader.h"

// Takes no lock itself; its callers hold m_sendLock, so frames written from the serving thread and
// the ticker thread do not interleave on the stream.
void CFakeService::CConn::SendRaw(const UsrBytes& bytes) {
    m_stream->Write(bytes.data(), static_cast<int>(bytes.size()));
}

// A form the framer rejects (a nonzero result) is not sent at all.
void CFakeService::CConn::SendForm(const UsrBytes& form) {
    std::lock_guard<std::mutex> guard(m_sendLock);
    UsrBytes bytes;
    if (m_framer.Form(form, &bytes) == 0) SendRaw(bytes);
}

void CFakeService::CConn::KeepAlive() {
    std::lock_guard<std::mutex> guard(m_sendLock);
    UsrBytes bytes;
    m_framer.KeepAlive(&bytes);
    SendRaw(bytes);
}

void CFakeService::CConn::Ping() {
    std::lock_guard<std::mutex> guard(m_sendLock);
    UsrBytes bytes;
    m_framer.Ping(&bytes);
    SendRaw(bytes);
}

CFakeService::CFakeService(std::shared_ptr<const CZELNet_TLSContext> tls, const char* address)
    : m_tls(std::move(tls)) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The address is zeroed, so the port stays 0 and the system picks a free one; getsockname then
    // reads it back into addr for m_port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, address, &addr.sin_addr);
    socklen_t len = sizeof addr;
    // Any failing step throws, so a constructed service always has a bound, listening socket and a
    // known port.
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_listen, 16) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("cannot listen");
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
    // An m_tickMs of 0 sends nothing and is checked again every 20 ms. Otherwise the thread sleeps
    // that long, then sends one keep-alive per connection; SendKeepAlives(100) gives one about
    // every 100 ms. The connections are copied first, so the sends do not run under m_lock.
    m_ticker = std::thread([this] {
        while (!m_stop) {
            const uint32_t ms = m_tickMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms ? ms : 20));
            if (!ms) continue;
            std::vector<std::shared_ptr<CConn>> conns;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                conns = m_conns;
            }
            for (const auto& conn : conns)
                conn->KeepAlive();
        }
    });
}

CFakeService::~CFakeService() {
    // Both loops see m_stop within their 20 ms poll or sleep. The acceptor is joined before the
    // threads are taken, so no serving thread is added after that.
    m_stop = true;
    m_acceptor.join();
    m_ticker.join();
    CloseAll();
    // The threads are joined outside m_lock because a serving thread's sink takes m_lock while it
    // records a form.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        threads.swap(m_threads);
    }
    for (std::thread& t : threads)
        t.join();
    close(m_listen);
}

void CFakeService::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = std::move(handler);
}

void CFakeService::SendKeepAlives(uint32_t ms) {
    m_tickMs = ms;
}

void CFakeService::CloseAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& conn : m_conns)
        conn->Close();
}

std::vector<int> CFakeService::Forms() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_forms;
}

std::vector<UsrBytes> CFakeService::ServiceData() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_data;
}

SUsrLogin CFakeService::LastLogin() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastLogin;
}

std::shared_ptr<CFakeService::CConn> CFakeService::LastConn() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_conns.empty() ? nullptr : m_conns.back();
}

// cond runs without m_lock held, since conditions such as Forms or LastConn take it themselves.
// cond is tried once before the deadline is checked, so even ms = 0 tests it once.
bool CFakeService::WaitUntil(const std::function<bool()>& cond, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> guard(m_lock);
    while (true) {
        guard.unlock();
        if (cond()) return true;
        guard.lock();
        if (std::chrono::steady_clock::now() >= until) return false;
        // Some conditions (the client's own state) change without a word to the service.
        m_changed.wait_for(guard, std::chrono::milliseconds(20));
    }
}

// Notifies without taking m_lock. A wake-up can be missed, but WaitUntil waits at most 20 ms
// before it tries cond again.
void CFakeService::Changed() {
    m_changed.notify_all();
}

void CFakeService::AcceptLoop() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counts every accepted socket, including those whose handshake later fails; m_open counts
        // only those that complete it.
        ++m_accepted;
        auto conn = std::make_shared<CConn>(this, std::make_unique<CNetSocketStream>(fd));
        std::lock_guard<std::mutex> guard(m_lock);
        m_conns.push_back(conn);
        m_threads.emplace_back([this, conn] { Serve(conn); });
    }
}

void CFakeService::Serve(std::shared_ptr<CConn> conn) {
    // The handshake is limited to 10 s and given up when m_stop is set. A failed connection stays
    // in m_conns but is closed.
    if (conn->m_stream->Handshake(*m_tls, nullptr, 10000, &m_stop) != 0) {
        conn->Close();
        return;
    }
    ++m_open;
    Changed();
    CUsrStreamReader reader;
    // The form code and the handler are taken under m_lock, but the handler runs outside it, so it
    // may itself call Forms or send. A missing handler, or one that returns false, leaves the form
    // to Default.
    const UsrMessageSink sink = [&](int type, const uint8_t* payload, int len) {
        if (type == NETMSG_KEEPALIVE) ++m_keepAlives;
        if (type == NETMSG_PING_ANSWER) ++m_pingAnswers;
        if (type == NETMSG_DATA) {
            const UsrBytes form(payload, payload + len);
            Handler handler;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_forms.push_back(CUsrProtocol::PeekForm(payload, len));
                handler = m_handler;
            }
            if (!handler || !handler(*conn, form)) Default(*conn, form);
        }
        Changed();
        return true;
    };
    uint8_t buffer[16384];
    // Serving ends when the read returns 0 or less, or when the stream reader reports an error.
    for (;;) {
        const int got = conn->m_stream->Read(buffer, sizeof buffer);
        if (got <= 0 || reader.Feed(buffer, got, sink) != 0) break;
    }
    conn->Close();
    --m_open;
    Changed();
}

void CFakeService::Default(CConn& conn, const UsrBytes& form) {
    const uint8_t* p = form.data();
    const int n = static_cast<int>(form.size());
    switch (CUsrProtocol::PeekForm(p, n)) {
        // "alice"/"secret" logs in as user 7 with a message, and "bob"/"pw" as user 8 with the
        // handle "Bob". Any other pair gets USRANS_BAD_LOGIN, and the connection closes after that
        // answer. conn.userNo feeds the ticket below.
        case USRFORM_LOGIN: {
            SUsrLogin login;
            if (!CUsrProtocol::DecodeLogin(p, n, &login)) break;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_lastLogin = login;
            }
            SUsrSessionAnswer answer;
            answer.serial = login.serial;
            answer.keepAliveMs = m_keepAliveMs;
            if (login.id == "alice" && login.password == "secret") {
                answer.userNo = 7;
                answer.message = "welcome";
            } else if (login.id == "bob" && login.password == "pw") {
                answer.userNo = 8;
                answer.handle = "Bob";
            } else {
                answer.code = USRANS_BAD_LOGIN;
                answer.message = "bad id or password";
            }
            conn.userNo = answer.userNo;
            UsrBytes out;
            CUsrProtocol::EncodeSessionAnswer(answer, &out);
            conn.SendForm(out);
            if (answer.code != 0) conn.Close();
            return;
        }
        case USRFORM_RESUME: {
            SUsrResume resume;
            if (!CUsrProtocol::DecodeResume(p, n, &resume)) break;
            SUsrSessionAnswer answer;
            answer.serial = resume.serial;
            answer.keepAliveMs = m_keepAliveMs;
            const std::string ticket(resume.ticket.begin(), resume.ticket.end());
            // Accepts tickets of the form "T<number>": "T7" resumes user 7 with the handle
            // "Moved". "T" alone, or any other first letter, gets USRANS_TICKET and a close.
            if (ticket.size() > 1 && ticket[0] == 'T') {
                answer.userNo = std::stoi(ticket.substr(1));
                answer.handle = "Moved";
            } else {
                answer.code = USRANS_TICKET;
                answer.message = "bad ticket";
            }
            conn.userNo = answer.userNo;
            UsrBytes out;
            CUsrProtocol::EncodeSessionAnswer(answer, &out);
            conn.SendForm(out);
            if (answer.code != 0) conn.Close();
            return;
        }
        case USRFORM_SERVICE_IN: {
            SUsrServiceIn in;
            if (!CUsrProtocol::DecodeServiceIn(p, n, &in)) break;
            SUsrAnswer answer;
            answer.serial = in.serial;
            // The answer's data is "ANS:" followed by the first message, so a test can check what
            // arrived.
            answer.data = {'A', 'N', 'S', ':'};
            answer.data.insert(answer.data.end(), in.first.begin(), in.first.end());
            UsrBytes out;
            CUsrProtocol::EncodeAnswer(answer, &out);
            conn.SendForm(out);
            return;
        }
        case USRFORM_ROOM_IN: {
            SUsrRoomIn in;
            if (!CUsrProtocol::DecodeRoomIn(p, n, &in)) break;
            SUsrAnswer answer;
            answer.serial = in.serial;
            UsrBytes out;
            CUsrProtocol::EncodeAnswer(answer, &out);
            conn.SendForm(out);
            return;
        }
        case USRFORM_SET_HANDLE: {
            SUsrSetHandle in;
            if (!CUsrProtocol::DecodeSetHandle(p, n, &in)) break;
            SUsrAnswer answer;
            answer.serial = in.serial;
            // Only the name "taken" is refused; every other name is answered with the answer's
            // default code.
            if (in.handle == "taken") {
                answer.code = USRANS_HANDLE_TAKEN;
                answer.message = "taken";
            }
            UsrBytes out;
            CUsrProtocol::EncodeAnswer(answer, &out);
            conn.SendForm(out);
            return;
        }
        case USRFORM_TICKET: {
            SUsrTicket in;
            if (!CUsrProtocol::DecodeTicket(p, n, &in)) break;
            SUsrAnswer answer;
            answer.serial = in.serial;
            // The ticket is "T" plus this connection's user number, the form the RESUME case
            // accepts: user 7 gets "T7".
            const std::string ticket = "T" + std::to_string(conn.userNo);
            answer.data.assign(ticket.begin(), ticket.end());
            UsrBytes out;
            CUsrProtocol::EncodeAnswer(answer, &out);
            conn.SendForm(out);
            return;
        }
        case USRFORM_SERVICE_DATA: {
            SUsrServiceData data;
            if (!CUsrProtocol::DecodeServiceData(p, n, &data)) break;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_data.push_back(data.data);
            }
            // Data that starts with "echo" is sent back as the very same form.
            if (data.data.size() >= 4 && std::string(data.data.begin(), data.data.begin() + 4) == "echo")
                conn.SendForm(form);
            return;
        }
        // A logout gets no answer; the connection just closes.
        case USRFORM_LOGOUT:
            conn.Close();
            return;
        default:
            break;
    }
    // Forms that do not decode, and unknown form codes, close the connection.
    conn.Close();
}
