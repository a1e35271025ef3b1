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
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import xdo  # noqa: E402

TRACER = sys.argv[1]
ONLY = sys.argv[2:]


class Run:
    def __init__(self, name, slow=0, more_args=()):
        self.name = name
        # Under the temporary folder TMPDIR names (e2e/run.sh sets it to its work folder).
        self.out = os.path.join(tempfile.gettempdir(), f"menutrace-{os.getpid()}-{name}.txt")
        open(self.out, "wb").close()
        # Both the tracer and the gesture notes append, so that the notes stand where they were sent.
        self.file = open(self.out, "ab")
        args = ["wine", TRACER] + ([str(slow)] if slow or more_args else []) + [str(a) for a in more_args]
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


# ---- More gestures: every other thing a person can do in a popup menu ----

OFF_MENU = (600, 700)  # a point away from every menu


def off_menus(note):
    xdo("mousemove", str(OFF_MENU[0]), str(OFF_MENU[1]))


def click_button(run, button, note, hold=0.1):
    run.say(note)
    xdo("mousedown", button)
    pause(hold)
    xdo("mouseup", button)
    settle(run)


def right_button(run):
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    click_button(run, "3", "right button down and up on Folder")
    run.move("root", 2, "a.txt")
    settle(run)
    click_button(run, "3", "right button down and up on a.txt")
    escape_all(run)


def long_press(run):
    run.move("root", 2, "a.txt")
    settle(run)
    click_button(run, "1", "left button held 1.5 s on a.txt", hold=1.5)
    escape_all(run)


def click_outside(run):
    run.move("root", 2, "a.txt")
    settle(run)
    run.say("mouse off the menus")
    off_menus(run)
    settle(run)
    click_button(run, "1", "left button down and up off the menus")
    escape_all(run)


def pointer_off_and_back(run):
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    run.move("sub", 1, "file1 in the sub-menu")
    settle(run)
    run.say("mouse off the menus")
    off_menus(run)
    settle(run)
    run.move("sub", 2, "file2 in the sub-menu")
    settle(run)
    run.say("mouse off the menus")
    off_menus(run)
    settle(run)
    run.move("root", 2, "a.txt")
    settle(run)
    escape_all(run)


def separator_and_grayed(run):
    run.move("root", 3, "Grayed")
    settle(run)
    run.move("root", 4, "the separator")
    settle(run)
    click_button(run, "1", "left button down and up on the separator")
    run.move("root", 3, "Grayed again")
    settle(run)
    click_button(run, "1", "left button down and up on Grayed")
    press(run, "Right", "Right on Grayed")
    press(run, "Down", "Down")
    press(run, "Up", "Up")
    escape_all(run)


def modifier_held_while_moving(run):
    for key, name in (("Shift_L", "Shift"), ("Control_L", "Ctrl")):
        run.say(f"{name} down")
        xdo("keydown", key)
        settle(run)
        run.move("root", 0, f"Folder with {name} held")
        settle(run)
        run.move("root", 2, f"a.txt with {name} held")
        settle(run)
        run.say(f"{name} up")
        xdo("keyup", key)
        settle(run)
    escape_all(run)


def mnemonic_letters(run):
    # No item has a mnemonic ("&"): each letter begins the text of one root item.
    press(run, "f", "the letter F (Folder)")
    press(run, "o", "the letter O (Other)")
    press(run, "a", "the letter A (a.txt)")
    escape_all(run)


def home_end_pages(run):
    # With an item highlighted first: End with nothing highlighted is traced apart.
    for key, note in (("Down", "Down (Folder)"), ("End", "End"), ("Home", "Home"), ("Next", "PageDown"),
                      ("Prior", "PageUp"), ("Right", "Right (opens the sub-menu)"), ("End", "End in the sub-menu"),
                      ("Home", "Home in the sub-menu")):
        press(run, key, note)
    escape_all(run)


def end_with_nothing_highlighted(run):
    press(run, "End", "End, nothing highlighted yet")
    press(run, "Down", "Down")
    escape_all(run)


def escape_with_pointer_in_sub_menu(run):
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    run.move("sub", 1, "file1 in the sub-menu")
    settle(run)
    press(run, "Escape", "Escape (closes the sub-menu; the pointer stays where it was)")
    press(run, "Down", "Down")
    escape_all(run)


def home_with_nothing_highlighted(run):
    press(run, "Home", "Home, nothing highlighted yet")
    press(run, "Down", "Down")
    escape_all(run)


def tab_and_backspace(run):
    press(run, "Down", "Down (Folder)")
    press(run, "Tab", "Tab")
    press(run, "BackSpace", "Backspace")
    press(run, "Right", "Right (opens the sub-menu)")
    press(run, "Tab", "Tab in the sub-menu")
    press(run, "BackSpace", "Backspace in the sub-menu")
    escape_all(run)


def wheel(run):
    run.move("root", 2, "a.txt")
    settle(run)
    click_button(run, "5", "wheel down one notch")
    click_button(run, "4", "wheel up one notch")
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    run.move("sub", 1, "file1 in the sub-menu")
    settle(run)
    click_button(run, "5", "wheel down in the sub-menu")
    escape_all(run)


def two_quick_clicks(run):
    run.move("root", 2, "a.txt")
    settle(run)
    run.say("two quick left clicks on a.txt (80 ms apart)")
    xdo("click", "--repeat", "2", "--delay", "80", "1")
    settle(run)
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    run.say("two quick left clicks on Folder (80 ms apart)")
    xdo("click", "--repeat", "2", "--delay", "80", "1")
    settle(run)
    escape_all(run)


def ctrl_enter_on_a_file(run):
    """Enter with Ctrl, then with Shift, then with Ctrl again and Space, on a.txt: which of them the
    loop acts on (a plain Enter ends it)."""
    run.move("root", 2, "a.txt")
    settle(run)
    for keys, note in (("ctrl+Return", "Ctrl+Enter on a.txt"), ("ctrl+shift+Return", "Shift+Ctrl+Enter on a.txt")):
        run.say(note)
        xdo("key", keys)
        settle(run)
    run.say("Shift+Enter on a.txt")
    xdo("key", "shift+Return")
    settle(run)
    escape_all(run)


def click_during_slow_fill(run):
    run.move("root", 0, "Folder (the owner sleeps 400 ms filling the sub-menu)")
    pause(0.1)
    run.say("left click on Folder while the sub-menu fills")
    xdo("click", "1")
    pause(1.0)
    run.move("sub", 1, "file1 in the sub-menu")
    settle(run)
    escape_all(run)


def taller_than_the_screen(run):
    # The root has 60 more items: 1000 pixels and more on a 768-pixel screen.
    press(run, "End", "End")
    press(run, "Up", "Up")
    press(run, "Home", "Home")
    press(run, "Next", "PageDown")
    press(run, "Up", "Up (wraps to the last item)")
    escape_all(run)


def sub_menu_left_at_the_edge(run):
    # The point is 24 pixels from the screen's right edge.
    run.move("root", 0, "Folder (sub-menu opens)")
    settle(run)
    run.move("sub", 1, "file1 in the sub-menu")
    settle(run)
    run.move("root", 2, "a.txt")
    settle(run)
    escape_all(run)


# Gestures that need the tracer's other arguments (point x, more root items).
GESTURES_ARGS = {
    "menu-taller-than-the-screen": (100, 60),
    "sub-menu-opens-left-at-the-screen-edge": (1000, 0),
}

GESTURES_MORE = [
    ("right-button-on-folder-and-file", right_button, 0),
    ("long-press-on-a-file", long_press, 0),
    ("click-outside", click_outside, 0),
    ("pointer-off-the-menus-and-back", pointer_off_and_back, 0),
    ("separator-and-grayed-item", separator_and_grayed, 0),
    ("shift-or-ctrl-held-while-moving", modifier_held_while_moving, 0),
    ("letters-without-mnemonics", mnemonic_letters, 0),
    ("home-end-pageup-pagedown", home_end_pages, 0),
    ("end-with-nothing-highlighted", end_with_nothing_highlighted, 0),
    ("tab-and-backspace", tab_and_backspace, 0),
    ("the-wheel", wheel, 0),
    ("two-quick-clicks", two_quick_clicks, 0),
    ("click-during-a-slow-sub-menu-fill", click_during_slow_fill, 400),
    ("home-with-nothing-highlighted", home_with_nothing_highlighted, 0),
    ("escape-with-the-pointer-in-the-sub-menu", escape_with_pointer_in_sub_menu, 0),
    ("menu-taller-than-the-screen", taller_than_the_screen, 0),
    ("sub-menu-opens-left-at-the-screen-edge", sub_menu_left_at_the_edge, 0),
]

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
    ("ctrl-enter-on-a-file", ctrl_enter_on_a_file, 0),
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

for name, gesture, slow in GESTURES + GESTURES_MORE:
    if ONLY and name not in ONLY:
        continue
    xdo("mousemove", "600", "700")
    run = Run(name, slow, GESTURES_ARGS.get(name, ()))
    run.rect("root", 0)
    pause(0.3)
    gesture(run)
    print(f"## {name}\n\n```\n{run.finish()}\n```\n", flush=True)
