// The path texts: the walker (cutting, counting and finding separators in path or in another text,
// with the double-byte characters of code page 932 stepped over), and the routines that append a
// name or a tail, give a text back, and borrow its tail for a search pattern, at their bounds.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/path.h"
#include "core/text.h"
#include "launcher_fixture.h"

namespace {

// What a call is expected to return.
enum class Expect { Count, Address, Null };

// Selector kOwnText stands for "the address of the row's text": the text is then placed at the very
// end of a heap block of its own size, so that reading past its terminator is caught.
constexpr UINT_PTR kOwnText = ~UINT_PTR{0};

struct Row {
    const char* name;
    std::string text;
    UINT_PTR selector;
    Expect expect;
    UINT_PTR value;  // the count, or the address as an offset into the text
    std::string after;
};

const std::string kTable = "C:\\\x95\\";  // C:\表: the trail byte of 表 is 0x5C

const std::vector<Row> kRows = {
    {"drive: count", "C:", kPathCount, Expect::Count, 0, "C:"},
    {"drive: no last separator", "C:", kPathLastSeparator, Expect::Null, 0, "C:"},
    {"drive: nothing to cut", "C:", kPathCutLast, Expect::Count, 0, "C:"},
    {"drive: level 1 not attained", "C:", 1, Expect::Count, 0, "C:"},
    {"cut at level 2", "C:\\Tools\\Bin", 2, Expect::Address, 8, "C:\\Tools"},
    {"level 5 not attained", "C:\\Tools\\Bin", 5, Expect::Count, 2, "C:\\Tools\\Bin"},
    {"selector 0 cuts like 1", "C:\\Tools\\Bin", 0, Expect::Address, 2, "C:"},
    {"selector 1", "C:\\Tools\\Bin", 1, Expect::Address, 2, "C:"},
    {"cut last of a trailing separator", "C:\\Tools\\", kPathCutLast, Expect::Count, 2, "C:\\Tools"},
    {"trailing separator is the last", "C:\\Tools\\", kPathLastSeparator, Expect::Address, 8, "C:\\Tools\\"},
    {"cut last component", "C:\\Tools\\Bin", kPathCutLast, Expect::Count, 2, "C:\\Tools"},
    {"lone backslash: not a separator", "\\", kPathLastSeparator, Expect::Null, 0, "\\"},
    {"lone backslash stays", "\\", kPathCutLast, Expect::Count, 0, "\\"},
    {"lone backslash: count", "\\", kPathCount, Expect::Count, 0, "\\"},
    {"share: count", "\\\\server\\share", kPathCount, Expect::Count, 2, "\\\\server\\share"},
    {"share: cut at level 2", "\\\\server\\share", 2, Expect::Address, 8, "\\\\server"},
    {"double-backslash: the second counts", "\\\\", kPathLastSeparator, Expect::Address, 1, "\\\\"},
    {"trail 0x5C: count", kTable, kPathCount, Expect::Count, 1, kTable},
    {"trail 0x5C: last separator", kTable, kPathLastSeparator, Expect::Address, 2, kTable},
    {"trail 0x5C: never cut at a level", kTable, 2, Expect::Count, 1, kTable},
    {"trail 0x5C: cut last keeps the character out", kTable, kPathCutLast, Expect::Count, 1, "C:"},
    {"lead bytes at the range ends take a 0x5C trail", "C:\x81\\\x9F\\\xE0\\\xFC\\", kPathCount, Expect::Count, 0,
     "C:\x81\\\x9F\\\xE0\\\xFC\\"},
    {"bytes next to the lead ranges are single", "C:\x80\\\xA0\\\xDF\\\xFD\\", kPathCount, Expect::Count, 4,
     "C:\x80\\\xA0\\\xDF\\\xFD\\"},
    {"half-width katakana are single bytes", "C:\\\xB1\\b", kPathCutLast, Expect::Count, 2, "C:\\\xB1"},
    {"the first byte is never a lead byte", "\x81\\a", kPathCount, Expect::Count, 1, "\x81\\a"},
    {"lead byte before the terminator", "C:\\a\x81", kPathCount, Expect::Count, 1, "C:\\a\x81"},
    {"lead byte before the terminator, cut", "C:\\a\x81", kPathCutLast, Expect::Count, 1, "C:"},
    {"lead byte before the terminator, last", "C:\\a\x81", kPathLastSeparator, Expect::Address, 2, "C:\\a\x81"},
    {"empty: count", "", kPathCount, Expect::Count, 0, ""},
    {"empty: level", "", 5, Expect::Count, 0, ""},
    {"empty: level 0", "", 0, Expect::Count, 0, ""},
    {"empty: last separator", "", kPathLastSeparator, Expect::Null, 0, ""},
    {"empty: cut last", "", kPathCutLast, Expect::Count, 0, ""},
    {"level 61 is the deepest cut", "a" + std::string(70, '\\'), kPathLevelMax, Expect::Address, 61,
     "a" + std::string(60, '\\')},
    {"62 counts, never cuts", "a" + std::string(70, '\\'), kPathCount, Expect::Count, 70, "a" + std::string(70, '\\')},
    {"another text: cut last", "C:\\Data\\file.txt", kOwnText, Expect::Count, 2, "C:\\Data"},
    {"another text: no separator", "file.txt", kOwnText, Expect::Count, 0, "file.txt"},
    {"another text: trail 0x5C", kTable, kOwnText, Expect::Count, 1, "C:"},
    {"another text: lead byte at its end", "C:\\Data\\x\x81", kOwnText, Expect::Count, 2, "C:\\Data"},
    {"another text: empty", "", kOwnText, Expect::Count, 0, ""},
};

class PathLevelsTest : public LauncherTest {
   protected:
    // Puts `text` into path with an older, longer text behind its terminator: separators, so that
    // a walk past the terminator would count or cut them.
    void SetPath(const std::string& text) {
        std::memset(launcher.path, '\\', sizeof launcher.path);
        ASSERT_LT(text.size(), sizeof launcher.path);
        std::memcpy(launcher.path, text.c_str(), text.size() + 1);
    }

    static void CheckResult(const Row& row, UINT_PTR result, const char* text) {
        switch (row.expect) {
        case Expect::Count:
            EXPECT_EQ(result, row.value);
            break;
        case Expect::Null:
            EXPECT_EQ(result, UINT_PTR{0});
            break;
        case Expect::Address:
            EXPECT_EQ(result, reinterpret_cast<UINT_PTR>(text + row.value));
            break;
        }
        EXPECT_EQ(std::string(text), row.after);
    }
};

TEST_F(PathLevelsTest, TableOfSelectorsAndTexts) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        if (row.selector != kOwnText) {
            SetPath(row.text);
            UINT_PTR result = PathLevels(row.selector);
            CheckResult(row, result, launcher.path);
            // Nothing behind the terminator of path was touched.
            size_t end = std::strlen(launcher.path);
            for (size_t i = row.text.size() + 1; i < sizeof launcher.path; ++i) {
                ASSERT_EQ(launcher.path[i], '\\') << "byte " << i << " behind the text, end " << end;
            }
        }
        // 64 and the address of a text are the same operation; the text of its own sits at the very
        // end of a heap block, so a read past its terminator is an error under AddressSanitizer.
        if (row.selector == kPathCutLast || row.selector == kOwnText) {
            std::unique_ptr<char[]> block(new char[row.text.size() + 1]);
            std::memcpy(block.get(), row.text.c_str(), row.text.size() + 1);
            SetPath("path stays\\as it is");
            UINT_PTR result = PathLevels(reinterpret_cast<UINT_PTR>(block.get()));
            CheckResult(row, result, block.get());
            EXPECT_STREQ(launcher.path, "path stays\\as it is");
        }
    }
}

// The start-up trimming asks for the last separator before each removal: 63 never changes the text,
// however many separators it has.
TEST_F(PathLevelsTest, CountAndLastSeparatorNeverChangeTheText) {
    const std::string deep = "C:\\" + std::string(100, 'a') + "\\b\\c\\d\\e\\f";
    for (UINT_PTR selector : {UINT_PTR{kPathCount}, UINT_PTR{kPathLastSeparator}}) {
        SCOPED_TRACE(selector);
        SetPath(deep);
        PathLevels(selector);
        EXPECT_EQ(std::string(launcher.path), deep);
    }
}

// Cutting level by level from the deepest walks a path up its folders, as going up one level does.
TEST_F(PathLevelsTest, RepeatedCutsWalkUpTheFolders) {
    SetPath("C:\\A\\\x95\\B\\C");  // the trail 0x5C of 表 is part of the name "表B"
    std::vector<std::string> seen;
    while (CutPathToFolder() > 0) {
        seen.push_back(launcher.path);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"C:\\A\\\x95\\B", "C:\\A", "C:"}));
    EXPECT_STREQ(launcher.path, "C:");
}

// A text in a heap block of exactly `room` bytes, the bytes behind its terminator '#': a write or
// a read past the buffer is a sanitizer's finding, a write behind the terminator shows in `tail`.
class TextBuffer {
   public:
    TextBuffer(const std::string& text, size_t room) : bytes_(new char[room]), room_(room) {
        std::memset(bytes_.get(), '#', room);
        std::memcpy(bytes_.get(), text.c_str(), text.size() + 1);
    }
    char* text() { return bytes_.get(); }
    int room() const { return static_cast<int>(room_); }
    // The bytes from `from` to the end of the buffer.
    std::string Bytes(size_t from) const { return std::string(bytes_.get() + from, room_ - from); }

   private:
    std::unique_ptr<char[]> bytes_;
    size_t room_;
};

class PathTextTest : public LauncherTest {};

// A text of `length` bytes: "C:\" and letters.
std::string TextOf(size_t length) { return ("C:\\" + std::string(length, 'a')).substr(0, length); }

const std::string kTrailSeparatorName = "x\x95\\";  // x表: the trail byte of 表 is 0x5C

struct AppendRow {
    const char* name;
    size_t length;  // of the text
    std::string appended;
    size_t room;
    bool fits;
};

// The room check of AppendName: the text, "\", the name and the terminator fit, or nothing is
// written; the same with the name read in behind the terminator first.
TEST_F(PathTextTest, AppendNameFitsExactlyOrWritesNothing) {
    const std::vector<AppendRow> rows = {
        {"exactly fits", 10, "name", 10 + 1 + 4 + 1, true},
        {"one byte over", 10, "name", 10 + 1 + 4, false},
        {"a name ending in a trail byte 0x5C, exactly", 7, kTrailSeparatorName, 7 + 1 + 3 + 1, true},
        {"a name ending in a trail byte 0x5C, one over", 7, kTrailSeparatorName, 7 + 1 + 3, false},
        {"a slot's whole buffer", kQueuedTextSize - 6, "abcd", kQueuedTextSize, true},
        {"path's longest menu path", kPathTextMax - 9, "12345678", kMenuPathRoom, true},
        {"path's longest menu path, one over", kPathTextMax - 8, "12345678", kMenuPathRoom, false},
    };
    for (const AppendRow& row : rows) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (inPlace ? ", read in behind the text" : ""));
            const std::string text = TextOf(row.length);
            // A name is read in with more room than it may take, as a menu's name is read into the
            // whole of path: the room check, not the read, refuses a name too long.
            const size_t bufferRoom = inPlace ? row.room + 4 : row.room;
            TextBuffer buffer(text, bufferRoom);
            std::string name = row.appended;
            const char* from = name.c_str();
            if (inPlace) {
                int nameRoom = -1;
                char* behind = NameBehindText(buffer.text(), static_cast<int>(row.length), buffer.room(), &nameRoom);
                ASSERT_EQ(behind, buffer.text() + row.length + 1);
                ASSERT_EQ(nameRoom, static_cast<int>(bufferRoom - row.length - 1));
                ASSERT_EQ(CopyText(behind, nameRoom, name.c_str()), static_cast<int>(name.size()));
                from = behind;
            }
            PathMark mark = AppendName(buffer.text(), static_cast<int>(row.length), row.room, from,
                                       static_cast<int>(name.size()));
            if (!row.fits) {
                EXPECT_EQ(mark.end, nullptr);
                EXPECT_EQ(std::string(buffer.text()), text);
                if (!inPlace) {
                    EXPECT_EQ(buffer.Bytes(row.length + 1), std::string(bufferRoom - row.length - 1, '#'));
                }
                continue;
            }
            ASSERT_EQ(mark.end, buffer.text() + row.length);
            EXPECT_EQ(std::string(buffer.text()), text + "\\" + name);
            // The walker cuts at the one separator appended, never at the trail byte of the name.
            std::string joined = buffer.text();
            CutToFolder(&joined[0]);
            EXPECT_EQ(std::string(joined.c_str()), text);
            GiveBack(mark);
            EXPECT_EQ(std::string(buffer.text()), text);
        }
    }
}

TEST_F(PathTextTest, NoRoomBehindAFullBuffer) {
    TextBuffer buffer(TextOf(9), 10);
    int nameRoom = -1;
    NameBehindText(buffer.text(), 9, 10, &nameRoom);
    EXPECT_EQ(nameRoom, 0);
    NameBehindText(buffer.text(), 8, 10, &nameRoom);
    EXPECT_EQ(nameRoom, 1);
    GiveBack({nullptr});  // nothing to give back
    EXPECT_EQ(std::string(buffer.text()), TextOf(9));
}

// A tail appended whole or not at all, and given back to the mark taken before.
TEST_F(PathTextTest, AppendTextFitsExactlyOrWritesNothing) {
    for (int over : {0, 1}) {
        SCOPED_TRACE(over ? "one byte over" : "exactly fits");
        const std::string text = "C:\\\x95\\";  // ends in a trail byte 0x5C
        const std::string tail = " /tail\x95\\";
        TextBuffer buffer(text, text.size() + tail.size() + 1 - over);
        PathMark mark = MarkEnd(buffer.text());
        EXPECT_EQ(mark.end, buffer.text() + text.size());
        EXPECT_EQ(AppendText(buffer.text(), buffer.room(), tail.c_str()), over == 0);
        EXPECT_EQ(std::string(buffer.text()), over ? text : text + tail);
        GiveBack(mark);
        EXPECT_EQ(std::string(buffer.text()), text);
    }
}

// path takes a text of up to kPathTextMax bytes whole, and is left as it was by a longer one.
TEST_F(PathTextTest, SetPathTakesTheLongestMenuPathWhole) {
    std::memset(launcher.path, 0, sizeof launcher.path);
    const std::string longest = TextOf(kPathTextMax - 2) + "\x95\\";  // a trail byte 0x5C at its end
    ASSERT_EQ(longest.size(), size_t{kPathTextMax});
    // Each text at the very end of its block: no byte past its terminator is read.
    TextBuffer fits(longest, longest.size() + 1);
    EXPECT_TRUE(SetPath(fits.text()));
    EXPECT_EQ(std::string(launcher.path), longest);

    const std::string over = longest + "b";
    TextBuffer tooLong(over, over.size() + 1);
    EXPECT_FALSE(SetPath(tooLong.text()));
    EXPECT_EQ(std::string(launcher.path), longest);

    EXPECT_TRUE(SetPath(""));  // the drive list's path
    EXPECT_STREQ(launcher.path, "");
}

TEST_F(PathTextTest, PathCopyGivesTheWholePathBack) {
    const std::string whole = TextOf(kPathSize - 1);
    std::memcpy(launcher.path, whole.c_str(), whole.size() + 1);
    char copy[kPathSize];
    SavePathCopy(copy);
    SetPath("D:");
    RestorePathCopy(copy);
    EXPECT_EQ(std::string(launcher.path), whole);
}

TEST_F(PathTextTest, SlotTextRooms) {
    char block[kQueuedBlockSize];
    EXPECT_EQ(SlotTextRoom(launcher.path), kPathSize);
    EXPECT_EQ(SlotTextRoom(block + kPrefixRoom), kQueuedTextSize);
}

// The search pattern takes the four bytes from the terminator on, inside the buffer, and gives
// back exactly the bytes it borrowed.
TEST_F(PathTextTest, SearchPatternBorrowsFourBytesWithinTheBuffer) {
    struct Row {
        const char* name;
        std::string text;
        size_t room;
        bool fits;
    };
    const std::vector<Row> rows = {
        {"exactly fits", TextOf(12), 12 + 4, true},
        {"one byte over", TextOf(13), 12 + 4, false},
        {"a trail byte 0x5C last, exactly", "C:\\\x95\\", 5 + 4, true},
        {"a trail byte 0x5C last, one over", "C:\\\x95\\", 5 + 3, false},
        {"path's longest menu path", TextOf(kPathTextMax), kPathSize, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TextBuffer buffer(row.text, row.room);
        if (row.text.size() + 1 < row.room) {
            buffer.text()[row.text.size() + 1] = 'k';  // a byte the pattern borrows and gives back
        }
        const std::string before = buffer.Bytes(0);
        SearchPattern pattern;
        ASSERT_EQ(BorrowSearchPattern(buffer.text(), buffer.room(), &pattern), row.fits);
        if (row.fits) {
            EXPECT_EQ(buffer.Bytes(0).substr(0, row.text.size() + 4), row.text + std::string("\\*\0\0", 4));
            GiveBackSearchPattern(pattern);
        }
        EXPECT_EQ(buffer.Bytes(0), before);
    }
}

TEST_F(PathTextTest, SearchPatternRefusesATextWithoutItsTerminator) {
    TextBuffer buffer("", 8);
    std::memset(buffer.text(), 'a', 8);  // no terminator within the buffer
    SearchPattern pattern;
    EXPECT_FALSE(BorrowSearchPattern(buffer.text(), buffer.room(), &pattern));
    EXPECT_EQ(buffer.Bytes(0), std::string(8, 'a'));
}

}  // namespace
