// The extension filter of the command line, seen in the files a folder menu lists: which bytes
// of a name make its extension, every byte of the extension compared, and where the list of
// extensions ends.
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "launcher_fixture.h"
#include "sources/folder_menu.h"
#include "texts.h"

namespace {

class ExtensionFilterTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        launcher.maxItems = 40;
        launcher.rowsPerColumn = 40;
        launcher.idleState = kIdlePolling;
        launcher.openLevel = 1;
        launcher.hotLevel = 1;
        lstrcpyA(launcher.path, "C:\\Data");
        standin::AddFolder("C:\\Data");
    }

    // The names the files menu of C:\Data lists under `filter`, in menu order.
    static std::vector<std::string> Listed(const char* filter, const std::vector<std::string>& files) {
        for (const auto& name : files) {
            standin::AddFile(("C:\\Data\\" + name).c_str());
        }
        launcher.extensionFilter = filter;
        HMENU menu = CreatePopupMenu();
        EXPECT_EQ(1, FillFolderMenu(menu, kListFilesOnly));
        std::vector<std::string> names;
        for (const auto& item : standin::MenuItems(menu)) {
            if (item.id >= kIdFileBase && item.id < kIdFileBase + 0x100) {
                names.push_back(item.text);
            }
        }
        DestroyMenu(menu);
        return names;
    }
};

TEST_F(ExtensionFilterTest, WhichNamesAGroupHides) {
    struct Row {
        const char* name;
        const char* filter;
        std::vector<std::string> files;
        std::vector<std::string> listed;
    };
    const Row rows[] = {
        // Every byte after the dot counts: one differing byte, wherever it is, lets the name pass.
        {"one byte off in each place",
         ".TXT",
         {"a.txt", "b.txs", "c.tat", "d.sxt", "e.TXT"},
         {"b.txs", "c.tat", "d.sxt"}},
        {"a filled-out group is compared to the end", ".C  ", {"a.c", "b.cb", "c.c b", "d.C"}, {"b.cb", "c.c b"}},
        // The extension may begin at the name's first byte.
        {"a name that is only its extension", ".TXT", {".txt", ".txs", "x"}, {".txs", "x"}},
        {"a five-byte name that is only its extension", ".HTM", {".html", ".htmx", "a.htm"}, {}},
        {"a name whose only dot is its first byte, too long", ".TXT", {".ttxt", ".txtxx"}, {".ttxt", ".txtxx"}},
        // The list of extensions ends at the first group that does not begin with a dot, even when
        // a dot follows later at a group's place.
        {"a group without a dot ends the list", ".TXTABCD.BAK", {"a.txt", "b.bak", "c.abc"}, {"b.bak", "c.abc"}},
        {"a blank after a group ends the list", ".TXT .BAK", {"a.txt", "b.bak"}, {"b.bak"}},
        {"every dotted group up to the end", ".TXT.BAK.EXE", {"a.txt", "b.bak", "c.exe", "d.doc"}, {"d.doc"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(row.listed, Listed(row.filter, row.files));
        TearDown();
    }
}

// The filter hides a name from the count as well: the count item counts only what passes.
TEST_F(ExtensionFilterTest, AHiddenNameIsNotCounted) {
    standin::AddFolder("C:\\Data\\sub");
    for (const char* name : {"a.txt", "b.txs", ".txt"}) {
        standin::AddFile((std::string("C:\\Data\\") + name).c_str());
    }
    launcher.extensionFilter = ".TXT";
    HMENU menu = CreatePopupMenu();
    HMENU next = launcher.levelMenus[3] = CreatePopupMenu();
    ASSERT_EQ(1, FillFolderMenu(menu, ListOpening(next)));
    const auto items = standin::MenuItems(menu);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("sub", items[0].text);
    char count[64];
    wsprintfA(count, kCountFormat, 1);
    EXPECT_EQ(count, items[2].text) << "only b.txs";
    DestroyMenu(menu);
}

}  // namespace
