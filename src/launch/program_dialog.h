// Dialog 130, which asks for a program to open a pick with, or for a program's parameters.
#pragma once

#include "system_api.h"

INT_PTR CALLBACK ProgramDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog request passed to dialog 130. The title offset is where the dialog's title starts in
// its text of two titles.
enum : DWORD { kTitleAskProgram = 0, kTitleAskParameters = 14 };
struct DialogRequest {
    DWORD titleOffset;  // kTitleAskProgram or kTitleAskParameters
    char* text;         // the pick's text, shown in the path label
};
enum : int { kProgramDialogId = 130, kPathLabelId = 1001, kCommandBoxId = 1002 };
