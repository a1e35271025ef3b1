// The favourites list beside the executable: its name made from the program's own name, where its
// text ends, which texts are read as UTF-8, and which lines are paths.
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "launcher_fixture.h"
#include "sources/list_files.h"

namespace {

class ListFileTextTest : public LauncherTest {
   protected:
    HMENU menu = nullptr;

    void SetUp() override {
        LauncherTest::SetUp();
        standin::SetModuleFileName("D:\\Tools\\Launcher.exe");
        standin::AddFolder("D:\\Tools");
        standin::AddFolder("C:\\Tools");
        launcher.rowsPerColumn = 20;
        launcher.idleState = kIdlePolling;
        launcher.sourceKind = kSourceFavourites;
        menu = launcher.levelMenus[1] = CreatePopupMenu();
    }

    void TearDown() override {
        FreeListTable();
        LauncherTest::TearDown();
    }

    // The captions of the list menu built from `text` as the favourites list; none for the
    // empty-list item.
    std::vector<std::string> Captions(const std::string& text) {
        standin::AddFile("D:\\Tools\\LaunchVF.TXT", text);
        EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
        std::vector<std::string> captions;
        for (const auto& item : standin::MenuItems(menu)) {
            if (item.id != kIdInformation) {
                captions.push_back(item.text);
            }
        }
        return captions;
    }
};

// The list file's name is the program's own with the last two bytes of its base name made "VF"
// and the extension "TXT". A trail byte 0x5C in the program's name is no separator.
TEST_F(ListFileTextTest, TheNameMadeFromTheProgramsOwnHoldsItsDoubleByteCharacters) {
    struct Row {
        const char* name;
        const char* module;
        const char* expected;
    };
    const Row rows[] = {
        // 表 is 95 5C.
        {"a base name that is one double-byte character", "C:\\Tools\\\x95\x5C.exe", "C:\\Tools\\VF.TXT"},
        {"a base name ending in one", "C:\\Tools\\ab\x95\x5C.exe", "C:\\Tools\\abVF.TXT"},
        {"a base name beginning with one", "C:\\Tools\\\x95\x5Cxyz.exe", "C:\\Tools\\\x95\x5CxVF.TXT"},
        {"a folder ending in one", "C:\\\x95\x5C\\a.exe", "C:\\\x95\x5C\\aVF.TXT"},
        {"the drive's colon ends the folder part", "C:a.exe", "C:aVF.TXT"},
        {"a base name that is only its extension", "C:\\T\\.exe", "C:\\T\\VF.TXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::SetModuleFileName(row.module);
        std::memset(launcher.scratchText, '#', sizeof launcher.scratchText);
        char* end = LoadListFile(kListFavouritesFileName, nullptr);
        EXPECT_STREQ(row.expected, launcher.scratchText);
        EXPECT_EQ(launcher.scratchText + std::strlen(row.expected), end);
    }
}

// The name and its terminator must fit 260 bytes: a program name without an extension of 255
// bytes gives a list file name of 259, one of 256 bytes none at all.
TEST_F(ListFileTextTest, TheListFileNameFitsItsBufferOrIsNone) {
    for (size_t length : {255u, 256u}) {
        SCOPED_TRACE(length);
        const std::string module = "C:\\" + std::string(length - 3, 'm');
        standin::SetModuleFileName(module.c_str());
        std::memset(launcher.scratchText, '#', sizeof launcher.scratchText);
        char* end = LoadListFile(kListFavouritesFileName, nullptr);
        const std::string expected = length == 255 ? module.substr(0, 253) + "VF.TXT" : "";
        EXPECT_EQ(expected, std::string(launcher.scratchText));
        EXPECT_EQ(launcher.scratchText + expected.size(), end);
    }
}

#define BOM "\xEF\xBB\xBF"
#define U8_DATA "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"  // データ
#define SJ_DATA "\x83\x66\x81\x5B\x83\x5E"

// The text ends at a NUL that begins a line, or at a NUL after a NUL; what follows is no part of
// it, neither for the reader nor for the choice between code page 932 and UTF-8. An empty file as
// Notepad saves it in UTF-8 is the mark alone.
TEST_F(ListFileTextTest, WhereTheTextEnds) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> captions;
    };
    const std::vector<Row> rows = {
        {"only the byte-order mark", BOM, {}},
        {"the mark and a line end", BOM "\r\n", {}},
        {"the mark and a NUL", std::string(BOM "\0", 4), {}},
        // ｽ (C3 BD) is half-width katakana in code page 932 and "ý" in UTF-8; the UTF-8 Japanese text
        // after the two NULs would make the whole text UTF-8, and the caption would go.
        {"a double NUL ends the text before UTF-8 text",
         std::string("*\xC3\xBD\r\nC:\\Tools") + '\0' + '\0' + "*" U8_DATA "\n",
         {"\xC3\xBD"}},
        {"a NUL at a line's start ends it too",
         std::string("*\xC3\xBD\r\nC:\\Tools\n") + '\0' + "*" U8_DATA "\n",
         {"\xC3\xBD"}},
        // A NUL within a line only ends that line for the reader: the text goes on, and so does
        // what decides between the code pages.
        {"a NUL within a line ends no text",
         std::string("*\xC3\xBD\r\nC:\\Tools") + '\0' + "*" U8_DATA "\nC:\\Tools\n",
         {"C:\\Tools", SJ_DATA}},
        {"without the NULs the UTF-8 text decides",
         "*\xC3\xBD\r\nC:\\Tools\n*" U8_DATA "\nC:\\Tools\n",
         {"C:\\Tools", SJ_DATA}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(row.captions, Captions(row.text));
        TearDown();
    }
}

// The byte-order mark is the three bytes EF BB BF together at the start: any two of them are code
// page 932 text as it stands (half-width katakana), kept whole as the caption of the next path.
TEST_F(ListFileTextTest, OnlyTheWholeMarkIsAMark) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> captions;
    };
    const std::vector<Row> rows = {
        {"the whole mark", BOM "*x\nC:\\Tools\n", {"x"}},
        {"its last two bytes after another", "a\xBB\xBF\nC:\\Tools\n", {"a\xBB\xBF"}},
        {"its last byte after two others", "ab\xBF\nC:\\Tools\n", {"ab\xBF"}},
        {"its first byte and two others", "\xEF\x40\xBF\nC:\\Tools\n", {"\xEF\x40\xBF"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(row.captions, Captions(row.text));
        TearDown();
    }
}

// A text valid both as code page 932 and as UTF-8 is UTF-8 when, read so, it holds Japanese text:
// full-width and half-width forms (U+FF00-U+FFEF) count. Cyrillic А (D0 90) before them makes
// their bytes valid code page 932 as well. A caption that is UTF-8 but has no code in code page
// 932 goes; one read as code page 932 stays as its bytes.
TEST_F(ListFileTextTest, FullWidthAndHalfWidthFormsAreJapanese) {
    struct Row {
        const char* name;
        const char* caption;  // after "*"
        std::vector<std::string> captions;
    };
    const Row rows[] = {
        {"U+FEFF, just before the forms: code page 932", "\xD0\x90\xEF\xBB\xBF", {"\xD0\x90\xEF\xBB\xBF"}},
        {"U+FF00, the first: UTF-8 without a code", "\xD0\x90\xEF\xBC\x80", {"C:\\Tools"}},
        {"U+FF21, full-width A", "\xD0\x90\xEF\xBC\xA1", {"\x84\x40\x82\x60"}},
        {"U+FF71, half-width katakana a", "\xD0\x90\xEF\xBD\xB1", {"\x84\x40\xB1"}},
        {"U+FFE5, full-width yen", "\xD0\x90\xEF\xBF\xA5", {"\x84\x40\x81\x8F"}},
        {"U+FFEF, the last: UTF-8 without a code", "\xD0\x90\xEF\xBF\xAF", {"C:\\Tools"}},
        {"U+FFF0, just after them: code page 932", "\xD0\x90\xEF\xBF\xB0", {"\xD0\x90\xEF\xBF\xB0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(row.captions, Captions(std::string("*") + row.caption + "\nC:\\Tools\n"));
        TearDown();
    }
}

// The other ranges of Japanese text, at their edges and just beyond: kana and CJK symbols
// (U+3000-U+30FF), the unified ideographs (U+4E00-U+9FFF) and the compatibility ideographs
// (U+F900-U+FAFF). Each text here is valid UTF-8 and valid code page 932 alike.
TEST_F(ListFileTextTest, TheRangesOfJapaneseText) {
    struct Row {
        const char* name;
        const char* caption;  // after "*"
        std::vector<std::string> captions;
    };
    const Row rows[] = {
        {"U+2FFF: code page 932", "\xE2\xBF\xBF", {"\xE2\xBF\xBF"}},
        {"U+3000, the ideographic space", "\xE3\x80\x80", {"\x81\x40"}},
        {"U+30FF: UTF-8 without a code", "\xE3\x83\xBF", {"C:\\Tools"}},
        {"U+3100: code page 932", "\xE3\x84\x80", {"\xE3\x84\x80"}},
        {"U+4DFF: code page 932", "\xE4\xB7\xBF", {"\xE4\xB7\xBF"}},
        {"U+4E00, the first ideograph", "\xE4\xB8\x80", {"\x88\xEA"}},
        {"U+9FFF: UTF-8 without a code", "\xE9\xBF\xBF", {"C:\\Tools"}},
        {"U+A000: code page 932", "\xEA\x80\x80", {"\xEA\x80\x80"}},
        {"U+F8FF: code page 932", "\xD0\x90\xEF\xA3\xBF", {"\xD0\x90\xEF\xA3\xBF"}},
        {"U+F900: UTF-8 without a code", "\xD0\x90\xEF\xA4\x80", {"C:\\Tools"}},
        {"U+FAFF: UTF-8 without a code", "\xD0\x90\xEF\xAB\xBF", {"C:\\Tools"}},
        {"U+FB00: code page 932", "\xD0\x90\xEF\xAC\x80", {"\xD0\x90\xEF\xAC\x80"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(row.captions, Captions(std::string("*") + row.caption + "\nC:\\Tools\n"));
        TearDown();
    }
}

// U+F8F0-U+F8F3 stand for the bytes 0xA0 and 0xFD-0xFF, which no text a person types holds: a
// UTF-8 line with one of them is refused, never turned into those bytes.
TEST_F(ListFileTextTest, TheStandInsForSingleBytesAreRefused) {
    struct Row {
        const char* name;
        const char* caption;  // after the mark and "*"
        std::vector<std::string> captions;
    };
    const Row rows[] = {
        {"U+F8F0, for 0xA0", "\xEF\xA3\xB0", {"C:\\Tools"}},
        {"U+F8F2, for 0xFE", "\xEF\xA3\xB2", {"C:\\Tools"}},
        {"U+F8F3, for 0xFF", "\xEF\xA3\xB3", {"C:\\Tools"}},
        {"a kana beside them converts", "x\xE3\x81\x82", {"x\x82\xA0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(row.captions, Captions(std::string(BOM "*") + row.caption + "\nC:\\Tools\n"));
        TearDown();
    }
}

// A path line is longer than four bytes, a dropped CR counted. A drive root is three bytes, so its
// line is a caption for the next path, with LF or CR LF alike; a path one byte longer is a path.
TEST_F(ListFileTextTest, ALineNamingADriveRootIsNoPath) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> captions;
    };
    const std::vector<Row> rows = {
        {"a root, LF", "C:\\\nC:\\Tools\n", {"C:\\"}},
        {"a root, CR LF: four bytes with the CR", "C:\\\r\nC:\\Tools\r\n", {"C:\\"}},
        {"a network root, CR LF", "\\\\\\\r\nC:\\Tools\r\n", {"\\\\\\"}},
        {"four bytes, LF", "C:\\T\nC:\\Tools\n", {"C:\\T"}},
        // C:\T does not exist: a missing path, which takes the pending caption with it.
        {"four bytes and a CR: a path", "*x\nC:\\T\r\nC:\\Tools\r\n", {"C:\\Tools"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(row.captions, Captions(row.text));
        TearDown();
    }
}

// A path line begins with two backslashes or has ":\\" as its second and third bytes; a line with
// only one of those marks is text, the caption of the next path.
TEST_F(ListFileTextTest, APathLineIsKnownByItsFirstThreeBytes) {
    struct Row {
        const char* name;
        const char* line;
    };
    const Row rows[] = {
        {"one backslash first", "\\server"},
        {"a backslash second", "a\\server"},
        {"a colon without the backslash", "C:Tools"},
        {"a backslash third without the colon", "ab\\Tools"},
        {"the colon and backslash one byte late", "aC:\\Tools"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ((std::vector<std::string>{row.line}), Captions(std::string(row.line) + "\nC:\\Tools\n"));
        TearDown();
    }
}

}  // namespace
