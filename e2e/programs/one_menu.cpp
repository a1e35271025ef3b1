// The floors for the start-up benchmark: the least a program can do to put a popup menu on the
// screen under Wine. A hidden tool window owns a popup menu with one item, shown at the popup point
// the way Cascato shows its root menu; the program ends when the menu closes (Escape).
// With a folder on its command line (one_menu.exe D:\Big) it first lists that folder once with
// FindFirstFileA/FindNextFileA, as any program showing the folder must: the listing floor.
// With "/items" after the folder (one_menu.exe D:\Big /items) the menu shows the names found, as
// many as Cascato's menu holds on this screen, in search order and in columns of the screen's
// height: what Wine costs to show a menu of that size (the items floor).
// Built like Cascato: no C runtime, so that both pay the same process start-up.
#include <windows.h>

#include "command_line.h"
#include "window.h"

static LRESULT CALLBACK OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Lists `folder` (up to a blank) once; returns the number of entries found. With a menu, appends
// up to `most` names to it, a column break every `rows` items.
static int ListOnce(const char* folder, HMENU menu, int most, int rows) {
    char pattern[MAX_PATH + 4];
    int n = 0;
    while (folder[n] && folder[n] != ' ' && n < MAX_PATH) {
        pattern[n] = folder[n];
        ++n;
    }
    pattern[n++] = '\\';
    pattern[n++] = '*';
    pattern[n] = 0;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    int found = 0;
    do {
        if (menu && found < most) {
            AppendMenuA(menu, MF_DISABLED | (found > 0 && found % rows == 0 ? MF_MENUBARBREAK : 0), 0x8600 + found,
                        data.cFileName);
        }
        ++found;
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

extern "C" void OneMenuEntry(void) {
    const char* folder = ArgumentsOf(GetCommandLineA());
    const char* option = folder;
    while (*option && *option != ' ') {
        ++option;
    }
    while (*option == ' ') {
        ++option;
    }
    bool items = option[0] == '/' && option[1] == 'i';
    HMENU menu = CreatePopupMenu();
    // Cascato's estimate of the rows a column holds, and of the items a menu holds.
    int rows = (GetSystemMetrics(SM_CYSCREEN) - 6) / (GetSystemMetrics(SM_CYMENUCHECK) + 5);
    if (rows < 1) {
        rows = 1;
    }
    if (*folder) {
        ListOnce(folder, items ? menu : NULL, rows * (rows / 8 + 1) - 2, rows);
    }
    HWND owner = MenuOwnerWindow("CascatoE2EOneMenu", OwnerProc);
    if (!items) {
        AppendMenuA(menu, MF_DISABLED, 0x8600, "one item");
    }
    // The point the benchmark gives Cascato with its /100*300 option.
    SetCursorPos(100, 300);
    SetForegroundWindow(owner);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, 100, 300, 0, owner, NULL);
    DestroyMenu(menu);
    DestroyWindow(owner);
    ExitProcess(0);
}
