// The argument text parse against lines that grow: 32,766 bytes of '/', of "/*" and of "/1 " (the
// longest command line Windows passes), and a short line, each timed with the parse in use and with
// the parse it replaced (each '/' scanning ahead to its next '*'), kept here for the comparison.
//   ns_per_byte   one parse / the line's length: flat for the parse in use
#include <benchmark/benchmark.h>

#include <string>

#include "core/launcher_state.h"
#include "core/startup.h"

namespace {

namespace earlier {

LONG ReadCoordinate(const char* text) {
    DWORD value = 0;
    for (;; ++text) {
        if (*text >= '0' && *text <= '9') {
            DWORD digit = static_cast<DWORD>(*text - '0');
            value = value > (0x7FFFFFFFu - digit) / 10 ? 0x7FFFFFFFu : value * 10 + digit;
        } else if (*text != ' ') {
            break;
        }
    }
    return static_cast<LONG>(value);
}

void ReadArgumentText(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != '/' || text[1] == '.') {
            continue;
        }
        const char* option = text + 1;
        if (*option == '\0') {
            continue;
        }
        if (*option != '*') {
            launcher.popupPoint.x = ReadCoordinate(option);
        }
        while (*option != '\0' && *option != '*') {
            ++option;
        }
        if (*option == '\0' || *++option == '\0') {
            continue;
        }
        if (*option != '*') {
            launcher.popupPoint.y = ReadCoordinate(option);
        }
    }
}

}  // namespace earlier

std::string Line(int kind) {
    switch (kind) {
    case 0:
        return std::string(32766, '/');
    case 1: {
        std::string line;
        while (line.size() + 2 <= 32766) {
            line += "/*";
        }
        return line;
    }
    case 2: {
        std::string line;
        while (line.size() + 3 <= 32766) {
            line += "/1 ";
        }
        return line;
    }
    default:
        return "C:\\Data /100*200 /.txt";
    }
}

void BM_Parse(benchmark::State& state) {
    const std::string line = Line(static_cast<int>(state.range(0)));
    const bool old = state.range(1) != 0;
    for (auto _ : state) {
        if (old) {
            earlier::ReadArgumentText(line.c_str());
        } else {
            ReadArgumentText(line.c_str());
        }
        benchmark::DoNotOptimize(launcher.popupPoint);
    }
    state.counters["bytes"] = static_cast<double>(line.size());
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(line.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// line: 0 all '/', 1 "/*" repeated, 2 "/1 " repeated, 3 a short line; earlier: 1 the replaced parse
BENCHMARK(BM_Parse)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->ArgNames({"line", "earlier"})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
