"""The figures of a scenario: the medians of its runs, the program's figures against their
targets (and, with --compare, against the program built from another commit), and the tables
printed at the end."""

from __future__ import annotations

import statistics
from dataclasses import asdict, dataclass

from contestants import FLOOR_LOGIN, FLOOR_STEPS, Contestant, Run

REFERENCE_LABELS = {"floor": "floor", "browser": "full browser"}


@dataclass
class Figure:
    """One figure of the program with its target: `value` ≤ `target`, in `unit`; a figure
    without a target is there for reference."""
    name: str
    value: float | None
    unit: str            # "x" (a ratio), "ms", "%", "MB", "files"
    target: float | None
    met: bool | None     # None when the value could not be measured, or there is no target
    note: str = ""

    def value_text(self) -> str:
        return _amount(self.value, self.unit)

    def target_text(self) -> str:
        return "for reference" if self.target is None else f"≤ {_amount(self.target, self.unit)}"

    def mark(self) -> str:
        return "—" if self.met is None else "met" if self.met else "MISSED"


def _amount(value: float | None, unit: str) -> str:
    if value is None:
        return "—"
    if unit == "x":
        return f"{value:.2f}x"
    if unit == "ms":
        return f"{value:,.1f} ms" if value < 100 else f"{value:,.0f} ms"
    if unit == "%":
        return f"{value:.2f} %"
    if unit == "files":
        return f"{value:.0f}"
    if unit == "ns":
        return f"{value:,.1f} ns"
    return f"{value:.2f} {unit}"


def figure(name: str, value: float | None, unit: str, target: float | None,
           note: str = "") -> Figure:
    return Figure(name, value, unit, target,
                  None if value is None or target is None else value <= target, note)


def ratio(a: float | None, b: float | None) -> float | None:
    return None if a is None or b is None or b == 0 else a / b


def _median(runs: list[Run], key: str) -> float | None:
    values = [r.metrics[key] for r in runs if key in r.metrics]
    return statistics.median(values) if values else None


def _summarise(runs: list[Run], keys: tuple[str, ...]) -> dict:
    good = [r for r in runs if r.ok and not r.warmup]
    out: dict = {"ok": len(good), "attempted": len([r for r in runs if not r.warmup])}
    for key in keys:
        out[f"{key}_median"] = _median(good, key)
    out["runs_beside_other_engines"] = len([r for r in good if r.metrics.get("other_engine_processes")])
    return out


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


def print_figures(title: str, figures: list[Figure]) -> None:
    """The program's figures against their targets."""
    if not figures:
        return
    print()
    print(title)
    print_table(["", "median", "target", ""],
                [[f.name + (f" ({f.note})" if f.note else ""), f.value_text(), f.target_text(),
                  f.mark()] for f in figures])


def print_comparison(label: str, ref_label: str, mine: list[Figure], theirs: list[Figure]) -> None:
    """Each figure for the program and for the program of the other commit, and their ratio:
    below 1 the program does better than the other commit."""
    if not mine or not theirs:
        return
    by_name = {f.name: f for f in theirs}
    rows = []
    for f in mine:
        other = by_name.get(f.name)
        value = other.value if other else None
        r = ratio(f.value, value)
        rows.append([f.name, f.value_text(), _amount(value, f.unit),
                     "—" if r is None else f"{r:.2f}x", f.target_text(), f.mark(),
                     other.mark() if other else "—"])
    print()
    print(f"{label} against {ref_label}")
    print_table(["", "program", ref_label, "program / other", "target", "program", ref_label],
                rows)


def footprint_line(summary: dict, key: str) -> None:
    """The footprint ratios, for reference: not affected by other programs on the machine."""
    prog = summary.get(key)
    cells = [f"{REFERENCE_LABELS[ref]} {r:.2f}x" for ref in REFERENCE_LABELS
             if prog and (other := summary.get(ref))
             and (r := ratio(prog["footprint_kb_median"], other["footprint_kb_median"])) is not None]
    if cells:
        print("footprint, program / " + ", / ".join(cells) + "  (for reference)")


# The start-up scenario

STARTUP_KEYS = ("load_ms", "first_request_ms", "window_ms", "window_mapped_ms", "pss_kb",
                "cpu_ms", "footprint_kb", "processes", "idle_cpu_pct")
WINDOW_TARGET_MS = 150.0


def summarise_startup(runs: list[Run]) -> dict:
    out = _summarise(runs, STARTUP_KEYS)
    loads = [r.metrics["load_ms"] for r in runs if r.ok and not r.warmup]
    out["load_ms_min"] = min(loads) if loads else None
    return out


def startup_figures(summary: dict, key: str = "program") -> list[Figure]:
    prog = summary.get(key)
    if not prog:
        return []
    floor, browser = summary.get("floor"), summary.get("browser")
    out = []

    def against(other: dict | None, name: str, field: str, target: float) -> None:
        if other is not None:
            out.append(figure(name, ratio(prog[field], other[field]), "x", target))

    against(floor, "login page loaded, program / floor", "load_ms_median", 1.00)
    against(floor, "first request reaches the server, program / floor",
            "first_request_ms_median", 1.00)
    # The program's own work, once the floor takes the engine steps the program takes by design.
    steps = summary.get(FLOOR_STEPS)
    against(steps, "login page loaded, program / floor with sandbox and blank page",
            "load_ms_median", 1.00)
    against(steps, "first request, program / floor with sandbox and blank page",
            "first_request_ms_median", 1.00)
    against(browser, "login page loaded, program / full browser", "load_ms_median", 1.00)
    out.append(figure("launcher window on screen with its art, after exec",
                      prog["window_ms_median"], "ms", WINDOW_TARGET_MS))
    against(browser, "launcher window on screen, program / full browser's first window",
            "window_ms_median", 0.50)
    against(browser, "memory once loaded, program / full browser", "pss_kb_median", 0.60)
    against(floor, "memory once loaded, program / floor", "pss_kb_median", 1.05)
    out.append(figure("CPU at the idle login page, of one core", prog["idle_cpu_pct_median"],
                      "%", 1.0))
    return out


def print_startup_report(contestants: list[Contestant], summary: dict, figures: list[Figure],
                         header: str) -> None:
    print()
    print(header)
    print()
    cols = ["", "runs", "window on screen", "window mapped", "loaded (median)", "loaded (min)",
            "first request", "CPU time", "memory PSS (median)", "footprint", "processes",
            "idle CPU"]
    rows = []
    for c in contestants:
        s = summary[c.key]
        rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["window_ms_median"], "ms"),
                     fmt(s["window_mapped_ms_median"], "ms"), fmt(s["load_ms_median"], "ms"),
                     fmt(s["load_ms_min"], "ms"), fmt(s["first_request_ms_median"], "ms"),
                     fmt(s["cpu_ms_median"], "ms"), *memory_cells(s),
                     fmt(s["idle_cpu_pct_median"], "%", 2)])
    print_table(cols, rows)
    print_crowded(contestants, summary)
    print_figures("The program against its targets", figures)
    footprint_line(summary, "program")


# The hand-off scenario

HANDOFF_KEYS = ("handoff_ms", "login_ms", "load_ms", "handoff_to_loaded_ms", "pss_kb", "cpu_ms",
                "footprint_kb", "processes", "shown_cpu_pct", "hidden_cpu_pct",
                "shown_heartbeats", "hidden_heartbeats", "hidden_to_shown")
HANDOFF_TARGET_MS = 30.0
HIDDEN_CPU_TARGET = 0.10


def summarise_handoff(runs: list[Run]) -> dict:
    for r in runs:
        m = r.metrics
        if m.get("shown_cpu_pct"):
            m["hidden_to_shown"] = m["hidden_cpu_pct"] / m["shown_cpu_pct"]
    out = _summarise(runs, HANDOFF_KEYS)
    latencies = [r.metrics["handoff_ms"] for r in runs
                 if r.ok and not r.warmup and "handoff_ms" in r.metrics]
    tray_runs = [r for r in runs if r.ok and not r.warmup and "connected_hidden" in r.metrics]
    out["tray_runs"] = len(tray_runs)
    out["connected_runs"] = len([r for r in tray_runs if r.metrics["connected_hidden"]])
    out["handoff_ms_min"] = min(latencies) if latencies else None
    out["handoff_ms_max"] = max(latencies) if latencies else None
    return out


def handoff_figures(summary: dict, key: str = "program") -> list[Figure]:
    prog = summary.get(key)
    if not prog:
        return []
    out = []
    if prog["handoff_ms_min"] is not None:
        note = f"min {prog['handoff_ms_min']:.1f}, max {prog['handoff_ms_max']:.1f} ms"
    else:
        note = ""
    out.append(figure("hand-off, page navigation → game page requested",
                      prog["handoff_ms_median"], "ms", HANDOFF_TARGET_MS, note))
    for ref, target in (("floor", 1.00), ("browser", 0.60)):
        if (other := summary.get(ref)) is not None:
            out.append(figure(f"memory with the game page loaded, program / {REFERENCE_LABELS[ref]}",
                              ratio(prog["pss_kb_median"], other["pss_kb_median"]), "x", target))
    shown, hidden = prog["shown_heartbeats_median"], prog["hidden_heartbeats_median"]
    connected = prog["tray_runs"] > 0 and prog["connected_runs"] == prog["tray_runs"]
    tray = figure("CPU while the game is hidden to the tray / shown", prog["hidden_to_shown_median"],
                  "x", HIDDEN_CPU_TARGET,
                  "" if shown is None else
                  f"heartbeats {shown:.0f} shown, {hidden:.0f} hidden"
                  + ("" if connected else
                     f"; lost touch in {prog['tray_runs'] - prog['connected_runs']} runs"))
    if tray.met and not connected:
        tray.met = False
    out.append(tray)
    return out


def print_handoff_report(contestants: list[Contestant], summary: dict, figures: list[Figure],
                         header: str) -> None:
    print()
    print(header)
    print()
    cols = ["", "runs", "hand-off (median)", "hand-off (min)", "login loaded", "game loaded",
            "CPU time", "memory PSS (median)", "footprint", "processes", "CPU shown",
            "CPU hidden"]
    rows = []
    for c in contestants:
        s = summary[c.key]
        rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["handoff_ms_median"], "ms", 1),
                     fmt(s["handoff_ms_min"], "ms", 1), fmt(s["login_ms_median"], "ms"),
                     fmt(s["load_ms_median"], "ms"), fmt(s["cpu_ms_median"], "ms"),
                     *memory_cells(s), fmt(s["shown_cpu_pct_median"], "%", 1),
                     fmt(s["hidden_cpu_pct_median"], "%", 2)])
    print_table(cols, rows)
    print_crowded(contestants, summary)
    print_figures("The program against its targets", figures)
    footprint_line(summary, "program")


# The warm-start scenario

WARM_KEYS = ("ready_ms", "page_ms", "page_to_ready_ms", "login_ms", "handoff_to_ready_ms",
             "scripts_downloaded", "scripts_revalidated", "cold_ready_ms", "cold_page_to_ready_ms",
             "cold_scripts_downloaded")
WARM_PAIRED_KEYS = ("ready_ms", "handoff_to_ready_ms", "page_to_ready_ms")


def summarise_warm(runs: list[Run]) -> dict:
    out = _summarise(runs, WARM_KEYS)
    good = [r for r in runs if r.ok and not r.warmup]
    # Not the median: a file downloaded again in any run is one too many.
    for key in ("scripts_downloaded", "scripts_revalidated"):
        out[f"{key}_max"] = max((r.metrics[key] for r in good), default=None)
    # Each round's runs follow one another: their ratio is less at the mercy of what else the
    # machine was doing than the ratio of the medians.
    for key in WARM_PAIRED_KEYS:
        out[f"{key}_by_round"] = {str(r.round): r.metrics[key] for r in good if key in r.metrics}
    return out


def _paired(prog: dict, other: dict, key: str) -> str:
    """The median of each round's own ratio of `key`, the program's to the other's, as a note."""
    mine, theirs = prog[f"{key}_by_round"], other[f"{key}_by_round"]
    ratios = [mine[n] / theirs[n] for n in mine if n in theirs and theirs[n] > 0]
    return f"paired {statistics.median(ratios):.2f}x" if ratios else ""


def warm_figures(summary: dict, key: str = "program") -> list[Figure]:
    prog = summary.get(key)
    if not prog:
        return []
    out = [figure("warm start: cacheable script files downloaded again (most in a run)",
                  prog["scripts_downloaded_max"], "files", 0),
           figure("warm start: cacheable script files revalidated, 304 (most in a run)",
                  prog["scripts_revalidated_max"], "files", 0)]
    floor, road = summary.get("floor"), summary.get(FLOOR_LOGIN)
    if road is not None:
        # The same road: a login page, then the game page; the program's through its hand-off
        # into the game window.
        out.append(figure("warm start: exec → game ready, program / floor with the login page "
                          "first", ratio(prog["ready_ms_median"], road["ready_ms_median"]), "x",
                          1.00, _paired(prog, road, "ready_ms")))
        out.append(figure("warm start: hand-off → game ready, program / floor with the login "
                          "page first", ratio(prog["handoff_to_ready_ms_median"],
                                              road["handoff_to_ready_ms_median"]), "x", 1.00,
                          _paired(prog, road, "handoff_to_ready_ms")))
    if floor is not None:
        # The floor that opens the game page alone has no login page before it, which the
        # program shows first by design.
        out.append(figure("warm start: game page asked → game ready, program / floor on the game "
                          "page alone", ratio(prog["page_to_ready_ms_median"],
                                              floor["page_to_ready_ms_median"]), "x", None,
                          _paired(prog, floor, "page_to_ready_ms")))
        out.append(figure("warm start: exec → game ready, program / floor on the game page alone",
                          ratio(prog["ready_ms_median"], floor["ready_ms_median"]), "x", None,
                          _paired(prog, floor, "ready_ms")))
    return out


def print_warm_report(contestants: list[Contestant], summary: dict, figures: list[Figure],
                      header: str) -> None:
    print()
    print(header)
    print()
    cols = ["", "runs", "exec → ready", "page asked → ready", "hand-off → ready",
            "files downloaded", "revalidated", "first start: exec → ready", "page asked → ready",
            "files downloaded"]
    rows = []
    for c in contestants:
        s = summary[c.key]
        count = lambda v: "—" if v is None else f"{v:.0f}"  # noqa: E731 - local shorthand
        rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["ready_ms_median"], "ms"),
                     fmt(s["page_to_ready_ms_median"], "ms"),
                     fmt(s["handoff_to_ready_ms_median"], "ms"),
                     count(s["scripts_downloaded_max"]), count(s["scripts_revalidated_max"]),
                     fmt(s["cold_ready_ms_median"], "ms"),
                     fmt(s["cold_page_to_ready_ms_median"], "ms"),
                     count(s["cold_scripts_downloaded_median"])])
    print_table(cols, rows)
    print("(times: medians of the runs; files: the most in any run, first start: the median)")
    print_figures("The program against its targets", figures)


# The login-warm scenario

LOGIN_WARM_KEYS = ("ready_ms", "scripts_downloaded", "scripts_revalidated", "cold_ready_ms",
                   "cold_scripts_downloaded")


def summarise_login_warm(runs: list[Run]) -> dict:
    out = _summarise(runs, LOGIN_WARM_KEYS)
    good = [r for r in runs if r.ok and not r.warmup]
    for key in ("scripts_downloaded", "scripts_revalidated"):
        out[f"{key}_max"] = max((r.metrics[key] for r in good), default=None)
    out["ready_ms_by_round"] = {str(r.round): r.metrics["ready_ms"] for r in good}
    return out


def login_warm_figures(summary: dict, key: str = "program") -> list[Figure]:
    prog = summary.get(key)
    if not prog:
        return []
    out = [figure("login warm start: cacheable script files downloaded again (most in a run)",
                  prog["scripts_downloaded_max"], "files", 0),
           figure("login warm start: cacheable script files revalidated, 304 (most in a run)",
                  prog["scripts_revalidated_max"], "files", 0)]
    floor = summary.get("floor")
    if floor is not None:
        out.append(figure("login warm start: exec → login page loaded, program / floor",
                          ratio(prog["ready_ms_median"], floor["ready_ms_median"]), "x", 1.00,
                          _paired(prog, floor, "ready_ms")))
    return out


def print_login_warm_report(contestants: list[Contestant], summary: dict, figures: list[Figure],
                            header: str) -> None:
    print()
    print(header)
    print()
    cols = ["", "runs", "exec → loaded", "files downloaded", "revalidated",
            "first start: exec → loaded", "files downloaded"]
    rows = []
    for c in contestants:
        s = summary[c.key]
        count = lambda v: "—" if v is None else f"{v:.0f}"  # noqa: E731 - local shorthand
        rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["ready_ms_median"], "ms"),
                     count(s["scripts_downloaded_max"]), count(s["scripts_revalidated_max"]),
                     fmt(s["cold_ready_ms_median"], "ms"),
                     count(s["cold_scripts_downloaded_median"])])
    print_table(cols, rows)
    print("(times: medians of the runs; files: the most in any run, first start: the median)")
    print_figures("The program against its targets", figures)


# The wrapper-cost scenario

# The decoding functions a page may call in a loop, as wrapper-calls.html names them, and the
# loop alone for what it costs without a call.
CALL_NAMES = ("atob", "fromCharCode", "decodeURIComponent", "unescape", "decode")
CALL_LOOP = "loop"
CALL_LABELS = {"atob": "atob", "fromCharCode": "String.fromCharCode",
               "decodeURIComponent": "decodeURIComponent", "unescape": "unescape",
               "decode": "TextDecoder decode", "loop": "the loop alone"}
CALL_PLACES = (("launcher", "launcher page"), ("game", "game window"))
# The game window runs none of the program's scripts, so a call there costs what it costs in
# the floor, within the spread of this figure between runs.
GAME_CALLS_TARGET = 1.10


def summarise_calls(runs: list[Run]) -> dict:
    keys = tuple(f"{where}_{name}_{kind}" for where, _ in CALL_PLACES
                 for name in (*CALL_NAMES, CALL_LOOP) for kind in ("ns", "tree_ns", "wall_ns"))
    out = _summarise(runs, keys + tuple(f"{where}_wrapped" for where, _ in CALL_PLACES))
    # What the machine does beside a run only ever adds to a call's time, and it moves every
    # figure of a page together by up to half: the fastest of all the runs is the one nearest
    # the call's own cost.
    good = [r for r in runs if r.ok and not r.warmup]
    for key in keys:
        out[f"{key}_best"] = min((r.metrics[key] for r in good if key in r.metrics), default=None)
    return out


def calls_figures(summary: dict, key: str = "program") -> list[Figure]:
    prog, floor = summary.get(key), summary.get("floor")
    if not prog or not floor:
        return []
    out = []
    for where, place in reversed(CALL_PLACES):
        for name in CALL_NAMES:
            out.append(figure(f"{CALL_LABELS[name]}, {place} / floor",
                              ratio(prog[f"{where}_{name}_ns_best"],
                                    floor[f"game_{name}_ns_best"]), "x",
                              GAME_CALLS_TARGET if where == "game" else None,
                              note=_amount(prog[f"{where}_{name}_ns_best"], "ns")))
    return out


def print_calls_report(contestants: list[Contestant], summary: dict, figures: list[Figure],
                       header: str) -> None:
    print()
    print(header)
    print()
    names = (*CALL_NAMES, CALL_LOOP)
    cols = ["", "runs", "wrapped", *(CALL_LABELS[name] for name in names)]
    rows = []
    for c in contestants:
        s = summary[c.key]
        # Only the program has a launcher page; the others open the game page.
        for where, place in CALL_PLACES if c.is_program else (("game", ""),):
            wrapped = s[f"{where}_wrapped_median"]
            rows.append([f"{c.label}, {place}" if place else c.label, f"{s['ok']}/{s['attempted']}",
                         "—" if wrapped is None else f"{wrapped:.0f} of {len(CALL_NAMES)}",
                         *(fmt(s[f"{where}_{name}_ns_best"], "ns", 1) for name in names)])
    print_table(cols, rows)
    print("(CPU time of the page's thread per call, the loop's own included: the fastest pass "
          "of all the runs)")
    print_figures("The program against the floor", figures)


# The program's binary

BINARY_TARGET_MB = 2.0


def binary_figures(size: int | None) -> list[Figure]:
    return [figure("stripped binary with its art", None if size is None else size / 1e6, "MB",
                   BINARY_TARGET_MB)]


def as_json(figures: list[Figure]) -> list[dict]:
    return [asdict(f) for f in figures]

