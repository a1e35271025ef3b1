// Arbitrary bytes as the favourites list file, built into the list menu through the folder menu
// builder, and as the program list file, read into a command box. The first input byte chooses
// the rows per column and whether the root or a sub-menu is built; the rest is the file.
// Checked after every input:
// - the menu is never empty and holds at most 512 list items;
// - the table's block is the file's bytes and four zeros (a UTF-8 file's: at most as many bytes
//   as the file has after its byte-order mark, and four, ending in zeros), and every path entry points
//   inside it, is terminated inside it, is no longer than path can hold and is the text of its
//   item's line;
// - for a file that is read as it is (one that cannot be UTF-8 is never converted): the entry
//   starts where its line starts, the lines of the items come in file order, and the entry is the
//   line without its line end, its first byte in capitals, and (for a folder) without a trailing
//   separator; and every item's caption is the caption that line gets, cut to the 259 bytes of a
//   menu text between characters: the text of the last caption line since the previous item, else
//   the first other line since then (a skipped path line takes the caption with it), else the
//   entry itself;
// - a file with the byte-order mark gives only valid code-page-932 captions, paths and command
//   box entries;
// - an item opening a sub-menu opens a level menu of level 2 to 31;
// - every file handle is closed and, once the table is freed, no heap block is left; the command
//   box's reading leaves no block behind either.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "sources/folder_menu.h"
#include "sources/list_files.h"
#include "standin.h"

namespace {

const char kFavourites[] = "D:\\Tools\\LaunchVF.TXT";
const char kProgramList[] = "D:\\Tools\\LaunchPG.TXT";

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The lines of the file as a reader that knows nothing of the program sees them: each runs to the
// next LF or NUL, a CR before that is no part of it, and the text ends where a line would begin
// with a NUL (the end of the file counts as one).
struct Line {
    size_t start;
    std::string text;
    size_t rawLength;  // up to the LF or NUL, a dropped CR included
};

std::vector<Line> LinesOf(const std::string& contents) {
    auto at = [&](size_t k) { return k < contents.size() ? contents[k] : '\0'; };
    std::vector<Line> lines;
    size_t i = 0;
    while (at(i) != '\0') {
        size_t end = i;
        while (at(end) != '\0' && at(end) != '\n') {
            ++end;
        }
        Line line{i, contents.substr(i, end - i), end - i};
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
        }
        lines.push_back(line);
        i = end + 1;
    }
    return lines;
}

char ByteOf(const std::string& text, size_t k) { return k < text.size() ? text[k] : '\0'; }

bool IsPathLine(const Line& line) {
    const std::string& t = line.text;
    return line.rawLength > 4 &&
           ((ByteOf(t, 0) == '\\' && ByteOf(t, 1) == '\\') || (ByteOf(t, 1) == ':' && ByteOf(t, 2) == '\\'));
}

// Whether the last byte is a separator as the path walker counts them: from the second byte on,
// a lead byte taking the next byte with it.
bool EndsInSeparator(const std::string& text) {
    size_t last = std::string::npos;
    for (size_t i = 1; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\\') {
            last = i;
        } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            ++i;
        }
    }
    return last != std::string::npos && last + 1 == text.size();
}

int LevelOf(HMENU menu) {
    for (int level = 0; level < kLevelCount; ++level) {
        if (launcher.levelMenus[level] == menu) {
            return level;
        }
    }
    return -1;
}

bool HasMark(const std::string& contents) { return contents.compare(0, 3, "\xEF\xBB\xBF") == 0; }

// Text as code page 932 has it: every lead byte with a defined trail byte, no byte that stands for
// no character.
bool IsCodePage932(const char* text) {
    size_t length = std::strlen(text);
    return length == 0 ||
           MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0) > 0;
}

// Whether the text the readers see (up to a NUL that begins a line) could be taken for UTF-8 and
// converted: valid UTF-8 with a byte above 0x7F. A text that is not is always read as it is.
bool MayBeUtf8(const std::string& contents) {
    size_t end = 0;
    while (end < contents.size() &&
           !(contents[end] == '\0' && (end == 0 || contents[end - 1] == '\n' || contents[end - 1] == '\0'))) {
        ++end;
    }
    bool high = false;
    for (size_t i = 0; i < end; ++i) {
        high = high || static_cast<unsigned char>(contents[i]) > 0x7F;
    }
    return high &&
           MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, contents.data(), static_cast<int>(end), nullptr, 0) > 0;
}

// A text as a menu shows it: at most 259 bytes, never half a double-byte character.
std::string MenuText(const std::string& text) {
    size_t length = 0;
    while (length < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[length]);
        size_t step = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && length + 1 < text.size() ? 2 : 1;
        if (length + step > 259) {
            break;
        }
        length += step;
    }
    return text.substr(0, length);
}

void CheckList(HMENU menu, const std::string& contents) {
    auto items = standin::MenuItems(menu);
    Require(!items.empty() && items.size() <= 512);
    char** table = launcher.listTable;
    if (table == nullptr) {
        // Only a failure to read leaves no table: then the list is empty.
        Require(items.size() == 1 && items[0].id == kIdInformation);
        return;
    }
    const char* block = table[0];
    long size = standin::GlobalBlockSize(table[0]);
    bool marked = HasMark(contents);
    // A converted text may stop early, at a NUL that begins a line.
    long room = static_cast<long>(contents.size() + 4 - (marked ? 3 : 0));
    Require(size == room || (size < room && size >= 4));
    for (int i = 1; i <= 4; ++i) {
        Require(block[size - i] == 0);
    }
    bool empty = items.size() == 1 && items[0].id == kIdInformation && (items[0].flags & MF_GRAYED);
    if (empty) {
        return;
    }
    long entries = standin::GlobalBlockSize(table) / static_cast<long>(sizeof(char*));
    Require(static_cast<long>(items.size()) + 1 <= entries);
    const bool asRead = !marked && !MayBeUtf8(contents);
    const std::vector<Line> lines = LinesOf(contents);
    size_t nextLine = 0;  // the lines before it belong to earlier items
    for (size_t n = 0; n < items.size(); ++n) {
        const char* entry = table[n + 1];
        Require(entry >= block && entry < block + size);
        const char* end = static_cast<const char*>(std::memchr(entry, 0, block + size - entry));
        Require(end != nullptr && end - entry <= kPathTextMax);

        if (asRead) {
            // The item's line, and the caption the lines since the previous item leave pending.
            size_t offset = static_cast<size_t>(entry - block);
            bool pending = false;
            std::string caption;
            size_t k = nextLine;
            for (; k < lines.size() && lines[k].start < offset; ++k) {
                const Line& line = lines[k];
                if (ByteOf(line.text, 0) == '*') {
                    pending = true;
                    caption = line.text.substr(1);
                } else if (IsPathLine(line)) {
                    pending = false;  // a path left out takes the caption with it
                } else if (!pending) {
                    pending = true;
                    caption = line.text;
                }
            }
            Require(k < lines.size() && lines[k].start == offset && IsPathLine(lines[k]));
            nextLine = k + 1;
            std::string edited = lines[k].text;
            // Only a letter a-z at the first byte is made upper case; any other byte stays.
            if (edited[0] >= 'a' && edited[0] <= 'z') {
                edited[0] = static_cast<char>(edited[0] - ('a' - 'A'));
            }
            std::string cut = EndsInSeparator(edited) ? edited.substr(0, edited.size() - 1) : edited;
            std::string text(entry, end);
            // A folder loses its trailing separator; a plain item may be a folder too deep for a menu.
            if (items[n].subMenu != nullptr) {
                Require(text == cut);
            } else {
                Require(text == edited || text == cut);
            }
            Require(items[n].text == MenuText(pending ? caption : text));
        }
        // A path line is a list item only when it starts like one.
        Require((entry[0] == '\\' && entry[1] == '\\') || (entry[1] == ':' && entry[2] == '\\'));
        if (marked) {
            Require(IsCodePage932(entry) && IsCodePage932(items[n].text.c_str()));
        }
        if (items[n].subMenu != nullptr) {
            int level = LevelOf(items[n].subMenu);
            Require(level >= 2 && level <= kDeepestLevel);
        } else {
            Require(items[n].id == kIdListItemBase + n);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);

    standin::Reset();
    std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
    standin::SetModuleFileName("D:\\Tools\\Launcher.exe");
    standin::AddFolder("C:\\Windows\\System");
    standin::AddFolder("C:\\\x83\x66\x81\x5B\x83\x5E\\\x95\x5C");  // C:\データ\表, for UTF-8 lists
    standin::AddFile("C:\\Windows\\notepad.exe");
    standin::AddFile(kFavourites, contents);
    launcher.rowsPerColumn = 1 + (data[0] & 0x1F);
    launcher.maxItems = launcher.rowsPerColumn * (launcher.rowsPerColumn / 8 + 1);
    launcher.idleState = (data[0] & 0x80) ? kIdleUnmeasured : kIdlePolling;
    launcher.openLevel = launcher.idleState == kIdleUnmeasured ? 1 : 0;
    launcher.sourceKind = kSourceFavourites;
    HMENU menu = launcher.levelMenus[1] = CreatePopupMenu();
    launcher.levelMenus[2] = CreatePopupMenu();

    Require(FillFolderMenu(menu, ListOpening(launcher.levelMenus[2])) != 0);
    CheckList(menu, contents);
    Require(standin::OpenFileHandles() == 0);
    if (launcher.listTable != nullptr) {
        GlobalFree(launcher.listTable[0]);
        GlobalFree(launcher.listTable);
        launcher.listTable = nullptr;
    }
    Require(standin::LiveGlobalBlocks() == 0);

    // The same bytes as the program list.
    standin::AddFile(kProgramList, contents);
    size_t added = 0;
    HWND combo = standin::CreateNativeWindow("ComboBox", [&](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        if (message == CB_ADDSTRING) {
            Require(lParam != 0);
            const char* entry = reinterpret_cast<const char*>(lParam);
            if (HasMark(contents)) {
                Require(IsCodePage932(entry));
            }
            added += std::strlen(entry) + 1;
        }
        return 0;
    });
    Require(LoadListFile(kListProgramList, combo) != nullptr);
    Require(added <= contents.size() + 1);
    Require(standin::OpenFileHandles() == 0);
    Require(standin::LiveGlobalBlocks() == 0);
    return 0;
}
