/*
 * Benchmarks CSvcPassword hashing and verification, and game storage and report reading on a
 * temporary SQLite database. STempStorage makes a fresh directory, opens a database there and adds
 * one user. StoreGame writes one game for that user, with values that change with its argument.
 * BM_StoreGameSqlite times those stores one after another. BM_ReportSqlite first stores range(0)
 * games outside the timed loop and then times only GetReport over them.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SvcPassword.h"
#include "SvcStorage.h"

// Password hashing at the service's cost (what one log-in costs the service) and at the tests'
// cost, and the statistics path on the embedded database: storing a game and computing a record
// from a user's stored games.

namespace {

// The cost comes from BENCHMARK_CAPTURE, so one body serves both the interactive and the minimum
// cost; DoNotOptimize keeps each hash from being optimised away.
void BM_PasswordHash(benchmark::State& state, SSvcHashCost cost) {
    std::string hash;
    for (auto _ : state) {
        CSvcPassword::Hash("correct horse", cost, &hash);
        benchmark::DoNotOptimize(hash);
    }
}
BENCHMARK_CAPTURE(BM_PasswordHash, interactive, SSvcHashCost::Interactive())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasswordHash, minimum, SSvcHashCost::Minimum())->Unit(benchmark::kMicrosecond);

void BM_PasswordVerify(benchmark::State& state) {
    std::string hash;
    // The hash is made once, before the loop, so only Verify is timed.
    CSvcPassword::Hash("correct horse", SSvcHashCost::Interactive(), &hash);
    for (auto _ : state)
        benchmark::DoNotOptimize(CSvcPassword::Verify(hash, "correct horse"));
}
BENCHMARK(BM_PasswordVerify)->Unit(benchmark::kMillisecond);

// A fresh SQLite database in a temporary directory with one user.
struct STempStorage {
    std::string dir;
    std::unique_ptr<CSvcStorage> storage;
    int32_t user = 0;

    STempStorage() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "wbn-bench-XXXXXX").string();
        // If mkdtemp fails, dir stays empty and storage null, so the benchmarks skip and the
        // destructor removes nothing.
        if (!mkdtemp(tmpl.data())) return;
        dir = tmpl;
        storage = CSvcStorage::Open("sqlite:" + dir + "/bench.sqlite", nullptr);
        if (storage) storage->AddUser("bench", "", "hash", &user);
    }
    ~STempStorage() {
        // The storage is released before its directory is removed, so the database is closed
        // first.
        storage.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    void StoreGame(int i) {
        SSvcPlayerResult r;
        r.userNo = user;
        r.entry = 1;
        // The values vary with i: finalPoint grows by 10 per game, and rank cycles 1 to 4 (i = 5
        // gives rank 2).
        r.finalPoint = 25000 + 10 * i;
        r.report.rank = 1 + i % 4;
        r.report.kyokuCount = 9;
        r.report.agariCount = 2;
        int64_t id = 0;
        storage->StoreGame({1700000000 + i, 1, 1, i % 5, false}, {r}, &id);
    }
};

void BM_StoreGameSqlite(benchmark::State& state) {
    STempStorage t;
    if (!t.storage) {
        state.SkipWithError("no database");
        return;
    }
    int i = 0;
    for (auto _ : state)
        t.StoreGame(i++);
}
BENCHMARK(BM_StoreGameSqlite)->Unit(benchmark::kMillisecond);

void BM_ReportSqlite(benchmark::State& state) {
    STempStorage t;
    if (!t.storage) {
        state.SkipWithError("no database");
        return;
    }
    // Filling the database happens before the timed loop, so Arg(100) and Arg(1000) show how the
    // report time grows with the number of stored games.
    for (int i = 0; i < state.range(0); ++i)
        t.StoreGame(i);
    stWBNSVC_REPORT r{};
    for (auto _ : state) {
        t.storage->GetReport(t.user, SVC_REPORT_ALL, 0, nullptr, &r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReportSqlite)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
