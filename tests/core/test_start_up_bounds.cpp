// Start-up at the edges of its inputs: the bytes stepped over after the program's name, and menu
// rows of one pixel or none.
#include <string>

#include "core/launcher_state.h"
#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

class StartUpBoundsTest : public LauncherTest {};

// After the program's own name, blanks and control bytes (0x01-0x20) are stepped over; '!' (0x21)
// is the first byte of the argument. "!C:\\Data" names no folder: the drive list shows.
TEST_F(StartUpBoundsTest, OnlyBlanksAndControlBytesAreSteppedOverAfterTheProgramsName) {
    struct Row {
        const char* commandLine;
        bool dataListed;
    };
    const Row rows[] = {
        {"Cascato.exe \x01"
         "\x20"
         "C:\\Data",
         true},
        {"Cascato.exe \tC:\\Data", true},
        {"Cascato.exe !C:\\Data", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commandLine);
        SetUp();
        PlaceProgramOnDriveC();
        standin::AddFile("C:\\Data\\a.txt");
        standin::SetNetworkAvailable(false);
        standin::SetCommandLine(row.commandLine);
        standin::ScriptMenu({standin::Key(VK_ESCAPE)});
        static bool listed;
        listed = false;
        standin::OnFindFirstFile([](const char* pattern) { listed = listed || std::string(pattern) == "C:\\Data\\*"; });
        RunProgramToItsEnd();
        standin::OnFindFirstFile({});
        EXPECT_EQ(row.dataListed, listed);
        TearDown();
    }
}

// The estimate before the first menu is measured divides the screen's height by a row's: a row of
// one pixel is a row; one of no pixels leaves the values as they were.
TEST_F(StartUpBoundsTest, ARowOfOnePixelIsMeasuredOneOfNoneIsNot) {
    struct Row {
        int checkHeight;  // a row is this and 5 pixels high
        int result;
        int rows;
    };
    const Row rows[] = {
        {13, kIdlePolling, (768 - 6) / 18},
        {-4, kIdlePolling, 768 - 6},
        {-5, kIdleUnmeasured, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.checkHeight);
        SetUp();
        launcher.rowsPerColumn = 7;
        standin::SetMenuCheckHeight(row.checkHeight);
        EXPECT_EQ(row.result, ComputeMenuMetrics(nullptr, nullptr));
        EXPECT_EQ(row.rows, launcher.rowsPerColumn);
        TearDown();
    }
}

}  // namespace
