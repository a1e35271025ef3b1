// Lists the visible top-level windows of the Wine session and the texts of their child controls,
// read from outside their process (a console tool):
//   winspy           one line per window:  window <hwnd> pid=<pid> class=<class> title_hex=<bytes>
//                    then one line per child: child <hwnd> id=<id> class=<class> text_hex=<bytes>
//   winspy hidden    the same, with hidden windows too
//   winspy fg        prints "foreground <hwnd> title_hex=<bytes>"
// Texts are hexadecimal bytes in the ANSI code page, so that the harness reads them unchanged.
#include <windows.h>
#include <stdio.h>
#include <string.h>

static bool gWithHidden = false;

static void PutHex(const char* text) {
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        printf("%02x", *p);
    }
}

static void ControlText(HWND w, char* out, int size) {
    out[0] = 0;
    DWORD_PTR result = 0;
    // WM_GETTEXT crosses processes; GetWindowTextA would not read a foreign control.
    if (!SendMessageTimeoutA(w, WM_GETTEXT, size, (LPARAM)out, SMTO_ABORTIFHUNG, 2000, &result)) {
        out[0] = 0;
    }
    out[size - 1] = 0;
}

static BOOL CALLBACK ChildProc(HWND w, LPARAM) {
    char cls[128], text[1024];
    GetClassNameA(w, cls, sizeof cls);
    ControlText(w, text, sizeof text);
    printf("child %lu id=%ld class=%s visible=%d text_hex=", (unsigned long)(ULONG_PTR)w, (long)GetDlgCtrlID(w), cls,
           IsWindowVisible(w) ? 1 : 0);
    PutHex(text);
    printf("\n");
    return TRUE;
}

static BOOL CALLBACK TopProc(HWND w, LPARAM) {
    if (!gWithHidden && !IsWindowVisible(w)) {
        return TRUE;
    }
    char cls[128], title[1024];
    GetClassNameA(w, cls, sizeof cls);
    ControlText(w, title, sizeof title);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    RECT r;
    GetWindowRect(w, &r);
    printf("window %lu pid=%lu class=%s visible=%d rect=%ld,%ld,%ld,%ld title_hex=", (unsigned long)(ULONG_PTR)w,
           (unsigned long)pid, cls, IsWindowVisible(w) ? 1 : 0, r.left, r.top, r.right, r.bottom);
    PutHex(title);
    printf("\n");
    EnumChildWindows(w, ChildProc, 0);
    return TRUE;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "fg") == 0) {
        HWND w = GetForegroundWindow();
        char title[1024];
        ControlText(w, title, sizeof title);
        printf("foreground %lu title_hex=", (unsigned long)(ULONG_PTR)w);
        PutHex(title);
        printf("\n");
        return 0;
    }
    gWithHidden = argc >= 2 && strcmp(argv[1], "hidden") == 0;
    EnumWindows(TopProc, 0);
    fflush(stdout);
    return 0;
}
