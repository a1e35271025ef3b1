// The stand-in's menu loop replays the traces of tests/traces/wine-menu-gestures-more.md: every
// other gesture a person can make in a popup menu, recorded under Wine with the tracer
// e2e/programs/menutrace.exe (e2e/run.sh --trace-gestures). Each trace is compared line by line,
// without the times, the gesture lines, the tracer's own lines and the `after` line, as
// tests/test_standin_menu_loop.cpp does for tests/traces/wine-menu-gestures.md. The loop takes Tab,
// Backspace and shared mnemonics as Wine's does (SetWineMenuKeys), since every trace is Wine's.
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

namespace {

using namespace standin;

struct Traces {
    std::map<std::string, std::vector<std::string>> lines;
    std::set<std::string> unanswered;  // the loop stopped answering: the tracer was ended
};

Traces ReadTraces() {
    std::ifstream file(std::string(CASCATO_TESTS_DIR) + "/traces/wine-menu-gestures-more.md");
    Traces traces;
    std::string line, name;
    bool inBlock = false;
    while (std::getline(file, line)) {
        if (line.rfind("## ", 0) == 0) {
            name = line.substr(3);
            continue;
        }
        if (line == "```") {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock || name.empty() || line.empty()) continue;
        if (line.rfind("# no answer after this", 0) == 0) traces.unanswered.insert(name);
        if (line[0] == '#') continue;
        size_t text = line.find_first_not_of(" 0123456789");
        if (text == std::string::npos || text == 0) continue;  // the tracer's own lines carry no time
        std::string rest = line.substr(text);
        if (rest.rfind("SPI_", 0) == 0 || rest == "TrackPopupMenu" || rest.rfind("after ", 0) == 0) continue;
        traces.lines[name].push_back(rest);
    }
    return traces;
}

// The tracer's menus and window procedure (e2e/programs/menutrace.cpp), against the stand-in.
class MoreGesturesTest : public ::testing::Test {
protected:
    static MoreGesturesTest* current;
    HMENU root = nullptr, sub = nullptr, subsub = nullptr;
    HWND owner = nullptr;
    DWORD slowMs = 0;
    std::vector<std::string> log;

    void SetUp() override {
        Reset();
        SetMenuShowDelay(0);  // Wine opens a sub-menu at once
        current = this;
        subsub = CreatePopupMenu();
        AppendMenuA(subsub, MF_DISABLED, 0x8600, "deep.txt");
        sub = CreatePopupMenu();
        AppendMenuA(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(subsub), "Sub2");
        AppendMenuA(sub, MF_DISABLED, 0x8600, "file1");
        AppendMenuA(sub, MF_DISABLED, 0x8601, "file2");
        root = CreatePopupMenu();
        AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Folder");
        AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Other");
        AppendMenuA(root, MF_DISABLED, 0x8601, "a.txt");
        AppendMenuA(root, MF_GRAYED | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Grayed");
        AppendMenuA(root, MF_SEPARATOR, 0x8301, nullptr);
        AppendMenuA(root, MF_DISABLED, 0x8302, "Up Tab");
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &MoreGesturesTest::Procedure;
        windowClass.lpszClassName = "MoreGesturesOwner";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        owner = CreateWindowExA(WS_EX_TOOLWINDOW, "MoreGesturesOwner", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
        SetCursorPosition(600, 700);  // where the driver leaves the pointer before a gesture
    }
    void TearDown() override { current = nullptr; }

    std::string Name(HMENU m) const {
        if (m == root) return "root";
        if (m == sub) return "sub";
        if (m == subsub) return "subsub";
        return m == nullptr ? "none" : "other";
    }
    static std::string Hex(unsigned value) {
        char text[16];
        std::snprintf(text, sizeof text, "%#x", value);
        return text;
    }
    static int Hilited(HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            if (state != 0xFFFFFFFFu && (state & MF_HILITE)) return i;
        }
        return -1;
    }
    std::string State() const {
        POINT cursor;
        GetCursorPos(&cursor);
        char text[160];
        std::snprintf(text, sizeof text, "L=%04x R=%04x hilite root=%d sub=%d subsub=%d under root=%d sub=%d subsub=%d",
                      static_cast<unsigned>(GetAsyncKeyState(VK_LBUTTON) & 0xFFFF),
                      static_cast<unsigned>(GetAsyncKeyState(VK_RBUTTON) & 0xFFFF), Hilited(root), Hilited(sub),
                      Hilited(subsub), MenuItemFromPoint(nullptr, root, cursor),
                      MenuItemFromPoint(nullptr, sub, cursor), MenuItemFromPoint(nullptr, subsub, cursor));
        return text;
    }
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_ENTERMENULOOP: log.push_back("WM_ENTERMENULOOP"); break;
        case WM_EXITMENULOOP: log.push_back("WM_EXITMENULOOP"); break;
        case WM_INITMENU: log.push_back("WM_INITMENU " + Name(reinterpret_cast<HMENU>(wParam))); break;
        case WM_INITMENUPOPUP:
            log.push_back("WM_INITMENUPOPUP " + Name(reinterpret_cast<HMENU>(wParam)) +
                          " pos=" + std::to_string(LOWORD(lParam)));
            if (reinterpret_cast<HMENU>(wParam) != root && slowMs) Sleep(slowMs);
            break;
        case WM_UNINITMENUPOPUP: log.push_back("WM_UNINITMENUPOPUP " + Name(reinterpret_cast<HMENU>(wParam))); break;
        case WM_MENUSELECT:
            log.push_back("WM_MENUSELECT item=" + Hex(LOWORD(wParam)) + " flags=" + Hex(HIWORD(wParam)) +
                          " menu=" + Name(reinterpret_cast<HMENU>(lParam)));
            break;
        case WM_MENUCHAR: log.push_back("WM_MENUCHAR ch=" + Hex(LOWORD(wParam))); break;
        case WM_HELP: log.push_back("WM_HELP"); return 0;
        case WM_ENTERIDLE: log.push_back("WM_ENTERIDLE " + State()); return 0;
        default: break;
        }
        return DefWindowProcA(owner, message, wParam, lParam);
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (current == nullptr || window != current->owner) return DefWindowProcA(window, message, wParam, lParam);
        return current->Handle(message, wParam, lParam);
    }
    // The tracer's arguments: the point's x, and `more` disabled items after "Up Tab".
    void Track(std::vector<MenuStep> script, int pointX = 100, int more = 0) {
        for (int i = 0; i < more; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "more%02d", i);
            AppendMenuA(root, MF_DISABLED, 0x8700 + i, text);
        }
        if (pointX != 100) SetCursorPosition(pointX, 300);  // the tracer's SetCursorPos, on the menu there
        ScriptMenu(std::move(script));
        SetForegroundWindow(owner);
        BOOL result = TrackPopupMenu(root, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, pointX, 300, 0, owner, nullptr);
        log.push_back("TrackPopupMenu returned " + std::to_string(result) + ", window alive=" +
                      std::to_string(IsWindow(owner)));
    }
};

MoreGesturesTest* MoreGesturesTest::current = nullptr;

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
    };
    constexpr int kVkPrior = 0x21, kVkNext = 0x22;  // PageUp, PageDown
    const Row rows[] = {
        // Under TPM_RIGHTBUTTON the right button on a folder or a disabled file does nothing but an
        // idle notification for its down and its up.
        {"right-button-on-folder-and-file", 0,
         {Hover(0, 0), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Hover(0, 2), ButtonDown(VK_RBUTTON),
          ButtonUp(VK_RBUTTON), Key(VK_ESCAPE)}},
        // A long press is a press: nothing happens while it lasts.
        {"long-press-on-a-file", 0, {Hover(0, 2), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 1500), Key(VK_ESCAPE)}},
        // The pointer off the menus keeps the highlight and brings only an idle notification; a
        // press there ends the loop at once, before its release.
        {"click-outside", 0, {Hover(0, 2), PointerOff(), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 50)}},
        // Off the menus and back: the sub-menu's item the pointer left stays highlighted (hilite
        // sub=1, under sub=-1); back on another item of the same menu, that one is selected.
        {"pointer-off-the-menus-and-back", 0,
         {Hover(0, 0), Hover(1, 1), PointerOff(), Hover(1, 2), PointerOff(), Hover(0, 2), Key(VK_ESCAPE)}},
        // A separator is selected without MF_HILITE; a button on it or on a grayed item does nothing;
        // Right on a grayed folder does not open it; Down and Up skip the separator.
        {"separator-and-grayed-item", 0,
         {Hover(0, 3), Hover(0, 4), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Hover(0, 3), ButtonDown(VK_LBUTTON),
          ButtonUp(VK_LBUTTON), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_UP), Key(VK_ESCAPE)}},
        // Shift and Ctrl held change nothing in the menu: the sub-menu opens under them as without.
        {"shift-or-ctrl-held-while-moving", 0,
         {KeyDown(VK_SHIFT), Hover(0, 0), Hover(0, 2), KeyUp(VK_SHIFT), KeyDown(VK_CONTROL), Hover(0, 0), Hover(0, 2),
          KeyUp(VK_CONTROL), Key(VK_ESCAPE)}},
        // A letter no mnemonic names: WM_MENUCHAR (its character message), then the key's up; the
        // owner's MNC_IGNORE drops it.
        {"letters-without-mnemonics", 0,
         {Char('f'), KeyUp('F', 5), Char('o'), KeyUp('O', 5), Char('a'), KeyUp('A', 5), Key(VK_ESCAPE)}},
        // Home and End move the highlight; PageDown and PageUp do nothing in a menu that fits the screen.
        {"home-end-pageup-pagedown", 0,
         {Key(VK_DOWN), Key(VK_END), Key(VK_HOME), Key(kVkNext), Key(kVkPrior), KeyDown(VK_RIGHT), KeyUp(VK_RIGHT, 0),
          Key(VK_END), Key(VK_HOME), Key(VK_ESCAPE), Key(VK_ESCAPE)}},
        {"end-with-nothing-highlighted", 0, {Key(VK_END), Key(VK_DOWN), Key(VK_ESCAPE)},
         "Wine 8's menu loop stops answering for good after End with nothing highlighted (no notification, no "
         "key ends it); the stand-in follows Windows, End goes to the last item. The program cannot step in: the "
         "key never reaches it"},
        // Tab and Backspace: nothing but the idle notifications of their down and up, in the root
        // and in a sub-menu.
        {"tab-and-backspace", 0,
         {Key(VK_DOWN), Key(VK_TAB), Key(VK_BACK), KeyDown(VK_RIGHT), KeyUp(VK_RIGHT, 0), Key(VK_TAB), Key(VK_BACK),
          Key(VK_ESCAPE), Key(VK_ESCAPE)}},
        // A wheel notch: one idle notification and nothing else, in the root and in a sub-menu.
        {"the-wheel", 0,
         {Hover(0, 2), Wheel(1), Wheel(1), Hover(0, 0), Hover(1, 1), Wheel(1), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         "under Wine 8 the loop stopped answering once Escape closed the sub-menu with the pointer inside it, as in "
         "escape-with-the-pointer-in-the-sub-menu, not after the notch; the notches replay as traced"},
        {"home-with-nothing-highlighted", 0, {Key(VK_HOME), Key(VK_DOWN), Key(VK_ESCAPE)}},
        // Each quick click (down and up handled back to back) gives one idle notification.
        {"two-quick-clicks", 0,
         {Hover(0, 2), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 0), ButtonDown(VK_LBUTTON, 80),
          ButtonUp(VK_LBUTTON, 0), Hover(0, 0), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 0),
          ButtonDown(VK_LBUTTON, 80), ButtonUp(VK_LBUTTON, 0), Key(VK_ESCAPE), Key(VK_ESCAPE)}},
        // A click while the owner fills the sub-menu slowly comes as one idle notification after the
        // fill, the button already up.
        {"click-during-a-slow-sub-menu-fill", 400,
         {Hover(0, 0), ButtonDown(VK_LBUTTON, 100), ButtonUp(VK_LBUTTON, 30), Hover(1, 1, 800), Key(VK_ESCAPE),
          Key(VK_ESCAPE)},
         "under Wine 8 the loop stopped answering once Escape closed the sub-menu with the pointer inside it, as in "
         "escape-with-the-pointer-in-the-sub-menu; the click during the fill replays as traced"},
        {"escape-with-the-pointer-in-the-sub-menu", 0,
         {Hover(0, 0), Hover(1, 1), Key(VK_ESCAPE), Key(VK_DOWN), Key(VK_ESCAPE)},
         "under Wine 8 the loop stops answering once Escape closed the sub-menu with the pointer inside it, before "
         "the key's up (likely the test display, whose keyboard focus follows the pointer without a window manager "
         "and is lost with the sub-menu's window); the stand-in goes on. Where the program closes a sub-menu "
         "itself (Backspace, the Ctrl tap) it posts Escape; the end-to-end scenario "
         "backspace-and-tab-act-once-per-press closes one so with the pointer inside it, and the loop answers "
         "on"},
        // The root scrolls: a key that moves the highlight to an item out of sight has its up handled
        // with its down (one idle notification).
        {"menu-taller-than-the-screen", 0,
         {KeyDown(VK_END), KeyUp(VK_END, 0), Key(VK_UP), KeyDown(VK_HOME), KeyUp(VK_HOME, 0), Key(kVkNext),
          KeyDown(VK_UP), KeyUp(VK_UP, 0), Key(VK_ESCAPE)},
         nullptr, 100, 60},
        // At the right edge the root opens under the pointer, which lies on a.txt (the separator is
        // lower than an item), and the sub-menu opens to the left.
        {"sub-menu-opens-left-at-the-screen-edge", 0, {Hover(0, 0), Hover(1, 1), Hover(0, 2), Key(VK_ESCAPE)},
         nullptr, 1000, 0},
    };
    Traces traces = ReadTraces();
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
            EXPECT_EQ(log, trace);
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
