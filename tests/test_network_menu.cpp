// The network menu builder: the probe, the servers of the network context, the shares of a server,
// the overflow counter, the end of a listing, and the names that cannot be cut.
#include <string>
#include <vector>

#include "launcher_fixture.h"

namespace {

class NetworkMenuTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        for (int level = 1; level <= 3; ++level) launcher.levelMenus[level] = CreatePopupMenu();
        launcher.menuReadiness = -39;  // as the folder builder sets it for entryLimit 39
    }

    static void SetPath(const char* text) { lstrcpyA(launcher.path, text); }

    // The item texts of a level menu; every item must open the next level's menu.
    static std::vector<std::string> Entries(int level) {
        std::vector<std::string> texts;
        for (const auto& item : standin::MenuItems(launcher.levelMenus[level])) {
            EXPECT_EQ(launcher.levelMenus[level + 1], item.subMenu) << item.text;
            EXPECT_EQ(static_cast<UINT>(MF_POPUP), item.flags & (MF_POPUP | MF_GRAYED | MF_DISABLED)) << item.text;
            texts.push_back(item.text);
        }
        return texts;
    }
};

TEST_F(NetworkMenuTest, ProbeAddsNothingAndClosesTheEnumeration) {
    standin::AddServer("\\\\SRV");
    EXPECT_EQ(1, FillNetworkMenu(0));
    EXPECT_EQ(0, standin::OpenEnumerations());
    EXPECT_EQ(-39, launcher.menuReadiness);
    for (int level = 0; level < kLevelCount; ++level)
        if (launcher.levelMenus[level]) EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[level])) << level;

    standin::SetNetworkAvailable(false);
    EXPECT_EQ(0, FillNetworkMenu(0));
    EXPECT_EQ(0, standin::OpenEnumerations());
}

TEST_F(NetworkMenuTest, ServersOfTheContextInEnumerationOrder) {
    for (const char* s : {"\\\\BETA", "\\\\ALPHA", "\\\\GAMMA"}) standin::AddServer(s);
    EXPECT_EQ(3, FillNetworkMenu(1));
    EXPECT_EQ((std::vector<std::string>{"BETA", "ALPHA", "GAMMA"}), Entries(1));
    EXPECT_EQ(-36, launcher.menuReadiness);
    EXPECT_EQ(0, standin::OpenEnumerations());
}

TEST_F(NetworkMenuTest, SharesOfTheServerInPath) {
    standin::AddServer("\\\\SRV");
    standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
    standin::AddShare("\\\\SRV", "\\\\SRV\\home");
    SetPath("\\\\SRV");
    EXPECT_EQ(2, FillNetworkMenu(2));
    EXPECT_EQ((std::vector<std::string>{"pub", "home"}), Entries(2));
    EXPECT_STREQ("\\\\SRV", launcher.path);
    EXPECT_EQ(0, standin::OpenEnumerations());
}

TEST_F(NetworkMenuTest, EntriesBeyondTheLimitAreOnlyCounted) {
    for (int i = 0; i < 45; ++i) standin::AddServer(("\\\\S" + std::to_string(100 + i)).c_str());
    EXPECT_EQ(45, FillNetworkMenu(1));
    auto entries = Entries(1);
    ASSERT_EQ(39u, entries.size());
    EXPECT_EQ("S100", entries.front());
    EXPECT_EQ("S138", entries.back());
    EXPECT_EQ(6, launcher.menuReadiness);
}

TEST_F(NetworkMenuTest, ListingEndsAndWhatIsCounted) {
    struct Row {
        const char* name;
        std::vector<const char*> shares;  // nullptr: an unnamed entry; "": an oversized record
        int result;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"no entry", {}, 0, {}},
        {"unnamed entry is neither listed nor counted", {"\\\\SRV\\a", nullptr, "\\\\SRV\\b"}, 2, {"a", "b"}},
        {"oversized record ends the listing", {"\\\\SRV\\a", "", "\\\\SRV\\b"}, 1, {"a"}},
        // A name the prefix cannot be cut from could not be opened again: it is skipped.
        {"name of another server", {"\\\\OTHER\\x", "\\\\SRV\\a"}, 1, {"a"}},
        {"name longer server with the same start", {"\\\\SRVX\\x", "\\\\SRV\\a"}, 1, {"a"}},
        {"server name in another case", {"\\\\srv\\Docs"}, 1, {"Docs"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddServer("\\\\SRV");
        for (const char* share : row.shares) {
            if (share == nullptr)
                standin::AddUnnamedEntry("\\\\SRV");
            else if (*share == 0)
                standin::AddOversizedEntry("\\\\SRV");
            else
                standin::AddShare("\\\\SRV", share);
        }
        SetPath("\\\\SRV");
        EXPECT_EQ(row.result, FillNetworkMenu(2));
        EXPECT_EQ(row.expected, Entries(2));
        EXPECT_EQ(-39 + row.result, launcher.menuReadiness);
        EXPECT_EQ(0, standin::OpenEnumerations());
    }
}

TEST_F(NetworkMenuTest, ServerNamesThatCannotBeCut) {
    standin::AddServer("SRV");      // no leading backslashes
    standin::AddServer("\\\\");     // nothing after them
    standin::AddServer("\\\\OK");
    standin::AddUnnamedEntry("");
    EXPECT_EQ(1, FillNetworkMenu(1));
    EXPECT_EQ((std::vector<std::string>{"OK"}), Entries(1));
}

TEST_F(NetworkMenuTest, EnumerationThatCannotBeOpened) {
    SetPath("\\\\NOWHERE");
    EXPECT_EQ(0, FillNetworkMenu(2));
    EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[2]));
    EXPECT_EQ(-39, launcher.menuReadiness);
    standin::SetNetworkAvailable(false);
    EXPECT_EQ(0, FillNetworkMenu(1));
    EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[1]));
    EXPECT_EQ(0, standin::OpenEnumerations());
}

}  // namespace
