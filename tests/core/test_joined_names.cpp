// Names that one path joins, through whole sessions of the program: case twins that share Wine's
// short name (a hash of the long name that ignores case), names that end in a dot or a blank
// (which every path drops), and a lookup at the pick that finds another entry than the listed one.
// Each pick either uses a path that reaches its very entry or is refused. Each case names the
// short-name scheme of its folder (SetShortNames: Wine's, NTFS's, or none).
#include <algorithm>
#include <string>
#include <vector>

#include "core/startup.h"
#include "launcher_fixture.h"

namespace {

using standin::HoverText;
using standin::MenuStep;
using standin::ShortNames;

// `text` with every "<\\?\PATH>" replaced by the short form of PATH the stand-in gives, without
// its "\\?\" (a path to a name that ends in a dot or a blank is written so).
std::string Expand(const std::string& text) {
    std::string out;
    size_t at = 0;
    for (;;) {
        size_t open = text.find('<', at);
        if (open == std::string::npos) {
            return out + text.substr(at);
        }
        size_t close = text.find('>', open);
        std::string path = text.substr(open + 1, close - open - 1);
        char shortPath[MAX_PATH];
        DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
        EXPECT_GT(length, 0u) << path;
        std::string found(shortPath, length < sizeof shortPath ? length : 0);
        if (found.compare(0, 4, "\\\\?\\") == 0) {
            found.erase(0, 4);
        }
        out += text.substr(at, open - at) + found;
        at = close + 1;
    }
}

class JoinedNameTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        standin::SetNetworkAvailable(false);
    }

    struct Row {
        const char* name;
        void (*setUp)();
        const char* root;
        std::vector<MenuStep> steps;
        std::vector<int> keys;  // held during the pick
        std::vector<std::string> launches;
        std::string clipboard;
        bool beep;
    };

    void RunRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            TearDown();
            SetUp();
            row.setUp();
            standin::ScriptMenu(row.steps);
            // The keys go down just before the last press of the script (100 ms per step).
            const DWORD press = standin::Now() + 100 * static_cast<DWORD>(row.steps.size() - 1) - 50;
            for (int vk : row.keys) {
                standin::HoldKey(vk, press, press + 150);
            }
            EXPECT_EQ(RunLauncher(nullptr, row.root), 0u);
            std::vector<std::string> launches;
            for (const std::string& line : row.launches) {
                launches.push_back(Expand(line));
            }
            EXPECT_EQ(launches, LaunchLines());
            EXPECT_EQ(Expand(row.clipboard), standin::ClipboardText());
            const auto& beeps = standin::Beeps();
            EXPECT_EQ(row.beep, std::find(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION) != beeps.end());
        }
    }
};

// Case twins: under Wine both share one short name, which therefore names neither; on NTFS each
// has its own.
TEST_F(JoinedNameTest, CaseTwinsAreReachedOnlyByANameOfTheirOwn) {
    RunRows({
        {"Wine: a twin is refused, never opened by the short name both share",
         [] {
             standin::AddFolder("C:\\Twin");
             standin::SetShortNames("C:\\Twin", ShortNames::Wine);
             standin::AddFile("C:\\Twin\\Readme.text", "upper");
             standin::AddCaseTwin("C:\\Twin\\readme.text", "lower");
         },
         "C:\\Twin",
         Click({}, "Readme.text"),
         {},
         {},
         "",
         true},
        {"Wine: the other twin copied is refused too",
         [] {
             standin::AddFolder("C:\\Twin");
             standin::SetShortNames("C:\\Twin", ShortNames::Wine);
             standin::AddFile("C:\\Twin\\Readme.text", "upper");
             standin::AddCaseTwin("C:\\Twin\\readme.text", "lower");
         },
         "C:\\Twin",
         Click({}, "readme.text"),
         {VK_SHIFT},
         {},
         "",
         true},
        {"Wine: full-width twins are twins as well",
         [] {
             standin::AddFolder("C:\\Twin");
             standin::SetShortNames("C:\\Twin", ShortNames::Wine);
             standin::AddFile("C:\\Twin\\\x82\x60.text", "upper");
             standin::AddCaseTwin("C:\\Twin\\\x82\x81.text", "lower");
         },
         "C:\\Twin",
         Click({}, "\x82\x81.text"),
         {},
         {},
         "",
         true},
        {"Wine: Cyrillic twins are twins as well",
         [] {
             standin::AddFolder("C:\\Twin");
             standin::SetShortNames("C:\\Twin", ShortNames::Wine);
             standin::AddFile("C:\\Twin\\\x84\x40.text", "upper");
             standin::AddCaseTwin("C:\\Twin\\\x84\x70.text", "lower");
         },
         "C:\\Twin",
         Click({}, "\x84\x40.text"),
         {VK_SHIFT},
         {},
         "",
         true},
        {"Wine: a name beside the twins keeps its own",
         [] {
             standin::AddFolder("C:\\Twin");
             standin::SetShortNames("C:\\Twin", ShortNames::Wine);
             standin::AddFile("C:\\Twin\\Readme.text", "upper");
             standin::AddCaseTwin("C:\\Twin\\readme.text", "lower");
             standin::AddFile("C:\\Twin\\Report-Final.ctx");
         },
         "C:\\Twin",
         Click({}, "Report-Final.ctx"),
         {},
         {"ExA C:\\Twin\\Report-Final.ctx () in C:\\Twin"},
         "",
         false},
        {"NTFS: each twin opens by its own numbered short name",
         [] {
             standin::AddFolder("C:\\Twin");
             standin::SetShortNames("C:\\Twin", ShortNames::Ntfs);
             standin::AddFile("C:\\Twin\\Readme.text", "upper");
             standin::AddCaseTwin("C:\\Twin\\readme.text", "lower");
         },
         "C:\\Twin",
         Click({}, "readme.text"),
         {},
         {"ExA C:\\Twin\\README~2.TEX () in C:\\Twin"},
         "",
         false},
        {"no short names: a twin is refused",
         [] {
             standin::AddFolder("C:\\Twin");
             standin::AddFile("C:\\Twin\\Readme.text", "upper");
             standin::AddCaseTwin("C:\\Twin\\readme.text", "lower");
         },
         "C:\\Twin",
         Click({}, "Readme.text"),
         {VK_SHIFT},
         {},
         "",
         true},
    });
}

// A name that ends in a dot or a blank: every path drops them, so only its short name reaches it.
TEST_F(JoinedNameTest, ANameEndingInADotOrABlankTakesItsShortNameOrIsRefused) {
    RunRows({
        {"Wine: a file ending in a dot beside its plain name opens by its short name",
         [] {
             standin::AddFolder("C:\\Dot");
             standin::SetShortNames("C:\\Dot", ShortNames::Wine);
             standin::AddFile("C:\\Dot\\a.ctx", "plain");
             standin::AddFile("\\\\?\\C:\\Dot\\a.ctx.", "dotted");
         },
         "C:\\Dot",
         Click({}, "a.ctx."),
         {},
         {"ExA <\\\\?\\C:\\Dot\\a.ctx.> () in C:\\Dot"},
         "",
         false},
        {"Wine: the plain name beside it keeps its spelling",
         [] {
             standin::AddFolder("C:\\Dot");
             standin::SetShortNames("C:\\Dot", ShortNames::Wine);
             standin::AddFile("C:\\Dot\\a.ctx", "plain");
             standin::AddFile("\\\\?\\C:\\Dot\\a.ctx.", "dotted");
         },
         "C:\\Dot",
         Click({}, "a.ctx"),
         {},
         {"ExA C:\\Dot\\a.ctx () in C:\\Dot"},
         "",
         false},
        {"Wine: a folder ending in a dot lists its own files",
         [] {
             standin::AddFolder("C:\\Dot");
             standin::SetShortNames("C:\\Dot", ShortNames::Wine);
             standin::AddFile("C:\\Dot\\trail\\plain.ctx");
             standin::AddFile("\\\\?\\C:\\Dot\\trail.\\dotted.ctx");
         },
         "C:\\Dot",
         Click({HoverText("trail.")}, "dotted.ctx"),
         {VK_SHIFT},
         {},
         "<\\\\?\\C:\\Dot\\trail.>\\dotted.ctx",
         false},
        {"NTFS: a folder ending in a blank is opened in Explorer by its short name",
         [] {
             standin::AddFolder("C:\\Dot");
             standin::SetShortNames("C:\\Dot", ShortNames::Ntfs);
             standin::AddFolder("C:\\Dot\\trail");
             standin::AddFolder("\\\\?\\C:\\Dot\\trail ");
         },
         "C:\\Dot",
         Click({}, "trail "),
         {},
         {"A EXPLORER (C:\\Dot\\TRAIL~1)"},
         "",
         false},
        {"NTFS: a file ending in a blank alone opens by its short name",
         [] {
             standin::AddFolder("C:\\Dot");
             standin::SetShortNames("C:\\Dot", ShortNames::Ntfs);
             standin::AddFile("\\\\?\\C:\\Dot\\b.ctx ", "blank");
         },
         "C:\\Dot",
         Click({}, "b.ctx "),
         {VK_SHIFT},
         {},
         "C:\\Dot\\B~1.CTX",
         false},
        {"no short names: a name ending in a dot is refused",
         [] {
             standin::AddFolder("C:\\Dot");
             standin::AddFile("C:\\Dot\\a.ctx", "plain");
             standin::AddFile("\\\\?\\C:\\Dot\\a.ctx.", "dotted");
         },
         "C:\\Dot",
         Click({}, "a.ctx."),
         {},
         {},
         "",
         true},
        {"no short names: a name ending in a blank alone is refused",
         [] {
             standin::AddFolder("C:\\Dot");
             standin::AddFile("\\\\?\\C:\\Dot\\b.ctx ", "blank");
         },
         "C:\\Dot",
         Click({}, "b.ctx "),
         {VK_SHIFT},
         {},
         "",
         true},
    });
}

// Shift and Ctrl on a folder: the tree's copy leaves out what no path reaches, and writes every
// other entry by a path that reaches it alone.
TEST_F(JoinedNameTest, ATreeCopyWritesEachEntryByAPathOfItsOwn) {
    RunRows({
        {"Wine: twins left out, a folder ending in a dot by its short name with its own files",
         [] {
             standin::AddFolder("C:\\Top\\Tree");
             standin::SetShortNames("C:\\Top", ShortNames::Wine);
             standin::AddFile("C:\\Top\\Tree\\Readme.text", "upper");
             standin::AddCaseTwin("C:\\Top\\Tree\\readme.text", "lower");
             standin::AddFile("C:\\Top\\Tree\\trail\\plain.ctx");
             standin::AddFile("\\\\?\\C:\\Top\\Tree\\trail.\\dotted.ctx");
         },
         "C:\\Top",
         Click({}, "Tree"),
         {VK_SHIFT, VK_CONTROL},
         {},
         "C:\\Top\\Tree\r\nC:\\Top\\Tree\\trail\r\nC:\\Top\\Tree\\trail\\plain.ctx\r\n"
         "<\\\\?\\C:\\Top\\Tree\\trail.>\r\n<\\\\?\\C:\\Top\\Tree\\trail.>\\dotted.ctx",
         false},
        {"NTFS: each twin by its numbered short name",
         [] {
             standin::AddFolder("C:\\Top\\Tree");
             standin::SetShortNames("C:\\Top", ShortNames::Ntfs);
             standin::AddFile("C:\\Top\\Tree\\Readme.text", "upper");
             standin::AddCaseTwin("C:\\Top\\Tree\\readme.text", "lower");
         },
         "C:\\Top",
         Click({}, "Tree"),
         {VK_SHIFT, VK_CONTROL},
         {},
         "C:\\Top\\Tree\r\nC:\\Top\\Tree\\README~1.TEX\r\nC:\\Top\\Tree\\README~2.TEX",
         false},
        {"no short names: names ending in a dot or a blank left out",
         [] {
             standin::AddFolder("C:\\Top\\Tree");
             standin::AddFile("C:\\Top\\Tree\\a.ctx");
             standin::AddFile("\\\\?\\C:\\Top\\Tree\\a.ctx.");
             standin::AddFile("\\\\?\\C:\\Top\\Tree\\b.ctx ");
         },
         "C:\\Top",
         Click({}, "Tree"),
         {VK_SHIFT, VK_CONTROL},
         {},
         "C:\\Top\\Tree\r\nC:\\Top\\Tree\\a.ctx",
         false},
    });
}

// The one lookup at the pick: the path chosen from the listing is looked up once more, and a pick
// whose path the system finds leading to another entry (renamed in the meantime) is refused.
TEST_F(JoinedNameTest, ThePickLooksThePathUpOnceAndRefusesAnotherEntry) {
    const char* const cafe = "caf\xC3\xA9.cto";
    struct Row {
        const char* name;
        bool swap;  // another entry takes the short name's place just before the lookup
        std::vector<std::string> launches;
        bool beep;
    };
    const Row rows[] = {
        {"the lookup finds the entry: opened", false, {"ExA C:\\Look\\CAFE~1.CTO () in C:\\Look"}, false},
        {"the lookup finds another entry: refused", true, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        standin::AddFolder("C:\\Look");
        standin::AddUnicodeFile("C:\\Look", cafe, "CAFE~1.CTO");
        standin::AddFile("C:\\Look\\CAFE.cto");
        std::vector<std::string> lookups;
        bool swap = row.swap;
        standin::OnFindFirstFile([&lookups, swap](const char* pattern) {
            lookups.push_back(pattern);
            if (swap && std::string(pattern) == "C:\\Look\\CAFE~1.CTO") {
                // Another program puts a file of that very name in the entry's place.
                standin::RemovePath("C:\\Look\\CAFE~1.CTO");
                standin::AddFile("C:\\Look\\CAFE~1.CTO", "another");
            }
        });
        standin::ScriptMenu(Click({}, "cafe.cto"));
        EXPECT_EQ(RunLauncher(nullptr, "C:\\Look"), 0u);
        standin::OnFindFirstFile({});
        EXPECT_EQ(row.launches, LaunchLines());
        const auto& beeps = standin::Beeps();
        EXPECT_EQ(row.beep, std::find(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION) != beeps.end());
        // The fill and the pick list the folder; the pick looks its path up once, by the short name.
        EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "C:\\Look\\*"), 2);
        EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "C:\\Look\\CAFE~1.CTO"), 1);
        EXPECT_EQ(lookups.size(), 3u);
    }
}

// Without memory to list the folder at the pick, the entry cannot be judged against its siblings:
// the pick is refused, never made with a spelling that may reach a neighbour.
TEST_F(JoinedNameTest, APickWithoutMemoryForTheListingIsRefused) {
    standin::AddFolder("C:\\Look");
    standin::AddUnicodeFile("C:\\Look", "caf\xC3\xA9.cto", "CAFE~1.CTO");
    standin::AddFile("C:\\Look\\CAFE.cto");
    int listings = 0;
    standin::OnFindFirstFile([&listings](const char* pattern) {
        if (std::string(pattern) == "C:\\Look\\*" && ++listings == 2) {
            standin::FailGlobalAllocAfter(0);  // the pick's listing gets no memory
        }
    });
    standin::ScriptMenu(Click({}, "cafe.cto"));
    EXPECT_EQ(RunLauncher(nullptr, "C:\\Look"), 0u);
    standin::OnFindFirstFile({});
    standin::FailGlobalAllocAfter(-1);
    EXPECT_EQ(2, listings);
    EXPECT_TRUE(LaunchLines().empty());
    const auto& beeps = standin::Beeps();
    EXPECT_NE(beeps.end(), std::find(beeps.begin(), beeps.end(), MB_ICONEXCLAMATION));
}

}  // namespace
