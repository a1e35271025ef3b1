// Files and folders that another program removes (or renames) while the menu is up, after they
// were listed: a folder whose sub-menu is open, a file in a listed menu, picked with the left
// button, with Shift, with Shift and Ctrl, or queued with the right button. The pick is refused
// with the beep; a left pick still closes the menu; nothing is started, nothing is copied (the
// clipboard keeps its text), no second menu is shown, and the program ends.
#include <string>
#include <vector>

#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::Hover;
using standin::Key;
using standin::MenuStep;
using standin::Wait;

class VanishingPathTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        standin::AdvanceClock(100000);  // a machine that has been up for a while
        standin::AddDrive('C', DRIVE_FIXED, "System");
        standin::SetModuleFileName("C:\\Tools\\Cascato.exe");
        standin::AddFolder("C:\\Tools");
        standin::AddFile("C:\\Data\\a.txt");
        standin::AddFile("C:\\Data\\Sub\\b.txt");
        standin::AddFile("C:\\Data\\Sub\\c.txt");
        standin::SetClipboardText("before");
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
        for (const Search& s : searches)
            if (s.pattern == "C:\\Data\\Sub\\*") return s.at;
        return 0;
    }
};

TEST_F(VanishingPathTest, APickOfWhatWasRemovedAfterListingIsRefusedAndNothingIsDone) {
    // The root C:\Data shows Sub (position 0); Sub's menu lists b.txt (0) and c.txt (1).
    const std::vector<MenuStep> folderLeft = {Hover(0, 0), Wait(1000), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)};
    const std::vector<MenuStep> fileLeft = {Hover(0, 0), Hover(1, 0), Wait(1000), ButtonDown(VK_LBUTTON),
                                            ButtonUp(VK_LBUTTON)};
    const std::vector<MenuStep> fileRight = {Hover(0, 0), Hover(1, 0), Wait(1000), ButtonDown(VK_RBUTTON),
                                             ButtonUp(VK_RBUTTON), Key(VK_ESCAPE), Key(VK_ESCAPE)};
    struct Row {
        const char* name;
        const char* removed;
        std::vector<MenuStep> steps;
        std::vector<int> keys;    // held around the press
        bool closedByThePick;     // the program closed the menu, not the script's Escape
    };
    const Row rows[] = {
        {"a folder whose sub-menu is open, left button", "C:\\Data\\Sub", folderLeft, {}, true},
        {"a folder whose sub-menu is open, Shift", "C:\\Data\\Sub", folderLeft, {VK_SHIFT}, true},
        {"a folder whose sub-menu is open, Shift and Ctrl", "C:\\Data\\Sub", folderLeft, {VK_SHIFT, VK_CONTROL},
         true},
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
        for (int vk : row.keys) standin::HoldKey(vk, start + 900, start + 1600);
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
