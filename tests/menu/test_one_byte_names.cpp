// Entries whose names are a single byte are picked and opened like any other.
#include <string>
#include <vector>

#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::HoverText;

// Runs the launcher on C:\One with scripted pointer steps and compares the recorded launches with
// those expected, for a file, a folder and a file inside that folder, each named by a single
// letter.
class OneByteNameTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::SetNetworkAvailable(false);
    }
};

TEST_F(OneByteNameTest, AOneByteNameIsPickedAndOpened) {
    struct Row {
        const char* name;
        std::vector<standin::MenuStep> steps;
        std::vector<std::string> launches;
    };
    // The 1 matches the single file directly in C:\One, x; the first row hovers this item before
    // x, whereas z is hovered straight after its folder y.
    const std::string files = FilesItemText(1);
    const Row rows[] = {
        {"a file",
         {HoverText(files.c_str()), HoverText("x"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {"ExA C:\\One\\x () in C:\\One"}},
        {"a folder", {HoverText("y"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)}, {"A EXPLORER (C:\\One\\y)"}},
        {"a file in a one-byte folder",
         {HoverText("y"), HoverText("z"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)},
         {"ExA C:\\One\\y\\z () in C:\\One\\y"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GoogleTest runs SetUp and TearDown once per test, so each row calls them itself to get
        // its own fixture.
        SetUp();
        // Adding z also provides the folder y that the second row picks.
        standin::AddFile("C:\\One\\y\\z");
        standin::AddFile("C:\\One\\x");
        standin::ScriptMenu(row.steps);
        EXPECT_EQ(0u, RunLauncher(nullptr, "C:\\One"));
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        EXPECT_EQ(row.launches, LaunchLines());
        TearDown();
    }
}

}  // namespace
