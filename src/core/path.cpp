// The one walker of path texts: cuts, counts and finds separators, stepping over the double-byte
// characters of code page 932 so that a trail byte 0x5C is never taken for a separator.
#include "system_api.h"

#include "core/routines.h"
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
