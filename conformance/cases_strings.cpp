// Strings as the launcher handles them: lstrcmpiA orders menu entries, wsprintfA writes the count
// items, lstrcpyA copies paths, LoadStringA reads the string table into fixed buffers.
#include <cstring>
#include <string>

#include "check.h"
#include "conformance_texts.h"  // the suite's own string ids
#include "system_api.h"
#include "texts.h"  // the launcher's count formats

namespace conformance {
namespace {

constexpr const char* kFamily = "strings";

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The order the sorting of a folder's entries relies on. Every row is checked both ways round.
void CompareNoCase() {
    // Where the stand-in's fixed ordering parts from the locale's weights (see lstrcmpiA there).
    const char* kKanaKinds =
        "the stand-in orders double-byte characters by their codes, Windows by the locale's "
        "weights, which put each katakana with its hiragana";
    const char* kHalfWidth =
        "the stand-in puts the single bytes 0x80-0xFF by code among the double-byte "
        "characters, Windows sorts half-width katakana with the full-width kana";
    const char* kFullWidth =
        "the stand-in sorts full-width letters after every ASCII character, Windows with "
        "the ASCII letters";
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        int sign;  // of lstrcmpiA(a, b)
        const char* standinDiffers = nullptr;
    };
    const Row rows[] = {
        {"equal texts", "same", "same", 0},
        {"case is ignored", "Readme.TXT", "README.txt", 0},
        {"alphabetical across case", "apple", "Banana", -1},
        {"a later letter in lower case", "b", "A", 1},
        {"the empty text first", "", "a", -1},
        {"a prefix first", "file", "file1", -1},
        {"names that differ only in length", "abc", "ab", 1},
        {"digits before letters", "9", "a", -1},
        {"digits by character, not by value", "file10", "file9", -1},
        {"punctuation before digits", "_a", "0", -1},
        {"a blank before letters", "a b", "ab", -1},
        {"a leading dot before letters", ".profile", "alpha", -1},
        {"the hyphen is passed over at first", "a-c", "ab", 1},
        {"with the hyphen after without", "co-op", "coop", 1},
        {"the apostrophe is passed over at first", "it's", "itz", -1},
        {"with the apostrophe after without", "it's", "its", 1},
        {"ASCII letters before double-byte text", "zzz", "\x82\xA0", -1},
        {"digits before half-width katakana", "9", "\xB1", -1},
        {"hiragana in their order", "\x82\xA0", "\x82\xA2", -1},
        {"katakana in their order", "\x83\x41", "\x83\x43", -1},
        {"half-width katakana in their order", "\xB1", "\xB2", -1},
        {"a kanji name before a longer one", "\x95\x5C", "\x95\x5C\x8E\xA6", -1},
        {"double-byte names that differ in ASCII case", "\x95\x5C\x8E\xA6.txt", "\x95\x5C\x8E\xA6.TXT", 0},
        {"katakana before a later hiragana", "\x83\x41", "\x82\xA2", -1, kKanaKinds},
        {"half-width katakana before a later hiragana", "\xB1", "\x82\xA2", -1, kHalfWidth},
        {"a full-width letter with the ASCII letters", "\x82\x60", "b", -1, kFullWidth},
        // The case of the double-byte letters is folded as the file system folds it.
        {"full-width letters, case ignored", "\x82\x60.txt", "\x82\x81.txt", 0},
        {"Greek letters, case ignored", "\x83\x9F", "\x83\xBF", 0},
        {"Cyrillic letters, case ignored", "\x84\x40", "\x84\x70", 0},
        {"Cyrillic letters past the gap, case ignored", "\x84\x60", "\x84\x91", 0},
        {"a Roman numeral and its small NEC-selected IBM one", "\x87\x54", "\xEE\xEF", 0},
        {"a Roman numeral and its small IBM one", "\x87\x54", "\xFA\x40", 0},
        {"the NEC and IBM copies of one Roman numeral", "\x87\x54", "\xFA\x4A", 0},
        {"full-width letters of two cases in order", "\x82\x60", "\x82\x82", -1},
        // Characters of two widths.
        {"a half-width katakana before its full-width one", "\xB6", "\x83\x4A", -1},
        {"the backslash after the full-width backslash", "\\", "\x81\x5F", 1},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("lstrcmpiA ") + row.name);
        if (row.standinDiffers) {
            c.KnownDifference(Side::Standin, row.standinDiffers);
        }
        CONF_CHECK_INT(Sign(lstrcmpiA(row.a, row.b)), row.sign);
        CONF_CHECK_INT(Sign(lstrcmpiA(row.b, row.a)), -row.sign);
    }
}

// `format` with its one "%2d" replaced by the value written at least two wide.
std::string WithNumber(const char* format, const char* number) {
    std::string text = format;
    size_t at = text.find("%2d");
    return at == std::string::npos ? "<no %2d in the format>" : text.replace(at, 3, number);
}

void Format() {
    struct Row {
        const char* name;
        const char* format;
        int value;
        std::string want;
    };
    const Row rows[] = {
        {"%2d pads one digit", "%2d", 5, " 5"},
        {"%2d keeps two digits", "%2d", 42, "42"},
        {"%2d does not cut three digits", "%2d", 123, "123"},
        {"%2d with zero", "%2d", 0, " 0"},
        {"%2d with a negative number", "%2d", -3, "-3"},
        {"the overflow format", kOverflowFormat, 7, WithNumber(kOverflowFormat, " 7")},
        // The files and count format is the overflow format's tail, five bytes in (res/texts.txt).
        {"the count format", kOverflowFormat + 5, 1234, WithNumber(kOverflowFormat + 5, "1234")},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("wsprintfA ") + row.name);
        char out[1100];
        std::memset(out, '~', sizeof out);
        int n = wsprintfA(out, row.format, row.value);
        CONF_CHECK_INT(n, static_cast<int>(row.want.size()));
        CONF_CHECK_BYTES(out, row.want);
        CONF_CHECK_INT(out[row.want.size() + 1], '~');
    }
}

void Copy() {
    struct Row {
        const char* name;
        const char* source;
    };
    const Row rows[] = {
        {"an ASCII path", "C:\\Data\\Sub"},
        {"a double-byte path with a trail byte 0x5C", "Q:\\\x95\x5C\x8E\xA6\\\xC3\xBD\xC4"},
        {"the empty text", ""},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("lstrcpyA ") + row.name);
        char out[64];
        std::memset(out, '~', sizeof out);
        CONF_CHECK(lstrcpyA(out, row.source) == out);
        size_t n = std::strlen(row.source);
        CONF_CHECK_BYTES(std::string(out, n + 1), std::string(row.source, n + 1));
        CONF_CHECK_INT(out[n + 1], '~');
        CONF_CHECK_INT(lstrlenA(out), static_cast<int>(n));
    }
}

// The string table the suite carries (conformance/texts.txt), read into buffers of every size
// around each text's length.
void LoadStrings() {
    const char* kKanji = "\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x8B\x83\x5F";  // 表示フォルダ, 12 bytes
    struct Row {
        const char* name;
        UINT id;
        int bufferMax;
        int result;
        const char* text;  // null: the buffer is not looked at
    };
    const Row rows[] = {
        {"ASCII, room to spare", kConfStringAscii, 64, 13, "Sentinel text"},
        {"ASCII, room for the text and its terminator", kConfStringAscii, 14, 13, "Sentinel text"},
        {"ASCII, one byte short", kConfStringAscii, 13, 12, "Sentinel tex"},
        {"ASCII, room for the terminator only", kConfStringAscii, 1, 0, ""},
        {"double-byte, room to spare", kConfStringKanji, 64, 12, kKanji},
        {"double-byte, exact room", kConfStringKanji, 13, 12, kKanji},
        {"double-byte, one byte short drops the last character", kConfStringKanji, 12, 10,
         "\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x8B"},
        {"double-byte, room for one character", kConfStringKanji, 3, 2, "\x95\x5C"},
        {"mixed, a lead byte that would stand alone is dropped", kConfStringMixed, 3, 1, "A"},
        {"half-width katakana, room to spare", kConfStringHalfWidth, 64, 8, "FD \xC3\xDE\xA8\xBD\xB8"},
        {"half-width katakana, cut between single bytes", kConfStringHalfWidth, 5, 4, "FD \xC3"},
        {"an id the table does not have", 199, 64, 0, nullptr},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("LoadStringA ") + row.name);
        char out[80];
        std::memset(out, '~', sizeof out);
        int n = LoadStringA(GetModuleHandleA(nullptr), row.id, out, row.bufferMax);
        CONF_CHECK_INT(n, row.result);
        if (row.text != nullptr) {
            CONF_CHECK_BYTES(std::string(out, strnlen(out, sizeof out)), row.text);
        }
        CONF_CHECK_BYTES(std::string(out + row.bufferMax, 4), "~~~~");
    }
}

}  // namespace

void RunStringCases() {
    BeginFamily(kFamily);
    CompareNoCase();
    Format();
    Copy();
    LoadStrings();
    EndFamily();
}

}  // namespace conformance
