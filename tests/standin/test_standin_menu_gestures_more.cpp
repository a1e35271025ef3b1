// The stand-in's menu loop replays the traces of tests/traces/wine-menu-gestures-more.md: every
// other gesture a person can make in a popup menu, recorded under Wine with the tracer
// e2e/programs/menutrace.exe (e2e/run.sh --trace-gestures). Each trace is compared line by line,
// without the times, the gesture lines, the tracer's own lines and the `after` line, as
// tests/standin/test_standin_menu_loop.cpp does for tests/traces/wine-menu-gestures.md. The loop
// takes Tab, Backspace and shared mnemonics as Wine's does (SetWineMenuKeys), since every trace is
// Wine's.
// Where Wine's loop stopped answering, the replay must match the trace up to its last line and go
// on after it (the stand-in's loop always answers), with the reason that difference cannot change
// the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "standin.h"
#include "trace_replay.h"

namespace {

using namespace standin;
using namespace trace_replay;

// The tracer's menus and window procedure (e2e/programs/menutrace.cpp), against the stand-in.
class MoreGesturesTest : public TracerFixture {};

TEST_F(MoreGesturesTest, FollowsTheRecordedTraces) {
    struct Row {
        const char* name;
        DWORD slowMs;
        std::vector<MenuStep> script;
        // Why Wine's loop stopped answering and why that cannot change the program; null: the
        // trace ends as the loop did, and the replay must match it whole.
        const char* stopped = nullptr;
        int pointX = 100;
        int more = 0;
        // Why the number of idle notifications in a run may differ from the recording; then runs
        // of equal idle lines are compared, each as one line (CollapseIdleRuns). Null: every line.
        const char* idleRunsVary = nullptr;
    };
    constexpr int kVkPrior = 0x21, kVkNext = 0x22;  // PageUp, PageDown
    const Row rows[] = {
        // Under TPM_RIGHTBUTTON the right button on a folder or a disabled file does nothing but an
        // idle notification for its down and its up.
        {"right-button-on-folder-and-file",
         0,
         {Hover(0, 0), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Hover(0, 2), ButtonDown(VK_RBUTTON),
          ButtonUp(VK_RBUTTON), Key(VK_ESCAPE)}},
        // A long press is a press: nothing happens while it lasts.
        {"long-press-on-a-file", 0, {Hover(0, 2), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 1500), Key(VK_ESCAPE)}},
        // The pointer off the menus keeps the highlight and brings only an idle notification; a
        // press there ends the loop at once, before its release.
        {"click-outside", 0, {Hover(0, 2), PointerOff(), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 50)}},
        // Off the menus and back: the sub-menu's item the pointer left stays highlighted (hilite
        // sub=1, under sub=-1); back on another item of the same menu, that one is selected.
        {"pointer-off-the-menus-and-back",
         0,
         {Hover(0, 0), Hover(1, 1), PointerOff(), Hover(1, 2), PointerOff(), Hover(0, 2), Key(VK_ESCAPE)}},
        // A separator is selected without MF_HILITE; a button on it or on a grayed item does nothing;
        // Right on a grayed folder does not open it; Down and Up skip the separator.
        {"separator-and-grayed-item",
         0,
         {Hover(0, 3), Hover(0, 4), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Hover(0, 3), ButtonDown(VK_LBUTTON),
          ButtonUp(VK_LBUTTON), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_UP), Key(VK_ESCAPE)}},
        // Shift and Ctrl held change nothing in the menu: the sub-menu opens under them as without.
        {"shift-or-ctrl-held-while-moving",
         0,
         {KeyDown(VK_SHIFT), Hover(0, 0), Hover(0, 2), KeyUp(VK_SHIFT), KeyDown(VK_CONTROL), Hover(0, 0), Hover(0, 2),
          KeyUp(VK_CONTROL), Key(VK_ESCAPE)}},
        // A letter no mnemonic names: WM_MENUCHAR (its character message), then the key's up; the
        // owner's MNC_IGNORE drops it.
        {"letters-without-mnemonics",
         0,
         {Char('f'), KeyUp('F', 5), Char('o'), KeyUp('O', 5), Char('a'), KeyUp('A', 5), Key(VK_ESCAPE)}},
        // Home and End move the highlight; PageDown and PageUp do nothing in a menu that fits the screen.
        {"home-end-pageup-pagedown",
         0,
         {Key(VK_DOWN), Key(VK_END), Key(VK_HOME), Key(kVkNext), Key(kVkPrior), KeyDown(VK_RIGHT), KeyUp(VK_RIGHT, 0),
          Key(VK_END), Key(VK_HOME), Key(VK_ESCAPE), Key(VK_ESCAPE)}},
        // End with nothing highlighted goes to the last item; Down wraps to the first.
        {"end-with-nothing-highlighted", 0, {Key(VK_END), Key(VK_DOWN), Key(VK_ESCAPE)}},
        // Tab and Backspace: nothing but the idle notifications of their down and up, in the root
        // and in a sub-menu.
        {"tab-and-backspace",
         0,
         {Key(VK_DOWN), Key(VK_TAB), Key(VK_BACK), KeyDown(VK_RIGHT), KeyUp(VK_RIGHT, 0), Key(VK_TAB), Key(VK_BACK),
          Key(VK_ESCAPE), Key(VK_ESCAPE)}},
        // A wheel notch: one idle notification and nothing else, in the root and in a sub-menu.
        {"the-wheel",
         0,
         {Hover(0, 2), Wheel(1), Wheel(1), Hover(0, 0), Hover(1, 1), Wheel(1), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         "under Wine 8 the loop stopped answering once Escape closed the sub-menu with the pointer inside it, as in "
         "escape-with-the-pointer-in-the-sub-menu, not after the notch; the notches replay as traced"},
        {"home-with-nothing-highlighted", 0, {Key(VK_HOME), Key(VK_DOWN), Key(VK_ESCAPE)}},
        // Each quick click (down and up handled back to back) gives one idle notification.
        {"two-quick-clicks",
         0,
         {Hover(0, 2), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 0), ButtonDown(VK_LBUTTON, 80),
          ButtonUp(VK_LBUTTON, 0), Hover(0, 0), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 0),
          ButtonDown(VK_LBUTTON, 80), ButtonUp(VK_LBUTTON, 0), Key(VK_ESCAPE), Key(VK_ESCAPE)}},
        // A click while the owner fills the sub-menu slowly comes as one idle notification after the
        // fill, the button already up.
        {"click-during-a-slow-sub-menu-fill",
         400,
         {Hover(0, 0), ButtonDown(VK_LBUTTON, 100), ButtonUp(VK_LBUTTON, 30), Hover(1, 1, 800), Key(VK_ESCAPE),
          Key(VK_ESCAPE)},
         "under Wine 8 the loop stopped answering once Escape closed the sub-menu with the pointer inside it, as in "
         "escape-with-the-pointer-in-the-sub-menu; the click during the fill replays as traced"},
        {"escape-with-the-pointer-in-the-sub-menu",
         0,
         {Hover(0, 0), Hover(1, 1), Key(VK_ESCAPE), Key(VK_DOWN), Key(VK_ESCAPE)},
         "under Wine 8 the loop stops answering once Escape closed the sub-menu with the pointer inside it, before "
         "the key's up (likely the test display, whose keyboard focus follows the pointer without a window manager "
         "and is lost with the sub-menu's window); the stand-in goes on. Where the program closes a sub-menu "
         "itself (Backspace, the Ctrl tap) it posts Escape; the end-to-end scenario "
         "backspace-and-tab-act-once-per-press closes one so with the pointer inside it, and the loop answers "
         "on"},
        // The root scrolls: a key that moves the highlight to an item out of sight has its up handled
        // with its down (one idle notification).
        {"menu-taller-than-the-screen",
         0,
         {KeyDown(VK_END), KeyUp(VK_END, 0), Key(VK_UP), KeyDown(VK_HOME), KeyUp(VK_HOME, 0), Key(kVkNext),
          KeyDown(VK_UP), KeyUp(VK_UP, 0), Key(VK_ESCAPE)},
         nullptr,
         100,
         60},
        // Enter with Ctrl, and with Shift and Ctrl, does nothing under Wine; Shift+Enter ends the loop.
        {"ctrl-enter-on-a-file",
         0,
         {Hover(0, 2), KeyDown(VK_CONTROL, 600), KeyDown(VK_RETURN, 5), KeyUp(VK_RETURN, 5), KeyUp(VK_CONTROL, 5),
          KeyDown(VK_CONTROL, 600), KeyDown(VK_SHIFT, 5), KeyDown(VK_RETURN, 5), KeyUp(VK_RETURN, 5),
          KeyUp(VK_SHIFT, 5), KeyUp(VK_CONTROL, 5), KeyDown(VK_SHIFT, 600), KeyDown(VK_RETURN, 5)},
         nullptr,
         100,
         0,
         "xdotool sends a chord's key events a few ms apart, and Wine handles two of them back to back (one idle "
         "notification) or not, from run to run"},
        // At the right edge the root opens under the pointer, which lies on a.txt (the separator is
        // lower than an item), and the sub-menu opens to the left.
        {"sub-menu-opens-left-at-the-screen-edge",
         0,
         {Hover(0, 0), Hover(1, 1), Hover(0, 2), Key(VK_ESCAPE)},
         nullptr,
         1000,
         0},
    };
    RecordedTraces traces = ReadRecordedTraces("wine-menu-gestures-more.md");
    ASSERT_EQ(traces.lines.size(), std::size(rows)) << "a trace without a replay, or a replay without a trace";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(traces.lines.count(row.name), 1u);
        const std::vector<std::string>& trace = traces.lines[row.name];
        SetUp();
        SetWineMenuKeys(true);
        slowMs = row.slowMs;
        log.clear();
        Track(row.script, row.pointX, row.more);
        if (row.stopped == nullptr) {
            EXPECT_EQ(traces.unanswered.count(row.name), 0u) << "Wine's loop stopped answering in this trace";
            if (row.idleRunsVary != nullptr) {
                EXPECT_EQ(CollapseIdleRuns(log), CollapseIdleRuns(trace)) << row.idleRunsVary;
            } else {
                EXPECT_EQ(log, trace);
            }
            EXPECT_FALSE(LastLoopRanOutOfScript());
        } else {
            EXPECT_EQ(traces.unanswered.count(row.name), 1u) << "Wine's loop answered to the end: " << row.stopped;
            ASSERT_GT(log.size(), trace.size()) << row.stopped;
            EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<long>(trace.size())), trace)
                << row.stopped;
        }
        TearDown();
    }
}

}  // namespace
