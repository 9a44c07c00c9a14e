#!/usr/bin/env bash
# A bounded soak of the real Brisklocate.exe, outside CI: for DURATION (10m by default; 90s, 20m, or seconds) a
# driver program types searches, sorts, ticks and unticks drives and rescans them, while a storm of file changes
# runs on a drive of the soak's own. Meanwhile the driver asks every two seconds whether the window answers and
# samples its memory and handle counts. At the end the result of "*" on the changed drive must equal the listing
# that this script takes of it. Prints a summary; exits non-zero on a crash, a hang, a message, growing memory or
# handles, or a result that differs. Samples and the storm's log stay in build/soak/.
# Usage: tools/soak.sh [DURATION]
source "$(dirname "$0")/common.sh"

# Its own prefix, display and mounts, so that ./test and ./run in the same checkout can run beside it.
ZUB_STATE="$ZUB_BUILD/soak"
ZUB_SOAK_STORM=S
ZUB_SOAK_OTHER=R

duration="${1:-10m}"
case "$duration" in
*m) seconds=$((${duration%m} * 60)) ;;
*s) seconds="${duration%s}" ;;
*) seconds="$duration" ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -ge 30 ] || zub_die "the duration is at least 30 seconds: 90s, 10m or 600"

storm_pid=""
zub_soak_cleanup() {
    if [ -n "$storm_pid" ]; then
        kill "$storm_pid" 2>/dev/null || true
        wait "$storm_pid" 2>/dev/null || true
    fi
    zub_wineserver_stop
    zub_drives_cleanup
    zub_display_stop
}
trap zub_soak_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

zub_install_packages
zub_have_fuse || zub_die "the soak changes files on a mounted drive: it needs FUSE and ntfs-3g"
zub_deps
zub_build
zub_wine_prefix
zub_display_start
zub_wineserver_start
zub_drives_clean_stale

# The storm's drive: a writable copy of the demonstration drive; the other one, read-only, is only ticked and
# unticked.
zub_drive_image "$ZUB_ROOT/tools/demo.drive" "$ZUB_BUILD/drives/demo.img"
zub_drive_image "$ZUB_ROOT/tests/drives/basic.drive" "$ZUB_BUILD/drives/basic.img"
mkdir -p "$ZUB_STATE/drives"
cp --sparse=always "$ZUB_BUILD/drives/demo.img" "$ZUB_STATE/drives/storm.img"
zub_drive_attach "$ZUB_SOAK_STORM" "$ZUB_STATE/drives/storm.img" no
[ "$ZUB_DRIVE_STATE" = mounted ] || zub_die "the storm's drive could not be mounted"
storm_mount="$ZUB_STATE/mnt/$(echo "$ZUB_SOAK_STORM" | tr 'A-Z' 'a-z')"
zub_drive_attach "$ZUB_SOAK_OTHER" "$ZUB_BUILD/drives/basic.img" yes
zub_drive_letters_register "$ZUB_SOAK_STORM" "$ZUB_SOAK_OTHER"

# Fresh settings with the storm's drive ticked, and folders found as well as files, for the comparison.
user="$(basename "$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)")"
maker="$(sed -n 's/^ZUB_MAKER_NAME:STRING=//p' "$ZUB_BUILD/CMakeCache.txt")"
settings="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/$maker/Brisklocate"
rm -rf "$settings"
mkdir -p "$settings"
printf '<?xml version="1.0" encoding="utf-8"?>\n<GlobalOptions Version="2" Type="TGlobalOptions">\n  <SearchDrives Type="TStringList">\n    <String0>%s:\\</String0>\n  </SearchDrives>\n  <IncludeFolders>True</IncludeFolders>\n</GlobalOptions>\n' \
    "$ZUB_SOAK_STORM" >"$settings/Settings.xml"

control="$ZUB_STATE/control"
rm -rf "$control"
mkdir -p "$control"

# The storm: files made, written, renamed, moved and deleted, folders made and removed, in a folder of its own and
# in folders that were there before; until the driver asks it to stop. Folders are not renamed: under Wine the
# directory change monitor follows a renamed folder only approximately (README).
python3 - "$storm_mount" "$control" >"$control/storm.log" 2>&1 <<'PYTHON' &
import os, random, sys, time
root, control = sys.argv[1], sys.argv[2]
rng = random.Random(20261229)
storm = os.path.join(root, "Storm")
folders = [storm] + [os.path.join(storm, f"Batch {i}") for i in range(8)]
for folder in folders:
    os.makedirs(folder, exist_ok=True)
older = [os.path.join(root, p) for p in ("Data", "Users", os.path.join("Projects", "Website"))]
older = [p for p in older if os.path.isdir(p)]
files, made_dirs, ops, started = [], [], 0, time.time()
while not os.path.exists(os.path.join(control, "stop")):
    kind = rng.random()
    try:
        # Some 600 files of its own at most: the drive's size levels off, so that memory may too.
        if (kind < 0.35 and len(files) < 600) or len(files) < 50:
            folder = rng.choice(folders + older)
            path = os.path.join(folder, f"storm-{ops}-{rng.randrange(10**6)}.txt")
            with open(path, "w") as f:
                f.write("x" * rng.randrange(0, 5000))
            files.append(path)
        elif kind < 0.5 and files:
            path = rng.choice(files)
            with open(path, "a") as f:
                f.write("more\n")
        elif kind < 0.65 and files:
            i = rng.randrange(len(files))
            new = os.path.join(os.path.dirname(files[i]), f"renamed-{ops}.log")
            os.rename(files[i], new)
            files[i] = new
        elif kind < 0.72 and files:
            i = rng.randrange(len(files))
            new = os.path.join(rng.choice(folders), os.path.basename(files[i]))
            if not os.path.exists(new):
                os.rename(files[i], new)
                files[i] = new
        elif kind < 0.78 and len(made_dirs) < 40:
            path = os.path.join(rng.choice(folders), f"folder-{ops}")
            os.mkdir(path)
            made_dirs.append(path)
        elif kind < 0.82 and made_dirs:
            path = made_dirs.pop(rng.randrange(len(made_dirs)))
            for name in os.listdir(path):
                os.remove(os.path.join(path, name))
                files = [f for f in files if os.path.dirname(f) != path]
            os.rmdir(path)
        elif files and (len(files) > 400 or kind < 0.97):
            os.remove(files.pop(rng.randrange(len(files))))
        elif made_dirs:
            path = os.path.join(rng.choice(made_dirs), f"inner-{ops}.dat")
            open(path, "w").close()
            files.append(path)
        ops += 1
    except OSError as error:
        print("storm:", error, flush=True)
    # Bursts of changes with short pauses, some 40 a second on average.
    if rng.random() < 0.1:
        time.sleep(rng.uniform(0.1, 0.6))
    else:
        time.sleep(0.005)
print(f"storm: {ops} changes in {time.time() - started:.0f} s; {len(files)} files and {len(made_dirs)} folders of its own left", flush=True)
PYTHON
storm_pid=$!

# The listing, once the storm has ended: full Windows paths of every file and folder, UTF-8, one a line.
(
    while kill -0 "$storm_pid" 2>/dev/null; do sleep 0.5; done
    sleep 3
    find "$storm_mount" -mindepth 1 | sed "s|^$storm_mount|$ZUB_SOAK_STORM:|; s|/|\\\\|g" >"$control/listing.txt"
    touch "$control/listing.done"
) &
listing_pid=$!

# The memory of the program's own process as Linux counts it: under Wine the private bytes that the driver reads
# for another process are 0. Anonymous resident memory is what the program's heaps hold; it is sampled from the
# process of this prefix that runs the build's Brisklocate.exe.
(
    echo "seconds,rss_anon_kb,vm_rss_kb,fds" >"$control/proc.csv"
    started=$SECONDS pid=""
    while [ ! -f "$control/listing.done" ]; do
        if [ -z "$pid" ] || [ ! -d "/proc/$pid" ]; then
            pid=""
            for candidate in /proc/[0-9]*; do
                { tr '\0' '\n' <"$candidate/cmdline" | grep -q 'Brisklocate\.exe$'; } 2>/dev/null || continue
                { tr '\0' '\n' <"$candidate/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null || continue
                pid="${candidate#/proc/}"
                break
            done
        fi
        if [ -n "$pid" ]; then
            anon="$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)"
            rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)"
            fds="$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)"
            [ -n "$anon" ] && echo "$((SECONDS - started)),$anon,$rss,$fds" >>"$control/proc.csv"
        fi
        sleep 2
    done
) &
proc_pid=$!

zub_say "soaking Brisklocate.exe for $seconds s on $ZUB_SOAK_STORM: (storm) and $ZUB_SOAK_OTHER:"
status=0
wine "$ZUB_BUILD/tests/soak_driver.exe" "$seconds" "$(winepath -w "$control")" "$ZUB_SOAK_STORM" "$ZUB_SOAK_OTHER" \
    </dev/null || status=$?
wait "$listing_pid" 2>/dev/null || true
touch "$control/listing.done"
wait "$proc_pid" 2>/dev/null || true
# Flat, as the driver judges its own samples: the last fifth against the second fifth.
python3 - "$control/proc.csv" <<'PYTHON' || status=1
import csv, statistics, sys
rows = [{k: int(v) for k, v in row.items()} for row in csv.DictReader(open(sys.argv[1]))]
if len(rows) < 10:
    sys.exit(print("  the process's memory was not sampled") or 0)
length = rows[-1]["seconds"]
def median(key, start, end):
    values = [r[key] for r in rows if start <= r["seconds"] < end]
    return statistics.median(values) if values else 0
fault = False
print(f"  process (Linux): anonymous memory {rows[0]['rss_anon_kb'] / 1024:.1f} MB at start, "
      f"{rows[-1]['rss_anon_kb'] / 1024:.1f} MB at end; open files {rows[0]['fds']} at start, {rows[-1]['fds']} at end")
for key, name, scale, allowed in (("rss_anon_kb", "anonymous memory (MB)", 1024, 16), ("fds", "open files", 1, 64)):
    before, after = median(key, length * 0.2, length * 0.4) / scale, median(key, length * 0.8, length + 1) / scale
    print(f"  {name:<22} median {before:.1f} after the start, {after:.1f} at the end")
    if after > before * 1.25 + allowed:
        print(f"FAULT: {name} grew from {before:.1f} to {after:.1f}")
        fault = True
sys.exit(1 if fault else 0)
PYTHON
touch "$control/stop"
wait "$storm_pid" 2>/dev/null || true
storm_pid=""
tail -1 "$control/storm.log" >&2
zub_say "samples: $control/samples.csv; the storm's log: $control/storm.log"
[ "$status" -eq 0 ] && zub_say "the soak found no fault" || zub_say "the soak found a fault (exit code $status)"
exit "$status"
