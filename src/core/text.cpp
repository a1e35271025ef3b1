// Bounded copies and case-blind comparisons of the text helpers (declared in text.h).
#include "core/text.h"

int CopyText(char* to, int room, const char* from) {
    if (room < 1) {
        return 0;
    }
    int length = 0;
    // A character is looked at only where it starts within the first room - 1 bytes, so no byte
    // past from[room - 1] is read.
    while (length < room - 1) {
        int step = CharBytes(from + length);
        if (step == 0 || length + step > room - 1) {
            break;
        }
        for (int i = 0; i < step; ++i) {
            to[length + i] = from[length + i];
        }
        length += step;
    }
    to[length] = '\0';
    return length;
}

int CopyWholeText(char* to, int room, const char* from) {
    int length = BoundedLength(from, room);  // 0 for no room at all, which holds no text either
    if (length > room - 1) {
        return -1;
    }
    for (int i = 0; i < length; ++i) {
        to[i] = from[i];
    }
    to[length] = '\0';
    return length;
}

int MatchCharNoCase(const char* a, const char* b) {
    int bytes = CharBytes(a);
    if (bytes == 0 || CharBytes(b) != bytes) {
        return 0;
    }
    if (bytes == 2) {
        return a[0] == b[0] && a[1] == b[1] ? 2 : 0;
    }
    return FoldAscii(*a) == FoldAscii(*b) ? 1 : 0;
}

int MatchPrefixNoCase(const char* text, const char* prefix) {
    int matched = 0;
    while (prefix[matched] != '\0') {
        int bytes = MatchCharNoCase(text + matched, prefix + matched);
        if (bytes == 0) {
            return -1;
        }
        matched += bytes;
    }
    return matched;
}

bool EndsWithNoCase(const char* text, const char* suffix) {
    int length = lstrlenA(text);
    int suffixLength = lstrlenA(suffix);
    if (suffixLength > length) {
        return false;
    }
    const char* at = text + (length - suffixLength);
    // The match starts on a character, not on the trail byte of one.
    const char* boundary = text;
    while (boundary < at) {
        boundary = NextChar(boundary);
    }
    if (boundary != at) {
        return false;
    }
    return MatchPrefixNoCase(at, suffix) >= 0;
}
