/*
 * A test peer that speaks the transport's wire form by hand over a loopback TCP socket, optionally
 * inside TLS from a CZELNet_TLSContext. Listen then Accept plays a server, and Connect plays a
 * client. SendMessage cuts a message into frames with CNetFrame, stamps each with the running
 * count m_sent and writes them all at once. ReadFrame reads a header and its payload through
 * ReadExact under a deadline, and the hello helpers and WaitClosed build on these. Reads poll
 * before receiving, so a silent peer fails a test instead of blocking it.
 */
#include "RawPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "CmnCrypt.h"
#include "CmnTick.h"
#include "ZELNet_TLSContext.h"

namespace {

// Milliseconds left of timeoutMs since start; zero or negative once the time is used up.
int Left(uint32_t start, int timeoutMs) {
    return timeoutMs - static_cast<int>(CmnGetTick() - start);
}

}  // namespace

// sin_port stays 0, so the system picks a free loopback port, read back through getsockname into
// m_port. On any failure null is returned, and the destructor closes a listening descriptor that
// was already open.
std::unique_ptr<CRawPeer> CRawPeer::Listen() {
    std::unique_ptr<CRawPeer> peer(new CRawPeer());
    peer->m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (peer->m_listenFd < 0 ||
        bind(peer->m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(peer->m_listenFd, 4) != 0 ||
        getsockname(peer->m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return nullptr;
    }
    peer->m_port = ntohs(addr.sin_port);
    return peer;
}

std::unique_ptr<CRawPeer> CRawPeer::Connect(unsigned short port, const CZELNet_TLSContext* tls) {
    std::unique_ptr<CRawPeer> peer(new CRawPeer());
    peer->m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (peer->m_fd < 0 || connect(peer->m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return nullptr;
    const int one = 1;
    // TCP_NODELAY sends each small frame at once instead of holding it back to join a later one.
    setsockopt(peer->m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (tls && tls->Handle()) {
        peer->m_ssl = SSL_new(tls->Handle());
        SSL_set_fd(peer->m_ssl, peer->m_fd);
        // Sets loopback as the expected IP, so the client context's peer verification also checks
        // the server certificate's IP address.
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(peer->m_ssl), "127.0.0.1");
        // On handshake failure, the returned null destroys peer, whose destructor frees m_ssl and
        // closes the socket through Close.
        if (SSL_connect(peer->m_ssl) != 1) {
            ERR_clear_error();
            return nullptr;
        }
    }
    return peer;
}

CRawPeer::~CRawPeer() {
    Close();
    if (m_listenFd >= 0) close(m_listenFd);
}

// The TLS object is freed without a closing message, so the other side simply sees the connection
// end.
void CRawPeer::Close() {
    if (m_ssl) SSL_free(m_ssl);
    m_ssl = nullptr;
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

bool CRawPeer::Accept(const CZELNet_TLSContext* tls, int timeoutMs) {
    pollfd p{m_listenFd, POLLIN, 0};
    // The poll limits only the wait for a connection. The handshake gets its own limit below.
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    m_fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_fd < 0) return false;
    const int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!tls || !tls->Handle()) return true;
    m_ssl = SSL_new(tls->Handle());
    SSL_set_fd(m_ssl, m_fd);
    // SSL_accept blocks, so SO_RCVTIMEO limits each of its reads; for example, 2500 ms becomes {2,
    // 500000}. The limit is removed after the handshake so that later reads depend on poll alone.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const bool ok = SSL_accept(m_ssl) == 1;
    // Cleared on success too, so nothing stale reaches a later OpenSSL call on this thread.
    ERR_clear_error();
    timeval none{0, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    return ok;
}

bool CRawPeer::Write(const Bytes& bytes) {
    // OpenSSL writes with plain write(): to a peer that has already closed (a test of a server
    // dropping this peer) that raises SIGPIPE, which must fail the write, not end the program.
    static const bool sigpipeIgnored = [] { return signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)sigpipeIgnored;
    size_t done = 0;
    // Loops because SSL_write and send may write less than asked; any zero or negative result
    // fails the whole write.
    while (done < bytes.size()) {
        const int n = static_cast<int>(bytes.size() - done);
        const int wrote =
            m_ssl ? SSL_write(m_ssl, bytes.data() + done, n)
                  : static_cast<int>(send(m_fd, bytes.data() + done, static_cast<size_t>(n), MSG_NOSIGNAL));
        if (wrote <= 0) {
            ERR_clear_error();
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

bool CRawPeer::SendMessage(int type, const Bytes& payload, bool priority, bool cipher, const uint8_t* key) {
    Bytes stream;
    const int code = CNetFrame::EncodeMessage(type, payload.data(), static_cast<int>(payload.size()),
                                              priority, cipher, key, [&](const uint8_t* frame, int len) {
                                                  const size_t at = stream.size();
                                                  stream.insert(stream.end(), frame, frame + len);
                                                  CNetFrame::SetSequence(stream.data() + at,
                                                                         static_cast<uint8_t>(m_sent++));
                                                  return true;
                                              });
    return code == 0 && Write(stream);
}

bool CRawPeer::ReadExact(uint8_t* out, int n, int timeoutMs) {
    const uint32_t start = CmnGetTick();
    int done = 0;
    while (done < n) {
        // OpenSSL may already hold decrypted bytes that would never make the socket readable, so
        // poll only when none are buffered. The deadline covers all pieces together, not each one.
        if (!(m_ssl && SSL_pending(m_ssl) > 0)) {
            const int left = Left(start, timeoutMs);
            pollfd p{m_fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return false;
        }
        const int got = m_ssl ? SSL_read(m_ssl, out + done, n - done)
                              : static_cast<int>(recv(m_fd, out + done, static_cast<size_t>(n - done), 0));
        if (got <= 0) {
            ERR_clear_error();
            return false;
        }
        done += got;
    }
    return true;
}

bool CRawPeer::ReadFrame(SFrame* frame, int timeoutMs) {
    const uint32_t start = CmnGetTick();
    uint8_t head[kNetFrameHeaderSize];
    if (!ReadExact(head, kNetFrameHeaderSize, timeoutMs)) return false;
    // The payload gets whatever remains of the deadline, but never less than 1000 ms. For example,
    // a header read after 4800 of 5000 ms leaves 1000 ms, not 200, for its payload.
    CNetFrame::DecodeHeader(head, &frame->header);
    frame->payload.assign(frame->header.length, 0);
    return frame->header.length == 0 ||
           ReadExact(frame->payload.data(), frame->header.length, std::max(Left(start, timeoutMs), 1000));
}

bool CRawPeer::ReadFrameSkippingKeepAlive(SFrame* frame, int timeoutMs) {
    const uint32_t start = CmnGetTick();
    // Each ReadFrame gets only what remains of the overall timeout, so a run of keepalives cannot
    // stretch it.
    while (ReadFrame(frame, Left(start, timeoutMs))) {
        if (frame->header.type != NETMSG_KEEPALIVE) return true;
    }
    return false;
}

// Discards whatever arrives. A zero read or an error counts as closed, and the deadline passing
// first returns false.
bool CRawPeer::WaitClosed(int timeoutMs) {
    const uint32_t start = CmnGetTick();
    uint8_t sink[4096];
    for (;;) {
        const int left = Left(start, timeoutMs);
        pollfd p{m_fd, POLLIN, 0};
        if (!(m_ssl && SSL_pending(m_ssl) > 0) && (left <= 0 || poll(&p, 1, left) <= 0)) return false;
        const int got =
            m_ssl ? SSL_read(m_ssl, sink, sizeof sink) : static_cast<int>(recv(m_fd, sink, sizeof sink, 0));
        if (got <= 0) {
            ERR_clear_error();
            return true;
        }
    }
}

// Server side of the handshake: reads the hello within 20 s and replies, enciphered under the key
// that hello carried. A non-zero version or a given challenge replaces the current version or the
// hello's own challenge. Address and port are fixed.
bool CRawPeer::AnswerHello(SNetHello* hello, int32_t version, const uint8_t* challenge) {
    SFrame frame;
    if (!ReadFrame(&frame, 20000) || frame.header.type != NETMSG_HELLO) return false;
    if (!CNetHello::DecodeHello(frame.payload.data(), static_cast<int>(frame.payload.size()), hello))
        return false;
    SNetHelloReply reply;
    reply.version = version ? version : CmnCrypt_GetVersion();
    std::memcpy(reply.challenge, challenge ? challenge : hello->challenge, kNetChallengeSize);
    std::strcpy(reply.address, "127.0.0.1");
    reply.port = 1;
    Bytes bytes(kNetHelloReplySize);
    CNetHello::EncodeReply(reply, bytes.data());
    return SendMessage(NETMSG_HELLO_REPLY, bytes, true, true, hello->key);
}

// Client side: the hello goes out as a priority message without the cipher. The first frame that
// is not a keepalive comes back as read, with its payload not deciphered.
bool CRawPeer::SayHello(const SNetHello& hello, SFrame* reply, int timeoutMs) {
    Bytes bytes(kNetHelloSize);
    CNetHello::EncodeHello(hello, bytes.data());
    if (!SendMessage(NETMSG_HELLO, bytes, true, false, nullptr)) return false;
    return ReadFrameSkippingKeepAlive(reply, timeoutMs);
}
