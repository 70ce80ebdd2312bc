#!/usr/bin/env python3
"""Turns the benchmark's raw lines into medians, ratios to xclock and PASS/MISS per target.

Each raw line is key=value pairs: round=N prog=NAME and the figures of bench_probe
(live rounds), round=0 for the Xvfb-alone baseline, round=tick for the counts on the
headless driver.
"""
import argparse
import shlex
import statistics
import sys

REFERENCE = "xclock"
PEERS = {"xclock": "xclock -digital -update 1", "xload": "xload -update 1",
         "floor-xlib": "floor: Xlib, map", "floor-xft": "floor: Xlib+Xft font, map"}
ORDER = ["tarvel", "zolm", "xclock", "xload", "floor-xlib", "floor-xft"]

# (program, what, figure, limit) for the ratio targets.
RATIO_TARGETS = [
    ("tarvel", "start to first map", "map_ms", 0.3),
    ("zolm", "start to first map", "map_ms", 0.3),
    ("tarvel", "PSS", "pss_kb", 0.8),
    ("zolm", "PSS", "pss_kb", 0.8),
    ("tarvel", "CPU over an idle minute", "cpu_ms_min", 0.15),
    ("zolm", "CPU over an idle minute", "cpu_ms_min", 0.5),
    ("tarvel", "X server CPU over an idle minute", "xcpu_ms_min", 0.1),
    ("zolm", "X server CPU over an idle minute", "xcpu_ms_min", 0.5),
]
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
    except (KeyError, ValueError):
        return None


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, digits=1):
    return "NA" if v is None else f"{v:.{digits}f}"


def live_report(rows, idle):
    live = [r for r in rows if r.get("round", "").isdigit() and r["round"] != "0"]
    if not live:
        return []
    progs = [p for p in ORDER if any(r["prog"] == p for r in live)]
    rounds = sorted({int(r["round"]) for r in live})
    by = {(int(r["round"]), r["prog"]): r for r in live}
    out = []
    out.append(f"Live part: Xvfb 1024x768x24, no window manager, a fresh server per start; "
               f"{len(rounds)} round(s), interleaved; figures after 5 s, idle window {idle} s; medians.")
    out.append("CPU is the scheduler's own sum over all threads (/proc/PID/task/*/schedstat); "
               "(stat) is utime+stime, in 10 ms clock ticks.")
    out.append("")
    head = (f"{'program':<28}{'map ms':>8}{'RSS MiB':>9}{'PSS MiB':>9}{'CPU ms/min':>12}"
            f"{'(stat)':>8}{'X ms/min':>10}{'wakeups/min':>13}{'max':>6}{'X req/min':>11}{'bursts/min':>12}")
    out.append(head)
    for p in progs:
        rs = [by[(k, p)] for k in rounds if (k, p) in by]
        med = {k: median([num(r, k) for r in rs]) for k in
               ["map_ms", "rss_kb", "pss_kb", "cpu_ms_min", "cpu_tick_ms_min", "xcpu_ms_min",
                "vcsw_min", "xreq_min", "xbursts_min"]}
        wmax = max([v for v in (num(r, "vcsw_min") for r in rs) if v is not None], default=None)
        mib = lambda v: None if v is None else v / 1024
        out.append(f"{PEERS.get(p, p.upper()):<28}{fmt(med['map_ms']):>8}{fmt(mib(med['rss_kb']), 2):>9}"
                   f"{fmt(mib(med['pss_kb']), 2):>9}{fmt(med['cpu_ms_min']):>12}{fmt(med['cpu_tick_ms_min'], 0):>8}"
                   f"{fmt(med['xcpu_ms_min']):>10}{fmt(med['vcsw_min']):>13}{fmt(wmax, 0):>6}"
                   f"{fmt(med['xreq_min']):>11}{fmt(med['xbursts_min']):>12}")
    base = [num(r, "xcpu_ms_min") for r in rows if r.get("round") == "0"]
    if base:
        out.append(f"{'Xvfb alone, no client':<28}{'':>8}{'':>9}{'':>9}{'':>12}{'':>8}{fmt(median(base)):>10}")
    out.append("(X req/min and bursts/min: every request the client sent, over the first round's "
               "recording window; a burst is a run with no gap over 200 ms)")
    out.append("")

    # Ratios, pair by pair within a round.
    ratios = {}
    for p in progs:
        for key in ["map_ms", "rss_kb", "pss_kb", "cpu_ms_min", "xcpu_ms_min"]:
            vals = []
            for k in rounds:
                a, ref = by.get((k, p)), by.get((k, REFERENCE))
                if a is None or ref is None:
                    continue
                x, y = num(a, key), num(ref, key)
                if x is not None and y:
                    vals.append(x / y)
            ratios[(p, key)] = vals
    out.append(f"Ratios to {PEERS[REFERENCE]}, pair by pair within each round: median [each round]")
    out.append(f"{'program':<28}{'map':>24}{'RSS':>24}{'PSS':>24}{'CPU':>24}{'X server':>24}")
    for p in progs:
        if p == REFERENCE:
            continue
        cells = []
        for key in ["map_ms", "rss_kb", "pss_kb", "cpu_ms_min", "xcpu_ms_min"]:
            vals = ratios[(p, key)]
            cell = f"{fmt(median(vals), 3)} [{' '.join(f'{v:.2f}' for v in vals)}]"
            cells.append(f"{cell:>24}")
        out.append(f"{PEERS.get(p, p.upper()):<28}" + "".join(cells))
    out.append("")

    out.append("Targets")
    for p, what, key, limit in RATIO_TARGETS:
        if p not in progs:
            out.append(f"  {p.upper():<7}{what + ' <= ' + str(limit) + ' of xclock':<52}{'':>10}  NOT RUN")
            continue
        m = median(ratios[(p, key)])
        verdict = "NA" if m is None else ("PASS" if m <= limit else "MISS")
        out.append(f"  {p.upper():<7}{what + ' <= ' + str(limit) + ' of xclock':<52}{fmt(m, 3):>10}  {verdict}")
    for p in ("tarvel", "zolm"):
        if p not in progs:
            continue
        rs = [by[(k, p)] for k in rounds if (k, p) in by]
        vals = [v for v in (num(r, "vcsw_min") for r in rs) if v is not None]
        m, mx = median(vals), max(vals, default=None)
        verdict = "NA" if mx is None else ("PASS" if mx <= WAKEUPS_MAX and round(m) >= 58 else "MISS")
        out.append(f"  {p.upper():<7}{'wakeups 60 a minute, never more than 66':<52}"
                   f"{fmt(m) + ' (max ' + fmt(mx, 0) + ')':>10}  {verdict}")
    rec = by.get((rounds[0], "tarvel"))
    if rec is not None and num(rec, "xbursts") is not None:
        # In elapsed mode the title changes once a minute, so a window of S seconds sees
        # at most S/60 + 1 ticks that change it; every other tick must send nothing.
        b, secs = num(rec, "xbursts"), num(rec, "xrecord_s") or 0
        allowed = int(secs // 60) + 1
        verdict = "PASS" if b <= allowed else "MISS"
        out.append(f"  {'TARVEL':<7}{f'ticks that send X requests in {secs:.0f} s (<= {allowed})':<52}{fmt(b, 0):>10}  {verdict}")
    out.append("")
    out.append("X requests by opcode over the recording window (major:count; 128 and up are extensions)")
    names = {18: "ChangeProperty", 56: "ChangeGC", 59: "SetClipRectangles", 62: "CopyArea",
             70: "PolyFillRectangle", 72: "PutImage", 55: "CreateGC", 53: "CreatePixmap"}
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
        out.append(f"  {PEERS.get(p, p.upper()):<28}{', '.join(parts)}  (in {r.get('xrecord_s', '?')} s)")
    return out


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
    args = ap.parse_args()
    rows = parse(args.raw)
    lines = live_report(rows, args.idle) + tick_report(rows)
    if not lines:
        print("no figures", file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
