#!/usr/bin/env python3
"""Records menu-loop traces under Wine with e2e/programs/menutrace.exe, driven by real X input.

Run through e2e/run.sh --trace-gestures (which sets up the display and a prefix). Each gesture is one run
of the tracer; the lines beginning with "#" are the gestures as they were sent, written into the
tracer's own output so that the order is kept. Prints every trace as a Markdown section.
"""
import os
import re
import subprocess
import sys
import time

TRACER = sys.argv[1]
ONLY = sys.argv[2:]


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Run:
    def __init__(self, name, slow=0):
        self.name = name
        self.out = f"/tmp/menutrace-{os.getpid()}-{name}.txt"
        open(self.out, "wb").close()
        # Both the tracer and the gesture notes append, so that the notes stand where they were sent.
        self.file = open(self.out, "ab")
        args = ["wine", TRACER] + ([str(slow)] if slow else [])
        self.proc = subprocess.Popen(args, stdout=self.file, stderr=subprocess.DEVNULL)
        self.note = open(self.out, "ab", buffering=0)

    def text(self):
        with open(self.out, "rb") as f:
            return f.read().decode(errors="replace").replace("\r", "")

    def wait_for(self, pattern, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            m = re.findall(pattern, self.text(), re.M)
            if m:
                return m
            time.sleep(0.05)
        raise RuntimeError(f"{self.name}: no {pattern!r} in\n{self.text()}")

    def rect(self, menu, pos):
        lines = self.wait_for(rf"^rect {menu} {pos} (-?\d+) (-?\d+) (-?\d+) (-?\d+)$")
        left, top, right, bottom = map(int, lines[-1])
        return (left + right) // 2, (top + bottom) // 2

    def say(self, text):
        self.note.write(f"# {text}\n".encode())

    def move(self, menu, pos, label):
        x, y = self.rect(menu, pos)
        self.say(f"mouse onto {label}")
        xdo("mousemove", str(x), str(y))

    def finish(self):
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise
        self.file.close()
        lines = [l for l in self.text().splitlines() if not l.startswith("rect ")]
        return "\n".join(lines)


def pause(seconds):
    time.sleep(seconds)


def idle_count(run):
    return len(re.findall(r"WM_ENTERIDLE", run.text()))


def settle(run, seconds=0.6):
    pause(seconds)


def escape_all(run):
    run.say("Escape until the loop ends")
    for _ in range(4):
        if "TrackPopupMenu returned" in run.text():
            break
        xdo("key", "Escape")
        pause(0.4)


def press(run, key, note):
    """A key pressed and released, noted in the trace, and a pause."""
    run.say(note)
    xdo("key", key)
    settle(run)


def into_sub_menu_and_back(run):
    """Onto Folder, whose sub-menu opens, onto its file1, and back onto Folder."""
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    run.move("sub", 1, "file1 in the sub-menu")
    settle(run)
    run.move("root", 0, "Folder again")
    settle(run)


def return_to_parent_and_click(run):
    into_sub_menu_and_back(run)
    run.say("left button down on Folder")
    xdo("mousedown", "1")
    pause(0.3)
    run.say("left button up")
    xdo("mouseup", "1")
    settle(run)
    escape_all(run)


def return_to_parent_and_alt(run):
    into_sub_menu_and_back(run)
    press(run, "Alt_L", "Alt")
    escape_all(run)


def return_to_parent_and_enter(run):
    into_sub_menu_and_back(run)
    press(run, "Return", "Enter")
    press(run, "Return", "Enter")
    escape_all(run)


def escape_then_down(run):
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    for key, note in (("Escape", "Escape (closes the sub-menu)"), ("Down", "Down"), ("Right", "Right"),
                      ("Down", "Down"), ("Left", "Left"), ("Down", "Down"), ("Alt_L", "Alt")):
        press(run, key, note)
    escape_all(run)


def keyboard_two_levels_enter(run):
    for key, note in (("Down", "Down (Folder)"), ("Return", "Enter (opens the sub-menu)"),
                      ("Return", "Enter (opens Sub2)"), ("Left", "Left"), ("space", "Space on Sub2"),
                      ("Return", "Enter on deep.txt")):
        press(run, key, note)
    escape_all(run)


def rest_on_folder(run):
    run.move("root", 2, "a.txt")
    settle(run)
    run.move("root", 1, "Other, then rest")
    pause(1.2)
    escape_all(run)


def sweep_and_short_click(run):
    run.move("root", 5, "Up Tab")
    settle(run)
    run.say("quick sweep over Folder, Other, a.txt (the owner sleeps 400 ms per sub-menu), 60 ms click on a.txt")
    for pos in (0, 1, 2):
        x, y = run.rect("root", pos)
        xdo("mousemove", str(x), str(y))
        pause(0.03)
    xdo("mousedown", "1")
    pause(0.06)
    xdo("mouseup", "1")
    pause(1.5)
    escape_all(run)


def border_point(run, menu):
    """A point on the top border of a menu window: one pixel above its first item's row."""
    lines = run.wait_for(rf"^rect {menu} 0 (-?\d+) (-?\d+) (-?\d+) (-?\d+)$")
    left, top, right, bottom = map(int, lines[-1])
    return (left + right) // 2, top - 1


def pointer_off_then_border_then_enter(run):
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    run.move("sub", 1, "file1 in the sub-menu")
    settle(run)
    run.say("mouse off every menu (600,700)")
    xdo("mousemove", "600", "700")
    settle(run)
    x, y = border_point(run, "sub")
    run.say("mouse onto the top border of the sub-menu")
    xdo("mousemove", str(x), str(y))
    settle(run)
    press(run, "Return", "Enter")
    escape_all(run)


def left_closes_sub_menu_by_keys(run):
    run.move("root", 5, "Up Tab (the hand rests on the root)")
    settle(run)
    for key, note in (("Down", "Down (Folder)"), ("Right", "Right (opens the sub-menu, Sub2)"),
                      ("Down", "Down (file1)"), ("Left", "Left (closes the sub-menu)"),
                      ("Right", "Right"), ("Down", "Down (file1)"), ("Escape", "Escape (closes the sub-menu)")):
        press(run, key, note)
    escape_all(run)


def tab_backspace_and_wheel(run):
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    press(run, "Tab", "Tab")
    press(run, "BackSpace", "BackSpace")
    run.say("wheel down, three notches")
    for _ in range(3):
        xdo("click", "5")
        pause(0.2)
    settle(run)
    escape_all(run)


GESTURES = [
    ("pointer-off-the-menus-then-a-border-then-enter", pointer_off_then_border_then_enter, 0),
    ("left-closes-a-sub-menu-opened-by-the-keys", left_closes_sub_menu_by_keys, 0),
    ("tab-backspace-and-the-wheel", tab_backspace_and_wheel, 0),
    ("return-to-parent-after-visiting-submenu-then-click", return_to_parent_and_click, 0),
    ("return-to-parent-after-visiting-submenu-then-alt", return_to_parent_and_alt, 0),
    ("return-to-parent-after-visiting-submenu-then-enter", return_to_parent_and_enter, 0),
    ("escape-then-arrow-keys-then-alt", escape_then_down, 0),
    ("keyboard-through-two-levels", keyboard_two_levels_enter, 0),
    ("resting-pointer-show-delay", rest_on_folder, 0),
    ("quick-sweep-then-short-click-slow-owner", sweep_and_short_click, 400),
]

for name, gesture, slow in GESTURES:
    if ONLY and name not in ONLY:
        continue
    xdo("mousemove", "600", "700")
    run = Run(name, slow)
    run.rect("root", 0)
    pause(0.3)
    gesture(run)
    print(f"## {name}\n\n```\n{run.finish()}\n```\n", flush=True)
