#!/usr/bin/env python3
"""Start-up benchmark (not a test): under Wine, the time from starting a program to its root menu
on the screen, for Cascato's drive list and for a folder of 10,000 files, next to the same time
for one_menu.exe (a program that shows one popup menu with one item: the floor that Wine itself
costs). Several runs each; prints every run and the medians.

Run through e2e/bench-startup.sh, which prepares Wine and the display. The clock starts just before
`wine PROGRAM` is spawned and stops when the program's first visible X window (its popup menu; the
tool window is never shown) is found by polling the X server; the polling costs a few
milliseconds of resolution, the same for every program. The Wine session stays up between runs
(a backdrop window keeps it), as it would on a machine where Wine is in use, and every run is
ended with Escape on the menu.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def first_visible_window(classname):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", f"^{classname}$"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10).stdout.split()
    return out[0] if out else None


def one_run(prefix, exe, words, classname, bound=60):
    env = prefix.wine_env()
    harness.xdo("mousemove", "100", "300")
    began = time.monotonic()
    proc = subprocess.Popen(["wine", harness.PROGRAM_FOLDER + "\\" + exe, *words], env=env, cwd=prefix.program_dir,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while time.monotonic() - began < bound:
        if first_visible_window(classname):
            shown = time.monotonic() - began
            break
        if proc.poll() is not None:
            break
        time.sleep(0.002)
    # End the run: Escape on the menu (the pointer on its root), once for a sub-menu the pointer
    # may have opened and once for the root.
    harness.xdo("mousemove", "110", "300")
    for _ in range(4):
        harness.xdo("key", "Escape")
        try:
            proc.wait(timeout=0.7)
            break
        except subprocess.TimeoutExpired:
            pass
    else:
        prefix.stop_wine()
        proc.wait(timeout=30)
        start_backdrop(prefix)
    if shown is None:
        raise harness.HarnessError(f"{exe} {' '.join(words)}: no menu within {bound} s")
    return shown


def start_backdrop(prefix):
    ready = os.path.join(prefix.log_dir, "backdrop-ready.rec")
    if os.path.exists(ready):
        os.remove(ready)
    subprocess.Popen(["wine", harness.PROGRAM_FOLDER + "\\backdrop.exe"], env=prefix.wine_env(), cwd=prefix.program_dir,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    harness.wait_for("the backdrop", lambda: os.path.exists(ready), 60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--exe", required=True)
    ap.add_argument("--programs", required=True)
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()

    prefix = harness.Prefix(args.work, args.exe, args.programs)
    prefix.setup()
    big = os.path.join(prefix.fixtures, "data", "Big")
    os.makedirs(big, exist_ok=True)
    for i in range(10000):
        open(os.path.join(big, f"file{i:05d}.txt"), "w").close()
    start_backdrop(prefix)

    cases = [
        ("floor: one_menu.exe, one item", "one_menu.exe", (), "one_menu.exe"),
        ("Cascato: drive list", "Cascato.exe", ("/100*300",), "cascato.exe"),
        ("Cascato: folder of 10,000 files", "Cascato.exe", ("D:\\Big", "/100*300"), "cascato.exe"),
    ]
    # One run of each first, not counted: the first start of a program reads it from disk.
    for _, exe, words, cls in cases:
        one_run(prefix, exe, words, cls)
    results = {name: [] for name, *_ in cases}
    for _ in range(args.runs):
        for name, exe, words, cls in cases:  # interleaved, so that a slow moment hits all alike
            results[name].append(one_run(prefix, exe, words, cls))
    print(f"time from start to root menu on screen, {args.runs} runs each (ms)")
    floor = statistics.median(results[cases[0][0]])
    for name, times in results.items():
        median = statistics.median(times)
        runs = " ".join(f"{t * 1000:.0f}" for t in times)
        extra = "" if name == cases[0][0] else f"  (+{(median - floor) * 1000:.0f} over the floor)"
        print(f"{name:34s} median {median * 1000:6.0f}{extra}   runs: {runs}")
    print_unreadable_drive_rows(prefix, args.runs, floor)
    prefix.stop_wine()
    return 0


def print_unreadable_drive_rows(prefix, runs, floor):
    """The drive list with one more drive, H:, whose label is a pipe nobody writes, added while the
    Wine session runs (Wine then answers its query at once, with a failure; see the scenario
    drive-that-never-answers-does-not-hold-up-the-drive-list). The list waits at most 250 ms for
    any drive."""
    import scenarios  # the drive the scenario uses
    folder, link = scenarios.hung_drive(prefix, "H")
    try:
        name = "Cascato: drive list, H: unreadable"
        one_run(prefix, "Cascato.exe", ("/100*300",), "cascato.exe")
        times = [one_run(prefix, "Cascato.exe", ("/100*300",), "cascato.exe") for _ in range(runs)]
    finally:
        os.remove(link)
        shutil.rmtree(folder, ignore_errors=True)
    median = statistics.median(times)
    runs_text = " ".join(f"{t * 1000:.0f}" for t in times)
    print(f"{name:34s} median {median * 1000:6.0f}  (+{(median - floor) * 1000:.0f} over the floor)   runs: {runs_text}")


if __name__ == "__main__":
    sys.exit(main())
