// Recording a pick: the keys held, the path by item kind, the check mark, the queue of right-button
// picks, the refusals and the buffer bounds.
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/launcher_state.h"
#include "core/path.h"
#include "menu/pick_recording.h"
#include "menu/submenu_expansion.h"
#include "menu_fixture.h"
#include "texts.h"

namespace {

// The menu of C:\Data at level 2, built by hand so that every item kind sits at a known place.
class PickTest : public MenuTest {
   protected:
    enum : UINT { kSubPosition = 0 };
    enum : DWORD { kB = kIdFileBase, kC, kD, kE, kF, kGone };

    HMENU menu = nullptr;

    void SetUp() override {
        MenuTest::SetUp();
        standin::AddFolder("C:\\Data\\Sub");
        for (const char* name : {"b.txt", "c.txt", "d.txt", "e.txt", "f.txt"}) {
            standin::AddFile((std::string("C:\\Data\\") + name).c_str());
        }
        menu = launcher.levelMenus[2] = CreatePopupMenu();
        launcher.levelMenus[3] = CreatePopupMenu();
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[3]), "Sub");
        DWORD id = kB;
        for (const char* name : {"b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "gone.txt"}) {
            AppendMenuA(menu, MF_DISABLED, id++, name);
        }
        AppendMenuA(menu, MF_DISABLED, kIdUpOneLevel, "up");
        lstrcpyA(launcher.path, "C:\\Data");
        launcher.openLevel = 2;
        launcher.idleState = kIdlePolling;
    }

    // What WM_MENUSELECT and the item check leave for a plain item of the level-2 menu.
    void HighlightFile(DWORD id) {
        launcher.hotLevel = 2;
        launcher.hotItemId = id;
        launcher.hotItemFlags = MF_DISABLED | MF_HILITE;
        launcher.menuReadiness = kPlainItemHot;
    }
    // A press of the right button as the idle polling makes it.
    int RightPick(DWORD id) {
        HighlightFile(id);
        launcher.idleState = kIdleRightDown;
        return RecordPick(1);
    }
    bool Checked(DWORD id) const {
        for (const auto& item : standin::MenuItems(menu)) {
            if (item.id == id) {
                return item.checked;
            }
        }
        return false;
    }
};

TEST_F(PickTest, LeftPickOfAFileTakesTheKeysHeld) {
    struct Row {
        const char* name;
        std::vector<int> keys;
        DWORD flags;
    };
    const Row rows[] = {
        {"nothing held", {}, 0},
        {"Shift and F3", {VK_SHIFT, VK_F3}, kPickShift | kPickTree},
        {"NonConvert and F2", {VK_NONCONVERT, VK_F2}, kPickAsk},
        {"Ctrl and F4", {VK_CONTROL, VK_F4}, kPickCtrl | kPickOpenWith},
        {"everything",
         {VK_SHIFT, VK_CONTROL, VK_NONCONVERT, VK_F2, VK_F3, VK_F4},
         kPickShift | kPickCtrl | kPickAsk | kPickTree | kPickOpenWith},
        {"Alt and Home are not pick keys", {VK_MENU, VK_HOME}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        standin::AdvanceClock(5000);
        for (int vk : row.keys) {
            standin::PressKey(vk, 0);
        }
        launcher.pickFlags = 0xDEAD;  // replaced, not added to
        HighlightFile(kB);

        EXPECT_EQ(kPickRecorded, RecordPick(1));
        EXPECT_EQ(row.flags, launcher.pickFlags);
        EXPECT_EQ("C:\\Data\\b.txt", Path());
        EXPECT_EQ(kIdleClosing, launcher.idleState);  // closes once the buttons are up
        EXPECT_TRUE(Checked(kB));
        EXPECT_EQ(standin::Now(), launcher.pressTick);
        EXPECT_TRUE(standin::Beeps().empty());
        EXPECT_EQ(nullptr, launcher.slots[1].text);
    }
}

TEST_F(PickTest, RightPickOfAFileIsQueuedAndPathNamesTheFolderAgain) {
    standin::PressKey(VK_SHIFT, 0);
    EXPECT_EQ(kPickRecorded, RightPick(kB));

    ASSERT_NE(nullptr, launcher.slots[1].text);
    EXPECT_STREQ("C:\\Data\\b.txt", launcher.slots[1].text);
    EXPECT_EQ(kPickShift, launcher.slots[1].flags);
    EXPECT_EQ(272, standin::GlobalBlockSize(launcher.slots[1].text - kPrefixRoom));
    EXPECT_EQ(1, standin::LiveGlobalBlocks());
    EXPECT_EQ("C:\\Data", Path());
    EXPECT_EQ(kIdleRightDown, launcher.idleState);  // the menu stays up
    EXPECT_EQ(std::vector<UINT>{MB_ICONQUESTION}, standin::Beeps());
    EXPECT_TRUE(Checked(kB));
}

TEST_F(PickTest, FiveRightPicksKeepTheLastFourNewestFirst) {
    ASSERT_EQ(kPickRecorded, RightPick(kB));
    char* firstBlock = launcher.slots[1].text;
    standin::PressKey(VK_CONTROL, 0);  // the flag words travel with their texts
    ASSERT_EQ(kPickRecorded, RightPick(kC));
    standin::ReleaseKey(VK_CONTROL, 0);
    ASSERT_EQ(kPickRecorded, RightPick(kD));
    ASSERT_EQ(kPickRecorded, RightPick(kE));
    ASSERT_EQ(kPickRecorded, RightPick(kF));

    const char* expected[] = {nullptr, "C:\\Data\\f.txt", "C:\\Data\\e.txt", "C:\\Data\\d.txt", "C:\\Data\\c.txt"};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, launcher.slots[i].text);
        EXPECT_STREQ(expected[i], launcher.slots[i].text);
    }
    EXPECT_EQ(kPickCtrl, launcher.slots[4].flags);
    EXPECT_EQ(0u, launcher.slots[1].flags);
    EXPECT_EQ(firstBlock, launcher.slots[1].text);  // the dropped pick's block holds the fifth
    EXPECT_EQ(4, standin::LiveGlobalBlocks());
    EXPECT_EQ(5u, standin::Beeps().size());
}

TEST_F(PickTest, RefusalsLeaveTheRightThingsBehind) {
    struct Row {
        const char* name;
        int readiness;
        DWORD id;
        int idleState;
        int beep;
        int idleAfter;     // closing marked or not
        const char* path;  // path afterwards
        bool beeped;
        bool pressTimed = false;  // pressTick := now: a left release must not count as a long press
    };
    const Row rows[] = {
        {"not ready after a shallower highlight", 0, kB, 0, 1, 0, "C:\\Data", true},
        {"picked already", -1, kB, 1, 1, 1, "C:\\Data", true},
        {"not ready, no beep asked for", 0, kB, 0, 0, 0, "C:\\Data", false},
        // A missing file still marks a left pick as closing; dispatch skips the missing path.
        {"missing file, left button", 3, kGone, 0, 1, 2, "C:\\Data\\gone.txt", true, true},
        {"missing file, right button", 3, kGone, 1, 1, 1, "C:\\Data\\gone.txt", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        HighlightFile(row.id);
        launcher.menuReadiness = row.readiness;
        launcher.idleState = row.idleState;
        launcher.pressTick = 1234;

        EXPECT_EQ(kPickRefused, RecordPick(row.beep));
        EXPECT_EQ(row.path, Path());
        EXPECT_EQ(row.idleAfter, launcher.idleState);
        EXPECT_EQ(row.pressTimed ? standin::Now() : 1234u, launcher.pressTick);
        EXPECT_FALSE(Checked(row.id));
        EXPECT_EQ(nullptr, launcher.slots[1].text);
        EXPECT_EQ(row.beeped ? std::vector<UINT>{MB_ICONEXCLAMATION} : std::vector<UINT>{}, standin::Beeps());
    }
}

TEST_F(PickTest, AKeyboardPickFromAMenuNeverMeasuredClosesLikeALeftPick) {
    HighlightFile(kB);
    launcher.idleState = kIdleUnmeasured;
    EXPECT_EQ(kPickRecorded, RecordPick(0));
    EXPECT_EQ(kIdleClosing, launcher.idleState);
    EXPECT_EQ("C:\\Data\\b.txt", Path());
    EXPECT_EQ(nullptr, launcher.slots[1].text);
}

TEST_F(PickTest, AFolderWhoseSubMenuIsOpenIsPickedByPosition) {
    // Its expansion made path name it; the pick neither cuts nor extends it.
    lstrcpyA(launcher.path, "C:\\Data\\Sub");
    launcher.hotLevel = 2;
    launcher.hotItemId = kSubPosition;
    launcher.hotItemFlags = MF_POPUP | MF_HILITE;
    launcher.menuReadiness = kPathAgrees;

    EXPECT_EQ(kPickRecorded, RecordPick(1));
    EXPECT_EQ("C:\\Data\\Sub", Path());
    EXPECT_TRUE(standin::MenuItems(menu)[kSubPosition].checked);
    EXPECT_FALSE(Checked(kB));  // id kB is not mistaken for a position
}

// Ids repeat across menus (files are numbered by position, information items share one id), and a
// search by id looks into the sub-menus first: an item is read and marked by its position in its
// own menu.
TEST_F(PickTest, AnItemIsTakenFromItsOwnMenuNotFromASubMenuSharingItsId) {
    struct Row {
        const char* name;
        DWORD id;
        const char* path;
        size_t markedPosition;  // in the level-2 menu
    };
    const Row rows[] = {
        {"a file whose id a file of the open sub-menu has too", kB, "C:\\Data\\b.txt", 1},
        {"an information item, as the sub-menu's count item", kIdInformation, "C:\\Data", 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        standin::AddFile("C:\\Data\\Sub\\x.txt");
        HMENU sub = launcher.levelMenus[3];
        AppendMenuA(sub, MF_DISABLED, kB, "x.txt");
        AppendMenuA(sub, MF_DISABLED, kIdInformation, " 1 count");
        AppendMenuA(menu, MF_DISABLED, kIdInformation, "& none");
        HighlightFile(row.id);
        launcher.idleState = kIdlePolling;

        EXPECT_EQ(kPickRecorded, RecordPick(1));
        EXPECT_EQ(row.path, Path());
        auto items = standin::MenuItems(menu);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(i == row.markedPosition, items[i].checked) << i;
        }
        for (const auto& item : standin::MenuItems(sub)) {
            EXPECT_FALSE(item.checked) << item.text;
        }
    }
}

// An item with a sub-menu that did not open (highlighted with the keys, or picked before the show
// delay) is named by the pick itself; a right-button pick gives path and sourceKind back, since the
// menu stays up with the sub-menu that did open.
TEST_F(PickTest, AnItemWhoseSubMenuDidNotOpenIsNamedByThePick) {
    struct Row {
        const char* name;
        bool driveList;
        int idleState;
        const char* path;  // after the pick
        DWORD pickFlags;
        const char* queued;
        int sourceKindAfter;
    };
    const Row rows[] = {
        {"a folder, left button", false, 0, "C:\\Data\\Other", 0, nullptr, 0},
        {"a folder, right button", false, 1, "C:\\Data\\Sub", 0, "C:\\Data\\Other", 0},
        {"a drive after the favourites list opened, left button", true, 0, "D:", 0, nullptr, 0},
        {"a drive after the favourites list opened, right button", true, 1, "C:\\Data\\Sub", 0, "D:", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        standin::AddFolder("C:\\Data\\Other");
        standin::AddDrive('D', DRIVE_FIXED, "Data");
        if (row.driveList) {
            // The favourites list opened last (sourceKind 1); the drive (D) is highlighted.
            HMENU drives = launcher.levelMenus[0] = CreatePopupMenu();
            launcher.levelMenus[1] = CreatePopupMenu();
            AppendMenuA(drives, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[1]), "(C) HD");
            AppendMenuA(drives, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[1]), "(D) Data");
            AppendMenuA(drives, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[1]), "favourites");
            launcher.sourceKind = kSourceFavourites;
            launcher.hotLevel = 0;
            launcher.hotItemId = 1;
            launcher.openLevel = 0;
            launcher.expandedItemId = 2;
        } else {
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[3]), "Other");
            launcher.hotLevel = 2;
            launcher.hotItemId = 8;  // Other, after "up"
            launcher.expandedItemId = kSubPosition;
        }
        lstrcpyA(launcher.path, "C:\\Data\\Sub");  // what Sub's expansion built
        launcher.hotItemFlags = MF_POPUP | MF_HILITE;
        launcher.menuReadiness = kPathAgrees;
        launcher.idleState = row.idleState;

        EXPECT_EQ(kPickRecorded, RecordPick(1));
        EXPECT_EQ(row.path, Path());
        EXPECT_EQ(row.pickFlags, launcher.pickFlags);
        EXPECT_EQ(row.sourceKindAfter, launcher.sourceKind);
        if (row.queued) {
            ASSERT_NE(nullptr, launcher.slots[1].text);
            EXPECT_STREQ(row.queued, launcher.slots[1].text);
        } else {
            EXPECT_EQ(nullptr, launcher.slots[1].text);
        }
    }
}

// A pick of a sibling whose sub-menu did not open, refused, gives path back to the folder of the
// sub-menu that is open, so that a sub-folder opened from there next lists its own path: the
// sibling gone, no block to queue it in, or a name that does not fit behind path. A refused left
// pick closes the menu with the sibling's path, which dispatch skips: no other folder is opened in
// its place.
TEST_F(PickTest, ARefusedPickOfASiblingLeavesTheOpenSubMenusPath) {
    struct Row {
        const char* name;
        bool siblingThere;
        int idleState;
        bool noMemory;
        const char* path;  // after the pick
        std::string sibling = "Other";
    };
    const Row rows[] = {
        {"right button, the sibling gone", false, 1, false, "C:\\Data\\Sub"},
        {"right button, no block to queue it in", true, 1, true, "C:\\Data\\Sub"},
        // C:\Data, "\" and 253 bytes: one more than path holds.
        {"right button, a sibling whose name does not fit", true, 1, false, "C:\\Data\\Sub", std::string(253, 'o')},
        {"left button, the sibling gone", false, 0, false, "C:\\Data\\Other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        if (row.siblingThere) {
            standin::AllowLongPaths(true);
            standin::AddFolder(("C:\\Data\\" + row.sibling).c_str());
        }
        standin::AddFile("C:\\Data\\Sub\\X\\x.txt");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[3]), row.sibling.c_str());
        // Sub's sub-menu is open and lists its folder X.
        launcher.levelMenus[4] = CreatePopupMenu();
        AppendMenuA(launcher.levelMenus[3], MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[4]), "X");
        lstrcpyA(launcher.path, "C:\\Data\\Sub");
        launcher.expandedItemId = kSubPosition;
        launcher.hotLevel = 2;
        launcher.hotItemId = 8;  // Other, after "up"
        launcher.hotItemFlags = MF_POPUP | MF_HILITE;
        launcher.menuReadiness = kPathAgrees;
        launcher.idleState = row.idleState;

        standin::FailGlobalAllocAfter(row.noMemory ? 0 : -1);
        EXPECT_EQ(kPickRefused, RecordPick(1));
        standin::FailGlobalAllocAfter(-1);
        EXPECT_EQ(row.path, Path());
        EXPECT_EQ(nullptr, launcher.slots[1].text);
        if (row.idleState == 0) {
            launcher.slots[0].text = launcher.path;
            EXPECT_FALSE(DispatchPicks(kOldestSlot));
            EXPECT_TRUE(standin::Launches().empty());
            continue;
        }
        // The menu stays up; X, in Sub's sub-menu, opens.
        launcher.hotLevel = 3;
        launcher.hotItemId = 0;
        ExpandSubmenu(0, 3);
        EXPECT_EQ("C:\\Data\\Sub\\X", Path());
        EXPECT_EQ(1, ListingsOf("C:\\Data\\Sub\\X"));
        EXPECT_EQ("x.txt", standin::MenuItems(launcher.levelMenus[4]).at(0).text);
    }
}

TEST_F(PickTest, UpOneLevelAndInformationItemsNameTheirMenusFolder) {
    struct Row {
        const char* name;
        int level;
        DWORD id;
        int idleState;
        int idleAfter;
        const char* pathBefore;
        const char* pathAfter;
    };
    // path may still be deeper than the item's menu after an earlier highlight.
    const Row rows[] = {
        {"up one level, left button", 2, kIdUpOneLevel, 0, 2, "C:\\Data\\Sub", "C:\\Data"},
        {"up one level, right button: closes, not queued", 2, kIdUpOneLevel, 1, 3, "C:\\Data\\Sub", "C:\\Data"},
        {"count item of the files menu of C:\\Data", 3, kIdInformation, 0, 2, "C:\\Data", "C:\\Data"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        HMENU files = launcher.levelMenus[3];
        AppendMenuA(files, MF_DISABLED, kIdInformation, " -  5 \x8C\xC2& -");
        lstrcpyA(launcher.path, row.pathBefore);
        launcher.hotLevel = row.level;
        launcher.hotItemId = row.id;
        launcher.hotItemFlags = MF_DISABLED | MF_HILITE;
        launcher.menuReadiness = kPlainItemHot;
        launcher.idleState = row.idleState;

        EXPECT_EQ(kPickRecorded, RecordPick(1));
        EXPECT_EQ(row.pathAfter, Path());
        EXPECT_EQ(row.idleAfter, launcher.idleState);
        EXPECT_EQ(nullptr, launcher.slots[1].text);
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
    }
}

TEST_F(PickTest, FavouritesItemAlwaysClosesAndIsNeverTestedOrQueued) {
    struct Row {
        const char* name;
        int idleState;
        bool shift;
        DWORD flags;
        int idleAfter;
    };
    const Row rows[] = {
        {"left button", 0, false, kPickFavourites, 2},
        {"left button with Shift", 0, true, kPickFavourites | kPickShift, 2},
        {"right button counts as Shift", 1, false, kPickFavourites | kPickShift, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        HMENU drives = launcher.levelMenus[0] = CreatePopupMenu();
        AppendMenuA(drives, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[3]), "(C) HD");
        AppendMenuA(drives, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[3]), "favourites");
        if (row.shift) {
            standin::PressKey(VK_SHIFT, 0);
        }
        lstrcpyA(launcher.path, "Q:\\nowhere");  // not looked at
        launcher.sourceKind = kSourceFavourites;
        launcher.hotLevel = 0;
        launcher.hotItemId = 1;
        launcher.hotItemFlags = MF_POPUP | MF_HILITE;
        launcher.menuReadiness = kPathAgrees;
        launcher.idleState = row.idleState;

        EXPECT_EQ(kPickRecorded, RecordPick(1));
        EXPECT_EQ(row.flags, launcher.pickFlags);
        EXPECT_EQ(row.idleAfter, launcher.idleState);
        EXPECT_EQ("Q:\\nowhere", Path());
        EXPECT_TRUE(standin::MenuItems(drives)[1].checked);
        EXPECT_EQ(nullptr, launcher.slots[1].text);
        EXPECT_TRUE(standin::Beeps().empty());
    }
}

TEST_F(PickTest, ListItemTakesItsTableEntry) {
    standin::AddFile("C:\\Notes\\todo.txt");
    MakeListTable({"C:\\Windows", "D:\\Data", "C:\\Notes\\todo.txt"});
    HMENU list = launcher.levelMenus[1] = CreatePopupMenu();
    AppendMenuA(list, MF_DISABLED, kIdListItemBase + 2, "Notes");
    launcher.hotLevel = 1;
    launcher.hotItemId = kIdListItemBase + 2;
    launcher.hotItemFlags = MF_DISABLED | MF_HILITE;
    launcher.menuReadiness = kPlainItemHot;

    EXPECT_EQ(kPickRecorded, RecordPick(1));
    EXPECT_EQ("C:\\Notes\\todo.txt", Path());
    EXPECT_TRUE(standin::MenuItems(list)[0].checked);
}

TEST_F(PickTest, FailedBlockAllocationDropsTheRightPick) {
    standin::FailGlobalAllocAfter(0);
    EXPECT_EQ(kPickRefused, RightPick(kB));
    EXPECT_EQ(nullptr, launcher.slots[1].text);
    EXPECT_EQ(0, standin::LiveGlobalBlocks());
    EXPECT_EQ("C:\\Data", Path());
    EXPECT_FALSE(Checked(kB));
    EXPECT_EQ(std::vector<UINT>{MB_ICONEXCLAMATION}, standin::Beeps());

    // A full queue reuses the oldest block, so it needs no new memory.
    standin::FailGlobalAllocAfter(-1);
    for (DWORD id : {kB, kC, kD, kE}) {
        ASSERT_EQ(kPickRecorded, RightPick(id));
    }
    standin::FailGlobalAllocAfter(0);
    EXPECT_EQ(kPickRecorded, RightPick(kF));
    EXPECT_STREQ("C:\\Data\\f.txt", launcher.slots[1].text);
}

// Names and list paths that do not fit: path holds 260 bytes of text, a queued block 247.
TEST_F(PickTest, PathsThatDoNotFitAreRefusedWithoutWritingPastTheBuffers) {
    const std::string network = "\\\\SRV\\pub";  // never tested for existence
    auto folderOf = [&](size_t length) { return network + "\\" + std::string(length - network.size() - 1, 'f'); };
    struct Row {
        const char* name;
        std::string folder;    // path before the pick
        std::string itemText;  // a file item's name, or a list path with listItem
        bool listItem;
        bool right;
        bool recorded;
    };
    const Row rows[] = {
        {"file name filling path to 260", folderOf(250), std::string(9, 'n'), false, false, true},
        {"file name one byte too long", folderOf(250), std::string(10, 'n'), false, false, false},
        {"file name far too long", folderOf(250), std::string(200, 'n'), false, false, false},
        {"list path of 260", "C:", network + "\\" + std::string(250, 'l'), true, false, true},
        {"list path of 261", "C:", network + "\\" + std::string(251, 'l'), true, false, false},
        {"queued path of 247", folderOf(237), std::string(9, 'n'), false, true, true},
        {"queued path of 248", folderOf(237), std::string(10, 'n'), false, true, false},
        {"queued list path of 248", "C:", network + "\\" + std::string(238, 'l'), true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        lstrcpyA(launcher.path, row.folder.c_str());
        launcher.openLevel = CountSeparators() + 1;
        HMENU holder = launcher.levelMenus[launcher.openLevel] = CreatePopupMenu();
        DWORD id = row.listItem ? kIdListItemBase : kIdFileBase;
        if (row.listItem) {
            MakeListTable({row.itemText});
        }
        AppendMenuA(holder, MF_DISABLED, id, row.itemText.c_str());
        FillBehindPath();
        launcher.hotLevel = launcher.openLevel;
        launcher.hotItemId = id;
        launcher.hotItemFlags = MF_DISABLED | MF_HILITE;
        launcher.menuReadiness = kPlainItemHot;
        launcher.idleState = row.right ? kIdleRightDown : kIdlePolling;

        std::string whole = row.listItem ? row.itemText : row.folder + "\\" + row.itemText;
        EXPECT_EQ(row.recorded ? kPickRecorded : kPickRefused, RecordPick(1));
        EXPECT_TRUE(BehindPathIntact());
        EXPECT_EQ(row.recorded, standin::MenuItems(holder)[0].checked);
        if (row.recorded) {
            EXPECT_EQ(row.right ? row.folder : whole, Path());
            if (row.right) {
                ASSERT_NE(nullptr, launcher.slots[1].text);
                EXPECT_EQ(whole, launcher.slots[1].text);
            }
        } else {
            EXPECT_EQ(std::vector<UINT>{MB_ICONEXCLAMATION}, standin::Beeps());
            EXPECT_EQ(nullptr, launcher.slots[1].text);
            EXPECT_EQ(row.right ? kIdleRightDown : kIdlePolling, launcher.idleState);  // a left press records nothing
            // A list path that fits path but not the queue has been taken into path already.
            bool taken = row.listItem && whole.size() <= 260;
            EXPECT_EQ(taken ? whole : row.folder, Path());
        }
    }
}

// In the live menu: the redraw goes to the menu window that shows the mark.
TEST_F(MenuTest, CheckMarkIsRedrawnInTheMenuThatShowsIt) {
    standin::AddFile("C:\\Box\\Sub\\b.txt");
    BuildFolderRoot("C:\\Box");  // Sub, a separator and the none item
    using namespace standin;

    // The none item with only the root open; Sub with its own sub-menu open in front of the root;
    // a file in that sub-menu.
    Track({HoverText(kNoneText), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("Sub"), ButtonDown(VK_RBUTTON),
           ButtonUp(VK_RBUTTON), HoverText("b.txt"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON)});

    ASSERT_EQ(3u, Invalidations().size());
    HWND rootWindow = Invalidations()[0];
    EXPECT_NE(nullptr, rootWindow);
    EXPECT_EQ(rootWindow, Invalidations()[1]);  // behind Sub's open sub-menu
    EXPECT_NE(nullptr, Invalidations()[2]);
    EXPECT_NE(rootWindow, Invalidations()[2]);  // the sub-menu's own window
    EXPECT_TRUE(Item(launcher.levelMenus[2], kNoneText).checked);
    EXPECT_TRUE(Item(launcher.levelMenus[2], "Sub").checked);
    EXPECT_TRUE(Item(launcher.levelMenus[3], "b.txt").checked);
    ASSERT_NE(nullptr, launcher.slots[3].text);
    EXPECT_STREQ("C:\\Box", launcher.slots[3].text);
    EXPECT_STREQ("C:\\Box\\Sub", launcher.slots[2].text);
    EXPECT_STREQ("C:\\Box\\Sub\\b.txt", launcher.slots[1].text);
}

}  // namespace
