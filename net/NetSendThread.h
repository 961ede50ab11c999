#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CmnEvent.h"
#include "CmnFifoBuffer.h"
#include "CmnThread.h"

class CNetStream;

// The sending side of one connection: two queues of built frames, priority first, drained by
// one thread that numbers the frames as they leave and writes them to the stream. When the
// connection has been idle for the keep-alive interval it sends a keep-alive frame.
class CNetSendThread {
public:
    CNetSendThread() = default;
    ~CNetSendThread();
    CNetSendThread(const CNetSendThread&) = delete;
    CNetSendThread& operator=(const CNetSendThread&) = delete;

    // Starts writing to stream with the keep-alive interval (<= 0: none). Counters start from
    // zero; frames queued before the start stay queued. onError is signalled when the thread
    // ends on a write error. False (error 6) when the thread could not start.
    bool Start(CNetStream* stream, int intervalMs, CCmnEvent* onError);
    // Ends the thread, waiting without limit (the stream must have been shut down, or no write
    // may be blocked), and drops every queued frame.
    void Stop();
    void SetInterval(int intervalMs) { m_interval = intervalMs; }

    // Queues the frames of one message, consecutively in their queue even when several threads
    // send at once, and wakes the thread. 0, or the encoder's code (see CNetFrame); 5 when the
    // queue failed part-way, which leaves the stream unusable.
    int Queue(int type, const void* data, int n, bool priority, bool cipher, const uint8_t* key);

    int GetLastError() const { return m_error; }
    uint32_t GetFramesSent() const { return m_frames; }
    int64_t GetBytesSent() const { return m_bytes; }

private:
    static void Main(void* self);
    void Loop();
    bool Take(CCmnData* frame);
    // Writes n bytes holding count frames; false (error recorded) on failure.
    bool Write(uint8_t* bytes, int n, int count);

    CCmnThread m_thread;
    CNetStream* m_stream = nullptr;
    CCmnEvent* m_onError = nullptr;
    std::atomic<int> m_interval{0};
    CCmnFifoBuffer m_normal;
    CCmnFifoBuffer m_priority;
    std::mutex m_queueLock;  // keeps the frames of one message together
    CCmnEvent m_wakeup;
    std::atomic<uint32_t> m_frames{0};
    std::atomic<int64_t> m_bytes{0};
    std::atomic<uint32_t> m_lastSend{0};
    std::atomic<int> m_error{0};
    std::atomic<bool> m_stop{false};
};
