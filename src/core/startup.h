// The process entry point and the start-up of the launcher: the command line, the menu metrics,
// the popup point; then the passes of the menu loop.
#pragma once

#include "system_api.h"

// The process entry: limits the library search, hands the command line after the program's name to
// RunLauncher and ends the process with its result (0).
extern "C" void ProgramEntry(void);
// Measures the menu rows, prepares the launcher from `argumentText`, then runs menu passes and
// their dispatch until a dispatch ends the program; returns 0.
DWORD RunLauncher(HINSTANCE instance, const char* argumentText);
// The menu rows that fit the screen. Returns the idle state that follows: kIdlePolling once the
// rows are set, kIdleUnmeasured when nothing could be measured (the next idle moment tries again).
int ComputeMenuMetrics(HWND window, HMENU menu);
// Start-up steps 2 to 7 of RunLauncher (everything but the metrics and the menu loop): the popup
// point, the window class, the argument text into path, the filter and the popup point, trimming,
// the error mode.
void PrepareLauncher(HINSTANCE instance, const char* argumentText);
// Start-up step 5: the argument text into path (trimmed), extensionFilter and the popup point; in
// time linear in the text's length.
void ReadArgumentText(const char* text);
