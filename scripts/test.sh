#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer and runs every test,
# then builds the optimised Release configuration (tests and benchmarks included, as the README
# builds it) and runs every test again, then runs the concurrency tests (label "tsan") under
# ThreadSanitizer. Tests labelled "slow" (the network's real 15 s / 45 s time-outs, about a
# minute of waiting) run once, in the Release pass, beside the other tests.
# The storage tests run against SQLite and against a throw-away PostgreSQL cluster that this
# script starts first and removes on exit.
# Installs missing Debian packages first. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

wbn_ensure_packages "${WBN_BUILD_PACKAGES[@]}" "${WBN_TEST_PACKAGES[@]}"
wbn_pg_test_cluster_start
jobs=$(wbn_jobs)

echo "== address + undefined-behaviour sanitizers =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWBN_SANITIZE=address >/dev/null
cmake --build build-asan -j "$jobs"
# Qt programs and tests draw without a display server.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE slow)
echo "   (${SECONDS} s so far)"

echo "== release (optimised; the compiler warns differently at -O3) =="
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DWBN_BUILD_TESTS=ON -DWBN_BUILD_BENCH=ON >/dev/null
cmake --build build-release -j "$jobs"
(cd build-release && ctest --output-on-failure -j "$jobs")
echo "   (${SECONDS} s so far)"

echo "== thread sanitizer (threads, timers, buffers, loopback) =="
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWBN_SANITIZE=thread -DWBN_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target wbn_tsan_tests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
(cd build-tsan && ctest --output-on-failure -j "$jobs" -L tsan)
echo "   (${SECONDS} s in all)"
