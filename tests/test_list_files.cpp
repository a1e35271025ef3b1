// The list files: their names beside the executable, the favourites list built into a menu (line
// rules, captions, kinds, levels, columns, the table), the program list in the command box, and
// lists that are too long, too deep, unreadable or not text at all.
#include <cstdio>
#include <string>
#include <vector>

#include "launcher_fixture.h"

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
        launcher.idleState = 0;
        launcher.sourceKind = 1;
        menu = launcher.levelMenus[1] = CreatePopupMenu();
    }

    void TearDown() override {
        FreeTable();
        LauncherTest::TearDown();
    }

    static void FreeTable() {
        if (launcher.listTable == nullptr) return;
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
        for (const auto& item : items) texts.push_back(item.text);
        return texts;
    }

    // The table's path entries 1 .. count.
    static std::vector<std::string> Paths(int count) {
        std::vector<std::string> paths;
        if (launcher.listTable == nullptr) return paths;
        for (int i = 1; i <= count; ++i) paths.push_back(launcher.listTable[i]);
        return paths;
    }

    static long TableEntries() {
        return launcher.listTable ? standin::GlobalBlockSize(launcher.listTable) / long(sizeof(char*)) : -1;
    }

    static bool IsEmptyList(const std::vector<standin::MenuItemView>& items) {
        return items.size() == 1 && items[0].text == kEmptyList && items[0].id == kIdInformation &&
               (items[0].flags & MF_GRAYED) != 0 && items[0].subMenu == nullptr;
    }

    static std::vector<int> BreakPositions(const std::vector<standin::MenuItemView>& items) {
        std::vector<int> positions;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].flags & MF_MENUBARBREAK) positions.push_back(static_cast<int>(i));
        return positions;
    }
};

TEST_F(ListFileTest, NamesBesideTheExecutable) {
    struct Row {
        const char* name;
        const char* module;
        UINT_PTR target;
        bool combo;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"help file", kModule, 0, false, "D:\\Tools\\Launcher.HLP"},
        {"favourites list", kModule, 1, false, kFavourites},
        {"program list", kModule, 1, true, kProgramList},
        {"two-byte base name", "C:\\ab.exe", 1, false, "C:\\VF.TXT"},
        // A base name shorter than the two letters keeps its byte and stays beside the executable.
        {"one-byte base name", "C:\\T\\a.exe", 1, false, "C:\\T\\aVF.TXT"},
        {"one-byte base name, help", "C:\\T\\a.exe", 0, false, "C:\\T\\a.HLP"},
        {"no extension", "C:\\T\\launcher", 1, false, "C:\\T\\launchVF.TXT"},
        {"no extension, help", "C:\\T\\launcher", 0, false, "C:\\T\\launcher.HLP"},
        {"dot in a folder name only", "C:\\a.b\\x", 1, false, "C:\\a.b\\xVF.TXT"},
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

TEST_F(ListFileTest, TheExampleList) {
    standin::AddFolder("C:\\Windows");
    standin::AddFolder("D:\\Data");
    standin::AddFile("C:\\Notes\\todo.txt");
    auto items = Build("*System\r\nC:\\Windows\r\nd:\\Data\\\r\n\\\\server\\share\r\n*Notes\r\nC:\\Notes\\todo.txt\r\n");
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
        {"a byte-order mark belongs to the first line", "\xef\xbb\xbf" "C:\\Tools\n", {}, {}},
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
        {kIdListItemBase + 0, nullptr},        // A: is never touched: a plain item
        {0, launcher.levelMenus[3]},           // a network path, without a test
        {kIdListItemBase + 2, nullptr},        // an existing file
        {kIdListItemBase + 3, nullptr},        // another first byte: a plain item (E: was skipped)
        {0, launcher.levelMenus[2]},           // a folder with its trailing separator cut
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
    EXPECT_EQ(static_cast<char>('1' & ~0x20), launcher.listTable[4][0]);
}

// A list line is code-page-932 text: it can name an entry whose name the code page cannot spell
// only through the entry's short name; the system's spelling of it is a missing path, left out with
// its caption as every missing path is.
TEST_F(ListFileTest, LinesSpellingNamesTheCodePageLacksAreMissingPaths) {
    standin::AddFolder("C:\\Wide");
    standin::AddUnicodeFile("C:\\Wide", "caf\xC3\xA9.txt", "CAFE~1.TXT");          // spelled cafe.txt
    standin::AddUnicodeFolder("C:\\Wide", "\xED\x95\x9C\xEA\xB8\x80", "D55C~1");  // spelled ??
    auto items = Build("*spelled\nC:\\Wide\\cafe.txt\n*with a question mark\nC:\\Wide\\??\n"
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
    EXPECT_EQ(launcher.levelMenus[4], items[1].subMenu);  // trailing separator cut
    EXPECT_EQ("\\\\s\\a\\b", std::string(launcher.listTable[2]));
    // A lone lead byte at the end of a line: the walk stops at its terminator and never counts
    // the separators of the next line.
    EXPECT_EQ(launcher.levelMenus[4], items[2].subMenu);
    EXPECT_EQ(launcher.levelMenus[6], items[3].subMenu);
    EXPECT_EQ("\\\\t\\b\\c\\d\\e", std::string(launcher.listTable[4]));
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
    };
    const std::vector<Row> rows = {
        {"25 items at the root", 25, true, {10, 20}},
        {"29 items at the root: the last starts a column", 29, true, {10, 20, 28}},
        {"30 items at the root", 30, true, {10, 20, 29}},
        {"28 items at the root", 28, true, {10, 20}},
        {"29 items as a sub-menu", 29, false, {10, 20}},
        {"one item at the root of one-row columns", 1, true, {0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        launcher.rowsPerColumn = row.items == 1 ? 1 : 10;
        launcher.idleState = row.root ? -1 : 0;
        std::string text;
        for (int i = 0; i < row.items; ++i) text += "\\\\srv\\s" + std::to_string(i) + "\n";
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
    launcher.idleState = -1;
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
    launcher.sourceKind = 127;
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
    while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
    Build("\\\\c\\d\n\\\\e\\f\n");
    EXPECT_EQ((std::vector<std::string>{"\\\\c\\d", "\\\\e\\f"}), Paths(2));
    EXPECT_EQ(2, standin::LiveGlobalBlocks());
}

TEST_F(ListFileTest, FileThatCannotBeOpenedKeepsTheOldTable) {
    Build("\\\\a\\b\n");
    char** first = launcher.listTable;
    while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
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
    HWND combo = standin::CreateNativeWindow("ComboBox", [&](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        if (message == CB_ADDSTRING) added.push_back(reinterpret_cast<const char*>(lParam));
        return 0;
    });
    standin::AddFile(kProgramList, "notepad\r\n\r\n*x");
    char** table = launcher.listTable;
    EXPECT_NE(nullptr, LoadListFile(4, combo));
    EXPECT_EQ((std::vector<std::string>{"notepad", "", "*x"}), added);
    EXPECT_EQ(0, standin::LiveGlobalBlocks());
    EXPECT_EQ(table, launcher.listTable);

    added.clear();
    standin::RemovePath(kProgramList);
    EXPECT_NE(nullptr, LoadListFile(4, combo));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(standin::Exists(kProgramList));
}

TEST_F(ListFileTest, AtMost512Items) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "\\\\srv\\s" + std::to_string(i) + "\n";
    text += "A:\\plain\n";
    auto items = Build(text);
    ASSERT_EQ(512u, items.size());
    EXPECT_EQ("\\\\srv\\s511", items.back().text);
    EXPECT_EQ("\\\\srv\\s511", std::string(launcher.listTable[512]));
    EXPECT_LE(TableEntries(), 513);
    // Plain items stop at the last list id.
    text.clear();
    for (int i = 0; i < 520; ++i) text += "A:\\p" + std::to_string(i) + "\n";
    FreeTable();
    while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
    items = Build(text);
    ASSERT_EQ(512u, items.size());
    EXPECT_EQ(static_cast<UINT_PTR>(kIdListItemLast), items.back().id);
}

TEST_F(ListFileTest, FolderDeeperThanTheLastLevelIsAPlainItem) {
    std::string level31 = "\\\\s";  // one separator per component after the first byte
    for (int i = 0; i < 29; ++i) level31 += "\\c";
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
    std::string fits = "\\\\" + std::string(258, 'f');      // 260 bytes
    std::string tooLong = "\\\\" + std::string(259, 't');   // 261 bytes
    std::string cutToFit = tooLong.substr(0, 260) + "\\";   // 261 with the separator that is cut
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

TEST_F(ListFileTest, ShortReadUsesOnlyTheBytesRead) {
    standin::AddFile(kFavourites, "\\\\a\\first\n\\\\a\\second\n");
    standin::SetShortRead(kFavourites, 12);  // "\\a\first\n\\"
    EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
    EXPECT_EQ((std::vector<std::string>{"\\\\a\\first"}), Captions(standin::MenuItems(menu)));
}

TEST_F(ListFileTest, AnyBytesStayInsideTheBlock) {
    struct Row {
        const char* name;
        std::string text;
    };
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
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

}  // namespace
