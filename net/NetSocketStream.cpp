/*
 * Carries a byte stream over a non-blocking TCP socket, either plain or wrapped in OpenSSL.
 * Connect opens the socket and hands back its descriptor, which the constructor then takes over.
 * Handshake, unless the context is plain, creates the SSL object and drives it to the end by
 * polling in short slices. Read and Write then loop on non-blocking calls, polling between tries,
 * until data moves, an error comes or Shutdown sets the shared flag. Every SSL call runs under
 * m_sslLock, and every poll runs after the lock is released, so a reader thread and a writer
 * thread can share one connection.
 */
#include "NetSocketStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CmnTick.h"
#include "ZELNet_TCPErrors.h"
#include "ZELNet_TLSContext.h"

namespace {

// A write to a connection the peer has closed raises SIGPIPE, whose default action ends the
// process. TLS writes go through OpenSSL's plain write(), which cannot ask for MSG_NOSIGNAL, so
// the signal is ignored instead, once, unless the program has chosen its own handling.
void IgnoreBrokenPipe() {
    // A function-local static is initialised once even under concurrent calls, so the check runs
    // only for the first stream constructed.
    static const bool done = [] {
        struct sigaction current {};
        // Only the default action is replaced; a handler the program installed, or an earlier
        // SIG_IGN, is left as it is.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            signal(SIGPIPE, SIG_IGN);
        }
        return true;
    }();
    (void)done;
}

// Milliseconds left of timeoutMs since start, negative once past: start 1000, now 1300, timeoutMs
// 500 gives 200.
int Remaining(uint32_t start, int timeoutMs) {
    const int passed = static_cast<int>(CmnGetTick() - start);
    return timeoutMs - passed;
}

void Endpoint(const sockaddr_in& addr, SNetEndpoint* out) {
    if (!out) return;
    // The output buffer holds 40 bytes, more than any dotted IPv4 text needs.
    inet_ntop(AF_INET, &addr.sin_addr, out->address, sizeof out->address);
    out->port = ntohs(addr.sin_port);
}

}  // namespace

CNetSocketStream::CNetSocketStream(int fd) : m_fd(fd) {
    IgnoreBrokenPipe();
}

CNetSocketStream::~CNetSocketStream() {
    if (m_ssl) SSL_free(m_ssl);
    if (m_fd >= 0) close(m_fd);
}

int CNetSocketStream::Connect(const char* host, unsigned short port, int timeoutMs, int* fd) {
    *fd = -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Only dotted IPv4 text is accepted; a null host or a host name fails with EINVAL before any
    // socket is made.
    if (!host || inet_pton(AF_INET, host, &addr.sin_addr) != 1) return EINVAL;
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return errno;
    // A non-blocking connect normally reports EINPROGRESS; any other error ends the attempt at
    // once.
    if (connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) {
            const int error = errno;
            close(s);
            return error;
        }
        pollfd p{s, POLLOUT, 0};
        // A timeoutMs of zero or less polls once without waiting, so a connect still under way
        // counts as a time-out.
        const int ready = poll(&p, 1, timeoutMs > 0 ? timeoutMs : 0);
        int error = 0;
        socklen_t len = sizeof error;
        if (ready <= 0) {
            error = ready == 0 ? ZELNET_TCP_TIMEOUT : errno;
        } else if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0) {
            error = errno;
        }
        if (error) {
            close(s);
            return error;
        }
    }
    // Requests and replies are small and answered at once: no waiting for more to send.
    const int one = 1;
    // A failure here is ignored; the connection works without the option.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    *fd = s;
    return 0;
}

// POLLERR and POLLHUP are always reported, so a broken socket also ends the wait with true.
bool CNetSocketStream::WaitSocket(short events, int ms) {
    pollfd p{m_fd, events, 0};
    return poll(&p, 1, ms) > 0;
}

int CNetSocketStream::TlsFailure(int code, int osError, bool handshake) {
    ERR_clear_error();
    if (!handshake) {
        if (code == SSL_ERROR_ZERO_RETURN) return ZELNET_TCP_PEERCLOSED;
        // A system-call error with errno 0 means the connection ended without a TLS close, so it
        // counts as the peer closing.
        if (code == SSL_ERROR_SYSCALL) return osError ? osError : ZELNET_TCP_PEERCLOSED;
        return ZELNET_TCP_TLS_RECORD;
    }
    // Whatever ends a handshake early (bytes that are no TLS, or a peer that closes or resets
    // the connection on reading ours) means the peer does not speak TLS with us.
    const long verify = SSL_get_verify_result(m_ssl);
    // Verification results are read even when the handshake failed for another reason; a result of
    // X509_V_OK then falls through to the general handshake code.
    if (verify == X509_V_ERR_IP_ADDRESS_MISMATCH || verify == X509_V_ERR_HOSTNAME_MISMATCH) {
        return ZELNET_TCP_TLS_ADDRESS;
    }
    if (verify != X509_V_OK) return ZELNET_TCP_TLS_UNTRUSTED;
    return ZELNET_TCP_TLS_HANDSHAKE;
}

int CNetSocketStream::Handshake(const CZELNet_TLSContext& tls, const char* host, int timeoutMs,
                                const std::atomic<bool>* cancel) {
    if (tls.IsPlain()) return ZELNET_TCP_OK;
    const uint32_t start = CmnGetTick();
    ERR_clear_error();
    // m_ssl stays set even if SSL_set_fd fails; the destructor frees it.
    m_ssl = SSL_new(tls.Handle());
    if (!m_ssl || SSL_set_fd(m_ssl, m_fd) != 1) {
        ERR_clear_error();
        return ZELNET_TCP_TLS_HANDSHAKE;
    }
    // Writes may end part-way and be resumed from wherever the data then lies.
    SSL_set_mode(m_ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (tls.IsServer()) {
        SSL_set_accept_state(m_ssl);
    } else {
        // The server's certificate must name the very address connected to: the IP address, or
        // the host name when the caller looked one up (which is also sent as the server name).
        in_addr ip{};
        const bool named = host && *host && inet_pton(AF_INET, host, &ip) != 1;
        const bool checked = named ? SSL_set_tlsext_host_name(m_ssl, host) == 1 &&
                                         X509_VERIFY_PARAM_set1_host(SSL_get0_param(m_ssl), host, 0) == 1
                                   : host && X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host) == 1;
        if (!checked) {
            ERR_clear_error();
            return ZELNET_TCP_TLS_ADDRESS;
        }
        SSL_set_connect_state(m_ssl);
    }
    for (;;) {
        ERR_clear_error();
        // Each round calls SSL_do_handshake again, which resumes where the last call stopped.
        const int result = SSL_do_handshake(m_ssl);
        if (result == 1) return ZELNET_TCP_OK;
        const int code = SSL_get_error(m_ssl, result);
        // errno is taken at once, before later calls can change it.
        const int osError = errno;
        if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE)
            return TlsFailure(code, osError, true);
        // Waits in slices of at most 50 ms so cancel is seen promptly; a timeoutMs of 120 with no
        // progress waits 50, 50, then 20 ms. The deadline counts from start across all rounds.
        for (;;) {
            if (cancel && *cancel) return ZELNET_TCP_NOSOCKET;
            const int left = Remaining(start, timeoutMs);
            if (left <= 0) return ZELNET_TCP_TIMEOUT;
            if (WaitSocket(code == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, left < 50 ? left : 50)) break;
        }
    }
}

int CNetSocketStream::Read(void* buf, int n) {
    for (;;) {
        // Checked on every round, so Shutdown also ends a read that is retrying.
        if (m_shut) return -ZELNET_TCP_NOSOCKET;
        short wait = POLLIN;
        if (m_ssl) {
            int result, code = SSL_ERROR_NONE, osError = 0;
            {
                // The lock covers only the TLS call and its error lookup, never the wait below.
                std::lock_guard<std::mutex> guard(m_sslLock);
                ERR_clear_error();
                result = SSL_read(m_ssl, buf, n);
                if (result <= 0) {
                    code = SSL_get_error(m_ssl, result);
                    osError = errno;
                }
            }
            if (result > 0) return result;
            // A TLS read may need to write first, so it then waits for room to send.
            if (code == SSL_ERROR_WANT_WRITE) {
                wait = POLLOUT;
            } else if (code != SSL_ERROR_WANT_READ) {
                // Errors are returned negated, keeping positive results for byte counts.
                return -TlsFailure(code, osError, false);
            }
        } else {
            const ssize_t got = recv(m_fd, buf, static_cast<size_t>(n), 0);
            if (got > 0) return static_cast<int>(got);
            // recv returns 0 only when the peer closed its side in order.
            if (got == 0) return -ZELNET_TCP_PEERCLOSED;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -errno;
        }
        // Shutdown wakes the wait; the bound only guards against a missed wake-up.
        WaitSocket(wait, 250);
    }
}

// Loops until all n bytes are accepted. Partial writes, enabled in Handshake, advance done, and
// the retry resumes from p + done.
int CNetSocketStream::Write(const void* buf, int n) {
    const auto* p = static_cast<const uint8_t*>(buf);
    int done = 0;
    while (done < n) {
        if (m_shut) return ZELNET_TCP_NOSOCKET;
        short wait = POLLOUT;
        if (m_ssl) {
            int result, code = SSL_ERROR_NONE, osError = 0;
            {
                std::lock_guard<std::mutex> guard(m_sslLock);
                ERR_clear_error();
                result = SSL_write(m_ssl, p + done, n - done);
                if (result <= 0) {
                    code = SSL_get_error(m_ssl, result);
                    osError = errno;
                }
            }
            if (result > 0) {
                done += result;
                continue;
            }
            if (code == SSL_ERROR_WANT_READ) {
                wait = POLLIN;
            } else if (code != SSL_ERROR_WANT_WRITE) {
                return TlsFailure(code, osError, false);
            }
        } else {
            const ssize_t sent = send(m_fd, p + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
            if (sent > 0) {
                done += static_cast<int>(sent);
                continue;
            }
            // A send of zero bytes, like EAGAIN and EINTR, falls through to the wait and is tried
            // again.
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return errno;
        }
        WaitSocket(wait, 250);
    }
    return ZELNET_TCP_OK;
}

// The flag is set before the socket is shut so a woken Read or Write sees it on its next round.
// The descriptor stays open until the destructor, so other threads never use a closed number.
void CNetSocketStream::Shutdown() {
    m_shut = true;
    if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
}

void CNetSocketStream::GetEndpoints(SNetEndpoint* local, SNetEndpoint* peer) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (local && getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) Endpoint(addr, local);
    // len is reset because getsockname may have changed it; a failed lookup leaves that output
    // untouched.
    len = sizeof addr;
    if (peer && getpeername(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) Endpoint(addr, peer);
}
