"""scripts/package-channels.sh --windows on two channels of the shipped table, taking the
programs and packages from the Windows build tree the tests run in: the manifest and checksums
against the installers and zips, a rebuild to the same bytes, a zip holding another channel's
program, and an option the script does not know.

    TESSARIN_PACKAGE_TREE_WINDOWS  the build tree, which builds the two channels' packages
    TESSARIN_PACKAGE_TEST_DIR      a folder of the test's own for the output folders
    TESSARIN_CHANNEL_TABLE_GEN     the tree's channel table generator, which the script asks
"""

from __future__ import annotations

import hashlib
import os
import re
import shutil
import subprocess
import unittest
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[3]
SCRIPT = SOURCE / "scripts" / "package-channels.sh"
TABLE = SOURCE / "config" / "channels.tsv"
TREE = Path(os.environ["TESSARIN_PACKAGE_TREE_WINDOWS"])
WORK = Path(os.environ["TESSARIN_PACKAGE_TEST_DIR"])

# An ordinary channel and the one whose shortcut is named after the game, in the table's order.
CHANNELS = ["0", "116"]
MANIFEST_HEADER = ["channel", "platform", "file", "size", "sha256", "login_page"]


def run_script(output: Path, *arguments: str) -> subprocess.CompletedProcess:
    env = dict(os.environ, TESSARIN_PACKAGE_TREE_WINDOWS=str(TREE), TESSARIN_PACKAGE_JOBS="2")
    return subprocess.run([str(SCRIPT), *arguments, str(output), *CHANNELS[::-1]], env=env,
                          capture_output=True, text=True, timeout=600)


def shipped_login_pages() -> dict[str, str]:
    rows = [line.split("\t") for line in TABLE.read_text(encoding="utf-8").splitlines()
            if line.strip(" ") and not line.startswith("#")]
    return {row[0]: row[1] for row in rows[1:]}


def program_in(zip_file: Path) -> bytes:
    with zipfile.ZipFile(zip_file) as archive:
        return archive.read("Tessarin/tessarin.exe")


def channels_marked_in(program: bytes) -> set[str]:
    return {m.decode() for m in re.findall(rb"TESSARIN-CHANNEL:(-?[0-9]+)\0", program)}


def leftovers() -> list[str]:
    return [p.name for p in WORK.iterdir() if ".incomplete." in p.name]


class WindowsPackagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        cls.first = WORK / "first"
        cls.first_run = run_script(cls.first, "--windows")

    def assertRunSucceeded(self, run: subprocess.CompletedProcess):
        self.assertEqual(run.returncode, 0, f"stdout:\n{run.stdout}\nstderr:\n{run.stderr}")

    def test_manifest_and_checksums_describe_the_installers_and_zips(self):
        self.assertRunSucceeded(self.first_run)
        lines = (self.first / "manifest.tsv").read_text(encoding="utf-8").splitlines()
        rows = [line.split("\t") for line in lines]
        self.assertEqual(rows[0], MANIFEST_HEADER)
        packages = rows[1:]
        self.assertEqual([(row[0], row[1]) for row in packages],
                         [(channel, "windows") for channel in CHANNELS for _ in range(2)])
        pages = shipped_login_pages()
        for channel, _, name, size, sha256, login_page in packages:
            with self.subTest(file=name):
                data = (self.first / name).read_bytes()
                self.assertRegex(name,
                                 rf"^tessarin_[0-9.]+_channel{channel}_win64(-setup\.exe|\.zip)$")
                self.assertEqual(int(size), len(data))
                self.assertEqual(sha256, hashlib.sha256(data).hexdigest())
                self.assertEqual(login_page, pages[channel])
                if name.endswith(".zip"):
                    self.assertEqual(channels_marked_in(program_in(self.first / name)), {channel})
                else:
                    self.assertIn(f"Setup (channel {channel})".encode("utf-16-le"), data)
        sums = [line.split("  ", 1) for line in
                (self.first / "SHA256SUMS").read_text(encoding="utf-8").splitlines()]
        self.assertEqual(sums, [[row[4], row[2]] for row in packages])
        self.assertEqual(sorted(p.name for p in self.first.iterdir()),
                         sorted(["manifest.tsv", "SHA256SUMS", *(row[2] for row in packages)]))

    def test_programs_and_packages_made_again_give_the_same_bytes(self):
        self.assertRunSucceeded(self.first_run)
        for channel in CHANNELS:
            (TREE / "channels" / channel / "tessarin.exe").unlink(missing_ok=True)
            shutil.rmtree(TREE / "packages" / "channels" / channel, ignore_errors=True)
        second = WORK / "second"
        self.assertRunSucceeded(run_script(second, "--windows"))
        for channel in CHANNELS:
            self.assertTrue((TREE / "channels" / channel / "tessarin.exe").exists(),
                            "the program was not linked again")
        names = sorted(p.name for p in self.first.iterdir())
        self.assertEqual(sorted(p.name for p in second.iterdir()), names)
        for name in names:
            with self.subTest(file=name):
                self.assertEqual((second / name).read_bytes(), (self.first / name).read_bytes())

    def test_a_zip_holding_another_channels_program_stops_the_run(self):
        self.assertRunSucceeded(self.first_run)
        program_0 = TREE / "channels" / "0" / "tessarin.exe"
        # Newer than its inputs, so the build keeps it and packs it: only the check can notice.
        shutil.copyfile(TREE / "channels" / "116" / "tessarin.exe", program_0)
        output = WORK / "swapped"
        try:
            run = run_script(output, "--windows")
        finally:
            program_0.unlink()
        self.assertNotEqual(run.returncode, 0, run.stdout)
        self.assertIn("its zip's program was built for channel(s) '116', not 0", run.stderr)
        self.assertIn("channel 0 failed", run.stderr)
        self.assertFalse(output.exists(), "the output folder of a failed run exists")
        self.assertEqual(leftovers(), [])

    def test_an_unknown_option_is_refused(self):
        output = WORK / "refused"
        run = run_script(output, "--macos")
        self.assertEqual(run.returncode, 2)
        self.assertIn("usage: scripts/package-channels.sh [--linux] [--windows]", run.stderr)
        self.assertFalse(output.exists())


if __name__ == "__main__":
    unittest.main()
