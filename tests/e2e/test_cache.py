"""The cache purge of the game menu, and the clear-cache dialog.

A partner's game page on a second server of the test's own sets a cookie, stores a value in
local storage and loads a script the engine may cache for a day. After the purge the cookie
and the stored value are still there, and the script is fetched from the server again.
"""

import http.server
import json
import os
import re
import threading
import time
import unittest

import harness
from harness import wait_until

# The program says at debug level how many records of the engine's store it walked.
os.environ["G_MESSAGES_DEBUG"] = "tessarin"

GAME_PORT = 18767
GAME = f"http://localhost:{GAME_PORT}/purge.html"
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
INSIDE = (RESTORED["x"] + 700, RESTORED["y"] + 400)
WALKED = re.compile(r"website data: (\d+) records walked")

PAGE = b"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Purge</title>
<script src="/cached.js"></script>
</head><body style="background:#1a6a3a">
<script>
if (!localStorage.getItem("kept")) localStorage.setItem("kept", "yes");
fetch("/report", {method: "POST", body: JSON.stringify({
  stored: localStorage.getItem("kept"), cookie: document.cookie, script: window.cachedScript})});
</script>
</body></html>"""


class GameServer:
    """The game's own server: the page (never cached), the cacheable script, the reports."""

    def __init__(self) -> None:
        self.lock = threading.Condition()
        self.script_fetches = 0
        self.page_cookies: list[str] = []
        self.reports: list[dict] = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, format, *args):  # noqa: A002 - base class signature
                pass

            def do_GET(self):  # noqa: N802 - base class naming
                path = self.path.split("?")[0]
                if path == "/purge.html":
                    with server.lock:
                        server.page_cookies.append(self.headers.get("Cookie", ""))
                    self.answer(PAGE, "text/html; charset=utf-8",
                                [("Cache-Control", "no-store"),
                                 ("Set-Cookie", "purge=kept; Max-Age=86400; Path=/")])
                elif path == "/cached.js":
                    with server.lock:
                        server.script_fetches += 1
                    self.answer(b"window.cachedScript = 'loaded';", "text/javascript",
                                [("Cache-Control", "public, max-age=86400")])
                else:
                    self.answer(b"", "text/plain", [("Cache-Control", "no-store")], 404)

            def do_POST(self):  # noqa: N802 - base class naming
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                with server.lock:
                    server.reports.append(json.loads(body))
                    server.lock.notify_all()
                self.answer(b"", "text/plain", [("Cache-Control", "no-store")], 204)

            def answer(self, body, ctype, headers, code=200):
                self.send_response(code)
                self.send_header("Content-Type", ctype)
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", GAME_PORT), Handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def wait_report(self, count: int, timeout: float = 20.0) -> dict | None:
        with self.lock:
            self.lock.wait_for(lambda: len(self.reports) >= count, timeout)
            return self.reports[count - 1] if len(self.reports) >= count else None

    def close(self) -> None:
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(5)


class CachePurgeTest(harness.E2ETestCase):

    def setUp(self) -> None:
        super().setUp()
        self.game = GameServer()
        self.addCleanup(self.game.close)

    def walked(self, program) -> list[int]:
        return [int(n) for n in WALKED.findall(program.log.read_text(errors="replace"))]

    def test_the_menu_purge_keeps_cookies_and_storage_and_empties_the_cache(self):
        # The login page leaves a cookie of its own: its site's record holds nothing else.
        self.site.scenario = (
            "document.cookie = 'login=ann; path=/; max-age=31536000';"
            "addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = 'client://loadgame|{GAME}'; document.body.appendChild(a); a.click(); }});")
        program = self.launch(67)
        first = self.game.wait_report(1)
        self.assertIsNotNone(first, f"the game page never reported:\n{program.output()}")
        self.assertEqual(first["script"], "loaded")
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        window = windows[0]
        self.assertTrue(wait_until(lambda: self.xserver.geometry(window)["x"] == RESTORED["x"],
                                   10, 0.1))

        # The script is cacheable: a refresh takes it from the cache.
        self.x.click(*INSIDE)
        self.x.key("F5")
        second = self.game.wait_report(2)
        self.assertIsNotNone(second, "F5 did not load the game page again")
        self.assertEqual(second["script"], "loaded")
        self.assertEqual(self.game.script_fetches, 1, "the script was not taken from the cache")

        # The menu's 清理缓存 (its third item) purges at once, without asking.
        menu_button = (RESTORED["x"] + RESTORED["width"] - 2 - 5 - 124 + 15, RESTORED["y"] + 17)
        self.x.click(*menu_button)
        self.assertTrue(self.x.wait_menu(), "the menu button opened no menu")
        self.x.key("Down", "Down", "Down", "Return")
        walked = wait_until(lambda: self.walked(program), 10, 0.1)
        self.assertTrue(walked, f"no purge ran:\n{program.output()}")
        # Two records: the game's site (cookie, storage, cache) and the login page's site,
        # which holds only its cookie and counts all the same.
        self.assertEqual(walked, [2])
        self.assertFalse(self.xserver.find_windows("^提示$"), "the purge asked something")

        self.x.click(*INSIDE)
        self.x.key("F5")
        third = self.game.wait_report(3)
        self.assertIsNotNone(third, "F5 did not load the game page after the purge")
        self.assertEqual(third["script"], "loaded")
        self.assertEqual(self.game.script_fetches, 2,
                         f"the cached script survived the purge:\n{program.output()}")
        self.assertEqual(third["stored"], "yes", "local storage went with the cache")
        self.assertIn("purge=kept", third["cookie"], "the cookie went with the cache")
        self.assertIn("purge=kept", self.game.page_cookies[-1])
        self.assertEqual(program.proc.poll(), None)

    def test_the_clear_cache_dialog(self):
        program = self.launch("cleancache")

        def dialog():
            # The toolkit's own helper windows may carry the title too: the dialog is the one
            # that shows something.
            shown = [self.xserver.geometry(w) for w in self.xserver.find_windows("^清理缓存$")]
            return [g for g in shown if g["mapped"] and g["width"] > 100]
        dialogs = wait_until(dialog, 10, 0.1)
        self.assertTrue(dialogs, f"no clear-cache dialog:\n{program.output()}")
        geometry = dialogs[0]
        self.assertEqual((geometry["width"], geometry["height"]), (330, 337))
        left, top = geometry["x"], geometry["y"]
        time.sleep(0.5)
        self.screenshot("dialog", self.xserver.grab().crop((left, top, left + 330, top + 337)))

        # Tick the browser cache, then type the word with a space after it: the button stays
        # locked and nothing is purged.
        self.x.click(left + 23 + 8, top + 32 + 8)
        self.x.click(left + 24 + 80, top + 160 + 13)
        self.x.type("yes ")
        button = (left + 191 + 60, top + 156 + 17)
        self.x.click(*button)
        time.sleep(1.0)
        self.assertEqual(self.walked(program), [], "a locked button purged")

        # Without the space the word unlocks the button; a click purges and adds both lines.
        self.x.key("BackSpace")
        self.x.click(*button)
        self.assertTrue(wait_until(lambda: self.walked(program), 10, 0.1),
                        f"the button did not purge:\n{program.output()}")
        time.sleep(0.5)
        self.screenshot("dialog-cleaned",
                        self.xserver.grab().crop((left, top, left + 330, top + 337)))
        self.assertEqual(program.proc.poll(), None)

    def test_the_dialog_empties_the_program_s_copies_of_the_login_page_s_script_files(self):
        # The login page's report.js, cacheable for once: the launcher keeps a copy on disk.
        self.site.add_header("/report.js", "Cache-Control", "max-age=86400")
        profile = self.new_profile()
        copies = profile.root / "cache" / "tessarin" / "routed-scripts"
        program = self.launch("cleancache", profile=profile)
        self.assertTrue(wait_until(lambda: list(copies.glob("*")), 10, 0.1),
                        f"no copy of the login page's script was kept:\n{program.output()}")
        dialogs = wait_until(lambda: [g for g in (self.xserver.geometry(w) for w in
                                                  self.xserver.find_windows("^清理缓存$"))
                                      if g["mapped"] and g["width"] > 100], 10, 0.1)
        self.assertTrue(dialogs, f"no clear-cache dialog:\n{program.output()}")
        left, top = dialogs[0]["x"], dialogs[0]["y"]
        self.x.click(left + 23 + 8, top + 32 + 8)
        self.x.click(left + 24 + 80, top + 160 + 13)
        self.x.type("yes")
        self.x.click(left + 191 + 60, top + 156 + 17)
        self.assertTrue(wait_until(lambda: self.walked(program), 10, 0.1),
                        f"the button did not purge:\n{program.output()}")
        self.assertTrue(wait_until(lambda: not list(copies.glob("*")), 5, 0.1),
                        f"the copies survived the purge: {list(copies.glob('*'))}")
        self._stop_programs()
        self._programs.clear()

        # The next start asks the site for the file again.
        after = self.site.last_seq()
        self.launch(67, profile=profile)
        self.assertIsNotNone(self.site.wait_get("/report.js", 5, after))


if __name__ == "__main__":
    unittest.main()
