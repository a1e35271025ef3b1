// Opening folder trees in Explorer and collecting paths for the clipboard: the three modes, the
// depth-first walk in the caller's buffer, Shift, the remembered foreground window and the bounds
// of the path buffer and of the clipboard block.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/launcher_state.h"
#include "core/path.h"
#include "launch/explorer_start.h"
#include "launch/explorer_tree.h"
#include "launcher_fixture.h"
#include "texts.h"

// A walk's result by its name in a failure's message.
void PrintTo(WalkResult result, std::ostream* out) {
    *out << (result == WalkResult::Done ? "Done" : result == WalkResult::Stopped ? "Stopped" : "Failed");
}

namespace {

enum : DWORD {
    kCount = kPickShift,
    kCountTree = kPickShift | kPickCtrl,
    kOpenTree = kPickCtrl,
    kWrite = kCollectWritePass,
};
// No window: what the remembered front window holds before the first launch of a test.

class ExplorerTreeTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        launcher.slots[0].text = launcher.path;
    }

    static void SetPath(const std::string& text) {
        ASSERT_LT(text.size(), sizeof launcher.path);
        std::memcpy(launcher.path, text.c_str(), text.size() + 1);
    }

    // 'C:\Data' holding, in search order, a.txt, Sub (holding b.txt) and c.txt.
    static void AddDataTree() {
        standin::AddFolder("C:\\Data");
        standin::AddFile("C:\\Data\\a.txt");
        standin::AddFolder("C:\\Data\\Sub");
        standin::AddFile("C:\\Data\\Sub\\b.txt");
        standin::AddFile("C:\\Data\\c.txt");
    }

    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) {
            text += line + "\r\n";
        }
        return text;
    }

    // Counts `text` with `flags`; returns the result, the count in launcher.dispatch.clipboardBytes.
    static WalkResult Count(char* text, DWORD flags) {
        launcher.dispatch.walkFlags = flags;
        launcher.dispatch.clipboardBytes = 0;
        return OpenOrCollect(text, text);
    }

    // Writes `text` with `flags` into a block of exactly `room` bytes (a heap block of that size, so
    // that the sanitizer sees any byte written beyond it). Returns the result; `written` gets the
    // bytes from the block start to the write position.
    static WalkResult Write(char* text, DWORD flags, DWORD room, std::string& written) {
        std::unique_ptr<char[]> block(new char[room == 0 ? 1 : room]);
        std::memset(block.get(), '#', room);
        launcher.dispatch.walkFlags = flags | kWrite;
        launcher.dispatch.clipboardBytes = room;
        launcher.dispatch.clipboardCursor = block.get();
        WalkResult result = OpenOrCollect(text, text);
        char* end = launcher.dispatch.clipboardCursor;
        EXPECT_GE(end, block.get());
        EXPECT_LE(end, block.get() + room);
        written.assign(block.get(), end - block.get());
        return result;
    }

    static std::vector<std::string> ExplorerParameters() {
        std::vector<std::string> parameters;
        for (const auto& launch : standin::Launches()) {
            EXPECT_EQ(launch.function, "ShellExecuteA");
            EXPECT_EQ(launch.file, kExplorerProgram);
            EXPECT_EQ(launch.show, SW_SHOWNOACTIVATE);
            parameters.push_back(launch.parameters);
        }
        return parameters;
    }
};

TEST_F(ExplorerTreeTest, CountsAndWritesTheWholeTreeAlike) {
    AddDataTree();
    SetPath("C:\\Data");
    const std::string expected = Lines(
        {"C:\\Data", "C:\\Data\\a.txt", "C:\\Data\\Sub", "C:\\Data\\Sub\\b.txt", "C:\\Data\\c.txt"});
    ASSERT_EQ(expected.size(), 71u);

    EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, 71u);
    EXPECT_STREQ(launcher.path, "C:\\Data");

    std::string written;
    EXPECT_EQ(Write(launcher.path, kCountTree, 71, written), WalkResult::Done);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, 0u) << "no byte of the block is left over";
    EXPECT_STREQ(launcher.path, "C:\\Data");
    EXPECT_EQ(standin::OpenFindHandles(), 0);
    EXPECT_TRUE(standin::Launches().empty());
}

TEST_F(ExplorerTreeTest, CountingAddsToWhatIsCountedAlready) {
    AddDataTree();
    SetPath("C:\\Data");
    launcher.dispatch.walkFlags = kCountTree;
    launcher.dispatch.clipboardBytes = 100;
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, 171u);
}

TEST_F(ExplorerTreeTest, WithoutCtrlOnlyThePathItselfAndNoSearch) {
    AddDataTree();
    SetPath("C:\\Data");
    int searches = 0;
    standin::OnFindFirstFile([&](const char*) { ++searches; });

    EXPECT_EQ(Count(launcher.path, kCount), WalkResult::Done);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, 9u);
    std::string written;
    EXPECT_EQ(Write(launcher.path, kCount, 9, written), WalkResult::Done);
    EXPECT_EQ(written, "C:\\Data\r\n");
    EXPECT_EQ(searches, 0);
}

TEST_F(ExplorerTreeTest, ADriveIsSearchedWithItsRootPattern) {
    standin::AddDrive('C', DRIVE_FIXED, "");
    standin::AddFile("C:\\boot.ini");
    standin::AddFolder("C:\\Tools");
    standin::AddFile("C:\\Tools\\x.exe");
    SetPath("C:");
    std::vector<std::string> patterns;
    standin::OnFindFirstFile([&](const char* pattern) { patterns.push_back(pattern); });

    std::string written;
    ASSERT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    EXPECT_EQ(Write(launcher.path, kCountTree, launcher.dispatch.clipboardBytes, written), WalkResult::Done);
    EXPECT_EQ(written, Lines({"C:", "C:\\boot.ini", "C:\\Tools", "C:\\Tools\\x.exe"}));
    ASSERT_FALSE(patterns.empty());
    EXPECT_EQ(patterns.front(), "C:\\*");
    EXPECT_STREQ(launcher.path, "C:");
}

TEST_F(ExplorerTreeTest, NamesBeginningWithADotAreWalkedLikeAnyOther) {
    standin::AddFolder("C:\\Home");
    standin::AddFile("C:\\Home\\.profile");
    standin::AddFolder("C:\\Home\\.config");
    standin::AddFile("C:\\Home\\.config\\..rc");
    standin::AddFile("C:\\Home\\..x");
    standin::AddFile("C:\\Home\\.x");
    SetPath("C:\\Home");

    std::string written;
    ASSERT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    EXPECT_EQ(Write(launcher.path, kCountTree, launcher.dispatch.clipboardBytes, written), WalkResult::Done);
    EXPECT_EQ(written, Lines({"C:\\Home", "C:\\Home\\.profile", "C:\\Home\\.config", "C:\\Home\\.config\\..rc",
                              "C:\\Home\\..x", "C:\\Home\\.x"}));
}

TEST_F(ExplorerTreeTest, APathThatCannotBeSearchedGivesOnlyItsOwnLine) {
    struct Row {
        const char* name;
        const char* path;
    };
    standin::AddFolder("C:\\Locked");
    standin::AddFile("C:\\Locked\\secret.txt");
    standin::SetAccessDenied("C:\\Locked");
    standin::AddFile("C:\\Data\\a.txt");
    const Row rows[] = {
        {"access denied", "C:\\Locked"},
        {"a file picked with Ctrl", "C:\\Data\\a.txt"},
        {"a server", "\\\\SRV"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetPath(row.path);
        EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
        EXPECT_EQ(launcher.dispatch.clipboardBytes, std::strlen(row.path) + 2);
        EXPECT_STREQ(launcher.path, row.path);
        EXPECT_EQ(standin::OpenFindHandles(), 0);
    }
}

TEST_F(ExplorerTreeTest, ShiftStopsTheWalkAndEveryLevelRestoresTheText) {
    AddDataTree();
    standin::AddFolder("C:\\Data\\Sub\\Deeper");
    SetPath("C:\\Data");
    // Shift goes down while Sub is searched: the next folder entered, Deeper, sees it.
    standin::OnFindFirstFile([](const char* pattern) {
        if (std::string(pattern) == "C:\\Data\\Sub\\*") {
            standin::PressKey(VK_SHIFT, standin::Now());
        }
    });
    launcher.dispatch.walkFlags = kCountTree;
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Stopped) << "Deeper is entered with Shift down";
    EXPECT_STREQ(launcher.path, "C:\\Data");
    EXPECT_EQ(standin::OpenFindHandles(), 0);
    // What was counted before the stop stays counted: C:\Data, a.txt, Sub, b.txt.
    EXPECT_EQ(launcher.dispatch.clipboardBytes, 9u + 15u + 13u + 19u);
}

// Shift pressed and released between two folders of the walk, while no one looked: the key is up
// again, but it went down since the last query, and that stops the walk all the same.
TEST_F(ExplorerTreeTest, ShiftPressedAndReleasedBetweenTwoFoldersStopsTheWalk) {
    AddDataTree();
    standin::AddFolder("C:\\Data\\Sub\\Deeper");
    SetPath("C:\\Data");
    standin::OnFindFirstFile([](const char* pattern) {
        if (std::string(pattern) != "C:\\Data\\Sub\\*") {
            return;
        }
        standin::PressKey(VK_SHIFT, standin::Now());
        standin::ReleaseKey(VK_SHIFT, standin::Now() + 1);
        standin::AdvanceClock(2);
    });
    launcher.dispatch.walkFlags = kCountTree;
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Stopped) << "Deeper is entered after the tap";
    EXPECT_STREQ(launcher.path, "C:\\Data");
    EXPECT_EQ(standin::OpenFindHandles(), 0);
}

TEST_F(ExplorerTreeTest, ShiftAlreadyDownDoesNothing) {
    AddDataTree();
    SetPath("C:\\Data");
    standin::PressKey(VK_SHIFT, 0);
    for (DWORD flags : {DWORD{kCountTree}, DWORD{kOpenTree}}) {
        launcher.dispatch.walkFlags = flags;
        launcher.dispatch.clipboardBytes = 0;
        EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Stopped);
        EXPECT_EQ(launcher.dispatch.clipboardBytes, 0u);
    }
    EXPECT_TRUE(standin::Launches().empty());
    EXPECT_STREQ(launcher.path, "C:\\Data");
}

class TreeOpeningTest : public ExplorerTreeTest {
   protected:
    HWND companion = nullptr;

    void SetUp() override {
        ExplorerTreeTest::SetUp();
        // C:\T: folders A (with A1 and A2, A1 with A1x), B; files in between are never looked at.
        standin::AddFolder("C:\\T");
        standin::AddFile("C:\\T\\f1.txt");
        standin::AddFolder("C:\\T\\A");
        standin::AddFolder("C:\\T\\A\\A1");
        standin::AddFolder("C:\\T\\A\\A1\\A1x");
        standin::AddFile("C:\\T\\A\\A1\\g.txt");
        standin::AddFolder("C:\\T\\A\\A2");
        standin::AddFile("C:\\T\\f2.txt");
        standin::AddFolder("C:\\T\\B");
        SetPath("C:\\T");
        // Something in front before the first launch, and no front window remembered.
        standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
        launcher.dispatch.walkFlags = kOpenTree;
    }
};

TEST_F(TreeOpeningTest, OpensEveryFolderDepthFirstEachParentFirst) {
    companion = standin::StartExternalWindow(kCompanionClassName, false, 0);
    launcher.companionWindow = companion;

    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{"C:\\T", "C:\\T\\A", "C:\\T\\A\\A1", "C:\\T\\A\\A1\\A1x",
                                                              "C:\\T\\A\\A2", "C:\\T\\B"}));
    EXPECT_STREQ(launcher.path, "C:\\T");

    // Before each launch the companion hears of it.
    std::vector<DWORD> told;
    for (const auto& message : standin::PostedMessages()) {
        if (message.window != companion) {
            continue;
        }
        EXPECT_EQ(message.message, 0x8500u);
        EXPECT_EQ(message.wParam, 3u);
        EXPECT_EQ(message.lParam, 0);
        told.push_back(message.at);
    }
    const auto& launches = standin::Launches();
    ASSERT_EQ(told.size(), launches.size());
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_LE(told[i], launches[i].at);
        if (i > 0) {
            EXPECT_GT(told[i], launches[i - 1].at);
        }
    }
    // The remembered window is the one in front before the last launch.
    EXPECT_TRUE(launcher.dispatch.frontWindowKnown);
    EXPECT_EQ(launcher.dispatch.frontWindow, launches[launches.size() - 2].window);
}

TEST_F(TreeOpeningTest, WithoutCompanionNothingIsPosted) {
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    EXPECT_EQ(standin::Launches().size(), 6u);
    EXPECT_TRUE(standin::PostedMessages().empty());
}

TEST_F(TreeOpeningTest, ShiftDuringTheOpeningStopsFurtherWindows) {
    // Each launch waits at least 96 ms; Shift goes down after the second window.
    standin::OnFindFirstFile([](const char* pattern) {
        if (std::string(pattern) == "C:\\T\\A\\*") {
            standin::PressKey(VK_SHIFT, standin::Now());
        }
    });
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Stopped);
    EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{"C:\\T", "C:\\T\\A"}));
    EXPECT_STREQ(launcher.path, "C:\\T");
    EXPECT_EQ(standin::OpenFindHandles(), 0);
}

TEST_F(TreeOpeningTest, ALaunchThatBringsNoNewWindowToTheFrontStopsTheWalk) {
    standin::SetLaunchWindow(false, 0);
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Failed);
    EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{"C:\\T"}));
    EXPECT_STREQ(launcher.path, "C:\\T");
    EXPECT_EQ(standin::OpenFindHandles(), 0);
}

// A window that never comes to the front is waited for 5 s after its launch: a first pause of
// 96 ms, then a look every 48 ms (Shift and the front window), the last one at 5000 ms, after a
// pause cut to 8 ms; then the walk gives up at once, without waiting for a next launch.
TEST_F(TreeOpeningTest, AWindowThatNeverComesToTheFrontIsWaitedForFiveSeconds) {
    standin::SetLaunchWindow(false, 0);
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Failed);
    std::vector<DWORD> expected = {96};
    expected.insert(expected.end(), 102, 48);
    expected.push_back(8);
    EXPECT_EQ(standin::SleepLog(), expected);
}

// Each Explorer window comes to the front 300 ms after its start, well after the settle wait has
// looked at the front window: the walk waits for it before the next launch and opens the tree.
TEST_F(TreeOpeningTest, WindowsThatComeToTheFrontLateAreWaitedFor) {
    standin::SetLaunchWindow(true, 0, 300);
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{"C:\\T", "C:\\T\\A", "C:\\T\\A\\A1", "C:\\T\\A\\A1\\A1x",
                                                              "C:\\T\\A\\A2", "C:\\T\\B"}));
    // Each launch waits only until the previous window has come to the front.
    const auto& launches = standin::Launches();
    for (size_t i = 1; i < launches.size(); ++i) {
        EXPECT_LT(launches[i].at - launches[i - 1].at, 1000u);
    }
}

TEST_F(TreeOpeningTest, TheWindowInFrontAlreadyRememberedLaunchesNothing) {
    launcher.dispatch.frontWindow = GetForegroundWindow();
    launcher.dispatch.frontWindowKnown = true;
    const HWND remembered = launcher.dispatch.frontWindow;
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Failed);
    EXPECT_TRUE(standin::Launches().empty());
    EXPECT_EQ(launcher.dispatch.frontWindow, remembered);
}

TEST_F(TreeOpeningTest, ExplorerThatDoesNotStartFails) {
    standin::FailLaunchesOf(kExplorerProgram);
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Failed);
    EXPECT_EQ(standin::Launches().size(), 1u);
    EXPECT_STREQ(launcher.path, "C:\\T");
}

TEST_F(TreeOpeningTest, EachWindowIsWaitedForBeforeTheNext) {
    standin::SetLaunchWindow(true, 300);
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    const auto& launches = standin::Launches();
    ASSERT_EQ(launches.size(), 6u);
    for (size_t i = 1; i < launches.size(); ++i) {
        EXPECT_GE(launches[i].at - launches[i - 1].at, 300u) << "launch " << i;
    }
}

// After each launch the walk waits for the new window to come to the front, at most 5 s, looking at
// Shift all the while: a launch that brings no window fails as soon as the bound has passed, and
// Shift stops the walk at once.
TEST_F(TreeOpeningTest, EachLaunchWaitsForItsWindowWithABoundAndShiftStopsTheWait) {
    struct Row {
        const char* name;
        bool comesToFront;
        DWORD frontAfterMs;
        DWORD shiftAfterMs;  // after the first launch; 0: never
        WalkResult result;
        size_t launches;
        DWORD minMs, maxMs;  // from the first launch to the return
    };
    const Row rows[] = {
        {"no window: fails at the bound", false, 0, 0, WalkResult::Failed, 1, 5000, 5000},
        {"a window in front after 4.9 s is waited for", true, 4900, 0, WalkResult::Done, 6, 6 * 4900, 6 * (4900 + 48)},
        {"a window in front at the bound is taken", true, 5000, 0, WalkResult::Done, 6, 6 * 5000, 6 * 5000},
        {"a window in front a millisecond after the bound: fails", true, 5001, 0, WalkResult::Failed, 1, 5000, 5000},
        {"a window in front only after 5.1 s: fails", true, 5100, 0, WalkResult::Failed, 1, 5000, 5000},
        {"Shift while waiting for a window that never comes", false, 0, 1000, WalkResult::Stopped, 1, 1000, 1000 + 48},
        {"Shift while waiting for a late window", true, 3000, 1000, WalkResult::Stopped, 1, 1000, 1000 + 48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::SetLaunchWindow(row.comesToFront, 0, row.frontAfterMs);
        DWORD start = standin::Now();
        if (row.shiftAfterMs) {
            standin::PressKey(VK_SHIFT, start + row.shiftAfterMs);
        }
        EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), row.result);
        ASSERT_EQ(standin::Launches().size(), row.launches);
        DWORD took = standin::Now() - standin::Launches().front().at;
        EXPECT_GE(took, row.minMs);
        EXPECT_LE(took, row.maxMs);
        EXPECT_STREQ(launcher.path, "C:\\T");
        EXPECT_EQ(standin::OpenFindHandles(), 0);
    }
}

// The bounds of the caller's buffer: path (264 bytes) or a queued pick's text (248 bytes).
struct BufferKind {
    const char* name;
    bool queued;
    size_t room;
};
const BufferKind kBufferKinds[] = {{"path", false, 264}, {"queued block", true, 248}};

class BufferBoundsTest : public ExplorerTreeTest {
   protected:
    // A fresh machine and state for the next row of a table.
    static void Restart() {
        standin::Reset();
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        launcher.slots[0].text = launcher.path;
    }

    // `text` in path, or in a queued pick's heap block of exactly its size (kept in `block`), so
    // that the sanitizer sees any byte beyond it. Returns where the text stands.
    static char* PlaceText(bool queued, const std::string& text, std::unique_ptr<char[]>& block) {
        char* at = launcher.path;
        if (queued) {
            block.reset(new char[kQueuedBlockSize]);
            at = block.get() + kPrefixRoom;
        }
        std::memcpy(at, text.c_str(), text.size() + 1);
        return at;
    }

    // Sentinels in every byte behind path's buffer up to the end of the window class record that
    // follows it, the padding between the two (on a 64-bit host) included, and whether they stand.
    static unsigned char* BehindPath() { return reinterpret_cast<unsigned char*>(launcher.path) + kPathSize; }
    static size_t BehindPathSize() {
        return offsetof(LauncherState, windowClass) + sizeof(WNDCLASSA) - (offsetof(LauncherState, path) + kPathSize);
    }
    static void FillBehindPath() { std::memset(BehindPath(), 0x5A, BehindPathSize()); }
    static bool BehindPathIntact() {
        for (size_t i = 0; i < BehindPathSize(); ++i) {
            if (BehindPath()[i] != 0x5A) {
                return false;
            }
        }
        return true;
    }

    // A folder whose path is `length` bytes long: "C:" and components of a's, none longer than
    // a name may be.
    static std::string FolderOfLength(size_t length) {
        std::string path = "C:";
        while (path.size() < length) {
            size_t name = std::min<size_t>(200, length - path.size() - 1);
            path += "\\" + std::string(name, 'a');
        }
        return path;
    }
};

TEST_F(BufferBoundsTest, ASubFolderWithoutRoomIsListedButNotWalked) {
    for (const BufferKind& row : kBufferKinds) {
        SCOPED_TRACE(row.name);
        standin::Reset();
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        launcher.slots[0].text = launcher.path;

        // The top folder leaves room for its own pattern; "fits..." fits with its terminator but
        // has no room for its pattern; "LLL..." does not even fit with its name.
        const std::string top = FolderOfLength(row.room - 12);
        const std::string fits = "fits56789";  // top + "\" + 9 is room - 2 bytes: no room for "\*" and NULs
        const std::string tooLong(20, 'L');
        standin::AddFolder(top.c_str());
        standin::AddFolder((top + "\\" + fits).c_str());
        standin::AddFile((top + "\\" + fits + "\\inner.txt").c_str());
        standin::AddFolder((top + "\\" + tooLong).c_str());
        standin::AddFile((top + "\\" + tooLong + "\\hidden.txt").c_str());
        standin::AddFile((top + "\\file.txt").c_str());

        // The text in a buffer of exactly its room, so that the sanitizer sees any byte beyond.
        std::unique_ptr<char[]> block;
        char* text = launcher.path;
        if (row.queued) {
            block.reset(new char[kQueuedBlockSize]);
            text = block.get() + kPrefixRoom;
        }
        std::memcpy(text, top.c_str(), top.size() + 1);

        std::vector<std::string> patterns;
        standin::OnFindFirstFile([&](const char* pattern) { patterns.push_back(pattern); });
        ASSERT_EQ(Count(text, kCountTree), WalkResult::Done);
        const std::string expected = Lines({top, top + "\\" + fits, top + "\\" + tooLong, top + "\\file.txt"});
        EXPECT_EQ(launcher.dispatch.clipboardBytes, expected.size());
        std::string written;
        EXPECT_EQ(Write(text, kCountTree, launcher.dispatch.clipboardBytes, written), WalkResult::Done);
        EXPECT_EQ(written, expected);
        EXPECT_EQ(std::string(text), top);
        for (const auto& pattern : patterns) {
            EXPECT_EQ(pattern, top + "\\*");
        }
    }
}

TEST_F(BufferBoundsTest, AFolderWithoutRoomForItsPatternIsNotSearched) {
    const std::string top = FolderOfLength(261);  // 261 + 4 > 264
    standin::AddFolder(top.c_str());
    standin::AddFile((top + "\\x").c_str());
    std::memcpy(launcher.path, top.c_str(), top.size() + 1);
    int searches = 0;
    standin::OnFindFirstFile([&](const char*) { ++searches; });
    EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, top.size() + 2);
    EXPECT_EQ(searches, 0);
}

// The search pattern needs four bytes after the text: a text that leaves exactly four is searched,
// one byte more is not. For path 260 bytes of 264, for a queued pick 244 of 248.
TEST_F(BufferBoundsTest, AFolderThatLeavesExactlyFourBytesIsSearched) {
    struct Row {
        const char* name;
        bool queued;
        size_t length;
        bool searched;
    };
    const Row rows[] = {
        {"path, 260 bytes", false, 260, true},
        {"path, 261 bytes", false, 261, false},
        {"queued block, 244 bytes", true, 244, true},
        {"queued block, 245 bytes", true, 245, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        const std::string top = FolderOfLength(row.length);
        standin::AllowLongPaths(true);  // the search itself may take the long pattern
        standin::AddFolder(top.c_str());
        standin::AddFile((top + "\\x").c_str());
        std::unique_ptr<char[]> block;
        char* text = PlaceText(row.queued, top, block);
        std::vector<std::string> patterns;
        standin::OnFindFirstFile([&](const char* pattern) { patterns.push_back(pattern); });
        EXPECT_EQ(Count(text, kCountTree), WalkResult::Done);
        EXPECT_EQ(patterns, row.searched ? std::vector<std::string>{top + "\\*"} : std::vector<std::string>{});
        EXPECT_EQ(launcher.dispatch.clipboardBytes, row.searched ? Lines({top, top + "\\x"}).size() : top.size() + 2);
        EXPECT_EQ(std::string(text), top);
    }
}

// A sub-folder whose name and terminator end exactly at the buffer's last byte is named there and
// opened; a name one byte longer would end past it, and is skipped. The queued block is a heap
// block of exactly its size, so a byte written past it fails under the sanitizer; behind path lies
// the window class record, which must stay as it is. With short names the long spelling is first
// tried in the buffer, within the same room.
TEST_F(BufferBoundsTest, ASubFolderEndingExactlyAtTheRoomIsOpened) {
    for (bool shortNames : {false, true}) {
        for (const BufferKind& row : kBufferKinds) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(shortNames ? "with short names" : "without short names");
            Restart();
            const std::string top = FolderOfLength(row.room - 12);
            const std::string exact = "exact67890";  // top + "\" + 10 bytes + NUL: room bytes
            const std::string over = "over567890x";  // one byte more
            standin::AddFolder(top.c_str());
            standin::AddFolder((top + "\\" + over).c_str());
            standin::AddFolder((top + "\\" + exact).c_str());
            if (shortNames) {
                standin::SetShortName((top + "\\" + over).c_str(), "OVER56~1");
                standin::SetShortName((top + "\\" + exact).c_str(), "EXACT6~1");
            }
            std::unique_ptr<char[]> block;
            char* text = PlaceText(row.queued, top, block);
            FillBehindPath();
            standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
            launcher.dispatch.frontWindowKnown = false;
            launcher.dispatch.walkFlags = kOpenTree;
            EXPECT_EQ(OpenOrCollect(text, text), WalkResult::Done);
            // In path the long spellings make paths of 263 and 264 bytes, which no search takes: the
            // short names are what lead to the folders there, and both fit.
            if (shortNames && !row.queued) {
                EXPECT_EQ(ExplorerParameters(),
                          (std::vector<std::string>{top, top + "\\OVER56~1", top + "\\EXACT6~1"}));
            } else {
                EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{top, top + "\\" + exact}));
            }
            EXPECT_EQ(std::string(text), top);
            EXPECT_TRUE(BehindPathIntact()) << "nothing is written behind path";
        }
    }
}

TEST_F(BufferBoundsTest, OpeningSkipsASubFolderThatCannotBeNamed) {
    const std::string top = FolderOfLength(250);
    standin::AddFolder(top.c_str());
    standin::AddFolder((top + "\\" + std::string(30, 'L')).c_str());
    standin::AddFolder((top + "\\ok").c_str());
    std::memcpy(launcher.path, top.c_str(), top.size() + 1);
    standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
    launcher.dispatch.frontWindowKnown = false;
    launcher.dispatch.walkFlags = kOpenTree;
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{top, top + "\\ok"}));
}

TEST_F(ExplorerTreeTest, ATreeThatGrewSinceCountingIsNotWrittenBeyondTheBlock) {
    AddDataTree();
    SetPath("C:\\Data");
    ASSERT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    const DWORD counted = launcher.dispatch.clipboardBytes;
    standin::AddFile("C:\\Data\\Sub\\new.txt");

    std::string written;
    EXPECT_EQ(Write(launcher.path, kCountTree, counted, written), WalkResult::Stopped) << "the text would be cut";
    EXPECT_LE(written.size(), counted);
    EXPECT_STREQ(launcher.path, "C:\\Data");
    EXPECT_EQ(standin::OpenFindHandles(), 0);
}

// A path's own line that no longer fits the block is not written either, and the pass stops.
TEST_F(ExplorerTreeTest, ALineThatDoesNotFitTheBlockStopsTheWritePass) {
    AddDataTree();
    SetPath("C:\\Data");
    for (DWORD room : {DWORD{0}, DWORD{8}}) {
        SCOPED_TRACE(room);
        std::string written;
        EXPECT_EQ(Write(launcher.path, kCount, room, written), WalkResult::Stopped);
        EXPECT_EQ(written, "");
    }
    std::string written;
    EXPECT_EQ(Write(launcher.path, kCount, 9, written), WalkResult::Done) << "exactly its 9 bytes";
    EXPECT_EQ(written, "C:\\Data\r\n");
}

TEST_F(ExplorerTreeTest, ATreeThatShrankLeavesSpareBytes) {
    AddDataTree();
    SetPath("C:\\Data");
    ASSERT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    const DWORD counted = launcher.dispatch.clipboardBytes;
    standin::RemovePath("C:\\Data\\c.txt");

    std::string written;
    EXPECT_EQ(Write(launcher.path, kCountTree, counted, written), WalkResult::Done);
    EXPECT_EQ(written, Lines({"C:\\Data", "C:\\Data\\a.txt", "C:\\Data\\Sub", "C:\\Data\\Sub\\b.txt"}));
}

TEST_F(ExplorerTreeTest, TheWalkStartsFromTheGivenPositionAndRestoresItsEnd) {
    AddDataTree();
    // Bytes after the terminator are scratch; the text ends where it ended.
    std::memset(launcher.path, 'Z', sizeof launcher.path);
    SetPath("C:\\Data");
    launcher.dispatch.walkFlags = kCountTree;
    launcher.dispatch.clipboardBytes = 0;
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path + 4), WalkResult::Done);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, 71u);
    EXPECT_STREQ(launcher.path, "C:\\Data");
}

// ---------------------------------------------------------------------------------------------
// Each folder of a tree opening reaches Explorer as one field: in double quotes when its path
// holds a comma or an equals sign (Explorer splits its command line there), else as it stands.

TEST_F(TreeOpeningTest, AFolderBelowWithACommaOrAnEqualsSignIsOneQuotedField) {
    standin::AddFolder("C:\\T\\B\\Smith, John");
    standin::AddFolder("C:\\T\\B\\Smith, John\\a=b");
    standin::AddFolder("C:\\T\\B\\Smith, John\\a=b\\Plain");
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    EXPECT_EQ(ExplorerParameters(),
              (std::vector<std::string>{"C:\\T", "C:\\T\\A", "C:\\T\\A\\A1", "C:\\T\\A\\A1\\A1x", "C:\\T\\A\\A2",
                                        "C:\\T\\B", "\"C:\\T\\B\\Smith, John\"", "\"C:\\T\\B\\Smith, John\\a=b\"",
                                        "\"C:\\T\\B\\Smith, John\\a=b\\Plain\""}));
    EXPECT_STREQ(launcher.path, "C:\\T");
}

// A sub-folder with a comma whose path ends exactly at the buffer's last byte (263 bytes in path,
// 247 in a queued pick) is handed whole, in quotes: the quotes cost the buffer nothing.
TEST_F(BufferBoundsTest, ASubFolderWithACommaEndingExactlyAtTheRoomIsOpenedWhole) {
    for (const BufferKind& row : kBufferKinds) {
        SCOPED_TRACE(row.name);
        Restart();
        const std::string top = FolderOfLength(row.room - 12);
        const std::string exact = "exa,t67890";  // top + "\" + 10 bytes + NUL: room bytes
        standin::AddFolder(top.c_str());
        standin::AddFolder((top + "\\" + exact).c_str());
        standin::AllowLongPaths(true);
        std::unique_ptr<char[]> block;
        char* text = PlaceText(row.queued, top, block);
        FillBehindPath();
        standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
        launcher.dispatch.frontWindowKnown = false;
        launcher.dispatch.walkFlags = kOpenTree;
        EXPECT_EQ(OpenOrCollect(text, text), WalkResult::Done);
        EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{top, "\"" + top + "\\" + exact + "\""}));
        EXPECT_EQ(std::string(text), top);
        EXPECT_TRUE(BehindPathIntact()) << "nothing is written behind path";
    }
}

// Explorer's start reads a slot text no further than its buffer: a text whose terminator is the
// buffer's last byte is handed whole (quoted, as it holds a comma), one without a terminator in
// its buffer starts nothing. The queued block is a heap block of exactly its size, so a byte read
// beyond it fails under the sanitizer; behind path the window class is zero, so a read past path
// would find a terminator there and start Explorer.
TEST_F(BufferBoundsTest, ExplorerIsStartedOnlyOnATextThatEndsInItsBuffer) {
    for (const BufferKind& kind : kBufferKinds) {
        for (bool terminated : {true, false}) {
            SCOPED_TRACE(kind.name);
            SCOPED_TRACE(terminated ? "terminated in the last byte" : "no terminator");
            Restart();
            std::unique_ptr<char[]> block;
            char* text = launcher.path;
            if (kind.queued) {
                block.reset(new char[kQueuedBlockSize]);
                text = block.get() + kPrefixRoom;
            }
            std::memset(text, 'a', kind.room);
            text[2] = ',';
            if (terminated) {
                text[kind.room - 1] = '\0';
            }

            HINSTANCE started = StartExplorer("/SELECT,", text, SW_SHOWNORMAL);
            if (terminated) {
                EXPECT_GT(reinterpret_cast<INT_PTR>(started), 32);
                ASSERT_EQ(standin::Launches().size(), 1u);
                EXPECT_EQ(standin::Launches()[0].file, kExplorerProgram);
                EXPECT_EQ(standin::Launches()[0].show, SW_SHOWNORMAL);
                EXPECT_EQ(standin::Launches()[0].parameters, "/SELECT,\"" + std::string(text) + "\"");
            } else {
                EXPECT_EQ(started, nullptr);
                EXPECT_TRUE(standin::Launches().empty());
            }
        }
    }
}

// A prefix fills at most the room kept in front of a slot text: one of 24 bytes with the longest
// text of path in quotes is handed whole, one of 25 bytes starts nothing.
TEST_F(BufferBoundsTest, APrefixLongerThanTheRoomStartsNothing) {
    std::memset(launcher.path, 'a', kPathSize - 1);
    launcher.path[2] = ',';
    launcher.path[kPathSize - 1] = '\0';
    const std::string prefix(kPrefixRoom, 'p');
    EXPECT_NE(StartExplorer(prefix.c_str(), launcher.path, SW_SHOWNORMAL), nullptr);
    EXPECT_EQ(StartExplorer((prefix + "p").c_str(), launcher.path, SW_SHOWNORMAL), nullptr);
    ASSERT_EQ(standin::Launches().size(), 1u);
    EXPECT_EQ(standin::Launches()[0].parameters, prefix + "\"" + launcher.path + "\"");
}

}  // namespace

// ---- Links and look-alikes in the walk ------------------------------------------------------------

namespace {

// C:\Loop holding x.txt, two links to itself (one a junction, one a symbolic link to a folder:
// both reported as reparse points), a link to C:\Elsewhere, and a plain sub-folder Sub with y.txt.
void AddLoopTree() {
    standin::AddFolder("C:\\Loop");
    standin::AddFile("C:\\Loop\\x.txt");
    standin::AddFolderLink("C:\\Loop\\self", "C:\\Loop");
    standin::AddFolderLink("C:\\Loop\\again", "C:\\Loop");
    standin::AddFolder("C:\\Elsewhere");
    standin::AddFile("C:\\Elsewhere\\far.txt");
    standin::AddFolderLink("C:\\Loop\\out", "C:\\Elsewhere");
    standin::AddFolder("C:\\Loop\\Sub");
    standin::AddFile("C:\\Loop\\Sub\\y.txt");
}

}  // namespace

// A link is one line of the copy and never walked, so a folder that links to itself ends; the
// opening leaves links alone. The link's target is what a pick of the link itself would open.
TEST_F(ExplorerTreeTest, ALinkIsCopiedAsALineAndNeverWalked) {
    AddLoopTree();
    SetPath("C:\\Loop");
    const std::string expected = Lines({"C:\\Loop", "C:\\Loop\\x.txt", "C:\\Loop\\self", "C:\\Loop\\again",
                                        "C:\\Loop\\out", "C:\\Loop\\Sub", "C:\\Loop\\Sub\\y.txt"});
    EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, expected.size());
    std::string written;
    EXPECT_EQ(Write(launcher.path, kCountTree, static_cast<DWORD>(expected.size()), written), WalkResult::Done);
    EXPECT_EQ(written, expected);
    EXPECT_STREQ(launcher.path, "C:\\Loop");
    EXPECT_EQ(0, standin::OpenFindHandles());
    EXPECT_EQ(0, standin::LiveGlobalBlocks()) << "every folder's listing is freed";
}

TEST_F(ExplorerTreeTest, TheTreeOpeningLeavesLinksAlone) {
    AddLoopTree();
    SetPath("C:\\Loop");
    standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
    launcher.dispatch.frontWindowKnown = false;
    launcher.dispatch.walkFlags = kOpenTree;
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{"C:\\Loop", "C:\\Loop\\Sub"}));
    // A picked link is walked like its target; the links inside it are not.
    SetPath("C:\\Loop\\self");
    EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    const std::string copied = Lines({"C:\\Loop\\self", "C:\\Loop\\self\\x.txt", "C:\\Loop\\self\\self",
                                      "C:\\Loop\\self\\again", "C:\\Loop\\self\\out", "C:\\Loop\\self\\Sub",
                                      "C:\\Loop\\self\\Sub\\y.txt"});
    EXPECT_EQ(launcher.dispatch.clipboardBytes, copied.size());
}

// The walk spells each entry from its folder's one listing: a spelling that another entry shares
// but for case is replaced by the entry's short name, or the entry is left out when it has none and
// its spelling could reach a neighbour. The folder is listed once for each pass, whatever it holds.
TEST_F(ExplorerTreeTest, ASpellingSharedWithANeighbourIsNotUsedByTheWalk) {
    const char* const cafe = "caf\xC3\xA9.cto";  // café.cto, spelled "cafe.cto"
    struct Row {
        const char* name;
        void (*setUp)(const char* cafe);
        std::vector<std::string> lines;  // below C:\Look
        size_t folders;                  // the folders walked, C:\Look among them
    };
    const Row rows[] = {
        {"a look-alike beside the name it is spelled as: its short name",
         [](const char* c) {
             standin::AddFile("C:\\Look\\CAFE.cto");
             standin::AddUnicodeFile("C:\\Look", c, "CAFE~1.CTO");
         },
         {"CAFE.cto", "CAFE~1.CTO"},
         1},
        {"the same listed the other way round",
         [](const char* c) {
             standin::AddUnicodeFile("C:\\Look", c, "CAFE~1.CTO");
             standin::AddFile("C:\\Look\\CAFE.cto");
         },
         {"CAFE~1.CTO", "CAFE.cto"},
         1},
        {"a look-alike alone, spelled as an 8.3 name that is not its own: its short name",
         [](const char* c) { standin::AddUnicodeFile("C:\\Look", c, "CAFE~1.CTO"); },
         {"CAFE~1.CTO"},
         1},
        {"a volume without short names: neither of the two can be told from the other",
         [](const char* c) {
             standin::AddFile("C:\\Look\\CAFE.cto");
             standin::AddUnicodeFile("C:\\Look", c, "");
             standin::AddFile("C:\\Look\\other.txt");
         },
         {"other.txt"},
         1},
        {"a folder look-alike: its short name, and it is walked by it",
         [](const char* c) {
             standin::AddFolder("C:\\Look\\CAFE.cto");
             standin::AddUnicodeFolder("C:\\Look", c, "CAFE~1.CTO");
             standin::AddFile("C:\\Look\\CAFE~1.CTO\\in.txt");
         },
         {"CAFE.cto", "CAFE~1.CTO", "CAFE~1.CTO\\in.txt"},
         3},
        {"a lone name of eight and three with a short name all the same is not its own name",
         [](const char*) {
             standin::AddFile("C:\\Look\\abcdefgh.txt");
             standin::SetShortName("C:\\Look\\abcdefgh.txt", "ABCDEF~1.TXT");
         },
         {"ABCDEF~1.TXT"},
         1},
        {"a lone name of nine letters is no 8.3 name: its spelling",
         [](const char*) {
             standin::AddFile("C:\\Look\\abcdefghi.txt");
             standin::SetShortName("C:\\Look\\abcdefghi.txt", "ABCDEF~1.TXT");
         },
         {"abcdefghi.txt"},
         1},
        {"a lone name with a four-letter extension is no 8.3 name: its spelling",
         [](const char*) {
             standin::AddFile("C:\\Look\\page.html");
             standin::SetShortName("C:\\Look\\page.html", "PAGE~1.HTM");
         },
         {"page.html"},
         1},
        {"long names with short names that stand alone keep their spelling",
         [](const char*) {
             standin::AddFile("C:\\Look\\Long name one.txt");
             standin::SetShortName("C:\\Look\\Long name one.txt", "LONGNA~1.TXT");
             standin::AddFile("C:\\Look\\Long name two.txt");
             standin::SetShortName("C:\\Look\\Long name two.txt", "LONGNA~2.TXT");
         },
         {"Long name one.txt", "Long name two.txt"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::AddFolder("C:\\Look");
        row.setUp(cafe);
        std::vector<std::string> lines = {"C:\\Look"};
        for (const auto& line : row.lines) {
            lines.push_back("C:\\Look\\" + line);
        }
        const std::string expected = Lines(lines);
        std::vector<std::string> patterns;
        standin::OnFindFirstFile([&patterns](const char* pattern) { patterns.push_back(pattern); });
        SetPath("C:\\Look");
        EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
        EXPECT_EQ(launcher.dispatch.clipboardBytes, expected.size());
        std::string written;
        EXPECT_EQ(Write(launcher.path, kCountTree, static_cast<DWORD>(expected.size()), written), WalkResult::Done);
        EXPECT_EQ(written, expected);
        standin::OnFindFirstFile({});
        // Each folder walked is searched once a pass, with "*" and nothing else.
        for (const auto& pattern : patterns) {
            EXPECT_EQ('*', pattern.back()) << pattern;
        }
        EXPECT_EQ(patterns.size(), 2 * row.folders);
    }
}

// The listing grows as a folder is listed: a folder of exactly as many entries as its first block
// holds, and one of one more, are walked whole. Without memory for a listing, each entry is taken
// as the search finds it: its short name where it has one (it always leads to the entry), else its
// spelling; the walk is as complete as with memory.
TEST_F(ExplorerTreeTest, TheListingGrowsAndAWalkWithoutMemoryStillCopiesEveryEntry) {
    for (int entries : {64, 65}) {
        SCOPED_TRACE(entries);
        TearDown();
        SetUp();
        std::vector<std::string> lines = {"C:\\Grow"};
        standin::AddFolder("C:\\Grow");
        for (int i = 0; i < entries; ++i) {
            lines.push_back("C:\\Grow\\file " + std::to_string(i) + ".txt");
            standin::AddFile(lines.back().c_str());
        }
        SetPath("C:\\Grow");
        EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
        EXPECT_EQ(launcher.dispatch.clipboardBytes, Lines(lines).size());
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
    }

    TearDown();
    SetUp();
    AddDataTree();
    standin::SetShortName("C:\\Data\\Sub", "SUB~1");  // a short name beside an 8.3 name: taken
    standin::AddUnicodeFile("C:\\Data", "caf\xC3\xA9.txt", "CAFE~1.TXT");
    standin::AddUnicodeFile("C:\\Data", "\xED\x95\x9C.txt", "");  // "?.txt": no path names it
    SetPath("C:\\Data");
    const std::string expected = Lines({"C:\\Data", "C:\\Data\\a.txt", "C:\\Data\\SUB~1", "C:\\Data\\SUB~1\\b.txt",
                                        "C:\\Data\\c.txt", "C:\\Data\\CAFE~1.TXT"});
    standin::FailGlobalAllocAfter(0);
    EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    EXPECT_EQ(launcher.dispatch.clipboardBytes, expected.size());
    std::string written;
    EXPECT_EQ(Write(launcher.path, kCountTree, static_cast<DWORD>(expected.size()), written), WalkResult::Done);
    standin::FailGlobalAllocAfter(-1);
    EXPECT_EQ(written, expected);
    EXPECT_STREQ(launcher.path, "C:\\Data");
    EXPECT_EQ(0, standin::OpenFindHandles());
}

// Without memory for a listing, a short name is written behind the folder only where it ends, with
// its terminator, at the buffer's last byte or before: one that would end one byte later is left
// out, and nothing is written past the buffer.
TEST_F(BufferBoundsTest, AWalkWithoutMemoryWritesAShortNameOnlyIntoItsRoom) {
    for (bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "the short name ends at the last byte" : "the short name would end one byte later");
        Restart();
        // folder + "\" + 12 bytes + NUL: kPathSize bytes, or one more.
        const std::string top = FolderOfLength(kPathSize - 14 + (fits ? 0 : 1));
        standin::AddFolder(top.c_str());
        standin::AddUnicodeFile(top.c_str(), "caf\xC3\xA9.txt", "CAFE0001.TXT");
        std::memcpy(launcher.path, top.c_str(), top.size() + 1);
        FillBehindPath();
        standin::FailGlobalAllocAfter(0);
        EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
        standin::FailGlobalAllocAfter(-1);
        const size_t copied = fits ? Lines({top, top + "\\CAFE0001.TXT"}).size() : top.size() + 2;
        EXPECT_EQ(launcher.dispatch.clipboardBytes, copied);
        EXPECT_EQ(std::string(launcher.path), top);
        EXPECT_TRUE(BehindPathIntact()) << "nothing is written behind path";
    }
}

// A sub-folder whose path would be MAX_PATH bytes or more is reached by its short name: one of 259
// bytes is handed to Explorer as listed, one of exactly 260 by its short name, in the opening and
// in the copy alike.
TEST_F(BufferBoundsTest, ASubFolderOfMaxPathBytesIsTakenByItsShortName) {
    struct Row {
        size_t length;  // of the sub-folder's path as listed
        bool byShortName;
    };
    const Row rows[] = {{MAX_PATH - 1, false}, {MAX_PATH, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        Restart();
        const std::string top = FolderOfLength(230);
        const std::string name = "Long folder " + std::string(row.length - top.size() - 1 - 12, 'n');
        const std::string listed = top + "\\" + name;
        ASSERT_EQ(listed.size(), row.length);
        standin::AddFolder(top.c_str());
        standin::AddFolder(listed.c_str());
        standin::SetShortName(listed.c_str(), "LONGFO~1");
        const std::string taken = row.byShortName ? top + "\\LONGFO~1" : listed;
        std::memcpy(launcher.path, top.c_str(), top.size() + 1);
        standin::SetForeground(standin::StartExternalWindow("Desktop", true, 0));
        launcher.dispatch.walkFlags = kOpenTree;
        EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
        EXPECT_EQ(ExplorerParameters(), (std::vector<std::string>{top, taken}));
        EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
        EXPECT_EQ(launcher.dispatch.clipboardBytes, Lines({top, taken}).size());
        EXPECT_EQ(std::string(launcher.path), top);
    }
}

// Each level of the walk has its folder in memory and its search closed before it goes deeper, so
// no search stays open through a launch's wait for its window: at the start of every search no
// other one is open.
TEST_F(TreeOpeningTest, EachLevelClosesItsSearchBeforeTheWalkGoesDeeper) {
    std::vector<std::string> patterns;
    std::vector<int> openAtStart;
    standin::OnFindFirstFile([&](const char* pattern) {
        patterns.push_back(pattern);
        openAtStart.push_back(standin::OpenFindHandles());
    });
    EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), WalkResult::Done);
    ASSERT_EQ(patterns.size(), 6u) << "every folder of the tree is searched";
    EXPECT_EQ(openAtStart, std::vector<int>(6, 0));
    EXPECT_EQ(standin::OpenFindHandles(), 0);
}

// Without memory for a listing each folder is walked as its search finds the entries, and the walk
// stops alike: at a Shift tap between two folders (Stopped), and at a window that does not come to
// the front (Failed), which the dispatch reports with the warning box.
TEST_F(TreeOpeningTest, AWalkWithoutMemoryStopsAtShiftAndAtAFailedOpening) {
    struct Row {
        const char* name;
        bool tapShift;  // else the windows stop coming to the front
        WalkResult result;
        std::vector<std::string> opened;
    };
    const Row rows[] = {
        {"Shift tapped while A is searched", true, WalkResult::Stopped, {"C:\\T", "C:\\T\\A"}},
        {"no window comes for A1", false, WalkResult::Failed, {"C:\\T", "C:\\T\\A", "C:\\T\\A\\A1"}},
    };
    for (bool withMemory : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(withMemory ? "with memory" : "without memory for a listing");
            TearDown();
            SetUp();
            const bool tap = row.tapShift;
            // What happens while A is searched, after A's window came.
            auto whileASearched = [tap](const char* pattern) {
                if (std::string(pattern) != "C:\\T\\A\\*") {
                    return;
                }
                if (tap) {
                    standin::PressKey(VK_SHIFT, standin::Now());
                    standin::ReleaseKey(VK_SHIFT, standin::Now() + 1);
                    standin::AdvanceClock(2);
                } else {
                    standin::SetLaunchWindow(false, 0);
                }
            };
            standin::OnFindFirstFile(whileASearched);
            standin::FailGlobalAllocAfter(withMemory ? -1 : 0);
            EXPECT_EQ(OpenOrCollect(launcher.path, launcher.path), row.result);
            standin::FailGlobalAllocAfter(-1);
            EXPECT_EQ(ExplorerParameters(), row.opened);
            EXPECT_STREQ(launcher.path, "C:\\T");
            EXPECT_EQ(standin::OpenFindHandles(), 0);
            EXPECT_EQ(standin::LiveGlobalBlocks(), 0);

            // The same pick through the dispatch: the failure ends the pass with the warning box.
            TearDown();
            SetUp();
            standin::OnFindFirstFile(whileASearched);
            launcher.pickFlags = kPickCtrl;
            standin::FailGlobalAllocAfter(withMemory ? -1 : 0);
            EXPECT_FALSE(DispatchPicks(kOldestSlot));
            standin::FailGlobalAllocAfter(-1);
            EXPECT_EQ(ExplorerParameters(), row.opened);
            if (row.result == WalkResult::Failed) {
                ASSERT_EQ(standin::MessageBoxes().size(), 1u);
                EXPECT_EQ(standin::MessageBoxes()[0].type,
                          static_cast<UINT>(MB_ICONWARNING | MB_SYSTEMMODAL | MB_SETFOREGROUND));
            } else {
                EXPECT_TRUE(standin::MessageBoxes().empty());
            }
        }
    }
}

// Out of memory at any one allocation of the walk, and at every one after it: the listing's first
// blocks, their growth past 64 entries and 4 KiB of names, the index, each folder's in turn. The
// walk goes on as the search finds the entries, so the copy is whole and the same, and no block
// and no search is left behind. An entry that fits after one that could not be kept does not make
// the listing whole again.
TEST_F(ExplorerTreeTest, OutOfMemoryAtEachAllocationStillCopiesTheWholeTree) {
    std::vector<std::string> lines = {"C:\\Big"};
    auto add = [&lines](const std::string& path, bool folder) {
        lines.push_back(path);
        if (folder) {
            standin::AddFolder(path.c_str());
        } else {
            standin::AddFile(path.c_str());
        }
    };
    standin::AddFolder("C:\\Big");
    add("C:\\Big\\Sub", true);
    add("C:\\Big\\Sub\\inner.txt", false);
    for (int i = 0; i < 70; ++i) {
        add("C:\\Big\\file " + std::to_string(i) + std::string(60, 'x') + ".txt", false);
    }
    // A short name last, which still fits the first block of names once the longer ones do not.
    add("C:\\Big\\z.txt", false);
    const std::string expected = Lines(lines);
    for (int successes = 0; successes <= 12; ++successes) {
        SCOPED_TRACE(successes);
        SetPath("C:\\Big");
        standin::FailGlobalAllocAfter(successes);
        EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
        EXPECT_EQ(launcher.dispatch.clipboardBytes, expected.size());
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
        std::string written;
        standin::FailGlobalAllocAfter(successes);
        EXPECT_EQ(Write(launcher.path, kCountTree, static_cast<DWORD>(expected.size()), written), WalkResult::Done);
        standin::FailGlobalAllocAfter(-1);
        EXPECT_EQ(written, expected);
        EXPECT_STREQ(launcher.path, "C:\\Big");
        EXPECT_EQ(0, standin::OpenFindHandles());
        EXPECT_EQ(0, standin::LiveGlobalBlocks());
    }
}

// Without memory for its listing a folder is searched a second time, to be walked as the search
// finds its entries. A folder that cannot be searched by then (gone, or its access taken away) is
// one that cannot be searched: its own line only, and the walk goes on with the entries after it.
TEST_F(ExplorerTreeTest, AFolderThatCannotBeSearchedAgainWithoutMemoryIsOnlyItsLine) {
    AddDataTree();
    SetPath("C:\\Data");
    int subSearches = 0;
    standin::OnFindFirstFile([&subSearches](const char* pattern) {
        if (std::string(pattern) == "C:\\Data\\Sub\\*" && ++subSearches % 2 == 0) {
            standin::SetAccessDenied("C:\\Data\\Sub");
        }
    });
    standin::FailGlobalAllocAfter(0);
    EXPECT_EQ(Count(launcher.path, kCountTree), WalkResult::Done);
    standin::FailGlobalAllocAfter(-1);
    EXPECT_EQ(subSearches, 2);
    EXPECT_EQ(launcher.dispatch.clipboardBytes,
              Lines({"C:\\Data", "C:\\Data\\a.txt", "C:\\Data\\Sub", "C:\\Data\\c.txt"}).size());
    EXPECT_STREQ(launcher.path, "C:\\Data");
    EXPECT_EQ(0, standin::OpenFindHandles());
}

// A name the walk writes behind the folder's text in the caller's buffer ends, with its
// terminator, at the buffer's last byte or before, in path and in a queued pick's block alike: a
// short name the listing chose (a lone 8.3 name whose short name is another), the short name that
// leads to an entry whose listed path would be MAX_PATH bytes or more (only path is that long),
// and, without memory for the listing, a name moved out of the search record. One that would end a
// byte later is not written there: a short name leaves its entry out, a moved name is copied from
// the record.
TEST_F(BufferBoundsTest, ANameWrittenBehindTheFolderNeverEndsPastTheBuffer) {
    enum Way { kChosenShortName, kShortNameOfALongPath, kMovedName };
    for (const BufferKind& kind : kBufferKinds) {
        for (Way way : {kChosenShortName, kShortNameOfALongPath, kMovedName}) {
            if (way == kShortNameOfALongPath && kind.queued) {
                continue;
            }
            for (bool fits : {true, false}) {
                SCOPED_TRACE(kind.name);
                SCOPED_TRACE(way == kChosenShortName        ? "a short name the listing chose"
                             : way == kShortNameOfALongPath ? "the short name of a long path"
                                                            : "a name moved without memory");
                SCOPED_TRACE(fits ? "ends at the last byte" : "would end a byte later");
                Restart();
                // top + "\" + 12 bytes + NUL: the room, or one byte more.
                const std::string top = FolderOfLength(kind.room - 14 + (fits ? 0 : 1));
                standin::AllowLongPaths(true);
                standin::AddFolder(top.c_str());
                const char* const names[] = {"abcdefgh.txt", "Long file name.txt", "longname.txt"};
                const std::string file = top + "\\" + names[way];
                standin::AddFile(file.c_str());
                std::string line = file;
                if (way != kMovedName) {
                    standin::SetShortName(file.c_str(), "ABCDEF~1.TXT");
                    line = top + "\\ABCDEF~1.TXT";
                }
                std::unique_ptr<char[]> block;
                char* text = PlaceText(kind.queued, top, block);
                FillBehindPath();
                standin::FailGlobalAllocAfter(way == kMovedName ? 0 : -1);
                EXPECT_EQ(Count(text, kCountTree), WalkResult::Done);
                standin::FailGlobalAllocAfter(-1);
                const bool copied = fits || way == kMovedName;
                EXPECT_EQ(launcher.dispatch.clipboardBytes, copied ? Lines({top, line}).size() : top.size() + 2);
                EXPECT_EQ(std::string(text), top);
                EXPECT_TRUE(BehindPathIntact()) << "nothing is written behind path";
            }
        }
    }
}
