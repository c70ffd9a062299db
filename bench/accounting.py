"""What a contestant costs once its page is up: the memory and CPU figures of its whole
process tree, taken in one go, and how busy the tree is over an interval."""

from __future__ import annotations

import time

from contestants import Run, RunFailed, Session
from testkit import memory, processes


def take_memory(s: Session, run: Run, when: str, each: bool = False) -> None:
    """The memory figures of the contestant's process tree, now; `when` completes "exited ...
    " should the process be gone. With `each`, also every process's own PSS."""
    if s.proc.poll() is not None:
        raise RunFailed(f"exited with code {s.proc.returncode} {when}")
    tree = processes.run_tree(s.proc.pid, s.tag)
    mem = memory.smaps_kb(tree)
    run.metrics["pss_kb"] = float(mem["Pss"])
    # For looking into differences: where the PSS lies, and what no other process shares.
    run.metrics["pss_anon_kb"] = float(mem["Pss_Anon"])
    run.metrics["pss_file_kb"] = float(mem["Pss_File"] + mem["Pss_Shmem"])
    run.metrics["uss_kb"] = float(mem["Private_Clean"] + mem["Private_Dirty"])
    run.metrics["rss_kb"] = float(mem["Rss"])
    run.metrics["cpu_ms"] = memory.cpu_ms(tree)
    run.metrics["other_engine_processes"] = float(memory.other_engine_processes(tree))
    footprint = memory.footprint_kb(tree)
    if footprint is not None:
        run.metrics["footprint_kb"] = footprint
    run.metrics["processes"] = float(len(tree))
    run.process_names = sorted(processes.command_name(pid) for pid in tree)
    if each:
        run.process_pss_kb = sorted(((processes.command_name(pid), memory.pss_kb({pid}))
                                     for pid in tree), key=lambda e: -e[1])


def memory_text(m: dict[str, float]) -> str:
    return (f"memory {m['pss_kb'] / 1024:7.1f} MiB in {m['processes']:.0f} processes"
            + (f" (footprint {m['footprint_kb'] / 1024:.1f} MiB)" if "footprint_kb" in m else ""))


def cpu_over(s: Session, seconds: float, when: str) -> tuple[float, float, float]:
    """How busy the contestant's whole process tree is over the next `seconds`: (per cent of one
    core, start, end), start and end on the monotonic clock. Threads that start meanwhile count
    whole; threads that end meanwhile are lost (an idle program starts and ends none)."""
    if s.proc.poll() is not None:
        raise RunFailed(f"exited with code {s.proc.returncode} {when}")
    before = memory.task_cpu_ns(processes.run_tree(s.proc.pid, s.tag))
    start = time.monotonic()
    time.sleep(seconds)
    after = memory.task_cpu_ns(processes.run_tree(s.proc.pid, s.tag))
    end = time.monotonic()
    if s.proc.poll() is not None:
        raise RunFailed(f"exited with code {s.proc.returncode} {when}")
    busy_ns = sum(ns - before.get(task, 0) for task, ns in after.items())
    return busy_ns / ((end - start) * 1e9) * 100.0, start, end
