"""scripts/package-channels.sh on three channels of the shipped table, taking the programs from
the build tree the tests run in: the manifest and checksums against the packages, a rebuild to
the same bytes, a package holding another channel's program, and lists of channels that are
refused before anything is built.

    TESSARIN_PACKAGE_TREE_LINUX  the build tree, which builds programs for the three channels
    TESSARIN_PACKAGE_TEST_DIR    a folder of the test's own for the output folders
    TESSARIN_CHANNEL_TABLE_GEN   the tree's channel table generator, which the script asks
"""

from __future__ import annotations

import hashlib
import os
import re
import shutil
import subprocess
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
SCRIPT = SOURCE / "scripts" / "package-channels.sh"
TABLE = SOURCE / "config" / "channels.tsv"
TREE = Path(os.environ["TESSARIN_PACKAGE_TREE_LINUX"])
WORK = Path(os.environ["TESSARIN_PACKAGE_TEST_DIR"])

# An ordinary channel, the one with a caption of its own and the one with the address box, in the
# order the table lists them (the manifest's order).
CHANNELS = ["0", "12", "974"]
MANIFEST_HEADER = ["channel", "platform", "file", "size", "sha256", "login_page"]


def run_script(output: Path, *channels: str, tree: Path = TREE) -> subprocess.CompletedProcess:
    env = dict(os.environ, TESSARIN_PACKAGE_TREE_LINUX=str(tree))
    return subprocess.run([str(SCRIPT), str(output), *channels], env=env, capture_output=True,
                          text=True, timeout=240)


def shipped_login_pages() -> dict[str, str]:
    """Each channel's login page, read from the table as the README describes it."""
    rows = [line.split("\t") for line in TABLE.read_text(encoding="utf-8").splitlines()
            if line.strip(" ") and not line.startswith("#")]
    assert rows[0][0] == "key", rows[0]
    return {row[0]: row[1] for row in rows[1:]}


def control_field(deb: Path, field: str) -> str:
    return subprocess.run(["dpkg-deb", "--field", str(deb), field], check=True,
                          capture_output=True, text=True).stdout.strip()


def program_in(deb: Path) -> bytes:
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(deb)], check=True,
                         capture_output=True).stdout
    return subprocess.run(["tar", "-xO", "./usr/bin/tessarin"], input=tar, check=True,
                          capture_output=True).stdout


def channels_marked_in(program: bytes) -> set[str]:
    return {m.decode() for m in re.findall(rb"TESSARIN-CHANNEL:(-?[0-9]+)\0", program)}


def read_manifest(folder: Path) -> list[list[str]]:
    lines = (folder / "manifest.tsv").read_text(encoding="utf-8").splitlines()
    return [line.split("\t") for line in lines]


def leftovers() -> list[str]:
    """Half-made output folders the script left beside the outputs."""
    return [p.name for p in WORK.iterdir() if ".incomplete." in p.name]


def program_files(channel: str) -> list[Path]:
    """Channel's program in the tree and the object its channel is compiled into."""
    objects = [o for d in TREE.glob(f"**/tessarin-channel-{channel}.dir") for o in d.glob("**/*.o")]
    return [TREE / "channels" / channel / "tessarin", *objects]


class PackageChannelsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        cls.first = WORK / "first"
        cls.first_run = run_script(cls.first, "974", "12", "0")

    def assertRunSucceeded(self, run: subprocess.CompletedProcess):
        self.assertEqual(run.returncode, 0, f"stdout:\n{run.stdout}\nstderr:\n{run.stderr}")

    def test_manifest_and_checksums_describe_the_packages(self):
        self.assertRunSucceeded(self.first_run)
        rows = read_manifest(self.first)
        self.assertEqual(rows[0], MANIFEST_HEADER)
        packages = rows[1:]
        self.assertEqual([row[0] for row in packages], CHANNELS)
        pages = shipped_login_pages()
        for channel, platform, name, size, sha256, login_page in packages:
            with self.subTest(channel=channel):
                deb = self.first / name
                data = deb.read_bytes()
                self.assertEqual(platform, "linux")
                self.assertRegex(name, rf"^tessarin_[0-9.]+_channel{channel}_[a-z0-9]+\.deb$")
                self.assertEqual(int(size), len(data))
                self.assertEqual(sha256, hashlib.sha256(data).hexdigest())
                self.assertEqual(login_page, pages[channel])
                self.assertEqual(control_field(deb, "Provides"), f"tessarin-channel-{channel}")
                self.assertIn(f"partner channel {channel}.", control_field(deb, "Description"))
                self.assertEqual(channels_marked_in(program_in(deb)), {channel})
                self.assertIn("libwebkit2gtk-4.1-0", control_field(deb, "Depends"))
        sums = [line.split("  ", 1) for line in
                (self.first / "SHA256SUMS").read_text(encoding="utf-8").splitlines()]
        self.assertEqual(sums, [[row[4], row[2]] for row in packages])
        self.assertEqual(sorted(p.name for p in self.first.iterdir()),
                         sorted(["manifest.tsv", "SHA256SUMS", *(row[2] for row in packages)]))

    def test_programs_linked_again_give_the_same_bytes(self):
        self.assertRunSucceeded(self.first_run)
        for channel in CHANNELS:
            files = program_files(channel)
            self.assertGreater(len(files), 1, f"no object of channel {channel} in {TREE}")
            for file in files:
                file.unlink(missing_ok=True)
        second = WORK / "second"
        self.assertRunSucceeded(run_script(second, *CHANNELS))
        for channel in CHANNELS:
            self.assertTrue(program_files(channel)[0].exists(), "the program was not linked again")
        names = sorted(p.name for p in self.first.iterdir())
        self.assertEqual(sorted(p.name for p in second.iterdir()), names)
        for name in names:
            with self.subTest(file=name):
                self.assertEqual((second / name).read_bytes(), (self.first / name).read_bytes())

    def test_a_package_holding_another_channels_program_stops_the_run(self):
        self.assertRunSucceeded(self.first_run)
        program_12 = TREE / "channels" / "12" / "tessarin"
        # Newer than its inputs, so the build keeps it: only the check can notice.
        shutil.copyfile(TREE / "channels" / "974" / "tessarin", program_12)
        output = WORK / "swapped"
        try:
            run = run_script(output, *CHANNELS)
        finally:
            program_12.unlink()
        self.assertNotEqual(run.returncode, 0, run.stdout)
        self.assertIn("its program was built for channel(s) '974', not 12", run.stderr)
        self.assertIn("channel 12 failed", run.stderr)
        self.assertFalse(output.exists(), "the output folder of a failed run exists")
        self.assertEqual(leftovers(), [])

    def test_bad_lists_of_channels_are_refused_before_anything_is_built(self):
        # Past the list the script would stop at the missing tree with another message.
        missing_tree = WORK / "no-tree"
        cases = [
            (["12", "74"], "channel 74 is not in the channel table"),
            (["12", "974", "12"], "channel 12 is named twice"),
            # As CHANNEL_ID: "012" would be octal in the program's source.
            (["12", "012"], "'012' is not a channel number (a whole number without leading zeros)"),
            (["-0", "0"], "'-0' is not a channel number"),
            (["twelve"], "'twelve' is not a channel number"),
            (["12abc"], "'12abc' is not a channel number"),
            (["+12"], "'+12' is not a channel number"),
            # 2^64 + 12: refused, not wrapped round to 12.
            (["18446744073709551628"], "channel 18446744073709551628 is not in the channel table"),
        ]
        for channels, message in cases:
            with self.subTest(channels=channels):
                output = WORK / "refused"
                run = run_script(output, *channels, tree=missing_tree)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stderr)
                self.assertIn("nothing was built", run.stderr)
                self.assertFalse(output.exists())
        self.assertEqual(leftovers(), [])

    def test_an_output_folder_with_files_in_it_is_refused(self):
        output = WORK / "occupied"
        output.mkdir(exist_ok=True)
        (output / "earlier.deb").write_bytes(b"not ours")
        run = run_script(output, "12", tree=WORK / "no-tree")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("is not empty", run.stderr)
        self.assertEqual([p.name for p in output.iterdir()], ["earlier.deb"])


if __name__ == "__main__":
    unittest.main()
