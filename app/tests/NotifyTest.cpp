/*
 * Tests how CZELWin_NotifyCtrl delivers notifications to a target QObject as posted CNotifyEvent
 * events. A Receiver records the message, wparam and lparam of each event. The tests check that
 * Post fails when no live target is set, that events stay queued until sendPostedEvents runs, and
 * that posts from another thread arrive in posting order.
 */
#include "NotifyEvent.h"
#include "ZELWin_NotifyCtrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>
#include <vector>

namespace {

// Collects the notifications it receives.
class Receiver : public QObject {
public:
    struct SMessage {
        int message;
        qintptr wparam;
        qintptr lparam;
    };
    bool event(QEvent* event) override {
        // Other event types go to the base class, so the receiver keeps its normal QObject
        // behaviour.
        if (event->type() != CNotifyEvent::EventType()) return QObject::event(event);
        const auto* notify = static_cast<CNotifyEvent*>(event);
        received.push_back({notify->GetMessage(), notify->GetWParam(), notify->GetLParam()});
        return true;
    }
    std::vector<SMessage> received;
};

TEST(NotifyCtrl, PostsOnlyToAWindowThatIsSet) {
    CZELWin_NotifyCtrl ctrl;
    EXPECT_FALSE(ctrl.Post(1, 2));
    // A null window is ignored completely, so the control's message number stays 0.
    ctrl.Set(nullptr, 1124);
    EXPECT_EQ(ctrl.GetMessage(), 0) << "a missing window is ignored";

    Receiver receiver;
    ctrl.Set(&receiver, 1124);
    EXPECT_TRUE(ctrl.Post(7, -3));
    EXPECT_TRUE(receiver.received.empty()) << "posted, not sent";
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].message, 1124);
    EXPECT_EQ(receiver.received[0].wparam, 7);
    EXPECT_EQ(receiver.received[0].lparam, -3);

    // A later null window also leaves the earlier target and message number untouched; only Reset
    // clears them.
    ctrl.Set(nullptr, 99);
    EXPECT_EQ(ctrl.GetMessage(), 1124);
    ctrl.Reset();
    EXPECT_FALSE(ctrl.Post(1, 1));
    EXPECT_EQ(ctrl.GetWindow(), nullptr);
}

// The receiver goes out of scope at the end of the inner block, and Post then returns false
// instead of posting to a destroyed object.
TEST(NotifyCtrl, DestroyedWindowIsNoLongerPosted) {
    CZELWin_NotifyCtrl ctrl;
    {
        Receiver receiver;
        ctrl.Set(&receiver, 5);
    }
    EXPECT_FALSE(ctrl.Post(1, 1));
}

// The worker finishes all 100 posts before anything is delivered, and the wparam sequence shows
// the queue kept their order.
TEST(NotifyCtrl, OtherThreadsPostInOrder) {
    Receiver receiver;
    CZELWin_NotifyCtrl ctrl;
    ctrl.Set(&receiver, 1130);
    std::thread worker([&ctrl] {
        for (int i = 0; i < 100; ++i)
            ctrl.Post(i, 0);
    });
    worker.join();
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.received.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(receiver.received[static_cast<size_t>(i)].wparam, i);
}

}  // namespace
