#!/usr/bin/env python3
"""Writes the portable zip of one channel's program.

    make_zip.py OUTPUT.zip FOLDER FILE...

The zip holds FOLDER/ with the FILEs in it (the program needs nothing else: its runtime is
linked in). Every entry carries the same time, SOURCE_DATE_EPOCH when it is set, else the time
of the source's last commit, so the same program gives the same zip.
"""

import os
import subprocess
import sys
import time
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The earliest time a zip entry can carry.
ZIP_EPOCH = 315532800


def timestamp():
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if not value:
        try:
            value = subprocess.run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"],
                                   check=True, capture_output=True, text=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            value = ""
    if not value:
        return ZIP_EPOCH
    if not value.isdigit():
        sys.exit("make_zip: SOURCE_DATE_EPOCH must be a number of seconds, got %r" % value)
    return max(int(value), ZIP_EPOCH)


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: make_zip.py OUTPUT.zip FOLDER FILE...")
    output, folder, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    when = time.gmtime(timestamp())[:6]
    temporary = output + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for path in files:
            entry = zipfile.ZipInfo("%s/%s" % (folder, os.path.basename(path)), date_time=when)
            # Made on "MS-DOS" with no attributes of its own: unpacked as the user's own file.
            entry.create_system = 0
            entry.external_attr = 0
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(entry, f.read())
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
