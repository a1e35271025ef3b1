// Self-tests of the stand-in's modal menu loop against the notification order observed under Wine
// (with Windows' own behaviour where the two differ: WM_MENUCHAR for Tab and Backspace, one WM_HELP),
// and of the menu, window, clock and key functions that the loop builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "standin.h"
#include "trace_replay.h"

namespace {

using namespace standin;
using namespace trace_replay;

class MenuLoopTest : public ::testing::Test {
   protected:
    static MenuLoopTest* current;

    HMENU root = nullptr, sub = nullptr, subsub = nullptr, empty = nullptr;
    HWND owner = nullptr;
    std::vector<std::string> log;
    // Runs before the default handling of a notification; returns true when it produced the result.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> hook;

    void SetUp() override {
        Reset();
        SetMenuShowDelay(0);  // the traces are Wine's; the rows of Windows' show delay set it
        log.clear();
        hook = nullptr;
        current = this;
        BuildTraceMenus(&root, &sub, &subsub, nullptr);
        empty = CreatePopupMenu();
        AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(empty), "Empty");

        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &MenuLoopTest::Procedure;
        windowClass.lpszClassName = "TraceOwner";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        owner = CreateWindowExA(WS_EX_TOOLWINDOW, "TraceOwner", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(owner, nullptr);
    }

    void TearDown() override { current = nullptr; }

    std::string Name(LPARAM menu) const {
        HMENU m = reinterpret_cast<HMENU>(menu);
        if (m == root) {
            return "root";
        }
        if (m == sub) {
            return "sub";
        }
        if (m == subsub) {
            return "subsub";
        }
        if (m == empty) {
            return "empty";
        }
        return m == nullptr ? "none" : "other";
    }

    static std::string Hex(unsigned value) {
        if (value == 0) {
            return "0";
        }
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", value);
        return text;
    }

    static bool Down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_ENTERMENULOOP:
            log.push_back("WM_ENTERMENULOOP popup=" + std::to_string(wParam));
            break;
        case WM_EXITMENULOOP:
            log.push_back("WM_EXITMENULOOP popup=" + std::to_string(wParam));
            break;
        case WM_INITMENU:
            log.push_back("WM_INITMENU " + Name(static_cast<LPARAM>(wParam)));
            break;
        case WM_INITMENUPOPUP:
            log.push_back("WM_INITMENUPOPUP " + Name(static_cast<LPARAM>(wParam)) +
                          " pos=" + std::to_string(LOWORD(lParam)) + " sys=" + std::to_string(HIWORD(lParam)));
            break;
        case WM_UNINITMENUPOPUP:
            log.push_back("WM_UNINITMENUPOPUP " + Name(static_cast<LPARAM>(wParam)));
            break;
        case WM_MENUSELECT:
            log.push_back("WM_MENUSELECT item=" + Hex(LOWORD(wParam)) + " flags=" + Hex(HIWORD(wParam)) +
                          " menu=" + Name(lParam));
            break;
        case WM_MENUCHAR:
            log.push_back("WM_MENUCHAR ch=" + Hex(LOWORD(wParam)));
            break;
        case WM_HELP:
            log.push_back("WM_HELP");
            break;
        case WM_TIMER:
            log.push_back("WM_TIMER " + std::to_string(wParam));
            break;
        case WM_ENTERIDLE:
            log.push_back(std::string("WM_ENTERIDLE L=") + (Down(VK_LBUTTON) ? "1" : "0") +
                          " R=" + (Down(VK_RBUTTON) ? "1" : "0") + " shift=" + (Down(VK_SHIFT) ? "1" : "0") +
                          " ctrl=" + (Down(VK_CONTROL) ? "1" : "0"));
            break;
        default:
            break;
        }
        LRESULT result = 0;
        if (hook && hook(message, wParam, lParam, &result)) {
            return result;
        }
        if (message == WM_ENTERIDLE || message == WM_HELP) {
            return 0;
        }
        return DefWindowProcA(owner, message, wParam, lParam);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (current == nullptr || window != current->owner) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        return current->Handle(message, wParam, lParam);
    }

    BOOL Track(UINT flags = TPM_RIGHTBUTTON | TPM_VCENTERALIGN) {
        BOOL result = TrackPopupMenu(root, flags, 100, 300, 0, owner, nullptr);
        log.push_back("TrackPopupMenu returned " + std::to_string(result) +
                      ", window alive=" + std::to_string(IsWindow(owner)));
        return result;
    }

    std::string Log() const {
        std::string text;
        for (const auto& line : log) {
            text += line + "\n";
        }
        return text;
    }
};

MenuLoopTest* MenuLoopTest::current = nullptr;

const char* const kStart =
    "WM_ENTERMENULOOP popup=1\n"
    "WM_INITMENU root\n"
    "WM_INITMENUPOPUP root pos=0 sys=0\n"
    "WM_ENTERIDLE L=0 R=0 shift=0 ctrl=0\n";
const char* const kIdle = "WM_ENTERIDLE L=0 R=0 shift=0 ctrl=0\n";
const char* const kEnd =
    "WM_MENUSELECT item=0 flags=0xffff menu=none\n"
    "WM_EXITMENULOOP popup=1\n"
    "TrackPopupMenu returned 1, window alive=1\n";

struct TraceCase {
    const char* name;
    std::vector<MenuStep> script;
    std::string expected;
};

TEST_F(MenuLoopTest, FollowsTheRecordedTraces) {
    const std::string idle = kIdle;
    const std::string start = kStart;
    const std::string end = kEnd;
    const std::string openFolder =
        "WM_MENUSELECT item=0 flags=0x90 menu=root\n"
        "WM_INITMENUPOPUP sub pos=0 sys=0\n" +
        idle;
    const std::string onATxt = "WM_MENUSELECT item=0x8601 flags=0x82 menu=root\n" + idle;
    const std::string closeAtRoot = "WM_UNINITMENUPOPUP root\n" + end;

    const std::vector<TraceCase> cases = {
        {"hover-open-submenu-and-click-disabled-item",
         {Hover(0, 0), Hover(1, 1), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 300), ButtonDown(VK_RBUTTON),
          ButtonUp(VK_RBUTTON, 300), Hover(0, 1), Hover(0, 0), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         start + openFolder + "WM_MENUSELECT item=0x8600 flags=0x82 menu=sub\n" + idle +
             "WM_ENTERIDLE L=1 R=0 shift=0 ctrl=0\n" + idle + "WM_ENTERIDLE L=0 R=1 shift=0 ctrl=0\n" + idle +
             "WM_UNINITMENUPOPUP sub\n" + onATxt + openFolder + "WM_UNINITMENUPOPUP sub\n" + idle + idle + closeAtRoot},
        // The trace's mouse move to the outside point (one idle notification) is not scripted here.
        {"click-popup-item-and-grayed-item",
         {Hover(0, 2), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Hover(0, 0), ButtonDown(VK_LBUTTON),
          ButtonUp(VK_LBUTTON), ClickOutside()},
         start + "WM_MENUSELECT item=0x2 flags=0x91 menu=root\n" + idle + "WM_ENTERIDLE L=1 R=0 shift=0 ctrl=0\n" +
             idle + openFolder + "WM_ENTERIDLE L=1 R=0 shift=0 ctrl=0\n" + idle + "WM_UNINITMENUPOPUP sub\n" +
             closeAtRoot},
        // Windows sends WM_MENUCHAR for Tab and Backspace and WM_HELP once; a typed character is one
        // input message (one idle notification), a key two (down and up).
        {"keyboard-navigation",
         {Key(VK_DOWN), Key(VK_DOWN), Key(VK_UP), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_TAB), Key(VK_BACK), Char('x'),
          Key(VK_LEFT), Key(VK_F1), KeyDown(VK_RETURN), KeyUp(VK_RETURN, 300), Key(VK_ESCAPE, 500), Key(VK_ESCAPE)},
         start + "WM_MENUSELECT item=0 flags=0x90 menu=root\n" + idle + idle + onATxt + idle +
             "WM_MENUSELECT item=0 flags=0x90 menu=root\n" + idle + idle + "WM_INITMENUPOPUP sub pos=0 sys=0\n" +
             "WM_MENUSELECT item=0 flags=0x90 menu=sub\n" + idle + idle +
             "WM_MENUSELECT item=0x8600 flags=0x82 menu=sub\n" + idle + idle + "WM_MENUCHAR ch=0x9\n" + idle + idle +
             "WM_MENUCHAR ch=0x8\n" + idle + idle + "WM_MENUCHAR ch=0x78\n" + idle + "WM_UNINITMENUPOPUP sub\n" + idle +
             idle + "WM_HELP\n" + idle + idle + "WM_INITMENUPOPUP sub pos=0 sys=0\n" +
             "WM_MENUSELECT item=0 flags=0x90 menu=sub\n" + idle + idle + "WM_UNINITMENUPOPUP sub\n" + idle + idle +
             closeAtRoot},
        {"enter-on-disabled-file",
         {Hover(0, 1), KeyDown(VK_RETURN), KeyUp(VK_RETURN, 300)},
         start + onATxt + closeAtRoot},
        {"space-on-disabled-file",
         {Hover(0, 1), KeyDown(VK_SPACE), KeyUp(VK_SPACE, 300)},
         start + onATxt + closeAtRoot},
        {"alt-on-disabled-file", {Hover(0, 1), KeyDown(VK_MENU), KeyUp(VK_MENU, 300)}, start + onATxt + closeAtRoot},
        {"home-and-ctrl-keys",
         {Hover(0, 0), KeyDown(VK_CONTROL), KeyUp(VK_CONTROL, 400), KeyDown(VK_HOME), KeyUp(VK_HOME, 400),
          Key(VK_ESCAPE), Key(VK_ESCAPE, 5000)},
         start + openFolder + "WM_ENTERIDLE L=0 R=0 shift=0 ctrl=1\n" + idle +
             "WM_MENUSELECT item=0 flags=0x90 menu=sub\n" + idle + idle + "WM_UNINITMENUPOPUP sub\n" + idle + idle +
             closeAtRoot},
        // Seen under Wine beyond the traces: the mouse back on an item that is highlighted already
        // (here the owner of the open sub-menus) changes nothing; a separator is selected, without
        // MF_HILITE; an empty sub-menu opens and closes like any other.
        {"back-on-the-owner-separator-and-empty-sub-menu",
         {Hover(0, 0), Hover(1, 0), Hover(0, 0), Hover(0, 3), Hover(0, 5), Hover(0, 1), Key(VK_ESCAPE)},
         start + openFolder + "WM_MENUSELECT item=0 flags=0x90 menu=sub\nWM_INITMENUPOPUP subsub pos=0 sys=0\n" + idle +
             idle + "WM_UNINITMENUPOPUP subsub\nWM_UNINITMENUPOPUP sub\n" +
             "WM_MENUSELECT item=0x8301 flags=0x803 menu=root\n" + idle +
             "WM_MENUSELECT item=0x5 flags=0x90 menu=root\nWM_INITMENUPOPUP empty pos=5 sys=0\n" + idle +
             "WM_UNINITMENUPOPUP empty\n" + onATxt + closeAtRoot},
        // Up with nothing highlighted goes to the last item, Down skips separators and wraps.
        {"up-and-down-from-nothing",
         {Key(VK_UP), Key(VK_UP), Key(VK_UP), Key(VK_DOWN), Key(VK_DOWN), Key(VK_ESCAPE)},
         start + "WM_MENUSELECT item=0x5 flags=0x90 menu=root\n" + idle + idle +
             "WM_MENUSELECT item=0x8302 flags=0x82 menu=root\n" + idle + idle +
             "WM_MENUSELECT item=0x2 flags=0x91 menu=root\n" + idle + idle +
             "WM_MENUSELECT item=0x8302 flags=0x82 menu=root\n" + idle + idle +
             "WM_MENUSELECT item=0x5 flags=0x90 menu=root\n" + idle + idle + closeAtRoot},
        {"enter-with-nothing-highlighted", {Key(VK_RETURN)}, start + closeAtRoot},
        // Only a '&' makes a mnemonic: the first letter of "Up Tab" is none.
        {"first-letter-is-no-mnemonic",
         {Char('u'), Key(VK_ESCAPE)},
         start + "WM_MENUCHAR ch=0x75\n" + idle + closeAtRoot},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        log.clear();
        ScriptMenu(row.script);
        Track();
        EXPECT_EQ(Log(), row.expected);
        EXPECT_FALSE(LastLoopRanOutOfScript());
        EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << "a menu window outlived the loop";
        EXPECT_TRUE(OpenMenuChain().empty());
        // The next row starts with every key up.
        AdvanceClock(10000);
    }
}

TEST_F(MenuLoopTest, EndsLikeEscapeInTheRootWhenTheScriptRunsOut) {
    struct Row {
        const char* name;
        std::vector<MenuStep> script;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"no script", {}, std::string(kStart) + "WM_UNINITMENUPOPUP root\n" + kEnd},
        {"a sub-menu still open",
         {Hover(0, 0), Hover(1, 0)},
         std::string(kStart) + "WM_MENUSELECT item=0 flags=0x90 menu=root\nWM_INITMENUPOPUP sub pos=0 sys=0\n" + kIdle +
             "WM_MENUSELECT item=0 flags=0x90 menu=sub\nWM_INITMENUPOPUP subsub pos=0 sys=0\n" + kIdle +
             "WM_UNINITMENUPOPUP subsub\nWM_UNINITMENUPOPUP sub\nWM_UNINITMENUPOPUP root\n" + kEnd},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        if (!row.script.empty()) {
            ScriptMenu(row.script);
        }
        DWORD before = Now();
        Track();
        EXPECT_EQ(Log(), row.expected);
        EXPECT_TRUE(LastLoopRanOutOfScript());
        EXPECT_EQ(Now(), before + 100 * row.script.size()) << "the loop waited beyond its script";
    }
}

TEST_F(MenuLoopTest, EachTrackingTakesTheNextScript) {
    ScriptMenu({Hover(0, 1), Key(VK_ESCAPE)});
    ScriptMenu({Key(VK_DOWN), Key(VK_ESCAPE)});
    Track();
    EXPECT_FALSE(LastLoopRanOutOfScript());
    EXPECT_NE(Log().find("item=0x8601 flags=0x82 menu=root"), std::string::npos);
    log.clear();
    Track();
    EXPECT_FALSE(LastLoopRanOutOfScript());
    EXPECT_NE(Log().find("WM_MENUSELECT item=0 flags=0x90 menu=root"), std::string::npos);
    log.clear();
    Track();
    EXPECT_TRUE(LastLoopRanOutOfScript());
}

// How the owner's handler can end or shorten the loop: destroying the owner ends the loop after the
// handler returns, without another notification; EndMenu ends it with the closing notifications; a
// posted Escape closes the innermost sub-menu only.
TEST_F(MenuLoopTest, OwnerActionsInsideNotifications) {
    struct Row {
        const char* name;
        std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> hook;
        std::string tail;  // the log after the left button went down in file1 of the open sub-menu
        int liveWindows;
    };
    bool done = false;
    const std::vector<Row> rows = {
        {"DestroyWindow",
         [&](UINT message, WPARAM, LPARAM, LRESULT*) {
             if (message == WM_ENTERIDLE && (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
                 DestroyWindow(owner);
             }
             return false;
         },
         "TrackPopupMenu returned 1, window alive=0\n", 0},
        {"EndMenu",
         [&](UINT message, WPARAM, LPARAM, LRESULT*) {
             if (message == WM_ENTERIDLE && (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
                 EndMenu();
             }
             return false;
         },
         "WM_UNINITMENUPOPUP sub\nWM_UNINITMENUPOPUP root\n" + std::string(kEnd), 1},
        {"posted Escape",
         [&](UINT message, WPARAM, LPARAM, LRESULT*) {
             if (message == WM_ENTERIDLE && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !done) {
                 done = true;
                 PostMessageA(owner, WM_KEYDOWN, VK_ESCAPE, 0);
             }
             return false;
         },
         // the idle notification of the posted key still sees the button down
         "WM_UNINITMENUPOPUP sub\nWM_ENTERIDLE L=1 R=0 shift=0 ctrl=0\n" + std::string(kIdle) +
             "WM_UNINITMENUPOPUP root\n" + kEnd,
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        done = false;
        hook = row.hook;
        ScriptMenu({Hover(0, 0), Hover(1, 1), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Key(VK_ESCAPE)});
        Track();
        std::string head = std::string(kStart) +
                           "WM_MENUSELECT item=0 flags=0x90 menu=root\nWM_INITMENUPOPUP sub pos=0 sys=0\n" + kIdle +
                           "WM_MENUSELECT item=0x8600 flags=0x82 menu=sub\n" + kIdle +
                           "WM_ENTERIDLE L=1 R=0 shift=0 ctrl=0\n";
        EXPECT_EQ(Log(), head + row.tail);
        EXPECT_EQ(LiveWindowCount(), row.liveWindows);
        // The end is listed either way; it reaches the procedure only while the owner lives.
        ASSERT_FALSE(MenuNotifications().empty());
        EXPECT_EQ(MenuNotifications().back().message, static_cast<UINT>(WM_EXITMENULOOP));
        EXPECT_EQ(MenuNotifications().back().delivered, row.liveWindows == 1);
        EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
    }
}

// WM_MENUCHAR's result: MNC_CLOSE closes the menu, MNC_EXECUTE acts on the item at the low word,
// MNC_SELECT highlights it, anything else (0, the high word 4 that the launcher returns) is ignored.
TEST_F(MenuLoopTest, MenuCharResults) {
    struct Row {
        const char* name;
        LRESULT result;
        std::string afterChar;  // then the script runs out
    };
    const std::string closeRoot = "WM_UNINITMENUPOPUP root\n" + std::string(kEnd);
    const std::vector<Row> rows = {
        {"close", MAKELONG(0, MNC_CLOSE), closeRoot},
        {"execute a popup item", MAKELONG(0, MNC_EXECUTE),
         "WM_MENUSELECT item=0 flags=0x90 menu=root\nWM_INITMENUPOPUP sub pos=0 sys=0\n"
         "WM_MENUSELECT item=0 flags=0x90 menu=sub\n" +
             std::string(kIdle) + "WM_UNINITMENUPOPUP sub\n" + closeRoot},
        {"execute a disabled item", MAKELONG(1, MNC_EXECUTE),
         "WM_MENUSELECT item=0x8601 flags=0x82 menu=root\n" + closeRoot},
        {"select", MAKELONG(4, MNC_SELECT),
         "WM_MENUSELECT item=0x8302 flags=0x82 menu=root\n" + std::string(kIdle) + closeRoot},
        {"select beyond the last item", MAKELONG(9, MNC_SELECT), kIdle + closeRoot},
        {"ignore", 0, kIdle + closeRoot},
        {"high word 4", 0x40000, kIdle + closeRoot},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        LRESULT result = row.result;
        hook = [&](UINT message, WPARAM, LPARAM, LRESULT* out) {
            if (message != WM_MENUCHAR) {
                return false;
            }
            *out = result;
            return true;
        };
        ScriptMenu({Char('\t')});
        Track();
        EXPECT_EQ(Log(), std::string(kStart) + "WM_MENUCHAR ch=0x9\n" + row.afterChar);
    }
}

// Characters: an item's mnemonic (after '&') or, without one, its first character chooses it; an
// enabled command item chosen by key or by a button release is posted as WM_COMMAND, or returned with
// TPM_RETURNCMD.
TEST_F(MenuLoopTest, ChoosingACommandItem) {
    AppendMenuA(root, MF_STRING, 0x1234, "&Run");
    AppendMenuA(root, MF_STRING, 0x1235, "Re&name");
    AppendMenuA(root, MF_DISABLED, 0x1236, "&Disabled");
    AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Sub");
    struct Row {
        const char* name;
        std::vector<MenuStep> script;
        UINT flags;
        BOOL result;
        UINT_PTR command;  // 0: nothing posted
    };
    const std::vector<Row> rows = {
        {"mnemonic", {Char('r')}, TPM_RIGHTBUTTON, TRUE, 0x1234},
        {"second mnemonic, upper case", {Char('N')}, TPM_RIGHTBUTTON, TRUE, 0x1235},
        {"a mnemonic of a disabled item ends the loop", {Char('d')}, TPM_RIGHTBUTTON, TRUE, 0},
        {"a mnemonic of a popup item opens it", {Char('s'), Key(VK_ESCAPE), Key(VK_ESCAPE)}, TPM_RIGHTBUTTON, TRUE, 0},
        {"returned", {Char('r')}, TPM_RIGHTBUTTON | TPM_RETURNCMD, 0x1234, 0},
        {"nothing chosen, nothing returned", {Char('d')}, TPM_RIGHTBUTTON | TPM_RETURNCMD, 0, 0},
        {"left button release",
         {Hover(0, 6), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         TPM_RIGHTBUTTON,
         TRUE,
         0x1234},
        {"right button release",
         {Hover(0, 7), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON)},
         TPM_RIGHTBUTTON,
         TRUE,
         0x1235},
        {"right button without TPM_RIGHTBUTTON",
         {Hover(0, 7), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Key(VK_ESCAPE)},
         0,
         TRUE,
         0},
        {"enter on a separator", {Hover(0, 3), Key(VK_RETURN)}, TPM_RIGHTBUTTON, TRUE, 0},
        {"button release on a disabled item",
         {Hover(0, 1), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Key(VK_ESCAPE)},
         TPM_RIGHTBUTTON,
         TRUE,
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        size_t postedBefore = PostedMessages().size();
        ScriptMenu(row.script);
        EXPECT_EQ(TrackPopupMenu(root, row.flags, 100, 300, 0, owner, nullptr), row.result);
        EXPECT_FALSE(LastLoopRanOutOfScript());
        std::vector<PostedMessage> commands;
        for (size_t i = postedBefore; i < PostedMessages().size(); ++i) {
            if (PostedMessages()[i].message == WM_COMMAND) {
                commands.push_back(PostedMessages()[i]);
            }
        }
        if (row.command == 0) {
            EXPECT_TRUE(commands.empty());
        } else {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].window, owner);
            EXPECT_EQ(commands[0].wParam, MAKEWPARAM(row.command, 0));  // from a menu, not an accelerator
            EXPECT_EQ(commands[0].lParam, 0);
        }
        AdvanceClock(1000);
    }
}

// A letter that is the mnemonic of two items. Windows: the highlight moves to the next of them and
// the loop goes on. Wine 8: the first is highlighted and the loop ends, with nothing chosen.
TEST_F(MenuLoopTest, ALetterSharedByTwoMnemonics) {
    AppendMenuA(root, MF_STRING, 0x1234, "&Run");
    AppendMenuA(root, MF_STRING, 0x1235, "&Rename");
    for (bool wine : {false, true}) {
        SCOPED_TRACE(wine ? "Wine" : "Windows");
        SetWineMenuKeys(wine);
        size_t postedBefore = PostedMessages().size();
        size_t sentBefore = MenuNotifications().size();
        std::vector<MenuStep> script = {Char('r')};
        if (!wine) {
            script.push_back(Char('r'));
        }
        script.push_back(Key(VK_ESCAPE));
        ScriptMenu(script);
        std::vector<int> highlights;
        EXPECT_EQ(TrackPopupMenu(root, TPM_RIGHTBUTTON, 100, 300, 0, owner, nullptr), TRUE);
        for (size_t i = sentBefore; i < MenuNotifications().size(); ++i) {
            const auto& sent = MenuNotifications()[i];
            if (sent.message == WM_MENUSELECT && sent.lParam != 0) {
                highlights.push_back(LOWORD(sent.wParam));
            }
        }
        EXPECT_FALSE(LastLoopRanOutOfScript());
        if (wine) {
            EXPECT_EQ(highlights, (std::vector<int>{0x1234}));
        } else {
            EXPECT_EQ(highlights, (std::vector<int>{0x1234, 0x1235}));
        }
        for (size_t i = postedBefore; i < PostedMessages().size(); ++i) {
            EXPECT_NE(PostedMessages()[i].message, WM_COMMAND);
        }
        AdvanceClock(1000);
    }
    SetWineMenuKeys(false);
}

// The owner's timers fire between the steps at their due time; a handler that sleeps moves the clock,
// and the steps that fell due meanwhile come right after it, with the key state of their time.
TEST_F(MenuLoopTest, TimersAndSleepingHandlers) {
    std::vector<std::pair<std::string, DWORD>> seen;
    bool slept = false;
    hook = [&](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_MENUSELECT && LOWORD(wParam) == 0x8601) {
            SetTimer(owner, 1, 288, nullptr);
        }
        if (message == WM_TIMER) {
            seen.emplace_back("timer", Now());
            SetTimer(owner, 1, 0x7FFFFFFE, nullptr);
        }
        if (message == WM_ENTERIDLE && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !slept) {
            slept = true;
            DWORD start = Now();
            while (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
                Sleep(0);  // wait for the release
            }
            seen.emplace_back("released after", Now() - start);
        }
        if (message == WM_ENTERIDLE) {
            seen.emplace_back("idle", Now());
        }
        return false;
    };
    DWORD t0 = Now();
    ScriptMenu(
        {Hover(0, 1, 100), Wait(1000), ButtonDown(VK_LBUTTON, 10), ButtonUp(VK_LBUTTON, 300), Key(VK_ESCAPE, 20)});
    Track();
    const std::vector<std::pair<std::string, DWORD>> expected = {
        {"idle", t0},               // the root is up
        {"idle", t0 + 100},         // the hover, which starts the timer
        {"timer", t0 + 100 + 288},  // due before the next step
        {"idle", t0 + 100 + 288},
        {"released after", 300},    // the handler of the button down waited for the release
        {"idle", t0 + 1110 + 300},  // the button down's notification returns...
        {"idle", t0 + 1110 + 300},  // ...and the release, due since, follows at once
    };                              // Escape's down at 1430 ends the loop
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(TimerElapse(owner, 1), 0x7FFFFFFEu);
}

// A timer and a scripted input due at the same moment: the input comes first; a timer due a
// millisecond earlier comes before it.
TEST_F(MenuLoopTest, ATimerDueWithAnInputComesAfterIt) {
    const struct {
        UINT elapse;
        bool timerFirst;
    } rows[] = {{99, true}, {100, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.elapse);
        SetUp();
        hook = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == WM_INITMENU) {
                SetTimer(owner, 1, row.elapse, nullptr);
            }
            if (message == WM_TIMER) {
                KillTimer(owner, 1);
            }
            return false;
        };
        ScriptMenu({Hover(0, 1, 100), Key(VK_ESCAPE), Key(VK_ESCAPE)});
        Track();
        auto timer = std::find(log.begin(), log.end(), "WM_TIMER 1");
        auto hover = std::find_if(log.begin(), log.end(),
                                  [](const std::string& line) { return line.rfind("WM_MENUSELECT", 0) == 0; });
        ASSERT_NE(timer, log.end());
        ASSERT_NE(hover, log.end());
        EXPECT_EQ(timer < hover, row.timerFirst);
    }
}

// The owner ends the loop inside one of the root's opening notifications: nothing more is sent to
// open it, no menu window shows, and only the closing notifications follow.
TEST_F(MenuLoopTest, EndMenuWhileTheRootOpens) {
    const struct {
        UINT message;
        const char* sentBefore;
    } rows[] = {
        {WM_ENTERMENULOOP, "WM_ENTERMENULOOP popup=1\n"},
        {WM_INITMENU, "WM_ENTERMENULOOP popup=1\nWM_INITMENU root\n"},
        {WM_INITMENUPOPUP, "WM_ENTERMENULOOP popup=1\nWM_INITMENU root\nWM_INITMENUPOPUP root pos=0 sys=0\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sentBefore);
        SetUp();
        hook = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == row.message) {
                EndMenu();
            }
            return false;
        };
        ScriptMenu({Hover(0, 1), Key(VK_ESCAPE)});
        Track();
        EXPECT_EQ(Log(), std::string(row.sentBefore) + kEnd);
        EXPECT_TRUE(MenuWindowsShown().empty());
    }
}

// The menu windows: one per open menu, front-most (deepest) first; a sub-menu's window appears only
// once its WM_INITMENUPOPUP has returned. GetMenuItemRect answers for open menus only.
TEST_F(MenuLoopTest, MenuWindowsAndItemRectangles) {
    SetMenuItemHeight(23);
    std::vector<std::string> notes;
    hook = [&](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        HWND front = FindWindowA("#32768", nullptr);
        HWND behind = FindWindowExA(nullptr, front, "#32768", nullptr);
        HWND third = behind ? FindWindowExA(nullptr, behind, "#32768", nullptr) : nullptr;
        int count = (front != nullptr) + (behind != nullptr) + (third != nullptr);
        if (message == WM_INITMENUPOPUP) {
            RECT r{-1, -1, -1, -1};
            bool measurable = GetMenuItemRect(owner, reinterpret_cast<HMENU>(wParam), 0, &r) != 0;
            notes.push_back("init " + Name(static_cast<LPARAM>(wParam)) + " windows=" + std::to_string(count) +
                            " measurable=" + std::to_string(measurable));
        }
        if (message == WM_ENTERIDLE) {
            RECT r{-1, -1, -1, -1};
            HMENU deepest = OpenMenuChain().back();
            BOOL ok = GetMenuItemRect(owner, deepest, 0, &r);
            notes.push_back("idle windows=" + std::to_string(count) +
                            " height=" + std::to_string(ok ? r.bottom - r.top : -1));
            if (count > 0) {
                InvalidateRect(front, nullptr, FALSE);
            }
        }
        return false;
    };
    ScriptMenu({Hover(0, 0), Hover(1, 0), Key(VK_ESCAPE), Key(VK_ESCAPE), Key(VK_ESCAPE)});
    Track();
    // The root's first item was highlighted to the end, and keeps MF_HILITE after the loop, as
    // under Wine 8; the sub-menu that closed keeps nothing. A loop that opens the root again starts
    // with no item highlighted.
    EXPECT_EQ(GetMenuState(root, 0, MF_BYPOSITION) & MF_HILITE, static_cast<UINT>(MF_HILITE));
    EXPECT_EQ(GetMenuState(root, 1, MF_BYPOSITION) & MF_HILITE, 0u);
    for (int i = 0; i < GetMenuItemCount(sub); ++i) {
        EXPECT_EQ(GetMenuState(sub, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE, 0u);
    }
    UINT rootStateAtStart = 0;
    hook = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_ENTERIDLE && rootStateAtStart == 0) {
            rootStateAtStart = GetMenuState(root, 0, MF_BYPOSITION) | 0x10000;
        }
        return false;
    };
    ScriptMenu({Key(VK_ESCAPE, 100)});
    Track();
    EXPECT_EQ(rootStateAtStart & MF_HILITE, 0u);
    EXPECT_EQ(GetMenuState(root, 0, MF_BYPOSITION) & MF_HILITE, 0u);  // nothing highlighted this time
    const std::vector<std::string> expected = {
        "init root windows=0 measurable=0", "idle windows=1 height=23",           "init sub windows=1 measurable=0",
        "idle windows=2 height=23",         "init subsub windows=2 measurable=0", "idle windows=3 height=23",
        "idle windows=2 height=23",         "idle windows=2 height=23",  // Escape closed subsub; its key up
        "idle windows=1 height=23",         "idle windows=1 height=23",  // Escape closed sub; its key up
    };
    EXPECT_EQ(notes, expected);
    RECT r;
    EXPECT_FALSE(GetMenuItemRect(owner, root, 0, &r)) << "a closed menu has no rectangle";
    // Every redraw request named a live menu window at its time.
    EXPECT_FALSE(Invalidations().empty());
    for (HWND window : Invalidations()) {
        EXPECT_NE(window, nullptr);
    }
}

TEST_F(MenuLoopTest, ScriptErrorsAreReported) {
    ScriptMenu({Hover(1, 0)});
    EXPECT_THROW(Track(), std::logic_error);
    ScriptMenu({HoverText("missing")});
    EXPECT_THROW(Track(), std::logic_error);
    ScriptMenu({HoverText("file2"), Key(VK_ESCAPE)});  // not open: only the open menus are searched
    EXPECT_THROW(Track(), std::logic_error);
    // No loop state is left behind: the next tracking works.
    ScriptMenu({HoverText("Folder"), HoverText("file2"), Key(VK_ESCAPE), Key(VK_ESCAPE)});
    log.clear();
    Track();
    EXPECT_NE(Log().find("WM_MENUSELECT item=0x8601 flags=0x82 menu=sub"), std::string::npos);
    EXPECT_FALSE(LastLoopRanOutOfScript());
}

TEST_F(MenuLoopTest, RefusesBadArguments) {
    DestroyMenu(subsub);
    EXPECT_FALSE(TrackPopupMenu(subsub, 0, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(root, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(MenuNotifications().empty());
    // A destroyed sub-menu never opens.
    ScriptMenu({Hover(0, 0), Hover(1, 0), Key(VK_ESCAPE), Key(VK_ESCAPE)});
    Track();
    EXPECT_EQ(Log().find("subsub"), std::string::npos);
    EXPECT_EQ(Log().find("other"), std::string::npos);
}

// ---- Menus ----

class StandinMenuTest : public ::testing::Test {
   protected:
    void SetUp() override { Reset(); }
};

TEST_F(StandinMenuTest, ItemTextsAndStates) {
    HMENU files = CreatePopupMenu();
    AppendMenuA(files, MF_DISABLED, 0x8600, "report.txt");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(files), "Docs");
    AppendMenuA(menu, MF_SEPARATOR, 0x8301, nullptr);
    AppendMenuA(menu, MF_DISABLED, 0x8302, "Up");

    struct TextRow {
        const char* name;
        UINT item, flags;
        int maxCount;
        int result;
        const char* text;  // null: the buffer is untouched
    };
    const std::vector<TextRow> texts = {
        {"by position", 0, MF_BYPOSITION, 64, 4, "Docs"},
        {"cut at maxCount - 1", 0, MF_BYPOSITION, 3, 2, "Do"},
        {"room for the NUL only", 0, MF_BYPOSITION, 1, 0, ""},
        {"by command", 0x8302, MF_BYCOMMAND, 64, 2, "Up"},
        {"by command in a sub-menu", 0x8600, MF_BYCOMMAND, 64, 10, "report.txt"},
        {"separator", 1, MF_BYPOSITION, 64, 0, ""},
        {"no such position", 3, MF_BYPOSITION, 64, 0, nullptr},
        {"no such command", 0x9999, MF_BYCOMMAND, 64, 0, nullptr},
    };
    for (const auto& row : texts) {
        SCOPED_TRACE(row.name);
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetMenuStringA(menu, row.item, buffer, row.maxCount, row.flags), row.result);
        if (row.text == nullptr) {
            EXPECT_EQ(buffer[0], '#');
        } else {
            EXPECT_STREQ(buffer, row.text);
            EXPECT_EQ(buffer[std::strlen(row.text) + 1], '#') << "written past the text";
        }
    }
    EXPECT_EQ(GetMenuStringA(menu, 0, nullptr, 0, MF_BYPOSITION), 4) << "the length without a buffer";

    EXPECT_EQ(CheckMenuItem(menu, 0x8302, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 0x8302, MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 0x8600, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED)) << "found in the sub-menu";
    EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_TRUE(MenuItems(files)[0].checked);

    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 0x8302, MF_ENABLED), MF_DISABLED);
    EXPECT_EQ(EnableMenuItem(menu, 0x4444, MF_ENABLED), -1);
    EXPECT_EQ(EnableMenuItem(menu, reinterpret_cast<UINT_PTR>(files), MF_GRAYED), -1)
        << "an item with a sub-menu is found by position only";

    // Without MF_POPUP the item keeps its sub-menu and takes the new text, id and state.
    EXPECT_TRUE(ModifyMenuA(menu, 0, MF_BYPOSITION | MF_DISABLED | MF_MENUBARBREAK, 0x8010, "Docs2"));
    EXPECT_EQ(DescribeMenu(menu), "\"Docs2\" sub=" + std::to_string(MenuNumber(files)) +
                                      " disabled barbreak\n"
                                      "---- id=0x8301\n"
                                      "\"Up\" id=0x8302 checked\n");
    EXPECT_EQ(MenuItems(menu)[0].subMenu, files);
}

TEST_F(StandinMenuTest, DestructionAndInvalidHandles) {
    HMENU shared = CreatePopupMenu();
    HMENU menu = CreatePopupMenu();
    HMENU kept = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), "one");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), "two");   // the same sub-menu twice
    AppendMenuA(shared, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "back");  // and a cycle
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(kept), "kept");
    EXPECT_EQ(LiveMenuCount(), 3);

    EXPECT_TRUE(RemoveMenu(menu, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenuAlive(kept)) << "RemoveMenu destroys no sub-menu";
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenuAlive(shared)) << "DestroyMenu takes the sub-menus with it";
    EXPECT_EQ(LiveMenuCount(), 1);

    char buffer[8] = "#######";
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_FALSE(AppendMenuA(shared, MF_STRING, 1, "x"));
    EXPECT_FALSE(AppendMenuA(kept, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), "dead sub-menu"));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_EQ(GetMenuStringA(menu, 0, buffer, 8, MF_BYPOSITION), 0);
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION), -1);
    EXPECT_FALSE(ModifyMenuA(menu, 0, MF_BYPOSITION, 1, "x"));
    EXPECT_FALSE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_STREQ(buffer, "#######");
    EXPECT_TRUE(MenuItems(menu).empty());
    EXPECT_EQ(GetMenuItemCount(kept), 0);
}

// ---- Clock, keys, windows ----

TEST(StandinClockTest, SleepAndKeyTimeline) {
    Reset();
    Sleep(0);
    Sleep(40);
    EXPECT_EQ(GetTickCount(), 41u);
    EXPECT_EQ(SleepLog(), (std::vector<DWORD>{0, 40}));

    HoldKey(VK_SHIFT, 50, 80);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    AdvanceClock(9);  // 50
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_SHIFT)), 0x8001u) << "down, and pressed since";
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_SHIFT)), 0x8000u) << "no new press";
    AdvanceClock(30);  // 80
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // A press and release between two queries leaves only the low bit.
    HoldKey(VK_SHIFT, 90, 95);
    AdvanceClock(20);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 1);
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));

    // Near the wrap of the 32-bit tick count the timeline keeps its order.
    AdvanceClock(0xFFFFFFF0u - Now());
    HoldKey(VK_CONTROL, Now() + 10, Now() + 30);  // the release lies after the wrap
    AdvanceClock(20);
    EXPECT_LT(Now(), 0x10u);
    EXPECT_TRUE(IsKeyDown(VK_CONTROL));
    AdvanceClock(10);
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));
}

TEST(StandinWindowTest, ExternalWindowsForegroundAndPosting) {
    Reset();
    HWND companion = StartExternalWindow("Velloran", false, 0);
    HWND explorer = StartExternalWindow("ExploreWClass", true, 500);
    EXPECT_EQ(FindWindowA("velloran", nullptr), companion) << "class names match in any case";
    EXPECT_EQ(GetForegroundWindow(), explorer);
    EXPECT_FALSE(IsWindowVisible(explorer));
    AdvanceClock(500);
    EXPECT_TRUE(IsWindowVisible(explorer));
    EXPECT_FALSE(DestroyWindow(explorer)) << "another program's window";

    EXPECT_TRUE(PostMessageA(companion, 0x8500, 3, 0));
    CloseExternalWindow(companion);
    EXPECT_FALSE(IsWindow(companion));
    EXPECT_FALSE(PostMessageA(companion, 0x8500, 3, 0));
    ASSERT_EQ(PostedMessages().size(), 2u);
    EXPECT_TRUE(PostedMessages()[0].accepted);
    EXPECT_EQ(PostedMessages()[0].at, 500u);
    EXPECT_FALSE(PostedMessages()[1].accepted);

    std::vector<UINT> handled;
    HWND dialog = CreateNativeWindow("#32770", [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        handled.push_back(message);
        return 7;
    });
    EXPECT_EQ(SendMessageA(dialog, WM_USER, 0, 0), 7);
    PostMessageA(dialog, WM_USER + 1, 0, 0);
    EXPECT_EQ(handled.size(), 1u) << "posted messages wait";
    DeliverPostedMessages(dialog);
    EXPECT_EQ(handled, (std::vector<UINT>{WM_USER, WM_USER + 1}));
    EXPECT_EQ(LiveWindowCount(), 1);
    EXPECT_TRUE(DestroyWindow(dialog));
    EXPECT_EQ(LiveWindowCount(), 0);
    EXPECT_EQ(SendMessageA(dialog, WM_USER, 0, 0), 0);
}

// ---- The gesture traces: which item a pick is for --------------------------------------------------
// tests/traces/wine-menu-gestures.md holds traces recorded under Wine with the tracer
// e2e/programs/menutrace.exe; each is replayed here with the menus and the output of the tracer and
// compared line by line, without the times.

class GestureTraceTest : public TracerFixture {};

TEST_F(GestureTraceTest, FollowsTheRecordedGestureTraces) {
    // A key whose up came while its down was handled gives one idle notification (KeyDown, then
    // KeyUp at the same time); otherwise two (Key).
    struct Row {
        const char* name;
        DWORD slowMs;
        std::vector<MenuStep> script;
        bool wineKeys = false;  // Tab and Backspace as Wine's loop takes them
    };
    const std::vector<MenuStep> visit = {Hover(0, 0), Hover(1, 1), Hover(0, 0)};
    auto with = [&visit](std::vector<MenuStep> more) {
        std::vector<MenuStep> steps = visit;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    const Row rows[] = {
        {"return-to-parent-after-visiting-submenu-then-click", 0,
         with({ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 300), Key(VK_ESCAPE), Key(VK_ESCAPE)})},
        {"return-to-parent-after-visiting-submenu-then-alt", 0, with({Key(VK_MENU)})},
        {"return-to-parent-after-visiting-submenu-then-enter", 0, with({Key(VK_RETURN)})},
        {"escape-then-arrow-keys-then-alt",
         0,
         {Hover(0, 0), Key(VK_ESCAPE), Key(VK_DOWN), KeyDown(VK_RIGHT), KeyUp(VK_RIGHT, 0), Key(VK_DOWN), Key(VK_LEFT),
          Key(VK_DOWN), Key(VK_MENU)}},
        {"keyboard-through-two-levels",
         0,
         {Key(VK_DOWN), KeyDown(VK_RETURN), KeyUp(VK_RETURN, 0), KeyDown(VK_RETURN), KeyUp(VK_RETURN, 0), Key(VK_LEFT),
          KeyDown(VK_SPACE), KeyUp(VK_SPACE, 0), Key(VK_RETURN)}},
        {"resting-pointer-show-delay",
         0,
         {Hover(0, 2), Hover(0, 1), KeyDown(VK_ESCAPE, 1200), KeyUp(VK_ESCAPE, 0), Key(VK_ESCAPE)}},
        // The owner sleeps 400 ms in WM_INITMENUPOPUP: the moves onto Other and a.txt and the 60 ms
        // click all wait meanwhile.
        {"quick-sweep-then-short-click-slow-owner",
         400,
         {Hover(0, 5), Hover(0, 0, 600), Hover(0, 1, 30), Hover(0, 2, 30), ButtonDown(VK_LBUTTON, 30),
          ButtonUp(VK_LBUTTON, 60), Key(VK_ESCAPE, 1500)}},
        // Off every menu nothing happens; on the sub-menu's border its file1 loses the highlight
        // and the owner is named by the sub-menu's handle; Enter with nothing highlighted there
        // ends the loop.
        {"pointer-off-the-menus-then-a-border-then-enter",
         0,
         {Hover(0, 0), Hover(1, 1), standin::PointerOff(), standin::PointerOnBorder(1), Key(VK_RETURN)}},
        // Left closes the sub-menu without a WM_MENUSELECT for Folder.
        {"left-closes-a-sub-menu-opened-by-the-keys",
         0,
         {Hover(0, 5), Key(VK_DOWN), KeyDown(VK_RIGHT), KeyUp(VK_RIGHT, 0), Key(VK_DOWN), Key(VK_LEFT),
          KeyDown(VK_RIGHT), KeyUp(VK_RIGHT, 0), Key(VK_DOWN), Key(VK_ESCAPE), Key(VK_ESCAPE)}},
        // Tab and Backspace: no WM_MENUCHAR; the wheel: an idle notification per notch.
        {"tab-backspace-and-the-wheel",
         0,
         {Hover(0, 0), Key(VK_TAB), Key(VK_BACK), standin::Wheel(1), standin::Wheel(1, 300), standin::Wheel(1, 300),
          Key(VK_ESCAPE), Key(VK_ESCAPE)},
         true},
    };
    auto traces = ReadRecordedTraces("wine-menu-gestures.md").lines;
    ASSERT_EQ(traces.size(), std::size(rows)) << "a trace without a replay, or a replay without a trace";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(traces.count(row.name), 1u);
        SetUp();
        slowMs = row.slowMs;
        SetWineMenuKeys(row.wineKeys);
        log.clear();
        Track(row.script);
        EXPECT_EQ(log, traces[row.name]);
        EXPECT_FALSE(LastLoopRanOutOfScript());
        TearDown();
    }
}

// Not traced: Windows opens a sub-menu only once the pointer has rested on its item for the show
// delay; a highlight before then keeps it shut, a press opens it at once.
TEST_F(GestureTraceTest, WindowsShowDelay) {
    const std::string idle = "WM_ENTERIDLE L=0000 R=0000 hilite root=";
    struct Row {
        const char* name;
        std::vector<MenuStep> script;
        std::vector<std::string> opened;   // the WM_INITMENUPOPUP lines of sub-menus, in order
        std::vector<DWORD> openedAfterMs;  // and when, after the start of tracking
    };
    const Row rows[] = {
        {"resting on Other",
         {Hover(0, 1), Wait(600), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         {"WM_INITMENUPOPUP sub pos=1"},
         {100 + 400}},
        {"a sweep over Folder onto a.txt opens nothing",
         {Hover(0, 0), Hover(0, 2, 399), Wait(600), Key(VK_ESCAPE)},
         {},
         {}},
        {"a press on Other before the delay opens it",
         {Hover(0, 1), ButtonDown(VK_LBUTTON, 100), ButtonUp(VK_LBUTTON), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         {"WM_INITMENUPOPUP sub pos=1"},
         {100 + 100}},
        {"a key before the delay keeps it shut", {Hover(0, 1), Key(VK_DOWN, 100), Wait(600), Key(VK_ESCAPE)}, {}, {}},
        {"a key that moves nothing keeps it shut too", {Hover(0, 1), Key('A', 100), Wait(600), Key(VK_ESCAPE)}, {}, {}},
        {"Ctrl pressed before the delay leaves it to open",
         {Hover(0, 1), KeyDown(VK_CONTROL, 100), Wait(600), KeyUp(VK_CONTROL), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         {"WM_INITMENUPOPUP sub pos=1"},
         {100 + 400}},
        {"Shift pressed before the delay leaves it to open",
         {Hover(0, 1), KeyDown(VK_SHIFT, 100), Wait(600), KeyUp(VK_SHIFT), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         {"WM_INITMENUPOPUP sub pos=1"},
         {100 + 400}},
        {"Right opens it at once",
         {Hover(0, 1), Key(VK_RIGHT, 100), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         {"WM_INITMENUPOPUP sub pos=1"},
         {100 + 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        SetMenuShowDelay(400);
        log.clear();
        DWORD start = Now();
        Track(row.script);
        std::vector<std::string> opened;
        std::vector<DWORD> at;
        for (const auto& sent : MenuNotifications()) {
            if (sent.message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(sent.wParam) != root) {
                opened.push_back("WM_INITMENUPOPUP " + Name(reinterpret_cast<HMENU>(sent.wParam)) +
                                 " pos=" + std::to_string(LOWORD(sent.lParam)));
                at.push_back(sent.at - start);
            }
        }
        EXPECT_EQ(opened, row.opened);
        EXPECT_EQ(at, row.openedAfterMs);
        // Every sub-menu that opened did so with an idle moment between the highlight and it.
        for (size_t i = 0; i + 1 < log.size(); ++i) {
            if (log[i + 1].rfind("WM_INITMENUPOPUP sub", 0) == 0 && row.name != std::string("Right opens it at once") &&
                row.name != std::string("a press on Other before the delay opens it")) {
                EXPECT_EQ(log[i].rfind(idle, 0), 0u) << log[i];
            }
        }
        TearDown();
    }
}

}  // namespace

namespace {

// The thread's message filter: what a hook of the test answers decides whether the loop sees the
// message.
LRESULT (*filterAnswer)(const MSG&) = nullptr;
LRESULT CALLBACK TestFilter(int code, WPARAM, LPARAM lParam) {
    return code == MSGF_MENU && filterAnswer ? filterAnswer(*reinterpret_cast<const MSG*>(lParam)) : 0;
}

// Both loops hand the filter each input message with its own time, also when a handler slept past
// it, and the point the pointer had when it was made.
TEST_F(MenuLoopTest, InputPassesTheMessageFilterWithItsOwnPointAndTime) {
    HHOOK filter = SetWindowsHookExA(WH_MSGFILTER, TestFilter, nullptr, GetCurrentThreadId());
    ASSERT_NE(filter, nullptr);
    filterAnswer = nullptr;
    hook = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_INITMENUPOPUP && OpenMenuChain().size() == 1) {
            Sleep(800);  // a slow fill of Folder's sub-menu
        }
        return false;
    };
    DWORD t0 = Now();
    ScriptMenu({Hover(0, 0, 100), Hover(0, 1, 100), ButtonDown(VK_LBUTTON, 50), ButtonUp(VK_LBUTTON, 50),
                Hover(0, 0, 30), Key(VK_ESCAPE, 1000), Key(VK_ESCAPE)});
    Track();
    struct Seen {
        UINT message;
        DWORD at;
    };
    std::vector<Seen> seen;
    for (const MSG& message : FilteredMessages()) {
        seen.push_back(Seen{message.message, message.time - t0});
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(seen[0].at, 100u);
    EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(seen[1].at, 200u);  // taken only at 900, after the fill
    EXPECT_EQ(seen[2].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(seen[2].at, 250u);
    EXPECT_EQ(seen[3].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(seen[3].at, 300u);
    EXPECT_EQ(seen[4].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(seen[4].at, 330u);
    // The press's point is a.txt's (the second item), where the pointer was then, not Folder's.
    const MSG& press = FilteredMessages()[2];
    const MSG& move = FilteredMessages()[1];
    EXPECT_EQ(press.pt.x, move.pt.x);
    EXPECT_EQ(press.pt.y, move.pt.y);
    EXPECT_EQ(press.lParam, MAKELPARAM(move.pt.x, move.pt.y));
    EXPECT_NE(FilteredMessages()[4].pt.y, press.pt.y);
    EXPECT_TRUE(UnhookWindowsHookEx(filter));
    EXPECT_FALSE(UnhookWindowsHookEx(filter));
    EXPECT_EQ(FilterHookCount(), 0u);
}

// A nonzero answer keeps the message from the loop: Escape kept, the menu stays up until the next.
TEST_F(MenuLoopTest, AFilterThatAnswersNonzeroKeepsTheMessageFromTheLoop) {
    HHOOK filter = SetWindowsHookExA(WH_MSGFILTER, TestFilter, nullptr, GetCurrentThreadId());
    static int escapes = 0;
    escapes = 0;
    filterAnswer = [](const MSG& message) -> LRESULT {
        return message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && ++escapes == 1;
    };
    ScriptMenu({Key(VK_ESCAPE, 100), Key(VK_DOWN, 100), Key(VK_ESCAPE, 100)});
    Track();
    EXPECT_FALSE(LastLoopRanOutOfScript());
    EXPECT_EQ(escapes, 2);
    EXPECT_NE(Log().find("WM_MENUSELECT item=0 flags=0x90 menu=root"), std::string::npos);  // Down came
    UnhookWindowsHookEx(filter);
    filterAnswer = nullptr;
    // Other hook types and other threads are refused.
    EXPECT_EQ(SetWindowsHookExA(WH_MSGFILTER + 3, TestFilter, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_MSGFILTER, TestFilter, nullptr, GetCurrentThreadId() + 1), nullptr);
}

// Enter with Ctrl on a file: Windows' loop ends on the key; Wine's drops the 0x0A it types and
// stays up. Shift+Enter and Ctrl+Space end both.
TEST_F(MenuLoopTest, CtrlEnterAsEachLoopTreatsIt) {
    struct Row {
        const char* name;
        bool wine;
        int modifier;
        int key;
        bool ends;
    };
    const Row rows[] = {
        {"Windows, Ctrl+Enter", false, VK_CONTROL, VK_RETURN, true},
        {"Wine, Ctrl+Enter", true, VK_CONTROL, VK_RETURN, false},
        {"Wine, Shift+Enter", true, VK_SHIFT, VK_RETURN, true},
        {"Wine, Ctrl+Space", true, VK_CONTROL, VK_SPACE, true},
        {"Wine, Enter", true, 0, VK_RETURN, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        SetWineMenuKeys(row.wine);
        if (row.modifier) {
            HoldKey(row.modifier, Now(), Now() + 5000);
        }
        // a.txt, then the key; then Escape, which ends the loop if the key did not.
        ScriptMenu({Hover(0, 1, 100), Key(row.key, 100), Key(VK_ESCAPE, 1000)});
        DWORD t0 = Now();
        Track();
        EXPECT_EQ(MenuNotifications().back().at - t0 < 1000, row.ends);
    }
}

}  // namespace
