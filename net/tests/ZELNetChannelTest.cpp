/*
 * Unit tests for the server-side channel table CZELNet_ChannelCtrl and for pairing client
 * interfaces with client channels, using in-memory fake channels instead of sockets. FakeChannel
 * records what it is asked to send and counts its own destruction through a shared atomic, so a
 * test can tell when the control deletes a channel; the tests expect permanent channels to be
 * detached, not deleted. RecordingServer logs connect, disconnect and data reports. The tests
 * cover numbering, routing, removal, the deleter thread, exceptions thrown by the interface, the
 * lifetime ordering between a dying interface and reports running into it, and attaching and
 * detaching on the client side.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CmnEvent.h"
#include "ZELNet_ChannelCtrl.h"
#include "ZELNet_ClientChannel.h"
#include "ZELNet_ClientIF.h"
#include "ZELNet_ServerIF.h"

namespace {

// Upper bound for every event wait, in milliseconds, so a hang fails the test instead of blocking
// it.
constexpr int kLongWait = 30000;

// A scripted transport end: records what it was asked to send and counts deletions.
class FakeChannel : public CZELNet_ServerChannel {
public:
    // deleted may be null, as for permanent channels on the stack whose destruction nobody counts.
    FakeChannel(bool permanent, std::atomic<int>* deleted) : m_permanent(permanent), m_deleted(deleted) {}
    ~FakeChannel() override {
        if (m_deleted) ++*m_deleted;
    }
    // Records every payload and always reports success; the priority flag is ignored.
    bool Send(const void* data, int len, bool) override {
        sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(len));
        return true;
    }
    // A plain flag the test flips to control whether the control reports a disconnect when it
    // removes the channel.
    bool IsConnected() override { return connected; }
    bool IsPermanent() override { return m_permanent; }

    bool connected = true;
    std::vector<std::string> sent;

private:
    bool m_permanent;
    std::atomic<int>* m_deleted;
};

// Has no wait of its own. Tests read its vectors directly when the reports ran on the test thread,
// and under m_mutex when another thread may be writing them.
class RecordingServer : public CZELNet_ServerIF {
public:
    void OnConnect(int no) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        connects.push_back(no);
    }
    void OnDisconnect(int no, int reason) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        disconnects.emplace_back(no, reason);
    }
    void OnDataRecv(int no, const void* data, int len) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        received.emplace_back(no, std::string(static_cast<const char*>(data), static_cast<size_t>(len)));
    }
    std::mutex m_mutex;
    std::vector<int> connects;
    std::vector<std::pair<int, int>> disconnects;
    std::vector<std::pair<int, std::string>> received;
};

TEST(ZELNetChannelCtrl, NumbersChannelsFromOneAndNeverReusesThem) {
    CZELNet_ChannelCtrl ctrl;
    RecordingServer server;
    ctrl.AttachIF(&server);
    std::atomic<int> deleted{0};
    auto* first = new FakeChannel(false, &deleted);
    // Numbers start at 1. AddChannel(nullptr) returns 0 below, and SendData treats 0 as a
    // broadcast.
    EXPECT_EQ(ctrl.AddChannel(first), 1);
    EXPECT_EQ(ctrl.AddChannel(new FakeChannel(false, &deleted)), 2);
    EXPECT_EQ(server.connects, (std::vector<int>{1, 2})) << "connected channels report at once";
    EXPECT_EQ(ctrl.GetChannel(1), first);
    // Removing a connected channel reports a disconnect with reason 0 and deletes the channel
    // before returning, so the returned pointer is only good for comparison.
    EXPECT_EQ(ctrl.RemoveChannel(1), first);
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(server.disconnects, (std::vector<std::pair<int, int>>{{1, 0}}));
    // Number 2 is still live and 1 has been freed, yet the next number is 3: numbers only grow.
    EXPECT_EQ(ctrl.AddChannel(new FakeChannel(false, &deleted)), 3);
    EXPECT_EQ(ctrl.GetChannel(1), nullptr);
    EXPECT_EQ(ctrl.RemoveChannel(1), nullptr);
    EXPECT_EQ(ctrl.AddChannel(nullptr), 0);
}

TEST(ZELNetChannelCtrl, SendRoutesByNumber) {
    CZELNet_ChannelCtrl ctrl;
    // A broadcast to an empty table succeeds, while a send to an unknown number fails.
    EXPECT_TRUE(ctrl.SendData(0, "x", 1, true)) << "broadcast with no channels";
    EXPECT_FALSE(ctrl.SendData(7, "x", 1, true));
    std::atomic<int> deleted{0};
    auto* a = new FakeChannel(false, &deleted);
    auto* b = new FakeChannel(false, &deleted);
    ctrl.AddChannel(a);
    ctrl.AddChannel(b);
    // Numbers follow insertion order: a got 1 and b got 2.
    EXPECT_TRUE(ctrl.SendData(2, "to-b", 4, false));
    // -1 broadcasts as 0 does, so both channels get "all", and in b it follows b's own message.
    EXPECT_TRUE(ctrl.SendData(-1, "all", 3, false));
    EXPECT_EQ(a->sent, (std::vector<std::string>{"all"}));
    EXPECT_EQ(b->sent, (std::vector<std::string>{"to-b", "all"}));

    RecordingServer server;
    // The interface's SendData overloads route through the control it is attached to, so both fail
    // before AttachIF; afterwards SendData(1, ...) lands on channel 1, a.
    EXPECT_FALSE(server.SendData(1, "x", 1, false)) << "no control attached";
    EXPECT_FALSE(server.SendData("x", 1, false));
    ctrl.AttachIF(&server);
    EXPECT_TRUE(server.SendData(1, "y", 1, false));
    EXPECT_EQ(a->sent.back(), "y");
}

TEST(ZELNetChannelCtrl, PermanentChannelsSurviveRemoval) {
    std::atomic<int> deleted{0};
    // Lives on the stack with no deletion counter, because the control detaches a permanent
    // channel but never deletes it; the object must therefore outlive the control's scope.
    FakeChannel permanent(true, nullptr);
    {
        CZELNet_ChannelCtrl ctrl;
        RecordingServer server;
        ctrl.AttachIF(&server);
        const int no = ctrl.AddChannel(&permanent);
        // With the channel marked disconnected, removal returns it without any disconnect report.
        permanent.connected = false;
        EXPECT_EQ(ctrl.RemoveChannel(no), &permanent);
        EXPECT_TRUE(server.disconnects.empty()) << "a channel that is no longer connected is not reported";
        // The same permanent object can be added again. RemoveAllChannel then deletes only the
        // non-permanent one, as the count of 1 shows, and reports nothing for either channel.
        ctrl.AddChannel(&permanent);
        ctrl.AddChannel(new FakeChannel(false, &deleted));
        ctrl.RemoveAllChannel();
        EXPECT_EQ(deleted.load(), 1);
        EXPECT_TRUE(server.disconnects.empty()) << "RemoveAllChannel notifies nobody";
    }
    // The control detached the permanent channel, so its notifications now go nowhere.
    permanent.NotifyDataRecv("late", 4);
}

// A transport end whose destruction waits for a thread of its own that sends to every channel
// (as a delivery thread does through the server): removing it must not hold the table's lock
// while it dies, or that thread can never get in.
TEST(ZELNetChannelCtrl, AChannelDyingMayWaitForAThreadThatSendsThroughTheTable) {
    // finishedInTime records whether the sender's broadcast completed while the dying channel's
    // destructor was still waiting for it.
    struct SSender {
        CCmnEvent sent;
        std::thread thread;
        bool finishedInTime = false;
    } sender;
    class CWaitingChannel : public FakeChannel {
    public:
        CWaitingChannel(CZELNet_ChannelCtrl* ctrl, SSender* sender)
            : FakeChannel(false, nullptr), m_ctrl(ctrl), m_sender(sender) {}
        // Starts a thread that broadcasts through the control and blocks until that thread
        // signals. If RemoveChannel held the table lock during deletion, the broadcast could not
        // get in and this wait would run out after kLongWait.
        ~CWaitingChannel() override {
            CZELNet_ChannelCtrl* ctrl = m_ctrl;
            SSender* sender = m_sender;
            sender->thread = std::thread([ctrl, sender] {
                ctrl->SendData(0, "x", 1, false);
                sender->sent.Set();
            });
            sender->finishedInTime = sender->sent.Wait(kLongWait) == CCmnEvent::WAIT_SIGNALLED;
        }

    private:
        CZELNet_ChannelCtrl* m_ctrl;
        SSender* m_sender;
    };
    CZELNet_ChannelCtrl ctrl;
    auto* other = new FakeChannel(false, nullptr);
    ctrl.AddChannel(other);
    // Adds the waiting channel and removes it at once, so its destructor runs inside RemoveChannel
    // on this thread.
    ctrl.RemoveChannel(ctrl.AddChannel(new CWaitingChannel(&ctrl, &sender)));
    EXPECT_TRUE(sender.finishedInTime);
    // However long it took, the sender is done before the table goes.
    EXPECT_EQ(sender.sent.Wait(kLongWait), CCmnEvent::WAIT_SIGNALLED);
    // The thread must be joined before sender, which owns it, goes out of scope.
    if (sender.thread.joinable()) sender.thread.join();
    // The other channel received exactly that one broadcast.
    EXPECT_EQ(other->sent, std::vector<std::string>{"x"});
}

TEST(ZELNetChannelCtrl, DisconnectRemovesTheChannelOnTheDeleterThread) {
    CZELNet_ChannelCtrl ctrl;
    struct Server : RecordingServer {
        CCmnEvent removed;
        std::thread::id disconnectThread;
        void OnDisconnect(int no, int reason) override {
            RecordingServer::OnDisconnect(no, reason);
            // Only the deleter's report carries reason 0; the channel's own report carries 5.
            if (reason == 0) {
                disconnectThread = std::this_thread::get_id();
                removed.Set();
            }
        }
    } server;
    ctrl.AttachIF(&server);
    std::atomic<int> deleted{0};
    auto* ch = new FakeChannel(false, &deleted);
    const int no = ctrl.AddChannel(ch);
    // Still connected when the deleter removes it: the interface hears once more with reason 0.
    ch->NotifyDisconnect(5);
    ASSERT_EQ(server.removed.Wait(kLongWait), CCmnEvent::WAIT_SIGNALLED);
    // The reason-0 report ran on a thread other than the test's.
    EXPECT_NE(server.disconnectThread, std::this_thread::get_id());
    // Polls for up to 30 s in 10 ms steps (3000 × 10 ms), because deletion can lag behind the
    // report the event marks.
    for (int i = 0; i < 3000 && deleted.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(ctrl.GetChannel(no), nullptr);
    // Locked because the deleter thread wrote the vector.
    std::lock_guard<std::mutex> guard(server.m_mutex);
    EXPECT_EQ(server.disconnects, (std::vector<std::pair<int, int>>{{no, 5}, {no, 0}}));
}

TEST(ZELNetChannelCtrl, ExceptionsFromTheInterfaceStayInside) {
    FakeChannel ch(true, nullptr);  // outlives the control, which detaches it
    CZELNet_ChannelCtrl ctrl;
    struct Throwing : CZELNet_ServerIF {
        // Throws an int, not a std::exception, so the test passes only if the control contains any
        // thrown type and NotifyDataRecv returns normally.
        void OnDataRecv(int, const void*, int) override { throw 42; }
    } server;
    ctrl.AttachIF(&server);
    ctrl.AddChannel(&ch);
    ch.NotifyDataRecv("boom", 4);
    SUCCEED();
}

// A report that is on its way into a server interface when the interface dies must finish
// before the interface is gone; and an interface that detaches itself from inside one of its
// own reports must not wait for itself.
TEST(ZELNetChannelCtrl, AnInterfaceDiesOnlyAfterTheReportsRunningIntoIt) {
    FakeChannel ch(true, nullptr);
    CZELNet_ChannelCtrl ctrl;
    struct Slow : CZELNet_ServerIF {
        // Signals that it is inside a report, then blocks until released, so the test can try to
        // detach while a report is running into the interface.
        void OnDataRecv(int, const void*, int) override {
            inside.Set();
            release.Wait(kLongWait);
            finished = true;
        }
        CCmnEvent inside, release;
        std::atomic<bool> finished{false};
    };
    // Owned by a unique_ptr so the test can destroy it once DetachIF returns, and then show that a
    // later report does not touch it.
    auto server = std::make_unique<Slow>();
    Slow* raw = server.get();
    ctrl.AttachIF(raw);
    ctrl.AddChannel(&ch);
    std::thread reporter([&] { ch.NotifyDataRecv("x", 1); });
    ASSERT_EQ(raw->inside.Wait(kLongWait), CCmnEvent::WAIT_SIGNALLED);
    std::atomic<bool> detached{false};
    // DetachIF runs on its own thread because it is expected to block until the running report
    // returns.
    std::thread killer([&] {
        ctrl.DetachIF(raw);
        detached = true;
    });
    // The detaching thread must still be waiting while the report runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(detached);
    raw->release.Set();
    killer.join();
    reporter.join();
    // finished is already true by the time DetachIF has returned, which shows the detach waited
    // for the report.
    EXPECT_TRUE(raw->finished);
    server.reset();
    ch.NotifyDataRecv("y", 1);  // nobody to report to any more

    struct SelfDetaching : CZELNet_ServerIF {
        void OnDataRecv(int, const void*, int) override {
            // Detaching from inside its own report must return without waiting for that report, or
            // this call would never return. The second notification then finds no interface, so
            // reports stays 1.
            ctrl->DetachIF(this);
            ++reports;
        }
        CZELNet_ChannelCtrl* ctrl = nullptr;
        int reports = 0;
    } self;
    self.ctrl = &ctrl;
    ctrl.AttachIF(&self);
    ch.NotifyDataRecv("z", 1);
    ch.NotifyDataRecv("z", 1);
    EXPECT_EQ(self.reports, 1);
}

// Send always succeeds and counts its calls; connected starts false, so attaching to this channel
// reports no connect.
class FakeClientChannel : public CZELNet_ClientChannel {
public:
    bool Send(const void*, int, bool) override { return ++sends > 0; }
    bool IsConnected() override { return connected; }
    bool connected = false;
    int sends = 0;
};

class CountingClient : public CZELNet_ClientIF {
public:
    void OnConnect() override { ++connects; }
    void OnDataRecv(const void*, int len) override { bytes += len; }
    int connects = 0;
    int bytes = 0;
};

TEST(ZELNetClient, InterfaceAndChannelAttachment) {
    CountingClient client;
    // A client interface with no channel cannot send and does not count as connected.
    EXPECT_FALSE(client.SendData("x", 1, false));
    EXPECT_FALSE(client.IsConnected());
    FakeClientChannel channel;
    channel.AttachIF(&client);
    EXPECT_EQ(client.connects, 0) << "not connected yet";
    // Sending goes through the attached channel even while it reports not connected, because
    // FakeClientChannel::Send does not check.
    EXPECT_TRUE(client.SendData("x", 1, false));
    channel.connected = true;
    EXPECT_TRUE(client.IsConnected());
    FakeClientChannel connected;
    connected.connected = true;
    // Attaching the same interface to a second channel moves it there: the connect is reported at
    // once, and detaching from this channel later leaves the client with no channel at all.
    connected.AttachIF(&client);
    EXPECT_EQ(client.connects, 1) << "attaching to a connected channel reports at once";
    connected.NotifyDataRecv("abc", 3);
    EXPECT_EQ(client.bytes, 3);
    EXPECT_EQ(connected.DetachIF(), &client);
    EXPECT_FALSE(client.SendData("x", 1, false)) << "a detached interface has no channel";
    // Once the client is detached, notifications on the channel no longer reach it, so bytes stays
    // 3.
    connected.NotifyDataRecv("abc", 3);
    EXPECT_EQ(client.bytes, 3);
}

TEST(ZELNetClient, DyingInterfaceIsForgottenByItsChannel) {
    FakeClientChannel channel;
    {
        CountingClient client;
        // The client is destroyed while still attached, so the channel must forget it: the next
        // notification goes nowhere and DetachIF returns null.
        channel.AttachIF(&client);
    }
    channel.NotifyDataRecv("abc", 3);
    EXPECT_EQ(channel.DetachIF(), nullptr);
}

}  // namespace
