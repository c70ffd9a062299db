"""Nothing of the program outlives it: every way out ends the engine's processes with it within
a second, even when the game page is busy in an endless script."""

import os
import signal
import time
import unittest

import harness
from harness import wait_until

HOSTILE = f"http://{harness.HOST}:{harness.PORT}/hostile.html"
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
# Everything of the program is gone this soon after the way out was taken.
GONE_LIMIT = 1.0


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def busy(pid: int) -> bool:
    """Whether the process is running on a processor rather than waiting."""
    stat = harness.processes.stat(pid)
    return stat is not None and stat.state == "R"


class ExitProcessesTest(harness.E2ETestCase):

    def start_busy_game(self) -> harness.Program:
        self.site.scenario = link_scenario(f"client://loadgame|{HOSTILE}?spin")
        program = self.launch(67)
        self.assertIsNotNone(self.site.wait_report(
            lambda r: r["type"] == "load" and r["page"].startswith("/hostile.html")),
            f"the game page never loaded:\n{program.output()}")
        # The page spins from half a second after its load.
        web = wait_until(lambda: [p for p in program.named("WebKitWebProces") if busy(p)], 10, 0.1)
        self.assertTrue(web, "the game page's web process is not busy")
        names = [n.split(":", 1)[1] for n in program.command_names(program.tree())]
        self.assertIn("WebKitNetworkPr", names)
        return program

    def assert_all_gone(self, program: harness.Program, since: float, way: str) -> None:
        left = program.wait_all_gone(harness.EXIT_TIMEOUT)
        self.assertEqual(program.command_names(left), [], f"{way}: processes left behind")
        # wait_all_gone polls every 0.1 s: the figure is that precise.
        took = time.monotonic() - since
        print(f"\n{way}: every process gone {took:.2f} s after the way out")
        self.assertLess(took, GONE_LIMIT, f"{way}: the engine outlived the program")

    def test_signals(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                program = self.start_busy_game()
                os.kill(program.pid, sig)
                since = time.monotonic()
                self.assertEqual(program.wait_exit(), 0, program.output())
                self.assert_all_gone(program, since, sig.name)

    def test_close_button_and_yes(self):
        program = self.start_busy_game()
        close = (RESTORED["x"] + RESTORED["width"] - 2 - 5 - 15, RESTORED["y"] + 2 + 15)
        self.x.click(*close)
        self.assertTrue(wait_until(lambda: self.xserver.find_windows("^提示$"), 10, 0.1),
                        "no exit question")
        self.x.key("alt+y")
        since = time.monotonic()
        self.assertEqual(program.wait_exit(), 0)
        self.assert_all_gone(program, since, "close and Yes")

    def test_the_x_session_going_away(self):
        # A display of this test's own, which it takes away.
        self.xserver = harness.XServer()
        self.addCleanup(self.xserver.close)
        program = self.start_busy_game()
        self.xserver.proc.kill()
        since = time.monotonic()
        self.assertIsNotNone(program.wait_exit(), "the program outlived its display")
        self.assert_all_gone(program, since, "display gone")


if __name__ == "__main__":
    unittest.main()
