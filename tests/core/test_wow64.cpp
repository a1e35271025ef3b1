// A 32-bit program on 64-bit Windows: the menus show the system folder as Explorer shows it (not the
// SysWOW64 folder the redirector puts in its place), every pick acts on the file that was listed,
// launches through the shell name the system folder by its alias Sysnative, Explorer and the
// clipboard get the listed spelling. On 32-bit Windows nothing changes and the redirector is never
// touched. The stand-in fails any call that may load code while the redirector is off.
#include <cstring>
#include <string>
#include <vector>

#include "core/file_redirection.h"
#include "core/launcher_state.h"
#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::HoverText;
using standin::MenuStep;

const char* const kSystem = "C:\\Windows\\System32";
const char* const kAlias = "C:\\Windows\\Sysnative";

class Wow64Test : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::AddFile("C:\\Tools\\CascaPG.TXT", "notepad\r\n");
        standin::SetNetworkAvailable(false);
        // The real system folder: three files and a folder holding a file and a folder.
        standin::AddFile("C:\\Windows\\System32\\native.exe");
        standin::AddFile("C:\\Windows\\System32\\both.txt", "real");
        standin::AddFile("C:\\Windows\\System32\\x.abc");
        standin::AddFile("C:\\Windows\\System32\\Real\\inner.txt");
        standin::AddFolder("C:\\Windows\\System32\\Real\\Deeper");
        // What a 32-bit program sees there with the redirector on: two files and another folder.
        standin::AddFile("C:\\Windows\\SysWOW64\\wow.exe");
        standin::AddFile("C:\\Windows\\SysWOW64\\both.txt", "copy");
        standin::AddFile("C:\\Windows\\SysWOW64\\Copy\\copy.txt");
        standin::FailLaunchesOf(".abc");
    }
};

// Every kind of pick in the system folder, on a 64-bit machine and on a 32-bit one.
TEST_F(Wow64Test, EveryPickActsOnTheListedFile) {
    const std::string files = FilesItemText(3);  // native.exe, both.txt, x.abc: the real folder's
    const std::string systemFiles = FilesItemText(3);
    const std::string s = kSystem;
    const std::string a = kAlias;
    struct Row {
        const char* name;
        bool wow64;
        const char* root;
        std::vector<MenuStep> steps;
        std::vector<int> keys;  // held during the last press
        std::vector<standin::DialogStep> dialog;
        std::vector<std::string> launches;
        std::string clipboard;
    };
    const Row rows[] = {
        {"a program only the real folder holds starts by the alias",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {},
         {},
         {"ExA " + a + "\\native.exe () in " + a},
         ""},
        {"Ctrl: Explorer selects it by the listed name",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {VK_CONTROL},
         {},
         {"A EXPLORER (/SELECT," + s + "\\native.exe)"},
         ""},
        {"Shift: the listed name is copied",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {VK_SHIFT},
         {},
         {},
         s + "\\native.exe"},
        {"Shift and Ctrl: copied and shown selected",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {VK_SHIFT, VK_CONTROL},
         {},
         {"A EXPLORER (/SELECT," + s + "\\native.exe)"},
         s + "\\native.exe"},
        {"F4: Open With gets the alias",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {VK_F4},
         {},
         {"ExA rundll32 (shell32,OpenAs_RunDLL " + a + "\\native.exe) in " + a},
         ""},
        {"F2: a typed command line with the document by the alias",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "both.txt"),
         {VK_F2},
         {standin::Type("notepad;/p ;"), standin::PressOk()},
         {"ExA notepad (/p " + a + "\\both.txt) in " + a},
         ""},
        {"F2: a program with typed parameters",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {VK_F2},
         {standin::Type("/x"), standin::PressOk()},
         {"ExA " + a + "\\native.exe (/x) in " + a},
         ""},
        {"no program for it: the alias, then Explorer by the listed name",
         true,
         kSystem,
         Click({HoverText(files.c_str())}, "x.abc"),
         {},
         {},
         {"ExA " + a + "\\x.abc () in " + a, "A EXPLORER (/SELECT," + s + "\\x.abc)"},
         ""},
        {"a queued pick and the current one",
         true,
         kSystem,
         {HoverText(files.c_str()), HoverText("native.exe"), ButtonDown(VK_RBUTTON), ButtonUp(VK_RBUTTON),
          HoverText("both.txt"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {},
         {},
         {"ExA " + a + "\\native.exe () in " + a, "ExA " + a + "\\both.txt () in " + a},
         ""},
        {"a folder only the real folder holds opens in Explorer",
         true,
         kSystem,
         Click({}, "Real"),
         {},
         {},
         {"A EXPLORER (" + s + "\\Real)"},
         ""},
        {"F3: with its tree", true, kSystem, Click({}, "Real"), {VK_F3}, {}, {"A EXPLORER (/E, " + s + "\\Real)"}, ""},
        {"Ctrl: the tree walk opens every real folder below it",
         true,
         kSystem,
         Click({}, "Real"),
         {VK_CONTROL},
         {},
         {"A EXPLORER (" + s + "\\Real)", "A EXPLORER (" + s + "\\Real\\Deeper)"},
         ""},
        {"Shift and Ctrl: the tree copy lists the real folder",
         true,
         kSystem,
         Click({}, "Real"),
         {VK_SHIFT, VK_CONTROL},
         {},
         {},
         s + "\\Real\r\n" + s + "\\Real\\inner.txt\r\n" + s + "\\Real\\Deeper"},
        {"the sub-menu of the system folder lists the real one",
         true,
         "C:\\Windows",
         Click({HoverText("System32"), HoverText(systemFiles.c_str())}, "native.exe"),
         {},
         {},
         {"ExA " + a + "\\native.exe () in " + a},
         ""},
        {"32-bit Windows: a program starts by its own name",
         false,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {},
         {},
         {"ExA " + s + "\\native.exe () in " + s},
         ""},
        {"32-bit Windows: Open With",
         false,
         kSystem,
         Click({HoverText(files.c_str())}, "native.exe"),
         {VK_F4},
         {},
         {"ExA rundll32 (shell32,OpenAs_RunDLL " + s + "\\native.exe) in " + s},
         ""},
        {"32-bit Windows: the tree copy",
         false,
         kSystem,
         Click({}, "Real"),
         {VK_SHIFT, VK_CONTROL},
         {},
         {},
         s + "\\Real\r\n" + s + "\\Real\\inner.txt\r\n" + s + "\\Real\\Deeper"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::SetWow64(row.wow64);
        standin::ScriptMenu(row.steps);
        if (!row.dialog.empty()) {
            standin::ScriptDialog(row.dialog);
        }
        const DWORD press = standin::Now() + 100 * static_cast<DWORD>(row.steps.size() - 1) - 50;
        for (int vk : row.keys) {
            standin::HoldKey(vk, press, press + 150);
        }

        EXPECT_EQ(RunLauncher(nullptr, row.root), 0u);
        EXPECT_EQ(row.launches, LaunchLines());
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        EXPECT_FALSE(standin::RedirectionOff()) << "the redirector is always turned back on";
        if (!row.wow64) {
            EXPECT_EQ(standin::RedirectionTurnedOff(), 0) << "32-bit Windows: never touched";
        }
        if (row.wow64) {
            EXPECT_GT(standin::RedirectionTurnedOff(), 0);
        }
        // The dialog shows the path as the menu listed it; path is left so for the next pass.
        if (!row.dialog.empty()) {
            ASSERT_EQ(1u, standin::Dialogs().size());
            EXPECT_EQ(0u, standin::Dialogs()[0].label.find(s));
        }
        EXPECT_EQ(0u, std::string(launcher.path).find(row.root));
    }
}

// Where KERNEL32 lacks the functions (a 32-bit system before Vista), the program still starts and
// lists what the system shows it.
TEST_F(Wow64Test, WithoutTheFunctionsTheProgramStillRuns) {
    standin::SetWow64(true);
    standin::RemoveWow64Functions();
    const std::string files = FilesItemText(2);  // wow.exe and both.txt: the redirected view
    standin::ScriptMenu(Click({HoverText(files.c_str())}, "wow.exe"));
    EXPECT_EQ(RunLauncher(nullptr, kSystem), 0u);
    EXPECT_EQ(std::vector<std::string>{"ExA C:\\Windows\\System32\\wow.exe () in C:\\Windows\\System32"},
              LaunchLines());
    EXPECT_EQ(standin::RedirectionTurnedOff(), 0);
}

// The system folder is where the system says it is: on a machine whose Windows lives elsewhere, the
// folder named C:\Windows\System32 is an ordinary one.
TEST_F(Wow64Test, TheSystemFolderIsTheOneTheSystemNames) {
    struct Row {
        const char* name;
        const char* root;
        const char* item;
        std::string launch;
    };
    const Row rows[] = {
        {"the system folder", "D:\\WINNT\\system32", "native.exe",
         "ExA D:\\WINNT\\Sysnative\\native.exe () in D:\\WINNT\\Sysnative"},
        {"a folder of that name elsewhere", "C:\\Windows\\System32", "plain.exe",
         "ExA C:\\Windows\\System32\\plain.exe () in C:\\Windows\\System32"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        LauncherTest::SetUp();
        standin::AdvanceClock(100000);
        standin::SetNetworkAvailable(false);
        standin::SetWow64(true);
        standin::SetSystemFolder("D:\\WINNT\\system32");
        standin::AddFile("D:\\WINNT\\system32\\native.exe");
        standin::AddFile("D:\\WINNT\\SysWOW64\\wow.exe");
        standin::AddFile("C:\\Windows\\System32\\plain.exe");
        standin::ScriptMenu(Click({}, row.item));
        EXPECT_EQ(RunLauncher(nullptr, row.root), 0u);
        EXPECT_EQ(std::vector<std::string>{row.launch}, LaunchLines());
    }
}

// The alias is written in place only where the longer text fits the pick's buffer; the listed
// spelling comes back byte for byte.
TEST_F(Wow64Test, TheAliasIsWrittenOnlyWhereItFits) {
    standin::SetWow64(true);
    PrepareFileRedirection();
    struct Row {
        const char* name;
        std::string text;
        bool queued;  // in a queued pick's block (248 bytes), else in path (264)
        bool respelled;
        std::string shell;
    };
    // "C:\Windows\System32\" is 20 bytes: names of 242 and 226 bytes make texts of 262 and 246.
    const std::string name262(242, 'n');
    const std::string name246(226, 'q');
    const Row rows[] = {
        {"the folder itself", "C:\\Windows\\System32", false, true, "C:\\Windows\\Sysnative"},
        {"in another case", "c:\\WINDOWS\\system32\\a.txt", false, true, "c:\\WINDOWS\\Sysnative\\a.txt"},
        {"a text shorter than the folder's name", "C:\\Windows", false, false, ""},
        {"a longer name is another folder", "C:\\Windows\\System32x\\a.txt", false, false, ""},
        {"SysWOW64 is no alias's business", "C:\\Windows\\SysWOW64\\a.txt", false, false, ""},
        {"another drive", "D:\\Windows\\System32\\a.txt", false, false, ""},
        {"path: 262 bytes become 263 and their terminator", std::string(kSystem) + "\\" + name262, false, true,
         std::string(kAlias) + "\\" + name262},
        {"path: 263 bytes would need 265", std::string(kSystem) + "\\" + name262 + "n", false, false, ""},
        {"a queued block: 246 bytes become 247 and their terminator", std::string(kSystem) + "\\" + name246, true, true,
         std::string(kAlias) + "\\" + name246},
        {"a queued block: 247 bytes would need 249", std::string(kSystem) + "\\" + name246 + "q", true, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A heap block of the queued size, so that a byte written past it is a sanitizer's finding.
        std::vector<char> block(kQueuedBlockSize, '#');
        char* text = row.queued ? block.data() + kPrefixRoom : launcher.path;
        const int room = row.queued ? kQueuedTextSize : kPathSize;
        if (!row.queued) {
            std::memset(launcher.path, '#', kPathSize);
        }
        ASSERT_LT(row.text.size(), static_cast<size_t>(room));
        std::memcpy(text, row.text.c_str(), row.text.size() + 1);
        EXPECT_EQ(row.respelled, SpellForShell(text, room));
        EXPECT_EQ(row.respelled ? row.shell : row.text, std::string(text));
        SpellAsListed(text);
        EXPECT_EQ(row.text, std::string(text));
        SpellAsListed(text);  // once only
        EXPECT_EQ(row.text, std::string(text));
    }
}

// Whatever spelling of a path reaches the system folder takes the alias: "." and ".." walked,
// runs of separators and '/', any case, final dots and blanks of a folder's name, as a lookup
// reads them. The rest of the path keeps its names; the listed text comes back whole.
TEST_F(Wow64Test, EverySpellingThatReachesTheSystemFolderTakesTheAlias) {
    standin::SetWow64(true);
    PrepareFileRedirection();
    const std::string kanjiBackslash = "\x95\x5C";  // 表: its trail byte is 0x5C
    // "C:\Windows\SysWOW64\..\System32\" is 32 bytes: a name of 228 makes a text of 260 bytes,
    // the longest a pick holds; by the alias it is 251.
    const std::string name228(228, 'n');
    struct Row {
        const char* name;
        std::string text;
        std::string shell;  // empty: left as it is
    };
    const Row rows[] = {
        {"through SysWOW64 and ..", "C:\\Windows\\SysWOW64\\..\\System32\\zz\\a.txt",
         "C:\\Windows\\Sysnative\\zz\\a.txt"},
        {"the folder itself through ..", "C:\\Windows\\SysWOW64\\..\\System32", "C:\\Windows\\Sysnative"},
        {"a . component", "C:\\Windows\\.\\System32\\a.txt", "C:\\Windows\\Sysnative\\a.txt"},
        {"a .. inside the folder", "C:\\Windows\\System32\\zz\\..\\a.txt", "C:\\Windows\\Sysnative\\a.txt"},
        {"in and out and in again", "C:\\Windows\\System32\\..\\System32\\.\\a", "C:\\Windows\\Sysnative\\a"},
        {"a .. above the drive stays at the drive", "C:\\..\\Windows\\System32\\a", "C:\\Windows\\Sysnative\\a"},
        {"a .. leaving the folder", "C:\\Windows\\System32\\..\\notepad.exe", ""},
        {"two .. leaving it", "C:\\Windows\\System32\\zz\\..\\..\\a", ""},
        {"a .. to another folder of that name", "C:\\Windows\\System32\\..\\..\\System32\\a", ""},
        {"a run of separators", "C:\\Windows\\\\System32\\\\a", "C:\\Windows\\Sysnative\\a"},
        {"slashes", "C:/Windows/System32/a", "C:\\Windows\\Sysnative\\a"},
        {"a final separator", "C:\\Windows\\System32\\", "C:\\Windows\\Sysnative"},
        {"capitals", "C:\\WINDOWS\\SYSTEM32\\A.TXT", "C:\\WINDOWS\\Sysnative\\A.TXT"},
        {"the drive in small letters", "c:\\windows\\system32", "c:\\windows\\Sysnative"},
        {"a final dot of the folder's name", "C:\\Windows\\System32.\\a", "C:\\Windows\\Sysnative\\a"},
        {"a final blank of its parent", "C:\\Windows \\System32\\a", "C:\\Windows\\Sysnative\\a"},
        {"a name beginning with a dot is a name", "C:\\Windows\\System32\\.x", "C:\\Windows\\Sysnative\\.x"},
        {"a name that only begins so", "C:\\Windows\\System32x\\..\\System32b\\a", ""},
        {"a trail byte 0x5C parts nothing", "C:\\" + kanjiBackslash + "..\\Windows\\System32\\a", ""},
        {"a double-byte name walked away", "C:\\Windows\\" + kanjiBackslash + "\\..\\System32\\" + kanjiBackslash,
         "C:\\Windows\\Sysnative\\" + kanjiBackslash},
        {"another drive", "D:\\Windows\\SysWOW64\\..\\System32\\a", ""},
        {"a share", "\\\\srv\\c\\Windows\\System32\\a", ""},
        {"a relative text", "Windows\\System32\\a", ""},
        {"no colon after the letter", "Cx\\Windows\\System32\\a", ""},
        {"a drive's current folder", "C:Windows\\System32\\a", ""},
        {"260 bytes, the longest pick", "C:\\Windows\\SysWOW64\\..\\System32\\" + name228,
         "C:\\Windows\\Sysnative\\" + name228},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::memset(launcher.path, '#', kPathSize);
        ASSERT_LT(row.text.size(), static_cast<size_t>(kPathSize));
        std::memcpy(launcher.path, row.text.c_str(), row.text.size() + 1);
        EXPECT_EQ(!row.shell.empty(), SpellForShell(launcher.path, kPathSize));
        EXPECT_EQ(row.shell.empty() ? row.text : row.shell, std::string(launcher.path));
        SpellAsListed(launcher.path);
        EXPECT_EQ(row.text, std::string(launcher.path));
    }
}

// A root spelled through SysWOW64 and "..", or in capitals, lists the real folder; its launches
// reach the files listed, by the alias, and Explorer and the clipboard get the spelling the menu
// was opened with. So does a pick of the longest path a pick holds.
TEST_F(Wow64Test, ARootSpelledAnyWayLaunchesWhatItListed) {
    // "C:\Windows\System32\Real\" is 25 bytes: a name of 234 makes a path of 259 bytes, the
    // longest a file call takes; by the alias it is 260.
    const std::string name234 = std::string(230, 'L') + ".exe";
    const std::string name233 = std::string(229, 'L') + ".exe";
    struct Row {
        const char* name;
        const char* root;
        std::string item;
        int key;  // held at the pick, or 0
        std::vector<std::string> launches;
        std::string clipboard;
    };
    const Row rows[] = {
        {"through SysWOW64 and ..",
         "C:\\Windows\\SysWOW64\\..\\System32\\Real",
         "inner.txt",
         0,
         {"ExA C:\\Windows\\Sysnative\\Real\\inner.txt () in C:\\Windows\\Sysnative\\Real"},
         ""},
        {"with a . and a run of separators",
         "C:\\Windows\\.\\System32\\\\Real",
         "inner.txt",
         0,
         {"ExA C:\\Windows\\Sysnative\\Real\\inner.txt () in C:\\Windows\\Sysnative\\Real"},
         ""},
        {"in capitals",
         "C:\\WINDOWS\\SYSTEM32\\Real",
         "inner.txt",
         0,
         {"ExA C:\\WINDOWS\\Sysnative\\Real\\inner.txt () in C:\\WINDOWS\\Sysnative\\Real"},
         ""},
        {"Ctrl: Explorer gets the spelling the menu was opened with",
         "C:\\Windows\\SysWOW64\\..\\System32\\Real",
         "inner.txt",
         VK_CONTROL,
         {"A EXPLORER (/SELECT,C:\\Windows\\SysWOW64\\..\\System32\\Real\\inner.txt)"},
         ""},
        {"Shift: so does the clipboard",
         "C:\\Windows\\SysWOW64\\..\\System32\\Real",
         "inner.txt",
         VK_SHIFT,
         {},
         "C:\\Windows\\SysWOW64\\..\\System32\\Real\\inner.txt"},
        {"a path of 258 bytes: 259 by the alias, named whole",
         "C:\\Windows\\System32\\Real",
         name233,
         0,
         {"ExA C:\\Windows\\Sysnative\\Real\\" + name233 + " () in C:\\Windows\\Sysnative\\Real"},
         ""},
        {"a path of 259 bytes: 260 by the alias, too long for the shell, so its short form by the alias",
         "C:\\Windows\\System32\\Real",
         name234,
         0,
         {"ExA C:\\Windows\\Sysnative\\Real\\LLLLLL~1.EXE () in C:\\Windows\\Sysnative\\Real"},
         ""},
        {"F2 on it: the typed parameters",
         "C:\\Windows\\System32\\Real",
         name234,
         VK_F2,
         {"ExA C:\\Windows\\Sysnative\\Real\\LLLLLL~1.EXE (/x) in C:\\Windows\\Sysnative\\Real"},
         ""},
        {"Ctrl on it: Explorer gets the listed name",
         "C:\\Windows\\System32\\Real",
         name234,
         VK_CONTROL,
         {"A EXPLORER (/SELECT,C:\\Windows\\System32\\Real\\" + name234 + ")"},
         ""},
        {"no short name: the launch by the alias fails and Explorer shows the real file",
         "C:\\Windows\\System32\\Real",
         name234 + "|",
         0,
         {"ExA C:\\Windows\\Sysnative\\Real\\" + name234 + " () in C:\\Windows\\Sysnative\\Real",
          "A EXPLORER (/SELECT,C:\\Windows\\System32\\Real\\" + name234 + ")"},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::SetWow64(true);
        standin::AddFile("C:\\Windows\\SysWOW64\\Real\\inner.txt");  // what the redirector would show
        if (row.key == VK_F2) {
            standin::ScriptDialog({standin::Type("/x"), standin::PressOk()});
        }
        // An item ending in '|' is the file without a short name; the others have one.
        std::string item = row.item;
        const bool withoutShortName = item.back() == '|';
        if (withoutShortName) {
            item.pop_back();
        }
        if (item != "inner.txt") {
            const std::string file = "C:\\Windows\\System32\\Real\\" + item;
            standin::AddFile(file.c_str());
            if (!withoutShortName) {
                standin::SetShortName(file.c_str(), "LLLLLL~1.EXE");
            }
        }
        const std::string files = FilesItemText(item == "inner.txt" ? 1 : 2);
        const std::vector<MenuStep> steps = Click({HoverText(files.c_str())}, item);
        standin::ScriptMenu(steps);
        if (row.key != 0) {
            const DWORD press = standin::Now() + 100 * static_cast<DWORD>(steps.size() - 1) - 50;
            standin::HoldKey(row.key, press, press + 150);
        }
        EXPECT_EQ(RunLauncher(nullptr, row.root), 0u);
        EXPECT_EQ(row.launches, LaunchLines());
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        EXPECT_EQ(0u, std::string(launcher.path).find(row.root)) << "the next pass gets the listed spelling";
    }
}

// Not under WOW64 no text is ever respelled, whatever it names.
TEST_F(Wow64Test, ThirtyTwoBitWindowsHasNoAlias) {
    PrepareFileRedirection();
    std::strcpy(launcher.path, "C:\\Windows\\System32\\a.txt");
    EXPECT_FALSE(SpellForShell(launcher.path, kPathSize));
    EXPECT_STREQ("C:\\Windows\\System32\\a.txt", launcher.path);
    EXPECT_EQ(standin::RedirectionTurnedOff(), 0);
}

}  // namespace
