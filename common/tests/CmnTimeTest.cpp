/*
 * Tests the time and statistics classes: the byte layout of ZELCMN_TIME, CCmnTime turning 64-bit
 * seconds into local date fields and text, and CCmnStatistics gathering millisecond samples.
 * CCmnStatistics reports a summary line followed by CR LF separated bucket lines. The fixture pins
 * TZ so local-time results are fixed, and BucketCounts parses the report back into a count for
 * each bucket.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CmnStatistics.h"
#include "CmnTime.h"
#include "ZelCmnTime.h"

namespace {

// Runs each test in a fixed time zone given as a POSIX rule (no zone database needed) and
// restores the process's zone afterwards.
class CmnTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        // The value is copied because the following setenv may invalidate the pointer returned by
        // getenv.
        if (tz) m_savedTz = tz;
        // In POSIX form, JST-9 means nine hours east of UTC.
        UseZone("JST-9");
    }
    void TearDown() override {
        if (m_hadTz) {
            setenv("TZ", m_savedTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // tzset makes the library reread TZ; without it, later local-time conversions could keep
        // the test's zone.
        tzset();
    }
    static void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

    bool m_hadTz = false;
    std::string m_savedTz;
};

// 7 March 2009 05:04:09 in Japan (UTC+9), a Saturday.
constexpr int64_t kMarch7 = 1236369849;

std::string Bytes(const ZELCMN_TIME& t) {
    // Compares the whole record at once; the later comparison with 8 zero bytes relies on the
    // record being 8 bytes long.
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

TEST(ZelCmnTime, RecordLayout) {
    // year takes two bytes at offset 0, and each other field takes one byte, in this order, up to
    // dayOfWeek at 7.
    EXPECT_EQ(offsetof(ZELCMN_TIME, year), 0u);
    EXPECT_EQ(offsetof(ZELCMN_TIME, month), 2u);
    EXPECT_EQ(offsetof(ZELCMN_TIME, day), 3u);
    EXPECT_EQ(offsetof(ZELCMN_TIME, hour), 4u);
    EXPECT_EQ(offsetof(ZELCMN_TIME, minute), 5u);
    EXPECT_EQ(offsetof(ZELCMN_TIME, second), 6u);
    EXPECT_EQ(offsetof(ZELCMN_TIME, dayOfWeek), 7u);
}

TEST_F(CmnTimeTest, FormatTimeBreaksDownInLocalTime) {
    ZELCMN_TIME t{};
    CCmnTime::FormatTime(&kMarch7, &t);
    EXPECT_EQ(t.year, 2009);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 7);
    EXPECT_EQ(t.hour, 5);
    EXPECT_EQ(t.minute, 4);
    EXPECT_EQ(t.second, 9);
    // dayOfWeek counts from Sunday as 0, so Saturday is 6 and the UTC Friday below is 5.
    EXPECT_EQ(t.dayOfWeek, 6);

    UseZone("UTC0");
    CCmnTime::FormatTime(&kMarch7, &t);
    EXPECT_EQ(t.day, 6) << "the same instant is still the 6th in UTC";
    EXPECT_EQ(t.hour, 20);
    EXPECT_EQ(t.dayOfWeek, 5);

    // A null output is accepted.
    CCmnTime::FormatTime(&kMarch7, nullptr);
    const int64_t unbreakable = INT64_MAX;
    CCmnTime::FormatTime(&unbreakable, &t);
    // INT64_MAX cannot be broken down, and the output is then all zero bytes.
    EXPECT_EQ(Bytes(t), std::string(8, '\0'));
}

TEST_F(CmnTimeTest, TimeStrings) {
    CCmnTime time;
    time.SetTime(&kMarch7);
    struct Case {
        int form;
        const char* text;
    } cases[] = {{0, "2009/03/07 05:04:09"}, {1, "2009/03/07"}, {2, "05:04:09"}};
    for (const Case& c : cases) {
        char buf[32];
        // Filling the buffer with '#' reveals any byte written past the terminator.
        std::memset(buf, '#', sizeof buf);
        time.GetTimeString(c.form, buf);
        EXPECT_STREQ(buf, c.text) << c.form;
        EXPECT_EQ(buf[std::strlen(c.text) + 1], '#') << "nothing is written past the terminator";
    }
    // Forms other than 0 to 2 write nothing.
    for (int form : {-1, 3}) {
        char buf[4] = "##";
        time.GetTimeString(form, buf);
        EXPECT_STREQ(buf, "##") << form;
    }
    time.GetTimeString(0, nullptr);
}

TEST_F(CmnTimeTest, NullSecondsMeansNow) {
    // Compared with the breakdown of the seconds just before and just after, so a second
    // boundary between the two readings cannot make the check fail.
    for (int i = 0; i < 3; ++i) {
        const int64_t before = std::time(nullptr);
        ZELCMN_TIME viaNull{}, viaGetTime{};
        CCmnTime::FormatTime(nullptr, &viaNull);
        CCmnTime::GetTime(&viaGetTime);
        CCmnTime held;
        char text[20];
        // text comes from a CCmnTime that was never given a time, and text2 comes after
        // SetTime(nullptr); both are expected to show the current second.
        held.GetTimeString(0, text);
        held.SetTime(nullptr);
        char text2[20];
        held.GetTimeString(0, text2);
        const int64_t after = std::time(nullptr);
        // A retry is needed only when a second boundary fell between before and after.
        if (before != after) continue;
        ZELCMN_TIME expected{};
        CCmnTime::FormatTime(&before, &expected);
        EXPECT_EQ(Bytes(viaNull), Bytes(expected));
        EXPECT_EQ(Bytes(viaGetTime), Bytes(expected));
        CCmnTime reference;
        reference.SetTime(&before);
        char want[20];
        reference.GetTimeString(0, want);
        EXPECT_STREQ(text, want);
        EXPECT_STREQ(text2, want);
        return;
    }
    FAIL() << "the clock kept crossing second boundaries";
}

std::vector<int> BucketCounts(const char* report) {
    std::vector<int> counts;
    std::istringstream in(report);
    std::string line;
    std::getline(in, line);  // the summary
    while (std::getline(in, line))
        counts.push_back(std::stoi(line.substr(line.rfind(':') + 1)));
    return counts;
}

TEST(CmnStatistics, ReportText) {
    CCmnStatistics stats;
    EXPECT_STREQ(stats.toString(), "COUNT:0");
    for (unsigned ms : {50u, 1500u, 7000u, 45000u})
        stats.Add(ms);
    EXPECT_EQ(stats.Count(), 4);
    // The mean is an integer: (50 + 1500 + 7000 + 45000) / 4 = 53550 / 4 = 13387.5, shown as
    // 13387.
    EXPECT_STREQ(stats.toString(),
                 "COUNT:4  MEAN:13387  MIN:50  MAX:45000\r\n"
                 " 000 - 099ms : 1\r\n"
                 " 100 - 199ms : 0\r\n"
                 " 200 - 299ms : 0\r\n"
                 " 300 - 399ms : 0\r\n"
                 " 400 - 499ms : 0\r\n"
                 " 500 - 599ms : 0\r\n"
                 " 600 - 699ms : 0\r\n"
                 " 700 - 799ms : 0\r\n"
                 " 800 - 899ms : 0\r\n"
                 " 900 - 999ms : 0\r\n"
                 "   1 -   2s  : 1\r\n"
                 "   2 -   3s  : 0\r\n"
                 "   3 -   4s  : 0\r\n"
                 "   4 -   5s  : 0\r\n"
                 "   5 -  10s  : 1\r\n"
                 "  10 -  15s  : 0\r\n"
                 "  15 -  20s  : 0\r\n"
                 "  20 -  25s  : 0\r\n"
                 "  25 -  30s  : 0\r\n"
                 "    30s over : 1\r\n");
}

TEST(CmnStatistics, BucketBoundaries) {
    struct Case {
        unsigned ms;
        int bucket;
    } cases[] = {{0, 0},     {99, 0},    {100, 1},    {999, 9},    {1000, 10},  {1999, 10},       {4999, 13},
                 {5000, 14}, {9999, 14}, {10000, 15}, {29999, 18}, {30000, 19}, {0xFFFFFFFFu, 19}};
    // Buckets are 100 ms wide below 1000 (buckets 0 to 9), 1 s wide below 5000 (10 to 13) and 5 s
    // wide below 30000 (14 to 18); bucket 19 takes 30000 and above, including the largest unsigned
    // value.
    for (const Case& c : cases) {
        CCmnStatistics stats;
        stats.Add(c.ms);
        std::vector<int> expected(CCmnStatistics::kBuckets, 0);
        expected[static_cast<size_t>(c.bucket)] = 1;
        EXPECT_EQ(BucketCounts(stats.toString()), expected) << c.ms;
    }
}

TEST(CmnStatistics, ResetKeepsTheBuckets) {
    CCmnStatistics stats;
    stats.Add(120);
    stats.Add(3500);
    // Reset clears the count and the summary but not the buckets: 120 and 150 both land in bucket
    // 1, and 3500 lands in bucket 12.
    stats.Reset();
    EXPECT_EQ(stats.Count(), 0);
    EXPECT_STREQ(stats.toString(), "COUNT:0");
    stats.Add(150);
    const std::string report = stats.toString();
    EXPECT_EQ(report.substr(0, report.find("\r\n")), "COUNT:1  MEAN:150  MIN:150  MAX:150");
    const std::vector<int> counts = BucketCounts(report.c_str());
    EXPECT_EQ(counts[1], 2) << "the bucket counters survive Reset";
    EXPECT_EQ(counts[12], 1);
}

TEST(CmnStatistics, ConcurrentAdds) {
    CCmnStatistics stats;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&stats, t] {
            for (unsigned i = 0; i < 1000; ++i) {
                // Values are t * 10 plus 0 to 9, so they span 0 to 39 and all land in bucket 0.
                // Each value occurs 100 times, so the sum is 780 * 100 = 78000, and 78000 / 4000 =
                // 19.5, shown as 19.
                stats.Add(static_cast<unsigned>(t) * 10 + i % 10);
                // Occasional toString calls run at the same time as Add calls on the other
                // threads.
                if (i % 100 == 0) stats.toString();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(stats.Count(), 4000);
    const std::string report = stats.toString();
    EXPECT_EQ(report.substr(0, report.find("\r\n")), "COUNT:4000  MEAN:19  MIN:0  MAX:39");
    EXPECT_EQ(BucketCounts(report.c_str())[0], 4000);
}

}  // namespace
