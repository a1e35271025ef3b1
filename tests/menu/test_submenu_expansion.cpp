// Filling the shared sub-menu for the item that opens it: path follows the item, the menu is
// emptied and refilled once per opening, unlistable items are grayed and listable ones enabled.
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/path.h"
#include "menu/submenu_expansion.h"
#include "menu_fixture.h"
#include "sources/folder_menu.h"

namespace {

std::vector<std::string> Texts(HMENU menu) {
    std::vector<std::string> texts;
    for (const auto& item : standin::MenuItems(menu)) {
        texts.push_back(item.text);
    }
    return texts;
}

// The menu of C:\Data (level 2), built by hand: Sub, Other, a separator and the files item.
class ExpandTest : public MenuTest {
   protected:
    enum : DWORD { kSub = 0, kOther = 1, kFilesItem = 3 };
    HMENU data = nullptr;

    void SetUp() override {
        MenuTest::SetUp();
        standin::AddFile("C:\\Data\\Sub\\s1.txt");
        standin::AddFolder("C:\\Data\\Sub\\Deep");
        standin::AddFile("C:\\Data\\Other\\o.txt");
        standin::AddFile("C:\\Data\\a.doc");
        standin::AddFile("C:\\Data\\b.txt");
        data = launcher.levelMenus[2] = CreatePopupMenu();
        auto shared = reinterpret_cast<UINT_PTR>(launcher.levelMenus[3] = CreatePopupMenu());
        AppendMenuA(data, MF_POPUP, shared, "Sub");
        AppendMenuA(data, MF_POPUP, shared, "Other");
        AppendMenuA(data, MF_SEPARATOR, kIdSeparator, nullptr);
        AppendMenuA(data, MF_POPUP, shared, FilesItemText(2).c_str());
        lstrcpyA(launcher.path, "C:\\Data");
        launcher.openLevel = 2;
        launcher.baseLevel = 2;
        launcher.idleState = kIdlePolling;
        launcher.expandedItemId = kNothingExpanded;  // as before the menu is shown
    }

    // The item at `position` of the level-`level` menu is highlighted and opens.
    void Open(int level, DWORD position) {
        launcher.idleState = kIdlePolling;  // the menu is up and measured
        launcher.hotLevel = level;
        launcher.hotItemId = position;
        UINT flags = standin::MenuItems(launcher.levelMenus[level]).at(position).flags;
        launcher.hotItemFlags = MF_POPUP | MF_HILITE | (flags & MF_GRAYED);
        standin::AdvanceClock(1);  // tells one opening's listing from the next
        ExpandSubmenu(position, level);
    }
    // For a list folder, whose sub-menu is the menu of its own folder's level.
    void OpenListFolder(DWORD position, int folderLevel) {
        launcher.idleState = kIdlePolling;
        launcher.hotLevel = 1;
        launcher.hotItemId = position;
        launcher.hotItemFlags = MF_POPUP | MF_HILITE;
        standin::AdvanceClock(1);
        ExpandSubmenu(position, folderLevel - 1);
    }
    bool Grayed(HMENU menu, DWORD position) const {
        return (standin::MenuItems(menu).at(position).flags & MF_GRAYED) != 0;
    }
};

TEST_F(ExpandTest, OpeningAFolderItemFollowsIt) {
    Open(2, kSub);

    EXPECT_EQ("C:\\Data\\Sub", Path());
    EXPECT_EQ(2, launcher.openLevel);
    EXPECT_EQ(kSub, launcher.expandedItemId);
    EXPECT_EQ(kPathAgrees, launcher.menuReadiness);
    ASSERT_NE(nullptr, launcher.levelMenus[4]);  // the next menu, created for the new folder items
    EXPECT_EQ(launcher.levelMenus[4], Item(launcher.levelMenus[3], "Deep").subMenu);
    EXPECT_FALSE(Grayed(data, kSub));
}

TEST_F(ExpandTest, MovingToASiblingEmptiesAndRefillsTheSharedMenu) {
    Open(2, kSub);
    HMENU next = launcher.levelMenus[4];
    Open(2, kOther);

    EXPECT_EQ("C:\\Data\\Other", Path());
    EXPECT_EQ(kOther, launcher.expandedItemId);
    EXPECT_EQ((std::vector<std::string>{"o.txt", FilesItemText(1)}), Texts(launcher.levelMenus[3]));
    EXPECT_EQ(next, launcher.levelMenus[4]);  // made once, shared from then on
}

TEST_F(ExpandTest, TheSameSubMenuOpeningTwiceIsNotRefilled) {
    Open(2, kSub);
    CheckMenuItem(launcher.levelMenus[3], 0, MF_BYPOSITION | MF_CHECKED);  // a pick's mark
    Open(2, kSub);

    EXPECT_EQ(1, ListingsOf("C:\\Data\\Sub"));
    EXPECT_TRUE(standin::MenuItems(launcher.levelMenus[3]).at(0).checked);
    EXPECT_EQ("C:\\Data\\Sub", Path());

    // A plain item highlighted in between makes the next opening fill it again.
    launcher.openLevel = 3;
    launcher.expandedItemId = kIdFileBase;
    Open(2, kSub);
    EXPECT_EQ(2, ListingsOf("C:\\Data\\Sub"));
    EXPECT_EQ("C:\\Data\\Sub", Path());
}

TEST_F(ExpandTest, TheFilesItemListsTheFilesOfItsOwnFolder) {
    Open(2, kSub);
    Open(2, kFilesItem);

    EXPECT_EQ("C:\\Data", Path());
    auto items = standin::MenuItems(launcher.levelMenus[3]);
    ASSERT_EQ(2u, items.size()) << standin::DescribeMenu(launcher.levelMenus[3]);
    EXPECT_EQ("a.doc", items[0].text);
    EXPECT_EQ(kIdFileBase, items[0].id);
    EXPECT_EQ("b.txt", items[1].text);
    EXPECT_EQ(kIdFileBase + 1, items[1].id);
}

TEST_F(ExpandTest, ADriveWithoutMediumIsGrayedAndEnabledOnceReadable) {
    standin::AddDrive('E', DRIVE_CDROM, nullptr);
    BuildDriveList({"(C) HD", "(E) CD-ROM"}, "", false);
    HMENU drives = launcher.levelMenus[0];

    Open(0, 1);
    EXPECT_EQ("E:", Path());
    EXPECT_EQ(kSourceFolders, launcher.sourceKind);
    EXPECT_TRUE(Grayed(drives, 1));
    EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[1]));
    EXPECT_EQ(kPathMayBeDeeper, launcher.menuReadiness);

    // Highlighted again with nothing in between: no new try.
    Open(0, 1);
    EXPECT_EQ(1, ListingsOf("E:"));

    standin::AddDrive('E', DRIVE_CDROM, "DISC");
    standin::AddFile("E:\\setup.exe");
    Open(0, 0);
    EXPECT_EQ("C:", Path());
    Open(0, 1);
    EXPECT_EQ("E:", Path());
    EXPECT_FALSE(Grayed(drives, 1));
    EXPECT_EQ("setup.exe", standin::MenuItems(launcher.levelMenus[1]).at(0).text);
    EXPECT_EQ(kPathAgrees, launcher.menuReadiness);
}

TEST_F(ExpandTest, TheNetworkItemListsServersAndAServerItsShares) {
    standin::AddServer("\\\\SRV");
    standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
    BuildDriveList({"(C) HD"}, "", true);

    Open(0, 1);
    EXPECT_EQ("\\", Path());
    EXPECT_EQ(kSourceNetwork, launcher.sourceKind);
    ASSERT_EQ((std::vector<std::string>{"SRV"}), Texts(launcher.levelMenus[1]));

    Open(1, 0);
    EXPECT_EQ("\\\\SRV", Path());
    EXPECT_EQ(1, launcher.openLevel);
    EXPECT_EQ((std::vector<std::string>{"pub"}), Texts(launcher.levelMenus[2]));
    EXPECT_FALSE(Grayed(launcher.levelMenus[1], 0));
}

// A server name of one letter, or of one double-byte character (日, 93 FA), is a name like any
// other: the server opens with its shares, and a share with its folders.
TEST_F(ExpandTest, AServerNamedByOneCharacterOpens) {
    for (const std::string server : {"S", "\x93\xFA"}) {
        SCOPED_TRACE(server);
        Restart();
        const std::string unc = "\\\\" + server;
        standin::AddServer(unc.c_str());
        standin::AddShare(unc.c_str(), (unc + "\\pub").c_str());
        standin::AddFolder((unc + "\\pub\\docs").c_str());
        BuildDriveList({"(C) HD"}, "", true);
        Open(0, 1);
        ASSERT_EQ((std::vector<std::string>{server}), Texts(launcher.levelMenus[1]));
        Open(1, 0);
        EXPECT_EQ(unc, Path());
        EXPECT_EQ((std::vector<std::string>{"pub"}), Texts(launcher.levelMenus[2]));
        EXPECT_FALSE(Grayed(launcher.levelMenus[1], 0));
        Open(2, 0);
        EXPECT_EQ(unc + "\\pub", Path());
        EXPECT_EQ("docs", standin::MenuItems(launcher.levelMenus[3]).at(0).text);
        EXPECT_FALSE(Grayed(launcher.levelMenus[2], 0));
    }
}

// Server and share names come from the network, which keeps no short names: one the code page
// cannot spell ('?' in its place) is grayed as a share that cannot be reached, and never searched.
TEST_F(ExpandTest, NetworkNamesTheCodePageCannotSpellAreGrayed) {
    standin::AddServer("\\\\SRV");
    standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
    standin::AddShare("\\\\SRV", "\\\\SRV\\p?b");
    BuildDriveList({"(C) HD"}, "", true);
    Open(0, 1);
    Open(1, 0);
    ASSERT_EQ((std::vector<std::string>{"p?b", "pub"}), Texts(launcher.levelMenus[2]));  // sorted

    Open(2, 0);
    EXPECT_EQ("\\\\SRV\\p?b", Path());
    EXPECT_TRUE(Grayed(launcher.levelMenus[2], 0));
    EXPECT_EQ(kPathMayBeDeeper, launcher.menuReadiness);
    EXPECT_EQ(0, ListingsOf("\\\\SRV\\p?b"));
    EXPECT_EQ(0, ListingsOf("\\\\SRV"));
    Open(2, 1);
    EXPECT_EQ("\\\\SRV\\pub", Path());
    EXPECT_FALSE(Grayed(launcher.levelMenus[2], 1));
}

TEST_F(ExpandTest, TheFavouritesItemListsTheListAndItsFoldersTheirFolders) {
    standin::AddFolder("C:\\Windows\\System32");
    standin::AddFile("D:\\Data\\report.doc");
    standin::AddFolder("\\\\server\\share\\docs");
    standin::AddFile("C:\\Tools\\CascaVF.TXT", "*System\r\nC:\\Windows\r\nd:\\Data\\\r\n\\\\server\\share\r\n");
    BuildDriveList({"(C) HD"}, "", false);

    Open(0, 2);  // the favourites item, after the drive and the separator
    EXPECT_EQ(kSourceFavourites, launcher.sourceKind);
    HMENU list = launcher.levelMenus[1];
    ASSERT_EQ((std::vector<std::string>{"System", "D:\\Data", "\\\\server\\share"}), Texts(list));

    OpenListFolder(1, 2);  // D:\Data, a level-2 folder
    EXPECT_EQ("D:\\Data", Path());
    EXPECT_EQ(kSourceFavourites, launcher.sourceKind);
    EXPECT_EQ(1, launcher.openLevel);
    EXPECT_EQ((std::vector<std::string>{"report.doc", FilesItemText(1)}), Texts(launcher.levelMenus[2]));
    EXPECT_FALSE(Grayed(list, 1));

    OpenListFolder(2, 3);  // \\server\share, a level-3 folder
    EXPECT_EQ("\\\\server\\share", Path());
    EXPECT_EQ(2, launcher.sourceKind);
    EXPECT_EQ(2, launcher.openLevel);
    EXPECT_EQ("docs", standin::MenuItems(launcher.levelMenus[3]).at(0).text);

    standin::RemovePath("D:\\Data");
    OpenListFolder(1, 2);
    EXPECT_TRUE(Grayed(list, 1));
    EXPECT_EQ(kPathMayBeDeeper, launcher.menuReadiness);
}

// The folder café is spelled "cafe", and a file named so lies beside it: the spelling names that
// file, so the folder is opened by its short name, never the file listed, never grayed.
TEST_F(ExpandTest, AFolderWhoseSpellingNamesAFileBesideItOpensByItsShortName) {
    const char* const kCafe = "caf\xC3\xA9";  // café
    for (bool fileFirst : {true, false}) {
        SCOPED_TRACE(fileFirst ? "the file listed first" : "the folder listed first");
        SetUp();
        if (fileFirst) {
            standin::AddFile("C:\\Data\\cafe");
        }
        standin::AddUnicodeFolder("C:\\Data", kCafe, "CAFE~1");
        if (!fileFirst) {
            standin::AddFile("C:\\Data\\cafe");
        }
        standin::AddFile("C:\\Data\\CAFE~1\\inside.txt");
        ASSERT_EQ("cafe", standin::AnsiSpelling(kCafe));
        AppendMenuA(data, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[3]), "cafe");
        const DWORD position = 4;

        Open(2, position);
        EXPECT_EQ("C:\\Data\\CAFE~1", Path());
        EXPECT_FALSE(Grayed(data, position));
        EXPECT_EQ(kPathAgrees, launcher.menuReadiness);
        EXPECT_EQ((std::vector<std::string>{"inside.txt", FilesItemText(1)}), Texts(launcher.levelMenus[3]));
        TearDown();
    }
}

// Only the menus of levels 0 to 30 have items that open a deeper menu: a level outside them names
// no item, and nothing is emptied, filled or pointed at.
TEST_F(ExpandTest, ALevelWithoutADeeperMenuOpensNothing) {
    for (int level : {-1, int{kDeepestLevel}, kDeepestLevel + 1}) {
        SCOPED_TRACE(level);
        SetUp();
        launcher.levelMenus[kDeepestLevel] = CreatePopupMenu();
        AppendMenuA(launcher.levelMenus[kDeepestLevel], MF_DISABLED, kIdFileBase, "deep.txt");
        launcher.levelMenus[0] = CreatePopupMenu();
        AppendMenuA(launcher.levelMenus[0], MF_POPUP,
                    reinterpret_cast<UINT_PTR>(launcher.levelMenus[1] = CreatePopupMenu()), "(C) HD");
        launcher.hotLevel = level;
        ListMode listMode = kListFoldersAsItems;
        HMENU itemMenu = nullptr;
        EXPECT_FALSE(PointPathAtItem(0, level, &listMode, &itemMenu));
        EXPECT_EQ("C:\\Data", Path());
        ExpandSubmenu(0, level);
        EXPECT_EQ("C:\\Data", Path());
        EXPECT_EQ(2, launcher.openLevel);
        EXPECT_EQ(1, GetMenuItemCount(launcher.levelMenus[0]));
        EXPECT_EQ(1, GetMenuItemCount(launcher.levelMenus[kDeepestLevel]));
        EXPECT_EQ(4, GetMenuItemCount(data));
        TearDown();
    }
}

TEST_F(ExpandTest, AnItemOfTheLevel30MenuListsFoldersAsPlainItems) {
    std::string folder = "C:";
    for (int i = 0; i < 29; ++i) {
        folder += "\\a";
    }
    standin::AddFolder((folder + "\\b\\c").c_str());
    standin::AddFile((folder + "\\b\\f.txt").c_str());
    lstrcpyA(launcher.path, folder.c_str());
    ASSERT_EQ(29, CountSeparators());
    HMENU level30 = launcher.levelMenus[30] = CreatePopupMenu();
    launcher.levelMenus[31] = CreatePopupMenu();
    AppendMenuA(level30, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[31]), "b");
    launcher.openLevel = 30;
    launcher.expandedItemId = kNothingExpanded;

    Open(30, 0);
    EXPECT_EQ(folder + "\\b", Path());
    auto items = standin::MenuItems(launcher.levelMenus[31]);
    ASSERT_GE(items.size(), 2u) << standin::DescribeMenu(launcher.levelMenus[31]);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(items[i].text);
        EXPECT_EQ(nullptr, items[i].subMenu);
        EXPECT_GE(items[i].id, kIdFileBase);
    }
}

// Names that do not fit path's 260 bytes: the item counts as not listable and is grayed; nothing
// is written past path's buffer, whatever the name. (The system itself takes no search pattern of
// 260 bytes or more, so a path longer than 257 bytes is built but its listing fails.)
TEST_F(ExpandTest, ItemsThatWouldOverrunPathAreGrayed) {
    struct Row {
        const char* name;
        int level;           // 1: a server of the network menu, 3: an item of a level-3 folder
        std::string folder;  // path before
        std::string itemText;
        std::string pathAfter;
        bool searched;  // a listing of pathAfter was tried
        bool grayed;
    };
    // A folder path of `length` bytes at level 3, its names within the file system's 255 bytes.
    auto longFolder = [](size_t length) {
        return "C:\\" + std::string(100, 'd') + "\\" + std::string(length - 104, 'e');
    };
    auto in = [](const std::string& folder, size_t nameLength) { return folder + "\\" + std::string(nameLength, 'n'); };
    const Row rows[] = {
        {"name making path 257", 3, longFolder(250), std::string(6, 'n'), in(longFolder(250), 6), true, false},
        {"name of 140 bytes taken whole", 3, longFolder(110), std::string(140, 'n'), in(longFolder(110), 140), true,
         false},
        {"name filling path to 260", 3, longFolder(250), std::string(9, 'n'), in(longFolder(250), 9), true, true},
        {"name one byte too long", 3, longFolder(250), std::string(10, 'n'), longFolder(250), false, true},
        {"long name behind a long path", 3, longFolder(255), std::string(200, 'n'), longFolder(255), false, true},
        {"files item behind a path of 257", 3, longFolder(257), FilesItemText(1), longFolder(257), true, false},
        {"files item behind the longest path", 3, longFolder(260), FilesItemText(1), longFolder(260), true, true},
        {"server name filling path to 260", 1, "\\", std::string(258, 's'), "\\\\" + std::string(258, 's'), false,
         true},
        {"server name one byte too long", 1, "\\", std::string(259, 's'), "\\", false, true},
        {"an empty server name", 1, "\\", "", "\\", false, true},
    };
    // Both ways a cut item text comes back: terminated (Windows), or filling the whole buffer
    // unterminated (Wine).
    for (bool wine : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(wine ? "texts cut as Wine cuts them" : "texts cut as Windows cuts them");
            Restart();
            standin::CutMenuTextsLikeWine(wine);
            lstrcpyA(launcher.path, row.folder.c_str());
            launcher.openLevel = row.level;
            launcher.sourceKind = row.level == 1 ? kSourceNetwork : kSourceFolders;
            if (!launcher.levelMenus[row.level]) {
                launcher.levelMenus[row.level] = CreatePopupMenu();
            }
            if (!launcher.levelMenus[row.level + 1]) {
                launcher.levelMenus[row.level + 1] = CreatePopupMenu();
            }
            HMENU holder = launcher.levelMenus[row.level];
            while (GetMenuItemCount(holder) > 0) {
                RemoveMenu(holder, 0, MF_BYPOSITION);
            }
            AppendMenuA(holder, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[row.level + 1]),
                        row.itemText.c_str());
            if (row.level == 3) {
                standin::AddFile((row.pathAfter + "\\x.txt").c_str());
            }
            FillBehindPath();

            Open(row.level, 0);
            EXPECT_TRUE(BehindPathIntact());
            EXPECT_EQ(row.pathAfter, Path());
            EXPECT_EQ(row.searched, ListingsOf(row.pathAfter) == 1);
            EXPECT_EQ(row.grayed, Grayed(holder, 0));
            EXPECT_EQ(row.grayed ? kPathMayBeDeeper : kPathAgrees, launcher.menuReadiness);
        }
    }
}

// A list path of exactly 260 bytes still fits path: it is opened and listed.
TEST_F(ExpandTest, AListPathOf260BytesIsOpened) {
    standin::AllowLongPaths(true);
    std::string longest = "C:\\" + std::string(200, 'l') + "\\" + std::string(56, 'm');  // 260 bytes
    standin::AddFile((longest + "\\x.txt").c_str());
    MakeListTable({longest});
    HMENU list = launcher.levelMenus[1] = CreatePopupMenu();
    launcher.levelMenus[3] = CreatePopupMenu();
    AppendMenuA(list, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[3]), "longest");
    launcher.sourceKind = kSourceFavourites;
    launcher.openLevel = 1;
    FillBehindPath();

    OpenListFolder(0, 3);
    EXPECT_TRUE(BehindPathIntact());
    EXPECT_EQ(longest, Path());
    EXPECT_FALSE(Grayed(list, 0));
    EXPECT_EQ(kPathAgrees, launcher.menuReadiness);
}

TEST_F(ExpandTest, AListPathLongerThanPathIsGrayed) {
    std::string longPath = "C:\\" + std::string(297, 'l');  // 300 bytes
    MakeListTable({"C:\\Windows", longPath});
    HMENU list = launcher.levelMenus[1] = CreatePopupMenu();
    launcher.levelMenus[2] = CreatePopupMenu();
    AppendMenuA(list, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[2]), "Windows");
    AppendMenuA(list, MF_POPUP, reinterpret_cast<UINT_PTR>(launcher.levelMenus[2]), "long");
    lstrcpyA(launcher.path, "C:\\Windows");
    launcher.sourceKind = kSourceFavourites;
    launcher.openLevel = 1;
    FillBehindPath();

    OpenListFolder(1, 2);
    EXPECT_TRUE(BehindPathIntact());
    EXPECT_TRUE(Grayed(list, 1));
    EXPECT_EQ(kPathMayBeDeeper, launcher.menuReadiness);
    EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[2]));
}

}  // namespace
