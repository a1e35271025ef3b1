// The network menu builder: the probe, the servers of the network context, the shares of a server,
// the overflow counter, the end of a listing, and the names that cannot be cut.
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/path.h"
#include "launcher_fixture.h"
#include "sources/network_menu.h"

namespace {

class NetworkMenuTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        for (int level = 1; level <= 3; ++level) {
            launcher.levelMenus[level] = CreatePopupMenu();
        }
        launcher.fill.overflowCounter = -39;  // as the folder builder sets it for entryLimit 39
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
    EXPECT_EQ(-39, launcher.fill.overflowCounter);
    for (int level = 0; level < kLevelCount; ++level) {
        if (launcher.levelMenus[level]) {
            EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[level])) << level;
        }
    }

    standin::SetNetworkAvailable(false);
    EXPECT_EQ(0, FillNetworkMenu(0));
    EXPECT_EQ(0, standin::OpenEnumerations());
}

TEST_F(NetworkMenuTest, ServersOfTheContextInEnumerationOrder) {
    for (const char* s : {"\\\\BETA", "\\\\ALPHA", "\\\\GAMMA"}) {
        standin::AddServer(s);
    }
    EXPECT_EQ(3, FillNetworkMenu(1));
    EXPECT_EQ((std::vector<std::string>{"BETA", "ALPHA", "GAMMA"}), Entries(1));
    EXPECT_EQ(-36, launcher.fill.overflowCounter);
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

// What the enumeration is asked for: the network context for the probe and the servers, the whole
// network with a record naming the server for its shares; disk resources only, any usage.
TEST_F(NetworkMenuTest, TheEnumerationIsAskedForDiskResourcesOfTheRightContainer) {
    constexpr DWORD kPrinter = 2;  // RESOURCETYPE_PRINT
    standin::AddServer("\\\\SRV");
    standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
    standin::AddShare("\\\\SRV", "\\\\SRV\\laser", kPrinter);
    struct Row {
        const char* name;
        int level;
        const char* path;
        DWORD scope;
        bool record;
        std::vector<std::string> listed;
    };
    const Row rows[] = {
        {"the probe", 0, "", RESOURCE_CONTEXT, false, {}},
        {"the servers", 1, "\\", RESOURCE_CONTEXT, false, {"SRV"}},
        {"a server's disk shares, not its printers", 2, "\\\\SRV", RESOURCE_GLOBALNET, true, {"pub"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetPath(row.path);
        size_t before = standin::NetworkOpens().size();
        EXPECT_EQ(row.level == 0 ? 1 : static_cast<int>(row.listed.size()), FillNetworkMenu(row.level));
        if (row.level > 0) {
            EXPECT_EQ(row.listed, Entries(row.level));
        }
        ASSERT_EQ(before + 1, standin::NetworkOpens().size());
        const standin::NetworkOpen& open = standin::NetworkOpens().back();
        EXPECT_EQ(row.scope, open.scope);
        EXPECT_EQ(static_cast<DWORD>(RESOURCETYPE_DISK), open.type);
        EXPECT_EQ(0u, open.usage);
        EXPECT_EQ(row.record, open.record);
        EXPECT_EQ(row.record ? row.path : "", open.remoteName);
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), open.result);
    }
}

// The record handed to the enumeration of a server's shares lies where the last search (or the
// last enumeration) left its bytes: every member but the remote name must be cleared each time,
// so that none is taken for a scope, a type, a local name, a comment or a provider.
TEST_F(NetworkMenuTest, TheServerRecordIsClearedBeforeEveryEnumeration) {
    standin::AddServer("\\\\SRV");
    standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
    standin::AddServer("\\\\TWO");
    standin::AddShare("\\\\TWO", "\\\\TWO\\docs");
    const char* const servers[] = {"\\\\SRV", "\\\\TWO", "\\\\SRV"};
    for (const char* server : servers) {
        SCOPED_TRACE(server);
        // Leftovers of a listing in the bytes the record takes.
        std::memset(&launcher.findData, 0xA5, sizeof launcher.findData);
        SetPath(server);
        EXPECT_EQ(1, FillNetworkMenu(2));
        const standin::NetworkOpen& open = standin::NetworkOpens().back();
        ASSERT_TRUE(open.record);
        EXPECT_EQ(0u, open.given.dwScope);
        EXPECT_EQ(0u, open.given.dwType);
        EXPECT_EQ(0u, open.given.dwDisplayType);
        EXPECT_EQ(0u, open.given.dwUsage);
        EXPECT_EQ(nullptr, open.given.lpLocalName);
        EXPECT_EQ(launcher.path, open.given.lpRemoteName);
        EXPECT_EQ(nullptr, open.given.lpComment);
        EXPECT_EQ(nullptr, open.given.lpProvider);
        for (int i = GetMenuItemCount(launcher.levelMenus[2]) - 1; i >= 0; --i) {
            RemoveMenu(launcher.levelMenus[2], i, MF_BYPOSITION);
        }
    }
}

TEST_F(NetworkMenuTest, EntriesBeyondTheLimitAreOnlyCounted) {
    for (int i = 0; i < 45; ++i) {
        standin::AddServer(("\\\\S" + std::to_string(100 + i)).c_str());
    }
    EXPECT_EQ(45, FillNetworkMenu(1));
    auto entries = Entries(1);
    ASSERT_EQ(39u, entries.size());
    EXPECT_EQ("S100", entries.front());
    EXPECT_EQ("S138", entries.back());
    EXPECT_EQ(6, launcher.fill.overflowCounter);
}

TEST_F(NetworkMenuTest, ListingEndsAndWhatIsCounted) {
    struct Row {
        const char* name;
        std::vector<const char*> shares;  // nullptr: an unnamed entry; "": an oversized record
        int result;
        std::vector<std::string> expected;
        const char* server = "\\\\SRV";
    };
    const std::vector<Row> rows = {
        {"no entry", {}, 0, {}},
        {"unnamed entry is neither listed nor counted", {"\\\\SRV\\a", nullptr, "\\\\SRV\\b"}, 2, {"a", "b"}},
        {"oversized record ends the listing", {"\\\\SRV\\a", "", "\\\\SRV\\b"}, 1, {"a"}},
        // A name the prefix cannot be cut from could not be opened again: it is skipped.
        {"name of another server", {"\\\\OTHER\\x", "\\\\SRV\\a"}, 1, {"a"}},
        {"name longer server with the same start", {"\\\\SRVX\\x", "\\\\SRV\\a"}, 1, {"a"}},
        {"server name in another case", {"\\\\srv\\Docs"}, 1, {"Docs"}},
        // The path names the server "ヂ" (83 61); the share of "ア" (83 41) differs in its trail
        // byte only, which is no letter to fold.
        {"the letters a and z fold too", {"\\\\srvaz\\x"}, 1, {"x"}, "\\\\SRVAZ"},
        {"lead byte 9F, the last of the first range", {"\\\\\x9F\x41\\x", "\\\\\x9F\x61\\y"}, 1, {"y"}, "\\\\\x9F\x61"},
        {"lead byte FC, the last of the second range",
         {"\\\\\xFC\x41\\x", "\\\\\xFC\x61\\y"},
         1,
         {"y"},
         "\\\\\xFC\x61"},
        {"lead byte E0: its trail byte is no letter to fold",
         {"\\\\\xE0\x41\\x", "\\\\\xE0\x61\\y"},
         1,
         {"y"},
         "\\\\\xE0\x61"},
        {"double-byte server name: the trail byte must match",
         {"\\\\\x83\x41\\x", "\\\\\x83\x61\\y"},
         1,
         {"y"},
         "\\\\\x83\x61"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddServer(row.server);
        for (const char* share : row.shares) {
            if (share == nullptr) {
                standin::AddUnnamedEntry(row.server);
            } else if (*share == 0) {
                standin::AddOversizedEntry(row.server);
            } else {
                standin::AddShare(row.server, share);
            }
        }
        SetPath(row.server);
        EXPECT_EQ(row.result, FillNetworkMenu(2));
        EXPECT_EQ(row.expected, Entries(2));
        EXPECT_EQ(-39 + row.result, launcher.fill.overflowCounter);
        EXPECT_EQ(0, standin::OpenEnumerations());
    }
}

TEST_F(NetworkMenuTest, ServerNamesThatCannotBeCut) {
    standin::AddServer("SRV");    // no leading backslashes
    standin::AddServer("\\\\");   // nothing after them
    standin::AddServer("\\ONE");  // one backslash only
    standin::AddServer("S\\X");   // a backslash, but only as the second byte
    standin::AddServer("\\\\OK");
    standin::AddUnnamedEntry("");
    EXPECT_EQ(1, FillNetworkMenu(1));
    EXPECT_EQ((std::vector<std::string>{"OK"}), Entries(1));
}

// The deepest level has no next level whose menu its items could open: nothing is listed there.
TEST_F(NetworkMenuTest, TheDeepestLevelListsNothing) {
    standin::AddServer("\\\\SRV");
    standin::AddShare("\\\\SRV", "\\\\SRV\\pub");
    launcher.levelMenus[kDeepestLevel] = CreatePopupMenu();
    SetPath("\\\\SRV");
    EXPECT_EQ(0, FillNetworkMenu(kDeepestLevel));
    EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[kDeepestLevel]));
    EXPECT_EQ(-39, launcher.fill.overflowCounter);
    EXPECT_EQ(0, standin::OpenEnumerations());
}

// A name's '&'s are doubled in its item, so that it shows as it is and is no mnemonic; a name
// whose doubled text would pass the bound of a menu text (259 bytes) is shown as it is.
TEST_F(NetworkMenuTest, AmpersandsInNamesAreDoubled) {
    // Short enough for the enumeration's record of 320 bytes.
    const std::string fits = std::string(19, 'x') + std::string(120, '&');     // doubled: 259 bytes
    const std::string tooLong = std::string(20, 'x') + std::string(120, '&');  // doubled: 260 bytes
    struct Row {
        const char* name;
        std::string server;
        std::string shown;
    };
    const Row rows[] = {
        {"one", "R&D", "R&&D"},
        {"two together", "A&&B", "A&&&&B"},
        {"at both ends", "&x&", "&&x&&"},
        {"a double-byte name", "\x83\x41&", "\x83\x41&&"},
        {"doubled, just within the bound", fits, std::string(19, 'x') + std::string(240, '&')},
        {"doubled, past the bound: as it is", tooLong, tooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddServer(("\\\\" + row.server).c_str());
        EXPECT_EQ(1, FillNetworkMenu(1));
        EXPECT_EQ((std::vector<std::string>{row.shown}), Entries(1));
    }
    // Shares the same way, the server's name compared as it is.
    SetUp();
    standin::AddServer("\\\\R&D");
    standin::AddShare("\\\\R&D", "\\\\R&D\\x&y");
    SetPath("\\\\R&D");
    EXPECT_EQ(1, FillNetworkMenu(2));
    EXPECT_EQ((std::vector<std::string>{"x&&y"}), Entries(2));
}

TEST_F(NetworkMenuTest, EnumerationThatCannotBeOpened) {
    SetPath("\\\\NOWHERE");
    EXPECT_EQ(0, FillNetworkMenu(2));
    EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[2]));
    EXPECT_EQ(-39, launcher.fill.overflowCounter);
    standin::SetNetworkAvailable(false);
    EXPECT_EQ(0, FillNetworkMenu(1));
    EXPECT_EQ(0, GetMenuItemCount(launcher.levelMenus[1]));
    EXPECT_EQ(0, standin::OpenEnumerations());
}

}  // namespace
