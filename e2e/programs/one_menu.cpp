// The floor for the start-up benchmark: the least a program can do to put a popup menu on the
// screen under Wine. A hidden tool window owns a popup menu with one item, shown at the popup point the
// way Cascato shows its root menu; the program ends when the menu closes (Escape).
// Built like Cascato: no C runtime, so that both pay the same process start-up.
#include <windows.h>

static LRESULT CALLBACK OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

extern "C" void OneMenuEntry(void) {
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = instance;
    wc.lpszClassName = "CascatoE2EOneMenu";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", 0, 0, 0, 0, 0, NULL, NULL,
                                 instance, NULL);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_DISABLED, 0x8600, "one item");
    // The point the benchmark gives Cascato with its /100*300 option.
    SetCursorPos(100, 300);
    SetForegroundWindow(owner);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, 100, 300, 0, owner, NULL);
    DestroyMenu(menu);
    DestroyWindow(owner);
    ExitProcess(0);
}
