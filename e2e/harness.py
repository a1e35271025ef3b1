"""End-to-end harness: the real Cascato.exe under Wine, driven like a person would drive it.

The harness runs inside the environment that e2e/run.sh prepares with tools/wine-env.sh (a fresh
32-bit prefix in WINEPREFIX, or a 64-bit one where Cascato runs under WOW64; an Xvfb display in
DISPLAY; LC_ALL=ja_JP.UTF-8 so that the ANSI code page is 932). Python standard library only.

How it sees the program, always from outside:
- Started programs: the stand-ins of e2e/programs (EXPLORER.EXE and rundll32.exe beside
  Cascato.exe, where ShellExecute looks first; opener.exe, the program associated with ".cto"
  files; tool.exe, a program to pick) write one record each (command line, working folder, arrival
  time) into the log folder C:\\e2e-logs, then show a window that comes to the front.
- The companion: velloran.exe, a hidden window of class "Velloran", logs every 0x8500 message.
- The clipboard: clipboard.exe reads CF_TEXT byte for byte (the X side, read with xclip, has Wine's
  line-end conversion applied).
- Windows such as the about box and the dialog: winspy.exe reads titles and control texts.
- Menus: Wine's own trace of the program's menu calls (WINEDEBUG=+pid,+menu: create, insert,
  modify, remove, enable, destroy, track), replayed into a model of every live menu. The model
  names each item's text, flags and sub-menu, so a gesture can aim at an item by its text.
- Menu geometry: the popup-menu windows are the program's visible override-redirect X windows
  (xdotool, xwininfo). menuprobe.exe measures once per run how this Wine lays out a popup menu
  (border, height of a text row and of a separator); an item's row is then the window's top plus
  the border plus the heights of the items above it. Each window's measured height is checked
  against the model before a row is used, so a wrong layout assumption fails loudly.

Gestures: xdotool moves the pointer and presses buttons and keys through XTEST. The program polls
the button state when the menu loop is idle, so a click lasts (button down, ~150 ms, button up);
a long press lasts more than 720 ms. Every wait for an outcome polls a condition with a bound.

Tab and Backspace in the menu: Wine's menu loop sends no WM_MENUCHAR for them (Windows does), so
the program sees them by the key's state, which it reads while the loop is idle; the scenarios
press them as a person would. The host unit tests cover the WM_MENUCHAR way as well.
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass, field

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tools"))
import gen_texts  # noqa: E402

# Item flags as the menu calls take them.
MF_GRAYED = 0x1
MF_DISABLED = 0x2
MF_POPUP = 0x10
MF_MENUBARBREAK = 0x20
MF_BYPOSITION = 0x400
MF_SEPARATOR = 0x800

# Where things live inside the prefix (Windows names).
PROGRAM_FOLDER = "C:\\Cascato"
LOG_FOLDER = "C:\\e2e-logs"
# A folder in the system folder (Prefix.make_system_fixtures), as the program names it.
SYSTEM_FOLDER = "C:\\windows\\system32"
SYSTEM_FIXTURE_NAME = "cascato-e2e"
SYSTEM_FIXTURE = SYSTEM_FOLDER + "\\" + SYSTEM_FIXTURE_NAME

# The guide's pictures: a user's folders, and the drives of an ordinary PC (letter: label).
GUIDE_HOME = "C:\\Users\\Yuki"
GUIDE_FILES = [
    "Documents\\Budget 2026.xlsx", "Documents\\Meeting notes.txt", "Documents\\Report.docx",
    "Documents\\会議メモ.txt",
    "Documents\\Invoices\\2026-01.pdf", "Documents\\Invoices\\2026-02.pdf",
    "Documents\\Letters\\To the landlord.docx",
    "Documents\\Projects\\Garden\\plan.txt", "Documents\\Projects\\Website\\index.html",
    "Documents\\Projects\\Website\\style.css", "Documents\\Projects\\Kitchen\\quotes.xlsx",
    "Documents\\Projects\\Kitchen\\sketch.png", "Documents\\Projects\\todo.txt",
    "Documents\\Travel\\Kyoto.docx",
]
GUIDE_PHOTO_MONTHS = [f"{year}-{month:02d}" for year in range(2022, 2027) for month in range(1, 13)][8:62]
GUIDE_TOOL = "resize.exe"
GUIDE_DRIVES = {"d": "Data", "e": "Backup"}


class HarnessError(Exception):
    """The harness could not do what a scenario asked (not a finding about the program)."""


class CheckFailed(Exception):
    """A scenario's expectation about the program did not hold."""


class TraceNotUnderstood(HarnessError):
    """A line of Wine's menu trace, or of a test program's output or record, that the harness cannot
    read. A Wine or a test program that writes differently stops the scenario at once with the
    line, instead of leaving it waiting for something it would never recognise."""

    def __init__(self, line, source):
        super().__init__(f"trace not understood: {line!r} (in {source})")
        self.line = line


def wait_for(what, predicate, timeout, interval=0.05):
    """Polls predicate until it returns a true value (returned) or timeout seconds pass; the
    failure names the last value the predicate gave."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out after {timeout:.1f} s waiting for {what} (last seen: {value!r})")
        time.sleep(interval)


def key_values(line, source, keys, optional=()):
    """The fields of a line "key=value key=value ...": every key of `keys` must be there, and no
    key outside `keys` and `optional`."""
    fields = {}
    for word in line.split():
        key, sep, value = word.partition("=")
        if not sep or key in fields or (key not in keys and key not in optional):
            raise TraceNotUnderstood(line, source)
        fields[key] = value
    if any(key not in fields for key in keys):
        raise TraceNotUnderstood(line, source)
    return fields


def numbers(fields, line, source):
    """The values of `fields` as whole numbers."""
    try:
        return {key: int(value) for key, value in fields.items()}
    except ValueError:
        raise TraceNotUnderstood(line, source) from None


def run(cmd, timeout=30, check=True, env=None, capture=True, cwd=None):
    result = subprocess.run(cmd, timeout=timeout, env=env, cwd=cwd, stdout=subprocess.PIPE if capture else None,
                            stderr=subprocess.PIPE if capture else None)
    if check and result.returncode != 0:
        raise HarnessError(f"{cmd[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace')[-400:]}")
    return result


def cp932(text):
    return text.encode("cp932")


def read_texts():
    """The program's texts by name, from the one file they live in (res/texts.txt), read as the
    build reads them (tools/gen_texts.py)."""
    strings, consts = gen_texts.read(os.path.join(REPO, "res", "texts.txt"))
    return {name.split()[-1]: text for name, text in strings + consts}


TEXTS = read_texts()


# ---------------------------------------------------------------------------------------------
# The prefix: program folder, fixture drives, associations, drive types.

@dataclass
class Layout:
    """Measured popup-menu layout of this Wine session (pixels)."""
    border: int
    text_row: int
    separator_row: int


class Prefix:
    def __init__(self, work, cascato_exe, programs):
        self.work = os.path.abspath(work)
        self.prefix = os.environ["WINEPREFIX"]
        self.cascato_exe = cascato_exe
        self.programs = programs
        self.drive_c = os.path.join(self.prefix, "drive_c")
        self.program_dir = os.path.join(self.drive_c, "Cascato")
        self.log_dir = os.path.join(self.drive_c, "e2e-logs")
        self.fixtures = os.path.join(self.work, "fixtures")
        self.screens = os.path.join(self.work, "screenshots")
        self.layout = None

    def unix_path(self, windows_path):
        """The Unix file behind a path on C: or on one of the fixture drives."""
        drive, rest = windows_path[0].lower(), windows_path[3:].replace("\\", "/")
        return os.path.join(self.prefix, "dosdevices", drive + ":", rest)

    def wine_env(self, trace=False):
        env = dict(os.environ)
        env["CASCATO_E2E_LOG"] = LOG_FOLDER
        env["CASCATO_E2E_LINGER"] = env.get("CASCATO_E2E_LINGER", "8000")
        env["WINEDEBUG"] = "+pid,+menu" if trace else "-all"
        return env

    def setup(self):
        os.makedirs(self.program_dir, exist_ok=True)
        os.makedirs(self.log_dir, exist_ok=True)
        os.makedirs(self.screens, exist_ok=True)
        shutil.copy(self.cascato_exe, os.path.join(self.program_dir, "Cascato.exe"))
        for name in ("EXPLORER.EXE", "rundll32.exe", "opener.exe", "velloran.exe", "backdrop.exe", "clipboard.exe",
                     "winspy.exe", "menuprobe.exe", "one_menu.exe", "raw_launch.exe", "iconprobe.exe"):
            shutil.copy(os.path.join(self.programs, name), self.program_dir)
        self.make_fixtures()
        self.make_system_fixtures()
        dos = os.path.join(self.prefix, "dosdevices")
        # Drive Z: (the Unix root) would show a label that depends on the machine; the tests
        # reach everything through C: and the fixture drives.
        if os.path.lexists(os.path.join(dos, "z:")):
            os.remove(os.path.join(dos, "z:"))
        for letter, target in (("a", "floppy"), ("d", "data"), ("g", "cdrom")):
            link = os.path.join(dos, letter + ":")
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(os.path.join(self.fixtures, target), link)
        opener = PROGRAM_FOLDER.replace("\\", "\\\\") + "\\\\opener.exe"
        reg = "\r\n".join([
            "REGEDIT4",
            "",
            "[HKEY_CLASSES_ROOT\\.cto]",
            '@="cascato.e2e"',
            "",
            "[HKEY_CLASSES_ROOT\\cascato.e2e\\shell\\open\\command]",
            f'@="\\"{opener}\\" \\"%1\\""',
            "",
            "[HKEY_CLASSES_ROOT\\.hlp]",
            '@="cascato.e2e"',
            "",
            "[HKEY_CLASSES_ROOT\\.txt]",
            '@="cascato.e2e"',
            "",
            "[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]",
            '"a:"="floppy"',
            '"g:"="cdrom"',
            "",
        ])
        reg_file = os.path.join(self.drive_c, "e2e.reg")
        with open(reg_file, "w", newline="") as f:
            f.write(reg)
        run(["wine", "regedit", "/S", "C:\\e2e.reg"], timeout=60, env=self.wine_env(), cwd=self.drive_c)
        if self.wow64:
            # In a 64-bit prefix regedit writes the registry's 32-bit view; the mount manager, a
            # 64-bit program, reads the drive types from the other one.
            run(["wine", "reg", "import", "C:\\e2e.reg", "/reg:64"], timeout=60, env=self.wine_env(),
                cwd=self.drive_c)
        self.stop_wine()
        self.layout = self.measure_layout()

    def make_fixtures(self):
        """The drives the scenarios browse. Every file holds a sentinel text of its own name."""
        if os.path.exists(self.fixtures):
            shutil.rmtree(self.fixtures)
        data = os.path.join(self.fixtures, "data")

        def put(rel, text=None):
            path = os.path.join(data, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text if text is not None else f"sentinel {rel}\n")

        put("Data/a.cto")
        put("Data/x.abc")
        put("Data/Sub/b.cto")
        put("Data/Sub/c.cto")
        put("Data/Other/note.cto")
        put("Data/Other/Inner/deep.cto")
        os.makedirs(os.path.join(data, "Data/Other/Inner/Empty"))
        # A folder whose name ends in a double-byte character with the trail byte 0x5C
        # (表 is 0x95 0x5C in code page 932), with a file of such a name in it.
        put("Kanji/ソフト表/表.cto")
        os.makedirs(os.path.join(data, "Tools"))
        shutil.copy(os.path.join(self.programs, "tool.exe"), os.path.join(data, "Tools", "tool.exe"))
        for i in range(60):
            os.makedirs(os.path.join(data, "Many", f"folder{i:02d}"))
        put("Many/folder05/inner.cto")
        with open(os.path.join(data, ".windows-label"), "w") as f:
            f.write("E2E DATA\n")
        os.makedirs(os.path.join(self.fixtures, "floppy"))
        os.makedirs(os.path.join(self.fixtures, "cdrom"))
        self.make_guide_fixtures()

    def make_guide_fixtures(self):
        """What the guide's pictures show: a user's folders on C: (GUIDE_HOME) as a person keeps
        them, and two drives with ordinary labels for the drive list (see guide_drives)."""
        # Under the prefix's own "users" folder: a second "Users" beside it would make C:\Users
        # name two folders.
        home = os.path.join(self.drive_c, "users", GUIDE_HOME.split("\\")[-1])
        if os.path.exists(home):
            shutil.rmtree(home)
        for rel in GUIDE_FILES:
            path = os.path.join(home, rel.replace("\\", "/"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(f"sentinel {rel}\n")
        for month in GUIDE_PHOTO_MONTHS:
            os.makedirs(os.path.join(home, "Pictures", month))
        tools = os.path.join(home, "Tools")
        os.makedirs(tools)
        shutil.copy(os.path.join(self.programs, "tool.exe"), os.path.join(tools, GUIDE_TOOL))
        for drive, label in GUIDE_DRIVES.items():
            folder = os.path.join(self.fixtures, "guide-" + drive)
            os.makedirs(folder)
            with open(os.path.join(folder, ".windows-label"), "w") as f:
                f.write(label + "\n")

    @contextlib.contextmanager
    def guide_drives(self):
        """For the Wine sessions started inside: the drive list of an ordinary PC. C: labelled
        "Windows", D: and E: the guide's drives, G: the CD-ROM drive, no floppy drive. The test
        drives come back afterwards. Wine reads the drives and labels as a session starts, and
        every session ends with its scenario."""
        dos = os.path.join(self.prefix, "dosdevices")
        label_c = os.path.join(self.drive_c, ".windows-label")
        moved = {"a": os.path.join(self.fixtures, "floppy"), "d": os.path.join(self.fixtures, "data")}
        try:
            with open(label_c, "w") as f:
                f.write("Windows\n")
            for letter in moved:
                os.remove(os.path.join(dos, letter + ":"))
            for letter in GUIDE_DRIVES:
                os.symlink(os.path.join(self.fixtures, "guide-" + letter), os.path.join(dos, letter + ":"))
            yield
        finally:
            self.stop_wine()
            for letter in GUIDE_DRIVES:
                if os.path.lexists(os.path.join(dos, letter + ":")):
                    os.remove(os.path.join(dos, letter + ":"))
            for letter, target in moved.items():
                if not os.path.lexists(os.path.join(dos, letter + ":")):
                    os.symlink(target, os.path.join(dos, letter + ":"))
            if os.path.exists(label_c):
                os.remove(label_c)

    @property
    def wow64(self):
        """A 64-bit prefix: Cascato, a 32-bit program, runs under WOW64 there."""
        return os.environ.get("WINEARCH") == "win64"

    def make_system_fixtures(self):
        """A folder of the system folder, SYSTEM_FIXTURE: in the real system folder (system32 on
        disk) a document and a program; in a 64-bit prefix a folder of that name in syswow64 as
        well, holding another file, which a 32-bit program sees there unless it asks for the real
        folder. Both prefixes get the real one, so the scenarios read the same in each."""
        real = os.path.join(self.drive_c, "windows", "system32", SYSTEM_FIXTURE_NAME)
        shutil.rmtree(real, ignore_errors=True)
        os.makedirs(real)
        with open(os.path.join(real, "native.cto"), "w") as f:
            f.write("sentinel native.cto\n")
        shutil.copy(os.path.join(self.programs, "tool.exe"), os.path.join(real, "tool.exe"))
        if self.wow64:
            copy = os.path.join(self.drive_c, "windows", "syswow64", SYSTEM_FIXTURE_NAME)
            shutil.rmtree(copy, ignore_errors=True)
            os.makedirs(copy)
            with open(os.path.join(copy, "wow64.cto"), "w") as f:
                f.write("sentinel wow64.cto\n")

    def stop_wine(self):
        run(["wineserver", "-k"], check=False, env=self.wine_env())
        run(["wineserver", "-w"], check=False, timeout=60, env=self.wine_env())

    def measure_layout(self):
        out = run(["wine", PROGRAM_FOLDER + "\\menuprobe.exe"], timeout=60, env=self.wine_env(),
                  cwd=self.program_dir).stdout.decode()
        window, items = parse_menuprobe(out)
        border = items[0][1][1] - window[1]
        text_rows = {r[3] - r[1] for kind, r in items if kind == "text"}
        separator_rows = {r[3] - r[1] for kind, r in items if kind == "separator"}
        if len(text_rows) != 1 or len(separator_rows) != 1:
            raise HarnessError(f"menu rows of unequal height: {out!r}")
        layout = Layout(border, text_rows.pop(), separator_rows.pop())
        total = 2 * border + sum(layout.text_row if k == "text" else layout.separator_row for k, _ in items)
        if total != window[3] - window[1]:
            raise HarnessError(f"menuprobe rows do not add up to the window height: {out!r}")
        self.stop_wine()
        return layout


def hung_drive(prefix, letter):
    """Drive `letter` whose volume label is a pipe nobody writes. Returns the folder and the link,
    for the clean-up. Added while the Wine session runs, the drive is unknown to Wine's mount
    manager, so a volume query of it fails at once instead of blocking (see the scenario
    drive-that-never-answers-does-not-hold-up-the-drive-list)."""
    folder = os.path.join(prefix.fixtures, "hung")
    os.makedirs(folder, exist_ok=True)
    label = os.path.join(folder, ".windows-label")
    if not os.path.exists(label):
        os.mkfifo(label)
    link = os.path.join(prefix.prefix, "dosdevices", letter.lower() + ":")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(folder, link)
    return folder, link


# ---------------------------------------------------------------------------------------------
# Wine's menu trace, replayed.

@dataclass
class Item:
    flags: int
    ident: int          # the id, or the sub-menu handle for an item with MF_POPUP
    text: str           # None for a separator
    checked: bool = False

    @property
    def popup(self):
        return bool(self.flags & MF_POPUP)

    @property
    def separator(self):
        return bool(self.flags & MF_SEPARATOR)

    @property
    def grayed(self):
        return bool(self.flags & MF_GRAYED)


@dataclass
class Pass:
    root: int
    x: int
    y: int
    flags: int


def decode_debugstr(s):
    """Decodes Wine's L"..." rendering of a text; None for a pointer that was no text."""
    if not s.startswith('L"'):
        return None
    body = s[2:]
    if body.endswith('"'):
        body = body[:-1]
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n in "0123456789abcdefABCDEF" and i + 5 <= len(body) and re.fullmatch(r"[0-9a-fA-F]{4}", body[i + 1:i + 5]):
                out.append(chr(int(body[i + 1:i + 5], 16)))
                i += 5
                continue
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


_LINE = re.compile(r"^([0-9a-f]+):([0-9a-f]+):trace:menu:(\S+) ?(.*)$")
_HEX = r"(?:0x)?[0-9a-fA-F]+"


def _h(text):
    return int(text, 16)


class MenuTrace:
    """Replays the menu calls of one process from the trace file as they come in.

    Every line of the menu channel names a call the harness knows: one of CALLS, whose lines must
    have one of the forms listed for it, or one of PASSING, which say nothing about the menus'
    items. A call in neither table (a Wine that traces differently, or a program that changes its
    menus by a call the replay does not read), any other form of a known call, a menu line without
    its pid and thread, a checked item drawn without its text and a menu tracked that the trace
    never created raise TraceNotUnderstood. Lines of other channels pass by."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.pending = b""
        self.menus = {}       # per pid: handle -> [Item]
        self.passes = {}      # per pid: [Pass]
        self.pid = None       # the pid that tracks popup menus: the program
        self.checked_draws = {}   # per pid: texts of the items drawn with a check mark, in order

    def update(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                chunk = f.read()
        except FileNotFoundError:
            return
        self.offset += len(chunk)
        data = self.pending + chunk
        lines = data.split(b"\n")
        self.pending = lines.pop()
        for raw in lines:
            self.line(raw.decode("utf-8", errors="replace").rstrip("\r"))

    def line(self, line):
        m = _LINE.match(line)
        if not m:
            if "trace:menu:" in line:
                raise TraceNotUnderstood(line, "Wine's menu trace")
            return
        pid, call, rest = m.group(1), m.group(3), m.group(4)
        if call in self.PASSING:
            return
        forms = self.CALLS.get(call)
        if forms is None:
            raise TraceNotUnderstood(line, f"Wine's menu trace: {call} is a menu call the harness's table does not know")
        menus = self.menus.setdefault(pid, {})
        for pattern, replay in forms:
            h = re.fullmatch(pattern, rest)
            if h:
                if replay is None or replay(self, pid, menus, *h.groups()) is not False:
                    return
                break
        raise TraceNotUnderstood(line, "Wine's menu trace")

    def _create(self, pid, menus, handle):
        menus[_h(handle)] = []

    def _insert(self, pid, menus, handle, pos, flags, ident, text):
        items = menus.setdefault(_h(handle), [])
        pos, flags = int(pos), _h(flags)
        item = Item(flags & ~MF_BYPOSITION, _h(ident), decode_debugstr(text))
        if pos < 0 or pos >= len(items) or not flags & MF_BYPOSITION:
            items.append(item)
        else:
            items.insert(pos, item)

    def _modify(self, pid, menus, handle, pos, flags, ident, text):
        items = menus.setdefault(_h(handle), [])
        pos, flags = int(pos), _h(flags)
        if flags & MF_BYPOSITION and 0 <= pos < len(items):
            old = items[pos]
            new = Item(flags & ~MF_BYPOSITION, _h(ident), decode_debugstr(text), old.checked)
            if old.popup and not new.popup:
                # A modify without MF_POPUP keeps the item's sub-menu.
                new.flags |= MF_POPUP
                new.ident = old.ident
            items[pos] = new

    def _remove(self, pid, menus, handle, pos, flags):
        items = menus.setdefault(_h(handle), [])
        pos = _h(pos)
        if _h(flags) & MF_BYPOSITION and 0 <= pos < len(items):
            del items[pos]

    def _enable(self, pid, menus, handle, pos, flags):
        items = menus.setdefault(_h(handle), [])
        pos, flags = _h(pos), _h(flags)
        if flags & MF_BYPOSITION and 0 <= pos < len(items):
            items[pos].flags = (items[pos].flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED))

    def _destroy(self, pid, menus, handle):
        menus.pop(_h(handle), None)

    def _draw(self, pid, menus, state, text):
        # The system draws a picked item with its check mark: "State=...check...".
        if state and "check" in state:
            if text is None:
                return False  # a pick the harness could not name
            self.checked_draws.setdefault(pid, []).append(decode_debugstr(text))

    def _track(self, pid, menus, handle, flags, x, y):
        if _h(handle) not in menus:
            return False  # the calls that made the menu were not in a form the replay reads
        self.passes.setdefault(pid, []).append(Pass(_h(handle), int(x), int(y), _h(flags)))
        if self.pid is None:
            self.pid = pid

    # call -> [(form of the text after the call's name, replay or None)], the first that matches
    CALLS = {
        "create_menu": [(r"return (0x[0-9a-f]+)", _create)],
        "InsertMenuW": [(rf"hMenu ({_HEX}), pos (-?\d+), flags ([0-9a-f]+), id ([0-9a-f]+), str (.*)", _insert)],
        "ModifyMenuW": [(rf"({_HEX}) (-?\d+) ([0-9a-f]+) ([0-9a-f]+) (.*)", _modify)],
        # Wine prints position 0 as "id=0", every other one with "0x".
        "NtUserRemoveMenu": [(r"\(menu=(0x[0-9a-f]+) id=((?:0x)?[0-9a-f]+) flags=([0-9a-f]+)\)", _remove)],
        "NtUserEnableMenuItem": [(r"\((0x[0-9a-f]+), ([0-9a-f]+), ([0-9a-f]+)\)", _enable)],
        "NtUserDestroyMenu": [(r"\((0x[0-9a-f]+)\)", _destroy), (r"\(\(nil\)\)", None)],
        "draw_menu_item": [
            (r"\{ ID=0x[0-9a-f]+(?:, Sub=0x[0-9a-f]+)?(?:, fType=[a-z]+)?(?:, State=([a-z]+))?"
             r"(?:, Text=(L\".*\"(?:\.\.\.)?))?\s*\}", _draw),
            (r"rect=\(-?\d+,-?\d+\)-\(-?\d+,-?\d+\)", None)],
        "NtUserTrackPopupMenuEx": [(r"hmenu (0x[0-9a-f]+) flags ([0-9a-f]+) \((-?\d+),(-?\d+)\) .*", _track)],
    }

    # The other calls of the menu channel that the scenarios' traces show, each known to say nothing
    # the replay needs (their lines pass by, whatever their text). A call found in a trace that is
    # in neither table stops the run: read what it does to a menu, then add it to one of them.
    PASSING = frozenset({
        # Wine's own steps inside the calls of CALLS (an item's fields set, an item made, measured)
        "set_menu_item_info", "insert_menu_item", "calc_menu_item_size",
        # reads of a menu, which change nothing
        "GetMenuStringA", "get_menu_info", "get_menu_item_info", "get_menu_item_count", "get_menu_state",
        "NtUserGetMenuItemRect",
        # a window's system menu (other windows, dialogs), made and read apart from the program's menus
        "get_sys_menu", "copy_sys_popup", "LoadMenuIndirectW", "NtUserThunkedMenuInfo",
        "NtUserSetMenuDefaultItem",
        # drawing and showing the popup windows
        "draw_popup_menu", "popup_menu_window_proc", "show_popup", "init_popup", "show_sub_popup",
        "hide_sub_popups",
        # the menu loop: tracking, the highlight, the buttons and keys it handles, the pick it carries out
        "init_tracking", "track_menu", "exit_tracking", "switch_tracking", "select_item", "move_selection",
        "menu_button_down", "menu_button_up", "menu_right_key", "exec_focused_item",
    })

    def program_passes(self):
        self.update()
        return self.passes.get(self.pid, []) if self.pid else []

    def items(self, handle):
        self.update()
        return list(self.menus.get(self.pid, {}).get(handle, []))

    def texts(self, handle):
        return [None if i.separator else i.text for i in self.items(handle)]

    def check_marks_drawn(self, text):
        self.update()
        return self.checked_draws.get(self.pid, []).count(text)


# ---------------------------------------------------------------------------------------------
# Outcomes read from outside.

@dataclass
class Launch:
    program: str
    pid: int
    time_ms: int
    command_line: bytes
    folder: bytes
    show: int

    @property
    def parameters(self):
        """The command line after the program's own name (quoted or not) and one blank."""
        line = self.command_line
        if line.startswith(b'"'):
            end = line.find(b'"', 1)
            rest = line[end + 1:] if end >= 0 else b""
        else:
            end = line.find(b" ")
            rest = line[end:] if end >= 0 else b""
        return rest[1:] if rest.startswith(b" ") else rest

    def text(self):
        return f"{self.program} {self.parameters.decode('cp932', errors='replace')!r} in {self.folder.decode('cp932', errors='replace')!r}"


LAUNCH_KEYS = ("program", "pid", "time_ms", "show", "cmdline_hex", "cwd_hex")


def parse_record(text, source, keys, optional=()):
    """A record file of a test program (record.h): one "key=value" a line, every key of `keys`
    once, and no other but those of `optional`."""
    fields = {}
    for line in text.splitlines():
        one = key_values(line, source, (), keys + optional)
        if not one or set(one) & set(fields):
            raise TraceNotUnderstood(line, source)
        fields.update(one)
    missing = [key for key in keys if key not in fields]
    if missing:
        raise TraceNotUnderstood(f"{text!r} without {', '.join(missing)}", source)
    return fields


def parse_launch(text, source):
    fields = parse_record(text, source, LAUNCH_KEYS)
    try:
        return Launch(fields["program"], int(fields["pid"]), int(fields["time_ms"]),
                      bytes.fromhex(fields["cmdline_hex"]), bytes.fromhex(fields["cwd_hex"]), int(fields["show"]))
    except ValueError:
        raise TraceNotUnderstood(text, source) from None


def read_launches(log_dir):
    launches = []
    for name in sorted(os.listdir(log_dir)):
        if not (name.startswith("launch-") and name.endswith(".rec")):
            continue
        with open(os.path.join(log_dir, name), "rb") as f:
            launches.append(parse_launch(f.read().decode("ascii", errors="replace"), name))
    launches.sort(key=lambda l: l.time_ms)
    return launches


def parse_companion_line(line):
    """(time in ms, wParam, lParam) of a line of velloran.log."""
    fields = numbers(key_values(line, "velloran.log", ("time_ms", "wparam", "lparam")), line, "velloran.log")
    return fields["time_ms"], fields["wparam"], fields["lparam"]


def read_companion_messages(log_dir):
    try:
        with open(os.path.join(log_dir, "velloran.log")) as f:
            return [parse_companion_line(line) for line in f.read().splitlines()]
    except FileNotFoundError:
        return []


@dataclass
class Window:
    handle: int
    pid: int
    cls: str
    title: bytes
    rect: tuple = (0, 0, 0, 0)                      # left, top, right, bottom
    children: list = field(default_factory=list)   # (id, class, text bytes)

    def child_text(self, ident):
        for cid, _, text in self.children:
            if cid == ident:
                return text
        return None


def _winspy_fields(line, keys):
    words = line.split(" ", 2)
    if len(words) < 3 or not words[1].isdigit():
        raise TraceNotUnderstood(line, "winspy.exe")
    return int(words[1]), key_values(words[2], "winspy.exe", keys)


def parse_winspy(out):
    """The windows winspy.exe lists, each with its child controls."""
    windows = []
    for line in out.decode("ascii", errors="replace").splitlines():
        try:
            if line.startswith("window "):
                handle, f = _winspy_fields(line, ("pid", "class", "visible", "rect", "title_hex"))
                rect = tuple(int(v) for v in f["rect"].split(","))
                if len(rect) != 4:
                    raise ValueError(rect)
                windows.append(Window(handle, int(f["pid"]), f["class"], bytes.fromhex(f["title_hex"]), rect))
            elif line.startswith("child ") and windows:
                _, f = _winspy_fields(line, ("id", "class", "visible", "text_hex"))
                windows[-1].children.append((int(f["id"]), f["class"], bytes.fromhex(f["text_hex"])))
            else:
                raise TraceNotUnderstood(line, "winspy.exe")
        except ValueError:
            raise TraceNotUnderstood(line, "winspy.exe") from None
    return windows


def parse_clipboard(out):
    """The CF_TEXT bytes clipboard.exe get reports, or None when the clipboard holds no text."""
    lines = out.decode("ascii", errors="replace").splitlines()
    if lines == ["none"]:
        return None
    if len(lines) == 2 and lines[0].startswith("text_hex=") and lines[1].startswith("size="):
        try:
            text = bytes.fromhex(key_values(lines[0], "clipboard.exe", ("text_hex",))["text_hex"])
            numbers(key_values(lines[1], "clipboard.exe", ("size",)), lines[1], "clipboard.exe")
            return text
        except ValueError:
            pass
    raise TraceNotUnderstood(" | ".join(lines), "clipboard.exe")


ICON_KEYS = ("size", "id", "created", "width", "height", "drawn", "blue")


def parse_iconprobe(out):
    """{size: fields} of the icons iconprobe.exe drew; its "error ..." lines are left to the check
    of the sizes answered."""
    seen = {}
    for line in out.splitlines():
        if line.startswith("icon "):
            fields = numbers(key_values(line[5:], "iconprobe.exe", ICON_KEYS), line, "iconprobe.exe")
            seen[fields["size"]] = fields
        elif not line.startswith("error "):
            raise TraceNotUnderstood(line, "iconprobe.exe")
    return seen


def parse_shortnames(out):
    """{name: short name} of the lines "name<TAB>short name" (UTF-8) shortnames.exe prints."""
    names = {}
    for line in out.decode("utf-8", errors="replace").splitlines():
        name, tab, alternate = line.partition("\t")
        if not tab or not name or "\t" in alternate:
            raise TraceNotUnderstood(line, "shortnames.exe")
        names[name] = alternate
    return names


def parse_menuprobe(out):
    """The window rectangle and the (kind, rectangle) of every item that menuprobe.exe measured."""
    window, items = None, []
    for line in out.splitlines():
        parts = line.split()
        try:
            if parts and parts[0] == "window" and len(parts) == 5:
                window = [int(v) for v in parts[1:5]]
            elif parts and parts[0] == "item" and len(parts) == 7 and parts[2] in ("text", "separator"):
                items.append((parts[2], [int(v) for v in parts[3:7]]))
            elif not (parts and parts[0] == "metrics"):
                raise TraceNotUnderstood(line, "menuprobe.exe")
        except ValueError:
            raise TraceNotUnderstood(line, "menuprobe.exe") from None
    if not window or not items:
        raise HarnessError(f"menuprobe gave no layout: {out!r}")
    return window, items


# ---------------------------------------------------------------------------------------------
# X side: menu windows and input.

def x_windows_of(classname):
    """(id, x, y, width, height, override_redirect) of the visible X windows of a program."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", f"^{re.escape(classname)}$"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10).stdout.decode()
    result = []
    for wid in out.split():
        info = subprocess.run(["xwininfo", "-id", wid], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=10).stdout.decode()
        if "Map State: IsViewable" not in info:
            continue
        def num(label):
            m = re.search(label + r":\s+(-?\d+)", info)
            return int(m.group(1)) if m else 0
        result.append((int(wid), num("Absolute upper-left X"), num("Absolute upper-left Y"), num("Width"),
                       num("Height"), "Override Redirect State: yes" in info))
    return result


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


KEY_NAMES = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L", "F1": "F1", "F2": "F2", "F3": "F3",
             "F4": "F4", "Escape": "Escape", "Return": "Return", "space": "space", "Home": "Home",
             "Down": "Down", "Up": "Up", "Right": "Right", "Left": "Left", "muhenkan": "Muhenkan"}

CLICK_HOLD = 0.15        # a click the program's polling sees (at least; see Session.click)
LONG_HOLD = 1.2          # more than the 720 ms of a long press
GESTURE_GAP = 0.12       # between two gestures, as a hand would pause


# ---------------------------------------------------------------------------------------------
# A program's start timed to its menu on the screen: the start-up benchmark (e2e/harness_bench.py)
# and the scenarios that hold the program to its floor. The Wine session stays up between runs
# (the backdrop keeps it).

def first_visible_window(classname):
    """The first visible X window of a program, or None. Cheaper than x_windows_of, for polling."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", f"^{classname}$"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10).stdout.split()
    return out[0] if out else None


def start_backdrop(prefix):
    """The backdrop window, which boots the Wine session and keeps it up between programs."""
    ready = os.path.join(prefix.log_dir, "backdrop-ready.rec")
    if os.path.exists(ready):
        os.remove(ready)
    subprocess.Popen(["wine", PROGRAM_FOLDER + "\\backdrop.exe"], env=prefix.wine_env(), cwd=prefix.program_dir,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the backdrop", lambda: os.path.exists(ready), 60)


def one_run(prefix, exe, words, bound=120, size=None):
    """Seconds from spawning `wine exe words` to its popup menu on the screen; with `size` (a list),
    the menu window's size (xdotool's "Geometry: WxH") is appended to it."""
    classname = exe.lower()
    env = prefix.wine_env()
    xdo("mousemove", "100", "300")
    began = time.monotonic()
    proc = subprocess.Popen(["wine", PROGRAM_FOLDER + "\\" + exe, *words], env=env, cwd=prefix.program_dir,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while time.monotonic() - began < bound:
        window = first_visible_window(classname)
        if window:
            shown = time.monotonic() - began
            if size is not None:
                out = subprocess.run(["xdotool", "getwindowgeometry", window], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, timeout=10).stdout.decode(errors="replace")
                size.extend(line.split()[-1] for line in out.splitlines() if "Geometry:" in line)
            break
        if proc.poll() is not None:
            break
        time.sleep(0.002)
    # End the run: Escape on the menu (the pointer on its root), once for a sub-menu the pointer
    # may have opened and once for the root.
    xdo("mousemove", "110", "300")
    for _ in range(4):
        xdo("key", "Escape")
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
        raise HarnessError(f"{exe} {' '.join(words)}: no menu within {bound} s")
    return shown


# ---------------------------------------------------------------------------------------------
# One scenario's run of the program.

class Session:
    def __init__(self, prefix, name, trace=True, companion=True):
        self.p = prefix
        self.name = name
        self.trace_on = trace
        self.companion = companion
        self.proc = None
        self.exit_code = None
        self.trace_path = os.path.join(prefix.work, f"trace-{name}.txt")
        self.trace = MenuTrace(self.trace_path)
        self.opened = []          # the sub-menus opened by hovering, from the root on
        self.pointer_on = None    # (root, depth, text) of the item under the pointer
        self.held = []
        self.helpers = []         # other programs the scenario started, ended with the session

    # -- setting up ---------------------------------------------------------------------------

    def write_program_file(self, name, lines, eol="\r\n"):
        """A list file beside Cascato.exe, written in code page 932."""
        with open(os.path.join(self.p.program_dir, name), "wb") as f:
            f.write(cp932(eol.join(lines) + (eol if lines else "")))

    def remove_program_file(self, name):
        try:
            os.remove(os.path.join(self.p.program_dir, name))
        except FileNotFoundError:
            pass

    def start(self, *words, clipboard_sentinel="e2e clipboard sentinel", line=None, before_program=None,
              exe=None):
        """Starts Cascato.exe with the words as its arguments; with `line`, with that whole command
        line byte for byte instead (through raw_launch.exe, which Wine's quoting cannot touch).
        `before_program` is called with the Wine session up, just before the program starts.
        `exe` names another copy of the program to start (a Windows path)."""
        for name in os.listdir(self.p.log_dir):
            os.remove(os.path.join(self.p.log_dir, name))
        env = self.p.wine_env()
        # The backdrop also boots the Wine session, so that the program's start does not pay for it.
        helpers = [("backdrop", "the desktop backdrop")]
        if self.companion:
            helpers.append(("velloran", "the companion window"))
        for program, what in helpers:
            subprocess.Popen(["wine", PROGRAM_FOLDER + "\\" + program + ".exe"], env=env, cwd=self.p.program_dir,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            ready = os.path.join(self.p.log_dir, program + "-ready.rec")
            wait_for(what, lambda: os.path.exists(ready), 30)
        if clipboard_sentinel is not None:
            self.clipboard_sentinel = clipboard_sentinel
            self.set_clipboard(clipboard_sentinel)
        if before_program is not None:
            before_program()  # with the Wine session up, just before the program starts
        xdo("mousemove", "500", "700")
        self.trace_file = open(self.trace_path, "wb")
        env = self.p.wine_env(trace=self.trace_on)
        exe = exe or PROGRAM_FOLDER + "\\Cascato.exe"
        command = ["wine", exe, *words]
        if line is not None:
            env["WINE_ENV_APPLICATION"] = exe
            env["WINE_ENV_COMMAND_LINE"] = line
            command = ["wine", PROGRAM_FOLDER + "\\raw_launch.exe"]
        self.proc = subprocess.Popen(command, env=env, cwd=self.p.program_dir,
                                     stdout=subprocess.DEVNULL, stderr=self.trace_file)
        self.started = time.monotonic()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        self.finish(failed=kind is not None)
        return False

    def finish(self, failed=False):
        """Ends whatever still runs: helper programs of the scenario, held keys and buttons, the
        Wine session. After a failure it first keeps a picture of the screen. The end of every
        `with Session(...)` block."""
        if failed:
            try:
                self.screenshot("failed-" + self.name)
            except Exception:
                pass
        for helper in self.helpers:
            if helper.poll() is None:
                helper.kill()
        for key in reversed(self.held):
            try:
                xdo("keyup", KEY_NAMES.get(key, key))
            except Exception:
                pass
        self.held = []
        for button in ("1", "3"):
            try:
                xdo("mouseup", button)
            except Exception:
                pass
        self.p.stop_wine()
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
        if self.proc:
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        if hasattr(self, "trace_file"):
            self.trace_file.close()

    # -- the menu -----------------------------------------------------------------------------

    def menu_windows(self):
        return sorted([w for w in x_windows_of("cascato.exe") if w[5]], key=lambda w: w[1])

    def passes(self):
        return self.trace.program_passes()

    def wait_menu(self, passes=1, timeout=30):
        """Waits until the program shows the root menu of its pass number `passes` on the screen."""
        def shown():
            if len(self.passes()) < passes:
                return None
            windows = self.menu_windows()
            if len(windows) != 1:
                return None
            return self.check_window_height(windows[0], self.root(), quiet=True) and windows[0]
        self.opened = []
        try:
            return wait_for(f"root menu of pass {passes}", shown, timeout)
        except CheckFailed:
            if self.proc.poll() is not None:
                raise CheckFailed(f"the program ended (exit code {self.proc.returncode}) before showing menu {passes}")
            raise

    def root(self):
        passes = self.passes()
        if not passes:
            raise HarnessError("no menu tracked yet")
        return passes[-1].root

    def menu_at(self, depth):
        """The menu handle shown at a depth (0: the root), following the opened items."""
        handle = self.root()
        for d in range(depth):
            handle = self.opened[d]
        return handle

    def items(self, depth=0):
        return self.trace.items(self.menu_at(depth))

    def texts(self, depth=0):
        return self.trace.texts(self.menu_at(depth))

    def rows_height(self, items):
        lay = self.p.layout
        columns, height = [], 0
        for item in items:
            if item.flags & MF_MENUBARBREAK and height:
                columns.append(height)
                height = 0
            height += lay.separator_row if item.separator else lay.text_row
        columns.append(height)
        return 2 * lay.border + max(columns)

    def check_window_height(self, window, handle, quiet=False):
        expected = self.rows_height(self.trace.items(handle))
        if window[4] != expected:
            if quiet:
                return False
            raise HarnessError(f"menu window is {window[4]} px high, the traced items need {expected} px: "
                               f"{self.trace.texts(handle)}")
        return True

    def find(self, text, depth):
        items = self.items(depth)
        for index, item in enumerate(items):
            if item.text == text:
                return index, item
        raise CheckFailed(f"no item {text!r} in the menu at depth {depth}: {[i.text for i in items]}")

    def item_point(self, text, depth):
        """The screen point at the middle of an item's row, in the first column."""
        windows = self.menu_windows()
        if len(windows) <= depth:
            raise HarnessError(f"no menu window at depth {depth} ({len(windows)} shown)")
        window = windows[depth]
        handle = self.menu_at(depth)
        self.check_window_height(window, handle)
        index, _ = self.find(text, depth)
        items = self.trace.items(handle)
        if any(i.flags & MF_MENUBARBREAK for i in items[:index + 1]):
            raise HarnessError(f"item {text!r} is not in the first column")
        lay = self.p.layout
        y = window[2] + lay.border
        for item in items[:index]:
            y += lay.separator_row if item.separator else lay.text_row
        y += (lay.separator_row if items[index].separator else lay.text_row) // 2
        return window[1] + min(40, window[3] // 2), y

    def hover(self, text, depth=None):
        """Moves the pointer onto an item; for an item with a sub-menu waits until it is shown."""
        depth = len(self.opened) if depth is None else depth
        if self.pointer_on == (self.root(), depth, text):
            return
        x, y = self.item_point(text, depth)
        before = {w[0] for w in self.menu_windows()}
        xdo("mousemove", str(x), str(y))
        _, item = self.find(text, depth)
        already_open = len(self.opened) > depth and self.opened[depth] == item.ident and len(before) > depth + 1
        del self.opened[depth:]
        if item.popup and not item.grayed and already_open:
            # Back onto the item whose sub-menu is open: the system keeps it; deeper ones close.
            self.opened.append(item.ident)
            wait_for(f"the menus below {text!r} to close", lambda: len(self.menu_windows()) == depth + 2, 10)
        elif item.popup and not item.grayed:
            self.opened.append(item.ident)
            # Wine shows every opening sub-menu in a new window; all items of a menu share one
            # sub-menu, so only a new window shows the new contents.
            def shown():
                windows = self.menu_windows()
                return (len(windows) == depth + 2 and windows[depth + 1][0] not in before
                        and self.check_window_height(windows[depth + 1], item.ident, quiet=True))
            wait_for(f"the sub-menu of {text!r}", shown, 10)
        self.pointer_on = (self.root(), depth, text)
        time.sleep(GESTURE_GAP)

    def open(self, *texts):
        """Opens sub-menus item by item from the root: open('Sub') shows the sub-menu of 'Sub'."""
        for depth, text in enumerate(texts):
            self.hover(text, depth)

    def click(self, text, button=1, hold=CLICK_HOLD, keys=(), depth=None, marked=True):
        """Picks an item with a button, keys held during the click. The button stays down until
        the program has marked the item as picked (the system draws its check mark; bounded),
        and at least `hold` seconds; a pick that is expected to be refused passes marked=False."""
        self.hover(text, depth)
        marks = self.trace.check_marks_drawn(text) if self.trace_on else 0
        for key in keys:
            self.key_down(key)
        pressed = time.monotonic()
        xdo("mousedown", str(button))
        try:
            if marked and self.trace_on:
                wait_for(f"the check mark of the pick of {text!r}",
                         lambda: self.trace.check_marks_drawn(text) > marks, 10, interval=0.02)
            rest = hold - (time.monotonic() - pressed)
            if rest > 0:
                time.sleep(rest)
        finally:
            xdo("mouseup", str(button))
            time.sleep(GESTURE_GAP)
            for key in reversed(keys):
                self.key_up(key)

    def key_down(self, key):
        xdo("keydown", KEY_NAMES.get(key, key))
        self.held.append(key)
        time.sleep(0.05)

    def key_up(self, key):
        xdo("keyup", KEY_NAMES.get(key, key))
        if key in self.held:
            self.held.remove(key)
        time.sleep(0.05)

    def pointer_over_menu(self):
        out = subprocess.run(["xdotool", "getmouselocation"], stdout=subprocess.PIPE, timeout=10).stdout.decode()
        m = re.match(r"x:(-?\d+) y:(-?\d+)", out)
        x, y = int(m.group(1)), int(m.group(2))
        windows = self.menu_windows()
        return not windows or any(w[1] <= x < w[1] + w[3] and w[2] <= y < w[2] + w[4] for w in windows)

    def tap(self, key, hold=0.1, with_keys=()):
        """Presses a key (with others held). Wine hands a key to the program only through the
        program's X window under the pointer (no window manager: the focus follows the pointer),
        so while the menu is up the pointer must be on it, as a person's hand would be."""
        if not self.pointer_over_menu():
            raise HarnessError(f"the pointer is not on the menu: {key} would not reach it")
        for k in with_keys:
            self.key_down(k)
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)
        for k in reversed(with_keys):
            self.key_up(k)
        time.sleep(GESTURE_GAP)

    # -- outcomes -----------------------------------------------------------------------------

    def wait_exit(self, timeout=30):
        try:
            self.exit_code = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the program did not end within {timeout} s")
        return self.exit_code

    def launches(self):
        return read_launches(self.p.log_dir)

    def wait_launches(self, count, timeout=20):
        return wait_for(f"{count} started program(s)", lambda: (lambda l: l if len(l) >= count else None)(self.launches()), timeout)

    def companion_messages(self):
        return read_companion_messages(self.p.log_dir)

    def tool(self, name, *args, timeout=30):
        return run(["wine", PROGRAM_FOLDER + "\\" + name, *args], timeout=timeout, env=self.p.wine_env(),
                   cwd=self.p.program_dir)

    def clipboard(self):
        """The clipboard's CF_TEXT bytes, or None when it holds no text."""
        return parse_clipboard(self.tool("clipboard.exe", "get").stdout)

    def set_clipboard(self, text):
        self.tool("clipboard.exe", "set", text)

    def x_clipboard(self):
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=10)
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else None

    def windows(self):
        return parse_winspy(self.tool("winspy.exe").stdout)

    def wait_window(self, title, timeout=20):
        want = cp932(title)
        return wait_for(f"a window titled {title!r}", lambda: next((w for w in self.windows() if w.title == want), None), timeout, interval=0.2)

    def point_at(self, window):
        """Moves the pointer into a window. Without a window manager the X keyboard focus follows
        the pointer, and Wine activates a window when it gets the focus: keys then reach it."""
        left, top, right, bottom = window.rect
        xdo("mousemove", str((left + right) // 2), str(top + (bottom - top) // 3))
        time.sleep(GESTURE_GAP)

    def screenshot(self, name, folder=None, crop=False, margin=24):
        """A picture of the screen; with crop, of the part that shows the program's windows and
        `margin` pixels around them."""
        path = os.path.join(folder or self.p.screens, name + ".png")
        cmd = ["import", "-display", os.environ["DISPLAY"], "-window", "root"]
        box = self.crop_box(margin) if crop else None
        if box:
            left, top, right, bottom = box
            cmd += ["-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage"]
        run(cmd + [path], timeout=30)
        return path

    @staticmethod
    def crop_box(margin):
        """(left, top, right, bottom) on the screen of the program's windows with the margin
        around them; None when none is shown."""
        windows = x_windows_of("cascato.exe")
        if not windows:
            return None
        return (max(0, min(w[1] for w in windows) - margin), max(0, min(w[2] for w in windows) - margin),
                max(w[1] + w[3] for w in windows) + margin, max(w[2] + w[4] for w in windows) + margin)


def annotate(path, marks):
    """Draws numbered marks onto a picture (ImageMagick): each (number, x, y) a red disc with its
    number, centred on the point."""
    draw = []
    for number, x, y in marks:
        draw += ["-fill", "#c62828", "-stroke", "white", "-strokewidth", "1.5",
                 "-draw", f"circle {x},{y} {x + 9},{y}", "-stroke", "none", "-fill", "white",
                 "-font", "DejaVu-Sans-Bold", "-pointsize", "12", "-gravity", "NorthWest",
                 "-annotate", f"+{x - 4}+{y - 8}", str(number)]
    run(["convert", path, *draw, path], timeout=30)


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def expect_equal(seen, wanted, what):
    if seen != wanted:
        raise CheckFailed(f"{what}: expected {wanted!r}, seen {seen!r}")
