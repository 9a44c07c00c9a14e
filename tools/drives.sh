# Real NTFS drives for the Wine prefix: images made from descriptions by tools/ntfs-fill.c, mounted through
# ntfs-3g where FUSE exists, and given drive letters. Sourced by common.sh; the images, mount points and letters
# belong to $ZUB_STATE, so that several checkouts run side by side.
#
# A description (tests/drives/*.drive, tools/demo.drive) starts with a line like
#   volume size=64M cluster=4096 label=Basic letter=N [readonly]
# and lists its entries after it (see tools/ntfs-fill.c).

# The generator, built with the host's compiler into the build folder when its source changed.
zub_drive_generator() {
    local source="$ZUB_ROOT/tools/ntfs-fill.c" binary="$ZUB_BUILD/host/ntfs-fill"
    if [ ! -x "$binary" ] || [ "$source" -nt "$binary" ]; then
        zub_say "building the NTFS image generator"
        mkdir -p "$ZUB_BUILD/host"
        # shellcheck disable=SC2046
        gcc -O2 -Wall -Wextra -Werror -o "$binary" "$source" $(pkg-config --cflags --libs libntfs-3g)
    fi
    echo "$binary"
}

# The value of key= in a description's volume line, or the default.
zub_drive_setting() { # description key default
    local value
    value="$(awk -v key="$2" '$1 == "volume" { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) { print (kv[2] == "" ? "yes" : kv[2]); exit } } }' "$1")"
    echo "${value:-$3}"
}

# Makes the image of a description once; a changed description or generator makes it again.
zub_drive_image() { # description image
    local description="$1" image="$2"
    local generator stamp
    generator="$(zub_drive_generator)"
    stamp="$(cat "$description" "$ZUB_ROOT/tools/ntfs-fill.c" | sha256sum | cut -c1-16)"
    if [ -f "$image" ] && [ "$(cat "$image.stamp" 2>/dev/null)" = "$stamp" ]; then
        return 0
    fi
    local size cluster label
    size="$(zub_drive_setting "$description" size 64M)"
    cluster="$(zub_drive_setting "$description" cluster 4096)"
    label="$(zub_drive_setting "$description" label Test)"
    zub_say "making the NTFS image $(basename "$image") ($size, clusters of $cluster bytes)"
    mkdir -p "$(dirname "$image")"
    rm -f "$image" "$image.stamp"
    truncate -s "$size" "$image"
    mkntfs -F -Q -q -c "$cluster" -L "$label" "$image" >/dev/null 2>&1 || zub_die "mkntfs failed on $image"
    "$generator" "$image" "$description" || { rm -f "$image"; zub_die "could not fill $image from $description"; }
    echo "$stamp" >"$image.stamp"
}

# Mount points of this state folder that the mount table still lists (a killed run leaves them).
zub_drive_mounts() {
    local target
    while read -r _ target _; do
        target="$(printf '%b' "$target")"
        case "$target" in "$ZUB_STATE"/mnt/*) echo "$target" ;; esac
    done </proc/mounts
}

zub_unmount() {
    zub_sudo umount "$1" 2>/dev/null || zub_sudo umount -l "$1" 2>/dev/null || true
}

zub_drives_clean_stale() {
    if [ -n "$(zub_drive_mounts)" ]; then
        zub_say "unmounting the drives that an earlier run left mounted"
        zub_drives_cleanup
    fi
}

# Tells Wine that the letters are hard disks (once per prefix and letter).
zub_drive_letters_register() { # letters...
    local marker="$WINEPREFIX/.zub-drive-letters" letter missing=()
    for letter in "$@"; do
        grep -qx "$letter" "$marker" 2>/dev/null || missing+=("$letter")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local reg="$ZUB_STATE/drives.reg"
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\r\n'
        for letter in "${missing[@]}"; do printf '"%s:"="hd"\r\n' "$letter"; done
    } >"$reg"
    wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1 || zub_die "could not register the drive letters"
    printf '%s\n' "${missing[@]}" >>"$marker"
}

# Gives the image a letter: dosdevices/x:: is the raw device, dosdevices/x: the mounted folder. Without a mount
# the letter leads to an empty folder, so that the drive still exists and its raw device can be searched.
# Sets ZUB_DRIVE_STATE to "mounted" or "raw".
zub_drive_attach() { # letter image readonly(yes/no)
    local letter="$1" image="$2" readonly="$3"
    local lower mount
    lower="$(echo "$letter" | tr 'A-Z' 'a-z')"
    mount="$ZUB_STATE/mnt/$lower"
    rm -f "$WINEPREFIX/dosdevices/$lower:" "$WINEPREFIX/dosdevices/$lower::"
    ln -s "$image" "$WINEPREFIX/dosdevices/$lower::"
    ZUB_DRIVE_STATE=raw
    if zub_have_fuse; then
        mkdir -p "$mount"
        local options="allow_other,uid=$(id -u),gid=$(id -g),umask=022"
        [ "$readonly" = yes ] && options="ro,$options"
        if zub_sudo ntfs-3g -o "$options" "$image" "$mount" >"$ZUB_STATE/ntfs-3g-$lower.log" 2>&1; then
            ZUB_DRIVE_STATE=mounted
        else
            zub_say "could not mount $image (see $ZUB_STATE/ntfs-3g-$lower.log); $letter: is a raw device only"
        fi
    fi
    if [ "$ZUB_DRIVE_STATE" = raw ]; then
        mount="$ZUB_STATE/unmounted/$lower"
        mkdir -p "$mount"
    fi
    ln -s "$mount" "$WINEPREFIX/dosdevices/$lower:"
}

# Unmounts every drive of this state folder, also those of a run that was killed; the latest mount first.
zub_drives_cleanup() {
    local mount
    while read -r mount; do
        [ -n "$mount" ] || continue
        [ -n "${WINEPREFIX:-}" ] && rm -f "$WINEPREFIX/dosdevices/$(basename "$mount"):"
        zub_unmount "$mount"
    done < <(zub_drive_mounts | tac)
}

# Makes, mounts and names the test drives of tests/drives/*.drive; the tests find them in ZUB_TEST_DRIVES as
# "name|letter|mounted-or-raw|image;..." (tests/support/TestDrive.h). A large drive (tests/drives/large/) is made
# only with ZUB_LARGE_DRIVES=1. A test gets a fresh copy of each writable image on every run.
zub_test_drives() {
    zub_drives_clean_stale
    local descriptions=("$ZUB_ROOT"/tests/drives/*.drive)
    [ "${ZUB_LARGE_DRIVES:-0}" = 1 ] && descriptions+=("$ZUB_ROOT"/tests/drives/large/*.drive)
    local description name letter readonly pristine image state list="" letters=()
    zub_have_fuse || zub_say "FUSE is missing (no /dev/fuse or ntfs-3g): the test drives are raw devices only, and the tests that need a mounted drive are skipped (under CI they fail)"
    for description in "${descriptions[@]}"; do
        [ -f "$description" ] || continue
        name="$(basename "$description" .drive)"
        letter="$(zub_drive_setting "$description" letter "")"
        [ -n "$letter" ] || zub_die "$description names no drive letter"
        readonly="$(zub_drive_setting "$description" readonly no)"
        pristine="$ZUB_BUILD/drives/$name.img"
        zub_drive_image "$description" "$pristine"
        if [ "$readonly" = yes ]; then
            image="$pristine"
        else
            image="$ZUB_STATE/drives/$name.img"
            mkdir -p "$ZUB_STATE/drives"
            cp --sparse=always "$pristine" "$image"
        fi
        letters+=("$letter")
        zub_drive_attach "$letter" "$image" "$readonly"
        list+="$name|$letter|$ZUB_DRIVE_STATE|$image;"
    done
    zub_drive_letters_register "${letters[@]}"
    export ZUB_TEST_DRIVES="$list"
}
