// The string functions of the stand-in: lstrcpyA, lstrlenA, lstrcmpiA, wsprintfA and LoadStringA
// over the generated string table.
#include <cstdarg>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin_resources.h"
#include "standin_system.h"
#include "system_internal.h"

namespace standin {
namespace detail {

void Misuse(const std::string& what) { throw std::logic_error("Win32 misuse: " + what); }

unsigned FoldPair(unsigned pair) {
    if (pair >= 0x8281 && pair <= 0x829A) {
        return pair - 0x21;  // full-width a-z
    }
    if (pair >= 0x83BF && pair <= 0x83D6) {
        return pair - 0x20;  // Greek
    }
    if (pair >= 0x8470 && pair <= 0x847E) {
        return pair - 0x30;  // Cyrillic, up to the gap of 0x7F
    }
    if (pair >= 0x8480 && pair <= 0x8491) {
        return pair - 0x31;
    }
    if (pair >= 0xEEEF && pair <= 0xEEF8) {
        return 0x8754 + (pair - 0xEEEF);  // small Roman numerals, NEC-selected IBM rows
    }
    if (pair >= 0xFA40 && pair <= 0xFA49) {
        return 0x8754 + (pair - 0xFA40);  // small Roman numerals, IBM rows
    }
    if (pair >= 0xFA4A && pair <= 0xFA53) {
        return 0x8754 + (pair - 0xFA4A);  // capital Roman numerals, IBM rows
    }
    return pair;
}

bool SameName(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[j]);
        bool pairX = IsLeadByte(x) && i + 1 < a.size(), pairY = IsLeadByte(y) && j + 1 < b.size();
        if (pairX != pairY) {
            return false;
        }
        if (pairX) {
            unsigned p = FoldPair((unsigned(x) << 8) | static_cast<unsigned char>(a[i + 1]));
            unsigned q = FoldPair((unsigned(y) << 8) | static_cast<unsigned char>(b[j + 1]));
            if (p != q) {
                return false;
            }
            i += 2;
            j += 2;
            continue;
        }
        if (FoldAscii(x) != FoldAscii(y)) {
            return false;
        }
        ++i;
        ++j;
    }
    return i == a.size() && j == b.size();
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    if (suffix.size() > text.size()) {
        return false;
    }
    for (size_t i = 0; i < suffix.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
        unsigned char y = static_cast<unsigned char>(suffix[i]);
        if (FoldAscii(x) != FoldAscii(y)) {
            return false;
        }
    }
    return true;
}

}  // namespace detail
}  // namespace standin

using standin::detail::FoldAscii;
using standin::detail::IsLeadByte;

// lstrcpyA and lstrlenA catch a bad pointer on Windows and fail quietly; here only null is caught.
// Checked by the conformance cases "lstrcpyA ..." (family "strings").
LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source) {
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    char* out = destination;
    while ((*out++ = *source++) != '\0') {
    }
    return destination;
}

// Checked through the conformance family "strings", whose cases call it.
int WINAPI lstrlenA(LPCSTR text) {
    if (text == nullptr) {
        return 0;
    }
    return static_cast<int>(std::strlen(text));
}

// lstrcmpiA. Windows compares with the user's locale: CompareString with NORM_IGNORECASE and its
// "word sort", whose weights come from the locale's tables. The stand-in uses a fixed ordering that
// agrees with Windows and Wine on the cases that matter for sorting names:
//
//  1. Each text is read as a sequence of characters: one byte, or a code-page-932 lead byte with
//     its trail byte (a lead byte directly before the terminator stands alone). A letter's case is
//     folded: ASCII, and the double-byte letters FoldPair folds (full-width Latin, Greek, Cyrillic,
//     the Roman numerals, whose IBM and NEC copies are one character), as Windows and Wine fold them.
//  2. First comparison: the hyphen '-' and the apostrophe '\'' are skipped (as word sort ignores
//     them at first, so "co-op" sorts with "coop"). The remaining characters are compared one by
//     one by class, then by value within the class:
//       class 0  symbols and punctuation: the other bytes 0x01-0x7F that are no digit or letter,
//                by byte value (Windows orders symbols by its own table, not by byte value); the
//                full-width backslash sorts as the backslash;
//       class 1  digits '0'-'9', by value (no numeric comparison of digit runs, as in Windows);
//       class 2  ASCII letters, case ignored ('a' == 'A'), alphabetically;
//       class 3  bytes 0x80-0xFF and double-byte characters, by their codes (lead byte, then trail
//                byte); half-width katakana sort as their full-width katakana. Windows orders
//                these by Unicode-based weights; code order matches it for kana of one kind only.
//     A text that is a prefix of the other sorts first.
//  3. When the first comparison finds the texts equal, the text with fewer hyphens and apostrophes
//     sorts first ("coop" before "co-op", as in Windows); with as many, the first pair of
//     characters that sorted alike in different widths decides: half-width katakana before
//     full-width, the full-width backslash before the backslash (both measured under Wine).
//  4. Then character by character, hyphens and apostrophes in place, case folded; texts that
//     differ only in the case of their letters are equal (0).
// The result is -1, 0 or 1, as lstrcmpiA gives. A null text sorts before any other.
namespace {

struct SortUnit {
    int cls;
    unsigned value;
    int width;  // among characters of one value: the order of their widths (step 3)
};

bool IsIgnoredAtFirst(unsigned char c) { return c == '-' || c == '\''; }

// The full-width katakana of the half-width ones 0xA1-0xDF, punctuation and sound marks included.
const unsigned kFullWidthOfHalfWidth[] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385,
    0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};
static_assert(sizeof kFullWidthOfHalfWidth / sizeof kFullWidthOfHalfWidth[0] == 0xDF - 0xA1 + 1, "A1-DF");

enum : unsigned { kFullWidthBackslash = 0x815F };

// The next unit of `text` from `*at` on (stepping over the characters skipped at first, which
// it counts into `*ignored`); false at the end. Read unit by unit, so that a comparison allocates
// nothing and stops at the first difference.
bool NextSortUnit(const unsigned char* text, size_t* at, SortUnit* unit, int* ignored) {
    for (;;) {
        size_t i = *at;
        unsigned char c = text[i];
        if (c == 0) {
            return false;
        }
        *at = i + 1;
        if (IsLeadByte(c) && text[i + 1] != 0) {
            unsigned pair = standin::detail::FoldPair((unsigned(c) << 8) | text[i + 1]);
            *unit = pair == kFullWidthBackslash ? SortUnit{0, '\\', 0} : SortUnit{3, pair, 1};
            *at = i + 2;
        } else if (c >= 0xA1 && c <= 0xDF) {
            *unit = {3, kFullWidthOfHalfWidth[c - 0xA1], 0};
        } else if (c >= 0x80) {
            *unit = {3, unsigned(c) << 8, 1};
        } else if (IsIgnoredAtFirst(c)) {
            ++*ignored;
            continue;
        } else if (c >= '0' && c <= '9') {
            *unit = {1, c, 1};
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            *unit = {2, FoldAscii(c), 1};
        } else {
            *unit = {0, c, 1};
        }
        return true;
    }
}

// The character at `*at`, its case folded (a pair as lead << 8 | trail), and `*at` past it; 0 at
// the end.
unsigned FoldedCharacter(const unsigned char* text, size_t* at) {
    unsigned char c = text[*at];
    if (c == 0) {
        return 0;
    }
    if (IsLeadByte(c) && text[*at + 1] != 0) {
        *at += 2;
        return standin::detail::FoldPair((unsigned(c) << 8) | text[*at - 1]);
    }
    ++*at;
    return FoldAscii(c);
}

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::function<int(const char*, const char*)>& TextOrder() {
    static std::function<int(const char*, const char*)> order;
    return order;
}

}  // namespace

namespace standin {
void SetTextOrder(std::function<int(const char* a, const char* b)> compare) { TextOrder() = std::move(compare); }
namespace detail {
void ResetStrings() { TextOrder() = nullptr; }
}  // namespace detail
}  // namespace standin

// Checked by the conformance cases "lstrcmpiA ..." (family "strings").
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (a == nullptr || b == nullptr) {
        return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
    }
    if (TextOrder()) {
        return Sign(TextOrder()(a, b));
    }
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    int ignoredA = 0, ignoredB = 0, widths = 0;
    size_t atA = 0, atB = 0;
    for (;;) {
        SortUnit x, y;
        bool moreA = NextSortUnit(ua, &atA, &x, &ignoredA);
        bool moreB = NextSortUnit(ub, &atB, &y, &ignoredB);
        if (!moreA || !moreB) {
            if (moreA != moreB) {
                return moreA ? 1 : -1;  // a text that is a prefix of the other sorts first
            }
            break;
        }
        if (x.cls != y.cls) {
            return Sign(x.cls - y.cls);
        }
        if (x.value != y.value) {
            return x.value < y.value ? -1 : 1;
        }
        if (widths == 0) {
            widths = Sign(x.width - y.width);
        }
    }
    if (ignoredA != ignoredB) {
        return Sign(ignoredA - ignoredB);
    }
    if (widths != 0) {
        return widths;
    }
    // Last, character by character with the hyphens and apostrophes in place, case folded.
    for (size_t i = 0, j = 0;;) {
        unsigned p = FoldedCharacter(ua, &i), q = FoldedCharacter(ub, &j);
        if (p != q) {
            return p < q ? -1 : 1;
        }
        if (p == 0) {
            return 0;
        }
    }
}

// The phases of wsprintfA: read one conversion's flags, width, precision and size, turn its
// argument into a field, pad the field to its width.
namespace {

struct Conversion {
    bool left = false;       // '-': pad on the right
    bool zero = false;       // '0': pad a number with zeros after its sign
    bool alternate = false;  // '#': "0x" or "0X" before a hexadecimal number
    int width = 0;
    int precision = -1;      // -1 when none was given
    bool shortSize = false;  // 'h': the argument is 16 bits
};

int ReadDecimal(const char** f) {
    int value = 0;
    while (**f >= '0' && **f <= '9') {
        value = value * 10 + (*(*f)++ - '0');
    }
    return value;
}

// Reads what stands between '%' and the conversion character from `f` on; returns where the
// conversion character is (the NUL when the format ends first). 'l' is read and changes nothing.
const char* ReadConversion(const char* f, Conversion* c) {
    for (;; ++f) {
        if (*f == '-') {
            c->left = true;
        } else if (*f == '0') {
            c->zero = true;
        } else if (*f == '#') {
            c->alternate = true;
        } else {
            break;
        }
    }
    c->width = ReadDecimal(&f);
    if (*f == '.') {
        ++f;
        c->precision = ReadDecimal(&f);
    }
    if (*f == 'h') {
        c->shortSize = true;
        ++f;
    } else if (*f == 'l') {
        ++f;
    }
    return f;
}

// A number's digits get leading zeros up to the precision.
void ApplyPrecision(std::string* digits, const Conversion& c) {
    if (c.precision >= 0 && int(digits->size()) < c.precision) {
        digits->insert(0, c.precision - digits->size(), '0');
    }
}

std::string FormatSigned(long long v, const Conversion& c) {
    if (c.shortSize) {
        v = static_cast<short>(v);
    }
    std::string digits = std::to_string(v < 0 ? -v : v);
    ApplyPrecision(&digits, c);
    return (v < 0 ? "-" : "") + digits;
}

// 'u' in decimal, 'x' and 'X' in hexadecimal with their case of letters.
std::string FormatUnsigned(unsigned v, char conversion, const Conversion& c) {
    if (c.shortSize) {
        v &= 0xFFFF;
    }
    std::string digits;
    unsigned base = conversion == 'u' ? 10 : 16;
    const char* set = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits.insert(digits.begin(), set[v % base]);
        v /= base;
    } while (v != 0);
    ApplyPrecision(&digits, c);
    if (c.alternate && base == 16) {
        digits.insert(0, conversion == 'X' ? "0X" : "0x");
    }
    return digits;
}

// A null text prints "(null)"; the precision caps the bytes taken.
std::string FormatText(const char* s, const Conversion& c) {
    if (s == nullptr) {
        s = "(null)";
    }
    size_t n = std::strlen(s);
    if (c.precision >= 0 && size_t(c.precision) < n) {
        n = c.precision;
    }
    return std::string(s, n);
}

// Spaces on the left (or on the right with '-'); zeros after the sign for a number with '0' and
// no precision.
void PadToWidth(std::string* field, const Conversion& c, bool numeric) {
    if (int(field->size()) >= c.width) {
        return;
    }
    size_t pad = c.width - field->size();
    if (c.left) {
        field->append(pad, ' ');
    } else if (c.zero && numeric && c.precision < 0) {
        size_t at = (!field->empty() && (*field)[0] == '-') ? 1 : 0;
        field->insert(at, pad, '0');
    } else {
        field->insert(0, pad, ' ');
    }
}

// The field one conversion prints, taking its argument from `args`. "%%" and an unknown
// conversion print their character, never padded.
std::string FormatField(char conversion, const Conversion& c, va_list* args) {
    std::string field;
    bool numeric = false;
    switch (conversion) {
    case 'd':
    case 'i':
        field = FormatSigned(va_arg(*args, int), c);
        numeric = true;
        break;
    case 'u':
    case 'x':
    case 'X':
        field = FormatUnsigned(va_arg(*args, unsigned), conversion, c);
        numeric = true;
        break;
    case 'c':
        field = std::string(1, static_cast<char>(va_arg(*args, int)));
        break;
    case 's':
        field = FormatText(va_arg(*args, const char*), c);
        break;
    default:
        return std::string(1, conversion);
    }
    PadToWidth(&field, c, numeric);
    return field;
}

}  // namespace

// wsprintfA: the conversions d, i, u, x, X, c, s and %%, with the flags '-', '0' and '#', a width,
// a precision, and the size prefixes 'h' and 'l' ('l' is 32 bits, as on Windows, although `long`
// is 64 bits on this host). A null %s prints "(null)". Any other character after '%' is copied as
// it is. The output is capped like the real one: at most 1023 bytes and the NUL (1024 bytes); the
// result is the number of bytes stored, without the NUL.
// Checked by the conformance cases "wsprintfA ..." (family "strings").
int wsprintfA(LPSTR output, LPCSTR format, ...) {
    enum { kCap = 1023 };
    if (output == nullptr || format == nullptr) {
        standin::detail::Misuse("wsprintfA with a null buffer or format");
    }
    va_list args;
    va_start(args, format);
    std::string out;
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            out += *f;
            continue;
        }
        Conversion conversion;
        f = ReadConversion(f + 1, &conversion);
        if (*f == '\0') {
            break;
        }
        out += FormatField(*f, conversion, &args);
        if (out.size() >= kCap) {
            break;
        }
    }
    va_end(args);
    if (out.size() > kCap) {
        out.resize(kCap);
    }
    std::memcpy(output, out.data(), out.size());
    output[out.size()] = '\0';
    return static_cast<int>(out.size());
}

// LoadStringA: the instance is not looked at (the stand-in has one module). Copies at most
// bufferMax - 1 bytes and a NUL and returns the bytes copied; a double-byte character that would
// not fit whole is left out, as the real conversion from the UTF-16 table does not split one. An
// unknown id returns 0 with an empty text in the buffer. bufferMax 0 returns 0 and writes nothing
// (the read-only-pointer form exists for LoadStringW only).
// Checked by the conformance cases "LoadStringA ..." (family "strings").
int WINAPI LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) {
        return 0;
    }
    for (const StandinResourceString* s = standinResourceStrings; s->text != nullptr; ++s) {
        if (s->id != id) {
            continue;
        }
        const auto* text = reinterpret_cast<const unsigned char*>(s->text);
        int n = 0;
        while (text[n] != 0) {
            int width = (IsLeadByte(text[n]) && text[n + 1] != 0) ? 2 : 1;
            if (n + width > bufferMax - 1) {
                break;
            }
            n += width;
        }
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
        return n;
    }
    buffer[0] = '\0';
    return 0;
}
