// Shared by the end-to-end test programs: their windows. Win32 calls only, so that one_menu.exe,
// which has no C runtime, takes it too.
#pragma once

#include <windows.h>

// Registers a window class of its own for `proc` and creates one window of it; a window with a
// background also gets the arrow cursor.
inline HWND MakeWindow(const char* className, WNDPROC proc, DWORD exStyle, const char* title, DWORD style, int x, int y,
                       int width, int height, HBRUSH background = NULL) {
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    wc.hbrBackground = background;
    if (background) {
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    }
    RegisterClassA(&wc);
    return CreateWindowExA(exStyle, className, title, style, x, y, width, height, NULL, NULL, instance, NULL);
}

// The hidden tool window that owns a popup menu, as Cascato's does.
inline HWND MenuOwnerWindow(const char* className, WNDPROC proc) {
    return MakeWindow(className, proc, WS_EX_TOOLWINDOW, "", 0, 0, 0, 0, 0);
}

// A window procedure's handling of WM_DESTROY for the program's only window: the program ends.
inline bool EndOnDestroy(UINT message) {
    if (message != WM_DESTROY) {
        return false;
    }
    PostQuitMessage(0);
    return true;
}

// Dispatches messages until the program is asked to end; with `translate`, keys make characters.
inline int RunMessageLoop(bool translate) {
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (translate) {
            TranslateMessage(&msg);
        }
        DispatchMessageA(&msg);
    }
    return 0;
}
