"""The robustness suite: hostile input against the real Cascato.exe under Wine.

Each row is one start of the program with something a careless or hostile world hands it (a
command line, names, a tree, a list file, a clipboard held by another program, files vanishing
between listing and pick), what a person then does, the sound outcome, and a time bound for the
whole row. A row fails when the program crashes (an exit code other than 0), hangs past its bound
(with no menu a person could see and close, or without ending), starts something other than what
the row names, or loses the clipboard's text. The rows run as scenarios of e2e/run.sh (names
starting with "robust-"); the cheap ones have twins in tests/core/test_robustness.cpp on the host.

Rows with texts of about 230 bytes or more run without Wine's menu trace: with WINEDEBUG=+menu
such items stall Wine ("holding USER lock"), while the same menus show without it. Those rows find
the menu as the program's visible popup window and drive it with the keyboard only (Down, Return,
Escape), so they need no traced item texts.
"""

import os
import shutil
import time
from dataclasses import dataclass, field

import harness
from harness import CheckFailed, expect, expect_equal, wait_for, xdo

SCREEN = (1024, 768)


@dataclass
class Row:
    name: str
    words: tuple                      # the command line after the program's name
    drive: object                     # what the person does: a function (session, row)
    launches: list = field(default_factory=list)   # (program, parameters) started
    clipboard: object = None          # the text afterwards (or a function of the session giving it);
                                      # None: the sentinel is still there
    seconds: int = 45                 # the bound of the whole row
    trace: bool = True                # Wine's menu trace (off for long texts)
    setup: object = None              # a function (prefix) making the row's files
    program_files: dict = field(default_factory=dict)   # name -> bytes, beside Cascato.exe
    line: str = None                  # the whole command line instead of the words, byte for byte


# ---------------------------------------------------------------------------------------------
# Seeing and closing the menu without the trace

def wait_visible_menu(s, timeout):
    """The program's root menu window, once one is on the screen; fails when the program ends
    first or none appears within the bound."""
    def shown():
        if s.proc.poll() is not None:
            raise CheckFailed(f"the program ended (exit code {s.proc.returncode}) without showing a menu")
        windows = s.menu_windows()
        return windows[0] if windows else None
    return wait_for("a menu on the screen", shown, timeout)


def expect_on_screen(window):
    _, x, y, w, h, _ = window
    expect(0 <= x and x + w <= SCREEN[0] and 0 <= y and y + h <= SCREEN[1],
           f"the menu lies on the screen: window at ({x}, {y}), {w} x {h} px")


def expect_visible(window):
    """At least part of the menu lies on the screen (a menu wider than the screen cannot lie on it
    whole)."""
    _, x, y, w, h, _ = window
    expect(x < SCREEN[0] and x + w > 0 and y < SCREEN[1] and y + h > 0,
           f"the menu shows on the screen: window at ({x}, {y}), {w} x {h} px")


def pointer_on_border(window):
    """Onto the menu's top border: keys reach the menu, and no item is under the pointer."""
    _, x, y, w, h, _ = window
    xdo("mousemove", str(x + 1), str(y + 1))
    time.sleep(harness.GESTURE_GAP)


def key(s, name, hold=0.1):
    xdo("keydown", harness.KEY_NAMES.get(name, name))
    time.sleep(hold)
    xdo("keyup", harness.KEY_NAMES.get(name, name))
    time.sleep(harness.GESTURE_GAP)


def escape_all(s, timeout=10):
    """Closes every open menu with Escape, the pointer on the root's border each time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        windows = s.menu_windows()
        if not windows or s.proc.poll() is not None:
            return
        pointer_on_border(windows[0])
        key(s, "Escape")
    raise CheckFailed("the menus did not close with Escape")


def enter_first_item(s, window):
    """Highlights the root's first item with Down and picks it with Return."""
    pointer_on_border(window)
    key(s, "Down")
    key(s, "Return", hold=0.3)


# ---------------------------------------------------------------------------------------------
# What the person does

def just_escape(s, row):
    window = wait_visible_menu(s, 20)
    expect_visible(window)
    escape_all(s)


def pick_first_by_keys(s, row):
    window = wait_visible_menu(s, 20)
    enter_first_item(s, window)


def off_screen_point(s, row):
    window = wait_visible_menu(s, 20)
    expect_on_screen(window)
    passes = s.passes()
    expect(passes, "the menu was tracked")
    expect_equal((passes[0].x, passes[0].y), (SCREEN[0] - 1, 0), "the point TrackPopupMenu got")
    escape_all(s)


def folder_data_shown(s, row):
    s.wait_menu()
    texts = s.texts()
    expect(texts[:2] == ["Other", "Sub"], f"the folder D:\\Data is shown: {texts}")
    escape_all(s)


def drive_list_shown(s, row):
    s.wait_menu()
    texts = s.texts()
    expect(texts and texts[0].startswith("(A) "), f"the drive list is shown: {texts}")
    escape_all(s)


def hold_clipboard(s, release_after_ms):
    """Another program opens the clipboard and keeps it until the go file exists, then
    release_after_ms more. Returns the go file's Unix path."""
    go = os.path.join(s.p.log_dir, "go")
    s.holder = harness.subprocess.Popen(
        ["wine", harness.PROGRAM_FOLDER + "\\clipboard.exe", "hold", harness.LOG_FOLDER + "\\go", str(release_after_ms)],
        env=s.p.wine_env(), cwd=s.p.program_dir, stdout=harness.subprocess.DEVNULL,
        stderr=harness.subprocess.DEVNULL)
    s.helpers.append(s.holder)
    wait_for("the clipboard held by another program",
             lambda: os.path.exists(os.path.join(s.p.log_dir, "clipboard-held.rec")), 20)
    return go


def record_time(s, name):
    path = os.path.join(s.p.log_dir, name + ".rec")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        fields = harness.parse_record(f.read(), name + ".rec", ("time_ms",))
    return harness.numbers(fields, fields["time_ms"], name + ".rec")["time_ms"]


def copy_while_clipboard_held(release_after_ms):
    def drive(s, row):
        s.wait_menu()
        s.open("Sub")
        go = hold_clipboard(s, release_after_ms)
        s.click("b.cto", keys=("shift",))
        with open(go, "w") as f:
            f.write("go\n")
        s.wait_exit(20)
        s.ended_ms = time.time() * 1000
        wait_for("the other program to let the clipboard go", lambda: s.holder.poll() is not None,
                 release_after_ms / 1000 + 20)
        if release_after_ms >= 3000:
            # The program gave up and ended while the clipboard was still held.
            released = record_time(s, "clipboard-released")
            expect(released is not None, "the holder recorded its release")
            expect(s.ended_ms < released, f"the program ended (at {s.ended_ms:.0f} ms) before the clipboard "
                   f"was let go (at {released} ms)")
    return drive


def remove_then_click(target, item, keys=(), open_first=()):
    """Opens sub-menus, removes `target` (a path on D:) behind the program's back, then clicks
    `item`: the pick is refused (no check mark)."""
    def drive(s, row):
        s.wait_menu()
        s.open(*open_first)
        unix = s.p.unix_path(target)
        if os.path.isdir(unix):
            shutil.rmtree(unix)
        else:
            os.remove(unix)
        s.click(item, keys=keys, depth=len(open_first) - 1 if item in open_first else None, marked=False)
    return drive


# ---------------------------------------------------------------------------------------------
# The files the rows need

def put(prefix, windows_path, text="sentinel\n"):
    unix = prefix.unix_path(windows_path)
    os.makedirs(os.path.dirname(unix), exist_ok=True)
    with open(unix, "wb") as f:
        f.write(text.encode("cp932") if isinstance(text, str) else text)


LONG_NAME = "n" * 236 + ".cto"            # D:\Long\ + 240 bytes: 248 bytes
# 170 bytes in code page 932, every trail byte 0x5C; as long as a Unix file name (255 bytes of
# UTF-8) allows.
KANJI_NAME = "表" * 83 + ".cto"


def noise(n):
    state, out = 0x2545F491, bytearray(n)
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = state >> 23 & 0xFF
    return bytes(out)


def vanish_tree(name):
    def setup(prefix):
        put(prefix, f"D:\\Vanish\\{name}\\Gone\\x.cto")
        put(prefix, f"D:\\Vanish\\{name}\\Gone\\y.cto")
        put(prefix, f"D:\\Vanish\\{name}\\a.cto")
    return setup


def vanish_files(name):
    def setup(prefix):
        put(prefix, f"D:\\Vanish\\{name}\\a.cto")
        put(prefix, f"D:\\Vanish\\{name}\\b.cto")
    return setup


# A look-alike beside the name it is spelled as: café.cto, which code page 932 spells "cafe.cto", and
# CAFE.cto, which a path "cafe.cto" reaches, since Wine (as Windows) looks names up whatever their
# case. Wine gives café.cto a short name of its own making (CAF_~XXX.CTO), read back by shortnames.exe.
LOOK_ALIKE = "café.cto"


def look_alike_setup(top):
    def setup(prefix):
        put(prefix, top + "\\CAFE.cto", "the neighbour\n")
        unix = prefix.unix_path(top)
        with open(os.path.join(unix, LOOK_ALIKE), "w") as f:
            f.write("the look-alike\n")
        shutil.copy(os.path.join(prefix.programs, "shortnames.exe"), prefix.program_dir)
    return setup


def look_alike_short_path(top):
    def text(s):
        shorts = harness.parse_shortnames(s.tool("shortnames.exe", top).stdout)
        expect(shorts.get(LOOK_ALIKE), f"Wine gives the look-alike a short name: {shorts}")
        return top + "\\" + shorts[LOOK_ALIKE]
    return text


def click_with(item, keys):
    def drive(s, row):
        s.wait_menu()
        s.click(item, keys=keys)
    return drive


# A folder holding two links to itself: Unix symbolic links, which Wine reports as folders with
# FILE_ATTRIBUTE_REPARSE_POINT (0x410), as Windows reports a junction or a symbolic link.
def loop_setup(prefix):
    put(prefix, "D:\\LoopTop\\Loop\\x.cto")
    unix = prefix.unix_path("D:\\LoopTop\\Loop")
    os.symlink(".", os.path.join(unix, "self"))
    os.symlink(unix, os.path.join(unix, "again"))


def same_lines(lines):
    """The clipboard text expected: these lines, in the order the folder's listing gave them."""
    def text(s):
        seen = s.clipboard()
        got = seen.decode("cp932") if seen else ""
        return got if sorted(got.split("\r\n")) == sorted(lines) else "\r\n".join(lines)
    return text


ROWS = [
    Row("robust-favourites-caption-of-a-megabyte", ("-VF",), pick_first_by_keys,
        launches=[("opener", '"D:\\Data\\a.cto"')], trace=False,
        program_files={"CascaVF.TXT": b"*" + b"c" * (1 << 20) + b"\r\nD:\\Data\\a.cto\r\n"}),
    Row("robust-favourites-file-of-noise", ("-VF",), just_escape, trace=False,
        program_files={"CascaVF.TXT": noise(1 << 20)}),
    Row("robust-ten-thousand-list-lines", ("-VF",), just_escape, trace=False,
        program_files={"CascaVF.TXT": b"*x\r\nD:\\Data\\a.cto\r\n" * 10000}),
    Row("robust-popup-point-far-off-the-screen", ("D:\\Data", "/99999999999*-5"), off_screen_point),
    Row("robust-command-line-of-30000-bytes", ("D:\\" + "a" * 30000,), drive_list_shown),
    Row("robust-unbalanced-quote", (), folder_data_shown, line='"C:\\Cascato\\Cascato.exe" "D:\\Data'),
    Row("robust-quote-inside-the-path", (), drive_list_shown, line='"C:\\Cascato\\Cascato.exe" D:\\Da"ta /5*5'),
    Row("robust-path-of-260-bytes-ending-in-a-5c-trail-byte", ("D:\\" + "p" * 255 + "表",), drive_list_shown),
    Row("robust-forty-folder-levels", ("D:\\Deep" + "\\L" * 40,), drive_list_shown,
        setup=lambda p: put(p, "D:\\Deep" + "\\L" * 40 + "\\x.cto")),
    Row("robust-folder-of-five-thousand-files", ("D:\\Big",), just_escape, trace=False,
        setup=lambda p: [put(p, f"D:\\Big\\f{i:04d}.cto", "") for i in range(5000)]),
    Row("robust-name-of-240-bytes-picked", ("D:\\Long",), pick_first_by_keys,
        launches=[("opener", f'"D:\\Long\\{LONG_NAME}"')], trace=False,
        setup=lambda p: put(p, "D:\\Long\\" + LONG_NAME)),
    Row("robust-double-byte-name-of-170-bytes-picked", ("D:\\Kanji2",), pick_first_by_keys,
        launches=[("opener", f'"D:\\Kanji2\\{KANJI_NAME}"')], trace=False,
        setup=lambda p: put(p, "D:\\Kanji2\\" + KANJI_NAME)),
    Row("robust-clipboard-held-for-a-moment", ("D:\\Data", "/100*300"), copy_while_clipboard_held(300),
        clipboard="D:\\Data\\Sub\\b.cto"),
    Row("robust-clipboard-held-for-long", ("D:\\Data", "/100*300"), copy_while_clipboard_held(5000),
        seconds=60),
    Row("robust-folder-removed-while-open-then-clicked", ("D:\\Vanish\\r1", "/100*300"),
        remove_then_click("D:\\Vanish\\r1\\Gone", "Gone", open_first=("Gone",)), setup=vanish_tree("r1")),
    Row("robust-folder-removed-while-open-then-copied", ("D:\\Vanish\\r2", "/100*300"),
        remove_then_click("D:\\Vanish\\r2\\Gone", "Gone", keys=("shift",), open_first=("Gone",)),
        setup=vanish_tree("r2")),
    Row("robust-folder-removed-while-open-then-tree-copied", ("D:\\Vanish\\r3", "/100*300"),
        remove_then_click("D:\\Vanish\\r3\\Gone", "Gone", keys=("shift", "ctrl"), open_first=("Gone",)),
        setup=vanish_tree("r3")),
    Row("robust-file-removed-after-listing-then-clicked", ("D:\\Vanish\\r4", "/100*300"),
        remove_then_click("D:\\Vanish\\r4\\a.cto", "a.cto"), setup=vanish_files("r4")),
    Row("robust-file-removed-after-listing-then-copied", ("D:\\Vanish\\r5", "/100*300"),
        remove_then_click("D:\\Vanish\\r5\\a.cto", "a.cto", keys=("shift",)), setup=vanish_files("r5")),
    Row("robust-look-alike-beside-its-neighbour-copied", ("D:\\Look", "/100*300"), click_with("cafe.cto", ("shift",)),
        clipboard=look_alike_short_path("D:\\Look"), setup=look_alike_setup("D:\\Look")),
    Row("robust-look-alike-beside-its-neighbour-in-a-tree-copy", ("D:\\LookTop", "/100*300"),
        click_with("Look", ("shift", "ctrl")), setup=look_alike_setup("D:\\LookTop\\Look"),
        clipboard=lambda s: same_lines(["D:\\LookTop\\Look", "D:\\LookTop\\Look\\CAFE.cto",
                                        look_alike_short_path("D:\\LookTop\\Look")(s)])(s)),
    Row("robust-folder-linking-to-itself-tree-copied", ("D:\\LoopTop", "/100*300"), click_with("Loop", ("shift", "ctrl")),
        clipboard=same_lines(["D:\\LoopTop\\Loop", "D:\\LoopTop\\Loop\\x.cto", "D:\\LoopTop\\Loop\\self",
                              "D:\\LoopTop\\Loop\\again"]), setup=loop_setup),
    Row("robust-folder-linking-to-itself-tree-opened", ("D:\\LoopTop", "/100*300"), click_with("Loop", ("ctrl",)),
        launches=[("EXPLORER", "D:\\LoopTop\\Loop")], setup=loop_setup),
    Row("robust-command-line-of-32766-slashes", (), just_escape, trace=False,
        line='"C:\\Cascato\\Cascato.exe" ' + "/" * 32700),
]


def run_row(ctx, row):
    s = ctx.session(row.name, trace=row.trace)
    began = time.monotonic()
    # What the row adds to drive D: and to the program's folder is taken away again afterwards, so
    # that no later scenario sees it.
    data_root = ctx.prefix.unix_path("D:\\")
    entries_before = set(os.listdir(data_root))
    program_files_before = {}
    for name in row.program_files:
        path = os.path.join(ctx.prefix.program_dir, name)
        program_files_before[path] = open(path, "rb").read() if os.path.exists(path) else None
    try:
        with s:
            if row.setup:
                row.setup(ctx.prefix)
            for name, data in row.program_files.items():
                with open(os.path.join(ctx.prefix.program_dir, name), "wb") as f:
                    f.write(data)
            s.start(*row.words, line=row.line)
            row.drive(s, row)
            left = row.seconds - (time.monotonic() - began)
            expect(left > 0, f"the row ran past its bound of {row.seconds} s")
            if s.exit_code is None:
                s.wait_exit(left)
            expect_equal(s.exit_code, 0, "exit code")
            launched = [(l.program, l.parameters.decode("cp932")) for l in
                        (s.wait_launches(len(row.launches)) if row.launches else s.launches())]
            expect_equal(launched, row.launches, "programs started")
            seen = s.clipboard()
            wanted = row.clipboard(s) if callable(row.clipboard) else row.clipboard
            if wanted is None:
                wanted = s.clipboard_sentinel
            expect_equal(seen, harness.cp932(wanted), "clipboard text (CF_TEXT bytes)")
    finally:
        for entry in set(os.listdir(data_root)) - entries_before:
            path = os.path.join(data_root, entry)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path, ignore_errors=True)
            else:
                os.remove(path)
        for path, data in program_files_before.items():
            if data is None:
                if os.path.exists(path):
                    os.remove(path)
            else:
                with open(path, "wb") as f:
                    f.write(data)


def register(scenario):
    for row in ROWS:
        scenario(row.name, row.seconds)(lambda ctx, r=row: run_row(ctx, r))
