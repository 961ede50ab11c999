#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CmnEvent.h"
#include "CmnFifoBuffer.h"
#include "CmnThread.h"
#include "NetFrameReader.h"
#include "NetHello.h"

class CNetStream;

// The receiving side of one connection: one thread reads the stream, checks and joins the
// frames (CNetFrameReader) and queues each complete message, priority messages apart, for the
// connection's dispatcher.
class CNetRecvThread {
public:
    CNetRecvThread() = default;
    ~CNetRecvThread();
    CNetRecvThread(const CNetRecvThread&) = delete;
    CNetRecvThread& operator=(const CNetRecvThread&) = delete;

    // Starts reading stream from its beginning. onEvent is signalled for every queued message
    // and when the thread ends on an error. False (error 6) when the thread could not start.
    bool Start(CNetStream* stream, CCmnEvent* onEvent);
    // Ends the thread, waiting without limit (the stream must have been shut down), and drops
    // the queued messages.
    void Stop();
    // The session key for enciphered frames; null: none.
    void SetKey(const uint8_t* key);

    // The next complete message (header and payload), priority messages first.
    bool Take(CCmnData* message);

    int GetLastError() const { return m_error; }
    uint32_t GetFramesReceived() const { return m_frames; }
    int64_t GetBytesReceived() const { return m_bytes; }
    uint32_t GetLastFrameTick() const { return m_lastFrame; }

private:
    static void Main(void* self);
    void Loop();
    void Fail(int code);

    CCmnThread m_thread;
    CNetStream* m_stream = nullptr;
    CCmnEvent* m_onEvent = nullptr;
    CNetFrameReader m_reader;  // the thread's own
    CCmnFifoBuffer m_normal;
    CCmnFifoBuffer m_priority;
    std::mutex m_keyLock;
    uint8_t m_key[kNetKeySize] = {};
    bool m_hasKey = false;
    std::atomic<uint32_t> m_frames{0};
    std::atomic<int64_t> m_bytes{0};
    std::atomic<uint32_t> m_lastFrame{0};
    std::atomic<int> m_error{0};
    std::atomic<bool> m_stop{false};
};
