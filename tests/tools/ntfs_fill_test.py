#!/usr/bin/env python3
"""Checks the NTFS image generator from outside: the host's NTFS tools (sleuthkit, ntfs-3g's utilities) must find in
the image what the description asked for, and a bad description must be refused with its line number.

Usage: ntfs_fill_test.py NTFS-FILL-BINARY"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None


def run(*command, check=True):
    result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed: {result.stderr}")
    return result


def make_image(folder, description, size="32M", cluster="4096"):
    drive = os.path.join(folder, "test.drive")
    image = os.path.join(folder, "test.img")
    with open(drive, "w", encoding="utf-8") as file:
        file.write(description)
    if os.path.exists(image):
        os.remove(image)
    run("truncate", "-s", size, image)
    run("mkntfs", "-F", "-Q", "-q", "-c", cluster, image)
    return image, run(GENERATOR, image, drive, check=False)


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="ntfs-fill-test-")

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.folder])

    def test_every_kind_of_entry_reaches_the_file_table(self):
        image, result = make_image(self.folder, "\n".join([
            r'file "\Docs\Quarterly Report 2024.docx" size=20K short=QUARTE~1.DOC',
            r'file \Docs\Notes.txt text="hello"',
            r'stream \Docs\Notes.txt Zone.Identifier text="[ZoneTransfer]"',
            r'link \Docs\Notes.txt \Docs\Second.txt',
            r'link \Docs\Notes.txt "\Other\Third name.txt"',
            r'file \Logs\big.log size=300K compressed',
            r'dir \Packed compressed',
            r'file \Packed\inside.txt size=64K',
            r'file "\Ünïcödé\日本語.txt" text="x" attrib=hidden,readonly',
            r'deep \Deep 12 name=Folder-with-a-long-name-',
        ]) + "\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        listing = run("fls", "-r", "-p", image).stdout
        for path in ["Docs/Quarterly Report 2024.docx", "Docs/Notes.txt:Zone.Identifier", "Other/Third name.txt",
                     "Ünïcödé/日本語.txt", "Deep/" + "/".join(f"Folder-with-a-long-name-{i:02}" for i in range(1, 13))
                     + "/bottom.txt"]:
            self.assertIn(path, listing)
        notes = re.search(r"(\d+)-128-\d+:\tDocs/Notes.txt\n", listing).group(1)
        self.assertIn("Links: 3", run("istat", image, notes).stdout)
        report = re.search(r"(\d+)-128-\d+:\tDocs/Quarterly", listing).group(1)
        self.assertIn("Name: QUARTE~1.DOC", run("istat", image, report).stdout)
        for path, size in (("/Logs/big.log", 300 * 1024), ("/Packed/inside.txt", 64 * 1024)):
            info = run("ntfsinfo", "-F", path, image).stdout
            self.assertIn("COMPRESSED", info, path)
            content = subprocess.run(["ntfscat", image, path], capture_output=True, timeout=60).stdout
            self.assertEqual(len(content), size, path)
            self.assertTrue(content.startswith(b"The quick brown fox"), path)
        hidden = run("ntfsinfo", "-F", "/Ünïcödé/日本語.txt", image).stdout
        self.assertRegex(hidden, r"File attributes:\s+READONLY HIDDEN")

    def test_cluster_size_and_random_entries_follow_the_description(self):
        image, result = make_image(self.folder, "random 2000 seed=11\n", size="128M", cluster="65536")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(run("fsstat", image).stdout, r"Cluster Size: 65536")
        first = [line.split("\t")[1] for line in run("fls", "-r", "-p", image).stdout.splitlines()
                 if not line.split("\t")[1].startswith("$")]
        self.assertEqual(len(first), 2000)
        image, result = make_image(self.folder, "random 2000 seed=11\n", size="128M", cluster="65536")
        second = [line.split("\t")[1] for line in run("fls", "-r", "-p", image).stdout.splitlines()
                  if not line.split("\t")[1].startswith("$")]
        self.assertEqual(first, second, "the same seed must give the same names")

    def test_a_bad_description_is_refused_with_its_line(self):
        cases = [
            ('file "\\a<b.txt"', "Windows doesn't allow"),
            ("link \\missing.txt \\new.txt", "does not exist"),
            ("file \\a.txt size=12Q", "is no size"),
            ("file \\a.txt colour=red", "unknown option"),
            ("shortcut \\a.lnk", "unknown entry"),
            ('file "\\open quote.txt', "quote is not closed"),
            ("file \\dot.", "ends with a space or a dot"),
        ]
        for line, message in cases:
            with self.subTest(line=line):
                _, result = make_image(self.folder, "dir \\ok\n" + line + "\n")
                self.assertEqual(result.returncode, 1)
                self.assertIn("test.drive:2:", result.stderr)
                self.assertIn(message, result.stderr)
        _, result = make_image(self.folder, "file \\a.txt compressed size=1\n", size="64M", cluster="65536")
        self.assertEqual(result.returncode, 1)
        self.assertIn("compresses only on volumes with clusters of 4096 bytes or less", result.stderr)


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main(verbosity=1)
