"""The program as a player downloads it: its binary stripped of symbols and debugging
information, with the art it carries inside (the pictures are compiled in), and the shared
libraries of ours that it loads: the engine's library, which it opens once its launcher is on
screen, and any other it needs from beside it."""

from __future__ import annotations

import os
import subprocess
import tempfile
from pathlib import Path


def stripped_size(binary: Path) -> int | None:
    """The size in bytes of a stripped copy of `binary` and of the project's own libraries it
    loads; None if it cannot be stripped."""
    total = 0
    for file in [binary, *_own_libraries(binary)]:
        with tempfile.TemporaryDirectory(prefix="tessarin-bench-strip-") as tmp:
            copy = Path(tmp) / file.name
            try:
                subprocess.run(["strip", "--strip-all", "-o", str(copy), str(file)], check=True,
                               capture_output=True, timeout=60)
            except (OSError, subprocess.SubprocessError):
                return None
            total += copy.stat().st_size
    return total


# The engine's library, which the program opens itself, in the build tree it was built in.
ENGINE_LIBRARY = Path("engine") / "libtessarin-webkit-engine.so"


def _own_libraries(binary: Path) -> list[Path]:
    """Libraries the binary loads from the build tree it was built in."""
    tree = binary.resolve().parent.parent
    engine = tree / ENGINE_LIBRARY
    try:
        out = subprocess.run(["ldd", str(binary)], capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.SubprocessError):
        return []
    found = [engine] if engine.is_file() else []
    for line in out.splitlines():
        parts = line.split("=>")
        if len(parts) == 2 and (path := parts[1].split("(")[0].strip()):
            resolved = Path(os.path.realpath(path))
            if tree in resolved.parents:
                found.append(resolved)
    return found
