"""The tray icon: a StatusNotifierItem where the desktop runs a watcher, the XEmbed icon where
only an XEmbed tray runs, and a window that is never hidden to an icon nobody shows."""

import subprocess
import time
import unittest

from PIL import Image

import harness
from harness import wait_until
from testkit.tray_host import SessionBus, Watcher

GAME = f"http://{harness.HOST}:{harness.PORT}/game.html"
ART = harness.REPO / "assets" / "game"
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
INSIDE = (RESTORED["x"] + 700, RESTORED["y"] + 400)
# The moon of the tray picture.
MOON = (255, 236, 180)


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def argb(picture: Image.Image) -> bytes:
    """A picture as a StatusNotifierItem's pixmap carries it: ARGB, network byte order."""
    return b"".join(bytes((255, r, g, b)) for r, g, b in picture.convert("RGB").getdata())


class TrayTest(harness.E2ETestCase):

    def start_game(self, profile=None):
        self.site.scenario = ("document.cookie = 'login=ann; path=/; max-age=31536000';"
                              + link_scenario(f"client://loadgame|{GAME}?server=7"))
        program = self.launch(67, profile=profile)
        self.assertIsNotNone(self.site.wait_get("/game.html"), program.output())
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertEqual(len(windows), 1)
        window = windows[0]
        self.assertTrue(wait_until(lambda: self.xserver.geometry(window)["x"] == RESTORED["x"],
                                   10, 0.1))
        # The keyboard goes to the game window.
        self.x.click(*INSIDE)
        return program, window

    def mapped(self, window: int) -> bool:
        return self.xserver.geometry(window)["mapped"]

    def wait_mapped(self, window: int, mapped: bool, what: str) -> None:
        self.assertTrue(wait_until(lambda: self.mapped(window) == mapped, 10, 0.1), what)

    def private_bus(self, profile, host: bool = True) -> Watcher:
        bus = SessionBus(profile.root / "runtime")
        self.addCleanup(bus.close)
        watcher = Watcher(bus, host)
        self.addCleanup(watcher.close)
        return watcher

    def test_status_notifier_item_on_a_desktop_with_a_watcher(self):
        profile = self.new_profile()
        watcher = self.private_bus(profile)
        program, window = self.start_game(profile)
        self.assertEqual(watcher.live_items(), [], "the icon is shown before anything hid")

        # F9 hides the window to a registered item with the program's picture in every size.
        self.x.key("F9")
        item = watcher.wait_item()
        self.assertIsNotNone(item, f"F9 registered no item:\n{program.output()}")
        self.wait_mapped(window, False, "F9 did not hide the game window")
        pixmaps = watcher.item_property(item, "IconPixmap")
        sizes = {(w, h): bytes(data) for w, h, data in pixmaps}
        self.assertEqual(sorted(sizes), [(16, 16), (32, 32), (48, 48)])
        for n, name in ((16, "tray.png"), (32, "tray-32.png"), (48, "tray-48.png")):
            self.assertEqual(sizes[(n, n)], argb(Image.open(ART / name)), name)
        self.assertEqual(watcher.item_property(item, "Status"), "Active")
        self.assertFalse(watcher.item_property(item, "ItemIsMenu"))

        # The left click (Activate) brings the window back and the item leaves.
        watcher.activate(item)
        self.wait_mapped(window, True, "Activate did not bring the window back")
        self.assertTrue(watcher.wait_no_item(), "the item stayed after the window came back")

        # The exported menu: 退出 above 打开, and 打开 shows the window.
        self.x.click(*INSIDE)
        self.x.key("F9")
        item = watcher.wait_item()
        self.assertIsNotNone(item)
        path, items = watcher.menu(item)
        self.assertEqual([(p["label"], p["visible"]) for _, p in items],
                         [("退出", True), ("打开", True)])
        watcher.click_menu_item(item, path, items[1][0])
        self.wait_mapped(window, True, "打开 did not bring the window back")
        self.assertTrue(watcher.wait_no_item())

        # 退出 ends the program with exit code 0, and the login is kept.
        self.x.click(*INSIDE)
        self.x.key("F9")
        item = watcher.wait_item()
        path, items = watcher.menu(item)
        try:
            watcher.click_menu_item(item, path, items[0][0])
        except Exception:  # noqa: BLE001 - the program may be gone before its answer arrives
            pass
        self.assert_ended_keeping_login(program, profile, "退出")

    def test_the_icon_follows_the_watcher(self):
        # The bus is there from the start, its watcher comes and goes while the window is hidden.
        profile = self.new_profile()
        bus = SessionBus(profile.root / "runtime")
        self.addCleanup(bus.close)
        tray = self.xembed_tray()
        program, window = self.start_game(profile)
        self.x.key("F9")
        self.wait_mapped(window, False, "F9 did not hide the game window")
        self.assertTrue(self.tray_shows_icon(tray, True), "no XEmbed icon without a watcher")

        watcher = Watcher(bus)
        item = watcher.wait_item()
        self.assertIsNotNone(item, f"no item once the watcher came:\n{program.output()}")
        self.assertTrue(self.tray_shows_icon(tray, False), "the XEmbed icon stayed as well")

        watcher.close()
        self.assertTrue(self.tray_shows_icon(tray, True), "no XEmbed icon after the watcher left")
        self.click_tray_icon(tray)
        self.wait_mapped(window, True, "a click on the XEmbed icon did not bring the window back")

    # The XEmbed tray

    def xembed_tray(self):
        proc = self.xserver.spawn(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
             "--width", "120", "--heighttype", "pixel", "--height", "32", "--SetDockType",
             "false", "--SetPartialStrut", "false", "--transparent", "false", "--tint",
             "0x202020", "--iconspacing", "4"], self.logs / "trayer.log")
        self.addCleanup(lambda: (proc.terminate(), proc.wait(5)))
        windows = wait_until(lambda: self.tray_windows(), 10, 0.1)
        self.assertTrue(windows, "trayer did not start")
        return windows[0]

    def tray_windows(self) -> list[int]:
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "trayer"],
                                env=self.xserver.env, capture_output=True, text=True, timeout=30)
        return [int(w) for w in result.stdout.split()]

    def tray_icon_point(self, tray: int) -> tuple[int, int]:
        """Where the tray shows the program's icon: around its moon."""
        geometry = self.xserver.geometry(tray)
        image = self.xserver.grab()
        points = [(x, y) for x in range(geometry["x"], geometry["x"] + geometry["width"])
                  for y in range(geometry["y"], geometry["y"] + geometry["height"])
                  if harness.colour_near(image.getpixel((x, y)), MOON, 30)]
        self.assertTrue(points, "the tray shows no icon")
        return (sum(x for x, _ in points) // len(points), sum(y for _, y in points) // len(points))

    def tray_shows_icon(self, tray: int, shown: bool) -> bool:
        """Waits for the tray to show the program's picture (its pale moon), or no longer."""
        geometry = self.xserver.geometry(tray)
        box = (geometry["x"], geometry["y"], geometry["x"] + geometry["width"],
               geometry["y"] + geometry["height"])

        def has_moon(image: Image.Image) -> bool:
            colours = image.crop(box).getcolors(1 << 16) or []
            return any(harness.colour_near(c, MOON, 30) for _, c in colours)
        ok, _ = self.xserver.wait_image(lambda im: has_moon(im) == shown, 10)
        return ok

    def click_tray_icon(self, tray: int, button: int = 1) -> None:
        # The icon is drawn a moment after the tray took it in.
        self.assertTrue(self.tray_shows_icon(tray, True), "the tray shows no icon")
        self.x.click(*self.tray_icon_point(tray), button=button)

    def test_xembed_icon_without_a_watcher(self):
        tray = self.xembed_tray()
        program, window = self.start_game()
        self.x.key("F9")
        self.wait_mapped(window, False, "F9 did not hide the game window")
        self.assertTrue(self.tray_shows_icon(tray, True), "the tray shows no icon")
        x, y = self.tray_icon_point(tray)
        self.screenshot("xembed-icon",
                        self.xserver.grab().crop((x - 60, y - 30, x + 60, y + 30)).resize((480, 240)))

        # A left click brings the window back and the icon goes.
        self.click_tray_icon(tray)
        self.wait_mapped(window, True, "a click on the icon did not bring the window back")

        # The right button opens 退出 above 打开; 打开 shows the window.
        self.x.click(*INSIDE)
        self.x.key("F9")
        self.wait_mapped(window, False, "F9 did not hide the game window")
        self.click_tray_icon(tray, button=3)
        self.assertTrue(self.x.wait_menu(), "the icon's right button opened no menu")
        self.screenshot("xembed-menu")
        self.x.key("Down", "Down", "Return")
        self.wait_mapped(window, True, "打开 did not bring the window back")

        # 退出 ends the program with exit code 0.
        self.x.click(*INSIDE)
        self.x.key("F9")
        self.wait_mapped(window, False, "F9 did not hide the game window")
        self.click_tray_icon(tray, button=3)
        self.assertTrue(self.x.wait_menu(), "the icon's right button opened no menu")
        self.x.key("Down", "Return")
        self.assertTrue(wait_until(lambda: program.proc.poll() is not None, 15, 0.1),
                        "退出 did not end the program")
        self.assertEqual(program.proc.returncode, 0)

    def test_nowhere_to_show_the_icon_keeps_the_window(self):
        program, window = self.start_game()
        self.x.key("F9")
        time.sleep(1.0)
        self.assertTrue(self.mapped(window), "F9 hid the window with no tray to bring it back")
        # The menu's 隐藏/显示 (the second item) does the same.
        menu_button = (RESTORED["x"] + RESTORED["width"] - 2 - 5 - 124 + 15,
                       RESTORED["y"] + 2 + 15)
        self.x.click(*menu_button)
        self.assertTrue(self.x.wait_menu(), "the menu button opened no menu")
        self.screenshot("game-menu")
        self.x.key("Down", "Down", "Return")
        time.sleep(1.0)
        self.assertTrue(self.mapped(window), "隐藏/显示 hid the window with no tray")
        self.assertEqual(program.proc.poll(), None)

    def test_a_watcher_without_a_host_is_no_place_for_the_icon(self):
        profile = self.new_profile()
        watcher = self.private_bus(profile, host=False)
        _, window = self.start_game(profile)
        self.x.key("F9")
        time.sleep(1.0)
        self.assertTrue(self.mapped(window))
        self.assertEqual(watcher.live_items(), [])


if __name__ == "__main__":
    unittest.main()
