// A folder's listing in memory and the spelling keys of a fill: every entry kept as listed across
// the growth of its blocks, repeated keys found wherever the sort puts them, and a shared key
// alone never taken for a shared spelling.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/listed_names.h"
#include "launcher_fixture.h"

namespace {

struct Listed {
    std::string name;
    std::string shortName;
};

WIN32_FIND_DATAA FoundData(const Listed& entry, DWORD attributes) {
    WIN32_FIND_DATAA data;
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = attributes;
    std::memcpy(data.cFileName, entry.name.c_str(), entry.name.size() + 1);
    std::memcpy(data.cAlternateFileName, entry.shortName.c_str(), entry.shortName.size() + 1);
    return data;
}

// `count` distinct names of `length` bytes ("n0000xxx..."), each with `shortName` or none.
std::vector<Listed> Names(int count, int length, bool shortNames) {
    std::vector<Listed> names;
    for (int i = 0; i < count; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "n%04d", i);
        std::string name = head + std::string(static_cast<size_t>(length) - 5, 'x');
        char shortName[16];
        std::snprintf(shortName, sizeof shortName, "N%05d~1.TXT", i);
        names.push_back({name, shortNames ? shortName : ""});
    }
    return names;
}

class ListingMemoryTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        OpenFolderListing(&listing);
    }
    void TearDown() override {
        CloseFolderListing(&listing);
        LauncherTest::TearDown();
    }
    void Keep(const std::vector<Listed>& entries) {
        for (size_t i = 0; i < entries.size(); ++i) {
            ASSERT_TRUE(
                KeepListedEntry(&listing, FoundData(entries[i], FILE_ATTRIBUTE_ARCHIVE + static_cast<DWORD>(i))))
                << i;
        }
    }
    FolderListing listing;
};

// Folders past the first block of entries (64) and the first block of names (4 KiB): every entry
// reads back as it was listed, the last one before each growth too, and a listing whose names end
// exactly at the end of their block writes nothing past it.
TEST_F(ListingMemoryTest, EveryEntryIsKeptAcrossTheGrowthOfItsBlocks) {
    struct Row {
        const char* name;
        int count;
        int length;  // bytes of each name
        bool shortNames;
        DWORD textUsed;  // bytes of names and short names, terminators included
    };
    const Row rows[] = {
        {"64 entries: the first block of entries, full", 64, 8, false, 64 * 10},
        {"65 entries: one growth of the entries", 65, 8, false, 65 * 10},
        {"200 entries: three growths", 200, 10, true, 200 * (11 + 13)},
        // 254 bytes and an empty short name take 256 bytes: 16 fill 4 KiB exactly.
        {"names that end exactly at the end of the first 4 KiB", 16, 254, false, 4096},
        {"one name past the first 4 KiB", 17, 254, false, 17 * 256},
        {"names of 255 bytes with short names, past 8 KiB", 40, 255, true, 40 * (256 + 13)},
        {"names of 259 bytes, the longest, with short names of 12", 20, 259, true, 20 * (260 + 13)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        const std::vector<Listed> names = Names(row.count, row.length, row.shortNames);
        Keep(names);
        ASSERT_EQ(row.count, listing.count);
        EXPECT_EQ(row.textUsed, listing.textUsed);
        for (int i = 0; i < row.count; ++i) {
            SCOPED_TRACE(i);
            const ListedEntry& entry = listing.entries[i];
            EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE + static_cast<DWORD>(i), entry.attributes);
            EXPECT_EQ(names[i].name, std::string(listing.texts + entry.nameAt));
            EXPECT_EQ(names[i].shortName, std::string(listing.texts + entry.shortAt));
            EXPECT_EQ(SpellingKey(names[i].name.c_str()), entry.key);
            EXPECT_EQ(SpellingKey(names[i].shortName.c_str()), entry.shortKey);
            EXPECT_EQ(-1, entry.nextSameShortKey);
        }
        // Indexed, each distinct plain name is its own path, found in its bucket.
        ASSERT_TRUE(IndexFolderListing(&listing));
        char room[16];
        for (int i = 0; i < row.count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(listing.texts + listing.entries[i].nameAt, SpellListedEntry(listing, i, room, sizeof room));
            int at = listing.heads[listing.entries[i].key & static_cast<DWORD>(listing.headMask)];
            while (at >= 0 && at != i) {
                at = listing.entries[at].nextSameKey;
            }
            EXPECT_EQ(i, at) << "the entry is in its bucket's chain";
        }
    }
}

// The largest listing: 16,777,216 entries, as many keys, 1 GiB of names. The blocks start at 64
// entries or keys and 4 KiB of names and double, so one lands on the bound: a block full just
// below it asks GlobalAlloc for one of exactly the bound; a block at the bound asks for nothing
// and refuses the entry, so the caller goes on as when memory runs out (the walk without a
// listing, a fill's picks judged each alone). The blocks are only pretended full: every
// GlobalAlloc fails here, so nothing that large is made, and nothing is written.
TEST_F(ListingMemoryTest, AListingGrowsUpToItsBoundAndNoFurther) {
    enum Kind { kEntries, kKeys, kText };
    struct Row {
        const char* name;
        Kind kind;
        DWORD full;    // the entries, keys or bytes of names the block holds, and is full with
        size_t asked;  // the bytes the growth asks for; 0: it asks for none
    };
    const Row rows[] = {
        {"no entries yet", kEntries, 0, 64 * sizeof(ListedEntry)},
        {"8,388,608 entries", kEntries, 1u << 23, (size_t(1) << 24) * sizeof(ListedEntry)},
        {"16,777,216 entries", kEntries, 1u << 24, 0},
        {"no keys yet", kKeys, 0, 64 * sizeof(DWORD)},
        {"8,388,608 keys", kKeys, 1u << 23, (size_t(1) << 24) * sizeof(DWORD)},
        {"16,777,216 keys", kKeys, 1u << 24, 0},
        {"no names yet", kText, 0, 4096},
        {"512 MiB of names", kText, 1u << 29, size_t(1) << 30},
        {"1 GiB of names", kText, 1u << 30, 0},
    };
    const WIN32_FIND_DATAA found = FoundData({"one more.txt", "ONEMOR~1.TXT"}, FILE_ATTRIBUTE_ARCHIVE);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::FailGlobalAllocAfter(0);
        size_t calls = standin::GlobalAllocRequests().size();
        if (row.kind == kKeys) {
            SpellingKeys keys = {nullptr, static_cast<int>(row.full), static_cast<int>(row.full), false};
            EXPECT_FALSE(NoteSpellingKeys(&keys, found));
            EXPECT_TRUE(keys.failed);
            EXPECT_EQ(static_cast<int>(row.full), keys.count);
            EXPECT_EQ(static_cast<int>(row.full), keys.capacity);
        } else {
            FolderListing full;
            OpenFolderListing(&full);
            if (row.kind == kEntries) {
                full.count = full.capacity = static_cast<int>(row.full);
            } else {
                full.capacity = 1;
                full.textUsed = full.textCapacity = row.full;
            }
            EXPECT_FALSE(KeepListedEntry(&full, found));
            EXPECT_EQ(row.kind == kEntries ? static_cast<int>(row.full) : 0, full.count);
            EXPECT_EQ(row.kind == kEntries ? static_cast<int>(row.full) : 1, full.capacity);
            EXPECT_EQ(row.kind == kText ? row.full : 0, full.textCapacity);
            EXPECT_EQ(nullptr, full.entries);
            EXPECT_EQ(nullptr, full.texts);
        }
        const std::vector<size_t>& requests = standin::GlobalAllocRequests();
        if (row.asked == 0) {
            EXPECT_EQ(calls, requests.size()) << "no block asked for";
        } else {
            ASSERT_EQ(calls + 1, requests.size());
            EXPECT_EQ(row.asked, requests.back());
        }
    }
    standin::FailGlobalAllocAfter(-1);
}

// Names whose 32-bit keys are equal while the names are not: a key alone never makes two entries
// one spelling, nor a name another entry's short name. (Found by a search over such names.)
TEST_F(ListingMemoryTest, NamesThatOnlyShareAKeyAreNotTakenForOneSpelling) {
    ASSERT_EQ(SpellingKey("felrpdxss.text"), SpellingKey("jspyrbbri.text"));
    ASSERT_EQ(SpellingKey("AIYVD3~1.TXT"), SpellingKey("H3W7FG~1.TXT"));
    ASSERT_EQ(SpellingKey("UOETSR~1.TXT"), SpellingKey("report dk41r0.text"));
    struct Row {
        const char* name;
        std::vector<Listed> entries;  // the first is judged
        const char* expected;         // its path's last component; null: refused
    };
    const Row rows[] = {
        {"two long names share a key: each keeps its spelling",
         {{"felrpdxss.text", "FELRPD~1.TEX"}, {"jspyrbbri.text", "JSPYRB~1.TEX"}},
         "felrpdxss.text"},
        {"a long name shares its key with another entry's short name: it keeps its spelling",
         {{"report dk41r0.text", "REPORT~1.TEX"}, {"other name.txt", "UOETSR~1.TXT"}},
         "report dk41r0.text"},
        {"a look-alike's short name shares its key with another entry's name: the short name",
         {{"??.txt", "UOETSR~1.TXT"}, {"report dk41r0.text", "REPORT~1.TEX"}},
         "UOETSR~1.TXT"},
        {"a look-alike's short name shares its key with another entry's short name: the short name",
         {{"??.txt", "AIYVD3~1.TXT"}, {"other name.txt", "H3W7FG~1.TXT"}},
         "AIYVD3~1.TXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Keep(row.entries);
        ASSERT_TRUE(IndexFolderListing(&listing));
        char room[16];
        const char* spelled = SpellListedEntry(listing, 0, room, sizeof room);
        ASSERT_NE(nullptr, spelled);
        EXPECT_STREQ(row.expected, spelled);
    }
}

// The keys of a fill are sorted and searched for a repeat: a repeated key is found whatever its
// rank among the folder's keys and wherever the listing put its two copies, and distinct keys
// stand alone. Every arrangement of up to seven keys, the largest key a DWORD holds among them.
TEST_F(ListingMemoryTest, ARepeatedKeyIsFoundInEveryArrangement) {
    for (int n = 0; n <= 6; ++n) {
        std::vector<DWORD> distinct;
        for (int i = 0; i < n; ++i) {
            distinct.push_back(i == n - 1 ? 0xFFFFFFFFu : 0x10u * static_cast<DWORD>(i));
        }
        // repeat < 0: the keys are distinct; else key `repeat` comes twice.
        for (int repeat = -1; repeat < n; ++repeat) {
            std::vector<DWORD> keys = distinct;
            if (repeat >= 0) {
                keys.push_back(distinct[static_cast<size_t>(repeat)]);
            }
            std::sort(keys.begin(), keys.end());
            const std::vector<DWORD> sorted = keys;
            do {
                std::vector<DWORD> work = keys;
                SpellingKeys fill = {work.data(), static_cast<int>(work.size()), static_cast<int>(work.size()), false};
                bool alone = SpellingKeysStandAlone(&fill);
                if (alone != (repeat < 0) || work != sorted) {
                    ADD_FAILURE() << "n " << n << " repeat " << repeat << " alone " << alone;
                    return;
                }
            } while (std::next_permutation(keys.begin(), keys.end()));
        }
    }
}

// The keys of a real fill: past the first block of keys, a short name that is another entry's
// name, a look-alike pair listed far apart, and a name a path cannot reach as it is spelled.
TEST_F(ListingMemoryTest, AFillsKeysStandAloneOnlyWhenEverySpellingDoes) {
    struct Row {
        const char* name;
        std::vector<Listed> extra;  // listed after 100 plain names
        bool alone;
    };
    const Row rows[] = {
        {"100 plain names", {}, true},
        {"a case twin of the first name, listed last", {{"N0000xxx", ""}}, false},
        {"a name another entry has as its short name", {{"long name.txt", "N0050XXX"}}, false},
        {"a twin up to its final dots and blanks", {{"n0099xxx. ", ""}}, false},
        {"a name that only ends in a dot", {{"lone.", ""}}, false},
        {"distinct short names", {{"long name.txt", "LONGNA~1.TXT"}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Listed> entries = Names(100, 8, false);
        entries.insert(entries.end(), row.extra.begin(), row.extra.end());
        SpellingKeys fill = {nullptr, 0, 0, false};
        for (const Listed& entry : entries) {
            NoteSpellingKeys(&fill, FoundData(entry, FILE_ATTRIBUTE_ARCHIVE));
        }
        EXPECT_EQ(row.alone, SpellingKeysStandAlone(&fill));
        FreeSpellingKeys(&fill);
    }
}

}  // namespace
