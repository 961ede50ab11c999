/*
 * Holds one TLS client connection to the service and runs two threads over it. Open resolves the
 * host, connects within the timeout and spends what is left of that timeout on the TLS handshake;
 * Start then launches a ticker thread for keep-alives and silence checks and a receive thread that
 * feeds the stream reader, answers pings and hands data forms to the form handler. Every failure
 * goes through Fail, which keeps the first error and shuts the stream down so a blocked read
 * returns; the receive thread then stops the ticker, calls the closed handler and marks the end
 * for WaitEnded. Start needs a successful Open and an owning shared_ptr.
 */
#include "UsrConnection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "CmnTick.h"
#include "NetSocketStream.h"
#include "UsrStreamReader.h"
#include "ZELNet_TCPErrors.h"
#include "ZELUsrClt_Errors.h"

namespace {

// Set per thread, not per connection, so it is true on the receive thread of any connection.
thread_local bool t_onReceiveThread = false;

// The dotted IPv4 address of host: itself when it is one, else the first address the name
// lookup gives. Empty when there is none.
std::string Resolve(const std::string& host) {
    in_addr ip{};
    // A literal IPv4 address is returned as given, with no lookup.
    if (inet_pton(AF_INET, host.c_str(), &ip) == 1) return host;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
    char text[INET_ADDRSTRLEN] = {};
    // The hints limit the lookup to IPv4, and only the first result is used.
    const auto* addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return ok ? std::string(text) : std::string();
}

// Unsigned subtraction survives the tick's wrap-around: since 0xFFFFFFF0 and now 0x10 give 32.
int Elapsed(uint32_t since) {
    return static_cast<int>(CmnGetTick() - since);
}

}  // namespace

CUsrConnection::CUsrConnection(FormHandler onForm, ClosedHandler onClosed)
    : m_onForm(std::move(onForm)), m_onClosed(std::move(onClosed)) {}

CUsrConnection::~CUsrConnection() {
    // Stores OK only when nothing failed before; the shutdown ends a read the receive thread is
    // blocked in.
    Fail(ZELNET_TCP_OK);
    {
        std::lock_guard<std::mutex> guard(m_tickLock);
        m_tickStop = true;
    }
    m_tickWake.notify_all();
    if (m_ticker.joinable()) m_ticker.join();
    // The receive thread holds the connection until it ends, so the last owner may be that
    // thread itself; it cannot wait for itself and needs no waiting then.
    if (m_receiver.joinable()) {
        if (m_receiver.get_id() == std::this_thread::get_id()) {
            m_receiver.detach();
        } else {
            m_receiver.join();
        }
    }
}

int CUsrConnection::Open(const std::string& host, uint16_t port,
                         const std::shared_ptr<const CZELNet_TLSContext>& tls, int timeoutMs) {
    m_host = host;
    m_port = port;
    if (!tls) {
        Fail(ZELNET_TCP_TLS_NOCONTEXT);
        return GetError();
    }
    // The handshake gets only the time that the lookup and connect left over.
    const uint32_t start = CmnGetTick();
    const std::string address = Resolve(host);
    if (address.empty()) {
        Fail(ZELUSRCLT_RESOLVE);
        return GetError();
    }
    int fd = -1;
    const int connected = CNetSocketStream::Connect(address.c_str(), port, timeoutMs, &fd);
    if (connected != 0) {
        Fail(connected);
        return GetError();
    }
    {
        // Fail may come from another thread during the connect; then no stream owns the socket, so
        // it is closed here.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_failed) {
            close(fd);
            return m_error;
        }
        m_stream = std::make_unique<CNetSocketStream>(fd);
    }
    // At least 1 ms: a 5000 ms timeout after a 5200 ms connect leaves 1.
    const int left = std::max(1, timeoutMs - Elapsed(start));
    const int shaken = m_stream->Handshake(*tls, host.c_str(), left, &m_failed);
    if (shaken != 0) {
        Fail(shaken);
        return GetError();
    }
    return GetError();
}

bool CUsrConnection::Start() {
    if (!m_stream || m_started) return false;
    // Both times restart here, so the silence check counts from the start.
    m_lastSent = CmnGetTick();
    m_lastReceived = CmnGetTick();
    // The receive thread keeps its own reference, so the connection lives until that loop ends,
    // which is why the destructor may run on it.
    std::shared_ptr<CUsrConnection> self = shared_from_this();
    try {
        m_ticker = std::thread([this] { TickLoop(); });
        {
            std::lock_guard<std::mutex> guard(m_endLock);
            // Set before the receiver exists, so WaitEnded never returns early for a running
            // connection.
            m_started = true;
        }
        m_receiver = std::thread([self] { self->ReceiveLoop(); });
    } catch (...) {
        // The ticker may already be running; the destructor still stops and joins it.
        Fail(ZELNET_TCP_THREAD);
        std::lock_guard<std::mutex> guard(m_endLock);
        m_started = false;
        return false;
    }
    return true;
}

// Every caller holds m_sendLock; only a successful write moves m_lastSent, which the ticker uses
// to skip keep-alives.
int CUsrConnection::Write(const UsrBytes& bytes) {
    if (m_failed) return GetError();
    const int code = m_stream->Write(bytes.data(), static_cast<int>(bytes.size()));
    if (code != 0) {
        Fail(code);
        return GetError();
    }
    m_lastSent = CmnGetTick();
    return 0;
}

int CUsrConnection::SendForm(const UsrBytes& form) {
    if (!m_stream) return ZELNET_TCP_NOSOCKET;
    std::lock_guard<std::mutex> guard(m_sendLock);
    if (m_failed) return GetError();
    UsrBytes bytes;
    const int framed = m_framer.Form(form, &bytes);
    // A framing error is returned without failing the connection.
    if (framed != 0) return framed;
    return Write(bytes);
}

void CUsrConnection::SetKeepAlive(uint32_t ms) {
    {
        // The interval comes from the service: kept within reason, so that neither a flood of
        // keep-alives nor a silence limit beyond the tick's range can follow from it.
        std::lock_guard<std::mutex> guard(m_tickLock);
        m_keepAliveMs = ms == 0 ? 0 : std::clamp<uint32_t>(ms, kMinKeepAliveMs, kMaxKeepAliveMs);
    }
    // Counts the silence from now, so a shorter limit does not trip at once.
    m_lastReceived = CmnGetTick();
    m_tickWake.notify_all();
}

void CUsrConnection::Fail(int error) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the first error is kept: a timeout followed by a read error reports the timeout.
    if (!m_failed) m_error = error;
    m_failed = true;
    if (m_stream) m_stream->Shutdown();
}

int CUsrConnection::GetError() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_error;
}

bool CUsrConnection::WaitEnded(int ms) {
    std::unique_lock<std::mutex> guard(m_endLock);
    if (!m_started || m_ended) return true;
    // On the receive thread m_ended is set only after the handler returns, so waiting there could
    // never end.
    if (m_receiverId == std::this_thread::get_id()) return true;
    if (ms < 0) {
        m_endWake.wait(guard, [this] { return m_ended; });
        return true;
    }
    return m_endWake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_ended; });
}

bool CUsrConnection::OnReceiveThread() {
    return t_onReceiveThread;
}

void CUsrConnection::ReceiveLoop() {
    t_onReceiveThread = true;
    {
        std::lock_guard<std::mutex> guard(m_endLock);
        m_receiverId = std::this_thread::get_id();
    }
    CUsrStreamReader reader;
    // Returning false stops the reader once the connection has failed; types other than ping and
    // data are ignored.
    const UsrMessageSink sink = [this](int type, const uint8_t* payload, int len) {
        if (m_failed) return false;
        if (type == NETMSG_PING) {
            std::lock_guard<std::mutex> guard(m_sendLock);
            UsrBytes bytes;
            m_framer.PingAnswer(&bytes);
            Write(bytes);
        } else if (type == NETMSG_DATA) {
            m_onForm(this, payload, len);
        }
        return !m_failed;
    };
    uint8_t buffer[16384];
    while (!m_failed) {
        const int got = m_stream->Read(buffer, sizeof buffer);
        // A non-positive count ends the loop, its negation being the error kept.
        if (got <= 0) {
            Fail(-got);
            break;
        }
        m_lastReceived = CmnGetTick();
        const int code = reader.Feed(buffer, got, sink);
        if (code != 0) Fail(code);
    }
    {
        // The ticker stops before the closed handler runs, so no keep-alive is written after it.
        std::lock_guard<std::mutex> guard(m_tickLock);
        m_tickStop = true;
    }
    m_tickWake.notify_all();
    m_onClosed(this, GetError());
    {
        std::lock_guard<std::mutex> guard(m_endLock);
        // Set only after the handler returns, so WaitEnded callers know the handler has finished.
        m_ended = true;
    }
    m_endWake.notify_all();
}

void CUsrConnection::TickLoop() {
    std::unique_lock<std::mutex> guard(m_tickLock);
    while (!m_tickStop) {
        const uint32_t interval = m_keepAliveMs;
        if (interval == 0) {
            // With keep-alives off the thread sleeps until SetKeepAlive or the stop wakes it.
            m_tickWake.wait(guard);
            continue;
        }
        // Often enough to keep either time within a quarter of the interval.
        const uint32_t period = std::clamp<uint32_t>(interval / 4, 10, 1000);
        m_tickWake.wait_for(guard, std::chrono::milliseconds(period));
        if (m_tickStop || m_keepAliveMs == 0) continue;
        // Released before Fail and Write, so a blocking write does not hold up SetKeepAlive or the
        // stop.
        guard.unlock();
        // Three intervals with nothing received fail the connection: 15000 ms for an interval of
        // 5000.
        if (static_cast<uint32_t>(Elapsed(m_lastReceived)) >= 3 * interval) {
            Fail(ZELNET_TCP_TIMEOUT);
        } else if (static_cast<uint32_t>(Elapsed(m_lastSent)) >= interval) {
            std::lock_guard<std::mutex> send(m_sendLock);
            UsrBytes bytes;
            m_framer.KeepAlive(&bytes);
            Write(bytes);
        }
        guard.lock();
    }
}
