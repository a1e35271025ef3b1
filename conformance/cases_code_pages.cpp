// Code-page conversions as the launcher uses them: UTF-8 list files turned into code page 932
// (MultiByteToWideChar with MB_ERR_INVALID_CHARS, then WideCharToMultiByte with
// WC_NO_BEST_FIT_CHARS and lpUsedDefaultChar), and names between code page 932 and UTF-16.
// The last cases compare the system's code page 932 with the stand-in's generated tables, code
// by code.
#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
#include "code_page_table.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "code pages";
// Planted as the last error before a call. It must stay different from every error code the cases
// expect, because finding it afterwards is the proof that the call set no error.
constexpr DWORD kUnset = 0x5E5E;

// Built on WCHAR, the unit type the API takes, so data() can be passed to it directly. The length
// is stored, so a zero unit inside a text is kept.
typedef std::basic_string<WCHAR> Wide;

// Takes UTF-16 code units, not code points: the cast would cut a value above 0xFFFF. U+1F600
// therefore has to be given as its two halves, 0xD83D and 0xDE00.
Wide Units(std::initializer_list<unsigned> units) {
    Wide w;
    for (unsigned u : units) {
        w.push_back(static_cast<WCHAR>(u));
    }
    return w;
}

// Formats units for failure messages: 0x3042 and 'z' become "[3042 007A]", and an empty text
// becomes "[]". The separator depends on out still being empty, so the opening bracket is added
// only at the end.
std::string HexUnits(const Wide& w) {
    std::string out;
    char text[8];
    for (WCHAR c : w) {
        std::snprintf(text, sizeof text, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += text;
    }
    return "[" + out + "]";
}

// At namespace scope because a row in ToWide and one in ToMultiByte both give this reason.
const char* kWineUtf8Flags = "Wine accepts other flags with CP_UTF8; Windows documents ERROR_INVALID_FLAGS";

// Converts each row's bytes with an explicit length and checks three things: the unit count, the
// last error and, when something was converted, the units themselves.
void ToWide() {
    // Rows are filled by position, so a new field has to go where the existing rows still line up.
    // wineDiffers comes last and defaults to null, which lets most rows leave it out.
    struct Row {
        const char* name;
        UINT codePage;
        DWORD flags;
        // A std::string so that the byte count travels with the bytes. A row with a NUL inside
        // must give the length itself, as the "\x81\0z" row does with 3; built from the bare
        // literal, the text would stop after its first byte.
        std::string bytes;
        int result;
        DWORD error;  // kUnset: the last error is left alone
        // Compared only when the call converts something, so rows that expect a refusal carry an
        // empty Wide.
        Wide units;
        const char* wineDiffers = nullptr;
    };
    // With this flag a malformed text returns 0 and ERROR_NO_UNICODE_TRANSLATION; without it the
    // bad bytes are replaced and the call succeeds. Several inputs appear once each way, such as
    // the pair 85 40, which gives U+30FB with flags 0 and is refused here.
    const DWORD strict = MB_ERR_INVALID_CHARS;
    // A hex escape in a literal swallows every hex digit after it, so the byte-order mark row
    // splits its literal before "a". Joined, "\xBFa" would be read as one oversized escape.
    // Letters such as 'x' and 'z' are not hex digits and can follow directly.
    const Row rows[] = {
        {"932 hiragana", 932, 0, "\x82\xA0", 1, kUnset, Units({0x3042})},
        {"CP_ACP is 932", CP_ACP, strict, "\x82\xA0", 1, kUnset, Units({0x3042})},
        {"932 backslash and tilde are ASCII", 932, strict, "\\~", 2, kUnset, Units({0x5C, 0x7E})},
        {"932 half-width katakana", 932, strict, "\xB1\xDF", 2, kUnset, Units({0xFF71, 0xFF9F})},
        {"932 trail byte 0x5C", 932, strict, "\x95\x5C", 1, kUnset, Units({0x8868})},
        {"932 byte 0x80", 932, strict, "\x80", 1, kUnset, Units({0x0080})},
        {"932 byte 0xA0 without the flag", 932, 0, "\xA0", 1, kUnset, Units({0xF8F0})},
        {"932 byte 0xA0 is refused", 932, strict, "\xA0", 0, ERROR_NO_UNICODE_TRANSLATION, Wide()},
        {"932 byte 0xFF without the flag", 932, 0, "\xFF", 1, kUnset, Units({0xF8F3})},
        {"932 byte 0xFD is refused", 932, strict, "\xFD", 0, ERROR_NO_UNICODE_TRANSLATION, Wide()},
        {"932 NEC row 13", 932, strict, "\x87\x40\x87\x9C", 2, kUnset, Units({0x2460, 0x222A})},
        {"932 NEC-selected IBM extension", 932, strict, "\xED\x40\xEE\xEF", 2, kUnset, Units({0x7E8A, 0x2170})},
        {"932 IBM extension", 932, strict, "\xFA\x40\xFC\x4B", 2, kUnset, Units({0x2170, 0x9ED1})},
        {"932 user-defined area", 932, strict, "\xF0\x40\xF9\xFC", 2, kUnset, Units({0xE000, 0xE757})},
        {"932 undefined pair", 932, 0, "\x85\x40", 1, kUnset, Units({0x30FB})},
        {"932 undefined pair is refused", 932, strict, "\x85\x40", 0, ERROR_NO_UNICODE_TRANSLATION, Wide()},
        {"932 lead byte with a non-trail byte takes it", 932, 0, "\x81\x20z", 2, kUnset, Units({0x30FB, 'z'})},
        {"932 lead byte before a NUL stands alone", 932, 0, std::string("\x81\0z", 3), 3, kUnset,
         Units({0x30FB, 0, 'z'})},
        {"932 lead byte at the end", 932, 0, "a\x81", 2, kUnset, Units({'a', 0x30FB})},
        {"932 lead byte at the end is refused", 932, strict, "a\x81", 0, ERROR_NO_UNICODE_TRANSLATION, Wide()},
        {"UTF-8 two, three and four bytes", CP_UTF8, strict, "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", 4, kUnset,
         Units({0xE9, 0x3042, 0xD83D, 0xDE00})},
        {"UTF-8 byte-order mark is a character", CP_UTF8, strict,
         "\xEF\xBB\xBF"
         "a",
         2, kUnset, Units({0xFEFF, 'a'})},
        {"UTF-8 largest code point", CP_UTF8, strict, "\xF4\x8F\xBF\xBF", 2, kUnset, Units({0xDBFF, 0xDFFF})},
        {"UTF-8 last before the surrogates", CP_UTF8, strict, "\xED\x9F\xBF", 1, kUnset, Units({0xD7FF})},
        {"UTF-8 lone continuation byte", CP_UTF8, 0, "\x80", 1, kUnset, Units({0xFFFD})},
        {"UTF-8 lone continuation byte is refused", CP_UTF8, strict, "a\x80", 0, ERROR_NO_UNICODE_TRANSLATION, Wide()},
        {"UTF-8 cut sequence before ASCII", CP_UTF8, 0, "\xE3\x81x", 2, kUnset, Units({0xFFFD, 'x'})},
        {"UTF-8 cut sequence at the end is refused", CP_UTF8, strict, "\xE3\x81", 0, ERROR_NO_UNICODE_TRANSLATION,
         Wide()},
        {"UTF-8 overlong NUL", CP_UTF8, 0, "\xC0\x80", 2, kUnset, Units({0xFFFD, 0xFFFD})},
        {"UTF-8 overlong three bytes", CP_UTF8, 0, "\xE0\x80\x80", 2, kUnset, Units({0xFFFD, 0xFFFD})},
        {"UTF-8 overlong is refused", CP_UTF8, strict, "\xE0\x9F\xBF", 0, ERROR_NO_UNICODE_TRANSLATION, Wide()},
        {"UTF-8 surrogate", CP_UTF8, 0, "\xED\xA0\x80", 2, kUnset, Units({0xFFFD, 0xFFFD})},
        {"UTF-8 surrogate is refused", CP_UTF8, strict, "\xED\xA0\x80", 0, ERROR_NO_UNICODE_TRANSLATION, Wide()},
        {"UTF-8 beyond U+10FFFF", CP_UTF8, 0, "\xF4\x90\x80\x80", 3, kUnset, Units({0xFFFD, 0xFFFD, 0xFFFD})},
        {"UTF-8 beyond U+10FFFF is refused", CP_UTF8, strict, "\xF4\x90\x80\x80", 0, ERROR_NO_UNICODE_TRANSLATION,
         Wide()},
        {"UTF-8 five-byte form", CP_UTF8, 0, "\xF8\x88\x80\x80\x80", 5, kUnset,
         Units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
        {"UTF-8 code-page-932 kanji are refused", CP_UTF8, strict, "\x95\x5C\x8E\xA6", 0, ERROR_NO_UNICODE_TRANSLATION,
         Wide()},
        {"UTF-8 with MB_PRECOMPOSED", CP_UTF8, MB_PRECOMPOSED, "a", 0, ERROR_INVALID_FLAGS, Wide(), kWineUtf8Flags},
        {"932 with an unknown flag", 932, 0x10, "a", 0, ERROR_INVALID_FLAGS, Wide()},
        {"an uninstalled code page", 12345, 0, "a", 0, ERROR_INVALID_PARAMETER, Wide()},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("MultiByteToWideChar ") + row.name);
        // Has to come before the conversion and its checks, so that the difference is already
        // declared when a check sees it.
        if (row.wineDiffers) {
            c.KnownDifference(Side::Wine, row.wineDiffers);
        }
        // Sixteen units are ample, as the longest expected output is five. Running out of room is
        // tested in Lengths, not here.
        WCHAR out[16] = {};
        SetLastError(kUnset);
        // The length is passed explicitly, so no terminating NUL is converted or counted, and a
        // NUL inside the row's bytes is treated as data.
        int got = MultiByteToWideChar(row.codePage, row.flags, row.bytes.data(), static_cast<int>(row.bytes.size()),
                                      out, 16);
        CONF_CHECK_INT(got, row.result);
        CONF_CHECK_INT(GetLastError(), row.error);
        // A refused text leaves no units to compare. The guard also keeps a result of 0 or less
        // from being used as a length.
        if (got > 0) {
            Wide units(out, static_cast<size_t>(got));
            if (units != row.units) {
                Fail("units " + HexUnits(units) + ", expected " + HexUnits(row.units), __FILE__, __LINE__);
            }
        }
    }
}

// The reverse direction, which adds the default character and the flag that reports its use. Rows
// where one character has several codes in code page 932 pin down which code is chosen.
void ToMultiByte() {
    struct Row {
        const char* name;
        UINT codePage;
        DWORD flags;
        Wide units;
        const char* defaultChar;
        // Whether lpUsedDefaultChar is passed at all. The UTF-8 rows leave it out, except the one
        // that expects the call to be refused because of it.
        bool askUsed;
        int result;
        DWORD error;
        std::string bytes;
        BOOL used;  // with askUsed
        const char* wineDiffers = nullptr;
    };
    // Without this flag a lossy conversion can go unnoticed: U+00E9 becomes "e" with the used flag
    // FALSE. With it the same character becomes "?" and the flag is TRUE.
    const DWORD exact = WC_NO_BEST_FIT_CHARS;
    const char* kWineUsedDefault =
        "Wine accepts lpUsedDefaultChar with CP_UTF8; Windows documents ERROR_INVALID_PARAMETER";
    const char* kWineErrFlag932 =
        "Wine accepts WC_ERR_INVALID_CHARS with code page 932; Windows documents it for UTF-8 and 54936 only";
    const Row rows[] = {
        {"932 kana and kanji", 932, exact, Units({0x3042, 0x8868}), nullptr, true, 4, kUnset, "\x82\xA0\x95\x5C",
         FALSE},
        {"CP_ACP is 932", CP_ACP, exact, Units({0x3042}), nullptr, true, 2, kUnset, "\x82\xA0", FALSE},
        {"932 half-width katakana", 932, exact, Units({0xFF71}), nullptr, true, 1, kUnset, "\xB1", FALSE},
        {"932 best fit of e acute", 932, 0, Units({0xE9}), nullptr, true, 1, kUnset, "e", FALSE},
        {"932 no best fit of e acute", 932, exact, Units({0xE9}), nullptr, true, 1, kUnset, "?", TRUE},
        {"932 Hangul has no best fit", 932, 0, Units({0xAC00}), nullptr, true, 1, kUnset, "?", TRUE},
        {"932 the caller's default character", 932, exact, Units({'a', 0xAC00}), "*", true, 2, kUnset, "a*", TRUE},
        {"932 a double-byte default character", 932, exact, Units({0xAC00}), "\x81\x45", true, 2, kUnset, "\x81\x45",
         TRUE},
        {"932 surrogate pair gives two defaults", 932, exact, Units({0xD83D, 0xDE00}), nullptr, true, 2, kUnset, "??",
         TRUE},
        {"932 lone surrogate", 932, 0, Units({0xDC00}), nullptr, true, 1, kUnset, "?", TRUE},
        {"932 NEC row 13 before the IBM extension", 932, exact, Units({0x2160, 0x2116}), nullptr, true, 4, kUnset,
         "\x87\x54\x87\x82", FALSE},
        {"932 the IBM extension before the NEC-selected one", 932, exact, Units({0x2170, 0x7E8A}), nullptr, true, 4,
         kUnset, "\xFA\x40\xFA\x5C", FALSE},
        {"932 JIS X 0208 before NEC row 13", 932, exact, Units({0x2252, 0x2235, 0xFFE2}), nullptr, true, 6, kUnset,
         "\x81\xE0\x81\xE6\x81\xCA", FALSE},
        {"932 full-width tilde and the wave dash", 932, exact, Units({0xFF5E, 0x301C}), nullptr, true, 3, kUnset,
         "\x81\x60?", TRUE},
        {"932 user-defined area", 932, exact, Units({0xE000}), nullptr, true, 2, kUnset, "\xF0\x40", FALSE},
        {"932 private use for byte 0xA0", 932, exact, Units({0xF8F0}), nullptr, true, 1, kUnset, "\xA0", FALSE},
        {"932 without lpUsedDefaultChar", 932, exact, Units({0xAC00}), nullptr, false, 1, kUnset, "?", FALSE},
        {"932 with WC_ERR_INVALID_CHARS", 932, WC_ERR_INVALID_CHARS, Units({'a'}), nullptr, true, 0,
         ERROR_INVALID_FLAGS, "", FALSE, kWineErrFlag932},
        {"UTF-8 kana and a supplementary character", CP_UTF8, 0, Units({0x3042, 0xD83D, 0xDE00}), nullptr, false, 7,
         kUnset, "\xE3\x81\x82\xF0\x9F\x98\x80", FALSE},
        {"UTF-8 lone surrogate", CP_UTF8, 0, Units({0xD800}), nullptr, false, 3, kUnset, "\xEF\xBF\xBD", FALSE},
        {"UTF-8 lone surrogate is refused", CP_UTF8, WC_ERR_INVALID_CHARS, Units({0xD800}), nullptr, false, 0,
         ERROR_NO_UNICODE_TRANSLATION, "", FALSE},
        {"UTF-8 with lpUsedDefaultChar", CP_UTF8, 0, Units({'a'}), nullptr, true, 0, ERROR_INVALID_PARAMETER, "", FALSE,
         kWineUsedDefault},
        {"UTF-8 with WC_NO_BEST_FIT_CHARS", CP_UTF8, exact, Units({'a'}), nullptr, false, 0, ERROR_INVALID_FLAGS, "",
         FALSE, kWineUtf8Flags},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("WideCharToMultiByte ") + row.name);
        if (row.wineDiffers) {
            c.KnownDifference(Side::Wine, row.wineDiffers);
        }
        char out[16] = {};
        // Neither TRUE nor FALSE, so a call that succeeds without writing the flag fails the check
        // instead of matching by luck.
        BOOL used = 7;
        SetLastError(kUnset);
        // A null defaultChar selects the system's own default character, which the rows expect to
        // be "?" in code page 932.
        int got = WideCharToMultiByte(row.codePage, row.flags, row.units.data(), static_cast<int>(row.units.size()),
                                      out, 16, row.defaultChar, row.askUsed ? &used : nullptr);
        CONF_CHECK_INT(got, row.result);
        CONF_CHECK_INT(GetLastError(), row.error);
        // On a refusal neither the bytes nor the used flag is checked, so the values in those rows
        // only fill their places.
        if (got > 0) {
            CONF_CHECK_BYTES(std::string(out, static_cast<size_t>(got)), row.bytes);
            if (row.askUsed) {
                CONF_CHECK_INT(used, row.used);
            }
        }
    }
}

// Lengths: -1 converts the NUL too, 0 as the output size asks for the size, a short buffer fails.
void Lengths() {
    {
        Case c(kFamily, "MultiByteToWideChar -1 converts the NUL");
        WCHAR out[8];
        // One unit for 'a', one for the pair 82 A0 and one for the NUL make 3, so the count
        // includes the terminator.
        CONF_CHECK_INT(MultiByteToWideChar(932, 0, "a\x82\xA0", -1, out, 8), 3);
        CONF_CHECK_INT(out[2], 0);
    }
    {
        Case c(kFamily, "MultiByteToWideChar size query");
        SetLastError(kUnset);
        // Three bytes give one unit and four bytes give a surrogate pair, so seven bytes need 3
        // units. A successful query must leave the last error untouched.
        CONF_CHECK_INT(
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xE3\x81\x82\xF0\x9F\x98\x80", 7, nullptr, 0), 3);
        CONF_CHECK_INT(GetLastError(), kUnset);
    }
    {
        // The launcher asks only for the size to learn whether a text is valid.
        Case c(kFamily, "MultiByteToWideChar size query of a refused text");
        SetLastError(kUnset);
        // "ab" is valid, but 0x95 is a continuation byte and cannot start a UTF-8 character, so
        // the whole text is refused, not just its tail.
        CONF_CHECK_INT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "ab\x95\x5C", 4, nullptr, 0), 0);
        CONF_CHECK_INT(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
        SetLastError(kUnset);
        // Code page 932 pairs these bytes as E3 81, 82 E3 and a lead byte 81 with nothing after
        // it, hence the refusal. The next check adds 84, which completes the third pair, so the
        // same valid UTF-8 text also passes as three code-page-932 characters. Acceptance by code
        // page 932 therefore does not show that a text is not UTF-8.
        CONF_CHECK_INT(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\xE3\x81\x82\xE3\x81", 5, nullptr, 0), 0);
        CONF_CHECK_INT(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
        CONF_CHECK_INT(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\xE3\x81\x82\xE3\x81\x84", 6, nullptr, 0), 3);
    }
    {
        Case c(kFamily, "MultiByteToWideChar one unit short");
        // The buffer is larger than the size passed and filled with a marker, so a write past the
        // stated two units shows up in out[2].
        WCHAR out[4] = {0x1111, 0x1111, 0x1111, 0x1111};
        SetLastError(kUnset);
        CONF_CHECK_INT(MultiByteToWideChar(932, 0, "abc", 3, out, 2), 0);
        CONF_CHECK_INT(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        CONF_CHECK_INT(out[2], 0x1111);
    }
    {
        Case c(kFamily, "MultiByteToWideChar exactly enough");
        WCHAR out[3] = {0x1111, 0x1111, 0x1111};
        CONF_CHECK_INT(MultiByteToWideChar(932, 0, "ab", 2, out, 2), 2);
        CONF_CHECK_INT(out[2], 0x1111);
    }
    {
        Case c(kFamily, "MultiByteToWideChar an empty input fails");
        WCHAR out[2];
        SetLastError(kUnset);
        // A length of 0 is an error, not an empty success. The return value alone looks the same
        // as for a refused text; only the last error tells them apart.
        CONF_CHECK_INT(MultiByteToWideChar(932, 0, "a", 0, out, 2), 0);
        CONF_CHECK_INT(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    {
        Case c(kFamily, "WideCharToMultiByte -1 converts the NUL");
        char out[8];
        // The zero is part of the units because a length of -1 makes the call read up to a
        // terminator. The result is two bytes for the kana plus one for the NUL.
        const Wide text = Units({0x3042, 0});
        CONF_CHECK_INT(WideCharToMultiByte(932, 0, text.data(), -1, out, 8, nullptr, nullptr), 3);
        CONF_CHECK_INT(out[2], 0);
    }
    {
        Case c(kFamily, "WideCharToMultiByte size query");
        const Wide text = Units({'a', 0x3042, 0xAC00});
        BOOL used = 7;
        // One byte for 'a', two for the kana and one for the default character make 4. The used
        // flag has to be set even though no output is written.
        CONF_CHECK_INT(WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.data(), 3, nullptr, 0, nullptr, &used), 4);
        CONF_CHECK_INT(used, TRUE);
    }
    {
        // A refused conversion into too small a room writes what fits; the launcher clears it.
        Case c(kFamily, "WideCharToMultiByte the default character in a short room");
        // The full result needs 2 + 1 + 2 = 5 bytes and the room is 4. The first three are written
        // before the last pair fails to fit; the fourth byte is left unchecked.
        const Wide text = Units({0x3042, 0xAC00, 0x3042});
        char out[4] = {'#', '#', '#', '#'};
        BOOL used = 7;
        SetLastError(kUnset);
        CONF_CHECK_INT(WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.data(), 3, out, 4, nullptr, &used), 0);
        CONF_CHECK_INT(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        CONF_CHECK_BYTES(std::string(out, 3), "\x82\xA0?");
    }
    {
        Case c(kFamily, "WideCharToMultiByte a double-byte character one byte short");
        // After 'a' one byte of the stated room is left, too little for the pair. out[1] is not
        // checked; out[2] lies outside the room and must keep its marker.
        const Wide text = Units({'a', 0x3042});
        char out[3] = {'#', '#', '#'};
        SetLastError(kUnset);
        CONF_CHECK_INT(WideCharToMultiByte(932, 0, text.data(), 2, out, 2, nullptr, nullptr), 0);
        CONF_CHECK_INT(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        CONF_CHECK_INT(out[0], 'a');
        CONF_CHECK_INT(out[2], '#');
    }
    {
        Case c(kFamily, "WideCharToMultiByte exactly enough");
        const Wide text = Units({'a', 0x3042});
        char out[4] = {'#', '#', '#', '#'};
        CONF_CHECK_INT(WideCharToMultiByte(932, 0, text.data(), 2, out, 3, nullptr, nullptr), 3);
        CONF_CHECK_INT(out[3], '#');
    }
}

// Every code of code page 932 against the generated tables.
void WholeTable() {
    using namespace standin::detail;
    {
        Case c(kFamily, "932 to UTF-16, every byte and every pair");
        int differences = 0;
        std::string first;
        // Passes only when exactly one unit comes back and it matches the table. Every mismatch is
        // counted but only the first eight are spelled out, which keeps the message short if a
        // whole range differs. A single byte is printed with 00 in second place.
        auto compare = [&](const char* bytes, int length, char16_t want) {
            WCHAR out[4] = {};
            int got = MultiByteToWideChar(932, 0, bytes, length, out, 4);
            if (got == 1 && static_cast<char16_t>(out[0]) == want) {
                return;
            }
            if (++differences <= 8) {
                char text[64];
                std::snprintf(text, sizeof text, " %s%s%02X%02X:%d/%04X/%04X", first.empty() ? "" : ",", "",
                              static_cast<unsigned char>(bytes[0]),
                              length > 1 ? static_cast<unsigned char>(bytes[1]) : 0, got, static_cast<unsigned>(out[0]),
                              static_cast<unsigned>(want));
                first += text;
            }
        };
        for (int b = 0; b < 256; ++b) {
            // Bytes without a character of their own in the table, such as lead bytes, are not
            // tried alone.
            if (kCp932SingleBytes[b] == kCp932None) {
                continue;
            }
            char bytes[1] = {static_cast<char>(b)};
            compare(bytes, 1, kCp932SingleBytes[b]);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            // Lead bytes run from 0x81 to 0x9F and from 0xE0 to 0xFC. The gap between holds
            // single-byte codes, the half-width katakana among them, which the loop above handles.
            if (lead >= 0xA0 && lead < 0xE0) {
                continue;
            }
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                // The table is flat, with one row of kCp932TrailCount entries per lead byte. The
                // column is the trail byte less 0x40, so trail 0x5C is column 28.
                char16_t want = kCp932DoubleBytes[Cp932LeadIndex(static_cast<unsigned char>(lead)) * kCp932TrailCount +
                                                  (trail - 0x40)];
                char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                // The conversion runs without MB_ERR_INVALID_CHARS, so a pair the table leaves
                // undefined is expected to become U+30FB, as in the "undefined pair" row of
                // ToWide.
                compare(bytes, 2, want == kCp932None ? 0x30FB : want);
            }
        }
        if (differences > 0) {
            Fail(std::to_string(differences) + " codes differ (code:result/got/table):" + first, __FILE__, __LINE__);
        }
    }
    {
        Case c(kFamily, "UTF-16 to 932, every character with a code of its own");
        int differences = 0;
        std::string first;
        for (int i = 0; i < kCp932CodeCount; ++i) {
            const Cp932Code& code = kCp932Codes[i];
            // A best-fit entry maps a character to the code of a different one, which
            // WC_NO_BEST_FIT_CHARS rules out. The next two blocks deal with those.
            if (code.bestFit) {
                continue;
            }
            WCHAR unit = static_cast<WCHAR>(code.unicode);
            char out[4] = {};
            BOOL used = 7;
            int got = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &unit, 1, out, 4, nullptr, &used);
            // Joins the output into one number in the table's form: bytes 82 A0 become 0x82A0. Any
            // other length gives a value that no one-byte or two-byte code can equal.
            unsigned value = got == 1   ? static_cast<unsigned char>(out[0])
                             : got == 2 ? (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1])
                                        : 0xFFFFFFFF;
            // The flag matters as much as the code: a genuine "?" and the default character are
            // the same byte, and only used tells them apart.
            if (value == code.code && used == FALSE) {
                continue;
            }
            if (++differences <= 8) {
                char text[48];
                std::snprintf(text, sizeof text, " U+%04X:%X/%X", static_cast<unsigned>(code.unicode), value,
                              static_cast<unsigned>(code.code));
                first += text;
            }
        }
        if (differences > 0) {
            Fail(std::to_string(differences) + " characters differ (char:got/table):" + first, __FILE__, __LINE__);
        }
    }
    {
        // The characters without a code of their own: with WC_NO_BEST_FIT_CHARS every one is the
        // default character; without, best fit differs from the system's own table.
        Case c(kFamily, "UTF-16 to 932, every character without a code of its own");
        int differences = 0;
        std::string first;
        int next = 0;
        // Starts at 1, leaving out the NUL. Surrogate halves are included, each converted alone
        // and expected to give the default character.
        for (unsigned u = 1; u < 0x10000; ++u) {
            // Walks the table in step with u instead of searching it for each character, which
            // relies on kCp932Codes being sorted by ascending unicode. An entry out of order would
            // make later characters look unlisted.
            while (next < kCp932CodeCount && kCp932Codes[next].unicode < u) {
                ++next;
            }
            if (next < kCp932CodeCount && kCp932Codes[next].unicode == u && !kCp932Codes[next].bestFit) {
                continue;
            }
            WCHAR unit = static_cast<WCHAR>(u);
            char out[4] = {};
            BOOL used = 7;
            int got = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &unit, 1, out, 4, nullptr, &used);
            // All three conditions are needed: one byte, the default character, and the flag
            // saying it was a substitute.
            if (got == 1 && out[0] == '?' && used == TRUE) {
                continue;
            }
            if (++differences <= 8) {
                char text[40];
                std::snprintf(text, sizeof text, " U+%04X:%d/%02X", u, got, static_cast<unsigned char>(out[0]));
                first += text;
            }
        }
        if (differences > 0) {
            Fail(std::to_string(differences) + " characters not refused (char:length/first byte):" + first, __FILE__,
                 __LINE__);
        }
    }
    {
        Case c(kFamily, "UTF-16 to 932, best fit");
        c.KnownDifference(Side::Wine,
                          "the stand-in's best fit knows only letters with marks; the system's table has more");
        int differences = 0;
        std::string first;
        int next = 0;
        // Begins above ASCII. Surrogates are skipped because a lone half is not a character; the
        // block before this one already covers them under the strict flag.
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) {
                continue;
            }
            while (next < kCp932CodeCount && kCp932Codes[next].unicode < u) {
                ++next;
            }
            // True for a character with any entry, exact or best fit. Exact ones are then skipped,
            // so what remains is either a best fit or no entry at all.
            bool listed = next < kCp932CodeCount && kCp932Codes[next].unicode == u;
            if (listed && !kCp932Codes[next].bestFit) {
                continue;
            }
            // A best-fit character must give its substitute's code and an unlisted one the default
            // character. A system that knows more substitutes than the table therefore shows up as
            // a difference here.
            unsigned want = listed ? kCp932Codes[next].code : '?';
            WCHAR unit = static_cast<WCHAR>(u);
            char out[4] = {};
            // No used flag is requested, so only the resulting bytes are compared.
            int got = WideCharToMultiByte(932, 0, &unit, 1, out, 4, nullptr, nullptr);
            unsigned value = got == 1   ? static_cast<unsigned char>(out[0])
                             : got == 2 ? (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1])
                                        : 0xFFFFFFFF;
            if (value == want) {
                continue;
            }
            if (++differences <= 12) {
                char text[40];
                std::snprintf(text, sizeof text, " U+%04X:%X/%X", u, value, want);
                first += text;
            }
        }
        if (differences > 0) {
            Fail(std::to_string(differences) + " characters differ (char:got/table):" + first, __FILE__, __LINE__);
        }
    }
}

}  // namespace

// The one function here visible outside the unnamed namespace. The cases run between BeginFamily
// and EndFamily, so a new group belongs between those two calls.
void RunCodePageCases() {
    BeginFamily(kFamily);
    ToWide();
    ToMultiByte();
    Lengths();
    WholeTable();
    EndFamily();
}

}  // namespace conformance
