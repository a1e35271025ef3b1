// A window of the suite's own class that records every message its procedure receives, with a
// hook a case sets to act inside a message (end a menu, destroy the window, post a message).
// Shared by the window, menu-loop and dialog families.
#pragma once

#include <vector>

#include "system_api.h"

namespace conformance {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Called for every message before it is recorded as handled; returns true when it answered the
// message (its answer in *result), false to let DefWindowProcA answer.
using MessageHook = bool (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

constexpr const char* kRecorderClass = "CascatoConfRecorder";

// Registers the class once (later calls do nothing); false when it cannot be registered.
bool RegisterRecorderClass();
// A recorder window as the launcher makes its tool window: WS_EX_TOOLWINDOW, no style, no size.
HWND CreateRecorder(DWORD style = 0);
std::vector<Received>& ReceivedMessages();
void SetMessageHook(MessageHook hook);
// The messages received, in order, with `message` among them: how many.
int CountReceived(UINT message);
// The position of the first `message` in ReceivedMessages(), or -1.
int FirstReceived(UINT message);

}  // namespace conformance
