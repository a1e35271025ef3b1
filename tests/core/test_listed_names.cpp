// Names that code page 932 cannot spell, through whole sessions of the program: the menu lists
// them as the system spells them, and every kind of pick uses a path that names the very entry (its
// short name where the spelling leads elsewhere), or is refused when no path can.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/listed_names.h"
#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::HoverText;
using standin::MenuStep;

// UTF-8 names and the spellings the ANSI functions give them.
const char* const kHanguk = "\xED\x95\x9C\xEA\xB5\xAD.txt";  // 한국.txt: "??.txt"
const char* const kJunguk = "\xEC\xA4\x91\xEA\xB5\xAD.txt";  // 중국.txt: "??.txt" too
const char* const kHangul = "\xED\x95\x9C\xEA\xB8\x80";      // 한글 (a folder): "??"
const char* const kSeoul = "\xEC\x84\x9C\xEC\x9A\xB8";       // 서울 (a folder): "??"
const char* const kCafe = "caf\xC3\xA9.txt";                 // café.txt: "cafe.txt"
const char* const kNihon = "\xE6\x97\xA5\xE6\x9C\xAC.txt";   // 日本.txt: spelled back
const char* const kNihonAnsi = "\x93\xFA\x96\x7B.txt";

class ListedNameTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::AddFile("C:\\Tools\\CascaPG.TXT", "notepad\r\n");
        standin::SetNetworkAvailable(false);
        // C:\Docs: files only. "??.txt" (한국.txt, short name 8CFE~1.TXT) sorts first.
        standin::AddFolder("C:\\Docs");
        standin::AddUnicodeFile("C:\\Docs", kHanguk, "8CFE~1.TXT", "hanguk");
        standin::AddFile("C:\\Docs\\a.txt");
        // C:\Data: the folder 한글 (short name D55C~1) holding b.txt, café.txt (CAFE~1.TXT) and
        // the folder 서울 (C11C~1) with c.txt; and the file x.txt beside it.
        standin::AddFolder("C:\\Data");
        standin::AddUnicodeFolder("C:\\Data", kHangul, "D55C~1");
        standin::AddFile("C:\\Data\\D55C~1\\b.txt");
        standin::AddUnicodeFile("C:\\Data\\D55C~1", kCafe, "CAFE~1.TXT");
        standin::AddUnicodeFolder("C:\\Data\\D55C~1", kSeoul, "C11C~1");
        standin::AddFile("C:\\Data\\D55C~1\\C11C~1\\c.txt");
        standin::AddFile("C:\\Data\\x.txt");
    }

    static void HoldDuringPick(const std::vector<int>& keys) {
        for (int vk : keys) {
            standin::HoldKey(vk, standin::Now(), standin::Now() + 2000);
        }
    }
};

// Each kind of pick of a file and of a folder whose names the code page cannot spell.
TEST_F(ListedNameTest, EveryKindOfPickUsesThePathThatNamesTheEntry) {
    const std::string filesItem = FilesItemText(2);  // the files item of 한글
    struct Row {
        const char* name;
        const char* root;
        std::vector<MenuStep> steps;
        std::vector<int> keys;  // held during the pick
        std::vector<standin::DialogStep> dialog;
        std::vector<std::string> launches;
        std::string clipboard;
    };
    const std::vector<MenuStep> intoHangul = {HoverText("??")};
    const std::vector<MenuStep> intoHangulFiles = {HoverText("??"), HoverText(filesItem.c_str())};
    const Row rows[] = {
        {"a file opened in its folder",
         "C:\\Docs",
         Click({}, "??.txt"),
         {},
         {},
         {"ExA C:\\Docs\\8CFE~1.TXT () in C:\\Docs"},
         ""},
        {"a file shown selected (Ctrl)",
         "C:\\Docs",
         Click({}, "??.txt"),
         {VK_CONTROL},
         {},
         {"A EXPLORER (/SELECT,C:\\Docs\\8CFE~1.TXT)"},
         ""},
        {"a file given to Open With (F4)",
         "C:\\Docs",
         Click({}, "??.txt"),
         {VK_F4},
         {},
         {"ExA rundll32 (shell32,OpenAs_RunDLL C:\\Docs\\8CFE~1.TXT) in C:\\Docs"},
         ""},
        {"a file opened with a program typed into the dialog (F2)",
         "C:\\Docs",
         Click({}, "??.txt"),
         {VK_F2},
         {standin::Type("notepad"), standin::PressOk()},
         {"ExA notepad (C:\\Docs\\8CFE~1.TXT) in C:\\Docs"},
         ""},
        {"a file copied (Shift)", "C:\\Docs", Click({}, "??.txt"), {VK_SHIFT}, {}, {}, "C:\\Docs\\8CFE~1.TXT"},
        {"a file queued with the right button, then another picked",
         "C:\\Docs",
         {HoverText("??.txt"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("a.txt"), ButtonDown(VK_LBUTTON),
          ButtonUp(VK_LBUTTON)},
         {},
         {},
         {"ExA C:\\Docs\\8CFE~1.TXT () in C:\\Docs", "ExA C:\\Docs\\a.txt () in C:\\Docs"},
         ""},
        {"a folder opened in Explorer", "C:\\Data", Click({}, "??"), {}, {}, {"A EXPLORER (C:\\Data\\D55C~1)"}, ""},
        {"a folder opened with its tree (F3)",
         "C:\\Data",
         Click({}, "??"),
         {VK_F3},
         {},
         {"A EXPLORER (/E, C:\\Data\\D55C~1)"},
         ""},
        {"a folder given to Open With (F4)",
         "C:\\Data",
         Click({}, "??"),
         {VK_F4},
         {},
         {"ExA rundll32 (shell32,OpenAs_RunDLL C:\\Data\\D55C~1) in C:\\Data"},
         ""},
        {"a folder and every folder below it (Ctrl): the tree walk",
         "C:\\Data",
         Click({}, "??"),
         {VK_CONTROL},
         {},
         {"A EXPLORER (C:\\Data\\D55C~1)", "A EXPLORER (C:\\Data\\D55C~1\\C11C~1)"},
         ""},
        {"a folder and everything below it copied (Shift and Ctrl)",
         "C:\\Data",
         Click({}, "??"),
         {VK_SHIFT, VK_CONTROL},
         {},
         {},
         "C:\\Data\\D55C~1\r\nC:\\Data\\D55C~1\\b.txt\r\nC:\\Data\\D55C~1\\CAFE~1.TXT\r\nC:\\Data\\D55C~1\\C11C~1\r\n"
         "C:\\Data\\D55C~1\\C11C~1\\c.txt"},
        {"a file in a folder on the way",
         "C:\\Data",
         Click(intoHangulFiles, "cafe.txt"),
         {},
         {},
         {"ExA C:\\Data\\D55C~1\\CAFE~1.TXT () in C:\\Data\\D55C~1"},
         ""},
        {"a file that leads back, in a folder on the way",
         "C:\\Data",
         Click(intoHangulFiles, "b.txt"),
         {VK_SHIFT},
         {},
         {},
         "C:\\Data\\D55C~1\\b.txt"},
        {"a folder in a folder on the way",
         "C:\\Data",
         Click(intoHangul, "??"),
         {},
         {},
         {"A EXPLORER (C:\\Data\\D55C~1\\C11C~1)"},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::ScriptMenu(row.steps);
        if (!row.dialog.empty()) {
            standin::ScriptDialog(row.dialog);
        }
        // The keys go down just before the last press of the script (100 ms per step).
        const DWORD press = standin::Now() + 100 * static_cast<DWORD>(row.steps.size() - 1) - 50;
        for (int vk : row.keys) {
            standin::HoldKey(vk, press, press + 150);
        }

        EXPECT_EQ(RunLauncher(nullptr, row.root), 0u);
        EXPECT_EQ(row.launches, LaunchLines());
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        // The dialog shows the path it will hand on.
        if (!row.dialog.empty()) {
            ASSERT_EQ(1u, standin::Dialogs().size());
            EXPECT_EQ("C:\\Docs\\8CFE~1.TXT", standin::Dialogs()[0].label);
        }
        const auto& beeps = standin::Beeps();
        EXPECT_EQ(beeps.end(), std::find(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION)) << "no pick was refused";
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
}

// Where no path can name the entry, its pick beeps and nothing is launched or copied; names that
// lead back are used as the system spells them, whether they have a short name or not.
TEST_F(ListedNameTest, AnEntryNoPathCanNameIsNeverLaunchedAndNamesThatWorkStayAsTheyAre) {
    const std::string none = FilesItemText(0);
    struct Row {
        const char* name;
        void (*setUp)();
        std::vector<MenuStep> steps;
        bool shift;
        std::vector<std::string> launches;
        std::string clipboard;
        bool beep;
    };
    const Row rows[] = {
        {"a file without a short name beeps",
         [] {
             standin::AddUnicodeFile("C:\\Case", kHanguk, "");
             standin::AddFile("C:\\Case\\z.txt");
         },
         Click({}, "??.txt"),
         false,
         {},
         "",
         true},
        {"two files with one spelling: neither can be told from the other",
         [] {
             standin::AddUnicodeFile("C:\\Case", kHanguk, "8CFE~1.TXT");
             standin::AddUnicodeFile("C:\\Case", kJunguk, "C911~1.TXT");
         },
         Click({}, "??.txt"),
         false,
         {},
         "",
         true},
        {"a look-alike spelled as its neighbour is: neither item can be told from the other",
         [] {
             standin::AddUnicodeFile("C:\\Case", kCafe, "CAFE~1.TXT");
             standin::AddFile("C:\\Case\\cafe.txt");
         },
         Click({}, "cafe.txt"),
         true,
         {},
         "",
         true},
        {"a look-alike spelled as a folder: the file's short name",
         [] {
             standin::AddFolder("C:\\Case\\cafe.txt");
             standin::AddUnicodeFile("C:\\Case", kCafe, "CAFE~1.TXT");
         },
         Click({HoverText(FilesItemText(1).c_str())}, "cafe.txt"),
         false,
         {"ExA C:\\Case\\CAFE~1.TXT () in C:\\Case"},
         "",
         false},
        {"a folder without a short name is grayed and its pick beeps",
         [] {
             standin::AddUnicodeFolder("C:\\Case", kHangul, "");
             standin::AddFile("C:\\Case\\z.txt");
         },
         Click({}, "??"),
         false,
         {},
         "",
         true},
        {"a name that leads back keeps its spelling, short name or not",
         [] {
             standin::AddUnicodeFile("C:\\Case", kNihon, "5CA8~1.TXT");
             standin::AddFile("C:\\Case\\z.txt");
         },
         Click({}, kNihonAnsi),
         false,
         {std::string("ExA C:\\Case\\") + kNihonAnsi + " () in C:\\Case"},
         "",
         false},
        {"an ASCII long name keeps its spelling",
         [] {
             standin::AddUnicodeFile("C:\\Case", "Long name.txt", "LONGNA~1.TXT");
             standin::AddFile("C:\\Case\\z.txt");
         },
         Click({}, "Long name.txt"),
         true,
         {},
         "C:\\Case\\Long name.txt",
         false},
        {"the tree walk: names that lead back stay, an entry without any usable name is left out",
         [] {
             standin::AddFolder("C:\\Case\\Tree");
             standin::AddUnicodeFile("C:\\Case\\Tree", kNihon, "5CA8~1.TXT");
             standin::AddUnicodeFile("C:\\Case\\Tree", kHanguk, "");
             standin::AddUnicodeFolder("C:\\Case\\Tree", kHangul, "");
             standin::AddUnicodeFile("C:\\Case\\Tree", "Long name.txt", "LONGNA~1.TXT");
             standin::AddUnicodeFolder("C:\\Case\\Tree", kSeoul, "C11C~1");
             // A look-alike spelled as its neighbour is: the neighbour keeps its name, the
             // look-alike takes its short name.
             standin::AddFile("C:\\Case\\Tree\\cafe.txt");
             standin::AddUnicodeFile("C:\\Case\\Tree", kCafe, "CAFE~1.TXT");
             // No path spells a name made only of dots or blanks (a share of another system can hold
             // them): each is named by its short name.
             standin::AddUnicodeFile("C:\\Case\\Tree", "...", "DOTS~1");
             standin::AddUnicodeFile("C:\\Case\\Tree", " ", "BLANK~1");
             standin::AddFile("C:\\Case\\z.txt");
         },
         Click({}, "Tree"),
         true,
         {},
         std::string("C:\\Case\\Tree\r\nC:\\Case\\Tree\\") + kNihonAnsi +
             "\r\nC:\\Case\\Tree\\Long name.txt\r\nC:\\Case\\Tree\\C11C~1\r\nC:\\Case\\Tree\\cafe.txt"
             "\r\nC:\\Case\\Tree\\CAFE~1.TXT\r\nC:\\Case\\Tree\\DOTS~1"
             "\r\nC:\\Case\\Tree\\BLANK~1",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::AddFolder("C:\\Case");
        row.setUp();
        standin::ScriptMenu(row.steps);
        const DWORD press = standin::Now() + 100 * static_cast<DWORD>(row.steps.size() - 1) - 50;
        // The tree rows hold Ctrl as well: the copy of the folder and everything below it.
        if (row.shift) {
            standin::HoldKey(VK_SHIFT, press, press + 150);
        }
        if (row.shift && std::string(row.name).find("tree walk") != std::string::npos) {
            standin::HoldKey(VK_CONTROL, press, press + 150);
        }

        EXPECT_EQ(RunLauncher(nullptr, "C:\\Case"), 0u);
        EXPECT_EQ(row.launches, LaunchLines());
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        const auto& beeps = standin::Beeps();
        EXPECT_EQ(row.beep, std::find(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION) != beeps.end());
    }
}

// A short name is taken only where the path it makes can be used; the text is left as it was otherwise.
TEST_F(ListedNameTest, AShortNameIsTakenOnlyWhereThePathHoldsIt) {
    struct Row {
        const char* name;
        size_t offset;  // where the spelling "??" begins in path
        const char* shortName;
        bool taken;
    };
    const Row rows[] = {
        {"the short name ends at byte 259", 253, "D55C~1", true},
        // 260 bytes fit path's text, but no file function takes a path of MAX_PATH bytes.
        {"the short name would end at byte 260", 254, "D55C~1", false},
        {"the short name would end at byte 261: past path's text", 255, "D55C~1", false},
        {"a 12-byte short name would end past path's buffer", 257, "ABCDEFGH.TXT", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // C:\d...d\e...e\ with names of at most 255 bytes, then the spelling of 한글.
        const std::string folder = "C:\\" + std::string(100, 'd') + "\\" + std::string(row.offset - 105, 'e');
        standin::AddFolder(folder.c_str());
        standin::AddUnicodeFolder(folder.c_str(), kHangul, row.shortName);
        const std::string spelled = folder + "\\??";
        ASSERT_EQ(row.offset + 2, spelled.size());
        std::memcpy(launcher.path, spelled.c_str(), spelled.size() + 1);
        std::memset(launcher.path + spelled.size() + 1, '#', kPathSize - spelled.size() - 1);

        EXPECT_EQ(row.taken ? 1 : 0, UseListedName(launcher.path, launcher.path + row.offset, nullptr, kNameOfFolder));
        EXPECT_EQ(row.taken ? folder + "\\" + row.shortName : spelled, std::string(launcher.path));
        EXPECT_EQ('#', launcher.path[kPathSize - 1]) << "nothing written past the pattern's bytes";
        standin::RemovePath(folder.c_str());
    }
}

// A file whose spelling is the very name of a folder beside it ("cafe": café, CAFE~1, and the
// folder cafe), listed before or after the folder: a pick of the file takes the file's short name
// and never the folder; a pick of the folder keeps its name; where the kind is not known (the
// deepest level) the two items cannot be told apart.
TEST_F(ListedNameTest, AFileSpelledAsAFolderBesideItNeverNamesTheFolder) {
    const char* const cafe = "caf\xC3\xA9";
    struct Row {
        const char* name;
        bool fileFirst;  // listed before the folder
        const char* fileShortName;
        DWORD kind;
        int used;
        const char* path;
    };
    const Row rows[] = {
        {"the file, listed first", true, "CAFE~1", kNameOfFile, 1, "C:\\Twin\\CAFE~1"},
        {"the file, listed after the folder", false, "CAFE~1", kNameOfFile, 1, "C:\\Twin\\CAFE~1"},
        {"the folder", true, "CAFE~1", kNameOfFolder, 1, "C:\\Twin\\cafe"},
        {"the file without a short name: refused", true, "", kNameOfFile, 0, "C:\\Twin\\cafe"},
        {"either kind: refused", false, "CAFE~1", kNameOfEither, 0, "C:\\Twin\\cafe"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::AddFolder("C:\\Twin");
        if (row.fileFirst) {
            standin::AddUnicodeFile("C:\\Twin", cafe, row.fileShortName);
        }
        standin::AddFolder("C:\\Twin\\cafe");
        if (!row.fileFirst) {
            standin::AddUnicodeFile("C:\\Twin", cafe, row.fileShortName);
        }
        std::strcpy(launcher.path, "C:\\Twin\\cafe");
        EXPECT_EQ(row.used, UseListedName(launcher.path, launcher.path + 8, nullptr, row.kind));
        EXPECT_STREQ(row.path, launcher.path);
        standin::RemovePath("C:\\Twin");
    }
}

// A file item whose entry another program has replaced by a folder of its name: since the
// menu's fill (which found every spelling alone), or between the listing at the pick and its last
// lookup. The pick is refused, and the folder is never named; the same name still there as its
// kind is taken.
TEST_F(ListedNameTest, AFileReplacedByAFolderOfItsNameIsNeverTakenForIt) {
    struct Row {
        const char* name;
        bool plainMenu;         // the fill found every spelling alone
        bool folderNow;         // C:\Twin\cafe is a folder when the pick comes (else a file)
        bool gone;              // nothing is there
        bool replacedAtLookUp;  // the file becomes a folder at the pick's lookup of its path
        DWORD kind;
        int used;
        bool foreignMenu = false;  // the pick's menu is none of the level menus
    };
    const Row rows[] = {
        {"a file, a plain menu", true, false, false, false, kNameOfFile, 1},
        // A menu the fill did not make could hold anything: its folder is listed (every level is
        // searched for it, none past the last).
        {"replaced at the pick's lookup, a menu no fill made", true, false, false, true, kNameOfFile, 0, true},
        {"a folder picked as a folder, a plain menu", true, true, false, false, kNameOfFolder, 1},
        {"replaced since the fill, a plain menu", true, true, false, false, kNameOfFile, 0},
        {"replaced since the fill, a menu of shared spellings", false, true, false, false, kNameOfFile, 0},
        {"replaced at the pick's lookup", false, false, false, true, kNameOfFile, 0},
        // A path gone is handed on as it is: the caller reports it missing.
        {"gone since the fill, a menu of shared spellings", false, false, true, false, kNameOfFile, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::AddFolder("C:\\Twin");
        standin::AddFile("C:\\Twin\\z.txt");
        if (row.folderNow) {
            standin::AddFolder("C:\\Twin\\cafe");
        } else if (!row.gone) {
            standin::AddFile("C:\\Twin\\cafe");
        }
        if (row.replacedAtLookUp) {
            standin::OnFindFirstFile([](const char* pattern) {
                if (std::string(pattern) == "C:\\Twin\\cafe") {
                    standin::RemovePath("C:\\Twin\\cafe");
                    standin::AddFolder("C:\\Twin\\cafe");
                }
            });
        }
        launcher.levelMenus[2] = CreatePopupMenu();
        launcher.sharedSpellingLevels = row.plainMenu ? 0u : 1u << 2;
        std::strcpy(launcher.path, "C:\\Twin\\cafe");
        HMENU menu = row.foreignMenu ? CreatePopupMenu() : launcher.levelMenus[2];
        EXPECT_EQ(row.used, UseListedName(launcher.path, launcher.path + 8, menu, row.kind));
        EXPECT_STREQ("C:\\Twin\\cafe", launcher.path);
        standin::OnFindFirstFile({});
    }
}

// The walk writes a short name only into the room it is given.
TEST_F(ListedNameTest, TheWalkWritesAShortNameOnlyIntoItsRoom) {
    char text[32] = "C:\\Data\\";
    char* at = text + 8;
    std::memset(at, '#', sizeof text - 8);
    EXPECT_EQ(nullptr, SpellUnjudgedEntry("??", "D55C~1", at, 6)) << "six bytes cannot hold D55C~1 and its terminator";
    EXPECT_EQ('#', at[0]);
    EXPECT_EQ(at, SpellUnjudgedEntry("??", "D55C~1", at, 7));
    EXPECT_STREQ("C:\\Data\\D55C~1", text);
    // No short name: a spelling with '?' names nothing; one without is taken as it is.
    const char* plain = "Plain";
    EXPECT_EQ(nullptr, SpellUnjudgedEntry("??", "", at, 7));
    EXPECT_EQ(plain, SpellUnjudgedEntry(plain, "", at, 7));
}

// A look-alike beside the entry its spelling reaches: "cafe.cto" (café.cto, short name CAFE~1.CTO)
// and CAFE.cto. A path is looked up case-insensitively, so the spelling would open the neighbour;
// every kind of use takes the look-alike's short name, wherever the neighbour is listed.
TEST_F(ListedNameTest, ALookAlikeNeverOpensTheNeighbourItsSpellingReaches) {
    const char* const cafeFile = "caf\xC3\xA9.cto";
    const char* const cafeFolder = "caf\xC3\xA9";
    struct Row {
        const char* name;
        void (*setUp)(const char* file, const char* folder);
        std::vector<MenuStep> steps;
        bool shift;
        std::vector<std::string> launches;
        std::string clipboard;
        bool beep;
    };
    const Row rows[] = {
        {"the look-alike opened: its short name",
         [](const char* f, const char*) {
             standin::AddUnicodeFile("C:\\Look", f, "CAFE~1.CTO");
             standin::AddFile("C:\\Look\\CAFE.cto");
         },
         Click({}, "cafe.cto"),
         false,
         {"ExA C:\\Look\\CAFE~1.CTO () in C:\\Look"},
         "",
         false},
        {"the look-alike copied: its short name",
         [](const char* f, const char*) {
             standin::AddFile("C:\\Look\\CAFE.cto");
             standin::AddUnicodeFile("C:\\Look", f, "CAFE~1.CTO");
         },
         Click({}, "cafe.cto"),
         true,
         {},
         "C:\\Look\\CAFE~1.CTO",
         false},
        {"the neighbour keeps its own name",
         [](const char* f, const char*) {
             standin::AddUnicodeFile("C:\\Look", f, "CAFE~1.CTO");
             standin::AddFile("C:\\Look\\CAFE.cto");
         },
         Click({}, "CAFE.cto"),
         true,
         {},
         "C:\\Look\\CAFE.cto",
         false},
        {"the neighbour left out by the entry limit still counts",
         [](const char* f, const char*) {
             standin::AddUnicodeFile("C:\\Look", f, "CAFE~1.CTO");
             for (int i = 0; i < 60; ++i) {
                 standin::AddFile(("C:\\Look\\f" + std::to_string(100 + i) + ".txt").c_str());
             }
             standin::AddFile("C:\\Look\\CAFE.cto");
         },
         Click({}, "cafe.cto"),
         true,
         {},
         "C:\\Look\\CAFE~1.CTO",
         false},
        {"a volume without short names: the pick is refused",
         [](const char* f, const char*) {
             standin::AddUnicodeFile("C:\\Look", f, "");
             standin::AddFile("C:\\Look\\CAFE.cto");
         },
         Click({}, "cafe.cto"),
         true,
         {},
         "",
         true},
        {"a folder look-alike opens its own sub-menu, and a file there is its own",
         [](const char*, const char* d) {
             standin::AddFolder("C:\\Look\\CAFE");
             standin::AddFile("C:\\Look\\CAFE\\neighbour.txt");
             standin::AddUnicodeFolder("C:\\Look", d, "CAFE~1");
             standin::AddFile("C:\\Look\\CAFE~1\\own.txt");
         },
         Click({HoverText("cafe")}, "own.txt"),
         true,
         {},
         "C:\\Look\\CAFE~1\\own.txt",
         false},
        {"a folder look-alike opened in Explorer",
         [](const char*, const char* d) {
             standin::AddUnicodeFolder("C:\\Look", d, "CAFE~1");
             standin::AddFolder("C:\\Look\\CAFE");
         },
         Click({}, "cafe"),
         false,
         {"A EXPLORER (C:\\Look\\CAFE~1)"},
         "",
         false},
        {"a look-alike queued with the right button, then another picked",
         [](const char* f, const char*) {
             standin::AddUnicodeFile("C:\\Look", f, "CAFE~1.CTO");
             standin::AddFile("C:\\Look\\CAFE.cto");
         },
         {HoverText("cafe.cto"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON), HoverText("CAFE.cto"),
          ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         false,
         {"ExA C:\\Look\\CAFE~1.CTO () in C:\\Look", "ExA C:\\Look\\CAFE.cto () in C:\\Look"},
         "",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::AddFolder("C:\\Look");
        row.setUp(cafeFile, cafeFolder);
        standin::ScriptMenu(row.steps);
        const DWORD press = standin::Now() + 100 * static_cast<DWORD>(row.steps.size() - 1) - 50;
        if (row.shift) {
            standin::HoldKey(VK_SHIFT, press, press + 150);
        }

        EXPECT_EQ(RunLauncher(nullptr, "C:\\Look"), 0u);
        EXPECT_EQ(row.launches, LaunchLines());
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        const auto& beeps = standin::Beeps();
        EXPECT_EQ(row.beep, std::find(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION) != beeps.end());
        if (!row.beep) {
            EXPECT_FALSE(standin::LastLoopRanOutOfScript());  // a refused pick keeps the menu up
        }
    }
}

// A folder of plain names pays nothing at a pick: its fill found no two spellings alike, and the
// pick looks up its own path once, with no listing of the folder. At the root as in a sub-menu, a
// name stays as written, an 8.3 name in mixed case too.
TEST_F(ListedNameTest, APickInAFolderOfPlainNamesListsNothingMore) {
    struct Row {
        const char* name;
        const char* folder;  // listed as the root
        std::vector<MenuStep> steps;
        const char* clipboard;
        int listings;  // of the root's folder: its fill's, and its files item's
    };
    const Row rows[] = {
        {"a file in a sub-menu", "C:\\Plain", Click({HoverText("Sub")}, "in.txt"), "C:\\Plain\\Sub\\in.txt", 1},
        {"a file of the root, 8.3 in mixed case", "C:\\Flat", Click({}, "ReadMe.txt"), "C:\\Flat\\ReadMe.txt", 1},
        {"a file of a drive's root, 8.3 in mixed case", "C:\\",
         Click({HoverText(FilesItemText(1).c_str())}, "ReadMe.txt"), "C:\\ReadMe.txt", 2},
        {"a file of a drive's root of files, 8.3 in mixed case", "D:\\", Click({}, "ReadMe.txt"), "D:\\ReadMe.txt", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::AddFolder("C:\\Plain");
        standin::AddFolder("C:\\Flat");
        for (int i = 0; i < 60; ++i) {
            standin::AddFile(("C:\\Plain\\f" + std::to_string(100 + i) + ".txt").c_str());
            standin::AddFile(("C:\\Flat\\f" + std::to_string(100 + i) + ".txt").c_str());
        }
        standin::AddFolder("C:\\Plain\\Sub");
        standin::AddFile("C:\\Plain\\Sub\\in.txt");
        standin::AddFile("C:\\Flat\\ReadMe.txt");
        standin::AddFile("C:\\ReadMe.txt");
        standin::AddDrive('D', DRIVE_FIXED, "Files");
        standin::AddFile("D:\\ReadMe.txt");
        standin::AddFile("D:\\z.txt");
        const std::string folder = row.folder;
        const std::string pattern = folder + (folder.back() == '\\' ? "*" : "\\*");
        int listings = 0;
        standin::OnFindFirstFile([&listings, &pattern](const char* searched) {
            if (pattern == searched) {
                ++listings;
            }
        });
        standin::ScriptMenu(row.steps);
        const DWORD press = standin::Now() + 100 * static_cast<DWORD>(row.steps.size() - 1) - 50;
        standin::HoldKey(VK_SHIFT, press, press + 150);
        EXPECT_EQ(RunLauncher(nullptr, row.folder), 0u);
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        EXPECT_EQ(row.listings, listings) << "the pick lists " << row.folder << " no more";
        standin::OnFindFirstFile({});
    }
}

// The key that finds the spellings to compare: equal for every letter pair code page 932 holds in
// both cases (as lstrcmpiA folds them under Wine, code page 932: ASCII, full-width Latin, Greek,
// Cyrillic, the Roman numerals of the NEC and IBM rows), unequal otherwise, at each end of a range.
TEST_F(ListedNameTest, SpellingKeysFoldExactlyTheLetterPairsOfTheCodePage) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        bool same;
    };
    const Row rows[] = {
        {"ASCII a and A", "cafe.cto", "CAFE.cto", true},
        {"ASCII z and Z", "z", "Z", true},
        {"no letters: @ and `", "@", "`", false},
        {"[ is no letter", "[", "{", false},
        {"full-width a and A", "\x82\x81", "\x82\x60", true},
        {"full-width z and Z", "\x82\x9A", "\x82\x79", true},
        {"Greek alpha", "\x83\xBF", "\x83\x9F", true},
        {"Greek omega", "\x83\xD6", "\x83\xB6", true},
        {"Cyrillic a", "\x84\x70", "\x84\x40", true},
        {"Cyrillic n (before the gap at 0x847F)", "\x84\x7E", "\x84\x4E", true},
        {"Cyrillic o (after the gap)", "\x84\x80", "\x84\x4F", true},
        {"Cyrillic ya", "\x84\x91", "\x84\x60", true},
        {"small Roman one, NEC-selected row, and the NEC capital", "\xEE\xEF", "\x87\x54", true},
        {"small Roman ten, IBM row", "\xFA\x49", "\x87\x5D", true},
        {"capital Roman one, IBM row", "\xFA\x4A", "\x87\x54", true},
        {"small Roman ten, NEC-selected row", "\xEE\xF8", "\x87\x5D", true},
        {"small Roman one, IBM row", "\xFA\x40", "\x87\x54", true},
        {"capital Roman ten, IBM row", "\xFA\x53", "\x87\x5D", true},
        {"after the capital Roman numerals of the IBM row", "\xFA\x54", "\x87\x5E", false},
        {"hiragana a and katakana a", "\x82\xA0", "\x83\x41", false},
        {"a trail byte is no letter: 0x8361 and 0x8341", "\x83\x61", "\x83\x41", false},
        {"half-width katakana and full-width", "\xB1", "\x83\x41", false},
        {"different lengths", "ab", "abc", false},
        // A path drops a component's final dots and blanks.
        {"final dots and blanks", "trail. .", "TRAIL", true},
        {"a dot inside the name", "a.b", "ab", false},
        {"a blank inside the name", "a b", "ab", false},
        // The codes just outside each range are no letters of it.
        {"below full-width a", "\x82\x80", "\x82\x5F", false},
        {"above full-width z", "\x82\x9B", "\x82\x7A", false},
        {"below Greek alpha", "\x83\xBE", "\x83\x9E", false},
        {"above Greek omega", "\x83\xD7", "\x83\xB7", false},
        {"below Cyrillic a", "\x84\x6F", "\x84\x3F", false},
        {"above Cyrillic ya", "\x84\x92", "\x84\x61", false},
        {"after the small Roman numerals of the NEC-selected row", "\xEE\xF9", "\x87\x5E", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.same, SpellingKey(row.a) == SpellingKey(row.b));
    }
}

}  // namespace
