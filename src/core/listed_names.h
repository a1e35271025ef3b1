// Names as the system lists them, made usable where a path is used.
#pragma once

#include "system_api.h"

enum : DWORD { kNameOfFile = 0, kNameOfFolder = FILE_ATTRIBUTE_DIRECTORY, kNameOfEither = 1 };
// `name` is the last component of `text`, as an item of `menu` (or none) shows it. Leaves it when
// it leads to that very entry (of the kind asked for), else writes the entry's short name in its
// place. 0 when `text` cannot name the listed entry (no short name of its own where one is needed,
// two entries with that spelling, a path the system's lookup finds leading to another entry);
// `text` is then as it was. A spelling that no listed entry has is left as it is (1): the path is
// simply missing. Lists the folder only where the fill of `menu`'s level saw two entries that could
// share a spelling, or where the spelling reaches nothing; a spelling or short name so chosen is
// confirmed by one lookup of the path.
int UseListedName(char* text, char* name, HMENU menu, DWORD kind);
// The key of a spelling: equal for spellings that differ only in the case of their letters and in
// their final dots and blanks, which a path drops.
DWORD SpellingKey(const char* name);
// A folder's listing kept in memory (GlobalAlloc blocks, grown as the folder is listed), so that
// the spelling of each entry is judged against all its siblings at no further system call.
struct ListedEntry {
    DWORD attributes;
    DWORD nameAt;  // in texts: the name, then the short name ("" for none)
    DWORD shortAt;
    DWORD key;       // SpellingKey of the name
    DWORD shortKey;  // SpellingKey of the short name
    int nextSameKey;
    int nextSameShortKey;  // -1 for an entry without a short name
};
struct FolderListing {
    ListedEntry* entries;
    char* texts;
    int* heads;       // by key & headMask: the first entry of the bucket (IndexFolderListing)
    int* shortHeads;  // the same by shortKey, of the entries with a short name
    int count, capacity;
    DWORD textUsed, textCapacity;
    int headMask;
};
void OpenFolderListing(FolderListing* listing);
void CloseFolderListing(FolderListing* listing);
// False when no memory could be had for the entry.
bool KeepListedEntry(FolderListing* listing, const WIN32_FIND_DATAA& found);
// False when no memory could be had: the entries are then judged without their siblings.
bool IndexFolderListing(FolderListing* listing);
// Entry `index`'s name as it leads to the entry: its spelling (in the listing), or its short name
// written at `at` (`room` bytes); null when no name can be used.
const char* SpellListedEntry(const FolderListing& listing, int index, char* at, int room);
// Entry `index`'s short name written at `at`, where it leads to the entry alone (null when it does
// not fit `room` bytes); else `name`.
const char* SpellListedShortName(const FolderListing& listing, int index, const char* name, char* at, int room);
// The same for an entry judged without its siblings (no memory for a listing): its short name
// where it has one, else its spelling unless no name can hold it.
const char* SpellUnjudgedEntry(const char* name, const char* shortName, char* at, int room);
// The keys of a folder menu's fill: whether every spelling of the folder stands alone.
struct SpellingKeys {
    DWORD* keys;
    int count, capacity;
    bool failed;
};
// Notes the keys of an entry's name and short name; a name no path can reach as it is spelled
// (one that ends in a dot or a blank) makes the keys stand alone no more.
bool NoteSpellingKeys(SpellingKeys* keys, const WIN32_FIND_DATAA& found);
bool SpellingKeysStandAlone(SpellingKeys* keys);  // sorts the keys
void FreeSpellingKeys(SpellingKeys* keys);
