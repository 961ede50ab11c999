/*
 * Sends frames for one connection on its own thread, draining two FIFO queues of encoded frames,
 * priority first. Queue encodes a message into frames under m_queueLock and wakes the thread
 * through m_wakeup. Loop packs the frames into batches, stamps each with a running 8-bit sequence
 * number and hands the batch to Write, which updates the counters or records the error and signals
 * the owner. When nothing is queued, Loop either sends a keep-alive or sleeps until one is due.
 * Stop waits for the thread without limit, so it must follow a stream shutdown.
 */
#include "NetSendThread.h"

#include <cstring>
#include <vector>

#include "CmnTick.h"
#include "NetFrame.h"
#include "NetStream.h"
#include "ZELNet_TCPErrors.h"

namespace {
// Frames taken in one go are written together, so a stream of small frames does not cost one
// write (and one TLS record) each. A priority frame still goes out ahead of the data frames
// that follow it, because each frame is taken priority first.
constexpr int kBatchBytes = 12288;
}  // namespace

CNetSendThread::~CNetSendThread() {
    Stop();
}

bool CNetSendThread::Start(CNetStream* stream, int intervalMs, CCmnEvent* onError) {
    Stop();
    m_stream = stream;
    m_onError = onError;
    m_interval = intervalMs;
    m_frames = 0;
    m_bytes = 0;
    // Idle time for the keep-alive is counted from the start.
    m_lastSend = CmnGetTick();
    m_error = 0;
    m_stop = false;
    if (!m_thread.StartThread(&CNetSendThread::Main, this)) {
        m_error = ZELNET_TCP_THREAD;
        return false;
    }
    m_wakeup.Set();
    return true;
}

void CNetSendThread::Stop() {
    // The stop flag is raised before the wake-up, so a thread asleep in Wait sees it as soon as it
    // wakes.
    m_stop = true;
    m_wakeup.Set();
    m_thread.Wait(-1);
    // The queue lock keeps a Queue from being halfway through a message while the queues are
    // emptied.
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_normal.RemoveAll();
    m_priority.RemoveAll();
}

int CNetSendThread::Queue(int type, const void* data, int n, bool priority, bool cipher, const uint8_t* key) {
    CCmnFifoBuffer& queue = priority ? m_priority : m_normal;
    int code;
    bool partial = false;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        bool first = true;
        code = CNetFrame::EncodeMessage(type, data, n, priority, cipher, key,
                                        [&](const uint8_t* frame, int len) {
                                            if (!queue.Put(frame, len)) {
                                                // Only a failure after the first frame counts as
                                                // partial. If the first Put fails, nothing of the
                                                // message is queued. Example: for three frames where
                                                // the second Put fails, partial is true and the
                                                // first frame is already queued.
                                                partial = !first;
                                                return false;
                                            }
                                            first = false;
                                            return true;
                                        });
    }
    // The thread is woken after a partial failure too, so the frames already queued still go out.
    if (code == ZELNET_TCP_OK || partial) m_wakeup.Set();
    return code;
}

bool CNetSendThread::Take(CCmnData* frame) {
    return m_priority.Get(frame) || m_normal.Get(frame);
}

void CNetSendThread::Main(void* self) {
    static_cast<CNetSendThread*>(self)->Loop();
}

bool CNetSendThread::Write(uint8_t* bytes, int n, int count) {
    const int code = m_stream->Write(bytes, n);
    if (code != ZELNET_TCP_OK) {
        if (!m_stop) {
            m_error = code;
            if (m_onError) m_onError->Set();
        }
        return false;
    }
    // The frame count drives the sequence numbers in Loop and the keep-alive test.
    m_frames += static_cast<uint32_t>(count);
    m_bytes += n;
    m_lastSend = CmnGetTick();
    return true;
}

void CNetSendThread::Loop() {
    std::vector<uint8_t> batch;
    batch.reserve(kBatchBytes + kNetFrameMaxSize);
    CCmnData frame;
    while (!m_stop) {
        batch.clear();
        int count = 0;
        // A batch stops once it reaches kBatchBytes, but the last frame can push it past by up to
        // one frame. The reserve above covers that.
        while (static_cast<int>(batch.size()) < kBatchBytes && Take(&frame)) {
            // A frame shorter than a header has no sequence byte to set and is skipped.
            if (frame.Size() < kNetFrameHeaderSize) continue;
            const size_t at = batch.size();
            batch.insert(batch.end(), frame.Data(0), frame.Data(0) + frame.Size());
            // The sequence is the number of frames already sent plus the frame's position in the
            // batch, cut to 8 bits. Example: 255 sent and the second in the batch gives 0.
            CNetFrame::SetSequence(batch.data() + at, static_cast<uint8_t>(m_frames + count));
            ++count;
        }
        if (count > 0) {
            if (!Write(batch.data(), static_cast<int>(batch.size()), count)) return;
            continue;
        }
        // Nothing queued. The event is cleared before the queues are looked at again, so a
        // frame queued meanwhile still wakes the wait below.
        m_wakeup.Reset();
        if (m_priority.Count() > 0 || m_normal.Count() > 0) continue;
        const int interval = m_interval;
        int wait = -1;
        if (interval > 0) {
            const int idle = static_cast<int>(CmnGetTick() - m_lastSend);
            // A keep-alive goes out only once at least one frame has been written.
            if (m_frames > 0 && idle >= interval) {
                uint8_t keepAlive[kNetFrameHeaderSize];
                SNetFrameHeader header;
                header.priority = 1;
                header.type = NETMSG_KEEPALIVE;
                // The keep-alive takes the next sequence number, and Write counts it as one frame.
                header.seq = static_cast<uint8_t>(m_frames);
                CNetFrame::EncodeHeader(header, keepAlive);
                if (!Write(keepAlive, kNetFrameHeaderSize, 1)) return;
                continue;
            }
            // Example: with an interval of 1000 and 300 ms idle, the wait is 700. When nothing has
            // been sent yet and idle is past the interval, the wait is a full interval.
            wait = idle >= interval ? interval : interval - idle;
        }
        // Without an interval the wait is -1, which lasts until something is queued or Stop wakes
        // the thread.
        m_wakeup.Wait(wait);
    }
}
