// Texts put into menus are bounded: the bound itself (one byte below, at and above it, a
// double-byte character straddling it), the texts handed to AppendMenuA and ModifyMenuA, the
// caller's text left as it was, and the list-file captions (also the one a column break rewrites);
// an item's text read back stays terminated within its buffer.
// Network names go through the same bound, but a name longer than it does not fit the 320-byte
// record of the enumeration with the stand-in's provider name, so none reaches it here.
#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"
#include "launcher_fixture.h"

namespace {

const std::string kKanji = "\x95\x5C";  // 表: its trail byte is 0x5C
const char kModule[] = "C:\\Tools\\Cascato.exe";
const char kFavourites[] = "C:\\Tools\\CascaVF.TXT";

std::string Ascii(size_t n) { return std::string(n, 'a'); }

struct BoundRow {
    const char* name;
    std::string text;
    size_t shown;  // bytes of the text a menu gets
};

const std::vector<BoundRow>& BoundRows() {
    static const std::vector<BoundRow> rows = {
        {"empty", "", 0},
        {"one byte below the bound", Ascii(258), 258},
        {"at the bound", Ascii(259), 259},
        {"one byte above the bound", Ascii(260), 259},
        {"a megabyte", Ascii(1 << 20), 259},
        {"a double-byte character ends at the bound", Ascii(257) + kKanji, 259},
        {"a double-byte character straddles the bound", Ascii(258) + kKanji, 258},
        {"straddling, then more", Ascii(258) + kKanji + Ascii(10), 258},
        {"double-byte characters only", [] {
             std::string s;
             for (int i = 0; i < 200; ++i) s += kKanji;
             return s;
         }(), 258},
        {"a lone lead byte at the bound", Ascii(258) + "\x95", 259},
        {"a lone lead byte before the bound", Ascii(10) + "\x95", 11},
        {"half-width katakana are single bytes", std::string(300, '\xB1'), 259},
    };
    return rows;
}

class MenuTextTest : public LauncherTest {};

TEST_F(MenuTextTest, LengthIsCutOnACharacterBoundaryAtTheBound) {
    EXPECT_EQ(259, kMenuTextMax);
    for (const BoundRow& row : BoundRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<int>(row.shown), MenuTextLength(row.text.c_str()));
    }
}

TEST_F(MenuTextTest, AppendAndModifyHandTheBoundedTextToTheSystemAndKeepTheCallers) {
    for (const BoundRow& row : BoundRows()) {
        SCOPED_TRACE(row.name);
        SetUp();
        HMENU menu = CreatePopupMenu();
        std::vector<char> text(row.text.begin(), row.text.end());
        text.push_back('\0');
        const std::string expected = row.text.substr(0, row.shown);

        ASSERT_TRUE(AppendMenuText(menu, MF_DISABLED, 0x8600, text.data()));
        EXPECT_EQ(std::string(text.data()), row.text) << "the caller's text is put back";
        ASSERT_TRUE(AppendMenuText(menu, MF_STRING, 0x8601, text.data()));
        ASSERT_TRUE(ModifyMenuText(menu, 1, MF_BYPOSITION | MF_MENUBARBREAK, 0x8602, text.data()));
        EXPECT_EQ(std::string(text.data()), row.text) << "the caller's text is put back";

        auto items = standin::MenuItems(menu);
        ASSERT_EQ(2u, items.size());
        EXPECT_EQ(expected, items[0].text);
        EXPECT_EQ(static_cast<UINT>(MF_DISABLED), items[0].flags & MF_DISABLED);
        EXPECT_EQ(0x8600u, items[0].id);
        EXPECT_EQ(expected, items[1].text);
        EXPECT_EQ(0x8602u, items[1].id);
        EXPECT_EQ(static_cast<UINT>(MF_MENUBARBREAK), items[1].flags & MF_MENUBARBREAK);
    }
}

// An item's text read back is terminated within its room, whether the system cuts a long text as
// Windows does (terminated) or as Wine 8 does (the whole buffer filled, no terminator); nothing is
// written at or beyond the room.
TEST_F(MenuTextTest, AnItemTextReadBackIsTerminatedWithinItsRoom) {
    struct Row {
        const char* name;
        UINT position;
        int room;
        int length;  // what ReadMenuItemText returns
        const char* text;
    };
    const Row rows[] = {
        {"room to spare", 0, 20, 8, "Sentinel"},
        {"room for the text and its terminator", 0, 9, 8, "Sentinel"},
        {"one byte short", 0, 8, 7, "Sentine"},
        {"room for the terminator only", 0, 1, 0, ""},
        {"no such item", 5, 20, 0, ""},
        {"no room at all", 0, 0, -1, nullptr},
    };
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 0x8600, "Sentinel"));
    for (bool wine : {false, true}) {
        standin::CutMenuTextsLikeWine(wine);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (wine ? ", cut as Wine cuts" : ", cut as Windows cuts"));
            char buffer[32];
            for (char& c : buffer) c = '~';

            EXPECT_EQ(row.length, ReadMenuItemText(menu, row.position, buffer, row.room));
            for (int i = row.room; i < static_cast<int>(sizeof buffer); ++i) {
                ASSERT_EQ('~', buffer[i]) << "byte " << i << " is beyond the room";
            }
            if (row.text) {
                const void* end = std::memchr(buffer, '\0', static_cast<size_t>(row.room));
                ASSERT_NE(nullptr, end) << "no terminator within the room";
                EXPECT_EQ(std::string(row.text), std::string(buffer));
            }
        }
    }
    DestroyMenu(menu);
}

// ---- List-file captions ---------------------------------------------------------------------------

class ListCaptionTest : public LauncherTest {
protected:
    HMENU menu = nullptr;

    void SetUp() override {
        LauncherTest::SetUp();
        standin::SetModuleFileName(kModule);
        standin::AddFolder("C:\\Tools");
        standin::AddFolder("C:\\Data");
        standin::AddFile("C:\\Data\\a.txt");
        launcher.rowsPerColumn = 20;
        launcher.idleState = kIdlePolling;
        launcher.sourceKind = kSourceFavourites;
        menu = launcher.levelMenus[1] = CreatePopupMenu();
    }

    void TearDown() override {
        if (launcher.listTable) {
            GlobalFree(launcher.listTable[0]);
            GlobalFree(launcher.listTable);
            launcher.listTable = nullptr;
        }
        LauncherTest::TearDown();
    }

    std::vector<standin::MenuItemView> Build(const std::string& text) {
        standin::AddFile(kFavourites, text);
        EXPECT_NE(nullptr, LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
        return standin::MenuItems(menu);
    }
};

TEST_F(ListCaptionTest, CaptionsAreBoundedAndTheItemsKeepTheirPaths) {
    for (const BoundRow& row : BoundRows()) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto items = Build("*" + row.text + "\r\nC:\\Data\r\n*short\r\nC:\\Data\\a.txt\r\n");
        ASSERT_EQ(2u, items.size());
        EXPECT_EQ(row.text.substr(0, row.shown), items[0].text);
        EXPECT_EQ("short", items[1].text);
        ASSERT_NE(nullptr, launcher.listTable);
        EXPECT_STREQ("C:\\Data", launcher.listTable[1]);
        EXPECT_STREQ("C:\\Data\\a.txt", launcher.listTable[2]);
    }
}

TEST_F(ListCaptionTest, ACaptionLineWithoutItsOwnPathIsBoundedToo) {
    // A line that is no path becomes the pending caption as it is.
    auto items = Build(Ascii(5000) + "\nC:\\Data\n");
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(Ascii(259), items[0].text);
}

TEST_F(ListCaptionTest, TheColumnBreakOfTheLastRootItemRewritesItWithTheBoundedCaption) {
    // At the root build, a last item in one of its column's last two rows gets a column break
    // through ModifyMenuA, with its caption once more.
    launcher.idleState = kIdleUnmeasured;
    launcher.rowsPerColumn = 2;
    const std::string caption = Ascii(258) + kKanji + "tail";
    auto items = Build("*x\nC:\\Data\n*y\nC:\\Data\n*" + caption + "\nC:\\Data\\a.txt\n");
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(static_cast<UINT>(MF_MENUBARBREAK), items[2].flags & MF_MENUBARBREAK);
    EXPECT_EQ(Ascii(258), items[2].text);
    EXPECT_STREQ("C:\\Data\\a.txt", launcher.listTable[3]);
}

}  // namespace
