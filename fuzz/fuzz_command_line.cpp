// Arbitrary argument texts through the start-up's parsing and trimming. The text is copied, with
// its terminator, to the very end of a heap block, so that reading past the terminator is caught.
// Checked after every input:
// - path holds at most 260 bytes of text, terminated inside its 264 bytes, and the bytes in front
//   of it are untouched;
// - a non-empty path is the start of the path part of the text (after a leading quote, before the
//   first '/'), and what the path part has beyond it is only blanks, quotes and separators;
// - path does not end in a blank, a quote or a real separator;
// - the extension filter is null or points at a '.' right after a '/' inside the text;
// - without any '/' the popup point is the cursor's.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/launcher_state.h"
#include "core/path.h"
#include "core/startup.h"
#include "standin.h"

namespace {

constexpr char kRoomSentinel = 0x5A;

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckPath(const char* text, size_t size) {
    const char* path = launcher.path;
    size_t length = strnlen(path, kPathSize);
    Require(length <= kPathTextMax);
    for (char c : launcher.pathPrefixRoom) {
        Require(c == kRoomSentinel);
    }
    if (length == 0) {
        return;
    }

    const char* part = text;
    if (*part == '"') {
        ++part;
    }
    const char* slash = static_cast<const char*>(std::memchr(part, '/', size - (part - text)));
    size_t partLength = slash ? static_cast<size_t>(slash - part) : std::strlen(part);
    Require(length <= partLength);
    Require(std::memcmp(path, part, length) == 0);
    for (size_t i = length; i < partLength; ++i) {
        Require(part[i] == ' ' || part[i] == '"' || part[i] == '\\');
    }

    char last = path[length - 1];
    Require(last != ' ' && last != '"');
    if (last == '\\') {
        // Only a lone "\" or the trail byte of a double-byte character may stay.
        char copy[kPathSize];
        std::memcpy(copy, path, length + 1);
        Require(length == 1 || reinterpret_cast<char*>(PathLevels(63)) != launcher.path + length - 1);
        Require(std::memcmp(copy, path, length + 1) == 0);  // 63 never changes the text
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> block(new char[size + 1]);
    char* text = block.get();
    std::memcpy(text, data, size);
    text[size] = '\0';
    size_t textLength = std::strlen(text);

    standin::Reset();
    std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
    std::memset(launcher.pathPrefixRoom, kRoomSentinel, sizeof launcher.pathPrefixRoom);
    std::memset(launcher.path, 'P', sizeof launcher.path);  // an older, longer text
    standin::SetCursorPosition(321, 123);

    PrepareLauncher(nullptr, text);

    CheckPath(text, textLength);
    Require(launcher.slots[0].text == launcher.path);

    const char* filter = launcher.extensionFilter;
    if (filter) {
        Require(filter > text && filter < text + textLength);
        Require(filter[0] == '.' && filter[-1] == '/');
    }
    if (!std::memchr(text, '/', textLength)) {
        Require(launcher.popupPoint.x == 321 && launcher.popupPoint.y == 123);
        Require(filter == nullptr);
    }
    return 0;
}
