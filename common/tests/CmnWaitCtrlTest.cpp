/*
 * Checks CCmnWaitCtrl from outside: a waiter registers one CCmnData block, and Wait returns true
 * only after NotifyRecvData has delivered a message into it. Wait returns false on time-out, error
 * or Stop, or when nothing is registered. Notifications come either from a second thread while
 * Wait blocks, or before a zero-timeout Wait, so both orders are exercised.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "CmnData.h"
#include "CmnWaitCtrl.h"

namespace {

// Upper bound of every wait on another thread: only a hang reaches it.
constexpr int kLimitMs = 30000;

// Copies every byte, embedded zeros included; an empty block yields an empty string without
// reading Data(0).
std::string Text(const CCmnData& block) {
    return block.Size() ? std::string(reinterpret_cast<const char*>(block.Data(0)), block.Size())
                        : std::string();
}

// Accepts only replies whose first byte matches the awaited one; exposes Stop.
class MatchingWait : public CCmnWaitCtrl {
public:
    char awaited = 'R';
    using CCmnWaitCtrl::Stop;
    // A zero-length message, or one starting with another byte such as the Q of "Qother", is
    // refused and leaves the registration waiting.
    bool IsWaitingData(const void* p, int len) override {
        return len > 0 && *static_cast<const char*>(p) == awaited;
    }
};

TEST(CmnWaitCtrl, NothingRegisteredFailsAtOnce) {
    CCmnWaitCtrl wait;
    EXPECT_FALSE(wait.Wait(-1, false)) << "would hang if it waited";
    EXPECT_FALSE(wait.NotifyRecvData("abc", 3));
    EXPECT_FALSE(wait.RegistRecver(nullptr));
}

TEST(CmnWaitCtrl, ReplyFromAnotherThreadReachesTheBlock) {
    CCmnWaitCtrl wait;
    CCmnData reply;
    ASSERT_TRUE(wait.RegistRecver(&reply));
    std::thread receiver([&wait] { EXPECT_TRUE(wait.NotifyRecvData("a\0c", 3)); });
    EXPECT_TRUE(wait.Wait(kLimitMs, true));
    receiver.join();
    EXPECT_EQ(Text(reply), std::string("a\0c", 3));
    // Wait with true removed the answered registration, so a second message has nowhere to go and
    // a new Wait finds nothing pending.
    EXPECT_FALSE(wait.NotifyRecvData("x", 1)) << "the answered registration is gone";
    EXPECT_FALSE(wait.Wait(0, false));
}

TEST(CmnWaitCtrl, TimeOutKeepsOrCancelsTheRegistration) {
    for (const bool cancel : {false, true}) {
        CCmnWaitCtrl wait;
        CCmnData reply;
        ASSERT_TRUE(wait.RegistRecver(&reply));
        EXPECT_FALSE(wait.Wait(50, cancel));
        // With cancel false the late message still lands and a zero-timeout Wait sees it; with
        // cancel true both fail and the block stays empty.
        EXPECT_EQ(wait.NotifyRecvData("late", 4), !cancel) << "cancel " << cancel;
        EXPECT_EQ(wait.Wait(0, false), !cancel) << "cancel " << cancel;
        EXPECT_EQ(Text(reply), cancel ? "" : "late");
    }
}

TEST(CmnWaitCtrl, ErrorFailsTheWaitAndClearsTheRegistration) {
    CCmnWaitCtrl wait;
    CCmnData reply;
    ASSERT_TRUE(wait.RegistRecver(&reply));
    std::thread failer([&wait] { wait.NotifyError(); });
    EXPECT_FALSE(wait.Wait(kLimitMs, false));
    failer.join();
    EXPECT_FALSE(wait.NotifyRecvData("x", 1));
    // A new registration starts clean.
    ASSERT_TRUE(wait.RegistRecver(&reply));
    ASSERT_TRUE(wait.NotifyRecvData("ok", 2));
    EXPECT_TRUE(wait.Wait(0, true));
    EXPECT_EQ(Text(reply), "ok");
}

TEST(CmnWaitCtrl, DerivedMatcherSkipsOtherMessages) {
    MatchingWait wait;
    CCmnData reply;
    ASSERT_TRUE(wait.RegistRecver(&reply));
    EXPECT_FALSE(wait.NotifyRecvData("Qother", 6));
    EXPECT_FALSE(wait.Wait(0, false)) << "a skipped message does not wake the waiter";
    EXPECT_TRUE(wait.NotifyRecvData("Reply", 5));
    EXPECT_TRUE(wait.Wait(0, true));
    EXPECT_EQ(Text(reply), "Reply");
}

TEST(CmnWaitCtrl, StopWakesTheWaiterAndIsFinal) {
    MatchingWait wait;
    CCmnData reply;
    ASSERT_TRUE(wait.RegistRecver(&reply));
    std::thread stopper([&wait] { wait.Stop(); });
    EXPECT_FALSE(wait.Wait(kLimitMs, false));
    stopper.join();
    EXPECT_FALSE(wait.RegistRecver(&reply));
    EXPECT_FALSE(wait.Wait(0, false));
}

}  // namespace
