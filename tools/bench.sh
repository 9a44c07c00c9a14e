#!/usr/bin/env bash
# Runs the volume benchmarks of bench/ under Wine on the million-entry volume of tests/drives/large/million.drive
# (made once, as ZUB_LARGE_DRIVES=1 makes it), and the export of a million result rows, each figure beside its
# yardstick in the same run.
# Usage: tools/bench.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"
zub_install_packages
zub_deps
zub_build
zub_wine_prefix
image="$ZUB_BUILD/drives/million.img"
zub_drive_image "$ZUB_ROOT/tests/drives/large/million.drive" "$image"
"$ZUB_BUILD/wine-run" "$ZUB_BUILD/bench/bench_ntfs_fill.exe" "Z:$image"
"$ZUB_BUILD/wine-run" "$ZUB_BUILD/bench/bench_ntfs_search.exe" "Z:$image"
small="$ZUB_BUILD/drives/small.img"
zub_drive_image "$ZUB_ROOT/tests/drives/large/small.drive" "$small"
"$ZUB_BUILD/wine-run" "$ZUB_BUILD/bench/bench_ntfs_changes.exe" "Z:$image" "Z:$small"
"$ZUB_BUILD/wine-run" "$ZUB_BUILD/bench/bench_export.exe"
