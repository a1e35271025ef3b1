// A folder deleted (or renamed) by another program after its menu was listed, and picked before
// its own sub-menu has opened: the pick names that folder, finds it gone, beeps and launches
// nothing. It never falls back on the folder whose sub-menu opened last.
#include <algorithm>
#include <string>
#include <vector>

#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::HoverText;
using standin::Key;
using standin::MenuStep;

class PickAfterDeleteTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::SetNetworkAvailable(false);
        standin::SetMenuShowDelay(400);  // Windows' default: a sub-menu opens 400 ms after its highlight
        standin::AddFile("C:\\D\\A\\a.txt");
        standin::AddFile("C:\\D\\B\\b.txt");
        standin::AddFile("C:\\D\\d.txt");
    }

    static int Beeps() {
        const auto& beeps = standin::Beeps();
        return static_cast<int>(std::count(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION));
    }
};

TEST_F(PickAfterDeleteTest, AFolderGoneSinceListingBeepsAndNothingIsLaunched) {
    struct Row {
        const char* name;
        std::vector<MenuStep> gesture;  // after A's sub-menu has opened
        bool deleted;
    };
    // A opens (its sub-menu: path names C:\D\A); then B is highlighted and picked at once.
    const std::vector<MenuStep> openA = {HoverText("A"), standin::Wait(500)};
    const std::vector<MenuStep> clickB = {HoverText("B"), ButtonDown(VK_LBUTTON, 20), ButtonUp(VK_LBUTTON, 20)};
    const Row rows[] = {
        {"B there: clicked", clickB, false},
        {"B gone: clicked", clickB, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        std::vector<MenuStep> steps = openA;
        steps.insert(steps.end(), row.gesture.begin(), row.gesture.end());
        if (row.deleted) {
            // The refused pick leaves the menu up: Escape closes what is open, then the menu.
            steps.push_back(Key(VK_ESCAPE, 200));
            steps.push_back(Key(VK_ESCAPE));
        }
        standin::ScriptMenu(steps);
        // Another program removes B while A's sub-menu is open.
        if (row.deleted) {
            standin::RemovePathAt("C:\\D\\B", standin::Now() + 300);
        }

        EXPECT_EQ(0u, RunLauncher(nullptr, "C:\\D"));
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
        if (row.deleted) {
            EXPECT_TRUE(LaunchLines().empty());
            EXPECT_EQ(1, Beeps());
        } else {
            EXPECT_EQ((std::vector<std::string>{"A EXPLORER (C:\\D\\B)"}), LaunchLines());
            EXPECT_EQ(0, Beeps());
        }
        TearDown();
    }
}

// Alt on a highlight takes the item as the next root. Highlighted with the keys, B's sub-menu never
// opened: the pick must name B itself, never A, whose sub-menu was the last to open; with B gone
// there is no next root at all.
TEST_F(PickAfterDeleteTest, AFolderHighlightedWithTheKeysAndGoneIsNeverTheNextRoot) {
    // A opens; Left closes its sub-menu, Down moves onto B, whose sub-menu stays shut under keys.
    const std::vector<MenuStep> steps = {HoverText("A"), standin::Wait(500), Key(VK_LEFT), Key(VK_DOWN),
                                         Key(VK_MENU, 100)};
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "B gone" : "B there");
        SetUp();
        std::vector<MenuStep> first = steps;
        if (deleted) {
            first.push_back(Key(VK_ESCAPE, 200));
            first.push_back(Key(VK_ESCAPE));
        }
        standin::ScriptMenu(first);
        standin::ScriptMenu({Key(VK_ESCAPE)});  // a next pass, if there is one
        if (deleted) {
            standin::RemovePathAt("C:\\D\\B", standin::Now() + 300);
        }
        static std::vector<std::string> listed;
        listed.clear();
        standin::OnFindFirstFile([](const char* pattern) { listed.push_back(pattern); });

        EXPECT_EQ(0u, RunLauncher(nullptr, "C:\\D"));
        standin::OnFindFirstFile({});
        EXPECT_TRUE(LaunchLines().empty());
        EXPECT_EQ(1, std::count(listed.begin(), listed.end(), "C:\\D\\A\\*")) << "A listed once, when it opened";
        if (deleted) {
            EXPECT_EQ(1u, standin::TrackCalls().size()) << "no next root";
        } else {
            EXPECT_EQ(2u, standin::TrackCalls().size());
            EXPECT_EQ(1, std::count(listed.begin(), listed.end(), "C:\\D\\B\\*")) << "B the next root";
        }
        TearDown();
    }
}

}  // namespace
