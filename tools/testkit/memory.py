"""What a set of processes costs: memory (PSS and footprint) and CPU time, from /proc."""

from __future__ import annotations

import os
from array import array

from . import processes

SMAPS_FIELDS = ("Pss", "Pss_Anon", "Pss_File", "Pss_Shmem", "Rss", "Private_Clean",
                "Private_Dirty")


def smaps_kb(pids: set[int]) -> dict[str, int]:
    """smaps_rollup figures (kB) summed over the processes. "Pss" shares each page among the
    processes that map it, so what the set shares within itself is counted once."""
    total = dict.fromkeys(SMAPS_FIELDS, 0)
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    name, _, rest = line.partition(":")
                    if name in total:
                        total[name] += int(rest.split()[0])
        except (OSError, ValueError, IndexError):
            continue
    return total


def pss_kb(pids: set[int]) -> int:
    return smaps_kb(pids)["Pss"]


def cpu_ms(pids: set[int]) -> float:
    """CPU time used so far by the processes, including children they have already waited for."""
    ticks = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
            # utime, stime, cutime, cstime: fields 14-17 of stat, here 11-14 after the name
            ticks += sum(int(x) for x in fields[11:15])
        except (OSError, IndexError, ValueError):
            continue
    return ticks * 1000.0 / os.sysconf("SC_CLK_TCK")


PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")
_PRESENT = 1 << 63
_PFN_MASK = (1 << 55) - 1
_ZERO_CHUNK = bytes(4096)


def _resident_ranges(pid: int) -> list[tuple[int, int]]:
    ranges, current = [], None
    with open(f"/proc/{pid}/smaps", "rb") as f:
        for line in f:
            if line.startswith(b"Rss:"):
                if current and line.split()[1] != b"0":
                    ranges.append(current)
            else:
                head = line.split(b" ", 1)[0]
                if b"-" in head and b":" not in head:
                    start, end = head.split(b"-")
                    current = (int(start, 16), int(end, 16))
    return ranges


def footprint_kb(pids: set[int]) -> float | None:
    """Physical memory the processes occupy together: every resident page they map, counted
    once however many of them map it, and counted whole whoever else maps it too. Unlike PSS
    this does not drop when other programs on the machine use the same libraries. Needs
    root (page frame numbers); None without."""
    frames: set[int] = set()
    present = 0
    for pid in pids:
        try:
            ranges = _resident_ranges(pid)
            fd = os.open(f"/proc/{pid}/pagemap", os.O_RDONLY)
        except OSError:
            continue
        try:
            for start, end in ranges:
                first, count = start // PAGE_SIZE, (end - start) // PAGE_SIZE
                for offset in range(0, count, 1 << 16):
                    data = os.pread(fd, min(count - offset, 1 << 16) * 8, (first + offset) * 8)
                    for i in range(0, len(data), len(_ZERO_CHUNK)):
                        part = data[i:i + len(_ZERO_CHUNK)]
                        if part == _ZERO_CHUNK[:len(part)]:
                            continue  # nothing resident here
                        entries = [e for e in array("Q", part) if e & _PRESENT]
                        present += len(entries)
                        frames.update(e & _PFN_MASK for e in entries)
        except OSError:
            pass
        finally:
            os.close(fd)
    frames.discard(0)
    if present and not frames:
        return None
    return len(frames) * PAGE_SIZE / 1024


def other_engine_processes(tree: set[int]) -> int:
    """Web engine processes on this machine outside `tree`; they share library pages with it
    and so lower its PSS."""
    return sum(1 for pid in processes.all_pids()
               if pid not in tree
               and processes.command_name(pid).startswith(("WebKit", "chrom")))


def task_cpu_ns(pids: set[int]) -> dict[tuple[int, int], int]:
    """CPU time used so far by every thread of the processes, in nanoseconds, by (pid, thread
    id). Finer than the clock ticks of /proc/PID/stat: a difference of two of these tells how
    busy the processes were over a few seconds, to a fraction of a per cent."""
    found: dict[tuple[int, int], int] = {}
    for pid in pids:
        try:
            threads = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in threads:
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    found[(pid, int(tid))] = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                continue
    return found
