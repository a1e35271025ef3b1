// Carrying out the picks: the action chosen by the flags and by what the path names, the prefixes
// written in front of the path, the dialog and its command grammar, the clipboard text, freeing the
// pass's blocks, the settle waits and the end-of-pass requests.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/launcher_state.h"
#include "core/menu_loop.h"
#include "core/startup.h"
#include "launcher_fixture.h"
#include "texts.h"

namespace {

using standin::PressEscape;
using standin::PressOk;
using standin::Type;

// Every message box of the program: system-modal and brought to the front.
constexpr UINT kBoxInFront = MB_SYSTEMMODAL | MB_SETFOREGROUND;

const std::string kMyComputer = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
const std::string kNetworkPlaces = "::{208D2C60-3AEA-1069-A2D7-08002B30309D}";

int SleepsOf(DWORD ms) {
    const auto& log = standin::SleepLog();
    return static_cast<int>(std::count(log.begin(), log.end(), ms));
}

class DispatchTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        launcher.slots[0].text = launcher.path;
        standin::AddFolder("C:\\Data");
        standin::AddFile("C:\\Data\\a.txt");
        standin::AddFile("C:\\Data\\c.txt");
        standin::AddFile("C:\\Data\\x.abc");
        standin::AddFolder("C:\\Data\\Sub");
        standin::AddFile("C:\\Data\\Sub\\b.txt");
        standin::AddFile("C:\\Tools\\tool.EXE");
        standin::FailLaunchesOf(".abc");
    }

    static void Pick(const std::string& text, DWORD flags) {
        ASSERT_LT(text.size(), sizeof launcher.path);
        std::memcpy(launcher.path, text.c_str(), text.size() + 1);
        launcher.pickFlags = flags;
    }

    // Queues a pick as the right button does: the newest in slots[1], its text 24 bytes into a
    // fixed block of 272 bytes.
    static void Queue(const std::string& text, DWORD flags) {
        ASSERT_LT(text.size(), static_cast<size_t>(kQueuedTextSize));
        for (int k = 4; k > 1; --k) {
            launcher.slots[k] = launcher.slots[k - 1];
        }
        char* block = static_cast<char*>(GlobalAlloc(GMEM_FIXED, kQueuedBlockSize));
        ASSERT_NE(block, nullptr);
        std::memset(block, '#', kQueuedBlockSize);
        char* queued = block + kPrefixRoom;
        std::memcpy(queued, text.c_str(), text.size() + 1);
        launcher.slots[1].text = queued;
        launcher.slots[1].flags = flags;
    }
};

TEST_F(DispatchTest, EachPickIsCarriedOutByItsKeysAndWhatItNames) {
    struct Row {
        const char* name;
        const char* path;
        DWORD flags;
        std::vector<std::string> launches;
    };
    const Row rows[] = {
        {"a folder opens in Explorer", "C:\\Data", 0, {"A EXPLORER (C:\\Data)"}},
        {"a file starts in its folder", "C:\\Data\\a.txt", 0, {"ExA C:\\Data\\a.txt () in C:\\Data"}},
        {"a file without a program is shown selected",
         "C:\\Data\\x.abc",
         0,
         {"ExA C:\\Data\\x.abc () in C:\\Data", "A EXPLORER (/SELECT,C:\\Data\\x.abc)"}},
        {"Ctrl on a file", "C:\\Data\\a.txt", kPickCtrl, {"A EXPLORER (/SELECT,C:\\Data\\a.txt)"}},
        {"F3 on a folder", "C:\\Data", kPickTree, {"A EXPLORER (/E, C:\\Data)"}},
        {"F3 on a file opens it", "C:\\Data\\a.txt", kPickTree, {"ExA C:\\Data\\a.txt () in C:\\Data"}},
        {"F4 on a file",
         "C:\\Data\\x.abc",
         kPickOpenWith,
         {"ExA rundll32 (shell32,OpenAs_RunDLL C:\\Data\\x.abc) in C:\\Data"}},
        {"F4 on a folder",
         "C:\\Data\\Sub",
         kPickOpenWith,
         {"ExA rundll32 (shell32,OpenAs_RunDLL C:\\Data\\Sub) in C:\\Data"}},
        {"the network places", "\\", 0, {"A EXPLORER (" + kNetworkPlaces + ")"}},
        {"a missing network path", "\\\\SRV\\pub", 0, {"A EXPLORER (\\\\SRV\\pub)"}},
        {"a drive root", "C:", 0, {"A EXPLORER (C:)"}},
        {"a missing path is skipped", "C:\\Data\\gone.txt", 0, {}},
        {"Shift with F4 neither launches nor copies", "C:\\Data\\a.txt", kPickShift | kPickOpenWith, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::SetClipboardText("before");
        Pick(row.path, row.flags);

        EXPECT_FALSE(DispatchPicks(4));
        EXPECT_EQ(LaunchLines(), row.launches);
        EXPECT_EQ(standin::ClipboardText(), "before");
        EXPECT_EQ(SleepsOf(127), row.launches.empty() ? 0 : 1) << "the final settle wait";
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
        EXPECT_TRUE(standin::MessageBoxes().empty());
    }
}

TEST_F(DispatchTest, TheLaunchRecordAndTheExplorerStart) {
    Pick("C:\\Data\\a.txt", 0);
    Queue("C:\\Data", 0);
    EXPECT_FALSE(DispatchPicks(4));
    const auto& launches = standin::Launches();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].function, "ShellExecuteA");
    EXPECT_EQ(launches[0].verb, "");
    EXPECT_EQ(launches[0].show, SW_SHOWNORMAL);
    EXPECT_EQ(launches[1].function, "ShellExecuteExA");
    EXPECT_EQ(launches[1].verb, kOpenVerb);
    EXPECT_EQ(launches[1].mask, static_cast<DWORD>(SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT |
                                                   SEE_MASK_DOENVSUBST | SEE_MASK_FLAG_NO_UI));
    EXPECT_EQ(launches[1].show, SW_SHOWNORMAL);
    EXPECT_EQ(launcher.launchInfo.cbSize, sizeof(SHELLEXECUTEINFOA));
    // Each launch is settled before the next.
    EXPECT_GE(launches[1].at - launches[0].at, 192u + 96u);
    EXPECT_EQ(SleepsOf(192), 2);
    EXPECT_EQ(SleepsOf(127), 1);
}

TEST_F(DispatchTest, TheCompanionHearsOfEveryExplorerStart) {
    HWND companion = standin::StartExternalWindow(kCompanionClassName, false, 0);
    launcher.companionWindow = companion;
    Pick("C:\\Data", 0);
    Queue("C:\\Data\\a.txt", kPickCtrl);
    Queue("C:\\Data\\c.txt", 0);
    EXPECT_FALSE(DispatchPicks(4));

    std::vector<DWORD> told;
    for (const auto& message : standin::PostedMessages()) {
        ASSERT_EQ(message.window, companion);
        EXPECT_EQ(message.message, 0x8500u);
        EXPECT_EQ(message.wParam, 3u);
        EXPECT_EQ(message.lParam, 0);
        told.push_back(message.at);
    }
    // a.txt (oldest) is shown selected, c.txt starts without Explorer, then the folder opens.
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"A EXPLORER (/SELECT,C:\\Data\\a.txt)",
                                                       "ExA C:\\Data\\c.txt () in C:\\Data", "A EXPLORER (C:\\Data)"}));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_LE(told[0], standin::Launches()[0].at);
    EXPECT_GT(told[1], standin::Launches()[1].at);
    EXPECT_LE(told[1], standin::Launches()[2].at);
}

TEST_F(DispatchTest, QueuedPicksGoFirstOldestFirstAndTheirBlocksAreFreed) {
    Queue("C:\\Data\\a.txt", 0);  // oldest, ends in slots[3]
    Queue("C:\\Data\\c.txt", 0);
    Queue("C:\\Data\\Sub", 0);  // newest, slots[1]
    Pick("C:\\Data", 0);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(LaunchLines(),
              (std::vector<std::string>{"ExA C:\\Data\\a.txt () in C:\\Data", "ExA C:\\Data\\c.txt () in C:\\Data",
                                        "A EXPLORER (C:\\Data\\Sub)", "A EXPLORER (C:\\Data)"}));
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(launcher.slots[k].text, nullptr) << "slot " << k;
    }
    EXPECT_EQ(launcher.slots[0].text, launcher.path);
}

TEST_F(DispatchTest, FourQueuedPicksAreCarriedOutAndAllTheirBlocksFreed) {
    for (const char* name : {"C:\\Data\\a.txt", "C:\\Data\\c.txt", "C:\\Data\\Sub\\b.txt", "C:\\Data\\Sub"}) {
        Queue(name, 0);
    }
    Pick("", 0);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(LaunchLines(),
              (std::vector<std::string>{"ExA C:\\Data\\a.txt () in C:\\Data", "ExA C:\\Data\\c.txt () in C:\\Data",
                                        "ExA C:\\Data\\Sub\\b.txt () in C:\\Data\\Sub", "A EXPLORER (C:\\Data\\Sub)"}));
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(launcher.slots[k].text, nullptr) << "slot " << k;
    }
}

TEST_F(DispatchTest, NothingIsDispatchedFromMinusOneButTheBlocksAreStillFreed) {
    Queue("C:\\Data\\a.txt", 0);
    Pick("C:\\Data", 0);
    char** table = static_cast<char**>(GlobalAlloc(GMEM_FIXED, 2 * sizeof(char*)));
    table[0] = static_cast<char*>(GlobalAlloc(GMEM_FIXED, 16));
    launcher.listTable = table;

    EXPECT_FALSE(DispatchPicks(-1));
    EXPECT_TRUE(standin::Launches().empty());
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    EXPECT_EQ(launcher.listTable, nullptr);
    EXPECT_EQ(SleepsOf(127), 0);
}

TEST_F(DispatchTest, TheDialogAsksAProgramForParametersAndADocumentForAProgram) {
    struct Row {
        const char* name;
        const char* path;
        const char* typed;
        std::string caption;
        std::vector<std::string> launches;
    };
    const Row rows[] = {
        {"a program with parameters",
         "C:\\Tools\\tool.EXE",
         "/fast",
         std::string(kDialogTitles + 14),
         {"ExA C:\\Tools\\tool.EXE (/fast) in C:\\Tools"}},
        {"a document with a program",
         "C:\\Data\\a.txt",
         "notepad",
         std::string(kDialogTitles),
         {"ExA notepad (C:\\Data\\a.txt) in C:\\Data"}},
        {"text before the path",
         "C:\\Data\\a.txt",
         "notepad;/p ",
         std::string(kDialogTitles),
         {"ExA notepad (/p C:\\Data\\a.txt) in C:\\Data"}},
        {"an empty text after the path",
         "C:\\Data\\a.txt",
         "notepad;/p ;",
         std::string(kDialogTitles),
         {"ExA notepad (/p C:\\Data\\a.txt) in C:\\Data"}},
        {"text before and after",
         "C:\\Data\\a.txt",
         "cmd;/c type ; & pause",
         std::string(kDialogTitles),
         {"ExA cmd (/c type C:\\Data\\a.txt & pause) in C:\\Data"}},
        {"a third ';' belongs to the tail",
         "C:\\Data\\a.txt",
         "cmd;/c ;;x",
         std::string(kDialogTitles),
         {"ExA cmd (/c C:\\Data\\a.txt;x) in C:\\Data"}},
        {"more than 24 bytes before: the last 24",
         "C:\\Data\\a.txt",
         "cmd;0123456789abcdefghijklmnop ",
         std::string(kDialogTitles),
         {"ExA cmd (3456789abcdefghijklmnop C:\\Data\\a.txt) in C:\\Data"}},
        {"a folder asks for a program",
         "C:\\Data\\Sub",
         "explorer",
         std::string(kDialogTitles),
         {"ExA explorer (C:\\Data\\Sub) in C:\\Data"}},
        // The path is never quoted by itself: quotes typed around the ';' pair enclose it.
        {"typed quotes around a path with blanks",
         "C:\\Data\\my notes.txt",
         "notepad;\";\"",
         std::string(kDialogTitles),
         {"ExA notepad (\"C:\\Data\\my notes.txt\") in C:\\Data"}},
        {"a program's parameters are taken as typed, ';' and all",
         "C:\\Tools\\tool.EXE",
         "/a;b;c",
         std::string(kDialogTitles + 14),
         {"ExA C:\\Tools\\tool.EXE (/a;b;c) in C:\\Tools"}},
        {"a program that fails is shown selected",
         "C:\\Data\\a.txt",
         "bad.abc;-x ;-y",
         std::string(kDialogTitles),
         {"ExA bad.abc (-x C:\\Data\\a.txt-y) in C:\\Data", "A EXPLORER (/SELECT,C:\\Data\\a.txt)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::AddFile("C:\\Data\\my notes.txt");
        standin::ScriptDialog({Type(row.typed), PressOk()});
        Pick(row.path, kPickAsk);

        EXPECT_FALSE(DispatchPicks(4));
        ASSERT_EQ(standin::Dialogs().size(), 1u);
        EXPECT_EQ(standin::Dialogs()[0].caption, row.caption);
        EXPECT_EQ(standin::Dialogs()[0].label, row.path);
        EXPECT_EQ(LaunchLines(), row.launches);
    }
}

// The dialog has no owner: the menu and the tool window are gone by then, and no other program's
// window may own it.
TEST_F(DispatchTest, TheDialogHasNoOwner) {
    standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
    launcher.companionWindow = standin::StartExternalWindow(kCompanionClassName, false, 0);
    launcher.toolWindow = standin::StartExternalWindow("Gone", false, 0);
    standin::ScriptDialog({Type("notepad"), PressOk()});
    Pick("C:\\Data\\a.txt", kPickAsk);
    EXPECT_FALSE(DispatchPicks(4));
    ASSERT_EQ(standin::Dialogs().size(), 1u);
    EXPECT_EQ(standin::Dialogs()[0].owner, nullptr);
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"ExA notepad (C:\\Data\\a.txt) in C:\\Data"}));
}

TEST_F(DispatchTest, WithF2AndF4TheDialogDecides) {
    standin::ScriptDialog({Type("notepad"), PressOk()});
    Pick("C:\\Data\\x.abc", kPickAsk | kPickOpenWith);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(standin::Dialogs().size(), 1u);
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"ExA notepad (C:\\Data\\x.abc) in C:\\Data"}));
}

TEST_F(DispatchTest, ProgramExtensionsInAnyCase) {
    struct Row {
        const char* path;
        bool program;
    };
    const Row rows[] = {{"C:\\Tools\\a.exe", true},
                        {"C:\\Tools\\b.Lnk", true},
                        {"C:\\Tools\\c.PIF", true},
                        {"C:\\Tools\\d.com", true},
                        {"C:\\Tools\\e.exe.txt", false},
                        {"C:\\Tools\\fexe", false},
                        {"C:\\Tools\\g.bat", false},
                        // Each extension counts as a whole: one letter of it in place is not enough.
                        {"C:\\Tools\\h.pdf", false},
                        {"C:\\Tools\\i.cam", false},
                        {"C:\\Tools\\j.lnx", false},
                        {"C:\\Tools\\k.eie", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        standin::Reset();
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        launcher.slots[0].text = launcher.path;
        standin::AddFile(row.path);
        standin::ScriptDialog({PressEscape()});
        Pick(row.path, kPickAsk);
        DispatchPicks(4);
        ASSERT_EQ(standin::Dialogs().size(), 1u);
        EXPECT_EQ(standin::Dialogs()[0].caption, row.program ? kDialogTitles + 14 : kDialogTitles);
        EXPECT_TRUE(standin::Launches().empty());
    }
}

TEST_F(DispatchTest, ACancelledOrFailedDialogSkipsOnlyItsPick) {
    struct Row {
        const char* name;
        bool failCreation;
        std::vector<standin::DialogStep> script;
    };
    const Row rows[] = {
        {"Escape", false, {PressEscape()}},
        {"Ctrl with OK opens the program list", false, {PressOk(false, true, 0)}},
        {"the dialog cannot be created", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::FailDialogCreation(row.failCreation);
        standin::ScriptDialog(row.script);
        Queue("C:\\Data\\a.txt", kPickAsk);
        Pick("C:\\Data\\c.txt", 0);

        EXPECT_FALSE(DispatchPicks(4));
        std::vector<std::string> launches = LaunchLines();
        ASSERT_FALSE(launches.empty());
        EXPECT_EQ(launches.back(), "ExA C:\\Data\\c.txt () in C:\\Data");
        for (const auto& line : launches) {
            EXPECT_EQ(line.find("a.txt"), std::string::npos) << line;
        }
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    }
}

TEST_F(DispatchTest, ATailThatDoesNotFitTheBufferIsNotRun) {
    // A queued text of 240 bytes leaves 7 bytes of its 248 for a tail.
    const std::string folder = "C:\\" + std::string(231, 'f');
    const std::string file = folder + "\\d.txt";
    ASSERT_EQ(file.size(), 240u);
    struct Row {
        const char* name;
        const char* typed;
        bool runs;
    };
    const Row rows[] = {{"a tail that fits", "cmd;;1234567", true}, {"one byte more", "cmd;;12345678", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::AddFile(file.c_str());
        standin::ScriptDialog({Type(row.typed), PressOk()});
        Queue(file, kPickAsk);

        EXPECT_FALSE(DispatchPicks(4));
        if (row.runs) {
            EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"ExA cmd (" + file + "1234567) in " + folder}));
            EXPECT_TRUE(standin::Beeps().empty());
        } else {
            EXPECT_TRUE(standin::Launches().empty());
            EXPECT_EQ(standin::Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
        }
    }
}

TEST_F(DispatchTest, CopiedPathsGoToTheClipboardWithoutAFinalLineBreak) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, DWORD>> queued;  // oldest first
        std::string path;
        DWORD flags;
        std::string clipboard;
        std::vector<std::string> launches;
    };
    const Row rows[] = {
        {"two files, the first queued",
         {{"C:\\Data\\a.txt", kPickShift}},
         "C:\\Data\\c.txt",
         kPickShift,
         "C:\\Data\\a.txt\r\nC:\\Data\\c.txt",
         {}},
        {"Shift with Ctrl on a file copies and shows it",
         {},
         "C:\\Data\\a.txt",
         kPickShift | kPickCtrl,
         "C:\\Data\\a.txt",
         {"A EXPLORER (/SELECT,C:\\Data\\a.txt)"}},
        {"Shift with Ctrl on a folder copies the tree only",
         {},
         "C:\\Data\\Sub",
         kPickShift | kPickCtrl,
         "C:\\Data\\Sub\r\nC:\\Data\\Sub\\b.txt",
         {}},
        {"Shift on a folder copies the folder", {}, "C:\\Data", kPickShift, "C:\\Data", {}},
        {"Shift with F3 copies and does nothing else", {}, "C:\\Data", kPickShift | kPickTree, "C:\\Data", {}},
        {"Shift with F4 among copies adds nothing",
         {{"C:\\Data\\a.txt", kPickShift | kPickOpenWith}},
         "C:\\Data\\c.txt",
         kPickShift,
         "C:\\Data\\c.txt",
         {}},
        {"a network path", {}, "\\\\SRV\\pub", kPickShift, "\\\\SRV\\pub", {}},
        {"only the copy picks",
         {{"C:\\Data\\a.txt", 0}},
         "C:\\Data\\c.txt",
         kPickShift,
         "C:\\Data\\c.txt",
         {"ExA C:\\Data\\a.txt () in C:\\Data"}},
        // A path gone since it was picked (deleted, or renamed while its menu was open) is neither
        // carried out nor copied, whatever the keys; the other picks still are.
        {"a file, left button", {}, "C:\\Data\\gone.txt", 0, "before", {}},
        {"a file with Shift", {}, "C:\\Data\\gone.txt", kPickShift, "before", {}},
        {"a folder with Ctrl", {}, "C:\\Data\\Gone", kPickCtrl, "before", {}},
        {"a folder with Shift and Ctrl", {}, "C:\\Data\\Gone", kPickShift | kPickCtrl, "before", {}},
        {"a folder with F3", {}, "C:\\Data\\Gone", kPickTree, "before", {}},
        {"gone among copies",
         {{"C:\\Data\\gone.txt", kPickShift}},
         "C:\\Data\\c.txt",
         kPickShift,
         "C:\\Data\\c.txt",
         {}},
        {"copies around a gone one",
         {{"C:\\Data\\a.txt", kPickShift}, {"C:\\Data\\Gone", kPickShift | kPickCtrl}},
         "C:\\Data\\c.txt",
         kPickShift,
         "C:\\Data\\a.txt\r\nC:\\Data\\c.txt",
         {}},
        {"a gone pick before a launch",
         {{"C:\\Data\\gone.txt", 0}},
         "C:\\Data\\a.txt",
         0,
         "before",
         {"ExA C:\\Data\\a.txt () in C:\\Data"}},
        {"five copies, four queued, oldest first",
         {{"C:\\Data\\a.txt", kPickShift},
          {"C:\\Data\\c.txt", kPickShift},
          {"C:\\Data\\Sub\\b.txt", kPickShift},
          {"C:\\Data\\Sub", kPickShift}},
         "C:\\Data\\x.abc",
         kPickShift,
         "C:\\Data\\a.txt\r\nC:\\Data\\c.txt\r\nC:\\Data\\Sub\\b.txt\r\nC:\\Data\\Sub\r\nC:\\Data\\x.abc",
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::SetClipboardText("before");
        for (const auto& [text, flags] : row.queued) {
            Queue(text, flags);
        }
        Pick(row.path, row.flags);

        EXPECT_FALSE(DispatchPicks(4));
        EXPECT_EQ(standin::ClipboardText(), row.clipboard);
        EXPECT_EQ(LaunchLines(), row.launches);
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
        EXPECT_FALSE(standin::ClipboardIsOpen());
    }
}

TEST_F(DispatchTest, AClipboardThatCannotBeFilledGetsNoTextAndNothingLeaks) {
    struct Row {
        const char* name;
        int allocSuccesses;  // GlobalAlloc calls that still succeed
        bool failOpen, failSet;
        const char* clipboard;
    };
    const Row rows[] = {
        {"no memory for the text", 0, false, false, "before"},
        {"the clipboard cannot be opened", -1, true, false, "before"},
        // Placing needs the clipboard emptied first, so the old text is gone; no new one is there.
        {"the text cannot be placed", -1, false, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::SetClipboardText("before");
        Queue("C:\\Data\\a.txt", kPickShift);
        Pick("C:\\Data\\c.txt", kPickShift);
        standin::FailGlobalAllocAfter(row.allocSuccesses);
        standin::FailOpenClipboard(row.failOpen);
        standin::FailSetClipboardData(row.failSet);

        EXPECT_FALSE(DispatchPicks(4));
        EXPECT_EQ(standin::ClipboardText(), row.clipboard);
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
        EXPECT_FALSE(standin::ClipboardIsOpen());
    }
}

TEST_F(DispatchTest, ShiftDuringTheCountingDropsThatPick) {
    // Shift goes down while the tree of the queued pick is counted.
    standin::OnFindFirstFile([](const char* pattern) {
        if (std::string(pattern) == "C:\\Data\\*") {
            standin::PressKey(VK_SHIFT, standin::Now());
        }
    });
    standin::SetClipboardText("before");
    Queue("C:\\Data", kPickShift | kPickCtrl);
    Pick("C:\\Data\\c.txt", 0);
    EXPECT_FALSE(DispatchPicks(4));
    // The dropped pick's text is emptied, so nothing is written: the clipboard is left alone.
    EXPECT_EQ(standin::ClipboardText(), "before");
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"ExA C:\\Data\\c.txt () in C:\\Data"}));
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
}

// Shift pressed and released while the queued pick's tree is counted: the key is up again when
// the clipboard text is written, but the dropped pick stays dropped; only the other copy is
// written.
TEST_F(DispatchTest, ShiftTappedDuringTheCountingDropsThatPickFromTheText) {
    standin::OnFindFirstFile([](const char* pattern) {
        if (std::string(pattern) != "C:\\Data\\*") {
            return;
        }
        standin::PressKey(VK_SHIFT, standin::Now());
        standin::ReleaseKey(VK_SHIFT, standin::Now() + 1);
        standin::AdvanceClock(2);
    });
    Queue("C:\\Data", kPickShift | kPickCtrl);
    Pick("C:\\Data\\c.txt", kPickShift);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(standin::ClipboardText(), "C:\\Data\\c.txt");
    EXPECT_TRUE(standin::Launches().empty());
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
}

TEST_F(DispatchTest, CtrlOnAFolderOpensTheTree) {
    standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
    Pick("C:\\Data", kPickCtrl);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"A EXPLORER (C:\\Data)", "A EXPLORER (C:\\Data\\Sub)"}));
    for (const auto& launch : standin::Launches()) {
        EXPECT_EQ(launch.show, SW_SHOWNOACTIVATE);
    }
    EXPECT_EQ(SleepsOf(192), 1) << "one settle wait after the whole tree";
    EXPECT_EQ(SleepsOf(127), 1);
    EXPECT_TRUE(standin::MessageBoxes().empty());
}

TEST_F(DispatchTest, AFailedTreeOpeningStopsEverythingAndShowsTheErrorBox) {
    standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
    standin::SetLaunchWindow(false, 0);  // nothing new comes to the front
    standin::SetClipboardText("before");
    Queue("C:\\Data\\a.txt", kPickShift);  // oldest: copied
    Queue("C:\\Data", kPickCtrl);          // fails at its second window
    Queue("C:\\Data\\c.txt", 0);           // newest: not reached
    Pick("C:\\Data\\x.abc", 0);

    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"A EXPLORER (C:\\Data)"}));
    EXPECT_EQ(launcher.pickFlags, kPickFailedTree);
    ASSERT_EQ(standin::MessageBoxes().size(), 1u);
    const auto& box = standin::MessageBoxes()[0];
    EXPECT_EQ(box.caption, kToolClassName);
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONWARNING | kBoxInFront));
    char expected[128] = {};
    LoadStringA(nullptr, kStringErrorBox, expected, 127);
    EXPECT_EQ(box.text, expected);
    // The clipboard pass and the freeing still run.
    EXPECT_EQ(standin::ClipboardText(), "C:\\Data\\a.txt");
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    EXPECT_EQ(SleepsOf(127), 1);
}

// The picks after the failed one are not handled, so they are not copied either; the copies made
// before it still reach the clipboard.
TEST_F(DispatchTest, PicksNotReachedAfterAFailedTreeOpeningAreNotCopied) {
    struct Row {
        const char* name;
        DWORD newestFlags;
    };
    const Row rows[] = {{"a copy", kPickShift}, {"a tree copy", kPickShift | kPickCtrl}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
        standin::SetLaunchWindow(false, 0);  // nothing new comes to the front
        standin::SetClipboardText("before");
        Queue("C:\\Data\\a.txt", kPickShift);     // oldest: copied
        Queue("C:\\Data", kPickCtrl);             // fails at its second window
        Queue("C:\\Data\\Sub", row.newestFlags);  // not reached
        Pick("C:\\Data\\c.txt", kPickShift);      // not reached

        EXPECT_FALSE(DispatchPicks(4));
        EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"A EXPLORER (C:\\Data)"}));
        EXPECT_EQ(standin::ClipboardText(), "C:\\Data\\a.txt");
        EXPECT_EQ(standin::MessageBoxes().size(), 1u);
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    }
}

// A tree opening judges each launch by the window that was in front at the launch before it. The
// first launch of a dispatch has nothing to be judged by, whatever an earlier dispatch remembered
// and whatever is in front now (also no window at all): the same window in front as at the last
// dispatch's launch is no failure.
TEST_F(DispatchTest, EveryDispatchStartsItsTreeOpeningsAfresh) {
    struct Row {
        const char* name;
        bool desktop;  // else no window is in front
    };
    const Row rows[] = {{"the desktop in front both times", true}, {"no window in front both times", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        PlaceProgramOnDriveC();
        ComputeMenuMetrics(nullptr, nullptr);
        PrepareLauncher(nullptr, "");
        standin::SetNetworkAvailable(false);
        const HWND front = row.desktop ? standin::StartExternalWindow("Desktop", true, 0) : nullptr;
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            // A pass of the menu between the dispatches, closed with Escape.
            standin::ScriptMenu({standin::Key(VK_ESCAPE)});
            EXPECT_EQ(RunMenuPass(), -1);
            standin::SetForeground(front);
            Pick("C:\\Data\\Sub", kPickCtrl);
            EXPECT_FALSE(DispatchPicks(4));
        }
        const std::string launch = "A EXPLORER (C:\\Data\\Sub)";
        EXPECT_EQ(LaunchLines(), (std::vector<std::string>{launch, launch}));
        EXPECT_TRUE(standin::MessageBoxes().empty());
    }
}

// The program dialog takes the foreground: a tree opening after it is not judged by the window in
// front before an earlier tree's launch, even when that window is in front again.
TEST_F(DispatchTest, ATreeOpeningAfterTheDialogIsNotJudgedByAnEarlierTree) {
    const HWND desktop = standin::StartExternalWindow("Desktop", true, 0);
    Queue("C:\\Data\\Sub", kPickCtrl);       // oldest: a tree, launched with the desktop in front
    Queue("C:\\Tools\\tool.EXE", kPickAsk);  // the dialog, cancelled
    Pick("C:\\Data\\Sub", kPickCtrl);        // a tree again, with the desktop in front again
    std::vector<standin::DialogStep> slowCancel(20, Type("x"));
    slowCancel.push_back(PressEscape());
    standin::ScriptDialog(slowCancel);
    standin::SetForegroundLater(desktop, 1000);  // while the dialog is up

    EXPECT_FALSE(DispatchPicks(4));
    ASSERT_EQ(standin::Dialogs().size(), 1u);
    const std::string launch = "A EXPLORER (C:\\Data\\Sub)";
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{launch, launch}));
    EXPECT_TRUE(standin::MessageBoxes().empty());
    EXPECT_EQ(launcher.pickFlags, kPickCtrl);
}

TEST_F(DispatchTest, TheEndOfThePass) {
    struct Row {
        const char* name;
        DWORD flags;
        BOOL next;
        std::vector<std::string> launches;
        UINT boxType;  // 0: no message box
        unsigned boxText;
    };
    const Row rows[] = {
        {"the favourites item: the about box",
         kPickFavourites,
         FALSE,
         {},
         MB_ICONINFORMATION | kBoxInFront,
         kStringAboutBox},
        {"with Shift: My Computer", kPickFavourites | kPickShift, FALSE, {"A EXPLORER (" + kMyComputer + ")"}, 0, 0},
        {"with Ctrl: the favourites list file",
         kPickFavourites | kPickCtrl,
         FALSE,
         {"A C:\\Tools\\CascaVF.TXT ()"},
         0,
         0},
        {"with Shift and a long press: again", kPickFavourites | kPickShift | kPickAsk, TRUE, {}, 0, 0},
        {"with F4: the about box",
         kPickFavourites | kPickOpenWith,
         FALSE,
         {},
         MB_ICONINFORMATION | kBoxInFront,
         kStringAboutBox},
        {"a failed tree: the error box", kPickFailedTree, FALSE, {}, MB_ICONWARNING | kBoxInFront, kStringErrorBox},
        {"show the menu again", kPickShowAgain, TRUE, {}, 0, 0},
        {"nothing more", 0, FALSE, {}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();  // a fresh machine for every row
        Pick("", row.flags);
        launcher.sourceKind = kSourceFavourites;

        EXPECT_EQ(DispatchPicks(4), row.next);
        EXPECT_EQ(LaunchLines(), row.launches);
        if (row.boxType == 0) {
            EXPECT_TRUE(standin::MessageBoxes().empty());
        } else {
            ASSERT_EQ(standin::MessageBoxes().size(), 1u);
            const auto& box = standin::MessageBoxes()[0];
            char expected[128] = {};
            LoadStringA(nullptr, row.boxText, expected, 127);
            EXPECT_EQ(box.text, expected);
            EXPECT_EQ(box.caption, kToolClassName);
            EXPECT_EQ(box.type, row.boxType);
        }
        if (row.next) {
            EXPECT_EQ(launcher.pickFlags, 0u);
            EXPECT_EQ(launcher.sourceKind, kSourceFolders);
        }
    }
}

// F1: the help file beside the program opens with its program; when it is missing or nothing opens
// it, a box names the file looked for and the guide, and nothing else is started.
TEST_F(DispatchTest, F1OpensTheHelpFileOrSaysWhereTheGuideIs) {
    const std::string longFolder = "C:\\" + std::string(242, 'd');  // the help file's name: 259 bytes
    struct Row {
        const char* name;
        std::string program;  // the executable's full name
        bool helpFileThere;
        bool opens;  // a program is registered for .HLP files
        std::vector<std::string> launches;
        bool box;
    };
    const Row rows[] = {
        {"there: opened", "C:\\Tools\\Cascato.exe", true, true, {"A C:\\Tools\\Cascato.HLP ()"}, false},
        {"missing: the box, the shell is not asked", "C:\\Tools\\Cascato.exe", false, true, {}, true},
        {"no program for it: the box", "C:\\Tools\\Cascato.exe", true, false, {"A C:\\Tools\\Cascato.HLP ()"}, true},
        {"a renamed copy looks for its own", "D:\\Apps\\Launcher.exe", false, true, {}, true},
        {"the longest name is named whole", longFolder + "\\Cascato.exe", false, true, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetModuleFileName(row.program.c_str());
        const std::string helpFile = row.program.substr(0, row.program.size() - 4) + ".HLP";
        ASSERT_LT(helpFile.size(), static_cast<size_t>(MAX_PATH));
        if (row.helpFileThere) {
            standin::AddFile(helpFile.c_str());
        }
        if (!row.opens) {
            standin::FailLaunchesOf(".HLP");
        }
        Pick("C:\\Data", kPickHelp);

        EXPECT_FALSE(DispatchPicks(4));
        EXPECT_EQ(LaunchLines(), row.launches);
        if (!row.box) {
            EXPECT_TRUE(standin::MessageBoxes().empty());
            continue;
        }
        ASSERT_EQ(standin::MessageBoxes().size(), 1u);
        const auto& box = standin::MessageBoxes()[0];
        char format[512] = {};
        LoadStringA(nullptr, kStringNoHelpFile, format, sizeof format);
        std::string expected = format;
        const size_t at = expected.find("%s");
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, 2, helpFile);
        EXPECT_EQ(box.text, expected);
        EXPECT_NE(box.text.find("Cascato.html"), std::string::npos) << "the box names the guide";
        EXPECT_EQ(box.caption, kToolClassName);
        EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONINFORMATION | kBoxInFront));
    }
}

// An end-of-pass request in the current pick is no action on its path, which still names what the
// menu opened last: the request alone is carried out.
TEST_F(DispatchTest, AnEndOfPassRequestDoesNothingWithItsPath) {
    struct Row {
        const char* name;
        const char* path;
        DWORD flags;
        std::vector<std::string> launches;
        size_t boxes;
    };
    const Row rows[] = {
        {"the favourites item on a folder: the about box only", "C:\\Data", kPickFavourites, {}, 1},
        {"the favourites item on a file: the about box only", "C:\\Data\\a.txt", kPickFavourites, {}, 1},
        {"a failed tree on a folder: the error box only", "C:\\Data", kPickFailedTree, {}, 1},
        {"show again on a folder: nothing opens", "C:\\Data", kPickShowAgain, {}, 0},
        {"the help file on a folder: the help file only", "C:\\Data", kPickHelp, {"A C:\\Tools\\Cascato.HLP ()"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFile("C:\\Tools\\Cascato.HLP");
        standin::SetClipboardText("before");
        Pick(row.path, row.flags);
        DispatchPicks(4);
        EXPECT_EQ(LaunchLines(), row.launches);
        EXPECT_EQ(standin::MessageBoxes().size(), row.boxes);
        EXPECT_EQ(standin::ClipboardText(), "before");
    }
}

// The favourites item asking for the menu again shows the drive list it belongs to, not the drive
// whose menu was opened last (path still names it).
TEST_F(DispatchTest, TheFavouritesItemShowsTheDriveListAgain) {
    for (DWORD flags :
         {DWORD{kPickFavourites | kPickShift | kPickAsk}, DWORD{kPickFavourites | kPickShift | kPickAsk | kPickCtrl}}) {
        SCOPED_TRACE(flags);
        SetUp();
        Pick("D:", flags);
        EXPECT_EQ(DispatchPicks(-1), TRUE);
        EXPECT_STREQ(launcher.path, "");
    }
}

TEST_F(DispatchTest, AFavouritesPickLeavesTheQueuedPicksToBeCarriedOut) {
    Queue("C:\\Data\\a.txt", 0);
    Pick("", kPickFavourites | kPickShift);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(LaunchLines(),
              (std::vector<std::string>{"ExA C:\\Data\\a.txt () in C:\\Data", "A EXPLORER (" + kMyComputer + ")"}));
}

// Another program holding the clipboard open (a clipboard manager, a remote-desktop client): the
// copy tries again every 25 ms for one second. Held longer, the copy fails with the error beep and
// the clipboard keeps its old text.
TEST_F(DispatchTest, AHeldClipboardIsTriedAgainForOneSecondThenTheCopyBeeps) {
    struct Row {
        const char* name;
        long heldForMs;  // from the start of the dispatch; -1: never let go
        bool copied;
    };
    const Row rows[] = {
        {"not held", 0, true},
        {"held for one retry", 25, true},
        {"held until just before the last try", 999, true},
        {"held until the last try", 1000, true},
        {"held one millisecond past the last try", 1001, false},
        {"held for five seconds", 5000, false},
        {"never let go", -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetClipboardText("before");
        Queue("C:\\Data\\a.txt", kPickShift);
        Pick("C:\\Data\\c.txt", kPickShift);
        const DWORD start = standin::Now();
        if (row.heldForMs < 0) {
            standin::FailOpenClipboard(true);
        } else if (row.heldForMs > 0) {
            standin::HoldClipboardUntil(start + static_cast<DWORD>(row.heldForMs));
        }

        EXPECT_FALSE(DispatchPicks(4));
        EXPECT_EQ(standin::ClipboardText(), row.copied ? "C:\\Data\\a.txt\r\nC:\\Data\\c.txt" : "before");
        EXPECT_EQ(standin::Beeps(), row.copied ? std::vector<UINT>{} : std::vector<UINT>{MB_ICONEXCLAMATION});
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
        EXPECT_FALSE(standin::ClipboardIsOpen());

        const auto& tries = standin::OpenClipboardCalls();
        ASSERT_FALSE(tries.empty());
        EXPECT_EQ(tries.front(), start);
        for (size_t i = 1; i < tries.size(); ++i) {
            EXPECT_EQ(tries[i] - tries[i - 1], 25u) << "try " << i;
        }
        if (row.copied) {
            EXPECT_GE(static_cast<long>(tries.back() - start), row.heldForMs);
        } else {
            EXPECT_EQ(tries.back() - start, 1000u) << "the last try comes at one second";
        }
        EXPECT_EQ(SleepsOf(25), static_cast<int>(tries.size()) - 1);
    }
}

TEST_F(DispatchTest, ATextTheClipboardRefusesBeeps) {
    standin::SetClipboardText("before");
    Pick("C:\\Data\\c.txt", kPickShift);
    standin::FailSetClipboardData(true);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(standin::Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    EXPECT_FALSE(standin::ClipboardIsOpen());
}

// Explorer reads its command line as fields separated by commas and equals signs: a path holding
// either reaches it in double quotes, one field; every other path as it stands. Each row is
// carried out as the current pick and as a queued one, in every form Explorer is started in.
class ExplorerFieldTest : public DispatchTest {
   protected:
    // "C:\Smith, John" and then components of a's up to `length` bytes.
    static std::string CommaFolderOfLength(size_t length) {
        std::string path = "C:\\Smith, John";
        while (path.size() < length) {
            size_t name = std::min<size_t>(200, length - path.size() - 1);
            path += "\\" + std::string(name, 'a');
        }
        return path;
    }
};

TEST_F(ExplorerFieldTest, APathWithACommaOrAnEqualsSignIsOneQuotedFieldInEveryForm) {
    enum Slots { kBoth, kCurrentOnly, kQueuedOnly };
    struct Row {
        std::string name;
        std::string folder;
        bool quoted;
        Slots slots;
    };
    const Row rows[] = {
        {"a comma", "C:\\Smith, John", true, kBoth},
        {"an equals sign", "C:\\a=b", true, kBoth},
        {"both", "C:\\x,y=z", true, kBoth},
        {"a comma after the trail byte 0x5C", "C:\\\x95\x5C,x", true, kBoth},                // 表,x
        {"a comma, the path ending in the trail byte 0x5C", "C:\\a,\x95\x5C", true, kBoth},  // a,表
        {"blanks and other signs", "C:\\My Docs; (1) & 'x' +", false, kBoth},
        {"double-byte names with 0x5C trail bytes", "C:\\\x83\x5C\x83\x74\x83\x67\x95\x5C", false, kBoth},  // ソフト表
        {"the longest folder of path", CommaFolderOfLength(kPathTextMax), true, kCurrentOnly},
        {"the longest file of path", CommaFolderOfLength(kPathTextMax - 7), true, kCurrentOnly},
        {"the longest queued folder", CommaFolderOfLength(kQueuedTextSize - 1), true, kQueuedOnly},
        {"the longest queued file", CommaFolderOfLength(kQueuedTextSize - 1 - 7), true, kQueuedOnly},
    };
    struct Form {
        const char* name;
        const char* file;  // the picked file in the folder, or none for the folder itself
        DWORD flags;
        const char* prefix;
    };
    const Form forms[] = {
        {"the folder opened", nullptr, 0, ""},
        {"the folder with its tree", nullptr, kPickTree, "/E, "},
        {"the folder's tree opened", nullptr, kPickCtrl, ""},
        {"the file shown selected", "\\cv.txt", kPickCtrl, "/SELECT,"},
        {"the file without a program", "\\cv.abc", 0, "/SELECT,"},
    };
    for (const Row& row : rows) {
        for (bool queued : {false, true}) {
            for (const Form& form : forms) {
                if (row.slots == (queued ? kCurrentOnly : kQueuedOnly)) {
                    continue;
                }
                const std::string text = row.folder + (form.file ? form.file : "");
                if (text.size() > static_cast<size_t>(queued ? kQueuedTextSize - 1 : kPathTextMax)) {
                    continue;
                }
                SCOPED_TRACE(row.name);
                SCOPED_TRACE(queued ? "queued" : "current pick");
                SCOPED_TRACE(form.name);
                SetUp();  // a fresh machine for every case
                standin::AllowLongPaths(true);
                standin::AddFolder(row.folder.c_str());
                standin::AddFile((row.folder + "\\cv.txt").c_str());
                standin::AddFile((row.folder + "\\cv.abc").c_str());
                standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
                if (queued) {
                    Queue(text, form.flags);
                    Pick("", 0);
                } else {
                    Pick(text, form.flags);
                }

                EXPECT_FALSE(DispatchPicks(4));
                const std::string field = row.quoted ? "\"" + text + "\"" : text;
                std::vector<std::string> launches;
                if (std::string(form.file ? form.file : "") == "\\cv.abc") {
                    launches.push_back("ExA " + text + " () in " + row.folder);  // the file itself is no field
                }
                launches.push_back("A EXPLORER (" + std::string(form.prefix) + field + ")");
                EXPECT_EQ(LaunchLines(), launches);
                EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
                EXPECT_TRUE(standin::MessageBoxes().empty());
                if (!queued) {
                    EXPECT_EQ(std::string(launcher.path), text) << "the pick's text is left as it was";
                }
            }
        }
    }
}

// Shift with Ctrl on a file: Explorer gets the path as one quoted field, the clipboard the path as
// it is, from a queued pick and from the current one alike.
TEST_F(ExplorerFieldTest, TheCopiedPathHasNoQuotes) {
    standin::AddFolder("C:\\Smith, John");
    standin::AddFile("C:\\Smith, John\\cv.txt");
    standin::AddFile("C:\\Smith, John\\a=b.txt");
    Queue("C:\\Smith, John\\cv.txt", kPickShift | kPickCtrl);
    Pick("C:\\Smith, John\\a=b.txt", kPickShift | kPickCtrl);
    EXPECT_FALSE(DispatchPicks(4));
    EXPECT_EQ(LaunchLines(), (std::vector<std::string>{"A EXPLORER (/SELECT,\"C:\\Smith, John\\cv.txt\")",
                                                       "A EXPLORER (/SELECT,\"C:\\Smith, John\\a=b.txt\")"}));
    EXPECT_EQ(standin::ClipboardText(), "C:\\Smith, John\\cv.txt\r\nC:\\Smith, John\\a=b.txt");
}

}  // namespace
