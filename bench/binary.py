"""The program as a player downloads it: its binary stripped of symbols and debugging
information, with the art it carries inside (the pictures are compiled in), and any shared
library of ours that it loads from beside it."""

from __future__ import annotations

import os
import subprocess
import tempfile
from pathlib import Path


def stripped_size(binary: Path) -> int | None:
    """The size in bytes of a stripped copy of `binary` and of the project's own libraries it
    needs (none today: everything of ours is linked in); None if it cannot be stripped."""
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


def _own_libraries(binary: Path) -> list[Path]:
    """Libraries the binary loads from the build tree it was built in."""
    tree = binary.resolve().parent.parent
    try:
        out = subprocess.run(["ldd", str(binary)], capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.SubprocessError):
        return []
    found = []
    for line in out.splitlines():
        parts = line.split("=>")
        if len(parts) == 2 and (path := parts[1].split("(")[0].strip()):
            resolved = Path(os.path.realpath(path))
            if tree in resolved.parents:
                found.append(resolved)
    return found
