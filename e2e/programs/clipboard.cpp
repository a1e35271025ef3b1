// Reads or sets the clipboard's CF_TEXT from outside Cascato (a console tool).
//   clipboard get      prints "text_hex=<bytes up to the first NUL>" and "size=<block size>",
//                      or "none" when the clipboard holds no text
//   clipboard set TEXT puts TEXT (the argument's bytes) on the clipboard as CF_TEXT
// Exit code 0 on success, 1 when the clipboard could not be opened, 2 on a usage error.
#include <windows.h>
#include <stdio.h>
#include <string.h>

static bool OpenWithRetry() {
    // Another process may hold the clipboard for a moment; try for up to about two seconds.
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(NULL)) return true;
        Sleep(20);
    }
    return false;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "get") == 0) {
        if (!OpenWithRetry()) return 1;
        HANDLE h = GetClipboardData(CF_TEXT);
        if (!h) {
            printf("none\n");
        } else {
            SIZE_T size = GlobalSize(h);
            const char* p = (const char*)GlobalLock(h);
            SIZE_T n = 0;
            while (p && n < size && p[n]) ++n;
            printf("text_hex=");
            for (SIZE_T i = 0; i < n; ++i) printf("%02x", (unsigned char)p[i]);
            printf("\nsize=%lu\n", (unsigned long)size);
            if (p) GlobalUnlock(h);
        }
        CloseClipboard();
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "set") == 0) {
        size_t n = strlen(argv[2]);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1);
        if (!block) return 1;
        memcpy(GlobalLock(block), argv[2], n + 1);
        GlobalUnlock(block);
        if (!OpenWithRetry()) {
            GlobalFree(block);
            return 1;
        }
        EmptyClipboard();
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
        CloseClipboard();
        return 0;
    }
    fprintf(stderr, "usage: clipboard get | clipboard set TEXT\n");
    return 2;
}
