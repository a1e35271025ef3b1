// The tree walk (the clipboard text of a folder and everything below it: Shift+Ctrl) against the
// stand-in's file system, for 20 sub-folders of 1,000 files, 4 of 10,000 and 2,000 of 10, each
// name with a short name (as every long name has under Wine), and for a copy of this machine's
// /usr/share (BM_RealTreeCopy: its names as empty files, Wine's short names, its links to folders
// inside it kept as links, other links as empty files; names no Windows name can hold left out). Each run also times a
// bare walk of the same tree: FindFirstFileA/FindNextFileA over every folder, each line formed and counted, which is
// what the walk cannot do with less. It reports:
//   entries       the lines of the tree
//   walk_us       one count pass and one write pass of OpenOrCollect (median)
//   floor_us      two bare walks of the same tree (median, timed in turn with the walk)
//   per_entry_ns  walk_us / entries
//   beyond_ns     (walk_us - floor_us) / entries: what the walk costs beyond listing, per entry; it
//                 should stay flat as folders grow (the stand-in's own search costs, in both
//                 figures, grow with a folder's size)
//   per_floor     walk_us / floor_us
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "launch/explorer_tree.h"
#include "standin.h"

namespace {

void MakeTree(int folders, int files) {
    standin::ResetSystem();
    standin::AddFolder("C:\\Tree");
    char path[MAX_PATH], shortName[16];
    for (int d = 0; d < folders; ++d) {
        std::snprintf(path, sizeof path, "C:\\Tree\\Folder number %d", d);
        standin::AddFolder(path);
        std::snprintf(shortName, sizeof shortName, "D%07d", d);
        standin::SetShortName(path, shortName);
        for (int f = 0; f < files; ++f) {
            std::snprintf(path, sizeof path, "C:\\Tree\\Folder number %d\\A long file name %d.txt", d, f);
            standin::AddFile(path);
            std::snprintf(shortName, sizeof shortName, "A%07d.TXT", f);
            standin::SetShortName(path, shortName);
        }
    }
}

// The names of a Linux folder as they would be made on the drive: ASCII names as they are (a case
// twin beside its twin), others from their UTF-8. False for a name the stand-in cannot make.
bool MakeEntry(const std::string& folder, const std::string& name, bool isFolder) {
    std::string path = folder + "\\" + name;
    bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    try {
        if (!ascii) {
            if (isFolder) {
                standin::AddUnicodeFolder(folder.c_str(), name.c_str(), "");
            } else {
                standin::AddUnicodeFile(folder.c_str(), name.c_str(), "");
            }
        } else if (isFolder) {
            standin::AddFolder(("\\\\?\\" + path).c_str());
        } else {
            standin::AddCaseTwin(("\\\\?\\" + path).c_str());
        }
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// C:\Tree: the copy of `source`. Returns the entries made below C:\Tree.
int MakeRealTree(const std::string& source) {
    namespace fs = std::filesystem;
    standin::ResetSystem();
    standin::AddFolder("C:\\Tree");
    standin::SetShortNames("C:\\Tree", standin::ShortNames::Wine);
    int made = 0;
    std::vector<std::pair<std::string, std::string>> links;  // the link's path, its target's
    std::vector<std::pair<fs::path, std::string>> pending = {{fs::path(source), "C:\\Tree"}};
    while (!pending.empty()) {
        auto [linuxFolder, windows] = pending.back();
        pending.pop_back();
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(linuxFolder, error)) {
            std::string name = entry.path().filename().string();
            std::string path = windows + "\\" + name;
            if (entry.is_symlink(error)) {
                fs::path target = fs::weakly_canonical(entry.path(), error);
                std::string inside = target.lexically_relative(fs::path(source)).string();
                if (!error && fs::is_directory(target, error) && !inside.empty() && inside.compare(0, 2, "..") != 0) {
                    std::replace(inside.begin(), inside.end(), '/', '\\');
                    links.emplace_back(path, inside == "." ? "C:\\Tree" : "C:\\Tree\\" + inside);
                    continue;
                }
                made += MakeEntry(windows, name, false);
                continue;
            }
            bool isFolder = entry.is_directory(error);
            if (MakeEntry(windows, name, isFolder)) {
                ++made;
                if (isFolder) {
                    pending.emplace_back(entry.path(), path);
                }
            }
        }
    }
    for (const auto& [path, target] : links) {
        try {
            standin::AddFolderLink(path.c_str(), target.c_str());
            ++made;
        } catch (const std::invalid_argument&) {
        }
    }
    return made;
}

// The bare walk: every folder listed once, each line's bytes counted.
DWORD BareWalk(std::string& folder) {
    DWORD bytes = static_cast<DWORD>(folder.size() + 2);
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    std::vector<std::string> subFolders;
    do {
        if (!std::strcmp(data.cFileName, ".") || !std::strcmp(data.cFileName, "..")) {
            continue;
        }
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            subFolders.push_back(data.cFileName);
        } else {
            bytes += static_cast<DWORD>(folder.size() + 1 + std::strlen(data.cFileName) + 2);
        }
    } while (FindNextFileA(search, &data));
    FindClose(search);
    for (const auto& name : subFolders) {
        std::string sub = folder + "\\" + name;
        bytes += BareWalk(sub);
    }
    return bytes;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times the walk and its floor over C:\\Tree, made already, of `entries` lines.
void TimeTreeCopy(benchmark::State& state, double entries) {
    std::vector<double> walks, floors;
    DWORD counted = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        lstrcpyA(launcher.path, "C:\\Tree");
        launcher.dispatch.walkFlags = kPickShift | kPickCtrl;
        launcher.dispatch.clipboardBytes = 0;
        OpenOrCollect(launcher.path, launcher.path);
        counted = launcher.dispatch.clipboardBytes;
        std::unique_ptr<char[]> block(new char[counted]);
        launcher.dispatch.walkFlags = kPickShift | kPickCtrl | kCollectWritePass;
        launcher.dispatch.clipboardCursor = block.get();
        OpenOrCollect(launcher.path, launcher.path);
        auto t1 = std::chrono::steady_clock::now();
        std::string root = "C:\\Tree";
        DWORD bare = BareWalk(root) + BareWalk(root);
        benchmark::DoNotOptimize(bare);
        auto t2 = std::chrono::steady_clock::now();
        walks.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        floors.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const double walkUs = Median(walks), floorUs = Median(floors);
    state.counters["entries"] = entries;
    state.counters["walk_us"] = walkUs;
    state.counters["floor_us"] = floorUs;
    state.counters["per_entry_ns"] = walkUs * 1000.0 / entries;
    state.counters["beyond_ns"] = (walkUs - floorUs) * 1000.0 / entries;
    state.counters["per_floor"] = walkUs / floorUs;
    state.counters["bytes"] = counted;
}

void BM_TreeCopy(benchmark::State& state) {
    const int folders = static_cast<int>(state.range(0));
    const int files = static_cast<int>(state.range(1));
    MakeTree(folders, files);
    TimeTreeCopy(state, 1.0 + folders + static_cast<double>(folders) * files);
}

void BM_RealTreeCopy(benchmark::State& state) {
    int made = MakeRealTree("/usr/share");
    TimeTreeCopy(state, 1.0 + made);
}

}  // namespace

BENCHMARK(BM_TreeCopy)
    ->Args({20, 1000})
    ->Args({4, 10000})
    ->Args({2000, 10})
    ->ArgNames({"folders", "files"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_RealTreeCopy)->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
