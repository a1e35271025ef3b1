// The folder menu builder against large folders of the stand-in's file system: one sub-menu fill
// of folders of 1,000, 10,000 and 100,000 files and of 10,000 sub-folders, with the row limits of
// a 768-pixel and a 2160-pixel screen (item height 19). Each run also times, on the same machine
// state, one bare directory-search pass over the same folder and a fill of a folder holding
// exactly entryLimit entries, and reports:
//   search_us      one FindFirstFileA/FindNextFileA pass over the folder (median, timed in turn
//                  with the fill)
//   at_limit_us    one fill of a folder of entryLimit entries (the whole sort, no overflow)
//   beyond_ns      (fill - fill at the limit) / (entries - entryLimit): the cost of every entry
//                  beyond the limit, which is only counted; it should stay flat as folders grow
//   passes         the search passes of one fill (1, or 2 for a folder of files listed twice)
//   fill_us        one fill (median, timed in turn with the bare search pass)
//   per_search     fill_us / search_us: one fill against one bare listing pass of the same folder
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/launcher_state.h"
#include "sources/folder_menu.h"
#include "standin.h"

namespace {

constexpr int kItemHeight = 19;

int MaxItemsFor(int screenHeight) {
    int rows = (screenHeight - 6) / kItemHeight;
    return rows * (rows / 8 + 1);
}

void MakeFolder(const char* folder, int entries, bool folders) {
    standin::AddFolder(folder);
    char name[MAX_PATH];
    for (int i = 0; i < entries; ++i) {
        // Search order differs from name order, so the sort has work to do.
        std::snprintf(name, sizeof name, "%s\\%c%07d.dat", folder, 'a' + (i * 7) % 26, (i * 7919) % 1000003);
        if (folders) {
            standin::AddFolder(name);
        } else {
            standin::AddFile(name);
        }
    }
}

void PrepareState(int screenHeight, const char* folder) {
    std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
    launcher.maxItems = MaxItemsFor(screenHeight);
    launcher.rowsPerColumn = (screenHeight - 6) / kItemHeight;
    launcher.idleState = kIdlePolling;
    launcher.openLevel = 2;
    launcher.hotLevel = 2;
    lstrcpyA(launcher.path, folder);
    launcher.levelMenus[3] = CreatePopupMenu();
    launcher.levelMenus[4] = CreatePopupMenu();
}

int FillOnce() {
    HMENU menu = launcher.levelMenus[3];
    int result = FillFolderMenu(menu, ListOpening(launcher.levelMenus[4]));
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        RemoveMenu(menu, i, MF_BYPOSITION);
    }
    return result;
}

int SearchPass(const char* folder) {
    WIN32_FIND_DATAA data;
    std::string pattern = std::string(folder) + "\\*";
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    int found = 0;
    do {
        ++found;
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

// Mean time of one call, over at least three calls and at least a fifth of a second.
template <typename F>
double MicrosecondsPerCall(F call) {
    auto start = std::chrono::steady_clock::now();
    int calls = 0;
    std::chrono::duration<double, std::micro> spent{};
    do {
        benchmark::DoNotOptimize(call());
        ++calls;
        spent = std::chrono::steady_clock::now() - start;
    } while (calls < 3 || spent.count() < 200000.0);
    return spent.count() / calls;
}

// Median times of one call of each of two functions, called in turn (at least seven rounds and
// at least two fifths of a second), so that a busy moment of a shared machine hits both alike.
template <typename F, typename G>
std::pair<double, double> PairedMedians(F first, G second) {
    std::vector<double> a, b;
    auto start = std::chrono::steady_clock::now();
    auto time = [](auto call) {
        auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(call());
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    };
    do {
        a.push_back(time(first));
        b.push_back(time(second));
    } while (a.size() < 7 || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 0.4);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// Arguments: the number of entries, the screen height, 1 for sub-folders (0 for files).
void BM_FillSubMenu(benchmark::State& state) {
    int entries = static_cast<int>(state.range(0));
    int screenHeight = static_cast<int>(state.range(1));
    bool folders = state.range(2) != 0;
    int entryLimit = MaxItemsFor(screenHeight) - 1;

    standin::Reset();
    const char* big = "C:\\Bench\\Big";
    const char* small = "C:\\Bench\\AtLimit";
    MakeFolder(big, entries, folders);
    // Folders are listed up to entryLimit - 2, files up to entryLimit.
    MakeFolder(small, folders ? entryLimit - 2 : entryLimit, folders);
    if (folders) {
        standin::AddFile("C:\\Bench\\AtLimit\\one.file");
    }
    if (folders) {
        standin::AddFile("C:\\Bench\\Big\\one.file");
    }
    PrepareState(screenHeight, big);

    int searches = 0;
    standin::OnFindFirstFile([&](const char*) { ++searches; });
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillOnce());
    }
    int passes = searches / static_cast<int>(state.iterations());
    standin::OnFindFirstFile({});

    auto [fillUs, searchUs] = PairedMedians(FillOnce, [&] { return SearchPass(big); });
    lstrcpyA(launcher.path, small);
    double atLimitUs = MicrosecondsPerCall(FillOnce);
    int listed = folders ? entryLimit - 2 : entryLimit;

    state.counters["maxItems"] = MaxItemsFor(screenHeight);
    state.counters["search_us"] = searchUs;
    state.counters["at_limit_us"] = atLimitUs;
    state.counters["beyond_ns"] = entries > listed ? (fillUs - atLimitUs) * 1000.0 / (entries - listed) : 0.0;
    state.counters["passes"] = passes;
    state.counters["fill_us"] = fillUs;
    state.counters["per_search"] = fillUs / searchUs;
    state.SetItemsProcessed(state.iterations() * entries);
    standin::Reset();
}

void BM_SearchPass(benchmark::State& state) {
    int entries = static_cast<int>(state.range(0));
    bool folders = state.range(1) != 0;
    standin::Reset();
    MakeFolder("C:\\Bench\\Big", entries, folders);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SearchPass("C:\\Bench\\Big"));
    }
    state.SetItemsProcessed(state.iterations() * entries);
    standin::Reset();
}

void FillArguments(benchmark::internal::Benchmark* b) {
    for (int height : {768, 2160}) {
        for (int files : {1000, 10000, 100000}) {
            b->Args({files, height, 0});
        }
        b->Args({10000, height, 1});
    }
}

BENCHMARK(BM_FillSubMenu)->Apply(FillArguments)->Unit(benchmark::kMicrosecond)->ArgNames({"entries", "screen", "dirs"});
BENCHMARK(BM_SearchPass)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"entries", "dirs"});

}  // namespace

BENCHMARK_MAIN();
