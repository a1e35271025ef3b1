// One pass of the menu loop: the choice of the root from path, the drive list with its labels and
// keywords, the last items, the level bound, and what happens after tracking: the close keys, up one
// level, the teardown of every menu and the wait for the modifier keys.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/launcher_state.h"
#include "core/menu_loop.h"
#include "core/path.h"
#include "core/startup.h"
#include "launcher_fixture.h"
#include "texts.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::ClickOutside;
using standin::Hover;
using standin::HoverText;
using standin::Key;
using standin::MenuStep;

const std::string kUp = Str(kStringUpOneLevel);
const std::string kFavourites = Str(kStringFavouritesItem);
const std::string kNetwork = kNetworkItemText;

class MenuLoopTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // A machine that has been up for a while, as the long-press test against tick 0 expects.
        PlaceProgramOnDriveC();
        ComputeMenuMetrics(nullptr, nullptr);
        PrepareLauncher(nullptr, "");
    }

    static void SetPath(const std::string& text) {
        ASSERT_LT(text.size(), sizeof launcher.path);
        std::memcpy(launcher.path, text.c_str(), text.size() + 1);
    }

    // Step A of a pass without the window: what BuildRootMenu expects.
    static void StartPass() {
        launcher.idleState = kIdleUnmeasured;
        launcher.baseLevel = 0;
    }

    static int LevelOf(HMENU menu) {
        for (int level = 0; level < kLevelCount; ++level) {
            if (menu && launcher.levelMenus[level] == menu) {
                return level;
            }
        }
        return -1;
    }

    // One line per item: the text, then ">L" for an item opening levelMenus[L] or "#id" for a plain
    // item, then G (grayed) and D (disabled); "----" for a separator.
    static std::vector<std::string> Lines(HMENU menu) {
        std::vector<std::string> lines;
        for (const auto& item : standin::MenuItems(menu)) {
            if (item.flags & MF_SEPARATOR) {
                lines.push_back("----");
                continue;
            }
            char suffix[32];
            if (item.subMenu) {
                std::snprintf(suffix, sizeof suffix, " >%d", LevelOf(item.subMenu));
            } else {
                std::snprintf(suffix, sizeof suffix, " #%X", static_cast<unsigned>(item.id));
            }
            std::string line = item.text + suffix;
            if (item.flags & MF_GRAYED) {
                line += " G";
            }
            if ((item.flags & MF_DISABLED) && !(item.flags & MF_GRAYED)) {
                line += " D";
            }
            lines.push_back(line);
        }
        return lines;
    }

    static std::vector<std::string> RootLines() { return Lines(launcher.levelMenus[launcher.openLevel]); }

    static std::vector<std::string> Tail(const std::vector<std::string>& lines, size_t n) {
        if (lines.size() < n) {
            return lines;
        }
        return std::vector<std::string>(lines.end() - n, lines.end());
    }

    static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
        for (const auto& l : lines) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
};

// ---- The root -----------------------------------------------------------------------------------

TEST_F(MenuLoopTest, TheDriveListShowsEachDriveWithItsLabelOrItsTypeName) {
    standin::AddDrive('A', DRIVE_REMOVABLE, nullptr);   // no disc: a query would fail
    standin::AddDrive('B', DRIVE_REMOVABLE, "Floppy");  // never queried
    standin::AddDrive('D', DRIVE_FIXED, "");
    standin::AddDrive('E', DRIVE_CDROM, nullptr);
    standin::AddDrive('F', DRIVE_REMOVABLE, "");
    standin::AddDrive('G', DRIVE_REMOTE, "Share");
    standin::AddDrive('H', DRIVE_RAMDISK, "");
    standin::AddDrive('I', DRIVE_FIXED, nullptr);
    standin::AddDrive('J', DRIVE_REMOTE, "");
    standin::AddServer("\\\\SRV");
    SetPath("");
    StartPass();

    BuildRootMenu();
    EXPECT_EQ(launcher.openLevel, 0);
    EXPECT_EQ(launcher.baseLevel, 0);
    ASSERT_NE(launcher.levelMenus[1], nullptr);
    EXPECT_EQ(RootLines(), (std::vector<std::string>{
                               "(A) " + Str(kStringFloppyLabel) + " >1",
                               "(B) " + Str(kStringFloppyLabel) + " >1",
                               "(C) System >1",
                               "(D) " + Str(kStringFixedLabel) + " >1",
                               "(E) " + Str(kStringCdRomLabel) + " >1 G",
                               "(F) " + Str(kStringRemovableLabel) + " >1",
                               "(G) Share >1",
                               "(H) " + Str(kStringRamDiskLabel) + " >1",
                               "(I) " + Str(kStringFixedLabel) + " >1 G",
                               "(J) " + Str(kStringRemoteLabel) + " >1",
                               kNetwork + " >1",
                               "----",
                               kFavourites + " >1",
                           }));
    EXPECT_EQ(standin::MenuItems(launcher.levelMenus[0])[11].id, kIdSeparator);
}

TEST_F(MenuLoopTest, KeywordsOnTheCommandLineLeaveOutOneDriveOrTheNetwork) {
    struct Row {
        const char* name;
        const char* path;
        bool driveD, network;
    };
    const Row rows[] = {
        {"nothing left out", "", true, true},
        {"drive D", "(D) x", false, true},
        {"only the first four bytes count", "(D) ", false, true},
        {"the letter's case matters", "(d) x", true, true},
        {"no blank, no keyword", "(D)x", true, true},
        {"the network", "NET x", true, false},
        {"the network keyword needs its blank", "NET", true, true},
        {"-vf is no keyword", "-vf", true, true},
        {"the first byte counts too", "[D) x", true, true},
        {"the first byte of the network keyword too", "XET x", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::AddDrive('D', DRIVE_FIXED, "Data");
        standin::AddServer("\\\\SRV");
        SetPath(row.path);
        StartPass();

        BuildRootMenu();
        EXPECT_EQ(launcher.openLevel, 0);
        const auto lines = RootLines();
        EXPECT_TRUE(Contains(lines, "(C) System >1"));
        EXPECT_EQ(Contains(lines, "(D) Data >1"), row.driveD);
        EXPECT_EQ(Contains(lines, kNetwork + " >1"), row.network);
        EXPECT_EQ(Tail(lines, 2), (std::vector<std::string>{"----", kFavourites + " >1"}));
        EXPECT_EQ(std::string(launcher.path), row.path) << "a keyword is not a path to change";
    }
}

TEST_F(MenuLoopTest, NoNetworkItemWhenTheNetworkCannotBeEnumerated) {
    standin::SetNetworkAvailable(false);
    SetPath("");
    StartPass();
    BuildRootMenu();
    EXPECT_EQ(RootLines(), (std::vector<std::string>{"(C) System >1", "----", kFavourites + " >1"}));
}

// A removable drive up to C: is taken for a floppy drive: never asked for its volume (that would
// spin the drive up), never grayed. From D: on a removable drive is asked like any other.
TEST_F(MenuLoopTest, RemovableDrivesUpToCAreNeverQueried) {
    for (char letter : {'A', 'B', 'C', 'D'}) {
        standin::AddDrive(letter, DRIVE_REMOVABLE, nullptr);
    }
    standin::SetNetworkAvailable(false);
    SetPath("");
    StartPass();
    BuildRootMenu();
    const std::string floppy = Str(kStringFloppyLabel);
    EXPECT_EQ(RootLines(),
              (std::vector<std::string>{"(A) " + floppy + " >1", "(B) " + floppy + " >1", "(C) " + floppy + " >1",
                                        "(D) " + Str(kStringRemovableLabel) + " >1 G", "----", kFavourites + " >1"}));
}

TEST_F(MenuLoopTest, TheRootIsChosenFromWhatThePathNames) {
    struct Row {
        const char* name;
        const char* path;
        int sourceKind, openLevel, baseLevel;
        const char* pathAfter;
        bool separatorBeforeUp;  // for a root other than the drive list
    };
    const Row rows[] = {
        {"a folder", "C:\\Windows", kSourceFolders, 2, 2, "C:\\Windows", false},
        {"a drive", "C:", kSourceFolders, 1, 1, "C:", false},
        {"a file: its folder", "C:\\Windows\\notepad.exe", kSourceFolders, 2, 2, "C:\\Windows", false},
        {"a folder named like a list", "C:\\Lists.TXT", kSourceFolders, 2, 2, "C:\\Lists.TXT", false},
        {"a file ending in t: its folder", "C:\\Windows\\setup.dat", kSourceFolders, 2, 2, "C:\\Windows", false},
        {"a list file named .txt alone", ".txt", kSourceListFile, 1, 1, ".txt", true},
        {"a list file", "C:\\Lists\\tools.txt", kSourceListFile, 1, 1, "C:\\Lists\\tools.txt", true},
        {"a list file in other case", "c:\\lists\\TOOLS.Txt", kSourceListFile, 1, 1, "c:\\lists\\TOOLS.Txt", true},
        {"the favourites", "-VF", kSourceFavourites, 1, 1, "-VF", true},
        {"a missing server", "\\\\SRV", kSourceNetwork, 2, 2, "\\\\SRV", true},
        {"the network", "\\", kSourceNetwork, 1, 1, "\\", true},
        {"-vf: the drive list", "-vf", kSourceFolders, 0, 0, "-vf", false},
        {"-VF and more: the drive list", "-VFx", kSourceFolders, 0, 0, "-VFx", false},
        {"a missing path: the drive list", "C:\\Nope", kSourceFolders, 0, 0, "C:\\Nope", false},
        {"empty: the drive list", "", kSourceFolders, 0, 0, "", false},
        {"a folder that cannot be listed: the drive list", "C:\\Locked", kSourceFolders, 0, 0, "C:\\Locked", false},
        {"a missing network path that lists nothing: the drive list", "\\\\NONE", kSourceFolders, 0, 0, "\\\\NONE",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFolder("C:\\Windows\\System32");
        standin::AddFile("C:\\Windows\\notepad.exe");
        standin::AddFolder("C:\\Lists.TXT");
        standin::AddFile("C:\\Lists\\tools.txt", "*Win\r\nC:\\Windows\r\n");
        standin::AddFile("C:\\Windows\\setup.dat");
        standin::AddFile("C:\\Tools\\.txt", "*Win\r\nC:\\Windows\r\n");  // in the current folder
        standin::AddFolder("C:\\Locked");
        standin::SetAccessDenied("C:\\Locked");
        standin::AddServer("\\\\SRV");
        standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
        SetPath(row.path);
        StartPass();

        BuildRootMenu();
        EXPECT_EQ(launcher.sourceKind, row.sourceKind);
        EXPECT_EQ(launcher.openLevel, row.openLevel);
        EXPECT_EQ(launcher.baseLevel, row.baseLevel);
        EXPECT_STREQ(launcher.path, row.pathAfter);
        ASSERT_NE(launcher.levelMenus[row.openLevel], nullptr);
        ASSERT_NE(launcher.levelMenus[row.openLevel + 1], nullptr);
        const auto lines = RootLines();
        if (row.baseLevel == 0) {
            EXPECT_EQ(Tail(lines, 2), (std::vector<std::string>{"----", kFavourites + " >1"}));
        } else if (row.separatorBeforeUp) {
            EXPECT_EQ(Tail(lines, 2), (std::vector<std::string>{"----", kUp + " #8302 D"}));
        } else {
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines.back(), kUp + " #8302 D");
            EXPECT_NE(lines[lines.size() - 2], "----");
        }
    }
}

TEST_F(MenuLoopTest, AFolderThatCannotBeListedLeavesItsMenusForTheTeardown) {
    standin::AddFolder("C:\\Locked");
    standin::SetAccessDenied("C:\\Locked");
    SetPath("C:\\Locked");
    StartPass();
    BuildRootMenu();
    EXPECT_EQ(launcher.openLevel, 0);
    EXPECT_NE(launcher.levelMenus[2], nullptr);
    EXPECT_NE(launcher.levelMenus[3], nullptr);

    EXPECT_EQ(standin::LiveMenuCount(), 4);

    // A whole pass over the same path tears them all down.
    SetUp();
    standin::AddFolder("C:\\Locked");
    standin::SetAccessDenied("C:\\Locked");
    SetPath("C:\\Locked");
    EXPECT_EQ(RunMenuPass(), -1);
    EXPECT_EQ(standin::LiveMenuCount(), 0);
}

TEST_F(MenuLoopTest, ARootDeeperThanTheLevelMenusShowsTheDriveList) {
    struct Row {
        const char* name;
        int separators;
        bool file;
        int openLevel;
    };
    const Row rows[] = {
        {"a folder at level 30", 29, false, 30},         {"a folder at level 31", 30, false, 0},
        {"a folder at level 40", 39, false, 0},          {"a file in a folder at level 30", 30, true, 30},
        {"a file in a folder at level 31", 31, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        std::string path = "C:";
        for (int i = 0; i < row.separators - (row.file ? 1 : 0); ++i) {
            path += "\\d";
        }
        standin::AddFolder(path.c_str());
        standin::AddFile((path + "\\x.dat").c_str());
        if (row.file) {
            path += "\\x.dat";
        }
        SetPath(path);
        launcher.hotItemFlags = 0xABCD1234;  // the field behind levelMenus
        StartPass();

        BuildRootMenu();
        EXPECT_EQ(launcher.openLevel, row.openLevel);
        EXPECT_EQ(launcher.baseLevel, row.openLevel);
        EXPECT_EQ(launcher.hotItemFlags, 0xABCD1234u);
        if (row.openLevel == 0) {
            EXPECT_EQ(Tail(RootLines(), 2), (std::vector<std::string>{"----", kFavourites + " >1"}));
        } else {
            const auto lines = RootLines();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines.front(), "x.dat #8600 D");
            EXPECT_EQ(lines.back(), kUp + " #8302 D");
            EXPECT_NE(launcher.levelMenus[31], nullptr);
        }
    }
}

TEST_F(MenuLoopTest, AListRootShownAgainIsAListAgain) {
    standin::AddFolder("C:\\Windows");
    standin::AddFile("C:\\Tools\\CascaVF.TXT", "*Win\r\nC:\\Windows\r\n");
    standin::AddFile("C:\\Lists\\tools.txt", "*Win\r\nC:\\Windows\r\n");
    for (const char* path : {"-VF", "C:\\Lists\\tools.txt"}) {
        SCOPED_TRACE(path);
        // A later pass: an item of the last pass was highlighted at level 3, and the pass's pick
        // was copied to the clipboard.
        launcher.hotLevel = 3;
        SetPath("C:\\Windows");
        launcher.pickFlags = kPickShift;
        EXPECT_FALSE(DispatchPicks(kOldestSlot));
        EXPECT_EQ(standin::ClipboardText(), "C:\\Windows");
        SetPath(path);
        launcher.sourceKind = kSourceFolders;
        StartPass();

        BuildRootMenu();
        EXPECT_EQ(launcher.baseLevel, 1);
        const auto lines = RootLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Win >2");
        EXPECT_EQ(Tail(lines, 2), (std::vector<std::string>{"----", kUp + " #8302 D"}));
        for (int level = 0; level < kLevelCount; ++level) {
            if (launcher.levelMenus[level]) {
                DestroyMenu(launcher.levelMenus[level]);
            }
            launcher.levelMenus[level] = nullptr;
        }
    }
}

// ---- A whole pass -------------------------------------------------------------------------------

class MenuPassTest : public MenuLoopTest {
   protected:
    void SetUp() override {
        MenuLoopTest::SetUp();
        // C:\Files: two files; the root lists them, then the count item and "up one level".
        standin::AddFile("C:\\Files\\a.txt");
        standin::AddFile("C:\\Files\\b.txt");
        standin::AddFile("C:\\Tools\\CascaVF.TXT", "*Win\r\nC:\\Files\r\n");
        standin::SetNetworkAvailable(false);
    }

    // The teardown every pass ends with.
    static void ExpectTornDown() {
        EXPECT_EQ(standin::LiveMenuCount(), 0);
        for (int level = 0; level < kLevelCount; ++level) {
            EXPECT_EQ(launcher.levelMenus[level], nullptr) << "level " << level;
        }
        EXPECT_FALSE(IsWindow(launcher.toolWindow));
        EXPECT_EQ(launcher.hotItemId, 0u);
    }
};

TEST_F(MenuPassTest, ShowsTheRootAtThePopupPoint) {
    launcher.popupPoint = POINT{200, 300};
    SetPath("C:\\Files");
    standin::ScriptMenu({Key(VK_DOWN)});  // the keys leave the pointer where the pass put it
    EXPECT_EQ(RunMenuPass(), -1);
    EXPECT_EQ(standin::CursorPos().x, 200);
    EXPECT_EQ(standin::CursorPos().y, 300);
    EXPECT_TRUE(standin::LastLoopRanOutOfScript());
    const auto& notes = standin::MenuNotifications();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front().message, static_cast<UINT>(WM_ENTERMENULOOP));
    ExpectTornDown();
}

// The arguments of the tracking: the root, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, the popup point, the
// tool window as the owner, no rectangle; and the tool window is brought to the front first.
TEST_F(MenuPassTest, TracksTheRootAtThePopupPointWithTheToolWindowInFront) {
    launcher.popupPoint = POINT{200, 300};
    SetPath("C:\\Files");
    standin::ScriptMenu({Key(VK_ESCAPE)});
    EXPECT_EQ(RunMenuPass(), -1);
    ASSERT_EQ(standin::TrackCalls().size(), 1u);
    const standin::TrackCall& call = standin::TrackCalls()[0];
    EXPECT_EQ(standin::MenuNumber(call.menu), 1) << "the root, levelMenus[2], is the first menu made";
    EXPECT_EQ(call.flags, static_cast<UINT>(TPM_RIGHTBUTTON | TPM_VCENTERALIGN));
    EXPECT_EQ(call.x, 200);
    EXPECT_EQ(call.y, 300);
    EXPECT_EQ(call.reserved, 0);
    EXPECT_EQ(call.owner, launcher.toolWindow);
    EXPECT_FALSE(call.rectangle);
    EXPECT_EQ(call.foreground, launcher.toolWindow);
}

// The pass ends only once Alt, Ctrl and Shift are all up, whichever of them was held.
TEST_F(MenuPassTest, ThePassWaitsForEachModifierToBeReleased) {
    for (int vk : {VK_MENU, VK_CONTROL, VK_SHIFT}) {
        SCOPED_TRACE(vk);
        SetUp();
        SetPath("C:\\Files");
        const DWORD up = standin::Now() + 5000;
        standin::HoldKey(vk, standin::Now() + 200, up);  // pressed after the menu came up
        standin::ScriptMenu({Key(VK_ESCAPE, 300)});
        RunMenuPass();
        EXPECT_GE(standin::Now(), up);
        ExpectTornDown();
    }
}

// A root at level 30 has its sub-menu at level 31, the last one; the teardown reaches it.
TEST_F(MenuPassTest, ARootAtTheDeepestLevelIsTornDownWithItsSubMenu) {
    std::string path = "C:";
    for (int i = 0; i < 29; ++i) {
        path += "\\d";
    }
    standin::AddFile((path + "\\x.dat").c_str());
    SetPath(path);
    standin::ScriptMenu({Key(VK_ESCAPE)});
    EXPECT_EQ(RunMenuPass(), -1);
    ASSERT_EQ(standin::TrackCalls().size(), 1u);
    EXPECT_EQ(standin::MenuNumber(standin::TrackCalls()[0].menu), 1) << "the folder, not the drive list";
    ExpectTornDown();
}

// A file in the deepest menu (level 31, below a root at level 30) is picked as any other: the look
// at the menus reaches that menu and no further.
TEST_F(MenuPassTest, AFileInTheDeepestMenuIsPicked) {
    std::string path = "C:";
    for (int i = 0; i < 29; ++i) {
        path += "\\d";
    }
    standin::AddFile((path + "\\e\\f.txt").c_str());
    SetPath(path);
    standin::SetMenuShowDelay(0);
    standin::ScriptMenu({HoverText("e"), HoverText("f.txt"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});
    EXPECT_EQ(RunMenuPass(), 4);
    EXPECT_EQ(launcher.path, path + "\\e\\f.txt");
    EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    ExpectTornDown();
}

// Every pass builds its root as a root, whatever the last pass left in the idle state: one row is
// kept for "up one level", so 39 files under a limit of 40 show 38 and the count item.
TEST_F(MenuPassTest, EveryRootIsBuiltWithTheRowForItsLastItem) {
    for (int idleBefore : {kIdleUnmeasured, kIdlePolling, kIdleRightDown}) {
        SCOPED_TRACE(idleBefore);
        SetUp();
        char name[16];
        for (int i = 0; i < 39; ++i) {
            std::snprintf(name, sizeof name, "C:\\Big\\n%02d", i);
            standin::AddFile(name);
        }
        launcher.maxItems = 40;
        launcher.rowsPerColumn = 20;
        launcher.idleState = idleBefore;
        SetPath("C:\\Big");
        // Position 38 is the count item at a root, the 39th file otherwise; Enter takes it.
        standin::ScriptMenu({Hover(0, 38), Key(VK_RETURN)});
        EXPECT_EQ(RunMenuPass(), 4);
        EXPECT_STREQ(launcher.path, "C:\\Big") << "the count item picks its folder";
    }
}

TEST_F(MenuPassTest, WithoutAToolWindowNothingIsCarriedOut) {
    // No window class registered: the tool window cannot be created and no menu shows.
    standin::Reset();
    std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
    launcher.slots[0].text = launcher.path;
    ComputeMenuMetrics(nullptr, nullptr);
    standin::AddFile("C:\\Files\\a.txt");
    SetPath("C:\\Files");
    standin::ScriptMenu({Hover(0, 0), Key(VK_RETURN)});

    EXPECT_EQ(RunMenuPass(), -1);
    EXPECT_STREQ(launcher.path, "");
    ExpectTornDown();
}

TEST_F(MenuPassTest, TheKeysThatClosedTheMenuDecideWhatIsCarriedOut) {
    const std::string up = kUp;
    struct Row {
        const char* name;
        const char* root;
        std::vector<MenuStep> steps;
        bool shiftHeld;
        int start;
        const char* path;
        DWORD pickFlags;
    };
    const Row rows[] = {
        {"Escape: nothing", "C:\\Files", {Hover(0, 0), Key(VK_ESCAPE)}, false, -1, "", 0},
        {"Escape with Shift: the queued picks", "C:\\Files", {Hover(0, 0), Key(VK_ESCAPE)}, true, 4, "", kPickShift},
        {"a click outside: nothing", "C:\\Files", {Hover(0, 0), ClickOutside()}, false, -1, "", 0},
        {"Enter on a file", "C:\\Files", {Hover(0, 0), Key(VK_RETURN)}, false, 4, "C:\\Files\\a.txt", 0},
        {"Space on a file", "C:\\Files", {Hover(0, 1), Key(VK_SPACE)}, false, 4, "C:\\Files\\b.txt", 0},
        {"Alt on a file: a long press",
         "C:\\Files",
         {Hover(0, 0), Key(VK_MENU)},
         false,
         4,
         "C:\\Files\\a.txt",
         kPickCtrl},
        {"Alt on up one level: not long",
         "C:\\Files",
         {HoverText(up.c_str()), Key(VK_MENU)},
         false,
         4,
         "C:",
         kPickShowAgain},
        // Enter completes the pick as a left click does: up one level goes one level up.
        {"Enter on up one level: the parent",
         "C:\\Files",
         {HoverText(up.c_str()), Key(VK_RETURN)},
         false,
         4,
         "C:",
         kPickShowAgain},
        {"a left click on a file",
         "C:\\Files",
         {Hover(0, 0), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         false,
         4,
         "C:\\Files\\a.txt",
         0},
        {"a left click on up one level",
         "C:\\Files",
         {HoverText(up.c_str()), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         false,
         4,
         "C:",
         kPickShowAgain},
        {"a right click on up one level keeps the level",
         "C:\\Files",
         {HoverText(up.c_str()), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON)},
         false,
         4,
         "C:\\Files",
         kPickShowAgain},
        {"Tab: the parent", "C:\\Files", {Hover(0, 0), Key(VK_TAB)}, false, 4, "C:", kPickShowAgain},
        {"Home: the drive list", "C:\\Files", {Hover(0, 0), Key(VK_HOME)}, false, 4, "", kPickShowAgain},
        {"Tab in a drive's root: the drive list", "C:", {Key(VK_TAB)}, false, 4, "", kPickShowAgain},
        {"Tab in the favourites root: the drive list", "-VF", {Key(VK_TAB)}, false, 4, "", kPickShowAgain},
        // Only a pick of the item goes up: a highlight on it that Escape or a click ends does not.
        {"Escape on up one level: nothing", "C:\\Files", {HoverText(up.c_str()), Key(VK_ESCAPE)}, false, -1, "", 0},
        {"Escape with Shift on up one level: the queued picks",
         "C:\\Files",
         {HoverText(up.c_str()), Key(VK_ESCAPE)},
         true,
         4,
         "",
         kPickShift},
        {"a click outside after up one level: nothing",
         "C:\\Files",
         {HoverText(up.c_str()), ClickOutside()},
         false,
         -1,
         "",
         0},
        // The favourites item with its list open, then Escape twice: no about box, no My Computer.
        {"Escape on the favourites item: nothing",
         "",
         {HoverText(kFavourites.c_str()), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         false,
         -1,
         "",
         0},
        {"Escape with Shift on the favourites item: nothing of it",
         "",
         {HoverText(kFavourites.c_str()), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         true,
         4,
         "",
         0},
        // F1 asks for the help file, also with up one level highlighted.
        {"F1 on up one level: the help file",
         "C:\\Files",
         {HoverText(up.c_str()), Key(VK_F1)},
         false,
         4,
         "C:\\Files",
         kPickHelp},
        // A missing path shows the drive list; a pick taken from it would be "C:" with Ctrl.
        {"Alt before any highlight picks nothing", "C:\\Nope", {Key(VK_MENU)}, false, -1, "", 0},
    };
    // Under both loops: Windows' reports Tab by WM_MENUCHAR, Wine's only by the key's state.
    for (bool wine : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(wine ? "Wine's loop: " : "Windows' loop: ") + row.name);
            SetUp();
            standin::SetWineMenuKeys(wine);
            SetPath(row.root);
            // What the last pass may leave: a menu ready for a pick of the first item with a sub-menu
            // of the root level.
            launcher.menuReadiness = kPlainItemHot;
            launcher.hotItemFlags = MF_POPUP | MF_HILITE;
            launcher.hotLevel = 0;
            const DWORD shiftUp = standin::Now() + 5000;
            if (row.shiftHeld) {
                standin::HoldKey(VK_SHIFT, 0, shiftUp);
            }
            standin::ScriptMenu(row.steps);

            EXPECT_EQ(RunMenuPass(), row.start);
            EXPECT_STREQ(launcher.path, row.path);
            EXPECT_EQ(launcher.pickFlags, row.pickFlags);
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());
            if (row.shiftHeld) {
                EXPECT_GE(standin::Now(), shiftUp) << "the pass waits until Shift is up";
            }
            ExpectTornDown();
        }
    }
}

TEST_F(MenuPassTest, EscapeWithShiftKeepsTheRightButtonPicks) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "without Shift");
        SetUp();
        SetPath("C:\\Files");
        if (shift) {
            standin::HoldKey(VK_SHIFT, standin::Now() + 2000, standin::Now() + 9000);
        }
        standin::ScriptMenu(
            {Hover(0, 0), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), standin::Wait(2000), Key(VK_ESCAPE)});
        EXPECT_EQ(RunMenuPass(), shift ? 4 : -1);
        ASSERT_NE(launcher.slots[1].text, nullptr);
        EXPECT_STREQ(launcher.slots[1].text, "C:\\Files\\a.txt");
        EXPECT_STREQ(launcher.path, "");
        ExpectTornDown();
        GlobalFree(launcher.slots[1].text - kPrefixRoom);
    }
}

TEST_F(MenuPassTest, TheFavouritesItemPickedWithShiftDispatchesNothing) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "without Shift");
        SetUp();
        SetPath("");
        if (shift) {
            standin::HoldKey(VK_SHIFT, 0, standin::Now() + 9000);
        }
        standin::ScriptMenu({HoverText(kFavourites.c_str()), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});
        EXPECT_EQ(RunMenuPass(), shift ? -1 : 4);
        EXPECT_EQ(launcher.pickFlags, shift ? kPickFavourites | kPickShift : kPickFavourites);
        ExpectTornDown();
    }
}

// ---- A whole session ----------------------------------------------------------------------------

TEST_F(MenuPassTest, UpOneLevelShowsTheParentAndItsPickIsCarriedOut) {
    standin::ScriptMenu({HoverText(kUp.c_str()), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});
    // The next pass shows C:, whose first folder is Files; its first file is a.txt.
    standin::ScriptMenu({Hover(0, 0), Hover(1, 0), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});

    EXPECT_EQ(RunLauncher(nullptr, "C:\\Files"), 0u);
    ASSERT_EQ(standin::Launches().size(), 1u);
    const auto& launch = standin::Launches()[0];
    EXPECT_EQ(launch.function, "ShellExecuteExA");
    EXPECT_EQ(launch.file, "C:\\Files\\a.txt");
    EXPECT_EQ(launch.directory, "C:\\Files");
    EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    EXPECT_EQ(standin::LiveMenuCount(), 0);
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    EXPECT_EQ(standin::LiveWindowCount(), 0);
}

// Escape on a highlight that a pick would turn into an end-of-pass request ends the program: no
// about box, no My Computer, no second pass.
TEST_F(MenuPassTest, EscapeOnTheFavouritesItemOrUpOneLevelEndsTheProgram) {
    struct Row {
        const char* name;
        const char* argument;
        std::vector<MenuStep> steps;
        bool shiftHeld;
    };
    const Row rows[] = {
        {"the favourites item", "", {HoverText(kFavourites.c_str()), Key(VK_ESCAPE), Key(VK_ESCAPE)}, false},
        {"the favourites item with Shift", "", {HoverText(kFavourites.c_str()), Key(VK_ESCAPE), Key(VK_ESCAPE)}, true},
        {"up one level", "C:\\Files", {HoverText(kUp.c_str()), Key(VK_ESCAPE)}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (row.shiftHeld) {
            standin::HoldKey(VK_SHIFT, 0, standin::Now() + 5000);
        }
        standin::ScriptMenu(row.steps);
        standin::ScriptMenu({Key(VK_ESCAPE)});  // a second pass, if one were shown, would end here

        EXPECT_EQ(RunLauncher(nullptr, row.argument), 0u);
        const auto& notes = standin::MenuNotifications();
        EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                                [](const standin::Notification& n) { return n.message == WM_ENTERMENULOOP; }),
                  1)
            << "the menu is shown once";
        EXPECT_TRUE(standin::MessageBoxes().empty());
        EXPECT_TRUE(standin::Launches().empty());
    }
}

}  // namespace
