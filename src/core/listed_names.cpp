// Names as the system lists them. Windows keeps names in UTF-16 and hands the program code-page-932
// spellings of them: a character that code page lacks becomes a look-alike letter ("café" is
// spelled "cafe") or '?', and such a spelling names another entry, or none. Where a spelling is
// used as a path (a pick recorded, a sub-menu opened, a tree walked), the entry's short name
// takes its place when the spelling does not lead back to the entry itself. Names that lead back
// are never touched, and nothing is looked up while a menu is listed: only at the moment of use.
#include "system_api.h"

#include "core/routines.h"
#include "core/text.h"

namespace {

enum : int { kShortNameSize = 14 };

// Byte-exact comparison: the listing and the menu hold the same bytes for one entry.
bool SameBytes(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A spelling that no name can hold: '?' (what stands for a character the code page lacks) or
// another character a name may not contain, '\' included, which the look-alike of the yen sign
// brings in. Trail bytes of double-byte characters are stepped over.
bool HoldsForbiddenCharacter(const char* name) {
    for (const char* at = name; *at != '\0'; ++at) {
        unsigned char c = static_cast<unsigned char>(*at);
        if (IsLeadByte(c)) {
            if (at[1] == '\0') return false;
            ++at;
            continue;
        }
        if (c < 0x20 || c == '?' || c == '*' || c == '\\' || c == '/' || c == ':' || c == '"' || c == '<' ||
            c == '>' || c == '|') {
            return true;
        }
    }
    return false;
}

// Whether the attributes of a path fit the kind of entry expected.
bool KindFits(DWORD attributes, DWORD kind) {
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (kind == kNameOfEither) return true;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == kind;
}

bool FoundKindFits(DWORD kind) {
    return kind == kNameOfEither || (launcher.findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == kind;
}

// More than one item of `menu` shows `name`: the entries behind them cannot be told apart.
bool ShownTwice(HMENU menu, const char* name) {
    if (!menu) return false;
    char text[MAX_PATH];
    int shown = 0;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        ReadMenuItemName(menu, static_cast<UINT>(i), text, MAX_PATH);
        if (SameBytes(text, name) && ++shown > 1) return true;
    }
    return false;
}

// The components of a network path up to its share come from the network, never from a listing:
// "\\server" and "\\server\share". True when `name` is one of them.
bool IsNetworkName(const char* text, const char* name) {
    if (text[0] != '\\' || text[1] != '\\') return false;
    int separators = 0;
    for (const char* at = text + 2; at < name; ++at) {
        if (IsLeadByte(static_cast<unsigned char>(*at)) && at + 1 < name) {
            ++at;
        } else if (*at == '\\') {
            ++separators;
        }
    }
    return separators <= 1;
}

int CopyText(char* to, const char* from) {
    int length = 0;
    while ((to[length] = from[length]) != '\0') ++length;
    return length;
}

// Looks for the entries of the folder `text` names (cut before `name`) that the listing spells as
// `spelling`, of the kind expected. Returns how many there are; the short name of the last one is
// copied to `shortName`. The folder's text is left as it was, with "*" in place of the name.
int FindSpelled(char* text, char* name, const char* spelling, DWORD kind, char* shortName) {
    name[0] = '*';
    name[1] = '\0';
    HANDLE search = FindFirstNativeFile(text, &launcher.findData);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int found = 0;
    do {
        launcher.findData.cFileName[MAX_PATH - 1] = '\0';
        if (!SameBytes(launcher.findData.cFileName, spelling) || !FoundKindFits(kind)) continue;
        ++found;
        const char* alternate = launcher.findData.cAlternateFileName;
        int i = 0;
        for (; i < kShortNameSize - 1 && alternate[i] != '\0'; ++i) shortName[i] = alternate[i];
        shortName[i] = '\0';
    } while (FindNextFileA(search, &launcher.findData));
    FindClose(search);
    return found;
}

}  // namespace

int UseListedName(char* text, char* name, HMENU menu, DWORD kind) {
    if (ShownTwice(menu, name)) return 0;
    bool forbidden = HoldsForbiddenCharacter(name);
    if (IsNetworkName(text, name)) return forbidden ? 0 : 1;  // never looked up, as before
    if (!forbidden) {
        DWORD attributes = GetNativeFileAttributes(text);
        if (KindFits(attributes, kind)) return 1;
        // Only a spelling that names no entry in a folder that exists can be a look-alike; a path
        // too long, a drive not ready, a folder denied are what they were before.
        if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND) return 1;
    }

    // The spelling leads nowhere, or to an entry of another kind: find the entry the listing gave
    // under it. Only one such entry can be meant, and only its short name can name it.
    char spelling[MAX_PATH];
    int length = 0;
    while (length < MAX_PATH - 1 && name[length] != '\0') {
        spelling[length] = name[length];
        ++length;
    }
    spelling[length] = '\0';
    char shortName[kShortNameSize];
    shortName[0] = '\0';
    int found = FindSpelled(text, name, spelling, kind, shortName);
    // No entry is listed so (it is gone, or the folder cannot be searched): the path is missing as
    // it is, and the caller treats it as it treats every missing path.
    if (found == 0) {
        CopyText(name, spelling);
        return 1;
    }
    int room = kPathTextMax - static_cast<int>(name - text);
    if (found != 1 || shortName[0] == '\0' || lstrlenA(shortName) > room) {
        CopyText(name, spelling);
        return 0;
    }
    CopyText(name, shortName);
    if (KindFits(GetNativeFileAttributes(text), kind)) return 1;
    CopyText(name, spelling);
    return 0;
}

const char* SpellFoundName(char* text, char* at, int room) {
    const char* name = launcher.findData.cFileName;
    const char* alternate = launcher.findData.cAlternateFileName;
    DWORD kind = launcher.findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    bool forbidden = HoldsForbiddenCharacter(name);
    // An entry without a short name has a name that leads back to it, or none that could.
    if (alternate[0] == '\0') return forbidden ? nullptr : name;
    if (!forbidden) {
        int nameLength = lstrlenA(name);
        if (nameLength + 1 > room) return name;  // too long to be tried here: taken as it is, as before
        CopyText(at, name);
        // The spelling leads back when the entry it names is this one: short names are unique in a
        // folder. (A look-alike spelled as its neighbour is spelled leads to the neighbour.)
        WIN32_FIND_DATAA named;
        HANDLE search = FindFirstNativeFile(text, &named);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            named.cAlternateFileName[kShortNameSize - 1] = '\0';
            if (SameBytes(named.cAlternateFileName, alternate) &&
                (named.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == kind) {
                return name;
            }
        }
    }
    int alternateLength = 0;
    while (alternateLength < kShortNameSize - 1 && alternate[alternateLength] != '\0') ++alternateLength;
    if (alternateLength + 1 > room) return nullptr;
    for (int i = 0; i < alternateLength; ++i) at[i] = alternate[i];
    at[alternateLength] = '\0';
    return at;
}
