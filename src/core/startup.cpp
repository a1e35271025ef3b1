// The process entry point and the start-up of the launcher: the menu metrics, the popup point,
// the tool-window class, the argument text (path, extension filter, popup position), the trimming
// of the path and the error mode; then the menu loop.
#include "system_api.h"

#include "core/routines.h"
#include "texts.h"

namespace {

bool IsBlankOrControl(BYTE b) {
    return b >= 0x01 && b <= 0x20;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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

// '/X*Y' from the byte after the '/': a '*' in place of a coordinate keeps the cursor's one.
void ReadPositionOption(const char* option) {
    if (*option == '\0') return;
    if (*option != '*') launcher.popupPoint.x = ReadCoordinate(option);
    while (*option != '\0' && *option != '*') ++option;  // up to and including the next '*'
    if (*option == '\0') return;
    ++option;
    if (*option == '\0') return;
    if (*option != '*') launcher.popupPoint.y = ReadCoordinate(option);
}

bool IsTrimmedAway(char c) {
    return c == ' ' || c == '"' || c == '\\';
}

// Blanks, quotes and real separators (the last separator after the first byte: not a trail byte,
// not a lone "\") go from the end of path, in any order. Returns the length left.
int TrimPathEnd(int length) {
    char* path = launcher.path;
    while (length > 0) {
        char* last = path + length - 1;
        bool separator = *last == '\\' && LastSeparator() == last;
        if (*last != ' ' && *last != '"' && !separator) break;
        *last = '\0';
        --length;
    }
    return length;
}

// Reads the argument text into path, extensionFilter and the popup point, and trims path.
//
// A path part longer than path holds is not cut short (a cut path would name another folder):
// path is left empty, so the drive list shows. Blanks, quotes and separators at its end do not
// count, since trimming removes them. So one byte more than the longest text is kept, the bytes
// after it only noted, and the path is rejected only if the trimmed text is still too long, or if
// a byte that trimming keeps lay beyond the kept ones.
void ReadArgumentText(const char* text) {
    char* path = launcher.path;
    int length = 0;
    bool pathOpen = true;
    bool keptBeyond = false;

    launcher.extensionFilter = nullptr;
    if (*text == '"') ++text;
    for (; *text != '\0'; ++text) {
        if (*text == '/') {
            // Every '/' starts an option, also one inside an earlier option; scanning goes on
            // from the byte after it, so only a later '/' there has an effect.
            pathOpen = false;
            if (text[1] == '.') {
                launcher.extensionFilter = text + 1;
            } else {
                ReadPositionOption(text + 1);
            }
        } else if (pathOpen) {
            if (length <= kPathTextMax) {
                path[length++] = *text;
            } else if (!IsTrimmedAway(*text)) {
                keptBeyond = true;
            }
        }
    }
    path[length] = '\0';

    length = TrimPathEnd(length);
    if (length > kPathTextMax || keptBeyond) path[0] = '\0';
}

// Keeps one coordinate within [first, first + size - 1].
LONG KeepWithin(LONG value, int first, int size) {
    if (size <= 0) size = 1;
    LONG last = static_cast<LONG>(first + (size - 1));
    if (value < first) return first;
    if (value > last) return last;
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
    const char* text = GetCommandLineA();

    // The program's own name: the first byte always goes; a quoted name runs to the next quote, an
    // unquoted one to the next blank (not a tab). The terminator is never stepped over.
    if (*text != '\0') {
        char end = *text == '"' ? '"' : ' ';
        ++text;
        while (*text != '\0' && *text != end) ++text;
        if (*text != '\0') ++text;
    }
    while (IsBlankOrControl(static_cast<BYTE>(*text))) ++text;

    EndProcess(RunLauncher(GetModuleHandleA(nullptr), text));
}

DWORD RunLauncher(HINSTANCE instance, const char* argumentText) {
    ComputeMenuMetrics(nullptr, nullptr);
    PrepareLauncher(instance, argumentText);
    for (;;) {
        int start = RunMenuPass();
        if (!DispatchPicks(start)) return 0;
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
}

// How many menu rows fit the screen: estimated from the check-mark height without a menu,
// measured from the first item of `menu` with one.
int ComputeMenuMetrics(HWND window, HMENU menu) {
    int height;
    if (!menu) {
        height = GetSystemMetrics(SM_CYMENUCHECK) + 5;
    } else {
        RECT item;
        if (!GetMenuItemRect(window, menu, 0, &item)) return kIdleUnmeasured;
        height = item.bottom - item.top;
    }
    if (height <= 0) return kIdleUnmeasured;  // nothing to divide by: keep the earlier values

    int rows = (GetSystemMetrics(SM_CYSCREEN) - 6) / height;
    if (rows < 1) rows = 1;  // a column always holds one row; the menus divide by it
    launcher.rowsPerColumn = rows;
    launcher.maxItems = rows * (rows / 8 + 1);  // one more column for every 8 rows
    return kIdlePolling;
}
