// The list menu built from a favourites list of 500 network paths with Japanese captions (1,000
// lines, about 20 KB), saved in code page 932, as UTF-8 with the byte-order mark, and as UTF-8
// without it; and from a list of 50,000 such items (100,000 lines) of which only the first 512
// become items. The UTF-8 lists pay for one conversion into a block of their own (here the
// stand-in's conversion, not the system's); the code-page-932 list only for one test of whether it
// could be UTF-8, which its first kana ends. bytes_per_second counts the file's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/launcher_state.h"
#include "sources/list_files.h"
#include "standin.h"

namespace {

const char kFavourites[] = "D:\\Tools\\LaunchVF.TXT";

enum Form { kCodePage932, kUtf8Marked, kUtf8 };

std::string MakeList(int items, Form form) {
    // データ (data) and 共有 (share): in code page 932 and in UTF-8.
    const char* caption = form == kCodePage932 ? "*\x83\x66\x81\x5B\x83\x5E "
                                               : "*\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF ";
    const char* share = form == kCodePage932 ? "\\\x8B\xA4\x97\x4C" : "\\\xE5\x85\xB1\xE6\x9C\x89";
    std::string text = form == kUtf8Marked ? "\xEF\xBB\xBF" : "";
    for (int i = 0; i < items; ++i) {
        std::string n = std::to_string(i);
        text += caption + n + "\r\n\\\\server" + n + share + n + "\\folder\r\n";
    }
    return text;
}

void BuildList(benchmark::State& state) {
    Form form = static_cast<Form>(state.range(0));
    std::string text = MakeList(static_cast<int>(state.range(1)), form);
    standin::Reset();
    standin::SetModuleFileName("D:\\Tools\\Launcher.exe");
    standin::AddFolder("D:\\Tools");
    standin::AddFile(kFavourites, text);
    std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
    launcher.rowsPerColumn = 40;
    launcher.sourceKind = kSourceFavourites;
    HMENU menu = launcher.levelMenus[1] = CreatePopupMenu();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadListFile(reinterpret_cast<UINT_PTR>(menu), nullptr));
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
            RemoveMenu(menu, i, MF_BYPOSITION);
        }
    }
    GlobalFree(launcher.listTable[0]);
    GlobalFree(launcher.listTable);
    launcher.listTable = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BuildList)
    ->ArgNames({"form", "items"})
    ->Args({kCodePage932, 500})
    ->Args({kUtf8Marked, 500})
    ->Args({kUtf8, 500})
    ->Args({kCodePage932, 50000})
    ->Args({kUtf8Marked, 50000})
    ->Args({kUtf8, 50000})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
