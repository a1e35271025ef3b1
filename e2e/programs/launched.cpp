// A stand-in for a program that Cascato starts (Explorer, rundll32, the program associated with a
// test extension, a tool picked from a folder). Built once per name with -DSTANDIN_NAME="...".
// It records how it was started (command line, working folder, arrival time) in a record file in
// the log folder and then shows a visible window titled "stand-in <name>" that comes to the front,
// as a started program's window does, and stays up for CASCATO_E2E_LINGER ms (default 6000) or until
// it is closed.
#include "record.h"
#include "window.h"

#ifndef STANDIN_NAME
#error "STANDIN_NAME must name the program"
#endif

static LRESULT CALLBACK StandInProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_TIMER:
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    }
    if (EndOnDestroy(m)) {
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const char* commandLine = GetCommandLineA();
    char cwd[MAX_PATH * 2] = {0};
    DWORD cwdLength = GetCurrentDirectoryA(sizeof cwd, cwd);
    if (cwdLength >= sizeof cwd) {
        cwdLength = 0;
    }
    STARTUPINFOA si;
    si.cb = sizeof si;
    GetStartupInfoA(&si);

    char name[128];
    snprintf(name, sizeof name, "launch-%s-%lu", STANDIN_NAME, (unsigned long)GetCurrentProcessId());
    Record r;
    if (BeginRecord(&r, name)) {
        fprintf(r.file, "program=%s\n", STANDIN_NAME);
        fprintf(r.file, "pid=%lu\n", (unsigned long)GetCurrentProcessId());
        fprintf(r.file, "time_ms=%llu\n", NowMs());
        fprintf(r.file, "show=%d\n", (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1);
        PutHex(r.file, "cmdline_hex", commandLine, strlen(commandLine));
        PutHex(r.file, "cwd_hex", cwd, cwdLength);
        EndRecord(&r);
    }

    char title[64];
    snprintf(title, sizeof title, "stand-in %s", STANDIN_NAME);
    // Placed away from where the tests pop up the menu, so that it never covers it.
    HWND w = MakeWindow("CascatoE2EStandIn", StandInProc, 0, title, WS_OVERLAPPEDWINDOW, 600, 40, 320, 160,
                        (HBRUSH)(COLOR_WINDOW + 1));
    ShowWindow(w, SW_SHOWNORMAL);
    SetForegroundWindow(w);
    UpdateWindow(w);

    char linger[32];
    UINT lingerMs = 6000;
    if (GetEnvironmentVariableA("CASCATO_E2E_LINGER", linger, sizeof linger) > 0) {
        lingerMs = (UINT)strtoul(linger, NULL, 10);
    }
    SetTimer(w, 1, lingerMs, NULL);

    return RunMessageLoop(true);
}
