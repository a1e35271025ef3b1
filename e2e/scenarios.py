#!/usr/bin/env python3
"""The end-to-end scenarios: what a person does with Cascato, and what must come of it.

Run through e2e/run.sh, which prepares Wine and the display. Each scenario starts the program in a
fresh Wine session (companion window up, clipboard holding a sentinel), drives it with the mouse
and the keyboard, and checks the outcome from outside: the programs started (command line and
working folder), the companion's messages, the clipboard, windows shown, the exit code.

Fixture drives (see harness.Prefix.make_fixtures):
  A:  a floppy drive, empty            G:  a CD-ROM drive, empty
  D:  label "E2E DATA"
      D:\\Data\\a.cto  x.abc  Sub\\b.cto  Sub\\c.cto  Other\\note.cto  Other\\Inner\\deep.cto
      Other\\Inner\\Empty\\   D:\\Tools\\tool.exe   D:\\Many\\folder00 ... folder59
      D:\\Many\\folder05\\inner.cto
      D:\\Kanji\\ソフト表\\表.cto  (表 ends in the byte 0x5C in code page 932)
".cto" (and ".txt", ".hlp") files open with opener.exe; ".abc" has no program.
The guide's pictures (the scenarios guide-picture-*) are taken from a user's folders instead,
C:\\Users\\Yuki\\Documents, Pictures and Tools, and from a drive list with ordinary labels
(harness.GUIDE_*, Prefix.guide_drives).
"""

import argparse
import contextlib
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback
import zipfile
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import (CLICK_HOLD, LONG_HOLD, MF_MENUBARBREAK, TEXTS, CheckFailed,  # noqa: E402
                     expect, expect_equal)

UP = TEXTS["kStringUpOneLevel"]
FAVOURITES = TEXTS["kStringFavouritesItem"]
NONE_ITEM = TEXTS["kNoneText"]
TITLE = TEXTS["kToolClassName"]
OPEN_PROGRAM_TITLE, PARAMETERS_TITLE = TEXTS["kDialogTitles"].split("\0")


def files_item(n):
    """The files item, and the count item, of a folder menu."""
    tail = harness.cp932(TEXTS["kOverflowFormat"])[5:].decode("cp932")  # five bytes in
    return tail.replace("%2d", f"{n:2d}")


def drive(letter, label):
    return f"({letter}) {label}"


DRIVE_LIST = [drive("A", TEXTS["kStringFloppyLabel"]), drive("C", TEXTS["kStringFixedLabel"]),
              drive("D", "E2E DATA"), drive("G", TEXTS["kStringCdRomLabel"])]
DATA_ROOT = ["Other", "Sub", None, files_item(2), UP]
SUB_MENU = ["b.cto", "c.cto", files_item(2)]
FAVOURITES_FILE = ["*Data folder", "D:\\Data", "*Readme", "d:\\Data\\a.cto",
                   "*Lost with its missing path", "C:\\no such folder\\x.cto"]
FAVOURITES_LIST = ["Data folder", "Readme"]
PROGRAM_LIST = ["opener;--before ;--after", "notepad"]

# (program, parameters, working folder or None for "not checked")
OPEN_B = ("opener", '"D:\\Data\\Sub\\b.cto"', "D:\\Data\\Sub")
OPEN_A = ("opener", '"D:\\Data\\a.cto"', "D:\\Data")


# ---------------------------------------------------------------------------------------------
# Registry of scenarios

SCENARIOS = []


def scenario(name, seconds=90):
    def register(fn):
        SCENARIOS.append((name, fn, seconds))
        return fn
    return register


class Context:
    """What a scenario gets: the prefix and the options of the run."""

    def __init__(self, prefix, screenshots_dir):
        self.prefix = prefix
        self.screenshots_dir = screenshots_dir

    def session(self, name, **kw):
        s = harness.Session(self.prefix, name, **kw)
        s.remove_program_file("CascaVF.TXT")
        s.remove_program_file("CascaPG.TXT")
        return s

    @contextlib.contextmanager
    def shown(self, name, *words, files=None, **kw):
        """A session (see session) whose program was started with the words and the popup point
        /100*300, from the moment its root menu is on the screen; `files` are list files written
        beside the program before (name -> lines)."""
        with self.session(name, **kw) as s:
            for file, lines in (files or {}).items():
                s.write_program_file(file, lines)
            s.start(*words, "/100*300")
            s.wait_menu()
            yield s

    def picture(self, session, name):
        """A picture a person would look at: committed when the run is asked to rewrite them."""
        path = session.screenshot(name, crop=True)
        if self.screenshots_dir:
            shutil.copy(path, os.path.join(self.screenshots_dir, name + ".png"))


# ---------------------------------------------------------------------------------------------
# Checks shared by many scenarios

def expect_launches(s, wanted, timeout=20):
    """The programs started, in order of arrival: (program, parameters, folder or None)."""
    if wanted:
        s.wait_launches(len(wanted), timeout)
    launches = s.launches()
    seen = [(l.program, l.parameters.decode("cp932"), l.folder.decode("cp932")) for l in launches]
    expect(len(seen) == len(wanted), f"started programs: expected {wanted}, seen {seen}")
    for got, want in zip(seen, wanted):
        if want[2] is None:
            got = got[:2] + (None,)
        expect(got == tuple(want), f"started programs: expected {wanted}, seen {seen}")
    return launches


def expect_companion_before_explorer(s, launches):
    """Every Explorer start was announced to the companion: 0x8500 (3, 0) before it arrived."""
    explorers = [l for l in launches if l.program == "EXPLORER"]
    messages = s.companion_messages()
    expect(len(messages) == len(explorers),
           f"companion messages: expected one per Explorer start ({len(explorers)}), seen {messages}")
    for (t, wparam, lparam), launch in zip(messages, explorers):
        expect((wparam, lparam) == (3, 0), f"companion message wParam/lParam: expected (3, 0), seen {(wparam, lparam)}")
        expect(t <= launch.time_ms, f"companion message at {t} ms came after Explorer's start at {launch.time_ms} ms")


def expect_clipboard(s, wanted):
    """wanted: the exact text (str) or None for "left alone" (the sentinel still there)."""
    seen = s.clipboard()
    if wanted is None:
        expect_equal(seen, harness.cp932(s.clipboard_sentinel), "clipboard (left alone)")
        return
    expect_equal(seen, harness.cp932(wanted), "clipboard text (CF_TEXT bytes)")
    x_side = s.x_clipboard()
    expect(x_side is not None and x_side.splitlines() == wanted.splitlines(),
           f"X clipboard: expected the lines {wanted.splitlines()}, seen {x_side!r}")


def wait_for_exit_or_box(s, timeout=30):
    """Waits until the program ends or shows a message box; returns the boxes shown."""
    def done():
        if s.proc.poll() is not None:
            return True
        return [w for w in s.windows() if w.title == harness.cp932(TITLE)] or None
    result = harness.wait_for("the program to end or show a box", done, timeout, interval=0.3)
    return [] if result is True else result


def end_normally(s, timeout=30):
    expect_equal(s.wait_exit(timeout), 0, "exit code")


def escape_ends_it(s):
    """Escape on the menu: the program ends normally and has started nothing."""
    s.tap("Escape")
    end_normally(s)
    expect_launches(s, [])


# ---------------------------------------------------------------------------------------------
# Root menus: what the program shows for what it is started with

def drives_open_sub_menus(s):
    """The drive list's own look: the test drives (DRIVE_LIST, first) and the favourites item (last)
    open a sub-menu, and no test drive is grayed."""
    items = s.items()
    for item in items[:len(DRIVE_LIST)]:
        expect(item.popup and not item.grayed, f"drive item {item.text!r} opens a sub-menu and is enabled")
    expect(items[-1].popup, "the favourites item opens a sub-menu")


def two_columns(s):
    """A folder of more items than one column holds: one column break, and a menu as wide as two."""
    breaks = [i for i, item in enumerate(s.items()) if item.flags & MF_MENUBARBREAK]
    expect(len(breaks) == 1, f"one column break, seen at {breaks}")
    windows = s.menu_windows()
    expect(windows[0][3] > 2 * 60, f"two columns make the menu wide: {windows[0][3]} px")


@dataclass
class RootCase:
    name: str
    words: tuple
    root: list
    files: dict = field(default_factory=dict)    # list files beside the program
    check: object = None                         # check(s) of the root menu, beyond its texts


ROOT_CASES = [
    RootCase("root-drive-list", (), DRIVE_LIST + [None, FAVOURITES], check=drives_open_sub_menus),
    RootCase("root-folder", ("D:\\Data",), DATA_ROOT),
    RootCase("root-folder-of-a-file", ("D:\\Data\\Sub\\b.cto",), SUB_MENU + [UP]),
    RootCase("root-missing-path-gives-drive-list", ("D:\\No such folder",), DRIVE_LIST + [None, FAVOURITES]),
    RootCase("root-drive-left-out", ("(D) hide",), [d for d in DRIVE_LIST if not d.startswith("(D)")] + [None, FAVOURITES]),
    RootCase("root-favourites", ("-VF",), FAVOURITES_LIST + [None, UP], {"CascaVF.TXT": FAVOURITES_FILE}),
    RootCase("root-list-file", ("C:\\Cascato\\mine.txt",), ["Sub folder", "b"] + [None, UP],
             {"mine.txt": ["*Sub folder", "D:\\Data\\Sub", "*b", "D:\\Data\\Sub\\b.cto"]}),
    RootCase("root-double-byte-folder-ending-in-a-5c-trail-byte", ("D:\\Kanji\\ソフト表",),
             ["表.cto", files_item(1), UP]),
    RootCase("root-two-columns", ("D:\\Many",), [f"folder{i:02d}" for i in range(60)] + [None, NONE_ITEM, UP],
             check=two_columns),
]


def run_root_case(ctx, case):
    with ctx.shown(case.name, *case.words, files=case.files) as s:
        expect_equal(s.texts(), case.root, "root menu items")
        if case.check is not None:
            case.check(s)
        escape_ends_it(s)


for _case in ROOT_CASES:
    scenario(_case.name)(lambda ctx, c=_case: run_root_case(ctx, c))


# ---------------------------------------------------------------------------------------------
# Picks: one gesture on one item, and the program started for it

@dataclass
class PickCase:
    name: str
    words: tuple
    path: tuple                      # items hovered from the root to open sub-menus
    item: str
    launches: list
    keys: tuple = ()
    button: int = 1
    hold: float = CLICK_HOLD
    key_pick: str = None             # pick with this key on the highlighted item instead of a click
    companion: int = None            # messages to the companion; default one per Explorer start


PICK_CASES = [
    PickCase("left-click-file-in-sub-menu", ("D:\\Data",), ("Sub",), "b.cto", [OPEN_B]),
    PickCase("left-click-folder-opens-explorer", ("D:\\Data",), (), "Other",
             [("EXPLORER", "D:\\Data\\Other", None)]),
    PickCase("file-without-program-shown-in-explorer", ("D:\\Data",), (files_item(2),), "x.abc",
             [("EXPLORER", "/SELECT,D:\\Data\\x.abc", None)]),
    PickCase("ctrl-on-file-selects-it-in-explorer", ("D:\\Data",), (files_item(2),), "a.cto",
             [("EXPLORER", "/SELECT,D:\\Data\\a.cto", None)], keys=("ctrl",)),
    PickCase("f3-on-folder-opens-tree-view", ("D:\\Data",), (), "Other",
             [("EXPLORER", "/E, D:\\Data\\Other", None)], keys=("F3",)),
    PickCase("f3-on-file-opens-it", ("D:\\Data",), (files_item(2),), "a.cto", [OPEN_A], keys=("F3",)),
    PickCase("f4-runs-open-with", ("D:\\Data",), (files_item(2),), "a.cto",
             [("rundll32", "shell32,OpenAs_RunDLL D:\\Data\\a.cto", None)], keys=("F4",)),
    PickCase("long-press-on-file-selects-it", ("D:\\Data",), ("Sub",), "b.cto",
             [("EXPLORER", "/SELECT,D:\\Data\\Sub\\b.cto", None)], hold=LONG_HOLD),
    PickCase("enter-on-highlighted-file", ("D:\\Data",), ("Sub",), "b.cto", [OPEN_B], key_pick="Return"),
    PickCase("space-on-highlighted-file", ("D:\\Data",), ("Sub",), "b.cto", [OPEN_B], key_pick="space"),
    PickCase("alt-on-highlighted-file-selects-it", ("D:\\Data",), ("Sub",), "b.cto",
             [("EXPLORER", "/SELECT,D:\\Data\\Sub\\b.cto", None)], key_pick="alt"),
    PickCase("double-byte-names-in-a-sub-menu", ("D:\\Kanji",), ("ソフト表",), "表.cto",
             [("opener", '"D:\\Kanji\\ソフト表\\表.cto"', "D:\\Kanji\\ソフト表")]),
    PickCase("list-item-of-favourites-root", ("-VF",), (), "Readme", [OPEN_A]),
    PickCase("favourites-from-drive-list", (), (FAVOURITES,), "Readme", [OPEN_A]),
    PickCase("folder-of-favourites-from-drive-list", (), (FAVOURITES, "Data folder", "Sub"), "c.cto",
             [("opener", '"D:\\Data\\Sub\\c.cto"', "D:\\Data\\Sub")]),
    PickCase("right-click-favourites-item-opens-my-computer", (), (), FAVOURITES,
             [("EXPLORER", TEXTS["kStringMyComputer"], None)], button=3, companion=0),
    PickCase("ctrl-on-favourites-item-opens-the-list-file", (), (), FAVOURITES,
             [("opener", '"C:\\Cascato\\CascaVF.TXT"', None)], keys=("ctrl",)),
]


def run_pick_case(ctx, case):
    with ctx.shown(case.name, *case.words, files={"CascaVF.TXT": FAVOURITES_FILE}) as s:
        s.open(*case.path)
        if case.key_pick:
            s.hover(case.item)
            s.tap(case.key_pick, hold=0.3)
        else:
            s.click(case.item, button=case.button, hold=case.hold, keys=case.keys)
        end_normally(s)
        launches = expect_launches(s, case.launches)
        if case.companion is None:
            expect_companion_before_explorer(s, launches)
        else:
            expect_equal(len(s.companion_messages()), case.companion, "messages to the companion")
        expect_clipboard(s, None)


for _case in PICK_CASES:
    scenario(_case.name)(lambda ctx, c=_case: run_pick_case(ctx, c))


# ---------------------------------------------------------------------------------------------
# List files as Notepad saves them

def run_utf8_favourites(ctx, name, mark):
    """A favourites file saved as UTF-8, with or without the byte-order mark: its Japanese caption
    shows, its Japanese path opens, and a caption code page 932 has no code for is dropped."""
    with ctx.session(name) as s:
        lines = ["*ソフト表の中", "D:\\Kanji\\ソフト表", "*한국어", "D:\\Data\\Sub"]
        contents = mark + "\r\n".join(lines).encode("utf-8") + b"\r\n"
        list_file = os.path.join(s.p.program_dir, "CascaVF.TXT")
        with open(list_file, "wb") as f:
            f.write(contents)
        s.start("-VF", "/100*300")
        s.wait_menu()
        expect_equal(s.texts(), ["ソフト表の中", "D:\\Data\\Sub", None, UP], "root menu from the UTF-8 list")
        s.open("ソフト表の中")
        s.click("表.cto")
        end_normally(s)
        expect_launches(s, [("opener", '"D:\\Kanji\\ソフト表\\表.cto"', "D:\\Kanji\\ソフト表")])
        with open(list_file, "rb") as f:
            expect(f.read() == contents, "the list file is left as it was")


scenario("utf8-favourites-with-byte-order-mark")(lambda ctx: run_utf8_favourites(ctx, "utf8-mark", b"\xef\xbb\xbf"))
scenario("utf8-favourites-without-byte-order-mark")(lambda ctx: run_utf8_favourites(ctx, "utf8-no-mark", b""))


# ---------------------------------------------------------------------------------------------
# Copying paths

@scenario("two-right-picks-then-shift-escape-copy-both")
def two_right_picks_then_shift_escape(ctx):
    with ctx.shown("two-right-picks", "D:\\Data") as s:
        s.open("Sub")
        s.click("b.cto", button=3, keys=("shift",))
        s.click("c.cto", button=3, keys=("shift",))
        expect(s.proc.poll() is None, "right-button picks keep the menu up")
        s.hover("Sub", depth=0)               # the hand goes back onto the root menu
        s.tap("Escape")                       # closes the sub-menu
        s.tap("Escape", with_keys=("shift",))  # closes the menu; Shift carries out the queued picks
        end_normally(s)
        expect_clipboard(s, "D:\\Data\\Sub\\b.cto\r\nD:\\Data\\Sub\\c.cto")
        expect_launches(s, [])


@scenario("right-pick-then-shift-left-pick-copy-both")
def right_then_left_pick(ctx):
    with ctx.shown("right-then-left", "D:\\Data") as s:
        s.open("Sub")
        s.click("c.cto", button=3, keys=("shift",))
        s.click("b.cto", keys=("shift",))
        end_normally(s)
        expect_clipboard(s, "D:\\Data\\Sub\\c.cto\r\nD:\\Data\\Sub\\b.cto")
        expect_launches(s, [])


def tree_lines(prefix, top):
    """Every path below a fixture folder, as the program lists them (without order)."""
    unix = prefix.unix_path(top)
    lines = [top]
    for base, folders, files in os.walk(unix):
        rel = os.path.relpath(base, unix)
        win = top if rel == "." else top + "\\" + rel.replace("/", "\\")
        lines += [win + "\\" + name for name in folders + files]
    return lines


@scenario("shift-ctrl-on-folder-copies-the-tree")
def shift_ctrl_tree(ctx):
    with ctx.shown("shift-ctrl-tree", "D:\\Data") as s:
        s.click("Other", keys=("shift", "ctrl"))
        end_normally(s)
        text = s.clipboard()
        expect(text is not None and not text.endswith(b"\r\n"), f"clipboard ends without a line break: {text!r}")
        lines = text.decode("cp932").split("\r\n")
        expect_equal(sorted(lines), sorted(tree_lines(ctx.prefix, "D:\\Data\\Other")), "clipboard lines")
        expect_equal(lines[0], "D:\\Data\\Other", "first clipboard line")
        # Depth first: everything below a folder follows it at once.
        for i, line in enumerate(lines[1:], 1):
            parent = line.rsplit("\\", 1)[0]
            expect(parent in lines[:i], f"{line!r} comes before its folder")
            below = [l for l in lines if l.startswith(line + "\\")]
            expect(lines[i + 1:i + 1 + len(below)] == below or not below,
                   f"the lines below {line!r} do not follow it: {lines}")
        expect_launches(s, [])


@scenario("ctrl-on-folder-opens-every-folder-below")
def ctrl_tree(ctx):
    with ctx.shown("ctrl-tree", "D:\\Data") as s:
        s.click("Other", keys=("ctrl",))
        boxes = wait_for_exit_or_box(s)
        expect(not boxes, "the tree opening stopped with the error box after "
               f"{[l.parameters.decode('cp932') for l in s.launches()]}")
        end_normally(s)
        # One Explorer window per folder, each folder before the ones below it.
        launches = expect_launches(s, [("EXPLORER", "D:\\Data\\Other", None),
                                       ("EXPLORER", "D:\\Data\\Other\\Inner", None),
                                       ("EXPLORER", "D:\\Data\\Other\\Inner\\Empty", None)])
        expect_companion_before_explorer(s, launches)
        expect_equal([l.show for l in launches], [4, 4, 4], "show commands of the tree's windows (SW_SHOWNOACTIVATE)")


@scenario("shift-f4-neither-starts-nor-copies")
def shift_f4(ctx):
    with ctx.shown("shift-f4", "D:\\Data") as s:
        s.open("Sub")
        s.click("b.cto", keys=("shift", "F4"))
        end_normally(s)
        expect_clipboard(s, None)
        expect_launches(s, [])


# ---------------------------------------------------------------------------------------------
# The system folder on 64-bit Windows: the 32-bit program lists, starts, shows and copies what is
# really there (harness.Prefix.make_system_fixtures). In a 32-bit prefix the same scenarios read
# the only system folder there is.

SYSTEM = harness.SYSTEM_FOLDER
SYSTEM_FIXTURE = harness.SYSTEM_FIXTURE
SYSTEM_FIXTURE_ROOT = ["native.cto", "tool.exe", files_item(2), UP]


def shell_spelling(ctx, path):
    """How the program names a path in the system folder to the shell: by the alias Sysnative
    under WOW64, where a 32-bit caller reaches the real folder only so."""
    if ctx.prefix.wow64 and path.lower().startswith(SYSTEM.lower()):
        return path[:len("C:\\windows\\")] + "Sysnative" + path[len(SYSTEM):]
    return path


@scenario("system32-folder-lists-what-is-really-there")
def system32_listing(ctx):
    with ctx.shown("system32-listing", SYSTEM) as s:
        # The root lists the system folder's folders, as they are on disk, then its files item.
        texts = s.texts()
        cut = texts.index(None) if None in texts else len(texts)
        real = os.path.join(ctx.prefix.drive_c, "windows", "system32")
        on_disk = sorted(n for n in os.listdir(real) if os.path.isdir(os.path.join(real, n)))
        expect_equal(sorted(texts[:cut]), on_disk, "the system folder's folders")
        s.open(harness.SYSTEM_FIXTURE_NAME)
        expect_equal(s.texts(1), SYSTEM_FIXTURE_ROOT[:-1], "the sub-menu of the folder only the real one holds")
        s.tap("Escape")
        s.tap("Escape")
        end_normally(s)
        expect_launches(s, [])


@scenario("system32-program-starts-from-its-folder")
def system32_launch(ctx):
    with ctx.shown("system32-launch", SYSTEM_FIXTURE) as s:
        expect_equal(s.texts(), SYSTEM_FIXTURE_ROOT, "root menu items")
        s.click("tool.exe")
        end_normally(s)
        expect_launches(s, [("tool", "", shell_spelling(ctx, SYSTEM_FIXTURE))])


@scenario("system32-document-opens-with-its-program")
def system32_document(ctx):
    with ctx.shown("system32-document", SYSTEM_FIXTURE) as s:
        s.click("native.cto")
        end_normally(s)
        path = shell_spelling(ctx, SYSTEM_FIXTURE + "\\native.cto")
        expect_launches(s, [("opener", f'"{path}"', shell_spelling(ctx, SYSTEM_FIXTURE))])


@scenario("system32-ctrl-selects-the-file-in-explorer")
def system32_ctrl(ctx):
    with ctx.shown("system32-ctrl", SYSTEM_FIXTURE) as s:
        s.click("native.cto", keys=("ctrl",))
        end_normally(s)
        # Explorer is a 64-bit program: it is given the name the menu shows.
        launches = expect_launches(s, [("EXPLORER", "/SELECT," + SYSTEM_FIXTURE + "\\native.cto", None)])
        expect_companion_before_explorer(s, launches)


@scenario("system32-shift-copies-the-listed-path")
def system32_shift(ctx):
    with ctx.shown("system32-shift", SYSTEM_FIXTURE) as s:
        s.click("native.cto", keys=("shift",))
        end_normally(s)
        expect_clipboard(s, SYSTEM_FIXTURE + "\\native.cto")
        expect_launches(s, [])


# ---------------------------------------------------------------------------------------------
# Closing without a pick, and showing the menu again

@scenario("escape-carries-out-nothing")
def escape(ctx):
    with ctx.shown("escape", "D:\\Data") as s:
        s.open("Sub")
        s.tap("Escape")
        escape_ends_it(s)
        expect_clipboard(s, None)
        expect_equal(s.companion_messages(), [], "companion messages")


@scenario("long-press-on-folder-shows-it-as-root")
def long_press_folder(ctx):
    with ctx.shown("long-press-folder", "D:\\Data") as s:
        s.click("Sub", hold=LONG_HOLD)
        s.wait_menu(passes=2)
        expect_equal(s.texts(), SUB_MENU + [UP], "root menu of the second pass")
        expect_launches(s, [])
        s.click("b.cto")
        end_normally(s)
        expect_launches(s, [OPEN_B])


@scenario("up-one-level-item-shows-the-parent")
def up_one_level(ctx):
    with ctx.shown("up-one-level", "D:\\Data") as s:
        s.click(UP)
        s.wait_menu(passes=2)
        expect_equal(s.texts(), ["Data", "Kanji", "Many", "Tools", None, files_item(1), UP], "root menu of the second pass (D:)")
        escape_ends_it(s)


@scenario("double-byte-path-up-one-level-and-copy")
def double_byte_up_and_copy(ctx):
    with ctx.shown("double-byte-up", "D:\\Kanji\\ソフト表") as s:
        s.click(UP)
        s.wait_menu(passes=2)
        # The parent is found at the real separator, not at the trail byte of 表.
        expect_equal(s.texts(), ["ソフト表", None, NONE_ITEM, UP], "root menu of the second pass (D:\\Kanji)")
        s.open("ソフト表")
        s.click("表.cto", keys=("shift",))
        end_normally(s)
        expect_clipboard(s, "D:\\Kanji\\ソフト表\\表.cto")
        expect_launches(s, [])


@scenario("home-shows-the-drive-list")
def home(ctx):
    with ctx.shown("home", "D:\\Data") as s:
        s.hover("Sub")
        s.tap("Home")
        s.wait_menu(passes=2)
        expect_equal(s.texts(), DRIVE_LIST + [None, FAVOURITES], "root menu of the second pass")
        escape_ends_it(s)


# ---------------------------------------------------------------------------------------------
# End-of-pass requests: about box, help

@scenario("about-box-from-favourites-item")
def about_box(ctx):
    with ctx.shown("about-box") as s:
        s.click(FAVOURITES)
        box = s.wait_window(TITLE)
        static = [text for _, cls, text in box.children if cls.lower() == "static" and text]
        expect(harness.cp932(TEXTS["kStringAboutBox"]) in static,
               f"about box text: expected {TEXTS['kStringAboutBox']!r}, seen {[t.decode('cp932', 'replace') for t in static]}")
        expect(s.proc.poll() is None, "the program waits for the box to be closed")
        s.point_at(box)
        s.tap("Return")
        end_normally(s)
        expect_launches(s, [])


@scenario("f1-opens-the-help-file")
def help_file(ctx):
    with ctx.session("help") as s:
        with open(os.path.join(ctx.prefix.program_dir, "Cascato.HLP"), "w") as f:
            f.write("sentinel help file\n")
        s.start("D:\\Data", "/100*300")
        s.wait_menu()
        s.tap("F1")
        end_normally(s)
        expect_launches(s, [("opener", '"C:\\Cascato\\Cascato.HLP"', None)])


def help_box_text():
    """The text of F1's box when there is no help file beside the program."""
    return TEXTS["kStringNoHelpFile"].replace("%s", PROGRAM_FOLDER_HELP)


PROGRAM_FOLDER_HELP = harness.PROGRAM_FOLDER + "\\Cascato.HLP"


def box_static_texts(box):
    return [text for _, cls, text in box.children if cls.lower() == "static" and text]


def expect_help_box(s, ctx=None, picture=None):
    """F1 was pressed with no help file: the box names the file looked for and the guide, the
    program waits for it, nothing is started, and Enter ends the program."""
    box = s.wait_window(TITLE)
    static = box_static_texts(box)
    expect(harness.cp932(help_box_text()) in static,
           f"help box text: expected {help_box_text()!r}, seen {[t.decode('cp932', 'replace') for t in static]}")
    expect(s.proc.poll() is None, "the program waits for the box to be closed")
    s.point_at(box)
    if picture:
        ctx.picture(s, picture)
    s.tap("Return")
    end_normally(s)
    expect_launches(s, [])
    return box


@scenario("f1-without-a-help-file-says-where-the-guide-is")
def help_file_missing(ctx):
    with ctx.session("help-missing") as s:
        s.remove_program_file("Cascato.HLP")
        s.start("D:\\Data", "/100*300")
        s.wait_menu()
        s.tap("F1")
        expect_help_box(s)


EXAMPLE_LISTS = ["CascaVF-example-UTF8.TXT", "CascaVF-example-ShiftJIS.TXT"]
EXAMPLE_ITEMS = ["Windows folder", "Program Files", "ユーザー (Users)", "win.ini (opens in Notepad)"]


@scenario("the-example-list-shipped-beside-the-program-reads-as-favourites")
def example_list(ctx):
    """The example favourites of dist/, saved as UTF-8 with BOM and as Shift-JIS, each renamed to
    CascaVF.TXT as the guide says: every item is there, its Japanese caption too (the paths exist
    in every Wine prefix, as on Windows)."""
    for name in EXAMPLE_LISTS:
        example = os.path.join(harness.REPO, "dist", name)
        expect(os.path.exists(example), f"{example} is missing: tools/build-windows.sh makes it")
        with ctx.session("example-list") as s:
            shutil.copy(example, os.path.join(ctx.prefix.program_dir, "CascaVF.TXT"))
            s.start("-VF", "/100*300")
            s.wait_menu()
            expect_equal(s.texts(), EXAMPLE_ITEMS + [None, UP], f"the items of {name}")
            s.tap("Escape")
            end_normally(s)


# ---------------------------------------------------------------------------------------------
# The program and parameters dialog

def dialog_texts(window):
    return (window.child_text(1001), window.child_text(1002))


def f2_dialog(s, item, title, texts):
    """F2 held during a click on the item: the dialog shows with the texts (path label, command
    box), and the pointer goes onto it for the keys."""
    s.click(item, keys=("F2",))
    box = s.wait_window(title)
    expect_equal(dialog_texts(box), texts, "dialog path label and command box")
    s.point_at(box)
    return box


def enter_ends_it(s, launches):
    """Enter on the dialog: the program ends normally and has started what `launches` names."""
    s.tap("Return")
    end_normally(s)
    expect_launches(s, launches)


@scenario("f2-on-document-asks-for-a-program")
def f2_document(ctx):
    with ctx.shown("f2-document", "D:\\Data", files={"CascaPG.TXT": PROGRAM_LIST}) as s:
        s.open(files_item(2))
        f2_dialog(s, "a.cto", OPEN_PROGRAM_TITLE, (b"D:\\Data\\a.cto", harness.cp932(PROGRAM_LIST[0])))
        enter_ends_it(s, [("opener", "--before D:\\Data\\a.cto--after", "D:\\Data")])


@scenario("f2-on-program-asks-for-parameters")
def f2_program(ctx):
    with ctx.shown("f2-program", "D:\\Tools") as s:
        f2_dialog(s, "tool.exe", PARAMETERS_TITLE, (b"D:\\Tools\\tool.exe", harness.cp932(PARAMETERS_TITLE)))
        # The box's text is selected: typing replaces it.
        harness.xdo("type", "--delay", "30", "/flag x")
        enter_ends_it(s, [("tool", "/flag x", "D:\\Tools")])


@scenario("f2-dialog-escape-skips-the-pick")
def f2_cancel(ctx):
    with ctx.shown("f2-cancel", "D:\\Data") as s:
        s.open("Sub")
        s.click("b.cto", keys=("F2",))
        s.point_at(s.wait_window(OPEN_PROGRAM_TITLE))
        escape_ends_it(s)


def files_item_picture(ctx, name, picture=None):
    """D:\\Data with its files item open, pictured when a picture is named. The menus are found by
    their rows as measured at the screen's DPI: wait_menu and every hover check the menu windows'
    heights against them."""
    with ctx.shown(name, "D:\\Data") as s:
        expect_equal(s.texts(), DATA_ROOT, "root menu items")
        s.open(files_item(2))
        expect_equal(s.texts(1), ["a.cto", "x.abc"], "the files item's menu")
        if picture:
            ctx.picture(s, picture)
        s.tap("Escape")
        s.tap("Escape")
        end_normally(s)


@scenario("folder-root-with-its-files-item")
def folder_root_picture(ctx):
    files_item_picture(ctx, "folder-root-picture")


# ---------------------------------------------------------------------------------------------
# A scaled screen, 144 DPI (150 %): the menus, the dialog and the message boxes lay out at that DPI.
# Wine reads the DPI when its session starts, and draws every program at it (see e2e/README.md).

def set_dpi(prefix, dpi):
    """The screen DPI of the Wine sessions that follow, and the menu layout measured at it."""
    reg = "\r\n".join(["REGEDIT4", "", "[HKEY_CURRENT_USER\\Control Panel\\Desktop]",
                        f'"LogPixels"=dword:{dpi:08x}', ""])
    with open(os.path.join(prefix.drive_c, "e2e-dpi.reg"), "w", newline="") as f:
        f.write(reg)
    harness.run(["wine", "regedit", "/S", "C:\\e2e-dpi.reg"], timeout=60, env=prefix.wine_env(), cwd=prefix.drive_c)
    prefix.stop_wine()
    prefix.layout = prefix.measure_layout()


def dialog_rect(ctx, name):
    """The program dialog for a document, shown and closed again: its window rectangle."""
    with ctx.shown(name, "D:\\Data") as s:
        s.open(files_item(2))
        s.click("a.cto", keys=("F2",))
        box = s.wait_window(OPEN_PROGRAM_TITLE)
        expect_equal(dialog_texts(box)[0], b"D:\\Data\\a.cto", "dialog path label")
        s.point_at(box)
        if name.endswith("144dpi"):
            ctx.picture(s, "program-dialog-144dpi")
        escape_ends_it(s)
        return box.rect


def width_and_height(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


@scenario("at-144-dpi-menus-dialog-and-box-are-drawn-at-that-dpi", seconds=240)
def high_dpi(ctx):
    normal_layout = ctx.prefix.layout
    normal_dialog = width_and_height(dialog_rect(ctx, "dialog-96dpi"))
    set_dpi(ctx.prefix, 144)
    try:
        high = ctx.prefix.layout
        expect(high.text_row * 4 >= normal_layout.text_row * 5,
               f"menu rows at 144 DPI: {high.text_row} px, at 96 DPI {normal_layout.text_row} px")

        files_item_picture(ctx, "menu-144dpi", "folder-root-files-item-144dpi")

        # A folder in columns: every column fits the screen.
        with ctx.session("columns-144dpi") as s:
            s.start("D:\\Many", "/100*300")
            window = s.wait_menu()
            expect_equal(s.texts(), [f"folder{i:02d}" for i in range(60)] + [None, NONE_ITEM, UP], "root menu items")
            breaks = [i for i, item in enumerate(s.items()) if item.flags & MF_MENUBARBREAK]
            rows = (768 - 6) // high.text_row  # the rows of the taller rows that fit the screen
            expect(breaks and breaks[0] == rows, f"a first column of {rows} rows at 144 DPI, breaks seen at {breaks}")
            expect(window[2] >= 0 and window[2] + window[4] <= 768, f"the menu fits the screen: {window}")
            s.tap("Escape")
            end_normally(s)

        # The dialog grows with the DPI (its font and units are the system's at 144 DPI).
        wide, tall = width_and_height(dialog_rect(ctx, "dialog-144dpi"))
        expect(1.3 <= wide / normal_dialog[0] <= 1.7 and 1.3 <= tall / normal_dialog[1] <= 1.7,
               f"dialog at 144 DPI {wide}x{tall}, at 96 DPI {normal_dialog[0]}x{normal_dialog[1]}")

        # F1's box.
        with ctx.session("help-144dpi") as s:
            s.remove_program_file("Cascato.HLP")
            s.start("D:\\Data", "/100*300")
            s.wait_menu()
            s.tap("F1")
            expect_help_box(s, ctx, "help-box-144dpi")
    finally:
        set_dpi(ctx.prefix, 96)


# ---------------------------------------------------------------------------------------------
# Names that code page 932 cannot spell

WIDE_TOP = "C:\\Wide"
WIDE_FOLDER = "한글"       # Hangul: the ANSI functions spell it "??"
WIDE_FILE = "한국.cto"     # spelled "??.cto"
WIDE_INNER = "b.cto"       # in the folder: a name that leads back


def short_names(ctx, s, folder):
    """{UTF-8 name: short name} of a folder's entries, as the wide-character functions see them."""
    return harness.parse_shortnames(s.tool("shortnames.exe", folder).stdout)


@dataclass
class WideCase:
    name: str
    path: tuple                 # items hovered from the root
    item: str
    keys: tuple
    launches: object            # a function of (file, folder) giving the launches expected
    clipboard: object = None    # a function of (file, folder) giving the clipboard text, or None


WIDE_CASES = [
    WideCase("click on the file", (files_item(1),), "??.cto", (),
             lambda file, folder: [("opener", f'"{file}"', WIDE_TOP)]),
    WideCase("Ctrl on the file", (files_item(1),), "??.cto", ("ctrl",),
             lambda file, folder: [("EXPLORER", f"/SELECT,{file}", None)]),
    WideCase("Shift on the file", (files_item(1),), "??.cto", ("shift",), lambda file, folder: [],
             lambda file, folder: file),
    WideCase("click on the folder", (), "??", (), lambda file, folder: [("EXPLORER", folder, None)]),
    WideCase("Shift on a file in the folder", ("??",), WIDE_INNER, ("shift",), lambda file, folder: [],
             lambda file, folder: folder + "\\" + WIDE_INNER),
    WideCase("Shift and Ctrl on the folder", (), "??", ("shift", "ctrl"), lambda file, folder: [],
             lambda file, folder: folder + "\r\n" + folder + "\\" + WIDE_INNER),
]


@scenario("names-code-page-932-cannot-spell", seconds=240)
def names_code_page_cannot_spell(ctx):
    """A folder and a file named in Hangul: listed as the system spells them ('?'), picked through
    their short names, which Wine makes up by a hash and the tool reads back."""
    unix = ctx.prefix.unix_path(WIDE_TOP)
    shutil.rmtree(unix, ignore_errors=True)
    os.makedirs(os.path.join(unix, WIDE_FOLDER))
    for rel in (WIDE_FILE, os.path.join(WIDE_FOLDER, WIDE_INNER)):
        with open(os.path.join(unix, rel), "w") as f:
            f.write(f"sentinel {rel}\n")
    shutil.copy(os.path.join(ctx.prefix.programs, "shortnames.exe"), ctx.prefix.program_dir)
    try:
        for case in WIDE_CASES:
            try:
                with ctx.shown("wide-" + case.name.replace(" ", "-").lower(), WIDE_TOP) as s:
                    shorts = short_names(ctx, s, WIDE_TOP)
                    expect(shorts.get(WIDE_FILE) and shorts.get(WIDE_FOLDER), f"short names under Wine: {shorts}")
                    file = WIDE_TOP + "\\" + shorts[WIDE_FILE]
                    folder = WIDE_TOP + "\\" + shorts[WIDE_FOLDER]
                    expect_equal(s.texts(), ["??", None, files_item(1), UP], f"{case.name}: root menu items")
                    s.open(*case.path)
                    if case.path == (files_item(1),):
                        expect_equal(s.texts(1), ["??.cto"], f"{case.name}: the files menu")
                    s.click(case.item, keys=case.keys)
                    end_normally(s)
                    launches = expect_launches(s, case.launches(file, folder))
                    expect_companion_before_explorer(s, launches)
                    expect_clipboard(s, case.clipboard(file, folder) if case.clipboard else None)
            except CheckFailed as e:
                raise CheckFailed(f"{case.name}: {e}")
    finally:
        shutil.rmtree(unix, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Names that one path joins: case twins, which share Wine's short name (a hash of the long name
# that ignores case), and names that end in a dot or a blank, which every path drops (made on the
# Unix side: the Win32 calls cannot make them)

JOINED_TOP = "C:\\Joined"
JOINED_TWIN = "Readme-Notes.cto"            # beside its case twin "readme-notes.cto"
JOINED_DOTTED = "a.cto."                    # beside "a.cto"
JOINED_DOT_FOLDER = "trail."                # beside "trail"; holds dotted.cto, "trail" plain.cto
JOINED_FILES = {
    "Readme-Notes.cto": "upper", "readme-notes.cto": "lower", "a.cto": "plain", "a.cto.": "dotted",
    "trail/plain.cto": "plain", "trail./dotted.cto": "dotted",
    "Twins/Readme-Notes.cto": "upper", "Twins/readme-notes.cto": "lower", "Twins/other.cto": "other",
}


@dataclass
class JoinedCase:
    name: str
    path: tuple                 # items hovered from the root
    item: str
    keys: tuple
    launches: object            # a function of the short names ({name: short}) giving the launches
    clipboard: object = None    # the same for the clipboard text, or None (left alone)
    refused: bool = False       # the pick is refused: the menu stays up, Escape ends it


JOINED_CASES = [
    JoinedCase("a case twin is refused", (files_item(4),), JOINED_TWIN, (), lambda sn: [], refused=True),
    JoinedCase("the other twin copied is refused", (files_item(4),), "readme-notes.cto", ("shift",),
               lambda sn: [], refused=True),
    JoinedCase("a file ending in a dot opens its own file", (files_item(4),), JOINED_DOTTED, (),
               lambda sn: [("opener", f'"{JOINED_TOP}\\{sn[JOINED_DOTTED]}"', JOINED_TOP)]),
    JoinedCase("the plain file beside it keeps its name", (files_item(4),), "a.cto", (),
               lambda sn: [("opener", f'"{JOINED_TOP}\\a.cto"', JOINED_TOP)]),
    JoinedCase("Shift on a file in a folder ending in a dot", (JOINED_DOT_FOLDER,), "dotted.cto", ("shift",),
               lambda sn: [], lambda sn: f"{JOINED_TOP}\\{sn[JOINED_DOT_FOLDER]}\\dotted.cto"),
    JoinedCase("a folder ending in a dot opened in Explorer", (), JOINED_DOT_FOLDER, (),
               lambda sn: [("EXPLORER", f"{JOINED_TOP}\\{sn[JOINED_DOT_FOLDER]}", None)]),
    JoinedCase("Shift and Ctrl on a folder of twins leave the twins out", (), "Twins", ("shift", "ctrl"),
               lambda sn: [], lambda sn: f"{JOINED_TOP}\\Twins\r\n{JOINED_TOP}\\Twins\\other.cto"),
]


@scenario("names-one-path-joins", seconds=300)
def names_one_path_joins(ctx):
    """Twins and names ending in a dot: each pick reaches its very entry through its own short name,
    or is refused where the short name is shared."""
    unix = ctx.prefix.unix_path(JOINED_TOP)
    shutil.rmtree(unix, ignore_errors=True)
    for rel, contents in JOINED_FILES.items():
        os.makedirs(os.path.dirname(os.path.join(unix, rel)), exist_ok=True)
        with open(os.path.join(unix, rel), "w") as f:
            f.write(f"sentinel {contents}\n")
    shutil.copy(os.path.join(ctx.prefix.programs, "shortnames.exe"), ctx.prefix.program_dir)
    try:
        for case in JOINED_CASES:
            try:
                with ctx.shown("joined-" + case.name.replace(" ", "-").lower(), JOINED_TOP) as s:
                    shorts = short_names(ctx, s, JOINED_TOP)
                    expect(shorts.get(JOINED_DOTTED) and shorts.get(JOINED_DOT_FOLDER)
                           and shorts.get(JOINED_TWIN) == shorts.get("readme-notes.cto"),
                           f"short names under Wine: {shorts}")
                    s.open(*case.path)
                    if case.path == (JOINED_DOT_FOLDER,):
                        shown = s.texts(1)
                        expect("dotted.cto" in shown and "plain.cto" not in shown,
                               f"{case.name}: the folder's own files: {shown}")
                    s.click(case.item, keys=case.keys, marked=not case.refused)
                    if case.refused:
                        # The refused pick leaves the menu up; the hand goes back onto the root
                        # menu, and Escape closes each menu.
                        expect(s.proc.poll() is None and s.menu_windows(), f"{case.name}: the menu stays up")
                        if case.path:
                            s.hover(case.path[0], depth=0)
                        for _ in range(len(case.path) + 1):
                            s.tap("Escape")
                    end_normally(s)
                    launches = expect_launches(s, case.launches(shorts))
                    expect_companion_before_explorer(s, launches)
                    expect_clipboard(s, case.clipboard(shorts) if case.clipboard else None)
            except CheckFailed as e:
                raise CheckFailed(f"{case.name}: {e}")
    finally:
        shutil.rmtree(unix, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# The icon, as the system reads it from the executable

ICON_SIZES = (16, 24, 32, 48, 256)


@scenario("the-icon-has-an-image-of-its-own-at-every-size")
def icon_sizes(ctx):
    """Each size picks its own image of icon group 107 (icons 1 to 5), the system decodes it (they
    are PNG images) to a bitmap of that size, and it draws the menu picture: opaque pixels, some of
    them the blue of the highlighted items."""
    with ctx.session("icon", companion=False) as s:
        out = s.tool("iconprobe.exe", harness.PROGRAM_FOLDER + "\\Cascato.exe", "107",
                     *[str(size) for size in ICON_SIZES], timeout=60).stdout.decode("ascii", "replace")
    seen = harness.parse_iconprobe(out)
    expect(sorted(seen) == sorted(ICON_SIZES), f"iconprobe answered for {sorted(seen)}: {out!r}")
    for index, size in enumerate(ICON_SIZES):
        got = seen[size]
        where = f"the {size}-pixel icon"
        expect_equal(got["id"], index + 1, f"{where}: the image the group picks")
        expect_equal((got["created"], got["width"], got["height"]), (1, size, size), f"{where}: created, width, height")
        expect(got["drawn"] >= size * size // 3, f"{where}: only {got['drawn']} pixels drawn")
        expect(got["blue"] > 0, f"{where}: no highlighted item drawn")
# The robustness suite: hostile input, each row with its outcome and its bound (e2e/robustness.py)

import robustness  # noqa: E402

robustness.register(scenario)


# ---------------------------------------------------------------------------------------------
# A drive that never answers: the drive list shows without it, the program ends at once
#
# Wine 8 reads a drive's .windows-label once, in its mount manager (winedevice.exe), when the
# drive becomes known to it: at the start of the Wine session. A label that is a pipe nobody writes
# blocks that thread for good, and the session's start waits about 30 s for it, before any program
# runs; the program's own GetVolumeInformationA is then answered at once (an empty label). A drive
# added while the session runs is unknown to the mount manager: its query fails at once
# (ERROR_INVALID_FUNCTION). Under Wine a volume query of the program therefore never blocks on
# such a drive; the host unit tests cover the query that blocks. This scenario adds the drive once
# the session is up, as a drive that cannot be read, and checks what the program can be held to:
# the list on the screen as soon as without it, the drive grayed with its type name, its retry,
# and the prompt end.

def time_to_screen(s, bound=30):
    """Seconds from the start of the program to its first visible menu window."""
    def shown():
        return bool(harness.x_windows_of("cascato.exe")) or s.proc.poll() is not None
    harness.wait_for("the program's first menu window", shown, bound, interval=0.005)
    expect(s.proc.poll() is None, f"the program ended (exit code {s.proc.returncode}) before showing its menu")
    return time.monotonic() - s.started


@scenario("drive-that-never-answers-does-not-hold-up-the-drive-list")
def drive_never_answers(ctx):
    hung = drive("H", TEXTS["kStringFixedLabel"])
    made = []
    try:
        with ctx.session("drive-never-answers") as s:
            # Made once the Wine session is up (see above).
            s.start("/100*300", before_program=lambda: made.extend(harness.hung_drive(ctx.prefix, "H")))
            shown = time_to_screen(s)
            s.wait_menu()
            expect_equal(s.texts(), DRIVE_LIST + [hung, None, FAVOURITES], "root menu items")
            drives_open_sub_menus(s)
            _, item = s.find(hung, 0)
            expect(item.popup and item.grayed, f"the drive that cannot be read is grayed: flags {item.flags:#x}")

            # Highlighted, it is asked again; its folder can be listed, so it opens.
            s.hover(hung)
            harness.wait_for("the grayed drive to be enabled once its folder is listed",
                             lambda: not s.find(hung, 0)[1].grayed, 10)
            expect_equal(s.trace.texts(item.ident), [".windows-label", files_item(1)], "the sub-menu of the drive")
            # Back on the root menu: whether the harness saw the grayed drive's sub-menu open
            # depends on how soon the drive was enabled, so the depth is named.
            s.hover(drive("D", "E2E DATA"), depth=0)
            expect("Data" in s.texts(1), f"the sub-menu of D: after the other drive: {s.texts(1)}")

            s.tap("Escape")
            s.tap("Escape")
            closed = time.monotonic()
            end_normally(s, timeout=10)
            ended = time.monotonic() - closed
            expect(ended < 3.0, f"the program ends at once: it took {ended:.1f} s")
    finally:
        if made:
            os.remove(made[1])
            shutil.rmtree(made[0], ignore_errors=True)

    # The usual drive list and the floor, in the same Wine: one popup menu of one item.
    with ctx.session("drive-never-answers-floor", trace=False, companion=False) as s:
        s.start("/100*300")
        usual = time_to_screen(s)
        harness.xdo("mousemove", "110", "300")  # onto the menu, for the key to reach it
        for _ in range(3):  # the pointer may have opened a sub-menu: Escape closes it first
            s.tap("Escape")
            try:
                s.wait_exit(timeout=2)
                break
            except CheckFailed:
                pass
        end_normally(s)
        harness.one_run(ctx.prefix, "one_menu.exe", ())  # read from disk once
        floor = min(harness.one_run(ctx.prefix, "one_menu.exe", ()) for _ in range(3))
    # The list waits at most 250 ms for a drive; a loaded machine may add to either time.
    slack = 1.5
    print(f"    drive list with a drive that cannot be read: {shown * 1000:.0f} ms to the screen, "
          f"without it {usual * 1000:.0f} ms, floor {floor * 1000:.0f} ms", flush=True)
    expect(shown <= floor + 0.25 + slack,
           f"the drive list took {shown * 1000:.0f} ms to the screen, the floor {floor * 1000:.0f} ms")


# ---------------------------------------------------------------------------------------------
# The item a pick is for: the one highlighted at the pick, whatever led there

# A hand resting on an item past the 288 ms in which a pick after a return to a shallower menu is
# refused (a gesture's length, as CLICK_HOLD is; no synchronisation waits on it).
REST = 0.5
OPEN_SUB_IN_EXPLORER = [("EXPLORER", "D:\\Data\\Sub", None)]
OTHER_ROOT = ["Inner", None, files_item(1), UP]


def back_onto_sub(s):
    """Opens Sub, goes into its sub-menu onto b.cto and back onto Sub, which stays highlighted."""
    s.open("Sub")
    s.hover("b.cto")
    s.hover("Sub", depth=0)
    time.sleep(REST)


# Back on Sub from its sub-menu, a pick that opens Sub: (scenario, session, the pick)
BACK_ON_FOLDER_PICKS = [
    ("back-on-a-folder-from-its-sub-menu-a-click-opens-the-folder", "back-on-folder-click",
     lambda s: s.click("Sub", depth=0)),
    ("back-on-a-folder-from-its-sub-menu-enter-opens-the-folder", "back-on-folder-enter",
     lambda s: s.tap("Return", hold=0.3)),
]


def run_back_on_folder_pick(ctx, session_name, pick):
    with ctx.shown(session_name, "D:\\Data") as s:
        back_onto_sub(s)
        pick(s)
        end_normally(s)
        expect_launches(s, OPEN_SUB_IN_EXPLORER)


for _name, _session, _pick in BACK_ON_FOLDER_PICKS:
    scenario(_name)(lambda ctx, n=_session, p=_pick: run_back_on_folder_pick(ctx, n, p))


@scenario("back-on-a-folder-from-its-sub-menu-alt-shows-it-as-root")
def back_on_folder_alt(ctx):
    with ctx.shown("back-on-folder-alt", "D:\\Data") as s:
        back_onto_sub(s)
        s.tap("alt", hold=0.3)
        s.wait_menu(passes=2)
        expect_equal(s.texts(), SUB_MENU + [UP], "root menu of the second pass")
        escape_ends_it(s)


@scenario("back-on-a-folder-from-its-sub-menu-shift-right-click-copies-the-folder")
def back_on_folder_right_shift(ctx):
    with ctx.shown("back-on-folder-right", "D:\\Data") as s:
        back_onto_sub(s)
        s.click("Sub", button=3, keys=("shift",), depth=0)
        s.tap("Escape")                        # closes the sub-menu
        s.tap("Escape", with_keys=("shift",))  # Shift carries out the queued pick
        end_normally(s)
        expect_launches(s, [])
        expect_clipboard(s, "D:\\Data\\Sub")


@scenario("alt-on-a-folder-highlighted-with-the-keys-shows-that-folder")
def keyboard_highlight_alt(ctx):
    with ctx.shown("keyboard-highlight-alt", "D:\\Data") as s:
        s.open("Sub")
        s.tap("Escape")  # closes Sub's sub-menu; Sub stays highlighted
        s.tap("Up")      # Other, whose sub-menu does not open
        s.tap("alt", hold=0.3)
        s.wait_menu(passes=2)
        expect_equal(s.texts(), OTHER_ROOT, "root menu of the second pass (D:\\Data\\Other)")
        escape_ends_it(s)


@scenario("keyboard-through-two-levels-enter-on-a-file")
def keyboard_two_levels(ctx):
    with ctx.shown("keyboard-two-levels", "D:\\Data") as s:
        s.hover(UP)      # the hand rests on the menu; the keys do the rest
        for key in ("Down", "Down", "Right", "Down"):  # Other, Sub, Sub's b.cto, c.cto
            s.tap(key)
        s.tap("Return", hold=0.3)
        end_normally(s)
        expect_launches(s, [("opener", '"D:\\Data\\Sub\\c.cto"', "D:\\Data\\Sub")])


@scenario("enter-on-up-one-level-in-the-favourites-root-shows-the-drive-list")
def favourites_root_up_by_key(ctx):
    with ctx.shown("favourites-root-up-by-key", "-VF", files={"CascaVF.TXT": FAVOURITES_FILE}) as s:
        s.hover(UP)
        s.tap("Return", hold=0.3)
        s.wait_menu(passes=2)
        expect_equal(s.texts(), DRIVE_LIST + [None, FAVOURITES], "root menu of the second pass")
        escape_ends_it(s)


@scenario("a-click-right-after-a-quick-sweep-takes-the-item-under-the-pointer")
def quick_sweep_click(ctx):
    with ctx.shown("quick-sweep-click", "D:\\Data") as s:
        s.hover(UP)
        # Over both folders (each opens its sub-menu on the way) and back onto up one level, then
        # a short click without a pause.
        for text in ("Other", "Sub", UP):
            x, y = s.item_point(text, 0)
            harness.xdo("mousemove", str(x), str(y))
        harness.xdo("click", "1")
        s.wait_menu(passes=2)
        # D:'s root (the robustness rows may have added folders there by now).
        texts = s.texts()
        expect(all(name in texts for name in ("Data", "Kanji", "Many", "Tools"))
               and texts[-2:] == [files_item(1), UP], f"root menu of the second pass (D:): {texts}")
        escape_ends_it(s)


# ---------------------------------------------------------------------------------------------
# What the guide's everyday card warns of

@scenario("a-click-outside-closes-the-whole-menu-and-drops-the-queued-picks")
def click_outside(ctx):
    with ctx.shown("click-outside", "D:\\Data") as s:
        s.open("Sub")
        s.click("b.cto", button=3)
        expect(len(s.menu_windows()) == 2, f"the root menu and Sub's are up: {s.menu_windows()}")
        harness.xdo("mousemove", "700", "100")  # on the backdrop, away from the menus
        harness.xdo("click", "1")
        end_normally(s)
        expect_launches(s, [])
        expect_clipboard(s, None)


@scenario("shift-stops-a-ctrl-tree-opening")
def shift_stops_tree(ctx):
    """Ctrl on a folder of 52 sub-folders (the guide's Pictures): Shift, pressed once two windows
    are up, ends it."""
    with ctx.shown("shift-stops-tree", harness.GUIDE_HOME) as s:
        s.click("Pictures", keys=("ctrl",))
        s.wait_launches(2)
        s.key_down("shift")
        end_normally(s)
        s.key_up("shift")
        launches = s.launches()
        expect(2 <= len(launches) < 10, f"the opening stopped soon after Shift: {len(launches)} windows")
        expect_equal(launches[0].parameters.decode("cp932"), harness.GUIDE_HOME + "\\Pictures", "the first window")


@scenario("ctrl-and-alt-held-from-a-hot-key-count-at-a-pick")
def hot_key_keys_held(ctx):
    """Ctrl and Alt down since before the start, as after a shortcut's key: the menu stays up, Ctrl
    still counts at a click on a file (shown in Explorer, not opened), and nothing is carried out
    before both are up. The keys go down once the Wine session is up: Wine knows only of keys
    pressed while one of its windows (here the backdrop) has the keyboard, whereas Windows reports
    a key held since before the program started as down."""
    with ctx.session("hot-key-keys-held") as s:
        def press_hot_key_keys():
            s.key_down("ctrl")
            s.key_down("alt")
        s.start("D:\\Data", "/100*300", before_program=press_hot_key_keys)
        s.wait_menu()
        s.open("Sub")
        s.click("b.cto")
        expect_equal(s.launches(), [], "started while Ctrl and Alt are down")
        s.key_up("alt")
        s.key_up("ctrl")
        end_normally(s)
        expect_launches(s, [("EXPLORER", "/SELECT,D:\\Data\\Sub\\b.cto", None)])


# ---------------------------------------------------------------------------------------------
# The guide's pictures, taken from folders and drives as a person has them (harness.GUIDE_*):
# each scenario also checks what its picture shows. The dialogs' pictures carry numbered marks that
# the guide explains under them.

HOME = harness.GUIDE_HOME
DOCUMENTS = HOME + "\\Documents"
DOCUMENTS_ROOT = ["Invoices", "Letters", "Projects", "Travel", None, files_item(4), UP]
DOCUMENTS_FILES = ["Budget 2026.xlsx", "Meeting notes.txt", "Report.docx", "会議メモ.txt"]
GUIDE_PROGRAM_LIST = ["notepad", "write", "notepad;/p ", "cmd;/c type ; & pause"]
GUIDE_DRIVE_LIST = [drive("C", "Windows"), drive("D", "Data"), drive("E", "Backup"),
                    drive("G", TEXTS["kStringCdRomLabel"]), None, FAVOURITES]
# The dialog's template is 176 x 47 dialog units: the path label spans the rows 6 to 24, the
# command box and OK the rows 30 to 42.
DIALOG_UNITS_HIGH = 47
PATH_ROW, BOX_ROW = 15, 36
MARK_MARGIN = 32   # around the dialog's picture: room for the marks beside it


def dialog_marks(s, with_list=False):
    """The marks of a dialog's picture: 1 beside the path, 2 beside the command box, 3 beside OK,
    4 beside the open drop-down list. In the picture's pixels (the crop of Session.screenshot)."""
    windows = harness.x_windows_of("cascato.exe")
    dialog = max(windows, key=lambda w: w[3] * w[4])
    left, top, _, _ = s.crop_box(MARK_MARGIN)
    x0, y0, width, high = dialog[1] - left, dialog[2] - top, dialog[3], dialog[4]
    beside = MARK_MARGIN // 2
    marks = [(1, x0 - beside, y0 + high * PATH_ROW // DIALOG_UNITS_HIGH),
             (2, x0 - beside, y0 + high * BOX_ROW // DIALOG_UNITS_HIGH),
             (3, x0 + width + beside, y0 + high * BOX_ROW // DIALOG_UNITS_HIGH)]
    if with_list:
        lists = [w for w in windows if w[2] > dialog[2] + high // 2]
        expect(len(lists) == 1, f"one drop-down list below the dialog, seen the windows {windows}")
        drop = lists[0]
        marks.append((4, x0 - beside, drop[2] - top + drop[4] // 2))
    return marks


def annotated_picture(ctx, s, name, marks):
    path = s.screenshot(name, crop=True, margin=MARK_MARGIN)
    harness.annotate(path, marks)
    if ctx.screenshots_dir:
        shutil.copy(path, os.path.join(ctx.screenshots_dir, name + ".png"))


@scenario("guide-picture-documents-with-its-files-item")
def guide_documents(ctx):
    with ctx.shown("guide-documents", DOCUMENTS) as s:
        expect_equal(s.texts(), DOCUMENTS_ROOT, "root menu items")
        s.open(files_item(4))
        expect_equal(s.texts(1), DOCUMENTS_FILES, "the files item's menu")
        ctx.picture(s, "folder-root-files-item")
        s.tap("Escape")
        s.tap("Escape")
        end_normally(s)


@scenario("guide-picture-drive-list-with-ordinary-labels")
def guide_drive_list(ctx):
    with ctx.prefix.guide_drives():
        with ctx.shown("guide-drive-list") as s:
            expect_equal(s.texts(), GUIDE_DRIVE_LIST, "root menu items")
            ctx.picture(s, "drive-list")
            escape_ends_it(s)


@scenario("guide-picture-a-folder-in-two-columns")
def guide_two_columns(ctx):
    with ctx.shown("guide-two-columns", HOME + "\\Pictures") as s:
        expect_equal(s.texts(), harness.GUIDE_PHOTO_MONTHS + [None, NONE_ITEM, UP], "root menu items")
        breaks = [i for i, item in enumerate(s.items()) if item.flags & MF_MENUBARBREAK]
        expect(len(breaks) == 1, f"one column break, seen at {breaks}")
        ctx.picture(s, "two-column-folder")
        escape_ends_it(s)


@scenario("guide-picture-program-dialog-with-its-list-open")
def guide_program_dialog(ctx):
    with ctx.shown("guide-program-dialog", DOCUMENTS, files={"CascaPG.TXT": GUIDE_PROGRAM_LIST}) as s:
        s.open(files_item(4))
        f2_dialog(s, "Meeting notes.txt", OPEN_PROGRAM_TITLE,
                  (harness.cp932(DOCUMENTS + "\\Meeting notes.txt"), harness.cp932(GUIDE_PROGRAM_LIST[0])))
        # F4 in the command box drops its list down: the lines of the program list.
        s.tap("F4")
        harness.wait_for("the drop-down list", lambda: len(harness.x_windows_of("cascato.exe")) == 2, 10)
        annotated_picture(ctx, s, "program-dialog", dialog_marks(s, with_list=True))
        # Escape closes the list (not through tap: the list is a pop-up window, as menus are).
        harness.xdo("key", "Escape")
        harness.wait_for("the drop-down list to close", lambda: len(harness.x_windows_of("cascato.exe")) == 1, 10)
        escape_ends_it(s)


@scenario("guide-picture-parameters-dialog")
def guide_parameters_dialog(ctx):
    with ctx.shown("guide-parameters-dialog", HOME + "\\Tools") as s:
        tool = HOME + "\\Tools\\" + harness.GUIDE_TOOL
        box = f2_dialog(s, harness.GUIDE_TOOL, PARAMETERS_TITLE,
                        (harness.cp932(tool), harness.cp932(PARAMETERS_TITLE)))
        harness.xdo("type", "--delay", "30", "/width 800 holiday.jpg")
        harness.wait_for("the typed parameters", lambda: next(
            (w for w in s.windows() if w.title == box.title and w.child_text(1002) == b"/width 800 holiday.jpg"),
            None), 10, interval=0.2)
        annotated_picture(ctx, s, "parameters-dialog", dialog_marks(s))
        enter_ends_it(s, [("tool", "/width 800 holiday.jpg", HOME + "\\Tools")])


# ---------------------------------------------------------------------------------------------
# Paths with a comma or an equals sign: Explorer reads its command line as fields separated by
# commas (and, on Windows, equals signs), so such a path reaches it in double quotes, one field.

COMMA_TOP = "C:\\People"
COMMA_NAME = "Smith, John"
COMMA_FOLDER = COMMA_TOP + "\\" + COMMA_NAME
COMMA_FILE = COMMA_FOLDER + "\\cv.cto"


@contextlib.contextmanager
def comma_folders(ctx):
    """C:\\People holding 'Smith, John' (cv.cto and the folder Inner), 'Smith' (where a path cut
    at its comma would lead) and 'a=b'; taken away again afterwards."""
    unix = ctx.prefix.unix_path(COMMA_TOP)
    shutil.rmtree(unix, ignore_errors=True)
    for rel in (COMMA_NAME + "/Inner", "Smith", "a=b"):
        os.makedirs(os.path.join(unix, rel))
    with open(os.path.join(unix, COMMA_NAME, "cv.cto"), "w") as f:
        f.write("sentinel cv.cto\n")
    try:
        yield
    finally:
        shutil.rmtree(unix, ignore_errors=True)


@dataclass
class FieldCase:
    name: str
    path: tuple                 # items hovered from the root of C:\People
    item: str
    keys: tuple
    launches: list


FIELD_CASES = [
    FieldCase("folder-with-a-comma-opens-as-one-field", (), COMMA_NAME, (),
              [("EXPLORER", f'"{COMMA_FOLDER}"', None)]),
    FieldCase("file-in-a-folder-with-a-comma-shown-selected-as-one-field", (COMMA_NAME, files_item(1)), "cv.cto",
              ("ctrl",), [("EXPLORER", f'/SELECT,"{COMMA_FILE}"', None)]),
    FieldCase("folder-with-a-comma-opens-with-its-tree-as-one-field", (), COMMA_NAME, ("F3",),
              [("EXPLORER", f'/E, "{COMMA_FOLDER}"', None)]),
    FieldCase("folder-with-a-comma-opens-folder-by-folder-each-one-field", (), COMMA_NAME, ("ctrl",),
              [("EXPLORER", f'"{COMMA_FOLDER}"', None), ("EXPLORER", f'"{COMMA_FOLDER}\\Inner"', None)]),
    FieldCase("folder-with-an-equals-sign-opens-as-one-field", (), "a=b", (),
              [("EXPLORER", f'"{COMMA_TOP}\\a=b"', None)]),
]


def run_field_case(ctx, case):
    with comma_folders(ctx), ctx.shown(case.name, COMMA_TOP) as s:
        s.open(*case.path)
        s.click(case.item, keys=case.keys)
        end_normally(s)
        launches = expect_launches(s, case.launches)
        expect_companion_before_explorer(s, launches)
        expect_clipboard(s, None)


for _case in FIELD_CASES:
    scenario(_case.name)(lambda ctx, c=_case: run_field_case(ctx, c))


@contextlib.contextmanager
def wines_own_explorer(ctx):
    """Without the stand-in beside the program, "EXPLORER" is Wine's own explorer.exe."""
    standin = os.path.join(ctx.prefix.program_dir, "EXPLORER.EXE")
    aside = os.path.join(ctx.prefix.work, "EXPLORER.EXE.aside")
    shutil.move(standin, aside)
    try:
        yield
    finally:
        shutil.move(aside, standin)


def explorer_windows(s):
    """The titles of Wine's own Explorer windows on the screen."""
    return [w.title.decode("cp932") for w in s.windows() if w.cls == "ExplorerWClass"]


# Picks on the folder 'Smith, John' with Wine's own explorer: (scenario, keys, the titles of the
# windows it opens). Wine 8's explorer knows "/select," and "/e," only in lower case, so the forms
# with "/SELECT," and "/E, " open no window of it; the scenarios above check their parameters.
WINES_EXPLORER_CASES = [
    ("folder-with-a-comma-opens-in-wines-own-explorer", (), [COMMA_NAME]),
    ("folder-with-a-comma-opens-folder-by-folder-in-wines-own-explorer", ("ctrl",), ["Inner", COMMA_NAME]),
]


def run_wines_explorer_case(ctx, name, keys, titles):
    """Wine's explorer.exe takes its command line apart at commas as Windows' does: the folder
    'Smith, John' opens in a window of that title, not in one of the folder 'Smith'."""
    with comma_folders(ctx), wines_own_explorer(ctx), ctx.shown(name, COMMA_TOP) as s:
        s.click(COMMA_NAME, keys=keys)
        boxes = wait_for_exit_or_box(s)
        expect(not boxes, "the tree opening stopped with the error box")
        seen = harness.wait_for(f"{len(titles)} window(s) of Wine's explorer",
                                lambda: (lambda t: t if len(t) >= len(titles) else None)(explorer_windows(s)),
                                30, interval=0.3)
        expect_equal(sorted(seen), sorted(titles), "the titles of Wine's explorer windows")
        end_normally(s)
        expect_equal(len(s.companion_messages()), len(titles), "messages to the companion")
        expect_launches(s, [])  # no stand-in started


for _name, _keys, _titles in WINES_EXPLORER_CASES:
    scenario(_name)(lambda ctx, n=_name, k=_keys, t=_titles: run_wines_explorer_case(ctx, n, k, t))

# ---------------------------------------------------------------------------------------------
# What a pick acts on is what the menus show highlighted at the pick, read from the menus

def pointer_off_the_menus(s):
    """Moves the pointer far from every menu window (the menus stand at the left of the screen)."""
    harness.xdo("mousemove", "1000", "740")
    time.sleep(harness.GESTURE_GAP)


def pointer_on_border(s, depth):
    """Moves the pointer onto the top border of the menu window at `depth`, where no item is."""
    window = s.menu_windows()[depth]
    harness.xdo("mousemove", str(window[1] + window[3] // 2), str(window[2] + 1))
    time.sleep(harness.GESTURE_GAP)
    s.pointer_on = None


def leave_and_come_back_on_a_border(s):
    """c.cto of Sub's sub-menu highlighted, the pointer off every menu (Wine deselects c.cto and
    names Other, the first owner of the shared sub-menu), then back onto the sub-menu's border."""
    s.open("Sub", "c.cto")
    pointer_off_the_menus(s)
    pointer_on_border(s, 1)


@scenario("after-the-pointer-left-the-menus-enter-on-a-border-opens-the-folder-highlighted")
def pointer_left_enter_on_border(ctx):
    with ctx.shown("pointer-left-enter", "D:\\Data") as s:
        leave_and_come_back_on_a_border(s)
        s.tap("Return", hold=0.3)
        end_normally(s)
        expect_launches(s, OPEN_SUB_IN_EXPLORER)


@scenario("after-the-pointer-left-the-menus-a-click-on-a-border-picks-nothing-and-the-menu-stays")
def pointer_left_click_on_border(ctx):
    with ctx.shown("pointer-left-border-click", "D:\\Data") as s:
        leave_and_come_back_on_a_border(s)
        harness.xdo("click", "1")
        time.sleep(REST)
        expect_equal(len(s.menu_windows()), 2, "menu windows after the click on the border")
        s.key_down("shift")
        harness.xdo("click", "3")  # a right click with Shift queues nothing there either
        s.key_up("shift")
        time.sleep(REST)
        s.tap("Escape")  # closes the sub-menu
        s.opened = s.opened[:1]
        s.hover(UP, depth=0)
        s.tap("Escape", with_keys=("shift",))  # Shift carries out the queue: empty
        end_normally(s)
        expect_launches(s, [])
        expect_clipboard(s, None)


@scenario("a-sub-menu-closed-with-left-alt-shows-its-folder-as-root")
def left_closes_then_alt(ctx):
    with ctx.shown("left-then-alt", "D:\\Data") as s:
        s.hover(UP)      # the hand rests on the root; the keys do the rest
        for key in ("Down", "Down", "Right", "Down"):  # Other, Sub, Sub's b.cto, c.cto
            s.tap(key)
        s.tap("Left")    # closes Sub's sub-menu: no notification names Sub again
        wait_for_menu_windows(s, 1)
        s.tap("alt", hold=0.3)
        s.wait_menu(passes=2)
        expect_equal(s.texts(), SUB_MENU + [UP], "root menu of the second pass (D:\\Data\\Sub)")
        escape_ends_it(s)


@scenario("after-the-keys-moved-into-a-sub-menu-a-twitch-of-the-pointer-leaves-their-highlight")
def twitch_keeps_the_keys_highlight(ctx):
    with ctx.shown("twitch-keeps-keys", "D:\\Data") as s:
        s.open("Sub")    # the pointer rests on Sub, its sub-menu open
        s.tap("Down")    # b.cto, highlighted by the key
        harness.xdo("mousemove_relative", "--", "1", "0")  # still on Sub
        time.sleep(harness.GESTURE_GAP)
        s.tap("Return", hold=0.3)
        end_normally(s)
        expect_launches(s, [OPEN_B])


@scenario("straight-back-up-two-levels-a-right-click-draws-the-check-mark")
def check_mark_two_levels_up(ctx):
    with ctx.shown("check-mark-two-up", "D:\\Data") as s:
        s.open("Other", "Inner", "Empty")  # three levels down
        marks = s.trace.check_marks_drawn("Other")
        x, y = s.item_point("Other", 0)
        harness.xdo("mousemove", str(x), str(y))   # back onto Other, whose sub-menus stay open
        time.sleep(REST)
        harness.xdo("mousedown", "3")
        try:
            harness.wait_for("the check mark of Other", lambda: s.trace.check_marks_drawn("Other") > marks, 10,
                             interval=0.02)
        finally:
            harness.xdo("mouseup", "3")
        time.sleep(harness.GESTURE_GAP)
        for _ in range(5):  # each Escape closes one menu, the root's last
            if not s.menu_windows():
                break
            s.tap("Escape")
        end_normally(s)
        expect_launches(s, [])


def wait_for_menu_windows(s, count, timeout=10):
    harness.wait_for(f"{count} menu window(s)", lambda: len(s.menu_windows()) == count, timeout)


@scenario("backspace-and-tab-act-once-per-press")
def backspace_and_tab(ctx):
    with ctx.shown("backspace-and-tab", "D:\\Data") as s:
        s.open("Other", "Inner")  # three menus; the pointer rests on Inner
        s.tap("BackSpace")
        wait_for_menu_windows(s, 2)
        time.sleep(REST)
        expect_equal(len(s.menu_windows()), 2, "menu windows a while after one Backspace")
        s.tap("BackSpace", hold=0.6)  # held: it closes one menu, not more
        wait_for_menu_windows(s, 1)
        time.sleep(REST)
        expect_equal(len(s.menu_windows()), 1, "menu windows a while after the held Backspace")
        s.pointer_on = None
        s.opened = []
        s.hover(UP, depth=0)
        s.tap("Tab")
        s.wait_menu(passes=2)
        texts = s.texts()
        expect("Data" in texts and texts[-1] == UP, f"root menu of the second pass (D:): {texts}")
        escape_ends_it(s)


@scenario("names-with-ampersands-are-shown-and-opened-as-they-are")
def names_with_ampersands(ctx):
    folder = os.path.join(ctx.prefix.fixtures, "data", "Amp")
    os.makedirs(os.path.join(folder, "R&D"), exist_ok=True)
    with open(os.path.join(folder, "R&D", "x&y.cto"), "w") as f:
        f.write("sentinel Amp/R&D/x&y.cto\n")
    try:
        with ctx.shown("names-with-ampersands", "D:\\Amp") as s:
            expect("R&&D" in s.texts(), f"the folder's item text doubles its '&': {s.texts()}")
            s.open("R&&D")
            expect_equal(s.texts(1)[0], "x&&y.cto", "the file's item text")
            s.click("x&&y.cto", depth=1)
            end_normally(s)
            expect_launches(s, [("opener", '"D:\\Amp\\R&D\\x&y.cto"', "D:\\Amp\\R&D")])
    finally:
        shutil.rmtree(folder, ignore_errors=True)



# ---------------------------------------------------------------------------------------------
# A volume label longer than a drive item's label: read whole, shown cut on a character
#
# 32 double-byte characters, the longest label a volume has, take 64 bytes in code page 932. Read
# into 60 bytes, Windows fails the query (the drive would show grayed) and Wine cuts the label in
# the middle of a character; the program reads the whole label and shows the 29 characters that
# fit the item's 59 bytes.

LONG_LABEL = "デ" * 32


@scenario("a-volume-label-of-32-double-byte-characters-shows-cut-on-a-character")
def long_volume_label(ctx):
    folder = os.path.join(ctx.prefix.fixtures, "long-label")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".windows-label"), "w", encoding="utf-8") as f:
        f.write(LONG_LABEL + "\n")
    link = os.path.join(ctx.prefix.prefix, "dosdevices", "l:")
    ctx.prefix.stop_wine()  # Wine reads the drives' labels as a session starts
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(folder, link)
    try:
        with ctx.shown("long-volume-label") as s:
            shown = drive("L", "デ" * 29)
            expect_equal(s.texts(), DRIVE_LIST + [shown, None, FAVOURITES], "root menu items")
            _, item = s.find(shown, 0)
            expect(item.popup and not item.grayed, f"the drive opens a sub-menu and is enabled: flags {item.flags:#x}")
            escape_ends_it(s)
    finally:
        ctx.prefix.stop_wine()
        os.remove(link)
        shutil.rmtree(folder, ignore_errors=True)

# ---------------------------------------------------------------------------------------------
# Drive labels and system-folder spellings as the system reads them

@contextlib.contextmanager
def drive_c_label(ctx, label):
    """C: labelled `label` for the sessions started inside (Wine reads labels as a session
    starts); unlabelled again afterwards."""
    path = os.path.join(ctx.prefix.drive_c, ".windows-label")
    try:
        with open(path, "wb") as f:
            f.write(harness.cp932(label) + b"\n")
        yield
    finally:
        ctx.prefix.stop_wine()
        if os.path.exists(path):
            os.remove(path)


@scenario("drive-label-shows-its-ampersands")
def drive_label_ampersands(ctx):
    with drive_c_label(ctx, "R&D &&&"):
        with ctx.shown("drive-label-ampersands") as s:
            # A menu shows "&&" as one '&' and takes a single '&' for a mnemonic.
            expect_equal(s.texts()[1], "(C) R&&D &&&&&&", "the item of a drive labelled R&D &&&")
            s.tap("Escape")
            end_normally(s)
            expect_launches(s, [])


# The system folder's name for a 32-bit program: its folder's spelling on the command line reaches
# the real folder, and its launches go by the alias.
SYSTEM_THROUGH_WOW64 = "C:\\windows\\syswow64\\..\\SYSTEM32\\.\\" + harness.SYSTEM_FIXTURE_NAME


def shell_folder(ctx, folder, system_name="system32"):
    """The working folder a program started in `folder` of the system folder reports: by the
    alias under WOW64, else as the system folder was spelled (Wine keeps the case it is given)."""
    return (SYSTEM[:len("C:\\windows\\")] + ("Sysnative" if ctx.prefix.wow64 else system_name)
            + "\\" + folder)


@scenario("system32-spelled-through-syswow64-starts-the-real-program")
def system32_spelled(ctx):
    with ctx.shown("system32-spelled", SYSTEM_THROUGH_WOW64) as s:
        expect_equal(s.texts(), SYSTEM_FIXTURE_ROOT, "root menu items")
        s.click("tool.exe")
        end_normally(s)
        expect_launches(s, [("tool", "", shell_folder(ctx, harness.SYSTEM_FIXTURE_NAME, "SYSTEM32"))])


@scenario("system32-spelled-through-syswow64-opens-the-real-document")
def system32_spelled_document(ctx):
    with ctx.shown("system32-spelled-document", SYSTEM_THROUGH_WOW64) as s:
        s.click("native.cto")
        end_normally(s)
        folder = shell_folder(ctx, harness.SYSTEM_FIXTURE_NAME, "SYSTEM32")
        expect_launches(s, [("opener", f'"{folder}\\native.cto"', folder)])


@contextlib.contextmanager
def longest_system_paths(ctx):
    """A folder of the system folder whose tool.exe and long.cto have paths of 259 bytes, the
    longest a file call takes: by the alias they are one byte longer. Removed afterwards."""
    top = "cascato-e2e-long"
    inner = "l" * (259 - len(SYSTEM + "\\" + top + "\\") - 1 - len("tool.exe"))
    real = os.path.join(ctx.prefix.drive_c, "windows", "system32", top)
    shutil.rmtree(real, ignore_errors=True)
    os.makedirs(os.path.join(real, inner))
    shutil.copy(os.path.join(ctx.prefix.programs, "tool.exe"), os.path.join(real, inner, "tool.exe"))
    with open(os.path.join(real, inner, "long.cto"), "w") as f:
        f.write("sentinel long.cto\n")
    root = SYSTEM + "\\" + top + "\\" + inner
    expect_equal(len(root + "\\tool.exe"), 259, "the length of the program's path")
    try:
        yield root, top + "\\" + inner
    finally:
        shutil.rmtree(real, ignore_errors=True)


def expect_short_alias_folder(ctx, folder, listed):
    """Under WOW64 a path of 259 bytes is one byte too long by the alias: the launch names the
    short form of the listed folder by the alias, within MAX_PATH - 1 bytes. Elsewhere the
    listed folder itself."""
    if not ctx.prefix.wow64:
        expect_equal(folder, listed, "the working folder")
        return
    alias = SYSTEM[:len("C:\\windows\\")] + "Sysnative\\"
    expect(folder.lower().startswith(alias.lower()), f"the working folder {folder!r} is named by the alias")
    expect(len(folder) + len("\\tool.exe") <= 259, f"the program's path by {folder!r} fits MAX_PATH - 1")
    expect("~" in folder, f"the working folder {folder!r} is a short form")


@scenario("system32-longest-path-starts-the-real-program")
def system32_longest_program(ctx):
    with longest_system_paths(ctx) as (root, folder):
        with ctx.shown("system32-longest-program", root) as s:
            s.click("tool.exe")
            end_normally(s)
            launches = expect_launches_of(s, ["tool"])
            expect_equal(launches[0][1], "", "the program's parameters")
            expect_short_alias_folder(ctx, launches[0][2], root)


@scenario("system32-longest-path-opens-the-real-document")
def system32_longest_document(ctx):
    with longest_system_paths(ctx) as (root, folder):
        with ctx.shown("system32-longest-document", root) as s:
            s.click("long.cto")
            end_normally(s)
            if not ctx.prefix.wow64:
                # Measured: Wine's shell opens no document by a path of 259 bytes, respelled or
                # not; the pick then shows the file selected.
                expect_launches(s, [("EXPLORER", "/SELECT," + root + "\\long.cto", None)])
                return
            launches = expect_launches_of(s, ["opener"])
            shown = launches[0][2]
            expect_short_alias_folder(ctx, shown, root)
            expect_equal(launches[0][1], f'"{shown}\\long.cto"', "the document opened")


def expect_launches_of(s, programs, timeout=20):
    """The programs started, by name in order; returns (program, parameters, folder) of each."""
    s.wait_launches(len(programs), timeout)
    seen = [(l.program, l.parameters.decode("cp932"), l.folder.decode("cp932")) for l in s.launches()]
    expect_equal([l[0] for l in seen], programs, f"started programs {seen}")
    return seen


# ---------------------------------------------------------------------------------------------
# No library beside the program runs in it
#
# A file named mpr.dll beside Cascato.exe (e2e/programs/marker_mpr.cpp: it leaves "mpr.dll.ran"
# beside itself when a process loads it), with Wine told to prefer a native MPR, so that Wine's
# loader searches for it as Windows does for a library that is not a known DLL: the program's
# folder first. The program takes MPR from the system folder by its full path: the marker never
# appears, and the drive list is what it always is (Wine has no network, so the probe finds none
# and the network item stays out), the probe having loaded the system's MPR (Wine's +loaddll).

LOADED_LIBRARY = re.compile(r'Loaded L"([^"]*)"')


@contextlib.contextmanager
def library_beside_the_program(ctx):
    """The marker library as mpr.dll beside Cascato.exe, and every Wine process of the session
    told to prefer a native mpr.dll and to trace the libraries it loads; yields the marker's path.
    All of it is undone afterwards."""
    placed = os.path.join(ctx.prefix.program_dir, "mpr.dll")
    marker = placed + ".ran"
    shutil.copy(os.path.join(ctx.prefix.programs, "mpr.dll"), placed)
    if os.path.exists(marker):
        os.remove(marker)
    plain_env = ctx.prefix.wine_env

    def env_preferring_native_mpr(trace=False):
        env = plain_env(trace)
        env["WINEDLLOVERRIDES"] = "mpr=n,b"
        if trace:
            env["WINEDEBUG"] += ",+loaddll"
        return env

    ctx.prefix.wine_env = env_preferring_native_mpr
    try:
        yield marker
    finally:
        ctx.prefix.stop_wine()
        ctx.prefix.wine_env = plain_env
        for path in (placed, marker):
            if os.path.exists(path):
                os.remove(path)


def mpr_libraries_loaded(s):
    """The files named mpr.dll that the trace shows loaded, lower case."""
    with open(s.trace_path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")
    found = [m.group(1).replace("\\\\", "\\").lower() for m in LOADED_LIBRARY.finditer(text)]
    return [path for path in found if path.endswith("\\mpr.dll")]


@scenario("no-library-beside-the-program-runs-in-it")
def no_library_beside_the_program(ctx):
    with library_beside_the_program(ctx) as marker:
        with ctx.shown("library-beside-the-program") as s:
            expect_equal(s.texts(), DRIVE_LIST + [None, FAVOURITES], "root menu items")
            escape_ends_it(s)
            loaded = mpr_libraries_loaded(s)
        expect(not os.path.exists(marker), "the mpr.dll beside the program ran in it (its marker "
               f"{os.path.basename(marker)} appeared); libraries named mpr.dll loaded: {loaded}")
        # Under WOW64 too Wine names the 32-bit library by the path the program gave (System32).
        expect_equal(loaded, ["c:\\windows\\system32\\mpr.dll"], "the libraries named mpr.dll the program loaded")


# ---------------------------------------------------------------------------------------------
# The press as the loop takes it: a pick acts on the item under the pointer when the button went
# down, timed from the press, however long the program held the loop before it came to the press.
#
# D:\\Press holds Slow, a folder of SLOW_FILES empty files whose listing holds the menu loop (well
# over half a second under Wine), and Zed (z.cto). The gestures are made while Slow is listed.

SLOW_FILES = 150000
PRESS_ROOT = "D:\\Press"
OPEN_ZED = [("EXPLORER", "D:\\Press\\Zed", None)]


def make_slow_folder(ctx):
    data = os.path.join(ctx.prefix.fixtures, "data", "Press")
    slow = os.path.join(data, "Slow")
    done = os.path.join(data, ".slow-made")
    if os.path.exists(done):
        return
    os.makedirs(slow, exist_ok=True)
    for i in range(SLOW_FILES):
        with open(os.path.join(slow, f"f{i:06d}.dat"), "wb"):
            pass
    os.makedirs(os.path.join(data, "Zed"), exist_ok=True)
    with open(os.path.join(data, "Zed", "z.cto"), "w") as f:
        f.write("sentinel Press/Zed/z.cto\n")
    with open(done, "w") as f:
        f.write("made\n")


def gesture_during_slow_fill(s, gesture):
    """The pointer goes onto Slow, whose listing starts at once; while it runs, onto Zed, and
    `gesture(x, y)` is made there (Zed's point) in one go, with no pause."""
    slow = s.item_point("Slow", 0)
    zed = s.item_point("Zed", 0)
    harness.xdo("mousemove", str(slow[0]), str(slow[1]))
    time.sleep(0.15)  # the loop has taken the move and lists Slow
    harness.xdo("mousemove", str(zed[0]), str(zed[1]))
    gesture(*zed)


@scenario("a-click-during-a-slow-fill-then-onto-the-sub-menu-opens-the-folder-clicked", seconds=180)
def click_during_fill_then_right(ctx):
    make_slow_folder(ctx)
    with ctx.shown("click-during-fill-right", PRESS_ROOT) as s:
        root = s.menu_windows()[0]

        def click_then_right(x, y):
            # Right, onto where Zed's sub-menu shows (its first row, z.cto).
            harness.xdo("click", "1", "mousemove", str(root[1] + root[3] + 40), str(y))
        gesture_during_slow_fill(s, click_then_right)
        end_normally(s)
        expect_launches(s, OPEN_ZED)


@scenario("a-click-during-a-slow-fill-then-off-the-menus-opens-the-folder-clicked", seconds=180)
def click_during_fill_then_off(ctx):
    make_slow_folder(ctx)
    with ctx.shown("click-during-fill-off", PRESS_ROOT) as s:
        gesture_during_slow_fill(s, lambda x, y: harness.xdo("click", "1", "mousemove", "700", "100"))
        end_normally(s)
        expect_launches(s, OPEN_ZED)


@scenario("a-long-press-begun-during-a-slow-fill-shows-the-folder-as-root", seconds=180)
def long_press_during_fill(ctx):
    make_slow_folder(ctx)
    with ctx.shown("long-press-during-fill", PRESS_ROOT) as s:
        def long_press(x, y):
            pressed = time.monotonic()
            harness.xdo("mousedown", "1")
            try:
                time.sleep(max(0.0, 0.85 - (time.monotonic() - pressed)))
            finally:
                harness.xdo("mouseup", "1")
        gesture_during_slow_fill(s, long_press)
        s.wait_menu(passes=2)
        expect(s.texts()[0] == "z.cto", f"root menu of the second pass (Zed): {s.texts()}")
        escape_ends_it(s)


@scenario("a-click-and-an-immediate-move-open-the-file-clicked")
def click_and_move(ctx):
    with ctx.shown("click-and-move", "D:\\Data") as s:
        s.open("Sub")
        s.hover("b.cto")
        x, y = s.item_point("c.cto", 1)
        harness.xdo("mousedown", "1", "mouseup", "1", "mousemove", str(x), str(y))
        end_normally(s)
        expect_launches(s, [OPEN_B])


@scenario("a-click-on-the-folder-under-the-pointer-after-the-keys-went-into-its-sub-menu-opens-it")
def click_after_keys_went_deeper(ctx):
    with ctx.shown("click-after-keys-deeper", "D:\\Data") as s:
        s.open("Sub")    # the pointer rests on Sub, its sub-menu open
        s.tap("Down")    # b.cto, highlighted by the key
        s.click("Sub", depth=0)
        end_normally(s)
        expect_launches(s, OPEN_SUB_IN_EXPLORER)


@scenario("a-click-on-the-folder-under-the-pointer-after-the-keys-went-levels-down-opens-it")
def click_after_keys_went_two_levels_down(ctx):
    with ctx.shown("click-after-keys-two-down", "D:\\Data") as s:
        s.open("Other")  # the pointer rests on Other, its sub-menu open
        s.tap("Down")    # Inner
        s.tap("Right")   # Inner's sub-menu, its folder Empty highlighted
        s.tap("Down")    # its files item
        s.tap("Right")   # the files item's sub-menu, deep.cto highlighted
        s.click("Other", depth=0)
        end_normally(s)
        expect_launches(s, [("EXPLORER", "D:\\Data\\Other", None)])


@scenario("a-click-on-a-sub-menu-over-the-second-column-of-its-parent-takes-the-item-in-front")
def click_on_a_sub_menu_over_the_second_column(ctx):
    with ctx.shown("sub-menu-over-second-column", "D:\\Many") as s:
        breaks = [i for i, item in enumerate(s.items()) if item.flags & MF_MENUBARBREAK]
        expect(breaks and breaks[0] > 5, f"folder05 in the first of two columns, breaks seen at {breaks}")
        s.open("folder05")
        root, sub = s.menu_windows()
        # The sub-menu of a first-column item opens beside that column, over the second.
        x, y = s.item_point("inner.cto", 1)
        expect(sub[1] < root[1] + root[3] and root[1] < x < root[1] + root[3] and root[2] < y < root[2] + root[4],
               f"inner.cto at ({x}, {y}) lies over the root {root[1:5]}; the sub-menu at {sub[1:5]}")
        s.click("inner.cto")
        end_normally(s)
        expect_launches(s, [("opener", '"D:\\Many\\folder05\\inner.cto"', "D:\\Many\\folder05")])


@dataclass
class KeyPickCase:
    name: str
    key: str
    held: tuple
    launches: list
    clipboard: str = None


SELECT_B = ("EXPLORER", "/SELECT,D:\\Data\\Sub\\b.cto", None)
KEY_PICK_CASES = [
    KeyPickCase("ctrl-enter-on-a-file-shows-it-selected", "Return", ("ctrl",), [SELECT_B]),
    KeyPickCase("shift-ctrl-enter-on-a-file-copies-it-and-shows-it-selected", "Return", ("shift", "ctrl"),
                [SELECT_B], "D:\\Data\\Sub\\b.cto"),
    KeyPickCase("ctrl-space-on-a-file-shows-it-selected", "space", ("ctrl",), [SELECT_B]),
    KeyPickCase("shift-enter-on-a-file-copies-it", "Return", ("shift",), [], "D:\\Data\\Sub\\b.cto"),
]


def run_key_pick_case(ctx, case):
    with ctx.shown(case.name, "D:\\Data") as s:
        s.open("Sub")
        s.hover("b.cto")
        s.tap(case.key, hold=0.3, with_keys=case.held)
        end_normally(s)
        expect_launches(s, case.launches)
        expect_clipboard(s, case.clipboard)


for _case in KEY_PICK_CASES:
    scenario(_case.name)(lambda ctx, c=_case: run_key_pick_case(ctx, c))

# ---------------------------------------------------------------------------------------------
# The package a user downloads (tools/package.sh): unpacked into a folder of its own, it runs from
# there, makes its list files beside itself, and its examples work as the guide says.

PACKAGE_FOLDER = harness.GUIDE_HOME + "\\Apps\\Cascato"
PACKAGE_FILES = ["Cascato.exe", "Cascato.html"] + EXAMPLE_LISTS + ["CascaPG-example.TXT", "SHA256SUMS"]
MEETING_NOTES = harness.GUIDE_HOME + "\\Documents\\Meeting notes.txt"


def package_version():
    with open(os.path.join(harness.REPO, "res", "cascato.rc"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("FILEVERSION"):
                return ".".join(part.strip() for part in line.split(None, 1)[1].split(","))
    raise harness.HarnessError("no FILEVERSION in res/cascato.rc")


def unpack_package(ctx):
    """dist/Cascato-<version>.zip unpacked into a fresh PACKAGE_FOLDER, checked against its
    SHA256SUMS as a user would; the folder's Unix path."""
    package = os.path.join(harness.REPO, "dist", f"Cascato-{package_version()}.zip")
    expect(os.path.exists(package), f"{package} is missing: tools/package.sh makes it")
    # The prefix keeps the users' folder as "users"; Windows names are case-blind, Unix ones not.
    folder = os.path.join(ctx.prefix.drive_c, "users", *PACKAGE_FOLDER.split("\\")[2:])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with zipfile.ZipFile(package) as archive:
        expect_equal(archive.namelist(), PACKAGE_FILES, "the package's files, in order")
        archive.extractall(folder)
    sums = {}
    with open(os.path.join(folder, "SHA256SUMS"), encoding="ascii") as f:
        for line in f:
            digest, name = line.rstrip("\n").split("  ", 1)
            sums[name] = digest
    expect_equal(sorted(sums), sorted(PACKAGE_FILES[:-1]), "the files SHA256SUMS names")
    for name, digest in sums.items():
        with open(os.path.join(folder, name), "rb") as f:
            expect_equal(hashlib.sha256(f.read()).hexdigest(), digest, f"the SHA-256 of {name}")
    return folder


@contextlib.contextmanager
def unpacked(ctx):
    folder = unpack_package(ctx)
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@scenario("the-package-unpacked-into-a-fresh-folder-runs-and-makes-its-list-files-beside-it")
def package_runs(ctx):
    program = PACKAGE_FOLDER + "\\Cascato.exe"
    with unpacked(ctx) as folder:
        # Its own folder as the menu: the files it came with, and no list file yet.
        with ctx.session("package-folder") as s:
            s.start(PACKAGE_FOLDER, "/100*300", exe=program)
            s.wait_menu()
            texts = s.texts()
            expect_equal(sorted(texts[:len(PACKAGE_FILES)]), sorted(PACKAGE_FILES), "the unpacked folder's files")
            expect_equal(texts[len(PACKAGE_FILES):], [files_item(len(PACKAGE_FILES)), UP], "the menu's last items")
            # The program dialog reads the program list: it is created, empty, beside the program.
            box = f2_dialog(s, "Cascato.html", OPEN_PROGRAM_TITLE, (harness.cp932(PACKAGE_FOLDER + "\\Cascato.html"), b""))
            expect(box is not None, "the program dialog")
            escape_ends_it(s)
        expect_equal(os.path.getsize(os.path.join(folder, "CascaPG.TXT")), 0, "the program list made beside it")
        # The favourites: created empty too, and shown as the empty list.
        with ctx.session("package-favourites") as s:
            s.start("-VF", "/100*300", exe=program)
            s.wait_menu()
            expect_equal(s.texts(), [TEXTS["kEmptyListText"], None, UP], "the favourites of a fresh folder")
            escape_ends_it(s)
        expect_equal(os.path.getsize(os.path.join(folder, "CascaVF.TXT")), 0, "the favourites list made beside it")
        for name in PACKAGE_FILES:
            expect(os.path.exists(os.path.join(folder, name)), f"{name} is still there")


def real_cmd_output(ctx, parameters):
    """What Wine's own cmd.exe prints for a command line's parameters (after "cmd.exe /c")."""
    expect(parameters.startswith("/c "), f"cmd's parameters begin with /c: {parameters!r}")
    out = subprocess.run(["wine", "cmd.exe"], timeout=60, env=ctx.prefix.wine_env(), cwd=ctx.prefix.program_dir,
                         input=harness.cp932(parameters[3:] + "\r\nexit\r\n"), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
    return out.stdout.decode("cp932", errors="replace")


@scenario("the-package-examples-list-favourites-and-run-notepad-and-cmd-on-a-path-with-a-blank", seconds=180)
def package_examples(ctx):
    program = PACKAGE_FOLDER + "\\Cascato.exe"
    with unpacked(ctx) as folder:
        # The favourites example as a list given on the command line, in each of its encodings.
        for name in EXAMPLE_LISTS:
            with ctx.session("package-example-list") as s:
                s.start(PACKAGE_FOLDER + "\\" + name, "/100*300", exe=program)
                s.wait_menu()
                expect_equal(s.texts(), EXAMPLE_ITEMS + [None, UP], f"the items of {name}")
                escape_ends_it(s)
        shutil.copy(os.path.join(folder, "CascaPG-example.TXT"), os.path.join(folder, "CascaPG.TXT"))
        with open(os.path.join(folder, "CascaPG.TXT"), "rb") as f:
            lines = f.read().decode("cp932").split("\r\n")
        expect_equal(lines, ["notepad.exe;\";\"", "cmd.exe;/c type \";\" & pause", ""], "the program list example")
        # Its first line, preselected: Wine's own Notepad opens the file whose path has a blank.
        with ctx.session("package-example-notepad") as s:
            s.start(harness.GUIDE_HOME + "\\Documents", "/100*300", exe=program)
            s.wait_menu()
            s.open(files_item(4))
            f2_dialog(s, "Meeting notes.txt", OPEN_PROGRAM_TITLE, (harness.cp932(MEETING_NOTES), harness.cp932(lines[0])))
            s.tap("Return")
            harness.wait_for("Notepad with Meeting notes.txt", lambda: next(
                (w for w in s.windows() if b"Meeting notes" in w.title), None), 30, interval=0.3)
            end_normally(s)
        # Its second line, chosen with Down: cmd gets the path in quotes. A stand-in takes the place
        # of cmd.exe in the working folder, where the shell looks first, to read what it is handed
        # (Wine's own cmd shows it in a console window), and Wine's own cmd then shows the file's
        # text for it.
        stand_in = ctx.prefix.unix_path(harness.GUIDE_HOME + "\\Documents\\cmd.exe").replace("/Users/", "/users/")
        shutil.copy(os.path.join(ctx.prefix.program_dir, "opener.exe"), stand_in)
        with contextlib.ExitStack() as cleanup, ctx.session("package-example-cmd") as s:
            cleanup.callback(os.remove, stand_in)
            s.start(harness.GUIDE_HOME + "\\Documents", "/100*300", exe=program)
            s.wait_menu()
            s.open(files_item(5))
            f2_dialog(s, "Meeting notes.txt", OPEN_PROGRAM_TITLE, (harness.cp932(MEETING_NOTES), harness.cp932(lines[0])))
            s.tap("Down")
            enter_ends_it(s, [("opener", f'/c type "{MEETING_NOTES}" & pause', harness.GUIDE_HOME + "\\Documents")])
            parameters = s.launches()[0].parameters.decode("cp932")
        printed = real_cmd_output(ctx, parameters)
        expect("sentinel Documents\\Meeting notes.txt" in printed, f"cmd shows the file's text: {printed!r}")


# ---------------------------------------------------------------------------------------------
# What a user may see go wrong, and its cause (the guide's "When something is not what you
# expected"): each row of the guide's table is shown here or by the scenario or unit test it names.

SYMPTOM_ROOT_CASES = [
    RootCase("symptom-vf-in-lower-case-shows-the-drive-list", ("-vf",), DRIVE_LIST + [None, FAVOURITES]),
    RootCase("symptom-a-missing-list-file-shows-the-drive-list", ("C:\\Cascato\\gone.txt",),
             DRIVE_LIST + [None, FAVOURITES]),
]

for _case in SYMPTOM_ROOT_CASES:
    scenario(_case.name)(lambda ctx, c=_case: run_root_case(ctx, c))


@scenario("symptom-a-favourites-list-saved-as-utf-16-shows-none")
def favourites_in_utf16(ctx):
    with ctx.session("favourites-utf16") as s:
        with open(os.path.join(ctx.prefix.program_dir, "CascaVF.TXT"), "wb") as f:
            f.write(b"\xff\xfe" + "\r\n".join(FAVOURITES_FILE).encode("utf-16-le"))
        s.start("-VF", "/100*300")
        s.wait_menu()
        expect_equal(s.texts(), [TEXTS["kEmptyListText"], None, UP], "the favourites saved as UTF-16")
        escape_ends_it(s)


def pointer_x():
    out = subprocess.run(["xdotool", "getmouselocation"], stdout=subprocess.PIPE, timeout=10).stdout.decode()
    return int(out.split()[0].split(":")[1])


@scenario("symptom-an-option-without-its-dot-puts-the-menu-and-the-pointer-at-the-left-edge")
def option_without_dot(ctx):
    # The pointer rests at x 500 when the program starts (Session.start).
    for option, at_left_edge in (("/TMP", True), ("/.TMP", False)):
        with ctx.session("option-without-dot") as s:
            s.start("D:\\Data", option)
            window = s.wait_menu()
            expect_equal(window[1] == 0, at_left_edge, f"the menu's left edge at x 0 with {option} (x {window[1]})")
            expect_equal(pointer_x() == 0, at_left_edge, f"the pointer at x 0 with {option}")
            escape_ends_it(s)


@scenario("symptom-enter-in-the-parameters-box-passes-its-title-unless-cleared")
def parameters_box_title(ctx):
    for keys, parameters in (((), PARAMETERS_TITLE), (("Delete",), "")):
        with ctx.shown("parameters-title", "D:\\Tools") as s:
            f2_dialog(s, "tool.exe", PARAMETERS_TITLE, (b"D:\\Tools\\tool.exe", harness.cp932(PARAMETERS_TITLE)))
            for key in keys:
                s.tap(key)
            enter_ends_it(s, [("tool", parameters, "D:\\Tools")])


METRICS_KEY = "HKCU\\Control Panel\\Desktop\\WindowMetrics"
LOGFONT_CHARSET = 23  # the byte of a LOGFONTW that names the font's character set


def menu_font(ctx, value=None):
    """The menu font's LOGFONTW as the registry keeps it (hex), or written with `value`."""
    def reg(*args):
        return harness.run(["wine", "reg", *args], timeout=60, env=ctx.prefix.wine_env(),
                           cwd=ctx.prefix.program_dir).stdout.decode(errors="replace")
    if value is not None:
        reg("add", METRICS_KEY, "/v", "MenuFont", "/t", "REG_BINARY", "/d", value, "/f")
        return value
    for line in reg("query", METRICS_KEY, "/v", "MenuFont").splitlines():
        words = line.split()
        if len(words) == 3 and words[0] == "MenuFont":
            return words[2]
    raise harness.HarnessError("no MenuFont in the registry")


@contextlib.contextmanager
def locale_of_wine(ctx, name):
    """The Wine sessions started inside run under another locale: a PC whose language for
    non-Unicode programs is not Japanese. The menu font is taken in the ANSI character set, as on
    such a PC (the prefix, made under the Japanese locale, keeps the Japanese one, which Wine draws
    with no font of the other locale: every letter a box)."""
    known = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, timeout=10).stdout.decode().split()
    wanted = name.lower().replace("-", "")
    expect(wanted in [k.lower().replace("-", "") for k in known],
           f"the locale {name} is missing here: tools/install-deps.sh makes it")
    ctx.prefix.stop_wine()
    kept = os.environ.get("LC_ALL")
    os.environ["LC_ALL"] = name
    font = None
    try:
        font = menu_font(ctx)
        ansi = font[:2 * LOGFONT_CHARSET] + "00" + font[2 * LOGFONT_CHARSET + 2:]
        menu_font(ctx, ansi)
        ctx.prefix.stop_wine()
        yield
    finally:
        if font is not None:
            menu_font(ctx, font)
        ctx.prefix.stop_wine()
        if kept is None:
            del os.environ["LC_ALL"]
        else:
            os.environ["LC_ALL"] = kept


def as_code_page_1252(text):
    """A text's code-page-932 bytes as a program under code page 1252 shows them; Windows and Wine
    give the five bytes that code page leaves undefined the control characters of their values."""
    out = []
    for byte in harness.cp932(text):
        try:
            out.append(bytes([byte]).decode("cp1252"))
        except UnicodeDecodeError:
            out.append(chr(byte))
    return "".join(out)


@scenario("symptom-labels-are-garbled-under-a-locale-that-is-not-japanese")
def garbled_labels(ctx):
    """Under code page 1252: the texts of the string table (drive types, the favourites item, up one
    level) reach the menu as "?", since no letter of 1252 stands for them; the texts kept as
    code-page-932 bytes (the files item) as the letters of 1252 those bytes are."""
    with locale_of_wine(ctx, "en_US.UTF-8"):
        with ctx.session("garbled-labels") as s:
            s.start("/100*300")
            # Another locale draws other fonts: the rows' heights measured for the run do not hold.
            harness.wait_for("the drive list", lambda: s.passes() and s.menu_windows(), 30)
            texts = s.texts()
            expect_equal(texts[2:4], DRIVE_LIST[2:4], "the labels in English letters")
            expect_equal(texts[0], "(A) FD " + "?" * 5, "a drive type's name")
            expect_equal(texts[-1], "?" * 7 + "& ", "the favourites item")
            escape_ends_it(s)
        with ctx.session("garbled-folder") as s:
            s.start(DOCUMENTS, "/100*300")
            harness.wait_for("the folder menu", lambda: s.passes() and s.menu_windows(), 30)
            expect_equal(s.texts(), DOCUMENTS_ROOT[:-2] + [as_code_page_1252(files_item(4)), "?" * 4 + " Tab"],
                         "the folder's menu under code page 1252")
            ctx.picture(s, "garbled-folder-menu")
            escape_ends_it(s)


# ---------------------------------------------------------------------------------------------
# The guide's pictures of the Japanese labels, each with English call-outs (tools/callouts.py)

def explained_picture(ctx, s, name, labels):
    """A picture of the root menu, each label of `labels` (text -> what it means) explained beside
    it: a call-out from the right end of the item's row."""
    margin = 12
    path = s.screenshot(name + "-plain", crop=True, margin=margin)
    left, top, _, _ = s.crop_box(margin)
    window = s.menu_windows()[0]
    marks = []
    for text, meaning in labels.items():
        _, y = s.item_point(text, 0)
        marks.append(f"{window[1] + window[3] - left},{y - top},{meaning}")
    out = os.path.join(ctx.prefix.screens, name + ".png")
    harness.run([sys.executable, os.path.join(harness.REPO, "tools", "callouts.py"), path, out, *marks], timeout=30)
    if ctx.screenshots_dir:
        shutil.copy(out, os.path.join(ctx.screenshots_dir, name + ".png"))


@scenario("guide-picture-the-labels-explained")
def guide_labels_explained(ctx):
    with ctx.shown("guide-folder-explained", DOCUMENTS) as s:
        expect_equal(s.texts(), DOCUMENTS_ROOT, "root menu items")
        explained_picture(ctx, s, "folder-menu-explained", {
            files_item(4): "the files item: 4 files (個); it opens a menu of them",
            UP: "up one level (一段上に); Tab does the same"})
        escape_ends_it(s)
    with ctx.prefix.guide_drives():
        os.remove(os.path.join(ctx.prefix.drive_c, ".windows-label"))  # C: shows its type
        with ctx.shown("guide-drives-explained") as s:
            unlabelled = drive("C", TEXTS["kStringFixedLabel"])
            expect_equal(s.texts(), [unlabelled] + GUIDE_DRIVE_LIST[1:], "root menu items")
            explained_picture(ctx, s, "drive-list-explained", {
                unlabelled: "drive C:, a hard disk (ディスク) without a volume label",
                drive("G", TEXTS["kStringCdRomLabel"]): "drive G:, a CD or DVD drive",
                FAVOURITES: "version information (バージョン情報): opens your favourites",
            })
            escape_ends_it(s)


# ---------------------------------------------------------------------------------------------
# The guide's pictures of the program dialog and F1's box with their title bars: with no window
# manager on the display, Wine draws a window's frame and title bar itself once its windows are
# not managed (the X11 driver's "Managed" setting).

@contextlib.contextmanager
def windows_with_title_bars(ctx):
    key = "HKCU\\Software\\Wine\\X11 Driver"
    def reg(*args):
        harness.run(["wine", "reg", *args], timeout=60, env=ctx.prefix.wine_env(), cwd=ctx.prefix.program_dir)
    reg("add", key, "/v", "Managed", "/d", "N", "/f")
    ctx.prefix.stop_wine()
    try:
        yield
    finally:
        reg("delete", key, "/v", "Managed", "/f")
        ctx.prefix.stop_wine()


@scenario("guide-picture-program-dialog-and-help-box-with-their-title-bars")
def guide_title_bars(ctx):
    with windows_with_title_bars(ctx):
        with ctx.shown("guide-dialog-title-bar", DOCUMENTS, files={"CascaPG.TXT": GUIDE_PROGRAM_LIST}) as s:
            s.open(files_item(4))
            f2_dialog(s, "Meeting notes.txt", OPEN_PROGRAM_TITLE,
                      (harness.cp932(DOCUMENTS + "\\Meeting notes.txt"), harness.cp932(GUIDE_PROGRAM_LIST[0])))
            ctx.picture(s, "program-dialog-title-bar")
            escape_ends_it(s)
        with ctx.session("guide-help-box-title-bar") as s:
            s.remove_program_file("Cascato.HLP")
            s.start(DOCUMENTS, "/100*300")
            s.wait_menu()
            s.tap("F1")
            expect_help_box(s, ctx, "help-box-title-bar")


# ---------------------------------------------------------------------------------------------
# Runner

class ScenarioTimeout(Exception):
    pass


def _alarm(signum, frame):
    raise ScenarioTimeout()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work")
    ap.add_argument("--exe")
    ap.add_argument("--programs")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--screenshots", action="store_true", help="rewrite the pictures in e2e/screenshots/")
    ap.add_argument("names", nargs="*")
    args = ap.parse_args()
    if args.list:
        for name, _, _ in SCENARIOS:
            print(name)
        return 0
    chosen = [sc for sc in SCENARIOS if not args.names or sc[0] in args.names]
    unknown = set(args.names) - {sc[0] for sc in SCENARIOS}
    if unknown:
        print(f"unknown scenarios: {', '.join(sorted(unknown))}")
        return 2

    prefix = harness.Prefix(args.work, args.exe, args.programs)
    try:
        prefix.setup()
    except Exception as e:  # the run cannot start: every scenario fails
        print(f"setup failed: {e}")
        print(f"0 passed, {len(chosen)} failed")
        return 1
    shots = os.path.join(harness.REPO, "e2e", "screenshots") if args.screenshots else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    ctx = Context(prefix, shots)
    signal.signal(signal.SIGALRM, _alarm)
    passed = failed = 0
    for name, fn, seconds in chosen:
        began = time.monotonic()
        signal.alarm(seconds)
        try:
            fn(ctx)
            outcome = "PASS"
            detail = ""
        except CheckFailed as e:
            outcome, detail = "FAIL", str(e)
        except ScenarioTimeout:
            outcome, detail = "FAIL", f"ran out of its {seconds} s"
        except Exception as e:
            outcome, detail = "FAIL", f"harness error: {type(e).__name__}: {e}"
            if os.environ.get("CASCATO_E2E_DEBUG"):
                traceback.print_exc()
        finally:
            signal.alarm(0)
        took = time.monotonic() - began
        if outcome == "PASS":
            passed += 1
            print(f"PASS {name} ({took:.1f} s)", flush=True)
        else:
            failed += 1
            print(f"FAIL {name} ({took:.1f} s): {detail}", flush=True)
            try:
                prefix.stop_wine()
            except Exception:
                pass
    print(f"{passed} passed, {failed} failed", flush=True)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
