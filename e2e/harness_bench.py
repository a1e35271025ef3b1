#!/usr/bin/env python3
"""Start-up benchmark (not a test): under Wine, the time from starting a program to its root menu
on the screen, for Cascato started on folders of 1,000, 10,000 and 100,000 files and of 10,000
sub-folders, next to two floors measured in the same runs:

  floor           one_menu.exe: a program that shows one popup menu with one item (what Wine
                  itself costs to start a program and show a menu);
  listing floor   one_menu.exe FOLDER: the same, after listing the folder once with
                  FindFirstFileA/FindNextFileA (what any program showing that folder must pay);
  items floor     one_menu.exe FOLDER /items: the same, showing the names found (unsorted) in a
                  menu as big as Cascato's (what Wine costs to show a menu of that size).

With --baseline EXE another build of Cascato (e.g. the one before a change) is timed in the same
runs, so that before and after meet the same load. Several runs of each, interleaved, so that a
slow moment hits all alike; prints every run, then the table of medians.

Run through e2e/run.sh --bench-startup, which prepares Wine and the display (one display per screen
size). The clock starts just before `wine PROGRAM` is spawned and stops when the program's first
visible X window (its popup menu; the tool window is never shown) is found by polling the X
server; the polling costs a few milliseconds of resolution, the same for every program. The Wine
session stays up between runs (a backdrop window keeps it), as it would on a machine where Wine is
in use, and every run is ended with Escape on the menu.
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

BASELINE_NAME = "CascBase.exe"

# name, folder under the data drive D:, entries, sub-folders (True) or files
FOLDERS = [
    ("1,000 files", "F1000", 1000, False),
    ("10,000 files", "F10000", 10000, False),
    ("100,000 files", "F100000", 100000, False),
    ("10,000 sub-folders", "D10000", 10000, True),
]


def first_visible_window(classname):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", f"^{classname}$"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10).stdout.split()
    return out[0] if out else None


def one_run(prefix, exe, words, bound=120):
    classname = exe.lower()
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


def make_folder(path, entries, folders):
    os.makedirs(path, exist_ok=True)
    for i in range(entries):
        # Names not in creation order, so that the sort has work to do.
        name = os.path.join(path, f"{chr(ord('a') + (i * 7) % 26)}{(i * 7919) % 1000003:07d}.dat")
        if folders:
            os.mkdir(name)
        else:
            open(name, "w").close()


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--exe", required=True)
    ap.add_argument("--programs", required=True)
    ap.add_argument("--baseline", help="another Cascato.exe to time in the same runs")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--screen", default="1024x768", help="the display's size, for the table")
    ap.add_argument("--folders", default=",".join(f for _, f, _, _ in FOLDERS),
                    help="which folders, comma-separated (default all): " + ", ".join(f for _, f, _, _ in FOLDERS))
    args = ap.parse_args()
    chosen = [f for f in FOLDERS if f[1] in args.folders.split(",")]

    prefix = harness.Prefix(args.work, args.exe, args.programs)
    prefix.setup()
    if args.baseline:
        shutil.copy(args.baseline, os.path.join(prefix.program_dir, BASELINE_NAME))
    for _, folder, entries, folders in chosen:
        make_folder(os.path.join(prefix.fixtures, "data", folder), entries, folders)
    start_backdrop(prefix)

    floor = ("floor", "one_menu.exe", ())
    cases = [floor, ("drive list: Cascato", "Cascato.exe", ("/100*300",))]
    for name, folder, _, _ in chosen:
        path = "D:\\" + folder
        cases.append((f"{name}: listing floor", "one_menu.exe", (path,)))
        cases.append((f"{name}: items floor", "one_menu.exe", (path, "/items")))
        cases.append((f"{name}: Cascato", "Cascato.exe", (path, "/100*300")))
        if args.baseline:
            cases.append((f"{name}: before", BASELINE_NAME, (path, "/100*300")))
    began_load = load()
    # One run of each first, not counted: the first start of a program reads it from disk.
    for _, exe, words in cases:
        one_run(prefix, exe, words)
    results = {name: [] for name, *_ in cases}
    for _ in range(args.runs):
        for name, exe, words in cases:  # interleaved, so that a slow moment hits all alike
            results[name].append(one_run(prefix, exe, words))
    unreadable = unreadable_drive_times(prefix, args.runs)
    ended_load = load()
    prefix.stop_wine()

    def median_ms(name):
        return statistics.median(results[name]) * 1000

    print(f"screen {args.screen}: time from start to root menu on screen, {args.runs} runs each (ms); "
          f"load average {began_load} at the start, {ended_load} at the end")
    for name, times in results.items():
        print(f"  {name:40s} median {median_ms(name):7.0f}   runs: {' '.join(f'{t * 1000:.0f}' for t in times)}")
    print()
    before = "| before | before / listing floor " if args.baseline else ""
    print(f"| root | screen | Cascato.exe | floor | listing floor | Cascato / listing floor | items floor "
          f"| Cascato / items floor {before}|")
    print("|---|---|---|---|---|---|---|---|" + ("---|---|" if args.baseline else ""))
    for name, _, _, _ in chosen:
        listing = median_ms(f"{name}: listing floor")
        cascato = median_ms(f"{name}: Cascato")
        row = (f"| {name} | {args.screen} | {cascato:,.0f} ms | {median_ms('floor'):,.0f} ms | {listing:,.0f} ms "
               f"| {cascato / listing:.2f} ")
        items = median_ms(f"{name}: items floor")
        row += f"| {items:,.0f} ms | {cascato / items:.2f} "
        if args.baseline:
            old = median_ms(f"{name}: before")
            row += f"| {old:,.0f} ms | {old / listing:.2f} "
        print(row + "|")
    print()
    drives, hung = median_ms("drive list: Cascato"), statistics.median(unreadable) * 1000
    print(f"drive list: {drives:,.0f} ms; with one more drive whose label is a pipe nobody writes: {hung:,.0f} ms "
          f"(floor {median_ms('floor'):,.0f} ms)   runs: {' '.join(f'{t * 1000:.0f}' for t in unreadable)}")
    return 0


def unreadable_drive_times(prefix, runs):
    """The drive list with one more drive, H:, whose label is a pipe nobody writes, added while the
    Wine session runs (Wine then answers its query at once, with a failure; see the scenario
    drive-that-never-answers-does-not-hold-up-the-drive-list). The list waits at most 250 ms for
    any drive."""
    import scenarios  # the drive the scenario uses
    folder, link = scenarios.hung_drive(prefix, "H")
    try:
        one_run(prefix, "Cascato.exe", ("/100*300",))
        return [one_run(prefix, "Cascato.exe", ("/100*300",)) for _ in range(runs)]
    finally:
        os.remove(link)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
