// Names as the system lists them. Windows keeps names in UTF-16 and hands the program code-page-932
// spellings of them: a character that code page lacks becomes a look-alike letter ("café" is
// spelled "cafe") or '?', and such a spelling names another entry, or none. A path is looked up
// case-insensitively, so a spelling reaches every entry whose name equals it but for case: "cafe"
// opens "CAFE" when both are there. A spelling is used as a path only when it leads to its very
// entry; otherwise the entry's short name takes its place, or the entry is refused.
//
// Spellings are compared with lstrcmpiA, as the menus sort them. It folds the case of every
// letter pair code page 932 holds (ASCII, full-width Latin, Greek, Cyrillic, the Roman numerals),
// as the file system's case-insensitive lookup does, and where it calls more texts equal than the
// file system would, the cost is a short name where the spelling would have done, never a wrong
// entry. (CompareStringA with NORM_IGNORECASE for the user's locale is what lstrcmpiA is; under
// Wine both give the same answers.) A candidate pair is found by a key that folds exactly those
// letter pairs, so that only names with one key are compared at all.
//
// The judgement, for an entry whose spelling is S, among the entries of its folder whose
// spellings equal S (the group; the entry itself is one of them):
//   - S holds a character no name can hold: the short name, or refused;
//   - S is the only one of its group: S, unless it is an ASCII 8.3 name and the entry has a short
//     name all the same (a volume gives short names to the names that are not 8.3 themselves,
//     so S is not the entry's name: a look-alike with no neighbour, which names nothing);
//   - otherwise the short name; without one, S when every other member has a short name (their
//     names are not 8.3, this one's is, so S is its own name and reaches none of theirs);
//     otherwise refused.
#include "system_api.h"

#include "core/handles.h"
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
// brings in. Trail bytes of double-byte characters are stepped over; a lead byte is none of these.
bool HoldsForbiddenCharacter(const char* name) {
    for (const char* at = name; *at != '\0'; at = NextChar(at)) {
        unsigned char c = static_cast<unsigned char>(*at);
        if (c < 0x20 || c == '?' || c == '*' || c == '\\' || c == '/' || c == ':' || c == '"' || c == '<' || c == '>' ||
            c == '|') {
            return true;
        }
    }
    return false;
}

// An 8.3 name in ASCII: one to eight characters, then optionally a dot and one to three more, each
// a letter, a digit or one of the signs an 8.3 name may hold.
bool IsShortAsciiName(const char* name) {
    int part = 0, dots = 0;
    for (const char* at = name; *at != '\0'; ++at) {
        unsigned char c = static_cast<unsigned char>(*at);
        if (c == '.') {
            if (dots++ > 0 || part == 0) {
                return false;
            }
            part = 0;
            continue;
        }
        bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        for (const char* sign = "!#$%&'()-@^_`{}~"; !allowed && *sign != '\0'; ++sign) {
            allowed = static_cast<unsigned char>(*sign) == c;
        }
        if (!allowed) {
            return false;
        }
        if (++part > (dots == 0 ? 8 : 3)) {
            return false;
        }
    }
    return part > 0;
}

// Whether the attributes of a path fit the kind of entry expected.
bool KindFits(DWORD attributes, DWORD kind) {
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    if (kind == kNameOfEither) {
        return true;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == kind;
}

bool FoundKindFits(const WIN32_FIND_DATAA& found, DWORD kind) {
    return kind == kNameOfEither || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == kind;
}

// The components of a network path up to its share come from the network, never from a listing:
// "\\server" and "\\server\share". True when `name` is one of them.
bool IsNetworkName(const char* text, const char* name) {
    if (text[0] != '\\' || text[1] != '\\') {
        return false;
    }
    int separators = 0;
    for (const char* at = text + 2; at < name; at = NextChar(at)) {
        if (*at == '\\') {
            ++separators;
        }
    }
    return separators <= 1;
}

// A double-byte letter folded to its capital: full-width Latin, Greek, Cyrillic; the small Roman
// numerals, and the capital ones of the IBM rows, to the capitals of the NEC row.
unsigned FoldPair(unsigned pair) {
    if (pair >= 0x8281 && pair <= 0x829A) {
        return pair - 0x21;
    }
    if (pair >= 0x83BF && pair <= 0x83D6) {
        return pair - 0x20;
    }
    if (pair >= 0x8470 && pair <= 0x847E) {
        return pair - 0x30;
    }
    if (pair >= 0x8480 && pair <= 0x8491) {
        return pair - 0x31;
    }
    if (pair >= 0xEEEF && pair <= 0xEEF8) {
        return 0x8754 + (pair - 0xEEEF);
    }
    if (pair >= 0xFA40 && pair <= 0xFA49) {
        return 0x8754 + (pair - 0xFA40);
    }
    if (pair >= 0xFA4A && pair <= 0xFA53) {
        return 0x8754 + (pair - 0xFA4A);
    }
    return pair;
}

enum SpellingChoice { kUseSpelling, kUseShortName, kRefuse };

// The judgement above, from what the folder's listing shows.
SpellingChoice ChooseSpelling(const char* name, bool hasShortName, int groupSize, bool othersHaveShortNames) {
    if (HoldsForbiddenCharacter(name)) {
        return hasShortName ? kUseShortName : kRefuse;
    }
    if (groupSize <= 1) {
        return hasShortName && IsShortAsciiName(name) ? kUseShortName : kUseSpelling;
    }
    if (hasShortName) {
        return kUseShortName;
    }
    return othersHaveShortNames ? kUseSpelling : kRefuse;
}

// What one listing of a folder says about the spelling `spelling` of an entry of `kind`.
struct SpellingCount {
    int found;                       // entries of the kind with exactly these bytes
    int group;                       // entries of any kind whose spelling equals it but for case
    int groupWithoutShort;           // of those, the ones without a short name
    char shortName[kShortNameSize];  // the short name of the (last) entry found
};

// Lists the folder `text` names (cut before `name`) and counts as above. The folder's text is left
// with "*" in place of the name. False when the folder cannot be searched.
bool CountSpelling(char* text, char* name, const char* spelling, DWORD kind, SpellingCount* count) {
    count->found = count->group = count->groupWithoutShort = 0;
    count->shortName[0] = '\0';
    DWORD key = SpellingKey(spelling);
    name[0] = '*';
    name[1] = '\0';
    WIN32_FIND_DATAA& data = launcher.findData;
    SearchGuard search(FindFirstNativeFile(text, &data));
    if (!search.Started()) {
        return false;
    }
    do {
        data.cFileName[MAX_PATH - 1] = '\0';
        data.cAlternateFileName[kShortNameSize - 1] = '\0';
        if (IsDotOrDotDot(data.cFileName)) {
            continue;
        }
        if (SpellingKey(data.cFileName) != key || lstrcmpiA(data.cFileName, spelling) != 0) {
            continue;
        }
        ++count->group;
        if (data.cAlternateFileName[0] == '\0') {
            ++count->groupWithoutShort;
        }
        if (!FoundKindFits(data, kind) || !SameBytes(data.cFileName, spelling)) {
            continue;
        }
        ++count->found;
        CopyText(count->shortName, kShortNameSize, data.cAlternateFileName);
    } while (FindNextFileA(search.search, &data));
    return true;
}

// Whether the last fill of the level of `menu` found every spelling of its folder alone in its
// group (a menu the program's fill did not make, or none, could hold anything).
bool MenuListsPlainSpellings(HMENU menu) {
    if (!menu) {
        return false;
    }
    for (int level = 0; level < kLevelCount; ++level) {
        if (launcher.levelMenus[level] == menu) {
            return ((launcher.sharedSpellingLevels >> level) & 1u) == 0;
        }
    }
    return false;
}

}  // namespace

DWORD SpellingKey(const char* name) {
    DWORD key = 2166136261u;
    for (const char* at = name; *at != '\0'; at = NextChar(at)) {
        if (CharBytes(at) == 2) {
            unsigned lead = static_cast<BYTE>(at[0]), trail = static_cast<BYTE>(at[1]);
            unsigned pair = FoldPair((lead << 8) | trail);
            key = (key ^ (pair >> 8)) * 16777619u;
            key = (key ^ (pair & 0xFFu)) * 16777619u;
        } else {
            key = (key ^ static_cast<BYTE>(FoldAscii(*at))) * 16777619u;
        }
    }
    return key;
}

int UseListedName(char* text, char* name, HMENU menu, DWORD kind) {
    bool forbidden = HoldsForbiddenCharacter(name);
    if (IsNetworkName(text, name)) {
        return forbidden ? 0 : 1;  // never looked up, as before
    }
    if (!forbidden) {
        DWORD attributes = GetNativeFileAttributes(text);
        // A folder whose every spelling stands alone: the spelling reaches only entries spelled as
        // it is, and the one that reached is this one. Nothing more is looked up.
        if (MenuListsPlainSpellings(menu) && KindFits(attributes, kind)) {
            return 1;
        }
        // A path too long, a drive not ready, a folder denied are what they were before.
        if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND) {
            return 1;
        }
    }

    // The name's room in the buffer, which its spelling always fits when put back; a short name
    // must leave the path within kPathTextMax bytes.
    int nameRoom = kPathSize - static_cast<int>(name - text);
    int shortNameRoom = kPathTextMax - static_cast<int>(name - text) + 1;
    // Judge the spelling from the folder's listing, where every entry that shares it is seen,
    // shown in the menu or left out by its entry limit.
    char spelling[MAX_PATH];
    CopyText(spelling, sizeof spelling, name);
    SpellingCount count;
    bool listed = CountSpelling(text, name, spelling, kind, &count);
    CopyText(name, nameRoom, spelling);
    // No entry is listed so (it is gone, or the folder cannot be searched): the path is missing as
    // it is, and the caller treats it as it treats every missing path.
    if (!listed || count.found == 0) {
        return 1;
    }
    // Two entries with these very bytes: no item tells which one it shows.
    if (count.found > 1) {
        return 0;
    }
    bool hasShort = count.shortName[0] != '\0';
    int othersWithoutShort = count.groupWithoutShort - (hasShort ? 0 : 1);
    SpellingChoice choice = ChooseSpelling(spelling, hasShort, count.group, othersWithoutShort == 0);
    if (choice == kRefuse) {
        return 0;
    }
    if (choice == kUseSpelling) {
        if (KindFits(GetNativeFileAttributes(text), kind)) {
            return 1;
        }
        // The spelling reaches nothing (a look-alike alone): only the short name can name it.
        if (!hasShort) {
            return count.group <= 1 ? 1 : 0;
        }
    }
    if (CopyWholeText(name, shortNameRoom, count.shortName) < 0) {
        return 0;
    }
    if (KindFits(GetNativeFileAttributes(text), kind)) {
        return 1;
    }
    CopyText(name, nameRoom, spelling);
    return 0;
}

// ---- A folder's listing in memory ---------------------------------------------------------------

namespace {

enum : int { kFirstEntries = 64 };
enum : DWORD { kFirstTextBytes = 4096 };

// Replaces the block `*block` of `used` bytes by one of `bytes`, its contents copied.
bool GrowBlock(char** block, DWORD used, DWORD bytes) {
    char* grown = static_cast<char*>(GlobalAlloc(GMEM_FIXED, bytes));
    if (grown == nullptr) {
        return false;
    }
    for (DWORD i = 0; i < used; ++i) {
        grown[i] = (*block)[i];
    }
    if (*block != nullptr) {
        GlobalFree(*block);
    }
    *block = grown;
    return true;
}

}  // namespace

void OpenFolderListing(FolderListing* listing) {
    listing->entries = nullptr;
    listing->texts = nullptr;
    listing->heads = nullptr;
    listing->count = listing->capacity = 0;
    listing->textUsed = listing->textCapacity = 0;
    listing->headMask = 0;
}

void CloseFolderListing(FolderListing* listing) {
    if (listing->entries) {
        GlobalFree(listing->entries);
    }
    if (listing->texts) {
        GlobalFree(listing->texts);
    }
    if (listing->heads) {
        GlobalFree(listing->heads);
    }
    OpenFolderListing(listing);
}

bool KeepListedEntry(FolderListing* listing, const WIN32_FIND_DATAA& found) {
    if (listing->count == listing->capacity) {
        int capacity = listing->capacity == 0 ? kFirstEntries : 2 * listing->capacity;
        if (capacity > (1 << 24)) {
            return false;
        }
        char* block = reinterpret_cast<char*>(listing->entries);
        if (!GrowBlock(&block, static_cast<DWORD>(listing->count) * sizeof(ListedEntry),
                       static_cast<DWORD>(capacity) * sizeof(ListedEntry))) {
            return false;
        }
        listing->entries = reinterpret_cast<ListedEntry*>(block);
        listing->capacity = capacity;
    }
    int nameLength = BoundedLength(found.cFileName, MAX_PATH - 1);
    int shortLength = BoundedLength(found.cAlternateFileName, kShortNameSize - 1);
    DWORD need = static_cast<DWORD>(nameLength + shortLength + 2);
    if (listing->textUsed + need > listing->textCapacity) {
        DWORD bytes = listing->textCapacity == 0 ? kFirstTextBytes : 2 * listing->textCapacity;
        while (bytes < listing->textUsed + need) {
            bytes *= 2;
        }
        if (bytes > (1u << 30) || !GrowBlock(&listing->texts, listing->textUsed, bytes)) {
            return false;
        }
        listing->textCapacity = bytes;
    }
    ListedEntry& entry = listing->entries[listing->count++];
    entry.attributes = found.dwFileAttributes;
    entry.nameAt = listing->textUsed;
    char* to = listing->texts + listing->textUsed;
    CopyText(to, nameLength + 1, found.cFileName);
    entry.shortAt = entry.nameAt + static_cast<DWORD>(nameLength) + 1;
    CopyText(to + nameLength + 1, shortLength + 1, found.cAlternateFileName);
    listing->textUsed += need;
    entry.key = SpellingKey(to);
    entry.nextSameKey = -1;
    return true;
}

bool IndexFolderListing(FolderListing* listing) {
    int buckets = 1;
    while (buckets < 2 * listing->count) {
        buckets *= 2;
    }
    listing->heads = static_cast<int*>(GlobalAlloc(GMEM_FIXED, sizeof(int) * static_cast<DWORD>(buckets)));
    if (listing->heads == nullptr) {
        return false;
    }
    listing->headMask = buckets - 1;
    for (int b = 0; b < buckets; ++b) {
        listing->heads[b] = -1;
    }
    for (int i = listing->count - 1; i >= 0; --i) {
        ListedEntry& entry = listing->entries[i];
        int& head = listing->heads[entry.key & static_cast<DWORD>(listing->headMask)];
        entry.nextSameKey = head;
        head = i;
    }
    return true;
}

const char* SpellListedEntry(const FolderListing& listing, int index, char* at, int room) {
    const ListedEntry& entry = listing.entries[index];
    const char* name = listing.texts + entry.nameAt;
    const char* shortName = listing.texts + entry.shortAt;
    bool hasShort = shortName[0] != '\0';
    int group = 1, othersWithoutShort = 0;
    if (listing.heads != nullptr) {
        for (int other = listing.heads[entry.key & static_cast<DWORD>(listing.headMask)]; other >= 0;
             other = listing.entries[other].nextSameKey) {
            const ListedEntry& o = listing.entries[other];
            if (other == index || o.key != entry.key || lstrcmpiA(listing.texts + o.nameAt, name) != 0) {
                continue;
            }
            ++group;
            if (listing.texts[o.shortAt] == '\0') {
                ++othersWithoutShort;
            }
        }
    } else {
        return SpellUnjudgedEntry(name, shortName, at, room);
    }
    switch (ChooseSpelling(name, hasShort, group, othersWithoutShort == 0)) {
    case kRefuse:
        return nullptr;
    case kUseSpelling:
        return name;
    case kUseShortName:
        break;
    }
    return CopyWholeText(at, room, shortName) >= 0 ? at : nullptr;
}

const char* SpellUnjudgedEntry(const char* name, const char* shortName, char* at, int room) {
    // Any sibling could share the spelling: the short name, which always leads back, where there
    // is one; else the spelling, unless it cannot be a name.
    if (shortName[0] == '\0') {
        return HoldsForbiddenCharacter(name) ? nullptr : name;
    }
    return CopyWholeText(at, room, shortName) >= 0 ? at : nullptr;
}

// ---- The spelling keys of a folder menu's fill ---------------------------------------------------

bool NoteSpellingKey(SpellingKeys* keys, const char* name) {
    if (keys->count == keys->capacity) {
        int capacity = keys->capacity == 0 ? kFirstEntries : 2 * keys->capacity;
        char* block = reinterpret_cast<char*>(keys->keys);
        if (capacity > (1 << 24) || !GrowBlock(&block, static_cast<DWORD>(keys->count) * sizeof(DWORD),
                                               static_cast<DWORD>(capacity) * sizeof(DWORD))) {
            keys->failed = true;
            return false;
        }
        keys->keys = reinterpret_cast<DWORD*>(block);
        keys->capacity = capacity;
    }
    keys->keys[keys->count++] = SpellingKey(name);
    return true;
}

bool SpellingKeysStandAlone(SpellingKeys* keys) {
    if (keys->failed) {
        return false;
    }
    // A heap sort of the keys; then a repeated key sits next to its twin.
    DWORD* k = keys->keys;
    int n = keys->count;
    auto sift = [k](int root, int end) {
        for (;;) {
            int child = 2 * root + 1;
            if (child >= end) {
                return;
            }
            if (child + 1 < end && k[child + 1] > k[child]) {
                ++child;
            }
            if (k[root] >= k[child]) {
                return;
            }
            DWORD swap = k[root];
            k[root] = k[child];
            k[child] = swap;
            root = child;
        }
    };
    for (int root = n / 2 - 1; root >= 0; --root) {
        sift(root, n);
    }
    for (int end = n - 1; end > 0; --end) {
        DWORD swap = k[0];
        k[0] = k[end];
        k[end] = swap;
        sift(0, end);
    }
    for (int i = 1; i < n; ++i) {
        if (k[i] == k[i - 1]) {
            return false;
        }
    }
    return true;
}

void FreeSpellingKeys(SpellingKeys* keys) {
    if (keys->keys) {
        GlobalFree(keys->keys);
    }
    keys->keys = nullptr;
    keys->count = keys->capacity = 0;
    keys->failed = false;
}
