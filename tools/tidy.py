#!/usr/bin/env python3
"""Runs clang-tidy under the checked-in .clang-tidy over the sources of src/ and tests/, as clang sees the
MinGW-w64 target, and prints each warning once. Exits 1 when there is a warning or a source clang can't read.

Usage: tidy.py BUILD [--jobs N] [PATH ...]   (PATHs narrow the run to sources below them, e.g. src/foundation)

The build's compile_commands.json holds GCC's commands; clang gets the same defines, include folders and language,
plus what it needs to read GCC 12's C++ library for the target. GCC's precompiled header can't be read by clang, so
one of clang's own is made of the same header first and given to every source.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGET = "x86_64-w64-mingw32"
GCC_LIBRARY = pathlib.Path(f"/usr/lib/gcc/{TARGET}/12-posix/include/c++")
CHECKED_FOLDERS = ("src", "tests")
# GCC's options that clang does not know or that belong to GCC's own precompiled header.
DROPPED = {"-mthreads", "-Wno-interference-size", "-Winvalid-pch", "-Werror"}
DROPPED_WITH_VALUE = {"-include", "-o"}
DIAGNOSTIC = re.compile(r"^(?P<file>[^:\s][^:]*):(?P<line>\d+):(?P<column>\d+): (?P<kind>warning|error): (?P<text>.*)$")


def clang_arguments(command, file):
    """GCC's command for one source as clang-tidy's compiler arguments, without the source and the header."""
    words = shlex.split(command)
    result = [
        "clang++",
        f"--target={TARGET}",
        "-isystem",
        str(GCC_LIBRARY),
        "-isystem",
        str(GCC_LIBRARY / TARGET),
        "-isystem",
        str(GCC_LIBRARY / "backward"),
    ]
    index = 1
    while index < len(words):
        word = words[index]
        if word in DROPPED_WITH_VALUE:
            index += 2
            continue
        index += 1
        if word in DROPPED or word == "-c" or word == file:
            continue
        # GCC 12 calls the coming standard c++23, clang 14 c++2b.
        result.append("-std=c++2b" if word == "-std=c++23" else word)
    return result


def defines_of(arguments):
    return {word for word in arguments if word.startswith("-D")}


def sources(build, paths):
    database = json.loads((build / "compile_commands.json").read_text())
    wanted = [(ROOT / path).resolve() for path in paths]
    chosen = {}
    for entry in database:
        file = pathlib.Path(entry["file"]).resolve()
        if file.suffix != ".cpp" or not file.is_relative_to(ROOT):
            continue
        relative = file.relative_to(ROOT)
        if relative.parts[0] not in CHECKED_FOLDERS:
            continue
        if wanted and not any(file == path or file.is_relative_to(path) for path in wanted):
            continue
        chosen[file] = clang_arguments(entry["command"], entry["file"])
    return chosen


def make_header(folder, chosen):
    """clang's precompiled form of src/Pch.h, made with the defines that every source shares (clang refuses a header
    made with a define that the source lacks, and accepts one that the source adds)."""
    shared = set.intersection(*(defines_of(arguments) for arguments in chosen.values()))
    first = next(iter(chosen.values()))
    arguments = [word for word in first if not word.startswith("-D")] + sorted(shared)
    header = folder / "Pch.h.pch"
    command = arguments + ["-x", "c++-header", "-include", str(ROOT / "tools/clangd/Compat.h")]
    command += [str(ROOT / "src/Pch.h"), "-o", str(header)]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"clang can't make the precompiled header:\n{done.stderr}")
    return header


def write_database(folder, chosen, header):
    entries = []
    for file, arguments in chosen.items():
        entries.append(
            {
                "directory": str(folder),
                "file": str(file),
                "arguments": arguments + ["-include-pch", str(header), "-c", str(file)],
            }
        )
    (folder / "compile_commands.json").write_text(json.dumps(entries, indent=1))


def tidy(folder, file):
    done = subprocess.run(
        ["clang-tidy", "--quiet", "-p", str(folder), str(file)], capture_output=True, text=True, cwd=ROOT
    )
    return file, done.returncode, done.stdout, done.stderr


def diagnostics(output):
    """Each diagnostic of one run with the lines that show it, keyed by place and text so that a warning in a header
    that many sources include is told once."""
    found = {}
    key = None
    for line in output.splitlines():
        match = DIAGNOSTIC.match(line)
        if match:
            path = pathlib.Path(match["file"]).resolve()
            shown = str(path.relative_to(ROOT)) if path.is_relative_to(ROOT) else str(path)
            key = (shown, int(match["line"]), int(match["column"]), match["kind"], match["text"])
            found.setdefault(key, [])
        elif key is not None and not line.endswith("warnings generated.") and not line.endswith("warning generated."):
            found[key].append(line)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("ZUB_JOBS") or os.cpu_count() or 2))
    parser.add_argument("paths", nargs="*")
    options = parser.parse_intermixed_args()
    if shutil.which("clang-tidy") is None or shutil.which("clang++") is None:
        sys.exit("clang-tidy and clang++ are needed (Debian packages clang-tidy and clang)")
    chosen = sources(options.build.resolve(), options.paths)
    if not chosen:
        sys.exit("no sources to check")

    started = time.monotonic()
    folder = options.build.resolve() / "tidy"
    folder.mkdir(exist_ok=True)
    header = make_header(folder, chosen)
    write_database(folder, chosen, header)

    found = {}
    unreadable = []
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for file, code, output, errors in pool.map(lambda file: tidy(folder, file), sorted(chosen)):
            mine = diagnostics(output)
            # Shown as each source is done, in the order of the sources; a warning of a header only the first time.
            for key in sorted(mine.keys() - found.keys()):
                found[key] = mine[key]
                shown, line, column, kind, text = key
                print("\n".join([f"{shown}:{line}:{column}: {kind}: {text}"] + mine[key]), flush=True)
            # clang-tidy fails on a source it can't compile; its errors are in the output above, or else here.
            if code != 0 and not any(key[3] == "error" for key in mine):
                unreadable.append(file)
                print(f"{file.relative_to(ROOT)}: clang-tidy failed\n{errors.strip()}", flush=True)

    checks = collections.Counter(re.search(r"\[([\w.,-]+)\]$", key[4])[1] if key[4].endswith("]") else key[3] for key in found)
    seconds = time.monotonic() - started
    summary = ", ".join(f"{count} {check}" for check, count in checks.most_common())
    print(
        f"clang-tidy: {len(found)} warnings in {len({key[0] for key in found})} files, {len(unreadable)} sources failed;"
        f" {len(chosen)} sources in {seconds:.0f} s with {options.jobs} jobs" + (f" ({summary})" if summary else ""),
        file=sys.stderr,
    )
    return 1 if found or unreadable else 0


if __name__ == "__main__":
    sys.exit(main())
