#include "recorder.h"

namespace conformance {
namespace {

std::vector<Received> received;
MessageHook hook = nullptr;
bool registered = false;

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back(Received{window, message, wParam, lParam});
    LRESULT result = 0;
    if (hook != nullptr && hook(window, message, wParam, lParam, &result)) {
        return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool RegisterRecorderClass() {
    if (registered) {
        return true;
    }
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecorderProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kRecorderClass;
    registered = RegisterClassA(&windowClass) != 0;
    return registered;
}

HWND CreateRecorder(DWORD style) {
    if (!RegisterRecorderClass()) {
        return nullptr;
    }
    return CreateWindowExA(WS_EX_TOOLWINDOW, kRecorderClass, nullptr, style, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

std::vector<Received>& ReceivedMessages() { return received; }
void SetMessageHook(MessageHook h) { hook = h; }

int CountReceived(UINT message) {
    int n = 0;
    for (const Received& r : received) {
        if (r.message == message) {
            ++n;
        }
    }
    return n;
}

int FirstReceived(UINT message) {
    for (size_t i = 0; i < received.size(); ++i) {
        if (received[i].message == message) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace conformance
