"""The figures of a scenario: the medians of its runs, the program's ratios to the references
and their targets, and the tables printed at the end."""

from __future__ import annotations

import statistics

from contestants import Contestant, Run

# Targets: the program may cost at most this much relative to each reference.
TARGETS = {"floor": 1.05, "browser": 0.60}
# From the login page following the hand-off link to the game page being requested.
HANDOFF_TARGET_MS = 30.0


def summarise_startup(runs: list[Run]) -> dict[str, float | int | None]:
    good = [r for r in runs if r.ok and not r.warmup]
    def med(key: str) -> float | None:
        values = [r.metrics[key] for r in good if key in r.metrics]
        return statistics.median(values) if values else None
    loads = [r.metrics["load_ms"] for r in good]
    return {
        "ok": len(good),
        "attempted": len([r for r in runs if not r.warmup]),
        "load_ms_median": med("load_ms"),
        "load_ms_min": min(loads) if loads else None,
        "first_request_ms_median": med("first_request_ms"),
        "pss_kb_median": med("pss_kb"),
        "cpu_ms_median": med("cpu_ms"),
        "footprint_kb_median": med("footprint_kb"),
        "runs_beside_other_engines": len([r for r in good if r.metrics.get("other_engine_processes")]),
        "processes_median": med("processes"),
    }


def fmt(value: float | None, unit: str, digits: int = 0) -> str:
    return "—" if value is None else f"{value:,.{digits}f} {unit}"


def memory_cells(s: dict) -> list[str]:
    """The memory columns of a contestant's summary row: PSS, footprint, processes."""
    def mib(kb):
        return fmt(None if kb is None else kb / 1024, "MiB", 1)
    processes = s["processes_median"]
    return [mib(s["pss_kb_median"]), mib(s["footprint_kb_median"]),
            "—" if processes is None else f"{processes:g}"]


def print_table(cols: list[str], rows: list[list[str]]) -> None:
    widths = [max(len(str(r[i])) for r in rows + [cols]) for i in range(len(cols))]
    def line(cells: list[str]) -> str:
        return "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                         for i, (c, w) in enumerate(zip(cells, widths)))
    print(line(cols))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))


def print_crowded(contestants: list[Contestant], summary: dict) -> None:
    crowded = {c.label: summary[c.key]["runs_beside_other_engines"] for c in contestants
               if summary[c.key]["runs_beside_other_engines"]}
    if crowded:
        print("\nnote: other WebKit or Chromium processes were running on this machine during "
              + ", ".join(f"{n} {label} runs" for label, n in crowded.items())
              + ";\n      they share library pages with the contestant and lower its PSS "
              "(the footprint column is not affected).")


def print_startup_report(contestants: list[Contestant], summary: dict, ratios: dict, header: str) -> None:
    print()
    print(header)
    print()
    cols = ["", "runs", "loaded (median)", "loaded (min)", "first request", "CPU time",
            "memory PSS (median)", "footprint", "processes"]
    rows = []
    for c in contestants:
        s = summary[c.key]
        rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["load_ms_median"], "ms"),
                     fmt(s["load_ms_min"], "ms"), fmt(s["first_request_ms_median"], "ms"),
                     fmt(s["cpu_ms_median"], "ms"),
                     *memory_cells(s)])
    print_table(cols, rows)
    print_crowded(contestants, summary)
    if not ratios:
        return
    print()
    print(f"{'program relative to':<20} {'time (median)':<24} {'memory PSS (median)':<24} footprint (for reference)")
    for ref, r in ratios.items():
        label = {"floor": "floor", "browser": "full browser"}[ref]
        cells = []
        for what in ("time", "memory", "footprint"):
            v = r[what]
            if v is None:
                cells.append("—".ljust(24))
            elif what == "footprint":
                cells.append(f"{v['ratio']:.2f}x")
            else:
                mark = "met" if v["met"] else "MISSED"
                cells.append(f"{v['ratio']:.2f}x  ≤ {v['target']:.2f}x  {mark}".ljust(24))
        print(f"{label:<20} {' '.join(cells)}")


def startup_ratios(summary: dict) -> dict:
    ratios = {}
    prog = summary.get("program")
    if not prog:
        return ratios
    for ref, target in TARGETS.items():
        other = summary.get(ref)
        if not other:
            continue
        entry = {}
        for what, key in (("time", "load_ms_median"), ("memory", "pss_kb_median"),
                          ("footprint", "footprint_kb_median")):
            a, b = prog[key], other[key]
            if a is None or b is None or b == 0:
                entry[what] = None
            else:
                entry[what] = {"ratio": a / b, "target": target, "met": a / b <= target}
        ratios[ref] = entry
    return ratios


# The hand-off scenario


def summarise_handoff(runs: list[Run]) -> dict:
    good = [r for r in runs if r.ok and not r.warmup]
    def values(key: str) -> list[float]:
        return [r.metrics[key] for r in good if key in r.metrics]
    out: dict[str, float | int | None] = {
        "ok": len(good), "attempted": len([r for r in runs if not r.warmup])}
    for key in ("handoff_ms", "login_ms", "load_ms", "handoff_to_loaded_ms", "pss_kb",
                "cpu_ms", "footprint_kb", "processes"):
        v = values(key)
        out[f"{key}_median"] = statistics.median(v) if v else None
    latencies = values("handoff_ms")
    out["handoff_ms_min"] = min(latencies) if latencies else None
    out["handoff_ms_max"] = max(latencies) if latencies else None
    out["runs_beside_other_engines"] = len([r for r in good if r.metrics.get("other_engine_processes")])
    return out


def handoff_ratios(summary: dict) -> dict:
    out: dict = {}
    prog = summary.get("program")
    if not prog:
        return out
    if prog["handoff_ms_median"] is not None:
        out["handoff"] = {"median_ms": prog["handoff_ms_median"], "min_ms": prog["handoff_ms_min"],
                          "target_ms": HANDOFF_TARGET_MS,
                          "met": prog["handoff_ms_median"] <= HANDOFF_TARGET_MS}
    for ref, target in TARGETS.items():
        other = summary.get(ref)
        if not other:
            continue
        entry = {}
        for what, key in (("memory", "pss_kb_median"), ("footprint", "footprint_kb_median")):
            a, b = prog[key], other[key]
            entry[what] = (None if a is None or b is None or b == 0 else
                           {"ratio": a / b, "target": target, "met": a / b <= target})
        out[ref] = entry
    return out


def print_handoff_report(contestants: list[Contestant], summary: dict, ratios: dict,
                         header: str) -> None:
    print()
    print(header)
    print()
    cols = ["", "runs", "hand-off (median)", "hand-off (min)", "login loaded", "game loaded",
            "CPU time", "memory PSS (median)", "footprint", "processes"]
    rows = []
    for c in contestants:
        s = summary[c.key]
        rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["handoff_ms_median"], "ms", 1),
                     fmt(s["handoff_ms_min"], "ms", 1), fmt(s["login_ms_median"], "ms"),
                     fmt(s["load_ms_median"], "ms"), fmt(s["cpu_ms_median"], "ms"),
                     *memory_cells(s)])
    print_table(cols, rows)
    print_crowded(contestants, summary)
    if not ratios:
        return
    print()
    h = ratios.get("handoff")
    if h:
        print(f"hand-off (median)    {h['median_ms']:.1f} ms  ≤ {h['target_ms']:.0f} ms  "
              f"{'met' if h['met'] else 'MISSED'}   (min {h['min_ms']:.1f} ms, "
              f"max {summary['program']['handoff_ms_max']:.1f} ms)")
    refs = [r for r in TARGETS if r in ratios]
    if refs:
        print()
        print(f"{'program relative to':<20} {'memory PSS (median)':<24} footprint (for reference)")
        for ref in refs:
            label = {"floor": "floor", "browser": "full browser"}[ref]
            mem, foot = ratios[ref]["memory"], ratios[ref]["footprint"]
            mem_cell = ("—" if mem is None else
                        f"{mem['ratio']:.2f}x  ≤ {mem['target']:.2f}x  {'met' if mem['met'] else 'MISSED'}")
            foot_cell = "—" if foot is None else f"{foot['ratio']:.2f}x"
            print(f"{label:<20} {mem_cell:<24} {foot_cell}")
