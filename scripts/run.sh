#!/usr/bin/env bash
# Builds a Release build and starts the main program. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

wbn_ensure_packages "${WBN_BUILD_PACKAGES[@]}"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DWBN_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j "$(wbn_jobs)"

if [ -x build-release/bin/Wbn3 ]; then
    exec build-release/bin/Wbn3 "$@"
fi
echo "The desktop program is not built yet. What exists: the common library (ZELCmn), the network"
echo "library's channels and loopback transport (ZELNet), and their benchmarks in build-release/bin."
echo "Running the headless demo: a server and three clients talking over the loopback transport."
exec build-release/bin/wbn-demo "$@"
