// Hostile input against the whole program on the stand-in: command lines, names, trees, list files,
// a clipboard held by another program, files vanishing between listing and pick. Every row states
// what a person must get and a bound on the virtual time from start to exit; a row fails on an
// exception (a crash), a run past its bound (a hang: the stand-in also stops a runaway wait), a
// launch other than the one expected, a lost clipboard text, a text longer than menus take, or
// anything left behind. The same table's costly rows run against the real program under Wine
// (e2e/robustness.py). Then the vanishing paths in detail.
#include <functional>
#include <string>
#include <vector>

#include "core/menu_text.h"
#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::Hover;
using standin::HoverText;
using standin::Key;
using standin::MenuStep;
using standin::Wait;

const char kFavourites[] = "C:\\Tools\\CascaVF.TXT";
const std::vector<MenuStep> kEscape = {Key(VK_ESCAPE)};
const std::vector<MenuStep> kPickA = {HoverText("a.txt"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)};
const std::vector<MenuStep> kOpenThenEscape = {Hover(0, 0), Key(VK_ESCAPE), Key(VK_ESCAPE)};
const std::string kOpenA = "C:\\Flat\\a.txt () in C:\\Flat";

// Bytes that no run of the test changes: a generator of its own, not the library's.
std::string NoiseBytes(size_t n) {
    std::string bytes(n, '\0');
    unsigned state = 0x2545F491u;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 23);
    }
    return bytes;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

struct HostileRow {
    const char* name;
    std::function<void()> arrange;  // the machine beyond the common folders
    std::string argument;
    std::vector<int> keys;  // held from the start until just after the press (at 200 ms)
    std::vector<MenuStep> steps;
    std::vector<std::string> launches;  // "file (parameters) in folder"
    std::string clipboard;              // afterwards; "before" is the text it held
    std::vector<UINT> beeps;
    DWORD boundMs;                          // virtual time from start to exit
    std::function<void()> check = nullptr;  // anything more
};

std::vector<std::string> LaunchLines() {
    std::vector<std::string> lines;
    for (const auto& l : standin::Launches()) {
        std::string line = l.file + " (" + l.parameters + ")";
        if (!l.directory.empty()) {
            line += " in " + l.directory;
        }
        lines.push_back(line);
    }
    return lines;
}

// The clipboard text of the tree below: the folder, then each sub-folder and its files, in the
// order they were made, one line each, without a line break at the end.
std::string TreeText() {
    std::string text = "C:\\Tree";
    for (int d = 0; d < 20; ++d) {
        std::string folder = "C:\\Tree\\d" + std::to_string(d);
        text += "\r\n" + folder;
        for (int f = 0; f < 99; ++f) {
            text += "\r\n" + folder + "\\f" + std::to_string(f);
        }
    }
    return text;
}

const std::vector<HostileRow>& Rows() {
    const std::vector<MenuStep> pickFirst = {Hover(0, 0), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)};
    const std::string longName = "C:\\Long\\" + std::string(246, 'n') + ".txt";  // 258 bytes
    const std::string kanjiName = "C:\\Long\\" + Repeat("\x95\x5C", 125);        // 258 bytes
    static const std::vector<HostileRow> rows = {
        {"a 32 KB command line",
         [] {},
         "C:\\" + std::string(32 * 1024, 'a'),
         {},
         kOpenThenEscape,
         {},
         "before",
         {},
         5000},
        {"an unbalanced quote", [] {}, "\"C:\\Flat", {}, kPickA, {kOpenA}, "before", {}, 5000},
        {"a path of 260 bytes ending in a character whose trail byte is 0x5C",
         [] {},
         "C:\\" + std::string(255, 'p') + "\x95\x5C",
         {},
         kOpenThenEscape,
         {},
         "before",
         {},
         5000},
        {"a path of 259 bytes ending so, then a separator",
         [] {},
         "C:\\" + std::string(254, 'p') + "\x95\x5C\\",
         {},
         kOpenThenEscape,
         {},
         "before",
         {},
         5000},
        {"the popup point far off the screen",
         [] {},
         "C:\\Flat /99999999999*99999999999",
         {},
         kPickA,
         {kOpenA},
         "before",
         {},
         5000,
         [] {
             ASSERT_EQ(standin::TrackCalls().size(), 1u);
             EXPECT_EQ(standin::TrackCalls()[0].x, 1023);
             EXPECT_EQ(standin::TrackCalls()[0].y, 767);
         }},
        {"a favourites caption of a megabyte",
         [] { standin::AddFile(kFavourites, "*" + std::string(1 << 20, 'c') + "\r\nC:\\Flat\\a.txt\r\n"); },
         "-VF",
         {},
         pickFirst,
         {kOpenA},
         "before",
         {},
         5000},
        {"a favourites file of a megabyte of noise",
         [] { standin::AddFile(kFavourites, NoiseBytes(1 << 20)); },
         "-VF",
         {},
         kEscape,
         {},
         "before",
         {},
         5000},
        {"ten thousand list lines, the last item listed picked",
         [] { standin::AddFile(kFavourites, Repeat("*x\r\nC:\\Flat\\a.txt\r\n", 10000)); },
         "-VF",
         {},
         {Hover(0, 511), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {kOpenA},
         "before",
         {},
         5000},
        {"forty folder levels",
         [] { standin::AddFolder(("C:" + Repeat("\\L", 40)).c_str()); },
         "C:" + Repeat("\\L", 40),
         {},
         kOpenThenEscape,
         {},
         "before",
         {},
         5000},
        {"a folder of five thousand files",
         [] {
             for (int i = 0; i < 5000; ++i) {
                 standin::AddFile(("C:\\Big\\f" + std::to_string(i) + ".txt").c_str());
             }
         },
         "C:\\Big",
         {},
         kOpenThenEscape,
         {},
         "before",
         {},
         5000},
        {"a name of 250 bytes, picked",
         [longName] { standin::AddFile(longName.c_str()); },
         "C:\\Long",
         {},
         pickFirst,
         {longName + " () in C:\\Long"},
         "before",
         {},
         5000},
        {"a name of 125 double-byte characters ending in 0x5C, copied",
         [kanjiName] { standin::AddFile(kanjiName.c_str()); },
         "C:\\Long",
         {VK_SHIFT},
         pickFirst,
         {},
         kanjiName,
         {},
         5000},
        {"the clipboard held for a moment during a copy",
         [] { standin::HoldClipboardUntil(standin::Now() + 1200); },
         "C:\\Flat",
         {VK_SHIFT},
         kPickA,
         {},
         "C:\\Flat\\a.txt",
         {},
         5000},
        {"the clipboard held for ten seconds during a copy",
         [] { standin::HoldClipboardUntil(standin::Now() + 10000); },
         "C:\\Flat",
         {VK_SHIFT},
         kPickA,
         {},
         "before",
         {MB_ICONEXCLAMATION},
         5000},
        {"a file deleted after listing, then picked",
         [] { standin::RemovePathAt("C:\\Flat\\a.txt", standin::Now() + 150); },
         "C:\\Flat",
         {},
         kPickA,
         {},
         "before",
         {MB_ICONEXCLAMATION},
         5000},
        {"a file deleted after listing, then copied",
         [] { standin::RemovePathAt("C:\\Flat\\a.txt", standin::Now() + 150); },
         "C:\\Flat",
         {VK_SHIFT},
         kPickA,
         {},
         "before",
         {MB_ICONEXCLAMATION},
         5000},
        {"a folder tree of two thousand entries, copied",
         [] {
             for (int d = 0; d < 20; ++d) {
                 for (int f = 0; f < 99; ++f) {
                     standin::AddFile(("C:\\Tree\\d" + std::to_string(d) + "\\f" + std::to_string(f)).c_str());
                 }
             }
         },
         "C:\\",
         {VK_SHIFT, VK_CONTROL},
         {HoverText("Tree"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {},
         TreeText(),
         {},
         5000},
        // Names that lead elsewhere, walks that could go round, lines that grow the parse.
        {"a look-alike beside the name it is spelled as, picked",
         [] {
             standin::AddFile("C:\\Look\\CAFE.cto");
             standin::AddUnicodeFile("C:\\Look", "caf\xC3\xA9.cto", "CAFE~1.CTO");
         },
         "C:\\Look",
         {},
         {HoverText("cafe.cto"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {"C:\\Look\\CAFE~1.CTO () in C:\\Look"},
         "before",
         {},
         5000},
        {"a look-alike beside its neighbour on a volume without short names, copied: refused",
         [] {
             standin::AddFile("C:\\Look\\CAFE.cto");
             standin::AddUnicodeFile("C:\\Look", "caf\xC3\xA9.cto", "");
         },
         "C:\\Look",
         {VK_SHIFT},
         {HoverText("cafe.cto"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON), Key(VK_ESCAPE)},
         {},
         "before",
         {MB_ICONEXCLAMATION},
         5000},
        {"a folder holding two links to itself, its tree copied",
         [] {
             standin::AddFile("C:\\Loop\\x.txt");
             standin::AddFolderLink("C:\\Loop\\self", "C:\\Loop");
             standin::AddFolderLink("C:\\Loop\\again", "C:\\Loop");
         },
         "C:\\",
         {VK_SHIFT, VK_CONTROL},
         {HoverText("Loop"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {},
         "C:\\Loop\r\nC:\\Loop\\x.txt\r\nC:\\Loop\\self\r\nC:\\Loop\\again",
         {},
         5000},
        {"a folder holding two links to itself, its tree opened",
         [] {
             standin::AddFolder("C:\\Loop");
             standin::AddFolderLink("C:\\Loop\\self", "C:\\Loop");
             standin::AddFolderLink("C:\\Loop\\again", "C:\\Loop");
         },
         "C:\\",
         {VK_CONTROL},
         {HoverText("Loop"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {"EXPLORER (C:\\Loop)"},
         "before",
         {},
         15000},
        {"a command line of 32,766 '/'", [] {}, std::string(32766, '/'), {}, kOpenThenEscape, {}, "before", {}, 5000},
        {"a list line beginning with a blank",
         [] { standin::AddFile(kFavourites, "*odd\r\n :\\odd\r\nC:\\Flat\\a.txt\r\n"); },
         "-VF",
         {},
         {Hover(0, 1), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {kOpenA},
         "before",
         {},
         5000},
    };
    return rows;
}

class RobustnessTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::AddFile("C:\\Flat\\a.txt");
        standin::AddFile("C:\\Flat\\b.txt");
        standin::SetClipboardText("before");
    }
};

TEST_F(RobustnessTest, HostileInputEndsSoundlyWithinItsBound) {
    for (const HostileRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        SetUp();
        row.arrange();
        for (int vk : row.keys) {
            standin::HoldKey(vk, standin::Now(), standin::Now() + 400);
        }
        standin::ScriptMenu(row.steps);
        const DWORD start = standin::Now();

        EXPECT_EQ(0u, RunLauncher(nullptr, row.argument.c_str()));
        EXPECT_LE(standin::Now() - start, row.boundMs) << "ended within its bound";
        EXPECT_LE(standin::LongestMenuText(), static_cast<size_t>(kMenuTextMax)) << "no menu text beyond the bound";
        EXPECT_EQ(LaunchLines(), row.launches);
        EXPECT_EQ(standin::ClipboardText(), row.clipboard);
        EXPECT_EQ(standin::Beeps(), row.beeps);
        EXPECT_TRUE(standin::MessageBoxes().empty());
        EXPECT_FALSE(standin::LastLoopRanOutOfScript()) << "the person's steps all happened";
        if (row.check) {
            row.check();
        }
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
        EXPECT_EQ(standin::LiveMenuCount(), 0);
        EXPECT_EQ(standin::LiveWindowCount(), 0);
        EXPECT_EQ(standin::OpenFindHandles(), 0);
        EXPECT_EQ(standin::OpenFileHandles(), 0);
        EXPECT_FALSE(standin::ClipboardIsOpen());
    }
}

// Files and folders that another program removes (or renames) while the menu is up, after they
// were listed: a folder whose sub-menu is open, a file in a listed menu, picked with the left
// button, with Shift, with Shift and Ctrl, or queued with the right button. The pick is refused
// with the beep; a left pick still closes the menu; nothing is started, nothing is copied (the
// clipboard keeps its text), no second menu is shown, and the program ends.
class VanishingPathTest : public RobustnessTest {
   protected:
    void SetUp() override {
        RobustnessTest::SetUp();
        standin::AddFile("C:\\Data\\a.txt");
        standin::AddFile("C:\\Data\\Sub\\b.txt");
        standin::AddFile("C:\\Data\\Sub\\c.txt");
        searches.clear();
        standin::OnFindFirstFile([this](const char* pattern) { searches.push_back({pattern, standin::Now()}); });
    }

    struct Search {
        std::string pattern;
        DWORD at;
    };
    std::vector<Search> searches;

    // When the sub-menu of Sub was listed (its search), or 0 when it never was.
    DWORD SubListedAt() const {
        for (const Search& s : searches) {
            if (s.pattern == "C:\\Data\\Sub\\*") {
                return s.at;
            }
        }
        return 0;
    }
};

TEST_F(VanishingPathTest, APickOfWhatWasRemovedAfterListingIsRefusedAndNothingIsDone) {
    // The root C:\Data shows Sub (position 0); Sub's menu lists b.txt (0) and c.txt (1).
    const std::vector<MenuStep> folderLeft = {Hover(0, 0), Wait(1000), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)};
    const std::vector<MenuStep> fileLeft = {Hover(0, 0), Hover(1, 0), Wait(1000), ButtonDown(VK_LBUTTON),
                                            ButtonUp(VK_LBUTTON)};
    const std::vector<MenuStep> fileRight = {
        Hover(0, 0),          Hover(1, 0),    Wait(1000),    ButtonDown(VK_RBUTTON),
        ButtonUp(VK_RBUTTON), Key(VK_ESCAPE), Key(VK_ESCAPE)};
    struct Row {
        const char* name;
        const char* removed;
        std::vector<MenuStep> steps;
        std::vector<int> keys;  // held around the press
        bool closedByThePick;   // the program closed the menu, not the script's Escape
    };
    const Row rows[] = {
        {"a folder whose sub-menu is open, left button", "C:\\Data\\Sub", folderLeft, {}, true},
        {"a folder whose sub-menu is open, Shift", "C:\\Data\\Sub", folderLeft, {VK_SHIFT}, true},
        {"a folder whose sub-menu is open, Shift and Ctrl", "C:\\Data\\Sub", folderLeft, {VK_SHIFT, VK_CONTROL}, true},
        {"a folder whose sub-menu is open, Ctrl", "C:\\Data\\Sub", folderLeft, {VK_CONTROL}, true},
        {"a listed file, left button", "C:\\Data\\Sub\\b.txt", fileLeft, {}, true},
        {"a listed file, Shift", "C:\\Data\\Sub\\b.txt", fileLeft, {VK_SHIFT}, true},
        {"a listed file, Shift and Ctrl", "C:\\Data\\Sub\\b.txt", fileLeft, {VK_SHIFT, VK_CONTROL}, true},
        {"a listed file in a folder removed, left button", "C:\\Data\\Sub", fileLeft, {}, true},
        {"a listed file, right button, then Escape", "C:\\Data\\Sub\\b.txt", fileRight, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const DWORD start = standin::Now();
        // Removed half a second into the Wait, long after the listing; the keys are held around the
        // press and let go after the release.
        standin::RemovePathAt(row.removed, start + 600);
        for (int vk : row.keys) {
            standin::HoldKey(vk, start + 900, start + 1600);
        }
        standin::ScriptMenu(row.steps);

        EXPECT_EQ(0u, RunLauncher(nullptr, "C:\\Data"));
        ASSERT_NE(0u, SubListedAt()) << "Sub was listed";
        EXPECT_LT(SubListedAt(), start + 600) << "and listed before the removal";
        EXPECT_FALSE(standin::Exists(row.removed));

        EXPECT_EQ(standin::Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION})) << "the refusal beep, nothing else";
        EXPECT_TRUE(standin::Launches().empty());
        EXPECT_TRUE(standin::MessageBoxes().empty());
        EXPECT_EQ(standin::ClipboardText(), "before");
        EXPECT_EQ(standin::TrackCalls().size(), 1u) << "no second menu";
        EXPECT_EQ(standin::LastLoopRanOutOfScript(), false);
        if (row.closedByThePick) {
            // Closed on the release: no notification after the button's own.
            const auto& notes = standin::MenuNotifications();
            ASSERT_FALSE(notes.empty());
            EXPECT_EQ(notes.back().message, static_cast<UINT>(WM_EXITMENULOOP));
        }
        EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
        EXPECT_EQ(standin::LiveMenuCount(), 0);
        EXPECT_EQ(standin::LiveWindowCount(), 0);
    }
}

// A long press asks for the folder as the next root; a folder that is gone shows the drive list
// instead, as a missing folder on the command line does.
TEST_F(VanishingPathTest, ALongPressOnARemovedFolderShowsTheDriveList) {
    const DWORD start = standin::Now();
    standin::RemovePathAt("C:\\Data\\Sub", start + 600);
    standin::ScriptMenu({Hover(0, 0), Wait(1000), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON, 1000)});
    standin::ScriptMenu({standin::HoverText("(C) System"), Key(VK_ESCAPE), Key(VK_ESCAPE)});  // the drive list
    EXPECT_EQ(0u, RunLauncher(nullptr, "C:\\Data"));
    EXPECT_EQ(standin::Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
    ASSERT_EQ(standin::TrackCalls().size(), 2u);
    EXPECT_TRUE(standin::Launches().empty());
    EXPECT_EQ(standin::ClipboardText(), "before");
    EXPECT_FALSE(standin::LastLoopRanOutOfScript());
}

}  // namespace
