// Reads or sets the clipboard's CF_TEXT from outside Cascato (a console tool).
//   clipboard get      prints "text_hex=<bytes up to the first NUL>" and "size=<block size>",
//                      or "none" when the clipboard holds no text
//   clipboard set TEXT puts TEXT (the argument's bytes) on the clipboard as CF_TEXT
//   clipboard hold GO MS
//                      another program holding the clipboard, as a clipboard manager does: opens
//                      it with a window of its own (text untouched), writes the record clipboard-held, waits until the
//                      file GO (a Windows path) exists (at most 60 s), keeps it open MS milliseconds more, closes it
//                      and writes the record clipboard-released
// Exit code 0 on success, 1 when the clipboard could not be opened, 2 on a usage error.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "record.h"

static bool OpenWithRetry() {
    // Another process may hold the clipboard for a moment; try for up to about two seconds.
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(NULL)) {
            return true;
        }
        Sleep(20);
    }
    return false;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "get") == 0) {
        if (!OpenWithRetry()) {
            return 1;
        }
        HANDLE h = GetClipboardData(CF_TEXT);
        if (!h) {
            printf("none\n");
        } else {
            SIZE_T size = GlobalSize(h);
            const char* p = (const char*)GlobalLock(h);
            SIZE_T n = 0;
            while (p && n < size && p[n]) {
                ++n;
            }
            printf("text_hex=");
            for (SIZE_T i = 0; i < n; ++i) {
                printf("%02x", (unsigned char)p[i]);
            }
            printf("\nsize=%lu\n", (unsigned long)size);
            if (p) {
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "set") == 0) {
        size_t n = strlen(argv[2]);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1);
        if (!block) {
            return 1;
        }
        memcpy(GlobalLock(block), argv[2], n + 1);
        GlobalUnlock(block);
        if (!OpenWithRetry()) {
            GlobalFree(block);
            return 1;
        }
        EmptyClipboard();
        if (!SetClipboardData(CF_TEXT, block)) {
            GlobalFree(block);
        }
        CloseClipboard();
        return 0;
    }
    if (argc >= 4 && strcmp(argv[1], "hold") == 0) {
        // Held by a window, as a clipboard manager holds it.
        HWND owner = CreateWindowExA(0, "STATIC", "clipboard holder", 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
        bool opened = false;
        for (int i = 0; i < 100 && !(opened = OpenClipboard(owner)); ++i) {
            Sleep(20);
        }
        if (!opened) {
            return 1;
        }
        Record held;
        if (BeginRecord(&held, "clipboard-held")) {
            fprintf(held.file, "time_ms=%llu\n", NowMs());
            EndRecord(&held);
        }
        for (int i = 0; i < 6000 && GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES; ++i) {
            Sleep(10);
        }
        Sleep(static_cast<DWORD>(atoi(argv[3])));
        CloseClipboard();
        DestroyWindow(owner);
        Record released;
        if (BeginRecord(&released, "clipboard-released")) {
            fprintf(released.file, "time_ms=%llu\n", NowMs());
            EndRecord(&released);
        }
        return 0;
    }
    fprintf(stderr, "usage: clipboard get | clipboard set TEXT | clipboard hold GO MS\n");
    return 2;
}
