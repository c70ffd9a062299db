"""The launcher's four link buttons: pop-ups opened by the login page, addresses handed to the
user's default browser, and the forum that replaces the login page."""

import os
import stat
import unittest
from pathlib import Path

import harness
from harness import SITE, window_to_screen

# The centres of the website, recharge, service and forum buttons, in window coordinates.
BUTTONS = {"website": (513, 149), "recharge": (659, 149), "service": (806, 149),
           "forum": (953, 150)}
POPUP_FEATURES = "channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes"

# The login page reports every window.open call instead of opening a window.
REPORT_WINDOW_OPEN = """
window.open = function (url, name, features) {
  reportToServer({type: "open", url: url, name: name, features: features,
                  args: arguments.length});
  return null;
};
"""


def install_default_browser(profile: harness.Profile) -> Path:
    """Makes a recording program the profile's default handler for http addresses; returns the
    file it writes every address it is started with to, one a line."""
    record = profile.root / "handled.txt"
    handler = profile.root / "record-address"
    handler.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{record}'\n")
    handler.chmod(handler.stat().st_mode | stat.S_IXUSR)
    applications = profile.root / "data" / "applications"
    applications.mkdir(parents=True)
    (applications / "e2e-browser.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=E2E browser\n"
        f"Exec={handler} %u\nMimeType=x-scheme-handler/http;\n")
    (profile.root / "config" / "mimeapps.list").write_text(
        "[Default Applications]\nx-scheme-handler/http=e2e-browser.desktop\n")
    return record


def handled(record: Path) -> list[str]:
    return record.read_text().splitlines() if record.exists() else []


class LinkButtonsTest(harness.E2ETestCase):

    def click_button(self, name: str) -> None:
        self.x.click(*window_to_screen(*BUTTONS[name]))

    def test_popup_links_call_window_open_in_the_page(self):
        self.site.scenario = REPORT_WINDOW_OPEN
        self.launch(67)
        for name in BUTTONS:
            with self.subTest(name):
                after = self.site.last_seq()
                # Every click asks again: two clicks, two calls.
                for _ in range(2):
                    self.click_button(name)
                    opened = self.site.wait_report(lambda r: r["type"] == "open", after=after)
                    self.assertIsNotNone(opened, f"{name}: the page never called window.open")
                    after = self.site.last_seq()
                    self.assertEqual(opened, {
                        "type": "open", "url": f"{SITE}/{name}.html", "name": "_blank",
                        "features": POPUP_FEATURES, "args": 3, "page": "/login.html"})
        self.screenshot("after-popups")

    def test_shell_links_reach_the_default_browser(self):
        profile = self.new_profile()
        record = install_default_browser(profile)
        self.launch(121, profile, login_route="/login.html")
        expected = []
        for name in ("website", "recharge", "service", "website"):
            self.click_button(name)
            expected.append(f"{SITE}/{name}.html")
            got = harness.wait_until(lambda: len(handled(record)) >= len(expected) and
                                     handled(record), harness.START_TIMEOUT)
            self.assertEqual(got, expected, "the default browser got other addresses")
        # The launcher itself stays on its login page.
        self.assertIsNone(self.site.wait_get("/website.html", 1))

    def test_forum_replaces_the_login_page(self):
        self.launch(121)
        after = self.site.last_seq()
        self.click_button("forum")
        self.assertIsNotNone(self.site.wait_get("/forum.html", harness.START_TIMEOUT, after),
                             "the forum was never asked for")
        loaded = self.site.wait_report(lambda r: r["type"] == "load", after=after)
        self.assertIsNotNone(loaded, "the forum did not load in the launcher")
        self.assertEqual(loaded["page"], "/forum.html")
        # It shows in the launcher's frame where the login page was.
        self.wait_pixels("forum", {harness.page_to_screen(100, 80): (0xE0, 0xA0, 0x20)})


if __name__ == "__main__":
    unittest.main()
