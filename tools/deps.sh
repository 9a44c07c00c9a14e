#!/usr/bin/env bash
# Cross-builds the third-party libraries once into a cache outside the tree: PCRE2 (16-bit, JIT), libzip on zlib,
# libjpeg-turbo, GoogleTest and {fmt}. Sources come from Debian's source packages, checked against pinned hashes.
# Usage: tools/deps.sh PREFIX
set -euo pipefail

PREFIX="${1:?usage: deps.sh PREFIX}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TOOLCHAIN="$ROOT/cmake/mingw-toolchain.cmake"
JOBS="$(nproc)"

# name  debian-version  orig-tarball  sha256
PINS=(
    "pcre2 10.42-1 pcre2_10.42.orig.tar.gz c33b418e3b936ee3153de2c61cc638e7e4fe3156022a5c77d0711bcbb9d64f1f"
    "libzip 1.7.3-1 libzip_1.7.3.orig.tar.xz a60473ffdb7b4260c08bfa19c2ccea0438edac11193c3afbbb1f17fbcf6c6132"
    "libjpeg-turbo 1:2.1.5-2 libjpeg-turbo_2.1.5.orig.tar.gz 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c"
)

say() { printf '\033[1m[deps]\033[0m %s\n' "$*" >&2; }

mkdir -p "$PREFIX/src"
APT="$PREFIX/apt"

# A private apt state that knows only the main suite's source packages of the machine's own archive.
apt_private() {
    apt-get -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" -o Debug::NoLocking=1 \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

apt_sources() {
    [ -f "$APT/lists/.updated" ] && return 0
    mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial"
    local uri suite
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
        suite="$(awk '/^Suites:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
    else
        read -r uri suite < <(awk '$1 == "deb" {print $2, $3; exit}' /etc/apt/sources.list)
    fi
    printf 'deb-src %s %s main\n' "$uri" "$suite" >"$APT/sources.list"
    say "reading the source list of $uri $suite"
    apt_private update -qq
    touch "$APT/lists/.updated"
}

fetch() { # name version tarball sha -> prints the extracted source folder
    local name="$1" version="$2" tarball="$3" sha="$4"
    local dir="$PREFIX/src/$name"
    if [ ! -f "$dir/.extracted" ]; then
        if [ ! -f "$PREFIX/src/$tarball" ] || ! echo "$sha  $PREFIX/src/$tarball" | sha256sum -c --quiet - 2>/dev/null; then
            apt_sources
            say "downloading the source of $name $version"
            (cd "$PREFIX/src" && apt_private source --download-only -qq "$name=$version" >/dev/null 2>&1)
        fi
        echo "$sha  $PREFIX/src/$tarball" | sha256sum -c --quiet - || { say "hash mismatch for $tarball"; exit 1; }
        rm -rf "$dir" && mkdir -p "$dir"
        tar -xf "$PREFIX/src/$tarball" -C "$dir" --strip-components=1
        touch "$dir/.extracted"
    fi
    echo "$dir"
}

cmake_dep() { # name source-dir cmake-args...
    local name="$1" src="$2"; shift 2
    local out="$PREFIX/$name"
    say "building $name"
    rm -rf "$PREFIX/build-$name"
    cmake -S "$src" -B "$PREFIX/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF "$@" >"$PREFIX/build-$name.log" 2>&1 \
        || { tail -30 "$PREFIX/build-$name.log"; exit 1; }
    cmake --build "$PREFIX/build-$name" -j "$JOBS" >>"$PREFIX/build-$name.log" 2>&1 || { tail -30 "$PREFIX/build-$name.log"; exit 1; }
    cmake --install "$PREFIX/build-$name" >>"$PREFIX/build-$name.log" 2>&1
    rm -rf "$PREFIX/build-$name"
}

done_marker() { echo "$PREFIX/$1/.built-$(echo "$2" | sha256sum | cut -c1-12)"; }

for pin in "${PINS[@]}"; do
    read -r name version tarball sha <<<"$pin"
    marker="$(done_marker "$name" "$pin")"
    [ -f "$marker" ] && continue
    src="$(fetch "$name" "$version" "$tarball" "$sha")"
    case "$name" in
    pcre2)
        cmake_dep pcre2 "$src" -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_JIT=ON \
            -DPCRE2_BUILD_TESTS=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_SUPPORT_UNICODE=ON ;;
    libzip)
        cmake_dep libzip "$src" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
            -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
            -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF ;;
    libjpeg-turbo)
        cmake_dep libjpeg-turbo "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF ;;
    esac
    touch "$marker"
done

GTEST_PIN="googletest $(dpkg-query -W -f='${Version}' googletest)"
if [ ! -f "$(done_marker googletest "$GTEST_PIN")" ]; then
    cmake_dep googletest /usr/src/googletest -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON
    touch "$(done_marker googletest "$GTEST_PIN")"
fi

# {fmt}: Debian ships its headers; the non-inline part is compiled once here for the cross target.
FMT_PIN="fmt $(dpkg-query -W -f='${Version}' libfmt-dev)"
if [ ! -f "$(done_marker fmt "$FMT_PIN")" ]; then
    say "building fmt"
    rm -rf "$PREFIX/fmt" && mkdir -p "$PREFIX/fmt/include" "$PREFIX/fmt/lib"
    cp -r /usr/include/fmt "$PREFIX/fmt/include/"
    x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -I"$PREFIX/fmt/include" -c "$ROOT/tools/fmt-instantiations.cpp" \
        -o "$PREFIX/fmt/format.o"
    x86_64-w64-mingw32-ar rcs "$PREFIX/fmt/lib/libfmt.a" "$PREFIX/fmt/format.o"
    rm -f "$PREFIX/fmt/format.o"
    touch "$(done_marker fmt "$FMT_PIN")"
fi
