"""Transport security: a page whose certificate does not verify is never shown and the view
says why; the pages run in the engine's sandbox; nothing the program logs gives a login away."""

import os
import ssl
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness
from harness import wait_until, window_to_screen

TLS_PORT = 18766
TLS_SITE = f"https://{harness.HOST}:{TLS_PORT}"
EDIT = (120, 584, 366, 21)
BUTTON = (492, 582, 93, 25)
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def light_pixels(image, box) -> int:
    """How many pixels of the screen box are light: a notice's text on the dark page."""
    return sum(1 for pixel in image.crop(box).getdata() if min(pixel) > 150)


def self_signed_certificate(folder: Path) -> tuple[Path, Path]:
    """A certificate for 127.0.0.1 that nobody vouches for, and its key."""
    cert, key = folder / "cert.pem", folder / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", f"/CN={harness.HOST}", "-addext", f"subjectAltName=IP:{harness.HOST}",
                    "-keyout", str(key), "-out", str(cert)],
                   check=True, capture_output=True, timeout=60)
    return cert, key


class TlsSite(harness.RecordingServer):
    """The test site's files over https, with a certificate of its own making."""

    def __init__(self, folder: Path) -> None:
        cert, key = self_signed_certificate(folder)
        super().__init__(harness.HOST, TLS_PORT, self._serve)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        # Nothing has connected yet: the listening socket becomes a TLS one before anyone does.
        self._server.socket = context.wrap_socket(self._server.socket, server_side=True)

    def _serve(self, request: harness.Request) -> harness.Response:
        file = harness.file_under(harness.SITE_DIR, request.route)
        if not file:
            return harness.Response(404, b"not here", "text/plain")
        return harness.Response(200, file.read_bytes(), harness.content_type(file))


class TransportTest(harness.E2ETestCase):

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        folder = Path(tempfile.mkdtemp(prefix="tessarin-e2e-tls-"))
        cls.tls = TlsSite(folder)
        cls.addClassCleanup(cls.tls.close)

    def assert_refused_with_notice(self, label: str, box, program: harness.Program) -> None:
        # Explained the first time: the player never has to try again to learn why.
        ok, image = self.x.wait_image(lambda im: light_pixels(im, box) > 200, timeout=10.0)
        self.screenshot(label, image)
        self.assertTrue(ok, f"{label}: no notice in the view:\n{program.output()}")
        self.assertEqual(self.tls.requests(), [], "a request went over the untrusted connection")

    def test_the_launcher_explains_a_refused_certificate(self):
        program = self.launch(0, login_route=None)
        self.x.click(*window_to_screen(EDIT[0] + 180, EDIT[1] + 10))
        self.x.key("ctrl+a")
        self.x.type(f"{TLS_SITE}/typed.html")
        self.x.click(*window_to_screen(BUTTON[0] + 46, BUTTON[1] + 12))
        frame = (*window_to_screen(harness.FRAME_LEFT, harness.FRAME_TOP),
                 *window_to_screen(harness.FRAME_LEFT + harness.FRAME_WIDTH,
                                   harness.FRAME_TOP + harness.FRAME_HEIGHT))
        self.assert_refused_with_notice("launcher-certificate", frame, program)
        # The frame is still the launcher's dark one around the text.
        image = self.x.grab()
        self.assertTrue(harness.colour_near(image.getpixel(harness.page_to_screen(20, 20)),
                                            (0, 0, 0), 20))

    def test_the_game_window_explains_a_refused_certificate(self):
        self.site.scenario = link_scenario(f"client://loadgame|{TLS_SITE}/game.html?server=7")
        program = self.launch(67)
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertTrue(windows)
        centre_y = RESTORED["y"] + RESTORED["height"] // 2
        box = (RESTORED["x"] + 20, centre_y - 60, RESTORED["x"] + RESTORED["width"] - 20,
               centre_y + 60)
        self.assert_refused_with_notice("game-certificate", box, program)

    def test_a_login_script_over_an_untrusted_connection_is_never_fetched(self):
        # The launcher's script files come through the program's own fetch, which refuses the
        # certificate as the engine refuses the page's.
        self.site.scenario = (f"</script><script src=\"{TLS_SITE}/report.js\" onerror=\"window."
                              "refused = true\"></script><script>addEventListener('load', "
                              "function () { reportToServer({type: 'script', refused: "
                              "!!window.refused}); });")
        program = self.launch(67)
        report = self.site.wait_report(lambda r: r["type"] == "script")
        self.assertIsNotNone(report, program.output())
        self.assertTrue(report["refused"], "the script over the untrusted connection ran")
        self.assertEqual(self.tls.requests(), [], "a request went over the untrusted connection")

    def test_pages_run_inside_the_sandbox(self):
        program = self.launch(67)
        web = program.named("WebKitWebProces")
        self.assertTrue(web, "no web process")
        own_namespace = os.readlink(f"/proc/{program.pid}/ns/pid")
        for pid in web:
            ancestors = []
            parent = harness.processes.stat(pid).ppid
            while parent != program.pid and parent > 1:
                ancestors.append(harness.processes.command_name(parent))
                parent = harness.processes.stat(parent).ppid
            self.assertIn("bwrap", ancestors, f"web process {pid} is not under bubblewrap")
            self.assertNotEqual(os.readlink(f"/proc/{pid}/ns/pid"), own_namespace,
                                f"web process {pid} shares the program's process namespace")

    def test_the_log_holds_no_cookie_and_no_form_field(self):
        secrets = ["cookie-secret-4711", "hunter2-secret", "ann-secret-name"]
        game = f"{harness.SITE}/game.html"
        self.site.scenario = (
            "document.cookie = 'session=cookie-secret-4711; path=/; max-age=3600';"
            "console.log('cookie: ' + document.cookie);"
            "addEventListener('load', function () {"
            "  var f = document.createElement('form'); f.method = 'post';"
            f"  f.action = 'client://loadgame|{game}?server=7';"
            "  [['user', 'ann-secret-name'], ['pass', 'hunter2-secret']].forEach(function (p) {"
            "    var i = document.createElement('input'); i.name = p[0]; i.value = p[1];"
            "    f.appendChild(i); });"
            "  document.body.appendChild(f); f.submit(); });")
        program = self.launch(67)
        posted = self.site.wait_request(lambda r: r.method == "POST" and r.route == "/game.html",
                                        harness.START_TIMEOUT)
        self.assertIsNotNone(posted, f"the game was never posted to:\n{program.output()}")
        self.assertIn(b"hunter2-secret", posted.body)
        self.assertIsNotNone(self.site.wait_report(
            lambda r: r["type"] == "load" and r["page"].startswith("/game.html")))
        program.proc.terminate()
        self.assertEqual(program.wait_exit(), 0)
        log = program.log.read_text("utf-8", "replace")
        for secret in secrets:
            self.assertNotIn(secret, log, "the program's output gives a login away")


if __name__ == "__main__":
    unittest.main()
