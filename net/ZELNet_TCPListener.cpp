/*
 * Accepts TCP connections and hands each to a worker. The worker creates a server channel,
 * registers it with the control, runs the TLS handshake and waits for the hello, and removes the
 * channel when any step fails. An accepted socket sits in the pending set until a worker claims
 * it, and IFClose closes whatever no worker has claimed. m_stopping is set first by IFClose and
 * cuts both handshakes short.
 */
#include "ZELNet_TCPListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CmnCrypt.h"
#include "CmnDebug.h"
#include "CmnTick.h"
#include "NetSocketStream.h"
#include "ZELNet_ChannelCtrl.h"
#include "ZELNet_ServerChannelTCP.h"
#include "ZELNet_TCPErrors.h"
#include "ZELNet_TLSContext.h"

namespace {
constexpr int kWorkers = 5;
constexpr int kBacklog = 5;
// How long one pass of the accept thread waits for a connection; closing the listening socket
// ends the wait at once, this only bounds a missed wake-up.
constexpr int kAcceptWaitMs = 100;
}  // namespace

CZELNet_TCPListener::CZELNet_TCPListener(CZELNet_ChannelCtrl* ctrl) : m_ctrl(ctrl) {}

CZELNet_TCPListener::~CZELNet_TCPListener() {
    IFClose();
}

void CZELNet_TCPListener::SetTLS(std::shared_ptr<const CZELNet_TLSContext> tls) {
    m_tls = std::move(tls);
}

int CZELNet_TCPListener::IFInit(unsigned short port, int intervalMs, int timeoutMs, int handshakeMs) {
    IFClose();
    // Refuses to start without a control, without a context, or with a client context; only a
    // plain context or a server context may serve.
    if (!m_ctrl || !m_tls || !(m_tls->IsPlain() || m_tls->IsServer())) return ZELNET_TCP_TLS_NOCONTEXT;
    // A fresh session key for each start; every channel of this run gets the same key.
    CmnCrypt_KeyGenerate(m_key);
    m_interval = intervalMs;
    m_timeout = timeoutMs;
    m_handshakeMs = handshakeMs > 0 ? handshakeMs : kHandshakeMs;
    if (const int code = StartListen(port)) return code;
    m_stopping = false;
    if (!m_workers.Start(kWorkers, &CZELNet_TCPListener::AcceptProc, this) ||
        !m_acceptor.StartThread(&CZELNet_TCPListener::ListenProc, this)) {
        IFClose();
        return ZELNET_TCP_THREAD;
    }
    return ZELNET_TCP_OK;
}

int CZELNet_TCPListener::StartListen(unsigned short port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    const int one = 1;
    // SO_REUSEADDR lets a restart bind the port while old connections linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    // getsockname learns the real port when port 0 let the system pick one.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, kBacklog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    m_listenFd = fd;
    m_port = ntohs(addr.sin_port);
    return ZELNET_TCP_OK;
}

void CZELNet_TCPListener::IFClose() {
    m_stopping = true;
    if (m_listenFd >= 0) shutdown(m_listenFd, SHUT_RDWR);
    m_acceptor.StopThread(-1);
    // Handshakes under way see the stop and give up; their channels are removed.
    m_workers.Stop();
    m_workers.Clear();
    {
        // Sockets handed to workers but not yet claimed are closed here; RegistSocket then finds
        // them gone from the set and returns.
        std::lock_guard<std::mutex> guard(m_pendingLock);
        for (const int fd : m_pending)
            close(fd);
        m_pending.clear();
    }
    if (m_listenFd >= 0) close(m_listenFd);
    m_listenFd = -1;
    m_port = 0;
}

void CZELNet_TCPListener::ListenProc(void* self) {
    auto* listener = static_cast<CZELNet_TCPListener*>(self);
    pollfd p{listener->m_listenFd, POLLIN, 0};
    // Each pass of the cycle thread waits at most 100 ms, then drains every connection waiting to
    // be accepted.
    if (poll(&p, 1, kAcceptWaitMs) <= 0 || listener->m_stopping) return;
    for (;;) {
        const int fd = accept4(listener->m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // nothing more pending (or a failure): the next pass waits again
        const int one = 1;
        // TCP_NODELAY sends small frames at once instead of holding them back to coalesce.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard<std::mutex> guard(listener->m_pendingLock);
            // Recorded before queuing, so a worker that runs at once still finds the socket in the
            // set.
            listener->m_pending.insert(fd);
        }
        if (!listener->m_workers.SetData(&fd, sizeof fd)) {
            std::lock_guard<std::mutex> guard(listener->m_pendingLock);
            // When queuing fails, the socket is closed only if nobody took it from the set
            // meanwhile.
            if (listener->m_pending.erase(fd)) close(fd);
        }
    }
}

void CZELNet_TCPListener::AcceptProc(void* self, const void* data, int len) {
    if (!data || len != sizeof(int)) return;
    int fd;
    std::memcpy(&fd, data, sizeof fd);
    static_cast<CZELNet_TCPListener*>(self)->RegistSocket(fd);
}

void CZELNet_TCPListener::RegistSocket(int fd) {
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        if (!m_pending.erase(fd)) return;  // closed by IFClose meanwhile
    }
    auto stream = std::make_unique<CNetSocketStream>(fd);
    if (m_stopping) return;
    const uint32_t start = CmnGetTick();
    auto* channel = new (std::nothrow) CZELNet_ServerChannelTCP();
    if (!channel) return;
    // Registered before the handshake so the channel has its number; 0 means the control refused
    // it, and it is deleted here.
    const int no = m_ctrl->AddChannel(channel);
    if (no == 0) {
        delete channel;
        return;
    }
    channel->SetSessionParams(m_key, m_interval, m_timeout);
    int code = stream->Handshake(*m_tls, nullptr, m_handshakeMs, &m_stopping);
    std::shared_ptr<SNetHandshake> handshake;
    if (code == ZELNET_TCP_OK) code = channel->Attach(std::move(stream), &handshake);
    // From here on the channel may close and be deleted at any moment: only its number and the
    // handshake's shared state are used.
    if (code == ZELNET_TCP_OK) {
        // The hello gets only what the TLS handshake left of the budget, e.g. 10000 ms minus 4000
        // ms spent gives 6000 ms.
        const int left = m_handshakeMs - static_cast<int>(CmnGetTick() - start);
        code = handshake->Wait(left, &m_stopping);
    }
    if (code != ZELNET_TCP_OK) {
        CmnDebugPrint("ZELNet: connection %d failed its handshake: %d\n", no, code);
        // Removal goes by number; a failed TLS handshake or Attach leaves the channel registered
        // but unattached, so it is removed here as well.
        m_ctrl->RemoveChannel(no);
    }
}
