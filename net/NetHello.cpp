/*
 * Converts the hello and its reply to and from fixed-size byte blocks. The encoders zero the whole
 * block first, so unused bytes are always 0. The decoders accept only a block of exactly the
 * expected size.
 */
#include "NetHello.h"

#include <cstring>

#include "CmnBytes.h"

void CNetHello::EncodeHello(const SNetHello& hello, uint8_t* out) {
    std::memset(out, 0, kNetHelloSize);
    CmnPutBe32(out, static_cast<uint32_t>(hello.intervalMs));
    CmnPutBe32(out + 4, static_cast<uint32_t>(hello.timeoutMs));
    // The version is copied as raw memory in host byte order, unlike the big-endian intervals and
    // port.
    std::memcpy(out + 8, &hello.version, 4);
    std::memcpy(out + 12, hello.key, kNetKeySize);
    std::memcpy(out + 28, hello.challenge, kNetChallengeSize);
}

bool CNetHello::DecodeHello(const void* data, int len, SNetHello* hello) {
    // Any size other than the exact one is refused, and hello is left untouched.
    if (!data || len != kNetHelloSize || !hello) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    hello->intervalMs = static_cast<int32_t>(CmnGetBe32(in));
    hello->timeoutMs = static_cast<int32_t>(CmnGetBe32(in + 4));
    std::memcpy(&hello->version, in + 8, 4);
    std::memcpy(hello->key, in + 12, kNetKeySize);
    std::memcpy(hello->challenge, in + 28, kNetChallengeSize);
    return true;
}

void CNetHello::EncodeReply(const SNetHelloReply& reply, uint8_t* out) {
    std::memset(out, 0, kNetHelloReplySize);
    std::memcpy(out, &reply.version, 4);
    std::memcpy(out + 4, reply.challenge, kNetChallengeSize);
    // Only the text up to its terminator is copied, at most kNetAddressSize bytes, and the zeroed
    // block supplies the rest.
    std::memcpy(out + 36, reply.address, strnlen(reply.address, kNetAddressSize));
    CmnPutBe16(out + 76, reply.port);
}

bool CNetHello::DecodeReply(const void* data, int len, SNetHelloReply* reply) {
    if (!data || len != kNetHelloReplySize || !reply) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    std::memcpy(&reply->version, in, 4);
    std::memcpy(reply->challenge, in + 4, kNetChallengeSize);
    std::memcpy(reply->address, in + 36, kNetAddressSize);
    // The last byte is forced to be a terminator, so an address that fills all kNetAddressSize
    // bytes loses its final character.
    reply->address[kNetAddressSize - 1] = '\0';
    reply->port = CmnGetBe16(in + 76);
    return true;
}
