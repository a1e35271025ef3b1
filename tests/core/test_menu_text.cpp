// Texts put into menus are bounded: the bound itself (one byte below, at and above it, a
// double-byte character straddling it), the texts handed to AppendMenuA and ModifyMenuA, the
// caller's text left as it was, and the list-file captions (also the one a column break rewrites);
// an item's text read back stays terminated within its buffer.
// Network names go through the same bound, but a name longer than it does not fit the 320-byte
// record of the enumeration with the stand-in's provider name, so none reaches it here.
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/menu_text.h"
#include "launcher_fixture.h"
#include "sources/list_files.h"

namespace {

const std::string kKanji = "\x95\x5C";  // 表: its trail byte is 0x5C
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
        {"double-byte characters only",
         [] {
             std::string s;
             for (int i = 0; i < 200; ++i) {
                 s += kKanji;
             }
             return s;
         }(),
         258},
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

        ASSERT_TRUE(AppendMenuText(menu, MF_DISABLED, kIdFileBase, text.data()));
        EXPECT_EQ(std::string(text.data()), row.text) << "the caller's text is put back";
        ASSERT_TRUE(AppendMenuText(menu, MF_STRING, kIdFileBase + 1, text.data()));
        ASSERT_TRUE(ModifyMenuText(menu, 1, MF_BYPOSITION | MF_MENUBARBREAK, kIdFileBase + 2, text.data()));
        EXPECT_EQ(std::string(text.data()), row.text) << "the caller's text is put back";

        auto items = standin::MenuItems(menu);
        ASSERT_EQ(2u, items.size());
        EXPECT_EQ(expected, items[0].text);
        EXPECT_EQ(static_cast<UINT>(MF_DISABLED), items[0].flags & MF_DISABLED);
        EXPECT_EQ(kIdFileBase, items[0].id);
        EXPECT_EQ(expected, items[1].text);
        EXPECT_EQ(kIdFileBase + 2, items[1].id);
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
        {"room to spare", 0, 20, 8, "Sentinel"}, {"room for the text and its terminator", 0, 9, 8, "Sentinel"},
        {"one byte short", 0, 8, 7, "Sentine"},  {"room for the terminator only", 0, 1, 0, ""},
        {"no such item", 5, 20, 0, ""},          {"no room at all", 0, 0, -1, nullptr},
    };
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, kIdFileBase, "Sentinel"));
    for (bool wine : {false, true}) {
        standin::CutMenuTextsLikeWine(wine);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (wine ? ", cut as Wine cuts" : ", cut as Windows cuts"));
            char buffer[32];
            for (char& c : buffer) {
                c = '~';
            }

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

// ---- File and folder names -----------------------------------------------------------------------

// A name's menu text doubles every '&'; it fits its room with the terminator or is refused whole,
// and nothing is written beyond the room.
TEST_F(MenuTextTest, ANamesMenuTextDoublesItsAmpersandsWithinItsRoom) {
    struct Row {
        const char* name;
        std::string text;
        int room;
        int length;  // -1: refused
        std::string shown;
    };
    const Row rows[] = {
        {"no ampersand", "plain.txt", 20, 9, "plain.txt"},
        {"one", "R&D", 20, 4, "R&&D"},
        {"two together", "a&&b", 20, 6, "a&&&&b"},
        {"leading and trailing", "&x&", 20, 5, "&&x&&"},
        {"after a double-byte character", kKanji + "&", 20, 4, kKanji + "&&"},
        {"empty", "", 1, 0, ""},
        {"exactly the room", "R&D", 5, 4, "R&&D"},
        {"one byte short", "R&D", 4, -1, ""},
        {"the doubled ampersand would cross the room", "ab&", 4, -1, ""},
        {"no room", "", 0, -1, ""},
        {"a whole name at the menu bound", Ascii(259), 260, 259, Ascii(259)},
        {"129 ampersands and a letter: at the bound", std::string(129, '&') + "a", 260, 259,
         std::string(258, '&') + "a"},
        {"130 ampersands: above it", std::string(130, '&'), 260, -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char buffer[300];
        std::memset(buffer, '~', sizeof buffer);
        EXPECT_EQ(row.length, MenuTextOfName(row.text.c_str(), buffer, row.room));
        for (int i = row.room; i < static_cast<int>(sizeof buffer); ++i) {
            ASSERT_EQ('~', buffer[i]) << "byte " << i;
        }
        if (row.length >= 0) {
            EXPECT_EQ(row.shown, std::string(buffer));
        }
    }
}

// Read back, "&&" is one '&' again; the name is cut to its room, always terminated.
TEST_F(MenuTextTest, AnItemsNameIsReadBackWithItsAmpersandsSingle) {
    struct Row {
        const char* name;
        std::string text;  // as the item shows it
        int room;
        int length;
        std::string read;
    };
    const Row rows[] = {
        {"a doubled ampersand", "R&&D", 20, 3, "R&D"},
        {"two doubled", "a&&&&b", 20, 4, "a&&b"},
        {"no ampersand", "plain", 20, 5, "plain"},
        {"a single ampersand, which no name's text holds, stays", "a&b", 20, 3, "a&b"},
        {"exactly the room", "R&&D", 4, 3, "R&D"},
        {"cut by the room", "R&&D", 3, 2, "R&"},
        {"room for the terminator only", "R&&D", 1, 0, ""},
        {"no room", "R&&D", 0, -1, ""},
        {"a whole text at the bound", std::string(258, '&') + "a", 200, 130, std::string(129, '&') + "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HMENU menu = CreatePopupMenu();
        ASSERT_TRUE(AppendMenuA(menu, MF_DISABLED, kIdFileBase, row.text.c_str()));
        char buffer[300];
        std::memset(buffer, '~', sizeof buffer);
        EXPECT_EQ(row.length, ReadMenuItemName(menu, 0, buffer, row.room));
        for (int i = row.room; i < static_cast<int>(sizeof buffer); ++i) {
            ASSERT_EQ('~', buffer[i]) << "byte " << i;
        }
        if (row.length >= 0) {
            EXPECT_EQ(row.read, std::string(buffer));
        }
        DestroyMenu(menu);
    }
}

// ---- List-file captions ---------------------------------------------------------------------------

class ListCaptionTest : public LauncherTest {
   protected:
    HMENU menu = nullptr;

    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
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

// A caption keeps its '&' as written: it is the caption's mnemonic, as the list file defines it.
TEST_F(ListCaptionTest, ACaptionKeepsItsAmpersand) {
    auto items = Build("*&Docs\r\nC:\\Data\r\n*R&&D\r\nC:\\Data\\a.txt\r\n");
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("&Docs", items[0].text);
    EXPECT_EQ("R&&D", items[1].text);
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
