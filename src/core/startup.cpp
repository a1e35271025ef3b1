// The process entry point and the start-up of the launcher: the menu metrics, the popup point,
// the tool-window class, the argument text (path, extension filter, popup position), the trimming
// of the path and the error mode; then the menu loop.
#include "system_api.h"

#include "core/dispatch.h"
#include "core/file_redirection.h"
#include "core/launcher_state.h"
#include "core/menu_loop.h"
#include "core/path.h"
#include "core/startup.h"
#include "core/system_libraries.h"
#include "menu/menu_window.h"
#include "sources/drive_query.h"
#include "texts.h"

namespace {

bool IsBlankOrControl(BYTE b) { return b >= 0x01 && b <= 0x20; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal coordinate from `text`: digits count, blanks inside are skipped, any other byte ends
// it. No digit at all gives 0. A value beyond the range of a coordinate stays at the largest one.
LONG ReadCoordinate(const char* text) {
    enum : DWORD { kLargest = 0x7FFFFFFF };
    DWORD value = 0;
    for (;; ++text) {
        if (IsDigit(*text)) {
            DWORD digit = static_cast<DWORD>(*text - '0');
            value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
        } else if (*text != ' ') {
            break;
        }
    }
    return static_cast<LONG>(value);
}

bool IsTrimmedAway(char c) { return c == ' ' || c == '"' || c == '\\'; }

}  // namespace

// Reads the argument text into path, extensionFilter and the popup point, and trims path.
//
// A path part longer than path holds is not cut short (a cut path would name another folder):
// path is left empty, so the drive list shows. Blanks, quotes and separators at its end do not
// count, since trimming removes them. So one byte more than the longest text is kept, the bytes
// after it only noted, and the path is rejected only if the trimmed text is still too long, or if
// a byte that trimming keeps lay beyond the kept ones.
//
// Every '/' starts an option, also one inside an earlier option, and a later option replaces what
// an earlier one set: the extension option the filter, a position option each coordinate it
// gives. So the options are read from the last one back, and each coordinate is read from the
// last option that sets it, once: every byte is looked at a bounded number of times, whatever the
// line holds (read from the first option on, each would scan ahead to its next '*').
void ReadArgumentText(const char* text) {
    char* path = launcher.path;
    int length = 0;
    bool keptBeyond = false;

    launcher.extensionFilter = nullptr;
    if (*text == '"') {
        ++text;
    }
    const char* at = text;
    for (; *at != '\0' && *at != '/'; ++at) {
        if (length <= kPathTextMax) {
            path[length++] = *at;
        } else if (!IsTrimmedAway(*at)) {
            keptBeyond = true;
        }
    }
    path[length] = '\0';
    const char* firstOption = at;
    while (*at != '\0') {
        ++at;
    }

    // From the end back to the first '/': `star` is the first '*' after the byte looked at.
    const char* star = nullptr;
    bool xSet = false, ySet = false, filterSet = false;
    for (const char* option = at - 1; option >= firstOption && option >= text; --option) {
        if (*option == '*') {
            star = option;
            continue;
        }
        if (*option != '/') {
            continue;
        }
        const char* after = option + 1;
        if (*after == '.') {
            if (!filterSet) {
                launcher.extensionFilter = after;
            }
            filterSet = true;
            continue;
        }
        if (*after == '\0') {
            continue;
        }
        if (!xSet && *after != '*') {
            launcher.popupPoint.x = ReadCoordinate(after);
            xSet = true;
        }
        // Y: after the first '*' from the byte after the '/' on.
        if (!ySet && star != nullptr && star[1] != '\0' && star[1] != '*') {
            launcher.popupPoint.y = ReadCoordinate(star + 1);
            ySet = true;
        }
    }

    length = TrimPathEnd(length);
    if (length > kPathTextMax || keptBeyond) {
        EmptyPath();
    }
}

namespace {

// Keeps one coordinate within [first, first + size - 1].
LONG KeepWithin(LONG value, int first, int size) {
    if (size <= 0) {
        size = 1;
    }
    LONG last = static_cast<LONG>(first + (size - 1));
    if (value < first) {
        return first;
    }
    if (value > last) {
        return last;
    }
    return value;
}

// The popup point is moved onto the virtual screen, the rectangle around all monitors: a menu
// shown far off it cannot be seen, nor closed with a key, since keys go to the window under the
// pointer. Windows moves a menu back onto a monitor by itself, Wine does not. A system without the
// virtual-screen metrics (they read 0) has the primary screen only.
void KeepPopupPointOnScreen() {
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) {
        left = 0;
        top = 0;
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }
    launcher.popupPoint.x = KeepWithin(launcher.popupPoint.x, left, width);
    launcher.popupPoint.y = KeepWithin(launcher.popupPoint.y, top, height);
}

}  // namespace

extern "C" void ProgramEntry(void) {
    // Before anything can load a library.
    LimitLibrarySearch();
    const char* text = GetCommandLineA();

    // The program's own name: the first byte always goes; a quoted name runs to the next quote, an
    // unquoted one to the next blank (not a tab). The terminator is never stepped over.
    if (*text != '\0') {
        char end = *text == '"' ? '"' : ' ';
        ++text;
        while (*text != '\0' && *text != end) {
            ++text;
        }
        if (*text != '\0') {
            ++text;
        }
    }
    while (IsBlankOrControl(static_cast<BYTE>(*text))) {
        ++text;
    }

    EndProcess(RunLauncher(GetModuleHandleA(nullptr), text));
}

DWORD RunLauncher(HINSTANCE instance, const char* argumentText) {
    ComputeMenuMetrics(nullptr, nullptr);
    PrepareLauncher(instance, argumentText);
    for (;;) {
        int start = RunMenuPass();
        if (!DispatchPicks(start)) {
            return 0;
        }
    }
}

void PrepareLauncher(HINSTANCE instance, const char* argumentText) {
    GetCursorPos(&launcher.popupPoint);

    WNDCLASSA& windowClass = launcher.windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = MenuWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kToolClassName;
    RegisterClassA(&windowClass);

    launcher.slots[0].text = launcher.path;
    ReadArgumentText(argumentText);
    KeepPopupPointOnScreen();

    // Failures such as an empty floppy or CD drive come back as error results, not as boxes.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Under WOW64 the menus list the real system folder, as Explorer shows it.
    PrepareFileRedirection();
    // After the error mode: a library that cannot be loaded shows no box.
    PrepareNetworkLibrary();
}

// How many menu rows fit the screen: estimated from the check-mark height without a menu,
// measured from the first item of `menu` with one.
int ComputeMenuMetrics(HWND window, HMENU menu) {
    int height;
    if (!menu) {
        height = GetSystemMetrics(SM_CYMENUCHECK) + 5;
    } else {
        RECT item;
        if (!GetMenuItemRect(window, menu, 0, &item)) {
            return kIdleUnmeasured;
        }
        height = item.bottom - item.top;
    }
    if (height <= 0) {
        return kIdleUnmeasured;  // nothing to divide by: keep the earlier values
    }

    int rows = (GetSystemMetrics(SM_CYSCREEN) - 6) / height;
    if (rows < 1) {
        rows = 1;  // a column always holds one row; the menus divide by it
    }
    launcher.rowsPerColumn = rows;
    launcher.maxItems = rows * (rows / 8 + 1);  // one more column for every 8 rows
    return kIdlePolling;
}
