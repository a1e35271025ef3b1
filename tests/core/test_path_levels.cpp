// The path walker: cutting, counting and finding separators in path or in another text, with the
// double-byte characters of code page 932 stepped over.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/path.h"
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

}  // namespace
