// Measures how this Wine session lays out a popup menu like Cascato's (a console tool), so that the
// harness can compute where each row of Cascato's menus lies on the screen. It shows a menu of text
// items (ASCII and Japanese, plain, disabled and with sub-menus) and a separator at the popup point
// (100, 300), the way Cascato does, and at the first idle notification prints the menu window's
// rectangle and every item's rectangle, then closes the menu:
//   window <left> <top> <right> <bottom>
//   item <index> <kind> <left> <top> <right> <bottom>      kind: text or separator
//   metrics cymenucheck=<n> cyscreen=<n> cymenu=<n>
#include <windows.h>
#include <stdio.h>

#include "window.h"

static HMENU gRoot;
static bool gPrinted = false;

static const struct {
    const char* text;  // NULL: a separator
    UINT flags;
} kItems[] = {
    {"Alpha", MF_POPUP},
    {"beta", MF_POPUP},
    {"\x88\xea\x92\x69\x8f\xe3\x82\xc9 Tab", MF_DISABLED},  // Japanese text, code page 932
    {NULL, MF_SEPARATOR},
    {" -  2 \x8c\xc2& -", MF_POPUP},
    {"a.cto", MF_DISABLED},
    {NULL, MF_SEPARATOR},
    {"(C) HD \xc3\xde\xa8\xbd\xb8", MF_POPUP},
};

static LRESULT CALLBACK ProbeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ENTERIDLE && !gPrinted) {
        gPrinted = true;
        HWND menuWindow = FindWindowA("#32768", NULL);
        RECT r = {};
        GetWindowRect(menuWindow, &r);
        printf("window %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        int count = GetMenuItemCount(gRoot);
        for (int i = 0; i < count; ++i) {
            RECT ir = {};
            GetMenuItemRect(NULL, gRoot, i, &ir);  // NULL: the popup's own window
            printf("item %d %s %ld %ld %ld %ld\n", i, kItems[i].text ? "text" : "separator", ir.left, ir.top, ir.right,
                   ir.bottom);
        }
        printf("metrics cymenucheck=%d cyscreen=%d cymenu=%d\n", GetSystemMetrics(SM_CYMENUCHECK),
               GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYMENU));
        fflush(stdout);
        EndMenu();
        PostMessageA(NULL, WM_NULL, 0, 0);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int main() {
    HWND owner = MenuOwnerWindow("CascatoE2EMenuProbe", ProbeProc);
    gRoot = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_DISABLED, 0x8600, "x");
    UINT_PTR id = 0x8600;
    for (const auto& item : kItems) {
        if (!item.text) {
            AppendMenuA(gRoot, MF_SEPARATOR, 0x8301, NULL);
        } else if (item.flags & MF_POPUP) {
            AppendMenuA(gRoot, item.flags, (UINT_PTR)sub, item.text);
        } else {
            AppendMenuA(gRoot, item.flags, id++, item.text);
        }
    }
    SetCursorPos(100, 300);
    SetForegroundWindow(owner);
    TrackPopupMenu(gRoot, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, 100, 300, 0, owner, NULL);
    DestroyWindow(owner);
    return gPrinted ? 0 : 1;
}
