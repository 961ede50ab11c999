#pragma once

#include <cstdint>
#include <functional>

#include "CmnData.h"
#include "NetFrame.h"
#include "NetReassembly.h"

// Receives a message the reader completed: whether it came with the priority flag, and the
// message (the 16-byte header of its first chunk followed by the whole payload). Answers false
// when it could not take it.
using NetMessageSink = std::function<bool(bool priority, const CCmnData& message)>;

// Turns the bytes of one direction of a connection, in pieces of any size, into messages:
// checks every frame header (magic, sequence byte, length), joins the chunks and deciphers.
// Plain code: the caller reads the bytes however it likes and feeds them in.
class CNetFrameReader {
public:
    // Feeds n bytes; key deciphers enciphered frames (null: no key). Hands every message the
    // bytes complete to sink. 0, or the error that ended the stream (9 wrong magic; 7 wrong
    // sequence byte, oversized frame or chunks out of order; 10 cipher; 5 sink refused or store
    // failed). After an error every later call answers that error and reads nothing.
    int Feed(const void* data, int n, const uint8_t* key, const NetMessageSink& sink);
    // Back to the start of a stream.
    void Reset();

    int GetError() const { return m_error; }
    uint32_t GetFramesReceived() const { return m_frames; }
    int64_t GetBytesReceived() const { return m_bytes; }
    // Bytes held for messages not yet complete (bounded, see CNetReassembly).
    int GetPendingBytes() const { return m_store.PendingBytes(); }

private:
    int FrameDone(const uint8_t* payload, const uint8_t* key, const NetMessageSink& sink);

    uint8_t m_head[kNetFrameHeaderSize] = {};
    int m_headHave = 0;
    SNetFrameHeader m_header;
    uint8_t m_payload[kNetFrameMaxPayload] = {};
    int m_payloadHave = 0;
    uint32_t m_frames = 0;
    int64_t m_bytes = 0;
    int m_error = 0;
    CNetReassembly m_store;
    CCmnData m_message;
};
