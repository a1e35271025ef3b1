// The tool window's procedure in the live menu: highlights, sub-menus, idle polling, picks and the
// ways the menu closes, driven by scripted sessions over a small folder tree.
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "menu/menu_window.h"
#include "menu_fixture.h"
#include "texts.h"

namespace {

using namespace standin;

std::string UpOneLevelText() {
    char text[60];
    LoadStringA(GetModuleHandleA(nullptr), kStringUpOneLevel, text, sizeof text);
    return text;
}

// C:\Data (level 2): Other and Sub, then the files item and "up one level".
class WindowTest : public MenuTest {
   protected:
    void SetUp() override {
        MenuTest::SetUp();
        AddFile("C:\\Data\\Sub\\b.txt");
        AddFile("C:\\Data\\Sub\\c.txt");
        AddFile("C:\\Data\\Other\\x.txt");
        AddFile("C:\\Data\\a.doc");
        AddFile("C:\\Data\\readme.txt");
        BuildFolderRoot("C:\\Data");
    }
    HMENU Root() const { return launcher.levelMenus[2]; }
    HMENU Shared() const { return launcher.levelMenus[3]; }

    DWORD LoopEndedAt() const {
        for (const auto& sent : MenuNotifications()) {
            if (sent.message == WM_EXITMENULOOP) {
                return sent.at;
            }
        }
        return 0;
    }
    // Whether `menu` closed while the loop was still running, not only as the loop ended.
    bool ClosedBeforeTheEnd(HMENU menu) const {
        for (const auto& sent : MenuNotifications()) {
            if (sent.message == WM_UNINITMENUPOPUP && reinterpret_cast<HMENU>(sent.wParam) == menu &&
                sent.at < LoopEndedAt()) {
                return true;
            }
        }
        return false;
    }
    bool ThreadWakeUpPosted() const {
        for (const auto& posted : PostedMessages()) {
            if (posted.window == nullptr && posted.message == WM_NULL) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(WindowTest, LeftClickOnAFilePicksItAndClosesWhenReleased) {
    Track({HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 300), Wait(100)});

    EXPECT_EQ("C:\\Data\\Sub\\b.txt", Path());
    EXPECT_TRUE(Item(Shared(), "b.txt").checked);
    EXPECT_FALSE(WindowAlive());
    EXPECT_FALSE(LastLoopRanOutOfScript());
    // The window went in the last notification, once the button was up.
    EXPECT_GE(MenuNotifications().back().at, launcher.pressTick + 300);
    EXPECT_EQ(kIdlePolling, launcher.idleState);
    EXPECT_EQ(0u, launcher.pickFlags);
    EXPECT_TRUE(ThreadWakeUpPosted());
    EXPECT_TRUE(Beeps().empty());
}

TEST_F(WindowTest, RightClickOnAFileQueuesItAndTheMenuStaysUp) {
    Track({HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("c.txt"),
           ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON)});

    EXPECT_TRUE(WindowAlive());
    EXPECT_TRUE(LastLoopRanOutOfScript());
    EXPECT_EQ((std::vector<UINT>{MB_ICONQUESTION, MB_ICONQUESTION}), Beeps());
    ASSERT_NE(nullptr, launcher.slots[2].text);
    EXPECT_STREQ("C:\\Data\\Sub\\b.txt", launcher.slots[2].text);
    EXPECT_STREQ("C:\\Data\\Sub\\c.txt", launcher.slots[1].text);
    EXPECT_EQ("C:\\Data\\Sub", Path());
    EXPECT_TRUE(Item(Shared(), "b.txt").checked);
    EXPECT_TRUE(Item(Shared(), "c.txt").checked);
    EXPECT_EQ(kIdlePolling, launcher.idleState);
}

TEST_F(WindowTest, ASecondRightPressOnTheSameItemIsRefusedButALongOneMarksTheQueuedPick) {
    Track({HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON),
           ButtonDown(VK_RBUTTON, 700), ButtonUp(VK_RBUTTON, 100)});

    EXPECT_EQ((std::vector<UINT>{MB_ICONQUESTION, MB_ICONEXCLAMATION}), Beeps());
    EXPECT_EQ(nullptr, launcher.slots[2].text);
    ASSERT_NE(nullptr, launcher.slots[1].text);
    EXPECT_EQ(kPickCtrl, launcher.slots[1].flags);  // ended more than 720 ms after the first pick
    EXPECT_TRUE(WindowAlive());
}

TEST_F(WindowTest, ALongRightPressWithNothingQueuedMarksNoSlot) {
    AdvanceClock(5000);
    launcher.idleState = kIdleRightDown;
    launcher.hotItemId = kIdFileBase;
    launcher.pressTick = 0;
    MenuWindowProc(window, WM_ENTERIDLE, MSGF_MENU, 0);
    EXPECT_EQ(0u, launcher.slots[1].flags);
    EXPECT_EQ(kIdlePolling, launcher.idleState);
    EXPECT_TRUE(WindowAlive());
}

// A long right press marks the newest queued pick to be shown selected when it is a file or a
// list item, the first list item included; a folder stays a queued folder (no tree), and so does
// any item below the list items' ids.
TEST_F(WindowTest, ALongRightPressMarksOnlyAFileOrListItem) {
    struct Row {
        const char* name;
        DWORD hotItemId;
        DWORD flagsAfter;
    };
    const Row rows[] = {
        {"the first list item", kIdListItemBase, kPickCtrl},
        {"a file", kIdFileBase + 3, kPickCtrl},
        {"the information item", kIdInformation, 0},
        {"up one level", kIdUpOneLevel, 0},
        {"a folder (its position)", 1, 0},
    };
    char block[kQueuedTextSize] = "C:\\Data\\Sub";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        AdvanceClock(5000);
        launcher.slots[1].text = block;
        launcher.slots[1].flags = 0;
        launcher.idleState = kIdleRightDown;
        launcher.hotItemId = row.hotItemId;
        launcher.pressTick = 0;
        MenuWindowProc(window, WM_ENTERIDLE, MSGF_MENU, 0);
        EXPECT_EQ(row.flagsAfter, launcher.slots[1].flags);
        EXPECT_EQ(kIdlePolling, launcher.idleState);
        launcher.slots[1].text = nullptr;
    }
}

// Tab and Backspace reported by WM_MENUCHAR alone (the key state showing no press, as when another
// program took the low bit) act all the same.
TEST_F(WindowTest, TabAndBackspaceActByTheirMenuCharAlone) {
    Track({HoverText("Sub"), HoverText("b.txt", 500), Char('\b'), Wait(300)});
    EXPECT_EQ(1, PostedEscapes());
    EXPECT_TRUE(WindowAlive());
    Restart();
    Track({HoverText("Sub"), HoverText("b.txt", 500), Char('\t'), Wait(300)});
    EXPECT_FALSE(WindowAlive());
    EXPECT_EQ(kIdUpOneLevel, launcher.expandedItemId);
}

TEST_F(WindowTest, LongPressesTurnIntoTheirRequests) {
    struct Row {
        const char* name;
        bool shift;
        std::vector<MenuStep> steps;
        DWORD pickFlags;
        std::string path;
        bool closed;
        int baseLevel;
        DWORD queuedFlags;  // slots[1]'s flag word, when something was queued
    };
    const Row rows[] = {
        {"left on a file, Shift held: shown selected",
         true,
         {HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 800)},
         kPickCtrl,
         "C:\\Data\\Sub\\b.txt",
         true,
         2,
         0},
        {"right on a file: the queued pick is shown selected",
         false,
         {HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON, 800)},
         0,
         "C:\\Data\\Sub",
         false,
         2,
         kPickCtrl},
        {"left on a folder: it becomes the next root",
         false,
         {HoverText("Sub"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 800)},
         kPickShowAgain,
         "C:\\Data\\Sub",
         true,
         2,
         0},
        {"left on up one level: the drive list",
         false,
         {HoverText(UpOneLevelText().c_str()), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 800)},
         kPickShowAgain,
         "C:\\Data",
         true,
         0,
         0},
        // The mouse moves while the button is held: the press is measured once the button is up.
        {"right on a file, the mouse moved while held: still long",
         false,
         {HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_RBUTTON), HoverText("b.txt"), ButtonUp(VK_RBUTTON, 700)},
         0,
         "C:\\Data\\Sub",
         false,
         2,
         kPickCtrl},
        {"short left on a file, Shift held: Shift stays",
         true,
         {HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 700)},
         kPickShift,
         "C:\\Data\\Sub\\b.txt",
         true,
         2,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        if (row.shift) {
            PressKey(VK_SHIFT, 0);
        }
        Track(row.steps);

        EXPECT_EQ(row.pickFlags, launcher.pickFlags);
        EXPECT_EQ(row.path, Path());
        EXPECT_EQ(!row.closed, WindowAlive());
        EXPECT_EQ(row.baseLevel, launcher.baseLevel);
        if (row.queuedFlags) {
            ASSERT_NE(nullptr, launcher.slots[1].text);
            EXPECT_EQ(row.queuedFlags, launcher.slots[1].flags);
        }
    }
}

TEST_F(WindowTest, TabAndHomeCloseTheMenuWithTheUpOneLevelRequest) {
    struct Row {
        const char* name;
        int vk;
        int baseLevel;
    };
    const Row rows[] = {
        {"Tab in a sub-menu: the parent of the root", VK_TAB, 2},
        {"Home: the drive list", VK_HOME, 0},
    };
    // Under both loops: Windows' reports Tab by WM_MENUCHAR, Wine's only by the key's state.
    for (bool wine : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(wine ? "Wine's loop: " : "Windows' loop: ") + row.name);
            Restart();
            standin::SetWineMenuKeys(wine);
            Track({HoverText("Sub"), HoverText("b.txt"), Key(row.vk), Wait(500)});

            EXPECT_FALSE(WindowAlive());
            EXPECT_FALSE(LastLoopRanOutOfScript());
            EXPECT_EQ(kIdUpOneLevel, launcher.expandedItemId);
            EXPECT_EQ(row.baseLevel, launcher.baseLevel);
            EXPECT_TRUE(ThreadWakeUpPosted());
            EXPECT_EQ(0u, launcher.pickFlags);
        }
    }
}

TEST_F(WindowTest, BackspaceAndTheCtrlTapCloseOnlyTheInnermostSubMenu) {
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        bool subMenuCloses;
    };
    const Row rows[] = {
        {"Backspace in a sub-menu", {HoverText("Sub"), HoverText("b.txt"), Key(VK_BACK), Wait(500)}, true},
        {"Backspace in the root", {HoverText(UpOneLevelText().c_str()), Key(VK_BACK), Wait(500)}, false},
        {"Ctrl pressed and released", {HoverText("Sub"), KeyDown(VK_CONTROL), KeyUp(VK_CONTROL), Wait(500)}, true},
        // The tap needs a menu ready for picks: not right after a return to a shallower menu (before
        // the refresh), nor right after a pick.
        {"Ctrl tapped before the refresh, back on the folder from its sub-menu",
         {HoverText("Sub"), HoverText("b.txt", 500), HoverText("Sub", 100), KeyDown(VK_CONTROL, 20),
          KeyUp(VK_CONTROL, 50), Wait(500)},
         false},
        {"Ctrl tapped with the pointer on the sub-menu's border, once the refresh came",
         {HoverText("Sub"), HoverText("b.txt", 500), PointerOnBorder(1), KeyDown(VK_CONTROL, 400),
          KeyUp(VK_CONTROL, 50), Wait(500)},
         true},
        {"Ctrl tapped right after a right pick",
         {HoverText("Sub"), HoverText("b.txt", 500), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON),
          KeyDown(VK_CONTROL, 20), KeyUp(VK_CONTROL, 50), Wait(500)},
         false},
        {"Ctrl held through a pick",
         {KeyDown(VK_CONTROL), HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON),
          KeyUp(VK_CONTROL), Wait(500)},
         false},
    };
    // Under both loops: Windows' reports Backspace by WM_MENUCHAR, Wine's only by the key's state.
    for (bool wine : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(wine ? "Wine's loop: " : "Windows' loop: ") + row.name);
            Restart();
            standin::SetWineMenuKeys(wine);
            Track(row.steps);

            EXPECT_TRUE(WindowAlive());
            EXPECT_TRUE(LastLoopRanOutOfScript());  // the root stayed up to the end
            EXPECT_EQ(row.subMenuCloses ? 1 : 0, PostedEscapes());
            EXPECT_EQ(row.subMenuCloses, ClosedBeforeTheEnd(Shared()));
        }
    }
    // The pick made with Ctrl held carries it.
    ASSERT_NE(nullptr, launcher.slots[1].text);
    EXPECT_EQ(kPickCtrl, launcher.slots[1].flags);
}

TEST_F(WindowTest, MenuCharAnswersTabAndBackspaceAndLeavesOtherCharactersToTheSystem) {
    auto root = reinterpret_cast<LPARAM>(Root());
    EXPECT_EQ(DefWindowProcA(window, WM_MENUCHAR, MAKEWPARAM('x', MF_POPUP), root),
              MenuWindowProc(window, WM_MENUCHAR, MAKEWPARAM('x', MF_POPUP), root));
    EXPECT_TRUE(WindowAlive());
    EXPECT_EQ(0x40000, MenuWindowProc(window, WM_MENUCHAR, MAKEWPARAM(VK_BACK, MF_POPUP), root));
    EXPECT_TRUE(WindowAlive());
    EXPECT_EQ(0x40000, MenuWindowProc(window, WM_MENUCHAR, MAKEWPARAM(VK_TAB, MF_POPUP), root));
    EXPECT_FALSE(WindowAlive());
}

TEST_F(WindowTest, PicksWaitForTheRefreshAfterReturningToAShallowerMenu) {
    // Back in the root, path still names Sub: a click within 288 ms is refused; after the
    // refresh path is cut back and the same click is taken.
    Track({HoverText("Sub"), HoverText("b.txt"), HoverText(UpOneLevelText().c_str()), ButtonDown(VK_LBUTTON),
           ButtonUp(VK_LBUTTON, 50), Wait(300), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});

    EXPECT_EQ(std::vector<UINT>{MB_ICONEXCLAMATION}, Beeps());
    EXPECT_FALSE(WindowAlive());
    EXPECT_EQ("C:\\Data", Path());
    EXPECT_EQ(kIdUpOneLevel, launcher.expandedItemId);

    // Another folder item of the root opens its sub-menu first, so it is picked at once.
    Restart();
    Track({HoverText("Sub"), HoverText("b.txt"), HoverText("Other"), ButtonDown(VK_LBUTTON, 10), ButtonUp(VK_LBUTTON)});
    EXPECT_TRUE(Beeps().empty());
    EXPECT_FALSE(WindowAlive());
    EXPECT_EQ("C:\\Data\\Other", Path());

    // Back on Sub itself, whose open sub-menu showed the file: the same wait.
    Restart();
    Track({HoverText("Sub"), HoverText("b.txt"), HoverText("Sub"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 50),
           Wait(300), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});
    EXPECT_EQ(std::vector<UINT>{MB_ICONEXCLAMATION}, Beeps());
    EXPECT_FALSE(WindowAlive());
    EXPECT_EQ("C:\\Data\\Sub", Path());
}

// A highlight in a shallower menu than the one filled last waits for the refresh, which cuts path
// back to the highlighted item's menu.
TEST_F(WindowTest, TheDelayedRefreshCutsPathAndThenKeepsQuiet) {
    struct Row {
        const char* name;
        int sourceKind;
        int hotLevel;
        const char* pathBefore;
        const char* pathAfter;
    };
    const Row rows[] = {
        {"a folder menu: the level below the item's menu", 0, 2, "C:\\Data\\Sub\\Deep\\x", "C:\\Data\\Sub"},
        {"a list menu: the list folder opened last", 2, 1, "\\\\server\\share\\docs\\y", "\\\\server\\share"},
        {"the favourites list", 1, 1, "C:\\Windows\\System32\\z", "C:\\Windows"},
        // A list is shown only at level 1: elsewhere the level below the item's menu counts.
        {"a drive's folder menu at level 1", 0, 1, "C:\\Data\\Sub\\x", "C:\\Data"},
        {"a menu below a list folder", 2, 3, "\\\\server\\share\\docs\\y\\z", "\\\\server\\share\\docs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        lstrcpyA(launcher.path, row.pathBefore);
        launcher.sourceKind = row.sourceKind;
        launcher.openLevel = 4;
        launcher.hotLevel = row.hotLevel;
        launcher.hotItemId = 0;
        launcher.hotItemFlags = MF_POPUP | MF_HILITE;
        launcher.expandedItemId = 0x1234;
        launcher.menuReadiness = kPathMayBeDeeper;
        MenuWindowProc(window, WM_TIMER, 1, 0);
        EXPECT_EQ(row.pathAfter, Path());
        EXPECT_EQ(kPathAgrees, launcher.menuReadiness);
        EXPECT_EQ(0x7FFFFFFEu, TimerElapse(window, 1));
    }

    // In the live menu: back from a file of the sub-menu onto a folder of the root, the refresh is
    // due in 288 ms and picks wait for it.
    Restart();
    Track({HoverText("Sub"), HoverText("b.txt"), HoverText("Sub", 100), Wait(287), Key(VK_MENU, 0)});
    EXPECT_EQ(288u, TimerElapse(window, 1));
    EXPECT_EQ(kPathMayBeDeeper, launcher.menuReadiness);
}

// A sub-menu is filled for the deepest root there can be (level 30, whose items open level 31),
// never above it.
TEST_F(WindowTest, SubMenusAreFilledUpToTheDeepestLevel) {
    for (int base : {int{kDeepestLevel} - 1, int{kDeepestLevel}}) {
        SCOPED_TRACE(base);
        Restart();
        launcher.baseLevel = base;
        launcher.openLevel = base;
        launcher.expandedItemId = kNothingExpanded;
        if (!launcher.levelMenus[kDeepestLevel]) {
            launcher.levelMenus[kDeepestLevel] = CreatePopupMenu();
        }
        MenuWindowProc(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(launcher.levelMenus[kDeepestLevel]),
                       MAKELPARAM(5, 0));
        EXPECT_EQ(base == kDeepestLevel - 1 ? 5u : kNothingExpanded, launcher.expandedItemId);
    }
}

TEST_F(WindowTest, NotificationsForOtherMenusAreIgnored) {
    HMENU foreign = CreatePopupMenu();
    AppendMenuA(foreign, MF_DISABLED, kIdFileBase, "elsewhere");
    launcher.hotItemId = 0x1234;
    launcher.hotLevel = 7;
    launcher.menuReadiness = kPlainItemHot;
    MenuWindowProc(window, WM_MENUSELECT, MAKEWPARAM(kIdFileBase, MF_DISABLED | MF_HILITE),
                   reinterpret_cast<LPARAM>(foreign));
    MenuWindowProc(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);  // the loop closing
    EXPECT_EQ(0x1234u, launcher.hotItemId);
    EXPECT_EQ(7, launcher.hotLevel);
    EXPECT_EQ(kPlainItemHot, launcher.menuReadiness);  // the menus were not even looked at

    // The root is never filled here, nor a menu above it.
    int before = GetMenuItemCount(Root());
    MenuWindowProc(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Root()), 0);
    MenuWindowProc(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(foreign), 0);
    EXPECT_EQ(before, GetMenuItemCount(Root()));
    EXPECT_EQ(1u, searches.size());  // only the root's own listing
    DestroyMenu(foreign);
}

TEST_F(WindowTest, TheSameSubMenuOpeningAgainIsNotListedAgain) {
    Track({HoverText("Sub"), Key(VK_ESCAPE), Key(VK_RIGHT), Wait(100)});

    int openings = 0;
    for (const auto& sent : MenuNotifications()) {
        if (sent.message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(sent.wParam) == Shared()) {
            ++openings;
        }
    }
    EXPECT_EQ(2, openings);
    EXPECT_EQ(1, ListingsOf("C:\\Data\\Sub"));
    EXPECT_EQ("C:\\Data\\Sub", Path());
}

TEST_F(WindowTest, F1ClosesTheMenuForTheHelpFile) {
    Track({HoverText("Sub"), Key(VK_F1), Wait(500)});
    EXPECT_EQ(kPickHelp, launcher.pickFlags);
    EXPECT_FALSE(WindowAlive());
    EXPECT_FALSE(LastLoopRanOutOfScript());
}

TEST_F(WindowTest, TheFirstIdleMomentMeasuresTheMenuAndFindsTheCompanion) {
    struct Row {
        const char* name;
        int itemHeight;
        int idleState;
        int rowsPerColumn;
        bool clickTaken;
    };
    const Row rows[] = {
        {"measured", 19, 0, (768 - 6) / 19, true},
        {"cannot be measured: no polling", 0, -1, 20, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        HWND companion = StartExternalWindow(kCompanionClassName, false, 0);
        SetMenuItemHeight(row.itemHeight);
        Track({HoverText("Sub"), HoverText("b.txt"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON)});

        EXPECT_EQ(row.idleState, launcher.idleState);
        EXPECT_EQ(row.rowsPerColumn, launcher.rowsPerColumn);
        EXPECT_EQ(companion, launcher.companionWindow);
        EXPECT_EQ(row.clickTaken, launcher.slots[1].text != nullptr);
    }
}

TEST_F(MenuTest, AGrayedDriveIsListedAndEnabledOnceItsDiscIsIn) {
    AddFile("C:\\autoexec.bat");
    AddDrive('E', DRIVE_CDROM, nullptr);
    BuildDriveList({"(C) HD", "(E) CD-ROM"}, "E", false);
    int tries = 0;
    onSearch = [&](const std::string& pattern) {
        if (pattern != "E:\\*" || ++tries != 2) {
            return;
        }
        AddDrive('E', DRIVE_CDROM, "DISC");  // inserted just before the second try
        AddFolder("E:\\Setup");
        AddFile("E:\\setup.exe");
    };
    Track({HoverText("(E) CD-ROM"), HoverText("(C) HD"), HoverText("(E) CD-ROM"), Wait(100)});

    EXPECT_EQ(2, tries);
    EXPECT_FALSE(Item(launcher.levelMenus[0], "(E) CD-ROM").flags & MF_GRAYED);
    EXPECT_EQ("Setup", MenuItems(launcher.levelMenus[1]).at(0).text);
    EXPECT_EQ("E:", Path());
    EXPECT_EQ(1u, Invalidations().size());  // the enabled item is redrawn
    EXPECT_NE(nullptr, Invalidations().at(0));
}

TEST_F(MenuTest, FavouritesListFoldersAndNetworkServersOpenInTheLiveMenu) {
    AddFolder("C:\\Windows\\System32");
    AddFile("C:\\Notes\\todo.txt");
    AddFile("C:\\Tools\\CascaVF.TXT", "*System\r\nC:\\Windows\r\n*Notes\r\nC:\\Notes\\todo.txt\r\n");
    AddServer("\\\\SRV");
    AddShare("\\\\SRV", "\\\\SRV\\pub");
    char favourites[60];
    LoadStringA(GetModuleHandleA(nullptr), kStringFavouritesItem, favourites, sizeof favourites);
    BuildDriveList({"(C) HD"}, "", true);

    Track({HoverText(favourites), HoverText("System"), HoverText("System32"), HoverText(kNetworkItemText),
           HoverText("SRV"), HoverText("pub"), Wait(400), HoverText(favourites), HoverText("Notes"),
           ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});

    EXPECT_FALSE(WindowAlive());
    EXPECT_EQ("C:\\Notes\\todo.txt", Path());
    EXPECT_TRUE(Beeps().empty());
}

// Back in the favourites list from a sub-folder of one list folder, another list folder whose
// sub-menu is that same level's menu, at the same position, lists its own contents there.
TEST_F(MenuTest, AListFolderOpensAfreshAfterASubFolderAtItsPosition) {
    AddFile("C:\\Y\\Z\\z.txt");
    AddFile("C:\\X\\A\\a.txt");
    AddFile("C:\\Tools\\CascaVF.TXT", "*A\r\nC:\\X\\A\r\n*B\r\nC:\\Y\r\n");
    char favourites[60];
    LoadStringA(GetModuleHandleA(nullptr), kStringFavouritesItem, favourites, sizeof favourites);
    BuildDriveList({"(C) HD"}, "", false);
    SetMenuShowDelay(0);
    Track({HoverText(favourites), HoverText("B"), HoverText("Z"), HoverText("A"), Wait(100)});
    ASSERT_FALSE(MenuItems(launcher.levelMenus[3]).empty());
    EXPECT_EQ("a.txt", MenuItems(launcher.levelMenus[3]).at(0).text) << DescribeMenu(launcher.levelMenus[3]);
}

// A list folder opens the menu of its own folder's level: a grayed '\\SRV\pub' (level 3) is tried
// again for levelMenus[3], with sourceKind 2, not for the next menu of the list.
TEST_F(MenuTest, AGrayedListFolderIsTriedAgainForItsOwnLevel) {
    AddFolder("C:\\Windows\\System32");
    AddFile("C:\\Tools\\CascaVF.TXT", "*System\r\nC:\\Windows\r\n*Share\r\n\\\\SRV\\pub\r\n");
    int tries = 0;
    onSearch = [&](const std::string& pattern) {
        if (pattern != "\\\\SRV\\pub\\*" || ++tries != 2) {
            return;
        }
        AddFile("\\\\SRV\\pub\\Docs\\a.txt");  // the share answers at the second try
    };
    char favourites[60];
    LoadStringA(GetModuleHandleA(nullptr), kStringFavouritesItem, favourites, sizeof favourites);
    BuildDriveList({"(C) HD"}, "", false);
    Track({HoverText(favourites), HoverText("Share"), HoverText("System"), Wait(400), HoverText("Share"), Wait(100)});

    EXPECT_EQ(2, tries);
    EXPECT_FALSE(Item(launcher.levelMenus[1], "Share").flags & MF_GRAYED) << DescribeMenu(launcher.levelMenus[1]);
    ASSERT_FALSE(MenuItems(launcher.levelMenus[3]).empty());
    EXPECT_EQ("Docs", MenuItems(launcher.levelMenus[3]).at(0).text);
    EXPECT_EQ("\\\\SRV\\pub", Path());
    EXPECT_EQ(2, launcher.sourceKind);
    EXPECT_EQ(2, launcher.openLevel);
    // The list folder System's contents stay where they were listed.
    EXPECT_EQ("System32", MenuItems(launcher.levelMenus[2]).at(0).text);
}

// The pointer back on an item that is still highlighted brings no notification: the procedure asks
// the menu at the next idle moment, by the cursor, and takes the item when its menu shows it
// highlighted. Without a move since the last report, the keys made the highlight, and it stands.
TEST_F(WindowTest, AnItemStillHighlightedIsFollowedWhenThePointerComesBack) {
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        DWORD hotItemId;
        INT_PTR hotLevel;
        DWORD hotItemFlags;
    };
    const Row rows[] = {
        {"back onto the folder from its sub-menu",
         {HoverText("Sub"), HoverText("b.txt"), HoverText("Sub"), Wait(50)},
         1,
         2,
         MF_POPUP | MF_HILITE},
        {"the keys into the sub-menu, the pointer resting on the folder",
         {HoverText("Sub"), Key(VK_DOWN), Key(VK_DOWN), Wait(50)},
         kIdFileBase + 1,
         3,
         MF_DISABLED | MF_HILITE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        std::vector<MenuStep> steps = row.steps;
        steps.push_back(Key(VK_MENU));
        Track(steps);
        // Alt ends the loop without a highlight: what is left is what the gestures made.
        EXPECT_EQ(row.hotItemId, launcher.hotItemId);
        EXPECT_EQ(row.hotLevel, launcher.hotLevel);
        EXPECT_EQ(row.hotItemFlags, launcher.hotItemFlags);
    }
}

// After tracking, when the system closed the menu on a recorded pick, the loop calls the procedure
// once more without a window to complete the pick.
TEST_F(WindowTest, TheDirectCallCompletesAPickWithoutAWindow) {
    // The picked item (hotItemId, hotItemFlags) decides what a long press asks for, not what
    // opened last (expandedItemId).
    constexpr DWORD kFile = MF_DISABLED | MF_HILITE;
    constexpr DWORD kFolder = MF_POPUP | MF_HILITE;
    struct Row {
        const char* name;
        DWORD hotItemId;
        DWORD hotItemFlags;
        DWORD expandedItemId;
        DWORD pickFlags;
        int idleState;
        DWORD pressTick;  // 0: a long press
        DWORD pickFlagsAfter;
        int baseLevelAfter;
    };
    const Row rows[] = {
        {"a file, long", kIdFileBase + 1, kFile, kIdFileBase + 1, kPickShift | kPickTree, 2, 0, kPickCtrl, 2},
        {"a list item, long", kIdListItemBase, kFile, kIdListItemBase, kPickShift, 2, 0, kPickCtrl, 2},
        {"a folder whose sub-menu never opened, long", 1, kFolder, kNothingExpanded, 0, 2, 0, kPickShowAgain, 2},
        {"a folder after a file of its sub-menu, long", 1, kFolder, kIdFileBase, 0, 2, 0, kPickShowAgain, 2},
        {"the favourites item with Shift, long", 1, kFolder, 1, kPickFavourites | kPickShift, 3, 0,
         kPickFavourites | kPickShift | kPickAsk, 2},
        {"the favourites item, long", 1, kFolder, 1, kPickFavourites, 2, 0, kPickFavourites | kPickCtrl, 2},
        {"a folder, long", 1, kFolder, 1, kPickShift | kPickTree, 2, 0, kPickShowAgain, 2},
        {"up one level, long", kIdUpOneLevel, kFile, kIdUpOneLevel, 0, 2, 0, kPickShowAgain, 0},
        {"a file, short", kIdFileBase + 1, kFile, kIdFileBase + 1, kPickShift | kPickTree, 2, 4900,
         kPickShift | kPickTree, 2},
        // The press is measured once the buttons are up, at 5001 (the wait yields once): exactly
        // 720 ms is not long yet, 721 ms is.
        {"a file, exactly 720 ms: short", kIdFileBase + 1, kFile, kIdFileBase + 1, kPickShift | kPickTree, 2, 4281,
         kPickShift | kPickTree, 2},
        {"a file, 721 ms: long", kIdFileBase + 1, kFile, kIdFileBase + 1, kPickShift | kPickTree, 2, 4280, kPickCtrl,
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        AdvanceClock(5000);
        HoldKey(VK_F3, 0, 5400);  // held on: the menu closes only once it is up
        launcher.hotItemId = row.hotItemId;
        launcher.hotItemFlags = row.hotItemFlags;
        launcher.expandedItemId = row.expandedItemId;
        launcher.pickFlags = row.pickFlags;
        launcher.idleState = row.idleState;
        launcher.pressTick = row.pressTick;
        size_t postedBefore = PostedMessages().size();

        EXPECT_EQ(0, MenuWindowProc(nullptr, WM_ENTERIDLE, 0, 0));
        EXPECT_EQ(row.pickFlagsAfter, launcher.pickFlags);
        EXPECT_EQ(row.baseLevelAfter, launcher.baseLevel);
        EXPECT_EQ(row.idleState % 2, launcher.idleState);
        EXPECT_GE(Now(), 5400u);
        EXPECT_EQ(postedBefore, PostedMessages().size());
        EXPECT_TRUE(WindowAlive());  // the loop destroys its window itself
    }
}

}  // namespace
