// Records how the system's popup-menu loop talks to the menu's owner (a console tool for the
// gesture traces). A hidden tool window owns a popup menu shaped like Cascato's and shown the way
// Cascato shows it; its window procedure prints every menu notification with the time in ms since
// the start, and at every WM_ENTERIDLE the raw GetAsyncKeyState values of the buttons (the low bit
// included) and, for each of the three menus, the position of the item that GetMenuState reports
// with MF_HILITE and the item under the cursor (MenuItemFromPoint). After tracking it prints the
// same state once more.
//
//   menutrace.exe [SLOW_MS [X [MORE]]]
//                               SLOW_MS: the owner sleeps this long in every WM_INITMENUPOPUP of a
//                               sub-menu, as a slow folder listing would; X: the point's x (100
//                               without it); MORE: that many more disabled items "moreNN" (0x8700 +
//                               NN) after "Up Tab", to make the root taller than the screen
//
// The menus (the two folder items share one sub-menu, as Cascato's do):
//   root:   "Folder" (popup -> sub), "Other" (popup -> sub), "a.txt" (MF_DISABLED, 0x8601),
//           "Grayed" (MF_GRAYED | MF_POPUP -> sub), separator (0x8301), "Up Tab" (MF_DISABLED, 0x8302)
//   sub:    "Sub2" (popup -> subsub), "file1" (MF_DISABLED, 0x8600), "file2" (MF_DISABLED, 0x8601)
//   subsub: "deep.txt" (MF_DISABLED, 0x8600)
// At the first idle notification it prints "rect <menu> <pos> <left> <top> <right> <bottom>" for
// the root's items, and the same for the sub-menu's items once it is open, so that a driver can
// point at them.
#include <windows.h>
#include <stdio.h>

#include "window.h"

static HMENU gRoot, gSub, gSubSub;
static DWORD gStart;
static int gSlowMs;
static bool gRectsPrinted;
static bool gSubRectsPrinted;

static const char* MenuName(HMENU m) {
    if (m == gRoot) {
        return "root";
    }
    if (m == gSub) {
        return "sub";
    }
    if (m == gSubSub) {
        return "subsub";
    }
    return m ? "other" : "none";
}

static void PrintRects(HMENU menu) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        RECT r = {};
        if (!GetMenuItemRect(NULL, menu, i, &r)) {
            return;
        }
        printf("rect %s %d %ld %ld %ld %ld\n", MenuName(menu), i, r.left, r.top, r.right, r.bottom);
    }
}

static int Hilited(HMENU menu) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT state = GetMenuState(menu, i, MF_BYPOSITION);
        if (state != 0xFFFFFFFFu && (state & MF_HILITE)) {
            return i;
        }
    }
    return -1;
}

static void PrintState(const char* what) {
    POINT cursor;
    GetCursorPos(&cursor);
    printf("%6lu %s L=%04x R=%04x hilite root=%d sub=%d subsub=%d under root=%d sub=%d subsub=%d\n",
           GetTickCount() - gStart, what, (unsigned)(GetAsyncKeyState(VK_LBUTTON) & 0xFFFF),
           (unsigned)(GetAsyncKeyState(VK_RBUTTON) & 0xFFFF), Hilited(gRoot), Hilited(gSub), Hilited(gSubSub),
           MenuItemFromPoint(NULL, gRoot, cursor), MenuItemFromPoint(NULL, gSub, cursor),
           MenuItemFromPoint(NULL, gSubSub, cursor));
}

static LRESULT CALLBACK TraceProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    DWORD t = GetTickCount() - gStart;
    switch (m) {
    case WM_ENTERMENULOOP:
        printf("%6lu WM_ENTERMENULOOP\n", t);
        break;
    case WM_EXITMENULOOP:
        printf("%6lu WM_EXITMENULOOP\n", t);
        break;
    case WM_INITMENU:
        printf("%6lu WM_INITMENU %s\n", t, MenuName((HMENU)wp));
        break;
    case WM_INITMENUPOPUP:
        printf("%6lu WM_INITMENUPOPUP %s pos=%u\n", t, MenuName((HMENU)wp), (unsigned)LOWORD(lp));
        if ((HMENU)wp == gSub) {
            gSubRectsPrinted = false;
        }
        if ((HMENU)wp != gRoot && gSlowMs > 0) {
            Sleep(gSlowMs);
        }
        break;
    case WM_UNINITMENUPOPUP:
        printf("%6lu WM_UNINITMENUPOPUP %s\n", t, MenuName((HMENU)wp));
        break;
    case WM_MENUSELECT:
        printf("%6lu WM_MENUSELECT item=%#x flags=%#x menu=%s\n", t, (unsigned)LOWORD(wp), (unsigned)HIWORD(wp),
               MenuName((HMENU)lp));
        break;
    case WM_MENUCHAR:
        printf("%6lu WM_MENUCHAR ch=%#x\n", t, (unsigned)LOWORD(wp));
        break;
    case WM_HELP:
        printf("%6lu WM_HELP\n", t);
        fflush(stdout);
        return 0;
    case WM_ENTERIDLE:
        if (!gRectsPrinted) {
            gRectsPrinted = true;
            PrintRects(gRoot);
        }
        if (!gSubRectsPrinted && IsWindowVisible(FindWindowA("#32768", NULL)) && Hilited(gRoot) >= 0) {
            RECT r = {};
            if (GetMenuItemRect(NULL, gSub, 0, &r)) {
                gSubRectsPrinted = true;
                PrintRects(gSub);
            }
        }
        PrintState("WM_ENTERIDLE");
        fflush(stdout);
        return 0;
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
    fflush(stdout);
    return DefWindowProcA(w, m, wp, lp);
}

int main(int argc, char** argv) {
    gStart = GetTickCount();
    if (argc > 1) {
        gSlowMs = atoi(argv[1]);
    }
    int pointX = argc > 2 ? atoi(argv[2]) : 100;
    int more = argc > 3 ? atoi(argv[3]) : 0;
    HWND owner = MenuOwnerWindow("CascatoE2EMenuTrace", TraceProc);
    gRoot = CreatePopupMenu();
    gSub = CreatePopupMenu();
    gSubSub = CreatePopupMenu();
    AppendMenuA(gSubSub, MF_DISABLED, 0x8600, "deep.txt");
    AppendMenuA(gSub, MF_POPUP, (UINT_PTR)gSubSub, "Sub2");
    AppendMenuA(gSub, MF_DISABLED, 0x8600, "file1");
    AppendMenuA(gSub, MF_DISABLED, 0x8601, "file2");
    AppendMenuA(gRoot, MF_POPUP, (UINT_PTR)gSub, "Folder");
    AppendMenuA(gRoot, MF_POPUP, (UINT_PTR)gSub, "Other");
    AppendMenuA(gRoot, MF_DISABLED, 0x8601, "a.txt");
    AppendMenuA(gRoot, MF_GRAYED | MF_POPUP, (UINT_PTR)gSub, "Grayed");
    AppendMenuA(gRoot, MF_SEPARATOR, 0x8301, NULL);
    AppendMenuA(gRoot, MF_DISABLED, 0x8302, "Up Tab");
    for (int i = 0; i < more; ++i) {
        char text[16];
        wsprintfA(text, "more%02d", i);
        AppendMenuA(gRoot, MF_DISABLED, 0x8700 + i, text);
    }
    UINT showDelay = 0;
    SystemParametersInfoA(SPI_GETMENUSHOWDELAY, 0, &showDelay, 0);
    printf("%6lu SPI_GETMENUSHOWDELAY %u\n", GetTickCount() - gStart, showDelay);
    SetCursorPos(pointX, 300);
    SetForegroundWindow(owner);
    printf("%6lu TrackPopupMenu\n", GetTickCount() - gStart);
    fflush(stdout);
    BOOL r = TrackPopupMenu(gRoot, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, pointX, 300, 0, owner, NULL);
    printf("%6lu TrackPopupMenu returned %d, window alive=%d\n", GetTickCount() - gStart, r, IsWindow(owner));
    PrintState("after");
    printf("end\n");
    fflush(stdout);
    return 0;
}
