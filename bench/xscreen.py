"""What the X server shows: its top-level windows and the colour of its pixels, read through
Xlib (ctypes) on one connection that the bench keeps open for its whole run.

Keeping a connection open also keeps the X server from resetting between runs, so that every
run starts on the same screen: a black root window and nothing mapped.
"""

from __future__ import annotations

import ctypes
import ctypes.util
from dataclasses import dataclass

_Window = ctypes.c_ulong
_Atom = ctypes.c_ulong

IS_VIEWABLE = 2
INPUT_OUTPUT = 1
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & ((1 << (8 * ctypes.sizeof(ctypes.c_ulong))) - 1))


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", _Window), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p)]


_DESTROY_IMAGE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(_Image))
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# Windows come and go while we look at them; Xlib's default handler would end the bench on the
# first BadWindow. The requests that fail report it through their return values.
_ignore_errors = _ERROR_HANDLER(lambda _display, _event: 0)


def _xlib() -> ctypes.CDLL:
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = _Window
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XQueryTree.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window),
                               ctypes.POINTER(_Window), ctypes.POINTER(ctypes.POINTER(_Window)),
                               ctypes.POINTER(ctypes.c_uint)]
    lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window,
                                         ctypes.POINTER(_WindowAttributes)]
    lib.XInternAtom.restype = _Atom
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, _Window, _Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, _Atom,
        ctypes.POINTER(_Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    lib.XGetImage.restype = ctypes.POINTER(_Image)
    lib.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XSetWindowBackground.argtypes = [ctypes.c_void_p, _Window, ctypes.c_ulong]
    lib.XClearWindow.argtypes = [ctypes.c_void_p, _Window]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XSetErrorHandler(_ignore_errors)
    return lib


@dataclass(frozen=True)
class TopLevel:
    window: int
    x: int
    y: int
    width: int
    height: int
    pid: int | None  # _NET_WM_PID, when the client sets it


class Screen:
    """One connection to the X server at `display`, used by one thread at a time."""

    def __init__(self, display: str) -> None:
        self._x = _xlib()
        self._dpy = self._x.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open X display {display}")
        self._root = self._x.XDefaultRootWindow(self._dpy)
        self._pid_atom = self._x.XInternAtom(self._dpy, b"_NET_WM_PID", 0)
        # A plain black root: a window that is mapped but not painted yet shows one colour.
        self._x.XSetWindowBackground(self._dpy, self._root, 0)
        self._x.XClearWindow(self._dpy, self._root)
        self._x.XSync(self._dpy, 0)

    def close(self) -> None:
        if self._dpy:
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None

    def shown(self) -> list[TopLevel]:
        """The top-level windows that are viewable now, bottom to top."""
        root, parent = _Window(), _Window()
        children, count = ctypes.POINTER(_Window)(), ctypes.c_uint()
        if not self._x.XQueryTree(self._dpy, self._root, ctypes.byref(root), ctypes.byref(parent),
                                  ctypes.byref(children), ctypes.byref(count)):
            return []
        try:
            windows = [children[i] for i in range(count.value)]
        finally:
            if children:
                self._x.XFree(children)
        found = []
        for w in windows:
            attrs = _WindowAttributes()
            if not self._x.XGetWindowAttributes(self._dpy, w, ctypes.byref(attrs)):
                continue
            if attrs.map_state == IS_VIEWABLE and attrs.class_ == INPUT_OUTPUT:
                found.append(TopLevel(w, attrs.x + attrs.border_width, attrs.y + attrs.border_width,
                                      attrs.width, attrs.height, self._pid(w)))
        return found

    def _pid(self, window: int) -> int | None:
        kind, fmt = _Atom(), ctypes.c_int()
        items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self._x.XGetWindowProperty(self._dpy, window, self._pid_atom, 0, 1, 0, 0,
                                            ctypes.byref(kind), ctypes.byref(fmt),
                                            ctypes.byref(items), ctypes.byref(after),
                                            ctypes.byref(data))
        try:
            if status != 0 or not data or items.value < 1 or fmt.value != 32:
                return None
            return int(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0])
        finally:
            if data:
                self._x.XFree(data)

    def row_colours(self, x: int, y: int, width: int, step: int = 2) -> set[int]:
        """The distinct colours (as 0xRRGGBB-ish pixel values) of every `step`th pixel of
        `width` from (x, y) to the right; empty when off screen. Cheap: no tuple per pixel,
        so that a watch polling it leaves the interpreter to the page server's threads."""
        image = self._x.XGetImage(self._dpy, self._root, x, y, width, 1, ALL_PLANES, Z_PIXMAP)
        if not image:
            return set()
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected X image format: {im.bits_per_pixel} bits a pixel")
            raw = ctypes.string_at(im.data, 4 * im.width)
            return set(memoryview(raw).cast("I")[::step])
        finally:
            _DESTROY_IMAGE(image.contents.destroy_image)(image)

    def area(self, x: int, y: int, width: int, height: int) -> list[tuple[int, int, int]] | None:
        """The colours of a rectangle of the screen, row by row; None when it is off screen."""
        image = self._x.XGetImage(self._dpy, self._root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected X image format: {im.bits_per_pixel} bits a pixel")
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            # 24-bit TrueColor in 32-bit pixels: blue, green, red, unused in little-endian order.
            return [(raw[o + 2], raw[o + 1], raw[o])
                    for r in range(im.height)
                    for o in range(r * im.bytes_per_line, r * im.bytes_per_line + 4 * im.width, 4)]
        finally:
            _DESTROY_IMAGE(image.contents.destroy_image)(image)
