#pragma once

#include <cstdint>

#include "UsrProtocol.h"

// The sending side of a user-service connection as plain code: turns messages into frames of
// the transport's framing (16-byte header, at most 4000 payload bytes a frame) and numbers the
// frames as they are handed out, so that the caller only writes the bytes in the order it got
// them. One framer per connection direction; not synchronised (the caller's send lock guards
// it together with the write).
//
// What travels: forms as data messages (type 1, normal priority, never enciphered: TLS protects
// the connection), keep-alives (type 0, priority), pings (type 111, priority) and ping answers
// (type 112).
class CUsrFramer {
public:
    // Appends the frames of one form to out. 0; 7 when the form is empty or over 1,020,000 bytes.
    int Form(const UsrBytes& form, UsrBytes* out);
    // Appends one keep-alive, ping or ping answer frame.
    void KeepAlive(UsrBytes* out);
    void Ping(UsrBytes* out);
    void PingAnswer(UsrBytes* out);

    // Frames handed out so far (the next frame's sequence byte is this modulo 256).
    uint32_t FramesSent() const { return m_sent; }
    void Reset() { m_sent = 0; }

private:
    int Message(int type, const uint8_t* data, int n, bool priority, UsrBytes* out);

    uint32_t m_sent = 0;
};
