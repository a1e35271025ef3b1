// The popup point on a system that reports some of the virtual-screen metrics as 0: the virtual
// screen is then unknown as a whole, and the primary screen (1024 x 768 here) bounds the point.
#include "core/launcher_state.h"
#include "core/startup.h"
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
        // One pixel is a size: the point stays on that column or row.
        {"a virtual screen one pixel wide", -1280, -200, 1, 1024, "/5000*5000", {-1280, 823}},
        {"a virtual screen one pixel high", -1280, -200, 2304, 1, "/5000*5000", {1023, -200}},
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

// A system that reports no screen size at all: every point is kept on the one pixel at 0, 0.
TEST_F(ScreenMetricsTest, NoScreenMetricsAtAllKeepThePointAtTheOrigin) {
    struct Row {
        const char* name;
        POINT cursor;
        const char* argument;
    };
    const Row rows[] = {
        {"the cursor inside", {500, 400}, ""},
        {"the cursor before the origin", {-5, -5}, ""},
        {"a position beyond", {0, 0}, "/5000*5000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetScreenSize(0, 0);
        standin::SetVirtualScreen(0, 0, 0, 0);
        standin::SetCursorPosition(row.cursor.x, row.cursor.y);
        PrepareLauncher(nullptr, row.argument);
        EXPECT_EQ(0, launcher.popupPoint.x);
        EXPECT_EQ(0, launcher.popupPoint.y);
        TearDown();
    }
}

}  // namespace
