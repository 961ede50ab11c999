/*
 * Reassembles a byte stream into messages in two states: first it gathers the 16 header bytes into
 * m_head, then it gathers that frame's payload. Each finished frame goes to FrameDone, which
 * counts it, passes it to m_store for joining and deciphering, and hands a completed message to
 * sink. Any error is stored in m_error and stops every later Feed until Reset.
 */
#include "NetFrameReader.h"

#include <algorithm>
#include <cstring>

#include "ZELNet_TCPErrors.h"

void CNetFrameReader::Reset() {
    m_headHave = 0;
    m_payloadHave = 0;
    m_frames = 0;
    m_bytes = 0;
    m_error = 0;
    m_store.Clear();
    m_message.Clear();
}

int CNetFrameReader::Feed(const void* data, int n, const uint8_t* key, const NetMessageSink& sink) {
    // Errors are sticky, because a stream that is out of step cannot be brought back into step.
    if (m_error) return m_error;
    const auto* p = static_cast<const uint8_t*>(data);
    // Null data or a non-positive n reads nothing and answers 0.
    int left = n > 0 && p ? n : 0;
    while (left > 0) {
        if (m_headHave < kNetFrameHeaderSize) {
            const int take = std::min(kNetFrameHeaderSize - m_headHave, left);
            std::memcpy(m_head + m_headHave, p, static_cast<size_t>(take));
            m_headHave += take;
            p += take;
            left -= take;
            // A header split across calls waits for the next Feed.
            if (m_headHave < kNetFrameHeaderSize) break;
            int code = CNetFrame::DecodeHeader(m_head, &m_header);
            // The expected sequence byte is the number of frames read so far, modulo 256, so after
            // 256 frames it is 0 again.
            if (code == ZELNET_TCP_OK && m_header.seq != static_cast<uint8_t>(m_frames)) {
                code = ZELNET_TCP_PROTOCOL;
            }
            if (code != ZELNET_TCP_OK) return m_error = code;
            m_payloadHave = 0;
            // A zero-length frame is finished at once, because no payload byte will arrive to
            // finish it.
            if (m_header.length == 0) {
                if (const int done = FrameDone(nullptr, key, sink)) return m_error = done;
            }
            continue;
        }
        const int need = m_header.length - m_payloadHave;
        // This path runs only when nothing of this payload is buffered yet. A payload split across
        // Feeds is gathered in m_payload instead.
        if (left >= need && m_payloadHave == 0) {
            // The whole payload is in the caller's bytes: no copy.
            if (const int done = FrameDone(p, key, sink)) return m_error = done;
            p += need;
            left -= need;
            continue;
        }
        const int take = std::min(need, left);
        std::memcpy(m_payload + m_payloadHave, p, static_cast<size_t>(take));
        m_payloadHave += take;
        p += take;
        left -= take;
        if (m_payloadHave == m_header.length) {
            if (const int done = FrameDone(m_payload, key, sink)) return m_error = done;
        }
    }
    return ZELNET_TCP_OK;
}

int CNetFrameReader::FrameDone(const uint8_t* payload, const uint8_t* key, const NetMessageSink& sink) {
    // The counters and header state are reset before m_store.Put, so the next bytes start a new
    // header whatever Put returns.
    ++m_frames;
    m_bytes += kNetFrameHeaderSize + m_header.length;
    m_headHave = 0;
    m_payloadHave = 0;
    bool complete = false;
    const int code = m_store.Put(m_header, payload, key, &m_message, &complete);
    if (code != ZELNET_TCP_OK) return code;
    if (!complete) return ZELNET_TCP_OK;
    // A sink that throws counts as refusing the message, and the message buffer is emptied either
    // way.
    bool taken = false;
    try {
        taken = sink(m_header.priority == 1, m_message);
    } catch (...) {
    }
    m_message.Clear();
    return taken ? ZELNET_TCP_OK : ZELNET_TCP_QUEUE;
}
