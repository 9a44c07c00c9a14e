#!/usr/bin/env python3
"""Checks what the product promises of its .exe: 64-bit, ASLR and DEP on, only Windows' own DLLs imported, and
the icon, version and manifest resources with the settings that the program relies on.

Usage: check-product.py Brisklocate.exe"""
import struct
import sys

# DLLs of the runtimes that a static build must not need.
FOREIGN_PREFIXES = ("lib", "msvcp", "vcruntime", "ucrtbased", "mingw", "cyg")
MANIFEST_NEEDS = {
    "common controls 6": 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
    "DPI awareness": "<ws2016:dpiAwareness>PerMonitorV2</ws2016:dpiAwareness>",
    "long paths": "<ws2016:longPathAware>true</ws2016:longPathAware>",
    "asInvoker": 'level="asInvoker"',
}
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT = 0x0040, 0x0020, 0x0100


class Pe:
    def __init__(self, data):
        self.data = data
        offset = struct.unpack_from("<I", data, 0x3C)[0]
        if data[offset:offset + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, offset + 4)
        optional = offset + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        directories = optional + 112
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            _, virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def at(self, rva):
        for address, size, pointer in self.sections:
            if address <= rva < address + size:
                return rva - address + pointer
        raise ValueError(f"address {rva:#x} is in no section")

    def text(self, rva):
        start = self.at(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        rva = self.directories[1][0]
        names = []
        while rva:
            _, _, _, name, thunk = struct.unpack_from("<IIIII", self.data, self.at(rva))
            if not name and not thunk:
                break
            names.append(self.text(name))
            rva += 20
        return names

    def resources(self):
        """{type: [data bytes of each resource of that type]}."""
        base = self.directories[2][0]
        found = {}

        def walk(offset, depth, kind):
            start = self.at(base + offset)
            named, numbered = struct.unpack_from("<HH", self.data, start + 12)
            for i in range(named + numbered):
                ident, target = struct.unpack_from("<II", self.data, start + 16 + 8 * i)
                this = kind if depth else ident
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, depth + 1, this)
                else:
                    data_rva, size = struct.unpack_from("<II", self.data, self.at(base + target))
                    found.setdefault(this, []).append(self.data[self.at(data_rva):self.at(data_rva) + size])

        if base:
            walk(0, 0, None)
        return found


def main(path):
    pe = Pe(open(path, "rb").read())
    failures = []
    if pe.machine != 0x8664 or pe.magic != 0x20B:
        failures.append("not a 64-bit x64 program")
    for flag, name in ((DYNAMIC_BASE, "ASLR (dynamic base)"), (HIGH_ENTROPY_VA, "high-entropy ASLR"),
                       (NX_COMPAT, "DEP (NX compatible)")):
        if not pe.dll_characteristics & flag:
            failures.append(f"{name} is off")
    for dll in pe.imports():
        if dll.lower().startswith(FOREIGN_PREFIXES):
            failures.append(f"imports {dll}, which is no Windows DLL")
    resources = pe.resources()
    for kind, name in ((RT_ICON, "icon"), (RT_GROUP_ICON, "icon group"), (RT_VERSION, "version"),
                       (RT_MANIFEST, "manifest")):
        if kind not in resources:
            failures.append(f"has no {name} resource")
    if RT_VERSION in resources and "Brisklocate".encode("utf-16-le") not in resources[RT_VERSION][0]:
        failures.append("the version resource does not name Brisklocate")
    manifest = resources.get(RT_MANIFEST, [b""])[0].decode("utf-8", "replace")
    for need, text in MANIFEST_NEEDS.items():
        if text not in " ".join(manifest.split()):
            failures.append(f"the manifest lacks {need}")
    for failure in failures:
        print(f"{path}: {failure}")
    if not failures:
        print(f"{path}: 64-bit, ASLR and DEP on, imports {len(pe.imports())} Windows DLLs, "
              "icon, version and manifest present")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
