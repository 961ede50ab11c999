// Fuzz target for the receive side of the TCP transport: arbitrary bytes, as a peer might send
// them, go through the frame reader (header decoder, sequence check, reassembly, deciphering).
// The first input byte picks the session key (bit 0) and the size of the pieces the rest is fed
// in (the other bits), as reads from a socket would cut it. Besides not crashing or reading past
// the input, it checks what the transport relies on:
//  - every message handed out is a header and a payload of at most 1,020,000 bytes, and its
//    priority is its header's;
//  - the bytes held for unfinished messages stay within the reader's bound;
//  - once the reader has reported an error it reports the same error and hands out nothing;
//  - a hello or hello reply decodes exactly when it has its size, its address always ending.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CmnData.h"
#include "NetFrame.h"
#include "NetFrameReader.h"
#include "NetHello.h"

namespace {

const uint8_t kKey[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool withKey = (data[0] & 1) != 0;
    const size_t piece = static_cast<size_t>(data[0] >> 1) * 37 + 1;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    CNetFrameReader reader;
    int error = 0;
    int afterError = 0;
    const NetMessageSink sink = [&](bool priority, const CCmnData& message) {
        if (error) ++afterError;
        Check(message.Size() >= kNetFrameHeaderSize);
        Check(message.Size() <= kNetFrameHeaderSize + kNetMaxMessage);
        Check((message.Data(0)[4] == 1) == priority);
        // The handshake payloads are read from such messages as they come.
        const uint8_t* payload = message.Data(kNetFrameHeaderSize);
        const int len = message.Size() - kNetFrameHeaderSize;
        SNetHello hello;
        SNetHelloReply reply;
        if (message.Data(0)[5] == NETMSG_HELLO)
            Check(CNetHello::DecodeHello(payload, len, &hello) == (len == kNetHelloSize));
        if (message.Data(0)[5] == NETMSG_HELLO_REPLY) {
            Check(CNetHello::DecodeReply(payload, len, &reply) == (len == kNetHelloReplySize));
            Check(reply.address[kNetAddressSize - 1] == '\0');
        }
        return true;
    };
    for (size_t at = 0; at < length; at += piece) {
        const size_t n = length - at < piece ? length - at : piece;
        const int code = reader.Feed(stream + at, static_cast<int>(n), withKey ? kKey : nullptr, sink);
        Check(reader.GetPendingBytes() <= CNetReassembly::kMaxPendingBytes);
        if (error) Check(code == error);
        if (code) error = code;
        Check(code == reader.GetError());
    }
    Check(afterError == 0);
    return 0;
}
