// The list files: their names beside the executable, the favourites list built into a menu (line
// rules, captions, kinds, levels, columns, the table), the program list in the command box, and
// lists that are too long, too deep, unreadable or not text at all.
#include <cstdio>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/menu_text.h"
#include "launcher_fixture.h"
#include "sources/list_files.h"

namespace {

const char kModule[] = "D:\\Tools\\Launcher.exe";
const char kFavourites[] = "D:\\Tools\\LaunchVF.TXT";
const char kProgramList[] = "D:\\Tools\\LaunchPG.TXT";
const std::string kEmptyList = " \x82\xc8\x82\xb5";

class ListFileTest : public LauncherTest {
   protected:
    HMENU menu = nullptr;

    void SetUp() override {
        LauncherTest::SetUp();
        standin::SetModuleFileName(kModule);
        standin::AddFolder("D:\\Tools");
        launcher.rowsPerColumn = 20;
        launcher.idleState = kIdlePolling;
        launcher.sourceKind = kSourceFavourites;
        menu = launcher.levelMenus[1] = CreatePopupMenu();
    }

    void TearDown() override {
        FreeTable();
        LauncherTest::TearDown();
    }

    static void FreeTable() {
        if (launcher.listTable == nullptr) {
            return;
        }
        GlobalFree(launcher.listTable[0]);
        GlobalFree(launcher.listTable);
        launcher.listTable = nullptr;
    }

    // Builds the list menu from `text` as the favourites list file.
    std::vector<standin::MenuItemView> Build(const std::string& text) {
        standin::AddFile(kFavourites, text);
        EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
        return standin::MenuItems(menu);
    }

    static std::vector<std::string> Captions(const std::vector<standin::MenuItemView>& items) {
        std::vector<std::string> texts;
        for (const auto& item : items) {
            texts.push_back(item.text);
        }
        return texts;
    }

    // The table's path entries 1 .. count.
    static std::vector<std::string> Paths(int count) {
        std::vector<std::string> paths;
        if (launcher.listTable == nullptr) {
            return paths;
        }
        for (int i = 1; i <= count; ++i) {
            paths.push_back(launcher.listTable[i]);
        }
        return paths;
    }

    static long TableEntries() {
        return launcher.listTable ? standin::GlobalBlockSize(launcher.listTable) / long(sizeof(char*)) : -1;
    }

    static bool IsEmptyList(const std::vector<standin::MenuItemView>& items) {
        return items.size() == 1 && items[0].text == kEmptyList && items[0].id == kIdInformation &&
               (items[0].flags & MF_GRAYED) != 0 && items[0].subMenu == nullptr;
    }

    // A command box that keeps every line added to it in *added.
    static HWND CommandBox(std::vector<std::string>* added) {
        return standin::CreateNativeWindow("ComboBox", [added](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message == CB_ADDSTRING) {
                added->push_back(reinterpret_cast<const char*>(lParam));
            }
            return 0;
        });
    }

    static std::vector<int> BreakPositions(const std::vector<standin::MenuItemView>& items) {
        std::vector<int> positions;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].flags & MF_MENUBARBREAK) {
                positions.push_back(static_cast<int>(i));
            }
        }
        return positions;
    }
};

TEST_F(ListFileTest, NamesBesideTheExecutable) {
    const std::string longest = "C:\\" + std::string(252, 'm') + ".exe";  // 259 bytes, the most there is
    const std::string bare255 = "C:\\" + std::string(252, 'm');
    const std::string bare256 = "C:\\" + std::string(253, 'm');
    const std::string longestHelp = longest.substr(0, 255) + ".HLP";
    const std::string longestList = longest.substr(0, 253) + "VF.TXT";
    const std::string bare255Help = bare255 + ".HLP";
    struct Row {
        const char* name;
        const char* module;
        UINT_PTR target;
        bool combo;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"help file", kModule, kListHelpFileName, false, "D:\\Tools\\Launcher.HLP"},
        {"favourites list", kModule, kListFavouritesFileName, false, kFavourites},
        {"program list", kModule, kListFavouritesFileName, true, kProgramList},
        {"two-byte base name", "C:\\ab.exe", kListFavouritesFileName, false, "C:\\VF.TXT"},
        // A base name shorter than the two letters keeps its byte and stays beside the executable.
        {"one-byte base name", "C:\\T\\a.exe", kListFavouritesFileName, false, "C:\\T\\aVF.TXT"},
        {"one-byte base name, help", "C:\\T\\a.exe", kListHelpFileName, false, "C:\\T\\a.HLP"},
        {"no extension", "C:\\T\\launcher", kListFavouritesFileName, false, "C:\\T\\launchVF.TXT"},
        {"no extension, help", "C:\\T\\launcher", kListHelpFileName, false, "C:\\T\\launcher.HLP"},
        {"dot in a folder name only", "C:\\a.b\\x", kListFavouritesFileName, false, "C:\\a.b\\xVF.TXT"},
        // The longest names that still fit 260 bytes with their terminator, and one byte more.
        {"longest module, help", longest.c_str(), kListHelpFileName, false, longestHelp.c_str()},
        {"longest module, favourites list", longest.c_str(), kListFavouritesFileName, false, longestList.c_str()},
        {"no extension, help just fits", bare255.c_str(), kListHelpFileName, false, bare255Help.c_str()},
        {"no extension, help one byte too long", bare256.c_str(), kListHelpFileName, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        standin::SetModuleFileName(row.module);
        std::memset(launcher.scratchText, '#', sizeof launcher.scratchText);
        HWND combo = row.combo ? standin::CreateNativeWindow("ComboBox", [](HWND, UINT, WPARAM, LPARAM) { return 0; })
                               : nullptr;
        char* end = LoadListFile(row.target, combo);
        EXPECT_STREQ(row.expected, launcher.scratchText);
        EXPECT_EQ(launcher.scratchText + std::strlen(row.expected), end);
        EXPECT_FALSE(standin::Exists(row.expected)) << "a name mode reads nothing";
    }
}

TEST_F(ListFileTest, ModuleNameThatLeavesNoRoomGivesNoFile) {
    // 258 bytes without an extension: the list file's name would not fit in 260 bytes.
    std::string module = "C:\\" + std::string(255, 'm');
    standin::SetModuleFileName(module.c_str());
    auto items = Build("");
    EXPECT_TRUE(IsEmptyList(items));
    EXPECT_STREQ("", launcher.scratchText);
    EXPECT_EQ(0, standin::OpenFileHandles());
}

// A module path of 260 bytes or more does not fit the name buffer: the system hands back its first
// 259 bytes, a name of no file. No list or help file is named then, nothing is written past the
// buffer, and the list is empty.
TEST_F(ListFileTest, AModulePathOf260BytesOrMoreNamesNoFile) {
    for (size_t length : {size_t{MAX_PATH}, size_t{MAX_PATH + 1}, size_t{400}}) {
        SCOPED_TRACE(length);
        SetUp();
        const std::string module = "C:\\" + std::string(length - 7, 'm') + ".exe";
        ASSERT_EQ(length, module.size());
        standin::SetModuleFileName(module.c_str());
        for (UINT_PTR target : {kListHelpFileName, kListFavouritesFileName}) {
            std::memset(launcher.findDataTail, 0x5A, sizeof launcher.findDataTail);
            char* end = LoadListFile(target, nullptr);
            EXPECT_STREQ("", launcher.scratchText);
            EXPECT_EQ(launcher.scratchText, end);
            for (char byte : launcher.findDataTail) {
                ASSERT_EQ(0x5A, byte) << "nothing is written behind the name buffer";
            }
        }
        auto items = Build("\\\\a\\b\n");
        EXPECT_TRUE(IsEmptyList(items));
        EXPECT_EQ(0, standin::OpenFileHandles());
        FreeTable();
    }
}

TEST_F(ListFileTest, TheExampleList) {
    standin::AddFolder("C:\\Windows");
    standin::AddFolder("D:\\Data");
    standin::AddFile("C:\\Notes\\todo.txt");
    auto items = Build(
        "*System\r\nC:\\Windows\r\nd:\\Data\\\r\n\\\\server\\share\r\n*Notes\r\nC:\\Notes\\todo.txt\r\n");
    EXPECT_EQ((std::vector<std::string>{"System", "D:\\Data", "\\\\server\\share", "Notes"}), Captions(items));
    ASSERT_EQ(4u, items.size());
    ASSERT_NE(nullptr, launcher.levelMenus[2]);
    ASSERT_NE(nullptr, launcher.levelMenus[3]);
    EXPECT_EQ(launcher.levelMenus[2], items[0].subMenu);
    EXPECT_EQ(launcher.levelMenus[2], items[1].subMenu);
    EXPECT_EQ(launcher.levelMenus[3], items[2].subMenu);
    EXPECT_EQ(nullptr, items[3].subMenu);
    EXPECT_EQ(kIdListItemBase + 3, items[3].id);
    EXPECT_EQ(static_cast<UINT>(MF_DISABLED), items[3].flags & (MF_DISABLED | MF_GRAYED));
    EXPECT_EQ((std::vector<std::string>{"C:\\Windows", "D:\\Data", "\\\\server\\share", "C:\\Notes\\todo.txt"}),
              Paths(4));
    EXPECT_EQ(5, TableEntries());
    EXPECT_EQ(2, standin::LiveGlobalBlocks());
    EXPECT_EQ(0, standin::OpenFileHandles());
}

TEST_F(ListFileTest, LineRulesAndCaptions) {
    standin::AddFolder("C:\\Tools");
    standin::AddFolder("C:\\A");
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> captions;
        std::vector<std::string> paths;
    };
    const std::vector<Row> rows = {
        {"two caption lines: the second wins", "*one\n*two\nC:\\Tools\n", {"two"}, {"C:\\Tools"}},
        {"a plain line is the next caption", "Tools\n\nC:\\Tools\n", {"Tools"}, {"C:\\Tools"}},
        {"an empty line is an empty caption", "\nC:\\Tools\n", {""}, {"C:\\Tools"}},
        {"CR LF makes five bytes", "C:\\A\r\n", {"C:\\A"}, {"C:\\A"}},
        {"LF alone leaves four", "C:\\A\n", {}, {}},
        {"the drive root is never a path line", "C:\\\r\n", {}, {}},
        {"last line without line end", "C:\\Tools", {"C:\\Tools"}, {"C:\\Tools"}},
        {"CR at the very end is dropped", "C:\\Tools\r", {"C:\\Tools"}, {"C:\\Tools"}},
        {"lower-case drive letter", "c:\\tools\n", {"C:\\tools"}, {"C:\\tools"}},
        {"a missing path takes its caption along", "*gone\nC:\\Missing\nC:\\Tools\n", {"C:\\Tools"}, {"C:\\Tools"}},
        {"a NUL ends a line like LF", std::string("*cap\0C:\\Tools", 13), {"cap"}, {"C:\\Tools"}},
        {"a NUL after a line end ends the text", std::string("C:\\A\r\n\0C:\\Tools\n", 16), {"C:\\A"}, {"C:\\A"}},
        {"a byte-order mark marks UTF-8 and is dropped",
         "\xef\xbb\xbf"
         "C:\\Tools\n",
         {"C:\\Tools"},
         {"C:\\Tools"}},
        {"caption after the last item is no item", "C:\\A\r\n*late\n", {"C:\\A"}, {"C:\\A"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFolder("C:\\Tools");
        standin::AddFolder("C:\\A");
        auto items = Build(row.text);
        if (row.captions.empty()) {
            EXPECT_TRUE(IsEmptyList(items));
        } else {
            EXPECT_EQ(row.captions, Captions(items));
            EXPECT_EQ(row.paths, Paths(static_cast<int>(row.paths.size())));
        }
        FreeTable();
    }
}

TEST_F(ListFileTest, KindsOfPathLines) {
    standin::AddDrive('A', DRIVE_REMOVABLE, nullptr);  // an empty floppy drive: any access would fail
    standin::AddDrive('E', DRIVE_CDROM, nullptr);
    standin::AddFolder("C:\\Dir");
    standin::AddFile("C:\\Dir\\file.txt");
    auto items = Build("A:\\Setup\n\\\\far\\away\nC:\\Dir\\file.txt\nE:\\disc\n1:\\odd\nC:\\Dir\\\n");
    ASSERT_EQ(5u, items.size());
    struct Expect {
        UINT_PTR id;
        HMENU sub;
    };
    const Expect expected[] = {
        {kIdListItemBase + 0, nullptr},  // A: is never touched: a plain item
        {0, launcher.levelMenus[3]},     // a network path, without a test
        {kIdListItemBase + 2, nullptr},  // an existing file
        {kIdListItemBase + 3, nullptr},  // another first byte: a plain item (E: was skipped)
        {0, launcher.levelMenus[2]},     // a folder with its trailing separator cut
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].sub, items[i].subMenu);
        if (expected[i].sub == nullptr) {
            EXPECT_EQ(expected[i].id, items[i].id);
            EXPECT_EQ(static_cast<UINT>(MF_DISABLED), items[i].flags & (MF_DISABLED | MF_GRAYED | MF_POPUP));
        }
    }
    EXPECT_EQ("C:\\Dir", std::string(launcher.listTable[5]));
    EXPECT_EQ('1', launcher.listTable[4][0]) << "only a letter a-z is made upper case";
}

// Only a path on C: to Z: is looked at: an existing folder there opens its level's menu, a missing
// one is left out; any other first byte (B, "[" just after Z) makes a plain item untested, even
// for a folder that is there.
TEST_F(ListFileTest, OnlyDrivesCToZAreLookedAt) {
    standin::AddDrive('B', DRIVE_FIXED, "");
    standin::AddDrive('Z', DRIVE_FIXED, "");
    standin::AddFolder("C:\\Dir");
    standin::AddFolder("Z:\\Dir");
    standin::AddFolder("B:\\Dir");
    auto items = Build("C:\\Dir\nZ:\\Dir\nZ:\\Gone\nB:\\Dir\n[:\\xy\n");
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ((std::vector<std::string>{"C:\\Dir", "Z:\\Dir", "B:\\Dir", "[:\\xy"}), Paths(4));
    EXPECT_EQ(launcher.levelMenus[2], items[0].subMenu);
    EXPECT_EQ(launcher.levelMenus[2], items[1].subMenu);
    for (size_t i : {size_t{2}, size_t{3}}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nullptr, items[i].subMenu);
        EXPECT_EQ(kIdListItemBase + i, items[i].id);
    }
}

// A list line is code-page-932 text: it can name an entry whose name the code page cannot spell
// only through the entry's short name; the system's spelling of it is a missing path, left out with
// its caption as every missing path is.
TEST_F(ListFileTest, LinesSpellingNamesTheCodePageLacksAreMissingPaths) {
    standin::AddFolder("C:\\Wide");
    standin::AddUnicodeFile("C:\\Wide", "caf\xC3\xA9.txt", "CAFE~1.TXT");         // spelled cafe.txt
    standin::AddUnicodeFolder("C:\\Wide", "\xED\x95\x9C\xEA\xB8\x80", "D55C~1");  // spelled ??
    auto items = Build(
        "*spelled\nC:\\Wide\\cafe.txt\n*with a question mark\nC:\\Wide\\??\n"
        "*short file\nC:\\Wide\\CAFE~1.TXT\n*short folder\nC:\\Wide\\D55C~1\n");
    EXPECT_EQ((std::vector<std::string>{"short file", "short folder"}), Captions(items));
    EXPECT_EQ((std::vector<std::string>{"C:\\Wide\\CAFE~1.TXT", "C:\\Wide\\D55C~1"}), Paths(2));
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(kIdListItemBase + 0, items[0].id);
    EXPECT_EQ(launcher.levelMenus[3], items[1].subMenu);
}

TEST_F(ListFileTest, FolderLevelsFollowThePathWalker) {
    // 表 is 95 5C in code page 932: its trail byte is no separator.
    auto items = Build("\\\\s\\\x95\x5c\n\\\\s\\a\\b\\\n\\\\s\\a\\\x95\n\\\\t\\b\\c\\d\\e\n");
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ(launcher.levelMenus[3], items[0].subMenu);
    // Taken for a trailing separator, the trail byte would be cut and the level come out the same:
    // only the text tells.
    EXPECT_EQ("\\\\s\\\x95\x5c", std::string(launcher.listTable[1]));
    EXPECT_EQ("\\\\s\\\x95\x5c", items[0].text);
    EXPECT_EQ(launcher.levelMenus[4], items[1].subMenu);  // trailing separator cut
    EXPECT_EQ("\\\\s\\a\\b", std::string(launcher.listTable[2]));
    // A lone lead byte at the end of a line: the walk stops at its terminator and never counts
    // the separators of the next line.
    EXPECT_EQ(launcher.levelMenus[4], items[2].subMenu);
    EXPECT_EQ(launcher.levelMenus[6], items[3].subMenu);
    EXPECT_EQ("\\\\t\\b\\c\\d\\e", std::string(launcher.listTable[4]));
}

// The lead bytes are 81-9F and E0-FC: behind one of them 5C is a trail byte and stays; behind any
// other byte it is a trailing separator and goes.
TEST_F(ListFileTest, TheLeadBytesAtTheEdgesOfTheirRanges) {
    struct Row {
        unsigned char before;
        bool lead;
    };
    const Row rows[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                        {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.before));
        SetUp();
        const std::string folder = std::string("\\\\s\\") + static_cast<char>(row.before);
        auto items = Build(folder + "\\\n");
        ASSERT_EQ(1u, items.size());
        EXPECT_EQ(row.lead ? folder + "\\" : folder, std::string(launcher.listTable[1]));
        EXPECT_EQ(launcher.levelMenus[3], items[0].subMenu);
        FreeTable();
    }
}

TEST_F(ListFileTest, ExistingLevelMenuIsShared) {
    HMENU existing = launcher.levelMenus[2] = CreatePopupMenu();
    standin::AddFolder("C:\\One");
    standin::AddFolder("C:\\Two");
    auto items = Build("C:\\One\nC:\\Two\n");
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(existing, items[0].subMenu);
    EXPECT_EQ(existing, items[1].subMenu);
}

TEST_F(ListFileTest, ColumnsAndTheRootRule) {
    struct Row {
        const char* name;
        int items;
        bool root;
        std::vector<int> breaks;
        int rowsPerColumn = 10;
    };
    const std::vector<Row> rows = {
        {"25 items at the root", 25, true, {10, 20}},
        {"29 items at the root: the last starts a column", 29, true, {10, 20, 28}},
        {"30 items at the root", 30, true, {10, 20, 29}},
        {"28 items at the root", 28, true, {10, 20}},
        {"29 items as a sub-menu", 29, false, {10, 20}},
        {"one item at the root of one-row columns", 1, true, {0}, 1},
        {"two items as a sub-menu of one-row columns: the second starts one", 2, false, {1}, 1},
        // A list of captions alone has no last item for the rule to move.
        {"no item at the root of one-row columns", 0, true, {}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        launcher.rowsPerColumn = row.rowsPerColumn;
        launcher.idleState = row.root ? kIdleUnmeasured : kIdlePolling;
        std::string text;
        for (int i = 0; i < row.items; ++i) {
            text += "\\\\srv\\s" + std::to_string(i) + "\n";
        }
        if (row.items == 0) {
            EXPECT_TRUE(IsEmptyList(Build("*caption\n")));
            FreeTable();
            continue;
        }
        auto items = Build(text);
        ASSERT_EQ(static_cast<size_t>(row.items), items.size());
        EXPECT_EQ(row.breaks, BreakPositions(items));
        // The modified last item keeps its sub-menu and caption.
        EXPECT_EQ(launcher.levelMenus[3], items.back().subMenu);
        EXPECT_EQ("\\\\srv\\s" + std::to_string(row.items - 1), items.back().text);
        FreeTable();
    }
}

TEST_F(ListFileTest, RootRuleKeepsAPlainItemPlain) {
    launcher.rowsPerColumn = 2;
    launcher.idleState = kIdleUnmeasured;
    auto items = Build("A:\\xy\n");
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(kIdListItemBase, items[0].id);
    EXPECT_EQ(static_cast<UINT>(MF_DISABLED | MF_MENUBARBREAK),
              items[0].flags & (MF_DISABLED | MF_MENUBARBREAK | MF_POPUP | MF_GRAYED));
}

TEST_F(ListFileTest, MissingFileIsCreatedEmpty) {
    ASSERT_FALSE(standin::Exists(kFavourites));
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_TRUE(standin::Exists(kFavourites));
    EXPECT_EQ("", standin::FileContents(kFavourites));
    EXPECT_TRUE(IsEmptyList(standin::MenuItems(menu)));
    EXPECT_EQ(0, standin::OpenFileHandles());
}

TEST_F(ListFileTest, ListFileNamedOnTheCommandLine) {
    launcher.sourceKind = kSourceListFile;
    standin::AddFile("C:\\Lists\\tools.txt", "\\\\srv\\tools\n");
    standin::AddFile(kFavourites, "\\\\srv\\favourite\n");
    lstrcpyA(launcher.path, "C:\\Lists\\tools.txt");
    std::memset(launcher.scratchText, '#', sizeof launcher.scratchText);
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_EQ((std::vector<std::string>{"\\\\srv\\tools"}), Captions(standin::MenuItems(menu)));
    EXPECT_EQ('#', launcher.scratchText[0]);
    EXPECT_STREQ("C:\\Lists\\tools.txt", launcher.path);
}

TEST_F(ListFileTest, NewListReplacesTheOldTable) {
    Build("\\\\a\\b\n");
    char** first = launcher.listTable;
    ASSERT_NE(nullptr, first);
    while (GetMenuItemCount(menu) > 0) {
        RemoveMenu(menu, 0, MF_BYPOSITION);
    }
    Build("\\\\c\\d\n\\\\e\\f\n");
    EXPECT_EQ((std::vector<std::string>{"\\\\c\\d", "\\\\e\\f"}), Paths(2));
    EXPECT_EQ(2, standin::LiveGlobalBlocks());
}

TEST_F(ListFileTest, FileThatCannotBeOpenedKeepsTheOldTable) {
    Build("\\\\a\\b\n");
    char** first = launcher.listTable;
    while (GetMenuItemCount(menu) > 0) {
        RemoveMenu(menu, 0, MF_BYPOSITION);
    }
    standin::SetFileHeldOpen(kFavourites);
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_TRUE(IsEmptyList(standin::MenuItems(menu)));
    EXPECT_EQ(first, launcher.listTable);
    EXPECT_EQ("\\\\a\\b", std::string(launcher.listTable[1]));
}

TEST_F(ListFileTest, FolderThatAllowsNoNewFile) {
    standin::SetReadOnlyFolder("D:\\Tools");
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_TRUE(IsEmptyList(standin::MenuItems(menu)));
    EXPECT_EQ(nullptr, launcher.listTable);
    EXPECT_FALSE(standin::Exists(kFavourites));
}

TEST_F(ListFileTest, ProgramListFillsTheCommandBox) {
    std::vector<std::string> added;
    HWND combo = CommandBox(&added);
    standin::AddFile(kProgramList, "notepad\r\n\r\n*x");
    char** table = launcher.listTable;
    EXPECT_NE(nullptr, LoadListFile(kListProgramList, combo));
    EXPECT_EQ((std::vector<std::string>{"notepad", "", "*x"}), added);
    EXPECT_EQ(0, standin::LiveGlobalBlocks());
    EXPECT_EQ(table, launcher.listTable);

    added.clear();
    standin::RemovePath(kProgramList);
    EXPECT_NE(nullptr, LoadListFile(kListProgramList, combo));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(standin::Exists(kProgramList));
}

TEST_F(ListFileTest, AtMost512Items) {
    std::string text;
    for (int i = 0; i < 600; ++i) {
        text += "\\\\srv\\s" + std::to_string(i) + "\n";
    }
    text += "A:\\plain\n";
    auto items = Build(text);
    ASSERT_EQ(512u, items.size());
    EXPECT_EQ("\\\\srv\\s511", items.back().text);
    EXPECT_EQ("\\\\srv\\s511", std::string(launcher.listTable[512]));
    EXPECT_LE(TableEntries(), 513);
    // Plain items stop at the last list id.
    text.clear();
    for (int i = 0; i < 520; ++i) {
        text += "A:\\p" + std::to_string(i) + "\n";
    }
    FreeTable();
    while (GetMenuItemCount(menu) > 0) {
        RemoveMenu(menu, 0, MF_BYPOSITION);
    }
    items = Build(text);
    ASSERT_EQ(512u, items.size());
    EXPECT_EQ(static_cast<UINT_PTR>(kIdListItemLast), items.back().id);
}

TEST_F(ListFileTest, FolderDeeperThanTheLastLevelIsAPlainItem) {
    std::string level31 = "\\\\s";  // one separator per component after the first byte
    for (int i = 0; i < 29; ++i) {
        level31 += "\\c";
    }
    std::string level32 = level31 + "\\c";
    auto items = Build("*deepest\n" + level31 + "\n*too deep\n" + level32 + "\\\n");
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(launcher.levelMenus[31], items[0].subMenu);
    EXPECT_NE(nullptr, launcher.levelMenus[31]);
    EXPECT_EQ(nullptr, items[1].subMenu);
    EXPECT_EQ(kIdListItemBase + 1, items[1].id);
    EXPECT_EQ(static_cast<UINT>(MF_DISABLED), items[1].flags & (MF_DISABLED | MF_POPUP));
    EXPECT_EQ(level32, std::string(launcher.listTable[2]));  // trailing separator cut
}

TEST_F(ListFileTest, PathLineLongerThanPathCanHoldIsSkipped) {
    std::string fits = "\\\\" + std::string(258, 'f');     // 260 bytes
    std::string tooLong = "\\\\" + std::string(259, 't');  // 261 bytes
    std::string cutToFit = tooLong.substr(0, 260) + "\\";  // 261 with the separator that is cut
    auto items = Build("*long\n" + tooLong + "\n" + fits + "\n" + cutToFit + "\n");
    // A path that is its own caption shows at most the menu text bound; the item keeps the whole path.
    EXPECT_EQ((std::vector<std::string>{fits.substr(0, kMenuTextMax), cutToFit.substr(0, kMenuTextMax)}),
              Captions(items));
    EXPECT_EQ((std::vector<std::string>{fits, cutToFit.substr(0, 260)}), Paths(2));
}

TEST_F(ListFileTest, FailedAllocations) {
    struct Row {
        const char* name;
        int successfulAllocations;
    };
    const std::vector<Row> rows = {{"text block", 0}, {"table", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFile(kFavourites, "\\\\a\\b\n");
        standin::FailGlobalAllocAfter(row.successfulAllocations);
        EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
        EXPECT_TRUE(IsEmptyList(standin::MenuItems(menu)));
        EXPECT_EQ(nullptr, launcher.listTable);
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
        EXPECT_EQ(0, standin::OpenFileHandles());
        standin::FailGlobalAllocAfter(-1);
    }
}

// A file of 4 GiB or more cannot be read into one block: its list is empty, and its lower 32 bits
// of size (here those of a short list) are never taken for its size.
TEST_F(ListFileTest, AFileOf4GiBOrMoreIsAnEmptyList) {
    for (DWORD high : {DWORD{0}, DWORD{1}}) {
        SCOPED_TRACE(high);
        SetUp();
        standin::AddFile(kFavourites, "\\\\a\\b\n");
        standin::SetFileSizeHigh(kFavourites, high);
        EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
        auto items = standin::MenuItems(menu);
        if (high == 0) {
            EXPECT_EQ((std::vector<std::string>{"\\\\a\\b"}), Captions(items));
        } else {
            EXPECT_TRUE(IsEmptyList(items));
            EXPECT_EQ(nullptr, launcher.listTable);
            EXPECT_EQ(0, standin::LiveGlobalBlocks());
        }
        EXPECT_EQ(0, standin::OpenFileHandles());
        FreeTable();
    }
}

TEST_F(ListFileTest, ShortReadUsesOnlyTheBytesRead) {
    standin::AddFile(kFavourites, "\\\\a\\first\n\\\\a\\second\n");
    standin::SetShortRead(kFavourites, 12);  // "\\a\first\n\\"
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_EQ((std::vector<std::string>{"\\\\a\\first"}), Captions(standin::MenuItems(menu)));
}

// A read that fails delivers nothing: the list is empty, and so is the program list, with no
// byte of the unread block taken for a line.
TEST_F(ListFileTest, AReadThatFailsGivesAnEmptyList) {
    standin::AddFile(kFavourites, "\\\\a\\b\n");
    standin::SetReadFailure(kFavourites);
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_TRUE(IsEmptyList(standin::MenuItems(menu)));
    std::vector<std::string> added;
    HWND combo = CommandBox(&added);
    standin::AddFile(kProgramList, "notepad\r\n");
    standin::SetReadFailure(kProgramList);
    EXPECT_NE(nullptr, LoadListFile(kListProgramList, combo));
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(0, standin::OpenFileHandles());
}

TEST_F(ListFileTest, AnyBytesStayInsideTheBlock) {
    struct Row {
        const char* name;
        std::string text;
    };
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    }
    const std::vector<Row> rows = {
        {"only NULs", std::string(64, '\0')},
        {"two megabytes without a line end", std::string(2 << 20, 'C')},
        {"a long path line", "\\\\" + std::string(1 << 20, 'x')},
        {"lead byte at the very end", "\\\\s\\a\x95"},
        {"lone CR", "\r"},
        {"lone LF", "\n"},
        {"binary", binary},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto items = Build(row.text);
        ASSERT_NE(nullptr, launcher.listTable);
        const char* block = launcher.listTable[0];
        long size = standin::GlobalBlockSize(const_cast<char*>(block));
        EXPECT_EQ(static_cast<long>(row.text.size() + 4), size);
        for (size_t i = 0; !IsEmptyList(items) && i < items.size(); ++i) {
            const char* entry = launcher.listTable[i + 1];
            EXPECT_TRUE(entry >= block && entry < block + size) << i;
        }
        FreeTable();
    }
}

// UTF-8 lists, with and without the byte-order mark, against code-page-932 lists that must read
// as before. Texts are spelled in bytes: U8 is UTF-8, SJ the same text in code page 932.
#define BOM "\xEF\xBB\xBF"
#define U8_DATA "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"  // データ
#define SJ_DATA "\x83\x66\x81\x5B\x83\x5E"
#define U8_MEMO "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3"  // メモ帳: valid code page 932 byte for byte too
#define SJ_MEMO "\x83\x81\x83\x82\x92\xA0"
#define U8_TABLE "\xE8\xA1\xA8"  // 表, whose code-page-932 trail byte is 0x5C
#define SJ_TABLE "\x95\x5C"
#define U8_A "\xE3\x81\x82"  // あ
#define SJ_A "\x82\xA0"
#define U8_HANGUL "\xED\x95\x9C"  // 한: no code in code page 932
#define U8_E_ACUTE "\xC3\xA9"     // é: only a best fit 'e' in code page 932

class Utf8ListTest : public ListFileTest {
   protected:
    void SetUp() override {
        ListFileTest::SetUp();
        standin::AddFolder("C:\\Tools");
        standin::AddFolder("C:\\" SJ_DATA);
        standin::AddFolder("C:\\" SJ_TABLE);
        standin::AddFolder("C:\\Cafe");
    }
};

TEST_F(Utf8ListTest, WhichTextsAreUtf8) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> captions;
        std::vector<std::string> paths;
    };
    const std::vector<Row> rows = {
        // UTF-8 with the mark.
        {"mark: Japanese caption and path", BOM "*" U8_DATA "\r\nC:\\" U8_DATA "\r\n", {SJ_DATA}, {"C:\\" SJ_DATA}},
        {"mark: ASCII only", BOM "*Tools\nC:\\Tools\n", {"Tools"}, {"C:\\Tools"}},
        {"mark alone", BOM, {}, {}},
        {"mark, then a NUL: no text", std::string(BOM "\0C:\\Tools\n", 13), {}, {}},
        {"mark: text that is valid code page 932 too", BOM "*" U8_MEMO "\nC:\\Tools\n", {SJ_MEMO}, {"C:\\Tools"}},
        {"mark: a NUL after a line end ends the text",
         std::string(BOM "C:\\Tools\n\0C:\\" U8_DATA "\n", 25),
         {"C:\\Tools"},
         {"C:\\Tools"}},
        {"mark twice: the second is no character of code page 932",
         BOM BOM "C:\\Tools\n*x\nC:\\Tools\n",
         {"x"},
         {"C:\\Tools"}},
        // UTF-8 without the mark.
        {"no mark: Japanese caption and path", "*" U8_DATA "\r\nC:\\" U8_DATA "\r\n", {SJ_DATA}, {"C:\\" SJ_DATA}},
        {"no mark: valid code page 932 too, but kana and kanji as UTF-8",
         "*" U8_MEMO "\nC:\\Tools\n",
         {SJ_MEMO},
         {"C:\\Tools"}},
        {"no mark: a path whose trail byte is 0x5C", "C:\\" U8_TABLE "\\\n", {"C:\\" SJ_TABLE}, {"C:\\" SJ_TABLE}},
        {"no mark: an accented letter with Japanese text",
         "*Caf" U8_E_ACUTE "\nC:\\Tools\n*" U8_MEMO "\n\\\\srv\\x\n",
         {"C:\\Tools", SJ_MEMO},
         {"C:\\Tools", "\\\\srv\\x"}},
        // Code page 932 that must read as before.
        {"932: kana caption and path", "*" SJ_DATA "\r\nC:\\" SJ_DATA "\r\n", {SJ_DATA}, {"C:\\" SJ_DATA}},
        {"932: kanji with trail byte 0x5C", "*" SJ_TABLE "\nC:\\" SJ_TABLE "\n", {SJ_TABLE}, {"C:\\" SJ_TABLE}},
        {"932: half-width katakana that are valid UTF-8 of a Latin letter",
         "*\xC3\xBD\nC:\\Tools\n",
         {"\xC3\xBD"},
         {"C:\\Tools"}},
        {"932: half-width katakana that are valid UTF-8 of a Cyrillic letter",
         "*\xD0\xB1\nC:\\Tools\n",
         {"\xD0\xB1"},
         {"C:\\Tools"}},
        {"932: second-level kanji that are valid UTF-8 of no Japanese text",
         "*\xE0\xA0\x99\x40\nC:\\Tools\n",
         {"\xE0\xA0\x99\x40"},
         {"C:\\Tools"}},
        {"932: half-width katakana that are valid UTF-8 of an accented letter",
         "*Caf\xC3\xA9\nC:\\Tools\n",
         {"Caf\xC3\xA9"},
         {"C:\\Tools"}},
        {"932: the byte 0xFF is a caption as before", "\xFF\nC:\\Tools\n", {"\xFF"}, {"C:\\Tools"}},
        {"932: the mark's first two bytes alone",
         "\xEF\xBB"
         "C:\\Tools\n",
         {},
         {}},
        // Where the rules meet: second-level kanji that are valid UTF-8 of a wave dash read as UTF-8,
        // and the wave dash has no code in code page 932, so the caption goes.
        {"932 taken for UTF-8: second-level kanji that read as a wave dash",
         "*\xE3\x80\x9C\x40\nC:\\Tools\n",
         {"C:\\Tools"},
         {"C:\\Tools"}},
        // Mixed and broken.
        {"no mark, a UTF-8 line and a 932 line: read as 932",
         "*" U8_DATA "\nC:\\" U8_DATA "\n*" SJ_TABLE "\nC:\\" SJ_TABLE "\n",
         {SJ_TABLE},
         {"C:\\" SJ_TABLE}},
        {"mark, then a 932 path: the broken line is a missing path",
         BOM "*gone\nC:\\" SJ_TABLE "\nC:\\Tools\n",
         {"C:\\Tools"},
         {"C:\\Tools"}},
        {"mark, a path without a code in 932 is missing",
         BOM "*gone\nC:\\" U8_HANGUL "\nC:\\Tools\n",
         {"C:\\Tools"},
         {"C:\\Tools"}},
        {"mark, a caption without a code in 932 is dropped",
         BOM "*x\n*" U8_HANGUL "\nC:\\Tools\n",
         {"C:\\Tools"},
         {"C:\\Tools"}},
        {"mark, a plain line without a code in 932 is no caption",
         BOM U8_HANGUL "\nC:\\Tools\n",
         {"C:\\Tools"},
         {"C:\\Tools"}},
        // A line that failed to convert leaves nothing of its attempt behind: here the two bytes
        // "ab" would have made way for the marker and its LF, and the rest read as a path line.
        {"mark, nothing of a failed line is left", BOM "ab\\\\srv\\share" U8_HANGUL "\n", {}, {}},
        {"mark, no best fit opens another folder", BOM "C:\\Caf" U8_E_ACUTE "\n", {}, {}},
        {"mark, private use for the byte 0xA0 is refused", BOM "\\\\srv\\\xEF\xA3\xB0\n", {}, {}},
        // The refused line's characters are not read again for the shorter line after it.
        {"mark, a line after a refused one is judged by its own characters",
         BOM "\\\\srv\\ab\xEF\xA3\xB0\nC:\\Tools\n",
         {"C:\\Tools"},
         {"C:\\Tools"}},
        {"mark, a cut sequence at the end of a line", BOM "*\xE3\x81\nC:\\Tools\n", {"C:\\Tools"}, {"C:\\Tools"}},
        {"mark, a cut sequence at the end of the text", BOM "C:\\Tools\n\xE3\x81", {"C:\\Tools"}, {"C:\\Tools"}},
        {"mark, a surrogate in UTF-8", BOM "\\\\srv\\\xED\xA0\x80\n\\\\srv\\ok\n", {"\\\\srv\\ok"}, {"\\\\srv\\ok"}},
        {"no mark, broken UTF-8: read as 932", "*" U8_A "\x80\nC:\\Tools\n", {U8_A "\x80"}, {"C:\\Tools"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto items = Build(row.text);
        if (row.captions.empty()) {
            EXPECT_TRUE(IsEmptyList(items));
        } else {
            EXPECT_EQ(row.captions, Captions(items));
            // The table holds as many paths as there are items.
            if (items.size() == row.paths.size()) {
                EXPECT_EQ(row.paths, Paths(static_cast<int>(row.paths.size())));
            }
        }
        EXPECT_TRUE(standin::FileContents(kFavourites) == row.text) << "the file itself is never changed";
        FreeTable();
    }
}

// The line rules apply to the converted bytes, not to the UTF-8 ones.
TEST_F(Utf8ListTest, LengthsAreThoseOfTheConvertedText) {
    std::string fits = "\\\\";  // 2 + 129 x 2 = 260 bytes in code page 932, 389 in UTF-8
    std::string fitsSj = "\\\\";
    for (int i = 0; i < 129; ++i) {
        fits += U8_A;
        fitsSj += SJ_A;
    }
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> paths;  // of the items, in the table
    };
    const std::vector<Row> rows = {
        // ｱ is three bytes in UTF-8 and one in code page 932: four bytes in all, no path line.
        {"four converted bytes are no path line", BOM "C:\\\xEF\xBD\xB1\n", {}},
        {"five with the CR are one", BOM "A:\\\xEF\xBD\xB1\r\n", {"A:\\\xB1"}},
        {"a path of 260 converted bytes fits", BOM + fits + "\n", {fitsSj}},
        {"one more byte does not", BOM + fits + "z\n", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto items = Build(row.text);
        if (row.paths.empty()) {
            EXPECT_TRUE(IsEmptyList(items));
        } else {
            ASSERT_EQ(row.paths.size(), items.size());
            EXPECT_EQ(row.paths, Paths(static_cast<int>(row.paths.size())));
        }
        FreeTable();
    }
}

TEST_F(Utf8ListTest, ConvertedTextHasABlockOfItsOwn) {
    const std::string text = BOM "*" U8_DATA "\r\nC:\\" U8_DATA "\r\n";
    auto items = Build(text);
    ASSERT_EQ(1u, items.size());
    const char* block = launcher.listTable[0];
    // The block has the room of the UTF-8 text without the mark, and four bytes more.
    long size = standin::GlobalBlockSize(const_cast<char*>(block));
    ASSERT_EQ(static_cast<long>(text.size() - 3 + 4), size);
    std::string expected = "*" SJ_DATA;  // the lines as cut by the reader
    expected += '\0';
    expected += '\n';
    expected += "C:\\" SJ_DATA;
    expected += '\0';
    expected += '\n';
    expected.append(4, '\0');
    EXPECT_EQ(expected, std::string(block, expected.size()));
    EXPECT_EQ(block + 1 + std::strlen(SJ_DATA) + 2, launcher.listTable[1]);  // after "*データ" CR LF
    EXPECT_EQ(2, standin::LiveGlobalBlocks());  // the file's own block and the wide text are freed
    EXPECT_EQ(text, standin::FileContents(kFavourites));
    EXPECT_EQ(0, standin::OpenFileHandles());
}

TEST_F(Utf8ListTest, CodePage932TextKeepsItsBlock) {
    const std::string text = "*" SJ_DATA "\r\nC:\\" SJ_DATA "\r\n";
    standin::FailGlobalAllocAfter(2);  // the text block and the table: a third would fail
    auto items = Build(text);
    standin::FailGlobalAllocAfter(-1);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(static_cast<long>(text.size() + 4), standin::GlobalBlockSize(launcher.listTable[0]));
}

TEST_F(Utf8ListTest, FailedAllocations) {
    struct Row {
        const char* name;
        std::string text;
        int successfulAllocations;
    };
    const std::vector<Row> rows = {
        {"wide text, with the mark", BOM "\\\\a\\b\n", 1},
        {"converted text, with the mark", BOM "\\\\a\\b\n", 2},
        {"table after the conversion", BOM "\\\\a\\b\n", 3},
        {"wide text, without the mark", U8_DATA "\n\\\\a\\b\n", 1},
        {"converted text, without the mark", U8_DATA "\n\\\\a\\b\n", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFile(kFavourites, row.text);
        standin::FailGlobalAllocAfter(row.successfulAllocations);
        EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
        standin::FailGlobalAllocAfter(-1);
        EXPECT_TRUE(IsEmptyList(standin::MenuItems(menu)));
        if (launcher.listTable != nullptr) {
            EXPECT_EQ(0, launcher.listTable[0][0]);
        }
        FreeTable();
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
        EXPECT_EQ(0, standin::OpenFileHandles());
    }
}

TEST_F(Utf8ListTest, ListFileNamedOnTheCommandLine) {
    launcher.sourceKind = kSourceListFile;
    standin::AddFile("C:\\Lists\\tools.txt", BOM "*" U8_DATA "\r\nC:\\" U8_DATA "\r\n");
    lstrcpyA(launcher.path, "C:\\Lists\\tools.txt");
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_EQ((std::vector<std::string>{SJ_DATA}), Captions(standin::MenuItems(menu)));
    EXPECT_EQ((std::vector<std::string>{"C:\\" SJ_DATA}), Paths(1));
    EXPECT_STREQ("C:\\Lists\\tools.txt", launcher.path);
}

TEST_F(Utf8ListTest, ProgramList) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
    };
    const std::vector<Row> rows = {
        {"mark: every line converted", BOM "notepad\r\n" U8_MEMO ";/a\r\n\r\n*x", {"notepad", SJ_MEMO ";/a", "", "*x"}},
        {"no mark", U8_MEMO "\n" U8_DATA, {SJ_MEMO, SJ_DATA}},
        {"a line that cannot be converted is left out", BOM "a\n" U8_HANGUL "\n\xE3\x81\nb", {"a", "b"}},
        {"932: the byte 0xFF is an entry as before", "a\n\xFF\nb", {"a", "\xFF", "b"}},
        // Notepad saves an empty list in UTF-8 as the mark alone: no entry, not the mark's bytes.
        {"only the mark: no entry", BOM, {}},
        {"the mark and an empty line: one empty entry", BOM "\n", {""}},
        // A NUL ends a line as LF does, also in UTF-8: the line before it stays when the one after
        // it cannot be converted, and the other way round.
        {"a NUL ends a UTF-8 line", std::string(BOM "a") + '\0' + U8_HANGUL "\n" U8_HANGUL + '\0' + "b", {"a", "b"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> added;
        HWND combo = CommandBox(&added);
        standin::AddFile(kProgramList, row.text);
        EXPECT_NE(nullptr, LoadListFile(kListProgramList, combo));
        EXPECT_EQ(row.entries, added);
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
        EXPECT_EQ(row.text, standin::FileContents(kProgramList));
    }
}

}  // namespace

// ---- The first byte of a path line, and the UTF-8 decision without a block -------------------------

// Only a letter a-z at the first byte of a path line is made upper case: a line beginning with a
// blank keeps its text (folding its 0x20 bit away would end it there: an empty caption and path).
TEST_F(ListFileTest, OnlyALetterIsUpperCasedAtTheFirstByteOfAPathLine) {
    standin::AddFolder("C:\\Dir");
    auto items = Build("c:\\Dir\\\n :\\odd\n");
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ((std::vector<std::string>{"C:\\Dir", " :\\odd"}), Paths(2));
    EXPECT_EQ(" :\\odd", items[1].text) << "no empty item";
}

// Whether a list without the mark is UTF-8 is decided without a block of its own: a code-page-932
// list that happens to be valid UTF-8 (half-width katakana C3 BD: "ﾃｽ") reads as it is with only
// the file's block and the table to be had, as a list of any size would.
TEST_F(Utf8ListTest, TheUtf8DecisionNeedsNoBlock) {
    standin::AddFile(kFavourites, "*\xC3\xBD\n\\\\a\\b\n");
    standin::FailGlobalAllocAfter(2);  // the file's block and the table, nothing more
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    standin::FailGlobalAllocAfter(-1);
    auto items = standin::MenuItems(menu);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("\xC3\xBD", items[0].text);
    EXPECT_EQ((std::vector<std::string>{"\\\\a\\b"}), Paths(1));
}
