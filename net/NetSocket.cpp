/*
 * Runs one connection. Attach takes a stream and starts the sender, the receiver and a dispatcher
 * thread, the server side queuing its hello first. The dispatcher takes received messages, runs
 * the hello exchange and the owner's notifications, and watches for thread errors and silence.
 * Failures found on the connection's own threads go through CloseAsync, which starts a separate
 * closer thread because Close waits for those threads. Close lets one close run at a time under
 * m_stateLock, bumps m_generation to end the dispatcher, and tears down in order: stream shutdown,
 * dispatcher, receiver, sender. SClosers and SDispatchRun are shared so closer threads and
 * dispatchers can outlive a deleted connection.
 */
#include "NetSocket.h"

#include <openssl/rand.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "CmnCrypt.h"
#include "CmnRand.h"
#include "CmnTick.h"
#include "NetFrame.h"
#include "ZELNet_TCPErrors.h"

namespace {

// The closing thread running for a connection, so a destructor called from that very thread
// (an owner deleting the connection in its close notification) does not wait for itself.
thread_local const CNetSocket* t_closing = nullptr;

// The dispatcher sleeps at most this long when nothing happens; every message, sender or
// receiver failure and close wakes it earlier.
constexpr int kIdleWaitMs = 100;

// Fills the challenge from OpenSSL's RAND_bytes, falling back to CmnRand byte by byte when
// RAND_bytes reports failure.
void Challenge(uint8_t* out) {
    if (RAND_bytes(out, kNetChallengeSize) == 1) return;
    for (int i = 0; i < kNetChallengeSize; ++i)
        out[i] = static_cast<uint8_t>(CmnRand());
}

}  // namespace

// Waits on the event in slices of at most 50 ms, so a cancel flag set elsewhere is seen within one
// slice. Example: ms 120 waits 50, 50 and 20, then makes a last check with 0 before reporting the
// time-out.
int SNetHandshake::Wait(int ms, const std::atomic<bool>* cancel) {
    const uint32_t start = CmnGetTick();
    for (;;) {
        const int left = ms - static_cast<int>(CmnGetTick() - start);
        // A signal wins over both cancel and time-out, even on the final zero-length check.
        if (done.Wait(left <= 0 ? 0 : (left < 50 ? left : 50)) == CCmnEvent::WAIT_SIGNALLED) return result;
        if (cancel && *cancel) return ZELNET_TCP_NOSOCKET;
        if (left <= 0) return ZELNET_TCP_TIMEOUT;
    }
}

CNetSocket::CNetSocket(ERole role) : m_role(role), m_closers(std::make_shared<SClosers>()) {}

CNetSocket::~CNetSocket() {
    Terminate();
}

void CNetSocket::Terminate() {
    Close(ZELNET_TCP_OK);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // A dispatcher that made the notification deleting us returns without touching us.
        if (m_dispatchRun) m_dispatchRun->gone = true;
    }
    // When this runs on a closer thread (an owner deleting the connection from OnClosed), that
    // thread is itself still counted, so the wait ends at 1 instead of 0.
    const int self = t_closing == this ? 1 : 0;
    std::unique_lock<std::mutex> lock(m_closers->lock);
    m_closers->idle.wait(lock, [&] { return m_closers->running <= self; });
}

void CNetSocket::SetSessionParams(const uint8_t* key, int intervalMs, int timeoutMs) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    SetKey(key);
    // A negative interval becomes 0. The default time-out is three intervals, held at INT_MAX when
    // three times would overflow. Example: 5000 gives 15000.
    m_interval = intervalMs > 0 ? intervalMs : 0;
    if (timeoutMs > 0) {
        m_timeout = timeoutMs;
    } else {
        m_timeout = m_interval > INT_MAX / 3 ? INT_MAX : 3 * m_interval;
    }
}

void CNetSocket::SetKey(const uint8_t* key) {
    {
        std::lock_guard<std::mutex> guard(m_keyLock);
        m_hasKey = key != nullptr;
        if (key) {
            std::memcpy(m_key, key, kNetKeySize);
        } else {
            std::memset(m_key, 0, kNetKeySize);
        }
    }
    // The receiver keeps its own copy, read by its thread under its own lock.
    m_receiver.SetKey(key);
}

void CNetSocket::RecordError(int code) {
    int none = 0;
    // Only the first nonzero code is kept, because the exchange succeeds only while the value is
    // 0.
    if (code != ZELNET_TCP_OK) m_lastError.compare_exchange_strong(none, code);
}

void CNetSocket::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_stateLock);
    m_stateIdle.wait(lock, [&] { return !m_closing; });
}

int CNetSocket::Attach(std::unique_ptr<CNetStream> stream, std::shared_ptr<SNetHandshake>* handshake) {
    if (!stream) return ZELNET_TCP_NOSOCKET;
    // If another thread's close is running, this Close returns at once, and WaitIdle waits it out
    // before any member is reused.
    Close(ZELNET_TCP_OK);
    WaitIdle();
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    std::shared_ptr<SNetHandshake> state;
    try {
        state = std::make_shared<SNetHandshake>();
    } catch (...) {
        return ZELNET_TCP_THREAD;
    }
    m_lastError = 0;
    m_ready = false;
    m_pingTick = 0;
    m_stream = std::move(stream);
    m_local = SNetEndpoint{};
    m_peer = SNetEndpoint{};
    m_stream->GetEndpoints(&m_local, &m_peer);
    m_handshake = state;
    m_wake.Reset();
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_attached = true;
    }
    // The sender starts first so the server's hello can be queued before the receiver runs.
    int code = m_sender.Start(m_stream.get(), m_interval, &m_wake) ? ZELNET_TCP_OK : ZELNET_TCP_THREAD;
    if (code == ZELNET_TCP_OK && m_role == ROLE_SERVER) {
        // The hello is queued before anything can be received, so no reply can come before it.
        SNetHello hello;
        hello.intervalMs = m_interval;
        hello.timeoutMs = m_timeout;
        hello.version = CmnCrypt_GetVersion();
        {
            std::lock_guard<std::mutex> guard(m_keyLock);
            std::memcpy(hello.key, m_key, kNetKeySize);
        }
        Challenge(m_challenge);
        std::memcpy(hello.challenge, m_challenge, kNetChallengeSize);
        uint8_t bytes[kNetHelloSize];
        CNetHello::EncodeHello(hello, bytes);
        code = m_sender.Queue(NETMSG_HELLO, bytes, kNetHelloSize, true, false, nullptr);
    }
    if (code == ZELNET_TCP_OK && !m_receiver.Start(m_stream.get(), &m_wake)) code = ZELNET_TCP_THREAD;
    if (code == ZELNET_TCP_OK) {
        try {
            auto run = std::make_shared<SDispatchRun>();
            // The run keeps the new generation value. Close bumps the counter, so this run's loop
            // sees a mismatch and ends. Example: an attach makes it 1 and the next close makes it
            // 2.
            run->generation = m_generation.fetch_add(1) + 1;
            m_dispatchRun = run;
            auto start = std::make_unique<SDispatchStart>(SDispatchStart{this, std::move(run)});
            if (m_dispatcher.StartThread(&CNetSocket::DispatchMain, start.get())) {
                // DispatchMain now owns the start block and frees it.
                start.release();  // the thread's now
            } else {
                code = ZELNET_TCP_THREAD;
            }
        } catch (...) {
            code = ZELNET_TCP_THREAD;
        }
    }
    if (code != ZELNET_TCP_OK) {
        RecordError(code);
        // m_lock is recursive: this hold is released first, so Close's own unlock leaves it fully
        // free.
        lock.unlock();
        Close(code);
        return code;
    }
    // The handshake state is handed out only when everything started.
    if (handshake) *handshake = state;
    return ZELNET_TCP_OK;
}

int CNetSocket::SendData(const void* data, int len, bool cipher) {
    if (!data || len <= 0) return ZELNET_TCP_NODATA;
    if (!m_attached) return ZELNET_TCP_NOSOCKET;
    // A recorded error is reported before not-ready, so the caller learns why the connection
    // failed.
    if (const int error = m_lastError) return error;
    if (!m_ready) return ZELNET_TCP_NOSOCKET;
    return SendMessage(NETMSG_DATA, data, len, false, cipher);
}

int CNetSocket::SendMessage(int type, const void* data, int len, bool priority, bool cipher) {
    if (!m_attached || m_closing) return ZELNET_TCP_NOSOCKET;
    if (const int error = m_lastError) return error;
    // A length of 0 is allowed for messages with no payload, such as the ping answer.
    if (len < 0 || len > kNetMaxMessage) return ZELNET_TCP_PROTOCOL;
    uint8_t key[kNetKeySize];
    bool hasKey;
    {
        // The key is copied under its lock, so a concurrent SetKey from the dispatcher cannot
        // change it during encoding.
        std::lock_guard<std::mutex> guard(m_keyLock);
        hasKey = m_hasKey;
        std::memcpy(key, m_key, kNetKeySize);
    }
    const int code = m_sender.Queue(type, data, len, priority, cipher, hasKey ? key : nullptr);
    // Part of a message may be queued: the stream cannot go on.
    if (code == ZELNET_TCP_QUEUE) CloseAsync(code);
    return code;
}

void CNetSocket::Close(int reason) {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // Only one close runs at a time; any other call returns at once.
        if (!m_attached || m_closing) return;
        m_closing = true;
    }
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    // The exchange lets only the close that cleared ready report OnClosed.
    const bool wasReady = m_ready.exchange(false);
    RecordError(reason);
    // The reported reason is the first recorded error, which may predate this reason.
    const int why = m_lastError;
    // The dispatcher ends at its next look (it gives up a wait for the lock too); the stream's
    // shutdown wakes the receiver and the sender.
    m_generation.fetch_add(1);
    m_wake.Set();
    // Shutting the stream unblocks the receiver's Read and the sender's Write, so the waits below
    // can end.
    if (m_stream) m_stream->Shutdown();
    m_dispatcher.Wait(-1);
    m_receiver.Stop();
    m_sender.Stop();
    m_stream.reset();
    m_interval = 0;
    m_timeout = 0;
    m_pingTick = 0;
    // Finish sets the result only while pending, so a handshake that already succeeded keeps 0.
    // Otherwise a waiter gets the error, or NOSOCKET when there was none.
    if (m_handshake) m_handshake->Finish(why != ZELNET_TCP_OK ? why : ZELNET_TCP_NOSOCKET);
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_attached = false;
        m_closing = false;
    }
    // Wakes an Attach waiting in WaitIdle.
    m_stateIdle.notify_all();
    lock.unlock();
    if (wasReady) {
        try {
            // Called without the lock, because the owner may delete the connection or attach again
            // from here.
            OnClosed(why);
        } catch (...) {
        }
    }
}

void CNetSocket::CloseAsync(int code) {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // An error caused by a close already running (the shut-down stream) is not the reason.
        if (!m_attached || m_closing) return;
    }
    RecordError(code);
    // The count goes up before the thread starts, so a Terminate running meanwhile waits even for
    // a closer not yet running.
    std::shared_ptr<SClosers> closers = m_closers;
    {
        std::lock_guard<std::mutex> guard(closers->lock);
        ++closers->running;
    }
    if (!m_closer.StartThread(&CNetSocket::CloserMain, this)) {
        std::lock_guard<std::mutex> guard(closers->lock);
        --closers->running;
        closers->idle.notify_all();
    }
}

void CNetSocket::CloserMain(void* self) {
    auto* socket = static_cast<CNetSocket*>(self);
    // A local reference keeps the counter alive after Close, since OnClosed may delete the
    // connection.
    std::shared_ptr<SClosers> closers = socket->m_closers;
    // Lets a Terminate reached from OnClosed on this thread skip waiting for itself.
    t_closing = socket;
    socket->Close(ZELNET_TCP_OK);
    t_closing = nullptr;
    // From here on the connection may be gone.
    std::lock_guard<std::mutex> guard(closers->lock);
    --closers->running;
    closers->idle.notify_all();
}

void CNetSocket::DispatchMain(void* arg) {
    std::unique_ptr<SDispatchStart> start(static_cast<SDispatchStart*>(arg));
    start->socket->DispatchLoop(std::move(start->run));
}

void CNetSocket::DispatchLoop(std::shared_ptr<SDispatchRun> run) {
    uint32_t lastMessage = CmnGetTick();
    CCmnData message;
    for (;;) {
        // Ends once a close starts or the generation moved on from this run's value.
        if (m_closing || m_generation != run->generation) return;
        // The event is reset before the checks, so a signal raised during them wakes the wait
        // below.
        m_wake.Reset();
        int error = m_sender.GetLastError();
        if (!error) error = m_receiver.GetLastError();
        if (error) {
            // CloseAsync rather than Close, since Close waits for this very thread.
            CloseAsync(error);
            return;
        }
        if (m_receiver.Take(&message)) {
            const int code = Dispatch(message);
            // Checked right after the notification, before any member is touched again.
            if (run->gone) return;
            if (code) {
                CloseAsync(code);
                return;
            }
            lastMessage = CmnGetTick();
            continue;
        }
        const int timeout = m_timeout;
        int wait = kIdleWaitMs;
        if (timeout > 0) {
            // Silence is counted from the last dispatched message, keep-alives included. Example:
            // a time-out of 15000 with 14950 ms silent leaves a wait of 50.
            const int silent = static_cast<int>(CmnGetTick() - lastMessage);
            if (silent >= timeout) {
                CloseAsync(ZELNET_TCP_TIMEOUT);
                return;
            }
            if (timeout - silent < wait) wait = timeout - silent;
        }
        m_wake.Wait(wait);
    }
}

int CNetSocket::Dispatch(const CCmnData& message) {
    if (message.Size() < kNetFrameHeaderSize) return ZELNET_TCP_OK;
    const uint8_t* bytes = message.Data(0);
    // A header-only message gives a null payload and len 0.
    const uint8_t* payload = message.Size() > kNetFrameHeaderSize ? bytes + kNetFrameHeaderSize : nullptr;
    const int len = message.Size() - kNetFrameHeaderSize;
    // The message type is read from byte 5 of the frame header.
    switch (bytes[5]) {
        case NETMSG_KEEPALIVE:
            return ZELNET_TCP_OK;
        case NETMSG_DATA:
            try {
                OnData(payload, len);
            } catch (...) {
            }
            return ZELNET_TCP_OK;
        case NETMSG_HELLO:
            return HandleHello(payload, len);
        case NETMSG_HELLO_REPLY:
            return HandleHelloReply(payload, len);
        case NETMSG_PING:
            if (len > 0) return ZELNET_TCP_PROTOCOL;
            SendMessage(NETMSG_PING_ANSWER, nullptr, 0, false, false);
            return ZELNET_TCP_OK;
        case NETMSG_PING_ANSWER:
            if (len > 0) return ZELNET_TCP_PROTOCOL;
            m_pingTick = 0;
            return ZELNET_TCP_OK;
        default:
            return ZELNET_TCP_PROTOCOL;
    }
}

bool CNetSocket::LockUnlessClosing(std::unique_lock<std::recursive_mutex>* lock) {
    // A close holds the lock while it waits for this thread; it never gets the lock then.
    while (!lock->try_lock()) {
        if (m_closing) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int CNetSocket::HandleHello(const uint8_t* payload, int len) {
    // Only a server says hello, and only once.
    if (m_role != ROLE_CLIENT || m_ready) return ZELNET_TCP_PROTOCOL;
    SNetHello hello;
    if (!CNetHello::DecodeHello(payload, len, &hello)) return ZELNET_TCP_PROTOCOL;
    SNetHelloReply reply;
    {
        std::unique_lock<std::recursive_mutex> lock(m_lock, std::defer_lock);
        if (!LockUnlessClosing(&lock)) return ZELNET_TCP_OK;
        // The server's hello sets both the keep-alive interval and the time-out, defaulting to
        // three intervals as in SetSessionParams.
        const int interval = hello.intervalMs > 0 ? hello.intervalMs : 0;
        m_interval = interval;
        m_timeout = hello.timeoutMs > 0 ? hello.timeoutMs : (interval > INT_MAX / 3 ? INT_MAX : 3 * interval);
        m_sender.SetInterval(interval);
        // A peer of another cipher scheme cannot share the key: run without one.
        SetKey(hello.version == CmnCrypt_GetVersion() ? hello.key : nullptr);
        std::memcpy(m_challenge, hello.challenge, kNetChallengeSize);
        reply.version = CmnCrypt_GetVersion();
        std::memcpy(reply.challenge, hello.challenge, kNetChallengeSize);
        // The local endpoint was collected from the stream when it was attached.
        std::memcpy(reply.address, m_local.address, kNetAddressSize);
        reply.port = static_cast<uint16_t>(m_local.port);
    }
    uint8_t bytes[kNetHelloReplySize];
    CNetHello::EncodeReply(reply, bytes);
    // Without a key the reply cannot be enciphered: the connection then never becomes ready,
    // and the client's Connect runs out of time.
    if (SendMessage(NETMSG_HELLO_REPLY, bytes, kNetHelloReplySize, true, true) == ZELNET_TCP_OK)
        BecomeReady();
    return ZELNET_TCP_OK;
}

int CNetSocket::HandleHelloReply(const uint8_t* payload, int len) {
    if (m_role != ROLE_SERVER || m_ready) return ZELNET_TCP_PROTOCOL;
    SNetHelloReply reply;
    if (!CNetHello::DecodeReply(payload, len, &reply)) return ZELNET_TCP_PROTOCOL;
    {
        std::unique_lock<std::recursive_mutex> lock(m_lock, std::defer_lock);
        if (!LockUnlessClosing(&lock)) return ZELNET_TCP_OK;
        // A version mismatch drops the key and skips the challenge check. A matching version needs
        // an exact echo of the challenge, or the connection closes with a cipher error.
        if (reply.version != CmnCrypt_GetVersion()) {
            // The client could not have read the key: stop using it in both directions.
            SetKey(nullptr);
        } else if (std::memcmp(reply.challenge, m_challenge, kNetChallengeSize) != 0) {
            return ZELNET_TCP_CIPHER;
        }
    }
    BecomeReady();
    return ZELNET_TCP_OK;
}

void CNetSocket::BecomeReady() {
    // Ready is set before Finish, so a waiter woken by the handshake already sees IsReady true.
    // Exceptions from OnReady are swallowed.
    m_ready = true;
    if (m_handshake) m_handshake->Finish(ZELNET_TCP_OK);
    try {
        OnReady();
    } catch (...) {
    }
}
