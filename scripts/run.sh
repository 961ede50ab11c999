#!/usr/bin/env bash
# Builds a Release build and starts the main program. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

wbn_ensure_packages "${WBN_BUILD_PACKAGES[@]}"

# The build's output goes to a log so that the program's own output is not buried under it;
# on failure the end of the log is shown and its place named.
log=build-release/build.log
mkdir -p build-release
echo "Building the desktop program (log: $log)"
if ! { cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DWBN_BUILD_TESTS=OFF &&
    cmake --build build-release -j "$(wbn_jobs)"; } 2>&1 | tee "$log" | wbn_build_progress; then
    tail -n 30 "$log" >&2
    echo >&2
    echo "The build of the desktop program failed (the last lines are above)." >&2
    echo "The whole build log is $(pwd)/$log." >&2
    exit 1
fi

if [ ! -x build-release/bin/Wbn3 ]; then
    echo "The build finished but build-release/bin/Wbn3 is missing: the desktop program was not" >&2
    echo "configured. See the build log $(pwd)/$log." >&2
    exit 1
fi
exec build-release/bin/Wbn3 "$@"
