// The floors for the start-up benchmark: the least a program can do to put a popup menu on the
// screen under Wine. A hidden tool window owns a popup menu with one item, shown at the popup point
// the way Cascato shows its root menu; the program ends when the menu closes (Escape).
// With a folder on its command line (one_menu.exe D:\Big) it first lists that folder once with
// FindFirstFileA/FindNextFileA, as any program showing the folder must: the listing floor.
// With "/items" after the folder (one_menu.exe D:\Big /items) the menu shows the names found, as
// many as Cascato's menu holds on this screen, in search order and in columns of the screen's
// height: what Wine costs to show a menu of that size (the items floor).
// With "/drives" (one_menu.exe /drives) it shows the drive list as Cascato builds it, asking the
// system no more than that list needs (the drive-list floor): each drive's type once, the volume
// of every drive but a floppy one and the network probe each on a thread of its own, all waited
// for until one deadline 250 ms after they were asked; then one item "(X) label" per drive (the
// volume label, or the type's name grayed where the volume cannot be read by then), the network
// item when the network can be enumerated, a separator and the last item, each opening one shared
// sub-menu. MPR is loaded by the probe's thread, so that the other floors never pay for it.
// Built like Cascato: no C runtime, so that both pay the same process start-up.
#include <windows.h>
#include <winnetwk.h>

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

enum { kDriveCount = 26, kProbe = 26, kBoundMs = 250, kLabelRoom = 60 };

// One query of the drive-list floor: a drive's volume (root "X:\") or the network probe (root "").
struct Query {
    HANDLE thread;
    BOOL readable;
    char root[4];
    char label[MAX_PATH + 1];
};
static Query queries[kDriveCount + 1];

typedef DWORD(WINAPI* OpenEnumFunction)(DWORD, DWORD, DWORD, LPNETRESOURCEA, LPHANDLE);
typedef DWORD(WINAPI* CloseEnumFunction)(HANDLE);

static DWORD WINAPI AnswerQuery(LPVOID parameter) {
    Query* query = static_cast<Query*>(parameter);
    if (query->root[0]) {
        query->readable = GetVolumeInformationA(query->root, query->label, sizeof query->label, NULL, NULL, NULL, NULL,
                                                0);
        return 0;
    }
    HMODULE mpr = LoadLibraryA("mpr.dll");
    OpenEnumFunction openEnum = mpr ? (OpenEnumFunction)(void*)GetProcAddress(mpr, "WNetOpenEnumA") : NULL;
    CloseEnumFunction closeEnum = mpr ? (CloseEnumFunction)(void*)GetProcAddress(mpr, "WNetCloseEnum") : NULL;
    HANDLE enumeration = NULL;
    if (openEnum && closeEnum && openEnum(RESOURCE_CONTEXT, RESOURCETYPE_DISK, 0, NULL, &enumeration) == NO_ERROR) {
        closeEnum(enumeration);
        query->readable = TRUE;
    }
    return 0;
}

static void Ask(int index) {
    queries[index].thread = CreateThread(NULL, 0, AnswerQuery, &queries[index], 0, NULL);
    if (!queries[index].thread) {
        AnswerQuery(&queries[index]);
    }
}

// The query's answer by the tick count `deadline`: readable, or not (also when it is late).
static bool Readable(int index, DWORD deadline) {
    Query& query = queries[index];
    if (query.thread) {
        DWORD left = deadline - GetTickCount();
        if ((LONG)left < 0) {
            left = 0;
        }
        if (WaitForSingleObject(query.thread, left) != WAIT_OBJECT_0) {
            return false;
        }
        CloseHandle(query.thread);
        query.thread = NULL;
    }
    return query.readable != FALSE;
}

// The texts Cascato shows (code page 932): the names of the drive types by their number, the
// network item and the last item.
static const char* const kTypeNames[] = {NULL,
                                         NULL,
                                         "RM \xC3\xDE\xA8\xBD\xB8",
                                         "HD \xC3\xDE\xA8\xBD\xB8",
                                         "\xC8\xAF\xC4\xDC\xB0\xB8",
                                         "CD-ROM",
                                         "RAM\xC3\xDE\xA8\xBD\xB8"};
static const char kFloppyName[] = "FD \xC3\xDE\xA8\xBD\xB8";
static const char kNetworkItem[] = " \x83l\x83\x62\x83g \x83\x8F\x81[\x83N";
static const char kLastItem[] = "\x83o\x81[\x83W\x83\x87\x83\x93\x8F\xEE\x95\xF1& ";

static void CopyLabel(char* to, const char* from) {
    int n = 0;
    for (; from && from[n] && n < kLabelRoom - 1; ++n) {
        to[n] = from[n];
    }
    to[n] = 0;
}

// The drive list, built into `menu` as Cascato builds it.
static void BuildDriveList(HMENU menu) {
    HMENU shared = CreatePopupMenu();
    UINT types[kDriveCount];
    DWORD deadline = GetTickCount() + kBoundMs;
    for (int i = 0; i < kDriveCount; ++i) {
        char root[4] = {(char)('A' + i), ':', '\\', 0};
        types[i] = GetDriveTypeA(root);
        if (types[i] == DRIVE_UNKNOWN || types[i] == DRIVE_NO_ROOT_DIR || (types[i] == DRIVE_REMOVABLE && i <= 2)) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            queries[i].root[k] = root[k];
        }
        Ask(i);
    }
    Ask(kProbe);
    char text[4 + kLabelRoom] = {'(', 'A', ')', ' '};
    for (int i = 0; i < kDriveCount; ++i) {
        if (types[i] == DRIVE_UNKNOWN || types[i] == DRIVE_NO_ROOT_DIR) {
            continue;
        }
        UINT flags = MF_POPUP;
        text[1] = (char)('A' + i);
        text[4] = 0;
        if (types[i] == DRIVE_REMOVABLE && i <= 2) {
            CopyLabel(text + 4, kFloppyName);
        } else if (!Readable(i, deadline)) {
            flags |= MF_GRAYED;
        } else {
            queries[i].label[MAX_PATH] = 0;
            CopyLabel(text + 4, queries[i].label);
        }
        if (text[4] == 0 && types[i] < sizeof kTypeNames / sizeof kTypeNames[0]) {
            CopyLabel(text + 4, kTypeNames[types[i]]);
        }
        AppendMenuA(menu, flags, (UINT_PTR)shared, text);
    }
    if (Readable(kProbe, deadline)) {
        AppendMenuA(menu, MF_POPUP, (UINT_PTR)shared, kNetworkItem);
    }
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)shared, kLastItem);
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
    bool drives = folder[0] == '/' && folder[1] == 'd';
    if (drives) {
        BuildDriveList(menu);
    } else if (*folder) {
        ListOnce(folder, items ? menu : NULL, rows * (rows / 8 + 1) - 2, rows);
    }
    HWND owner = MenuOwnerWindow("CascatoE2EOneMenu", OwnerProc);
    if (!items && !drives) {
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
