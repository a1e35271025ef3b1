// The floor of the tree-copy benchmark: the least a program can do to put the clipboard text of a
// folder and everything below it on the clipboard under Wine. It walks the tree with
// FindFirstFileA/FindNextFileA in Cascato's order (the folder's line, then its entries in search
// order, each sub-folder walked where it is met; a link is one line and not walked), twice: once
// to count the bytes, once to write them into one block, the same text byte for byte (CR LF
// between the lines, none after the last), which it hands to the clipboard before it ends.
//   tree_floor.exe FOLDER      (no FOLDER: it ends at once, the cost of its own start)
// Built like Cascato: no C runtime, so that both pay the same process start-up.
#include <windows.h>

#include "command_line.h"

namespace {

char text[1024];  // the path being walked; deeper than MAX_PATH is never needed here
char* out;        // the write position; null while counting
DWORD bytes;

void Line(int length, const char* name) {
    int nameLength = name ? lstrlenA(name) : 0;
    DWORD size = static_cast<DWORD>(length + 2 + (name ? 1 + nameLength : 0));
    if (out) {
        for (int i = 0; i < length; ++i) {
            *out++ = text[i];
        }
        if (name) {
            *out++ = '\\';
            for (int i = 0; i < nameLength; ++i) {
                *out++ = name[i];
            }
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes += size;
}

void Walk(int length) {
    Line(length, nullptr);
    if (length + 4 > MAX_PATH) {
        return;
    }
    text[length] = '\\';
    text[length + 1] = '*';
    text[length + 2] = 0;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(text, &data);
    text[length] = 0;
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const char* name = data.cFileName;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
            continue;
        }
        bool walked = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                      !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        int nameLength = lstrlenA(name);
        if (walked && length + 1 + nameLength + 1 <= MAX_PATH) {
            // The search record is reused below; the walk of the sub-folder starts its own.
            text[length] = '\\';
            for (int i = 0; i <= nameLength; ++i) {
                text[length + 1 + i] = name[i];
            }
            Walk(length + 1 + nameLength);
            text[length] = 0;
        } else {
            Line(length, name);
        }
    } while (FindNextFileA(search, &data));
    FindClose(search);
}

}  // namespace

extern "C" void TreeFloorEntry(void) {
    const char* folder = ArgumentsOf(GetCommandLineA());
    int length = 0;
    while (folder[length] && folder[length] != ' ' && length < MAX_PATH) {
        text[length] = folder[length];
        ++length;
    }
    text[length] = 0;
    if (length == 0) {
        ExitProcess(0);
    }
    Walk(length);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes + 1);
    if (!block) {
        ExitProcess(1);
    }
    out = static_cast<char*>(GlobalLock(block));
    char* start = out;
    bytes = 0;
    Walk(length);
    if (out - start >= 2) {
        out -= 2;  // no line break after the last line
    }
    *out = 0;
    GlobalUnlock(block);
    if (!OpenClipboard(NULL)) {
        ExitProcess(1);
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    ExitProcess(0);
}
