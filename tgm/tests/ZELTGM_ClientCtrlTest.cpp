// The client side of a small test game, driven end to end over the loopback transport by a
// scripted server that speaks raw framework packets. The server sends exactly the packets a
// test lists and records every packet the client sends back; the client records every call it
// gets, and the control records every packet it sends, all in one journal, so the order of
// callbacks and answers can be checked as a whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CmnData.h"
#include "CmnTick.h"
#include "TgmPacket.h"
#include "ZELNet_LoopCtrl.h"
#include "ZELNet_ServerIF.h"
#include "ZELTGM_BaseClient.h"
#include "ZELTGM_ClientCtrl.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr auto kLongWait = std::chrono::seconds(30);

Bytes BytesOf(const CCmnData& data) {
    if (data.Size() <= 0) return {};
    return Bytes(data.Data(0), data.Data(0) + data.Size());
}

Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string S(const void* data, int len) {
    if (!data || len <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(len));
}

std::string S(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// --- Server packets ------------------------------------------------------------------------

Bytes Pkt(uint8_t type, uint32_t seq, const Bytes& payload = {}, uint8_t entry = 0, uint8_t sub = 0) {
    CCmnData out;
    EXPECT_TRUE(
        CTgmPacket::Build(&out, CTgmPacket::MakeHeader(type, entry, TGM_TARGET_ALL, sub, seq), payload));
    return BytesOf(out);
}

using Blocks = std::vector<std::pair<uint8_t, std::string>>;

std::vector<STgmMemberBlock> MemberBlocks(const Blocks& blocks) {
    std::vector<STgmMemberBlock> out;
    for (const auto& [entry, info] : blocks) {
        STgmMemberBlock block;
        block.entry = entry;
        block.info = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(info.data()), info.size());
        out.push_back(block);
    }
    return out;
}

Bytes Members(uint8_t type, uint32_t seq, const Blocks& blocks, uint8_t entry = 0, uint8_t sub = 0) {
    CCmnData out;
    EXPECT_TRUE(CTgmPacket::BuildMembers(&out, CTgmPacket::MakeHeader(type, entry, TGM_TARGET_ALL, sub, seq),
                                         MemberBlocks(blocks)));
    return BytesOf(out);
}

Bytes WaitNotice(uint32_t seq, uint8_t entry, uint8_t seconds, const std::string& extra) {
    CCmnData out;
    EXPECT_TRUE(CTgmPacket::BuildWait(
        &out, CTgmPacket::MakeHeader(TGM_PKT_WAIT_NOTICE, entry, TGM_TARGET_ALL, 0, seq), seconds, B(extra)));
    return BytesOf(out);
}

Bytes Recover(uint32_t seq, const Blocks& blocks, const std::vector<Bytes>& packets) {
    Bytes data;
    for (const Bytes& packet : packets)
        data.insert(data.end(), packet.begin(), packet.end());
    CCmnData out;
    EXPECT_TRUE(CTgmPacket::BuildRecover(&out, CTgmPacket::MakeHeader(TGM_PKT_RECOVER, 0, 254, 0, seq),
                                         MemberBlocks(blocks), data));
    return BytesOf(out);
}

// Overwrites a big-endian 32-bit field.
Bytes Patch32(Bytes bytes, size_t offset, uint32_t value) {
    // The check also tells GCC at -O3 that the writes stay inside (-Wstringop-overflow).
    if (offset + 4 > bytes.size()) {
        ADD_FAILURE() << "field at " << offset << " lies past the " << bytes.size() << " bytes";
        return bytes;
    }
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    return bytes;
}

Bytes Retype(Bytes bytes, uint8_t type) {
    bytes[0] = type;
    return bytes;
}

// --- The journal -----------------------------------------------------------------------------

struct Event {
    std::string text;  // the comparable summary
    uint32_t seq = 0;
    uint32_t tick = 0;
    std::thread::id thread;
};

// Collects records from several threads; waits for a condition on what has arrived.
template <typename T>
class Journal {
public:
    void Add(T item) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_items.push_back(std::move(item));
        m_changed.notify_all();
    }
    bool WaitFor(const std::function<bool(const std::vector<T>&)>& done) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kLongWait, [&] { return done(m_items); });
    }
    bool WaitCount(size_t n) {
        return WaitFor([n](const std::vector<T>& items) { return items.size() >= n; });
    }
    std::vector<T> Items() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_items;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<T> m_items;
};

std::vector<std::string> Texts(const std::vector<Event>& events) {
    std::vector<std::string> texts;
    for (const Event& event : events)
        texts.push_back(event.text);
    return texts;
}

bool HasText(const std::vector<Event>& events, const std::string& text) {
    for (const Event& event : events) {
        if (event.text == text) return true;
    }
    return false;
}

// --- The test game's client ------------------------------------------------------------------

// Records every call with the phase it sees. What it decides, how long it shows a command and
// what it does inside a call are set before the table connects.
class TestClient : public CZELTGM_BaseClient {
public:
    explicit TestClient(int entry) : CZELTGM_BaseClient(entry) {}

    Journal<Event> journal;
    std::function<bool(const std::string& kind, uint32_t seq, bool replay)> decide;
    std::function<int(uint32_t seq, bool replay)> delay;
    std::function<void(const std::string& kind, uint32_t seq, bool replay)> during;

    void OnNetClose() override { Record("close", 0, false, ""); }
    void OnEntry(bool replay) override { Record("entry", 0, replay, ""); }
    bool OnGameStart(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage("gameStart", seq, data, len, replay);
    }
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage("gameEnd", seq, data, len, replay);
    }
    bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage("stageStart", seq, data, len, replay);
    }
    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage("stageEnd", seq, data, len, replay);
    }
    bool OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay, int& pause) override {
        if (delay) pause = delay(seq, replay);
        return Stage("command e" + std::to_string(entry), seq, data, len, replay);
    }
    void OnUserData(uint8_t entry, const void* data, int len, bool replay) override {
        Record("userData e" + std::to_string(entry), GetSeqNo(), replay, S(data, len));
    }
    void OnWaitData(uint8_t entry, uint8_t seconds, const void* data, int len, bool replay) override {
        Record("wait e" + std::to_string(entry) + " " + std::to_string(seconds), GetSeqNo(), replay,
               S(data, len));
    }
    void OnDaiutiStart(uint8_t entry, uint8_t identity, bool replay) override {
        Record("daiutiStart e" + std::to_string(entry) + " ai" + std::to_string(identity), GetSeqNo(), replay,
               "");
    }
    void OnDaiutiStop(uint8_t entry, bool replay) override {
        Record("daiutiStop e" + std::to_string(entry), GetSeqNo(), replay, "");
    }

    std::string Member(int entry) {
        CCmnData info;
        return GetMemberInfo(entry, &info) ? S(BytesOf(info)) : "<none>";
    }

private:
    bool Stage(const std::string& kind, uint32_t seq, const void* data, int len, bool replay) {
        Record(kind + " " + std::to_string(seq), seq, replay, S(data, len));
        if (during) during(kind, seq, replay);
        return decide && decide(kind, seq, replay);
    }
    void Record(const std::string& what, uint32_t seq, bool replay, const std::string& data) {
        Event event;
        event.text = what + (data.empty() ? "" : " '" + data + "'") + (replay ? " replay" : "") + " s" +
                     std::to_string(GetCtrlStatus());
        event.seq = seq;
        event.tick = CmnGetTick();
        event.thread = std::this_thread::get_id();
        journal.Add(std::move(event));
    }
};

// A control that also writes every packet it sends into its client's journal, so answers can be
// placed among the calls that caused them.
class RecordingCtrl : public CZELTGM_ClientCtrl {
public:
    RecordingCtrl(TestClient* client, int wait)
        : CZELTGM_ClientCtrl(client, nullptr, wait), m_journal(&client->journal) {}

protected:
    bool SendPacket(const void* data, int len) override {
        STgmPacketView view;
        Event event;
        if (CTgmPacket::Parse(data, len, &view)) {
            event.text = "sent " + std::to_string(view.head.type) + " seq" + std::to_string(view.head.seq);
            event.seq = view.head.seq;
        } else {
            event.text = "sent broken";
        }
        // User data serves as a fence between the test and the server; it is left out.
        if (view.head.type != TGM_PKT_USER_DATA) m_journal->Add(event);
        return CZELTGM_ClientCtrl::SendPacket(data, len);
    }

private:
    Journal<Event>* m_journal;
};

// --- The scripted server ---------------------------------------------------------------------

struct Received {
    STgmPacketHeader head;
    Bytes payload;
    bool whole = false;
};

class ScriptServer : public CZELNet_ServerIF {
public:
    Journal<Received> inbox;

    void OnDataRecv(int, const void* data, int len) override {
        Received received;
        STgmPacketView view;
        if (CTgmPacket::Parse(data, len, &view) && view.bytes.size() == static_cast<size_t>(len)) {
            received.head = view.head;
            received.payload.assign(view.payload.begin(), view.payload.end());
            received.whole = true;
        }
        inbox.Add(std::move(received));
    }
    void Send(const Bytes& packet) {
        ASSERT_TRUE(SendData(packet.data(), static_cast<int>(packet.size()), false));
    }
    void Send(const std::vector<Bytes>& packets) {
        for (const Bytes& packet : packets)
            Send(packet);
    }
    // Every packet received except the fences and the entries sent on connecting: the
    // loopback reports the connection twice, the first time before the server's end is wired,
    // so one or two of those arrive.
    std::vector<Received> Answers() {
        std::vector<Received> answers;
        for (Received& received : inbox.Items()) {
            const bool fence =
                received.head.type == TGM_PKT_USER_DATA && S(received.payload).rfind("fence", 0) == 0;
            const bool connectEntry = received.head.type == TGM_PKT_ENTRY && received.head.seq == 0;
            if (!fence && !connectEntry) answers.push_back(std::move(received));
        }
        return answers;
    }
};

// Bytes outside plain text show as <hh>.
std::string Printable(const Bytes& bytes) {
    std::string text;
    for (const uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            text += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02x>", b);
            text += hex;
        }
    }
    return text;
}

std::string Summary(const Received& received) {
    if (!received.whole) return "broken";
    return std::to_string(received.head.type) + " e" + std::to_string(received.head.entry) + " t" +
           std::to_string(received.head.target) + " seq" + std::to_string(received.head.seq) +
           (received.payload.empty() ? "" : " '" + Printable(received.payload) + "'");
}

std::vector<std::string> Summaries(const std::vector<Received>& all) {
    std::vector<std::string> out;
    for (const Received& received : all)
        out.push_back(Summary(received));
    return out;
}

// One client at a table with the scripted server over the loopback.
class Table {
public:
    // setup configures the client before it connects.
    Table(int entry, int wait, const std::function<void(TestClient&)>& setup = {})
        : client(std::make_unique<TestClient>(entry)) {
        client->SetUserInfo("me", 2);
        if (setup) setup(*client);
        ctrl = std::make_unique<RecordingCtrl>(client.get(), wait);
        loop = std::make_unique<CZELNet_LoopCtrl>(1);
        loop->AttachServerIF(&server);
        EXPECT_NE(loop->AttachClientIF(ctrl.get()), 0);
    }
    ~Table() {
        // Deliveries end first, so nothing reaches a control or client being taken down.
        loop.reset();
        ctrl.reset();
        client.reset();
    }

    // Returns once every packet the client sent so far has reached the server: the loopback
    // keeps each direction in order, so a user-data packet sent now arrives after them.
    void Fence() {
        const std::string tag = "fence" + std::to_string(++m_fences);
        ASSERT_TRUE(client->SendUserData(tag.data(), static_cast<int>(tag.size()), TGM_TARGET_SERVER));
        ASSERT_TRUE(server.inbox.WaitFor([&](const std::vector<Received>& all) {
            for (const Received& received : all) {
                if (received.head.type == TGM_PKT_USER_DATA && S(received.payload) == tag) return true;
            }
            return false;
        }));
    }
    bool WaitForEvent(const std::string& text) {
        return client->journal.WaitFor(
            [&](const std::vector<Event>& events) { return HasText(events, text); });
    }

    ScriptServer server;
    std::unique_ptr<TestClient> client;
    std::unique_ptr<RecordingCtrl> ctrl;
    std::unique_ptr<CZELNet_LoopCtrl> loop;

private:
    int m_fences = 0;
};

// --- Tests -----------------------------------------------------------------------------------

TEST(ZELTGM_BaseClient, WithoutControlAnswersNothingAndRefusesToSend) {
    TestClient client(TGM_ENTRY_WATCHER);
    EXPECT_TRUE(client.IsWatcher());
    EXPECT_EQ(client.GetCtrl(), nullptr);
    EXPECT_EQ(client.GetSeqNo(), 0u);
    EXPECT_EQ(client.GetCtrlStatus(), 0);
    EXPECT_FALSE(client.SendCommand(0, "x", 1));
    EXPECT_FALSE(client.SendWait(5));
    EXPECT_FALSE(client.SendUserData("x", 1, 0));
    CCmnData out;
    EXPECT_FALSE(client.GetMemberInfo(1, &out));
    EXPECT_FALSE(client.SetMemberInfo(1, "x", 1));
    EXPECT_FALSE(client.LastSendData(&out));
    EXPECT_EQ(client.LastSendDataSize(), 0);

    // The entry travels in one header byte: players 1-253, the spectator 254.
    const struct {
        int entry;
        bool accepted;
    } entries[] = {{-1, false}, {0, false}, {1, true}, {253, true}, {254, true}, {255, false}, {300, false}};
    client.SetEntryNo(3);
    for (const auto& c : entries) {
        const int before = client.GetEntryNo();
        EXPECT_EQ(client.SetEntryNo(c.entry), c.accepted) << c.entry;
        EXPECT_EQ(client.GetEntryNo(), c.accepted ? c.entry : before) << c.entry;
    }

    EXPECT_TRUE(client.SetUserInfo("profile", 7));
    ASSERT_TRUE(client.GetUserInfo(&out));
    EXPECT_EQ(S(BytesOf(out)), "profile");
    EXPECT_FALSE(client.SetUserInfo(nullptr, 3));
    EXPECT_TRUE(client.SetUserInfo(nullptr, 0));
    ASSERT_TRUE(client.GetUserInfo(&out));
    EXPECT_EQ(out.Size(), 0);
}

TEST(ZELTGM_BaseClient, ClientAndControlForgetEachOtherWhicheverGoesFirst) {
    const Bytes gameStart = Pkt(TGM_PKT_GAME_START, 2);
    {
        TestClient client(1);
        auto ctrl = std::make_unique<CZELTGM_ClientCtrl>(&client, nullptr, 0);
        EXPECT_EQ(client.GetCtrl(), ctrl.get());
        ctrl.reset();
        EXPECT_EQ(client.GetCtrl(), nullptr);
        EXPECT_FALSE(client.SendCommand(0, nullptr, 0));
    }
    {
        auto client = std::make_unique<TestClient>(1);
        CZELTGM_ClientCtrl ctrl(client.get(), nullptr, 0);
        client.reset();
        EXPECT_EQ(ctrl.GetClient(), nullptr);
        // A control whose client is gone drops what arrives and sends nothing.
        EXPECT_FALSE(ctrl.RecvData(gameStart.data(), static_cast<int>(gameStart.size())));
        EXPECT_FALSE(ctrl.SendCommand(0, nullptr, 0));
        CCmnData sent;
        EXPECT_FALSE(ctrl.GetSendData(&sent));
    }
}

TEST(ZELTGM_ClientCtrl, EntersOnEveryConnectReportAndEveryEntryRequest) {
    Table table(2, 0);
    ASSERT_TRUE(table.server.inbox.WaitCount(1));
    table.client->SetUserInfo("new", 3);
    table.server.Send(Pkt(TGM_PKT_ENTRY_REQUEST, 1));
    ASSERT_TRUE(table.WaitForEvent("sent 101 seq1"));
    // A closed and reopened connection enters again.
    table.ctrl->OnDisconnect();
    table.ctrl->OnConnect();
    table.Fence();

    EXPECT_EQ(Texts(table.client->journal.Items()),
              (std::vector<std::string>{"sent 101 seq0", "sent 101 seq0", "sent 101 seq1", "close s0",
                                        "sent 101 seq1"}));
    std::vector<std::string> received = Summaries(table.server.inbox.Items());
    ASSERT_GE(received.size(), 4u);
    received.pop_back();  // the fence
    const std::vector<std::string> later = {"101 e2 t0 seq1 '<00><00><00><03>new'",
                                            "101 e2 t0 seq1 '<00><00><00><03>new'"};
    EXPECT_EQ(std::vector<std::string>(received.end() - 2, received.end()), later);
    received.resize(received.size() - 2);
    EXPECT_GE(received.size(), 1u);
    for (const std::string& entry : received)
        EXPECT_EQ(entry, "101 e2 t0 seq0 '<00><00><00><02>me'");
}

TEST(ZELTGM_ClientCtrl, SpectatorAsksForTheTableAndNeverAnswers) {
    Table table(TGM_ENTRY_WATCHER, 0);
    table.server.Send({Pkt(TGM_PKT_ENTRY_REQUEST, 1), Pkt(TGM_PKT_GAME_START, 2), Pkt(TGM_PKT_STAGE_START, 3),
                       Pkt(TGM_PKT_COMMAND, 4, B("d"), 1)});
    ASSERT_TRUE(table.WaitForEvent("command e1 4 'd' s3"));
    EXPECT_FALSE(table.client->SendCommand(0, "x", 1));
    EXPECT_FALSE(table.client->SendCommand(0, nullptr, 0));
    EXPECT_FALSE(table.client->SendWait(5));
    table.Fence();
    std::vector<std::string> received = Summaries(table.server.inbox.Items());
    received.pop_back();  // the fence
    ASSERT_GE(received.size(), 1u);
    for (const std::string& request : received)
        EXPECT_EQ(request, "41 e254 t0 seq0");
}

// Every stage packet moves the phase before the client hears of it; stage packets before a game
// start are ignored; each packet that needs no decision is acknowledged before the next one is
// handed over.
TEST(ZELTGM_ClientCtrl, PhaseMachineAndAutomaticPasses) {
    Table table(2, 0);
    const struct {
        Bytes packet;
        std::vector<std::string> journal;  // what the packet adds to the journal
    } script[] = {
        // Before the game starts only member information counts.
        {Pkt(TGM_PKT_STAGE_START, 1), {}},
        {Pkt(TGM_PKT_COMMAND, 1, B("c"), 1), {}},
        {Pkt(TGM_PKT_STAGE_END, 1), {}},
        {Pkt(TGM_PKT_GAME_END, 1), {}},
        {WaitNotice(1, 1, 5, ""), {}},
        {Members(TGM_PKT_DAIUTI_START, 1, {}, 1, 3), {}},
        {Members(TGM_PKT_DAIUTI_STOP, 1, {}, 1), {}},
        {Pkt(TGM_PKT_USER_DATA, 1, B("u"), 1), {}},
        {Pkt(TGM_PKT_GAME_START, 2, B("rules")), {"gameStart 2 'rules' s1", "sent 0 seq2"}},
        {Pkt(TGM_PKT_STAGE_START, 3, B("deal")), {"stageStart 3 'deal' s2", "sent 0 seq3"}},
        {Pkt(TGM_PKT_COMMAND, 4, B("d1"), 3), {"command e3 4 'd1' s3", "sent 0 seq4"}},
        {Pkt(TGM_PKT_COMMAND, 5, B("draw"), 0), {"command e0 5 'draw' s3", "sent 0 seq5"}},
        {Pkt(TGM_PKT_STAGE_END, 6, B("result")), {"stageEnd 6 'result' s4", "sent 0 seq6"}},
        {Pkt(TGM_PKT_STAGE_START, 7), {"stageStart 7 s2", "sent 0 seq7"}},
        {Pkt(TGM_PKT_STAGE_END, 8), {"stageEnd 8 s4", "sent 0 seq8"}},
        {Pkt(TGM_PKT_GAME_END, 9, B("final")), {"gameEnd 9 'final' s99", "sent 0 seq9"}},
    };
    std::vector<std::string> expected = {"sent 101 seq0", "sent 101 seq0"};
    for (const auto& step : script) {
        table.server.Send(step.packet);
        expected.insert(expected.end(), step.journal.begin(), step.journal.end());
    }
    ASSERT_TRUE(table.WaitForEvent("sent 0 seq9"));
    EXPECT_EQ(Texts(table.client->journal.Items()), expected);
    EXPECT_EQ(table.ctrl->GetStatus(), CZELTGM_ClientCtrl::PHASE_GAME_END);
    EXPECT_EQ(table.client->GetSeqNo(), 9u);

    table.Fence();
    std::vector<std::string> answers;
    for (int seq = 2; seq <= 9; ++seq)
        answers.push_back("0 e2 t0 seq" + std::to_string(seq));
    EXPECT_EQ(Summaries(table.server.Answers()), answers);
}

TEST(ZELTGM_ClientCtrl, DecisionWaitsForSendCommandWithThatSeq) {
    Table table(2, 0, [](TestClient& client) {
        client.decide = [](const std::string& kind, uint32_t, bool) { return kind == "command e3"; };
    });
    table.server.Send(
        {Pkt(TGM_PKT_GAME_START, 2), Pkt(TGM_PKT_STAGE_START, 3), Pkt(TGM_PKT_COMMAND, 4, B("d"), 3)});
    ASSERT_TRUE(table.WaitForEvent("command e3 4 'd' s3"));
    EXPECT_TRUE(table.client->SendCommand(4, "pon", 3));
    CCmnData last;
    ASSERT_TRUE(table.client->LastSendData(&last));
    EXPECT_EQ(S(BytesOf(last)), "pon");

    table.server.Send(Pkt(TGM_PKT_COMMAND, 5, B("d2"), 3));
    ASSERT_TRUE(table.WaitForEvent("command e3 5 'd2' s3"));
    // An answer decided for the previous packet is refused once the next one is in.
    EXPECT_FALSE(table.client->SendCommand(4, "chi", 3));
    // Sequence 0 answers the current packet; no data makes it a pass.
    EXPECT_TRUE(table.client->SendCommand(0, nullptr, 0));
    EXPECT_EQ(table.client->LastSendDataSize(), 0);

    table.Fence();
    const std::vector<std::string> expected = {"0 e2 t0 seq2", "0 e2 t0 seq3", "22 e2 t0 seq4 'pon'",
                                               "0 e2 t0 seq5"};
    EXPECT_EQ(Summaries(table.server.Answers()), expected);
}

TEST(ZELTGM_ClientCtrl, RefusesSendsOutOfPhaseOrOutOfRange) {
    Table table(3, 0, [](TestClient& client) {
        client.decide = [](const std::string& kind, uint32_t, bool) { return kind.rfind("command", 0) == 0; };
    });
    // Before a game starts there is nothing to answer; user data may always go.
    EXPECT_FALSE(table.client->SendCommand(0, "x", 1));
    EXPECT_FALSE(table.client->SendWait(5));
    EXPECT_TRUE(table.client->SendUserData("early", 5, 255));

    table.server.Send({Pkt(TGM_PKT_GAME_START, 2), Pkt(TGM_PKT_COMMAND, 4, B("d"), 1)});
    ASSERT_TRUE(table.WaitForEvent("command e1 4 'd' s3"));
    const struct {
        const char* what;
        std::function<bool(TestClient&)> send;
        bool accepted;
    } cases[] = {
        {"stale seq", [](TestClient& c) { return c.SendCommand(3, "x", 1); }, false},
        {"seq from the future", [](TestClient& c) { return c.SendCommand(5, "x", 1); }, false},
        {"data missing", [](TestClient& c) { return c.SendCommand(4, nullptr, 3); }, false},
        {"wait too long", [](TestClient& c) { return c.SendWait(256); }, false},
        {"negative wait", [](TestClient& c) { return c.SendWait(-1); }, false},
        {"target out of range", [](TestClient& c) { return c.SendUserData("x", 1, 256); }, false},
        {"negative target", [](TestClient& c) { return c.SendUserData("x", 1, -1); }, false},
        {"user data missing", [](TestClient& c) { return c.SendUserData(nullptr, 2, 0); }, false},
        {"wait", [](TestClient& c) { return c.SendWait(10, "ex", 2); }, true},
        {"user data to entry 1", [](TestClient& c) { return c.SendUserData("hi", 2, 1); }, true},
        {"command", [](TestClient& c) { return c.SendCommand(4, "ok", 2); }, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.send(*table.client), c.accepted) << c.what;

    table.Fence();
    const std::vector<std::string> expected = {"201 e3 t255 seq0 'early'", "0 e3 t0 seq2",
                                               "51 e3 t0 seq4 '<0a><00><00><00>ex'", "201 e3 t1 seq4 'hi'",
                                               "22 e3 t0 seq4 'ok'"};
    EXPECT_EQ(Summaries(table.server.Answers()), expected);
}

TEST(ZELTGM_ClientCtrl, MemberInformationAndNoticesReachTheClient) {
    Table table(1, 0);
    table.server.Send({
        Members(TGM_PKT_MEMBER_INFO, 1, {{1, "ann"}, {2, ""}, {3, "cat"}}),
        // Before the game starts a substitution is only stored.
        Members(TGM_PKT_DAIUTI_START, 1, {{4, "early"}}, 4, 9),
        Pkt(TGM_PKT_GAME_START, 2),
        Members(TGM_PKT_DAIUTI_START, 2, {{2, "bot"}}, 2, 7),
        Members(TGM_PKT_DAIUTI_STOP, 2, {{2, "bob"}}, 2),
        WaitNotice(2, 3, 10, "why"),
        Pkt(TGM_PKT_USER_DATA, 2, B("hello"), 4),
    });
    ASSERT_TRUE(table.WaitForEvent("userData e4 'hello' s1"));
    EXPECT_EQ(Texts(table.client->journal.Items()),
              (std::vector<std::string>{"sent 101 seq0", "sent 101 seq0", "entry s0", "gameStart 2 s1",
                                        "sent 0 seq2", "daiutiStart e2 ai7 s1", "daiutiStop e2 s1",
                                        "wait e3 10 'why' s1", "userData e4 'hello' s1"}));
    EXPECT_EQ(table.client->Member(1), "ann");
    EXPECT_EQ(table.client->Member(2), "bob");
    EXPECT_EQ(table.client->Member(3), "cat");
    EXPECT_EQ(table.client->Member(4), "early");
    EXPECT_EQ(table.client->Member(5), "<none>");
}

// The packets inside a recovery packet rebuild the table silently: no pacing, no answers, no
// sends accepted from the client, phase 0 as far as the client can tell; the last one is handed
// over normally so the client can answer the packet the server is waiting on.
class ClientCtrlRecovery : public ::testing::TestWithParam<bool> {};

TEST_P(ClientCtrlRecovery, ReRunsSilentlyAndHandsOverTheLastPacket) {
    const bool decideLast = GetParam();
    std::vector<std::string> refusals;
    std::mutex refusalsLock;
    Table table(2, 0, [&](TestClient& client) {
        client.decide = [decideLast](const std::string&, uint32_t seq, bool) {
            return decideLast && seq == 5;
        };
        client.during = [&](const std::string& kind, uint32_t seq, bool replay) {
            if (!replay) return;
            const bool sent = client.SendCommand(0, "x", 1) || client.SendCommand(seq, nullptr, 0) ||
                              client.SendWait(3) || client.SendUserData("u", 1, 0);
            std::lock_guard<std::mutex> guard(refusalsLock);
            refusals.push_back(kind + (sent ? " sent" : " refused"));
        };
    });
    table.server.Send(Recover(5, {{1, "alice"}, {2, ""}, {3, "carol"}},
                              {Pkt(TGM_PKT_GAME_START, 2, B("g")), Pkt(TGM_PKT_STAGE_START, 3),
                               Pkt(TGM_PKT_COMMAND, 4, B("c4"), 1), Pkt(TGM_PKT_COMMAND, 5, B("c5"), 3)}));
    ASSERT_TRUE(table.WaitForEvent("command e3 5 'c5' s3"));
    if (decideLast) {
        EXPECT_TRUE(table.client->SendCommand(5, "ron", 3));
    } else {
        ASSERT_TRUE(table.WaitForEvent("sent 0 seq5"));
    }
    table.Fence();

    std::vector<std::string> expected = {"sent 101 seq0",          "sent 101 seq0",
                                         "entry replay s0",        "gameStart 2 'g' replay s0",
                                         "stageStart 3 replay s0", "command e1 4 'c4' replay s0",
                                         "command e3 5 'c5' s3"};
    expected.push_back(decideLast ? "sent 22 seq5" : "sent 0 seq5");
    EXPECT_EQ(Texts(table.client->journal.Items()), expected);
    EXPECT_EQ(refusals,
              (std::vector<std::string>{"gameStart refused", "stageStart refused", "command e1 refused"}));
    EXPECT_EQ(table.client->Member(1), "alice");
    EXPECT_EQ(table.client->Member(2), "<none>");
    EXPECT_EQ(table.client->Member(3), "carol");
    EXPECT_EQ(table.client->GetSeqNo(), 5u);
    EXPECT_FALSE(table.ctrl->IsReRun());
}

INSTANTIATE_TEST_SUITE_P(LastPacket, ClientCtrlRecovery, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Decided" : "Passed"; });

TEST(ZELTGM_ClientCtrl, RecoveryBeforeTheGameStartAnswersTheEntryRequest) {
    Table table(2, 0);
    table.server.Send(Recover(1, {{1, "alice"}}, {Pkt(TGM_PKT_ENTRY_REQUEST, 1)}));
    ASSERT_TRUE(table.WaitForEvent("sent 101 seq1"));
    table.Fence();
    EXPECT_EQ(
        Texts(table.client->journal.Items()),
        (std::vector<std::string>{"sent 101 seq0", "sent 101 seq0", "entry replay s0", "sent 101 seq1"}));
    EXPECT_EQ(Summaries(table.server.Answers()),
              (std::vector<std::string>{"101 e2 t0 seq1 '<00><00><00><02>me'"}));
    EXPECT_EQ(table.client->Member(1), "alice");
}

TEST(ZELTGM_ClientCtrl, DropsStaleAndMalformedPackets) {
    Table table(2, 0);
    table.server.Send({Pkt(TGM_PKT_GAME_START, 2), Pkt(TGM_PKT_STAGE_START, 3),
                       Members(TGM_PKT_MEMBER_INFO, 3, {{1, "keep"}}), Pkt(TGM_PKT_COMMAND, 5, B("c"), 1)});
    ASSERT_TRUE(table.WaitForEvent("sent 0 seq5"));
    const size_t before = table.client->journal.Items().size();

    const Bytes command = Pkt(TGM_PKT_COMMAND, 5, B("abcd"), 1);
    const Bytes validRecover =
        Recover(4, {{1, "old"}}, {Pkt(TGM_PKT_STAGE_START, 3), Pkt(TGM_PKT_COMMAND, 4)});
    Bytes nestedRecover =
        Recover(5, {}, {Pkt(TGM_PKT_STAGE_START, 3), Recover(5, {}, {Pkt(TGM_PKT_STAGE_START, 3)})});
    // Those from seq 99 on would make the command at 6 below stale if they moved the number.
    const std::vector<Bytes> bad = {
        Bytes(command.begin(), command.begin() + 10),                      // cut inside the header
        Patch32(command, 16, 8),                                           // announces more than it holds
        Patch32(command, 16, 0xFFFFFFF0u),                                 // a length that would wrap
        Pkt(TGM_PKT_COMMAND, 4, B("old"), 1),                              // stale
        Pkt(TGM_PKT_STAGE_END, 4),                                         // stale
        Pkt(TGM_PKT_GAME_END, 1),                                          // stale
        Retype(Pkt(TGM_PKT_COMMAND, 99, {9, 0}, 1), TGM_PKT_WAIT_NOTICE),  // wait notice without its head
        WaitNotice(4, 1, 9, ""),                                           // stale
        Patch32(Members(TGM_PKT_MEMBER_INFO, 99, {{1, "x"}}), 28, 9),      // block past the payload
        Patch32(Members(TGM_PKT_DAIUTI_START, 5, {{1, "x"}}, 1), 28, 0xFFFFFFFFu),  // negative block
        Members(TGM_PKT_MEMBER_INFO, 4, {{1, "stale"}}),                            // stale
        Patch32(Recover(99, {{1, "x"}}, {Pkt(TGM_PKT_COMMAND, 99)}), 24, 2),        // count past its blocks
        nestedRecover,                               // recovery inside a recovery
        validRecover,                                // stale
        Pkt(77, 99, B("?")),                         // unknown type
        Pkt(TGM_PKT_CLIENT_COMMAND, 99, B("x"), 3),  // another client's command, relayed
    };
    table.server.Send(bad);
    // User data relayed from another client carries that client's (older) seq: it is delivered
    // but must not wind the sequence number back.
    table.server.Send(Pkt(TGM_PKT_USER_DATA, 1, B("hi"), 3));
    ASSERT_TRUE(table.WaitForEvent("userData e3 'hi' s3"));
    EXPECT_EQ(table.client->GetSeqNo(), 5u);
    table.server.Send(Pkt(TGM_PKT_COMMAND, 6, B("next"), 4));
    ASSERT_TRUE(table.WaitForEvent("sent 0 seq6"));

    const std::vector<Event> events = table.client->journal.Items();
    EXPECT_EQ(Texts(std::vector<Event>(events.begin() + static_cast<long>(before), events.end())),
              (std::vector<std::string>{"userData e3 'hi' s3", "command e4 6 'next' s3", "sent 0 seq6"}));
    EXPECT_EQ(table.client->Member(1), "keep");
    EXPECT_EQ(table.ctrl->GetStatus(), CZELTGM_ClientCtrl::PHASE_COMMAND);
}

// Pacing holds the delivery thread: each packet is handed over at least the base pace of 300 ms
// after the previous one, plus the display delay the client asked for with a command. The
// answer to a packet goes out before the wait for the next one. The bounds between neighbours
// allow for a thread that is slow to record the tick it was handed a packet at; the bound over
// the whole run needs no such allowance, since the packets were sent before the first one was
// handed over.
TEST(ZELTGM_ClientCtrl, PacingHoldsTheNextPacketForTheDisplayDelayPlusTheBasePace) {
    constexpr int kBasePace = 300;
    constexpr int kDelay = 1000;
    constexpr int kSlack = 150;
    EXPECT_EQ(CZELTGM_ClientCtrl::kBasePaceMs, kBasePace);
    Table table(2, 1, [](TestClient& client) {
        client.delay = [](uint32_t seq, bool) { return seq == 4 ? kDelay : 0; };
    });
    const uint32_t sent = CmnGetTick();
    table.server.Send({Pkt(TGM_PKT_GAME_START, 2), Pkt(TGM_PKT_STAGE_START, 3),
                       Pkt(TGM_PKT_COMMAND, 4, {}, 1), Pkt(TGM_PKT_COMMAND, 5, {}, 1),
                       Pkt(TGM_PKT_STAGE_END, 6)});
    ASSERT_TRUE(table.WaitForEvent("sent 0 seq6"));

    std::vector<Event> handed;
    std::vector<std::string> texts;
    for (const Event& event : table.client->journal.Items()) {
        texts.push_back(event.text);
        if (event.text.rfind("sent", 0) != 0) handed.push_back(event);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"sent 101 seq0", "sent 101 seq0", "gameStart 2 s1", "sent 0 seq2",
                                        "stageStart 3 s2", "sent 0 seq3", "command e1 4 s3", "sent 0 seq4",
                                        "command e1 5 s3", "sent 0 seq5", "stageEnd 6 s4", "sent 0 seq6"}));
    ASSERT_EQ(handed.size(), 5u);
    for (size_t i = 1; i < handed.size(); ++i) {
        EXPECT_EQ(handed[i].thread, handed[0].thread);
        const int gap = static_cast<int32_t>(handed[i].tick - handed[i - 1].tick);
        const int pace = kBasePace + (handed[i - 1].seq == 4 ? kDelay : 0);
        EXPECT_GE(gap, pace - kSlack) << "before packet " << handed[i].seq;
    }
    EXPECT_GE(static_cast<int32_t>(handed.back().tick - sent), 4 * kBasePace + kDelay);
    EXPECT_NE(handed[0].thread, std::this_thread::get_id());
}

// A closed control hands nothing over any more, but stays there for a transport that may still
// deliver to it; closing it again changes nothing.
TEST(ZELTGM_ClientCtrl, AClosedControlTakesNothingIn) {
    Table table(2, 1);
    table.server.Send(Pkt(TGM_PKT_GAME_START, 2));
    ASSERT_TRUE(table.WaitForEvent("sent 0 seq2"));
    table.ctrl->Close();
    const size_t before = table.client->journal.Items().size();
    const Bytes stage = Pkt(TGM_PKT_STAGE_START, 3);
    EXPECT_FALSE(table.ctrl->RecvData(stage.data(), static_cast<int>(stage.size())));
    table.ctrl->Close();
    EXPECT_EQ(table.client->journal.Items().size(), before);
    EXPECT_EQ(table.client->GetSeqNo(), 2u);
}

TEST(ZELTGM_ClientCtrl, DestroyingTheControlWakesItsPacingWaitAndDropsThePacket) {
    Table table(2, 1, [](TestClient& client) {
        // The re-run command asks for a long display; the packet after it then waits for a
        // minute, far longer than the test waits for the destruction.
        client.delay = [](uint32_t seq, bool replay) { return replay ? 60000 : 0; };
    });
    table.server.Send(Recover(
        5, {{1, "a"}},
        {Pkt(TGM_PKT_GAME_START, 2), Pkt(TGM_PKT_COMMAND, 4, {}, 1), Pkt(TGM_PKT_COMMAND, 5, {}, 3)}));
    // The re-run command is the delivery thread's last step before pacing the last packet.
    ASSERT_TRUE(table.WaitForEvent("command e1 4 replay s0"));

    auto destroyed = std::async(std::launch::async, [&table] { table.ctrl.reset(); });
    ASSERT_EQ(destroyed.wait_for(kLongWait), std::future_status::ready);
    EXPECT_EQ(Texts(table.client->journal.Items()),
              (std::vector<std::string>{"sent 101 seq0", "sent 101 seq0", "entry replay s0",
                                        "gameStart 2 replay s0", "command e1 4 replay s0"}));
    // With its control gone the client can go too, in the middle of the game.
    EXPECT_EQ(table.client->GetCtrl(), nullptr);
    table.client.reset();
}

// Answers from another thread while packets stream in: every answer the control accepts is
// stamped with the sequence number it was checked against, and every packet reaches the server
// whole. The payload of each command names the seq the sender meant.
TEST(ZELTGM_ClientCtrl, SendsFromOtherThreadsAreWholeAndStampedWithTheCheckedSeq) {
    constexpr uint32_t kLastCommand = 400;
    std::atomic<bool> ended{false};
    std::atomic<int> accepted{0};
    Table table(1, 0, [&ended, &accepted](TestClient& client) {
        client.decide = [](const std::string& kind, uint32_t seq, bool) {
            return kind.rfind("command", 0) == 0 && seq % 2 == 0;
        };
        client.during = [&ended, &accepted](const std::string& kind, uint32_t seq, bool) {
            // Without pacing the whole script can pass before the sending thread runs once;
            // half-way it waits for one accepted answer, so the race is always run.
            if (kind.rfind("command", 0) == 0 && seq == kLastCommand / 2) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (accepted == 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            }
            if (kind == "gameEnd") ended = true;
        };
    });
    std::vector<Bytes> script = {Pkt(TGM_PKT_GAME_START, 2), Pkt(TGM_PKT_STAGE_START, 3)};
    for (uint32_t seq = 4; seq <= kLastCommand; ++seq)
        script.push_back(Pkt(TGM_PKT_COMMAND, seq, B("c"), 2));
    script.push_back(Pkt(TGM_PKT_GAME_END, kLastCommand + 1));

    std::atomic<bool> over{false};
    std::thread chatter([&] {
        for (int i = 0; i < 1000 && !over; ++i) {
            EXPECT_TRUE(table.client->SendUserData("chat", 4, 255));
            std::this_thread::yield();
        }
    });
    table.server.Send(script);
    while (!ended) {
        // Sequence 0 would mean "whatever is current"; only explicit numbers are checked.
        const uint32_t seq = table.client->GetSeqNo();
        const std::string meant = std::to_string(seq);
        if (seq != 0 && table.client->SendCommand(seq, meant.data(), static_cast<int>(meant.size())))
            ++accepted;
        std::this_thread::yield();
    }
    over = true;
    chatter.join();
    table.Fence();

    int commands = 0;
    for (const Received& received : table.server.Answers()) {
        ASSERT_TRUE(received.whole);
        if (received.head.type == TGM_PKT_CLIENT_COMMAND) {
            ++commands;
            EXPECT_EQ(S(received.payload), std::to_string(received.head.seq));
        } else if (received.head.type == TGM_PKT_USER_DATA) {
            EXPECT_EQ(S(received.payload), "chat");
        }
    }
    EXPECT_EQ(commands, accepted.load());
    EXPECT_GT(commands, 0);
}

}  // namespace
