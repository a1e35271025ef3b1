// The popup point on a system that reports some of the virtual-screen metrics as 0: the virtual
// screen is then unknown as a whole, and the primary screen (1024 x 768 here) bounds the point.
#include "launcher_fixture.h"

namespace {

class ScreenMetricsTest : public LauncherTest {};

TEST_F(ScreenMetricsTest, AVirtualScreenWithoutWidthOrHeightFallsBackToThePrimaryScreen) {
    struct Row {
        const char* name;
        int left, top, width, height;  // the virtual-screen metrics
        const char* argument;
        POINT expected;
    };
    const Row rows[] = {
        // A second monitor left of and above the primary one: x -1280..1023, y -200..823.
        {"all four metrics", -1280, -200, 2304, 1024, "", {-1280, -200}},
        {"all four metrics, beyond their end", -1280, -200, 2304, 1024, "/5000*5000", {1023, 823}},
        {"the width alone reported 0", -1280, -200, 0, 1024, "", {0, 0}},
        {"the width alone reported 0, beyond the end", -1280, -200, 0, 1024, "/5000*5000", {1023, 767}},
        {"the height alone reported 0", -1280, -200, 2304, 0, "", {0, 0}},
        {"the height alone reported 0, beyond the end", -1280, -200, 2304, 0, "/5000*5000", {1023, 767}},
        {"the origin alone reported 0", 0, 0, 2304, 1024, "/5000*5000", {2303, 1023}},
        {"all of them 0", 0, 0, 0, 0, "/*5000", {0, 767}},
        {"all of them 0, beyond the end", 0, 0, 0, 0, "/5000*5000", {1023, 767}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetVirtualScreen(row.left, row.top, row.width, row.height);
        standin::SetCursorPosition(-2000, -2000);  // the point, unless the argument gives one
        PrepareLauncher(nullptr, row.argument);
        EXPECT_EQ(row.expected.x, launcher.popupPoint.x);
        EXPECT_EQ(row.expected.y, launcher.popupPoint.y);
        TearDown();
    }
}

}  // namespace
