/*
 * Runs the receive side of one connection on its own thread: Loop reads up to 16384 bytes at a
 * time from the stream and feeds them, with a snapshot of the session key, to the frame reader.
 * The reader's sink puts each complete message into the priority or normal FIFO and signals the
 * owner's event. Start resets the reader, so the stream must be read from its beginning. Stop
 * waits for the thread and empties both queues. An error ends the loop and is published through
 * m_error and the event, except while stopping.
 */
#include "NetRecvThread.h"

#include <cstring>
#include <vector>

#include "CmnTick.h"
#include "NetStream.h"
#include "ZELNet_TCPErrors.h"

namespace {
constexpr int kReadBytes = 16384;  // one TLS record
}  // namespace

CNetRecvThread::~CNetRecvThread() {
    Stop();
}

bool CNetRecvThread::Start(CNetStream* stream, CCmnEvent* onEvent) {
    Stop();
    m_stream = stream;
    m_onEvent = onEvent;
    m_reader.Reset();
    m_frames = 0;
    m_bytes = 0;
    m_lastFrame = CmnGetTick();
    m_error = 0;
    m_stop = false;
    if (!m_thread.StartThread(&CNetRecvThread::Main, this)) {
        m_error = ZELNET_TCP_THREAD;
        return false;
    }
    return true;
}

void CNetRecvThread::Stop() {
    // The flag is set first, so a read that fails because the stream was shut down is not reported
    // by Fail.
    m_stop = true;
    m_thread.Wait(-1);
    m_normal.RemoveAll();
    m_priority.RemoveAll();
}

void CNetRecvThread::SetKey(const uint8_t* key) {
    std::lock_guard<std::mutex> guard(m_keyLock);
    m_hasKey = key != nullptr;
    if (key) {
        std::memcpy(m_key, key, kNetKeySize);
    } else {
        std::memset(m_key, 0, kNetKeySize);
    }
}

bool CNetRecvThread::Take(CCmnData* message) {
    // The normal queue is asked only when the priority queue is empty.
    return m_priority.Get(message) || m_normal.Get(message);
}

void CNetRecvThread::Main(void* self) {
    static_cast<CNetRecvThread*>(self)->Loop();
}

void CNetRecvThread::Fail(int code) {
    // While stopping, an error comes from the shut-down stream, not from the peer, and is ignored.
    if (m_stop) return;
    m_error = code;
    if (m_onEvent) m_onEvent->Set();
}

void CNetRecvThread::Loop() {
    std::vector<uint8_t> buffer(kReadBytes);
    const NetMessageSink sink = [this](bool priority, const CCmnData& message) {
        if (!(priority ? m_priority : m_normal).Put(&message)) return false;
        if (m_onEvent) m_onEvent->Set();
        return true;
    };
    while (!m_stop) {
        const int got = m_stream->Read(buffer.data(), kReadBytes);
        if (got <= 0) {
            // A failed read returns a negative code, negated here into a positive error.
            Fail(-got);
            return;
        }
        uint8_t key[kNetKeySize];
        bool hasKey;
        {
            // The key is copied under the lock, so a SetKey from another thread cannot change it
            // halfway through a Feed.
            std::lock_guard<std::mutex> guard(m_keyLock);
            hasKey = m_hasKey;
            std::memcpy(key, m_key, kNetKeySize);
        }
        const int code = m_reader.Feed(buffer.data(), got, hasKey ? key : nullptr, sink);
        // The counters and the tick are updated after every Feed, including one that fails.
        m_frames = m_reader.GetFramesReceived();
        m_bytes = m_reader.GetBytesReceived();
        m_lastFrame = CmnGetTick();
        if (code != ZELNET_TCP_OK) {
            Fail(code);
            return;
        }
    }
}
