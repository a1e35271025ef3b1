// Start-up: the argument text into path, the extension filter and the popup point, the trimming of
// path, long path parts, the menu metrics, the window class, the error mode, and the process entry
// with its program-name skipping and exit code.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/startup.h"
#include "launcher_fixture.h"
#include "menu/menu_window.h"
#include "texts.h"

namespace {

constexpr LONG kCursorX = 500;
constexpr LONG kCursorY = 400;
constexpr int kNoFilter = -1;
constexpr char kRoomSentinel = 0x5A;

class StartupTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        standin::SetCursorPosition(kCursorX, kCursorY);
        std::memset(launcher.pathPrefixRoom, kRoomSentinel, sizeof launcher.pathPrefixRoom);
    }

    // Runs the start-up steps on `argument`, placed with its terminator at the very end of a heap
    // block, so that a read past the terminator is caught. The block lives as long as the test
    // (extensionFilter points into it).
    void Prepare(const std::string& argument) {
        block_.reset(new char[argument.size() + 1]);
        std::memcpy(block_.get(), argument.c_str(), argument.size() + 1);
        PrepareLauncher(nullptr, block_.get());
    }

    int FilterOffset() const {
        return launcher.extensionFilter ? static_cast<int>(launcher.extensionFilter - block_.get()) : kNoFilter;
    }

    void ExpectNothingBesidePath() const {
        for (char c : launcher.pathPrefixRoom) {
            ASSERT_EQ(c, kRoomSentinel);
        }
        // The window class lies right behind path and is written before the argument text is read.
        EXPECT_EQ(launcher.windowClass.lpfnWndProc, &MenuWindowProc);
        EXPECT_EQ(launcher.windowClass.lpszClassName, kToolClassName);
        EXPECT_EQ(launcher.windowClass.hIcon, nullptr);
        EXPECT_EQ(launcher.windowClass.lpszMenuName, nullptr);
    }

    std::unique_ptr<char[]> block_;
};

struct ArgumentRow {
    const char* name;
    std::string argument;
    std::string path;
    LONG x, y;
    int filterOffset;  // into the argument text
};

const std::string kTrailBackslash = "C:\\\x95\\";  // C:\表: the trail byte of 表 is 0x5C

const std::vector<ArgumentRow> kArgumentRows = {
    {"empty", "", "", kCursorX, kCursorY, kNoFilter},
    {"trailing separator", "C:\\Data\\", "C:\\Data", kCursorX, kCursorY, kNoFilter},
    {"path and position", "C:\\Data /200*100", "C:\\Data", 200, 100, kNoFilter},
    {"position without a blank", "C:\\Data/200*100", "C:\\Data", 200, 100, kNoFilter},
    {"star keeps the cursor's x", "/*300", "", kCursorX, 300, kNoFilter},
    {"x only", "/100", "", 100, kCursorY, kNoFilter},
    {"star keeps the cursor's y", "/100**", "", 100, kCursorY, kNoFilter},
    {"star at the end", "/5*", "", 5, kCursorY, kNoFilter},
    {"slash at the end", "C:\\Data /", "C:\\Data", kCursorX, kCursorY, kNoFilter},
    {"blanks inside numbers", "C:\\Data /1 2*3 4", "C:\\Data", 12, 34, kNoFilter},
    {"minus ends a number without digits", "C:\\Data /-5*10", "C:\\Data", 0, 10, kNoFilter},
    {"letters give 0", "/ab*cd", "", 0, 0, kNoFilter},
    {"a byte ends a number, y after the next star", "/12x7*8", "", 12, 8, kNoFilter},
    {"blank before the star", "/5 *7", "", 5, 7, kNoFilter},
    {"the later option wins", "/100*200 /300*400", "", 300, 400, kNoFilter},
    {"an option inside an option", "/1/2", "", 2, kCursorY, kNoFilter},
    // Read as the largest coordinate (not wrapped round to 0 or below), then kept on the screen.
    {"a huge coordinate stays the largest", "/99999999999*4294967296", "", 1023, 767, kNoFilter},
    {"quoted path with a filter", "\"C:\\My Docs\\\" /.txt.doc", "C:\\My Docs", kCursorX, kCursorY, 15},
    {"filter then position", "C:\\x /.txt/50*60", "C:\\x", 50, 60, 6},
    {"position then filter", "C:\\x /50*60/.txt", "C:\\x", 50, 60, 12},
    {"the later filter wins", "/.a/.b", "", kCursorX, kCursorY, 4},
    {"a lone dot is a filter", "C:\\x /.", "C:\\x", kCursorX, kCursorY, 6},
    {"drive root", "C:\\", "C:", kCursorX, kCursorY, kNoFilter},
    {"lone backslash is never trimmed", "\\", "\\", kCursorX, kCursorY, kNoFilter},
    {"share with a trailing separator", "\\\\server\\share\\", "\\\\server\\share", kCursorX, kCursorY, kNoFilter},
    {"double backslash", "\\\\", "\\", kCursorX, kCursorY, kNoFilter},
    {"trail byte 0x5C stays", kTrailBackslash, kTrailBackslash, kCursorX, kCursorY, kNoFilter},
    {"trail byte 0x5C, then blanks", kTrailBackslash + "  ", kTrailBackslash, kCursorX, kCursorY, kNoFilter},
    {"trail byte 0x5C, then a separator", kTrailBackslash + "\\", kTrailBackslash, kCursorX, kCursorY, kNoFilter},
    {"blanks, quotes and separators alternate", "C:\\Data\\ \" \\\"\\  ", "C:\\Data", kCursorX, kCursorY, kNoFilter},
    {"lead byte before the terminator", "C:\\\x81", "C:\\\x81", kCursorX, kCursorY, kNoFilter},
    {"lead byte before an option", "C:\\\x81/10*20", "C:\\\x81", 10, 20, kNoFilter},
    {"lone quote", "\"", "", kCursorX, kCursorY, kNoFilter},
    {"two quotes", "\"\"", "", kCursorX, kCursorY, kNoFilter},
    {"only blanks", "     ", "", kCursorX, kCursorY, kNoFilter},
    {"only options", "/.txt /10*10", "", 10, 10, 1},
    {"blanks inside a path stay", "C:\\My  Docs", "C:\\My  Docs", kCursorX, kCursorY, kNoFilter},
    {"a tab is not trimmed", "C:\\Data\t", "C:\\Data\t", kCursorX, kCursorY, kNoFilter},
};

TEST_F(StartupTest, ArgumentTexts) {
    for (const ArgumentRow& row : kArgumentRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        std::memset(launcher.path, 'P', sizeof launcher.path);  // sentinel: an older text
        Prepare(row.argument);
        EXPECT_EQ(std::string(launcher.path), row.path);
        EXPECT_EQ(launcher.popupPoint.x, row.x);
        EXPECT_EQ(launcher.popupPoint.y, row.y);
        EXPECT_EQ(FilterOffset(), row.filterOffset);
        ExpectNothingBesidePath();
    }
}

// A path part longer than path holds is rejected (path empty, so the drive list shows), since a
// cut path would name another folder. Blanks, quotes and separators at its end are trimmed first
// and do not make a path too long. Options behind the path part still count.
TEST_F(StartupTest, LongPathParts) {
    const std::string folder260 = "C:\\" + std::string(kPathTextMax - 3, 'a');
    ASSERT_EQ(folder260.size(), 260u);
    struct Row {
        const char* name;
        std::string argument;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"260 bytes fit", folder260, folder260},
        {"261 bytes are rejected", folder260 + "b", ""},
        {"260 bytes with trailing junk", folder260 + "\\ \"\\  \"", folder260},
        {"260 bytes with thousands of blanks", folder260 + std::string(5000, ' '), folder260},
        {"a kept byte far beyond", folder260 + "\\" + std::string(3000, ' ') + "x", ""},
        {"thousands of bytes", "C:\\" + std::string(6000, 'z'), ""},
        {"thousands of separators", "C:\\" + std::string(6000, '\\'), "C:"},
        {"double-byte character across the limit", "C:\\" + std::string(kPathTextMax - 4, 'a') + "\x95\\", ""},
        {"double-byte character across the limit, then blanks",
         "C:\\" + std::string(kPathTextMax - 4, 'a') + "\x95\\   ", ""},
        {"double-byte character ending at the limit", "C:\\" + std::string(kPathTextMax - 5, 'a') + "\x95\\",
         "C:\\" + std::string(kPathTextMax - 5, 'a') + "\x95\\"},
        {"a trail byte 0x5C at the limit keeps a long name", "C:\\" + std::string(kPathTextMax - 5, 'a') + "\x95\\\\  ",
         "C:\\" + std::string(kPathTextMax - 5, 'a') + "\x95\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Prepare(row.argument + " /10*20/.txt");
        EXPECT_EQ(std::string(launcher.path), row.path);
        EXPECT_LE(strnlen(launcher.path, sizeof launcher.path), static_cast<size_t>(kPathTextMax));
        EXPECT_EQ(launcher.popupPoint.x, 10);
        EXPECT_EQ(launcher.popupPoint.y, 20);
        EXPECT_EQ(FilterOffset(), static_cast<int>(row.argument.size()) + 8);
        ExpectNothingBesidePath();
    }
}

TEST_F(StartupTest, WindowClassErrorModeAndCurrentPick) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
    std::memset(static_cast<void*>(&launcher.windowClass), 0xA5, sizeof launcher.windowClass);
    block_.reset(new char[1]());
    PrepareLauncher(instance, block_.get());

    const WNDCLASSA& wc = launcher.windowClass;
    EXPECT_EQ(wc.style, 0u);
    EXPECT_EQ(wc.lpfnWndProc, &MenuWindowProc);
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
    EXPECT_EQ(wc.hInstance, instance);
    EXPECT_EQ(wc.hIcon, nullptr);
    EXPECT_EQ(wc.hCursor, nullptr);
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.lpszMenuName, nullptr);
    EXPECT_STREQ(wc.lpszClassName, " Cascato 2.262");

    // The class is known to the system: a window of it can be made.
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kToolClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance,
                                  nullptr);
    EXPECT_NE(window, nullptr);
    if (window) {
        DestroyWindow(window);
    }

    EXPECT_EQ(standin::ErrorMode(), static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
    EXPECT_EQ(launcher.slots[0].text, launcher.path);
    EXPECT_EQ(launcher.popupPoint.x, kCursorX);
    EXPECT_EQ(launcher.popupPoint.y, kCursorY);
}

// The estimate: the check-mark height + 5 per row, 6 pixels of the screen height kept free, one
// more column for every 8 rows.
TEST_F(StartupTest, EstimatedMetrics) {
    struct Row {
        const char* name;
        int screenHeight, checkHeight, rows, maxItems;
    };
    const Row rows[] = {
        {"768 pixels, 18 per row", 768, 13, 42, 252}, {"600 pixels", 600, 13, 33, 165},
        {"exactly 8 rows", 6 + 8 * 18, 13, 8, 16},    {"one pixel short of 8 rows", 5 + 8 * 18, 13, 7, 7},
        {"taller rows", 1080, 20, 42, 252},           {"a screen lower than one row still has one", 10, 13, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::SetScreenSize(1024, row.screenHeight);
        standin::SetMenuCheckHeight(row.checkHeight);
        launcher.rowsPerColumn = -7;
        launcher.maxItems = -7;
        EXPECT_EQ(ComputeMenuMetrics(nullptr, nullptr), kIdlePolling);
        EXPECT_EQ(launcher.rowsPerColumn, row.rows);
        EXPECT_EQ(launcher.maxItems, row.maxItems);
    }
}

// The measurement from the menu that is shown, made from inside the menu loop as the window
// procedure does at the first idle notification.
class MeasuringTest : public StartupTest {
   protected:
    struct Measurement {
        int result;
        int rows;
        int maxItems;
    };

    static LRESULT CALLBACK MeasuringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && measuring_ && !measured_) {
            measured_ = true;
            measurement_.result = ComputeMenuMetrics(window, measuring_);
            measurement_.rows = launcher.rowsPerColumn;
            measurement_.maxItems = launcher.maxItems;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    Measurement MeasureInLoop(int itemHeight) {
        standin::SetMenuItemHeight(itemHeight);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &MeasuringProc;
        wc.lpszClassName = "MeasuringWindow";
        RegisterClassA(&wc);
        HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "MeasuringWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                      nullptr);
        EXPECT_NE(window, nullptr);
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, kIdFileBase, "a.txt");
        AppendMenuA(menu, MF_STRING, kIdFileBase + 1, "b.txt");
        measuring_ = menu;
        measured_ = false;
        measurement_ = {-99, -99, -99};
        standin::ScriptMenu({standin::Wait(10)});
        TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, 0, 0, 0, window, nullptr);
        EXPECT_TRUE(measured_);
        measuring_ = nullptr;
        DestroyMenu(menu);
        DestroyWindow(window);
        return measurement_;
    }

    static inline HMENU measuring_ = nullptr;
    static inline bool measured_ = false;
    static inline Measurement measurement_{};
};

TEST_F(MeasuringTest, MeasuredMetrics) {
    struct Row {
        const char* name;
        int itemHeight;
        int result, rows, maxItems;
    };
    const Row rows[] = {
        {"19 pixels per item", 19, kIdlePolling, 40, 240},
        {"18 pixels per item", 18, kIdlePolling, 42, 252},
        {"a height of 0 is a failure", 0, kIdleUnmeasured, 42, 252},
        {"a negative height is a failure", -3, kIdleUnmeasured, 42, 252},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetScreenSize(1024, 768);
        ASSERT_EQ(ComputeMenuMetrics(nullptr, nullptr), kIdlePolling);  // the estimate, 42 and 252
        Measurement m = MeasureInLoop(row.itemHeight);
        EXPECT_EQ(m.result, row.result);
        EXPECT_EQ(m.rows, row.rows);
        EXPECT_EQ(m.maxItems, row.maxItems);
    }
}

TEST_F(StartupTest, MeasuringAMenuThatIsNotShownFailsAndKeepsTheValues) {
    launcher.rowsPerColumn = 40;
    launcher.maxItems = 240;
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kIdFileBase, "a.txt");
    EXPECT_EQ(ComputeMenuMetrics(nullptr, menu), kIdleUnmeasured);
    EXPECT_EQ(launcher.rowsPerColumn, 40);
    EXPECT_EQ(launcher.maxItems, 240);
    DestroyMenu(menu);
}

// The process entry: the program's own name is stepped over, then every byte from 0x01 to 0x20;
// the rest is the argument text. The program ends with exit code 0. The argument text is seen
// through what start-up made of it: the popup point (where the menu is shown, so where the cursor
// is put), and the search pattern of the first listing of the root folder.
// The first root is built before any menu could be measured: with the estimate, so its files are
// listed (without one no row would be left for them) and the first of them can be picked.
TEST_F(StartupTest, TheFirstRootIsBuiltWithTheEstimate) {
    standin::AddFile("C:\\Data\\a.txt");
    standin::AddFile("C:\\Data\\b.txt");
    standin::SetCommandLine("Cascato.exe C:\\Data");
    standin::ScriptMenu({standin::Hover(0, 0), standin::ButtonDown(VK_LBUTTON), standin::ButtonUp(VK_LBUTTON)});
    EXPECT_THROW(ProgramEntry(), standin::ProcessExit);
    ASSERT_EQ(standin::Launches().size(), 1u);
    EXPECT_EQ(standin::Launches()[0].file, "C:\\Data\\a.txt");
    EXPECT_EQ(launcher.rowsPerColumn, (768 - 6) / 19) << "measured from the shown menu since";
}

TEST_F(StartupTest, ProgramEntrySkipsTheProgramName) {
    struct Row {
        const char* name;
        std::string commandLine;
        std::string path;
        LONG x, y;
    };
    const std::vector<Row> rows = {
        {"quoted name with blanks", "\"C:\\My Tools /7*7\\Cascato.exe\" C:\\Data", "C:\\Data", kCursorX, kCursorY},
        {"quoted name, argument right behind", "\"C:\\T\\Cascato.exe\"C:\\Data/3*4", "C:\\Data", 3, 4},
        {"quoted name never closed", "\"C:\\T /7*7\\Cascato.exe C:\\Data", "", kCursorX, kCursorY},
        {"empty quoted name", "\"\" C:\\Data", "C:\\Data", kCursorX, kCursorY},
        {"unquoted name", "C:\\Tools\\Cascato.exe C:\\Data /3*4", "C:\\Data", 3, 4},
        {"unquoted name with an option in it", "C:\\T/7*7\\Cascato.exe", "", kCursorX, kCursorY},
        {"tab after an unquoted name, then a blank", "Cascato.exe\t/7*7 C:\\Data", "C:\\Data", kCursorX, kCursorY},
        {"tab after an unquoted name, no blank", "Cascato.exe\tC:\\Data/7*7", "", kCursorX, kCursorY},
        {"control bytes and blanks after the name", "Cascato.exe \t\x01\x1f  C:\\Data", "C:\\Data", kCursorX, kCursorY},
        {"name only", "Cascato.exe", "", kCursorX, kCursorY},
        {"name and blanks", "Cascato.exe    ", "", kCursorX, kCursorY},
        {"empty command line", "", "", kCursorX, kCursorY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddFolder("C:\\Data\\Sub");
        standin::SetCommandLine(row.commandLine.c_str());
        std::string listed = "(not listed)";
        standin::OnFindFirstFile([&](const char* pattern) {
            if (listed == "(not listed)") {
                listed = pattern;
            }
        });
        RunProgramToItsEnd();
        standin::OnFindFirstFile({});
        if (!row.path.empty()) {
            EXPECT_EQ(listed, row.path + "\\*");
        }
        EXPECT_EQ(launcher.popupPoint.x, row.x);
        EXPECT_EQ(launcher.popupPoint.y, row.y);
        EXPECT_EQ(standin::ErrorMode(), static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
    }
}

}  // namespace

// ---- The argument text against the parse it replaced ------------------------------------------------
// The earlier parse read every option forward from its '/', each position option scanning ahead to
// its next '*': time growing with the square of the text. It is kept here as the reference the
// parse in use must agree with, byte for byte and coordinate for coordinate.
namespace reference {

LONG ReadCoordinate(const char* text) {
    DWORD value = 0;
    for (;; ++text) {
        if (*text >= '0' && *text <= '9') {
            DWORD digit = static_cast<DWORD>(*text - '0');
            value = value > (0x7FFFFFFFu - digit) / 10 ? 0x7FFFFFFFu : value * 10 + digit;
        } else if (*text != ' ') {
            break;
        }
    }
    return static_cast<LONG>(value);
}

void ReadPositionOption(const char* option, POINT* point) {
    if (*option == '\0') {
        return;
    }
    if (*option != '*') {
        point->x = ReadCoordinate(option);
    }
    while (*option != '\0' && *option != '*') {
        ++option;
    }
    if (*option == '\0') {
        return;
    }
    ++option;
    if (*option == '\0') {
        return;
    }
    if (*option != '*') {
        point->y = ReadCoordinate(option);
    }
}

// The path part before trimming, the filter and the point.
void ReadArgumentText(const char* text, std::string* path, const char** filter, POINT* point) {
    *filter = nullptr;
    path->clear();
    bool pathOpen = true;
    if (*text == '"') {
        ++text;
    }
    for (; *text != '\0'; ++text) {
        if (*text == '/') {
            pathOpen = false;
            if (text[1] == '.') {
                *filter = text + 1;
            } else {
                ReadPositionOption(text + 1, point);
            }
        } else if (pathOpen) {
            path->push_back(*text);
        }
    }
}

}  // namespace reference

TEST_F(StartupTest, TheArgumentTextIsReadAsTheEarlierParseReadIt) {
    // Lines made of the bytes that matter, weighted towards options, of every length up to 400,
    // and a few long ones (the longest command line Windows passes: 32,766 bytes).
    const char alphabet[] = "/*./*/* 0123456789ab\"\\-";
    unsigned seed = 24;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::vector<std::string> lines = {"",
                                      "/",
                                      "/*",
                                      "*/",
                                      "//**",
                                      "/1*",
                                      "/*1",
                                      "/ 1 2 * 3 4",
                                      "C:\\Data /.txt/5*6",
                                      std::string(32766, '/'),
                                      std::string(16383, '/') + std::string(16383, '*'),
                                      std::string(32765, '/') + "9",
                                      "/*" + std::string(32764, '5')};
    for (int i = 0; i < 4000; ++i) {
        std::string line;
        size_t length = next() % 400;
        for (size_t k = 0; k < length; ++k) {
            line.push_back(alphabet[next() % (sizeof alphabet - 1)]);
        }
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.size() < 80 ? line : "a line of " + std::to_string(line.size()) + " bytes");
        std::unique_ptr<char[]> block(new char[line.size() + 1]);
        std::memcpy(block.get(), line.c_str(), line.size() + 1);
        std::string path;
        const char* filter;
        POINT expected = {kCursorX, kCursorY};
        reference::ReadArgumentText(block.get(), &path, &filter, &expected);

        launcher.popupPoint = {kCursorX, kCursorY};
        ReadArgumentText(block.get());
        EXPECT_EQ(filter, launcher.extensionFilter);
        EXPECT_EQ(expected.x, launcher.popupPoint.x);
        EXPECT_EQ(expected.y, launcher.popupPoint.y);
        // The path part, as far as it is kept (a part too long leaves path empty; trimming is
        // tested above): what is left is where the reference's text begins.
        const std::string kept = launcher.path;
        EXPECT_EQ(kept, path.substr(0, kept.size()));
        if (path.size() <= kPathTextMax && path.find_first_not_of(" \"\\") != std::string::npos) {
            EXPECT_FALSE(kept.empty()) << path;
        }
    }
}
