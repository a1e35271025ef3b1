// Keys and buttons are asked for at the moment they matter; waits are polling loops with Sleep.
#include "system_api.h"

#include "menu/input_polling.h"

namespace {

BYTE ChordByte(DWORD chord, int index) { return static_cast<BYTE>(chord >> (8 * index)); }

bool IsKeyDownNow(BYTE virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

DWORD PollKeyChord(DWORD chord) {
    for (;;) {
        DWORD result = 0;
        for (int i = 0;; ++i) {
            if (IsKeyDownNow(ChordByte(chord, i))) {
                result |= 1u << i;
            }
            if (i == 3) {
                return result;
            }
            BYTE next = ChordByte(chord, i + 1);
            if (next == kChordWaited) {
                break;  // wait form
            }
            if (next & 0x80) {
                return result;  // end of a polled chord
            }
        }
        // Wait form: sweep again until every key of the chord is up. No fixed sleep, so that a
        // release is seen at once.
        Sleep(0);
        if (result == 0) {
            return 0;
        }
    }
}

void SettleAfterLaunch(DWORD pauseMs) {
    enum : DWORD { kStepMs = 96, kMaxSteps = 96 };
    Sleep(pauseMs);
    Sleep(kStepMs);
    HWND front = GetForegroundWindow();
    for (DWORD step = 0; step < kMaxSteps; ++step) {
        if (!IsWindow(front) || IsWindowVisible(front)) {
            break;
        }
        Sleep(kStepMs);
    }
    Sleep(0);
}
