// A desktop backdrop for the virtual X display: a window of the Wine session that covers the whole
// screen, below everything else, and is never activated.
//
// Why it exists: the X server of the tests has no window manager, so the keyboard focus follows the
// pointer. Wine learns about a key only from an X window of its own, and once Cascato's menu has
// closed there would be none under the pointer: a modifier released then would stay down for Wine
// for ever, and the program, which waits for Alt, Ctrl and Shift to be released before it carries
// out a pick, would wait for ever. With the backdrop, the pointer is always over a Wine window,
// as it is over the desktop on Windows.
// Writes backdrop-ready.rec once its window is shown.
#include "record.h"
#include "window.h"

static LRESULT CALLBACK BackdropProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_MOUSEACTIVATE) {
        return MA_NOACTIVATE;
    }
    if (EndOnDestroy(m)) {
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND w = MakeWindow("CascatoE2EBackdrop", BackdropProc, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, "", WS_POPUP, 0, 0,
                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                        CreateSolidBrush(RGB(0, 128, 128)));
    if (!w) {
        return 1;
    }
    ShowWindow(w, SW_SHOWNOACTIVATE);
    SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(w);
    Record r;
    if (BeginRecord(&r, "backdrop-ready")) {
        fprintf(r.file, "pid=%lu\n", (unsigned long)GetCurrentProcessId());
        EndRecord(&r);
    }
    return RunMessageLoop(false);
}
