# Shared set-up for ./run and ./test: packages, dependencies, build, Wine prefix, display.
# Sourced, not run. Every step checks first and does nothing when its work is already done.

set -euo pipefail

ZUB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZUB_CACHE="${BRISKLOCATE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brisklocate}"
ZUB_BUILD="${BRISKLOCATE_BUILD:-$ZUB_ROOT/build}"
# Everything that belongs to one checkout lives in its build folder: prefix, mounts, display.
ZUB_STATE="$ZUB_BUILD/state"

export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
export CCACHE_DIR="${CCACHE_DIR:-$ZUB_CACHE/ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

zub_say() { printf '\033[1m[%s %ss]\033[0m %s\n' "$(basename "$0")" "$SECONDS" "$*" >&2; }
zub_die() { zub_say "error: $*"; exit 1; }

zub_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Debian packages the build and the tests need; installed only when one is missing.
ZUB_PACKAGES=(
    cmake ninja-build ccache git python3 clang-format
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    libz-mingw-w64-dev libfmt-dev googletest dpkg-dev xz-utils
    wine wine64 xvfb xauth xdotool x11-utils imagemagick
    ntfs-3g ntfs-3g-dev libntfs-3g89 fuse3 sleuthkit gcc libc6-dev pkg-config
    libxml2-utils unzip python3-openpyxl python3-xlrd unrtf clang libclang-rt-14-dev fp-utils
)

zub_install_packages() {
    local missing=()
    for p in "${ZUB_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    zub_say "installing ${missing[*]}"
    zub_sudo apt-get update -qq
    zub_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

zub_deps() {
    # Checkouts that start together share the cache: one builds, the others wait and then find it done.
    mkdir -p "$ZUB_CACHE"
    flock "$ZUB_CACHE/deps.lock" "$ZUB_ROOT/tools/deps.sh" "$ZUB_CACHE/deps"
}

zub_configure() {
    local preset="${ZUB_PRESET:-windows}"
    if [ ! -f "$ZUB_BUILD/build.ninja" ]; then
        zub_say "configuring $ZUB_BUILD"
        cmake --preset "$preset" -B "$ZUB_BUILD" -DZUB_DEPS="$ZUB_CACHE/deps" >/dev/null
    fi
}

zub_build() {
    zub_configure
    zub_say "building"
    cmake --build "$ZUB_BUILD" -j "${ZUB_JOBS:-$(nproc)}" -- -k 0 "$@"
}

# A private Wine prefix per build folder, with its own HOME and recycle bin, so nothing reaches the user's own files.
zub_wine_env() {
    export WINEPREFIX="$ZUB_STATE/prefix"
    export HOME="$ZUB_STATE/home"
    export XDG_DATA_HOME="$ZUB_STATE/home/.local/share"
    export XDG_CONFIG_HOME="$ZUB_STATE/home/.config"
    export XDG_CACHE_HOME="$ZUB_STATE/home/.cache"
    export WINEARCH=win64
    mkdir -p "$HOME" "$XDG_DATA_HOME"
}

zub_wine_prefix() {
    zub_wine_env
    if [ ! -f "$WINEPREFIX/.zub-ready" ]; then
        zub_say "making the Wine prefix $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
        # Desktop, Documents and Downloads must not lead into a real home folder.
        local user_dir
        for user_dir in "$WINEPREFIX"/drive_c/users/*/; do
            for link in Desktop Documents Downloads Music Pictures Videos Templates; do
                if [ -L "$user_dir$link" ]; then rm -f "$user_dir$link"; mkdir -p "$user_dir$link"; fi
            done
        done
        touch "$WINEPREFIX/.zub-ready"
    fi
    if [ ! -f "$WINEPREFIX/.zub-unmanaged" ]; then
        # Xvfb has no window manager: Wine then waits about two seconds each time it hides a framed window for an
        # answer that never comes. Unmanaged windows are drawn with Wine's own frames and hide at once.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.zub-unmanaged"
    fi
    if [ ! -f "$WINEPREFIX/.zub-crash-report" ]; then
        # A program that crashes starts the prefix's debugger, which by default shows its crash dialog and waits
        # for an answer that nobody gives: the crash ended as a time-out. Without the dialog the debugger writes
        # the backtrace to the program's output and ends the process at once.
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.zub-crash-report"
    fi
}

# A persistent server with the prefix's background processes already running, so that they don't inherit
# (and hold open) the output pipe of the first test that CTest starts. Runs that share a prefix (./test and
# tools/bench.sh, or two ./test) share its server: each holds a shared lock on it while it runs, and only the last
# one to end ends the server. Ended under a running program, Wine ends it with status 1 ("wine client error:0:
# recvmsg: Connection reset by peer"), and one that was just starting within some 30 ms.
zub_wineserver_start() {
    # The share is held by a process of its own, whose lock no program of the run inherits; it ends with the run.
    local lock="$ZUB_STATE/wineserver.lock" ready="$ZUB_STATE/wineserver.$$.held" i
    rm -f "$ready"
    flock -s -o "$lock" sh -c 'touch "$1"; exec tail --pid="$2" -f /dev/null' sh "$ready" "$$" </dev/null >/dev/null 2>&1 &
    ZUB_SERVER_SHARE=$!
    for i in $(seq 600); do [ -e "$ready" ] && break; sleep 0.1; done
    rm -f "$ready"
    wineserver -p >/dev/null 2>&1 || true
    wine wineboot.exe </dev/null >/dev/null 2>&1 || true
}
zub_wineserver_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    if [ -n "${ZUB_SERVER_SHARE:-}" ]; then
        kill "$ZUB_SERVER_SHARE" 2>/dev/null || true
        wait "$ZUB_SERVER_SHARE" 2>/dev/null || true
        ZUB_SERVER_SHARE=
        # Held exclusively while the server ends, so that a run starting meanwhile waits for a new one; not had
        # while another run still holds its share, and then the server stays for that run.
        flock -n -x -o "$ZUB_STATE/wineserver.lock" sh -c 'wineserver -k; wineserver -w' >/dev/null 2>&1 || true
        return 0
    fi
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# A private X display, ended with the script.
zub_display_start() {
    command -v Xvfb >/dev/null || zub_die "Xvfb is missing; install the package xvfb"
    local fd_file="$ZUB_STATE/display" pid_file="$ZUB_STATE/xvfb.pid" old
    mkdir -p "$ZUB_STATE"
    # A run that was killed outright leaves its display; it is ended by its recorded id.
    old="$(cat "$pid_file" 2>/dev/null || true)"
    if [ -n "$old" ] && [ "$(cat "/proc/$old/comm" 2>/dev/null)" = Xvfb ]; then
        zub_say "ending the display that an earlier run left"
        kill "$old" 2>/dev/null || true
    fi
    # The number file of the last run is removed first: the background server truncates it only once it runs, and
    # the number left in it could be read before that and be gone when used.
    rm -f "$fd_file"
    Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp >"$fd_file" 2>"$ZUB_STATE/xvfb.log" &
    ZUB_XVFB_PID=$!
    echo "$ZUB_XVFB_PID" >"$pid_file"
    local i number=
    for i in $(seq 200); do
        # The server writes its number and a line end in one go, once it listens.
        number="$(head -1 "$fd_file" 2>/dev/null || true)"
        [[ "$number" =~ ^[0-9]+$ ]] && break
        number=
        sleep 0.05
    done
    [ -n "$number" ] || zub_die "Xvfb did not start (see $ZUB_STATE/xvfb.log)"
    export DISPLAY=":$number"
}

zub_display_stop() {
    if [ -n "${ZUB_XVFB_PID:-}" ]; then
        kill "$ZUB_XVFB_PID" 2>/dev/null || true
        wait "$ZUB_XVFB_PID" 2>/dev/null || true
        rm -f "$ZUB_STATE/xvfb.pid"
        ZUB_XVFB_PID=
    fi
}

# BRISKLOCATE_NO_FUSE=1 behaves as a machine without FUSE: raw devices only.
zub_have_fuse() {
    [ "${BRISKLOCATE_NO_FUSE:-0}" != 1 ] || return 1
    [ -c /dev/fuse ] && command -v ntfs-3g >/dev/null
}

source "$ZUB_ROOT/tools/drives.sh"
