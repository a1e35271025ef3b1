// Whole passes of the menu: every pick acts on the item highlighted at the moment of the pick,
// whatever pointer moves, waits and keys led there. Each gesture runs under both menu loops'
// timing: Windows' (a sub-menu opens once the pointer has rested on its item for 400 ms) and Wine's
// (at once).
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/menu_loop.h"
#include "core/path.h"
#include "core/startup.h"
#include "launcher_fixture.h"
#include "texts.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::Hover;
using standin::HoverText;
using standin::Key;
using standin::KeyDown;
using standin::KeyUp;
using standin::MenuStep;
using standin::Nudge;
using standin::PointerOff;
using standin::PointerOnBorder;
using standin::Wait;

const std::string kUp = Str(kStringUpOneLevel);

struct Timing {
    const char* name;
    DWORD showDelayMs;
};
const Timing kTimings[] = {{"Windows' show delay", 400}, {"Wine opens at once", 0}};

// C:\Data (level 2): the folders Other (holding only the folder Deep, which holds d.txt) and Sub
// (b.txt and c.txt), the none item, then "up one level".
class GestureTest : public LauncherTest {
   public:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        ComputeMenuMetrics(nullptr, nullptr);
        PrepareLauncher(nullptr, "");
        standin::AddFile("C:\\Tools\\CascaVF.TXT", "*Win\r\nC:\\Data\r\n");
        standin::AddFile("C:\\Data\\Other\\Deep\\d.txt");
        standin::AddFile("C:\\Data\\Sub\\b.txt");
        standin::AddFile("C:\\Data\\Sub\\c.txt");
        standin::SetNetworkAvailable(false);
        SetPath("C:\\Data");
    }
    void TearDown() override {
        standin::OnFindFirstFile({});
        for (int i = 1; i <= 4; ++i) {
            if (launcher.slots[i].text) {
                GlobalFree(launcher.slots[i].text - kPrefixRoom);
            }
            launcher.slots[i].text = nullptr;
        }
        LauncherTest::TearDown();
    }
    void Restart(DWORD showDelayMs) {
        TearDown();
        SetUp();
        standin::SetMenuShowDelay(showDelayMs);
    }
    static void SetPath(const std::string& text) {
        ASSERT_LT(text.size(), sizeof launcher.path);
        std::memcpy(launcher.path, text.c_str(), text.size() + 1);
    }
    // Keys held from `at` on, in virtual time after the start of the pass, for 9 s.
    static void HoldFrom(const std::vector<int>& keys, DWORD at) {
        for (int vk : keys) {
            standin::HoldKey(vk, standin::Now() + at, standin::Now() + at + 9000);
        }
    }
};

struct Outcome {
    int start;
    const char* path;
    DWORD pickFlags;
    const char* queued;  // slots[1], or null
};

void ExpectOutcome(int start, const Outcome& want) {
    EXPECT_EQ(start, want.start);
    EXPECT_STREQ(launcher.path, want.path);
    EXPECT_EQ(launcher.pickFlags, want.pickFlags);
    if (want.queued) {
        ASSERT_NE(launcher.slots[1].text, nullptr);
        EXPECT_STREQ(launcher.slots[1].text, want.queued);
    } else {
        EXPECT_EQ(launcher.slots[1].text, nullptr);
    }
}

// The pointer opens Sub, goes into its sub-menu onto b.txt and back onto Sub, which stays
// highlighted (no notification for it), and rests there past the 288 ms of the refresh. Every
// gesture then acts on Sub, not on b.txt.
TEST_F(GestureTest, AfterVisitingASubMenuEveryGestureOnItsItemActsOnTheItem) {
    const std::vector<MenuStep> visit = {HoverText("Sub"), HoverText("b.txt", 500), HoverText("Sub", 200)};
    struct Row {
        const char* name;
        std::vector<int> held;  // from the gesture on
        std::vector<MenuStep> gesture;
        Outcome outcome;
    };
    const Row rows[] = {
        {"left click", {}, {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON)}, {4, "C:\\Data\\Sub", 0, nullptr}},
        {"left click with Shift",
         {VK_SHIFT},
         {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Sub", kPickShift, nullptr}},
        {"left click with Ctrl",
         {VK_CONTROL},
         {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Sub", kPickCtrl, nullptr}},
        {"left click with NonConvert",
         {VK_NONCONVERT},
         {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Sub", kPickAsk, nullptr}},
        {"left click with F2",
         {VK_F2},
         {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Sub", kPickAsk, nullptr}},
        {"left click with F3",
         {VK_F3},
         {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Sub", kPickTree, nullptr}},
        {"left click with F4",
         {VK_F4},
         {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Sub", kPickOpenWith, nullptr}},
        {"long left press: the folder as the next root",
         {},
         {ButtonDown(VK_LBUTTON, 400), ButtonUp(VK_LBUTTON, 900)},
         {4, "C:\\Data\\Sub", kPickShowAgain, nullptr}},
        {"right click, then Escape",
         {},
         {ButtonDown(VK_RBUTTON, 400), ButtonUp(VK_RBUTTON), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Sub"}},
        {"Alt: a long press", {}, {Key(VK_MENU, 400)}, {4, "C:\\Data\\Sub", kPickShowAgain, nullptr}},
        {"Enter", {}, {Key(VK_RETURN, 400)}, {4, "C:\\Data\\Sub", 0, nullptr}},
        {"Space", {}, {Key(VK_SPACE, 400)}, {4, "C:\\Data\\Sub", 0, nullptr}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            std::vector<MenuStep> steps = visit;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            DWORD gestureAt = 500 + 200 + 100 + 400;
            HoldFrom(row.held, gestureAt - 50);
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// The keyboard highlights without opening: Escape closes Sub's sub-menu, Up moves to Other, and
// Alt takes Other, not the Sub that opened last. Through two levels with the arrow keys, each
// picking key takes the item highlighted.
TEST_F(GestureTest, KeyboardPicksTakeTheHighlightedItem) {
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        Outcome outcome;
    };
    const Row rows[] = {
        {"Alt on a folder highlighted with Up after Escape",
         {HoverText("Sub"), Key(VK_ESCAPE, 500), Key(VK_UP), Key(VK_MENU)},
         {4, "C:\\Data\\Other", kPickShowAgain, nullptr}},
        {"Alt on a folder highlighted with Down after Left",
         {Key(VK_DOWN), Key(VK_RIGHT), Key(VK_LEFT), Key(VK_DOWN), Key(VK_MENU)},
         {4, "C:\\Data\\Sub", kPickShowAgain, nullptr}},
        {"two levels down, Enter on a file",
         {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_RETURN)},
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
        {"two levels down, Space on a file",
         {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_SPACE)},
         {4, "C:\\Data\\Sub\\c.txt", 0, nullptr}},
        {"two levels down, Alt on a file: shown selected",
         {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_MENU)},
         {4, "C:\\Data\\Sub\\b.txt", kPickCtrl, nullptr}},
        {"three levels down and back, Alt on the folder",
         {Key(VK_DOWN), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_LEFT), Key(VK_DOWN), Key(VK_UP), Key(VK_MENU)},
         {4, "C:\\Data\\Other\\Deep", kPickShowAgain, nullptr}},
        {"Enter three levels down",
         {Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN), Key(VK_RETURN)},
         {4, "C:\\Data\\Other\\Deep\\d.txt", 0, nullptr}},
        // Deep, the first folder of Other's sub-menu, opened last at the position of Other: Alt
        // right after Left closed both sub-menus, before the refresh, takes Other.
        {"Alt at once after Left twice from the first sub-folder",
         {HoverText("Other"), HoverText("Deep", 500), Wait(500), Key(VK_LEFT), Key(VK_LEFT), Key(VK_MENU, 60)},
         {4, "C:\\Data\\Other", kPickShowAgain, nullptr}},
        {"Escape, Down to the other folder, Enter opens it, Enter on its file",
         {HoverText("Other"), Key(VK_ESCAPE, 500), Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN)},
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            standin::ScriptMenu(row.steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// A click right after the pointer swept over several items: under Windows the folder under the
// pointer has not opened yet when the press comes; under Wine a slow listing holds the loop up, so
// the press and the release have both come and gone before the next idle moment.
TEST_F(GestureTest, AClickRightAfterAQuickSweepTakesTheItemUnderThePointer) {
    struct Row {
        const char* name;
        DWORD showDelayMs;
        DWORD listingMs;  // how long every folder listing takes
        std::vector<MenuStep> steps;
        Outcome outcome;
    };
    const Row rows[] = {
        {"Windows: over Sub onto Other, click before it opened",
         400,
         0,
         {HoverText("Sub"), HoverText("Other", 50), ButtonDown(VK_LBUTTON, 50), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Other", 0, nullptr}},
        {"Windows: over Sub onto Other, Alt before it opened",
         400,
         0,
         {HoverText("Sub"), HoverText("Other", 50), Key(VK_MENU, 50)},
         {4, "C:\\Data\\Other", kPickShowAgain, nullptr}},
        {"Windows: over both folders onto up one level, click",
         400,
         0,
         {HoverText("Other"), HoverText("Sub", 50), HoverText(kUp.c_str(), 50), ButtonDown(VK_LBUTTON, 50),
          ButtonUp(VK_LBUTTON, 50)},
         {4, "C:", kPickShowAgain, nullptr}},
        {"Wine, slow listing: into the sub-menu and a short click on a file",
         0,
         300,
         {HoverText("Other"), HoverText("Sub", 400), HoverText("b.txt", 30), ButtonDown(VK_LBUTTON, 30),
          ButtonUp(VK_LBUTTON, 60)},
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
        {"Wine, slow listing: a short right click on a file queues it",
         0,
         300,
         {HoverText("Sub"), HoverText("c.txt", 30), ButtonDown(VK_RBUTTON, 30), ButtonUp(VK_RBUTTON, 60),
          Key(VK_ESCAPE, 1000), Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Sub\\c.txt"}},
        {"Wine, slow listing: over both folders onto up one level, short click",
         0,
         300,
         {HoverText("Other"), HoverText("Sub", 30), HoverText(kUp.c_str(), 30), ButtonDown(VK_LBUTTON, 30),
          ButtonUp(VK_LBUTTON, 60)},
         {4, "C:", kPickShowAgain, nullptr}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart(row.showDelayMs);
        DWORD listingMs = row.listingMs;
        standin::OnFindFirstFile([listingMs](const char*) {
            if (listingMs) {
                standin::AdvanceClock(listingMs);
            }
        });
        standin::ScriptMenu(row.steps);
        ExpectOutcome(RunMenuPass(), row.outcome);
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
}

struct GestureRow {
    const char* name;
    std::vector<int> held;  // from the gesture on
    std::vector<MenuStep> gesture;
    Outcome outcome;
};

// The picking gestures on a highlighted folder (Sub, the second of the two), each as the keys and
// buttons act on it: its path, the flags of its pick, and the queue.
std::vector<GestureRow> KeyGesturesOnSub() {
    return {
        {"Enter", {}, {Key(VK_RETURN)}, {4, "C:\\Data\\Sub", 0, nullptr}},
        {"Space", {}, {Key(VK_SPACE)}, {4, "C:\\Data\\Sub", 0, nullptr}},
        {"Enter with F3", {VK_F3}, {Key(VK_RETURN)}, {4, "C:\\Data\\Sub", kPickTree, nullptr}},
        {"Alt: a long press", {}, {Key(VK_MENU)}, {4, "C:\\Data\\Sub", kPickShowAgain, nullptr}},
        {"Alt with F3", {VK_F3}, {Key(VK_MENU)}, {4, "C:\\Data\\Sub", kPickShowAgain, nullptr}},
    };
}

void RunGestureRows(GestureTest& test, const std::vector<MenuStep>& lead, DWORD gestureAt,
                    const std::vector<GestureRow>& rows, const Timing* timings, size_t timingCount) {
    for (size_t t = 0; t < timingCount; ++t) {
        for (const GestureRow& row : rows) {
            SCOPED_TRACE(std::string(timings[t].name) + ": " + row.name);
            test.Restart(timings[t].showDelayMs);
            std::vector<MenuStep> steps = lead;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            GestureTest::HoldFrom(row.held, gestureAt);
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// The pointer leaves the menus with a file of Sub's sub-menu highlighted: the loop deselects the
// file and names the first folder (Other) as the owner of the shared sub-menu, while Sub stays
// highlighted on screen. Back onto a border, where no item is, every key acts on Sub; a click
// there acts on nothing and the menu stays.
TEST_F(GestureTest, AfterThePointerLeftTheMenusKeysActOnTheFolderStillHighlighted) {
    const std::vector<MenuStep> lead = {HoverText("Sub"), HoverText("c.txt", 500), PointerOff(200),
                                        PointerOnBorder(1, 200), Wait(400)};
    std::vector<GestureRow> rows = KeyGesturesOnSub();
    rows.push_back({"a left click on the border, then Escape",
                    {},
                    {ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Key(VK_ESCAPE), Key(VK_ESCAPE)},
                    {-1, "", 0, nullptr}});
    rows.push_back({"a right click with Shift on the border, then Escape",
                    {VK_SHIFT},
                    {ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Key(VK_ESCAPE), Key(VK_ESCAPE)},
                    {4, "", kPickShift, nullptr}});  // Shift at the Escape: the queue (empty) is carried out
    RunGestureRows(*this, lead, 500 + 200 + 200 + 200 + 400, rows, kTimings, 2);
    // The border of the root as well.
    const std::vector<MenuStep> root = {HoverText("Sub"), HoverText("c.txt", 500), PointerOff(200),
                                        PointerOnBorder(0, 200), Wait(400)};
    RunGestureRows(*this, root, 500 + 200 + 200 + 200 + 400, KeyGesturesOnSub(), kTimings, 2);
    // The border click beeps for nothing and checks nothing.
    Restart(0);
    standin::ScriptMenu({HoverText("Sub"), HoverText("c.txt", 500), PointerOff(200), PointerOnBorder(1, 200),
                         ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Key(VK_ESCAPE), Key(VK_ESCAPE)});
    ExpectOutcome(RunMenuPass(), {-1, "", 0, nullptr});
    EXPECT_TRUE(standin::Beeps().empty());
}

// The same in the drive list, two levels below it: C: opens its root, Data the folder of Other and
// Sub.
TEST_F(GestureTest, AfterThePointerLeftTheMenusOfTheDriveListKeysActOnTheFolderStillHighlighted) {
    const std::vector<MenuStep> lead = {HoverText("(C) System"),
                                        HoverText("Data", 500),
                                        HoverText("Sub", 500),
                                        HoverText("c.txt", 500),
                                        PointerOff(200),
                                        PointerOnBorder(3, 200),
                                        Wait(400)};
    for (const Timing& timing : kTimings) {
        for (const GestureRow& row : KeyGesturesOnSub()) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            SetPath("");
            std::vector<MenuStep> steps = lead;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            HoldFrom(row.held, 100 + 500 * 3 + 200 + 200 + 400);
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// A sub-menu closed by Left, Escape or a Ctrl tap with a file highlighted in it: only its folder
// is highlighted now, and Alt acts on the folder (Enter and Space would open it again).
TEST_F(GestureTest, AfterASubMenuClosedKeysActOnItsFolder) {
    struct Close {
        const char* name;
        std::vector<MenuStep> steps;
    };
    const Close closes[] = {
        {"Left", {Key(VK_LEFT)}},
        {"Escape", {Key(VK_ESCAPE)}},
        {"a Ctrl tap", {KeyDown(VK_CONTROL), KeyUp(VK_CONTROL, 100)}},
    };
    for (const Close& close : closes) {
        SCOPED_TRACE(close.name);
        std::vector<MenuStep> lead = {HoverText("Sub"), HoverText("c.txt", 500), Wait(400)};
        lead.insert(lead.end(), close.steps.begin(), close.steps.end());
        lead.push_back(Wait(400));
        std::vector<GestureRow> rows = KeyGesturesOnSub();
        rows.erase(rows.begin(), rows.begin() + 3);  // Alt and Alt with F3
        RunGestureRows(*this, lead, 500 + 400 + 200 + 400 + 100, rows, kTimings, 2);
    }
}

// After the keys moved the highlight into Sub's sub-menu, a one-pixel twitch of the pointer that
// stays on Sub changes nothing: the keys act on the file the keys highlighted.
TEST_F(GestureTest, APointerTwitchWithinItsItemLeavesTheKeysHighlight) {
    const std::vector<MenuStep> lead = {HoverText("Sub"), Wait(500),   Key(VK_DOWN), Key(VK_DOWN),
                                        Nudge(1, 0),      Nudge(0, 1), Wait(400)};
    const std::vector<GestureRow> rows = {
        {"Enter", {}, {Key(VK_RETURN)}, {4, "C:\\Data\\Sub\\c.txt", 0, nullptr}},
        {"Space", {}, {Key(VK_SPACE)}, {4, "C:\\Data\\Sub\\c.txt", 0, nullptr}},
        {"Enter with F3", {VK_F3}, {Key(VK_RETURN)}, {4, "C:\\Data\\Sub\\c.txt", kPickTree, nullptr}},
        {"Alt: shown selected", {}, {Key(VK_MENU)}, {4, "C:\\Data\\Sub\\c.txt", kPickCtrl, nullptr}},
    };
    RunGestureRows(*this, lead, 100 + 500 + 100 + 100 + 100 + 100 + 400, rows, kTimings, 2);
    // The pointer back on Sub from b.txt, then the keys move on to c.txt: the keys lead.
    const std::vector<MenuStep> keysAfter = {HoverText("Sub"), HoverText("b.txt", 500), HoverText("Sub"), Key(VK_DOWN),
                                             Wait(400)};
    RunGestureRows(*this, keysAfter, 100 + 500 + 100 + 100 + 400, rows, kTimings, 2);
    // The pointer that really enters another item leads again: back from the file onto Sub.
    const std::vector<MenuStep> back = {HoverText("Sub"),   Wait(500),        Key(VK_DOWN), Key(VK_DOWN),
                                        HoverText("c.txt"), HoverText("Sub"), Wait(400)};
    RunGestureRows(*this, back, 100 + 500 + 100 + 100 + 100 + 100 + 400, KeyGesturesOnSub(), kTimings, 2);
}

// The pointer goes down three levels and straight back up onto the folder of the root that owns
// them all (still highlighted, so no notification): a click there marks the folder, and the
// window redrawn is the root's, wherever it stands among the open ones.
TEST_F(GestureTest, TheCheckMarkIsRedrawnInTheWindowThatShowsTheItemsMenu) {
    for (const Timing& timing : kTimings) {
        SCOPED_TRACE(timing.name);
        Restart(timing.showDelayMs);
        standin::ScriptMenu({HoverText("Other"), HoverText("Deep", 500), HoverText("d.txt", 500),
                             HoverText("Other", 200), Wait(400), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON),
                             Key(VK_ESCAPE), Key(VK_ESCAPE), Key(VK_ESCAPE)});
        ExpectOutcome(RunMenuPass(), {-1, "", 0, "C:\\Data\\Other"});
        const auto& shown = standin::MenuWindowsShown();
        ASSERT_FALSE(shown.empty());
        ASSERT_FALSE(standin::Invalidations().empty());
        EXPECT_EQ(shown.front().window, standin::Invalidations().back());
    }
}

// Quick picks that follow another highlight: each takes the item under the pointer, never the
// one before (a folder one level down at the same position as the folder picked before, or up one
// level hovered on the way).
TEST_F(GestureTest, AQuickPickAfterAnotherHighlightTakesItsOwnItem) {
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        Outcome outcome;
        const char* queuedBefore;  // slots[2], or null
    };
    const Row rows[] = {
        {"a right pick of Other, then a quick one of Deep, its first sub-folder at the same position",
         {HoverText("Other"), Wait(500), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("Deep", 100),
          ButtonDown(VK_RBUTTON, 30), ButtonUp(VK_RBUTTON, 30), Key(VK_ESCAPE, 500), Key(VK_ESCAPE), Key(VK_ESCAPE),
          Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Other\\Deep"},
         "C:\\Data\\Other"},
        {"a right pick of Other, then a quick one of Sub, its neighbour",
         {HoverText("Other"), Wait(500), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("Sub", 100),
          ButtonDown(VK_RBUTTON, 30), ButtonUp(VK_RBUTTON, 30), Key(VK_ESCAPE, 500), Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Sub"},
         "C:\\Data\\Other"},
        {"a right pick of Other, then a quick click on Deep",
         {HoverText("Other"), Wait(500), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("Deep", 100),
          ButtonDown(VK_LBUTTON, 30), ButtonUp(VK_LBUTTON, 30)},
         {4, "C:\\Data\\Other\\Deep", 0, "C:\\Data\\Other"},
         nullptr},
        {"up one level hovered, then Alt on a folder before it opened",
         {HoverText(kUp.c_str()), HoverText("Sub", 50), Key(VK_MENU, 30)},
         {4, "C:\\Data\\Sub", kPickShowAgain, nullptr},
         nullptr},
        {"up one level hovered, then a quick click on a folder",
         {HoverText(kUp.c_str()), HoverText("Sub", 50), ButtonDown(VK_LBUTTON, 30), ButtonUp(VK_LBUTTON, 30)},
         {4, "C:\\Data\\Sub", 0, nullptr},
         nullptr},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            standin::ScriptMenu(row.steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            if (row.queuedBefore) {
                ASSERT_NE(launcher.slots[2].text, nullptr);
                EXPECT_STREQ(launcher.slots[2].text, row.queuedBefore);
            }
            // No pick was refused.
            for (UINT beep : standin::Beeps()) {
                EXPECT_EQ(beep, static_cast<UINT>(MB_ICONQUESTION));
            }
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// Two buttons, and the keys at a long right press: one press is one pick, and a button pressed while
// another is down picks nothing of its own. The pick is the first press's, and a long right press
// makes its queued file one to show selected, whatever keys are held. Sub's sub-menu lists b.txt
// and c.txt.
TEST_F(GestureTest, ThePressOfOneButtonIsOnePick) {
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        Outcome outcome;
        DWORD queuedFlags;  // of slots[1]
        std::vector<UINT> beeps;
    };
    const std::vector<MenuStep> onB = {HoverText("Sub"), HoverText("b.txt", 500)};
    const std::vector<MenuStep> escapes = {Key(VK_ESCAPE, 300), Key(VK_ESCAPE)};
    auto steps = [&onB, &escapes](const std::vector<MenuStep>& gesture, bool escape) {
        std::vector<MenuStep> all = onB;
        all.insert(all.end(), gesture.begin(), gesture.end());
        if (escape) {
            all.insert(all.end(), escapes.begin(), escapes.end());
        }
        return all;
    };
    const Row rows[] = {
        {"both buttons at once, the left first: b.txt opens",
         steps({ButtonDown(VK_LBUTTON), ButtonDown(VK_RBUTTON, 0), ButtonUp(VK_LBUTTON, 50), ButtonUp(VK_RBUTTON, 0)},
               false),
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr},
         0,
         {}},
        {"both buttons at once, the right first: b.txt is queued",
         steps({ButtonDown(VK_RBUTTON), ButtonDown(VK_LBUTTON, 0), ButtonUp(VK_RBUTTON, 50), ButtonUp(VK_LBUTTON, 0)},
               true),
         {-1, "", 0, "C:\\Data\\Sub\\b.txt"},
         0,
         {MB_ICONQUESTION}},
        // The right button's release is not the left press's: the press is still a long one.
        {"a long left press, a quick right click right after it went down: b.txt shown selected",
         steps({ButtonDown(VK_LBUTTON), ButtonDown(VK_RBUTTON, 0), ButtonUp(VK_RBUTTON, 5), ButtonUp(VK_LBUTTON, 900)},
               false),
         {4, "C:\\Data\\Sub\\b.txt", kPickCtrl, nullptr},
         0,
         {}},
        {"the left held on b.txt, a quick right click on c.txt: b.txt opens",
         steps({ButtonDown(VK_LBUTTON), HoverText("c.txt", 100), ButtonDown(VK_RBUTTON, 30), ButtonUp(VK_RBUTTON, 5),
                ButtonUp(VK_LBUTTON, 300)},
               false),
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr},
         0,
         {}},
        // The left press on the border picks nothing; the move and the right click come between two
        // looks, with the left still down.
        {"the left held on the border, a quick right click on c.txt: c.txt is queued",
         steps({PointerOnBorder(1), ButtonDown(VK_LBUTTON), HoverText("c.txt", 100), ButtonDown(VK_RBUTTON, 0),
                ButtonUp(VK_RBUTTON, 5), ButtonUp(VK_LBUTTON, 300)},
               true),
         {-1, "", 0, "C:\\Data\\Sub\\c.txt"},
         0,
         {MB_ICONQUESTION}},
        {"a long right press with Shift held: to show selected, not copied",
         steps({KeyDown(VK_SHIFT), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON, 900), KeyUp(VK_SHIFT)}, true),
         {-1, "", 0, "C:\\Data\\Sub\\b.txt"},
         kPickCtrl,
         {MB_ICONQUESTION}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            standin::ScriptMenu(row.steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_EQ(launcher.slots[2].text, nullptr);
            EXPECT_EQ(launcher.slots[1].flags, row.queuedFlags);
            EXPECT_EQ(standin::Beeps(), row.beeps);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// C:\Data\Locked cannot be listed: its item is grayed once it was tried. Reached back from a
// deeper menu, it is tried again at the refresh, and a pick of it then names it, not the folder
// listed last.
TEST_F(GestureTest, AFolderThatCouldNotBeListedIsPickedAfterTheRefresh) {
    const std::vector<MenuStep> fromDeep = {HoverText("Other"), HoverText("Deep", 500), Wait(500), HoverText("Locked"),
                                            Wait(500)};
    const std::vector<MenuStep> fromFile = {HoverText("Other"), HoverText("Deep", 500), HoverText("d.txt", 500),
                                            HoverText("Locked"), Wait(500)};
    struct Row {
        const char* name;
        const std::vector<MenuStep>* lead;
        std::vector<MenuStep> gesture;
        Outcome outcome;
    };
    const Row rows[] = {
        {"back from Deep's sub-menu, a click",
         &fromDeep,
         {ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Locked", 0, nullptr}},
        {"back from Deep's sub-menu, a right click",
         &fromDeep,
         {ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Key(VK_ESCAPE, 300), Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Locked"}},
        {"back from d.txt, a click",
         &fromFile,
         {ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Locked", 0, nullptr}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            standin::AddFile("C:\\Data\\Locked\\l.txt");
            standin::SetAccessDenied("C:\\Data\\Locked");
            std::vector<MenuStep> steps = *row.lead;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_EQ(standin::Beeps(), (std::vector<UINT>(row.outcome.queued ? 1 : 0, MB_ICONQUESTION)));
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// Sub's sub-menu lies over its parent, b.txt in front of another item of the root, c.txt below it:
// on a screen 300 pixels wide the sub-menu fits on neither side of the root and is moved onto the
// screen over it (b.txt in front of Sub, c.txt of the separator); on a screen 8 rows high C:\Data
// with eight more folders makes a root of two columns, and the sub-menu of Sub, in the first, opens
// beside that column, over the second (b.txt and c.txt in front of that column's items). The
// item a button takes is the one in front.
TEST_F(GestureTest, WhereASubMenuCoversItsParentTheItemInFrontIsTaken) {
    struct Screen {
        const char* name;
        int width, height;
        int moreFolders;  // T1, T2, ... in C:\Data
    };
    const Screen screens[] = {
        {"a screen 300 pixels wide", 300, 768, 0},
        {"a two-column root", 1024, 8 * 19 + 6, 8},
    };
    struct Row {
        const char* name;
        std::vector<MenuStep> gesture;
        Outcome outcome;
    };
    const Row rows[] = {
        {"a click on b.txt", {ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)}, {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
        {"a right click on b.txt",
         {ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Key(VK_ESCAPE, 300), Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Sub\\b.txt"}},
        {"a quick click on c.txt",
         {HoverText("c.txt"), ButtonDown(VK_LBUTTON, 0), ButtonUp(VK_LBUTTON, 20)},
         {4, "C:\\Data\\Sub\\c.txt", 0, nullptr}},
    };
    for (const Screen& screen : screens) {
        for (const Timing& timing : kTimings) {
            for (const Row& row : rows) {
                SCOPED_TRACE(std::string(screen.name) + ", " + timing.name + ": " + row.name);
                Restart(timing.showDelayMs);
                for (int i = 1; i <= screen.moreFolders; ++i) {
                    standin::AddFolder(("C:\\Data\\T" + std::to_string(i)).c_str());
                }
                standin::SetScreenSize(screen.width, screen.height);
                ComputeMenuMetrics(nullptr, nullptr);
                std::vector<MenuStep> steps = {HoverText("Sub"), HoverText("b.txt", 500)};
                steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
                standin::ScriptMenu(steps);
                ExpectOutcome(RunMenuPass(), row.outcome);
                EXPECT_FALSE(standin::LastLoopRanOutOfScript());
            }
        }
    }
}

int EscapesPosted() {
    int count = 0;
    for (const auto& posted : standin::PostedMessages()) {
        if (posted.window != nullptr && posted.message == WM_KEYDOWN && posted.wParam == VK_ESCAPE) {
            ++count;
        }
    }
    return count;
}

// Tab and Backspace act once per press under both loops: Windows reports them by WM_MENUCHAR,
// Wine only by the key state the idle poll sees (held, or pressed and released back to back,
// which only the low bit tells). A Ctrl tap closes one sub-menu too. Three menus are open: the root,
// Other's and Deep's.
TEST_F(GestureTest, TabAndBackspaceActOncePerPressUnderEitherLoop) {
    const std::vector<MenuStep> open = {HoverText("Other"), HoverText("Deep", 500), HoverText("d.txt", 500)};
    struct Row {
        const char* name;
        std::vector<MenuStep> keys;
        int escapes;  // the sub-menus Backspace closed
        Outcome outcome;
    };
    const Row rows[] = {
        {"one Backspace", {Key(VK_BACK), Wait(300)}, 1, {-1, "", 0, nullptr}},
        {"Backspace held with idle moments in between",
         {KeyDown(VK_BACK), standin::Wheel(3, 100), standin::Wheel(1, 100), KeyUp(VK_BACK, 100), Wait(300)},
         1,
         {-1, "", 0, nullptr}},
        {"Backspace pressed and released back to back",
         {KeyDown(VK_BACK), KeyUp(VK_BACK, 0), Wait(300)},
         1,
         {-1, "", 0, nullptr}},
        {"two Backspaces", {Key(VK_BACK), Key(VK_BACK, 200), Wait(300)}, 2, {-1, "", 0, nullptr}},
        {"two Backspaces, each pressed and released back to back",
         {KeyDown(VK_BACK), KeyUp(VK_BACK, 0), KeyDown(VK_BACK, 200), KeyUp(VK_BACK, 0), Wait(300)},
         2,
         {-1, "", 0, nullptr}},
        // Held down, the key repeats: a key-down every 33 ms after the first 500, no key-up between.
        {"Backspace held with the key's auto-repeat",
         {KeyDown(VK_BACK), KeyDown(VK_BACK, 500), KeyDown(VK_BACK, 33), KeyDown(VK_BACK, 33), KeyUp(VK_BACK, 33),
          Wait(300)},
         1,
         {-1, "", 0, nullptr}},
        {"a Ctrl tap, then idle moments",
         {KeyDown(VK_CONTROL), KeyUp(VK_CONTROL, 100), standin::Wheel(3, 100), Wait(300)},
         1,
         {-1, "", 0, nullptr}},
        {"Tab: up one level", {Key(VK_TAB)}, 0, {4, "C:", kPickShowAgain, nullptr}},
        {"Tab pressed and released back to back",
         {KeyDown(VK_TAB), KeyUp(VK_TAB, 0)},
         0,
         {4, "C:", kPickShowAgain, nullptr}},
        {"Tab held with the key's auto-repeat",
         {KeyDown(VK_TAB), KeyDown(VK_TAB, 500), KeyDown(VK_TAB, 33), KeyUp(VK_TAB, 33)},
         0,
         {4, "C:", kPickShowAgain, nullptr}},
    };
    for (bool wine : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(wine ? "Wine: " : "Windows: ") + row.name);
            Restart(wine ? 0 : 400);
            standin::SetWineMenuKeys(wine);
            std::vector<MenuStep> steps = open;
            steps.insert(steps.end(), row.keys.begin(), row.keys.end());
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_EQ(row.escapes, EscapesPosted());
        }
    }
    // A Backspace pressed and released before the menu showed is no press in the menu.
    Restart(0);
    standin::SetWineMenuKeys(true);
    standin::HoldKey(VK_BACK, standin::Now() - 100, standin::Now() - 50);
    standin::ScriptMenu(
        {HoverText("Other"), HoverText("Deep", 300), Wait(300), Key(VK_ESCAPE), Key(VK_ESCAPE), Key(VK_ESCAPE)});
    ExpectOutcome(RunMenuPass(), {-1, "", 0, nullptr});
    EXPECT_EQ(0, EscapesPosted());
    // A Tab press from before the menu showed, still held, is no press in the menu.
    Restart(0);
    standin::SetWineMenuKeys(true);
    standin::HoldKey(VK_TAB, standin::Now() - 100, standin::Now() + 300);
    standin::ScriptMenu({HoverText("Other"), Wait(500), Key(VK_ESCAPE), Key(VK_ESCAPE)});
    ExpectOutcome(RunMenuPass(), {-1, "", 0, nullptr});
}

// A name holding '&' is shown with it (doubled in the item's text, so it is no mnemonic), and the
// pick and the path of its sub-menu use the real name. A name whose doubled text would not fit a
// menu text is shown as it is.
TEST_F(GestureTest, NamesWithAmpersandsAreShownAndPickedAsTheyAre) {
    const std::string longName = std::string(100, 'x') + std::string(80, '&');  // doubled: 260 bytes
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        Outcome outcome;
    };
    const Row rows[] = {
        {"a file in a folder, both with '&', by a click",
         {HoverText("R&&D"), HoverText("x&&y.txt", 500), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\R&D\\x&y.txt", 0, nullptr}},
        {"the folder, by Alt", {HoverText("R&&D"), Key(VK_MENU, 500)}, {4, "C:\\Data\\R&D", kPickShowAgain, nullptr}},
        {"a file with two together, by Enter",
         {HoverText("R&&D"), HoverText("a&&&&b.txt", 500), Key(VK_RETURN)},
         {4, "C:\\Data\\R&D\\a&&b.txt", 0, nullptr}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart(400);
        standin::AddFile("C:\\Data\\R&D\\x&y.txt");
        standin::AddFile("C:\\Data\\R&D\\a&&b.txt");
        standin::AddFile(("C:\\Data\\R&D\\" + longName).c_str());
        standin::ScriptMenu(row.steps);
        ExpectOutcome(RunMenuPass(), row.outcome);
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
    // The long one shows by its short name, or as it is without one.
    for (const char* shortName : {"XXXXXX~1", ""}) {
        SCOPED_TRACE(shortName);
        Restart(400);
        standin::AddFile(("C:\\Data\\R&D\\" + longName).c_str());
        standin::SetShortName(("C:\\Data\\R&D\\" + longName).c_str(), shortName);
        const std::string shown = shortName[0] ? shortName : longName;
        standin::ScriptMenu(
            {HoverText("R&&D"), HoverText(shown.c_str(), 500), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});
        int start = RunMenuPass();
        EXPECT_EQ(4, start);
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        if (shortName[0]) {
            EXPECT_STREQ("C:\\Data\\R&D\\XXXXXX~1", launcher.path);
        }
    }
}

// Server and share names holding '&' are shown with it, as file names are, and the path of their
// sub-menus and their picks name the real server and share: "A&B" and "R&D" show as "A&&B" and
// "R&&D", "x&&y" as "x&&&&y".
TEST_F(GestureTest, NetworkNamesWithAmpersandsAreShownAndPickedAsTheyAre) {
    const std::string network = kNetworkItemText;
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        Outcome outcome;
    };
    const Row rows[] = {
        {"the server, by Alt",
         {HoverText(network.c_str()), HoverText("A&&B", 500), Key(VK_MENU, 500)},
         {4, "\\\\A&B", kPickShowAgain, nullptr}},
        {"a share, by a click",
         {HoverText(network.c_str()), HoverText("A&&B", 500), HoverText("R&&D", 500), ButtonDown(VK_LBUTTON, 500),
          ButtonUp(VK_LBUTTON)},
         {4, "\\\\A&B\\R&D", 0, nullptr}},
        {"a share with two together, by Alt",
         {HoverText(network.c_str()), HoverText("A&&B", 500), HoverText("x&&&&y", 500), Key(VK_MENU, 500)},
         {4, "\\\\A&B\\x&&y", kPickShowAgain, nullptr}},
        {"a file in a share, by Enter",
         {HoverText(network.c_str()), HoverText("A&&B", 500), HoverText("R&&D", 500), HoverText("n&&m.txt", 500),
          Key(VK_RETURN)},
         {4, "\\\\A&B\\R&D\\n&m.txt", 0, nullptr}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart(0);
        standin::SetNetworkAvailable(true);
        standin::AddServer("\\\\A&B");
        standin::AddShare("\\\\A&B", "\\\\A&B\\R&D");
        standin::AddShare("\\\\A&B", "\\\\A&B\\x&&y");
        standin::AddFile("\\\\A&B\\R&D\\n&m.txt");
        standin::AddFile("\\\\A&B\\x&&y\\z.txt");
        SetPath("");  // the drive list, with the network item
        standin::ScriptMenu(row.steps);
        ExpectOutcome(RunMenuPass(), row.outcome);
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
}

// A press from before the menu showed (the click that started the program) is no pick.
TEST_F(GestureTest, AClickBeforeTheMenuShowedIsNoPick) {
    standin::HoldKey(VK_LBUTTON, standin::Now() - 200, standin::Now() - 100);
    standin::ScriptMenu({HoverText(kUp.c_str()), Key(VK_ESCAPE, 200)});
    ExpectOutcome(RunMenuPass(), {-1, "", 0, nullptr});
}

// In the favourites root "-VF", up one level taken by a key shows the drive list as a click does,
// although the root's path names nothing on disk.
TEST_F(GestureTest, UpOneLevelTakenByAKeyInTheFavouritesRootShowsTheDriveList) {
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
    };
    const Row rows[] = {
        {"Enter", {HoverText(kUp.c_str()), Key(VK_RETURN)}},
        {"Space", {HoverText(kUp.c_str()), Key(VK_SPACE)}},
        {"Alt", {HoverText(kUp.c_str()), Key(VK_MENU)}},
        {"a left click", {HoverText(kUp.c_str()), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)}},
        {"Up then Enter", {Key(VK_UP), Key(VK_RETURN)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart(0);
        SetPath("-VF");
        standin::ScriptMenu(row.steps);
        ExpectOutcome(RunMenuPass(), {4, "", kPickShowAgain, nullptr});
    }
    // Escape with it highlighted still asks for nothing.
    Restart(0);
    SetPath("-VF");
    standin::ScriptMenu({HoverText(kUp.c_str()), Key(VK_ESCAPE)});
    ExpectOutcome(RunMenuPass(), {-1, "", 0, nullptr});
}

}  // namespace

// ---- The press as the loop took it ----------------------------------------------------------
// The loops pass each button and key message through the thread's message filter with its own
// point and time; a pick acts on the item under the press's point, timed from the press, however
// long the loop was held up before it came to the press. C:\Data gets two more folders, Slow
// (whose listing holds the loop for 800 ms) and Zed (z.ctx): Other, Slow, Sub, Zed.
class PressTest : public GestureTest {
   public:
    void RestartWithSlowFolder(DWORD showDelayMs) {
        Restart(showDelayMs);
        standin::AddFile("C:\\Data\\Slow\\s.txt");
        standin::AddFile("C:\\Data\\Zed\\z.ctx");
        standin::OnFindFirstFile([](const char* pattern) {
            if (std::strstr(pattern, "\\Slow\\")) {
                standin::AdvanceClock(kSlowListingMs);
            }
        });
    }
    static constexpr DWORD kSlowListingMs = 800;
};

// Slow opens (at once under Wine, after the show delay under Windows) and its listing holds the
// loop; meanwhile the pointer goes onto Zed, the button goes down and up there, and the pointer
// moves on. Every message comes only after the listing, at once, with no idle moment between.
TEST_F(PressTest, AClickDuringASlowFillTakesTheItemUnderThePress) {
    const std::vector<MenuStep> lead = {HoverText("Slow"), Wait(450), HoverText("Zed", 100)};
    struct Row {
        const char* name;
        std::vector<MenuStep> gesture;
        Outcome outcome;
    };
    const Row rows[] = {
        {"a click, then right onto where Zed's sub-menu shows",
         {ButtonDown(VK_LBUTTON, 50), ButtonUp(VK_LBUTTON, 50), HoverText("z.ctx", 30)},
         {4, "C:\\Data\\Zed", 0, nullptr}},
        {"a click, then off the menus",
         {ButtonDown(VK_LBUTTON, 50), ButtonUp(VK_LBUTTON, 50), PointerOff(30)},
         {4, "C:\\Data\\Zed", 0, nullptr}},
        // 850 ms from the press to the release; the release comes after the listing, 250 ms after
        // the loop first saw the press.
        {"a press of 850 ms begun during the listing: a long press",
         {ButtonDown(VK_LBUTTON, 50), ButtonUp(VK_LBUTTON, 850)},
         {4, "C:\\Data\\Zed", kPickShowAgain, nullptr}},
        {"a press of 700 ms begun during the listing: a short one",
         {ButtonDown(VK_LBUTTON, 50), ButtonUp(VK_LBUTTON, 700)},
         {4, "C:\\Data\\Zed", 0, nullptr}},
        // The first press is the pick; a second one before the loop was idle again is none.
        {"a click on Zed, then one on Sub, both during the listing",
         {ButtonDown(VK_LBUTTON, 50), ButtonUp(VK_LBUTTON, 30), HoverText("Sub", 30), ButtonDown(VK_LBUTTON, 30),
          ButtonUp(VK_LBUTTON, 30)},
         {4, "C:\\Data\\Zed", 0, nullptr}},
        {"a right click, then right onto z.ctx: Zed is queued",
         {ButtonDown(VK_RBUTTON, 50), ButtonUp(VK_RBUTTON, 50), HoverText("z.ctx", 30), Key(VK_ESCAPE, 1500),
          Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Zed"}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            RestartWithSlowFolder(timing.showDelayMs);
            std::vector<MenuStep> steps = lead;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            standin::ScriptMenu(steps);
            DWORD start = standin::Now();
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
            // The first press reached the filter with its own time, though the loop took it only
            // after the listing.
            bool seen = false;
            for (const MSG& message : standin::FilteredMessages()) {
                if (!seen && (message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN)) {
                    seen = true;
                    EXPECT_EQ(message.time - start, 100u + 450u + 100u + 50u);
                }
            }
            EXPECT_TRUE(seen);
            EXPECT_EQ(standin::FilterHookCount(), 0u);  // the filter is gone with the loop
        }
    }
}

// A click whose press and release both come early in Slow's listing: the loop takes them some 740
// ms after the press, and the click is still a short one, timed by its own release.
TEST_F(PressTest, AClickHeldUpByASlowFillIsTimedByItsOwnRelease) {
    for (const Timing& timing : kTimings) {
        SCOPED_TRACE(timing.name);
        RestartWithSlowFolder(timing.showDelayMs);
        standin::ScriptMenu({HoverText("Slow"), Wait(timing.showDelayMs), HoverText("Zed", 50),
                             ButtonDown(VK_LBUTTON, 10), ButtonUp(VK_LBUTTON, 10)});
        ExpectOutcome(RunMenuPass(), {4, "C:\\Data\\Zed", 0, nullptr});
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
}

// Ctrl+Enter from the drive list down to a file, the keys alone, under each loop: on a drive and a
// folder it opens the sub-menu and highlights its first item, on the file it picks it with Ctrl.
TEST_F(PressTest, CtrlEnterFromTheDriveListDownToAFile) {
    for (bool wine : {false, true}) {
        SCOPED_TRACE(wine ? "Wine's loop" : "Windows' loop");
        Restart(0);
        SetPath("");
        standin::SetWineMenuKeys(wine);
        HoldFrom({VK_CONTROL}, 150);
        standin::ScriptMenu(
            {Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN), Key(VK_RETURN), Key(VK_RETURN), Key(VK_RETURN)});
        ExpectOutcome(RunMenuPass(), {4, "C:\\Data\\Other\\Deep\\d.txt", kPickCtrl, nullptr});
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
}

// The filter is installed for the thread of the program, only around the tracking, and hands
// every message on.
TEST_F(PressTest, TheFilterWatchesTheProgramsThreadWhileTheMenuIsUp) {
    Restart(0);
    size_t hooksDuringTheLoop = 0;
    standin::OnFindFirstFile([&hooksDuringTheLoop](const char*) { hooksDuringTheLoop = standin::FilterHookCount(); });
    standin::ScriptMenu({HoverText("Sub"), Key(VK_ESCAPE, 100), Key(VK_ESCAPE)});
    EXPECT_EQ(RunMenuPass(), kDispatchNothing);
    EXPECT_EQ(hooksDuringTheLoop, 1u);
    EXPECT_EQ(standin::FilterHookCount(), 0u);
    EXPECT_FALSE(standin::LastLoopRanOutOfScript());
}

// A click however short, and a move right after it with no pause, as a quick flick makes them:
// the loop is idle only once the move is taken too.
TEST_F(PressTest, AClickAndAnImmediateMoveTakeTheItemClicked) {
    const std::vector<MenuStep> lead = {HoverText("Sub"), HoverText("b.txt", 500)};
    struct Row {
        const char* name;
        std::vector<MenuStep> gesture;
        Outcome outcome;
    };
    const Row rows[] = {
        {"a click of 1 ms, then onto c.txt",
         {ButtonDown(VK_LBUTTON, 200), ButtonUp(VK_LBUTTON, 1), HoverText("c.txt", 0)},
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
        {"a click, then onto the other folder",
         {ButtonDown(VK_LBUTTON, 200), ButtonUp(VK_LBUTTON, 20), HoverText("Other", 0)},
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
        {"a right click, then onto c.txt",
         {ButtonDown(VK_RBUTTON, 200), ButtonUp(VK_RBUTTON, 20), HoverText("c.txt", 0), Key(VK_ESCAPE, 300),
          Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Sub\\b.txt"}},
        // The button still down as the pointer goes onto the other folder, whose sub-menu takes the
        // shared menu that showed b.txt.
        {"a press, onto the other folder at once, then the release",
         {ButtonDown(VK_LBUTTON, 200), HoverText("Other", 0), ButtonUp(VK_LBUTTON, 100)},
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
        {"a long press, onto the other folder at once: b.txt shown selected",
         {ButtonDown(VK_LBUTTON, 200), HoverText("Other", 0), ButtonUp(VK_LBUTTON, 800)},
         {4, "C:\\Data\\Sub\\b.txt", kPickCtrl, nullptr}},
        // A click refused right after the pointer went back onto Sub (before the refresh), then, once
        // it came, a quick one there and a move on at once: the second is Sub's.
        {"a refused click, then a quick one and a move",
         {HoverText("Sub", 100), ButtonDown(VK_LBUTTON, 20), ButtonUp(VK_LBUTTON, 20), ButtonDown(VK_LBUTTON, 500),
          ButtonUp(VK_LBUTTON, 1), HoverText("Other", 0)},
         {4, "C:\\Data\\Sub", 0, nullptr}},
        {"a click on the separator, then onto c.txt: nothing",
         {HoverText(kUp.c_str(), 100), PointerOnBorder(0, 100), Key(VK_ESCAPE, 300), Key(VK_ESCAPE)},
         {-1, "", 0, nullptr}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            std::vector<MenuStep> steps = lead;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// The pointer rests on Sub, whose sub-menu is open; Down highlights b.txt in it. Sub still shows
// highlighted under the pointer, and a click there takes Sub.
TEST_F(PressTest, AClickOnTheHighlightedItemUnderThePointerIsTakenWhateverTheKeysHighlightedDeeper) {
    const std::vector<MenuStep> lead = {HoverText("Sub"), Wait(500), Key(VK_DOWN)};
    struct Row {
        const char* name;
        std::vector<MenuStep> gesture;
        Outcome outcome;
    };
    const Row rows[] = {
        {"a click on Sub", {ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)}, {4, "C:\\Data\\Sub", 0, nullptr}},
        {"Down twice, then a click on Sub",
         {Key(VK_DOWN), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {4, "C:\\Data\\Sub", 0, nullptr}},
        {"a right click on Sub",
         {ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Key(VK_ESCAPE, 300), Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Sub"}},
        {"a long press on Sub",
         {ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 800)},
         {4, "C:\\Data\\Sub", kPickShowAgain, nullptr}},
        // The keys still act on b.txt.
        {"Enter after all", {Key(VK_RETURN)}, {4, "C:\\Data\\Sub\\b.txt", 0, nullptr}},
    };
    // Two levels down: the pointer rests on Other, the keys go on into Deep's sub-menu, onto d.txt.
    const std::vector<MenuStep> twoDown = {HoverText("Other"), Wait(500), Key(VK_DOWN), Key(VK_RIGHT)};
    const Row deeper[] = {
        {"a click on Other", {ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)}, {4, "C:\\Data\\Other", 0, nullptr}},
        {"a right click on Other",
         {ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), Key(VK_ESCAPE, 300), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         {-1, "", 0, "C:\\Data\\Other"}},
        {"Enter", {Key(VK_RETURN)}, {4, "C:\\Data\\Other\\Deep\\d.txt", 0, nullptr}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : deeper) {
            SCOPED_TRACE(std::string(timing.name) + ", two levels down: " + row.name);
            Restart(timing.showDelayMs);
            std::vector<MenuStep> steps = twoDown;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_EQ(standin::Beeps(), (std::vector<UINT>(row.outcome.queued ? 1 : 0, MB_ICONQUESTION)));
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
    // The pointer itself back on Sub from b.txt (no key since): path may still name the file's
    // menu, so a click before the refresh is refused, and one after it is taken.
    for (const Timing& timing : kTimings) {
        SCOPED_TRACE(std::string(timing.name) + ", the pointer back from b.txt");
        Restart(timing.showDelayMs);
        standin::ScriptMenu({HoverText("Sub"), HoverText("b.txt", 500), HoverText("Sub", 100),
                             ButtonDown(VK_LBUTTON, 20), ButtonUp(VK_LBUTTON, 20), ButtonDown(VK_LBUTTON, 500),
                             ButtonUp(VK_LBUTTON)});
        ExpectOutcome(RunMenuPass(), {4, "C:\\Data\\Sub", 0, nullptr});
        EXPECT_EQ(standin::Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            std::vector<MenuStep> steps = lead;
            steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
            standin::ScriptMenu(steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}

// Enter and Space with Ctrl, Shift or both, under each loop: Windows' acts on the key, Wine's on
// the character, which Ctrl+Enter makes 0x0A and Wine drops.
TEST_F(PressTest, EnterAndSpaceWithCtrlOrShiftPickUnderEitherLoop) {
    const std::vector<MenuStep> onFile = {HoverText("Sub"), HoverText("b.txt", 500)};
    const std::vector<MenuStep> byKeys = {Key(VK_DOWN)};  // Other, by the keys alone
    struct Row {
        const char* name;
        const std::vector<MenuStep>* lead;
        std::vector<int> held;
        std::vector<MenuStep> gesture;
        Outcome outcome;
    };
    const Row rows[] = {
        {"Ctrl+Enter on a file",
         &onFile,
         {VK_CONTROL},
         {Key(VK_RETURN)},
         {4, "C:\\Data\\Sub\\b.txt", kPickCtrl, nullptr}},
        {"Shift+Ctrl+Enter on a file",
         &onFile,
         {VK_SHIFT, VK_CONTROL},
         {Key(VK_RETURN)},
         {4, "C:\\Data\\Sub\\b.txt", kPickShift | kPickCtrl, nullptr}},
        {"Shift+Enter on a file",
         &onFile,
         {VK_SHIFT},
         {Key(VK_RETURN)},
         {4, "C:\\Data\\Sub\\b.txt", kPickShift, nullptr}},
        {"Ctrl+Space on a file",
         &onFile,
         {VK_CONTROL},
         {Key(VK_SPACE)},
         {4, "C:\\Data\\Sub\\b.txt", kPickCtrl, nullptr}},
        {"Shift+Ctrl+Space on a file",
         &onFile,
         {VK_SHIFT, VK_CONTROL},
         {Key(VK_SPACE)},
         {4, "C:\\Data\\Sub\\b.txt", kPickShift | kPickCtrl, nullptr}},
        // On a folder Ctrl+Enter opens it and highlights its first item, as Enter does.
        {"Ctrl+Enter through two folders onto a file",
         &byKeys,
         {VK_CONTROL},
         {Key(VK_RETURN), Key(VK_RETURN), Key(VK_RETURN)},
         {4, "C:\\Data\\Other\\Deep\\d.txt", kPickCtrl, nullptr}},
        // Held for 1 ms: the key counts as the one that closed the menu, also once it is up.
        {"a Ctrl+Enter of 1 ms on a file",
         &onFile,
         {VK_CONTROL},
         {KeyDown(VK_RETURN), KeyUp(VK_RETURN, 1)},
         {4, "C:\\Data\\Sub\\b.txt", kPickCtrl, nullptr}},
    };
    for (bool wine : {false, true}) {
        for (const Timing& timing : kTimings) {
            for (const Row& row : rows) {
                SCOPED_TRACE(std::string(wine ? "Wine's loop, " : "Windows' loop, ") + timing.name + ": " + row.name);
                Restart(timing.showDelayMs);
                standin::SetWineMenuKeys(wine);
                std::vector<MenuStep> steps = *row.lead;
                steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
                DWORD gestureAt = 0;
                for (const MenuStep& step : *row.lead) {
                    gestureAt += step.afterMs;
                }
                HoldFrom(row.held, gestureAt + 50);
                standin::ScriptMenu(steps);
                ExpectOutcome(RunMenuPass(), row.outcome);
                EXPECT_FALSE(standin::LastLoopRanOutOfScript());
            }
        }
    }
}
// The pointer on a border or a separator highlights nothing: a key that closes the menu then picks
// nothing (and shows no root again), and what the pointer goes back onto is picked as if it had
// never left. The root of C:\Data is Other, Sub, a separator, the none item and up one level; the
// root of C:\Data\Sub lists b.txt and c.txt.
TEST_F(GestureTest, ABorderOrASeparatorHighlightsNothingUntilThePointerIsBack) {
    using Beeps = std::vector<UINT>;
    struct Row {
        const char* name;
        const char* root;
        std::vector<MenuStep> steps;
        Outcome outcome;
        Beeps beeps;
    };
    const std::vector<MenuStep> quickRightClick = {ButtonDown(VK_RBUTTON, 30), ButtonUp(VK_RBUTTON, 30),
                                                   Key(VK_ESCAPE, 300), Key(VK_ESCAPE)};
    auto then = [](std::vector<MenuStep> lead, const std::vector<MenuStep>& more) {
        lead.insert(lead.end(), more.begin(), more.end());
        return lead;
    };
    const Row rows[] = {
        {"Alt on the separator", "C:\\Data", {Hover(0, 2), Key(VK_MENU)}, {-1, "", 0, nullptr}, {}},
        {"Alt on the separator after Sub opened",
         "C:\\Data",
         {HoverText("Sub"), Wait(500), Hover(0, 2), Key(VK_MENU)},
         {-1, "", 0, nullptr},
         {}},
        {"back onto Sub, opened before, from the border: a quick right click queues it",
         "C:\\Data",
         then({HoverText("Sub"), Wait(500), PointerOnBorder(0), HoverText("Sub")}, quickRightClick),
         {-1, "", 0, "C:\\Data\\Sub"},
         {MB_ICONQUESTION}},
        {"back onto Sub, opened before, from the separator: a quick right click queues it",
         "C:\\Data",
         then({HoverText("Sub"), Wait(500), Hover(0, 2), HoverText("Sub")}, quickRightClick),
         {-1, "", 0, "C:\\Data\\Sub"},
         {MB_ICONQUESTION}},
        // The drive list: C:, a separator, then its last items.
        {"a right click on the drive list's separator",
         "",
         then({Hover(0, 1)}, quickRightClick),
         {-1, "", 0, nullptr},
         {}},
        {"a right click on the drive list's separator, then a quick one on C:",
         "",
         then({Hover(0, 1), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("(C) System")}, quickRightClick),
         {-1, "", 0, "C:"},
         {MB_ICONQUESTION}},
        {"from b.txt onto the border, Alt",
         "C:\\Data\\Sub",
         {HoverText("b.txt"), PointerOnBorder(0), Key(VK_MENU)},
         {-1, "", 0, nullptr},
         {}},
        {"from b.txt onto the border and back, a quick click",
         "C:\\Data\\Sub",
         {HoverText("b.txt"), PointerOnBorder(0), HoverText("b.txt"), ButtonDown(VK_LBUTTON, 30),
          ButtonUp(VK_LBUTTON, 30)},
         {4, "C:\\Data\\Sub\\b.txt", 0, nullptr},
         {}},
    };
    for (const Timing& timing : kTimings) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(timing.name) + ": " + row.name);
            Restart(timing.showDelayMs);
            SetPath(row.root);
            standin::ScriptMenu(row.steps);
            ExpectOutcome(RunMenuPass(), row.outcome);
            EXPECT_EQ(standin::Beeps(), row.beeps);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        }
    }
}
