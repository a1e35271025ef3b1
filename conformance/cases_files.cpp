// Files and drives as the launcher reads them: attribute tests masked the way it masks them,
// folder listings with "\*", the list files opened with OPEN_ALWAYS and read whole, and the drive
// list's types and volume labels. The tree is the fixture of fixture.h.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "files";
constexpr DWORD kKindMask = 0xF0000010u;  // the launcher's test: negative missing, 0x10 folder, 0 file
constexpr DWORD kFileShareRead = 0x00000001;
constexpr DWORD kErrorAlreadyExists = 183;

const char* FixtureContents(const char* path) {
    for (const FixtureEntry& e : kFixtureEntries) {
        if (std::strcmp(e.path, path) == 0) {
            return e.contents;
        }
    }
    return nullptr;
}

void Attributes() {
    struct Row {
        const char* name;
        const char* path;
        DWORD kind;   // attributes & kKindMask
        DWORD error;  // GetLastError when the attributes are INVALID_FILE_ATTRIBUTES
    };
    const DWORD kMissing = INVALID_FILE_ATTRIBUTES & kKindMask;
    const Row rows[] = {
        {"a file", "Q:\\conf\\alpha.txt", 0, 0},
        {"a folder", "Q:\\conf\\Sub", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"a folder with a trailing separator", "Q:\\conf\\Sub\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"a name in another case", "Q:\\CONF\\ALPHA.TXT", 0, 0},
        {"a name beginning with a dot", "Q:\\conf\\.dotted", 0, 0},
        {"a double-byte name with a trail byte 0x5C", "Q:\\conf\\\x95\x5C\x8E\xA6.txt", 0, 0},
        {"a half-width katakana folder", "Q:\\conf\\\xC3\xBD\xC4", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"a drive letter and colon", "C:", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"a drive root", "C:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"the fixture drive's letter and colon", "Q:", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"the fixture drive's root", "Q:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"a missing file", "Q:\\conf\\missing.txt", kMissing, ERROR_FILE_NOT_FOUND},
        {"a file in a missing folder", "Q:\\conf\\Nowhere\\missing.txt", kMissing, ERROR_PATH_NOT_FOUND},
        {"a drive that is not mapped", "P:\\", kMissing, ERROR_PATH_NOT_FOUND},
        // Names code page 932 cannot spell (kWideEntries): their spellings name nothing.
        {"a best-fit spelling leads nowhere", "Q:\\conf\\Wide\\cafe.ctx", kMissing, ERROR_FILE_NOT_FOUND},
        {"a spelling with '?' is no name", "Q:\\conf\\Wide\\??.txt", kMissing, 123},
        {"a folder spelled with '?' is no name", "Q:\\conf\\Wide\\??", kMissing, 123},
        {"the yen sign's spelling walks a folder that is not there", "Q:\\conf\\Wide\\a\\b.txt", kMissing,
         ERROR_PATH_NOT_FOUND},
        {"a kanji name code page 932 has", "Q:\\conf\\Wide\\\x93\xFA\x96\x7B.txt", 0, 0},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("GetFileAttributesA ") + row.name);
        SetLastError(0x5E5E);
        DWORD attributes = GetFileAttributesA(row.path);
        CONF_CHECK_INT(attributes & kKindMask, row.kind);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            CONF_CHECK_INT(GetLastError(), row.error);
        }
    }
    {
        Case c(kFamily, "GetFileAttributesA a file with a trailing separator");
        CONF_CHECK_INT(GetFileAttributesA("Q:\\conf\\alpha.txt\\"), INVALID_FILE_ATTRIBUTES);
    }
}

// One search to its end: the names found with their folder bit, or the error that ended it early.
struct Listing {
    DWORD firstError = 0;  // GetLastError when FindFirstFileA failed
    DWORD endError = 0;    // GetLastError after the last FindNextFileA
    int duplicates = 0;
    std::map<std::string, bool> folders;  // name -> FILE_ATTRIBUTE_DIRECTORY
    std::map<std::string, DWORD> sizes;
};

Listing List(const char* pattern) {
    Listing out;
    WIN32_FIND_DATAA data;
    std::memset(&data, 0x5A, sizeof data);
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) {
        out.firstError = GetLastError();
        return out;
    }
    for (int guard = 0; guard < 1000; ++guard) {
        data.cFileName[MAX_PATH - 1] = 0;
        std::string name = data.cFileName;
        if (out.folders.count(name)) {
            ++out.duplicates;
        }
        out.folders[name] = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        out.sizes[name] = data.nFileSizeLow;
        std::memset(&data, 0x5A, sizeof data);
        if (!FindNextFileA(search, &data)) {
            out.endError = GetLastError();
            break;
        }
    }
    CONF_CHECK(FindClose(search) != FALSE);
    return out;
}

std::string Names(const Listing& listing) {
    std::string names;
    for (const auto& [name, folder] : listing.folders) {
        names += Printable(name) + (folder ? "/ " : " ");
    }
    return names;
}

void Search() {
    {
        Case c(kFamily, "FindFirstFileA the fixture folder: every entry once, with . and ..");
        Listing l = List("Q:\\conf\\*");
        CONF_CHECK_INT(l.firstError, 0);
        CONF_CHECK_INT(l.endError, ERROR_NO_MORE_FILES);
        CONF_CHECK_INT(l.duplicates, 0);
        std::map<std::string, bool> want = {{".", true}, {"..", true}};
        // The entries directly in the fixture folder.
        want["alpha.txt"] = false;
        want[".dotted"] = false;
        want["Sub"] = true;
        want["Empty"] = true;
        want[".dotfolder"] = true;
        want["\x95\x5C\x8E\xA6.txt"] = false;
        want["\xC3\xBD\xC4"] = true;
        want["empty.txt"] = false;
        want["Created"] = true;
        want["Wide"] = true;
        want["Names"] = true;
        want["noprogram.zzq"] = false;
        CONF_CHECK_BYTES(Names(l), Names(Listing{0, 0, 0, want, {}}));
        CONF_CHECK_INT(l.sizes["alpha.txt"], std::strlen(FixtureContents("Q:\\conf\\alpha.txt")));
        CONF_CHECK_INT(l.sizes["empty.txt"], 0);
    }
    struct Row {
        const char* name;
        const char* pattern;
        DWORD firstError;
        const char* names;  // as Names() prints them, when the search starts
    };
    const Row rows[] = {
        {"an empty folder lists . and .. only", "Q:\\conf\\Empty\\*", 0, "\".\"/ \"..\"/ "},
        {"a half-width katakana folder", "Q:\\conf\\\xC3\xBD\xC4\\*", 0, "\".\"/ \"..\"/ "},
        {"a name as its own pattern", "Q:\\conf\\\x95\x5C\x8E\xA6.txt", 0, "\"\\x95\\x5C\\x8E\\xA6.txt\" "},
        {"a pattern that matches nothing", "Q:\\conf\\*.none", ERROR_FILE_NOT_FOUND, nullptr},
        {"a missing folder", "Q:\\conf\\Nowhere\\*", ERROR_PATH_NOT_FOUND, nullptr},
        {"an empty drive root", "R:\\*", ERROR_FILE_NOT_FOUND, nullptr},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("FindFirstFileA ") + row.name);
        Listing l = List(row.pattern);
        CONF_CHECK_INT(l.firstError, row.firstError);
        if (row.names != nullptr) {
            CONF_CHECK_BYTES(Names(l), row.names);
            CONF_CHECK_INT(l.endError, ERROR_NO_MORE_FILES);
        }
    }
    {
        Case c(kFamily, "FindFirstFileA a drive root has no . and ..");
        Listing l = List("Q:\\*");
        CONF_CHECK_INT(l.firstError, 0);
        CONF_CHECK(l.folders.count("conf") == 1 && l.folders["conf"]);
        CONF_CHECK_INT(l.folders.count("."), 0);
        CONF_CHECK_INT(l.folders.count(".."), 0);
    }
    {
        Case c(kFamily, "FindNextFileA after the end keeps failing");
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA("Q:\\conf\\alpha.txt", &data);
        CONF_CHECK(search != INVALID_HANDLE_VALUE);
        if (search != INVALID_HANDLE_VALUE) {
            CONF_CHECK(FindNextFileA(search, &data) == FALSE);
            CONF_CHECK_INT(GetLastError(), ERROR_NO_MORE_FILES);
            CONF_CHECK(FindNextFileA(search, &data) == FALSE);
            CONF_CHECK_INT(GetLastError(), ERROR_NO_MORE_FILES);
            CONF_CHECK(FindClose(search) != FALSE);
        }
    }
}

// One entry as FindFirstFileA gives it.
struct Found {
    std::string name, alternate;
    bool folder;
};

std::vector<Found> FoundIn(const char* folder) {
    std::vector<Found> found;
    std::string pattern = std::string(folder) + "\\*";
    WIN32_FIND_DATAA data;
    std::memset(&data, 0x5A, sizeof data);
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (!CONF_CHECK(search != INVALID_HANDLE_VALUE)) {
        return found;
    }
    for (int guard = 0; guard < 1000; ++guard) {
        data.cFileName[MAX_PATH - 1] = 0;
        data.cAlternateFileName[13] = 0;
        found.push_back(
            {data.cFileName, data.cAlternateFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        std::memset(&data, 0x5A, sizeof data);
        if (!FindNextFileA(search, &data)) {
            break;
        }
    }
    CONF_CHECK(FindClose(search) != FALSE);
    return found;
}

// The whole contents of a file, or "<cannot open>".
std::string ReadWhole(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, kFileShareRead, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "<cannot open>";
    }
    char buffer[128];
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
        got = 0;
    }
    CloseHandle(file);
    return std::string(buffer, got);
}

// Names that code page 932 cannot spell: the ANSI search gives a best-fit letter or '?' in their
// place, so the name it gives leads nowhere (or somewhere else); the short name it gives beside it
// names the very entry.
void UnspellableNames() {
    const std::vector<Found> found = FoundIn(kWideFolder);
    const std::string folder = kWideFolder;
    for (const WideEntry& row : kWideEntries) {
        // One case per spelling: every entry of the fixture spelled so, and where its short name leads.
        if (&row != std::find_if(std::begin(kWideEntries), std::end(kWideEntries),
                                 [&](const WideEntry& e) { return std::strcmp(e.ansi, row.ansi) == 0; })) {
            continue;
        }
        Case c(kFamily, std::string("FindFirstFileA a name code page 932 cannot spell: ") + Printable(row.ansi));
        std::string wantContents, gotContents;
        int want = 0, got = 0;
        for (const WideEntry& other : kWideEntries) {
            if (std::strcmp(other.ansi, row.ansi) == 0) {
                ++want;
            }
        }
        std::vector<std::string> contents;
        for (const Found& f : found) {
            if (f.name != row.ansi) {
                continue;
            }
            ++got;
            CONF_CHECK_INT(f.folder, row.contents == nullptr);
            CONF_CHECK(!f.alternate.empty() && f.alternate.size() <= 12);
            CONF_CHECK(f.alternate.find('?') == std::string::npos);
            std::string viaShort = folder + "\\" + f.alternate;
            DWORD kind = GetFileAttributesA(viaShort.c_str()) & kKindMask;
            CONF_CHECK_INT(kind, row.contents ? 0 : FILE_ATTRIBUTE_DIRECTORY);
            contents.push_back(row.contents ? ReadWhole(viaShort) : "<folder>");
        }
        CONF_CHECK_INT(got, want);
        // The short names lead to the entries themselves, each to its own (in any order).
        std::sort(contents.begin(), contents.end());
        for (const std::string& text : contents) {
            gotContents += text + "|";
        }
        std::vector<std::string> wanted;
        for (const WideEntry& other : kWideEntries) {
            if (std::strcmp(other.ansi, row.ansi) == 0) {
                wanted.push_back(other.contents ? other.contents : "<folder>");
            }
        }
        std::sort(wanted.begin(), wanted.end());
        for (const std::string& text : wanted) {
            wantContents += text + "|";
        }
        CONF_CHECK_BYTES(gotContents, wantContents);
    }
    {
        Case c(kFamily, "FindFirstFileA short names are distinct");
        std::vector<std::string> alternates;
        for (const Found& f : found) {
            if (!f.alternate.empty()) {
                alternates.push_back(f.alternate);
            }
        }
        std::sort(alternates.begin(), alternates.end());
        CONF_CHECK(std::adjacent_find(alternates.begin(), alternates.end()) == alternates.end());
    }
    {
        Case c(kFamily, "FindFirstFileA an 8.3 name has no short name of its own");
        std::vector<Found> top = FoundIn("Q:\\conf");
        for (const Found& f : top) {
            if (f.name == "alpha.txt" || f.name == "Sub" || f.name == "Created" || f.name == "Wide") {
                if (!CONF_CHECK_BYTES(f.alternate, "")) {
                    break;
                }
            }
        }
    }
    // GetShortPathNameA: the short form of a path that the ANSI spelling can name.
    std::string nihonShort, folderShort;
    for (const Found& f : found) {
        if (f.name == "\x93\xFA\x96\x7B.txt") {
            nihonShort = f.alternate;
        }
        if (f.name == "??" && f.folder) {
            folderShort = f.alternate;
        }
    }
    struct ShortRow {
        const char* name;
        std::string path;
        std::string want;  // empty: fails
        DWORD error;
    };
    const ShortRow shortRows[] = {
        {"a kanji name code page 932 has", folder + "\\\x93\xFA\x96\x7B.txt", folder + "\\" + nihonShort, 0},
        {"a path through a folder's short name", folder + "\\" + folderShort + "\\" + kWideInnerName,
         folder + "\\" + folderShort + "\\" + kWideInnerName, 0},
        {"8.3 names stay as written", "Q:\\conf\\alpha.txt", "Q:\\conf\\alpha.txt", 0},
        {"a best-fit spelling", folder + "\\cafe.ctx", "", ERROR_FILE_NOT_FOUND},
        {"a spelling with '?'", folder + "\\??.txt", "", 123},
    };
    for (const ShortRow& row : shortRows) {
        Case c(kFamily, std::string("GetShortPathNameA ") + row.name);
        char buffer[MAX_PATH];
        std::memset(buffer, '~', sizeof buffer);
        SetLastError(0x5E5E);
        DWORD length = GetShortPathNameA(row.path.c_str(), buffer, sizeof buffer);
        if (row.want.empty()) {
            CONF_CHECK_INT(length, 0);
            CONF_CHECK_INT(GetLastError(), row.error);
        } else {
            CONF_CHECK_INT(length, row.want.size());
            CONF_CHECK_BYTES(std::string(buffer, length < sizeof buffer ? length : 0), row.want);
            CONF_CHECK_INT(buffer[row.want.size()], 0);
        }
    }
    {
        Case c(kFamily, "GetShortPathNameA into a buffer too small gives the size needed");
        std::string path = folder + "\\\x93\xFA\x96\x7B.txt";
        std::string want = folder + "\\" + nihonShort;
        char buffer[8];
        std::memset(buffer, '~', sizeof buffer);
        DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
        CONF_CHECK_INT(length, want.size() + 1);
        CONF_CHECK_INT(GetShortPathNameA(path.c_str(), nullptr, 0), want.size() + 1);
        CONF_CHECK_INT(GetShortPathNameA(path.c_str(), buffer, want.size()), want.size() + 1);
    }
}

// What one lookup of `path` finds: the entry's name and short name, or the error; and what reading
// the path gives.
struct LookupResult {
    std::string found;  // "name|short", or "error N"
    std::string contents;
};

LookupResult LookUp(const std::string& path) {
    LookupResult r;
    WIN32_FIND_DATAA data;
    std::memset(&data, 0x5A, sizeof data);
    SetLastError(0x5E5E);
    HANDLE search = FindFirstFileA(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        r.found = "error " + std::to_string(GetLastError());
    } else {
        data.cFileName[MAX_PATH - 1] = 0;
        data.cAlternateFileName[13] = 0;
        r.found = std::string(data.cFileName) + "|" + data.cAlternateFileName;
        CONF_CHECK(FindNextFileA(search, &data) == FALSE);  // one entry for a name without wildcards
        FindClose(search);
    }
    r.contents = ReadWhole(path);
    return r;
}

// Names one path cannot tell apart (kNamesEntries): how the system makes their short names and
// which entry each spelling reaches.
void NamesOnePathJoins() {
    const std::string folder = kNamesFolder;
    std::map<std::string, std::string> shortOf;
    for (const Found& f : FoundIn(kNamesFolder)) {
        shortOf[f.name] = f.alternate;
    }
    const char* kNtfsNumbers = "NTFS numbers short names (~1, ~2) and keeps them unique in the folder";
    {
        // The form: four characters of the name before its last dot (final dots dropped), upper
        // case, '_' for a character an 8.3 name cannot hold, '~' up to five, three characters of a
        // hash, the extension's first three.
        Case c(kFamily, "FindFirstFileA Wine's short names: four characters, '~', a hash, the extension");
        c.KnownDifference(Side::Windows, kNtfsNumbers);
        struct Row {
            const char* name;
            const char* head;  // the first five characters
            const char* tail;  // what follows the three hash characters
        };
        const Row rows[] = {
            {"Long File Name.txt", "LONG~", ".TXT"},
            {"a.b.c.txt", "A_B_~", ".TXT"},
            {"Readme.text", "READ~", ".TEX"},
            {"a.ctx.", "A~~~~", ".CTX"},
            {"b.ctx ", "B~~~~", ".CTX"},
            {"trail.", "TRAI~", ""},
        };
        for (const Row& row : rows) {
            const std::string& got = shortOf[row.name];
            CONF_CHECK_BYTES(got.substr(0, 5), row.head);
            CONF_CHECK_INT(got.size(), 8 + std::strlen(row.tail));
            CONF_CHECK_BYTES(got.size() >= 8 ? got.substr(8) : got, row.tail);
        }
        // Names that are 8.3 in either case have none.
        CONF_CHECK_BYTES(shortOf["a.ctx"], "");
        CONF_CHECK_BYTES(shortOf["trail"], "");
    }
    {
        Case c(kFamily, "FindFirstFileA Wine's short names: case twins share one");
        c.KnownDifference(Side::Windows, kNtfsNumbers);
        CONF_CHECK(!shortOf["Readme.text"].empty());
        CONF_CHECK_BYTES(shortOf["readme.text"], shortOf["Readme.text"]);
    }
    {
        Case c(kFamily, "FindFirstFileA Wine's short names: the hash's characters");
        c.KnownDifference(Side::Windows, kNtfsNumbers);
        c.KnownDifference(Side::Standin,
                          "the stand-in hashes with its own function: the form and the case blindness are "
                          "Wine's, the three characters are not");
        CONF_CHECK_BYTES(shortOf["Long File Name.txt"], "LONG~5R1.TXT");
        CONF_CHECK_BYTES(shortOf["a.b.c.txt"], "A_B_~BDV.TXT");
        CONF_CHECK_BYTES(shortOf["Readme.text"], "READ~REN.TEX");
        CONF_CHECK_BYTES(shortOf["a.ctx."], "A~~~~SGK.CTX");
        CONF_CHECK_BYTES(shortOf["b.ctx "], "B~~~~OJU.CTX");
        CONF_CHECK_BYTES(shortOf["trail."], "TRAI~DS2");
    }
    // Each spelling, and what one lookup of it finds and reads.
    const std::string literal = std::string("\\\\?\\") + folder;
    struct Row {
        const char* name;
        std::string path;
        std::string found;  // "name|short" or "error N"
        const char* contents;
    };
    const char* kCannotOpen = "<cannot open>";
    const std::string kMissing = "error " + std::to_string(ERROR_FILE_NOT_FOUND);
    const Row rows[] = {
        {"a final dot is dropped", folder + "\\a.ctx.", "a.ctx|", "sentinel a"},
        {"final dots are dropped", folder + "\\a.ctx..", "a.ctx|", "sentinel a"},
        {"a final blank is dropped", folder + "\\a.ctx ", "a.ctx|", "sentinel a"},
        {"a folder's final dot is dropped", folder + "\\trail.", "trail|", kCannotOpen},
        {"a final dot inside the path is dropped", folder + "\\trail.\\dotted.ctx", kMissing, kCannotOpen},
        {"a name that ends in a blank is not reached without it", folder + "\\b.ctx", kMissing, kCannotOpen},
        {"a name that ends in a blank is not reached with it", folder + "\\b.ctx ", kMissing, kCannotOpen},
        {"a \\\\?\\ path keeps the final dot", literal + "\\a.ctx.", "a.ctx.|" + shortOf["a.ctx."], "sentinel a dot"},
        {"a \\\\?\\ path keeps a folder's final dot", literal + "\\trail.\\dotted.ctx", "dotted.ctx|",
         "sentinel dotted"},
        {"a short name reaches a name that ends in a dot", folder + "\\" + shortOf["a.ctx."],
         "a.ctx.|" + shortOf["a.ctx."], "sentinel a dot"},
        {"a short name reaches a name that ends in a blank", folder + "\\" + shortOf["b.ctx "],
         "b.ctx |" + shortOf["b.ctx "], "sentinel b blank"},
        {"a folder's short name leads into it", folder + "\\" + shortOf["trail."] + "\\dotted.ctx", "dotted.ctx|",
         "sentinel dotted"},
        {"a short name reaches a long name", folder + "\\" + shortOf["Long File Name.txt"],
         "Long File Name.txt|" + shortOf["Long File Name.txt"], "sentinel long"},
        {"a twin's exact spelling reaches it", folder + "\\Readme.text", "Readme.text|" + shortOf["Readme.text"],
         "sentinel Readme"},
        {"the other twin's exact spelling reaches it", folder + "\\readme.text",
         "readme.text|" + shortOf["readme.text"], "sentinel readme"},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("FindFirstFileA ") + row.name);
        if (row.path.find('~') != std::string::npos) {
            c.KnownDifference(Side::Windows, kNtfsNumbers);
        }
        LookupResult r = LookUp(row.path);
        CONF_CHECK_BYTES(r.found, row.found);
        CONF_CHECK_BYTES(r.contents, row.contents);
    }
    {
        // Which twin a shared short name, or another case, reaches is the system's choice: one of
        // them, and the reading of the path may take the other.
        Case c(kFamily, "FindFirstFileA a short name twins share reaches one of them");
        c.KnownDifference(Side::Windows, kNtfsNumbers);
        for (const std::string& path : {folder + "\\" + shortOf["Readme.text"], folder + "\\README.TEXT"}) {
            LookupResult r = LookUp(path);
            CONF_CHECK(r.found == "Readme.text|" + shortOf["Readme.text"] ||
                       r.found == "readme.text|" + shortOf["readme.text"]);
            CONF_CHECK(r.contents == "sentinel Readme" || r.contents == "sentinel readme");
        }
    }
    struct ShortRow {
        const char* name;
        std::string path;
        std::string want;
    };
    const ShortRow shortRows[] = {
        {"of a long name", folder + "\\Long File Name.txt", folder + "\\" + shortOf["Long File Name.txt"]},
        {"of a spelling with a final dot", folder + "\\a.ctx.", folder + "\\a.ctx"},
        {"of a \\\\?\\ path to a name with a final dot", literal + "\\a.ctx.", literal + "\\" + shortOf["a.ctx."]},
        {"of a short name", folder + "\\" + shortOf["b.ctx "], folder + "\\" + shortOf["b.ctx "]},
    };
    for (const ShortRow& row : shortRows) {
        Case c(kFamily, std::string("GetShortPathNameA ") + row.name);
        c.KnownDifference(Side::Windows, kNtfsNumbers);
        char buffer[MAX_PATH];
        std::memset(buffer, '~', sizeof buffer);
        DWORD length = GetShortPathNameA(row.path.c_str(), buffer, sizeof buffer);
        CONF_CHECK_INT(length, row.want.size());
        CONF_CHECK_BYTES(std::string(buffer, length < sizeof buffer ? length : 0), row.want);
    }
}

// The list files: CreateFileA(GENERIC_READ, no sharing, OPEN_ALWAYS), then the size and one read.
void OpenAlways() {
    struct Row {
        const char* name;
        const char* path;
        DWORD error;  // GetLastError after CreateFileA
        bool opens;
        const char* contents;  // what one read of the whole size gives
    };
    const Row rows[] = {
        {"a missing file is created empty", kCreatedFiles[0], 0, true, ""},
        {"an existing file", "Q:\\conf\\alpha.txt", kErrorAlreadyExists, true, FixtureContents("Q:\\conf\\alpha.txt")},
        {"an existing empty file", "Q:\\conf\\empty.txt", kErrorAlreadyExists, true, ""},
        {"a double-byte name with a trail byte 0x5C", "Q:\\conf\\\x95\x5C\x8E\xA6.txt", kErrorAlreadyExists, true,
         FixtureContents("Q:\\conf\\\x95\x5C\x8E\xA6.txt")},
        {"a file in a missing folder", "Q:\\conf\\Nowhere\\list.txt", ERROR_PATH_NOT_FOUND, false, nullptr},
        {"a folder", "Q:\\conf\\Sub", ERROR_ACCESS_DENIED, false, nullptr},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("CreateFileA OPEN_ALWAYS ") + row.name);
        SetLastError(0x5E5E);
        HANDLE file = CreateFileA(row.path, GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        CONF_CHECK_INT(GetLastError(), row.error);
        CONF_CHECK_INT(file != INVALID_HANDLE_VALUE, row.opens);
        if (file == INVALID_HANDLE_VALUE) {
            continue;
        }
        DWORD high = 0x5E5E;
        DWORD size = GetFileSize(file, &high);
        std::string want = row.contents;
        CONF_CHECK_INT(size, want.size());
        CONF_CHECK_INT(high, 0);
        char buffer[128];
        std::memset(buffer, '~', sizeof buffer);
        DWORD got = 0x5E5E;
        CONF_CHECK(ReadFile(file, buffer, size, &got, nullptr) != FALSE);
        CONF_CHECK_INT(got, want.size());
        CONF_CHECK_BYTES(std::string(buffer, got <= sizeof buffer ? got : 0), want);
        CONF_CHECK_INT(buffer[want.size()], '~');
        // At the end of the file a read succeeds with nothing.
        got = 0x5E5E;
        CONF_CHECK(ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE);
        CONF_CHECK_INT(got, 0);
        // No sharing: nobody else may open it meanwhile.
        HANDLE other = CreateFileA(row.path, GENERIC_READ, kFileShareRead, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        CONF_CHECK(other == INVALID_HANDLE_VALUE);
        if (other == INVALID_HANDLE_VALUE) {
            CONF_CHECK_INT(GetLastError(), ERROR_SHARING_VIOLATION);
        } else {
            CloseHandle(other);
        }
        CONF_CHECK(CloseHandle(file) != FALSE);
        CONF_CHECK_INT(GetFileAttributesA(row.path) & kKindMask, 0);
    }
}

void Drives() {
    struct Row {
        const char* name;
        const char* root;
        UINT type;
        BOOL volumeRead;
        const char* label;  // when read
        DWORD error;        // when not read
    };
    const Row rows[] = {
        {"a mapped drive with a label", kLabelledDriveRoot, DRIVE_FIXED, TRUE, kLabelledDriveLabel, 0},
        {"a mapped drive without a label", kEmptyDriveRoot, DRIVE_FIXED, TRUE, "", 0},
        {"a mapped drive with a Japanese label", kJapaneseDriveRoot, DRIVE_FIXED, TRUE, kJapaneseDriveLabel, 0},
        {"an empty CD-ROM drive", kCdRomDriveRoot, DRIVE_CDROM, TRUE, "", 0},
        {"an empty removable drive", kRemovableDriveRoot, DRIVE_REMOVABLE, TRUE, "", 0},
        {"a letter that is not mapped", kMissingDriveRoot, DRIVE_NO_ROOT_DIR, FALSE, nullptr, ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        Case c(kFamily, std::string("GetDriveTypeA, GetVolumeInformationA ") + row.name);
        CONF_CHECK_INT(GetDriveTypeA(row.root), row.type);
        char label[60];
        std::memset(label, '~', sizeof label);
        SetLastError(0x5E5E);
        // As the drive list asks: the label only, into 60 bytes.
        BOOL read = GetVolumeInformationA(row.root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
        CONF_CHECK_INT(read != FALSE, row.volumeRead);
        if (read) {
            CONF_CHECK_BYTES(std::string(label, strnlen(label, sizeof label)), row.label);
        } else {
            CONF_CHECK_INT(GetLastError(), row.error);
        }
    }
}

}  // namespace

void RunFileCases() {
    BeginFamily(kFamily);
    Attributes();
    Search();
    UnspellableNames();
    NamesOnePathJoins();
    OpenAlways();
    Drives();
    EndFamily();
}

}  // namespace conformance
