"""The launcher's login page loads its script files as a browser would, though they reach it
through the program: with the Referer and fetch metadata a CDN checks, from a disk cache on the
next start (revalidated where the server asks), with the cookies a browser sends, their errors
in full under their own addresses, and the page's own Referrer-Policy, which a posted game
keeps too."""

import json
import time
import unittest

import harness
from harness import wait_until

ORIGIN = f"http://{harness.HOST}:{harness.PORT}"
CDN_HOST, CDN_PORT = "127.0.0.2", 18766
CDN = f"http://{CDN_HOST}:{CDN_PORT}"
JS = "text/javascript"
GAME = f"{ORIGIN}/game.html?server=7"
MARKED = f"client://loadgame|{GAME}"


def script(text: str, *headers: tuple[str, str]) -> harness.Response:
    return harness.Response(200, text.encode(), JS, list(headers))


def ran(name: str) -> str:
    """A script file's text that tells the page it ran."""
    return f"(window.ran = window.ran || []).push({json.dumps(name)});\n"


class Files:
    """Answers by route, so that each test sets up the files it needs."""

    def __init__(self) -> None:
        self.files: dict[str, object] = {}

    def answer(self, request: harness.Request) -> harness.Response | None:
        file = self.files.get(request.route)
        return file(request) if callable(file) else file


class LoginSite(harness.PartnerSite):
    def __init__(self) -> None:
        self.routes = Files()
        super().__init__()

    def _serve(self, request: harness.Request) -> harness.Response:
        return self.routes.answer(request) or super()._serve(request)


class Cdn(harness.RecordingServer):
    def __init__(self) -> None:
        self.routes = Files()
        super().__init__(CDN_HOST, CDN_PORT, lambda r: self.routes.answer(r) or harness.Response(
            404, b"", "text/plain"))


class LoginLoadsTest(harness.E2ETestCase):

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.site.close()
        cls.site = LoginSite()
        cls.addClassCleanup(cls.site.close)
        cls.cdn = Cdn()
        cls.addClassCleanup(cls.cdn.close)

    def setUp(self) -> None:
        super().setUp()
        self.site.routes.files = {}
        self.cdn.reset()
        self.cdn.routes.files = {}

    def page(self, head: str) -> None:
        """The login page: report.js, then `head`, then a report of what ran once it loaded."""
        self.site.scenario = ("</script>" + head + "<script>addEventListener('load', function () {"
                              " reportToServer({type: 'ran', ran: window.ran || [],"
                              " cookie: document.cookie}); });")

    def wait_ran(self, program: harness.Program, after: int = -1) -> dict:
        report = self.site.wait_report(lambda r: r["type"] == "ran", harness.PAINT_TIMEOUT, after)
        self.assertIsNotNone(report, f"the login page never reported:\n{program.output()}")
        return report

    def wait_game(self, program: harness.Program) -> harness.Request:
        request = self.site.wait_request(lambda r: r.route == "/game.html",
                                         harness.START_TIMEOUT)
        self.assertIsNotNone(request, f"the game never started:\n{program.output()}")
        return request

    def test_a_cdn_that_checks_the_referer_serves_the_hand_off_script(self):
        def hotlink_protected(request: harness.Request) -> harness.Response:
            if not request.headers.get("referer", "").startswith(ORIGIN):
                return harness.Response(403, b"no hotlinking", "text/plain")
            return script(f"location.href = {json.dumps(MARKED)};\n")
        self.cdn.routes.files["/sdk/go.js"] = hotlink_protected
        self.page(f'<script src="{CDN}/sdk/go.js"></script>')
        # The script hands off as it runs, before the page has loaded.
        program = self.launch(67, login_route=None)
        self.wait_game(program)
        sent = self.cdn.wait_request(lambda r: r.route == "/sdk/go.js", 1)
        # What the engine sends for a classic script file of another site, from a page without
        # a rule of its own: the page's origin alone.
        self.assertEqual({name: sent.headers.get(name) for name in
                          ("referer", "sec-fetch-dest", "sec-fetch-mode", "sec-fetch-site")},
                         {"referer": f"{ORIGIN}/", "sec-fetch-dest": "script",
                          "sec-fetch-mode": "no-cors", "sec-fetch-site": "cross-site"})
        self.assertIn("Safari", sent.headers.get("user-agent", ""))
        self.assertNotIn("x-tessarin-route", sent.headers)

    def test_a_second_start_takes_the_login_scripts_from_the_disk_cache(self):
        versions = {"/fresh.js": '"fresh-1"', "/asks.js": '"asks-1"'}

        def cached(route: str, caching: str):
            def answer(request: harness.Request) -> harness.Response:
                tag = versions[route]
                headers = [("Cache-Control", caching), ("ETag", tag)]
                if request.headers.get("if-none-match") == tag:
                    return harness.Response(304, b"", None, headers)
                return script(ran(route), *headers)
            return answer
        self.site.routes.files["/fresh.js"] = cached("/fresh.js", "max-age=86400")
        self.site.routes.files["/asks.js"] = cached("/asks.js", "no-cache")
        self.cdn.routes.files["/lib.js"] = lambda r: script(ran("/lib.js"),
                                                            ("Cache-Control", "max-age=600"))
        self.page('<script src="/fresh.js"></script><script src="/asks.js"></script>'
                  f'<script src="{CDN}/lib.js"></script>')
        profile = self.new_profile()
        program = self.launch(67, profile=profile)
        self.assertEqual(self.wait_ran(program)["ran"], ["/fresh.js", "/asks.js", "/lib.js"])
        program.proc.terminate()
        self.assertEqual(program.wait_exit(), 0)

        after = self.site.last_seq()
        self.cdn.reset()
        program = self.launch(67, profile=profile)
        self.assertEqual(self.wait_ran(program, after)["ran"], ["/fresh.js", "/asks.js", "/lib.js"])
        asked = [(r.route, r.headers.get("if-none-match")) for r in self.site.requests()
                 if r.seq > after and r.route.endswith(".js") and r.route != "/report.js"]
        self.assertEqual(asked, [("/asks.js", '"asks-1"')],
                         "fresh files came again, or the one to revalidate was not asked after")
        self.assertEqual([r.route for r in self.cdn.requests()], [])

    def test_cookies_go_to_a_script_of_another_site_as_a_browser_sends_them(self):
        # The CDN's cookies are set where it is the site the player visits.
        self.cdn.routes.files["/visit"] = lambda r: harness.Response(
            302, b"", None, [("Location", f"{ORIGIN}/login.html?back"),
                             ("Set-Cookie", "shared=1; SameSite=None"),
                             ("Set-Cookie", "plain=1"),
                             ("Set-Cookie", "own=1; SameSite=Lax"),
                             ("Set-Cookie", "strict=1; SameSite=Strict")])
        self.cdn.routes.files["/sdk.js"] = lambda r: script(ran("/sdk.js"))
        # And a script file of the page's own site sets one, which the page then reads.
        self.site.routes.files["/session.js"] = lambda r: script(
            ran("/session.js"), ("Set-Cookie", "session=42; Path=/"))
        self.page(f"<script>if (location.search !== '?back') location.href = '{CDN}/visit'; else"
                  " document.write('<script src=\"/session.js\"><\\/script>"
                  f"<script src=\"{CDN}/sdk.js\"><\\/script>');</script>")
        program = self.launch(67, login_route=None)
        report = self.site.wait_report(lambda r: r["type"] == "ran" and r["page"].endswith("?back"),
                                       harness.START_TIMEOUT)
        self.assertIsNotNone(report, program.output())
        self.assertEqual(report["ran"], ["/session.js", "/sdk.js"])
        self.assertIn("session=42", report["cookie"])
        sent = self.cdn.wait_request(lambda r: r.route == "/sdk.js", 1)
        self.assertEqual(sorted(sent.headers.get("cookie", "").split("; ")),
                         ["plain=1", "shared=1"])

    def test_script_errors_reach_the_page_as_in_a_browser(self):
        self.site.routes.files["/broken.js"] = lambda r: script(
            "// line 1\n\nfunction broken() { throw new TypeError('the login broke'); }\n"
            "broken();\n")
        self.cdn.routes.files["/broken.js"] = lambda r: script("throw new Error('secret');\n")
        self.page("<script>window.onerror = function (message, file, line, column, error) {"
                  " reportToServer({type: 'error', message: String(message), file: file,"
                  " line: line, column: column, name: error && error.name,"
                  " stack: error && error.stack}); };"
                  " addEventListener('error', function (e) {"
                  " reportToServer({type: 'event', file: e.filename}); });</script>"
                  f'<script src="/broken.js"></script><script src="{CDN}/broken.js"></script>')
        program = self.launch(67)
        errors = wait_until(lambda: [r for r in self.site.reports() if r["type"] == "error"]
                            if len([r for r in self.site.reports() if r["type"] == "error"]) == 2
                            else None, harness.PAINT_TIMEOUT, 0.1)
        self.assertIsNotNone(errors, program.output())
        own, other = errors
        self.assertEqual({k: own[k] for k in ("message", "file", "line", "name")},
                         {"message": "TypeError: the login broke", "file": f"{ORIGIN}/broken.js",
                          "line": 3, "name": "TypeError"})
        self.assertGreater(own["column"], 20)
        self.assertIn(f"broken@{ORIGIN}/broken.js:3:", own["stack"])
        self.assertNotIn("tessarin", json.dumps(own))
        # A file of another site tells the page nothing, as in a browser.
        self.assertEqual({k: other[k] for k in ("message", "file", "line", "column", "name")},
                         {"message": "Script error.", "file": "", "line": 0, "column": 0,
                          "name": None})
        events = [r["file"] for r in self.site.reports() if r["type"] == "event"]
        self.assertEqual(events, [f"{ORIGIN}/broken.js", ""])

    def test_a_page_gains_nothing_by_redirecting_its_own_script_to_another_site(self):
        # In a browser the file would run muted, as the other site's; the page sees only the
        # address it asked for, so it is refused rather than taken as the page's own.
        self.site.routes.files["/moved.js"] = lambda r: harness.Response(
            302, b"", None, [("Location", f"{CDN}/broken.js")])
        self.cdn.routes.files["/broken.js"] = lambda r: script("throw new Error('secret');\n")
        self.page("<script>window.onerror = function (message) {"
                  " reportToServer({type: 'error', message: String(message)}); };</script>"
                  '<script src="/moved.js" onerror="window.ran = [\'refused\']"></script>')
        program = self.launch(67)
        self.assertEqual(self.wait_ran(program)["ran"], ["refused"])
        self.assertIsNotNone(self.cdn.wait_request(lambda r: r.route == "/broken.js", 1))
        self.assertEqual([r for r in self.site.reports() if r["type"] == "error"], [])

    def test_a_page_without_referrer_sends_none_with_its_scripts_nor_its_posted_game(self):
        self.site.add_header("/login.html", "Referrer-Policy", "no-referrer")
        self.site.routes.files["/own.js"] = lambda r: script(ran("/own.js"))
        self.cdn.routes.files["/lib.js"] = lambda r: script(ran("/lib.js"))
        self.page(f'<script src="/own.js"></script><script src="{CDN}/lib.js"></script>'
                  "<script>addEventListener('load', function () {"
                  " var f = document.createElement('form'); f.method = 'post';"
                  f" f.action = {json.dumps(MARKED)};"
                  " var i = document.createElement('input'); i.name = 'user'; i.value = 'ann';"
                  " f.appendChild(i); document.body.appendChild(f); f.submit(); });</script>")
        program = self.launch(67)
        posted = self.wait_game(program)
        self.assertEqual(posted.method, "POST")
        self.assertEqual(posted.body, b"user=ann")
        self.assertNotIn("referer", posted.headers)
        scripts = [r for r in self.site.requests() if r.route == "/own.js"]
        scripts += self.cdn.requests()
        self.assertEqual([(r.route, r.headers.get("referer")) for r in scripts],
                         [("/own.js", None), ("/lib.js", None)])


if __name__ == "__main__":
    unittest.main()
