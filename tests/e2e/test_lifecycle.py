"""Starting the program, ending it with its close button, and what survives into the next
start."""

import email.utils
import time
import unittest
from pathlib import Path

import harness
from harness import window_to_screen

CLOSE_BUTTON = window_to_screen(1050 + 18, 60 + 18)


class LifecycleTest(harness.E2ETestCase):

    def close_and_wait(self, program: harness.Program) -> None:
        self.x.click(*CLOSE_BUTTON)
        code = program.wait_exit(harness.EXIT_TIMEOUT)
        self.assertEqual(code, 0, "the program did not end with exit code 0 after its close button"
                         f" was clicked:\n{program.output()}")
        left = program.wait_all_gone(harness.EXIT_TIMEOUT)
        self.assertEqual(program.command_names(left), [], "processes left behind")

    def test_close_button_ends_the_program_and_its_engine(self):
        program = self.launch(67)
        names = [name.split(":", 1)[1] for name in program.command_names(program.tree())]
        # The engine runs in helper processes; they must be part of what ends.
        self.assertIn("WebKitNetworkPr", names)
        self.assertIn("WebKitWebProces", names)
        self.close_and_wait(program)
        self.assertEqual(self.x.find_windows("^Tessarin$"), [])
        # Nothing of the launcher is left on screen: the bare root shows where it was.
        self.wait_pixels("closed", {harness.window_to_screen(*p): harness.ROOT_COLOUR
                                    for p in [(100, 400), (500, 620), (700, 400), (1068, 78)]})

    def test_without_a_gpu_the_program_loads_no_gl_driver(self):
        drm = Path("/sys/class/drm")
        drivers = [(node / "device" / "driver").resolve().name for node in drm.glob("renderD*")
                   if (node / "device" / "driver").exists()] if drm.is_dir() else []
        if any(driver not in ("vgem", "vkms") for driver in drivers):
            self.skipTest(f"this machine has a GPU ({drivers})")
        program = self.launch(67)
        self.wait_pixels("drawn without a GL driver",
                         {harness.page_to_screen(300, 100): harness.PAGE_BACKGROUND})
        maps = Path(f"/proc/{program.pid}/maps").read_text()
        # The engine's GL dispatch is there, with no driver behind it; the toolkit's GLX is not.
        self.assertTrue("libEGL.so" in maps, "the engine's GL was not found: the check proves nothing")
        for driver in ("libGLX_mesa", "libEGL_mesa", "_dri.so", "libLLVM"):
            self.assertFalse(driver in maps, f"{driver} was loaded into the program without a GPU")
        # The switches were the program's own: the page's process, started later, has its
        # driver, and neither process inherited them.
        pages = program.named("WebKitWebProces")
        self.assertTrue(pages, "no page process")
        self.assertTrue(any("_dri.so" in Path(f"/proc/{pid}/maps").read_text() for pid in pages),
                        "the page process found no GL driver")
        for pid in pages + program.named("WebKitNetworkPr"):
            environment = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
            self.assertFalse([v for v in environment
                              if v.startswith((b"GDK_GL=", b"__EGL_VENDOR_LIBRARY"))],
                             f"process {pid} inherited the program's GL switches")

    def test_login_cookie_survives_a_restart(self):
        profile = self.new_profile()
        expires = email.utils.formatdate(time.time() + 365 * 24 * 3600, usegmt=True)
        self.site.add_header("/login.html", "Set-Cookie",
                             f"tessarin_login=player-4711; Path=/; Expires={expires}")
        first = self.launch(67, profile)
        login = self.site.wait_get("/login.html", 0)
        self.assertNotIn("tessarin_login", login.headers.get("cookie", ""), "the profile was not fresh")
        loaded = self.site.wait_report(lambda r: r["type"] == "load")
        self.assertIn("tessarin_login=player-4711", loaded["cookie"], "the page did not get its cookie")
        self.close_and_wait(first)
        self.assertTrue((profile.root / "data" / "tessarin" / "cookies.sqlite").is_file(),
                        "no cookie store in $XDG_DATA_HOME/tessarin")

        self.site.reset()  # the second start sets no cookie: what it sends was kept
        self.launch(67, profile)
        login = self.site.wait_get("/login.html", 0)
        self.assertIn("tessarin_login=player-4711", login.headers.get("cookie", ""),
                      f"the login page was asked for without the cookie: {login.headers}")


if __name__ == "__main__":
    unittest.main()
