// What a person does while a case runs, done the way each side allows: on the stand-in through its
// control functions (host_main.cpp), under Wine through the system's input (win_main.cpp). The
// cases themselves call only the API of system_api.h.
#pragma once

#include "system_api.h"

namespace conformance {

// The key goes down and up again before the call returns.
void PressAndReleaseKey(int virtualKey);
// The key goes down and stays down until ReleaseKey.
void HoldKeyDown(int virtualKey);
void ReleaseKey(int virtualKey);
// The person leaves the next menu loop alone for `ms`: the stand-in's loop would otherwise end
// as soon as its script runs out, where the real one waits for input.
void LeaveNextMenuAlone(DWORD ms);
// The person clicks the first item of the next menu with the left button and then taps `key`, all
// within 200 ms of the menu's first idle moment: on the stand-in scripted for the next loop
// (PlanClickAndKey, before it starts), under Wine sent as the system's input from inside that idle
// moment (ClickAndKeyNow, with the centre of the item).
void PlanClickAndKey(int key);
void ClickAndKeyNow(POINT itemCentre, int key);
// The person types `keys` into the next menu, 40 ms apart, within 300 ms of its first idle moment:
// 'D' is Down, 'R' is Right, 'T' is Tab, a small letter is that letter typed. On the stand-in
// scripted for the next loop (PlanMenuKeys), under Wine sent from inside that idle moment
// (MenuKeysNow).
void PlanMenuKeys(const char* keys);
void MenuKeysNow(const char* keys);

}  // namespace conformance
