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

and Cascato's drive list next to its own floor:

  drive-list floor  one_menu.exe /drives: a program that builds the same drive list by the same
                  design, asking the system only what that list needs (each drive's type once,
                  the volumes and the network probe each on a thread, one deadline for all).

With --baseline EXE another build of Cascato (e.g. the one before a change) is timed in the same
runs, so that before and after meet the same load. Several runs of each, interleaved, so that a
slow moment hits all alike; prints every run, then the table of medians.

With --trees, the tree-copy benchmark instead: Shift+Ctrl on a folder of 20 sub-folders of 1,000
files, of 4 of 10,000 and of 2,000 of 10 (long names, so that Wine gives every one a short name),
and on a copy of this machine's /usr/share (empty files, links kept: a real tree's names, twins
and all, where the two texts may differ in the entries no listed spelling reaches), the time from the release of the button to the end of the program, which has put the tree's text
on the clipboard by then, next to the tree floor measured in the same runs:

  tree floor      tree_floor.exe FOLDER: a program that walks the same tree with
                  FindFirstFileA/FindNextFileA and puts the same text on the clipboard, less
                  tree_floor.exe without a folder (what Wine costs to start and end a program).

The text both put on the clipboard is compared byte for byte in the first run of each tree. A
baseline (--baseline) is given a bound per run (--baseline-bound, default 120 s); a tree it does
not copy within it is shown as "> bound".

Run through e2e/run.sh --bench-startup (or --bench-tree for the trees), which prepares Wine and the display (one display per screen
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


def make_folder(path, entries, folders):
    os.makedirs(path, exist_ok=True)
    for i in range(entries):
        # Names not in creation order, so that the sort has work to do.
        name = os.path.join(path, f"{chr(ord('a') + (i * 7) % 26)}{(i * 7919) % 1000003:07d}.dat")
        if folders:
            os.mkdir(name)
        else:
            open(name, "w").close()


# name, folder under the data drive D:, sub-folders, files in each (None: the real tree below)
TREES = [
    ("1 x 1 file", "T1x1", 1, 1),   # what a copy costs beyond its walk, in either program
    ("20 x 1,000 files", "T20x1000", 20, 1000),
    ("4 x 10,000 files", "T4x10000", 4, 10000),
    ("2,000 x 10 files", "T2000x10", 2000, 10),
    ("/usr/share", "TShare", None, None),
]
# The real tree: a copy of this machine's folder, as empty files, its symbolic links kept.
REAL_TREE_SOURCE = "/usr/share"


def make_tree(top, folders, files):
    """D:\\<top>\\T: the tree, alone in its folder, so that it is the first item of the root."""
    tree = os.path.join(top, "T")
    if os.path.isdir(tree):
        return
    for d in range(folders):
        sub = os.path.join(tree, f"Folder number {d}")
        os.makedirs(sub)
        for f in range(files):
            open(os.path.join(sub, f"A long file name {f}.txt"), "w").close()


def make_real_tree(top, source=REAL_TREE_SOURCE):
    """D:\\<top>\\T: a copy of `source`, every file empty, every symbolic link a link to what it
    named (relative ones lead into the copy). Folders that cannot be read are left empty."""
    tree = os.path.join(top, "T")
    if os.path.isdir(tree):
        return
    for root, dirs, files in os.walk(source):
        at = os.path.join(tree, os.path.relpath(root, source))
        os.makedirs(at, exist_ok=True)
        for name in dirs + files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                os.symlink(os.readlink(path), os.path.join(at, name))
            elif name in files:
                open(os.path.join(at, name), "w").close()


def text_difference(floor, cascato):
    """The lines one text has and the other lacks, each side's, as (floor only, Cascato only)."""
    a = floor.split(b"\r\n") if floor else []
    b = cascato.split(b"\r\n") if cascato else []
    counted = {}
    for line in a:
        counted[line] = counted.get(line, 0) + 1
    only_cascato = []
    for line in b:
        if counted.get(line, 0) > 0:
            counted[line] -= 1
        else:
            only_cascato.append(line)
    only_floor = [line for line, n in counted.items() for _ in range(n)]
    return only_floor, only_cascato


def timed_exit(prefix, exe, words, bound=600):
    """Seconds from spawning `wine exe words` to its end."""
    began = time.monotonic()
    proc = subprocess.Popen(["wine", harness.PROGRAM_FOLDER + "\\" + exe, *words], env=prefix.wine_env(),
                            cwd=prefix.program_dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    proc.wait(timeout=bound)
    return time.monotonic() - began


def clipboard_text(prefix):
    out = subprocess.run(["wine", harness.PROGRAM_FOLDER + "\\clipboard.exe", "get"], env=prefix.wine_env(),
                         cwd=prefix.program_dir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60).stdout
    text = harness.parse_clipboard(out)
    return text


def tree_copy_run(prefix, exe, folder, bound):
    """Cascato started on `folder`, whose first item is the tree: Shift+Ctrl and a click on it.
    Returns the seconds from the button's release to the program's end, or None past `bound`."""
    harness.xdo("mousemove", "100", "300")
    proc = subprocess.Popen(["wine", harness.PROGRAM_FOLDER + "\\" + exe, folder, "/100*300"], env=prefix.wine_env(),
                            cwd=prefix.program_dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    classname = exe.lower()
    window = harness.wait_for("the root menu", lambda: (harness.x_windows_of(classname) or [None])[0], 60,
                              interval=0.02)
    _, x, y, _, _, _ = window
    # Onto the first item (the tree); its sub-menu may open, as it would under a hand.
    harness.xdo("mousemove", str(x + 30), str(y + 3 + prefix.layout.text_row // 2))
    time.sleep(0.3)
    harness.xdo("keydown", "Shift_L", "keydown", "Control_L")
    time.sleep(0.1)
    harness.xdo("mousedown", "1")
    time.sleep(0.3)
    released = time.monotonic()
    harness.xdo("mouseup", "1", "keyup", "Control_L", "keyup", "Shift_L")
    try:
        proc.wait(timeout=bound)
    except subprocess.TimeoutExpired:
        prefix.stop_wine()
        proc.wait(timeout=30)
        harness.start_backdrop(prefix)
        return None
    return time.monotonic() - released


def tree_main(args, prefix):
    chosen = [t for t in TREES if t[1] in args.trees.split(",")]
    shutil.copy(os.path.join(args.programs, "tree_floor.exe"), prefix.program_dir)
    for _, top, folders, files in chosen:
        if folders is None:
            make_real_tree(os.path.join(prefix.fixtures, "data", top))
        else:
            make_tree(os.path.join(prefix.fixtures, "data", top), folders, files)
    harness.start_backdrop(prefix)
    began_load = load()
    results = {}
    for name, top, folders, files in chosen:
        folder = "D:\\" + top
        tree = folder + "\\T"
        # First runs, not counted: the clipboard texts compared, the files read from disk once.
        timed_exit(prefix, "tree_floor.exe", (tree,))
        floor_text = clipboard_text(prefix)
        tree_copy_run(prefix, "Cascato.exe", folder, 600)
        cascato_text = clipboard_text(prefix)
        same = floor_text == cascato_text and floor_text
        lines = floor_text.count(b"\r\n") + 1 if floor_text else 0
        if not same and folders is None and floor_text and cascato_text:
            # The floor writes every name as listed; Cascato leaves out or respells the entries no
            # listed spelling reaches (case twins, names ending in a dot or a blank): shown, not failed.
            only_floor, only_cascato = text_difference(floor_text, cascato_text)
            same = f"{len(only_floor)} floor lines and {len(only_cascato)} Cascato lines unmatched"
            for line in (only_floor[:10] + [b"--"] + only_cascato[:10]):
                print(f"  {name}: {line.decode('cp932', 'replace')}")
        runs = {"Cascato": [], "floor": [], "start": [], "before": []}
        for _ in range(args.runs):
            runs["start"].append(timed_exit(prefix, "tree_floor.exe", ()))
            runs["floor"].append(timed_exit(prefix, "tree_floor.exe", (tree,)))
            runs["Cascato"].append(tree_copy_run(prefix, "Cascato.exe", folder, 600))
            if args.baseline and (not runs["before"] or runs["before"][-1] is not None):
                runs["before"].append(tree_copy_run(prefix, BASELINE_NAME, folder, args.baseline_bound))
        results[name] = (lines, same, runs)
    ended_load = load()
    prefix.stop_wine()

    def median(values):
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else None

    print(f"tree copy (Shift+Ctrl): from the button's release to the program's end, {args.runs} runs each (ms); "
          f"load average {began_load} at the start, {ended_load} at the end")
    for name, (lines, same, runs) in results.items():
        for what, times in runs.items():
            shown = " ".join("-" if t is None else f"{t * 1000:.0f}" for t in times)
            print(f"  {name:18s} {what:8s} runs: {shown}")
        verdict = same if isinstance(same, str) else ("the same" if same else "DIFFER")
        print(f"  {name:18s} clipboard texts {verdict} ({lines:,} lines)")
    print()
    before = "| before | before / tree floor " if args.baseline else ""
    print(f"| tree | lines | Cascato.exe | tree floor | Cascato / tree floor | Cascato per line {before}|")
    print("|---|---|---|---|---|---|" + ("---|---|" if args.baseline else ""))
    for name, (lines, same, runs) in results.items():
        cascato = median(runs["Cascato"])
        floor = median(runs["floor"]) - median(runs["start"])
        row = (f"| {name} | {lines:,} | {cascato * 1000:,.0f} ms | {floor * 1000:,.0f} ms | {cascato / floor:.2f} "
               f"| {cascato * 1e6 / max(lines, 1):.1f} µs ")
        if args.baseline:
            old = median(runs["before"])
            if old is None or None in runs["before"]:
                row += f"| > {args.baseline_bound:.0f} s | > {args.baseline_bound / floor:.0f} "
            else:
                row += f"| {old * 1000:,.0f} ms | {old / floor:.2f} "
        print(row + "|")
    return 0 if all(same for _, same, _ in results.values()) else 1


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
    ap.add_argument("--trees", help="the tree-copy benchmark instead, for these trees, comma-separated: "
                    + ", ".join(t for _, t, _, _ in TREES))
    ap.add_argument("--baseline-bound", type=float, default=120, help="seconds a baseline's tree copy may take")
    args = ap.parse_args()
    chosen = [f for f in FOLDERS if f[1] in args.folders.split(",")]

    prefix = harness.Prefix(args.work, args.exe, args.programs)
    prefix.setup()
    if args.baseline:
        shutil.copy(args.baseline, os.path.join(prefix.program_dir, BASELINE_NAME))
    if args.trees:
        return tree_main(args, prefix)
    for _, folder, entries, folders in chosen:
        make_folder(os.path.join(prefix.fixtures, "data", folder), entries, folders)
    harness.start_backdrop(prefix)

    floor = ("floor", "one_menu.exe", ())
    cases = [floor, ("drive list: floor", "one_menu.exe", ("/drives",)),
             ("drive list: Cascato", "Cascato.exe", ("/100*300",))]
    if args.baseline:
        cases.append(("drive list: before", BASELINE_NAME, ("/100*300",)))
    for name, folder, _, _ in chosen:
        path = "D:\\" + folder
        cases.append((f"{name}: listing floor", "one_menu.exe", (path,)))
        cases.append((f"{name}: items floor", "one_menu.exe", (path, "/items")))
        cases.append((f"{name}: Cascato", "Cascato.exe", (path, "/100*300")))
        if args.baseline:
            cases.append((f"{name}: before", BASELINE_NAME, (path, "/100*300")))
    began_load = load()
    # One run of each first, not counted: the first start of a program reads it from disk. In it
    # the drive list's floor and Cascato show menus of one size, or the floor builds another list.
    sizes = {"drive list: floor": [], "drive list: Cascato": []}
    for name, exe, words in cases:
        harness.one_run(prefix, exe, words, size=sizes.get(name))
    same_drive_list = sizes["drive list: floor"] == sizes["drive list: Cascato"] != []
    results = {name: [] for name, *_ in cases}
    for _ in range(args.runs):
        for name, exe, words in cases:  # interleaved, so that a slow moment hits all alike
            results[name].append(harness.one_run(prefix, exe, words))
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
    drive_floor = median_ms("drive list: floor")
    before = ""
    if args.baseline:
        old = median_ms("drive list: before")
        before = f"; before {old:,.0f} ms, {old / drive_floor:.2f} of its floor"
    print(f"drive list: {drives:,.0f} ms, {drives / drive_floor:.2f} of its floor ({drive_floor:,.0f} ms){before}")
    print(f"drive list menus: floor {' '.join(sizes['drive list: floor'])}, "
          f"Cascato {' '.join(sizes['drive list: Cascato'])}" + ("" if same_drive_list else "  NOT THE SAME"))
    print(f"drive list with one more drive whose label is a pipe nobody writes: {hung:,.0f} ms "
          f"(floor {median_ms('floor'):,.0f} ms)   runs: {' '.join(f'{t * 1000:.0f}' for t in unreadable)}")
    return 0 if same_drive_list else 1


def unreadable_drive_times(prefix, runs):
    """The drive list with one more drive, H:, whose label is a pipe nobody writes, added while the
    Wine session runs (Wine then answers its query at once, with a failure; see the scenario
    drive-that-never-answers-does-not-hold-up-the-drive-list). The list waits at most 250 ms for
    any drive."""
    folder, link = harness.hung_drive(prefix, "H")
    try:
        harness.one_run(prefix, "Cascato.exe", ("/100*300",))
        return [harness.one_run(prefix, "Cascato.exe", ("/100*300",)) for _ in range(runs)]
    finally:
        os.remove(link)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
