#!/usr/bin/env bash
# Runs every fuzz target under libFuzzer (clang) for SECONDS each (default 60), starting from
# its committed corpus. New inputs collect in build-fuzz/corpus/<target>; a crashing input is
# saved in build-fuzz/artifacts/ and ends the script with a non-zero status.
#   scripts/fuzz.sh [SECONDS] [TARGET-NAME-PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

wbn_ensure_packages "${WBN_BUILD_PACKAGES[@]}"
seconds=${1:-60}
pattern=${2:-.}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWBN_SANITIZE=fuzz -DWBN_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(wbn_jobs)" --target wbn_fuzzers
mkdir -p build-fuzz/artifacts

status=0
while IFS='|' read -r name corpus; do
    [ -n "$name" ] || continue
    echo "$name" | grep -qE "$pattern" || continue
    work=build-fuzz/corpus/$name
    mkdir -p "$work"
    echo "== $name: ${seconds}s"
    if ! build-fuzz/bin/"$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$name-" "$work" "$corpus"; then
        echo "!! $name found a failing input (see build-fuzz/artifacts/)"
        status=1
    fi
done < build-fuzz/fuzzers.txt
exit $status
