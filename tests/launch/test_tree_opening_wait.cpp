// A folder picked with Ctrl opens in Explorer with every folder below it, one window after the
// other: each launch is waited for until its window is in front, at most five seconds, and Shift
// stops the opening. Whole sessions: the pick, the walk and what the launches give back.
#include <string>
#include <vector>

#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::ButtonDown;
using standin::ButtonUp;
using standin::HoverText;

class TreeOpeningWaitTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::SetNetworkAvailable(false);
        // C:\T holds A (with A1) and a file; Ctrl and a click on A open A, then A\A1.
        standin::AddFolder("C:\\T\\A\\A1");
        standin::AddFile("C:\\T\\A\\a.txt");
        standin::AddFile("C:\\T\\t.txt");
        standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
    }

    // Ctrl and a left click on A.
    static void PickATree() {
        standin::ScriptMenu({HoverText("A"), ButtonDown(VK_LBUTTON), ButtonUp(VK_LBUTTON)});
        const DWORD press = standin::Now() + 200 - 50;
        standin::HoldKey(VK_CONTROL, press, press + 150);
        EXPECT_EQ(RunLauncher(nullptr, "C:\\T"), 0u);
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }

    static std::vector<std::string> Opened() {
        std::vector<std::string> opened;
        for (const auto& launch : standin::Launches()) {
            EXPECT_EQ("EXPLORER", launch.file);
            opened.push_back(launch.parameters);
        }
        return opened;
    }

    // When the first launch was made in this machine's session: the same in every run, the clock
    // being virtual.
    DWORD FirstLaunchAt() {
        PickATree();
        EXPECT_FALSE(standin::Launches().empty());
        DWORD at = standin::Launches().empty() ? 0 : standin::Launches().front().at;
        TearDown();
        SetUp();
        return at;
    }
};

const std::vector<std::string> kWholeTree = {"C:\\T\\A", "C:\\T\\A\\A1"};

// Shift pressed and released between two looks at the front window (which come every 48 ms)
// stops the opening all the same: the key went down during the wait. A stopped opening is no
// failed one: no error box.
TEST_F(TreeOpeningWaitTest, AShiftTapDuringTheWaitStopsTheOpening) {
    standin::SetLaunchWindow(true, 0, 3000);
    const DWORD first = FirstLaunchAt();
    ASSERT_NE(0u, first);
    struct Row {
        const char* name;
        DWORD downAfter, upAfter;  // after the first launch
        std::vector<std::string> opened;
    };
    const Row rows[] = {
        {"no Shift", 0, 0, kWholeTree},
        {"a tap between two looks (at 1008 and 1056 ms)", 1010, 1020, {"C:\\T\\A"}},
        {"a tap over a look", 1000, 1100, {"C:\\T\\A"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetLaunchWindow(true, 0, 3000);
        if (row.upAfter != 0) {
            standin::HoldKey(VK_SHIFT, first + row.downAfter, first + row.upAfter);
        }
        PickATree();
        EXPECT_EQ(row.opened, Opened());
        if (row.upAfter != 0) {
            EXPECT_LT(standin::Now() - first, 3000u) << "not waited for the window";
        }
        EXPECT_TRUE(standin::MessageBoxes().empty()) << "stopped, not failed: no error box";
        TearDown();
    }
}

// ShellExecuteA tells a start by a value above 32; 32 itself (SE_ERR_DLLNOTFOUND) is a failure:
// the opening stops at once, without waiting for a window that cannot come.
TEST_F(TreeOpeningWaitTest, AShellExecuteResultOf32IsAFailure) {
    struct Row {
        const char* name;
        bool fails;
        int value;
        std::vector<std::string> opened;
    };
    const Row rows[] = {
        {"32: not started", true, 32, {"C:\\T\\A"}},
        {"31: not started", true, 31, {"C:\\T\\A"}},
        {"33: started", false, 33, kWholeTree},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (row.fails) {
            standin::FailLaunchesOf("EXPLORER", row.value);
        } else {
            standin::SetStartedValue(row.value);
        }
        PickATree();
        EXPECT_EQ(row.opened, Opened());
        EXPECT_EQ(row.fails ? 1u : 0u, standin::MessageBoxes().size()) << "the error box";
        if (row.fails) {
            ASSERT_EQ(1u, standin::Launches().size());
            EXPECT_LT(standin::Now() - standin::Launches().front().at, 1000u) << "no wait for a window";
        }
        TearDown();
    }
}

// The last look at the front window comes 5000 ms after the launch (96 ms, then every 48 ms, the
// last pause cut short to end at the five seconds): a window in front by then is taken, one a
// millisecond later is not.
TEST_F(TreeOpeningWaitTest, TheLastLookIsAtTheBound) {
    struct Row {
        const char* name;
        DWORD frontAfter;
        std::vector<std::string> opened;
    };
    const Row rows[] = {
        {"in front at the last look", 5000, kWholeTree},
        {"in front one ms after it", 5001, {"C:\\T\\A"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetLaunchWindow(true, 0, row.frontAfter);
        PickATree();
        EXPECT_EQ(row.opened, Opened());
        EXPECT_EQ(row.opened.size() == 1 ? 1u : 0u, standin::MessageBoxes().size()) << "the error box";
        TearDown();
    }
}

}  // namespace
