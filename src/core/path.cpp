// The one walker of path texts: cuts, counts and finds separators, stepping over the double-byte
// characters of code page 932 so that a trail byte 0x5C is never taken for a separator. And the
// routines that extend a text by a name, give it back, and borrow its tail for a search pattern,
// each checking its buffer's bound.
#include "system_api.h"

#include "core/launcher_state.h"
#include "core/path.h"
#include "core/text.h"

UINT_PTR PathLevels(UINT_PTR selector) {
    // Up to kPathCutLast the selector works on path; above, it is the address of another text.
    char* text = selector <= kPathCutLast ? launcher.path : reinterpret_cast<char*>(selector);
    UINT_PTR count = 0;
    char* lastSeparator = nullptr;

    // The first byte is never a separator nor a lead byte: a leading "\" is not counted.
    if (text[0] != '\0') {
        // A lead byte takes its trail byte with it; the terminator is never stepped over.
        for (char* position = text + 1; *position != '\0'; position = NextChar(position)) {
            if (*position == '\\') {
                ++count;
                if (selector <= kPathLevelMax && count >= selector) {
                    *position = '\0';
                    return reinterpret_cast<UINT_PTR>(position);
                }
                lastSeparator = position;
            }
        }
    }

    if (selector == kPathLastSeparator) {
        return reinterpret_cast<UINT_PTR>(lastSeparator);
    }
    if (selector <= kPathCount) {
        return count;  // a level not attained, or the count
    }
    if (lastSeparator) {
        *lastSeparator = '\0';  // kPathCutLast or a text address
    }
    return count;
}

int TrimPathEnd(int length) {
    char* path = launcher.path;
    while (length > 0) {
        char* last = path + length - 1;
        bool separator = *last == '\\' && LastSeparator() == last;
        if (*last != ' ' && *last != '"' && !separator) {
            break;
        }
        *last = '\0';
        --length;
    }
    return length;
}

int SlotTextRoom(const char* text) { return text == launcher.path ? int{kPathSize} : int{kQueuedTextSize}; }

char* NameBehindText(char* text, int length, int room, int* nameRoom) {
    int left = room - (length + 1);
    *nameRoom = left > 0 ? left : 0;
    return text + length + 1;
}

PathMark AppendName(char* text, int length, int room, const char* name, int nameLength) {
    // The separator, the name and the terminator behind the text.
    if (length + 1 + nameLength + 1 > room) {
        return {nullptr};
    }
    char* at = text + length + 1;
    if (name != at) {
        for (int i = 0; i < nameLength; ++i) {
            at[i] = name[i];
        }
    }
    at[nameLength] = '\0';
    text[length] = '\\';
    return {text + length};
}

void GiveBack(PathMark mark) {
    if (mark.end) {
        *mark.end = '\0';
    }
}

bool AppendText(char* text, int room, const char* tail) {
    int length = lstrlenA(text);
    return CopyWholeText(text + length, room - length, tail) >= 0;
}

bool SetPath(const char* text) { return CopyWholeText(launcher.path, kMenuPathRoom, text) >= 0; }

void SavePathCopy(char (&copy)[kPathSize]) { CopyText(copy, kPathSize, launcher.path); }

void RestorePathCopy(const char (&copy)[kPathSize]) { CopyText(launcher.path, kPathSize, copy); }

bool BorrowSearchPattern(char* text, int room, SearchPattern* pattern) {
    int length = BoundedLength(text, room);
    if (length + kSearchPatternBytes > room) {
        return false;
    }
    char* at = text + length;
    static const char kPattern[kSearchPatternBytes] = {'\\', '*', '\0', '\0'};
    pattern->at = at;
    for (int i = 0; i < kSearchPatternBytes; ++i) {
        pattern->kept[i] = at[i];
        at[i] = kPattern[i];
    }
    return true;
}

void GiveBackSearchPattern(const SearchPattern& pattern) {
    for (int i = 0; i < kSearchPatternBytes; ++i) {
        pattern.at[i] = pattern.kept[i];
    }
}
