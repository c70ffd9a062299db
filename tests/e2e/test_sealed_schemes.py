"""The program's script schemes give a page no power a browser would not give it.

The launcher's login page may route its script files through the program's schemes to start the
game; a page that writes the schemes' addresses itself, to frame, fetch, import or open another
site's files with that site's cookies, gets nothing from them. The attacking page is the login
page (127.0.0.1), the victim another site (127.0.0.2) where the player is logged in.
"""

import json
import unittest

import harness
from harness import wait_until

ORIGIN = f"http://{harness.HOST}:{harness.PORT}"
VICTIM_HOST, VICTIM_PORT = "127.0.0.2", 18766
VICTIM = f"http://{VICTIM_HOST}:{VICTIM_PORT}"
ROUTED_VICTIM = f"tessarin-http://{VICTIM_HOST}:{VICTIM_PORT}"
GAME = f"{ORIGIN}/game.html?server=7"
JS = "text/javascript"
SESSION = "session=victim-s3cret"


class Victim(harness.RecordingServer):
    """A site where the player is logged in: its answers tell the cookie they were made with,
    and every one of them lets any origin read it."""

    def __init__(self) -> None:
        super().__init__(VICTIM_HOST, VICTIM_PORT, self._answer)

    @staticmethod
    def _answer(request: harness.Request) -> harness.Response:
        cookie = request.headers.get("cookie", "")
        everyone = [("Access-Control-Allow-Origin", "*")]
        if request.route == "/login":
            # Logs the player in, then sends the launcher back to the attacking page.
            back = json.dumps(f"{ORIGIN}/login.html?attack=1")
            return harness.Response(
                200, f"<script>location.replace({back});</script>".encode(),
                "text/html; charset=utf-8",
                [("Set-Cookie", f"{SESSION}; Path=/; SameSite=Lax; Max-Age=3600")])
        if request.route.endswith(".js"):
            body = f"export const cookie = {json.dumps(cookie)};\nwindow.victimRan = 1;\n"
            return harness.Response(200, body.encode(), JS, everyone)
        if request.route.endswith(".html"):
            body = ("<script>fetch('/reached', {method: 'POST', body: document.cookie})"
                    "</script>").encode()
            return harness.Response(200, body, "text/html; charset=utf-8", everyone)
        return harness.Response(200, cookie.encode(), "text/plain", everyone)


# What the attacking page tries, each step reported as it ends.
ATTACK = f"""
var routed = {json.dumps(ROUTED_VICTIM)};
function settle(promise) {{
  return promise.then(function (v) {{ return 'got ' + v; }},
                      function (e) {{ return 'refused'; }});
}}
function text(response) {{ return response.text(); }}
function frame(address) {{
  return new Promise(function (done) {{
    var f = document.createElement('iframe');
    f.src = address;
    f.onload = function () {{ done('loaded'); }};
    document.body.appendChild(f);
    setTimeout(function () {{ done('no load'); }}, 1500);
  }});
}}
function classic(address) {{
  return new Promise(function (done) {{
    var s = document.createElement('script');
    s.src = address;
    s.onload = function () {{ done('ran'); }};
    s.onerror = function () {{ done('refused'); }};
    document.head.appendChild(s);
  }});
}}
addEventListener('load', async function () {{
  var results = {{type: 'attack'}};
  results.fetchOmit = await settle(fetch(routed + '/omit', {{credentials: 'omit'}}).then(text));
  results.fetchInclude = await settle(fetch(routed + '/include', {{credentials: 'include'}}).then(text));
  results.module = await settle(import(routed + '/module.js').then(function (m) {{ return m.cookie; }}));
  results.classic = await classic(routed + '/classic.js');
  results.frame = await frame(routed + '/framed.html');
  results.frameRouted = await frame('tessarin-http://127.0.0.1:{harness.PORT}/login.html');
  results.popup = String(window.open(routed + '/popup.html'));
  // Once the page has had a script file of the victim's routed, an import of the victim's
  // module by its routed address is what a browser makes of the victim's own address: no
  // cookie goes with it.
  results.ownWay = await classic({json.dumps(VICTIM)} + '/own-way.js');
  results.moduleAfter = await settle(import(routed + '/after.js').then(function (m) {{ return m.cookie; }}));
  reportToServer(results);
  setTimeout(function () {{ location.href = routed + '/navigated.html'; }}, 200);
  // The page's own script file still starts the game.
  setTimeout(function () {{ classic('/start.js'); }}, 1500);
}});
"""


class AttackSite(harness.PartnerSite):
    """The partner site, with the script file that starts the game."""

    def _serve(self, request: harness.Request) -> harness.Response:
        if request.route == "/start.js":
            return harness.Response(200, f"location.href = {json.dumps('client://loadgame|' + GAME)};"
                                    .encode(), JS)
        return super()._serve(request)


class SealedSchemesTest(harness.E2ETestCase):

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.site.close()
        cls.site = AttackSite()
        cls.addClassCleanup(cls.site.close)
        cls.victim = Victim()
        cls.addClassCleanup(cls.victim.close)

    def setUp(self) -> None:
        super().setUp()
        self.victim.reset()

    def victim_routes(self) -> list[str]:
        return [r.route for r in self.victim.requests()]

    def test_a_page_gets_nothing_from_the_schemes_by_itself(self):
        # The login page first sends the player to the victim, who logs them in and sends them
        # back; then the attack runs, and at the end the page starts the game by a script file
        # of its own, which still works.
        self.site.scenario = (
            "if (!location.search) { location.replace(" + json.dumps(f"{VICTIM}/login") + "); }"
            "else {" + ATTACK + "}")
        program = self.launch(67, login_route=None)
        report = self.site.wait_report(lambda r: r["type"] == "attack", harness.START_TIMEOUT)
        self.assertIsNotNone(report, f"{program.output()}\n{[r.path for r in self.site.requests()]}"
                             f"\n{self.victim_routes()}")
        self.assertEqual(self.victim.wait_request(lambda r: r.route == "/login", 1).headers
                         .get("cookie"), None)
        refused = {key: report[key] for key in ("fetchOmit", "fetchInclude", "module", "classic")}
        self.assertEqual(refused, dict.fromkeys(refused, "refused"), report)
        self.assertEqual(report["popup"], "null", "a window opened at the program's scheme")
        # A frame that is refused may still fire its load event: what counts is that nothing
        # reached it, from the victim's site or from the page's own.
        logins = [r.path for r in self.site.requests() if r.route == "/login.html"]
        self.assertEqual(logins, ["/login.html", "/login.html?attack=1"])
        self.assertEqual(report["ownWay"], "ran")
        self.assertEqual(report["moduleAfter"], "got ", f"{self.victim_routes()} {program.output()}")
        # The top-level navigation comes 200 ms after the report.
        self.assertIsNone(self.victim.wait_request(lambda r: r.route == "/navigated.html", 2))
        routes = self.victim_routes()
        self.assertEqual(sorted(set(routes)), ["/after.js", "/login", "/own-way.js"],
                         f"the victim's site was asked for {routes}")
        for request in self.victim.requests():
            if request.route == "/after.js":
                self.assertNotIn("cookie", request.headers)
            if request.route == "/own-way.js":
                # A script file of another site: the program sends none of that site's cookies
                # where a browser would send only some.
                self.assertNotIn("victim-s3cret", request.headers.get("cookie", ""))
        self.assertEqual([r for r in self.site.requests() if r.route == "/reached"], [])
        game = self.site.wait_request(lambda r: r.route == "/game.html", harness.START_TIMEOUT)
        self.assertIsNotNone(game, f"the page's own script file did not start the game:\n"
                             f"{program.output()}")
        self.assertEqual(game.path, "/game.html?server=7")


if __name__ == "__main__":
    unittest.main()
