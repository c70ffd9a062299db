"""The program's desktop shortcut: written once, on the first start, to the desktop directory
that user-dirs.dirs names; never replacing a file or writing through a link."""

import os
import unittest
from pathlib import Path

import harness

# The desktop directory has another name than ~/Desktop here, as in many languages.
DESKTOP_NAME = "Schreibtisch"


def make_desktop(profile: harness.Profile) -> Path:
    desktop = profile.root / "home" / DESKTOP_NAME
    desktop.mkdir()
    (profile.root / "config" / "user-dirs.dirs").write_text(
        f'XDG_DESKTOP_DIR="$HOME/{DESKTOP_NAME}"\n')
    return desktop


def listing(folder: Path) -> list[str]:
    return sorted(p.name for p in folder.iterdir()) if folder.exists() else []


class ShortcutTest(harness.E2ETestCase):

    def start_and_stop(self, channel: int, profile: harness.Profile) -> None:
        # The shortcut step runs before the window shows: once the login page is there, it is done.
        program = self.launch(channel, profile)
        program.stop()

    def assert_nothing_in_menu_or_autostart(self, profile: harness.Profile) -> None:
        self.assertEqual(listing(profile.root / "data" / "applications"), [])
        self.assertEqual(listing(profile.root / "config" / "autostart"), [])

    def test_first_start_writes_the_entry_and_the_second_nothing(self):
        profile = self.new_profile()
        desktop = make_desktop(profile)
        binary = harness.program_binary(67).resolve()
        self.start_and_stop(67, profile)

        self.assertEqual(listing(desktop), [f"{binary.name}.desktop"])
        entry = desktop / f"{binary.name}.desktop"
        text = entry.read_text()
        lines = text.splitlines()
        self.assertEqual(lines[0], "[Desktop Entry]")
        for line in ("Type=Application", f"Name={binary.name}", f"Comment={desktop.resolve()}",
                     f'Exec="{binary}"', "Terminal=false"):
            self.assertIn(line, lines)
        self.assertTrue([l for l in lines if l.startswith("Icon=")], text)
        self.assertTrue(os.access(entry, os.X_OK), "the entry is not executable")
        self.assert_nothing_in_menu_or_autostart(profile)

        before = entry.stat()
        self.start_and_stop(67, profile)
        after = entry.stat()
        self.assertEqual(listing(desktop), [f"{binary.name}.desktop"])
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
        self.assertEqual(entry.read_text(), text)

    def test_a_planted_link_is_left_alone(self):
        profile = self.new_profile()
        desktop = make_desktop(profile)
        victim = profile.root / "victim"
        victim.write_text("precious")
        link = desktop / f"{harness.program_binary(67).name}.desktop"
        link.symlink_to(victim)
        self.start_and_stop(67, profile)
        self.assertTrue(link.is_symlink())
        self.assertEqual(os.readlink(link), str(victim))
        self.assertEqual(victim.read_text(), "precious")
        self.assertEqual(listing(desktop), [link.name])

    def test_channel_116_names_it_after_the_game(self):
        profile = self.new_profile()
        desktop = make_desktop(profile)
        self.start_and_stop(116, profile)
        self.assertEqual(listing(desktop), ["Tessarin.desktop"])
        self.assertIn("Name=Tessarin", (desktop / "Tessarin.desktop").read_text().splitlines())

    def test_without_a_desktop_directory_nothing_is_written(self):
        profile = self.new_profile()
        self.start_and_stop(67, profile)
        # ~/Desktop is where GLib looks without user-dirs.dirs; nothing creates it.
        self.assertNotIn("Desktop", listing(profile.root / "home"))
        self.assert_nothing_in_menu_or_autostart(profile)


if __name__ == "__main__":
    unittest.main()
