"""The partner site of the end-to-end channel table (tests/e2e/channels.tsv), which the program
under test is built against: the pages under tests/e2e/site, served on 127.0.0.1:18765, with
every request recorded."""

from __future__ import annotations

from pathlib import Path
from typing import Callable

from .timing import PAINT_TIMEOUT, START_TIMEOUT
from .web_server import RecordingServer, Request, Response, content_type, file_under

SITE_DIR = Path(__file__).resolve().parents[2] / "tests" / "e2e" / "site"

HOST = "127.0.0.1"
PORT = 18765
SITE = f"http://{HOST}:{PORT}"


class PartnerSite(RecordingServer):
    """Serves the site's pages on 127.0.0.1:18765 and records every request it gets.

    POST /report is where the test pages report DOM events (a JSON object with at least
    "type"); `reports()` returns them in the order the page sent them.
    """

    def __init__(self) -> None:
        # An inline script of login.html: how the test's login page starts the game, if at all.
        self.scenario = ""
        super().__init__(HOST, PORT, self._serve)

    def reset(self) -> None:
        super().reset()
        self.scenario = ""

    def reports(self) -> list[dict]:
        return [r.json() for r in self.requests() if r.method == "POST" and r.route == "/report"]

    def wait_get(self, route: str, timeout: float = START_TIMEOUT, after: int = -1) -> Request | None:
        return self.wait_request(lambda r: r.method == "GET" and r.route == route, timeout, after)

    def wait_report(self, match: Callable[[dict], bool], timeout: float = PAINT_TIMEOUT,
                    after: int = -1) -> dict | None:
        def is_report(r: Request) -> bool:
            return r.method == "POST" and r.route == "/report" and match(r.json())
        request = self.wait_request(is_report, timeout, after)
        return request.json() if request else None

    def _serve(self, request: Request) -> Response:
        if request.method == "POST" and request.route == "/report":
            return Response(204)
        file = file_under(SITE_DIR, request.route)
        if not file:
            return Response(404, b"not here", "text/plain")
        # The scenario stands in the page as an inline script, as partner pages have it.
        body = file.read_bytes().replace(b"<!--scenario-->",
                                         b"<script>" + self.scenario.encode("utf-8") + b"</script>")
        return Response(200, body, content_type(file))
