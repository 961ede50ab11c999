#pragma once

#include <cstdint>
#include <map>

#include "CmnData.h"
#include "NetFrame.h"

// Joins the chunks of messages, one entry per priority flag x 65536 + message type. A chunk 1
// starts its entry afresh with the frame's header; later chunks append their payloads,
// deciphered first when the frame is enciphered; the last chunk hands out the whole message
// (the header of chunk 1 followed by every payload).
//
// What a peer sends cannot make it grow without bound: chunks must come in order (2 after 1,
// and so on, with the same count), at most kMaxEntries messages may be open at once and their
// bytes may not exceed kMaxPendingBytes. A well-behaved sender keeps at most one message open
// per queue (normal and priority), so these bounds never touch it.
class CNetReassembly {
public:
    static constexpr int kMaxEntries = 8;
    static constexpr int kMaxPendingBytes = 2 * (kNetFrameHeaderSize + kNetMaxMessage);

    // One frame's payload of header.length bytes; key deciphers enciphered frames (null: no
    // key). 0, with *done set and *message holding the message when this chunk completed it;
    // 7 for a chunk out of order or over the bounds; 10 for an enciphered payload without a key
    // or when deciphering failed; 5 when the store could not hold it.
    int Put(const SNetFrameHeader& header, const uint8_t* payload, const uint8_t* key, CCmnData* message,
            bool* done);
    void Clear();
    int PendingBytes() const { return m_pending; }
    int OpenEntries() const { return static_cast<int>(m_entries.size()); }

private:
    struct SEntry {
        CCmnData data;  // header of chunk 1, then the payloads so far
        int lastChunk = 0;
        int chunkCount = 0;
    };

    void Drop(std::map<int, SEntry>::iterator it);

    std::map<int, SEntry> m_entries;
    int m_pending = 0;
    uint8_t m_plain[kNetFrameMaxPayload] = {};  // deciphering area
};
