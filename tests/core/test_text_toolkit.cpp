// The text and handle helpers every routine group shares: the double-byte step at each end of the
// lead-byte ranges and before the terminator, the bounded copies one byte below, at and above
// their room (also with a double-byte character across the cut and a source that never ends),
// the case fold, the suffix test on a trail byte that looks like a letter, and the guards giving
// back a search or a block on every way out.
#include <string>
#include <vector>

#include "core/handles.h"
#include "core/text.h"
#include "launcher_fixture.h"

namespace {

const std::string kKanji = "\x95\x5C";      // 表: its trail byte is 0x5C, a "\"
const std::string kKatakanaA = "\x83\x41";  // ア: its trail byte is 'A'

std::string Ascii(size_t n) { return std::string(n, 'a'); }

TEST(TextToolkitTest, ACharacterIsOneOrTwoBytesAndNeverReachesPastTheTerminator) {
    struct Row {
        const char* name;
        std::string text;
        int bytes;
    };
    const Row rows[] = {
        {"the terminator", "", 0},
        {"an ASCII letter", "A", 1},
        {"a trail byte 0x5C goes with its lead byte", kKanji, 2},
        {"a trail byte that looks like a letter", kKatakanaA, 2},
        {"a lead byte right before the terminator", "\x95", 1},
        {"0x80 is no lead byte", "\x80\x40", 1},
        {"0x81 is the first lead byte", "\x81\x40", 2},
        {"0x9F is the last of the first range", "\x9F\x40", 2},
        {"0xA0 is no lead byte", "\xA0\x40", 1},
        {"half-width katakana are single bytes", "\xB1\xB2", 1},
        {"0xDF is no lead byte", "\xDF\x40", 1},
        {"0xE0 starts the second range", "\xE0\x40", 2},
        {"0xFC ends it", "\xFC\x40", 2},
        {"0xFD is no lead byte", "\xFD\x40", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bytes after the terminator are no NUL: a step past it would land on them.
        std::string buffer = row.text + std::string(1, '\0') + "XY";
        EXPECT_EQ(row.bytes, CharBytes(buffer.c_str()));
        EXPECT_EQ(buffer.c_str() + row.bytes, NextChar(buffer.c_str()));
    }
}

TEST(TextToolkitTest, AWalkByCharactersSeesNoTrailByteAndStopsAtTheTerminator) {
    // C:\表\x and a lone lead byte at the end: the separators are at 2 and 5 only.
    std::string buffer = "C:\\" + kKanji + "\\x\x95" + std::string(1, '\0') + "\\\\";
    std::vector<int> separators;
    const char* at = buffer.c_str();
    for (; *at != '\0'; at = NextChar(at)) {
        if (*at == '\\') {
            separators.push_back(static_cast<int>(at - buffer.c_str()));
        }
    }
    EXPECT_EQ((std::vector<int>{2, 5}), separators);
    EXPECT_EQ(buffer.c_str() + 8, at) << "the walk ends on the terminator";
    EXPECT_EQ(at, NextChar(at)) << "the terminator is never stepped over";
}

TEST(TextToolkitTest, BoundedLengthCountsUpToItsBound) {
    EXPECT_EQ(0, BoundedLength("", 4));
    EXPECT_EQ(3, BoundedLength("abc", 4));
    EXPECT_EQ(4, BoundedLength("abcd", 4));
    EXPECT_EQ(4, BoundedLength("abcde", 4));
    const std::vector<char> unended(4, 'a');  // no terminator: nothing past the bound is read
    EXPECT_EQ(4, BoundedLength(unended.data(), 4));
}

// CopyText cuts, CopyWholeText refuses; both with a room of 8 bytes (7 of text) unless a row says
// otherwise.
struct CopyRow {
    const char* name;
    std::string from;
    int room;
    std::string cut;  // what CopyText leaves
    bool whole;       // whether CopyWholeText copies it
};

const std::vector<CopyRow>& CopyRows() {
    static const std::vector<CopyRow> rows = {
        {"empty", "", 8, "", true},
        {"two bytes below the room", Ascii(6), 8, Ascii(6), true},
        {"one byte below the room: fits with its terminator", Ascii(7), 8, Ascii(7), true},
        {"as long as the room", Ascii(8), 8, Ascii(7), false},
        {"one byte longer than the room", Ascii(9), 8, Ascii(7), false},
        {"a double-byte character ends at the last byte", Ascii(5) + kKanji, 8, Ascii(5) + kKanji, true},
        {"a double-byte character across the cut", Ascii(6) + kKanji, 8, Ascii(6), false},
        {"double-byte characters only", kKanji + kKanji + kKanji + kKanji, 8, kKanji + kKanji + kKanji, false},
        {"a lone lead byte at the end fits as one byte", Ascii(6) + "\x95", 8, Ascii(6) + "\x95", true},
        {"a room of one byte holds the terminator", "abc", 1, "", false},
        {"a room of one byte and an empty text", "", 1, "", true},
    };
    return rows;
}

TEST(TextToolkitTest, CopyTextCutsOnACharacterBoundaryWithinItsRoom) {
    for (const CopyRow& row : CopyRows()) {
        SCOPED_TRACE(row.name);
        std::string to(row.room + 4, '#');
        EXPECT_EQ(static_cast<int>(row.cut.size()), CopyText(&to[0], row.room, row.from.c_str()));
        EXPECT_EQ(row.cut, std::string(to.c_str()));
        EXPECT_EQ(std::string(row.room - row.cut.size() - 1 + 4, '#'), to.substr(row.cut.size() + 1))
            << "nothing written after the terminator";
    }
}

TEST(TextToolkitTest, CopyWholeTextCopiesAllOrLeavesItsBufferAlone) {
    for (const CopyRow& row : CopyRows()) {
        SCOPED_TRACE(row.name);
        std::string to(row.room + 4, '#');
        int copied = CopyWholeText(&to[0], row.room, row.from.c_str());
        if (row.whole) {
            EXPECT_EQ(static_cast<int>(row.from.size()), copied);
            EXPECT_EQ(row.from, std::string(to.c_str()));
            EXPECT_EQ(std::string(row.room - row.from.size() - 1 + 4, '#'), to.substr(row.from.size() + 1));
        } else {
            EXPECT_EQ(-1, copied);
            EXPECT_EQ(std::string(row.room + 4, '#'), to) << "a text that does not fit leaves nothing behind";
        }
    }
}

TEST(TextToolkitTest, NoRoomAtAllWritesNothing) {
    char to[2] = {'#', '#'};
    EXPECT_EQ(0, CopyText(to, 0, "abc"));
    EXPECT_EQ(-1, CopyWholeText(to, 0, "abc"));
    EXPECT_EQ(-1, CopyWholeText(to, -5, ""));
    EXPECT_EQ('#', to[0]);
}

// A source with no terminator within the room (a record member filled to its end): the copies
// read none of the bytes after it, which the sanitizer would report, also where its last byte is
// a lead byte whose trail byte would lie past it.
TEST(TextToolkitTest, ASourceWithoutTerminatorIsReadNoFurtherThanTheRoom) {
    const struct {
        const char* name;
        std::string bytes;  // exactly the room, no terminator
        std::string cut;
    } rows[] = {
        {"ASCII to its end", Ascii(8), Ascii(7)},
        {"a lead byte last", Ascii(7) + "\x95", Ascii(7)},
        {"a double-byte character last", Ascii(6) + kKanji, Ascii(6)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<char> from(row.bytes.begin(), row.bytes.end());  // a buffer of its own, no more
        char to[8];
        EXPECT_EQ(static_cast<int>(row.cut.size()), CopyText(to, 8, from.data()));
        EXPECT_EQ(row.cut, std::string(to));
        EXPECT_EQ(-1, CopyWholeText(to, 8, from.data()));
    }
}

TEST(TextToolkitTest, CopyWholeTextOntoItselfKeepsTheText) {
    char text[8] = "abc";
    EXPECT_EQ(3, CopyWholeText(text, sizeof text, text));
    EXPECT_STREQ("abc", text);
    EXPECT_EQ(3, CopyText(text, sizeof text, text));
    EXPECT_STREQ("abc", text);
}

TEST(TextToolkitTest, FoldAsciiCapitalisesAsciiLettersOnly) {
    const struct {
        char in, out;
    } rows[] = {
        {'a', 'A'},   {'z', 'Z'}, {'m', 'M'}, {'A', 'A'},       {'Z', 'Z'},       {'`', '`'},
        {'{', '{'},   {'@', '@'}, {'[', '['},  // the neighbours of both ranges
        {'\0', '\0'}, {' ', ' '}, {'5', '5'}, {'\xE1', '\xE1'}, {'\x81', '\x81'}, {'\xC1', '\xC1'},  // high bytes,
                                                                                                     // never letters
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.out, FoldAscii(row.in)) << static_cast<int>(row.in);
    }
}

TEST(TextToolkitTest, EndsWithNoCaseComparesWholeCharacters) {
    struct Row {
        const char* name;
        std::string text;
        const char* suffix;
        bool ends;
    };
    const Row rows[] = {
        {"same case", "a.TXT", ".TXT", true},
        {"mixed case", "C:\\Lists\\tools.TxT", ".tXt", true},
        {"the text is the suffix", ".txt", ".TXT", true},
        {"the suffix longer than the text", "TXT", ".TXT", false},
        {"the empty text", "", ".TXT", false},
        {"one letter differs", "a.TXU", ".TXT", false},
        {"the dot missing", "aXTXT", ".TXT", false},
        {"an empty suffix ends every text", "abc", "", true},
        {"an empty suffix ends the empty text", "", "", true},
        {"a case fold only for letters: '@' is no '`'", "a@", "`", false},
        {"after a double-byte character", kKanji + ".txt", ".TXT", true},
        {"a trail byte 'A' is no letter A", "x" + kKatakanaA, "A", false},
        {"nor a trail byte 'A' a letter a", kKatakanaA, "a", false},
        {"a double-byte character compared byte for byte", kKatakanaA, "\x83\x61", false},
        {"the same double-byte character", "x" + kKatakanaA, kKatakanaA.c_str(), true},
        {"a lead byte takes the dot after it", "a\x81.TXT", ".TXT", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.ends, EndsWithNoCase(row.text.c_str(), row.suffix));
    }
}

TEST(TextToolkitTest, MatchCharNoCaseTakesACharacterOfTheSameLengthOnly) {
    EXPECT_EQ(1, MatchCharNoCase("a", "A"));
    EXPECT_EQ(0, MatchCharNoCase("a", "b"));
    EXPECT_EQ(0, MatchCharNoCase("", ""));
    EXPECT_EQ(2, MatchCharNoCase(kKanji.c_str(), kKanji.c_str()));
    // A lone lead byte at the end of one text is not the same character as that lead byte with
    // its trail byte in the other.
    EXPECT_EQ(0, MatchCharNoCase("\x95", kKanji.c_str()));
    EXPECT_EQ(0, MatchCharNoCase(kKanji.c_str(), "\x95"));
    EXPECT_EQ(1, MatchCharNoCase("\x95", "\x95"));
}

TEST(TextToolkitTest, MatchPrefixNoCaseTakesTheWholePrefixOrNothing) {
    struct Row {
        const char* name;
        std::string text;
        std::string prefix;
        int matched;
    };
    const Row rows[] = {
        {"a prefix in another case", "Server\\share", "SERVER", 6},
        {"the whole text", "abc", "ABC", 3},
        {"the prefix longer than the text", "ab", "abc", -1},
        {"the last character differs", "abd", "abc", -1},
        {"an empty prefix", "abc", "", 0},
        {"a double-byte character", kKanji + "\\x", kKanji, 2},
        // The "\\" after the lead byte is its trail byte in the text.
        {"a prefix ending in a lead byte", "\x95\\x", "\x95", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.matched, MatchPrefixNoCase(row.text.c_str(), row.prefix.c_str()));
    }
}

class HandleGuardTest : public LauncherTest {};

// A search returned from in its middle, one closed early, one handed on.
TEST_F(HandleGuardTest, ASearchIsClosedOnEveryWayOut) {
    standin::AddFile("C:\\Data\\a.txt");
    WIN32_FIND_DATAA found;
    auto searchAndReturnEarly = [&found]() {
        SearchGuard search(FindFirstFileA("C:\\Data\\*", &found));
        if (!search.Started()) {
            return false;
        }
        if (FindNextFileA(search.search, &found)) {
            return true;  // returns with the search open
        }
        return false;
    };
    EXPECT_TRUE(searchAndReturnEarly());
    EXPECT_EQ(0, standin::OpenFindHandles());

    {
        SearchGuard search(FindFirstFileA("C:\\Data\\*", &found));
        ASSERT_TRUE(search.Started());
        search.Close();
        EXPECT_EQ(0, standin::OpenFindHandles()) << "closed before the scope ends";
        EXPECT_FALSE(search.Started());
    }
    EXPECT_EQ(0, standin::OpenFindHandles()) << "and not closed a second time";

    HANDLE kept;
    {
        SearchGuard search(FindFirstFileA("C:\\Data\\*", &found));
        kept = search.release();
    }
    EXPECT_EQ(1, standin::OpenFindHandles()) << "a released search is the receiver's";
    FindClose(kept);

    { SearchGuard none(FindFirstFileA("C:\\Missing\\*", &found)); }  // a search that never started
    EXPECT_EQ(0, standin::OpenFindHandles());
}

TEST_F(HandleGuardTest, ABlockIsFreedOnEveryWayOutUnlessHandedOn) {
    { BlockGuard block(GlobalAlloc(GMEM_FIXED, 16)); }
    EXPECT_EQ(0, standin::LiveGlobalBlocks());

    HGLOBAL kept;
    {
        BlockGuard block(GlobalAlloc(GMEM_MOVEABLE, 16));
        kept = block.release();
        EXPECT_EQ(nullptr, block.block);
    }
    EXPECT_EQ(1, standin::LiveGlobalBlocks()) << "a released block is the receiver's";
    GlobalFree(kept);

    { BlockGuard none(nullptr); }  // no block: nothing to free
    EXPECT_EQ(0, standin::LiveGlobalBlocks());
}

}  // namespace
