// Picks of entries whose code-page spelling does not lead back to them, through whole sessions:
// a spelling holding a backslash, a short name that fills the path to its last byte, a spelling
// shared with an entry of another kind, and a plain folder item of the deepest menu.
#include <algorithm>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::HoverText;
using standin::MenuStep;

const char* const kYenFile =
    "a\xC2\xA5"
    "b.txt";  // a¥b.txt: spelled "a\b.txt"
const char* const kYenFolder =
    "x\xC2\xA5"
    "y";                                                     // x¥y: spelled "x\y"
const char* const kHangul = "\xED\x95\x9C\xEA\xB8\x80";      // 한글 (a folder): "??"
const char* const kSeoul = "\xEC\x84\x9C\xEC\x9A\xB8";       // 서울 (a file): "??" too
const char* const kHanguk = "\xED\x95\x9C\xEA\xB5\xAD.txt";  // 한국.txt: "??.txt"

class ShortNameTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::SetNetworkAvailable(false);
    }

    // Runs one session from `root` with `steps`; `keys` are held over the last press.
    static void Run(const std::string& root, const std::vector<MenuStep>& steps, const std::vector<int>& keys = {}) {
        standin::ScriptMenu(steps);
        const DWORD press = standin::Now() + 100 * static_cast<DWORD>(steps.size() - 1) - 50;
        for (int vk : keys) {
            standin::HoldKey(vk, press, press + 150);
        }
        EXPECT_EQ(RunLauncher(nullptr, root.c_str()), 0u);
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        EXPECT_EQ(0, standin::OpenFindHandles()) << "every search closed";
    }

    static bool Beeped() {
        const auto& beeps = standin::Beeps();
        return std::find(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION) != beeps.end();
    }

    // A folder whose path is `length` bytes: "C:" and components of a's.
    static std::string FolderOfLength(size_t length) {
        std::string path = "C:";
        while (path.size() < length) {
            size_t name = std::min<size_t>(200, length - path.size() - 1);
            path += "\\" + std::string(name, 'a');
        }
        return path;
    }
};

// The yen sign has no code of its own here: its look-alike is the backslash, so the spelling names
// a path through a folder that does not exist. The entry is named by its short name instead, as
// every other look-alike is; it is not refused.
TEST_F(ShortNameTest, ASpellingHoldingABackslashIsRespelledNotRefused) {
    ASSERT_EQ("a\\b.txt", standin::AnsiSpelling(kYenFile));
    ASSERT_EQ("x\\y", standin::AnsiSpelling(kYenFolder));
    struct Row {
        const char* name;
        std::vector<MenuStep> steps;
        std::vector<int> keys;
        std::vector<std::string> launches;
        std::string clipboard;
    };
    const Row rows[] = {
        {"the file opened",
         Click({HoverText(FilesItemText(2).c_str())}, "a\\b.txt"),
         {},
         {"ExA C:\\Case\\AB~1.TXT () in C:\\Case"},
         ""},
        {"the folder opened in Explorer", Click({}, "x\\y"), {}, {"A EXPLORER (C:\\Case\\XY~1)"}, ""},
        {"the folder's sub-menu opened and a file in it picked",
         Click({HoverText("x\\y")}, "in.txt"),
         {},
         {"ExA C:\\Case\\XY~1\\in.txt () in C:\\Case\\XY~1"},
         ""},
        {"the tree copied: every line names its entry, a short name of all 12 bytes whole",
         Click({}, "x\\y"),
         {VK_SHIFT, VK_CONTROL},
         {},
         "C:\\Case\\XY~1\r\nC:\\Case\\XY~1\\in.txt\r\nC:\\Case\\XY~1\\AXXXXB~1.TXT\r\n"
         "C:\\Case\\XY~1\\CAFE~1.TXT\r\nC:\\Case\\XY~1\\Long name.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFolder("C:\\Case");
        standin::AddUnicodeFile("C:\\Case", kYenFile, "AB~1.TXT");
        standin::AddFile("C:\\Case\\z.txt");
        standin::AddUnicodeFolder("C:\\Case", kYenFolder, "XY~1");
        standin::AddFile("C:\\Case\\XY~1\\in.txt");
        standin::AddUnicodeFile("C:\\Case\\XY~1", kYenFile, "AXXXXB~1.TXT");
        // Beside it a look-alike without a backslash, and a long name that leads back.
        standin::AddUnicodeFile("C:\\Case\\XY~1", "caf\xC3\xA9.txt", "CAFE~1.TXT");
        standin::AddUnicodeFile("C:\\Case\\XY~1", "Long name.txt", "LONGNA~1.TXT");
        Run("C:\\Case", row.steps, row.keys);
        EXPECT_EQ(row.launches, LaunchLines());
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        EXPECT_FALSE(Beeped());
        TearDown();
    }
}

// '?' after a double-byte character: 日한.txt is spelled "日?.txt", which names nothing; the
// character before the '?' is stepped over whole, and the file is named by its short name.
TEST_F(ShortNameTest, AQuestionMarkAfterADoubleByteCharacterIsSeen) {
    const char* const kMixed = "\xE6\x97\xA5\xED\x95\x9C.txt";  // 日한.txt
    ASSERT_EQ("\x93\xFA?.txt", standin::AnsiSpelling(kMixed));
    standin::AddFolder("C:\\Case");
    standin::AddUnicodeFile("C:\\Case", kMixed, "5CA8~1.TXT");
    standin::AddFile("C:\\Case\\z.txt");
    Run("C:\\Case", Click({}, "\x93\xFA?.txt"));
    EXPECT_EQ((std::vector<std::string>{"ExA C:\\Case\\5CA8~1.TXT () in C:\\Case"}), LaunchLines());
    EXPECT_FALSE(Beeped());
}

// The short name takes the place of the spelling in the path: a short name that ends the path at
// its last byte (260) is used; one byte more and no path can name the entry.
TEST_F(ShortNameTest, AShortNameThatFillsThePathExactlyIsUsed) {
    const std::string shortName = "8CFE~1.TXT";
    for (size_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra ? "one byte too long" : "exactly 260 bytes");
        SetUp();
        standin::AllowLongPaths(true);
        const std::string folder = FolderOfLength(kPathTextMax - 1 - shortName.size() + extra);
        standin::AddFolder(folder.c_str());
        standin::AddUnicodeFile(folder.c_str(), kHanguk, shortName.c_str());
        standin::AddFile((folder + "\\z.txt").c_str());
        std::vector<MenuStep> steps = Click({}, "??.txt");
        if (extra != 0) {
            steps.push_back(standin::Key(VK_ESCAPE));  // a refused pick leaves the menu up
        }
        Run(folder, steps);
        if (extra == 0) {
            ASSERT_EQ(kPathTextMax, folder.size() + 1 + shortName.size());
            EXPECT_EQ((std::vector<std::string>{"ExA " + folder + "\\" + shortName + " () in " + folder}),
                      LaunchLines());
            EXPECT_FALSE(Beeped());
        } else {
            EXPECT_TRUE(LaunchLines().empty());
            EXPECT_TRUE(Beeped());
        }
        TearDown();
    }
}

// A folder and a file spelled alike ("??"): the folder is an item of the folder menu, the file
// one of its files item. Each pick means the one entry of its own kind.
TEST_F(ShortNameTest, AnEntrySpelledAsOneOfAnotherKindIsStillNamed) {
    struct Row {
        const char* name;
        bool fileFirst;  // in the folder's listing
        std::vector<MenuStep> steps;
        std::vector<std::string> launches;
    };
    const Row rows[] = {
        {"the folder, the file listed first", true, Click({}, "??"), {"A EXPLORER (C:\\Case\\D55C~1)"}},
        {"the folder, the file listed after it", false, Click({}, "??"), {"A EXPLORER (C:\\Case\\D55C~1)"}},
        {"the file, listed first",
         true,
         Click({HoverText(FilesItemText(2).c_str())}, "??"),
         {"ExA C:\\Case\\C11C~1 () in C:\\Case"}},
        {"the file, listed after the folder",
         false,
         Click({HoverText(FilesItemText(2).c_str())}, "??"),
         {"ExA C:\\Case\\C11C~1 () in C:\\Case"}},
        {"the folder's sub-menu",
         true,
         Click({HoverText("??")}, "in.txt"),
         {"ExA C:\\Case\\D55C~1\\in.txt () in C:\\Case\\D55C~1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFolder("C:\\Case");
        if (row.fileFirst) {
            standin::AddUnicodeFile("C:\\Case", kSeoul, "C11C~1");
        }
        standin::AddUnicodeFolder("C:\\Case", kHangul, "D55C~1");
        if (!row.fileFirst) {
            standin::AddUnicodeFile("C:\\Case", kSeoul, "C11C~1");
        }
        standin::AddFile("C:\\Case\\D55C~1\\in.txt");
        standin::AddFile("C:\\Case\\z.txt");
        Run("C:\\Case", row.steps);
        EXPECT_EQ(row.launches, LaunchLines());
        EXPECT_FALSE(Beeped());
        TearDown();
    }
}

// The deepest menu lists folders as plain items: picked, such a folder is opened by its short name
// like a folder item of any other menu.
TEST_F(ShortNameTest, APlainFolderItemOfTheDeepestMenuIsNamedByItsShortName) {
    std::string root = "C:";
    for (int i = 0; i < 29; ++i) {
        root += "\\a";
    }
    standin::AddFolder((root + "\\b").c_str());
    standin::AddUnicodeFolder((root + "\\b").c_str(), kHangul, "D55C~1");
    standin::AddFile((root + "\\b\\D55C~1\\in.txt").c_str());
    standin::AddFile((root + "\\b\\z.txt").c_str());
    Run(root, Click({HoverText("b")}, "??"));
    EXPECT_EQ((std::vector<std::string>{"A EXPLORER (" + root + "\\b\\D55C~1)"}), LaunchLines());
    EXPECT_FALSE(Beeped());
}

}  // namespace
