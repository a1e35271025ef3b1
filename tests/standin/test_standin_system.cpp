// Self-tests of the stand-in's system families: the behaviour the program's tests rely on, where a
// fault in the stand-in would make them pass or fail for the wrong reason.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin.h"

namespace {

// Checks a fake Windows API, reached through the ordinary Win32 calls, against fixed tables of
// inputs and expected results. Tests first arrange global state through the standin functions,
// such as files, drives, servers, clipboard text or dialog scripts, then make the API calls and
// compare return values, last errors, buffers and recorded activity. Since that state is shared by
// the whole process, this base fixture resets it before and after each test, and the derived
// fixtures must run this SetUp before adding their own data. Buffers are often filled with 0x7F
// beforehand, so a missing terminator or a write past the limit shows up.
class StandinSystemTest : public ::testing::Test {
   protected:
    void SetUp() override { standin::Reset(); }
    void TearDown() override { standin::Reset(); }
};

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// ---- Strings ---------------------------------------------------------------------------------------

TEST_F(StandinSystemTest, CompareIgnoresCaseAndHyphensAndOrdersByClass) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        int expected;
    };
    // Each expected value is the sign for a against b. "coop" before "co-op" shows the two-stage
    // rule: with the hyphen skipped they are equal, and just then does the hyphen decide, whereas
    // a plain byte comparison would put '-' before 'o' and reverse the answer. The double-byte
    // literals are split before "a" and "b" because a hex escape takes in all hex digits that
    // follow it.
    const Row rows[] = {
        {"case is ignored", "Alpha", "aLPHA", 0},
        {"letters alphabetically", "alpha", "Beta", -1},
        {"a prefix first", "abc", "abcd", -1},
        {"hyphen ignored at first", "co-op", "cop", -1},
        {"without the hyphen first when otherwise equal", "coop", "co-op", -1},
        {"apostrophe ignored at first", "its", "it's", -1},
        {"symbols before digits", "_x", "1x", -1},
        {"digits before letters", "9", "a", -1},
        {"underscore before letters despite its byte value", "_", "a", -1},
        {"digits are not compared as numbers", "10", "9", -1},
        {"letters before half-width katakana", "z", "\xB1", -1},
        {"double-byte by bytes", "\x82\xA0", "\x82\xA2", -1},
        {"trail byte 0x5C is part of its character",
         "\x95\x5C"
         "a",
         "\x95\x5C"
         "b",
         -1},
        {"blank before letters", "a b", "ab", -1},
        {"null before any text", nullptr, "", -1},
        {"two nulls equal", nullptr, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The comparison is with exactly -1, 0 or 1, so the function must not return some other
        // negative or positive number.
        EXPECT_EQ(row.expected, lstrcmpiA(row.a, row.b));
        // Swapping the arguments must negate the result. This also covers null on the right-hand
        // side, which no row states separately.
        EXPECT_EQ(-row.expected, lstrcmpiA(row.b, row.a));
    }
}

TEST_F(StandinSystemTest, FormatConversionsAndCap) {
    // The buffer is larger than the 1024-byte cap so that the byte just past the cap can be
    // inspected without leaving the array.
    char out[1100];
    // Reads the shared buffer by reference, so it must be called after each format call and before
    // the next one overwrites the text. The returned length is compared both with the terminated
    // text in the buffer and with the expected string.
    auto run = [&](const char* name, std::string expected, int length) {
        SCOPED_TRACE(name);
        EXPECT_EQ(expected, std::string(out));
        EXPECT_EQ(length, static_cast<int>(std::strlen(out)));
        EXPECT_EQ(static_cast<int>(expected.size()), length);
    };
    // 0x7F is neither a terminator nor a negative value where char is signed, so later comparisons
    // of a char with 0x7F work on either kind of platform.
    std::memset(out, 0x7F, sizeof out);
    int n = wsprintfA(out, "-%2d-%2d-", 5, 12);
    run("%2d pads below 10", "- 5-12-", n);
    // 4000000000 is above the largest signed 32-bit value; if %u were treated like %d, it would
    // print as -294967296.
    n = wsprintfA(out, "%s|%u|%x|%X|%c|%%|%d", "txt", 4000000000u, 0xABCu, 0xABCu, 'Q', -7);
    run("s u x X c % d", "txt|4000000000|abc|ABC|Q|%|-7", n);
    // In %05d the minus sign counts towards the width, so -42 gets two zeros and becomes "-0042".
    // The precision in %.2s cuts "abcdef" to "ab", and %-4d pads on the right.
    n = wsprintfA(out, "[%-4d][%05d][%.2s][%ld][%#x]", 3, -42, "abcdef", static_cast<long>(-1), 255u);
    run("flags, precision, 32-bit l", "[3   ][-0042][ab][-1][0xff]", n);
    n = wsprintfA(out, "%s", nullptr);
    run("null text", "(null)", n);

    std::memset(out, 0x7F, sizeof out);
    std::string big(2000, 'x');
    // Of the 2000 characters, 1023 are kept and the terminator takes index 1023, which uses up the
    // 1024 bytes. The returned count is that of the characters stored, not of those asked for.
    n = wsprintfA(out, "%s", big.c_str());
    EXPECT_EQ(1023, n);
    EXPECT_EQ('\0', out[1023]);
    EXPECT_EQ(0x7F, out[1024]) << "nothing past the 1024-byte cap";
}

TEST_F(StandinSystemTest, LoadStringCopiesWholeCharactersWithinTheBuffer) {
    // String 8 is "一段上に Tab": four double-byte characters, then " Tab".
    char buffer[16];
    struct Row {
        const char* name;
        int size;
        int expected;
    };
    // The text has 12 bytes, and one byte of the size goes to the NUL. With size 6, five bytes are
    // free but just two double-byte characters fit, giving 4. With size 4, three bytes are free
    // and the third would be a lead byte without its trail byte, so the result is 2.
    const Row rows[] = {{"whole text", 16, 12},
                        {"cut after a whole character", 6, 4},
                        {"lead byte left out", 4, 2},
                        {"room for the NUL only", 1, 0}};
    std::string full = "\x88\xEA\x92\x69\x8F\xE3\x82\xC9 Tab";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::memset(buffer, 0x7F, sizeof buffer);
        EXPECT_EQ(row.expected, LoadStringA(nullptr, 8, buffer, row.size));
        EXPECT_EQ(full.substr(0, row.expected), std::string(buffer));
        // The array itself has 16 bytes, so for the full-size row there is no byte after the limit
        // to look at.
        if (row.size < 16) {
            EXPECT_EQ(0x7F, buffer[row.size]) << "nothing written past the buffer";
        }
    }
    // An unknown string number returns 0 and still terminates the buffer, so a caller that ignores
    // the result sees an empty text rather than the filler.
    std::memset(buffer, 0x7F, sizeof buffer);
    EXPECT_EQ(0, LoadStringA(nullptr, 999, buffer, sizeof buffer));
    EXPECT_EQ('\0', buffer[0]);
}

// ---- Process ---------------------------------------------------------------------------------------

TEST_F(StandinSystemTest, ProcessModuleNameErrorModeAndExit) {
    // After a reset the command line holds the module's path in quotes, while GetModuleFileNameA
    // below gives the same path without them.
    EXPECT_STREQ("\"C:\\Tools\\Cascato.exe\"", GetCommandLineA());
    standin::SetCommandLine("x.exe C:\\Data");
    EXPECT_STREQ("x.exe C:\\Data", GetCommandLineA());

    char name[32];
    std::memset(name, 0x7F, sizeof name);
    EXPECT_EQ(20u, GetModuleFileNameA(nullptr, name, sizeof name));
    EXPECT_STREQ("C:\\Tools\\Cascato.exe", name);
    std::memset(name, 0x7F, sizeof name);
    // Truncation: seven characters and a NUL fill the 8 bytes, and the return value equals the
    // size given. A complete name returns its length, which is less than the size, as with 20 of
    // 32 above.
    EXPECT_EQ(8u, GetModuleFileNameA(GetModuleHandleA(nullptr), name, 8));
    EXPECT_STREQ("C:\\Tool", name);
    EXPECT_EQ(122u, GetLastError());
    EXPECT_EQ(0x7F, name[8]);

    // SetErrorMode returns the mode that was in force before the call, so the first call gives 0
    // and the second gives the value set by the first.
    EXPECT_EQ(0u, SetErrorMode(0x8001));
    EXPECT_EQ(0x8001u, SetErrorMode(0x8001));
    EXPECT_EQ(0x8001u, standin::ErrorMode());
    try {
        ExitProcess(7);
        FAIL() << "ExitProcess returned";
    } catch (const standin::ProcessExit& exit) {
        EXPECT_EQ(7u, exit.code);
    }
}

// ---- File system -----------------------------------------------------------------------------------

class FileSystemTest : public StandinSystemTest {
   protected:
    // The base reset comes first, as it would otherwise wipe the entries added here. The order of
    // the additions matters too: the search tests expect entries in creation order, both inside
    // C:\Data and in the root, where Data, Locked and Tools follow the order in which they first
    // appear. Parent folders such as C:\Data come into being with their first child.
    void SetUp() override {
        StandinSystemTest::SetUp();
        standin::AddFolder("C:\\Data\\Sub");
        standin::AddFile("C:\\Data\\a.txt", "12345");
        standin::AddFolder("C:\\Data\\\x95\x5C");  // 表: its trail byte is 0x5C
        standin::AddFile("C:\\Data\\\x95\x5C\\in.txt");
        standin::AddFolder("C:\\Locked");
        standin::AddFile("C:\\Locked\\x");
        standin::SetAccessDenied("C:\\Locked");
        standin::AddDrive('D', DRIVE_FIXED, "Backup");  // an empty root
        standin::AddDrive('E', DRIVE_CDROM, nullptr);   // no disc
        standin::AddFolder("\\\\SRV\\pub\\docs");
        standin::AddFile("C:\\Tools\\notepad.exe");
    }

    // The names a search lists, or "error N".
    static std::vector<std::string> Search(const char* pattern) {
        WIN32_FIND_DATAA data;
        // The filler makes an unterminated file name detectable, since a zeroed record would
        // supply the NUL by itself.
        std::memset(&data, 0x7F, sizeof data);
        HANDLE h = FindFirstFileA(pattern, &data);
        if (h == INVALID_HANDLE_VALUE) {
            // A failed search becomes a one-element list, so the tables can hold successes and
            // failures in the same column.
            return {"error " + std::to_string(GetLastError())};
        }
        std::vector<std::string> names;
        // FindFirstFileA already delivers the first entry, so the body must run once before
        // FindNextFileA is asked for another.
        do {
            // The search for a NUL comes before the name is turned into a string, because that
            // conversion reads on until it finds one.
            EXPECT_NE(nullptr, std::memchr(data.cFileName, 0, MAX_PATH)) << "the name is terminated";
            names.push_back(data.cFileName);
        } while (FindNextFileA(h, &data));
        // FindNextFileA returns FALSE both at the end and on a failure, and the last error tells
        // them apart. It is read before FindClose, which could change it.
        EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
        EXPECT_TRUE(FindClose(h));
        return names;
    }
};

TEST_F(FileSystemTest, SearchesListEntriesOrFailWithTheDocumentedErrors) {
    using V = std::vector<std::string>;
    struct Row {
        const char* name;
        const char* pattern;
        V expected;
    };
    // The error tells how far the lookup got. "D:\*" gives 2 because the drive exists but its root
    // has no entries and no dots to list, while "Q:\*" gives 3 because there is no drive. A file
    // used as a folder also counts as a missing path and gives 3.
    const Row rows[] = {
        {"a folder: dots first, then creation order", "C:\\Data\\*", {".", "..", "Sub", "a.txt", "\x95\x5C"}},
        {"a drive root has no dots", "C:\\*", {"Data", "Locked", "Tools"}},
        {"lookup ignores case", "c:\\dATA\\*.TXT", {"a.txt"}},
        {"*.* matches every name", "C:\\Tools\\*.*", {".", "..", "notepad.exe"}},
        {"a trail byte 0x5C is no separator", "C:\\Data\\\x95\x5C\\*", {".", "..", "in.txt"}},
        {"a share root lists dots", "\\\\SRV\\pub\\*", {".", "..", "docs"}},
        {"an empty drive root", "D:\\*", {"error 2"}},
        {"nothing matches", "C:\\Data\\*.doc", {"error 2"}},
        {"a pattern ending in a separator", "C:\\Data\\", {"error 2"}},
        {"a missing folder", "C:\\Nope\\*", {"error 3"}},
        {"a file is no folder", "C:\\Data\\a.txt\\*", {"error 3"}},
        {"a missing drive", "Q:\\*", {"error 3"}},
        {"access denied", "C:\\Locked\\*", {"error 5"}},
        {"no disc", "E:\\*", {"error 21"}},
        {"a bare server", "\\\\SRV\\*", {"error 53"}},
        {"an unknown share", "\\\\SRV\\nope\\*", {"error 53"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, Search(row.pattern));
    }
    // Successful searches were closed in Search and failed ones must not have opened anything, so
    // no handle may remain after all the rows.
    EXPECT_EQ(0, standin::OpenFindHandles());
}

TEST_F(FileSystemTest, SearchRecordsCarryAttributesAndSizes) {
    WIN32_FIND_DATAA data;
    std::memset(&data, 0x7F, sizeof data);
    // "a*" matches a.txt alone among the entries of C:\Data, which is why FindNextFileA below has
    // nothing more to give.
    HANDLE h = FindFirstFileA("C:\\Data\\a*", &data);
    // A fatal check, since the record and the handle mean nothing if the search failed.
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(1, standin::OpenFindHandles());
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), data.dwFileAttributes);
    // The size is the five bytes of "12345" stored by the fixture, split into a low and a high
    // half.
    EXPECT_EQ(5u, data.nFileSizeLow);
    EXPECT_EQ(0u, data.nFileSizeHigh);
    // An entry without a short name has an empty alternate name, not a copy of its long one.
    EXPECT_EQ('\0', data.cAlternateFileName[0]);
    EXPECT_FALSE(FindNextFileA(h, &data));
    FindClose(h);
    EXPECT_EQ(0, standin::OpenFindHandles());
    EXPECT_FALSE(FindClose(h)) << "a closed search cannot be closed again";
}

TEST_F(FileSystemTest, AttributeQueriesResolvePathsAsWin32Does) {
    const DWORD kMissing = INVALID_FILE_ATTRIBUTES;
    struct Row {
        const char* name;
        const char* path;
        DWORD attributes;
        DWORD error;
    };
    // For "C:\Data\Sub\..\a.txt. " the walk goes into Sub, back to Data, then drops the final
    // blank and dot and arrives at a.txt. The error column is read just for the rows that expect
    // failure, so the 0 in the others makes no claim about the last error.
    const Row rows[] = {
        {"drive without separator", "C:", 0x16, 0},
        {"drive root", "C:\\", 0x16, 0},
        {"folder with a trailing separator", "C:\\Data\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"folder, other case, forward slash", "c:/data/sub", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"dots walked, trailing dot and blank dropped", "C:\\Data\\Sub\\..\\a.txt. ", FILE_ATTRIBUTE_ARCHIVE, 0},
        {"double-byte folder", "C:\\Data\\\x95\x5C\\in.txt", FILE_ATTRIBUTE_ARCHIVE, 0},
        {"a relative name is found in the module's folder", "notepad.exe", FILE_ATTRIBUTE_ARCHIVE, 0},
        {"a lone separator is the current drive's root", "\\", 0x16, 0},
        {"a share folder", "\\\\srv\\PUB\\docs", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"a file with a trailing separator", "C:\\Data\\a.txt\\", kMissing, 123},
        {"a missing file", "C:\\Data\\b.txt", kMissing, ERROR_FILE_NOT_FOUND},
        {"a missing folder on the way", "C:\\Nope\\b.txt", kMissing, ERROR_PATH_NOT_FOUND},
        {"a missing drive", "Q:\\", kMissing, ERROR_PATH_NOT_FOUND},
        {"no disc", "E:\\", kMissing, ERROR_NOT_READY},
        {"a bare server", "\\\\SRV", kMissing, ERROR_BAD_NETPATH},
        {"a wildcard", "C:\\Data\\*", kMissing, 123},
        {"a quote", "C:\\Data\"", kMissing, 123},
        {"empty", "", kMissing, ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A value that no row expects is planted first, so a failing call that forgets to set the
        // last error is noticed.
        SetLastError(0xDEAD);
        EXPECT_EQ(row.attributes, GetFileAttributesA(row.path));
        if (row.attributes == kMissing) {
            EXPECT_EQ(row.error, GetLastError());
        }
    }
}

// Names made from Unicode text: spelled as WideCharToMultiByte spells them, reached by that
// spelling only when it converts back, and by their short names always.
class UnicodeNameTest : public FileSystemTest {
   protected:
    // The names are given in UTF-8 and show three outcomes in the ANSI code page: a look-alike
    // letter (cafe.txt), question marks, and a spelling that converts back to the same name. The
    // third argument for a file is its short name, where empty means none.
    void SetUp() override {
        FileSystemTest::SetUp();
        standin::AddFolder("C:\\Wide");
        standin::AddUnicodeFile("C:\\Wide", "caf\xC3\xA9.txt", "CAFE~1.TXT", "cafe");       // cafe.txt
        standin::AddUnicodeFile("C:\\Wide", "\xED\x95\x9C\xEA\xB5\xAD.txt", "", "hanguk");  // ??.txt
        standin::AddUnicodeFolder("C:\\Wide", "\xED\x95\x9C\xEA\xB8\x80", "D55C~1");        // ??
        standin::AddUnicodeFile("C:\\Wide", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "5CA8~1.TXT");  // 日本.txt
        standin::AddFile("C:\\Wide\\D55C~1\\in.txt");
    }

    // "name|short name" of every entry a search lists.
    static std::vector<std::string> Listed(const char* pattern) {
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA(pattern, &data);
        if (h == INVALID_HANDLE_VALUE) {
            return {"error " + std::to_string(GetLastError())};
        }
        std::vector<std::string> names;
        do {
            // A bar cannot occur in a Windows file name, so it separates the two names without
            // ambiguity, and a name with nothing after the bar has no short name.
            names.push_back(std::string(data.cFileName) + "|" + data.cAlternateFileName);
        } while (FindNextFileA(h, &data));
        FindClose(h);
        return names;
    }
};

TEST_F(UnicodeNameTest, SearchesGiveTheSpellingAndTheShortName) {
    using V = std::vector<std::string>;
    struct Row {
        const char* name;
        const char* pattern;
        V expected;
    };
    // The first two rows belong together: the listing shows cafe.txt, yet searching for that very
    // name finds nothing. A program that feeds listed names back into a search must use the short
    // name for such an entry.
    const Row rows[] = {
        {"every entry",
         "C:\\Wide\\*",
         {".|", "..|", "cafe.txt|CAFE~1.TXT", "??.txt|", "??|D55C~1", "\x93\xFA\x96\x7B.txt|5CA8~1.TXT"}},
        {"a best-fit spelling finds nothing", "C:\\Wide\\cafe.txt", {"error 2"}},
        {"a short name finds its entry", "C:\\Wide\\cafe~1.txt", {"cafe.txt|CAFE~1.TXT"}},
        {"a spelling that leads back finds its entry",
         "C:\\Wide\\\x93\xFA\x96\x7B.txt",
         {"\x93\xFA\x96\x7B.txt|5CA8~1.TXT"}},
        {"a folder through its short name", "C:\\Wide\\D55C~1\\*", {".|", "..|", "in.txt|"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, Listed(row.pattern));
    }
    // The spelling function gives the look-alike text as well, so tests can work out what a search
    // will show without performing one.
    EXPECT_EQ("cafe.txt", standin::AnsiSpelling("caf\xC3\xA9.txt"));
}

TEST_F(UnicodeNameTest, PathsReachAnEntryByAUsableSpellingOnly) {
    struct Row {
        const char* name;
        const char* path;
        DWORD attributes;
        DWORD error;
        std::string contents;
    };
    // Empty contents stand for an empty file as well as for one that cannot be reached, so it is
    // the attributes column that separates the two. A '?' gives error 123, not "file not found",
    // because the name is refused before any lookup by spelling.
    const Row rows[] = {
        {"the best-fit spelling", "C:\\Wide\\cafe.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND, ""},
        {"its short name", "C:\\Wide\\CAFE~1.TXT", FILE_ATTRIBUTE_ARCHIVE, 0, "cafe"},
        {"its short name in another case", "C:\\Wide\\cafe~1.txt", FILE_ATTRIBUTE_ARCHIVE, 0, "cafe"},
        {"a spelling with '?'", "C:\\Wide\\??.txt", INVALID_FILE_ATTRIBUTES, 123, ""},
        {"a folder's short name on the way", "C:\\Wide\\D55C~1\\in.txt", FILE_ATTRIBUTE_ARCHIVE, 0, ""},
        {"a spelling that leads back", "C:\\Wide\\\x93\xFA\x96\x7B.txt", FILE_ATTRIBUTE_ARCHIVE, 0, ""},
        {"that entry's short name", "C:\\Wide\\5CA8~1.TXT", FILE_ATTRIBUTE_ARCHIVE, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0);
        EXPECT_EQ(row.attributes, GetFileAttributesA(row.path));
        if (row.attributes == INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(row.error, GetLastError());
        }
        // The contents helper has to follow the same path rules as the API: "cafe" comes back
        // through the short name but not through the look-alike spelling.
        EXPECT_EQ(row.contents, standin::FileContents(row.path));
    }
    // A plain file of the look-alike's spelling is another entry, reached by that spelling.
    standin::AddFile("C:\\Wide\\cafe.txt", "plain");
    EXPECT_EQ("plain", standin::FileContents("C:\\Wide\\cafe.txt"));
    EXPECT_EQ("cafe", standin::FileContents("C:\\Wide\\CAFE~1.TXT"));
}

TEST_F(UnicodeNameTest, ShortPathNamesReplaceEveryComponentThatHasOne) {
    struct Row {
        const char* name;
        const char* path;
        std::string expected;
        DWORD error;
    };
    // The second row shows that parts already in 8.3 form keep the caller's letter case; they are
    // not replaced by the stored spelling. An empty expected text marks a row that must fail, and
    // just those rows have their error compared.
    const Row rows[] = {
        {"a spelling that leads back", "C:\\Wide\\\x93\xFA\x96\x7B.txt", "C:\\Wide\\5CA8~1.TXT", 0},
        {"8.3 names as written", "c:\\wide\\D55C~1\\IN.txt", "c:\\wide\\D55C~1\\IN.txt", 0},
        {"a drive root", "C:\\", "C:\\", 0},
        {"a best-fit spelling", "C:\\Wide\\cafe.txt", "", ERROR_FILE_NOT_FOUND},
        {"a spelling with '?'", "C:\\Wide\\??.txt", "", 123},
        {"a missing folder", "C:\\Nope\\x", "", ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char buffer[MAX_PATH];
        SetLastError(0);
        // On success the returned length leaves out the terminator, unlike the size returned
        // further down for a buffer that is too small.
        DWORD length = GetShortPathNameA(row.path, buffer, sizeof buffer);
        if (row.expected.empty()) {
            EXPECT_EQ(0u, length);
            EXPECT_EQ(row.error, GetLastError());
        } else {
            EXPECT_EQ(row.expected.size(), length);
            EXPECT_EQ(row.expected, std::string(buffer));
        }
    }
    // Too small a buffer: the size needed with the terminator, and the buffer untouched.
    char small[5] = "~~~~";
    // The short path has 18 bytes, so the call asks for 19. A caller can tell this from success
    // because the result is larger than the size it passed in.
    EXPECT_EQ(std::strlen("C:\\Wide\\5CA8~1.TXT") + 1, GetShortPathNameA("C:\\Wide\\\x93\xFA\x96\x7B.txt", small, 5));
    EXPECT_STREQ("~~~~", small);
}

TEST_F(UnicodeNameTest, ShortNamesMustBe83AndUniqueInTheirFolder) {
    // The three calls break one rule each: a base name of more than eight characters, an extension
    // of more than three, and a short name already used in the folder, where CAFE~1.TXT and
    // cafe~1.txt count as the same.
    EXPECT_THROW(standin::AddUnicodeFile("C:\\Wide", "x\xC3\xA9", "TOOLONGNAME.TXT"), std::invalid_argument);
    EXPECT_THROW(standin::AddUnicodeFile("C:\\Wide", "x\xC3\xA9", "A.LONG"), std::invalid_argument);
    EXPECT_THROW(standin::AddUnicodeFile("C:\\Wide", "x\xC3\xA9", "cafe~1.txt"), std::invalid_argument);
    EXPECT_THROW(standin::AddUnicodeFile("C:\\Wide", "caf\xC3\xA9.txt", "OTHER~1.TXT"), std::invalid_argument)
        << "the same name twice";
    // 0xC3 announces a two-byte sequence, but the string ends there.
    EXPECT_THROW(standin::AddUnicodeFile("C:\\Wide", "\xC3", ""), std::invalid_argument) << "broken UTF-8";
    // A short name can also be given to an ordinary file afterwards, and an empty one takes it
    // away again. The last check depends on the contents helper returning an empty text for a path
    // that leads nowhere.
    standin::SetShortName("C:\\Data\\a.txt", "A~1.TXT");
    EXPECT_EQ("12345", standin::FileContents("C:\\Data\\A~1.TXT"));
    standin::SetShortName("C:\\Data\\a.txt", "");
    EXPECT_EQ("", standin::FileContents("C:\\Data\\A~1.TXT"));
}

TEST_F(FileSystemTest, PathsOfMaxPathBytesFailUnlessLongPathsAreAllowed) {
    // The length is 3 + 200 + 1 + 60 = 264 bytes, above MAX_PATH, while both components stay below
    // the limit for a single name. What is tested is therefore the length of the whole path.
    // Setting up such a folder is allowed even while the API calls refuse it.
    std::string folder = "C:\\" + std::string(200, 'a') + "\\" + std::string(60, 'b');  // 264 bytes
    standin::AddFolder(folder.c_str());
    standin::AddFile((folder + "\\x").c_str());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
    EXPECT_EQ(206u, GetLastError());
    EXPECT_EQ((std::vector<std::string>{"error 206"}), Search((folder + "\\*").c_str()));
    standin::AllowLongPaths(true);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA(folder.c_str()));
    EXPECT_EQ((std::vector<std::string>{".", "..", "x"}), Search((folder + "\\*").c_str()));
    // The limit on a single component stays in force with long paths allowed: 256 characters are
    // refused. The next line shows that characters are counted, not bytes, as 510 bytes forming
    // 255 characters are accepted. There the absence of an exception is the check.
    EXPECT_THROW(standin::AddFolder(("C:\\" + std::string(256, 'n')).c_str()), std::invalid_argument);
    standin::AddFolder(("C:\\" + std::string(2 * 255, '\x88')).c_str());  // 255 double-byte characters
}

TEST_F(FileSystemTest, TheHookSeesEachSearchBeforeItIsMade) {
    std::vector<std::string> patterns;
    // The hook keeps a reference to the local vector, so no search may run through it once the
    // test body has ended.
    standin::OnFindFirstFile([&](const char* pattern) {
        patterns.push_back(pattern);
        standin::AddFile("C:\\Data\\Sub\\late.txt");
    });
    // The file created inside the hook is already part of this result, which proves that the hook
    // runs before the folder is read. This lets a test change the disk at the moment the program
    // starts a search.
    EXPECT_EQ((std::vector<std::string>{".", "..", "late.txt"}), Search("C:\\Data\\Sub\\*"));
    // Three entries were listed but one pattern was recorded, so the hook follows FindFirstFileA
    // and not the FindNextFileA calls.
    EXPECT_EQ((std::vector<std::string>{"C:\\Data\\Sub\\*"}), patterns);
}

TEST_F(FileSystemTest, OpenAlwaysCreatesReadsAndHonoursSharing) {
    standin::AddFile("C:\\Data\\list.txt", "line1\r\nline2");
    // OPEN_ALWAYS succeeds for an existing file and still sets a last error, so success must be
    // judged by the handle. The share mode of 0 is what makes the second open below fail, even
    // though it comes from the same process.
    HANDLE h = CreateFileA("C:\\Data\\list.txt", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(183u, GetLastError()) << "ERROR_ALREADY_EXISTS for an existing file";
    EXPECT_EQ(1, standin::OpenFileHandles());
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileA("C:\\Data\\list.txt", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError()) << "no sharing with our own handle";

    DWORD high = 0xDEAD;
    // "line1", CR, LF and "line2" make 5 + 2 + 5 = 12 bytes, so line ends are counted as stored,
    // without translation.
    EXPECT_EQ(12u, GetFileSize(h, &high));
    EXPECT_EQ(0u, high);
    char buffer[16];
    std::memset(buffer, 0x7F, sizeof buffer);
    DWORD read = 0;
    // Sixteen bytes are asked for and twelve exist. The call succeeds with the smaller count and
    // must leave the byte after them alone.
    EXPECT_TRUE(ReadFile(h, buffer, 16, &read, nullptr));
    EXPECT_EQ(12u, read);
    EXPECT_EQ(0, std::memcmp(buffer, "line1\r\nline2", 12));
    EXPECT_EQ(0x7F, buffer[12]);
    // At the end of the file ReadFile still returns TRUE, and the count of 0 is the sign of the
    // end. A loop that tested just the return value would not stop.
    EXPECT_TRUE(ReadFile(h, buffer, 16, &read, nullptr));
    EXPECT_EQ(0u, read) << "at the end";
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(0, standin::OpenFileHandles());

    // A missing file is created empty; a short read delivers fewer bytes than the size.
    h = CreateFileA("C:\\Tools\\CascaVF.TXT", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // A last error of 0 tells a newly created file from one that was already there, which gave 183
    // above.
    EXPECT_EQ(0u, GetLastError());
    EXPECT_TRUE(standin::Exists("C:\\Tools\\cascavf.txt"));
    CloseHandle(h);
    // Makes a read deliver 4 bytes although 12 are asked for and present, so that tests can
    // exercise callers that take the file size for the number of bytes read.
    standin::SetShortRead("C:\\Data\\list.txt", 4);
    h = CreateFileA("C:\\Data\\list.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(ReadFile(h, buffer, 12, &read, nullptr));
    EXPECT_EQ(4u, read);
    CloseHandle(h);
}

TEST_F(FileSystemTest, OpeningFailsWithTheDocumentedErrors) {
    standin::AddFolder("C:\\ReadOnly");
    standin::SetReadOnlyFolder("C:\\ReadOnly");
    standin::AddFile("C:\\Data\\held.txt");
    standin::SetFileHeldOpen("C:\\Data\\held.txt");
    struct Row {
        const char* name;
        const char* path;
        DWORD disposition;
        DWORD error;
    };
    // The first row needs a file that does not exist yet, as it is the creation that is refused.
    // OPEN_EXISTING appears just in the last row, because there OPEN_ALWAYS would create the file
    // instead of failing.
    const Row rows[] = {
        {"cannot be created in a read-only folder", "C:\\ReadOnly\\x.txt", OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {"held open by another program", "C:\\Data\\held.txt", OPEN_ALWAYS, ERROR_SHARING_VIOLATION},
        {"a folder", "C:\\Data", OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {"a missing folder", "C:\\Nope\\x.txt", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"no disc", "E:\\x.txt", OPEN_ALWAYS, ERROR_NOT_READY},
        {"missing, open existing", "C:\\Data\\none.txt", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(row.path, GENERIC_READ, 0, nullptr, row.disposition, 0, nullptr));
        EXPECT_EQ(row.error, GetLastError());
    }
    // A refused creation must not leave an empty file behind.
    EXPECT_FALSE(standin::Exists("C:\\ReadOnly\\x.txt"));
    EXPECT_EQ(0, standin::OpenFileHandles());
}

TEST_F(FileSystemTest, DriveTypesAndVolumeLabels) {
    standin::AddDrive('A', DRIVE_REMOVABLE, "");
    standin::AddDrive('Z', DRIVE_UNKNOWN, "odd");
    struct Row {
        const char* name;
        const char* root;
        UINT type;
        BOOL readable;
        const char* label;
    };
    // The type and the readability of a drive are separate answers: E: is still a CD-ROM drive
    // when no disc is in it, but its volume query fails. "C:\Data\" is an existing folder and yet
    // no root, so it gets the same answer as a missing drive. A null label marks rows where there
    // is none to compare.
    const Row rows[] = {
        {"implicit fixed drive", "C:\\", DRIVE_FIXED, TRUE, ""},
        {"labelled drive", "D:\\", DRIVE_FIXED, TRUE, "Backup"},
        {"no disc", "E:\\", DRIVE_CDROM, FALSE, nullptr},
        {"removable", "A:\\", DRIVE_REMOVABLE, TRUE, ""},
        {"unknown type", "Z:\\", DRIVE_UNKNOWN, TRUE, "odd"},
        {"no such drive", "Q:\\", DRIVE_NO_ROOT_DIR, FALSE, nullptr},
        {"not a root", "C:\\Data\\", DRIVE_NO_ROOT_DIR, FALSE, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.type, GetDriveTypeA(row.root));
        char label[60];
        // Because of the filler, an empty label must really be written as a NUL; an untouched
        // buffer would fail the comparison.
        std::memset(label, 0x7F, sizeof label);
        EXPECT_EQ(row.readable,
                  GetVolumeInformationA(row.root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
        if (row.label != nullptr) {
            EXPECT_STREQ(row.label, label);
        }
    }
    // "Backup" needs seven bytes with its terminator, so four are too few, and the call fails
    // instead of cutting the label short.
    char small[4];
    EXPECT_FALSE(GetVolumeInformationA("D:\\", small, sizeof small, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(24u, GetLastError()) << "ERROR_BAD_LENGTH for a buffer too small for the label";
}

// ---- Global memory and clipboard -------------------------------------------------------------------

TEST_F(StandinSystemTest, GlobalBlocksLockCountAndFailOnRequest) {
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_NE(nullptr, fixed);
    EXPECT_EQ(fixed, GlobalLock(fixed)) << "a fixed block's handle is its address";
    // The lock count of this block goes to 2 and back to 0 below. Its handle differs from its
    // address, so code that uses the handle as a pointer without locking does not work by luck.
    HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    char* bytes = static_cast<char*>(GlobalLock(moveable));
    ASSERT_NE(nullptr, bytes);
    EXPECT_NE(static_cast<void*>(bytes), moveable);
    // The last of the four bytes is read, so the zero fill must reach the end of the block.
    EXPECT_EQ(0, bytes[3]);
    EXPECT_EQ(bytes, GlobalLock(moveable));
    EXPECT_TRUE(GlobalUnlock(moveable)) << "still locked once";
    // FALSE from GlobalUnlock has two meanings. With NO_ERROR as the last error, it says that the
    // count reached zero and the block is now unlocked, not that the call failed.
    EXPECT_FALSE(GlobalUnlock(moveable));
    EXPECT_EQ(static_cast<DWORD>(NO_ERROR), GetLastError());
    EXPECT_EQ(2, standin::LiveGlobalBlocks());
    // GlobalFree returns null on success and the handle on failure, the reverse of what one might
    // read into the value.
    EXPECT_EQ(nullptr, GlobalFree(fixed));
    EXPECT_EQ(nullptr, GlobalFree(moveable));
    EXPECT_EQ(0, standin::LiveGlobalBlocks());
    EXPECT_THROW(GlobalFree(moveable), std::logic_error) << "a second free is caught";

    // The argument is the number of allocations that still succeed: with 1, the first block is
    // granted and the second refused.
    standin::FailGlobalAllocAfter(1);
    HGLOBAL first = GlobalAlloc(GMEM_FIXED, 1);
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(nullptr, GlobalAlloc(GMEM_FIXED, 1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
    GlobalFree(first);
}

TEST_F(StandinSystemTest, TheClipboardTakesAMovableBlock) {
    standin::SetClipboardText("before");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    // The five bytes are "C:\a" and the explicit NUL. The block has six, so the clipboard text
    // must end at the terminator and not at the end of the block.
    std::memcpy(GlobalLock(block), "C:\\a\0", 5);
    GlobalUnlock(block);

    // A refusal leaves the block with the caller, which is why the same block can be offered again
    // once the clipboard is open.
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, block)) << "the clipboard is not open";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(OpenClipboard(nullptr)) << "opened again by the program holding it, as under Wine 8";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ("", standin::ClipboardText());
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 2);
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, fixed)) << "a fixed block is refused";
    GlobalFree(fixed);
    // Returning the handle means that the clipboard has taken the block. From here on the caller
    // must not free it, as the exception further down shows.
    EXPECT_EQ(block, SetClipboardData(CF_TEXT, block));
    // One close is enough although the clipboard was opened twice, so the opens are not counted.
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ("C:\\a", standin::ClipboardText());
    EXPECT_EQ(0, standin::LiveGlobalBlocks()) << "the clipboard owns the block";
    EXPECT_THROW(GlobalFree(block), std::logic_error);

    standin::FailOpenClipboard(true);
    EXPECT_FALSE(OpenClipboard(nullptr));
    standin::FailOpenClipboard(false);
    standin::FailSetClipboardData(true);
    HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 2);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, other));
    CloseClipboard();
    // The clipboard was not emptied this time, so after the refused block it still holds the
    // earlier text.
    EXPECT_EQ("C:\\a", standin::ClipboardText());
    EXPECT_EQ(1, standin::LiveGlobalBlocks()) << "a refused block stays the caller's";
    GlobalFree(other);

    // A text without its terminator shows as such.
    standin::FailSetClipboardData(false);
    // The block is exactly as long as its two letters, leaving no room for a NUL. The marker in
    // the reported text turns this mistake into an ordinary comparison failure instead of a read
    // past the block.
    HGLOBAL unterminated = GlobalAlloc(GMEM_MOVEABLE, 2);
    std::memcpy(GlobalLock(unterminated), "ab", 2);
    GlobalUnlock(unterminated);
    OpenClipboard(nullptr);
    SetClipboardData(CF_TEXT, unterminated);
    CloseClipboard();
    EXPECT_EQ("ab<no terminator>", standin::ClipboardText());
}

// ---- Shell and message boxes -------------------------------------------------------------------------

TEST_F(StandinSystemTest, LaunchesAreRecordedAndStartWindows) {
    // A full path is started only when it names something.
    for (const char* file : {"C:\\Data\\x.ABC", "C:\\Data\\a.txt", "C:\\Data\\y.abc"}) {
        standin::AddFile(file, "");
    }
    // Moves the clock off its starting value so that the time stamped on the launch can be
    // checked.
    standin::AdvanceClock(500);
    HINSTANCE r = ShellExecuteA(nullptr, nullptr, "EXPLORER", "/SELECT,C:\\a", nullptr, SW_SHOWNORMAL);
    // ShellExecuteA reports success by a value above 32, and smaller values are error codes, so
    // the result is not a handle to be used.
    EXPECT_GT(reinterpret_cast<intptr_t>(r), 32);
    ASSERT_EQ(1u, standin::Launches().size());
    // All checks on this record are made before the next launch, since a growing list may move its
    // elements. The record named "started" below is treated in the same way.
    const standin::Launch& l = standin::Launches()[0];
    EXPECT_EQ("ShellExecuteA", l.function);
    // A null verb is recorded as an empty text.
    EXPECT_EQ("", l.verb);
    EXPECT_EQ("EXPLORER", l.file);
    EXPECT_EQ("/SELECT,C:\\a", l.parameters);
    EXPECT_EQ(SW_SHOWNORMAL, l.show);
    EXPECT_EQ(500u, l.at);
    EXPECT_TRUE(l.started);
    EXPECT_EQ(l.window, GetForegroundWindow());
    EXPECT_EQ(l.window, FindWindowA("CabinetWClass", nullptr));

    // The ending is given in lower case and must also catch "x.ABC" below, so letter case is
    // ignored.
    standin::FailLaunchesOf(".abc");
    // Windows of later launches do not come to the front and turn visible 300 ms after the start.
    // The clock is not advanced in this test, so the window checked below must still be hidden.
    standin::SetLaunchWindow(false, 300);
    SHELLEXECUTEINFOA info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = 60;
    info.fMask = 0x740;
    info.lpVerb = "open";
    info.lpFile = "C:\\Data\\x.ABC";
    info.lpDirectory = "C:\\Data";
    info.nShow = SW_SHOWNORMAL;
    EXPECT_FALSE(ShellExecuteExA(&info));
    EXPECT_EQ(31, reinterpret_cast<intptr_t>(info.hInstApp));
    EXPECT_EQ(nullptr, info.hProcess);
    EXPECT_TRUE(standin::MessageBoxes().empty()) << "SEE_MASK_FLAG_NO_UI keeps the shell silent";

    info.lpFile = "C:\\Data\\a.txt";
    EXPECT_TRUE(ShellExecuteExA(&info));
    // With this mask a successful start hands out a process handle, which belongs to the caller.
    // The count of open handles lets tests catch a program that forgets to close it.
    EXPECT_NE(nullptr, info.hProcess);
    EXPECT_EQ(1, standin::OpenProcessHandles());
    EXPECT_TRUE(CloseHandle(info.hProcess));
    const standin::Launch& started = standin::Launches().back();
    EXPECT_EQ("open", started.verb);
    EXPECT_EQ("C:\\Data", started.directory);
    EXPECT_EQ(0x740u, started.mask);
    EXPECT_FALSE(IsWindowVisible(started.window)) << "visible 300 ms later";
    EXPECT_NE(started.window, GetForegroundWindow());

    // Clearing the mask is the relevant change here: the launch fails as x.ABC did, but now a
    // message box appears.
    info.fMask = 0;
    info.lpFile = "C:\\Data\\y.abc";
    EXPECT_FALSE(ShellExecuteExA(&info));
    ASSERT_EQ(1u, standin::MessageBoxes().size()) << "without SEE_MASK_FLAG_NO_UI the shell shows its box";
    // EXPLORER, x.ABC, a.txt and y.abc make four, so failed launches are recorded too, and tests
    // must look at the started flag to tell them apart.
    EXPECT_EQ(4u, standin::Launches().size());

    info.lpFile = "C:\\Data\\missing.txt";
    EXPECT_FALSE(ShellExecuteExA(&info));
    EXPECT_EQ(2, reinterpret_cast<intptr_t>(info.hInstApp)) << "SE_ERR_FNF";
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(standin::Launches().back().started);

    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "text", " Cascato 2.262", 0x11030));
    // The shell's own box from the failed launch is already in the list, so the box just shown is
    // the last one.
    EXPECT_EQ(" Cascato 2.262", standin::MessageBoxes().back().caption);
    EXPECT_EQ(0x11030u, standin::MessageBoxes().back().type);
}

// ---- Network -----------------------------------------------------------------------------------------

class NetworkTest : public StandinSystemTest {
   protected:
    // One entry per call into a 320-byte buffer; the names, or "more data N" / "error N".
    static std::vector<std::string> Enumerate(DWORD scope, const char* container) {
        NETRESOURCEA record;
        std::memset(&record, 0, sizeof record);
        // The record's field is a pointer to non-const char, hence the cast. The other fields stay
        // zero, so the container is identified by its name alone.
        record.lpRemoteName = const_cast<char*>(container);
        HANDLE h = nullptr;
        DWORD r = WNetOpenEnumA(scope, RESOURCETYPE_DISK, 0, container ? &record : nullptr, &h);
        if (r != NO_ERROR) {
            return {"error " + std::to_string(r)};
        }
        std::vector<std::string> names;
        // 320 bytes are offered to the call and the 16 after them serve as a guard area. The
        // alignment is there because the buffer receives a record that contains pointers.
        alignas(8) char buffer[336];
        for (;;) {
            std::memset(buffer, 0x7F, sizeof buffer);
            // Both values are read and written by the call, so they must be set again on each
            // turn. Otherwise the next call would work with the results of the last one.
            DWORD count = 1, size = 320;
            r = WNetEnumResourceA(h, &count, buffer, &size);
            EXPECT_EQ(0x7F, buffer[320]) << "nothing written past the given size";
            // The call has put the size it needs into the variable. The loop stops here, so
            // entries behind the oversized one are not listed.
            if (r == ERROR_MORE_DATA) {
                names.push_back("more data " + std::to_string(size));
                break;
            }
            if (r != NO_ERROR) {
                EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), r);
                break;
            }
            EXPECT_EQ(1u, count);
            NETRESOURCEA got;
            std::memcpy(&got, buffer, sizeof got);
            // The name is copied into a string at once, because the record points to text in the
            // buffer, which the next turn overwrites.
            names.push_back(got.lpRemoteName ? got.lpRemoteName : "(none)");
        }
        // Neither reaching the end nor a lack of room closes the enumeration, so one must still be
        // open here. A failed open returned earlier and has nothing to close.
        EXPECT_EQ(1, standin::OpenEnumerations());
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), WNetCloseEnum(h));
        return names;
    }
};

TEST_F(NetworkTest, ContextListsServersAndAContainerItsShares) {
    standin::AddServer("\\\\BETA");
    standin::AddServer("\\\\ALPHA");
    standin::AddShare("\\\\BETA", "\\\\BETA\\pub");
    standin::AddUnnamedEntry("\\\\BETA");
    standin::AddShare("\\\\BETA", "\\\\BETA\\home");
    standin::AddOversizedEntry("\\\\BETA");
    standin::AddShare("\\\\BETA", "\\\\BETA\\after");
    using V = std::vector<std::string>;
    // The servers come in the order in which they were added, not alphabetically.
    EXPECT_EQ((V{"\\\\BETA", "\\\\ALPHA"}), Enumerate(RESOURCE_CONTEXT, nullptr));
    // The record is followed by three strings of 6, 300 and 26 bytes, each with its NUL. These
    // alone come to 335 bytes, more than the 320 offered, so the entry cannot fit whatever the
    // size of the record itself.
    const std::string oversizedNeeds = std::to_string(sizeof(NETRESOURCEA) + 6 + 1 + 300 + 1 + 26 + 1);
    // The container is given in lower case and still finds BETA. The list ends at the oversized
    // entry, so "after", added behind it, does not show.
    EXPECT_EQ((V{"\\\\BETA\\pub", "(none)", "\\\\BETA\\home", "more data " + oversizedNeeds}),
              Enumerate(RESOURCE_GLOBALNET, "\\\\beta"));
    EXPECT_EQ((V{"error " + std::to_string(ERROR_BAD_NETPATH)}), Enumerate(RESOURCE_GLOBALNET, "\\\\NOWHERE"));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA("\\\\BETA\\pub"))
        << "a share is a folder";
    EXPECT_EQ(0, standin::OpenEnumerations());

    standin::SetNetworkAvailable(false);
    EXPECT_EQ((V{"error " + std::to_string(ERROR_NO_NETWORK)}), Enumerate(RESOURCE_CONTEXT, nullptr));
}

// What WNetOpenEnumA refuses and what each scope, record and type lists. The whole network starts
// at its provider, not at the servers; the type keeps printer shares out of a disk listing.
TEST_F(NetworkTest, ScopeRecordAndTypeAsWindowsDocuments) {
    constexpr DWORD RESOURCETYPE_PRINT = 2;  // the program never asks for printers
    standin::AddServer("\\\\SRV");
    standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
    standin::AddShare("\\\\SRV", "\\\\SRV\\laser", RESOURCETYPE_PRINT);
    struct Row {
        const char* name;
        DWORD scope, type;
        const char* container;            // the record's remote name; null: no record
        std::vector<std::string> listed;  // or {"error N"}
    };
    auto error = [](DWORD e) { return std::vector<std::string>{"error " + std::to_string(e)}; };
    // The rows walk down the tree: whole network, provider, workgroup, server, shares. The context
    // is a shortcut that starts at the servers. The printer share turns up under the print and any
    // types but not under disk, and an empty list is a successful enumeration without entries.
    const Row rows[] = {
        {"the context", RESOURCE_CONTEXT, RESOURCETYPE_DISK, nullptr, {"\\\\SRV"}},
        {"the context takes no record", RESOURCE_CONTEXT, RESOURCETYPE_DISK, "\\\\SRV", error(ERROR_INVALID_PARAMETER)},
        {"the whole network: its provider",
         RESOURCE_GLOBALNET,
         RESOURCETYPE_DISK,
         nullptr,
         {"Microsoft Windows Network"}},
        {"the provider: its workgroup",
         RESOURCE_GLOBALNET,
         RESOURCETYPE_DISK,
         "Microsoft Windows Network",
         {"WORKGROUP"}},
        {"the workgroup: its servers", RESOURCE_GLOBALNET, RESOURCETYPE_DISK, "WORKGROUP", {"\\\\SRV"}},
        {"a server's disk shares", RESOURCE_GLOBALNET, RESOURCETYPE_DISK, "\\\\SRV", {"\\\\SRV\\pub"}},
        {"a server's printer shares", RESOURCE_GLOBALNET, RESOURCETYPE_PRINT, "\\\\SRV", {"\\\\SRV\\laser"}},
        {"a server's shares of any type",
         RESOURCE_GLOBALNET,
         RESOURCETYPE_ANY,
         "\\\\SRV",
         {"\\\\SRV\\pub", "\\\\SRV\\laser"}},
        {"a share is no container", RESOURCE_GLOBALNET, RESOURCETYPE_DISK, "\\\\SRV\\pub", error(1207)},
        {"an unknown type bit", RESOURCE_CONTEXT, 8, nullptr, error(ERROR_INVALID_PARAMETER)},
        {"an unknown scope", 9, RESOURCETYPE_DISK, nullptr, error(ERROR_INVALID_PARAMETER)},
        {"connected: nothing", RESOURCE_CONNECTED, RESOURCETYPE_DISK, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NETRESOURCEA record;
        std::memset(&record, 0, sizeof record);
        record.lpRemoteName = const_cast<char*>(row.container);
        // A non-null value is planted so that a failed call must clear it itself for the check
        // below to hold.
        HANDLE h = reinterpret_cast<HANDLE>(0x1234);
        DWORD r = WNetOpenEnumA(row.scope, row.type, 0, row.container ? &record : nullptr, &h);
        std::vector<std::string> listed;
        if (r != NO_ERROR) {
            EXPECT_EQ(nullptr, h) << "a failed call leaves no handle";
            listed = error(r);
        } else {
            alignas(8) char buffer[320];
            DWORD count = 1, size = sizeof buffer;
            // Any result other than NO_ERROR ends the loop, so an error partway would appear as a
            // list that is too short.
            while (WNetEnumResourceA(h, &count, buffer, &size) == NO_ERROR) {
                NETRESOURCEA got;
                std::memcpy(&got, buffer, sizeof got);
                listed.push_back(got.lpRemoteName);
                count = 1;
                size = sizeof buffer;
            }
            WNetCloseEnum(h);
        }
        EXPECT_EQ(row.listed, listed);
        // Refused calls are logged as well, so the last log entry belongs to this row whether or
        // not the open succeeded.
        const standin::NetworkOpen& logged = standin::NetworkOpens().back();
        EXPECT_EQ(row.scope, logged.scope);
        EXPECT_EQ(row.type, logged.type);
        EXPECT_EQ(row.container != nullptr, logged.record);
        EXPECT_EQ(row.container ? row.container : "", logged.remoteName);
        EXPECT_EQ(r, logged.result);
    }
    EXPECT_EQ(0, standin::OpenEnumerations());
    EXPECT_EQ(487u, WNetOpenEnumA(RESOURCE_CONTEXT, RESOURCETYPE_DISK, 0, nullptr, nullptr)) << "no handle pointer";
    standin::SetNetworkAvailable(false);
    HANDLE h = nullptr;
    // Scope 9 and type 8 are each refused as invalid parameters in the table above. Here the
    // missing network wins, which fixes the order of the checks.
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_NETWORK), WNetOpenEnumA(9, 8, 0, nullptr, &h))
        << "no network, whatever the arguments";
}

// ---- Dialog 130 ----------------------------------------------------------------------------------------

// A dialog procedure of the kind the program has: fills the box at WM_INITDIALOG, returns its text
// on OK, pastes with Shift, and reports the Ctrl state it saw.
struct ProcedureLog {
    HWND initFocus = nullptr;
    HWND combo = nullptr;
    // Has no defined content until OK without Shift has been pressed, when the procedure fills it
    // and copies the text.
    char result[8];
    std::vector<bool> ctrlSeen;
    std::vector<UINT> otherCommands;
};
// A dialog procedure is a plain function without access to the fixture, so it finds its log
// through this pointer. It must be set before TestDialogProc runs, as the procedure does not check
// for null.
ProcedureLog* procedureLog = nullptr;

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ProcedureLog& log = *procedureLog;
    if (message == WM_INITDIALOG) {
        // For WM_INITDIALOG, wParam names the control that will get the focus, and returning TRUE
        // below accepts that choice.
        log.initFocus = reinterpret_cast<HWND>(wParam);
        log.combo = GetDlgItem(dialog, 1002);
        SendMessageA(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(" Title"));
        SendMessageA(log.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("notepad"));
        SendMessageA(log.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("cmd;/c"));
        // Must follow the two additions, since there has to be an entry 0 to select. The selection
        // puts "notepad" into the box.
        SendMessageA(log.combo, CB_SETCURSEL, 0, 0);
        // The label arrives as the pointer that the caller of DialogBoxParamA passed through, so
        // it has to stay valid while the dialog starts.
        SetDlgItemTextA(dialog, 1001, reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    // The whole of wParam is compared, not just its low word. Notifications from the command box
    // carry a code in the high word, so they land in the last branch and are logged there.
    if (wParam == IDOK) {
        bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        // Recorded before the Shift branch, so each press of OK adds one entry, including those
        // that paste and leave the dialog open.
        log.ctrlSeen.push_back((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0);
        if (shift) {
            // The paste is posted, not sent, so it takes effect after this procedure has returned.
            // The dialog stays open for the next step of the script.
            PostMessageA(log.combo, WM_PASTE, 0, 0);
            return FALSE;
        }
        std::memset(log.result, 0x7F, sizeof log.result);
        // A size of 6 allows five bytes and the NUL, which leaves two bytes of the array with the
        // filler to reveal an overrun.
        SendMessageA(log.combo, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(log.result));
        EndDialog(dialog, 77);
    } else if (wParam == IDCANCEL) {
        EndDialog(dialog, 0);
    } else {
        log.otherCommands.push_back(static_cast<UINT>(wParam));
    }
    return FALSE;
}

class DialogTest : public StandinSystemTest {
   protected:
    void SetUp() override {
        StandinSystemTest::SetUp();
        procedureLog = &log;
    }
    void TearDown() override {
        procedureLog = nullptr;
        StandinSystemTest::TearDown();
    }
    // The default label contains '&', which a normal static control would turn into an underline
    // for the next letter.
    INT_PTR Show(const char* label = "C:\\A&B") {
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(130), nullptr, TestDialogProc,
                               reinterpret_cast<LPARAM>(label));
    }
    ProcedureLog log;
};

TEST_F(DialogTest, TheDialogShowsWhatItsProcedureSetAndTypingReplacesTheSelection) {
    // The box starts with "notepad" selected, so "wri" replaces it, and "te" is then added at the
    // caret to give "write".
    standin::ScriptDialog({standin::Type("wri"), standin::Type("te"), standin::PressOk()});
    EXPECT_EQ(77, Show());
    ASSERT_EQ(1u, standin::Dialogs().size());
    const standin::DialogView& view = standin::Dialogs()[0];
    EXPECT_EQ(" Title", view.caption);
    EXPECT_EQ("C:\\A&B", view.label) << "SS_NOPREFIX: the & is shown";
    // The view still has the original text although the script typed over it, so it was taken
    // after WM_INITDIALOG and before the first step. The text at the end is kept separately in
    // DialogFinalBoxTexts.
    EXPECT_EQ("notepad", view.boxText);
    EXPECT_EQ((std::vector<std::string>{"notepad", "cmd;/c"}), view.listEntries);
    EXPECT_TRUE(view.boxTextSelected);
    EXPECT_EQ(log.combo, log.initFocus) << "WM_INITDIALOG names the command box";
    EXPECT_EQ(std::string("write"), std::string(log.result, 5));
    EXPECT_EQ('\0', log.result[5]) << "at most wParam - 1 bytes and a NUL";
    EXPECT_EQ(0x7F, log.result[6]);
    EXPECT_EQ((std::vector<std::string>{"write"}), standin::DialogFinalBoxTexts());
    EXPECT_FALSE(log.otherCommands.empty()) << "the box notifies its edits";
    EXPECT_EQ(0, standin::LiveWindowCount());
}

TEST_F(DialogTest, EscapeCloseBoxAndAnExhaustedScriptCancel) {
    struct Row {
        const char* name;
        std::vector<standin::DialogStep> script;
    };
    const Row rows[] = {{"escape", {standin::PressEscape()}},
                        {"close box", {standin::CloseBox()}},
                        {"script runs out", {standin::Type("x")}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::ScriptDialog(row.script);
        EXPECT_EQ(0, Show());
    }
    standin::FailDialogCreation(true);
    // A dialog that cannot be created returns -1, which differs from the 0 of a cancelled one. It
    // leaves no view, so the count stays at the three from the loop.
    EXPECT_EQ(-1, Show());
    EXPECT_EQ(3u, standin::Dialogs().size());
}

// An owner that is no window fails the call with 0, as Windows documents; a live one is recorded.
TEST_F(DialogTest, AnOwnerThatIsNoWindowFailsTheCall) {
    // Creating and destroying a window gives a handle that was once valid, a more realistic case
    // than an invented number.
    HWND gone = standin::CreateNativeWindow("Gone", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    DestroyWindow(gone);
    standin::ScriptDialog({standin::PressOk()});
    SetLastError(0);
    EXPECT_EQ(0, DialogBoxParamA(nullptr, MAKEINTRESOURCEA(130), gone, TestDialogProc, reinterpret_cast<LPARAM>("x")));
    EXPECT_EQ(1400u, GetLastError());
    EXPECT_TRUE(standin::Dialogs().empty());

    HWND owner = standin::StartExternalWindow("Owner", false, 0);
    // The script set above has a single step and was not used up by the refused call. If it had
    // been, this dialog would run out of steps and return 0 instead of 77.
    EXPECT_EQ(77,
              DialogBoxParamA(nullptr, MAKEINTRESOURCEA(130), owner, TestDialogProc, reinterpret_cast<LPARAM>("x")));
    ASSERT_EQ(1u, standin::Dialogs().size());
    EXPECT_EQ(owner, standin::Dialogs()[0].owner);
}

// Returns TRUE for WM_INITDIALOG and FALSE otherwise, and never calls EndDialog, so neither OK nor
// cancel can end the dialog.
INT_PTR CALLBACK NeverEndingProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(DialogTest, ADialogThatIgnoresEscapeIsAFaultNotAHang) {
    standin::ScriptDialog({standin::PressOk()});
    EXPECT_THROW(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(130), nullptr, NeverEndingProc, 0), std::logic_error);
    EXPECT_EQ(0, standin::LiveWindowCount()) << "its windows are gone";
}

TEST_F(DialogTest, ShiftWithOkPastesTheFirstLineAtTheCaretAndCtrlIsHeldAsAsked) {
    standin::SetClipboardText("C:\\x\r\nsecond");
    // The three steps are typing, OK with Shift, and OK with Ctrl held for 400 ms. Shift makes the
    // procedure paste and keep the dialog open, so it takes the third step to close it.
    standin::ScriptDialog({standin::Type("ab"), standin::PressOk(true), standin::PressOk(false, true, 400)});
    DWORD start = standin::Now();
    EXPECT_EQ(77, Show());
    EXPECT_EQ(300u, standin::Now() - start) << "one step every 100 ms";
    // The typed "ab" has replaced the selection and left the caret behind it, so the paste adds
    // "C:\x" there and drops the line break and "second".
    EXPECT_EQ((std::vector<std::string>{"abC:\\x"}), standin::DialogFinalBoxTexts());
    // Two presses of OK reached the procedure: the one with Shift saw Ctrl up, the last one saw it
    // down.
    EXPECT_EQ((std::vector<bool>{false, true}), log.ctrlSeen);
    EXPECT_TRUE(standin::IsKeyDown(VK_CONTROL)) << "Ctrl stays down 400 ms after the press";
    standin::AdvanceClock(400);
    EXPECT_FALSE(standin::IsKeyDown(VK_CONTROL));
}

// Probes the command box from inside WM_INITDIALOG and returns FALSE: no focus is given.
std::vector<LRESULT>* probeResults = nullptr;
INT_PTR CALLBACK ComboProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        HWND box = GetDlgItem(dialog, 1002);
        std::vector<LRESULT>& r = *probeResults;
        char text[8];
        // Adds three values per call: the length returned, the byte at that index and the byte
        // after it. For "cmd" these are 3, 0 and 0x7F, which shows a terminator and nothing
        // written behind it.
        auto getText = [&](WPARAM size) {
            std::memset(text, 0x7F, sizeof text);
            LRESULT n = SendMessageA(box, WM_GETTEXT, size, reinterpret_cast<LPARAM>(text));
            r.push_back(n);
            r.push_back(static_cast<unsigned char>(text[n]));      // the NUL (0x7F: none written)
            r.push_back(static_cast<unsigned char>(text[n + 1]));  // untouched
        };
        r.push_back(SendMessageA(box, CB_SETCURSEL, 0, 0));  // empty list
        r.push_back(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("notepad")));
        r.push_back(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("cmd")));
        r.push_back(SendMessageA(box, CB_GETCOUNT, 0, 0));
        r.push_back(SendMessageA(box, CB_SETCURSEL, 1, 0));
        getText(8);  // "cmd": 3 bytes
        // The list has the entries 0 and 1, so index 2 is out of range. Besides returning CB_ERR,
        // the call must empty the box, which the length of 0 on the next line confirms.
        r.push_back(SendMessageA(box, CB_SETCURSEL, 2, 0));
        r.push_back(SendMessageA(box, WM_GETTEXTLENGTH, 0, 0));                          // cleared
        SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\x88\xEA\x92\x69"));  // two double-byte characters
        getText(4);  // 2 bytes: the second character does not fit whole
        // With a size of 0 not even a NUL may be written, so both bytes read back are the filler.
        getText(0);  // nothing
        // Adds 1 if the label and the OK button exist and an unused number yields null.
        r.push_back(GetDlgItem(dialog, 1001) != nullptr && GetDlgItem(dialog, 1) != nullptr &&
                    GetDlgItem(dialog, 5) == nullptr);
        return FALSE;
    }
    // Escape reaches the procedure as the cancel command. The return value of 5 shows that the
    // result comes from EndDialog and is not a fixed 0 for a cancel.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 5);
    }
    return FALSE;
}

TEST_F(DialogTest, TheComboBoxAnswersItsMessages) {
    std::vector<LRESULT> results;
    probeResults = &results;
    standin::ScriptDialog({standin::PressEscape()});
    EXPECT_EQ(5, DialogBoxParamA(nullptr, MAKEINTRESOURCEA(130), nullptr, ComboProbeProc, 0));
    // The vector is local to this test, so the global pointer is cleared before it goes out of
    // scope.
    probeResults = nullptr;
    // The values follow the order of the calls: five from the list messages, three for "cmd", two
    // for the bad index, three for the cut double-byte text, three for size 0, and one for the
    // controls. A new probe must be inserted at the same place in both sequences.
    const std::vector<LRESULT> expected = {CB_ERR, 0, 1, 2, 1, 3, 0, 0x7F, CB_ERR, 0, 2, 0, 0x7F, 0, 0x7F, 0x7F, 1};
    EXPECT_EQ(expected, results);
    ASSERT_EQ(1u, standin::Dialogs().size());
    EXPECT_FALSE(standin::Dialogs()[0].boxTextSelected) << "FALSE from WM_INITDIALOG gives no focus";
}

}  // namespace
