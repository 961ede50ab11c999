#pragma once

#include <cstdint>
#include <functional>

// The framing of the TCP transport: every frame is a 16-byte header (big-endian fields)
// followed by at most 4000 payload bytes; a message travels as 1 to 255 frames (chunks).
//
//   0-1 magic 0x01 0x00   2 cipher flag   3 frame sequence byte   4 priority flag
//   5 message type        6 chunk number (1-based)   7 chunk count   8-9 payload length
//   10-15 zero
//
// Plain code without sockets or threads, shared by every kind of I/O that speaks this framing.

inline constexpr int kNetFrameHeaderSize = 16;
inline constexpr int kNetFrameMaxPayload = 4000;
inline constexpr int kNetMaxChunks = 255;
inline constexpr int kNetMaxMessage = kNetFrameMaxPayload * kNetMaxChunks;  // 1,020,000
inline constexpr int kNetFrameMaxSize = kNetFrameHeaderSize + kNetFrameMaxPayload;
inline constexpr uint16_t kNetFrameMagic = 256;

// Message types.
enum : int {
    NETMSG_KEEPALIVE = 0,
    NETMSG_DATA = 1,
    NETMSG_HELLO = 101,
    NETMSG_HELLO_REPLY = 102,
    NETMSG_PING = 111,
    NETMSG_PING_ANSWER = 112,
};

struct SNetFrameHeader {
    uint16_t magic = kNetFrameMagic;
    uint8_t cipher = 0;    // 1: the payload is enciphered
    uint8_t seq = 0;       // frames the sender sent before this one, modulo 256
    uint8_t priority = 0;  // 1: control traffic sent ahead of queued data
    uint8_t type = 0;
    uint8_t chunkNo = 1;
    uint8_t chunkCount = 1;
    uint16_t length = 0;  // payload bytes of this frame
};

// Receives one built frame (header and payload); answers false to stop the encoding.
using NetFrameSink = std::function<bool(const uint8_t* frame, int len)>;

// The one encoder and decoder of the frame header, and the cutting of a message into frames.
class CNetFrame {
public:
    static void EncodeHeader(const SNetFrameHeader& header, uint8_t* out);
    // Reads the 16 bytes at in into header. 0; 9 when the magic is wrong; 7 when the payload
    // length is over 4000. The sequence byte is the reader's to check.
    static int DecodeHeader(const uint8_t* in, SNetFrameHeader* header);
    // Writes the sequence byte into a built frame (the sender numbers frames as they leave).
    static void SetSequence(uint8_t* frame, uint8_t seq) { frame[3] = seq; }

    // Cuts n bytes (0 gives one empty frame) into ceil(n / 4000) frames of the message type,
    // each payload enciphered on its own with key when cipher is set, and hands them to sink in
    // order with sequence byte 0. 0; 7 when n is negative or over 1,020,000; 10 when cipher is
    // set without a key or enciphering failed; 4 when a frame could not be built; 5 when sink
    // refused a frame (the frames before it were handed over). Nothing reaches sink unless the
    // arguments are good.
    static int EncodeMessage(int type, const void* data, int n, bool priority, bool cipher,
                             const uint8_t* key, const NetFrameSink& sink);
};
