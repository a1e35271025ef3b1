// MultiByteToWideChar and WideCharToMultiByte of the stand-in, for the code pages the launcher
// meets: the ANSI code page (932 here, as on a Japanese system), 932 by number, and UTF-8.
//
// Code page 932 converts with the tables that tools/gen_code_page.py makes from Python's cp932
// codec. What the system does beyond the tables, as Wine 8 does it (the conformance suite runs
// the same cases on both):
//  - a lead byte takes the next byte with it unless that is a NUL or the end of the input; a
//    pair without a character, and a lead byte left alone, give U+30FB;
//  - the bytes 0xA0 and 0xFD-0xFF give U+F8F0-U+F8F3, but count as invalid for
//    MB_ERR_INVALID_CHARS (Wine; Windows does not document it);
//  - a character without a code gives the default character ('?' or the caller's); each half of a
//    surrogate pair counts as one such character;
//  - best fit: without WC_NO_BEST_FIT_CHARS a character without a code of its own may be written
//    as one like it ('é' as 'e'). Windows and Wine use the system's best-fit table; the stand-in
//    knows the letters with marks (by canonical decomposition) and the yen sign U+00A5, which the
//    system writes as 0x5C, the backslash, and writes the default character for the rest of that
//    table (about 1150 characters under Wine 8; the conformance suite counts them). With
//    WC_NO_BEST_FIT_CHARS exactly the characters that come back unchanged are written, and
//    lpUsedDefaultChar tells whether any was not.
// UTF-8: a broken sequence gives one U+FFFD for the lead byte with the continuation bytes read
// until the sequence is seen to be broken (overlong, a surrogate or beyond U+10FFFF shows at the
// second byte), as Wine 8 counts them; Windows documents only that U+FFFD replaces them.
//
// Where Windows's documentation and Wine part, the stand-in follows the documentation, which is
// the stricter: with CP_UTF8 flags other than MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS fail
// with ERROR_INVALID_FLAGS, and a default character or lpUsedDefaultChar fails with
// ERROR_INVALID_PARAMETER; WC_ERR_INVALID_CHARS with code page 932 fails with
// ERROR_INVALID_FLAGS. Wine accepts all three.
#include <algorithm>
#include <string>

#include "code_page_table.h"
#include "system_api.h"
#include "system_internal.h"

namespace {

using standin::detail::Cp932Code;
using standin::detail::kCp932None;

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kCp932DefaultUnicode = 0x30FB;  // KATAKANA MIDDLE DOT

enum class Page { Cp932, Utf8, Unknown };

Page PageOf(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == 932) {
        return Page::Cp932;
    }
    if (codePage == CP_UTF8) {
        return Page::Utf8;
    }
    return Page::Unknown;
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// The checks both conversions make before anything else, each failing with
// ERROR_INVALID_PARAMETER: a known code page, a source and its length (none of 0 characters), an
// output length of 0 or more with a buffer unless it is 0 (the size query), and a buffer that is
// not the source itself.
bool ConversionArgumentsValid(Page page, const void* source, int sourceLength, const void* out, int outLength) {
    return page != Page::Unknown && source != nullptr && sourceLength != 0 && outLength >= 0 &&
           (out != nullptr || outLength == 0) && (out == nullptr || out != source);
}

bool IsLead(unsigned char b) { return standin::detail::IsLeadByte(b); }

// One character of code page 932 from text[i..length); advances i. Returns false for a byte
// sequence that MB_ERR_INVALID_CHARS refuses.
bool DecodeCp932(const unsigned char* text, size_t length, size_t* i, char16_t* out) {
    unsigned char b = text[*i];
    if (!IsLead(b)) {
        ++*i;
        *out = standin::detail::kCp932SingleBytes[b];
        return b != 0xA0 && b < 0xFD;
    }
    if (*i + 1 >= length || text[*i + 1] == 0) {
        ++*i;
        *out = kCp932DefaultUnicode;
        return false;
    }
    unsigned char trail = text[*i + 1];
    *i += 2;
    char16_t c = kCp932None;
    if (trail >= 0x40 && trail <= 0xFC) {
        c = standin::detail::kCp932DoubleBytes[standin::detail::Cp932LeadIndex(b) * standin::detail::kCp932TrailCount +
                                               (trail - 0x40)];
    }
    if (c == kCp932None) {
        *out = kCp932DefaultUnicode;
        return false;
    }
    *out = c;
    return true;
}

bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// A lead byte of UTF-8: how many continuation bytes follow and the bits it carries; false for a
// byte that begins no sequence (a continuation byte, C0, C1, F5 and above).
bool ReadUtf8Lead(unsigned char b, int* more, char32_t* value) {
    if (b >= 0xC2 && b <= 0xDF) {
        *more = 1;
        *value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        *more = 2;
        *value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        *more = 3;
        *value = b & 0x07;
    } else {
        return false;
    }
    return true;
}

// The second byte of a sequence that would be overlong (E0, F0), a surrogate (ED) or above
// U+10FFFF (F4).
bool OutOfRangeAfter(unsigned char lead, unsigned char second) {
    return (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
           (lead == 0xF4 && second > 0x8F);
}

// A code point as one UTF-16 unit, or as a surrogate pair above U+FFFF.
void AppendUtf16(char32_t value, std::u16string* out) {
    if (value >= 0x10000) {
        value -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    } else {
        out->push_back(static_cast<char16_t>(value));
    }
}

// One code point of UTF-8 from text[i..length), appended to out as one or two UTF-16 units;
// advances i. Returns false for a broken sequence (U+FFFD appended).
bool DecodeUtf8(const unsigned char* text, size_t length, size_t* i, std::u16string* out) {
    unsigned char b = text[*i];
    ++*i;
    if (b < 0x80) {
        out->push_back(b);
        return true;
    }
    int more;
    char32_t value;
    if (!ReadUtf8Lead(b, &more, &value)) {
        out->push_back(kReplacement);
        return false;
    }
    for (int k = 0; k < more; ++k) {
        if (*i >= length || !IsContinuation(text[*i])) {
            out->push_back(kReplacement);
            return false;
        }
        unsigned char c = text[*i];
        ++*i;
        if (k == 0 && OutOfRangeAfter(b, c)) {
            out->push_back(kReplacement);  // the byte is taken with the lead
            return false;
        }
        value = (value << 6) | (c & 0x3F);
    }
    AppendUtf16(value, out);
    return true;
}

const Cp932Code* FindCode(char16_t c) {
    int low = 0;
    int high = standin::detail::kCp932CodeCount;
    while (low < high) {
        int mid = (low + high) / 2;
        const Cp932Code& entry = standin::detail::kCp932Codes[mid];
        if (entry.unicode == c) {
            return &entry;
        }
        if (entry.unicode < c) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return nullptr;
}

void AppendUtf8(char32_t value, std::string* out) {
    if (value < 0x80) {
        out->push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (value >> 6)));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (value >> 12)));
        out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (value >> 18)));
        out->push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

}  // namespace

// Checked by the conformance cases "MultiByteToWideChar ..." (family "code pages").
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                               int wideLength) {
    Page page = PageOf(codePage);
    if (!ConversionArgumentsValid(page, multiByte, multiByteLength, wide, wideLength)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (page == Page::Utf8 && (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) != 0) {
        return Fail(ERROR_INVALID_FLAGS);
    }
    if (page == Page::Cp932) {
        if ((flags & (MB_COMPOSITE | MB_USEGLYPHCHARS)) != 0) {
            standin::detail::Misuse("MultiByteToWideChar: MB_COMPOSITE and MB_USEGLYPHCHARS are not modelled");
        }
        if ((flags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) {
            return Fail(ERROR_INVALID_FLAGS);
        }
    }
    const unsigned char* text = reinterpret_cast<const unsigned char*>(multiByte);
    // A negative length: the text up to its NUL, which is converted too.
    size_t length = multiByteLength < 0 ? std::char_traits<char>::length(multiByte) + 1
                                        : static_cast<size_t>(multiByteLength);
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::u16string result;
    for (size_t i = 0; i < length;) {
        bool valid;
        if (page == Page::Utf8) {
            valid = DecodeUtf8(text, length, &i, &result);
        } else {
            char16_t c;
            valid = DecodeCp932(text, length, &i, &c);
            result.push_back(c);
        }
        if (!valid && strict) {
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
    }
    if (wideLength == 0) {
        return static_cast<int>(result.size());
    }
    if (result.size() > static_cast<size_t>(wideLength)) {
        // As the system does, what fits is written before the call fails.
        std::copy_n(result.begin(), wideLength, wide);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(result.begin(), result.end(), wide);
    return static_cast<int>(result.size());
}

// The phases of WideCharToMultiByte.
namespace {

// The flags and default-character arguments each page takes; the error that fails the call, 0
// when they are fine.
DWORD CheckToMultiByteFlags(Page page, DWORD flags, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (page == Page::Utf8) {
        if ((flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) {
            return ERROR_INVALID_FLAGS;
        }
        if (defaultChar != nullptr || usedDefaultChar != nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        return 0;
    }
    if ((flags & (WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR)) != 0) {
        standin::detail::Misuse("WideCharToMultiByte: the composite-character flags are not modelled");
    }
    if ((flags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)) != 0) {
        return ERROR_INVALID_FLAGS;
    }
    return 0;
}

// A negative length: the text up to its NUL, which is converted too.
size_t WideTextLength(LPCWSTR wide, int wideLength) {
    if (wideLength >= 0) {
        return static_cast<size_t>(wideLength);
    }
    size_t length = 0;
    while (wide[length] != 0) {
        ++length;
    }
    return length + 1;
}

// A surrogate pair becomes one code point; a lone surrogate U+FFFD, or a failure (false) when
// `strict`.
bool EncodeUtf8(LPCWSTR wide, size_t length, bool strict, std::string* result) {
    for (size_t i = 0; i < length; ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (strict) {
                return false;
            }
            c = kReplacement;
        }
        AppendUtf8(c, result);
    }
    return true;
}

// A character code page 932 has no code for (or only a best fit, with `exactOnly`) becomes the
// caller's default character (one byte, or a lead byte and its trail byte), or '?'. Returns whether
// the default character was used.
bool EncodeCp932(LPCWSTR wide, size_t length, bool exactOnly, LPCSTR defaultChar, std::string* result) {
    bool usedDefault = false;
    for (size_t i = 0; i < length; ++i) {
        const Cp932Code* code = FindCode(wide[i]);
        if (code == nullptr || (code->bestFit && exactOnly)) {
            usedDefault = true;
            if (defaultChar != nullptr) {
                result->push_back(defaultChar[0]);
                if (IsLead(static_cast<unsigned char>(defaultChar[0])) && defaultChar[1] != 0) {
                    result->push_back(defaultChar[1]);
                }
            } else {
                result->push_back('?');
            }
            continue;
        }
        if (code->code > 0xFF) {
            result->push_back(static_cast<char>(code->code >> 8));
        }
        result->push_back(static_cast<char>(code->code & 0xFF));
    }
    return usedDefault;
}

// How many bytes of `result` fit in `room`, a character only whole (a double-byte character of
// code page 932, a sequence of UTF-8).
size_t WholeCharactersFitting(Page page, const std::string& result, size_t room) {
    size_t fits = 0;
    for (size_t k = 0; k < result.size();) {
        unsigned char lead = static_cast<unsigned char>(result[k]);
        size_t width = page == Page::Cp932 && IsLead(lead) ? 2 : 1;
        if (page == Page::Utf8) {
            width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
        if (fits + width > room) {
            break;
        }
        fits += width;
        k += width;
    }
    return fits;
}

}  // namespace

// Checked by the conformance cases "WideCharToMultiByte ..." (family "code pages").
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                               int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    Page page = PageOf(codePage);
    if (!ConversionArgumentsValid(page, wide, wideLength, multiByte, multiByteLength)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (DWORD error = CheckToMultiByteFlags(page, flags, defaultChar, usedDefaultChar)) {
        return Fail(error);
    }
    size_t length = WideTextLength(wide, wideLength);
    std::string result;
    bool usedDefault = false;
    if (page == Page::Utf8) {
        if (!EncodeUtf8(wide, length, (flags & WC_ERR_INVALID_CHARS) != 0, &result)) {
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
    } else {
        usedDefault = EncodeCp932(wide, length, (flags & WC_NO_BEST_FIT_CHARS) != 0, defaultChar, &result);
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    if (multiByteLength == 0) {
        return static_cast<int>(result.size());
    }
    if (result.size() > static_cast<size_t>(multiByteLength)) {
        // What fits is written, a character only whole, before the call fails.
        size_t fits = WholeCharactersFitting(page, result, static_cast<size_t>(multiByteLength));
        std::copy_n(result.begin(), fits, multiByte);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(result.begin(), result.end(), multiByte);
    return static_cast<int>(result.size());
}
