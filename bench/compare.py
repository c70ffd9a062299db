"""--compare REF: the client for the benchmark built from another commit, in a temporary git
worktree under /tmp, configured as the release preset configures the program and built for the
client target alone, so that both clients can be measured side by side in one run."""

from __future__ import annotations

import shutil
import subprocess
import sys
from pathlib import Path

from bench_site import REPO

TARGET = "tessarin-bench"


class RefBuild:
    """The worktree of REF and its client binary; `close()` removes the worktree unless it is
    to be kept (then the next --compare of the same commit builds on it)."""

    def __init__(self, ref: str, jobs: int, keep: bool) -> None:
        self.keep = keep
        self.commit = _git("rev-parse", "--verify", f"{ref}^{{commit}}").strip()
        self.label = f"program @ {ref if len(ref) <= 12 else self.commit[:10]}"
        self.tree = Path(f"/tmp/tessarin-bench-ref-{self.commit[:12]}")
        if not (self.tree / ".git").exists():
            if self.tree.exists():
                shutil.rmtree(self.tree)
            _git("worktree", "add", "--detach", str(self.tree), self.commit)
        build = self.tree / "build" / "release"
        print(f"Building {TARGET} at {self.commit[:12]} in {self.tree} ...", flush=True)
        for argv in (["cmake", "--preset", "release"],
                     ["cmake", "--build", "--preset", "release", "--target", TARGET, f"-j{jobs}"]):
            done = subprocess.run(argv, cwd=self.tree, capture_output=True, text=True)
            if done.returncode != 0:
                self.close()
                raise RuntimeError(f"building {ref} failed ({' '.join(argv)}):\n"
                                   + (done.stdout + done.stderr)[-3000:])
        self.binary = build / "bench" / TARGET
        if not self.binary.is_file():
            self.close()
            raise RuntimeError(f"{ref} has no {TARGET} target")

    def close(self) -> None:
        if self.keep or not self.tree.exists():
            return
        try:
            _git("worktree", "remove", "--force", str(self.tree))
        except RuntimeError as e:
            print(f"warning: {e}", file=sys.stderr)


def _git(*args: str) -> str:
    done = subprocess.run(["git", "-C", str(REPO), *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"git {' '.join(args)}: {done.stderr.strip()}")
    return done.stdout
