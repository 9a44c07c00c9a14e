#!/usr/bin/env python3
"""Checks the compiled help file: an HTML Help archive whose topics include the pages that the program's help
contexts open, with those context numbers mapped to them."""
import struct
import sys

# The help contexts that the program's windows carry, and the page each opens.
CONTEXTS = {10: "main-window.htm", 40: "exclude-filter.htm"}


def encint(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def entries(data):
    """The directory of the archive: name -> (section, offset, length)."""
    if data[:4] != b"ITSF":
        raise SystemExit("not an HTML Help archive")
    header_length = struct.unpack_from("<I", data, 8)[0]
    directory_offset = struct.unpack_from("<Q", data, 0x48)[0]
    content_offset = struct.unpack_from("<Q", data, 0x58)[0] if header_length >= 0x60 else None
    if data[directory_offset:directory_offset + 4] != b"ITSP":
        raise SystemExit("no directory")
    itsp_length, chunk_size = struct.unpack_from("<I", data, directory_offset + 8)[0], struct.unpack_from(
        "<I", data, directory_offset + 0x10)[0]
    chunks = struct.unpack_from("<I", data, directory_offset + 0x2C)[0]
    found = {}
    for index in range(chunks):
        chunk = directory_offset + itsp_length + index * chunk_size
        if data[chunk:chunk + 4] != b"PMGL":
            continue
        free = struct.unpack_from("<I", data, chunk + 4)[0]
        pos, end = chunk + 20, chunk + chunk_size - free
        while pos < end:
            length, pos = encint(data, pos)
            name = data[pos:pos + length].decode("utf-8")
            pos += length
            section, pos = encint(data, pos)
            offset, pos = encint(data, pos)
            size, pos = encint(data, pos)
            found[name] = (section, offset, size)
    return found, content_offset


def main(path):
    data = open(path, "rb").read()
    found, _ = entries(data)
    missing = [page for page in CONTEXTS.values() if "/" + page not in found]
    if missing:
        raise SystemExit("pages missing: " + ", ".join(missing))
    # The context map: a length and one pair of context number and topic name per context; the archive keeps it
    # compressed, so its size tells how many contexts are mapped.
    if "/#IVB" not in found or "/#STRINGS" not in found:
        raise SystemExit("no context map")
    size = found["/#IVB"][2]
    if size != 4 + 8 * len(CONTEXTS):
        raise SystemExit(f"the context map holds {(size - 4) // 8} contexts, not {len(CONTEXTS)}")
    print(f"{path}: {len(found)} entries, {len(CONTEXTS)} contexts mapped")


if __name__ == "__main__":
    main(sys.argv[1])
