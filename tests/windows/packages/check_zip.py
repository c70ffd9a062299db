#!/usr/bin/env python3
"""Checks a channel's portable zip: it holds the program as built, alone in its folder, and the
same program always gives the same zip.

    check_zip.py ZIP PROGRAM.exe
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

MAKE_ZIP = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))), "app", "windows", "make_zip.py")
ZIP, PROGRAM = None, None


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class PortableZipTest(unittest.TestCase):
    def test_holds_the_program_alone_in_its_folder(self):
        with zipfile.ZipFile(ZIP) as archive:
            self.assertIsNone(archive.testzip())
            self.assertEqual(archive.namelist(), ["Tessarin/tessarin.exe"])
            with open(PROGRAM, "rb") as f:
                self.assertEqual(archive.read("Tessarin/tessarin.exe"), f.read())

    def test_entries_carry_one_fixed_time(self):
        with zipfile.ZipFile(ZIP) as archive:
            times = {entry.date_time for entry in archive.infolist()}
        self.assertEqual(len(times), 1)

    def make(self, folder, epoch, touched):
        os.utime(PROGRAM, (touched, touched))
        output = os.path.join(folder, "%d-%d.zip" % (epoch, touched))
        subprocess.run([sys.executable, MAKE_ZIP, output, "Tessarin", PROGRAM], check=True,
                       env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
        return output

    def test_the_same_program_gives_the_same_bytes(self):
        original = os.stat(PROGRAM)
        try:
            with tempfile.TemporaryDirectory() as folder:
                first = self.make(folder, 1700000000, 1000000000)
                again = self.make(folder, 1700000000, 1600000000)
                later = self.make(folder, 1800000000, 1600000000)
                self.assertEqual(digest(first), digest(again))
                # The time stamp is the one asked for, not the file's.
                self.assertNotEqual(digest(first), digest(later))
                with zipfile.ZipFile(later) as archive:
                    self.assertEqual(archive.infolist()[0].date_time, (2027, 1, 15, 8, 0, 0))
        finally:
            os.utime(PROGRAM, ns=(original.st_atime_ns, original.st_mtime_ns))

    def test_a_bad_time_stamp_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run(
                [sys.executable, MAKE_ZIP, os.path.join(folder, "x.zip"), "Tessarin", PROGRAM],
                env=dict(os.environ, SOURCE_DATE_EPOCH="yesterday"), capture_output=True,
                text=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("SOURCE_DATE_EPOCH", result.stderr)
            self.assertFalse(os.listdir(folder))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    ZIP, PROGRAM = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
