#!/usr/bin/env bash
# Runs a test program with the system at 144 dpi: Wine reads the dpi from the prefix's registry when a process
# starts, so the value is set for the run and removed afterwards. Arguments: the wine-run script, then the program
# and its arguments.
set -euo pipefail
run="$1"
shift
key='HKCU\Control Panel\Desktop'
restore() { "$run" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true; }
trap restore EXIT
"$run" reg add "$key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
"$run" "$@"
