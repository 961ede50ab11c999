/*
 * Packs frame headers into their 16 bytes and back, and cuts a message into frames. EncodeMessage
 * fills one header for the whole message. For each chunk it updates chunkNo and length, writes the
 * header with EncodeHeader, copies or enciphers the chunk after it, and passes the frame to sink.
 */
#include "NetFrame.h"

#include <cstring>
#include <vector>

#include "CmnBytes.h"
#include "CmnCrypt.h"
#include "ZELNet_TCPErrors.h"

// Bytes 10 to 15 are zeroed so that reserved bytes never carry stale buffer content. seq is
// written as given, which is 0 when EncodeMessage calls.
void CNetFrame::EncodeHeader(const SNetFrameHeader& header, uint8_t* out) {
    CmnPutBe16(out, header.magic);
    out[2] = header.cipher;
    out[3] = header.seq;
    out[4] = header.priority;
    out[5] = header.type;
    out[6] = header.chunkNo;
    out[7] = header.chunkCount;
    CmnPutBe16(out + 8, header.length);
    std::memset(out + 10, 0, 6);
}

// Every field is filled before any check, so the caller sees the header even when an error is
// returned. The magic is checked before the length.
int CNetFrame::DecodeHeader(const uint8_t* in, SNetFrameHeader* header) {
    header->magic = CmnGetBe16(in);
    header->cipher = in[2];
    header->seq = in[3];
    header->priority = in[4];
    header->type = in[5];
    header->chunkNo = in[6];
    header->chunkCount = in[7];
    header->length = CmnGetBe16(in + 8);
    if (header->magic != kNetFrameMagic) return ZELNET_TCP_MAGIC;
    if (header->length > kNetFrameMaxPayload) return ZELNET_TCP_PROTOCOL;
    return ZELNET_TCP_OK;
}

int CNetFrame::EncodeMessage(int type, const void* data, int n, bool priority, bool cipher,
                             const uint8_t* key, const NetFrameSink& sink) {
    if (n < 0 || n > kNetMaxMessage || type < 0 || type > 255) return ZELNET_TCP_PROTOCOL;
    if (n > 0 && !data) return ZELNET_TCP_FRAME;
    if (cipher && !key) return ZELNET_TCP_CIPHER;
    // Ceiling division: 9000 bytes give 3 frames of 4000, 4000 and 1000, and 0 bytes give one
    // empty frame. The size check above keeps count at 255 or less, so it fits in chunkCount.
    const int count = n == 0 ? 1 : (n + kNetFrameMaxPayload - 1) / kNetFrameMaxPayload;
    std::vector<uint8_t> frame;
    // One frame buffer serves every chunk, and a failed allocation answers 4 before anything
    // reaches sink.
    try {
        frame.resize(kNetFrameMaxSize);
    } catch (...) {
        return ZELNET_TCP_FRAME;
    }
    const auto* src = static_cast<const uint8_t*>(data);
    SNetFrameHeader header;
    header.cipher = cipher ? 1 : 0;
    header.priority = priority ? 1 : 0;
    header.type = static_cast<uint8_t>(type);
    header.chunkCount = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) {
        const int offset = i * kNetFrameMaxPayload;
        const int len = n - offset < kNetFrameMaxPayload ? n - offset : kNetFrameMaxPayload;
        header.chunkNo = static_cast<uint8_t>(i + 1);
        header.length = static_cast<uint16_t>(len);
        EncodeHeader(header, frame.data());
        if (len > 0) {
            uint8_t* payload = frame.data() + kNetFrameHeaderSize;
            if (cipher) {
                if (!CmnCrypt_Encrypt(key, src + offset, payload, len)) return ZELNET_TCP_CIPHER;
            } else {
                std::memcpy(payload, src + offset, static_cast<size_t>(len));
            }
        }
        // sink gets the same buffer each time, and the next chunk overwrites it, so sink must copy
        // what it keeps. A cipher failure on a later chunk comes after the earlier chunks have
        // been handed over.
        if (!sink(frame.data(), kNetFrameHeaderSize + len)) return ZELNET_TCP_QUEUE;
    }
    return ZELNET_TCP_OK;
}
