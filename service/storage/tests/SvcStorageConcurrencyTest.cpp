/*
 * Runs the same storage workload from several threads against each backend, with fewer pooled
 * connections than threads, then checks from one thread that every row and update arrived. Each
 * thread only touches users it created, so cross-talk between threads shows up as a wrong report
 * or a wrong comment. A backend missing on the machine is skipped.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SvcStorage.h"
#include "TestDatabase.h"

namespace {

// Several I/O threads on one storage with fewer connections than threads: every operation
// waits for a connection, writers queue on the database's locks, and nothing is lost.
class StorageConcurrencyTest : public ::testing::TestWithParam<ETestBackend> {};

TEST_P(StorageConcurrencyTest, ThreadsShareTheConnectionPool) {
    CTestDatabase db(GetParam());
    std::string reason;
    if (!db.Available(&reason)) GTEST_SKIP() << reason;
    ASSERT_EQ(db.Error(), "");
    SSvcStorageOptions options;
    // Two connections for four threads make operations wait on the pool instead of each thread
    // keeping its own.
    options.poolSize = 2;
    options.acquireTimeoutMs = 120000;  // generous: the machine may be busy
    SSvcStatus st;
    std::unique_ptr<CSvcStorage> storage = db.Open(&st, options);
    ASSERT_TRUE(storage) << st.message;

    constexpr int kThreads = 4;
    constexpr int kRounds = 8;
    // failures is shared by every thread, so it is atomic. errors has one slot per thread, so each
    // thread writes only its own slot and needs no lock.
    std::atomic<int> failures{0};
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop variable changes. The rest is captured by
        // reference, which holds because every thread is joined before the test ends.
        threads.emplace_back([&, t] {
            // Returns true and records the message when the status is an error. The thread then
            // stops, so its slot keeps the first failure.
            auto fail = [&](const SSvcStatus& s) {
                if (s) return false;
                ++failures;
                errors[static_cast<size_t>(t)] = s.message;
                return true;
            };
            for (int i = 0; i < kRounds; ++i) {
                int32_t no = 0;
                const std::string id = "u" + std::to_string(t) + "_" + std::to_string(i);
                if (fail(storage->AddUser(id, "h" + id, "hash", &no))) return;
                SSvcPlayerResult r;
                r.userNo = no;
                r.entry = 1;
                r.finalPoint = 30000 + 100 * i;
                r.report.score = i;
                r.report.rank = 1 + i % 4;
                r.report.kyokuCount = 8;
                int64_t game = 0;
                // The game holds only this thread's new user, so that user's overall report must
                // show exactly one game with point equal to the score i.
                if (fail(storage->StoreGame({1700000000 + i, 1, 1, 0, false}, {r}, &game))) return;
                stWBNSVC_REPORT report{};
                if (fail(storage->GetReport(no, SVC_REPORT_ALL, 0, nullptr, &report))) return;
                if (report.games != 1 || report.point != i) {
                    ++failures;
                    errors[static_cast<size_t>(t)] = "wrong record for " + id;
                    return;
                }
                SSvcProfile p;
                p.comment = "round " + std::to_string(i);
                if (fail(storage->UpdateProfile(no, p))) return;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (const std::string& e : errors)
        EXPECT_EQ(e, "");
    EXPECT_EQ(failures.load(), 0);
    // Each round adds exactly one user and one game, so both tables must hold threads × rounds
    // rows.
    EXPECT_EQ(db.CountRows("users"), kThreads * kRounds);
    EXPECT_EQ(db.CountRows("games"), kThreads * kRounds);
    std::vector<SSvcUser> users;
    ASSERT_TRUE(storage->ListUsers(&users));
    for (const SSvcUser& u : users)
        EXPECT_EQ(u.profile.comment, "round " + u.loginId.substr(u.loginId.find('_') + 1)) << u.loginId;
}

// The name generator turns each backend into a readable test name instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, StorageConcurrencyTest,
                         ::testing::Values(ETestBackend::Sqlite, ETestBackend::Postgres),
                         [](const auto& info) { return std::string(CTestDatabase::Name(info.param)); });

}  // namespace
