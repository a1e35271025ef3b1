// The popup point is kept on the virtual screen (the rectangle around all monitors) before the
// menu is shown: coordinates at, inside and one pixel beyond each edge, monitors left of and above
// the primary one, a system without the virtual-screen metrics; and the point TrackPopupMenu gets.
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

struct Screen {
    bool virtualSet;
    int left, top, width, height;  // the virtual screen when set
};

const Screen kPrimaryOnly = {false, 0, 0, 0, 0};                      // 1024 x 768
const Screen kMonitorLeftAndAbove = {true, -1280, -200, 2304, 1024};  // x -1280..1023, y -200..823
const Screen kNoVirtualMetrics = {true, 0, 0, 0, 0};

struct PointRow {
    const char* name;
    Screen screen;
    POINT cursor;
    const char* argument;
    POINT expected;
};

const PointRow kRows[] = {
    {"inside", kPrimaryOnly, {500, 400}, "C:\\Data", {500, 400}},
    {"the last pixel", kPrimaryOnly, {0, 0}, "/1023*767", {1023, 767}},
    {"one pixel beyond the last", kPrimaryOnly, {0, 0}, "/1024*768", {1023, 767}},
    {"the first pixel", kPrimaryOnly, {0, 0}, "/0*0", {0, 0}},
    {"a huge coordinate", kPrimaryOnly, {0, 0}, "/99999999999*-5", {1023, 0}},
    {"the cursor's coordinate is kept too", kPrimaryOnly, {5000, -7}, "C:\\Data /*300", {1023, 300}},
    {"a monitor left of and above: its first pixel", kMonitorLeftAndAbove, {-1280, -200}, "", {-1280, -200}},
    {"a monitor left of and above: one pixel before it", kMonitorLeftAndAbove, {-1281, -201}, "", {-1280, -200}},
    {"a monitor left of and above: the last pixel", kMonitorLeftAndAbove, {0, 0}, "/1023*823", {1023, 823}},
    {"a monitor left of and above: one pixel beyond", kMonitorLeftAndAbove, {0, 0}, "/1024*824", {1023, 823}},
    {"no virtual-screen metrics: before the first pixel", kNoVirtualMetrics, {-3, 0}, "/*700", {0, 700}},
    {"no virtual-screen metrics: beyond its last pixel", kNoVirtualMetrics, {0, 0}, "/1024*768", {1023, 767}},
};

class PopupPointTest : public LauncherTest {
   protected:
    void Arrange(const PointRow& row) {
        if (row.screen.virtualSet) {
            standin::SetVirtualScreen(row.screen.left, row.screen.top, row.screen.width, row.screen.height);
        }
        standin::SetCursorPosition(row.cursor.x, row.cursor.y);
    }
};

TEST_F(PopupPointTest, ThePointIsKeptOnTheVirtualScreen) {
    for (const PointRow& row : kRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Arrange(row);
        PrepareLauncher(nullptr, row.argument);
        EXPECT_EQ(row.expected.x, launcher.popupPoint.x);
        EXPECT_EQ(row.expected.y, launcher.popupPoint.y);
    }
}

TEST_F(PopupPointTest, TheMenuIsTrackedAtTheKeptPointEveryPass) {
    for (const PointRow& row : kRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Arrange(row);
        standin::AddFolder("C:\\Data");
        standin::AddFile("C:\\Data\\a.txt");
        // Home shows the menu once more; Escape then ends the program.
        standin::ScriptMenu({standin::Key(VK_HOME)});
        standin::ScriptMenu({standin::Key(VK_ESCAPE)});
        EXPECT_EQ(0u, RunLauncher(nullptr, row.argument));
        const auto& calls = standin::TrackCalls();
        ASSERT_EQ(2u, calls.size());
        for (const auto& call : calls) {
            EXPECT_EQ(row.expected.x, call.x);
            EXPECT_EQ(row.expected.y, call.y);
            EXPECT_EQ(static_cast<UINT>(TPM_RIGHTBUTTON | TPM_VCENTERALIGN), call.flags);
        }
    }
}

}  // namespace
