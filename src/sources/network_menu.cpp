// The network menu builder: the servers of the user's network context (level 1) or the shares of
// the server `path` names (level 2 and deeper) as items opening the next level's shared menu;
// level 0 only probes whether the network can be enumerated.
#include "core/handles.h"
#include "core/launcher_state.h"
#include "core/menu_text.h"
#include "core/text.h"
#include "sources/network_menu.h"

namespace {

constexpr DWORD kRecordSize = sizeof launcher.findData;  // 320 bytes: one record and its strings
static_assert(sizeof(NETRESOURCEA) <= kRecordSize, "the network record lies in findData");

// The part of `remote` after `prefix` and one separator (or after "\\" when prefix is null), or
// null when the remote name does not begin so or has nothing after it. Server and share names are
// compared without regard to the case of ASCII letters; a double-byte character must match
// exactly, and a prefix ending in a lead byte never matches (the "\" after it would be its trail
// byte in the remote name).
char* EntryName(char* remote, const char* prefix) {
    char* p = remote;
    if (prefix != nullptr) {
        int matched = MatchPrefixNoCase(p, prefix);
        if (matched < 0) {
            return nullptr;
        }
        p += matched;
        if (*p != '\\') {
            return nullptr;
        }
        ++p;
    } else {
        if (p[0] != '\\' || p[1] != '\\') {
            return nullptr;
        }
        p += 2;
    }
    return *p != '\0' ? p : nullptr;
}

// Opens the enumeration of a level: the user's network context at level 1 and for the probe
// (level 0), the shares of the server `path` names deeper. Returns what WNetOpenEnumA returns.
DWORD OpenEnumeration(int level, NETRESOURCEA* record, HANDLE* enumeration) {
    NetOpenEnumFunction openEnum = launcher.network.openEnum;
    if (level <= 1) {
        return openEnum(RESOURCE_CONTEXT, RESOURCETYPE_DISK, 0, nullptr, enumeration);
    }
    // The members the enumeration does not need are cleared too: findData holds the leftovers
    // of the last directory search, which no one should take for a local name or a comment.
    BYTE* bytes = reinterpret_cast<BYTE*>(record);
    for (size_t i = 0; i < sizeof(NETRESOURCEA); ++i) {
        bytes[i] = 0;
    }
    record->lpRemoteName = launcher.path;
    record->lpProvider = nullptr;
    record->dwUsage = 0;
    return openEnum(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, record, enumeration);
}

// The item of a server or share: its name with each '&' doubled (MenuTextOfName), so that the
// item shows the name as it is, with no mnemonic, and reads back as the name (ReadMenuItemName).
// A name whose doubled '&'s would not fit a menu text is shown as it is, as a folder without a
// short name is.
void AppendNetworkName(HMENU menu, UINT_PTR subMenu, char* name) {
    char text[kMenuTextMax + 1];
    if (MenuTextOfName(name, text, static_cast<int>(sizeof text)) >= 0) {
        AppendMenuA(menu, MF_POPUP, subMenu, text);
    } else {
        AppendMenuText(menu, MF_POPUP, subMenu, name);
    }
}

}  // namespace

int FillNetworkMenu(int level) {
    NETRESOURCEA* record = reinterpret_cast<NETRESOURCEA*>(&launcher.findData);
    // Without the network library there is no network to list, as when none answers.
    const NetworkLibrary& library = launcher.network;
    if (!library.openEnum) {
        return 0;
    }
    HANDLE enumeration = nullptr;
    if (OpenEnumeration(level, record, &enumeration) != NO_ERROR) {
        return 0;
    }
    EnumerationGuard opened(enumeration, library.closeEnum);
    if (level == 0 || level >= kDeepestLevel) {
        // The probe lists nothing; a level without a next level has no menu to open.
        return level == 0 ? 1 : 0;
    }

    // The container's name is compared before the first record overwrites findData; path itself
    // does not change while the enumeration runs.
    const char* prefix = level > 1 ? launcher.path : nullptr;
    HMENU target = launcher.levelMenus[level];
    UINT_PTR next = reinterpret_cast<UINT_PTR>(launcher.levelMenus[level + 1]);
    int found = 0;
    for (;;) {
        // Asked for afresh each time, so a call that reports no entry cannot leave a request for
        // none behind.
        DWORD count = 1, size = kRecordSize;
        if (library.enumResource(enumeration, &count, &launcher.findData, &size) != NO_ERROR || count == 0) {
            break;
        }
        char* remote = record->lpRemoteName;
        if (remote == nullptr) {
            continue;
        }
        char* name = EntryName(remote, prefix);
        if (name == nullptr) {
            continue;
        }
        if (++launcher.fill.overflowCounter <= 0) {
            AppendNetworkName(target, next, name);
        }
        ++found;
    }
    return found;
}
