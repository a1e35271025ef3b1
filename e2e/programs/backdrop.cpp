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

static LRESULT CALLBACK BackdropProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (m == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BackdropProc;
    wc.hInstance = instance;
    wc.lpszClassName = "CascatoE2EBackdrop";
    wc.hbrBackground = CreateSolidBrush(RGB(0, 128, 128));
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL,
                             instance, NULL);
    if (!w) return 1;
    ShowWindow(w, SW_SHOWNOACTIVATE);
    SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(w);
    Record r;
    if (BeginRecord(&r, "backdrop-ready")) {
        fprintf(r.file, "pid=%lu\n", (unsigned long)GetCurrentProcessId());
        EndRecord(&r);
    }
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
