// A folder's listing in memory, walked as the tree walk and a pick walk it, for folders of 1,000,
// 10,000 and 100,000 entries: every entry kept (the blocks grow as they fill), indexed by its
// spelling key, then each entry's path name judged against its siblings; and the keys of a fill
// noted and searched for a repeat. Reported per entry:
//   per_entry      the time of one walk divided by its entries; it should stay flat as folders
//                  grow (a block that grew by a constant, or keys that crowd into a few buckets,
//                  would make it grow with the folder)
// Half the names are look-alikes with short names ("n0001234 caf?.txt", "N01234~1.TXT"), as a
// folder of names the code page cannot spell lists them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/listed_names.h"
#include "standin.h"

namespace {

std::vector<WIN32_FIND_DATAA> MakeEntries(int count) {
    std::vector<WIN32_FIND_DATAA> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        WIN32_FIND_DATAA& data = entries[static_cast<size_t>(i)];
        std::memset(&data, 0, sizeof data);
        data.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        // Listing order differs from name order, as a volume's does.
        int n = static_cast<int>((static_cast<long long>(i) * 7919) % 1000003);
        if (i % 2 == 0) {
            std::snprintf(data.cFileName, sizeof data.cFileName, "n%07d caf?.txt", n);
            std::snprintf(data.cAlternateFileName, sizeof data.cAlternateFileName, "N%05d~1.TXT", i / 2);
        } else {
            std::snprintf(data.cFileName, sizeof data.cFileName, "%c%07d.dat", 'a' + i % 26, n);
        }
    }
    return entries;
}

void PerEntry(benchmark::State& state, int entries) {
    state.counters["per_entry"] = benchmark::Counter(
        static_cast<double>(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ListingWalk(benchmark::State& state) {
    standin::Reset();
    const int count = static_cast<int>(state.range(0));
    const std::vector<WIN32_FIND_DATAA> entries = MakeEntries(count);
    char room[16];
    for (auto _ : state) {
        FolderListing listing;
        OpenFolderListing(&listing);
        for (const WIN32_FIND_DATAA& data : entries) {
            KeepListedEntry(&listing, data);
        }
        IndexFolderListing(&listing);
        int spelled = 0;
        for (int i = 0; i < listing.count; ++i) {
            spelled += SpellListedEntry(listing, i, room, sizeof room) != nullptr;
        }
        benchmark::DoNotOptimize(spelled);
        CloseFolderListing(&listing);
    }
    PerEntry(state, count);
}

void BM_FillKeys(benchmark::State& state) {
    standin::Reset();
    const int count = static_cast<int>(state.range(0));
    const std::vector<WIN32_FIND_DATAA> entries = MakeEntries(count);
    for (auto _ : state) {
        SpellingKeys keys = {nullptr, 0, 0, false};
        for (const WIN32_FIND_DATAA& data : entries) {
            NoteSpellingKeys(&keys, data);
        }
        benchmark::DoNotOptimize(SpellingKeysStandAlone(&keys));
        FreeSpellingKeys(&keys);
    }
    PerEntry(state, count);
}

}  // namespace

BENCHMARK(BM_ListingWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->ArgName("entries");
BENCHMARK(BM_FillKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->ArgName("entries");

BENCHMARK_MAIN();
