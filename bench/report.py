#!/usr/bin/env python3
"""Turns the benchmark's raw lines into medians, ratios to each program's floor and to
xclock, PASS/MISS per target, and what a missed target went to.

Each raw line is key=value pairs: round=N prog=NAME and the figures of bench_probe
(live rounds), round=0 for the Xvfb-alone baseline, round=desk for the rounds on a
desktop, round=startup for the start-up instruction listings, round=tick* for the counts
on the headless driver.
"""
import argparse
import os
import re
import shlex
import statistics
import sys

REFERENCE = "xclock"
PEERS = {"xclock": "xclock -digital -update 1", "xload": "xload -update 1",
         "floor-tarvel": "floor: TARVEL's work", "floor-zolm": "floor: ZOLM's work",
         "floor-xlib": "floor: Xlib, map", "floor-xft": "floor: Xlib+Xft font, map",
         "floor-xft-lean": "floor: Xft, lean fontconfig", "floor-core": "floor: core X font, map"}
ORDER = ["tarvel", "zolm", "xclock", "xload", "floor-tarvel", "floor-zolm", "floor-xft", "floor-xft-lean",
         "floor-core", "floor-xlib"]
FLOOR = {"tarvel": "floor-tarvel", "zolm": "floor-zolm"}  # each program's own floor
MAP_FLOOR = "floor-xft"  # the least start of a client that sizes its window to a text

# Targets: idle CPU and start to first map against floors, USS against xclock's.
CPU_OF_FLOOR = 1.2
MAP_OF_FLOOR = 1.2
XSERVER_OF_FLOOR = 1.2
USS_OF_XCLOCK = 1.0  # private dirty memory, which nothing can share


def parse(path):
    rows = []
    with open(path) as f:
        for line in f:
            fields = dict(kv.split("=", 1) for kv in shlex.split(line) if "=" in kv)
            if "prog" in fields:
                fields["syscalls_all"] = str(counts(fields.get("syscalls_min")).get("all", "NA"))
                rows.append(fields)
    return rows


def one_per_round(rows):
    """The rows of a program's instances in a round (inst=0, 1, ...) made one: each figure
    the median of the instances' in the rounds of starts (a start a hiccup met is one of
    several), their mean in the others (what the instances spent together); the figures
    that are no number (listings) the first instance's."""
    def merged(rs):
        m = dict(rs[0])
        of = statistics.median if m.get("round", "").startswith("start") else statistics.mean
        for key in {k for r in rs for k in r} - {"round", "prog", "inst"}:
            vals = [v for v in (num(r, key) for r in rs) if v is not None]
            if vals:
                m[key] = repr(of(vals))
        m["instances"] = str(len(rs))
        return m

    out, groups = [], {}  # out holds a row, or the list of a round's instances of a program
    for r in rows:
        if "inst" not in r:
            out.append(r)
            continue
        key = (r.get("round"), r["prog"])
        if key not in groups:
            groups[key] = []
            out.append(groups[key])
        groups[key].append(r)
    return [merged(x) if isinstance(x, list) else x for x in out]


def idle_instances(every, p):
    """The raw rows of p in the idle rounds (whose round is a bare number), one per instance."""
    return [r for r in every if r["prog"] == p and re.fullmatch(r"\d+", r.get("round", ""))]


def num(row, key):
    try:
        return float(row[key])
    except (KeyError, ValueError, TypeError):
        return None


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, digits=1):
    return "NA" if v is None else f"{v:.{digits}f}"


def name(p):
    return PEERS.get(p, p.upper())


def counts(text):
    """'name:value,...' as a dict."""
    out = {}
    if not text or text == "NA":
        return out
    for item in text.split(","):
        k, _, v = item.rpartition(":")
        try:
            out[k] = float(v)
        except ValueError:
            pass
    return out


def syscall_medians(rs):
    per = [counts(r.get("syscalls_min")) for r in rs]
    per = [d for d in per if d]
    names = sorted({k for d in per for k in d})
    return {k: median([d.get(k, 0.0) for d in per]) for k in names}


def syscall_text(m, most=6):
    if not m:
        return "NA"
    rest = sorted(((v, k) for k, v in m.items() if k != "all"), reverse=True)[:most]
    return f"{m.get('all', 0):.0f} (" + ", ".join(f"{k} {v:.0f}" for v, k in rest) + ")"


def callgrind_listing(path):
    """The total and the (function, object, instructions) lines of callgrind_annotate."""
    total, lines = None, []
    try:
        with open(path) as f:
            for line in f:
                m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)$", line)
                if not m:
                    continue
                n = int(m.group(1).replace(",", ""))
                what = m.group(2)
                if what.startswith("PROGRAM TOTALS"):
                    total = n
                    continue
                obj = re.search(r"\[([^\]]+)\]\s*$", what)
                lib = re.sub(r"\.so[.\d]*$", "", os.path.basename(obj.group(1))) if obj else "ld.so (unnamed)"
                func = re.sub(r"\s*\[[^\]]+\]\s*$", "", what).split(":", 1)[-1]
                func = func.replace("(anonymous namespace)::", "").split("(")[0]
                lines.append((func, lib, n))
    except OSError:
        pass
    return total, lines


def startup_by_object(path):
    """Instructions to the first map by object (library)."""
    total, lines = callgrind_listing(path)
    by = {}
    for _, lib, n in lines:
        by[lib] = by.get(lib, 0) + n
    return total, by


def quiet_text(path, seconds, most=4):
    """Instructions a quiet second, and the functions that run most of them."""
    total, lines = callgrind_listing(path)
    if not total or not seconds:
        return None, "NA"
    # Frames that were on the stack when the counters were zeroed carry the whole total.
    top = sorted((x for x in lines if x[2] < total), key=lambda x: -x[2])[:most]
    return total / seconds, f"{total / seconds / 1000:.1f} K (" + ", ".join(
        f"{func if not func.startswith('0x') else lib} {n / seconds / 1000:.1f} K" for func, lib, n in top) + ")"


def quartiles(vals):
    """First quartile, median, third quartile (inclusive: with two rounds, the two)."""
    vals = sorted(v for v in vals if v is not None)
    if not vals:
        return None
    if len(vals) == 1:
        return vals[0], vals[0], vals[0]
    q = statistics.quantiles(vals, n=4, method="inclusive")
    return q[0], q[1], q[2]


def spread_cell(vals, digits=2, width=24):
    q = quartiles(vals)
    if q is None:
        return f"{'NA':>{width}}"
    cell = f"{q[1]:.{digits}f} [{q[0]:.{digits}f}-{q[2]:.{digits}f}]"
    return f"{cell:>{width}}"


def judge(vals, limit):
    """PASS when the middle half of the rounds is within the limit, MISS when it is all
    above it, and MISS (straddles) when the limit falls inside it."""
    q = quartiles(vals)
    if q is None:
        return "NA"
    if q[2] <= limit:
        return "PASS"
    return "MISS" if q[0] > limit else "MISS (straddles)"


def rounds_of(rows, prefix):
    """{round: {prog: row}} of the rows whose round is prefix followed by a number."""
    by = {}
    for r in rows:
        m = re.fullmatch(re.escape(prefix) + r"(\d+)", r.get("round", ""))
        if m:
            by.setdefault(int(m.group(1)), {})[r["prog"]] = r
    return by


def paired(by, p, q, key, op=lambda a, b: a / b if b else None):
    vals = []
    for k in sorted(by):
        a, b = by[k].get(p), by[k].get(q)
        x, y = (num(a, key), num(b, key)) if a and b else (None, None)
        if x is not None and y is not None:
            v = op(x, y)
            if v is not None:
                vals.append(v)
    return vals


def instances_each(by):
    """How many instances (or starts) a round's figure of each program stands for."""
    each = {}
    for v in by.values():
        for p, r in v.items():
            each[p] = max(each.get(p, 1), int(num(r, "instances") or 1))
    return each


def instances_of(by):
    """How many instances of every program a round's figures stand for."""
    return max(instances_each(by).values(), default=1)


def across(by, p, key):
    return [num(by[k][p], key) for k in sorted(by) if p in by[k] and num(by[k][p], key) is not None]


def live_report(every, idle, settle):
    """every: the raw rows, one per instance"""
    minutes = float(idle) / 60 if str(idle).isdigit() else None
    for r in every:
        # Wakeups are counted whole over a window of whole minutes; its rate a minute comes
        # from the window's measured length, a hair off 60 s.
        if minutes and num(r, "vcsw_min") is not None:
            r["vcsw_whole_min"] = str(round(num(r, "vcsw_min") * minutes) / minutes)
    rows = one_per_round(every)
    out = []
    targets = []  # (program, what, values, limit, digits)
    misses = []
    starts = rounds_of(rows, "start")
    idles = rounds_of(rows, "")
    crowds = rounds_of(rows, "crowd")
    ours = [p for p in ("tarvel", "zolm") if any(p in v for v in list(starts.values()) + list(idles.values()))]
    cg = {r["prog"]: r.get("file") for r in rows if r.get("round") == "startup"}
    cgmin = {r["prog"]: r for r in rows if r.get("round") == "cgminute"}
    startup_ir = {p: startup_by_object(f)[0] for p, f in cg.items()}
    minute_ir = {p: callgrind_listing(r.get("file"))[0] for p, r in cgmin.items()}

    out.append("Medians over the rounds, with the middle half of the rounds (first to third quartile) "
               "in brackets; ratios are taken pair by pair within a round. A verdict is PASS when the "
               "middle half of the ratios is within the target, MISS when it lies above it, and MISS "
               "(straddles) when the target falls inside it.")
    out.append("")
    if starts:
        each = instances_each(starts)
        k, k_others = max(each.values()), min(each.values())
        yardsticks = f", the other yardsticks {k_others}," if k_others != k else ""
        out.append(f"Start to first map: {len(starts)} interleaved rounds on one Xvfb (1024x768x24, no window "
                   f"manager), each round starting our programs and the Xlib+Xft floor {k} time(s){yardsticks} "
                   "in passes whose order is turned by one each pass, a round's figure the median of its "
                   "starts; instructions to the first map under callgrind, one start each")
        out.append(f"{'program':<34}{'map ms':>22}{'CPU to map ms':>22}{'x Xlib+Xft floor':>22}{'instructions M':>16}{'x floor':>9}")
        base_ir = startup_ir.get(MAP_FLOOR)
        for p in [q for q in ORDER if any(q in v for v in starts.values())]:
            ratio = paired(starts, p, MAP_FLOOR, "map_ms") if p != MAP_FLOOR else []
            ir = startup_ir.get(p)
            out.append(f"{name(p):<34}{spread_cell(across(starts, p, 'map_ms'), 1, 22)}"
                       f"{spread_cell(across(starts, p, 'map_cpu_ms'), 1, 22)}"
                       f"{spread_cell(ratio, 3, 22) if ratio else f'{chr(45):>22}'}"
                       f"{fmt(ir / 1e6 if ir else None, 1):>16}{fmt(ir / base_ir if ir and base_ir else None, 3):>9}")
        out.append("")
        for p in ours:
            targets.append((p, f"start to first map <= {MAP_OF_FLOOR}x the Xlib+Xft floor's",
                            paired(starts, p, MAP_FLOOR, "map_ms"), MAP_OF_FLOOR))

    if idles:
        progs = [p for p in ORDER if any(p in v for v in idles.values())]
        out.append(f"Idle: {len(idles)} rounds of {idle} s windows (whole minutes, each holding its turns of the "
                   f"boot clock's minute: TARVEL's text changing and its record stored), {instances_of(idles)} "
                   "instance(s) of every program of a round side by side over the same window, each on a fresh "
                   f"Xvfb of its own, a round's figure the mean of its instances; memory {settle} s "
                   "after the start. CPU is the scheduler's own sum over all threads "
                   "(/proc/PID/task/*/schedstat); wakeups are voluntary context switches; system calls are "
                   "counted by perf in the kernel.")
        cols = [("CPU ms/min", "cpu_ms_min", 2), ("X server ms/min", "xcpu_ms_min", 2),
                ("wakeups/min", "vcsw_min", 1), ("syscalls/min", "syscalls_all", 0),
                ("dirty KiB", "dirty_kb", 0), ("USS KiB", "uss_kb", 0), ("RSS KiB", "rss_kb", 0)]
        out.append(f"{'program':<28}" + "".join(f"{c[0]:>22}" for c in cols))
        for p in progs:
            out.append(f"{name(p):<28}" + "".join(spread_cell(across(idles, p, c[1]), c[2], 22) for c in cols))
        base = [num(r, "xcpu_ms_min") for r in rows if r.get("round") == "0"]
        out.append("")
        for p in ours:
            floor = FLOOR[p]
            out.append(f"{p.upper()} against its floor, and its private dirty memory against xclock's: ratios "
                       "within each round, median [middle half]")
            for what, key in (("CPU over whole minutes", "cpu_ms_min"), ("X server CPU (one instance)", "xcpu_ms_min"),
                              ("wakeups over whole minutes", "vcsw_min"), ("system calls", "syscalls_all")):
                out.append(f"  {what:<40}{spread_cell(paired(idles, p, floor, key), 3)}")
            out.append(f"  {'private dirty memory, of xclock' + chr(39) + 's':<40}"
                       f"{spread_cell(paired(idles, p, REFERENCE, 'dirty_kb'), 3)}")
            ir, fir = minute_ir.get(p), minute_ir.get(floor)
            if ir and fir:
                out.append(f"  {'user-space instructions a whole minute':<40}{ir / 1e6:>9.2f} M against "
                           f"{fir / 1e6:.2f} M: {ir / fir:.3f} (callgrind, one minute each)")
            out.append("")
            targets.append((p, f"idle CPU over whole minutes <= {CPU_OF_FLOOR}x its floor's",
                            paired(idles, p, floor, "cpu_ms_min"), CPU_OF_FLOOR))
            targets.append((p, "private dirty memory <= xclock's",
                            paired(idles, p, REFERENCE, "dirty_kb"), USS_OF_XCLOCK))
            targets.append((p, f"X server CPU, one instance, <= {XSERVER_OF_FLOOR}x the floor's",
                            paired(idles, p, floor, "xcpu_ms_min"), XSERVER_OF_FLOOR))
            targets.append((p, "wakeups over whole minutes, more than the floor's",
                            paired(idles, p, floor, "vcsw_whole_min" if minutes else "vcsw_min",
                                   lambda a, b: a - b), 0.0))
            targets.append((p, "wakeups a quiet minute (60)",
                            [abs(v - 60) for v in across(idles, p, "quiet_vcsw_min")], 1.0))

    if crowds:
        progs = [p for p in ORDER if any(p in v for v in crowds.values())]
        out.append(f"Twenty instances on one Xvfb: the server's CPU over {idle} s windows, ms a minute, "
                   f"{len(crowds)} round(s), every crowd of a round side by side")
        out.append(f"{'program':<28}{'clients':>8}{'X server ms/min':>22}{'x floor':>22}")
        for p in progs:
            fl = FLOOR.get(p)
            ratio = paired(crowds, p, fl, "xcpu_ms_min") if fl else []
            out.append(f"{name(p):<28}{fmt(median(across(crowds, p, 'clients')), 0):>8}"
                       f"{spread_cell(across(crowds, p, 'xcpu_ms_min'), 1, 22)}"
                       f"{spread_cell(ratio, 3, 22) if ratio else f'{chr(45):>22}'}")
        out.append("")
        for p in ours:
            targets.append((p, f"X server CPU, twenty instances, <= {XSERVER_OF_FLOOR}x the floor's",
                            paired(crowds, p, FLOOR[p], "xcpu_ms_min"), XSERVER_OF_FLOOR))

    if idles:
        out.append("The minute where TARVEL's record rises: the 4 s around each turn of the boot clock's minute, "
                   "against the same seconds at the quiet rate; records stored are counted as journal "
                   "deletions (one per commit); medians")
        out.append(f"{'program':<28}{'turns':>7}{'records':>9}{'fsyncs':>8}{'per record':>12}"
                   f"{'CPU added, ms':>15}{'wakeups added':>15}")
        for p in ("tarvel", "floor-tarvel"):
            rs = [r for r in idle_instances(every, p) if num(r, "rise_s")]
            recs = sum(num(r, "unlinks") or 0 for r in rs)
            fs = sum(num(r, "fsyncs") or 0 for r in rs)
            added = lambda key, rate: median([num(r, key) - num(r, rate) * num(r, "rise_s") / 60
                                              for r in rs if num(r, key) is not None and num(r, rate) is not None])
            out.append(f"{name(p):<28}{sum(num(r, 'turns') or 0 for r in rs):>7.0f}{recs:>9.0f}{fs:>8.0f}"
                       f"{fmt(fs / recs if recs else None):>12}{fmt(added('rise_cpu_ms', 'quiet_cpu_ms_min'), 2):>15}"
                       f"{fmt(added('rise_vcsw', 'quiet_vcsw_min')):>15}")
        out.append("")

    # Beyond Xft: what fontconfig's start costs, beside the core-font yardstick.
    if starts and "floor-xft-lean" in {p for v in starts.values() for p in v}:
        out.append("Beyond Xft: the same font through a fontconfig of one folder and its cache, made in memory "
                   "(no configuration files parsed, no rules, one pattern match), against Xft as it starts by "
                   "default and against a core X font")
        for p in ("floor-xft", "floor-xft-lean", "floor-core", "floor-xlib"):
            ir = startup_ir.get(p)
            out.append(f"  {name(p):<32}map {spread_cell(across(starts, p, 'map_ms'), 1, 20)} ms, "
                       f"{fmt(ir / 1e6 if ir else None, 1)} M instructions")
        out.append("")

    out.append("Targets")
    for p, what, vals, limit in targets:
        v = judge(vals, limit)
        if v.startswith("MISS"):
            misses.append((p, what))
        out.append(f"  {p.upper():<7}{what:<58}{spread_cell(vals, 3)}  {v}")
    rec = idles.get(1, {}).get("tarvel") if idles else None
    if rec is not None and num(rec, "xbursts") is not None:
        # In elapsed mode the title changes once a minute, so a window of S seconds sees
        # at most S/60 + 1 ticks that change it; every other tick must send nothing.
        b, secs = num(rec, "xbursts"), num(rec, "xrecord_s") or 0
        allowed = int(secs // 60) + 1
        out.append(f"  {'TARVEL':<7}{f'ticks that send X requests in {secs:.0f} s (<= {allowed})':<58}"
                   f"{fmt(b, 0):>24}  {'PASS' if b <= allowed else 'MISS'}")
    out.append("")

    desk = {r["prog"]: r for r in rows if r.get("round") == "desk"}
    if desk:
        out.append(f"What the desktop pays: openbox and tint2 in their packaged configuration, one round, side by "
                   f"side, idle window {idle} s; CPU ms a minute")
        out.append(f"{'program':<28}{'client':>9}{'X server':>10}{'WM+taskbar':>12}{'desktop':>9}{'x xclock':>10}"
                   f"{'USS MiB':>9}{'dirty':>7}")
        total = lambda r: None if num(r, "xcpu_ms_min") is None or num(r, "dcpu_ms_min") is None \
            else num(r, "xcpu_ms_min") + num(r, "dcpu_ms_min")
        ref = total(desk[REFERENCE]) if REFERENCE in desk else None
        mib = lambda v: None if v is None else v / 1024
        for p in ORDER:
            if p not in desk:
                continue
            r = desk[p]
            t = total(r)
            out.append(f"{name(p):<28}{fmt(num(r, 'cpu_ms_min'), 2):>9}{fmt(num(r, 'xcpu_ms_min'), 2):>10}"
                       f"{fmt(num(r, 'dcpu_ms_min'), 2):>12}{fmt(t, 2):>9}"
                       f"{fmt(t / ref if t is not None and ref else None, 3):>10}{fmt(mib(num(r, 'uss_kb')), 2):>9}"
                       f"{fmt(mib(num(r, 'dirty_kb')), 2):>7}")
        out.append("")

    if misses:
        out.append("Where the misses went")
        for p, what in misses:
            out.append(f"  {p.upper()}: {what}")
            floor = FLOOR[p]
            if what.startswith("idle CPU"):
                of = lambda q: [v[q] for v in idles.values() if q in v]
                out.append(f"    system calls a minute: {p.upper()} {syscall_text(syscall_medians(of(p)))}")
                out.append(f"    {'':<{len(p)}}           floor {syscall_text(syscall_medians(of(floor)))}")
                for q in (p, floor):
                    r = cgmin.get(q)
                    if r:
                        _, text = quiet_text(r.get("file"), num(r, "seconds"))
                        out.append(f"    user-space instructions a second over a whole minute, {name(q)}: {text}")
                cpw = lambda q: ratio_or_none(median(across(idles, q, "cpu_ms_min")), median(across(idles, q, "vcsw_min")))
                out.append(f"    CPU per wakeup: {p.upper()} {fmt(cpw(p), 3)} ms, floor {fmt(cpw(floor), 3)} ms; what "
                           "the user-space instructions leave is the kernel's: the wakeup, the system calls, and "
                           "the caches the program touches")
            elif what.startswith("start"):
                out.append(f"    CPU up to the map: {p.upper()} {fmt(median(across(starts, p, 'map_cpu_ms')))} ms, "
                           f"floor {fmt(median(across(starts, MAP_FLOOR, 'map_cpu_ms')))} ms")
                t1, b1 = startup_by_object(cg.get(p) or "")
                t2, b2 = startup_by_object(cg.get(MAP_FLOOR) or "")
                if t1 and t2:
                    out.append(f"    instructions to the first map (callgrind): {p.upper()} {t1 / 1e6:.1f} M, "
                               f"floor {t2 / 1e6:.1f} M; by object, most added first (M, {p.upper()} / floor):")
                    keys = sorted(set(b1) | set(b2), key=lambda k: b2.get(k, 0) - b1.get(k, 0))
                    out.append("      " + ", ".join(f"{k} {b1.get(k, 0) / 1e6:.1f}/{b2.get(k, 0) / 1e6:.1f}"
                                                    for k in keys[:8]))
                    out.append(f"      (function by function: {cg.get(p)})")
            elif what.startswith("wakeups over"):
                for q in (p, floor):
                    rs = idle_instances(every, q)
                    whole = sorted(round(num(r, "vcsw_whole_min")) for r in rs if num(r, "vcsw_whole_min") is not None)
                    tally = ", ".join(f"{v} x{whole.count(v)}" for v in sorted(set(whole)))
                    sysc = syscall_medians(rs)
                    out.append(f"    {name(q)}: wakeups a minute, instance by instance: {tally or 'NA'}; a minute's "
                               f"fdatasyncs {fmt(sysc.get('fdatasync', 0.0) if sysc else None)}, fsyncs "
                               f"{fmt(sysc.get('fsync', 0.0) if sysc else None)}, unlinks "
                               f"{fmt(sysc.get('unlink', 0.0) if sysc else None)}")
                out.append("    (a wakeup more or less in a record's minute is a wait inside its fdatasyncs: the "
                           "disk's, where both make the same system calls)")
            elif what.startswith("private"):
                for q in (p, REFERENCE):
                    r = idles.get(1, {}).get(q)
                    maps = counts(r.get("uss_maps")) if r else {}
                    out.append(f"    private kB by mapping, {name(q)}: " +
                               ", ".join(f"{k} {v:.0f}" for k, v in maps.items()))
        out.append("")

    if idles:
        out.append("X requests by opcode over the first round's recording window (major:count; 128 and up are extensions)")
        names = {18: "ChangeProperty", 56: "ChangeGC", 59: "SetClipRectangles", 62: "CopyArea",
                 61: "ClearArea", 70: "PolyFillRectangle", 72: "PutImage", 55: "CreateGC", 53: "CreatePixmap"}
        for p in ORDER:
            r = idles.get(1, {}).get(p)
            if r is None or r.get("xops", "NA") in ("NA", ""):
                continue
            parts = []
            for item in r["xops"].split(","):
                if ":" not in item:
                    continue
                op, n = item.split(":")
                parts.append(f"{names.get(int(op), 'ext ' + op if int(op) >= 128 else 'op ' + op)} {n}")
            out.append(f"  {name(p):<28}{', '.join(parts)}  (in {r.get('xrecord_s', '?')} s)")
    return out


def ratio_or_none(a, b):
    return a / b if a is not None and b else None


def tick_report(rows):
    wins = [r for r in rows if r.get("round") == "tickwin"]
    runs = {r["prog"]: r for r in rows if r.get("round") == "tickrun"}
    files = {r["prog"]: r.get("dir", "") for r in rows if r.get("round") == "tickfiles"}
    owners = {r["prog"]: r for r in rows if r.get("round") == "tickalloc"}
    progs = [p for p in ORDER if any(r["prog"] == p for r in wins)]
    if not progs:
        return []
    out = ["", "Headless driver: one tick per window (loop wait, WM_TIMER dispatch, the tick); "
               "instructions under callgrind, heap allocations counted by a replaced malloc"]
    out.append(f"{'program':<9}{'window':>8}{'title':>10}{'Ir':>12}{'draws':>7}{'presents':>10}{'allocs':>8}  title after")
    for p in progs:
        for r in (w for w in wins if w["prog"] == p):
            out.append(f"{p.upper():<9}{r['window']:>8}{'changed' if r['changed'] == '1' else 'same':>10}"
                       f"{r.get('ir', 'NA'):>12}{r['draws']:>7}{r['presents']:>10}{r['allocs']:>8}  "
                       f"{r.get('title', '')}")
    out.append("")
    out.append("Targets")
    for p in progs:
        same = [w for w in wins if w["prog"] == p and w["changed"] == "0"]
        changed = [w for w in wins if w["prog"] == p and w["changed"] == "1"]
        quiet = all(w["draws"] == "0" and w["presents"] == "0" and w["allocs"] == "0" for w in same)
        detail = ", ".join(f"{w['window']}: Ir {w.get('ir', 'NA')}" for w in same)
        out.append(f"  {p.upper():<7}{'a tick that changes nothing draws and allocates nothing':<60}"
                   f"{'PASS' if same and quiet else 'MISS'}  ({detail})")
        if changed:
            w = changed[0]
            out.append(f"  {p.upper():<7}{'a tick that changes the title: instructions':<60}"
                       f"Ir {w.get('ir', 'NA')}, allocs {w['allocs']}")
        run = runs.get(p)
        if run:
            o = owners.get(p, {})
            out.append(f"  {p.upper():<7}{'heap allocations after start-up (' + run['from_ms'] + '..' + run['to_ms'] + ' ms)':<60}"
                       f"{run['allocs']}: {o.get('sqlite', '?')} in SQLite, the rest in the layer")
            own = o.get("own")
            out.append(f"  {p.upper():<7}{'of them made by the program' + chr(39) + 's own code (none expected)':<60}"
                       f"{'PASS' if own == '0' else 'MISS'}  ({own}; stacks: {files.get(p, '?')}/allocation-sites.txt)")
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("raw")
    ap.add_argument("--idle", default="?")
    ap.add_argument("--settle", default="5")
    args = ap.parse_args()
    rows = parse(args.raw)
    lines = live_report(rows, args.idle, args.settle) + tick_report(rows)
    if not lines:
        print("no figures", file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
