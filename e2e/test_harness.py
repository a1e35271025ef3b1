#!/usr/bin/env python3
"""The end-to-end harness's readers, without Wine: the replay of Wine's menu trace and the parsers
of what the test programs print and record. A line in a form they do not know, and a menu call
the replay's tables do not name, must stop the run with "trace not understood: <line>", never be
passed over. Run by ctest in the host build."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import CheckFailed, TraceNotUnderstood  # noqa: E402

P = "0024:0028:trace:menu:"   # how Wine 8 begins a line of the menu trace with +pid

CREATE = P + "create_menu return 0x10054"
INSERT_A = P + 'InsertMenuW hMenu 10054, pos -1, flags 0, id 8600, str L"a.cto"'
INSERT_SEP = P + "InsertMenuW hMenu 10054, pos -1, flags 800, id 8301, str 00008301 (not a string)"
INSERT_SUB = P + 'InsertMenuW hMenu 10054, pos -1, flags 10, id 10058, str L"Sub"'
TRACK = P + "NtUserTrackPopupMenuEx hmenu 0x10054 flags 2 (100,300) hwnd 0x10040 params (nil) rect -"


def item(flags, ident, text):
    return harness.Item(flags, ident, text)


# name, trace lines, items of menu 0x10054 afterwards, passes, texts drawn with a check mark
REPLAY_CASES = [
    ("insert text, separator and sub-menu", [CREATE, INSERT_A, INSERT_SEP, INSERT_SUB],
     [item(0, 0x8600, "a.cto"), item(0x800, 0x8301, None), item(0x10, 0x10058, "Sub")], [], []),
    ("insert by position before the first",
     [CREATE, INSERT_A, P + 'InsertMenuW hMenu 10054, pos 0, flags 400, id 8601, str L"\\8868.cto"'],
     [item(0, 0x8601, "表.cto"), item(0, 0x8600, "a.cto")], [], []),
    ("modify without MF_POPUP keeps the sub-menu",
     [CREATE, INSERT_SUB, P + 'ModifyMenuW 10054 0 400 8600 L"Sub (3)"'],
     [item(0x10, 0x10058, "Sub (3)")], [], []),
    ("remove at position 0, printed as id=0",
     [CREATE, INSERT_A, INSERT_SUB, P + "NtUserRemoveMenu (menu=0x10054 id=0 flags=400)"],
     [item(0x10, 0x10058, "Sub")], [], []),
    ("remove at position 1, printed with 0x",
     [CREATE, INSERT_A, INSERT_SUB, P + "NtUserRemoveMenu (menu=0x10054 id=0x1 flags=400)"],
     [item(0, 0x8600, "a.cto")], [], []),
    ("enable by position grays",
     [CREATE, INSERT_SUB, P + "NtUserEnableMenuItem (0x10054, 0, 401)"],
     [item(0x11, 0x10058, "Sub")], [], []),
    ("destroy of no menu changes nothing", [CREATE, INSERT_A, P + "NtUserDestroyMenu ((nil))"],
     [item(0, 0x8600, "a.cto")], [], []),
    ("destroy forgets the menu", [CREATE, INSERT_A, P + "NtUserDestroyMenu (0x10054)"], None, [], []),
    ("track makes a pass of the program", [CREATE, INSERT_A, TRACK],
     [item(0, 0x8600, "a.cto")], [harness.Pass(0x10054, 100, 300, 2)], []),
    ("checked draw counts, others and rectangles do not",
     [CREATE, INSERT_A, TRACK,
      P + 'draw_menu_item { ID=0x8600, State=grey, Text=L"a.cto"  }',
      P + "draw_menu_item rect=(0,17)-(104,34)",
      P + "draw_menu_item { ID=0x8301, fType=sep, State=grey  }",
      P + 'draw_menu_item { ID=0x10058, Sub=0x10058, fType=pop, Text=L"Sub"  }',
      P + 'draw_menu_item { ID=0x8600, State=greycheckhi, Text=L"a.cto"  }'],
     [item(0, 0x8600, "a.cto")], [harness.Pass(0x10054, 100, 300, 2)], ["a.cto"]),
    ("passing calls and other channels pass by",
     [CREATE, P + "set_menu_item_info menu 0x10054 ...", "0024:0028:fixme:imm:ImmReleaseContext (nil)",
      "wine: a line of its own", INSERT_A],
     [item(0, 0x8600, "a.cto")], [], []),
    ("every passing call passes by, whatever its text",
     [CREATE, INSERT_A] + [P + call + " (0x10054, 0, 401)" for call in sorted(harness.MenuTrace.PASSING)],
     [item(0, 0x8600, "a.cto")], [], []),
]

# name, a line the replay must refuse (after CREATE and INSERT_A)
GARBLED_TRACE_CASES = [
    ("insert with its fields reordered", P + 'InsertMenuW hMenu 10054, flags 0, pos -1, id 8600, str L"b"'),
    ("insert with a handle that is no number", P + 'InsertMenuW hMenu zz, pos -1, flags 0, id 8600, str L"b"'),
    ("create without its return", P + "create_menu 0x10054"),
    ("modify with a field missing", P + 'ModifyMenuW 10054 0 400 L"x"'),
    ("remove in another form", P + "NtUserRemoveMenu menu=0x10054 id=0 flags=400"),
    ("enable in another form", P + "NtUserEnableMenuItem 0x10054 0 401"),
    ("destroy of something else", P + "NtUserDestroyMenu (menu 0x10054)"),
    ("draw in another form", P + 'draw_menu_item ID=0x8600 State=greycheckhi Text=L"a.cto"'),
    ("checked draw without its text", P + "draw_menu_item { ID=0x8600, State=greycheckhi  }"),
    ("track with its point elsewhere", P + "NtUserTrackPopupMenuEx hmenu 0x10054 (100,300) flags 2"),
    ("track of a menu the trace never created", TRACK.replace("0x10054", "0x20054")),
    ("a menu line without pid and thread", "trace:menu:create_menu return 0x10060"),
    ("a menu line with one number only", "0024:trace:menu:create_menu return 0x10060"),
    ("a call that changes an item, unknown to the table", P + "NtUserCheckMenuItem (0x10054, 8600, 8)"),
    ("a known call spelt in another case", P + 'insertmenuw hMenu 10054, pos -1, flags 0, id 8600, str L"b"'),
    ("a call with no text after it", P + "NtUserHiliteMenuItem"),
]


def replay(lines, split_at=None):
    """A MenuTrace fed through its file, in two writes when split_at cuts the text."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "trace.txt")
        trace = harness.MenuTrace(path)
        text = "".join(line + "\n" for line in lines).encode()
        cut = len(text) if split_at is None else split_at
        with open(path, "wb") as f:
            f.write(text[:cut])
        trace.update()
        with open(path, "ab") as f:
            f.write(text[cut:])
        trace.update()
        return trace


class MenuTraceReplay(unittest.TestCase):
    def test_replay_cases(self):
        for name, lines, items, passes, checked in REPLAY_CASES:
            with self.subTest(name):
                trace = replay(lines)
                menus = trace.menus["0024"]
                self.assertEqual(menus.get(0x10054), items, name)
                self.assertEqual(trace.passes.get("0024", []), passes, name)
                self.assertEqual(trace.checked_draws.get("0024", []), checked, name)

    def test_a_line_written_in_two_pieces_is_read_once_whole(self):
        trace = replay([CREATE, INSERT_A, INSERT_SUB], split_at=len(CREATE) + 20)
        self.assertEqual(trace.menus["0024"][0x10054], [item(0, 0x8600, "a.cto"), item(0x10, 0x10058, "Sub")])

    def test_garbled_lines_stop_the_replay_with_the_line(self):
        for name, line in GARBLED_TRACE_CASES:
            with self.subTest(name):
                with self.assertRaises(TraceNotUnderstood, msg=name) as caught:
                    replay([CREATE, INSERT_A, line])
                self.assertTrue(str(caught.exception).startswith("trace not understood: "), name)
                self.assertIn(repr(line), str(caught.exception), name)

    def test_an_unknown_call_is_named_in_the_message(self):
        line = P + "NtUserCheckMenuItem (0x10054, 8600, 8)"
        with self.assertRaises(TraceNotUnderstood) as caught:
            replay([CREATE, INSERT_A, line])
        self.assertIn("NtUserCheckMenuItem is a menu call the harness's table does not know", str(caught.exception))

    def test_no_call_is_both_replayed_and_passed_by(self):
        self.assertEqual(harness.MenuTrace.PASSING & harness.MenuTrace.CALLS.keys(), set())

    def test_program_passes_are_those_of_the_first_process_that_tracks(self):
        other = "0030:0034:trace:menu:"
        trace = replay([CREATE, INSERT_A, TRACK, other + "create_menu return 0x30054",
                        other + "NtUserTrackPopupMenuEx hmenu 0x30054 flags 0 (5,6) hwnd 0x30040 params (nil) rect -"])
        self.assertEqual(trace.program_passes(), [harness.Pass(0x10054, 100, 300, 2)])


LAUNCH = ("program=opener\npid=308\ntime_ms=1766224800123\nshow=1\n"
          "cmdline_hex=22433a5c612e63746f22\ncwd_hex=443a5c44617461\n")

# name, reader, good output, what it gives
READER_CASES = [
    ("launch record", lambda t: harness.parse_launch(t, "launch.rec"), LAUNCH,
     harness.Launch("opener", 308, 1766224800123, b'"C:\\a.cto"', b"D:\\Data", 1)),
    ("companion line", harness.parse_companion_line, "time_ms=1766224800001 wparam=3 lparam=0",
     (1766224800001, 3, 0)),
    ("winspy", harness.parse_winspy,
     b"window 65600 pid=308 class=#32770 visible=1 rect=10,20,310,220 title_hex=43617363\r\n"
     b"child 65602 id=1001 class=Static visible=1 text_hex=\r\n",
     [harness.Window(65600, 308, "#32770", b"Casc", (10, 20, 310, 220), [(1001, "Static", b"")])]),
    ("clipboard with a text", harness.parse_clipboard, b"text_hex=443a5c0d0a78\r\nsize=7\r\n", b"D:\\\r\nx"),
    ("clipboard without a text", harness.parse_clipboard, b"none\r\n", None),
    ("menuprobe", harness.parse_menuprobe,
     "window 100 291 180 317\r\nitem 0 text 103 294 177 311\r\nitem 1 separator 103 311 177 314\r\n"
     "metrics cymenucheck=13 cyscreen=768 cymenu=19\r\n",
     ([100, 291, 180, 317], [("text", [103, 294, 177, 311]), ("separator", [103, 311, 177, 314])])),
    ("iconprobe", harness.parse_iconprobe,
     "icon size=16 id=1 created=1 width=16 height=16 drawn=200 blue=12\r\nerror no icon group 9\r\n",
     {16: {"size": 16, "id": 1, "created": 1, "width": 16, "height": 16, "drawn": 200, "blue": 12}}),
    ("shortnames", harness.parse_shortnames, "한글\tFDB1~1\r\nb.cto\t\r\n".encode(),
     {"한글": "FDB1~1", "b.cto": ""}),
]

# name, reader, output it must refuse
GARBLED_OUTPUT_CASES = [
    ("launch record without its show", lambda t: harness.parse_launch(t, "launch.rec"),
     LAUNCH.replace("show=1\n", "")),
    ("launch record with a key of another kind", lambda t: harness.parse_launch(t, "launch.rec"),
     LAUNCH + "window=12\n"),
    ("launch record with a line without =", lambda t: harness.parse_launch(t, "launch.rec"),
     LAUNCH.replace("show=1", "show 1")),
    ("launch record with its key twice", lambda t: harness.parse_launch(t, "launch.rec"), LAUNCH + "pid=309\n"),
    ("launch record with bytes that are no hex", lambda t: harness.parse_launch(t, "launch.rec"),
     LAUNCH.replace("cwd_hex=443a5c44617461", "cwd_hex=D:\\Data")),
    ("companion line in another order of words", harness.parse_companion_line, "time_ms=1 wparam=3"),
    ("companion line with a word that is no number", harness.parse_companion_line,
     "time_ms=1 wparam=three lparam=0"),
    ("winspy line of another kind", harness.parse_winspy, b"foreground 65600 title_hex=43\r\n"),
    ("winspy window without its rectangle", harness.parse_winspy,
     b"window 65600 pid=308 class=#32770 visible=1 title_hex=43\r\n"),
    ("winspy window with a rectangle of three numbers", harness.parse_winspy,
     b"window 65600 pid=308 class=#32770 visible=1 rect=1,2,3 title_hex=43\r\n"),
    ("clipboard text without its size", harness.parse_clipboard, b"text_hex=44\r\n"),
    ("clipboard text that is no hex", harness.parse_clipboard, b"text_hex=D:\r\nsize=3\r\n"),
    ("clipboard answer of another kind", harness.parse_clipboard, b"empty\r\n"),
    ("clipboard with no answer", harness.parse_clipboard, b""),
    ("clipboard none with more after it", harness.parse_clipboard, b"none\r\ntext_hex=44\r\n"),
    ("menuprobe item of another kind", harness.parse_menuprobe,
     "window 100 291 180 317\r\nitem 0 bitmap 103 294 177 311\r\n"),
    ("menuprobe window of three numbers", harness.parse_menuprobe, "window 100 291 180\r\nitem 0 text 1 2 3 4\r\n"),
    ("iconprobe line without its blue", harness.parse_iconprobe,
     "icon size=16 id=1 created=1 width=16 height=16 drawn=200\r\n"),
    ("iconprobe line of another kind", harness.parse_iconprobe, "warning: something\r\n"),
    ("shortnames line without its tab", harness.parse_shortnames, b"b.cto B~1.CTO\r\n"),
]


class Readers(unittest.TestCase):
    def test_reader_cases(self):
        for name, reader, out, wanted in READER_CASES:
            with self.subTest(name):
                self.assertEqual(reader(out), wanted, name)

    def test_garbled_output_stops_the_run_with_the_line(self):
        for name, reader, out in GARBLED_OUTPUT_CASES:
            with self.subTest(name):
                with self.assertRaises(TraceNotUnderstood, msg=name) as caught:
                    reader(out)
                self.assertTrue(str(caught.exception).startswith("trace not understood: "), name)


class WaitFor(unittest.TestCase):
    """On a clock of its own: every pause moves it on by the pause, nothing waits for real."""

    def setUp(self):
        self.now = 0.0
        real = harness.time.monotonic, harness.time.sleep
        harness.time.monotonic = lambda: self.now
        harness.time.sleep = lambda seconds: setattr(self, "now", self.now + seconds)
        self.addCleanup(lambda: (setattr(harness.time, "monotonic", real[0]), setattr(harness.time, "sleep", real[1])))

    def test_the_first_true_value_is_returned(self):
        values = iter([None, [], ["menu"]])
        self.assertEqual(harness.wait_for("a menu", lambda: next(values), 30, interval=1), ["menu"])
        self.assertEqual(self.now, 2)

    def test_a_time_out_names_what_it_waited_for_and_the_last_value_seen(self):
        values = iter([None, [], 0, ["late"]])
        with self.assertRaises(CheckFailed) as caught:
            harness.wait_for("two windows", lambda: next(values), 2, interval=1)
        self.assertEqual(str(caught.exception), "timed out after 2.0 s waiting for two windows (last seen: 0)")


class SessionBlock(unittest.TestCase):
    class Recorded(harness.Session):
        def finish(self, failed=False):
            self.finished = failed

    def session(self):
        prefix = type("P", (), {"work": tempfile.gettempdir()})()
        return self.Recorded(prefix, "block")

    def test_a_block_that_ends_well_finishes_without_a_picture(self):
        with self.session() as s:
            pass
        self.assertIs(s.finished, False)

    def test_a_failure_finishes_with_a_picture_and_goes_on(self):
        with self.assertRaises(CheckFailed):
            with self.session() as s:
                raise CheckFailed("seen")
        self.assertIs(s.finished, True)


if __name__ == "__main__":
    unittest.main()
