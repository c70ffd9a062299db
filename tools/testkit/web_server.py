"""A web server on the loopback device that records every request it gets.

What it answers is up to its user (`serve`); the server adds what every answer needs, holds
the requests of a route until they are released, adds response headers set per route, and
keeps every request in order, with its moment of arrival, for the user to wait on and look at.
"""

from __future__ import annotations

import http.server
import json
import mimetypes
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable
from urllib.parse import unquote, urlsplit


@dataclass
class Request:
    method: str
    path: str                # with the query
    headers: dict[str, str]  # names in lower case
    body: bytes
    seq: int = -1            # its place among the requests the server got
    at: float = 0.0          # monotonic clock, on arrival (once the request's head is read)
    client_port: int = 0     # the local port the client sent it from

    @property
    def route(self) -> str:
        return urlsplit(self.path).path

    @property
    def query(self) -> str:
        return urlsplit(self.path).query

    def json(self):
        return json.loads(self.body.decode("utf-8"))


@dataclass
class Response:
    status: int
    body: bytes = b""
    content_type: str | None = None
    headers: list[tuple[str, str]] = field(default_factory=list)


def file_under(root: Path, route: str) -> Path | None:
    """The file a route names under `root` (a folder's index.html for a folder), or None when
    there is none or the route leads out of `root`."""
    name = unquote(route).lstrip("/")
    if not name or name.endswith("/"):
        name += "index.html"
    root = root.resolve()
    target = (root / name).resolve()
    return target if root in target.parents and target.is_file() else None


def content_type(file: Path) -> str:
    if file.suffix == ".html":
        return "text/html; charset=utf-8"
    if file.suffix == ".js":
        return "text/javascript"
    return mimetypes.guess_type(file.name)[0] or "application/octet-stream"


class RecordingServer:
    """Serves `serve(request) -> Response` on host:port from threads of its own.

    `answered(request)`, if given, runs after each answer is sent, while the connection is
    still open, before the request is handed to whoever waits for it.
    """

    def __init__(self, host: str, port: int, serve: Callable[[Request], Response],
                 answered: Callable[[Request], None] | None = None,
                 server_name: str | None = None) -> None:
        self.host, self.port = host, port
        self._serve = serve
        self._answered = answered
        self._cond = threading.Condition()
        self._requests: list[Request] = []
        self._arrived = 0
        self._headers: dict[str, list[tuple[str, str]]] = {}
        self._holds: dict[str, threading.Event] = {}
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"
            if server_name:
                server_version = server_name
                sys_version = ""

            def log_message(self, format, *args):  # noqa: A002 - base class signature
                pass

            def do_GET(self):  # noqa: N802 - base class naming
                server._handle(self)

            def do_POST(self):  # noqa: N802 - base class naming
                server._handle(self)

        self._server = http.server.ThreadingHTTPServer((host, port), Handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever,
                                        kwargs={"poll_interval": 0.1}, name=f"web-server-{port}",
                                        daemon=True)
        self._thread.start()

    @property
    def origin(self) -> str:
        return f"http://{self.host}:{self.port}"

    def close(self) -> None:
        self.release_all()
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(5)

    # What the user sets up

    def reset(self) -> None:
        """Forgets the requests so far, the added headers and the holds (releasing them)."""
        self.release_all()
        with self._cond:
            self._requests.clear()
            self._headers.clear()

    def add_header(self, route: str, name: str, value: str) -> None:
        """Adds a response header to every answer for `route` (e.g. a Set-Cookie)."""
        with self._cond:
            self._headers.setdefault(route, []).append((name, value))

    def hold(self, route: str) -> None:
        """Requests for `route` get no answer until `release(route)`."""
        with self._cond:
            self._holds[route] = threading.Event()

    def release(self, route: str) -> None:
        with self._cond:
            event = self._holds.pop(route, None)
        if event:
            event.set()

    def release_all(self) -> None:
        with self._cond:
            events = list(self._holds.values())
            self._holds.clear()
        for event in events:
            event.set()

    # What the user looks at

    def requests(self) -> list[Request]:
        with self._cond:
            return list(self._requests)

    def last_seq(self) -> int:
        with self._cond:
            return self._requests[-1].seq if self._requests else -1

    def wait_request(self, match: Callable[[Request], bool], timeout: float,
                     after: int = -1) -> Request | None:
        """The first request (with seq > `after`) that `match` accepts, waiting up to `timeout`."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for request in self._requests:
                    if request.seq > after and match(request):
                        return request
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self._cond.wait(remaining)

    # Internals

    def _handle(self, handler: http.server.BaseHTTPRequestHandler) -> None:
        at = time.monotonic()
        length = int(handler.headers.get("Content-Length") or 0)
        body = handler.rfile.read(length) if length else b""
        request = Request(handler.command, handler.path,
                          {k.lower(): v for k, v in handler.headers.items()}, body,
                          at=at, client_port=handler.client_address[1])
        if self._answered is None:
            # Seen at once: a test may wait for a request that is being held.
            self._record(request)
        self._wait_while_held(request.route)
        response = self._serve(request)
        self._send(handler, response, self._extra_headers(request.route))
        if self._answered is not None:
            self._answered(request)
            self._record(request)

    @staticmethod
    def _send(handler, response: Response, extra: list[tuple[str, str]]) -> None:
        handler.send_response(response.status)
        if response.content_type:
            handler.send_header("Content-Type", response.content_type)
        # Nothing may come from a cache: every load must reach us, the same for every client;
        # unless the answer says otherwise itself.
        headers = [*response.headers, *extra]
        if not any(name.lower() == "cache-control" for name, _value in headers):
            handler.send_header("Cache-Control", "no-store")
        for name, value in headers:
            handler.send_header(name, value)
        handler.send_header("Content-Length", str(len(response.body)))
        handler.end_headers()
        handler.wfile.write(response.body)

    def _record(self, request: Request) -> None:
        with self._cond:
            request.seq = self._arrived
            self._arrived += 1
            self._requests.append(request)
            self._cond.notify_all()

    def _extra_headers(self, route: str) -> list[tuple[str, str]]:
        with self._cond:
            return list(self._headers.get(route, ()))

    def _wait_while_held(self, route: str) -> None:
        with self._cond:
            event = self._holds.get(route)
        if event:
            event.wait(60)
