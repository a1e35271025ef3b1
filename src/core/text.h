// The small steps of text handling that every routine group shares: code-page-932 characters,
// bounded copies and lengths, the ASCII case fold, the entries a directory search lists for the
// folder itself. Texts are code-page-932 byte strings ended by '\0'; nothing here reads or writes
// past a text's terminator or a buffer's room.
#pragma once

#include "system_api.h"

// A lead byte of code page 932 takes the next byte with it, so a trail byte 0x5C is never a "\".
inline bool IsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The bytes of the character at `at`: 2 for a lead byte with its trail byte, 1 for any other
// byte, and for a lead byte right before the terminator (there is no trail byte to take); 0 at
// the terminator.
inline int CharBytes(const char* at) {
    if (*at == '\0') {
        return 0;
    }
    return IsLeadByte(static_cast<BYTE>(*at)) && at[1] != '\0' ? 2 : 1;
}

// The character after the one at `at`; at the terminator, the terminator itself. A walk that
// steps with it never takes a trail byte for a character and never steps past the terminator.
inline const char* NextChar(const char* at) { return at + CharBytes(at); }
inline char* NextChar(char* at) { return at + CharBytes(at); }

// The length of `text`, counted up to `most` bytes at most.
inline int BoundedLength(const char* text, int most) {
    int length = 0;
    while (length < most && text[length] != '\0') {
        ++length;
    }
    return length;
}

// Copies `from` into `to`, which has `room` bytes, always terminated (for `room` of 1 or more).
// A text that does not fit is cut on a character boundary, never between the two bytes of a
// double-byte character, to the longest beginning that leaves room for the terminator. Returns
// the length copied; 0, with nothing written, when there is no room at all. Neither this nor
// CopyWholeText reads more than `room` bytes of `from`, so a source with no terminator among them
// is cut (refused) within its buffer. `to` is `from`, or the two do not overlap.
int CopyText(char* to, int room, const char* from);

// Copies `from` whole into `to` (`room` bytes, terminator included), or nothing at all: for a
// text that must not be cut, since a shortened one would name something else. Returns its
// length, or -1 when it does not fit (then `to` is as it was). `to` may be `from` itself.
int CopyWholeText(char* to, int room, const char* from);

// An ASCII letter as its capital; every other byte, a trail byte among them, as it is.
inline char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the characters at `a` and `b` are the same, ASCII letters without regard to case and
// double-byte characters byte for byte (a trail byte that looks like a letter is no letter).
// Returns the bytes of the character, or 0 when they differ or `a` is at its terminator.
int MatchCharNoCase(const char* a, const char* b);

// Whether `text` begins with the whole of `prefix`, compared character by character as
// MatchCharNoCase does. Returns the bytes of `text` the prefix takes (its length), or -1 when the
// text does not begin so; a prefix ending in a lead byte never matches a double-byte character.
int MatchPrefixNoCase(const char* text, const char* prefix);

// Whether `text` ends with `suffix`, compared character by character as MatchCharNoCase does. The
// suffix must begin on a character boundary of `text`: the trail byte of a double-byte character
// never starts a match. An empty suffix ends every text.
bool EndsWithNoCase(const char* text, const char* suffix);

// "." and "..", which a directory search lists in every folder but a drive's root.
inline bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}
