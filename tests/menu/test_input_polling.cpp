// Key chords polled or waited for, and the settle wait after a launch, against the stand-in's key
// timeline and virtual clock.
#include <algorithm>
#include <vector>

#include "launcher_fixture.h"
#include "menu/input_polling.h"

namespace {

struct Hold {
    int vk;
    DWORD from;
    DWORD until;  // up from this time
};

struct ChordRow {
    const char* name;
    DWORD chord;
    std::vector<Hold> holds;
    DWORD startAt;  // the call is made at this virtual time
    DWORD result;
    DWORD elapsed;  // virtual time the call took
};

constexpr DWORD kForever = 1000000;

const std::vector<ChordRow> kChordRows = {
    // Poll forms: an immediate answer, no sleeping.
    {"close keys: Alt and Shift", 0x100D2012, {{VK_MENU, 0, kForever}, {VK_SHIFT, 0, kForever}}, 10, 9, 0},
    {"close keys: Space and Enter", 0x100D2012, {{VK_SPACE, 0, kForever}, {VK_RETURN, 0, kForever}}, 10, 6, 0},
    {"modifiers: nothing held", 0xFF1D1110, {}, 10, 0, 0},
    {"modifiers: NonConvert", 0xFF1D1110, {{VK_NONCONVERT, 0, kForever}}, 10, 4, 0},
    {"function keys: F3 and F4", 0xFF737271, {{VK_F3, 0, kForever}, {VK_F4, 0, kForever}}, 10, 6, 0},
    {"idle keys: all four",
     0x11240102,
     {{VK_RBUTTON, 0, kForever}, {VK_LBUTTON, 0, kForever}, {VK_HOME, 0, kForever}, {VK_CONTROL, 0, kForever}},
     10,
     15,
     0},
    {"idle keys: Ctrl is key 3", 0x11240102, {{VK_CONTROL, 0, kForever}}, 10, 8, 0},
    {"dialog OK: Ctrl", 0x00FF1110, {{VK_CONTROL, 0, kForever}, {VK_MENU, 0, kForever}}, 10, 2, 0},
    {"end byte 0xFF hides key 3",
     0x24FF0102,
     {{VK_RBUTTON, 0, kForever}, {VK_LBUTTON, 0, kForever}, {VK_HOME, 0, kForever}},
     10,
     3,
     0},
    {"end byte 0x80 hides key 3", 0x24800102, {{VK_RBUTTON, 0, kForever}, {VK_HOME, 0, kForever}}, 10, 1, 0},
    {"a key already released is up", 0xFF1D1110, {{VK_SHIFT, 0, 5}}, 10, 0, 0},
    {"a key not yet pressed is up", 0xFF1D1110, {{VK_SHIFT, 20, kForever}}, 10, 0, 0},
    // Wait forms: 0, returned only once every key of the chord is up.
    {"buttons: none held", 0x00000102, {}, 10, 0, 1},
    {"buttons: left held", 0x00000102, {{VK_LBUTTON, 0, 60}}, 10, 0, 51},
    {"buttons: right then left", 0x00000102, {{VK_RBUTTON, 0, 30}, {VK_LBUTTON, 20, 80}}, 10, 0, 71},
    {"Ctrl only, Shift ignored", 0x00000011, {{VK_CONTROL, 0, 40}, {VK_SHIFT, 0, kForever}}, 10, 0, 31},
    {"Alt, Ctrl, Shift: the last release counts",
     0x00101112,
     {{VK_MENU, 0, 20}, {VK_SHIFT, 15, 45}, {VK_CONTROL, 40, 50}},
     10,
     0,
     41},
    {"F2 to F4: F4 held", 0x00737271, {{VK_F4, 0, 35}}, 10, 0, 26},
    {"single-key wait, key 1 is the end", 0x00000002, {{VK_RBUTTON, 0, 12}}, 10, 0, 3},
};

class InputPollingTest : public LauncherTest {};

TEST_F(InputPollingTest, ChordsAgainstTheKeyTimeline) {
    for (const ChordRow& row : kChordRows) {
        SCOPED_TRACE(row.name);
        standin::Reset();
        for (const Hold& hold : row.holds) {
            standin::HoldKey(hold.vk, hold.from, hold.until);
        }
        standin::AdvanceClock(row.startAt);
        DWORD result = PollKeyChord(row.chord);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(standin::Now() - row.startAt, row.elapsed);
        // Waits yield a time slice between sweeps; they never sleep a fixed time.
        const std::vector<DWORD>& sleeps = standin::SleepLog();
        EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](DWORD ms) { return ms == 0; }));
    }
}

// A key after an end byte is never asked for: its "pressed since the last query" bit survives the
// call, which it would not if the key had been polled.
TEST_F(InputPollingTest, KeysAfterTheEndByteAreNeverPolled) {
    struct Case {
        const char* name;
        DWORD chord;
        int unpolledKey;
    };
    const Case cases[] = {
        {"poll end 0xFF before byte 3", 0x24FF0102, VK_HOME},
        {"poll end 0x80 before byte 2", 0x73807271, VK_F4},
        {"wait end before byte 2", 0x11000102, VK_CONTROL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::Reset();
        standin::HoldKey(c.unpolledKey, 0, 5);
        standin::AdvanceClock(10);
        DWORD result = PollKeyChord(c.chord);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(GetAsyncKeyState(c.unpolledKey) & 1, 1) << "the key was polled";
    }
}

struct SettleRow {
    const char* name;
    DWORD pauseMs;
    enum Front { Visible, Hidden, VisibleLater, None, Destroyed, HiddenThenAnother } front;
    DWORD visibleAfterMs;  // for VisibleLater
    std::vector<DWORD> sleeps;
};

std::vector<DWORD> HiddenSleeps(DWORD pauseMs) {
    std::vector<DWORD> sleeps = {pauseMs, 96};
    sleeps.insert(sleeps.end(), 96, 96);
    sleeps.push_back(0);
    return sleeps;
}

const std::vector<SettleRow> kSettleRows = {
    {"visible at once", 0, SettleRow::Visible, 0, {0, 96, 0}},
    {"visible at once, after a launch pause", 192, SettleRow::Visible, 0, {192, 96, 0}},
    {"stays hidden: the bound", 192, SettleRow::Hidden, 0, HiddenSleeps(192)},
    {"stays hidden, no pause", 0, SettleRow::Hidden, 0, HiddenSleeps(0)},
    // Visible 500 ms after the call starts: hidden at 288, 384 and 480, visible at 576.
    {"becomes visible during the wait", 192, SettleRow::VisibleLater, 500, {192, 96, 96, 96, 96, 0}},
    // Visible before the pauses end: the first look sees it.
    {"visible during the pauses", 127, SettleRow::VisibleLater, 200, {127, 96, 0}},
    {"no foreground window", 127, SettleRow::None, 0, {127, 96, 0}},
    {"foreground window gone", 192, SettleRow::Destroyed, 0, {192, 96, 0}},
    // The window in front when the pauses end is followed to the end, even when another, visible
    // window comes to the front meanwhile (at 500 ms).
    {"another window comes to the front during the wait", 192, SettleRow::HiddenThenAnother, 500, HiddenSleeps(192)},
};

TEST_F(InputPollingTest, SettleWaits) {
    for (const SettleRow& row : kSettleRows) {
        SCOPED_TRACE(row.name);
        standin::Reset();
        standin::AdvanceClock(1000);
        switch (row.front) {
        case SettleRow::Visible:
            standin::StartExternalWindow("CabinetWClass", true, 0);
            break;
        case SettleRow::Hidden:
            standin::StartExternalWindow("CabinetWClass", true, kForever);
            break;
        case SettleRow::VisibleLater:
            standin::StartExternalWindow("CabinetWClass", true, row.visibleAfterMs);
            break;
        case SettleRow::None:
            standin::SetForeground(nullptr);
            break;
        case SettleRow::HiddenThenAnother: {
            HWND hidden = standin::StartExternalWindow("CabinetWClass", true, kForever);
            HWND other = standin::StartExternalWindow("Other", false, 0);
            standin::SetForeground(hidden);
            standin::SetForegroundLater(other, row.visibleAfterMs);
            break;
        }
        case SettleRow::Destroyed: {
            // A window of this thread, so that DestroyWindow may end it.
            HWND gone = standin::CreateNativeWindow("Gone", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
            DestroyWindow(gone);
            ASSERT_FALSE(IsWindow(gone));
            standin::SetForeground(gone);
            break;
        }
        }
        DWORD start = standin::Now();
        SettleAfterLaunch(row.pauseMs);
        EXPECT_EQ(standin::SleepLog(), row.sleeps);
        DWORD total = 0;
        for (DWORD ms : row.sleeps) {
            total += ms == 0 ? 1 : ms;
        }
        EXPECT_EQ(standin::Now() - start, total);
    }
}

}  // namespace
