/*
 * Joins the chunks of messages into whole messages, keyed by priority flag and type, in a map of
 * entries whose stored bytes are totalled in m_pending. Put checks the header, deciphers an
 * enciphered payload into the single m_plain area, then either starts an entry with chunk 1 or
 * appends a later chunk that must directly follow the last one under the same chunk count. Drop
 * and Clear are the only places entries leave the map, and both bring m_pending down with them.
 */
#include "NetReassembly.h"

#include "CmnCrypt.h"
#include "ZELNet_TCPErrors.h"

void CNetReassembly::Drop(std::map<int, SEntry>::iterator it) {
    // Subtracts exactly what Put added for this entry: the header of chunk 1 plus each payload
    // appended.
    m_pending -= it->second.data.Size();
    m_entries.erase(it);
}

void CNetReassembly::Clear() {
    m_entries.clear();
    m_pending = 0;
}

int CNetReassembly::Put(const SNetFrameHeader& header, const uint8_t* payload, const uint8_t* key,
                        CCmnData* message, bool* done) {
    *done = false;
    const int len = header.length;
    // The length bound also guarantees that a payload fits in m_plain when it is deciphered.
    if (len > kNetFrameMaxPayload || (len > 0 && !payload)) return ZELNET_TCP_PROTOCOL;
    if (header.chunkCount == 0 || header.chunkNo == 0 || header.chunkNo > header.chunkCount) {
        return ZELNET_TCP_PROTOCOL;
    }
    const uint8_t* bytes = payload;
    if (header.cipher == 1) {
        if (!key) return ZELNET_TCP_CIPHER;
        if (len > 0) {
            if (!CmnCrypt_Decrypt(key, payload, m_plain, len)) return ZELNET_TCP_CIPHER;
            bytes = m_plain;
        }
    }
    // Example: priority flag 1 with type 1 gives key 65537, so it stays apart from type 1 at
    // normal priority, key 1.
    const int id = header.priority * 65536 + header.type;
    try {
        auto it = m_entries.find(id);
        if (header.chunkNo == 1) {
            // A new message replaces whatever was left of an earlier one under its key.
            if (it != m_entries.end()) Drop(it);
            // The cap is checked after the old entry under this key is dropped, so restarting an
            // open message never trips it.
            if (static_cast<int>(m_entries.size()) >= kMaxEntries) return ZELNET_TCP_PROTOCOL;
            it = m_entries.emplace(id, SEntry{}).first;
            uint8_t head[kNetFrameHeaderSize];
            CNetFrame::EncodeHeader(header, head);
            if (!it->second.data.Set(head, kNetFrameHeaderSize)) {
                Drop(it);
                return ZELNET_TCP_QUEUE;
            }
            m_pending += kNetFrameHeaderSize;
            it->second.chunkCount = header.chunkCount;
        } else if (it == m_entries.end() || it->second.lastChunk + 1 != header.chunkNo ||
                   it->second.chunkCount != header.chunkCount) {
            return ZELNET_TCP_PROTOCOL;
        }
        SEntry& entry = it->second;
        // Checked before appending, with the new entry's header already counted, against a bound
        // of two full messages with their headers.
        if (m_pending + len > kMaxPendingBytes) return ZELNET_TCP_PROTOCOL;
        if (len > 0 && !entry.data.Add(bytes, len)) return ZELNET_TCP_QUEUE;
        m_pending += len;
        entry.lastChunk = header.chunkNo;
        // Not the last chunk: the entry stays open for the next one.
        if (header.chunkNo != header.chunkCount) return ZELNET_TCP_OK;
        const bool taken = message->Set(&entry.data);
        // The entry goes whether or not the hand-over worked, so a failed hand-over never leaves
        // it open.
        Drop(it);
        if (!taken) return ZELNET_TCP_QUEUE;
        *done = true;
        return ZELNET_TCP_OK;
    } catch (...) {
        return ZELNET_TCP_QUEUE;
    }
}
