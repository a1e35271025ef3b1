// The one walker of path texts: cuts, counts and finds separators, stepping over the double-byte
// characters of code page 932 so that a trail byte 0x5C is never taken for a separator.
#include "system_api.h"

#include "core/routines.h"

namespace {

enum : UINT_PTR {
    kLastLevelSelector = 61,  // 0..61: cut path at that level (0 cuts like 1)
    kCountSelector = 62,      // the number of separators of path
    kLastSeparatorSelector = 63,
    kCutLastSelector = 64,    // cut the last component of path; above: the address of a text
};

bool IsLeadByte(BYTE b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

UINT_PTR PathLevels(UINT_PTR selector) {
    char* text = selector <= kCutLastSelector ? launcher.path : reinterpret_cast<char*>(selector);
    UINT_PTR count = 0;
    char* lastSeparator = nullptr;

    // The first byte is never a separator nor a lead byte: a leading "\" is not counted.
    if (text[0] != '\0') {
        for (char* position = text + 1; *position != '\0'; ++position) {
            BYTE b = static_cast<BYTE>(*position);
            if (b == '\\') {
                ++count;
                if (selector <= kLastLevelSelector && count >= selector) {
                    *position = '\0';
                    return reinterpret_cast<UINT_PTR>(position);
                }
                lastSeparator = position;
            } else if (IsLeadByte(b)) {
                ++position;  // its trail byte
                if (*position == '\0') break;  // never step over the terminator
            }
        }
    }

    if (selector == kLastSeparatorSelector) return reinterpret_cast<UINT_PTR>(lastSeparator);
    if (selector <= kCountSelector) return count;  // a level not attained, or the count
    if (lastSeparator) *lastSeparator = '\0';      // 64 or a text address
    return count;
}
