"""Every way out keeps the login: one start, log in, leave cycle per way, each followed by a
start that must send the login cookie. bench/login_cycles.py runs the long series."""

import unittest

import harness
from testkit import login_cycles

# The ways that end the program in order, through its own exit.
ORDERLY = ("close-button", "close-yes", "tray-quit", "wm-close", "wm-close-launcher", "sigterm",
           "sighup", "sigint")


class LoginCyclesTest(unittest.TestCase):

    def test_every_way_out_keeps_the_login(self):
        cycles = login_cycles.LoginCycles(harness.program_binary(67),
                                          harness.screenshot_dir() / "login-cycles")
        self.addCleanup(cycles.close)
        results = cycles.run(len(login_cycles.WAYS))
        report = "\n".join(map(login_cycles.describe, results)) + "\n" + login_cycles.summary(results)
        print(report)
        self.assertEqual([r.way for r in results if r.error], [], report)
        self.assertEqual([r.way for r in results if r.kept is not True], [], report)
        self.assertEqual([(r.way, r.exit_code) for r in results
                          if r.way in ORDERLY and r.exit_code != 0], [], report)


if __name__ == "__main__":
    unittest.main()
