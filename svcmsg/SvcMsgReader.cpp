/*
 * Reads and writes runs of service records. Next takes the 8-byte head at the current position,
 * checks its length against what remains, and only then steps past the record. SvcMsg_AddRecord
 * reserves room before it appends head and data.
 */
#include "SvcMsgReader.h"

#include "SvcMsgWire.h"

CSvcMsgReader::CSvcMsgReader(const void* data, int len)
    : m_data(static_cast<const uint8_t*>(data)), m_len(data && len > 0 ? len : 0) {}

bool CSvcMsgReader::Next(SSvcMsgRecord* rec) {
    if (!rec || GetRemaining() < kHeadSize) return false;
    const uint8_t* head = m_data + m_pos;
    const uint32_t n = CmnGetBe32(head + 4);
    // Compared as unsigned, a length above 0x7FFFFFFF exceeds any remaining count; on refusal
    // m_pos does not move.
    if (n > static_cast<uint32_t>(GetRemaining() - kHeadSize)) return false;
    rec->code = SvcMsgWire_GetBe32s(head);
    rec->len = static_cast<int>(n);
    rec->data = n > 0 ? head + kHeadSize : nullptr;
    m_pos += kHeadSize + rec->len;
    return true;
}

bool SvcMsg_AddRecord(int32_t code, const void* data, int len, CCmnData* out) {
    if (!out || len < 0 || (len > 0 && !data)) return false;
    // Summed in 64 bits, so a size near INT32_MAX plus head and data cannot wrap.
    const int64_t end = static_cast<int64_t>(out->Size()) + CSvcMsgReader::kHeadSize + len;
    // Room for the whole record first, so that it goes in whole or not at all.
    if (end > INT32_MAX || !out->Alloc(static_cast<int>(end))) return false;
    uint8_t head[CSvcMsgReader::kHeadSize];
    SvcMsgWire_PutBe32(head, code);
    SvcMsgWire_PutBe32(head + 4, len);
    return SvcMsgWire_Add(out, head, sizeof head) && SvcMsgWire_Add(out, data, static_cast<size_t>(len));
}

bool SvcMsg_AddRecord(int32_t code, const CCmnData& data, CCmnData* out) {
    return SvcMsg_AddRecord(code, data.Size() > 0 ? data.Data() : nullptr, data.Size(), out);
}
