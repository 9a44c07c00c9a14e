#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own (the order of src/layers.txt), or when
headers include each other in a circle (src/, tests/, bench/ and fuzz/)."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
src = root / "src"
layers = []
for line in (src / "layers.txt").read_text().splitlines():
    line = line.strip()
    if line and not line.startswith("#"):
        layers.append(line.split()[0])
portable = [l.split()[0] for l in (src / "layers.txt").read_text().splitlines() if "portable" in l]


def layer_of(relative):
    """The index of the deepest listed folder that holds the file, or None."""
    best = None
    for index, folder in enumerate(layers):
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(layers[best]):
                best = index
    return best


include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
system_include = re.compile(r'^\s*#\s*include\s*<(windows|winternl|objbase|shlobj|commctrl)\.h>', re.M | re.I)
failures = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    relative = path.relative_to(src).as_posix()
    own = layer_of(relative)
    if own is None:
        if path.parent != src:
            failures.append(f"{relative}: its folder is not listed in src/layers.txt")
        continue
    text = path.read_text(encoding="utf-8", errors="replace")
    for name in include.findall(text):
        target = layer_of(name)
        if target is None:
            if not (path.parent / name).exists():
                failures.append(f"{relative}: includes {name}, which is in no layer")
            continue
        if target > own:
            failures.append(f"{relative}: includes {name} of {layers[target]}, a layer above {layers[own]}")
        if layers[own] in portable and layers[target] not in portable:
            failures.append(f"{relative}: a portable folder includes {name}")
    if layers[own] in portable and system_include.search(text):
        failures.append(f"{relative}: a portable folder includes a Windows header")



def resolve(path, name):
    """The file an include names: beside the including file first, then in the include folders of the build."""
    for folder in (path.parent, src, root / "tests"):
        candidate = (folder / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def include_cycles():
    """Each circle of includes once, as the chain of files that closes it."""
    graph = {}
    for top in ("src", "tests", "bench", "fuzz"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                text = path.read_text(encoding="utf-8", errors="replace")
                graph[path.resolve()] = [t for t in (resolve(path, n) for n in include.findall(text)) if t]
    cycles, state = [], {}
    for start in graph:
        if start in state:
            continue
        # Depth first without recursion; the stack holds each open file with the includes still to follow.
        state[start] = "open"
        chain, pending = [start], [iter(graph[start])]
        while pending:
            target = next(pending[-1], None)
            if target is None:
                state[chain.pop()] = "done"
                pending.pop()
            elif state.get(target) == "open":
                cycles.append(chain[chain.index(target):] + [target])
            elif target not in state and target in graph:
                state[target] = "open"
                chain.append(target)
                pending.append(iter(graph[target]))
    return cycles


for cycle in include_cycles():
    failures.append("an include cycle: " + " -> ".join(p.relative_to(root).as_posix() for p in cycle))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
