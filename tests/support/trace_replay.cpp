#include "trace_replay.h"

#include <cstdio>
#include <fstream>

namespace trace_replay {

using namespace standin;

void BuildTraceMenus(HMENU* root, HMENU* sub, HMENU* subsub, const char* second) {
    *subsub = CreatePopupMenu();
    AppendMenuA(*subsub, MF_DISABLED, 0x8600, "deep.txt");
    *sub = CreatePopupMenu();
    AppendMenuA(*sub, MF_POPUP, reinterpret_cast<UINT_PTR>(*subsub), "Sub2");
    AppendMenuA(*sub, MF_DISABLED, 0x8600, "file1");
    AppendMenuA(*sub, MF_DISABLED, 0x8601, "file2");
    *root = CreatePopupMenu();
    AppendMenuA(*root, MF_POPUP, reinterpret_cast<UINT_PTR>(*sub), "Folder");
    if (second) {
        AppendMenuA(*root, MF_POPUP, reinterpret_cast<UINT_PTR>(*sub), second);
    }
    AppendMenuA(*root, MF_DISABLED, 0x8601, "a.txt");
    AppendMenuA(*root, MF_GRAYED | MF_POPUP, reinterpret_cast<UINT_PTR>(*sub), "Grayed");
    AppendMenuA(*root, MF_SEPARATOR, 0x8301, nullptr);
    AppendMenuA(*root, MF_DISABLED, 0x8302, "Up Tab");
}

RecordedTraces ReadRecordedTraces(const char* fileName) {
    std::ifstream file(std::string(CASCATO_TESTS_DIR) + "/traces/" + fileName);
    RecordedTraces traces;
    std::string line, name;
    bool inBlock = false;
    while (std::getline(file, line)) {
        if (line.rfind("## ", 0) == 0) {
            name = line.substr(3);
            continue;
        }
        if (line == "```") {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock || name.empty() || line.empty()) {
            continue;
        }
        if (line.rfind("# no answer after this", 0) == 0) {
            traces.unanswered.insert(name);
        }
        if (line[0] == '#') {
            continue;
        }
        size_t text = line.find_first_not_of(" 0123456789");
        if (text == std::string::npos || text == 0) {
            continue;  // the tracer's own lines carry no time
        }
        std::string rest = line.substr(text);
        if (rest.rfind("SPI_", 0) == 0 || rest == "TrackPopupMenu") {
            continue;
        }
        traces.lines[name].push_back(rest);
    }
    return traces;
}

std::vector<std::string> CollapseIdleRuns(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("WM_ENTERIDLE", 0) == 0 && !out.empty() && out.back() == line) {
            continue;
        }
        out.push_back(line);
    }
    return out;
}

namespace {

std::string Hex(unsigned value) {  // printf's %#x, as the tracer prints
    char text[16];
    std::snprintf(text, sizeof text, "%#x", value);
    return text;
}

int Hilited(HMENU menu) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state != 0xFFFFFFFFu && (state & MF_HILITE)) {
            return i;
        }
    }
    return -1;
}

}  // namespace

TracerFixture* TracerFixture::current = nullptr;

void TracerFixture::SetUp() {
    Reset();
    SetMenuShowDelay(0);  // Wine opens a sub-menu at once
    current = this;
    BuildTraceMenus(&root, &sub, &subsub, "Other");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &TracerFixture::Procedure;
    windowClass.lpszClassName = "TracerOwner";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    owner = CreateWindowExA(WS_EX_TOOLWINDOW, "TracerOwner", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr);
    // The pointer rests away from the menu until a gesture moves it (the tracer's own SetCursorPos
    // lands just left of Wine's menu, which the stand-in draws from that point on).
    SetCursorPosition(600, 700);
}

std::string TracerFixture::Name(HMENU menu) const {
    if (menu == root) {
        return "root";
    }
    if (menu == sub) {
        return "sub";
    }
    if (menu == subsub) {
        return "subsub";
    }
    return menu == nullptr ? "none" : "other";
}

std::string TracerFixture::State() const {
    POINT cursor;
    GetCursorPos(&cursor);
    char text[160];
    std::snprintf(text, sizeof text, "L=%04x R=%04x hilite root=%d sub=%d subsub=%d under root=%d sub=%d subsub=%d",
                  static_cast<unsigned>(GetAsyncKeyState(VK_LBUTTON) & 0xFFFF),
                  static_cast<unsigned>(GetAsyncKeyState(VK_RBUTTON) & 0xFFFF), Hilited(root), Hilited(sub),
                  Hilited(subsub), MenuItemFromPoint(nullptr, root, cursor), MenuItemFromPoint(nullptr, sub, cursor),
                  MenuItemFromPoint(nullptr, subsub, cursor));
    return text;
}

LRESULT TracerFixture::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENTERMENULOOP:
        log.push_back("WM_ENTERMENULOOP");
        break;
    case WM_EXITMENULOOP:
        log.push_back("WM_EXITMENULOOP");
        break;
    case WM_INITMENU:
        log.push_back("WM_INITMENU " + Name(reinterpret_cast<HMENU>(wParam)));
        break;
    case WM_INITMENUPOPUP:
        log.push_back("WM_INITMENUPOPUP " + Name(reinterpret_cast<HMENU>(wParam)) +
                      " pos=" + std::to_string(LOWORD(lParam)));
        if (reinterpret_cast<HMENU>(wParam) != root && slowMs) {
            Sleep(slowMs);
        }
        break;
    case WM_UNINITMENUPOPUP:
        log.push_back("WM_UNINITMENUPOPUP " + Name(reinterpret_cast<HMENU>(wParam)));
        break;
    case WM_MENUSELECT:
        log.push_back("WM_MENUSELECT item=" + Hex(LOWORD(wParam)) + " flags=" + Hex(HIWORD(wParam)) +
                      " menu=" + Name(reinterpret_cast<HMENU>(lParam)));
        break;
    case WM_MENUCHAR:
        log.push_back("WM_MENUCHAR ch=" + Hex(LOWORD(wParam)));
        break;
    case WM_HELP:
        log.push_back("WM_HELP");
        return 0;
    case WM_ENTERIDLE:
        log.push_back("WM_ENTERIDLE " + State());
        return 0;
    default:
        break;
    }
    return DefWindowProcA(owner, message, wParam, lParam);
}

LRESULT CALLBACK TracerFixture::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (current == nullptr || window != current->owner) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return current->Handle(message, wParam, lParam);
}

void TracerFixture::Track(std::vector<MenuStep> script, int pointX, int more) {
    for (int i = 0; i < more; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "more%02d", i);
        AppendMenuA(root, MF_DISABLED, 0x8700 + i, text);
    }
    if (pointX != 100) {
        SetCursorPosition(pointX, 300);  // the tracer's SetCursorPos, on the menu there
    }
    ScriptMenu(std::move(script));
    SetForegroundWindow(owner);
    BOOL result = TrackPopupMenu(root, TPM_RIGHTBUTTON | TPM_VCENTERALIGN, pointX, 300, 0, owner, nullptr);
    log.push_back("TrackPopupMenu returned " + std::to_string(result) +
                  ", window alive=" + std::to_string(IsWindow(owner)));
    log.push_back("after " + State());  // the tracer's look once the loop has ended
}

}  // namespace trace_replay
