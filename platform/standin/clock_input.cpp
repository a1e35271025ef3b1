// The stand-in's virtual clock, the key and button timeline behind GetAsyncKeyState, and the screen
// and cursor.
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "system_internal.h"
#include "ui_internal.h"

namespace standin {
namespace {

struct KeyEvent {
    uint64_t at;
    bool down;
};

struct KeyState {
    std::vector<KeyEvent> events;  // sorted by time; of two events at one time the later call wins
    bool queried = false;
    uint64_t lastQuery = 0;
};

// A program that keeps sleeping this often is waiting for something that never comes (a key held
// with no release scheduled, a window that never appears): the test is stopped with a message
// instead of spinning for ever.
constexpr size_t kRunawaySleeps = 2000000;

uint64_t clockNow = 0;
std::vector<DWORD> sleepLog;
std::map<int, KeyState> keys;

constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;
constexpr int kDefaultMenuCheckHeight = 13;
constexpr int kDefaultMenuItemHeight = 19;
int screenWidth = kDefaultScreenWidth;
int screenHeight = kDefaultScreenHeight;
int menuCheckHeight = kDefaultMenuCheckHeight;
int menuItemHeight = kDefaultMenuItemHeight;
POINT cursor = {0, 0};
struct VirtualScreen {
    bool set;
    int left, top, width, height;
};
VirtualScreen virtualScreen = {false, 0, 0, 0, 0};  // unset: the primary screen

void AddKeyEvent(int vk, uint64_t at, bool down) {
    auto& events = keys[vk].events;
    auto place = std::upper_bound(events.begin(), events.end(), at,
                                  [](uint64_t t, const KeyEvent& e) { return t < e.at; });
    events.insert(place, KeyEvent{at, down});
}

bool DownAt(const KeyState& key, uint64_t at) {
    bool down = false;
    for (const auto& e : key.events) {
        if (e.at > at) {
            break;
        }
        down = e.down;
    }
    return down;
}

// A down transition in (after, upTo], or in [0, upTo] when `fromStart`.
bool WentDownBetween(const KeyState& key, bool fromStart, uint64_t after, uint64_t upTo) {
    bool down = false;
    bool wentDown = false;
    for (const auto& e : key.events) {
        if (e.at > upTo) {
            break;
        }
        if (e.down && !down && (fromStart || e.at > after)) {
            wentDown = true;
        }
        down = e.down;
    }
    return wentDown;
}

// Moves the clock forward to `time`, stopping at every moment on the way at which a thread made
// with CreateThread gets its answer, so that the thread goes on at that very time.
void MoveClockTo(uint64_t time) {
    uint64_t wake = 0;
    while (detail::NextThreadWake(&wake) && wake <= time) {
        if (wake > clockNow) {
            clockNow = wake;
        }
        detail::RunThreadsDueBy(clockNow);
    }
    if (time > clockNow) {
        clockNow = time;
    }
}

}  // namespace

namespace ui {

uint64_t Now64() { return clockNow; }

void AdvanceTo(uint64_t time) { MoveClockTo(time); }

uint64_t ToTimeline(DWORD at) {
    // The 64-bit time with these low 32 bits that lies nearest to now (within 2^31 either way).
    uint64_t candidate = (clockNow & ~uint64_t{0xFFFFFFFF}) | at;
    if (candidate + 0x80000000ULL < clockNow) {
        candidate += 0x100000000ULL;
    } else if (candidate > clockNow + 0x80000000ULL && candidate >= 0x100000000ULL) {
        candidate -= 0x100000000ULL;
    }
    return candidate;
}

void ResetClockInput() {
    clockNow = 0;
    sleepLog.clear();
    keys.clear();
}

void ResetScreen() {
    screenWidth = kDefaultScreenWidth;
    screenHeight = kDefaultScreenHeight;
    menuCheckHeight = kDefaultMenuCheckHeight;
    menuItemHeight = kDefaultMenuItemHeight;
    cursor = POINT{0, 0};
    virtualScreen = VirtualScreen{false, 0, 0, 0, 0};
}

int MenuItemHeight() { return menuItemHeight; }
int ScreenWidth() { return screenWidth; }
int ScreenHeight() { return screenHeight; }

}  // namespace ui

void ResetUi() {
    ui::ResetMenuLoop();
    ui::ResetWindows();
    ui::ResetMenus();
    ui::ResetClockInput();
    ui::ResetScreen();
}

DWORD Now() { return static_cast<DWORD>(clockNow); }

void AdvanceClock(DWORD ms) { MoveClockTo(clockNow + ms); }

const std::vector<DWORD>& SleepLog() { return sleepLog; }

void PressKey(int vk, DWORD at) { AddKeyEvent(vk, ui::ToTimeline(at), true); }

void ReleaseKey(int vk, DWORD at) { AddKeyEvent(vk, ui::ToTimeline(at), false); }

void HoldKey(int vk, DWORD from, DWORD until) {
    uint64_t start = ui::ToTimeline(from);
    uint64_t end = ui::ToTimeline(until);
    if (end < start) {
        end = start;
    }
    AddKeyEvent(vk, start, true);
    AddKeyEvent(vk, end, false);
}

bool IsKeyDown(int vk) {
    auto found = keys.find(vk);
    return found != keys.end() && DownAt(found->second, clockNow);
}

void SetScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

void SetVirtualScreen(int left, int top, int width, int height) {
    virtualScreen = VirtualScreen{true, left, top, width, height};
}

void SetMenuCheckHeight(int pixels) { menuCheckHeight = pixels; }

void SetMenuItemHeight(int pixels) { menuItemHeight = pixels; }

POINT CursorPos() { return cursor; }

void SetCursorPosition(int x, int y) { cursor = POINT{x, y}; }

}  // namespace standin

using namespace standin;

// Conformance case "GetTickCount advances over Sleep by at least about the time slept"; the wrap
// after 49.7 days: documentation, "GetTickCount function".
DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(clockNow); }

void WINAPI Sleep(DWORD milliseconds) {
    sleepLog.push_back(milliseconds);
    if (sleepLog.size() >= kRunawaySleeps) {
        std::fprintf(stderr,
                     "standin: Sleep was called %zu times; the program waits for something that never "
                     "happens (a key held with no release scheduled?)\n",
                     sleepLog.size());
        throw std::runtime_error("standin: runaway Sleep loop");
    }
    // Sleep(0) gives up the rest of the time slice; here that is one millisecond, so that a polling
    // loop sees time pass.
    MoveClockTo(clockNow + (milliseconds == 0 ? 1 : milliseconds));
}

// The two bits: conformance cases "GetAsyncKeyState after a press that ended before the call: ..."
// and "GetAsyncKeyState while a key is held: ..."; documentation, "GetAsyncKeyState function".
short WINAPI GetAsyncKeyState(int virtualKey) {
    auto found = keys.find(virtualKey);
    if (found == keys.end()) {
        return 0;
    }
    KeyState& key = found->second;
    unsigned value = 0;
    if (DownAt(key, clockNow)) {
        value |= 0x8000;
    }
    if (WentDownBetween(key, !key.queried, key.lastQuery, clockNow)) {
        value |= 0x0001;
    }
    key.queried = true;
    key.lastQuery = clockNow;
    return static_cast<short>(value);
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return screenWidth;
    case SM_CYSCREEN:
        return screenHeight;
    case SM_CYMENUCHECK:
        return menuCheckHeight;
    // The height of a menu bar row; the stand-in uses the height of its popup-menu rows.
    case SM_CYMENU:
        return menuItemHeight;
    case SM_XVIRTUALSCREEN:
        return virtualScreen.set ? virtualScreen.left : 0;
    case SM_YVIRTUALSCREEN:
        return virtualScreen.set ? virtualScreen.top : 0;
    case SM_CXVIRTUALSCREEN:
        return virtualScreen.set ? virtualScreen.width : screenWidth;
    case SM_CYVIRTUALSCREEN:
        return virtualScreen.set ? virtualScreen.height : screenHeight;
    default:
        return 0;
    }
}

// Conformance cases "SetCursorPos, GetCursorPos: ...".
BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (point == nullptr) {
        return FALSE;
    }
    *point = cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    // The cursor stays on the screen, as the real one does.
    cursor.x = std::clamp(x, 0, std::max(0, screenWidth - 1));
    cursor.y = std::clamp(y, 0, std::max(0, screenHeight - 1));
    return TRUE;
}
