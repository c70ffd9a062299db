"""The game page loads as it would in a browser: its script files come from the engine's disk
cache on the next start, carry the Referer a CDN checks, and report their errors in full; the
program's schemes give it nothing. A posted login reaches the game with the login page's Origin
and Referer."""

import json
import time
import unittest
from urllib.parse import parse_qs

import harness
from harness import wait_until

ORIGIN = f"http://{harness.HOST}:{harness.PORT}"
CDN_HOST, CDN_PORT = "127.0.0.2", 18766
CDN = f"http://{CDN_HOST}:{CDN_PORT}"
JS = "text/javascript"
SCRIPTS = [f"/lib{n}.js" for n in range(1, 7)]
# A game's script files are large; each one here is 300 KB.
FILLER = "/*" + "x" * (300 * 1024) + "*/\n"

GAME_PAGE = f"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>Game</title>
<script src="/report.js"></script>
<script>
  window.loaded = [];
  window.onerror = function (message, file, line, column, error) {{
    reportToServer({{type: 'error', message: String(message), file: String(file), line: line,
                    hasError: !!error}});
  }};
</script>
{"".join(f'<script src="{s}"></script>' for s in SCRIPTS)}
<script src="{CDN}/cdn.js"></script>
<script src="tessarin-http://{harness.HOST}:{harness.PORT}/lib1.js"
        onerror="window.routedRefused = true"></script>
<script src="/throws.js"></script>
<script>
  addEventListener('load', function () {{
    reportToServer({{type: 'ready', loaded: window.loaded, cdn: !!window.cdnRan,
                    routedRefused: !!window.routedRefused}});
  }});
</script>
</head><body></body></html>"""


class GameSite(harness.PartnerSite):
    """The partner site with a game page of cacheable script files."""

    def _serve(self, request: harness.Request) -> harness.Response:
        if request.route == "/g.html":
            return harness.Response(200, GAME_PAGE.encode(), "text/html; charset=utf-8")
        if request.route in SCRIPTS:
            name = request.route[1:-3]
            etag = f'"{name}-v1"'
            caching = [("Cache-Control", "max-age=86400"), ("ETag", etag)]
            if request.headers.get("if-none-match") == etag:
                return harness.Response(304, b"", None, caching)
            body = f"{FILLER}window.loaded.push({json.dumps(name)});\n".encode()
            return harness.Response(200, body, JS, caching)
        if request.route == "/throws.js":
            return harness.Response(200, b"// line 1\n\nthrow new Error('the game broke');\n", JS)
        return super()._serve(request)


class Cdn(harness.RecordingServer):
    """A CDN that serves only to pages of the game's site, by their Referer."""

    def __init__(self) -> None:
        super().__init__(CDN_HOST, CDN_PORT, self._answer)

    @staticmethod
    def _answer(request: harness.Request) -> harness.Response:
        if request.route == "/cdn.js" and request.headers.get("referer", "").startswith(ORIGIN):
            return harness.Response(200, b"window.cdnRan = true;\n", JS)
        if request.route == "/cdn.js":
            return harness.Response(403, b"no hotlinking", "text/plain")
        # The posted login, from another site than the login page's.
        return harness.Response(200, b"<!DOCTYPE html><title>Game</title>posted",
                                "text/html; charset=utf-8")


class GameLoadsTest(harness.E2ETestCase):

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.site.close()
        cls.site = GameSite()
        cls.addClassCleanup(cls.site.close)
        cls.cdn = Cdn()
        cls.addClassCleanup(cls.cdn.close)

    def setUp(self) -> None:
        super().setUp()
        self.cdn.reset()

    def start_game(self, profile: harness.Profile) -> tuple[harness.Program, dict]:
        after = self.site.last_seq()
        self.site.scenario = ("addEventListener('load', function () { location.href = "
                              f"{json.dumps('client://loadgame|' + ORIGIN + '/g.html')}; }});")
        program = self.launch(67, profile=profile)
        ready = self.site.wait_report(lambda r: r["type"] == "ready", harness.START_TIMEOUT, after)
        self.assertIsNotNone(ready, f"the game page never got ready:\n{program.output()}")
        return program, ready

    def fetched(self, after: int) -> list[str]:
        return [r.route for r in self.site.requests() if r.seq > after and r.route in SCRIPTS]

    def test_the_game_page_loads_its_script_files_as_a_browser_does(self):
        profile = self.new_profile()
        program, ready = self.start_game(profile)
        self.assertEqual(ready["loaded"], [s[1:-3] for s in SCRIPTS])
        self.assertTrue(ready["cdn"], "the CDN refused the game's script file")
        self.assertTrue(ready["routedRefused"], "the game page was served by the program's scheme")
        for request in self.site.requests():
            if request.route in SCRIPTS:
                self.assertEqual(request.headers.get("referer"), f"{ORIGIN}/g.html")
                self.assertEqual(request.headers.get("sec-fetch-dest"), "script")
        error = self.site.wait_report(lambda r: r["type"] == "error")
        self.assertEqual(error, {"type": "error", "message": "Error: the game broke",
                                 "file": f"{ORIGIN}/throws.js", "line": 3, "hasError": True,
                                 "page": "/g.html"})
        self.assertEqual(sorted(self.fetched(-1)), sorted(SCRIPTS))

        # The engine writes its disk cache as files arrive; the next start on the same profile
        # asks the site for none of them.
        time.sleep(1)
        program.proc.terminate()
        self.assertEqual(program.wait_exit(), 0)
        after = self.site.last_seq()
        _, ready = self.start_game(profile)
        self.assertEqual(ready["loaded"], [s[1:-3] for s in SCRIPTS])
        self.assertEqual(self.fetched(after), [], "the game's cacheable scripts came again")

    def test_a_posted_login_reaches_the_game_from_the_login_page(self):
        login = f"{ORIGIN}/login.html"
        # A browser's default policy: the whole address to the page's own origin, the origin
        # alone to another.
        cases = {"same site": (ORIGIN, self.site, login),
                 "another site": (CDN, self.cdn, f"{ORIGIN}/")}
        for name, (game_origin, server, referer) in cases.items():
            with self.subTest(name):
                self.site.reset()
                self.cdn.reset()
                marked = f"client://loadgame|{game_origin}/play.html?server=7"
                self.site.scenario = (
                    "addEventListener('load', function () {"
                    " var f = document.createElement('form'); f.method = 'post';"
                    f" f.action = {json.dumps(marked)};"
                    " [['user', 'ann lee'], ['pass', 'x&y=z']].forEach(function (p) {"
                    "  var i = document.createElement('input'); i.name = p[0]; i.value = p[1];"
                    "  f.appendChild(i); });"
                    " document.body.appendChild(f); f.submit(); });")
                program = self.launch(67)
                posted = server.wait_request(lambda r: r.route == "/play.html",
                                             harness.START_TIMEOUT)
                self.assertIsNotNone(posted, program.output())
                self.assertEqual(posted.method, "POST")
                self.assertEqual(posted.path, "/play.html?server=7")
                self.assertEqual(posted.headers.get("content-type"),
                                 "application/x-www-form-urlencoded")
                self.assertEqual(parse_qs(posted.body.decode()),
                                 {"user": ["ann lee"], "pass": ["x&y=z"]})
                self.assertEqual(posted.headers.get("origin"), ORIGIN)
                self.assertEqual(posted.headers.get("referer"), referer)
                self._stop_programs()
                self._programs.clear()
                self.assertTrue(wait_until(lambda: not self.xserver.find_windows("^Tessarin$"),
                                           10, 0.1))


if __name__ == "__main__":
    unittest.main()
