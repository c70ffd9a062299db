"""The hand-off from code that no page markup shows: script files of every kind, addresses
decoded at run time; what the launcher's page does after the hand-off; the marker's letter case.

Script files travel through the program's own scheme on their way to the page; these tests
check that they arrive as the server sent them, but for the marked address, and that every way
of loading one still works.
"""

import base64
import time
import unittest

import harness
from harness import wait_until

ORIGIN = f"http://{harness.HOST}:{harness.PORT}"
# Another origin for the cross-origin scripts: the loopback device answers on all of 127/8.
OTHER_HOST, OTHER_PORT = "127.0.0.2", 18766
OTHER_ORIGIN = f"http://{OTHER_HOST}:{OTHER_PORT}"
GAME_PATH = "/game.html?server=7&name=ann"
MARKED = f"client://loadgame|{ORIGIN}{GAME_PATH}"

JS = "text/javascript"


def go(address: str = MARKED) -> str:
    """Script code that starts the game once the page has loaded."""
    return f"addEventListener('load', function () {{ location.href = {address!r}; }});\n"


class ScriptSite(harness.PartnerSite):
    """The partner site with script files and pages of the test's own, by route."""

    def __init__(self) -> None:
        self.files: dict[str, harness.Response] = {}
        super().__init__()

    def reset(self) -> None:
        super().reset()
        self.files = {}

    def _serve(self, request: harness.Request) -> harness.Response:
        if request.route in self.files:
            return self.files[request.route]
        return super()._serve(request)


class OtherOrigin(harness.RecordingServer):
    def __init__(self) -> None:
        self.files: dict[str, harness.Response] = {}
        super().__init__(OTHER_HOST, OTHER_PORT, lambda r: self.files.get(
            r.route, harness.Response(404, b"", "text/plain")))


def script(text: str | bytes, *headers: tuple[str, str]) -> harness.Response:
    body = text.encode("utf-8") if isinstance(text, str) else text
    return harness.Response(200, body, JS, list(headers))


class ScriptHandOffTest(harness.E2ETestCase):

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        # The class's site, with routes of its own.
        cls.site.close()
        cls.site = ScriptSite()
        cls.addClassCleanup(cls.site.close)
        cls.other = OtherOrigin()
        cls.addClassCleanup(cls.other.close)

    def setUp(self) -> None:
        super().setUp()
        self.other.reset()
        self.other.files = {}

    def page(self, head: str) -> None:
        """The login page: report.js, then `head`."""
        self.site.scenario = "</script>" + head + "<script>"

    def start(self) -> harness.Program:
        return self.launch(67)

    def game_request(self, program: harness.Program, timeout: float = harness.START_TIMEOUT):
        request = self.site.wait_request(lambda r: r.route == "/game.html", timeout)
        self.assertIsNotNone(request, f"the game page was never asked for:\n{program.output()}")
        self.assertEqual(request.path, GAME_PATH)
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertEqual(len(windows), 1)
        geometry = self.xserver.geometry(windows[0])
        self.assertEqual((geometry["width"], geometry["height"]), (1536, 864),
                         "the game window should have taken over from the launcher")
        return request

    def each(self, cases: dict, run) -> None:
        for name, case in cases.items():
            with self.subTest(name):
                self.site.reset()
                self.other.reset()
                self.other.files = {}
                run(case)
                try:
                    self.game_request(self.start())
                finally:
                    self.stop_all()

    def stop_all(self) -> None:
        self._stop_programs()
        self._programs.clear()
        self.assertTrue(wait_until(lambda: not self.xserver.find_windows("^Tessarin$"), 10, 0.1))

    def test_script_files_of_every_kind_start_the_game(self):
        cors = ("Access-Control-Allow-Origin", ORIGIN)
        kinds = {
            "classic": {"/start.js": script(go())},
            "defer": {"/start.js": script(go()), "page": '<script defer src="/start.js"></script>'},
            "async": {"/start.js": script(go()), "page": '<script async src="/start.js"></script>'},
            "inserted at run time": {
                "/start.js": script(go()),
                "page": "<script>var s = document.createElement('script'); s.src = '/start.js'; "
                        "document.head.appendChild(s);</script>"},
            "listener in a file": {
                "/start.js": script("window.addEventListener('load', function () {"
                                    f" window.location.assign({MARKED!r}); }});")},
            "cross-origin": {"other:/start.js": script(go()),
                             "page": f'<script src="{OTHER_ORIGIN}/start.js"></script>'},
            "module with a relative import": {
                "/js/main.js": script("import {start} from './lib/go.js';\n"
                                      "addEventListener('load', start);\n"),
                "/js/lib/go.js": script(f"export function start() {{ location.href = {MARKED!r}; }}\n"),
                "page": '<script type="module" src="/js/main.js"></script>'},
            "dynamic import": {
                "/js/main.js": script("addEventListener('load', function () { "
                                      "import('./lib/go.js').then(function (m) { m.start(); }); });"),
                "/js/lib/go.js": script(f"export function start() {{ location.href = {MARKED!r}; }}\n"),
                "page": '<script type="module" src="/js/main.js"></script>'},
            "import.meta.url": {
                "/js/main.js": script("addEventListener('load', function () { "
                                      "import(new URL('lib/go.js', import.meta.url).href)"
                                      ".then(function (m) { m.start(); }); });"),
                "/js/lib/go.js": script(f"export function start() {{ location.href = {MARKED!r}; }}\n"),
                "page": '<script type="module" src="/js/main.js"></script>'},
            "cross-origin module": {
                "other:/m.js": script(go(), cors),
                "page": f'<script type="module" src="{OTHER_ORIGIN}/m.js"></script>'},
            "page with a CSP": {
                "/start.js": script(go()),
                "csp": "script-src 'self' 'nonce-n0nce'",
                "page": '<script nonce="n0nce">window.inline = 1;</script>'
                        '<script src="/start.js"></script>'},
        }

        def run(case):
            for route, response in case.items():
                if route.startswith("/"):
                    self.site.files[route] = response
                elif route.startswith("other:"):
                    self.other.files[route[6:]] = response
            self.page(case.get("page", '<script src="/start.js"></script>'))
            if "csp" in case:
                self.site.add_header("/login.html", "Content-Security-Policy", case["csp"])

        self.each(kinds, run)

    def test_decoded_addresses_start_the_game(self):
        codes = ",".join(str(ord(c)) for c in MARKED)
        encoded = base64.b64encode(MARKED.encode()).decode()
        percent = "".join(f"%{b:02X}" for b in MARKED.encode())
        ways = {
            "atob": f"atob({encoded!r})",
            "decodeURIComponent": f"decodeURIComponent({percent!r})",
            "unescape": f"unescape({percent!r})",
            "String.fromCharCode": f"String.fromCharCode({codes})",
            "TextDecoder": f"new TextDecoder().decode(new Uint8Array([{codes}]))",
        }
        self.each(ways, lambda expression: self.page(
            f"<script>addEventListener('load', function () {{ location.href = {expression}; }});"
            "</script>"))

    def test_a_script_file_arrives_byte_for_byte(self):
        # The source text of a function is the page's own copy of the file's bytes.
        plain = ("function probe() {\r\n\t// 日本語 é \u00a0 loadgame| client:// //loadgame?|\r\n"
                 "  return 'cLIENT://loadgame|x';\n}\n")
        marked = f"function probe() {{ return {MARKED!r} + '//loadgame|'; }}\n"
        expected = {plain: plain,
                    marked: marked.replace("//loadgame|", "//loadgame?|")}
        for text, arrived in expected.items():
            with self.subTest(text[:30]):
                self.site.reset()
                self.site.files["/probe.js"] = script(text)
                self.page('<script src="/probe.js"></script><script>'
                          "addEventListener('load', function () { reportToServer("
                          "{type: 'probe', source: probe.toString()}); });</script>")
                try:
                    program = self.start()
                    report = self.site.wait_report(lambda r: r["type"] == "probe")
                    self.assertIsNotNone(report, program.output())
                    self.assertEqual(report["source"] + "\n", arrived)
                finally:
                    self.stop_all()

    def test_a_routed_script_carries_the_referer_the_page_would_send(self):
        # An image goes the engine's own way: its Referer is what the page's referrer policy
        # gives, for a file of the page's own origin and for one of another.
        for policy in ("", "no-referrer", "origin", "unsafe-url"):
            with self.subTest(policy or "default"):
                self.site.reset()
                self.other.reset()
                if policy:
                    self.site.add_header("/login.html", "Referrer-Policy", policy)
                self.site.files["/ref.js"] = script("window.ownScript = 1;\n")
                self.site.files["/pic.png"] = harness.Response(200, b"", "image/png")
                self.other.files = {"/ref.js": script("window.otherScript = 1;\n"),
                                    "/pic.png": harness.Response(200, b"", "image/png")}
                self.page('<script src="/ref.js"></script><img src="/pic.png">'
                          f'<script src="{OTHER_ORIGIN}/ref.js"></script>'
                          f'<img src="{OTHER_ORIGIN}/pic.png">')
                try:
                    program = self.start()
                    for server in (self.site, self.other):
                        picture = server.wait_request(lambda r: r.route == "/pic.png", 10)
                        routed = server.wait_request(lambda r: r.route == "/ref.js", 10)
                        self.assertIsNotNone(picture, program.output())
                        self.assertIsNotNone(routed, program.output())
                        self.assertEqual(routed.headers.get("referer"),
                                         picture.headers.get("referer"))
                finally:
                    self.stop_all()

    def test_a_cacheable_script_is_not_fetched_again_on_a_reload(self):
        # The copy the program keeps is served as the server sent it, the marker rewritten.
        kept = f"function kept() {{\r\n\treturn {MARKED!r} + ' é';\n}}\n"
        self.site.files["/kept.js"] = script(kept, ("Cache-Control", "max-age=600"))
        self.site.files["/fresh.js"] = script("window.fresh = (window.fresh || 0) + 1;\n",
                                              ("Cache-Control", "no-store"))
        self.page('<script src="/kept.js"></script><script src="/fresh.js"></script><script>'
                  "addEventListener('load', function () {"
                  " if (!sessionStorage.getItem('again')) {"
                  "  sessionStorage.setItem('again', '1'); location.reload(); return; }"
                  " reportToServer({type: 'reloaded', source: kept.toString(),"
                  " fresh: window.fresh}); });</script>")
        program = self.start()
        report = self.site.wait_report(lambda r: r["type"] == "reloaded")
        self.assertIsNotNone(report, program.output())
        self.assertEqual(report["source"] + "\n", kept.replace("//loadgame|", "//loadgame?|"))
        self.assertEqual(report["fresh"], 1)

        def fetches(route: str) -> int:
            return len([r for r in self.site.requests() if r.route == route])
        self.assertEqual(fetches("/login.html"), 2)
        self.assertEqual(fetches("/kept.js"), 1, "the cacheable script was fetched again")
        self.assertEqual(fetches("/fresh.js"), 2, "the no-store script was not fetched again")

    def test_the_login_page_stops_after_the_hand_off(self):
        # A timer every 100 ms, and a second marked address 50 ms after the first.
        second = f"client://loadgame|{ORIGIN}/game.html?second=1"
        self.page("<script>setInterval(function () { fetch('/tick'); }, 100);"
                  f"addEventListener('load', function () {{ setTimeout(function () {{"
                  f" location.href = {MARKED!r};"
                  f" setTimeout(function () {{ location.href = {second!r}; }}, 50); }}, 300); }});"
                  "</script>")
        program = self.start()
        request = self.game_request(program)
        time.sleep(0.4)
        last = self.site.last_seq()
        time.sleep(1.5)
        ticks = [r for r in self.site.requests() if r.route == "/tick" and r.seq > last]
        self.assertEqual(ticks, [], "the login page's timer kept running after the hand-off")
        late = [r for r in self.site.requests() if r.route == "/tick" and r.at > request.at + 0.4]
        self.assertEqual(late, [])
        games = [r.path for r in self.site.requests() if r.route == "/game.html"]
        self.assertEqual(games, [GAME_PATH], "a second hand-off followed the first")

    def test_the_marker_in_another_case_starts_nothing(self):
        other_case = MARKED.replace("client", "cLIENT")
        ways = {
            "location.href": f"location.href = {other_case!r};",
            "link": f"var a = document.createElement('a'); a.href = {other_case!r}; "
                    "document.body.appendChild(a); a.click();",
            "script file": None,
        }
        for name, code in ways.items():
            with self.subTest(name):
                self.site.reset()
                if code is None:
                    self.site.files["/start.js"] = script(go(other_case))
                    self.page('<script src="/start.js"></script>')
                else:
                    # After the load report: the engine may show an error page for the address.
                    self.page("<script>addEventListener('load', function () { setTimeout("
                              f"function () {{ {code} }}, 500); }});</script>")
                try:
                    program = self.start()
                    self.assertIsNone(self.site.wait_request(lambda r: r.route == "/game.html", 3),
                                      program.output())
                    geometry = self.xserver.geometry(program.window)
                    self.assertTrue(geometry["mapped"], "the launcher should still be shown")
                finally:
                    self.stop_all()


if __name__ == "__main__":
    unittest.main()
