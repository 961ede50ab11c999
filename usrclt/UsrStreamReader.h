#pragma once

#include <cstdint>
#include <functional>

#include "NetFrameReader.h"

// The receiving side of a user-service connection as plain code: the bytes of one direction,
// in pieces of any size, become the messages the protocol allows. Frame checks, joining and
// the bound on unfinished messages are the transport's frame reader's; on top of them only
// these message types pass, each without the cipher flag:
//   0 keep-alive and 112 ping answer (no payload), 111 ping (no payload; the receiver answers
//   it), 1 data (a form of 1 to 1,020,000 bytes).
// Anything else (a hello, an unknown type, a payload where none belongs, an empty data message,
// an enciphered frame) ends the stream with the transport's error 7 (10 for a cipher flag).
//
// The sink gets the message type and its payload; answering false ends the stream with 5.
using UsrMessageSink = std::function<bool(int type, const uint8_t* payload, int len)>;

class CUsrStreamReader {
public:
    // 0, or the error that ended the stream; after an error every call answers it.
    int Feed(const void* data, int n, const UsrMessageSink& sink);
    void Reset();
    int GetError() const { return m_error ? m_error : m_reader.GetError(); }
    int GetPendingBytes() const { return m_reader.GetPendingBytes(); }

private:
    CNetFrameReader m_reader;
    int m_error = 0;
};
