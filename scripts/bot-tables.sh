#!/usr/bin/env bash
# Measures hosted games: wbn-svcd and wbn-bot as separate processes on this machine, TABLES
# tables of four bots each playing GAMES East-only games with pacing off on both sides. Prints
# games per minute, the delay of game packets from the game server to the bots (p50/p99, from
# the service's --stamp-packets), and the service's CPU time and peak memory.
#
#   scripts/bot-tables.sh [TABLES] [GAMES] [BUILD_DIR]     (defaults: 4 1 build-release)
#
# Uses a throw-away data directory; the accounts are made with the tests' minimum hash cost (the
# log-ins are not what is measured here). Stops by itself: the bots give up after 20 minutes.
set -euo pipefail

tables=${1:-4}
games=${2:-1}
build=${3:-build-release}
clients=$((tables * 4))
cd "$(dirname "$0")/.."
svcd="$build/bin/wbn-svcd"
bot="$build/bin/wbn-bot"
[ -x "$svcd" ] && [ -x "$bot" ] || { echo "build $svcd and $bot first" >&2; exit 2; }

dir=$(mktemp -d /tmp/wbn-bot-tables-XXXXXX)
svcd_pid=""
cleanup() {
    [ -n "$svcd_pid" ] && kill "$svcd_pid" 2>/dev/null && wait "$svcd_pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

export WBN_SVCD_TEST_HASH_COST=minimum
printf 'pw\n' > "$dir/pw"
for i in $(seq 1 "$clients"); do
    "$svcd" user add "bot$i" --data "$dir/data" < "$dir/pw" > /dev/null
done

"$svcd" --listen 127.0.0.1:0 --data "$dir/data" --fast --stamp-packets > "$dir/out.txt" 2> "$dir/log.txt" &
svcd_pid=$!
for _ in $(seq 1 100); do
    grep -q "listening on" "$dir/out.txt" && break
    sleep 0.1
done
port=$(grep -o "listening on [^ ]*" "$dir/out.txt" | head -1 | sed 's/.*://')
[ -n "$port" ] || { echo "the service did not start" >&2; cat "$dir/log.txt" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$svcd_pid/stat"; }
cpu_before=$(cpu_of)
start=$(date +%s.%N)
"$bot" --server "127.0.0.1:$port" --ca "$dir/data/cert.pem" --user bot --password-file "$dir/pw" \
    --clients "$clients" --games "$games" --salon 5 --fast --rate 0 --timeout 1200 --json > "$dir/bots.json" \
    2> "$dir/bots.err" || { echo "the bots failed:" >&2; tail -5 "$dir/bots.err" >&2; tail -c 2000 "$dir/bots.json" >&2; exit 1; }
end=$(date +%s.%N)
cpu_after=$(cpu_of)
hwm_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$svcd_pid/status")

python3 - "$dir/bots.json" "$start" "$end" "$cpu_before" "$cpu_after" "$ticks" "$hwm_kb" "$tables" <<'EOF'
import json, sys
bots = json.loads(open(sys.argv[1]).read().strip().splitlines()[-1])
start, end = float(sys.argv[2]), float(sys.argv[3])
cpu = (float(sys.argv[5]) - float(sys.argv[4])) / float(sys.argv[6])
seconds = end - start
print(json.dumps({
    "tables": int(sys.argv[8]), "games": bots["games"], "hands": bots["hands"],
    "seconds": round(seconds, 1), "games_per_minute": round(bots["games"] * 60 / seconds, 1),
    "p50_ms": bots.get("p50_ms"), "p99_ms": bots.get("p99_ms"), "max_ms": bots.get("max_ms"),
    "service_cpu_seconds": round(cpu, 1), "service_cpu_share": round(cpu / seconds, 2),
    "service_peak_rss_mb": round(int(sys.argv[7]) / 1024, 1), "errors": bots["errors"]}))
EOF
