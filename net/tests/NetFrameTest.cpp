// The framing of the TCP transport as plain code: the header form, cutting messages into
// frames, the hello forms, and the reader that turns a byte stream back into messages.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "CmnCrypt.h"
#include "NetFrame.h"
#include "NetFrameReader.h"
#include "NetHello.h"
#include "ZELNet_TCPErrors.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Session key shared by the encoder and the reader throughout these tests.
const uint8_t kKey[16] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                          0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};

// Byte i is i*7 + i/251, kept to 8 bits, so the data does not repeat every 256 bytes. For example,
// byte 0 is 0, byte 256 is 1793 mod 256 = 1, and byte 251 is 1758 mod 256 = 222. A chunk placed at
// the wrong offset therefore fails the comparison.
Bytes Pattern(int n) {
    Bytes out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + i / 251);
    return out;
}

// Frames of one message as the encoder hands them out.
int Encode(int type, const Bytes& data, bool priority, bool cipher, const uint8_t* key,
           std::vector<Bytes>* frames) {
    // Copies each frame out of the callback and returns the encoder's code. Returning true lets
    // encoding go on; a false return ends it with ZELNET_TCP_QUEUE, as a later test shows.
    return CNetFrame::EncodeMessage(type, data.data(), static_cast<int>(data.size()), priority, cipher, key,
                                    [&](const uint8_t* frame, int len) {
                                        frames->emplace_back(frame, frame + len);
                                        return true;
                                    });
}

// Numbers frames as a sender does and joins them into one stream.
class Stream {
public:
    // Sequence bytes run across every message added to this stream. m_sent counts from 0 and only
    // its low 8 bits are stamped, so frame 257 carries 0 again; the reader demands exactly this
    // running count.
    void Add(std::vector<Bytes> frames) {
        for (Bytes& frame : frames) {
            CNetFrame::SetSequence(frame.data(), static_cast<uint8_t>(m_sent++));
            m_bytes.insert(m_bytes.end(), frame.begin(), frame.end());
        }
    }
    void AddMessage(int type, const Bytes& data, bool priority = false, bool cipher = false) {
        std::vector<Bytes> frames;
        // ASSERT_* in a void helper only returns from the helper, so a failed encode adds nothing
        // and the calling test goes on.
        ASSERT_EQ(Encode(type, data, priority, cipher, cipher ? kKey : nullptr, &frames), 0);
        Add(std::move(frames));
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_sent = 0;
};

// One delivered message: priority as the reader reports it, type from header byte 5, and the
// payload without the 16-byte header.
struct Received {
    bool priority;
    int type;
    Bytes payload;
};

// Feeds a stream in pieces of the given size and collects the messages.
int Read(const Bytes& stream, size_t piece, std::vector<Received>* out, const uint8_t* key = nullptr,
         CNetFrameReader* reader = nullptr) {
    // A caller's reader is used when given, so a test can read its counters or feed it again
    // afterwards. Feeding stops at the first non-zero code, which is returned; messages delivered
    // before that stay in out.
    CNetFrameReader local;
    CNetFrameReader& r = reader ? *reader : local;
    int code = 0;
    for (size_t at = 0; at < stream.size() && code == 0; at += piece) {
        // The last piece may be short. For example, 100 bytes in pieces of 7 gives fourteen pieces
        // of 7 and one of 2.
        const size_t n = std::min(piece, stream.size() - at);
        code = r.Feed(stream.data() + at, static_cast<int>(n), key, [&](bool priority, const CCmnData& m) {
            const uint8_t* p = m.Data(0);
            out->push_back({priority, p[5], Bytes(p + kNetFrameHeaderSize, p + m.Size())});
            return true;
        });
    }
    return code;
}

TEST(NetFrame, HeaderEncodesAndDecodesTheSixteenBytes) {
    SNetFrameHeader header;
    header.cipher = 1;
    header.seq = 7;
    header.priority = 0;
    header.type = NETMSG_DATA;
    header.chunkNo = 2;
    header.chunkCount = 3;
    header.length = 4000;
    uint8_t bytes[16];
    // Filling the buffer with 0xEE first proves that EncodeHeader writes all 16 bytes, including
    // the zero tail.
    std::memset(bytes, 0xEE, sizeof bytes);
    CNetFrame::EncodeHeader(header, bytes);
    // Layout of the expected bytes: bytes 0-1 are magic 256 high byte first, then cipher,
    // sequence, priority, type, chunk number and chunk count one byte each. Bytes 8-9 are the
    // length, 4000 = 0x0FA0 high byte first, and bytes 10-15 are zero.
    const uint8_t expected[16] = {0x01, 0x00, 0x01, 0x07, 0x00, 0x01, 0x02, 0x03,
                                  0x0F, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(bytes, bytes + 16), Bytes(expected, expected + 16));

    SNetFrameHeader back;
    ASSERT_EQ(CNetFrame::DecodeHeader(expected, &back), 0);
    // header.magic was never set, yet 256 decodes back, because EncodeHeader writes the magic
    // itself.
    EXPECT_EQ(back.magic, 256);
    EXPECT_EQ(back.cipher, 1);
    EXPECT_EQ(back.seq, 7);
    EXPECT_EQ(back.type, 1);
    EXPECT_EQ(back.chunkNo, 2);
    EXPECT_EQ(back.chunkCount, 3);
    EXPECT_EQ(back.length, 4000);
}

TEST(NetFrame, HeaderDecoderRefusesWrongMagicAndOversizedPayload) {
    const struct {
        uint8_t b0, b1, len0, len1;
        int code;
    } cases[] = {
        {0x01, 0x00, 0x0F, 0xA0, ZELNET_TCP_OK},     // 4000
        {0x00, 0x01, 0x00, 0x10, ZELNET_TCP_MAGIC},  // bytes swapped
        {0x01, 0x01, 0x00, 0x10, ZELNET_TCP_MAGIC},    {0x01, 0x00, 0x0F, 0xA1, ZELNET_TCP_PROTOCOL},  // 4001
        {0x01, 0x00, 0xFF, 0xFF, ZELNET_TCP_PROTOCOL},
    };
    for (const auto& c : cases) {
        // Apart from the magic and length bytes under test, each header is valid: no cipher,
        // sequence 0, type 1, chunk 1 of 1. The 4000 and 4001 rows place the largest accepted
        // length at 4000.
        uint8_t bytes[16] = {c.b0, c.b1, 0, 0, 0, 1, 1, 1, c.len0, c.len1};
        SNetFrameHeader header;
        EXPECT_EQ(CNetFrame::DecodeHeader(bytes, &header), c.code) << int(c.b0) << " " << int(c.len1);
    }
}

// Expected chunk lengths: 4001 bytes gives 4000 then 1, and kNetMaxMessage gives 255 frames of
// 4000, which ties it to 1,020,000. One byte more, or a negative size, is refused with no frame
// handed out. An empty message still makes one frame of length 0.
TEST(NetFrame, MessagesAreCutIntoFramesOfAtMost4000Bytes) {
    const struct {
        int n;
        int code;
        std::vector<int> lengths;
    } cases[] = {
        {0, ZELNET_TCP_OK, {0}},
        {1, ZELNET_TCP_OK, {1}},
        {4000, ZELNET_TCP_OK, {4000}},
        {4001, ZELNET_TCP_OK, {4000, 1}},
        {8000, ZELNET_TCP_OK, {4000, 4000}},
        {kNetMaxMessage, ZELNET_TCP_OK, std::vector<int>(255, 4000)},
        {kNetMaxMessage + 1, ZELNET_TCP_PROTOCOL, {}},
        {-1, ZELNET_TCP_PROTOCOL, {}},
    };
    for (const auto& c : cases) {
        // For n = -1 the buffer is empty, but EncodeMessage still gets -1 as the size and must
        // refuse it.
        const Bytes data = Pattern(std::max(c.n, 0));
        std::vector<Bytes> frames;
        const int code = CNetFrame::EncodeMessage(NETMSG_DATA, data.data(), c.n, false, false, nullptr,
                                                  [&](const uint8_t* f, int len) {
                                                      frames.emplace_back(f, f + len);
                                                      return true;
                                                  });
        ASSERT_EQ(code, c.code) << c.n;
        ASSERT_EQ(frames.size(), c.lengths.size()) << c.n;
        Bytes joined;
        for (size_t i = 0; i < frames.size(); ++i) {
            SNetFrameHeader h;
            ASSERT_EQ(CNetFrame::DecodeHeader(frames[i].data(), &h), 0);
            EXPECT_EQ(h.length, c.lengths[i]);
            EXPECT_EQ(static_cast<int>(frames[i].size()), 16 + c.lengths[i]);
            // Chunks count from 1, and every frame repeats the total. The encoder leaves sequence
            // 0 for the sender to stamp.
            EXPECT_EQ(h.chunkNo, i + 1);
            EXPECT_EQ(h.chunkCount, frames.size());
            EXPECT_EQ(h.seq, 0);
            EXPECT_EQ(h.type, NETMSG_DATA);
            joined.insert(joined.end(), frames[i].begin() + 16, frames[i].end());
        }
        if (c.code == 0) {
            EXPECT_EQ(joined, data) << c.n;
        }
    }
}

// Enciphering starts afresh on each chunk: the 1-byte second chunk equals CmnCrypt_Encrypt of that
// byte alone under the same key.
TEST(NetFrame, EachChunkIsEncipheredOnItsOwn) {
    const Bytes data = Pattern(4001);
    std::vector<Bytes> frames;
    ASSERT_EQ(Encode(NETMSG_DATA, data, true, true, kKey, &frames), 0);
    ASSERT_EQ(frames.size(), 2u);
    Bytes first(4000), second(1);
    ASSERT_TRUE(CmnCrypt_Encrypt(kKey, data.data(), first.data(), 4000));
    ASSERT_TRUE(CmnCrypt_Encrypt(kKey, data.data() + 4000, second.data(), 1));
    EXPECT_EQ(Bytes(frames[0].begin() + 16, frames[0].end()), first);
    EXPECT_EQ(Bytes(frames[1].begin() + 16, frames[1].end()), second);
    EXPECT_EQ(frames[0][2], 1);  // cipher flag
    EXPECT_EQ(frames[0][4], 1);  // priority flag

    frames.clear();
    // Asking for the cipher with no key fails with ZELNET_TCP_CIPHER before any frame reaches the
    // callback.
    EXPECT_EQ(Encode(NETMSG_DATA, data, false, true, nullptr, &frames), ZELNET_TCP_CIPHER);
    EXPECT_TRUE(frames.empty());
    int handed = 0;
    // The first call makes handed 1 and accepts; the second makes it 2 and refuses, which comes
    // back as ZELNET_TCP_QUEUE.
    EXPECT_EQ(CNetFrame::EncodeMessage(NETMSG_DATA, data.data(), 4001, false, false, nullptr,
                                       [&](const uint8_t*, int) { return ++handed < 2; }),
              ZELNET_TCP_QUEUE);
}

TEST(NetHello, HelloAndReplyHaveTheirFixedLayouts) {
    SNetHello hello;
    hello.intervalMs = 15000;
    hello.timeoutMs = 45000;
    hello.version = CmnCrypt_GetVersion();
    std::memcpy(hello.key, kKey, 16);
    for (int i = 0; i < 32; ++i)
        hello.challenge[i] = static_cast<uint8_t>(0x20 + i);
    uint8_t bytes[kNetHelloSize];
    CNetHello::EncodeHello(hello, bytes);
    // Hello layout, all numbers high byte first: intervalMs (15000 = 0x3A98), timeoutMs (45000 =
    // 0xAFC8), version, a 16-byte key and a 32-byte challenge. Those make 60 bytes, zero-padded to
    // 92. The hard-coded version bytes also pin CmnCrypt_GetVersion's value.
    Bytes expected = {0x00, 0x00, 0x3A, 0x98, 0x00, 0x00, 0xAF, 0xC8, 0x00, 0x01, 0x00, 0x00};
    expected.insert(expected.end(), kKey, kKey + 16);
    for (int i = 0; i < 32; ++i)
        expected.push_back(static_cast<uint8_t>(0x20 + i));
    expected.resize(92, 0);
    EXPECT_EQ(Bytes(bytes, bytes + 92), expected);

    SNetHello back;
    // Decoding needs the exact size, so both 91 and 93 bytes are refused.
    EXPECT_FALSE(CNetHello::DecodeHello(bytes, 91, &back));
    EXPECT_FALSE(CNetHello::DecodeHello(bytes, 93, &back));
    ASSERT_TRUE(CNetHello::DecodeHello(bytes, 92, &back));
    EXPECT_EQ(back.intervalMs, 15000);
    EXPECT_EQ(back.timeoutMs, 45000);
    EXPECT_EQ(back.version, CmnCrypt_GetVersion());
    EXPECT_EQ(std::memcmp(back.key, kKey, 16), 0);
    EXPECT_EQ(std::memcmp(back.challenge, hello.challenge, 32), 0);

    SNetHelloReply reply;
    reply.version = CmnCrypt_GetVersion();
    std::memcpy(reply.challenge, hello.challenge, 32);
    std::strcpy(reply.address, "127.0.0.1");
    reply.port = 54321;
    uint8_t rbytes[kNetHelloReplySize];
    CNetHello::EncodeReply(reply, rbytes);
    // Reply layout: a 4-byte version, then the 32-byte challenge, then the address as NUL-padded
    // text from offset 36 up to 76. The 2-byte port follows at 76 (54321 = 0xD431), and zeros fill
    // out 112 bytes.
    Bytes rexpected = {0x00, 0x01, 0x00, 0x00};
    rexpected.insert(rexpected.end(), hello.challenge, hello.challenge + 32);
    const std::string address = "127.0.0.1";
    rexpected.insert(rexpected.end(), address.begin(), address.end());
    rexpected.resize(76, 0);
    rexpected.push_back(0xD4);
    rexpected.push_back(0x31);
    rexpected.resize(112, 0);
    EXPECT_EQ(Bytes(rbytes, rbytes + 112), rexpected);

    SNetHelloReply rback;
    EXPECT_FALSE(CNetHello::DecodeReply(rbytes, 111, &rback));
    ASSERT_TRUE(CNetHello::DecodeReply(rbytes, 112, &rback));
    EXPECT_STREQ(rback.address, "127.0.0.1");
    EXPECT_EQ(rback.port, 54321);
    EXPECT_EQ(std::memcmp(rback.challenge, hello.challenge, 32), 0);
}

TEST(NetFrameReader, MessagesComeBackWhateverPiecesTheBytesArriveIn) {
    Stream stream;
    stream.AddMessage(NETMSG_HELLO, Pattern(92), true);
    stream.AddMessage(NETMSG_DATA, Pattern(9001));
    stream.AddMessage(NETMSG_KEEPALIVE, {}, true);
    stream.AddMessage(NETMSG_DATA, Pattern(4000), false, true);
    // The piece sizes are one byte, less than a header, exactly a header, a header plus a full
    // chunk, a size that cuts a frame, and the whole stream. Each must give the same four
    // messages; the key is passed every time, but only the last message is enciphered.
    for (size_t piece :
         {size_t{1}, size_t{7}, size_t{16}, size_t{4016}, size_t{5000}, stream.bytes().size()}) {
        std::vector<Received> got;
        ASSERT_EQ(Read(stream.bytes(), piece, &got, kKey), 0) << piece;
        ASSERT_EQ(got.size(), 4u) << piece;
        EXPECT_TRUE(got[0].priority);
        EXPECT_EQ(got[0].type, NETMSG_HELLO);
        EXPECT_EQ(got[0].payload, Pattern(92));
        EXPECT_EQ(got[1].type, NETMSG_DATA);
        EXPECT_EQ(got[1].payload, Pattern(9001));
        EXPECT_EQ(got[2].type, NETMSG_KEEPALIVE);
        EXPECT_TRUE(got[2].payload.empty());
        EXPECT_EQ(got[3].payload, Pattern(4000)) << "deciphered with the key";
    }
}

TEST(NetFrameReader, SequenceByteWrapsAfter256FramesAndMustMatch) {
    // 300 frames: the 257th carries sequence byte 0 again and is accepted.
    Stream stream;
    for (int i = 0; i < 300; ++i)
        stream.AddMessage(NETMSG_KEEPALIVE, {}, true);
    // Every keepalive is a bare 16-byte header, so offset 256*16+3 is the sequence byte of frame
    // 257, holding 256 & 0xFF = 0.
    EXPECT_EQ(stream.bytes()[256 * 16 + 3], 0);
    EXPECT_EQ(stream.bytes()[257 * 16 + 3], 1);
    CNetFrameReader reader;
    std::vector<Received> got;
    ASSERT_EQ(Read(stream.bytes(), 999, &got, nullptr, &reader), 0);
    EXPECT_EQ(got.size(), 300u);
    EXPECT_EQ(reader.GetFramesReceived(), 300u);
    // The byte count includes headers: 300 empty frames of 16 bytes each.
    EXPECT_EQ(reader.GetBytesReceived(), 300 * 16);

    // A frame whose sequence byte is not the count so far ends the stream with 7, for good.
    Bytes bad = stream.bytes();
    // The frame at index 5 should carry 5. With 6 the count breaks, so the five messages before it
    // are delivered and nothing after.
    bad[5 * 16 + 3] = 6;
    got.clear();
    CNetFrameReader broken;
    EXPECT_EQ(Read(bad, bad.size(), &got, nullptr, &broken), ZELNET_TCP_PROTOCOL);
    EXPECT_EQ(got.size(), 5u);
    // The failed reader keeps returning the same code, even for a frame that would be valid at the
    // start of a fresh stream.
    EXPECT_EQ(broken.Feed(stream.bytes().data(), 16, nullptr, [](bool, const CCmnData&) { return true; }),
              ZELNET_TCP_PROTOCOL);
}

TEST(NetFrameReader, BrokenFramesEndTheStreamWithTheirCode) {
    auto frame = [](uint8_t chunkNo, uint8_t chunkCount, uint16_t len, uint8_t type = NETMSG_DATA,
                    uint8_t cipher = 0) {
        SNetFrameHeader h;
        h.chunkNo = chunkNo;
        h.chunkCount = chunkCount;
        h.length = len;
        h.type = type;
        h.cipher = cipher;
        Bytes out(16 + len, 0x5A);
        CNetFrame::EncodeHeader(h, out.data());
        return out;
    };
    struct Case {
        const char* what;
        std::vector<Bytes> frames;
        int code;
        size_t delivered;
    };
    // Stream stamps correct sequence bytes, so each case fails only on what it names. delivered
    // counts the messages handed out before the error. In the last case, the unfinished two-chunk
    // message is dropped without error, and the 3-byte single-frame message comes out.
    std::vector<Case> cases = {
        {"wrong magic", {frame(1, 1, 3)}, ZELNET_TCP_MAGIC, 0},
        {"chunk 2 without chunk 1", {frame(2, 2, 10)}, ZELNET_TCP_PROTOCOL, 0},
        {"chunk 3 after chunk 1", {frame(1, 3, 10), frame(3, 3, 10)}, ZELNET_TCP_PROTOCOL, 0},
        {"chunk count changes", {frame(1, 3, 10), frame(2, 4, 10)}, ZELNET_TCP_PROTOCOL, 0},
        {"chunk 0", {frame(0, 1, 1)}, ZELNET_TCP_PROTOCOL, 0},
        {"chunk past the count", {frame(2, 1, 1)}, ZELNET_TCP_PROTOCOL, 0},
        {"enciphered without a key", {frame(1, 1, 4, NETMSG_DATA, 1)}, ZELNET_TCP_CIPHER, 0},
        {"a new chunk 1 restarts its message", {frame(1, 2, 10), frame(1, 1, 3)}, ZELNET_TCP_OK, 1},
    };
    cases[0].frames[0][1] = 0x01;
    // Nine messages open at once (one per type) is more than any sender has in flight.
    std::vector<Bytes> open;
    // Each type from 1 to 9 opens chunk 1 of 2, so only about 90 payload bytes are pending: the
    // refusal here comes from the number of open messages, not from their size.
    for (uint8_t type = 1; type <= 9; ++type)
        open.push_back(frame(1, 2, 10, type));
    cases.push_back({"too many open messages", open, ZELNET_TCP_PROTOCOL, 0});
    for (Case& c : cases) {
        Stream stream;
        stream.Add(c.frames);
        std::vector<Received> got;
        EXPECT_EQ(Read(stream.bytes(), stream.bytes().size(), &got), c.code) << c.what;
        EXPECT_EQ(got.size(), c.delivered) << c.what;
    }
    // An oversized length is refused as soon as the header is read, before any payload.
    Bytes big = frame(1, 1, 0);
    // Length bytes 0x0F 0xA1 make 4001. The stream holds only the 16-byte header, fed as one
    // piece, so the refusal cannot depend on payload bytes.
    big[8] = 0x0F;
    big[9] = 0xA1;
    Stream stream;
    stream.Add({big});
    std::vector<Received> got;
    EXPECT_EQ(Read(stream.bytes(), 16, &got), ZELNET_TCP_PROTOCOL);
}

TEST(NetFrameReader, PriorityMessageBetweenTwoDataChunksComesOutWhole) {
    std::vector<Bytes> data, ping;
    ASSERT_EQ(Encode(NETMSG_DATA, Pattern(8000), false, false, nullptr, &data), 0);
    ASSERT_EQ(Encode(NETMSG_PING, {}, true, false, nullptr, &ping), 0);
    Stream stream;
    // Chunk 1 of an 8000-byte data message, then a whole priority ping, then chunk 2. The ping
    // comes out first, and the data message reassembles across it.
    stream.Add({data[0], ping[0], data[1]});
    std::vector<Received> got;
    ASSERT_EQ(Read(stream.bytes(), 100, &got), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, NETMSG_PING);
    EXPECT_TRUE(got[0].priority);
    EXPECT_EQ(got[1].payload, Pattern(8000));
}

TEST(NetFrameReader, HoldsNoMoreThanTwoMessagesWorthOfPendingBytes) {
    // Two largest messages may be open at once (one per priority level); a third is refused
    // however its bytes arrive, so a peer cannot make the reader grow.
    Stream stream;
    std::vector<Bytes> a, b, c;
    ASSERT_EQ(Encode(NETMSG_DATA, Pattern(kNetMaxMessage), false, false, nullptr, &a), 0);
    ASSERT_EQ(Encode(NETMSG_DATA, Pattern(kNetMaxMessage), true, false, nullptr, &b), 0);
    ASSERT_EQ(Encode(NETMSG_PING_ANSWER, Pattern(8000), false, false, nullptr, &c), 0);
    // Dropping the last frame of a and b leaves two largest messages open at 254 of 255 chunks
    // each, so c's first chunk would be a third open message.
    a.pop_back();
    b.pop_back();
    stream.Add(a);
    stream.Add(b);
    stream.Add(c);
    CNetFrameReader reader;
    std::vector<Received> got;
    EXPECT_EQ(Read(stream.bytes(), 65536, &got, nullptr, &reader), ZELNET_TCP_PROTOCOL);
    // Nothing is delivered, since neither a nor b ever completes and c is refused.
    EXPECT_TRUE(got.empty());
    EXPECT_LE(reader.GetPendingBytes(), CNetReassembly::kMaxPendingBytes);
}

TEST(NetFrameReader, ASinkThatCannotTakeAMessageEndsTheStreamWith5) {
    Stream stream;
    stream.AddMessage(NETMSG_DATA, Pattern(10));
    CNetFrameReader reader;
    // A sink returning false stops delivery, and Feed reports ZELNET_TCP_QUEUE.
    EXPECT_EQ(reader.Feed(stream.bytes().data(), static_cast<int>(stream.bytes().size()), nullptr,
                          [](bool, const CCmnData&) { return false; }),
              ZELNET_TCP_QUEUE);
}

}  // namespace
