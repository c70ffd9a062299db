#!/usr/bin/python3
"""No login lost on any way out: N start, log in, leave cycles spread over every way the program
can end (its close buttons, the tray's 退出, the window manager's close, SIGTERM, SIGHUP, SIGINT,
the X server going away, SIGKILL 0.3 s after the login), each followed by a start that must send
the login cookie. See tools/testkit/login_cycles.py for the ways and the cycle.

    /usr/bin/python3 bench/login_cycles.py [--cycles 50] [--program PATH] [--logs DIR]

The program is the end-to-end tests' channel 67 build (its login page is the e2e site on
127.0.0.1:18765), by default the one in build/release. The script moves into a network namespace
of its own first (as root), so it can run beside the tests. Exits non-zero
when a login was lost or a cycle failed.
"""

from __future__ import annotations

import argparse
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "tools"))

from run import private_network  # noqa: E402 - the bench's own
from testkit import login_cycles  # noqa: E402 - found through the line above
from testkit.program_run import e2e_program, own_the_runs  # noqa: E402


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cycles", type=int, default=50)
    parser.add_argument("--program", type=Path, default=e2e_program(67))
    parser.add_argument("--logs", type=Path, default=None,
                        help="where the program's output of every start is kept")
    parser.add_argument("--shared-network", action="store_true",
                        help="stay in the machine's network namespace")
    args = parser.parse_args()
    if not args.program.is_file():
        parser.error(f"no program at {args.program}: cmake --build --preset release")
    if not args.shared_network and not private_network():
        print("login_cycles: could not get a network namespace of our own (needs root); "
              "pass --shared-network to run in the machine's", file=sys.stderr)
        return 2

    own_the_runs()
    began = time.monotonic()
    cycles = login_cycles.LoginCycles(args.program.resolve(), args.logs,
                                      progress=lambda line: print(line, flush=True))
    try:
        results = cycles.run(args.cycles)
    finally:
        cycles.close()
    print(login_cycles.summary(results))
    print(f"{time.monotonic() - began:.0f} s in all")
    lost = [r for r in results if r.kept is not True or r.error]
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
