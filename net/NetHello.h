#pragma once

#include <cstdint>

// The two handshake payloads of the TCP transport. The server's hello hands the client the
// timing and the session key; the client's reply (enciphered with that key) echoes the
// challenge and names the client's own address.
//
// Hello, 92 bytes: 0-3 keep-alive interval ms, 4-7 silence time-out ms (both big-endian),
// 8-11 cipher version (the 4 bytes of CmnCrypt_GetVersion as they lie in memory), 12-27 the
// session key, 28-59 the challenge, 60-91 zero.
//
// Reply, 112 bytes: 0-3 the client's cipher version (as above), 4-35 the challenge, 36-75 the
// client's local IPv4 address as dotted text zero-padded, 76-77 the client's local port
// (big-endian), 78-111 zero.

inline constexpr int kNetHelloSize = 92;
inline constexpr int kNetHelloReplySize = 112;
inline constexpr int kNetKeySize = 16;
inline constexpr int kNetChallengeSize = 32;
inline constexpr int kNetAddressSize = 40;

struct SNetHello {
    int32_t intervalMs = 0;
    int32_t timeoutMs = 0;
    int32_t version = 0;  // compared as a 4-byte value, never converted
    uint8_t key[kNetKeySize] = {};
    uint8_t challenge[kNetChallengeSize] = {};
};

struct SNetHelloReply {
    int32_t version = 0;
    uint8_t challenge[kNetChallengeSize] = {};
    char address[kNetAddressSize] = {};  // zero-terminated when shorter than 40
    uint16_t port = 0;
};

class CNetHello {
public:
    static void EncodeHello(const SNetHello& hello, uint8_t* out);
    // False when len is not 92.
    static bool DecodeHello(const void* data, int len, SNetHello* hello);
    static void EncodeReply(const SNetHelloReply& reply, uint8_t* out);
    // False when len is not 112. The address is always zero-terminated in the result.
    static bool DecodeReply(const void* data, int len, SNetHelloReply* reply);
};
