/*
 * Exercises the object pool through two subclasses: IntPool, whose create and delete hooks count
 * their calls and allocate ints, and RepairPool, whose recover hook succeeds only once a flag is
 * set. The tests drive Init, Get, Release and Close in turn. They check the lending limit,
 * creation on demand, a borrower woken by a release from another thread, and how broken objects
 * are held back until they are recovered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "CmnEvent.h"
#include "CmnObjPool.h"
#include "CmnObjPool_Recover.h"

namespace {

class IntPool : public CCmnObjPool {
public:
    // Close is called here so the pool's teardown still reaches this class's DeleteObject; once
    // the derived destructor has finished, the base destructor can no longer dispatch to the
    // override.
    ~IntPool() override { Close(); }
    int created = 0;
    int deleted = 0;

protected:
    void* CreateObject() override {
        ++created;
        // Each object holds its creation number, so the first is 1 and the one made on demand is
        // 3.
        return new int(created);
    }
    void DeleteObject(const void* obj) override {
        ++deleted;
        delete static_cast<const int*>(obj);
    }
};

TEST(CmnObjPool, LendsUpToTheMaximum) {
    IntPool pool;
    // Init(2, 3) makes two objects up front and allows at most three.
    ASSERT_TRUE(pool.Init(2, 3));
    EXPECT_EQ(pool.created, 2);
    std::set<void*> lent;
    for (int i = 0; i < 3; ++i)
        lent.insert(pool.Get(0));
    EXPECT_EQ(lent.size(), 3u);
    EXPECT_FALSE(lent.count(nullptr));
    EXPECT_EQ(pool.created, 3) << "the third object is made on demand";
    // All three objects are lent and the maximum is reached, so an immediate Get fails.
    EXPECT_EQ(pool.Get(0), nullptr);
    EXPECT_EQ(pool.Get(30), nullptr) << "waits, then gives up";
    void* back = *lent.begin();
    pool.Release(back, false);
    // The released object is the only free one, so it is the one lent again.
    EXPECT_EQ(pool.Get(0), back);
    int stranger = 0;
    pool.Release(&stranger, false);  // not from the pool: nothing changes
    EXPECT_EQ(pool.Get(0), nullptr);
    pool.Close();
    EXPECT_EQ(pool.deleted, 3) << "closing also destroys objects still lent out";
}

TEST(CmnObjPool, WithoutMaximumGrowsOnlyWhileAllAreHealthy) {
    IntPool healthy;
    ASSERT_TRUE(healthy.Init(1, 0));
    void* first = healthy.Get(0);
    void* second = healthy.Get(0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    IntPool broken;
    ASSERT_TRUE(broken.Init(1, 0));
    void* only = broken.Get(0);
    // Passing true marks the object broken on release.
    broken.Release(only, true);
    EXPECT_EQ(broken.Get(0), nullptr) << "a broken object is neither lent nor replaced";
}

TEST(CmnObjPool, ReleaseFromOtherThreadWakesAWaitingBorrower) {
    IntPool pool;
    ASSERT_TRUE(pool.Init(1, 1));
    void* obj = pool.Get(0);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pool.Release(obj, false);
    });
    // Blocks until the other thread's Release about 20 ms later; the large limit only matters on a
    // hang.
    EXPECT_EQ(pool.Get(60000), obj);
    releaser.join();
}

class RepairPool : public CCmnObjPool_Recover {
public:
    ~RepairPool() override { Close(); }
    std::atomic<bool> fixable{false};
    CCmnEvent repaired;

protected:
    void* CreateObject() override { return new int(0); }
    void DeleteObject(const void* obj) override { delete static_cast<const int*>(obj); }
    // Refuses repair until the test sets fixable, then signals repaired so the test knows the pool
    // made the call.
    bool RecoverObject(void*) override {
        if (!fixable) return false;
        repaired.Set();
        return true;
    }
};

TEST(CmnObjPool_Recover, BrokenObjectReturnsAfterRepair) {
    RepairPool pool;
    ASSERT_TRUE(pool.Init(1, 1));
    void* obj = pool.Get(0);
    pool.Release(obj, true);
    EXPECT_EQ(pool.Get(0), nullptr) << "not lent while it needs recovery";
    pool.fixable = true;
    // Only the pool calls RecoverObject, so this wait shows that it retries recovery by itself
    // once fixable is true.
    ASSERT_EQ(pool.repaired.Wait(60000), CCmnEvent::WAIT_SIGNALLED);
    // Get waits here because repaired is set before RecoverObject returns, so the pool may not yet
    // have made the object free again.
    EXPECT_EQ(pool.Get(60000), obj);
}

}  // namespace
