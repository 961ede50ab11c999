#pragma once

#include <cstdint>

#include "CmnData.h"

// A service message is a run of records: code (32-bit big-endian), data length n (32-bit
// big-endian), n bytes of data. A request travels as one record; arriving service data may
// hold several.

// One record of a run; data points into the run being read (null when n is 0).
struct SSvcMsgRecord {
    int32_t code = 0;
    const uint8_t* data = nullptr;
    int len = 0;
};

// Reads a run record by record. The run ends when fewer than 8 bytes remain, or at a record
// whose length is more than what remains after its head (a length above 0x7FFFFFFF, negative
// as a signed value, counts as more); such a record and everything after it are left unread.
// The reader never reads outside the bytes it was given and does not copy them: they must
// outlive it and the records it gives.
class CSvcMsgReader {
public:
    static constexpr int kHeadSize = 8;

    CSvcMsgReader(const void* data, int len);

    // The next record; false at the end of the run.
    bool Next(SSvcMsgRecord* rec);
    // Bytes not read: 0 when the run ended exactly at the end of the data, otherwise the bytes
    // from the record that stopped it (or the last 1-7 bytes).
    int GetRemaining() const { return m_len - m_pos; }

private:
    const uint8_t* m_data;
    int m_len;
    int m_pos = 0;
};

// Appends one record (head and len bytes of data) to out. False, leaving out as it was, for a
// null out, a negative len, null data with len above 0 or a failed allocation.
bool SvcMsg_AddRecord(int32_t code, const void* data, int len, CCmnData* out);
bool SvcMsg_AddRecord(int32_t code, const CCmnData& data, CCmnData* out);
