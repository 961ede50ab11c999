# Shared by scripts/test.sh and scripts/run.sh: package installation and build helpers.

# Installs the Debian packages named in the arguments that are not installed yet.
wbn_ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Everything the libraries, tests, benchmarks and tools need to build.
WBN_BUILD_PACKAGES=(cmake ninja-build g++ make pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
    libssl-dev
    clang libclang-rt-14-dev
    qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev fonts-ipafont-gothic fonts-noto-cjk qtkeychain-qt6-dev
    libsqlite3-dev libsodium-dev libpq-dev libasio-dev)

# What only the tests need: the PostgreSQL server behind the storage tests' throw-away cluster.
WBN_TEST_PACKAGES=(postgresql)

# Starts the storage tests' throw-away PostgreSQL cluster (scripts/pg-test-cluster.sh), exports
# WBN_TEST_PG_URL for the tests, and stops and deletes the cluster when the shell exits.
wbn_pg_test_cluster_start() {
    local script lines
    script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pg-test-cluster.sh"
    lines=$("$script" start) || return 1
    eval "$lines"
    # shellcheck disable=SC2064  # the paths are fixed now, on purpose
    trap "'$script' stop '$WBN_TEST_PG_DIR'" EXIT
    echo "PostgreSQL test cluster in $WBN_TEST_PG_DIR"
}

# Reads a build's output and keeps one line of progress ("[12/360]") on the terminal.
wbn_build_progress() {
    awk '/^\[[0-9]+\/[0-9]+\]/ { printf "\r  %s", $1; fflush(); shown = 1 } END { if (shown) printf "\n" }'
}

wbn_jobs() { nproc 2>/dev/null || echo 2; }
