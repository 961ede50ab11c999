/*
 * Serves one client connection over asio's TLS stream. Start runs the handshake; each read is fed
 * to the frame reader, and every message is checked against the size and rate limits before data
 * reaches the handler. Outgoing frames are numbered, queued and written in batches, one write in
 * flight at a time. Apart from the atomic flags, state is touched from handlers on the stream's
 * executor, which Send, Close, Finish and Post reach through asio::post. One timer drives the
 * handshake, log-in and idle time-outs, keep-alives and the finish deadline. CloseNow is the
 * single end for every path.
 */
#include "SvcTlsConnection.h"

#include <algorithm>

#include "SvcLog.h"

namespace {

constexpr size_t kReadSize = 8192;
// Bytes handed to one write: enough to fill a TLS record or several, few enough that one
// busy connection does not hold its strand long.
constexpr size_t kWriteBatchBytes = 64 * 1024;

}  // namespace

CSvcTlsConnection::CSvcTlsConnection(asio::ip::tcp::socket socket, asio::ssl::context& ssl,
                                     CSvcConnHandler& handler, const SSvcLimits& limits, uint64_t id,
                                     std::function<void(uint64_t)> onGone,
                                     std::shared_ptr<std::atomic<int>> alive)
    : m_stream(std::move(socket), ssl),
      m_timer(m_stream.get_executor()),
      m_handler(handler),
      m_limits(limits),
      m_id(id),
      m_onGone(std::move(onGone)),
      m_alive(std::move(alive)),
      m_readBuf(new uint8_t[kReadSize]),
      m_rate(limits.requestsPerSecond, limits.requestBurst),
      m_start(Clock::now()) {
    // m_alive counts live connection objects; the destructor undoes this increment, so the count
    // falls only when the last shared_ptr goes.
    if (m_alive) m_alive->fetch_add(1);
    asio::error_code ec;
    const asio::ip::tcp::endpoint peer = m_stream.lowest_layer().remote_endpoint(ec);
    if (!ec) {
        const asio::ip::address a = peer.address();
        // An IPv4 client on an IPv6 socket is named as IPv4, so that throttling sees one key.
        m_peer = a.is_v6() && a.to_v6().is_v4_mapped()
                     ? asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string()
                     : a.to_string();
    } else {
        m_peer = "unknown";
    }
}

CSvcTlsConnection::~CSvcTlsConnection() {
    if (m_alive) m_alive->fetch_sub(1);
}

// All deadlines share this origin, so the handshake and log-in time-outs count from construction,
// not from the end of the handshake.
int64_t CSvcTlsConnection::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
}

void CSvcTlsConnection::Start() {
    // Captures a shared_ptr, so the object lives until the handshake handler has run.
    asio::post(m_stream.get_executor(), [self = shared_from_this()] {
        self->ArmTimer();
        self->m_stream.async_handshake(asio::ssl::stream_base::server,
                                       [self](const asio::error_code& ec) { self->OnHandshake(ec); });
    });
}

void CSvcTlsConnection::OnHandshake(const asio::error_code& ec) {
    if (m_closed) return;
    if (ec) {
        // m_open is still false here, so the handler never hears of this connection and CloseNow
        // does not log it.
        CloseNow(SVC_CLOSE_TLS);
        return;
    }
    m_open = true;
    // Idle and keep-alive times start at the end of the handshake. Re-arming replaces the
    // handshake deadline, and the old wait ends with operation_aborted, which OnTimer ignores.
    m_lastRecvMs = m_lastSendMs = NowMs();
    ArmTimer();
    m_handler.OnConnOpen(shared_from_this());
    if (!m_closed) ReadMore();
}

void CSvcTlsConnection::ReadMore() {
    m_stream.async_read_some(
        asio::buffer(m_readBuf.get(), kReadSize),
        [self = shared_from_this()](const asio::error_code& ec, size_t n) { self->OnRead(ec, n); });
}

void CSvcTlsConnection::OnRead(const asio::error_code& ec, size_t n) {
    if (m_closed) return;
    if (ec) {
        const bool peerClosed = ec == asio::error::eof || ec == asio::ssl::error::stream_truncated ||
                                ec == asio::error::connection_reset;
        // End of stream, TLS truncation and reset count as the client closing. While finishing,
        // the finish reason wins, because the client's close is the expected end.
        CloseNow(m_finishing ? m_finishReason : peerClosed ? SVC_CLOSE_PEER : SVC_CLOSE_IO);
        return;
    }
    m_lastRecvMs = NowMs();
    // After Finish, data is discarded but reading goes on, so the client's close shows up as a
    // read error.
    if (m_finishAsked.load()) {
        // Whatever comes after the end is read and dropped, until the client closes.
        ReadMore();
        return;
    }
    // OnMessage records a limit breach in violation and answers false to Feed.
    int violation = 0;
    const int err = m_reader.Feed(m_readBuf.get(), static_cast<int>(n),
                                  [this, &violation](int type, const uint8_t* payload, int len) {
                                      return OnMessage(type, payload, len, &violation);
                                  });
    // A close asked for while the messages were handled runs next, with its own reason.
    if (m_closed) return;
    // A Close or Finish from the handler has been posted and will end the connection; only Finish
    // needs reading to go on.
    if (m_closing.load()) {
        if (m_finishAsked.load()) ReadMore();
        return;
    }
    if (violation) {
        CloseNow(violation);
        return;
    }
    if (err) {
        // Reader codes 9 and 10 equal SVC_CLOSE_MAGIC and SVC_CLOSE_CIPHER; any other nonzero code
        // counts as broken framing.
        CloseNow(err == 9 ? SVC_CLOSE_MAGIC : err == 10 ? SVC_CLOSE_CIPHER : SVC_CLOSE_PROTOCOL);
        return;
    }
    // A message still being joined may not grow past the limit either.
    if (m_reader.GetPendingBytes() > m_limits.maxMessageBytes) {
        CloseNow(SVC_CLOSE_OVERSIZED);
        return;
    }
    ReadMore();
}

bool CSvcTlsConnection::OnMessage(int type, const uint8_t* payload, int len, int* violation) {
    if (m_closed || m_closing.load()) return false;
    // The limit includes the header. With 65536 bytes and a 16-byte header, a 65520-byte payload
    // passes and a 65521-byte payload fails.
    if (len + kNetFrameHeaderSize > m_limits.maxMessageBytes) {
        *violation = SVC_CLOSE_OVERSIZED;
        return false;
    }
    // Every message takes a token, pings and keep-alives included.
    if (!m_rate.Take(NowMs())) {
        *violation = SVC_CLOSE_FLOOD;
        return false;
    }
    switch (type) {
        case NETMSG_DATA:
            m_handler.OnConnMessage(shared_from_this(), payload, len);
            // False once the handler asked to close, so Feed is told the connection is ending.
            return !m_closed && !m_closing.load();
        case NETMSG_PING:
            Send(NETMSG_PING_ANSWER, nullptr, 0);
            return true;
        default:  // keep-alives and ping answers only count as traffic
            return true;
    }
}

bool CSvcTlsConnection::Send(int type, const void* data, int len) {
    if (m_closing.load()) return false;
    std::vector<uint8_t> frames;
    // Room for the payload plus one header for each frame the message may need.
    frames.reserve(static_cast<size_t>(len + kNetFrameHeaderSize * (len / kNetFrameMaxPayload + 1)));
    // Keep-alives and pings are framed with priority; the other arguments are passed as they
    // stand.
    const bool priority = type == NETMSG_KEEPALIVE || type == NETMSG_PING;
    const int err = CNetFrame::EncodeMessage(type, data, len, priority, false, nullptr,
                                             [&frames](const uint8_t* frame, int n) {
                                                 frames.insert(frames.end(), frame, frame + n);
                                                 return true;
                                             });
    if (err) return false;
    // Framing happens on the calling thread. Only queueing is posted, so sequence numbers are
    // given on the executor, in queue order.
    asio::post(m_stream.get_executor(), [self = shared_from_this(), frames = std::move(frames)]() mutable {
        self->Enqueue(std::move(frames));
    });
    return true;
}

void CSvcTlsConnection::Enqueue(std::vector<uint8_t> frames) {
    if (m_closed) return;
    // The total covers bytes queued and bytes being written, and it falls only in OnWritten. Going
    // past 4 MiB with the defaults closes the connection.
    m_queuedBytes += static_cast<int64_t>(frames.size());
    if (m_queuedBytes > m_limits.maxSendQueueBytes) {
        CloseNow(SVC_CLOSE_SLOW_READER);
        return;
    }
    // Frames are numbered as they join the queue, which is the order they leave in.
    for (size_t off = 0; off + kNetFrameHeaderSize <= frames.size();) {
        CNetFrame::SetSequence(frames.data() + off, m_sendSeq++);
        const size_t payload = static_cast<size_t>(frames[off + 8]) << 8 | frames[off + 9];
        off += kNetFrameHeaderSize + payload;
    }
    m_queue.push_back(std::move(frames));
    // Queueing counts as sending for the keep-alive timer.
    m_lastSendMs = NowMs();
    // A non-empty m_writing means a write is in flight, and its OnWritten continues with the
    // queue.
    if (m_writing.empty()) WriteMore();
}

void CSvcTlsConnection::WriteMore() {
    size_t bytes = 0;
    // Takes whole entries until the next would pass kWriteBatchBytes, but always at least one, so
    // an oversized entry still goes. For example, with entries of 40, 20 and 10 KiB, the first two
    // (60 KiB) go and the third waits.
    while (!m_queue.empty() && (m_writing.empty() || bytes + m_queue.front().size() <= kWriteBatchBytes)) {
        bytes += m_queue.front().size();
        m_writing.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    // m_writing owns the bytes until OnWritten, which keeps these buffers valid during the write.
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(m_writing.size());
    for (const std::vector<uint8_t>& b : m_writing)
        buffers.emplace_back(asio::buffer(b));
    asio::async_write(m_stream, buffers, [self = shared_from_this()](const asio::error_code& ec, size_t) {
        self->OnWritten(ec);
    });
}

void CSvcTlsConnection::OnWritten(const asio::error_code& ec) {
    // Written bytes leave the count whether or not the write succeeded.
    for (const std::vector<uint8_t>& b : m_writing)
        m_queuedBytes -= static_cast<int64_t>(b.size());
    m_writing.clear();
    if (m_closed) return;
    if (ec) {
        CloseNow(m_finishing ? m_finishReason : SVC_CLOSE_IO);
        return;
    }
    if (!m_queue.empty()) {
        WriteMore();
    } else if (m_finishing) {
        // All sent: the client sees the end of the stream and closes; its close ends ours.
        asio::error_code ignored;
        m_stream.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }
}

void CSvcTlsConnection::ArmTimer() {
    int64_t due;
    if (!m_open) {
        due = m_limits.handshakeTimeoutMs;
    } else {
        // The earliest deadline that applies. For example, with lastRecv 1000 and lastSend 2000
        // under the defaults, min(46000, 17000) gives 17000, and the log-in limit of 30000 leaves
        // it at 17000.
        due = std::min(m_lastRecvMs + m_limits.idleTimeoutMs, m_lastSendMs + m_limits.keepAliveMs);
        if (!m_authenticated) due = std::min<int64_t>(due, m_limits.authTimeoutMs);
        if (m_finishing) due = std::min(due, m_finishDeadlineMs);
    }
    // A negative deadline is clamped to the origin. expires_at cancels any pending wait, whose
    // handler then sees operation_aborted.
    m_timer.expires_at(m_start + std::chrono::milliseconds(std::max<int64_t>(due, 0)));
    m_timer.async_wait([self = shared_from_this()](const asio::error_code& ec) { self->OnTimer(ec); });
}

void CSvcTlsConnection::OnTimer(const asio::error_code& ec) {
    // A cancelled wait returns without re-arming, since the ArmTimer that cancelled it has already
    // set a new one.
    if (m_closed || ec == asio::error::operation_aborted) return;
    const int64_t now = NowMs();
    if (!m_open) {
        if (now >= m_limits.handshakeTimeoutMs) {
            CloseNow(SVC_CLOSE_TIMEOUT);
            return;
        }
    } else {
        if (m_finishing && now >= m_finishDeadlineMs) {
            CloseNow(m_finishReason);
            return;
        }
        // The flag SetAuthenticated sets on any thread is copied into the executor-only field
        // here.
        if (!m_authenticated && m_authFlag.load()) m_authenticated = true;
        if ((!m_authenticated && now >= m_limits.authTimeoutMs) ||
            now - m_lastRecvMs >= m_limits.idleTimeoutMs) {
            CloseNow(SVC_CLOSE_TIMEOUT);
            return;
        }
        if (now - m_lastSendMs >= m_limits.keepAliveMs) {
            // Without the update below, ArmTimer would compute the same overdue deadline and fire
            // again at once.
            Send(NETMSG_KEEPALIVE, nullptr, 0);
            // The keep-alive joins the queue through the strand; count it as sent already.
            m_lastSendMs = now;
        }
    }
    // Each wake-up that does not close re-arms.
    ArmTimer();
}

void CSvcTlsConnection::Post(std::function<void()> fn) {
    asio::post(m_stream.get_executor(), [self = shared_from_this(), fn = std::move(fn)] {
        // A close that happens before fn's turn drops fn.
        if (!self->m_closed) fn();
    });
}

bool CSvcTlsConnection::BeginWork() {
    // Lock-free check. With a maximum of 16, the 17th concurrent call sees 17, undoes its add and
    // closes the connection.
    if (m_outstanding.fetch_add(1) + 1 > m_limits.maxOutstanding) {
        m_outstanding.fetch_sub(1);
        Close(SVC_CLOSE_OUTSTANDING);
        return false;
    }
    return true;
}

void CSvcTlsConnection::EndWork() {
    m_outstanding.fetch_sub(1);
}

void CSvcTlsConnection::SetAuthenticated() {
    m_authFlag.store(true);
}

void CSvcTlsConnection::Close(int reason) {
    // Sends stop at once; the close itself runs on the strand, after the message being handled.
    m_closing.store(true);
    asio::post(m_stream.get_executor(), [self = shared_from_this(), reason] { self->CloseNow(reason); });
}

void CSvcTlsConnection::Finish(int reason) {
    // Both flags are set at once, so Send refuses and OnRead drops input before FinishNow runs.
    m_finishAsked.store(true);
    m_closing.store(true);
    asio::post(m_stream.get_executor(), [self = shared_from_this(), reason] { self->FinishNow(reason); });
}

void CSvcTlsConnection::FinishNow(int reason) {
    // A repeated Finish, or one after close, does nothing; before the handshake there is nothing
    // to flush, so the connection closes directly.
    if (m_closed || m_finishing) return;
    if (!m_open) {
        CloseNow(reason);
        return;
    }
    m_finishing = true;
    m_finishReason = reason;
    // The 5000 ms deadline bounds how long a client that never closes can hold the connection.
    m_finishDeadlineMs = NowMs() + 5000;
    // With a write in flight, the half-close waits until OnWritten has drained the queue.
    if (m_writing.empty()) {
        asio::error_code ignored;
        m_stream.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }
    ArmTimer();
}

void CSvcTlsConnection::CloseNow(int reason) {
    // Only the first reason is kept; later calls return here.
    if (m_closed) return;
    m_closed = true;
    m_closing.store(true);
    m_closeReason = reason;
    asio::error_code ignored;
    // Cancelling and closing make pending handlers complete with errors, and each returns at its
    // m_closed check.
    m_timer.cancel();
    m_stream.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_stream.lowest_layer().close(ignored);
    // m_writing is emptied later, by the OnWritten of the write in flight.
    m_queue.clear();
    // Only the service's own limits from 21 up are logged, minus shutdown, replacement and failed
    // handshakes.
    if (reason >= SVC_CLOSE_OVERSIZED && reason != SVC_CLOSE_SHUTDOWN && reason != SVC_CLOSE_REPLACED &&
        reason != SVC_CLOSE_TLS) {
        CSvcLog::Warn("connection " + std::to_string(m_id) + " from " + m_peer +
                      " closed: " + SvcCloseReasonText(reason));
    }
    // The handler is told only when OnConnOpen was called for this connection.
    if (m_open) m_handler.OnConnClosed(shared_from_this(), reason);
    // onGone runs for every close, opened or not.
    if (m_onGone) m_onGone(m_id);
}
