// The drive list never waits long for a drive: every drive's volume query and the network probe
// run on threads of their own and are waited for until one deadline 250 ms after they were asked.
// A drive late by then is listed grayed with its type name; highlighting it asks again with the
// same bound, and one that has answered meanwhile becomes usable. A query that answers after its
// pass, or after the program has ended, writes only into its own record.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/launcher_state.h"
#include "core/menu_loop.h"
#include "core/startup.h"
#include "launcher_fixture.h"
#include "menu/pick_recording.h"
#include "menu/submenu_expansion.h"
#include "sources/drive_query.h"
#include "texts.h"

namespace {

constexpr DWORD kBound = 250;
constexpr DWORD kNever = standin::kNeverAnswers;

const std::string kNetwork = kNetworkItemText;
const std::string kFavourites = Str(kStringFavouritesItem);

class DriveQueryTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        PlaceProgramOnDriveC();
        ComputeMenuMetrics(nullptr, nullptr);
        PrepareLauncher(nullptr, "");
        standin::AddDrive('D', DRIVE_REMOTE, "Share");
        standin::AddFile("D:\\report.txt");
        if (!serverless) {
            standin::AddServer("\\\\SRV");
        }
    }

    static inline bool serverless = false;  // the network has no server

    // Builds the drive list as a pass does; returns how long the build took on the clock.
    static DWORD BuildDriveList() {
        launcher.path[0] = '\0';
        launcher.idleState = kIdleUnmeasured;
        launcher.baseLevel = 0;
        DWORD start = standin::Now();
        BuildRootMenu();
        return standin::Now() - start;
    }

    // One line per item of the drive list: its text, " G" when grayed.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const auto& item : standin::MenuItems(launcher.levelMenus[0])) {
            if (item.flags & MF_SEPARATOR) {
                lines.push_back("----");
                continue;
            }
            lines.push_back(item.text + ((item.flags & MF_GRAYED) ? " G" : ""));
        }
        return lines;
    }

    static int QueriesOf(const std::string& root) {
        int count = 0;
        for (const auto& query : standin::Queries()) {
            count += query.root == root ? 1 : 0;
        }
        return count;
    }

    static int ListingsOf(const std::string& pattern) { return listings[pattern]; }

    // The drive item at `position` of the drive list is highlighted, as the window procedure
    // retries a grayed one (or opens an enabled one).
    static void Highlight(DWORD position) {
        launcher.idleState = kIdlePolling;
        launcher.hotLevel = 0;
        launcher.hotItemId = position;
        UINT flags = standin::MenuItems(launcher.levelMenus[0]).at(position).flags;
        launcher.hotItemFlags = MF_POPUP | MF_HILITE | (flags & MF_GRAYED);
        launcher.expandedItemId = static_cast<DWORD>(-1);
        ExpandSubmenu(position, 0);
    }

    static bool Grayed(DWORD position) {
        return (standin::MenuItems(launcher.levelMenus[0]).at(position).flags & MF_GRAYED) != 0;
    }

    static void CountListings() {
        listings.clear();
        standin::OnFindFirstFile([](const char* pattern) { ++listings[pattern]; });
    }

    void TearDown() override {
        standin::OnFindFirstFile({});
        for (HMENU& menu : launcher.levelMenus) {
            if (menu) {
                DestroyMenu(menu);
            }
            menu = nullptr;
        }
        LauncherTest::TearDown();
    }

    static inline std::map<std::string, int> listings;
};

std::string RemoteName() { return Str(kStringRemoteLabel); }

// ---- The drive list -----------------------------------------------------------------------------

TEST_F(DriveQueryTest, DrivesThatAnswerAtOnceGiveTheListAsWithoutThreads) {
    auto setUp = [&] {
        SetUp();
        standin::AddDrive('A', DRIVE_REMOVABLE, nullptr);  // floppy drives: never asked
        standin::AddDrive('B', DRIVE_REMOVABLE, "Floppy");
        standin::AddDrive('E', DRIVE_CDROM, nullptr);
        standin::AddDrive('F', DRIVE_REMOVABLE, "");
        standin::AddDrive('H', DRIVE_RAMDISK, "");
    };

    // Without threads every query is answered on the program's own thread, one after the other.
    setUp();
    standin::FailCreateThread(true);
    EXPECT_EQ(BuildDriveList(), 0u);
    const auto withoutThreads = standin::MenuItems(launcher.levelMenus[0]);
    for (const auto& query : standin::Queries()) {
        EXPECT_FALSE(query.onThread) << query.root;
    }
    EXPECT_TRUE(standin::Threads().empty());

    TearDown();
    setUp();
    EXPECT_EQ(BuildDriveList(), 0u) << "answers at once are not waited for";
    const auto withThreads = standin::MenuItems(launcher.levelMenus[0]);
    ASSERT_EQ(withThreads.size(), withoutThreads.size());
    for (size_t i = 0; i < withThreads.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(withThreads[i].text, withoutThreads[i].text);  // byte for byte
        EXPECT_EQ(withThreads[i].flags, withoutThreads[i].flags);
        EXPECT_EQ(withThreads[i].subMenu != nullptr, withoutThreads[i].subMenu != nullptr);
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(A) " + Str(kStringFloppyLabel), "(B) " + Str(kStringFloppyLabel),
                                                 "(C) System", "(D) Share", "(E) " + Str(kStringCdRomLabel) + " G",
                                                 "(F) " + Str(kStringRemovableLabel), "(H) " + Str(kStringRamDiskLabel),
                                                 kNetwork, "----", kFavourites}));

    // One thread per query, made as the program makes them; each query on its thread writes into
    // its own record, room for any label; the floppy drives are never asked.
    const std::vector<std::string> roots = {"C:\\", "D:\\", "E:\\", "F:\\", "H:\\", ""};
    const auto& queries = standin::Queries();
    ASSERT_EQ(queries.size(), roots.size());
    for (size_t i = 0; i < roots.size(); ++i) {
        SCOPED_TRACE("query " + roots[i]);
        EXPECT_EQ(queries[i].root, roots[i]);
        EXPECT_TRUE(queries[i].onThread);
        if (!roots[i].empty()) {
            const DriveQuery& record = launcher.driveQueries[roots[i][0] - 'A'];
            EXPECT_EQ(queries[i].buffer, static_cast<const void*>(record.label));
            EXPECT_EQ(queries[i].bufferSize, static_cast<DWORD>(MAX_PATH + 1))
                << "the longest label the system hands back";
        }
    }
    const auto threads = standin::Threads();
    ASSERT_EQ(threads.size(), roots.size());
    for (const auto& thread : threads) {
        EXPECT_FALSE(thread.securityGiven);
        EXPECT_EQ(thread.stackSize, 0u);
        EXPECT_EQ(thread.creationFlags, 0u);
        EXPECT_TRUE(thread.ended);
        EXPECT_FALSE(thread.handleOpen) << "an answer taken closes its thread's handle";
    }
    for (const auto& wait : standin::Waits()) {
        EXPECT_EQ(wait.result, static_cast<DWORD>(WAIT_OBJECT_0));
    }
}

// The deadline is kBound after the queries were asked, one for all of them: a drive answering at
// it is in time, one a millisecond later is late and listed grayed with its type name.
TEST_F(DriveQueryTest, TheListWaitsForTheDrivesUntilOneDeadline) {
    struct Row {
        const char* name;
        DWORD driveD, driveE, network;
        bool dInTime, eInTime, networkItem;
        DWORD listTime;
    };
    const Row rows[] = {
        {"all at once", 0, 0, 0, true, true, true, 0},
        {"D one ms before the bound", kBound - 1, 0, 0, true, true, true, kBound - 1},
        {"D exactly at the bound", kBound, 0, 0, true, true, true, kBound},
        {"D one ms after the bound", kBound + 1, 0, 0, false, true, true, kBound},
        {"D never", kNever, 0, 0, false, true, true, kBound},
        {"two slow drives share the deadline", 200, kBound, 0, true, true, true, kBound},
        {"one late, one in time", kBound + 1, 200, 0, false, true, true, kBound},
        {"the probe exactly at the bound", 0, 0, kBound, true, true, true, kBound},
        {"the probe one ms after the bound", 0, 0, kBound + 1, true, true, false, kBound},
        {"the probe never", 0, 0, kNever, true, true, false, kBound},
        {"everything never", kNever, kNever, kNever, false, false, false, kBound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddDrive('E', DRIVE_FIXED, "Work");
        standin::SetVolumeAnswerDelay('D', row.driveD);
        standin::SetVolumeAnswerDelay('E', row.driveE);
        standin::SetNetworkAnswerDelay(row.network);

        EXPECT_EQ(BuildDriveList(), row.listTime);
        std::vector<std::string> expected = {"(C) System"};
        expected.push_back(row.dInTime ? "(D) Share" : "(D) " + RemoteName() + " G");
        expected.push_back(row.eInTime ? "(E) Work" : "(E) " + Str(kStringFixedLabel) + " G");
        if (row.networkItem) {
            expected.push_back(kNetwork);
        }
        expected.push_back("----");
        expected.push_back(kFavourites);
        EXPECT_EQ(Lines(), expected);
        for (const auto& wait : standin::Waits()) {
            EXPECT_LE(wait.timeout, kBound);
        }
        int late = (row.dInTime ? 0 : 1) + (row.eInTime ? 0 : 1) + (row.network > kBound ? 1 : 0);
        EXPECT_EQ(standin::RunningThreads(), late);
        EXPECT_EQ(standin::OpenThreadHandles(), late) << "only a late query's handle stays open";
        TearDown();
    }
}

TEST_F(DriveQueryTest, WithoutThreadsEachDriveIsAskedOnTheProgramsThread) {
    standin::FailCreateThread(true);
    standin::SetVolumeAnswerDelay('D', 400);
    EXPECT_EQ(BuildDriveList(), 400u) << "as before there were threads";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(C) System", "(D) Share", kNetwork, "----", kFavourites}));
    EXPECT_EQ(standin::OpenThreadHandles(), 0);
}

// A late answer that the volume can be read (or the network enumerated) is kept for the next drive
// list, which then shows the drive with its label (the network item) without asking again; a late
// failure is asked again, and a query still running is waited for again.
TEST_F(DriveQueryTest, TheNextDriveListUsesALateAnswer) {
    struct Row {
        const char* name;
        DWORD delay;   // of D and the network alike
        bool medium;   // D has one
        DWORD nextAt;  // the next list, after the first was built
        std::vector<std::string> next;
        int queriesOfD;
    };
    const Row rows[] = {
        {"readable, answered before the next list",
         kBound + 1,
         true,
         1000,
         {"(C) System", "(D) Share", kNetwork, "----", kFavourites},
         1},
        {"still running at the next list",
         5000,
         true,
         1000,
         {"(C) System", "(D) " + RemoteName() + " G", "----", kFavourites},
         1},
        {"a late failure is asked again",
         kBound + 1,
         false,
         1000,
         {"(C) System", "(D) " + RemoteName() + " G", kNetwork, "----", kFavourites},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (!row.medium) {
            standin::AddDrive('D', DRIVE_REMOTE, nullptr);
        }
        standin::SetVolumeAnswerDelay('D', row.delay);
        standin::SetNetworkAnswerDelay(row.delay);
        BuildDriveList();
        EXPECT_EQ(Lines(), (std::vector<std::string>{"(C) System", "(D) " + RemoteName() + " G", "----", kFavourites}));
        for (HMENU& menu : launcher.levelMenus) {
            if (menu) {
                DestroyMenu(menu);
            }
            menu = nullptr;
        }
        standin::AdvanceClock(row.nextAt);

        BuildDriveList();
        EXPECT_EQ(Lines(), row.next);
        EXPECT_EQ(QueriesOf("D:\\"), row.queriesOfD);
        TearDown();
    }
}

// A drive that comes (a stick put in, a drive mapped) after the queries were asked and before
// the list takes their answers was never asked: it never shows the label an earlier pass took.
TEST_F(DriveQueryTest, ADriveThatCameAfterTheQueriesWereAskedHasNoAnswer) {
    standin::AddDrive('E', DRIVE_FIXED, "Photos");
    BuildDriveList();
    ASSERT_EQ(Lines().at(2), "(E) Photos");

    standin::AddDrive('E', DRIVE_NO_ROOT_DIR, nullptr);
    DWORD deadline = AskDrives(FALSE);
    standin::AddDrive('E', DRIVE_FIXED, "Backup");
    char label[60];
    std::memset(label, '#', sizeof label);
    EXPECT_EQ(TakeVolumeLabel('E', deadline, label), kAnswerUnreadable);
    EXPECT_EQ(label[0], '#') << "no label handed on";
    EXPECT_EQ(TakeVolumeLabel('C', deadline, label), kAnswerReadable);
    EXPECT_STREQ(label, "System");
    EXPECT_EQ(TakeVolumeLabel('C', deadline, label), kAnswerUnreadable) << "an answer is taken once";
}

// Two hung drives: the list waits for the first until the deadline, and the second, taken when
// the deadline has come or gone, is only looked at. However late it is taken, the wait never
// reaches past the deadline.
TEST_F(DriveQueryTest, AQueryTakenAfterTheDeadlineIsOnlyLookedAt) {
    standin::AddDrive('E', DRIVE_FIXED, "Work");
    standin::SetVolumeAnswerDelay('D', kNever);
    standin::SetVolumeAnswerDelay('E', kNever);
    EXPECT_EQ(BuildDriveList(), kBound) << "one deadline for both";
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"(C) System", "(D) " + RemoteName() + " G",
                                        "(E) " + Str(kStringFixedLabel) + " G", kNetwork, "----", kFavourites}));
    TearDown();

    struct Row {
        const char* name;
        DWORD takenAfter;  // after the queries were asked
    };
    const Row rows[] = {{"one ms before the deadline", kBound - 1},
                        {"at the deadline", kBound},
                        {"one ms after the deadline", kBound + 1},
                        {"long after the deadline", 100000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddDrive('E', DRIVE_FIXED, "Work");
        standin::SetVolumeAnswerDelay('D', kNever);
        standin::SetVolumeAnswerDelay('E', kNever);
        DWORD deadline = AskDrives(FALSE);
        standin::AdvanceClock(row.takenAfter);
        for (char letter : {'D', 'E'}) {
            SCOPED_TRACE(std::string(1, letter));
            DWORD start = standin::Now();
            EXPECT_EQ(TakeVolumeLabel(letter, deadline, nullptr), kAnswerLate);
            DWORD left = row.takenAfter < kBound ? kBound - row.takenAfter : 0;
            EXPECT_EQ(standin::Now() - start, letter == 'D' ? left : 0u);
            EXPECT_EQ(standin::Waits().back().timeout, letter == 'D' ? left : 0u);
        }
        TearDown();
    }
}

// A volume label is read whole, whatever its length, and shown in the 59 bytes of an item's
// label, cut on a character boundary. A label of 32 double-byte characters (64 bytes, the longest
// a volume has) is a readable drive, not one shown grayed.
TEST_F(DriveQueryTest, ALabelIsShownInItsFiftyNineBytesCutOnACharacter) {
    const std::string kanji = "\x83\x66";  // one double-byte character
    auto times = [](const std::string& text, int count) {
        std::string all;
        for (int i = 0; i < count; ++i) {
            all += text;
        }
        return all;
    };
    struct Row {
        const char* name;
        std::string label;
        std::string shown;
    };
    const Row rows[] = {
        {"59 bytes, the buffer filled", std::string(59, 'L'), std::string(59, 'L')},
        {"60 bytes", std::string(60, 'L'), std::string(59, 'L')},
        {"29 double-byte characters and a letter", times(kanji, 29) + "a", times(kanji, 29) + "a"},
        {"29 double-byte characters and two letters", times(kanji, 29) + "ab", times(kanji, 29) + "a"},
        {"a double-byte character across the cut", std::string(58, 'L') + kanji, std::string(58, 'L')},
        {"32 double-byte characters", times(kanji, 32), times(kanji, 29)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddDrive('E', DRIVE_FIXED, row.label.c_str());
        BuildDriveList();
        EXPECT_EQ(Lines().at(2), "(E) " + row.shown);
        TearDown();
    }
}

// A label shows its '&'s as they are: each is doubled in the item's text, as in a file's name, so
// that none becomes a mnemonic ("R&D" would show as "RD" with the D underlined). Opening the item
// still names its drive alone.
TEST_F(DriveQueryTest, ALabelShowsItsAmpersands) {
    struct Row {
        const char* name;
        std::string label;
        std::string text;
    };
    const std::string kanji = "\x83\x66";
    const Row rows[] = {
        {"one inside", "R&D", "R&&D"},
        {"three in a row", "&&&", "&&&&&&"},
        {"first and last", "&x&", "&&x&&"},
        {"after a double-byte character", kanji + "&", kanji + "&&"},
        {"59 of them, the longest label shown, doubled whole", std::string(59, '&'), std::string(118, '&')},
        {"60 of them: the label is cut to 59 first", std::string(60, '&'), std::string(118, '&')},
        {"58 letters and one", std::string(58, 'L') + "&", std::string(58, 'L') + "&&"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddDrive('E', DRIVE_FIXED, row.label.c_str());
        BuildDriveList();
        EXPECT_EQ(Lines().at(2), "(E) " + row.text);
        Highlight(2);
        EXPECT_STREQ("E:", launcher.path);
        TearDown();
    }
}

// Every letter up to Z: is asked; Z:, the last, is listed with its label, and asked again on its
// highlight when it was late, as A:, the first, is.
TEST_F(DriveQueryTest, TheLastDriveLetterIsAskedLikeAnyOther) {
    standin::AddDrive('Z', DRIVE_REMOTE, "Last");
    BuildDriveList();
    EXPECT_EQ(Lines().at(2), "(Z) Last");
    EXPECT_EQ(QueriesOf("Z:\\"), 1);
    TearDown();

    SetUp();
    standin::AddDrive('Z', DRIVE_REMOTE, "Last");
    standin::AddFile("Z:\\z.txt");
    standin::SetVolumeAnswerDelay('Z', kBound + 100);
    BuildDriveList();
    ASSERT_EQ(Lines().at(2), "(Z) " + RemoteName() + " G");
    DWORD start = standin::Now();
    Highlight(2);
    EXPECT_EQ(standin::Now() - start, 100u) << "waited for, within the bound";
    EXPECT_FALSE(Grayed(2));
    EXPECT_STREQ(launcher.path, "Z:");
    EXPECT_EQ(standin::MenuItems(launcher.levelMenus[1]).at(0).text, "z.txt");
    TearDown();

    // A hung drive at either end of the letters is asked again with the bound, never listed.
    for (char letter : {'A', 'Z'}) {
        SCOPED_TRACE(std::string(1, letter) + ": hung");
        SetUp();
        standin::AddDrive(letter, DRIVE_REMOTE, "Mapped");
        standin::SetVolumeAnswerDelay(letter, kNever);
        BuildDriveList();
        const DWORD position = letter == 'A' ? 0 : 2;
        ASSERT_TRUE(Grayed(position));
        CountListings();
        start = standin::Now();
        Highlight(position);
        EXPECT_EQ(standin::Now() - start, kBound);
        EXPECT_TRUE(Grayed(position));
        EXPECT_EQ(standin::Waits().back().timeout, kBound);
        EXPECT_EQ(ListingsOf(std::string(1, letter) + ":\\*"), 0);
        TearDown();
    }
}

// A drive's item makes path its drive and nothing more, whatever the path named before: here a
// folder of C: that was open.
TEST_F(DriveQueryTest, ADriveItemMakesPathItsDriveAlone) {
    BuildDriveList();
    Highlight(0);
    lstrcpyA(launcher.path, "C:\\Tools");
    launcher.openLevel = 1;
    Highlight(1);
    EXPECT_STREQ(launcher.path, "D:");
    EXPECT_EQ(standin::MenuItems(launcher.levelMenus[1]).at(0).text, "report.txt");
}

// "NET " hides the network item: the network is then never probed, no thread is made for it.
// The probe asks only whether the network can be enumerated: a network without servers is one.
TEST_F(DriveQueryTest, TheNetworkIsProbedOnlyWhenItsItemIsShown) {
    struct Row {
        const char* name;
        const char* path;
        bool servers;
        bool probed;
        bool networkItem;
    };
    const Row rows[] = {
        {"the drive list", "", true, true, true},
        {"a network without servers", "", false, true, true},
        {"NET given", "NET ", true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        serverless = !row.servers;
        SetUp();
        serverless = false;
        lstrcpyA(launcher.path, row.path);
        launcher.idleState = kIdleUnmeasured;
        BuildRootMenu();
        EXPECT_EQ(QueriesOf(""), row.probed ? 1 : 0);
        EXPECT_EQ(standin::NetworkOpens().size(), row.probed ? 1u : 0u);
        EXPECT_EQ(standin::Threads().size(), row.probed ? 3u : 2u) << "C, D and the probe";
        std::vector<std::string> expected = {"(C) System", "(D) Share"};
        if (row.networkItem) {
            expected.push_back(kNetwork);
        }
        expected.push_back("----");
        expected.push_back(kFavourites);
        EXPECT_EQ(Lines(), expected);
        TearDown();
    }
}

// The list asks each drive its type once, A: to Z: in order, by its root "X:\": the types the
// volume queries were chosen by are the types the items are made from, whatever the list then
// leaves out (a hidden drive, the network item) and whatever it asks no volume of (a floppy drive,
// a letter without a drive).
TEST_F(DriveQueryTest, TheListAsksEachDriveItsTypeOnce) {
    struct Row {
        const char* name;
        const char* path;
        std::vector<std::string> lines;
    };
    const std::string floppy = Str(kStringFloppyLabel);
    const Row rows[] = {
        {"the drive list", "", {"(A) " + floppy, "(C) System", "(D) Share", "(Z) Last", kNetwork, "----", kFavourites}},
        {"NET given", "NET ", {"(A) " + floppy, "(C) System", "(D) Share", "(Z) Last", "----", kFavourites}},
        {"D hidden", "(D) ", {"(A) " + floppy, "(C) System", "(Z) Last", kNetwork, "----", kFavourites}},
        {"the floppy drive hidden", "(A) ", {"(C) System", "(D) Share", "(Z) Last", kNetwork, "----", kFavourites}},
        {"the last drive hidden", "(Z) ", {"(A) " + floppy, "(C) System", "(D) Share", kNetwork, "----", kFavourites}},
    };
    std::vector<std::string> eachRootOnce;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        eachRootOnce.push_back(std::string(1, letter) + ":\\");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddDrive('A', DRIVE_REMOVABLE, "Floppy");
        standin::AddDrive('Z', DRIVE_REMOTE, "Last");
        lstrcpyA(launcher.path, row.path);
        launcher.idleState = kIdleUnmeasured;
        const size_t before = standin::DriveTypeQueries().size();
        BuildRootMenu();
        const auto& asked = standin::DriveTypeQueries();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<long>(before), asked.end()), eachRootOnce);
        EXPECT_EQ(Lines(), row.lines);
        TearDown();
    }
}

// ---- The retry of a late drive --------------------------------------------------------------------

// Drive D (position 1) was late for the list. Highlighted at `highlightAt` (after the list was
// built), it is asked again with the bound: usable when its answer has come or comes in time.
TEST_F(DriveQueryTest, ALateDriveIsUsableOnItsHighlightOnceItHasAnswered) {
    struct Row {
        const char* name;
        DWORD delay;
        DWORD highlightAt;  // after the list was built
        bool usable;
        DWORD retryTime;  // how long the highlight waited
    };
    const Row rows[] = {
        {"answered just after the bound", kBound + 1, 1000, true, 0},
        {"answered while the highlight waits", 500, 100, true, 500 - kBound - 100},
        {"answered exactly at the retry's bound", kBound + 100 + kBound, 100, true, kBound},
        {"answered one ms after the retry's bound", kBound + 100 + kBound + 1, 100, false, kBound},
        {"never answers", kNever, 1000, false, kBound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetVolumeAnswerDelay('D', row.delay);
        BuildDriveList();
        ASSERT_TRUE(Grayed(1));
        CountListings();
        standin::AdvanceClock(row.highlightAt);

        DWORD start = standin::Now();
        Highlight(1);
        EXPECT_EQ(standin::Now() - start, row.retryTime);
        EXPECT_EQ(Grayed(1), !row.usable);
        EXPECT_STREQ(launcher.path, "D:");
        EXPECT_EQ(launcher.menuReadiness, row.usable ? kPathAgrees : kPathMayBeDeeper);
        // A drive that has not answered is not listed: the listing would wait as long.
        EXPECT_EQ(ListingsOf("D:\\*") > 0, row.usable);
        if (row.usable) {
            ASSERT_GE(GetMenuItemCount(launcher.levelMenus[1]), 1);
            EXPECT_EQ(standin::MenuItems(launcher.levelMenus[1]).at(0).text, "report.txt");
        }
        // The query still running is waited for again, never asked a second time.
        EXPECT_EQ(QueriesOf("D:\\"), 1);
        EXPECT_EQ(standin::Waits().back().timeout, kBound);
        TearDown();
    }
}

TEST_F(DriveQueryTest, AHungDriveHighlightedAgainAndAgainKeepsOneThread) {
    standin::SetVolumeAnswerDelay('D', kNever);
    BuildDriveList();
    CountListings();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("highlight " + std::to_string(i + 1));
        standin::AdvanceClock(500);
        DWORD start = standin::Now();
        Highlight(0);  // C, then D: the highlight moved away and back
        Highlight(1);
        EXPECT_EQ(standin::Now() - start, kBound);
        EXPECT_TRUE(Grayed(1));
    }
    EXPECT_EQ(QueriesOf("D:\\"), 1);
    EXPECT_EQ(ListingsOf("D:\\*"), 0);
    EXPECT_EQ(standin::RunningThreads(), 1);
    EXPECT_EQ(standin::OpenThreadHandles(), 1);
}

// A drive still grayed after its highlight asked it again is refused when it is picked, with the
// left or the right button or a closing key: the pick waits for no second answer, asks nothing
// more and lists nothing, so the only wait is the highlight's.
TEST_F(DriveQueryTest, APickOfADriveStillGrayedWaitsNoMore) {
    struct Row {
        const char* name;
        int idleState;
        int beep;
    };
    const Row rows[] = {
        {"left button", kIdlePolling, 1},
        {"right button", kIdleRightDown, 1},
        {"a closing key after tracking", kIdlePolling, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetVolumeAnswerDelay('D', kNever);
        BuildDriveList();
        CountListings();
        standin::AdvanceClock(500);
        DWORD start = standin::Now();
        Highlight(1);
        ASSERT_TRUE(Grayed(1));
        const size_t waits = standin::Waits().size();
        ASSERT_EQ(standin::Now() - start, kBound);

        launcher.idleState = row.idleState;
        EXPECT_EQ(kPickRefused, RecordPick(row.beep));
        EXPECT_EQ(standin::Now() - start, kBound) << "no second wait";
        EXPECT_EQ(standin::Waits().size(), waits);
        EXPECT_EQ(QueriesOf("D:\\"), 1);
        EXPECT_EQ(ListingsOf("D:\\*"), 0);
        EXPECT_EQ(nullptr, launcher.slots[1].text);
        EXPECT_TRUE(Grayed(1));
        TearDown();
    }
}

// A late answer that the volume cannot be read is old news by the highlight: the drive is asked
// again, and listed when that query answers in time.
TEST_F(DriveQueryTest, ALateFailureIsAskedAgainOnTheHighlight) {
    struct Row {
        const char* name;
        DWORD delayThen;  // of the query the highlight makes
        bool mediumThen;
        bool usable;
        bool listed;
    };
    const Row rows[] = {
        {"answers at once, readable now", 0, true, true, true},
        {"answers at once, still no medium: listed as before", 0, false, false, true},
        {"late again", kBound + 1, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddDrive('D', DRIVE_REMOTE, nullptr);
        standin::SetVolumeAnswerDelay('D', kBound + 1);
        BuildDriveList();
        standin::AdvanceClock(1000);  // the late failure has landed
        ASSERT_EQ(standin::RunningThreads(), 0);
        if (row.mediumThen) {
            standin::AddDrive('D', DRIVE_REMOTE, "Share");
            standin::AddFile("D:\\report.txt");
        }
        standin::SetVolumeAnswerDelay('D', row.delayThen);
        CountListings();

        Highlight(1);
        EXPECT_EQ(QueriesOf("D:\\"), 2);
        EXPECT_EQ(Grayed(1), !row.usable);
        EXPECT_EQ(ListingsOf("D:\\*") > 0, row.listed);
        EXPECT_EQ(standin::OpenThreadHandles(), row.delayThen > kBound ? 1 : 0);
        TearDown();
    }
}

TEST_F(DriveQueryTest, AGrayedFloppyDriveIsListedAgainWithoutAVolumeQuery) {
    standin::AddDrive('A', DRIVE_REMOVABLE, nullptr);
    BuildDriveList();
    CountListings();
    Highlight(0);  // no disc: the listing fails and grays it
    ASSERT_TRUE(Grayed(0));
    standin::AddDrive('A', DRIVE_REMOVABLE, "");
    standin::AddFile("A:\\notes.txt");
    CountListings();
    Highlight(0);
    EXPECT_FALSE(Grayed(0));
    EXPECT_GT(ListingsOf("A:\\*"), 0);
    EXPECT_EQ(QueriesOf("A:\\"), 0);
}

TEST_F(DriveQueryTest, AnEnabledDriveOpensWithoutBeingAskedAgain) {
    BuildDriveList();
    Highlight(1);
    EXPECT_FALSE(Grayed(1));
    EXPECT_EQ(QueriesOf("D:\\"), 1) << "only the list asked";
}

// ---- Passes and the end of the program ------------------------------------------------------------

// The menu closes while D's query still runs; the answer comes later, after the pass, and lands in
// D's record only. Nothing the program reused or freed is written (AddressSanitizer watches the
// heap; the state record is compared byte for byte but for D's record).
TEST_F(DriveQueryTest, AQueryAnsweringAfterItsPassWritesOnlyIntoItsRecord) {
    standin::SetVolumeAnswerDelay('D', 5000);
    standin::ScriptMenu({standin::Hover(0, 0), standin::Key(VK_ESCAPE)});
    DWORD start = standin::Now();
    EXPECT_EQ(RunMenuPass(), -1);
    EXPECT_FALSE(DispatchPicks(-1));
    ASSERT_EQ(standin::RunningThreads(), 1);
    EXPECT_EQ(standin::LiveMenuCount(), 0);

    LauncherState before;
    std::memcpy(static_cast<void*>(&before), &launcher, sizeof launcher);
    standin::AdvanceClock(10000);

    EXPECT_EQ(standin::RunningThreads(), 0);
    const auto& query = standin::Queries().at(1);
    ASSERT_EQ(query.root, "D:\\");
    EXPECT_EQ(query.answeredAt - start, 5000u) << "the answer lands at its time";
    const DriveQuery& record = launcher.driveQueries['D' - 'A'];
    EXPECT_EQ(query.buffer, static_cast<const void*>(record.label));
    EXPECT_STREQ(record.label, "Share");
    EXPECT_TRUE(record.readable);
    size_t recordStart = offsetof(LauncherState, driveQueries) + ('D' - 'A') * sizeof(DriveQuery);
    const auto* was = reinterpret_cast<const unsigned char*>(&before);
    const auto* now = reinterpret_cast<const unsigned char*>(&launcher);
    EXPECT_EQ(std::memcmp(was, now, recordStart), 0) << "written outside D's record";
    size_t recordEnd = recordStart + sizeof(DriveQuery);
    EXPECT_EQ(std::memcmp(was + recordEnd, now + recordEnd, sizeof launcher - recordEnd), 0);
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
}

// With a query still running the process is ended at once, without the system libraries'
// clean-up (which could wait for a lock the stopped thread holds); otherwise as always.
TEST_F(DriveQueryTest, TheProgramEndsAtOnceWithAQueryStillRunning) {
    struct Row {
        const char* name;
        char drive;     // a mapped drive besides C:
        DWORD delay;    // of that drive
        DWORD network;  // of the network probe
        bool terminated;
    };
    const Row rows[] = {
        {"every query answered", 'D', 0, 0, false},
        {"D answered late but before the end", 'D', 300, 0, false},
        {"D still running", 'D', 60000, 0, true},
        {"D never answers", 'D', kNever, 0, true},
        {"only the network probe still running", 'D', 0, kNever, true},
        {"the first record: A: mapped and hung", 'A', kNever, 0, true},
        {"the last drive record: Z: mapped and hung", 'Z', kNever, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetCommandLine("Cascato.exe");
        standin::AddDrive(row.drive, DRIVE_REMOTE, "Share");
        standin::SetVolumeAnswerDelay(row.drive, row.delay);
        standin::SetNetworkAnswerDelay(row.network);
        standin::ScriptMenu({standin::Wait(200), standin::Key(VK_ESCAPE)});
        DWORD start = standin::Now();
        RunProgramToItsEnd();
        EXPECT_EQ(standin::ProcessTerminated(), row.terminated);
        // The list after at most the bound, the menu's 200 + 100 ms, Escape held 50 ms.
        EXPECT_LE(standin::Now() - start, kBound + 350);
        TearDown();
    }
}

// Home and Tab show the drive list again and again while D hangs: each list waits the bound once,
// D's one query is waited for again instead of being asked anew, and nothing is left behind.
TEST_F(DriveQueryTest, RepeatedPassesWithAHungDriveKeepOneQuery) {
    standin::AddFile("C:\\Files\\a.txt");
    standin::SetVolumeAnswerDelay('D', kNever);
    standin::ScriptMenu({standin::Hover(0, 0), standin::Key(VK_HOME)});  // C:\Files: to the drive list
    standin::ScriptMenu({standin::Hover(0, 0), standin::Key(VK_HOME)});  // the drive list again
    // Up from the drive list: itself (Windows' loop, the stand-in's default: Tab by WM_MENUCHAR).
    standin::ScriptMenu({standin::Hover(0, 0), standin::Key(VK_TAB)});
    standin::ScriptMenu({standin::Hover(0, 0), standin::Key(VK_ESCAPE)});
    DWORD start = standin::Now();
    EXPECT_EQ(RunLauncher(nullptr, "C:\\Files"), 0u);

    int menus = 0;
    for (const auto& note : standin::MenuNotifications()) {
        menus += note.message == WM_ENTERMENULOOP ? 1 : 0;
    }
    EXPECT_EQ(menus, 4);
    EXPECT_EQ(QueriesOf("D:\\"), 1);
    EXPECT_EQ(QueriesOf("C:\\"), 3) << "one per drive list";
    int waitsForD = 0;
    for (const auto& wait : standin::Waits()) {
        EXPECT_LE(wait.timeout, kBound);
        // A look (timeout 0) finds D's query still running before each list; the list waits.
        waitsForD += wait.result == WAIT_TIMEOUT && wait.timeout > 0 ? 1 : 0;
    }
    EXPECT_EQ(waitsForD, 3);
    // Three lists of 250 ms and four menus of 100 + 100 + 50 ms at most.
    EXPECT_LE(standin::Now() - start, 3 * kBound + 4 * 250 + 100);
    EXPECT_EQ(standin::RunningThreads(), 1);
    EXPECT_EQ(standin::OpenThreadHandles(), 1);
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    EXPECT_EQ(standin::LiveMenuCount(), 0);
}

}  // namespace
