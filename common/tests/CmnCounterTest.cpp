/*
 * Checks that CCmnCounter's GetNext hands out values starting at 1, returns to 1 after a positive
 * maximum, at INT_MAX or from a negative value, and ignores a maximum of zero or below. It also
 * checks that SetMax applies from the next value and that concurrent callers never receive the
 * same value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "CmnCounter.h"

namespace {

// Lets a test place the counter near its limits.
class PresetCounter : public CCmnCounter {
public:
    // Writes m_value directly after construction, so the next GetNext continues from start; a
    // start of INT_MAX - 1 yields INT_MAX.
    PresetCounter(int max, int value) : CCmnCounter(max) { m_value = value; }
};

TEST(CmnCounter, Sequences) {
    // Each case gives the constructor's maximum, the preset value and the successive GetNext
    // results; with max 3 from 0 the sequence is 1, 2, 3, then 1 again.
    const struct {
        int max;
        int start;
        std::vector<int> expected;
    } cases[] = {
        {3, 0, {1, 2, 3, 1, 2}},
        {0, 0, {1, 2, 3, 4}},
        {-5, 0, {1, 2, 3}},                 // no maximum
        {0, INT_MAX - 1, {INT_MAX, 1, 2}},  // wraps instead of overflowing
        {0, -7, {1, 2}},                    // a negative value restarts
        {2, 5, {1, 2, 1}},                  // already past the maximum
    };
    for (const auto& c : cases) {
        PresetCounter counter(c.max, c.start);
        std::vector<int> got;
        for (size_t i = 0; i < c.expected.size(); ++i)
            got.push_back(counter.GetNext());
        EXPECT_EQ(got, c.expected) << "max " << c.max << ", start " << c.start;
    }
}

TEST(CmnCounter, SetMaxAppliesFromTheNextValue) {
    CCmnCounter counter(0);
    for (int i = 0; i < 5; ++i)
        counter.GetNext();
    // After five calls the value is 5, already past the new maximum 3, so the next call restarts
    // at 1.
    counter.SetMax(3);
    EXPECT_EQ(counter.GetNext(), 1);
    EXPECT_EQ(counter.GetNext(), 2);
    // With the maximum removed, counting continues from 2 to 3 instead of restarting.
    counter.SetMax(0);
    EXPECT_EQ(counter.GetNext(), 3);
    EXPECT_EQ(counter.GetNext(), 4);
}

TEST(CmnCounter, ConcurrentCallersGetDistinctValues) {
    CCmnCounter counter(0);
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    std::vector<std::vector<int>> values(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread appends only to its own vector, so the vectors need no lock.
        threads.emplace_back([&counter, &mine = values[t]] {
            for (int i = 0; i < kEach; ++i)
                mine.push_back(counter.GetNext());
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<int> all;
    for (const auto& v : values)
        all.insert(v.begin(), v.end());
    // 4 threads of 5000 calls must yield exactly 1 to 20000: a repeated value would shrink the
    // set, and a skipped one would move its largest value.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), kThreads * kEach);
}

}  // namespace
