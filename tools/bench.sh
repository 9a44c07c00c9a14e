#!/usr/bin/env bash
# Runs the benchmarks of bench/ under Wine, each figure beside its yardstick and target in the same run: the fill,
# the memory of the filled image, the searches and the changes on generated volumes of a million entries (and of
# 20,000 for the changes' yardstick), four million beside one million, stopping a fill or a search, and the export
# of a million result rows. With ZUB_LARGE_DRIVES=1 the fill and the search run on the million-entry test drive
# too (tests/drives/large/million.drive, made once: about a minute and 1.5 GB).
# Usage: tools/bench.sh
# Every bench runs, also after one that failed or missed a target. The script exits 0 only when every bench ran to
# its end and met every target; otherwise it names those that did not and exits 1.
set -euo pipefail
source "$(dirname "$0")/common.sh"
zub_install_packages
zub_deps
zub_build
zub_wine_prefix
# The main window's bench needs a display: a private virtual one, as the tests have.
trap 'zub_wineserver_stop; zub_display_stop' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
zub_display_start
zub_wineserver_start
# A bench exits 1 when it failed and 3 when it missed a target (bench/BenchSupport.h).
failed=()
bench() {
    local status=0
    "$ZUB_BUILD/wine-run" "$ZUB_BUILD/bench/$1.exe" "${@:2}" || status=$?
    case "$status" in
    0) ;;
    3) failed+=("$* (missed a target)") ;;
    *) failed+=("$* (failed, status $status)") ;;
    esac
}
bench bench_ntfs_fill
bench bench_ntfs_search
bench bench_ntfs_changes
bench bench_ntfs_scale
bench bench_main_window
if [ "${ZUB_LARGE_DRIVES:-0}" = 1 ]; then
    image="$ZUB_BUILD/drives/million.img"
    zub_drive_image "$ZUB_ROOT/tests/drives/large/million.drive" "$image"
    bench bench_ntfs_fill "Z:$image"
    bench bench_ntfs_search "Z:$image"
fi
bench bench_export
echo
if [ "${#failed[@]}" -eq 0 ]; then
    echo "bench.sh: every bench ran to its end and met every target"
    exit 0
fi
echo "bench.sh: ${#failed[@]} benches failed or missed a target:"
printf '  %s\n' "${failed[@]}"
exit 1
