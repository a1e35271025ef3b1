// Lists a folder as the wide-character functions see it, one entry a line: the name in UTF-8, a
// tab, and the short name (empty when the entry has none). The end-to-end scenarios compare the
// paths the launcher hands on with these, since Wine makes its short names by a hash of its own.
//   shortnames.exe FOLDER      (FOLDER in ASCII)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortnames FOLDER\n");
        return 2;
    }
    wchar_t pattern[MAX_PATH];
    int length = MultiByteToWideChar(CP_ACP, 0, argv[1], -1, pattern, MAX_PATH - 3);
    if (length <= 0) {
        return 2;
    }
    wcscat(pattern, L"\\*");
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "shortnames: cannot list %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) {
            continue;
        }
        char name[MAX_PATH * 4], alternate[64];
        WideCharToMultiByte(CP_UTF8, 0, data.cFileName, -1, name, sizeof name, nullptr, nullptr);
        WideCharToMultiByte(CP_UTF8, 0, data.cAlternateFileName, -1, alternate, sizeof alternate, nullptr, nullptr);
        std::printf("%s\t%s\n", name, alternate);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return 0;
}
