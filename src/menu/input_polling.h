// Keys and buttons asked for at the moment they matter, and the waits for them.
#pragma once

#include "system_api.h"

// Key chords for PollKeyChord: up to four virtual keys, the first in the lowest byte; key i owns
// bit 2^i of the result. With fewer than four keys the byte after the last one says how: a polled
// chord (kChordPolled) is looked at once, a chord waited for (kChordWaited) is looked at until none
// of its keys is down any more.
enum : BYTE { kChordWaited = 0x00, kChordPolled = 0xFF };
constexpr DWORD KeyChord(BYTE end, BYTE k0, BYTE k1 = 0, BYTE k2 = 0, BYTE k3 = 0) {
    return k3   ? DWORD{k0} | DWORD{k1} << 8 | DWORD{k2} << 16 | DWORD{k3} << 24
           : k2 ? DWORD{k0} | DWORD{k1} << 8 | DWORD{k2} << 16 | DWORD{end} << 24
           : k1 ? DWORD{k0} | DWORD{k1} << 8 | DWORD{end} << 16
                : DWORD{k0} | DWORD{end} << 8;
}
static_assert(KeyChord(kChordPolled, VK_MENU, VK_SPACE, VK_RETURN, VK_SHIFT) == 0x100D2012, "four keys");
static_assert(KeyChord(kChordPolled, VK_SHIFT, VK_CONTROL) == 0x00FF1110, "two keys, polled");
static_assert(KeyChord(kChordWaited, VK_CONTROL) == 0x00000011, "one key, waited for");

// Up to four keys, least significant byte first; key i owns bit 2^i (see KeyChord). After key i, a
// byte 0x01 to 0x7F is the next key, 0x80 to 0xFF (kChordPolled) ends a polled chord, kChordWaited
// ends a chord to wait for.
DWORD PollKeyChord(DWORD chord);
// A pause after a launch, then a bounded wait until the window that is in front shows itself.
void SettleAfterLaunch(DWORD pauseMs);
