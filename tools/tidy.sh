#!/usr/bin/env bash
# Runs clang-tidy under .clang-tidy over every source of src/ and tests/ for the Windows target, ZUB_JOBS at a time,
# and fails when it warns. Arguments narrow the run: tools/tidy.sh src/foundation tests/foundation
source "$(dirname "$0")/common.sh"
command -v clang-tidy >/dev/null || zub_die "clang-tidy is missing: apt-get install clang-tidy"
zub_install_packages
zub_deps
zub_configure
cmake "$ZUB_BUILD" >/dev/null # the sources as the tree holds them now
cd "$ZUB_ROOT"
exec python3 tools/tidy.py "$ZUB_BUILD" --jobs "${ZUB_JOBS:-$(nproc)}" "$@"
