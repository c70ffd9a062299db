"""A desktop's notification side for the tray tests and the soak: a private session bus, and on
it a StatusNotifierWatcher with its host, as GNOME's AppIndicator extension, KDE Plasma or a
Wayland bar would run them. The host reads the program's item and menu and clicks them over the bus.

Uses Debian's python3-gi (Gio), so run with /usr/bin/python3.
"""

from __future__ import annotations

import os
import signal
import subprocess
import threading
import time
from pathlib import Path

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

WATCHER_XML = """<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """A dbus-daemon of the test's own, listening where GLib looks for the user's bus:
    $XDG_RUNTIME_DIR/bus. The program finds it there by itself. It starts no services on
    demand (the machine's accessibility bus or settings daemon would only slow the program
    down while they come up): only what the test runs is on it."""

    def __init__(self, runtime_dir: Path) -> None:
        self.path = runtime_dir / "bus"
        self.address = f"unix:path={self.path}"
        config = runtime_dir / "bus.conf"
        config.write_text(BUS_CONFIG.format(address=self.address))
        self.proc = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
             "--print-address"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            preexec_fn=lambda: os.setpgid(0, 0))
        if not self.proc.stdout.readline().strip():
            self.close()
            raise RuntimeError("dbus-daemon did not start")

    def connect(self) -> Gio.DBusConnection:
        return Gio.DBusConnection.new_for_address_sync(
            self.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def close(self) -> None:
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Watcher:
    """The watcher and its host, answering on a thread of their own."""

    def __init__(self, bus: SessionBus, host: bool = True) -> None:
        self.bus = bus
        self.items: list[str] = []
        self._host = host
        self._lock = threading.Lock()
        self._ready = threading.Event()
        self._context = GLib.MainContext.new()
        self._loop = GLib.MainLoop.new(self._context, False)
        self._thread = threading.Thread(target=self._run, name="sni-watcher", daemon=True)
        self._thread.start()
        if not self._ready.wait(10):
            raise RuntimeError("the watcher did not start")
        # The host's side: calls from the test thread, on a connection of their own.
        self.host = bus.connect()

    def _run(self) -> None:
        self._context.push_thread_default()
        self.connection = self.bus.connect()
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self.connection.register_object(WATCHER_PATH, info, self._method, self._property, None)
        self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "RequestName",
                                  GLib.Variant("(su)", (WATCHER, 4)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
        self._ready.set()
        self._loop.run()
        self.connection.close_sync(None)
        self._context.pop_thread_default()

    def _method(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            service = parameters.unpack()[0]
            if service.startswith("/"):
                service = sender
            with self._lock:
                self.items.append(service)
        invocation.return_value(None)

    def _property(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.live_items())
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", self._host)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def close(self) -> None:
        self._loop.quit()
        self._thread.join(5)
        self.host.close_sync(None)

    # What a host sees

    def _has_owner(self, name: str) -> bool:
        reply = self.host.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "NameHasOwner",
                                    GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                    5000, None)
        return reply.unpack()[0]

    def live_items(self) -> list[str]:
        """Registered items still on the bus, as a watcher lists them."""
        with self._lock:
            items = list(self.items)
        return [i for i in items if self._has_owner(i)]

    def wait_item(self, timeout: float = 10.0) -> str | None:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            items = self.live_items()
            if items:
                return items[-1]
            time.sleep(0.05)
        return None

    def wait_no_item(self, timeout: float = 10.0) -> bool:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.live_items():
                return True
            time.sleep(0.05)
        return False

    def call(self, service: str, path: str, interface: str, method: str, args=None,
             signature: str | None = None):
        parameters = GLib.Variant(signature, args) if signature else None
        reply = self.host.call_sync(service, path, interface, method, parameters, None,
                                    Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack() if reply else None

    def property(self, service: str, path: str, interface: str, name: str):
        return self.call(service, path, "org.freedesktop.DBus.Properties", "Get",
                         (interface, name), "(ss)")[0]

    def item_property(self, service: str, name: str):
        return self.property(service, "/StatusNotifierItem", ITEM, name)

    def activate(self, service: str) -> None:
        self.call(service, "/StatusNotifierItem", ITEM, "Activate", (0, 0), "(ii)")

    def menu(self, service: str) -> tuple[str, list[tuple[int, dict]]]:
        """The item's menu path and its items, (id, properties), in order."""
        path = self.item_property(service, "Menu")
        _, layout = self.call(service, path, MENU, "GetLayout", (0, -1, []), "(iias)")
        _, _, children = layout
        return path, [(child[0], child[1]) for child in children]

    def click_menu_item(self, service: str, path: str, item_id: int) -> None:
        self.call(service, path, MENU, "Event",
                  (item_id, "clicked", GLib.Variant("s", ""), 0), "(isvu)")
