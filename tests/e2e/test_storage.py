"""Storage trouble: a data or cache folder that cannot be used never stops the program, and a
cookie database the engine cannot read is set aside for a fresh one; each says so on standard
error, in one line."""

import email.utils
import os
import shlex
import sqlite3
import time
import unittest
from pathlib import Path

import harness

GAME = f"{harness.SITE}/game.html"


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def in_mount_namespace(setup: str) -> list[str]:
    """Runs the program in a mount namespace of its own after the shell lines `setup`."""
    return ["unshare", "--mount", "--propagation", "private", "sh", "-ec",
            f'{setup}\nexec "$@"', "sh"]


# Without the right to override file modes, as a player's account has none.
WITHOUT_OVERRIDE = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"]


class StorageTest(harness.E2ETestCase):

    def run_game(self, profile: harness.Profile, wrapper=None) -> harness.Program:
        """Starts the program, lets it hand over to the game, and ends it once the game runs."""
        expires = email.utils.formatdate(time.time() + 3600, usegmt=True)
        self.site.reset()
        self.site.add_header("/login.html", "Set-Cookie", f"login=ann; Path=/; Expires={expires}")
        self.site.scenario = link_scenario(f"client://loadgame|{GAME}?server=7")
        program = self.launch(67, profile, wrapper=wrapper)
        self.assertIsNotNone(self.site.wait_report(
            lambda r: r["type"] == "load" and r["page"].startswith("/game.html")),
            f"the game did not run:\n{program.output()}")
        program.proc.terminate()
        self.assertEqual(program.wait_exit(), 0, program.output())
        return program

    def login_kept(self, profile: harness.Profile, wrapper=None) -> bool:
        self.site.reset()
        self.launch(67, profile, wrapper=wrapper)
        login = self.site.wait_get("/login.html", 0)
        return "login=ann" in login.headers.get("cookie", "")

    def assert_one_line(self, program: harness.Program, *words: str) -> str:
        lines = [line for line in program.output().splitlines() if line.startswith("tessarin-")
                 or line.startswith("tessarin:")]
        self.assertEqual(len(lines), 1, f"not one line of the program's own:\n{program.output()}")
        for word in words:
            self.assertIn(word, lines[0])
        print(f"\n{lines[0]}")
        return lines[0]

    def data_folder(self, profile: harness.Profile) -> Path:
        return profile.root / "data" / "tessarin"

    def test_data_folder_under_a_regular_file(self):
        profile = self.new_profile()
        (profile.root / "data").rmdir()
        (profile.root / "data").write_text("not a folder")
        program = self.run_game(profile)
        self.assert_one_line(program, "data folder", "Not a directory", "will not be kept")

    def test_read_only_data_folder(self):
        profile = self.new_profile()
        data = profile.root / "data"
        wrapper = in_mount_namespace(f"mount --bind {shlex.quote(str(data))} "
                                     f"{shlex.quote(str(data))}\n"
                                     f"mount -o remount,bind,ro {shlex.quote(str(data))}")
        program = self.run_game(profile, wrapper)
        self.assert_one_line(program, "data folder", "Read-only file system", "will not be kept")

    def test_full_data_folder(self):
        profile = self.new_profile()
        data = shlex.quote(str(self.data_folder(profile)))
        self.data_folder(profile).mkdir()
        wrapper = in_mount_namespace(f"mount -t tmpfs -o size=256k tmpfs {data}\n"
                                     f"dd if=/dev/zero of={data}/filler bs=4k 2>/dev/null || true")
        program = self.run_game(profile, wrapper)
        self.assert_one_line(program, "data folder", "No space left on device", "will not be kept")

    def test_data_folder_of_someone_else(self):
        profile = self.new_profile()
        folder = self.data_folder(profile)
        folder.mkdir(mode=0o700)
        os.chown(folder, 65534, 65534)
        program = self.run_game(profile, WITHOUT_OVERRIDE)
        self.assert_one_line(program, "data folder", "Permission denied", "will not be kept")

    def test_cache_folder_under_a_regular_file_keeps_the_login(self):
        profile = self.new_profile()
        (profile.root / "cache").rmdir()
        (profile.root / "cache").write_text("not a folder")
        program = self.run_game(profile)
        line = self.assert_one_line(program, "cache folder", "Not a directory", "login is kept")
        temporary = line.split("using ", 1)[1].split(" instead", 1)[0]
        self.assertFalse(Path(temporary).exists(), "the run's cache folder outlived the run")
        self.assertTrue(self.login_kept(profile), "the login was lost")

    def test_unreadable_cookie_database_is_set_aside_for_a_fresh_one(self):
        profile = self.new_profile()
        folder = self.data_folder(profile)
        folder.mkdir()
        garbage = b"these are not the cookies you are looking for\n" * 100
        (folder / "cookies.sqlite").write_bytes(garbage)
        program = self.run_game(profile)
        self.assert_one_line(program, "cookie database", "moved to", "new one")
        aside = list(folder.glob("cookies.sqlite.unreadable-*"))
        self.assertEqual(len(aside), 1, f"not set aside: {list(folder.iterdir())}")
        self.assertEqual(aside[0].read_bytes(), garbage, "the old database was not kept as it was")
        with sqlite3.connect(folder / "cookies.sqlite") as db:
            self.assertIn("login", [row[0] for row in db.execute("SELECT name FROM moz_cookies")])
        self.assertTrue(self.login_kept(profile), "the login was lost")


if __name__ == "__main__":
    unittest.main()
