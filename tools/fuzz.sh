#!/usr/bin/env bash
# Builds the fuzz target of the NTFS byte decoders for the host with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it, seeded from the sample records, volumes and journal where they exist.
# Usage: tools/fuzz.sh [SECONDS [SAMPLES]]   (600 seconds by default; CI runs a short round)
# SAMPLES is a folder of records/*.bin, volumes/*.img.xz and journal/records-v2.bin written by Windows: the second
# argument, else $ZUB_SAMPLES, else samples/ in this checkout. Without one the fuzzer starts from its own corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
samples="${2:-${ZUB_SAMPLES:-$PWD/samples}}"
build="${BRISKLOCATE_BUILD:-$PWD/build}/fuzz"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUB_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_ntfs_format -j "${ZUB_JOBS:-2}" >/dev/null
corpus="$build/corpus"
seeds="$build/seeds"
mkdir -p "$corpus" "$seeds"
if [ -n "$samples" ] && [ -d "$samples" ]; then
    cp -f "$samples"/records/*.bin "$seeds"/ 2>/dev/null || true
    [ -f "$samples/journal/records-v2.bin" ] && head -c 16384 "$samples/journal/records-v2.bin" >"$seeds/journal.bin"
    # The first records of each sample volume's file table, where its boot sector says the table starts.
    for volume in "$samples"/volumes/*.img.xz; do
        [ -f "$volume" ] || continue
        xz -dc "$volume" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
sector, per = struct.unpack_from("<HB", data, 11)
cluster = sector * (per if per <= 0x80 else 1 << (256 - per))
start = struct.unpack_from("<q", data, 0x30)[0] * cluster
sys.stdout.buffer.write(data[start:start + 16384])' >"$seeds/$(basename "$volume" .img.xz).bin"
    done
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec "$build/fuzz/fuzz_ntfs_format" -max_total_time="$seconds" -max_len=20480 -timeout=10 -rss_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$seeds"
