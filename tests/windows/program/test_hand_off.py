#!/usr/bin/env python3
"""The Windows program under Wine, end to end: the hand-off from the launcher to the game window.

Channel 0's launcher shows the address box. The test types a marked address into it with real X
input and presses the box's button: the launcher's browser control raises BeforeNavigate2 with the
address as typed, the launcher hands the game over, hides for good, and the game window, shown in
its place, asks the test's own server for the game page. Wine draws no page here, so the request
reaching the server and the windows on the display are what the test reads.

    test_hand_off.py PROGRAM.exe WINE64
"""

import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

LAUNCHER_AT = (360, 125)  # the launcher opens where it was designed to
LAUNCHER_SIZE = (1134, 691)
ADDRESS_BOX = (120 + 100, 584 + 10)  # a point inside it, in the launcher
GO_BUTTON = (492 + 46, 582 + 12)
GAME_SIZE = (1280, 800)


class GamePages(http.server.BaseHTTPRequestHandler):
    requests = []

    def do_GET(self):
        GamePages.requests.append(self.path)
        body = b"<!doctype html><title>game</title><p>game</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def visible_windows(env):
    """(width, height, x, y) of every mapped top-level window of the display."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tessarin$"],
                         env=env, capture_output=True, text=True).stdout.split()
    windows = []
    for window in out:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        windows.append((int(values["WIDTH"]), int(values["HEIGHT"]), int(values["X"]),
                        int(values["Y"])))
    return windows


def wait_for(what, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if what():
            return True
        time.sleep(0.25)
    return what()


def main():
    program, wine = sys.argv[1], sys.argv[2]
    wineserver = os.path.join(os.path.dirname(wine), "wineserver")
    work = tempfile.mkdtemp(prefix="tessarin-wine-hand-off-")
    env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEARCH="win64",
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    for name in ("LC_ALL", "LC_CTYPE", "LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), GamePages)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    xvfb = program_process = None
    try:
        # The prefix is made without a display, where it would show Wine's set-up dialog.
        subprocess.run([wine, "wineboot", "--init"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([wineserver, "-w"], env=env, check=True)
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1600x1000x24", "-nolisten", "tcp"], pass_fds=[write_end],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as displayfd:
            env["DISPLAY"] = ":" + displayfd.readline().strip()

        program_process = subprocess.Popen([wine, program], env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
        launcher = (*LAUNCHER_SIZE, *LAUNCHER_AT)
        assert wait_for(lambda: launcher in visible_windows(env), 60), \
            f"the launcher never showed: {visible_windows(env)}"
        time.sleep(1)

        def click(point):
            subprocess.run(["xdotool", "mousemove", str(LAUNCHER_AT[0] + point[0]),
                            str(LAUNCHER_AT[1] + point[1]), "click", "1"], env=env, check=True)

        game_path = f"/game.html?from=wine"
        address = f"client://loadgame|http://127.0.0.1:{server.server_port}{game_path}"
        click(ADDRESS_BOX)
        subprocess.run(["xdotool", "key", "ctrl+a"], env=env, check=True)
        subprocess.run(["xdotool", "type", "--delay", "20", address], env=env, check=True)
        click(GO_BUTTON)

        assert wait_for(lambda: game_path in GamePages.requests, 30), \
            f"the game page was never asked for; the server saw {GamePages.requests}"
        shown = lambda: [w for w in visible_windows(env) if (w[0], w[1]) == GAME_SIZE]
        assert wait_for(shown, 15), f"no game window: {visible_windows(env)}"
        assert wait_for(lambda: launcher not in visible_windows(env), 5), \
            "the launcher stayed on screen after the hand-off"
        assert program_process.poll() is None, "the program ended"
        print(f"hand-off under Wine: the game window {shown()[0]} asked for {game_path}")
    finally:
        if program_process:
            program_process.kill()
        subprocess.run([wineserver, "-k"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if xvfb:
            xvfb.kill()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
