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
         "floor-xlib": "floor: Xlib, map", "floor-xft": "floor: Xlib+Xft font, map"}
ORDER = ["tarvel", "zolm", "xclock", "xload", "floor-tarvel", "floor-zolm", "floor-xlib", "floor-xft"]
FLOOR = {"tarvel": "floor-tarvel", "zolm": "floor-zolm"}  # each program's own floor
MAP_FLOOR = "floor-xft"  # the least start of a client that sizes its window to a text

# Targets: idle CPU and start to first map against floors, USS against xclock's.
CPU_OF_FLOOR = 1.2
MAP_OF_FLOOR = 1.2
USS_OF_XCLOCK = 1.0
WAKEUPS_MAX = 66


def parse(path):
    rows = []
    with open(path) as f:
        for line in f:
            fields = dict(kv.split("=", 1) for kv in shlex.split(line) if "=" in kv)
            if "prog" in fields:
                rows.append(fields)
    return rows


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


def pairs(by, rounds, p, q, key):
    """p's figure over q's, pair by pair within each round."""
    vals = []
    for k in rounds:
        a, b = by.get((k, p)), by.get((k, q))
        if a is None or b is None:
            continue
        x, y = num(a, key), num(b, key)
        if x is not None and y:
            vals.append(x / y)
    return vals


def ratio_cell(vals, width=24):
    cell = f"{fmt(median(vals), 3)} [{' '.join(f'{v:.2f}' for v in vals)}]" if vals else "NA"
    return f"{cell:>{width}}"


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


def live_report(rows, idle, settle):
    live = [r for r in rows if r.get("round", "").isdigit() and r["round"] != "0"]
    if not live:
        return []
    progs = [p for p in ORDER if any(r["prog"] == p for r in live)]
    rounds = sorted({int(r["round"]) for r in live})
    by = {(int(r["round"]), r["prog"]): r for r in live}
    of = lambda p: [by[(k, p)] for k in rounds if (k, p) in by]
    med = lambda p, key: median([num(r, key) for r in of(p)])
    mib = lambda v: None if v is None else v / 1024
    out = []
    out.append(f"Live part: Xvfb 1024x768x24, no window manager, a fresh server per start; "
               f"{len(rounds)} round(s), interleaved; figures after {settle} s, idle window {idle} s; medians.")
    out.append("CPU is the scheduler's own sum over all threads (/proc/PID/task/*/schedstat); "
               "(stat) is utime+stime, in 10 ms clock ticks. CPU and wakeups leave out the 4 s "
               "around a turn of the boot clock's minute, where TARVEL's record rises (see below). "
               "USS is private memory (Private_Clean + Private_Dirty); system calls (whole "
               "window) are counted by perf in the kernel.")
    out.append("")
    out.append(f"{'program':<28}{'map ms':>8}{'(CPU)':>7}{'RSS MiB':>9}{'PSS MiB':>9}{'USS MiB':>9}"
               f"{'CPU ms/min':>12}{'(stat)':>8}{'X ms/min':>10}{'wakeups/min':>13}{'max':>6}"
               f"{'syscalls/min':>14}{'X req/min':>11}{'bursts/min':>12}")
    for p in progs:
        wmax = max([v for v in (num(r, "quiet_vcsw_min") for r in of(p)) if v is not None], default=None)
        sc = syscall_medians(of(p)).get("all")
        out.append(f"{name(p):<28}{fmt(med(p, 'map_ms')):>8}{fmt(med(p, 'map_cpu_ms')):>7}"
                   f"{fmt(mib(med(p, 'rss_kb')), 2):>9}{fmt(mib(med(p, 'pss_kb')), 2):>9}"
                   f"{fmt(mib(med(p, 'uss_kb')), 2):>9}{fmt(med(p, 'quiet_cpu_ms_min')):>12}"
                   f"{fmt(med(p, 'cpu_tick_ms_min'), 0):>8}{fmt(med(p, 'xcpu_ms_min')):>10}"
                   f"{fmt(med(p, 'quiet_vcsw_min')):>13}{fmt(wmax, 0):>6}{fmt(sc, 0):>14}"
                   f"{fmt(med(p, 'xreq_min')):>11}{fmt(med(p, 'xbursts_min')):>12}")
    base = [num(r, "xcpu_ms_min") for r in rows if r.get("round") == "0"]
    if base:
        out.append(f"{'Xvfb alone, no client':<28}{'':>58}{fmt(median(base)):>10}")
    out.append("(map: start to first map, and the client's CPU time up to it; X req/min and "
               "bursts/min: every request the client sent over the first round's recording "
               "window; a burst is a run with no gap over 200 ms)")
    out.append("")

    # The headline: each program against its own floor, next to xclock.
    figures = [("start to first map, ms", "map_ms", 1, None),
               ("USS, MiB", "uss_kb", 2, mib), ("  of it dirty (never shared), MiB", "dirty_kb", 2, mib),
               ("PSS, MiB", "pss_kb", 2, mib),
               ("RSS, MiB", "rss_kb", 2, mib),
               ("CPU over an idle minute, ms", "quiet_cpu_ms_min", 2, None),
               ("X server CPU over an idle minute, ms", "xcpu_ms_min", 2, None),
               ("wakeups a minute", "quiet_vcsw_min", 1, None),
               ("system calls a minute", "syscalls_all", 0, None)]
    for r in live:
        r["syscalls_all"] = counts(r.get("syscalls_min")).get("all")
    for p, floor in FLOOR.items():
        if p not in progs:
            continue
        out.append(f"{p.upper()} against its floor and xclock: medians; ratios pair by pair within each "
                   f"round, median [each round]. The start is set against the Xlib+Xft floor.")
        out.append(f"{'figure':<38}{p.upper():>9}{'floor':>9}{'xclock':>9}{'x floor':>24}{'x xclock':>24}")
        for what, key, digits, conv in figures:
            conv = conv or (lambda v: v)
            fl = MAP_FLOOR if key == "map_ms" else floor
            out.append(f"{what:<38}{fmt(conv(med(p, key)), digits):>9}{fmt(conv(med(fl, key)), digits):>9}"
                       f"{fmt(conv(med(REFERENCE, key)), digits):>9}"
                       f"{ratio_cell(pairs(by, rounds, p, fl, key))}"
                       f"{ratio_cell(pairs(by, rounds, p, REFERENCE, key))}")
        out.append("")

    desk = {r["prog"]: r for r in rows if r.get("round") == "desk"}
    out.append("Targets")
    misses = []

    def verdict(p, what, vals, limit):
        m = median(vals)
        v = "NA" if m is None else ("PASS" if m <= limit else "MISS")
        if v == "MISS":
            misses.append((p, what))
        out.append(f"  {p.upper():<7}{what:<56}{fmt(m, 3):>10}  {v}")

    for p, floor in FLOOR.items():
        if p not in progs:
            out.append(f"  {p.upper():<7}{'':<56}{'':>10}  NOT RUN")
            continue
        verdict(p, f"idle CPU <= {CPU_OF_FLOOR}x its floor's", pairs(by, rounds, p, floor, "quiet_cpu_ms_min"),
                CPU_OF_FLOOR)
        verdict(p, f"start to first map <= {MAP_OF_FLOOR}x the Xlib+Xft floor's",
                pairs(by, rounds, p, MAP_FLOOR, "map_ms"), MAP_OF_FLOOR)
        # On a bare server a library's pages are private to the one client that maps it;
        # on the desktop, those the window manager and taskbar map too are shared, as on
        # a user's. So USS is judged there, where both ran.
        if p in desk and REFERENCE in desk and num(desk[p], "uss_kb") and num(desk[REFERENCE], "uss_kb"):
            verdict(p, "USS <= xclock's (on the desktop)",
                    [num(desk[p], "uss_kb") / num(desk[REFERENCE], "uss_kb")], USS_OF_XCLOCK)
            out.append(f"  {'':<7}{'  (on the bare server: ' + fmt(median(pairs(by, rounds, p, REFERENCE, 'uss_kb')), 3) + ')':<56}")
        else:
            verdict(p, "USS <= xclock's", pairs(by, rounds, p, REFERENCE, "uss_kb"), USS_OF_XCLOCK)
        vals = [v for v in (num(r, "quiet_vcsw_min") for r in of(p)) if v is not None]
        m, mx = median(vals), max(vals, default=None)
        v = "NA" if mx is None else ("PASS" if mx <= WAKEUPS_MAX and round(m) >= 58 else "MISS")
        out.append(f"  {p.upper():<7}{'wakeups 60 a minute, never more than 66':<56}"
                   f"{fmt(m) + ' (max ' + fmt(mx, 0) + ')':>10}  {v}")
    rec = by.get((rounds[0], "tarvel"))
    if rec is not None and num(rec, "xbursts") is not None:
        # In elapsed mode the title changes once a minute, so a window of S seconds sees
        # at most S/60 + 1 ticks that change it; every other tick must send nothing.
        b, secs = num(rec, "xbursts"), num(rec, "xrecord_s") or 0
        allowed = int(secs // 60) + 1
        v = "PASS" if b <= allowed else "MISS"
        out.append(f"  {'TARVEL':<7}{f'ticks that send X requests in {secs:.0f} s (<= {allowed})':<56}"
                   f"{fmt(b, 0):>10}  {v}")
    out.append("")

    # TARVEL's record: a durable commit in the tick that turns the minute.
    out.append("The minute where TARVEL's record rises: the 4 s around each turn of the boot clock's "
               "minute in the idle windows; records stored are counted as journal deletions "
               "(one per commit); added: over the same seconds at the quiet rate; medians")
    out.append(f"{'program':<28}{'turns':>7}{'records':>9}{'fsyncs':>8}{'per record':>12}"
               f"{'CPU added, ms':>15}{'wakeups added':>15}{'wakeups in that minute':>24}")
    for p in ("tarvel", "floor-tarvel"):
        turned = [r for r in of(p) if num(r, "rise_s")]
        recs = sum(num(r, "unlinks") or 0 for r in turned)
        fs = sum(num(r, "fsyncs") or 0 for r in turned)
        added = lambda key, rate: median([num(r, key) - num(r, rate) * num(r, "rise_s") / 60
                                          for r in turned if num(r, key) is not None and num(r, rate) is not None])
        cpu, wake = added("rise_cpu_ms", "quiet_cpu_ms_min"), added("rise_vcsw", "quiet_vcsw_min")
        out.append(f"{name(p):<28}{len(turned):>7}{recs:>9.0f}{fs:>8.0f}{fmt(fs / recs if recs else None):>12}"
                   f"{fmt(cpu, 2):>15}{fmt(wake):>15}{fmt(None if wake is None else 60 + wake):>24}")
    if not any(num(r, "rise_s") for r in of("tarvel")):
        out.append("  (no minute turned in TARVEL's idle windows: windows of 60 s always hold one)")
    out.append("")

    if desk:
        out.append(f"What the desktop pays: openbox and tint2 in their packaged configuration, one round, "
                   f"idle window {idle} s; CPU ms a minute")
        out.append(f"{'program':<28}{'client':>9}{'X server':>10}{'WM+taskbar':>12}{'desktop':>9}{'x xclock':>10}"
                   f"{'USS MiB':>9}{'dirty':>7}")
        total = lambda r: None if num(r, "xcpu_ms_min") is None or num(r, "dcpu_ms_min") is None \
            else num(r, "xcpu_ms_min") + num(r, "dcpu_ms_min")
        ref = total(desk[REFERENCE]) if REFERENCE in desk else None
        for p in ORDER:
            if p not in desk:
                continue
            r = desk[p]
            t = total(r)
            out.append(f"{name(p):<28}{fmt(num(r, 'cpu_ms_min'), 2):>9}{fmt(num(r, 'xcpu_ms_min'), 2):>10}"
                       f"{fmt(num(r, 'dcpu_ms_min'), 2):>12}{fmt(t, 2):>9}"
                       f"{fmt(t / ref if t is not None and ref else None, 3):>10}{fmt(mib(num(r, 'uss_kb')), 2):>9}{fmt(mib(num(r, 'dirty_kb')), 2):>7}")
        out.append("")

    # What a missed target went to.
    if misses:
        out.append("Where the misses went")
        startup = {r["prog"]: r.get("file") for r in rows if r.get("round") == "startup"}
        for p, what in misses:
            out.append(f"  {p.upper()}: {what}")
            if what.startswith("idle CPU"):
                floor = FLOOR[p]
                out.append(f"    system calls a minute: {p.upper()} {syscall_text(syscall_medians(of(p)))}")
                out.append(f"    {'':<{len(p)}}           floor {syscall_text(syscall_medians(of(floor)))}")
                quiet = {r["prog"]: r for r in rows if r.get("round") == "cgquiet"}
                for q in (p, floor):
                    r = quiet.get(q)
                    if r:
                        _, text = quiet_text(r.get("file"), num(r, "seconds"))
                        out.append(f"    user-space instructions a quiet second (callgrind, live), {name(q)}: {text}")
                out.append(f"    CPU per wakeup: {p.upper()} {fmt(ratio_or_none(med(p, 'quiet_cpu_ms_min'), med(p, 'quiet_vcsw_min')), 3)} ms, "
                           f"floor {fmt(ratio_or_none(med(floor, 'quiet_cpu_ms_min'), med(floor, 'quiet_vcsw_min')), 3)} ms "
                           "; what the user-space instructions leave is the kernel's: the wakeup, the "
                           "system calls, and the caches the program touches")
            elif what.startswith("start"):
                out.append(f"    CPU up to the map: {p.upper()} {fmt(med(p, 'map_cpu_ms'))} ms of {fmt(med(p, 'map_ms'))}; "
                           f"floor {fmt(med(MAP_FLOOR, 'map_cpu_ms'))} ms of {fmt(med(MAP_FLOOR, 'map_ms'))}")
                t1, b1 = startup_by_object(startup.get(p) or "")
                t2, b2 = startup_by_object(startup.get(MAP_FLOOR) or "")
                if t1 and t2:
                    out.append(f"    instructions to the first map (callgrind): {p.upper()} {t1 / 1e6:.1f} M, "
                               f"floor {t2 / 1e6:.1f} M; by object, most added first (M, {p.upper()} / floor):")
                    keys = sorted(set(b1) | set(b2), key=lambda k: b2.get(k, 0) - b1.get(k, 0))
                    out.append("      " + ", ".join(f"{k} {b1.get(k, 0) / 1e6:.1f}/{b2.get(k, 0) / 1e6:.1f}"
                                                    for k in keys[:8]))
                    out.append(f"      (function by function: {startup.get(p)})")
            elif what.startswith("USS"):
                out.append("    (a library's clean pages count as private while no other process on the machine "
                           "maps them: on a machine running other programs, USS moves from run to run)")
                for q in (p, REFERENCE):
                    r = desk.get(q) if "desktop" in what else by.get((rounds[0], q))
                    maps = counts(r.get("uss_maps")) if r else {}
                    out.append(f"    private kB by mapping, {name(q)}: " +
                               ", ".join(f"{k} {v:.0f}" for k, v in maps.items()))
        out.append("")

    out.append("X requests by opcode over the recording window (major:count; 128 and up are extensions)")
    names = {18: "ChangeProperty", 56: "ChangeGC", 59: "SetClipRectangles", 62: "CopyArea",
             61: "ClearArea", 70: "PolyFillRectangle", 72: "PutImage", 55: "CreateGC", 53: "CreatePixmap"}
    for p in progs:
        r = by.get((rounds[0], p))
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
