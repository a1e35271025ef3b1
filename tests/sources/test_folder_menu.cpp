// The folder menu builder: what a folder, the network or a list becomes in one menu, the limits,
// the extension filter, the sort and the column breaks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/path.h"
#include "launcher_fixture.h"
#include "sources/folder_menu.h"

namespace {

// Expected item lines, as Items() writes them: the text, then "sub" for an item opening the next
// level's menu or "#id" for a plain item, then D (disabled), G (grayed), | (column break).
std::string Dir(const std::string& name) { return name + " sub"; }
std::string File(const std::string& name, int position) {
    char id[16];
    std::snprintf(id, sizeof id, " #%X D", kIdFileBase + position);
    return name + id;
}
std::string Sep() { return "---- #8301"; }
std::string None() { return std::string("& \x82\xc8\x82\xb5") + " #8303 D"; }
std::string CountText(int n) {
    char text[64];
    std::snprintf(text, sizeof text, " - %2d \x8c\xc2& -", n);
    return text;
}
std::string Count(int n) { return CountText(n) + " #8303 D"; }
std::string FilesItem(int n) { return CountText(n) + " sub"; }
std::string Overflow(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "-\x8e\x63\x82\xe8 - %2d \x8c\xc2& - #8303 D", n);
    return text;
}

std::vector<std::string> Names(const char* stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d", stem, i);
        names.push_back(name);
    }
    return names;
}

enum class Mode { Next, FilesOnly, Deepest };

class FolderMenuTest : public LauncherTest {
   protected:
    HMENU menu = nullptr;
    HMENU next = nullptr;

    void SetUp() override {
        LauncherTest::SetUp();
        launcher.maxItems = 40;
        launcher.rowsPerColumn = 20;
        launcher.idleState = kIdlePolling;
        launcher.openLevel = 2;
        launcher.hotLevel = 2;
        SetPath("C:\\Data");
        standin::AddFolder("C:\\Data");
        menu = launcher.levelMenus[3] = CreatePopupMenu();
        next = launcher.levelMenus[4] = CreatePopupMenu();
    }

    static void SetPath(const std::string& text) {
        ASSERT_LT(text.size(), sizeof launcher.path);
        std::memcpy(launcher.path, text.c_str(), text.size() + 1);
    }

    void AddEntries(const std::vector<std::string>& folders, const std::vector<std::string>& files,
                    const char* in = "C:\\Data") {
        for (const auto& f : folders) {
            standin::AddFolder((std::string(in) + "\\" + f).c_str());
        }
        for (const auto& f : files) {
            standin::AddFile((std::string(in) + "\\" + f).c_str());
        }
    }

    int Fill(Mode mode) {
        ListMode listMode = mode == Mode::Next        ? ListOpening(next)
                            : mode == Mode::FilesOnly ? kListFilesOnly
                                                      : kListFoldersAsItems;
        return FillFolderMenu(menu, listMode);
    }

    std::vector<std::string> Items(HMENU of = nullptr) const {
        std::vector<std::string> lines;
        for (const auto& item : standin::MenuItems(of ? of : menu)) {
            std::string line;
            if (item.flags & MF_SEPARATOR) {
                char id[16];
                std::snprintf(id, sizeof id, "---- #%X", static_cast<unsigned>(item.id));
                line = id;
            } else if (item.subMenu != nullptr) {
                line = item.text + (item.subMenu == next ? " sub" : " sub?");
            } else {
                char id[16];
                std::snprintf(id, sizeof id, " #%X", static_cast<unsigned>(item.id));
                line = item.text + id;
            }
            if (item.flags & MF_DISABLED) {
                line += " D";
            }
            if (item.flags & MF_GRAYED) {
                line += " G";
            }
            if (item.flags & MF_MENUBARBREAK) {
                line += " |";
            }
            lines.push_back(line);
        }
        return lines;
    }

    // The network menu of `level` (made when there is none) listed from `path` with openLevel
    // `openLevel`, its folder items opening a new menu of the next level; a failure unless it was
    // listed.
    HMENU FillNetworkLevel(int level, int openLevel, const char* path) {
        launcher.openLevel = openLevel;
        SetPath(path);
        HMENU filled = launcher.levelMenus[level];
        if (!filled) {
            filled = launcher.levelMenus[level] = CreatePopupMenu();
        }
        next = launcher.levelMenus[level + 1] = CreatePopupMenu();
        EXPECT_EQ(1, FillFolderMenu(filled, ListOpening(next)));
        return filled;
    }

    // The network item of the drive list opening: its sub-menu levelMenus[1] listed from "\".
    HMENU FillNetworkSubMenu() { return FillNetworkLevel(1, 0, "\\"); }

    std::vector<int> BreakPositions() const {
        std::vector<int> positions;
        auto items = standin::MenuItems(menu);
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].flags & MF_MENUBARBREAK) {
                positions.push_back(static_cast<int>(i));
            }
        }
        return positions;
    }
};

struct ListingCase {
    const char* name;
    std::vector<std::string> folders, files;  // in creation (search) order
    Mode mode;
    bool root;
    const char* filter;
    std::vector<std::string> expected;
};

TEST_F(FolderMenuTest, ListsWhatTheFolderHolds) {
    const std::vector<ListingCase> cases = {
        {"folders and files",
         {"beta", "Alpha", "gamma"},
         {"b.txt", "a.doc"},
         Mode::Next,
         false,
         nullptr,
         {Dir("Alpha"), Dir("beta"), Dir("gamma"), Sep(), FilesItem(2)}},
        {"the files item's menu",
         {"beta", "Alpha", "gamma"},
         {"b.txt", "a.doc"},
         Mode::FilesOnly,
         false,
         nullptr,
         {File("a.doc", 0), File("b.txt", 1)}},
        {"files only",
         {},
         {"b.txt", "a.doc"},
         Mode::Next,
         false,
         nullptr,
         {File("a.doc", 0), File("b.txt", 1), Count(2)}},
        {"empty folder", {}, {}, Mode::Next, false, nullptr, {None()}},
        {"empty folder, files item's menu", {}, {}, Mode::FilesOnly, false, nullptr, {}},
        {"folders only", {"b", "a"}, {}, Mode::Next, false, nullptr, {Dir("a"), Dir("b"), Sep(), None()}},
        {"dot names are ordinary entries",
         {},
         {"..x", ".profile"},
         Mode::Next,
         false,
         nullptr,
         {File("..x", 0), File(".profile", 1), Count(2)}},
        {"filter .* with folders",
         {"b", "a"},
         {"1", "2", "3", "4", "5"},
         Mode::Next,
         false,
         ".*",
         {Dir("a"), Dir("b"), Sep(), Count(5)}},
        {"filter .* files only", {}, {"1", "2", "3", "4", "5"}, Mode::Next, false, ".*", {Count(5)}},
        {"filter .TXT.C  ",
         {},
         {"notes.txt", "main.cpp", "OLD.TXT", "readme", "main.c", "archive.text"},
         Mode::Next,
         false,
         ".TXT.C  ",
         {File("archive.text", 0), File("main.cpp", 1), File("readme", 2), Count(3)}},
        {"filter .HTM hides four-letter .html",
         {},
         {"page.html", "page.htm", "index.txt"},
         Mode::Next,
         false,
         ".HTM",
         {File("index.txt", 0), Count(1)}},
        {"filter group cut short by the terminator",
         {},
         {"a.c", "a.cs", "b"},
         Mode::Next,
         false,
         ".C",
         {File("a.cs", 0), File("b", 1), Count(2)}},
        {"filter not starting with a dot hides nothing",
         {},
         {"a.txt"},
         Mode::Next,
         false,
         "TXT",
         {File("a.txt", 0), Count(1)}},
        {"filter hides all files", {"sub"}, {"a.txt", "b.TXT"}, Mode::Next, false, ".txt", {Dir("sub"), Sep(), None()}},
        {"deepest level lists folders as items",
         {"zz", "dir.bak"},
         {"b.txt", "a.doc"},
         Mode::Deepest,
         false,
         ".BAK",
         {File("a.doc", 0), File("b.txt", 1), File("zz", 2), Count(3)}},
        {"root build, files only", {}, {"b", "a"}, Mode::Next, true, nullptr, {File("a", 0), File("b", 1), Count(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddEntries(c.folders, c.files);
        if (c.root) {
            launcher.idleState = kIdleUnmeasured;
        }
        launcher.extensionFilter = c.filter;
        EXPECT_EQ(1, Fill(c.mode));
        EXPECT_EQ(c.expected, Items());
        EXPECT_EQ(0, standin::OpenFindHandles());
        EXPECT_STREQ("C:\\Data", launcher.path);
    }
}

TEST_F(FolderMenuTest, HiddenAndSystemEntriesAreListed) {
    AddEntries({"sys"}, {"hidden.txt"});
    standin::SetAttributes("C:\\Data\\sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    standin::SetAttributes("C:\\Data\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(1, Fill(Mode::Next));
    EXPECT_EQ((std::vector<std::string>{Dir("sys"), Sep(), FilesItem(1)}), Items());
}

TEST_F(FolderMenuTest, FolderOverflowKeepsTheFirstInSearchOrder) {
    // Created (and found) from f044 down to f000: the first 37 found are f044 .. f008.
    std::vector<std::string> folders = Names("f", 45);
    std::reverse(folders.begin(), folders.end());
    AddEntries(folders, {"x", "y", "z"});
    EXPECT_EQ(1, Fill(Mode::Next));
    std::vector<std::string> expected;
    for (int i = 8; i < 45; ++i) {
        expected.push_back(Dir(Names("f", 45)[i]) + ((i - 8) == 20 ? " |" : ""));
    }
    expected.push_back(Overflow(8));
    expected.push_back(Sep());
    expected.push_back(FilesItem(3));
    EXPECT_EQ(expected, Items());
    EXPECT_EQ(8, launcher.fill.overflowCounter);
}

// Folders fill at most entryLimit - 2 rows: exactly that many leave the overflow counter at 0 and
// show no overflow item; one more is counted in it.
TEST_F(FolderMenuTest, FolderLimitAtItsBoundary) {
    struct Row {
        const char* name;
        int folders;
        bool root;
        int listed;
        int overflow;  // 0: no overflow item
    };
    const Row rows[] = {
        {"37 folders: all, no overflow item", 37, false, 37, 0},
        {"38 folders: one left out", 38, false, 37, 1},
        {"root build, 36 folders: all", 36, true, 36, 0},
        {"root build, 37 folders: one left out", 37, true, 36, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        launcher.idleState = row.root ? kIdleUnmeasured : kIdlePolling;
        AddEntries(Names("d", row.folders), {"x"});
        EXPECT_EQ(1, Fill(Mode::Next));
        auto items = Items();
        std::vector<std::string> tail = {Sep(), FilesItem(1)};
        if (row.overflow > 0) {
            tail.insert(tail.begin(), Overflow(row.overflow));
        }
        ASSERT_EQ(static_cast<size_t>(row.listed) + tail.size(), items.size());
        EXPECT_EQ(tail, std::vector<std::string>(items.begin() + row.listed, items.end()));
        EXPECT_EQ(Dir(Names("d", row.folders)[row.listed - 1]), items[row.listed - 1].substr(0, 8));
        EXPECT_EQ(row.overflow, launcher.fill.overflowCounter);
    }
}

// The network fills entryLimit rows: exactly that many entries show no overflow item.
TEST_F(FolderMenuTest, NetworkLimitAtItsBoundary) {
    for (int servers : {39, 40}) {
        SCOPED_TRACE(servers);
        SetUp();
        for (const auto& s : Names("S", servers)) {
            standin::AddServer(("\\\\" + s).c_str());
        }
        HMENU sub = FillNetworkSubMenu();
        auto items = Items(sub);
        ASSERT_EQ(servers == 39 ? 39u : 40u, items.size());
        EXPECT_EQ(Dir("S038") + " |", items[38]);
        if (servers == 40) {
            EXPECT_EQ(Overflow(1), items[39]);
        }
        EXPECT_EQ(servers - 39, launcher.fill.overflowCounter);
    }
}

TEST_F(FolderMenuTest, FileLimitAndTheCountOrOverflowItem) {
    struct Row {
        const char* name;
        int files;
        bool root;
        int listed;
        std::string last;
        int counter;  // the overflow counter left behind: 2 - entryLimit
    };
    const std::vector<Row> rows = {
        {"39 files", 39, false, 39, Count(39), -37},
        {"40 files", 40, false, 39, Overflow(1), -37},
        {"50 files", 50, false, 39, Overflow(11), -37},
        {"root build, 39 files", 39, true, 38, Count(39), -36},
        {"root build, 40 files", 40, true, 38, Overflow(2), -36},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        launcher.idleState = row.root ? kIdleUnmeasured : kIdlePolling;
        AddEntries({}, Names("n", row.files));
        EXPECT_EQ(1, Fill(Mode::Next));
        auto items = Items();
        ASSERT_EQ(static_cast<size_t>(row.listed + 1), items.size());
        for (int i = 0; i < row.listed; ++i) {
            std::string expected = File(Names("n", row.files)[i], i);
            if (i == 20) {
                expected += " |";
            }
            EXPECT_EQ(expected, items[i]);
        }
        EXPECT_EQ(row.last, items.back());
        EXPECT_EQ(row.counter, launcher.fill.overflowCounter);
    }
}

// A menu so short that not one folder fits (maxItems 3: entryLimit 2, no row for a folder): the
// second pass lists the files alone, and the folders are counted in the overflow item.
TEST_F(FolderMenuTest, WhenNoFolderFitsTheFilesAreListedAlone) {
    launcher.maxItems = 3;
    AddEntries({"d1", "d2"}, {"b", "a"});
    EXPECT_EQ(1, Fill(Mode::Next));
    EXPECT_EQ((std::vector<std::string>{File("a", 0), File("b", 1), Overflow(2), Count(2)}), Items());
}

TEST_F(FolderMenuTest, FilesItemMenuShowsOnlyTheOverflowItem) {
    AddEntries({"sub"}, Names("n", 45));
    EXPECT_EQ(1, Fill(Mode::FilesOnly));
    auto items = Items();
    ASSERT_EQ(40u, items.size());
    EXPECT_EQ(Overflow(6), items.back());
}

TEST_F(FolderMenuTest, ColumnBreaks) {
    struct Row {
        const char* name;
        int folders, files;
        bool root;
        std::vector<int> breaks;
    };
    const std::vector<Row> rows = {
        {"18 folders stay in one column", 18, 1, false, {}},
        {"19 folders: the 19th opens a column", 19, 1, false, {18}},
        {"20 folders: the 20th opens it", 20, 1, false, {19}},
        {"21 folders: only the multiple of 20", 21, 1, false, {20}},
        {"19 files need no break", 0, 19, false, {}},
        {"20 files: the 20th opens a column", 0, 20, false, {19}},
        {"root build, 17 folders", 17, 1, true, {}},
        {"root build, 18 folders: tail of three rows", 18, 1, true, {17}},
        {"root build, 18 files: tail of two rows", 0, 18, true, {}},
        {"root build, 19 files", 0, 19, true, {18}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        launcher.idleState = row.root ? kIdleUnmeasured : kIdlePolling;
        // Reverse creation order, so every entry moves and the breaks must survive the exchanges.
        auto folders = Names("d", row.folders);
        auto files = Names("f", row.files);
        std::reverse(folders.begin(), folders.end());
        std::reverse(files.begin(), files.end());
        AddEntries(folders, files);
        EXPECT_EQ(1, Fill(Mode::Next));
        EXPECT_EQ(row.breaks, BreakPositions());
        auto items = standin::MenuItems(menu);
        int entries = row.folders > 0 ? row.folders : row.files;
        for (int i = 1; i < entries; ++i) {
            EXPECT_LT(items[i - 1].text, items[i].text) << "at " << i;
        }
    }
}

TEST_F(FolderMenuTest, SortIsCaseInsensitiveAndRewritesIds) {
    AddEntries({}, {"Delta", "alpha", "Charlie", "bravo"});
    EXPECT_EQ(1, Fill(Mode::Next));
    EXPECT_EQ(
        (std::vector<std::string>{File("alpha", 0), File("bravo", 1), File("Charlie", 2), File("Delta", 3), Count(4)}),
        Items());
}

// The order is the system's (lstrcmpiA, as measured under Wine): a half-width katakana before its
// full-width one, full-width letters folded (a small full-width a, "\x82\x81", before a capital
// B, "\x82\x61", whose code is lower).
TEST_F(FolderMenuTest, SortFollowsTheSystemsOrderOfWidthsAndFoldedLetters) {
    AddEntries({}, {"\x83\x4A", "\xB6", "\x82\x61", "\x82\x81"});
    EXPECT_EQ(1, Fill(Mode::Next));
    EXPECT_EQ((std::vector<std::string>{File("\x82\x81", 0), File("\x82\x61", 1), File("\xB6", 2), File("\x83\x4A", 3),
                                        Count(4)}),
              Items());
}

TEST_F(FolderMenuTest, SortedFoldersKeepTheirSubMenu) {
    AddEntries({"c", "b", "a"}, {"x"});
    EXPECT_EQ(1, Fill(Mode::Next));
    auto items = standin::MenuItems(menu);
    ASSERT_EQ(5u, items.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(next, items[i].subMenu);
        EXPECT_EQ(0u, items[i].flags & (MF_DISABLED | MF_GRAYED));
    }
    // Items the sort moved carry 0x8010 + their position.
    EXPECT_EQ(kIdSortedEntryBase + 0, items[0].id);
}

// A long name the sort moves keeps every byte: a shortened one would name another file.
TEST_F(FolderMenuTest, LongNameMovedByTheSortKeepsItsWholeName) {
    std::string longName = "z" + std::string(240, 'x');
    AddEntries({}, {longName, "a.txt"});
    EXPECT_EQ(1, Fill(Mode::Next));
    auto items = standin::MenuItems(menu);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("a.txt", items[0].text);
    EXPECT_EQ(longName, items[1].text);
}

TEST_F(FolderMenuTest, SearchFailures) {
    struct Row {
        const char* name;
        const char* path;
        int result;
        std::vector<std::string> expected;
    };
    standin::AddFolder("C:\\Denied\\inner");
    standin::SetAccessDenied("C:\\Denied");
    standin::AddDrive('E', DRIVE_FIXED, "Empty");
    standin::AddDrive('F', DRIVE_CDROM, nullptr);
    const std::vector<Row> rows = {
        {"access denied", "C:\\Denied", 0, {}},
        {"missing folder", "C:\\Missing", 0, {}},
        {"drive without medium", "F:", 0, {}},
        {"empty drive root", "E:", 1, {None()}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        while (GetMenuItemCount(menu) > 0) {
            RemoveMenu(menu, 0, MF_BYPOSITION);
        }
        SetPath(row.path);
        EXPECT_EQ(row.result, Fill(Mode::Next));
        EXPECT_EQ(row.expected, Items());
        EXPECT_EQ(0, standin::OpenFindHandles());
    }
}

TEST_F(FolderMenuTest, PatternBorrowsFourBytesAndPutsThemBack) {
    struct Row {
        const char* name;
        bool memory;
        std::vector<std::string> patterns;
    };
    // Files only: without memory for the names a second pass borrows the same bytes again.
    const std::vector<Row> rows = {
        {"names kept in memory", true, {"C:\\Data\\*"}},
        {"no memory for the names", false, {"C:\\Data\\*", "C:\\Data\\*"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        AddEntries({}, {"a"});
        if (!row.memory) {
            standin::FailGlobalAllocAfter(0);
        }
        // What follows the terminator (as an item name written there by the files item) must survive.
        std::memcpy(launcher.path + 8,
                    "\x7f"
                    "ABCDEF",
                    7);
        std::vector<std::string> patterns;
        standin::OnFindFirstFile([&](const char* pattern) { patterns.push_back(pattern); });
        EXPECT_EQ(1, Fill(Mode::Next));
        EXPECT_EQ(row.patterns, patterns);
        EXPECT_EQ(0, std::memcmp(launcher.path,
                                 "C:\\Data\0\x7f"
                                 "ABCDEF",
                                 15));
        EXPECT_EQ((std::vector<std::string>{File("a", 0), Count(1)}), Items());
    }
}

TEST_F(FolderMenuTest, PathLengthBound) {
    std::vector<std::string> patterns;
    standin::OnFindFirstFile([&](const char* pattern) { patterns.push_back(pattern); });
    // 260 bytes of text still leave room for the pattern's four bytes.
    std::string longest = "C:\\" + std::string(257, 'p');
    SetPath(longest);
    Fill(Mode::Next);
    ASSERT_EQ(1u, patterns.size());
    EXPECT_EQ(longest + "\\*", patterns[0]);
    EXPECT_EQ(longest, launcher.path);
    // One byte more cannot be searched without writing past path: nothing is listed.
    patterns.clear();
    SetPath(longest + "q");
    unsigned char after[8];
    std::memcpy(after, reinterpret_cast<const char*>(&launcher.windowClass), sizeof after);
    EXPECT_EQ(0, Fill(Mode::Next));
    EXPECT_TRUE(patterns.empty());
    EXPECT_EQ(0, std::memcmp(after, reinterpret_cast<const char*>(&launcher.windowClass), sizeof after));
}

// A folder is listed once; only without memory for the names does a folder that has files but no
// folder item shown get a second pass for its files.
TEST_F(FolderMenuTest, ListingPasses) {
    struct Row {
        const char* name;
        std::vector<std::string> folders, files;
        int filesAllowed;  // GlobalAlloc calls that succeed (-1: all)
        int searches;
    };
    const std::vector<Row> rows = {
        {"folders and files", {"sub"}, {"a"}, -1, 1},
        {"files only", {}, {"a", "b"}, -1, 1},
        {"empty", {}, {}, -1, 1},
        {"folders and files, no memory", {"sub"}, {"a"}, 0, 1},
        {"files only, no memory", {}, {"a", "b"}, 0, 2},
        {"empty, no memory", {}, {}, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        AddEntries(row.folders, row.files);
        standin::FailGlobalAllocAfter(row.filesAllowed);
        int searches = 0;
        standin::OnFindFirstFile([&](const char*) { ++searches; });
        EXPECT_EQ(1, Fill(Mode::Next));
        EXPECT_EQ(row.searches, searches);
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
    }
}

// The names' block lives while the folder is listed and is gone when the fill returns, whatever
// the way out.
TEST_F(FolderMenuTest, NamesBlockIsFreedOnEveryWayOut) {
    struct Row {
        const char* name;
        const char* path;
        int files;
        int result;
    };
    standin::AddFolder("C:\\Denied\\inner");
    standin::SetAccessDenied("C:\\Denied");
    const std::vector<Row> rows = {
        {"a folder far past the limit", "C:\\Data", 500, 1},
        {"a folder that cannot be listed", "C:\\Denied", 0, 0},
        {"an empty drive root", "E:", 0, 1},
    };
    standin::AddDrive('E', DRIVE_FIXED, "Empty");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        while (GetMenuItemCount(menu) > 0) {
            RemoveMenu(menu, 0, MF_BYPOSITION);
        }
        if (row.files > 0) {
            AddEntries({}, Names("n", row.files));
        }
        SetPath(row.path);
        int liveWhileListing = -1;
        standin::OnFindFirstFile([&](const char*) { liveWhileListing = standin::LiveGlobalBlocks(); });
        EXPECT_EQ(row.result, Fill(Mode::Next));
        standin::OnFindFirstFile({});
        EXPECT_EQ(1, liveWhileListing);
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
    }
    // The network's entries are sorted through a block of their own.
    for (const auto& s : Names("S", 30)) {
        standin::AddServer(("\\\\" + s).c_str());
    }
    HMENU sub = FillNetworkLevel(1, 0, "\\");
    EXPECT_EQ(30, GetMenuItemCount(sub));
    EXPECT_EQ(0, standin::LiveGlobalBlocks());
}

TEST_F(FolderMenuTest, NetworkRootListsTheServersAndMarksTheBranch) {
    standin::AddServer("\\\\BETA");
    standin::AddServer("\\\\ALPHA");
    launcher.idleState = kIdleUnmeasured;
    HMENU root = FillNetworkLevel(1, 1, "\\");
    EXPECT_EQ((std::vector<std::string>{Dir("ALPHA"), Dir("BETA")}), Items(root));
    EXPECT_EQ(kSourceNetwork, launcher.sourceKind);
    EXPECT_EQ(0, standin::OpenEnumerations());
}

TEST_F(FolderMenuTest, NetworkRootKeepsRowsForTheLastItems) {
    // At the root a separator and the up-one-level item follow the servers: with 18 of them in
    // 20 rows the last one opens a new column.
    for (const auto& s : Names("S", 18)) {
        standin::AddServer(("\\\\" + s).c_str());
    }
    launcher.idleState = kIdleUnmeasured;
    HMENU root = FillNetworkLevel(1, 1, "\\");
    auto items = standin::MenuItems(root);
    ASSERT_EQ(18u, items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(i == 17, (items[i].flags & MF_MENUBARBREAK) != 0) << i;
    }
}

TEST_F(FolderMenuTest, NetworkSubMenuLeavesTheBranchAlone) {
    standin::AddServer("\\\\SRV");
    launcher.idleState = kIdlePolling;
    launcher.openLevel = 0;
    launcher.sourceKind = kSourceNetwork;
    launcher.hotLevel = 0;
    SetPath("\\");
    HMENU sub = launcher.levelMenus[1] = CreatePopupMenu();
    next = launcher.levelMenus[2] = CreatePopupMenu();
    EXPECT_EQ(1, FillFolderMenu(sub, ListOpening(next)));
    EXPECT_EQ((std::vector<std::string>{Dir("SRV")}), Items(sub));
    EXPECT_EQ(kSourceNetwork, launcher.sourceKind);
    launcher.sourceKind = kSourceFolders;
    while (GetMenuItemCount(sub) > 0) {
        RemoveMenu(sub, 0, MF_BYPOSITION);
    }
    EXPECT_EQ(1, FillFolderMenu(sub, ListOpening(next)));
    EXPECT_EQ(kSourceFolders, launcher.sourceKind);
}

TEST_F(FolderMenuTest, NetworkWithoutEntriesListsNothing) {
    launcher.idleState = kIdleUnmeasured;
    launcher.openLevel = 1;
    SetPath("\\");
    HMENU root = launcher.levelMenus[1] = CreatePopupMenu();
    launcher.levelMenus[2] = CreatePopupMenu();
    EXPECT_EQ(0, FillFolderMenu(root, ListOpening(launcher.levelMenus[2])));
    EXPECT_EQ(0, GetMenuItemCount(root));
    EXPECT_EQ(kSourceFolders, launcher.sourceKind);
    standin::SetNetworkAvailable(false);
    EXPECT_EQ(0, FillFolderMenu(root, ListOpening(launcher.levelMenus[2])));
    EXPECT_EQ(0, GetMenuItemCount(root));
}

TEST_F(FolderMenuTest, ServerRootListsSharesAndShareIsAFolder) {
    standin::AddServer("\\\\srv");
    standin::AddShare("\\\\srv", "\\\\srv\\pub");
    standin::AddShare("\\\\srv", "\\\\srv\\home");
    standin::AddFolder("\\\\srv\\pub\\docs");
    standin::AddFile("\\\\srv\\pub\\readme.txt");
    launcher.idleState = kIdleUnmeasured;
    HMENU root = FillNetworkLevel(2, 2, "\\\\srv");
    EXPECT_EQ((std::vector<std::string>{Dir("home"), Dir("pub")}), Items(root));

    HMENU share = FillNetworkLevel(3, 3, "\\\\srv\\pub");
    EXPECT_EQ((std::vector<std::string>{Dir("docs"), Sep(), FilesItem(1)}), Items(share));
}

TEST_F(FolderMenuTest, NetworkOverflowIsCountedAndSorted) {
    auto servers = Names("S", 45);
    std::reverse(servers.begin(), servers.end());
    for (const auto& s : servers) {
        standin::AddServer(("\\\\" + s).c_str());
    }
    HMENU sub = FillNetworkSubMenu();
    auto items = Items(sub);
    ASSERT_EQ(40u, items.size());
    // The first 39 found (S044 .. S006), sorted, then the overflow item for the other six.
    EXPECT_EQ(Dir("S006"), items[0]);
    EXPECT_EQ(Dir("S026") + " |", items[20]);
    EXPECT_EQ(Dir("S044") + " |", items[38]);  // two rows left in its column
    EXPECT_EQ(Overflow(6), items[39]);
    EXPECT_EQ(6, launcher.fill.overflowCounter);
}

TEST_F(FolderMenuTest, ListSourceIsHandedOverWhole) {
    launcher.sourceKind = kSourceFavourites;
    launcher.hotLevel = 0;
    launcher.fill.overflowCounter = 77;
    standin::AddFile("C:\\Tools\\CascaVF.TXT", "C:\\Data\r\n");
    EXPECT_NE(0, FillFolderMenu(menu, ListOpening(next)));
    auto items = standin::MenuItems(menu);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("C:\\Data", items[0].text);
    EXPECT_EQ(77, launcher.fill.overflowCounter);
    ASSERT_NE(nullptr, launcher.listTable);
    GlobalFree(launcher.listTable[0]);
    GlobalFree(launcher.listTable);
}

TEST_F(FolderMenuTest, ListBranchBelowTheListMenuIsAFolder) {
    // A folder item of the list opened: its menu lists the folder, not the list again.
    launcher.sourceKind = 2;
    launcher.hotLevel = 1;
    AddEntries({}, {"a"});
    EXPECT_EQ(1, Fill(Mode::Next));
    EXPECT_EQ((std::vector<std::string>{File("a", 0), Count(1)}), Items());
    EXPECT_EQ(nullptr, launcher.listTable);
}

}  // namespace
