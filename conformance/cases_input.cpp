// Keys and the cursor as the launcher reads them: GetAsyncKeyState's two bits (down now; went down
// since the last look) after presses that ended before the call and presses still held, and the
// cursor put where the menu is to open and read back.
#include "check.h"
#include "driver.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "input";
constexpr unsigned kDown = 0x8000;
constexpr unsigned kPressedSince = 0x0001;

unsigned KeyBits(int virtualKey) { return static_cast<unsigned short>(GetAsyncKeyState(virtualKey)); }

void PressEndedBeforeTheCall() {
    Case c(kFamily, "GetAsyncKeyState after a press that ended before the call: up, pressed since; then 0");
    KeyBits(VK_F3);  // the look the next one counts from
    PressAndReleaseKey(VK_F3);
    CONF_CHECK_INT(KeyBits(VK_F3), kPressedSince);
    CONF_CHECK_INT(KeyBits(VK_F3), 0);
}

void PressStillHeld() {
    {
        Case c(kFamily,
               "GetAsyncKeyState while a key is held: down and pressed since, then down only; 0 once up and seen");
        KeyBits(VK_F2);
        HoldKeyDown(VK_F2);
        CONF_CHECK_INT(KeyBits(VK_F2), kDown | kPressedSince);
        CONF_CHECK_INT(KeyBits(VK_F2), kDown);
        ReleaseKey(VK_F2);
        CONF_CHECK_INT(KeyBits(VK_F2), 0);
    }
    {
        // The launcher reads the modifiers by their high bit only.
        Case c(kFamily, "GetAsyncKeyState of Shift held: the high bit while it is down, not after");
        HoldKeyDown(VK_SHIFT);
        CONF_CHECK_INT(KeyBits(VK_SHIFT) & kDown, kDown);
        ReleaseKey(VK_SHIFT);
        CONF_CHECK_INT(KeyBits(VK_SHIFT) & kDown, 0);
    }
}

void KeyNeverPressed() {
    Case c(kFamily, "GetAsyncKeyState of a key nobody touched: 0");
    CONF_CHECK_INT(KeyBits(VK_F4), 0);
}

void Cursor() {
    struct Row {
        const char* name;
        int x, y;
        LONG wantX, wantY;
    };
    // The suite's screen is 1024 x 768 on both sides.
    const Row rows[] = {
        {"SetCursorPos, GetCursorPos: a point on the screen reads back as it was set", 300, 200, 300, 200},
        {"SetCursorPos: the last pixel of the screen", 1023, 767, 1023, 767},
        {"SetCursorPos: a point off the screen is clamped to its edge", 5000, -40, 1023, 0},
    };
    for (const Row& row : rows) {
        Case c(kFamily, row.name);
        CONF_CHECK(SetCursorPos(row.x, row.y) != FALSE);
        POINT at = {-1, -1};
        CONF_CHECK(GetCursorPos(&at) != FALSE);
        CONF_CHECK_INT(at.x, row.wantX);
        CONF_CHECK_INT(at.y, row.wantY);
    }
}

}  // namespace

void RunInputCases() {
    BeginFamily(kFamily);
    PressEndedBeforeTheCall();
    PressStillHeld();
    KeyNeverPressed();
    Cursor();
    EndFamily();
}

}  // namespace conformance
