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
    qt6-base-dev qt6-multimedia-dev libgl-dev fonts-ipafont-gothic fonts-noto-cjk)

# Reads a build's output and keeps one line of progress ("[12/360]") on the terminal.
wbn_build_progress() {
    awk '/^\[[0-9]+\/[0-9]+\]/ { printf "\r  %s", $1; fflush(); shown = 1 } END { if (shown) printf "\n" }'
}

wbn_jobs() { nproc 2>/dev/null || echo 2; }
