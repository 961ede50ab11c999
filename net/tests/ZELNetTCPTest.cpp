// The TCP transport over real sockets on 127.0.0.1 inside real TLS: the framing as it appears
// on the wire, the handshakes, keep-alive and silence, the error codes, and the TLS checks.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CmnCrypt.h"
#include "CmnDebug.h"
#include "NetFrame.h"
#include "NetHello.h"
#include "NetSendThread.h"
#include "NetStream.h"
#include "RawPeer.h"
#include "RecordingClient.h"
#include "RecordingServer.h"
#include "TestPki.h"
#include "ZELNet_TCPClient.h"
#include "ZELNet_TCPErrors.h"
#include "ZELNet_TCPServer.h"
#include "ZELNet_TLSContext.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Frame = CRawPeer::SFrame;

// Upper bound in milliseconds for each wait in this file; a passing run returns well before it.
constexpr int kWait = 30000;
constexpr char kHost[] = "127.0.0.1";
// Session key that the raw listener sends in its hello, so the test can decipher the client's
// hello reply itself.
const uint8_t kKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// Fills n bytes with i * 13 + i / 253, truncated to a char. The i / 253 term breaks the 256-byte
// period of i * 13: byte 0 is 0, but byte 256 is 1 (3328 is 0 modulo 256, plus 1), so a chunk
// shifted by a multiple of 256 bytes still shows.
std::string Pattern(int n) {
    std::string out(static_cast<size_t>(n), '\0');
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>(i * 13 + i / 253);
    return out;
}

// Defaults are a 15 s interval, a silence time-out of 0 (three intervals, so 45 s here) and a 10 s
// handshake limit. Port 0 lets the system choose. EXPECT is used because ASSERT cannot appear in a
// function that returns a value.
std::unique_ptr<CZELNet_TCPServer> StartServer(
    CZELNet_ServerIF* ifc, std::shared_ptr<const CZELNet_TLSContext> tls = CTestPki::ServerTLS(),
    int intervalMs = 15000, int timeoutMs = 0, int handshakeMs = 10000) {
    auto server = std::make_unique<CZELNet_TCPServer>(ifc);
    server->SetTLS(std::move(tls));
    EXPECT_TRUE(server->Start(0, intervalMs, timeoutMs, handshakeMs)) << server->GetLastErrorCode();
    return server;
}

// The handshake limit bounds how long Connect waits for the server's hello.
std::unique_ptr<CZELNet_TCPClient> NewClient(
    CZELNet_ClientIF* ifc, std::shared_ptr<const CZELNet_TLSContext> tls = CTestPki::ClientTLS(),
    int handshakeMs = 10000) {
    auto client = std::make_unique<CZELNet_TCPClient>(ifc);
    client->SetTLS(std::move(tls));
    client->SetHandshakeTimeout(handshakeMs);
    return client;
}

// Collects the library's diagnostic lines while a test runs.
class DebugLines {
public:
    // Installs this object as the library's diagnostic sink; the destructor clears it, so no line
    // is delivered to a destroyed object.
    DebugLines() { CmnDebugSetSink(&DebugLines::Sink, this); }
    ~DebugLines() { CmnDebugSetSink(nullptr, nullptr); }
    // Looks for text as a substring of any line collected so far, so a line logged before the call
    // still matches.
    bool WaitFor(const std::string& text, int ms = kWait) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (const std::string& line : m_lines) {
                if (line.find(text) != std::string::npos) return true;
            }
            return false;
        });
    }

private:
    // Called by the library from its own threads; the lock covers the vector that WaitFor reads.
    static void Sink(const char* line, void* user) {
        auto* self = static_cast<DebugLines*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_lines.emplace_back(line);
        self->m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// A raw TLS client that has completed the handshake with a server; the server has heard of it.
struct RawClient {
    std::unique_ptr<CRawPeer> peer;
    SNetHello hello;
    // The server's connection number for this peer; it stays 0 if connecting failed.
    int no = 0;
};

// The connect count taken before connecting lets the wait detect this peer's arrival, and back()
// is then its number.
RawClient ConnectRaw(CZELNet_TCPServer& server, CRecordingServer& log) {
    RawClient raw;
    const size_t before = log.Connects().size();
    raw.peer = CRawPeer::Connect(server.GetPort(), CTestPki::ClientTLS().get());
    EXPECT_TRUE(raw.peer);
    // Without a peer there is nothing to answer; callers check raw.peer.
    if (!raw.peer) return raw;
    // Answering the hello completes the handshake, and the server reports the connection only
    // after that.
    EXPECT_TRUE(raw.peer->AnswerHello(&raw.hello));
    EXPECT_TRUE(log.WaitUntil([&] { return log.connects().size() > before; }));
    raw.no = log.Connects().back();
    return raw;
}

TEST(ZELNetTCP, MessagesTravelBothWaysAndEachSideHearsTheClose) {
    CRecordingServer log(true);
    auto server = StartServer(&log);
    CRecordingClient client;
    auto tcp = NewClient(&client);
    ASSERT_TRUE(tcp->Connect(kHost, server->GetPort())) << tcp->GetLastErrorCode();
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(tcp->GetLastErrorCode(), 0);
    ASSERT_TRUE(log.WaitUntil([&] { return log.connects().size() == 1; }));
    // Connection numbers start at 1; the second connection below gets 2.
    EXPECT_EQ(log.Connects()[0], 1);

    std::vector<std::string> sent;
    // Sizes sit around the 4000-byte frame payload: one byte, exactly one frame, one byte into a
    // second frame, and the largest message. Each is sent ciphered and plain, 8 messages in all.
    for (const int n : {1, 4000, 4001, kNetMaxMessage}) {
        for (const bool cipher : {true, false}) {
            sent.push_back(Pattern(n));
            ASSERT_TRUE(client.SendData(sent.back().data(), n, cipher)) << n;
        }
    }
    // Every message comes back to the client, so all 8 must arrive before comparing.
    ASSERT_TRUE(client.WaitUntil([&] { return client.messages().size() == sent.size(); }));
    EXPECT_TRUE(client.Messages() == sent) << "every message comes back whole and in order";

    // The client closes: the server hears the peer close (8); the client hears its own close.
    tcp->Close();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.Disconnects(), 1);
    // A close by the client's own hand leaves its last error at 0.
    EXPECT_EQ(tcp->GetLastErrorCode(), 0);
    ASSERT_TRUE(log.WaitUntil([&] { return log.disconnects().size() == 1; }));
    EXPECT_EQ(log.Disconnects()[0], std::make_pair(1, int{ZELNET_TCP_PEERCLOSED}));

    // The server drops a peer: the client hears it, with 8 as its reason.
    ASSERT_TRUE(tcp->Connect(kHost, server->GetPort()));
    ASSERT_TRUE(log.WaitUntil([&] { return log.connects().size() == 2; }));
    const int second = log.Connects()[1];
    EXPECT_EQ(second, 2);
    // Dropping the channel from the server side, rather than the client closing.
    server->GetChannelCtrl()->RemoveChannel(second);
    ASSERT_TRUE(client.WaitUntil([&] { return client.disconnects() == 2; }));
    // A drop by the server leaves the peer-closed code on the client.
    EXPECT_EQ(tcp->GetLastErrorCode(), ZELNET_TCP_PEERCLOSED);
}

TEST(ZELNetTCP, SendsAreRefusedWithTheirCodes) {
    CRecordingServer log;
    auto server = StartServer(&log);
    CRecordingClient client;
    auto tcp = NewClient(&client);
    // The channel is fetched before connecting and stays the same object across Connect and Close.
    CZELNet_ClientChannelTCP* channel = tcp->GetChannel();
    const std::string big = Pattern(kNetMaxMessage + 1);

    // The channel call returns the code, while the interface call only returns a bool.
    EXPECT_EQ(channel->SendData("x", 1, true), ZELNET_TCP_NOSOCKET) << "not connected";
    EXPECT_FALSE(client.SendData("x", 1, true));
    ASSERT_TRUE(tcp->Connect(kHost, server->GetPort()));
    // Null data, zero length and negative length are each refused as NODATA.
    EXPECT_EQ(channel->SendData(nullptr, 5, true), ZELNET_TCP_NODATA);
    EXPECT_EQ(channel->SendData("x", 0, true), ZELNET_TCP_NODATA);
    EXPECT_EQ(channel->SendData("x", -1, true), ZELNET_TCP_NODATA);
    // One byte over kNetMaxMessage is refused as a protocol error, and nothing is sent.
    EXPECT_EQ(channel->SendData(big.data(), kNetMaxMessage + 1, true), ZELNET_TCP_PROTOCOL);
    // A refused send does not harm the connection.
    EXPECT_EQ(channel->SendData(big.data(), kNetMaxMessage, true), ZELNET_TCP_OK);
    ASSERT_TRUE(log.WaitUntil([&] { return log.messages().size() == 1; }));
    // Only the exact-maximum message arrived, so none of the refused sends reached the server.
    EXPECT_EQ(log.Messages()[0].second.size(), static_cast<size_t>(kNetMaxMessage));
    tcp->Close();
    EXPECT_EQ(channel->SendData("x", 1, true), ZELNET_TCP_NOSOCKET) << "closed";
}

TEST(ZELNetTCP, FramesOnTheWireAsTheClientSendsThem) {
    auto raw = CRawPeer::Listen();
    ASSERT_TRUE(raw);
    CRecordingClient client;
    auto tcp = NewClient(&client);
    std::atomic<bool> connected{false};
    // Connect blocks until the handshake ends, so it runs on its own thread while the test plays
    // the server.
    std::thread connecting([&] { connected = tcp->Connect(kHost, raw->GetPort()); });
    ASSERT_TRUE(raw->Accept(CTestPki::ServerTLS().get(), kWait));
    // No keep-alives (interval 0), so every frame the client sends is one of the test's.
    SNetHello hello;
    hello.version = CmnCrypt_GetVersion();
    std::memcpy(hello.key, kKey, 16);
    // A known challenge that the client must echo in its reply.
    for (int i = 0; i < 32; ++i)
        hello.challenge[i] = static_cast<uint8_t>(100 + i);
    Frame reply;
    // Sends the hello and returns the client's reply frame.
    ASSERT_TRUE(raw->SayHello(hello, &reply, kWait));
    // Joining first means the atomic holds Connect's result before it is checked.
    connecting.join();
    ASSERT_TRUE(connected);

    std::vector<Frame> frames{reply};
    EXPECT_EQ(reply.header.type, NETMSG_HELLO_REPLY);
    EXPECT_EQ(reply.header.priority, 1);
    EXPECT_EQ(reply.header.cipher, 1);
    ASSERT_EQ(reply.payload.size(), static_cast<size_t>(kNetHelloReplySize));
    Bytes plain(kNetHelloReplySize);
    // The reply is enciphered with the key from the hello, and its ciphertext is as long as the
    // plain reply.
    ASSERT_TRUE(CmnCrypt_Decrypt(kKey, reply.payload.data(), plain.data(), kNetHelloReplySize));
    SNetHelloReply answer;
    ASSERT_TRUE(CNetHello::DecodeReply(plain.data(), kNetHelloReplySize, &answer));
    EXPECT_EQ(answer.version, CmnCrypt_GetVersion());
    EXPECT_EQ(std::memcmp(answer.challenge, hello.challenge, 32), 0);
    // The reply carries the address the client sees and a non-zero port.
    EXPECT_STREQ(answer.address, "127.0.0.1");
    EXPECT_NE(answer.port, 0);

    // 4000 bytes fit one frame; 4001 need a second frame of 1 byte; the largest message fills 255
    // frames of 4000.
    const struct {
        int n;
        std::vector<int> lengths;
    } cases[] = {{4000, {4000}}, {4001, {4000, 1}}, {kNetMaxMessage, std::vector<int>(255, 4000)}};
    for (const auto& c : cases) {
        const std::string data = Pattern(c.n);
        // Sent plain, so the payloads can be compared with the data directly.
        ASSERT_TRUE(client.SendData(data.data(), c.n, false));
        std::string joined;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            Frame frame;
            ASSERT_TRUE(raw->ReadFrame(&frame, kWait));
            EXPECT_EQ(frame.header.type, NETMSG_DATA);
            EXPECT_EQ(frame.header.length, c.lengths[i]) << c.n << " frame " << i;
            // Chunks are numbered from 1, and every frame carries the total count.
            EXPECT_EQ(frame.header.chunkNo, i + 1);
            EXPECT_EQ(frame.header.chunkCount, c.lengths.size());
            joined.append(frame.payload.begin(), frame.payload.end());
            frames.push_back(frame);
        }
        EXPECT_EQ(joined, data) << c.n;
    }
    // 1 + 1 + 2 + 255 frames, numbered from 0 modulo 256: the 257th carries 0 again.
    ASSERT_EQ(frames.size(), 259u);
    // The hello reply takes sequence 0, and the data frames continue the same count.
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(frames[i].header.seq, i % 256) << i;
    EXPECT_EQ(frames[256].header.seq, 0);
    tcp->Close();
}

// A stream whose first write blocks until the test opens it; it records every byte written.
class GatedStream : public CNetStream {
public:
    // Blocks until Shutdown and then reports no socket, so nothing is ever read.
    int Read(void*, int) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_shut; });
        return -ZELNET_TCP_NOSOCKET;
    }
    // Counts the attempt before blocking, which lets WaitWrites tell that the sender is inside its
    // first write. Once the gate is opened it records the bytes and returns 0; after Shutdown it
    // returns ZELNET_TCP_NOSOCKET.
    int Write(const void* buf, int n) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_writes;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open || m_shut; });
        if (m_shut) return ZELNET_TCP_NOSOCKET;
        const auto* p = static_cast<const uint8_t*>(buf);
        m_bytes.insert(m_bytes.end(), p, p + n);
        m_changed.notify_all();
        return 0;
    }
    void Shutdown() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_shut = true;
        m_changed.notify_all();
    }
    bool WaitWrites(int n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWait), [&] { return m_writes >= n; });
    }
    void Open() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Returns whatever has arrived once n bytes are there or kWait has passed; the caller checks
    // the size.
    Bytes WaitBytes(size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(kWait), [&] { return m_bytes.size() >= n; });
        return m_bytes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_writes = 0;
    bool m_open = false;
    bool m_shut = false;
    Bytes m_bytes;
};

TEST(NetSendThread, APriorityMessageQueuedDuringALongMessageGoesOutBetweenItsFrames) {
    GatedStream stream;
    CNetSendThread sender;
    ASSERT_TRUE(sender.Start(&stream, 0, nullptr));
    const std::string data = Pattern(kNetMaxMessage);
    // The fourth argument false queues the long message without priority; the ping below passes
    // true.
    ASSERT_EQ(sender.Queue(NETMSG_DATA, data.data(), kNetMaxMessage, false, false, nullptr), 0);
    // The sender is now writing the first frames of the long message.
    ASSERT_TRUE(stream.WaitWrites(1));
    // The ping is queued while the sender is blocked inside its first write, so it can only go out
    // after that frame.
    ASSERT_EQ(sender.Queue(NETMSG_PING, nullptr, 0, true, false, nullptr), 0);
    // Opening the gate lets every pending and later write through.
    stream.Open();
    // 255 full data frames plus the ping, which has no payload and is a header alone.
    const size_t total = 255 * static_cast<size_t>(kNetFrameMaxSize) + kNetFrameHeaderSize;
    const Bytes bytes = stream.WaitBytes(total);
    ASSERT_EQ(bytes.size(), total);

    std::vector<SNetFrameHeader> headers;
    // Walks the bytes header by header, skipping each payload by its length.
    for (size_t at = 0; at < bytes.size();) {
        SNetFrameHeader h;
        ASSERT_EQ(CNetFrame::DecodeHeader(bytes.data() + at, &h), 0);
        headers.push_back(h);
        at += kNetFrameHeaderSize + h.length;
    }
    // 255 data frames plus one ping.
    ASSERT_EQ(headers.size(), 256u);
    size_t ping = 0;
    for (size_t i = 0; i < headers.size(); ++i) {
        // The sequence counts every frame in the order written, the ping included.
        EXPECT_EQ(headers[i].seq, i % 256);
        if (headers[i].type == NETMSG_PING) ping = i;
    }
    ASSERT_GT(ping, 0u);
    ASSERT_LT(ping, 255u);
    EXPECT_EQ(headers[ping].priority, 1);
    // For example, if the ping went out at index 1, frame 0 is chunk 1 and frame 2 is chunk 2: the
    // ping sits between chunks and the data numbering carries on unbroken.
    EXPECT_EQ(headers[ping - 1].chunkNo, ping) << "a data frame before it";
    EXPECT_EQ(headers[ping + 1].chunkNo, ping + 1) << "the next data frame after it";
    // Shutdown first wakes anything blocked in the stream's Read or Write, so that Stop can
    // finish.
    stream.Shutdown();
    sender.Stop();
}

TEST(ZELNetTCP, BrokenFramesFromThePeerCloseTheConnectionWithTheirCode) {
    CRecordingServer log;
    auto server = StartServer(&log);
    // Builds a header with the given sequence, type and length, followed by len bytes of 0x33.
    auto header = [](uint8_t seq, uint8_t type, uint16_t len) {
        SNetFrameHeader h;
        h.seq = seq;
        h.type = type;
        h.length = len;
        Bytes out(kNetFrameHeaderSize + len, 0x33);
        CNetFrame::EncodeHeader(h, out.data());
        return out;
    };
    const struct {
        const char* what;
        int code;
        // make receives the sequence number that the server expects next.
        Bytes (*make)(decltype(header)&, uint8_t next);
    } cases[] = {
        {"wrong sequence byte", ZELNET_TCP_PROTOCOL, [](auto& h, uint8_t next) { return h(next + 1, 1, 4); }},
        {"wrong magic", ZELNET_TCP_MAGIC,
         [](auto& h, uint8_t next) {
             Bytes b = h(next, 1, 4);
             // Byte 0 is overwritten after encoding.
             b[0] = 0x02;
             return b;
         }},
        {"payload over 4000", ZELNET_TCP_PROTOCOL,
         [](auto& h, uint8_t next) {
             // Encoded with length 0, so no payload follows; bytes 8 and 9 are then set to 0x0F
             // 0xA1, which is 4001 read high byte first, one more than the limit the case name
             // gives.
             Bytes b = h(next, 1, 0);
             b[8] = 0x0F;
             b[9] = 0xA1;
             return b;
         }},
        {"unknown message type", ZELNET_TCP_PROTOCOL, [](auto& h, uint8_t next) { return h(next, 77, 0); }},
        {"ping with a payload", ZELNET_TCP_PROTOCOL,
         [](auto& h, uint8_t next) { return h(next, NETMSG_PING, 2); }},
        {"a hello sent to the server", ZELNET_TCP_PROTOCOL,
         [](auto& h, uint8_t next) { return h(next, NETMSG_HELLO, kNetHelloSize); }},
        {"a second hello reply", ZELNET_TCP_PROTOCOL,
         [](auto& h, uint8_t next) { return h(next, NETMSG_HELLO_REPLY, kNetHelloReplySize); }},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh connection, because every broken frame closes its own.
        RawClient raw = ConnectRaw(*server, log);
        ASSERT_TRUE(raw.peer) << c.what;
        // FramesSent, cast to a byte, is the sequence the server expects next from this peer.
        ASSERT_TRUE(raw.peer->Write(c.make(header, static_cast<uint8_t>(raw.peer->FramesSent())))) << c.what;
        // Waits for the disconnect of this peer's number, since earlier cases' disconnects are
        // also in the log.
        ASSERT_TRUE(log.WaitUntil([&] {
            for (const auto& d : log.disconnects()) {
                if (d.first == raw.no) return true;
            }
            return false;
        })) << c.what;
        for (const auto& d : log.Disconnects()) {
            if (d.first == raw.no) {
                EXPECT_EQ(d.second, c.code) << c.what;
            }
        }
        EXPECT_TRUE(raw.peer->WaitClosed(kWait)) << c.what;
    }
    // No broken frame was delivered as a message.
    EXPECT_TRUE(log.Messages().empty());
}

TEST(ZELNetTCP, APingIsAnsweredAndTheConnectionGoesOn) {
    CRecordingServer log(true);
    auto server = StartServer(&log);
    RawClient raw = ConnectRaw(*server, log);
    ASSERT_TRUE(raw.peer);
    // The third argument of SendMessage marks priority and the fourth cipher: the ping goes with
    // priority and without cipher.
    ASSERT_TRUE(raw.peer->SendMessage(NETMSG_PING, {}, true, false, nullptr));
    Frame frame;
    // Skips any keep-alive that may come meanwhile.
    ASSERT_TRUE(raw.peer->ReadFrameSkippingKeepAlive(&frame, kWait));
    EXPECT_EQ(frame.header.type, NETMSG_PING_ANSWER);
    // The answer goes without priority and without a payload.
    EXPECT_EQ(frame.header.priority, 0);
    EXPECT_EQ(frame.header.length, 0);
    // Ciphered with the key from the server's hello; the server echoes it back ciphered with the
    // same key.
    ASSERT_TRUE(raw.peer->SendMessage(NETMSG_DATA, {'h', 'i'}, false, true, raw.hello.key));
    ASSERT_TRUE(raw.peer->ReadFrameSkippingKeepAlive(&frame, kWait));
    EXPECT_EQ(frame.header.type, NETMSG_DATA);
    EXPECT_EQ(frame.header.cipher, 1);
    Bytes plain(2);
    ASSERT_TRUE(CmnCrypt_Decrypt(raw.hello.key, frame.payload.data(), plain.data(), 2));
    EXPECT_EQ(plain, (Bytes{'h', 'i'}));
    // A ping does not end the connection.
    EXPECT_TRUE(log.Disconnects().empty());
}

TEST(ZELNetTCP, AnIdleConnectionCarriesKeepAlivesAndASilentPeerIsClosedWith2) {
    CRecordingServer log;
    // An interval of 200 ms and a silence time-out of 1500 ms, both announced in the hello.
    auto server = StartServer(&log, CTestPki::ServerTLS(), 200, 1500);
    RawClient raw = ConnectRaw(*server, log);
    ASSERT_TRUE(raw.peer);
    EXPECT_EQ(raw.hello.intervalMs, 200);
    EXPECT_EQ(raw.hello.timeoutMs, 1500);
    // The raw client says nothing more: the server keeps the line alive, then gives up on it.
    int keepAlives = 0;
    Frame frame;
    // ReadFrame fails once the server has closed, and every frame before that must be a
    // keep-alive; 1500 / 200 allows several, and at least 2 are required.
    while (raw.peer->ReadFrame(&frame, kWait)) {
        EXPECT_EQ(frame.header.type, NETMSG_KEEPALIVE);
        EXPECT_EQ(frame.header.priority, 1);
        EXPECT_EQ(frame.header.length, 0);
        ++keepAlives;
    }
    EXPECT_GE(keepAlives, 2);
    ASSERT_TRUE(log.WaitUntil([&] { return log.disconnects().size() == 1; }));
    // The silence close carries TIMEOUT.
    EXPECT_EQ(log.Disconnects()[0], std::make_pair(raw.no, int{ZELNET_TCP_TIMEOUT}));

    // A silence time-out of 0 is three intervals.
    auto defaulted = StartServer(&log, CTestPki::ServerTLS(), 300, 0);
    RawClient other = ConnectRaw(*defaulted, log);
    ASSERT_TRUE(other.peer);
    // A time-out of 0 with an interval of 300 gives 3 × 300 = 900.
    EXPECT_EQ(other.hello.timeoutMs, 900);
}

TEST(ZELNetTCP, KeepAlivesHoldAnIdleConnectionOpenInBothDirections) {
    CRecordingServer log(true);
    auto server = StartServer(&log, CTestPki::ServerTLS(), 200, 2000);
    CRecordingClient client;
    auto tcp = NewClient(&client);
    ASSERT_TRUE(tcp->Connect(kHost, server->GetPort()));
    // Longer than the silence time-out on either side, with nothing sent by either owner.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    // 3000 ms passed, beyond the 2000 ms silence time-out, so only keep-alives from both sides
    // kept the link open.
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(log.Disconnects().empty());
    EXPECT_EQ(client.Disconnects(), 0);
    ASSERT_TRUE(client.SendData("still here", 10, true));
    ASSERT_TRUE(client.WaitUntil([&] { return client.messages().size() == 1; }));
    // The handshake reply and the one data message account for at most two frames, so a count
    // above three needs at least two others, which with nothing else sent are keep-alives.
    EXPECT_GT(tcp->GetChannel()->GetFramesSent(), 3u) << "the client sent keep-alives";
}

TEST(ZELNetTCP, HelloRepliesAreCheckedByTheServer) {
    DebugLines debug;
    CRecordingServer log;
    auto server = StartServer(&log);
    // A challenge with first byte 1 and the rest 0, used in place of the server's own.
    const uint8_t wrong[32] = {1};

    // A reply echoing another challenge closes the connection with 10 before it is ready.
    auto peer = CRawPeer::Connect(server->GetPort(), CTestPki::ClientTLS().get());
    ASSERT_TRUE(peer);
    SNetHello hello;
    // The third argument puts wrong in place of the echoed challenge.
    ASSERT_TRUE(peer->AnswerHello(&hello, 0, wrong));
    EXPECT_TRUE(peer->WaitClosed(kWait));
    EXPECT_TRUE(debug.WaitFor("failed its handshake: 10"));
    // The failed peer never reached the interface's connects.
    EXPECT_TRUE(log.Connects().empty());

    // A reply of another cipher version is taken without the challenge, and the server stops
    // using the key in both directions.
    peer = CRawPeer::Connect(server->GetPort(), CTestPki::ClientTLS().get());
    ASSERT_TRUE(peer);
    // With another cipher version in the reply, the wrong challenge is accepted and the connection
    // is reported.
    ASSERT_TRUE(peer->AnswerHello(&hello, 0x00000300, wrong));
    ASSERT_TRUE(log.WaitUntil([&] { return log.connects().size() == 1; }));
    const int no = log.Connects()[0];
    // With the key out of use, a ciphered send fails and a plain one goes out.
    EXPECT_FALSE(server->GetChannelCtrl()->SendData(no, "secret", 6, true));
    EXPECT_TRUE(server->GetChannelCtrl()->SendData(no, "plain", 5, false));
    Frame frame;
    ASSERT_TRUE(peer->ReadFrameSkippingKeepAlive(&frame, kWait));
    EXPECT_EQ(frame.header.cipher, 0);
    EXPECT_EQ(std::string(frame.payload.begin(), frame.payload.end()), "plain");
    // The peer enciphers anyway; the server has nothing to decipher with and closes with CIPHER.
    ASSERT_TRUE(peer->SendMessage(NETMSG_DATA, {'x'}, false, true, hello.key));
    ASSERT_TRUE(log.WaitUntil([&] { return !log.disconnects().empty(); }));
    EXPECT_EQ(log.Disconnects()[0], std::make_pair(no, int{ZELNET_TCP_CIPHER})) << "nothing to decipher with";
}

TEST(ZELNetTCP, ConnectFailsWith2WhenTheHandshakeDoesNotComplete) {
    // A server of another cipher version: the client cannot encipher its reply. And a listener
    // that never says hello at all.
    const int32_t versions[] = {0x00000200, 0};
    // A version of 0 means the listener sends no hello at all.
    for (const int32_t version : versions) {
        auto raw = CRawPeer::Listen();
        ASSERT_TRUE(raw);
        CRecordingClient client;
        // A 1000 ms handshake limit keeps each round short.
        auto tcp = NewClient(&client, CTestPki::ClientTLS(), 1000);
        std::atomic<bool> connected{true};
        std::thread connecting([&] { connected = tcp->Connect(kHost, raw->GetPort()); });
        ASSERT_TRUE(raw->Accept(CTestPki::ServerTLS().get(), kWait));
        if (version) {
            SNetHello hello;
            hello.version = version;
            Frame reply;
            // Under this version the client cannot encipher its reply, so nothing comes back
            // within 1500 ms.
            EXPECT_FALSE(raw->SayHello(hello, &reply, 1500)) << "no reply without the key";
        }
        connecting.join();
        EXPECT_FALSE(connected) << version;
        // Both rounds end with TIMEOUT, as the handshake limit runs out.
        EXPECT_EQ(tcp->GetLastErrorCode(), ZELNET_TCP_TIMEOUT) << version;
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.Connects(), 0);
        tcp->Close();
        EXPECT_EQ(client.Disconnects(), 0) << "a connection that never became ready reports no close";
    }
}

TEST(ZELNetTLS, ConnectionsWithoutAUsableContextAreRefused) {
    CRecordingServer log;
    CZELNet_TCPServer bare(&log);
    // A server without SetTLS refuses to start.
    EXPECT_FALSE(bare.Start(0));
    EXPECT_EQ(bare.GetLastErrorCode(), ZELNET_TCP_TLS_NOCONTEXT);
    bare.SetTLS(CTestPki::ClientTLS());
    EXPECT_FALSE(bare.Start(0)) << "a client context cannot serve";

    auto server = StartServer(&log);
    CRecordingClient client;
    CZELNet_TCPClient tcp(&client);
    // A client with no context fails before reaching the server.
    EXPECT_FALSE(tcp.Connect(kHost, server->GetPort()));
    EXPECT_EQ(tcp.GetLastErrorCode(), ZELNET_TCP_TLS_NOCONTEXT);
    // A server context cannot be used to connect either.
    tcp.SetTLS(CTestPki::ServerTLS());
    EXPECT_FALSE(tcp.Connect(kHost, server->GetPort()));
    EXPECT_EQ(tcp.GetLastErrorCode(), ZELNET_TCP_TLS_NOCONTEXT);
    // None of the refused attempts reached the server's interface.
    EXPECT_TRUE(log.Connects().empty());
}

TEST(ZELNetTLS, TheClientTrustsOnlyAServerCertifiedForTheAddress) {
    const CTestPki& pki = CTestPki::Get();
    const struct {
        const char* what;
        std::shared_ptr<const CZELNet_TLSContext> serverTLS;
        std::shared_ptr<const CZELNet_TLSContext> clientTLS;
        int code;
    } cases[] = {
        {"certified by the trusted CA", CTestPki::ServerTLS(), CTestPki::ClientTLS(), ZELNET_TCP_OK},
        {"certified by an unknown CA",
         CZELNet_TLSContext::ServerFromPem(pki.strangerCertPem, pki.strangerKeyPem), CTestPki::ClientTLS(),
         ZELNET_TCP_TLS_UNTRUSTED},
        {"certified for another address",
         CZELNet_TLSContext::ServerFromPem(pki.otherCertPem, pki.otherKeyPem), CTestPki::ClientTLS(),
         ZELNET_TCP_TLS_ADDRESS},
        {"a plain TCP server", CZELNet_TLSContext::PlainTCP(), CTestPki::ClientTLS(),
         ZELNET_TCP_TLS_HANDSHAKE},
        {"plain TCP on both sides (measurements only)", CZELNet_TLSContext::PlainTCP(),
         CZELNet_TLSContext::PlainTCP(), ZELNET_TCP_OK},
    };
    for (const auto& c : cases) {
        // The contexts built from PEM are checked before use.
        ASSERT_TRUE(c.serverTLS) << c.what;
        // A fresh server and log for each case, so one case's connections do not count in the
        // next.
        CRecordingServer log(true);
        auto server = StartServer(&log, c.serverTLS);
        CRecordingClient client;
        auto tcp = NewClient(&client, c.clientTLS);
        // Connect returns true only for the cases expecting ZELNET_TCP_OK.
        EXPECT_EQ(tcp->Connect(kHost, server->GetPort()), c.code == ZELNET_TCP_OK) << c.what;
        EXPECT_EQ(tcp->GetLastErrorCode(), c.code) << c.what;
        if (c.code != ZELNET_TCP_OK) {
            // A failed connection refuses sends, and the server hears neither a connect nor a
            // message.
            EXPECT_FALSE(client.SendData("x", 1, true)) << c.what;
            EXPECT_TRUE(log.Connects().empty()) << c.what;
            EXPECT_TRUE(log.Messages().empty()) << c.what;
            continue;
        }
        ASSERT_TRUE(client.SendData("ok", 2, true));
        // The message comes back through the server, so the TLS link carries data both ways.
        ASSERT_TRUE(client.WaitUntil([&] { return client.messages().size() == 1; })) << c.what;
    }
}

TEST(ZELNetTLS, APlainTCPClientNeverReachesATLSServer) {
    DebugLines debug;
    CRecordingServer log;
    // The server's handshake limit is 3000 ms here.
    auto server = StartServer(&log, CTestPki::ServerTLS(), 15000, 0, 3000);
    // The client waits for a hello the server never sends in the clear.
    CRecordingClient client;
    // The client's handshake limit is 800 ms, so its Connect ends first.
    auto tcp = NewClient(&client, CZELNet_TLSContext::PlainTCP(), 800);
    EXPECT_FALSE(tcp->Connect(kHost, server->GetPort()));
    EXPECT_EQ(tcp->GetLastErrorCode(), ZELNET_TCP_TIMEOUT);
    tcp->Close();
    // A plain peer that talks first is cut off at once.
    auto raw = CRawPeer::Connect(server->GetPort(), nullptr);
    ASSERT_TRUE(raw);
    // nullptr as the TLS context gives a plain connection, which sends a data frame before any
    // handshake.
    ASSERT_TRUE(raw->SendMessage(NETMSG_DATA, {'h', 'i'}, false, false, nullptr));
    EXPECT_TRUE(raw->WaitClosed(kWait));
    // The server logs the failed handshake together with its code.
    EXPECT_TRUE(debug.WaitFor("failed its handshake: 10002"));
    EXPECT_TRUE(log.Connects().empty());
    EXPECT_TRUE(log.Messages().empty());
}

}  // namespace
