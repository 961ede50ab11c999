#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the storage tests: initdb and pg_ctl in a fresh temporary
# directory, reachable only through a Unix socket inside that directory (no TCP port, so it
# never meets another server), trust authentication for its one user "wbn", durability off.
# As root, the server runs as the unprivileged "postgres" user (else "nobody"), because
# PostgreSQL refuses to run as root.
#
#   eval "$(scripts/pg-test-cluster.sh start)"     # exports WBN_TEST_PG_URL and WBN_TEST_PG_DIR
#   build/bin/SvcStorageTests                       # the storage tests use WBN_TEST_PG_URL
#   scripts/pg-test-cluster.sh stop "$WBN_TEST_PG_DIR"
#
# scripts/test.sh does the same through wbn_pg_test_cluster_start (scripts/lib.sh).
set -euo pipefail

die() { echo "pg-test-cluster: $*" >&2; exit 1; }

bin_dir() {
    local dir
    dir=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$dir" ] || [ ! -x "$dir/initdb" ] || [ ! -x "$dir/pg_ctl" ]; then
        die "no PostgreSQL server found under /usr/lib/postgresql (install the package postgresql)"
    fi
    echo "$dir"
}

# Runs a command as the cluster's owner (only root switches users).
as_owner() {
    local owner=$1; shift
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$owner" -- "$@"
    else
        "$@"
    fi
}

start() {
    local bin dir owner
    bin=$(bin_dir)
    dir=$(mktemp -d "${TMPDIR:-/tmp}/wbn-pg.XXXXXX")
    owner=$(id -un)
    if [ "$(id -u)" -eq 0 ]; then
        owner=postgres
        id -u "$owner" >/dev/null 2>&1 || owner=nobody
        chown "$owner" "$dir"
    fi
    # The server's tools change into their data directory; start from one the owner can enter.
    cd "$dir"
    if ! as_owner "$owner" "$bin/initdb" -D "$dir/data" -U wbn -A trust -E UTF8 --locale=C --no-sync \
        >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        rm -rf "$dir"
        die "initdb failed"
    fi
    local options="-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off"
    options+=" -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=16MB -c max_connections=100"
    if ! as_owner "$owner" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$options" start \
        >/dev/null 2>&1; then
        cat "$dir/server.log" >&2 || true
        rm -rf "$dir"
        die "the server did not start"
    fi
    echo "export WBN_TEST_PG_DIR='$dir'"
    echo "export WBN_TEST_PG_URL='postgresql:///postgres?host=$dir&user=wbn'"
}

stop() {
    local dir=${1:-}
    [ -n "$dir" ] || die "usage: $0 stop DIR"
    # Only ever delete what start made.
    case "$(basename "$dir")" in wbn-pg.*) ;; *) die "$dir is not a test cluster directory" ;; esac
    [ -d "$dir" ] || return 0
    if [ -f "$dir/data/PG_VERSION" ]; then
        local bin owner
        bin=$(bin_dir)
        owner=$(stat -c %U "$dir/data")
        (cd "$dir" && as_owner "$owner" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1) || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
    start) start ;;
    stop) stop "${2:-}" ;;
    *) die "usage: $0 start | stop DIR" ;;
esac
