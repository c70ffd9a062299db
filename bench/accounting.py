"""What a contestant costs once its page is up: the memory and CPU figures of its whole
process tree, taken in one go."""

from __future__ import annotations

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
