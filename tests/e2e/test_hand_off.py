"""Every way a login page can start the game reaches the game window with the exact address."""

import unittest
from urllib.parse import parse_qs

import harness
from harness import wait_until

ORIGIN = f"http://{harness.HOST}:{harness.PORT}"
MARKED = f"client://loadgame|{ORIGIN}/game.html?server=7&name=ann"

# What the login page runs once it has loaded, by way of starting the game.
STYLES = {
    "link": "var a = document.createElement('a'); a.href = MARKED; document.body.appendChild(a); "
            "a.click();",
    "link to a new window": "var a = document.createElement('a'); a.href = MARKED; "
                            "a.target = '_blank'; document.body.appendChild(a); a.click();",
    "location.href": "location.href = MARKED;",
    "location.assign": "location.assign(MARKED);",
    "location.replace": "location.replace(MARKED);",
    "window.location": "window.location = MARKED;",
    "assembled": "location.href = 'client:' + '//loadgame|' + MARKED.split('|')[1];",
    "inserted script": "var s = document.createElement('script'); "
                       "s.textContent = 'location.href = MARKED;'; document.body.appendChild(s);",
    "window.open": "window.open(MARKED);",
    "iframe sets top": "var f = document.createElement('iframe'); "
                       "f.srcdoc = '<script>top.location.href = ' + JSON.stringify(MARKED) + "
                       "';<' + '/script>'; document.body.appendChild(f);",
    "form get": "var f = document.createElement('form'); f.action = MARKED; "
                "document.body.appendChild(f); f.submit();",
}


class HandOffTest(harness.E2ETestCase):

    def hand_off(self, body: str) -> harness.Request:
        self.site.scenario = (f"var MARKED = {MARKED!r}; "
                              f"addEventListener('load', function () {{ {body} }});")
        program = self.launch(67)
        request = self.site.wait_request(lambda r: r.route == "/game.html", harness.START_TIMEOUT)
        self.assertIsNotNone(request, f"the game page was never asked for:\n{program.output()}")
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertEqual(len(windows), 1)
        geometry = self.xserver.geometry(windows[0])
        self.assertEqual((geometry["width"], geometry["height"]), (1536, 864),
                         "the game window should have taken over from the launcher")
        return request

    def test_each_way_of_navigating_starts_the_game(self):
        for style, body in STYLES.items():
            with self.subTest(style):
                request = self.hand_off(body)
                if style == "form get":
                    # A form's own fields replace the address's query, as in any browser.
                    self.assertEqual(request.route, "/game.html")
                else:
                    self.assertEqual(request.path, "/game.html?server=7&name=ann")
                self.assertEqual(request.method, "GET")
                self._stop_programs()
                self.assertTrue(wait_until(lambda: not self.xserver.find_windows("^Tessarin$"), 10, 0.1))
                self.site.reset()

    def test_form_post_arrives_as_a_post_with_its_fields(self):
        request = self.hand_off(
            "var f = document.createElement('form'); f.method = 'post'; f.action = MARKED; "
            "[['user', 'ann lee'], ['pass', 'x&y=z']].forEach(function (p) { "
            "var i = document.createElement('input'); i.name = p[0]; i.value = p[1]; "
            "f.appendChild(i); }); document.body.appendChild(f); f.submit();")
        self.assertEqual(request.method, "POST")
        self.assertEqual(request.path, "/game.html?server=7&name=ann")
        self.assertEqual(parse_qs(request.body.decode()), {"user": ["ann lee"], "pass": ["x&y=z"]})


if __name__ == "__main__":
    unittest.main()
