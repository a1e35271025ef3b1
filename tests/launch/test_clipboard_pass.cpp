// A folder picked with Shift and Ctrl puts the paths of its whole tree on the clipboard: the tree
// is counted, then written into a block of that size. Shift pressed again stops the copy; once the
// writing has begun, stopping it must leave the clipboard as it was, never with part of the text.
#include <string>
#include <vector>

#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::HoverText;

class ClipboardPassTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::SetNetworkAvailable(false);
        standin::AddFolder("C:\\T\\A\\A1");
        standin::AddFile("C:\\T\\A\\A1\\deep.txt");
        standin::AddFile("C:\\T\\A\\a.txt");
        standin::AddFile("C:\\T\\t.txt");
        standin::SetClipboardText("before");
    }

    void TearDown() override {
        standin::OnFindFirstFile({});
        LauncherTest::TearDown();
    }

    // Shift, Ctrl and a left click on A, which copies the tree of C:\T\A.
    static void CopyATree() {
        standin::ScriptMenu({HoverText("A"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});
        const DWORD press = standin::Now() + 200 - 50;
        standin::HoldKey(VK_SHIFT, press, press + 150);
        standin::HoldKey(VK_CONTROL, press, press + 150);
        EXPECT_EQ(RunLauncher(nullptr, "C:\\T"), 0u);
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
};

// Each pass searches C:\T\A and then enters A1, looking at Shift as it enters: Shift goes down
// (or is tapped) at the search of C:\T\A numbered `shiftAt`, the menu's own listing of A being
// the first, the counting pass's the second and the writing pass's the third.
TEST_F(ClipboardPassTest, ShiftDuringTheCopyLeavesTheClipboardAsItWas) {
    struct Row {
        const char* name;
        int shiftAt;  // 0: never
        bool tap;     // released again at once
        std::string clipboard;
    };
    const std::string whole = "C:\\T\\A\r\nC:\\T\\A\\A1\r\nC:\\T\\A\\A1\\deep.txt\r\nC:\\T\\A\\a.txt";
    const Row rows[] = {
        {"no Shift: the whole tree", 0, false, whole},      {"Shift while counting", 2, false, "before"},
        {"Shift tapped while counting", 2, true, "before"}, {"Shift while writing", 3, false, "before"},
        {"Shift tapped while writing", 3, true, "before"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        static int searches;
        static const Row* current;
        searches = 0;
        current = &row;
        standin::OnFindFirstFile([](const char* pattern) {
            if (std::string(pattern) != "C:\\T\\A\\*" || ++searches != current->shiftAt) {
                return;
            }
            // A millisecond after the look at Shift made as the pass entered C:\T\A.
            standin::PressKey(VK_SHIFT, standin::Now() + 1);
            if (current->tap) {
                standin::ReleaseKey(VK_SHIFT, standin::Now() + 2);
            }
            standin::AdvanceClock(3);
        });
        CopyATree();
        EXPECT_EQ(row.shiftAt == 0 ? 3 : row.shiftAt, searches) << "searches of C:\\T\\A";
        EXPECT_EQ(row.clipboard, standin::ClipboardText());
        EXPECT_TRUE(standin::Launches().empty());
        EXPECT_FALSE(standin::ClipboardIsOpen());
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
        TearDown();
    }
}

}  // namespace
