// Names as the system lists them. Windows keeps names in UTF-16 and hands the program code-page-932
// spellings of them: a character that code page lacks becomes a look-alike letter ("café" is
// spelled "cafe") or '?', and such a spelling names another entry, or none. A path component is
// looked up ignoring case and after its final dots and blanks are dropped, so a spelling reaches
// every entry whose name equals it so: "cafe" opens "CAFE" when both are there, "trail." opens
// "trail", and a name that itself ends in a dot or a blank is reached by no spelling at all. A
// short name reaches its entry only where no other entry of the folder answers to it: NTFS keeps
// short names unique in a folder, but Wine makes them from a hash of the long name that ignores
// case, so case twins ("Readme.text", "readme.text") share one. A spelling is used as a path only
// when it leads to its very entry; otherwise the entry's short name takes its place, or the entry
// is refused.
//
// Spellings are compared with lstrcmpiA, as the menus sort them, after their final dots and blanks
// are dropped. It folds the case of every letter pair code page 932 holds (ASCII, full-width
// Latin, Greek, Cyrillic, the Roman numerals), as the file system's lookup does, and where it
// calls more texts equal than the file system would, the cost is a short name where the spelling
// would have done, never a wrong entry. (CompareStringA with NORM_IGNORECASE for the user's locale
// is what lstrcmpiA is; under Wine both give the same answers.) A candidate pair is found by a key
// that folds exactly those letter pairs, so that only names with one key are compared at all.
//
// The judgement, for an entry whose spelling is S, among the entries of its folder whose
// spellings equal S (the group; the entry itself is one of them). Its short name counts only when
// no other entry of the folder has it as its short name or its spelling:
//   - S holds a character no name can hold, ends in a dot or a blank, or is another entry's short
//     name: the short name, or refused;
//   - S is the only one of its group: S, unless it is an ASCII 8.3 name and the entry has a short
//     name all the same (a volume gives short names to the names that are not 8.3 themselves,
//     so S is not the entry's name: a look-alike with no neighbour, which names nothing);
//   - otherwise the short name; without one, S when every other member has a short name of its
//     own (their names are not 8.3, this one's is, so S is its own name and reaches none of
//     theirs); otherwise refused.
// At a pick, the path so chosen is looked up once more, and used only when the entry the system
// finds there is this one: its name and short name, byte for byte.
#include "system_api.h"

#include "core/file_redirection.h"
#include "core/handles.h"
#include "core/launcher_state.h"
#include "core/listed_names.h"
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

// The length of a name without its final dots and blanks, the part a path's lookup compares. A
// trail byte is never a dot or a blank, so the bytes are read from the end.
int ComparedLength(const char* name) {
    int length = lstrlenA(name);
    while (length > 0 && (name[length - 1] == '.' || name[length - 1] == ' ')) {
        --length;
    }
    return length;
}

bool EndsInDotOrBlank(const char* name) {
    int length = lstrlenA(name);
    return length > 0 && (name[length - 1] == '.' || name[length - 1] == ' ');
}

// Whether a path whose last component is `spelling` reaches an entry named `name`: equal but for
// case, after the spelling's final dots and blanks are dropped (the name keeps its own, so a name
// that ends in a dot or a blank is reached by no spelling).
bool SameSpelling(const char* spelling, const char* name) {
    char cut[MAX_PATH];
    CopyText(cut, sizeof cut, spelling);
    cut[ComparedLength(cut)] = '\0';
    return lstrcmpiA(cut, name) == 0;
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

// What the folder's listing says about one entry's names.
struct Standing {
    bool plainName;             // a name a path can spell: no character a name cannot hold, no final dot or blank
    bool hasShortName;          // the listing gives it one
    bool shortNameAlone;        // and no other entry answers to it
    int group;                  // the entries whose spelling a path takes for this one's, itself too
    int othersWithoutOwnShort;  // of the others, those without a short name of their own
    bool spellingIsAShortName;  // another entry's short name is this spelling
};

// The judgement above, from what the folder's listing shows.
SpellingChoice ChooseSpelling(const char* name, const Standing& s) {
    SpellingChoice shortOrRefuse = s.shortNameAlone ? kUseShortName : kRefuse;
    if (!s.plainName || s.spellingIsAShortName) {
        return shortOrRefuse;
    }
    if (s.group <= 1) {
        return s.hasShortName && IsShortAsciiName(name) ? shortOrRefuse : kUseSpelling;
    }
    if (s.shortNameAlone) {
        return kUseShortName;
    }
    return s.othersWithoutOwnShort == 0 ? kUseSpelling : kRefuse;
}

const char* NameOf(const FolderListing& listing, int index) { return listing.texts + listing.entries[index].nameAt; }
const char* ShortNameOf(const FolderListing& listing, int index) {
    return listing.texts + listing.entries[index].shortAt;
}

// Whether an entry other than `index` has `text` as its name (after `heads`) or its short name
// (after `shortHeads`), as a path's lookup compares them.
bool OtherAnswers(const FolderListing& listing, int index, const char* text, DWORD key) {
    DWORD bucket = key & static_cast<DWORD>(listing.headMask);
    for (int other = listing.heads[bucket]; other >= 0; other = listing.entries[other].nextSameKey) {
        if (other != index && listing.entries[other].key == key && SameSpelling(text, NameOf(listing, other))) {
            return true;
        }
    }
    for (int other = listing.shortHeads[bucket]; other >= 0; other = listing.entries[other].nextSameShortKey) {
        if (other != index && listing.entries[other].shortKey == key &&
            SameSpelling(text, ShortNameOf(listing, other))) {
            return true;
        }
    }
    return false;
}

// Whether entry `index` has a short name that leads to it alone.
bool ShortNameStandsAlone(const FolderListing& listing, int index) {
    const char* shortName = ShortNameOf(listing, index);
    return shortName[0] != '\0' && !OtherAnswers(listing, index, shortName, listing.entries[index].shortKey);
}

// The standing of entry `index` in an indexed listing. Whether its short name stands alone is
// looked at only where the judgement asks for it, or `shortNameAsked`.
Standing StandingOf(const FolderListing& listing, int index, bool shortNameAsked) {
    const ListedEntry& entry = listing.entries[index];
    const char* name = NameOf(listing, index);
    Standing s = {!HoldsForbiddenCharacter(name) && !EndsInDotOrBlank(name),
                  ShortNameOf(listing, index)[0] != '\0',
                  false,
                  1,
                  0,
                  false};
    DWORD bucket = entry.key & static_cast<DWORD>(listing.headMask);
    for (int other = listing.heads[bucket]; other >= 0; other = listing.entries[other].nextSameKey) {
        if (other == index || listing.entries[other].key != entry.key || !SameSpelling(name, NameOf(listing, other))) {
            continue;
        }
        ++s.group;
        if (!ShortNameStandsAlone(listing, other)) {
            ++s.othersWithoutOwnShort;
        }
    }
    for (int other = listing.shortHeads[bucket]; other >= 0; other = listing.entries[other].nextSameShortKey) {
        if (other != index && listing.entries[other].shortKey == entry.key &&
            SameSpelling(name, ShortNameOf(listing, other))) {
            s.spellingIsAShortName = true;
        }
    }
    // What ChooseSpelling reads the short name's standing for.
    shortNameAsked = shortNameAsked || !s.plainName || s.group > 1 || s.spellingIsAShortName ||
                     (s.hasShortName && IsShortAsciiName(name));
    s.shortNameAlone = shortNameAsked && ShortNameStandsAlone(listing, index);
    return s;
}

enum Listed { kListedNot, kListedWithoutMemory, kListed };

// Lists the folder `text` names (cut before `name`) into `listing`, indexed. The folder's text is
// left with "*" in place of the name.
Listed ListFolderOf(char* text, char* name, FolderListing* listing) {
    name[0] = '*';
    name[1] = '\0';
    WIN32_FIND_DATAA& data = launcher.findData;
    SearchGuard search(FindFirstNativeFile(text, &data));
    if (!search.Started()) {
        return kListedNot;
    }
    do {
        data.cFileName[MAX_PATH - 1] = '\0';
        data.cAlternateFileName[kShortNameSize - 1] = '\0';
        if (!IsDotOrDotDot(data.cFileName) && !KeepListedEntry(listing, data)) {
            return kListedWithoutMemory;
        }
    } while (FindNextFileA(search.search, &data));
    return IndexFolderListing(listing) ? kListed : kListedWithoutMemory;
}

// Where the system's lookup of `text` leads.
enum Reach { kReachesEntry, kReachesOther, kReachesNothing };

Reach LookUpEntry(const char* text, const char* name, const char* shortName, DWORD kind) {
    WIN32_FIND_DATAA& found = launcher.findData;
    SearchGuard search(FindFirstNativeFile(text, &found));
    if (!search.Started()) {
        return kReachesNothing;
    }
    found.cFileName[MAX_PATH - 1] = '\0';
    found.cAlternateFileName[kShortNameSize - 1] = '\0';
    bool kindFits = kind == kNameOfEither || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == kind;
    bool same = SameBytes(found.cFileName, name) && SameBytes(found.cAlternateFileName, shortName);
    return kindFits && same ? kReachesEntry : kReachesOther;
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

// Frees a listing on every return.
struct ListingGuard {
    FolderListing* listing;
    ~ListingGuard() { CloseFolderListing(listing); }
};

}  // namespace

DWORD SpellingKey(const char* name) {
    // One pass: the key as it stood after the last character that is no dot or blank.
    DWORD key = 2166136261u, kept = key;
    for (const char* at = name; *at != '\0'; at = NextChar(at)) {
        if (CharBytes(at) == 2) {
            unsigned lead = static_cast<BYTE>(at[0]), trail = static_cast<BYTE>(at[1]);
            unsigned pair = FoldPair((lead << 8) | trail);
            key = (key ^ (pair >> 8)) * 16777619u;
            key = (key ^ (pair & 0xFFu)) * 16777619u;
            kept = key;
            continue;
        }
        key = (key ^ static_cast<BYTE>(FoldAscii(*at))) * 16777619u;
        if (*at != '.' && *at != ' ') {
            kept = key;
        }
    }
    return kept;
}

int UseListedName(char* text, char* name, HMENU menu, DWORD kind) {
    bool forbidden = HoldsForbiddenCharacter(name);
    if (IsNetworkName(text, name)) {
        return forbidden ? 0 : 1;  // never looked up, as before
    }
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (!forbidden) {
        attributes = GetNativeFileAttributes(text);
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
    FolderListing listing;
    OpenFolderListing(&listing);
    ListingGuard guard = {&listing};
    Listed listed = ListFolderOf(text, name, &listing);
    CopyText(name, nameRoom, spelling);
    // Without memory for the listing the entry cannot be judged against its siblings.
    if (listed == kListedWithoutMemory) {
        return 0;
    }
    int index = -1, found = 0;
    for (int i = 0; listed == kListed && i < listing.count; ++i) {
        if (KindFits(listing.entries[i].attributes, kind) && SameBytes(NameOf(listing, i), spelling)) {
            index = i;
            ++found;
        }
    }
    // No entry is listed so (it is gone, or the folder cannot be searched): the path is missing as
    // it is, and the caller treats it as it treats every missing path. Where it reaches an entry of
    // the other kind (a folder made where the file was), that entry is not the one listed.
    if (found == 0) {
        return attributes == INVALID_FILE_ATTRIBUTES || KindFits(attributes, kind) ? 1 : 0;
    }
    // Two entries with these very bytes: no item tells which one it shows.
    if (found > 1) {
        return 0;
    }
    char shortName[kShortNameSize];
    CopyText(shortName, sizeof shortName, ShortNameOf(listing, index));
    Standing standing = StandingOf(listing, index, true);
    SpellingChoice choice = ChooseSpelling(spelling, standing);
    if (choice == kRefuse) {
        return 0;
    }
    if (choice == kUseSpelling) {
        Reach reach = LookUpEntry(text, spelling, shortName, kind);
        if (reach == kReachesEntry) {
            return 1;
        }
        // The spelling reaches nothing (a look-alike alone), or another entry: only the short name
        // can name it.
        if (!standing.shortNameAlone) {
            return reach == kReachesNothing && standing.group <= 1 && !standing.hasShortName ? 1 : 0;
        }
    }
    if (CopyWholeText(name, shortNameRoom, shortName) < 0) {
        CopyText(name, nameRoom, spelling);
        return 0;
    }
    if (LookUpEntry(text, spelling, shortName, kind) == kReachesEntry) {
        return 1;
    }
    CopyText(name, nameRoom, spelling);
    return 0;
}

// ---- A folder's listing in memory ---------------------------------------------------------------

namespace {

enum : int { kFirstEntries = 64 };
enum : DWORD { kFirstTextBytes = 4096 };
// A listing holds at most 16,777,216 entries and a fill's keys as many, 1 GiB of names: the byte
// counts of their blocks (28 bytes an entry, 4 a key) stay far inside a DWORD. A folder past a
// bound is handled as one whose memory ran out.
enum : int { kListedEntriesMax = 1 << 24 };
enum : DWORD { kListedTextMax = 1u << 30 };

// The capacity a full block of `capacity` entries or keys grows to; 0 past kListedEntriesMax.
int GrownCapacity(int capacity) {
    int grown = capacity == 0 ? kFirstEntries : 2 * capacity;
    return grown > kListedEntriesMax ? 0 : grown;
}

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
    listing->shortHeads = nullptr;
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
        int capacity = GrownCapacity(listing->capacity);
        if (capacity == 0) {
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
        if (bytes > kListedTextMax || !GrowBlock(&listing->texts, listing->textUsed, bytes)) {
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
    entry.shortKey = SpellingKey(to + nameLength + 1);
    entry.nextSameKey = entry.nextSameShortKey = -1;
    return true;
}

bool IndexFolderListing(FolderListing* listing) {
    int buckets = 1;
    while (buckets < 2 * listing->count) {
        buckets *= 2;
    }
    // One block: the heads by name, then the heads by short name.
    listing->heads = static_cast<int*>(GlobalAlloc(GMEM_FIXED, 2 * sizeof(int) * static_cast<DWORD>(buckets)));
    if (listing->heads == nullptr) {
        return false;
    }
    listing->headMask = buckets - 1;
    for (int b = 0; b < 2 * buckets; ++b) {
        listing->heads[b] = -1;
    }
    int* shortHeads = listing->heads + buckets;
    for (int i = listing->count - 1; i >= 0; --i) {
        ListedEntry& entry = listing->entries[i];
        int& head = listing->heads[entry.key & static_cast<DWORD>(listing->headMask)];
        entry.nextSameKey = head;
        head = i;
        if (listing->texts[entry.shortAt] != '\0') {
            int& shortHead = shortHeads[entry.shortKey & static_cast<DWORD>(listing->headMask)];
            entry.nextSameShortKey = shortHead;
            shortHead = i;
        }
    }
    listing->shortHeads = shortHeads;
    return true;
}

const char* SpellListedEntry(const FolderListing& listing, int index, char* at, int room) {
    const char* name = NameOf(listing, index);
    const char* shortName = ShortNameOf(listing, index);
    if (listing.heads == nullptr) {
        return SpellUnjudgedEntry(name, shortName, at, room);
    }
    switch (ChooseSpelling(name, StandingOf(listing, index, false))) {
    case kRefuse:
        return nullptr;
    case kUseSpelling:
        return name;
    case kUseShortName:
        break;
    }
    return CopyWholeText(at, room, shortName) >= 0 ? at : nullptr;
}

const char* SpellListedShortName(const FolderListing& listing, int index, const char* name, char* at, int room) {
    if (listing.heads == nullptr || !ShortNameStandsAlone(listing, index)) {
        return name;
    }
    // A short name that leads to the entry but does not fit the room leaves the entry out: its
    // spelling would make a path longer still.
    return CopyWholeText(at, room, ShortNameOf(listing, index)) >= 0 ? at : nullptr;
}

const char* SpellUnjudgedEntry(const char* name, const char* shortName, char* at, int room) {
    // Any sibling could share the spelling: the short name where there is one; else the
    // spelling, unless it cannot be a name or no path reaches it as it is spelled.
    if (shortName[0] == '\0') {
        return HoldsForbiddenCharacter(name) || EndsInDotOrBlank(name) ? nullptr : name;
    }
    return CopyWholeText(at, room, shortName) >= 0 ? at : nullptr;
}

// ---- The spelling keys of a folder menu's fill ---------------------------------------------------

namespace {

bool NoteSpellingKey(SpellingKeys* keys, const char* name) {
    if (keys->count == keys->capacity) {
        int capacity = GrownCapacity(keys->capacity);
        char* block = reinterpret_cast<char*>(keys->keys);
        if (capacity == 0 || !GrowBlock(&block, static_cast<DWORD>(keys->count) * sizeof(DWORD),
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

}  // namespace

bool NoteSpellingKeys(SpellingKeys* keys, const WIN32_FIND_DATAA& found) {
    if (EndsInDotOrBlank(found.cFileName)) {
        keys->failed = true;
        return false;
    }
    char shortName[kShortNameSize];
    CopyText(shortName, sizeof shortName, found.cAlternateFileName);
    return NoteSpellingKey(keys, found.cFileName) && (shortName[0] == '\0' || NoteSpellingKey(keys, shortName));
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
