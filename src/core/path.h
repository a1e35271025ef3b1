// Path texts: `path` and the slot texts. The one walker of their levels, and the one place where a
// text is extended by a name, cut, given back, or borrowed for a search pattern; every bound of a
// text's buffer is checked here.
#pragma once

#include "launcher_state.h"

// The one walker of path texts. Selector 0..61 cuts path at that level (0 cuts like 1), 62 counts
// its separators, 63 finds its last one, 64 cuts its last component; a larger selector is the
// address of another text, whose last component is cut. The calls below say which; no caller
// passes a selector of its own.
UINT_PTR PathLevels(UINT_PTR selector);
enum : UINT_PTR { kPathLevelMax = 61, kPathCount = 62, kPathLastSeparator = 63, kPathCutLast = 64 };
// Cuts path to the folder of `level` (its level-th separator becomes the terminator); nothing when
// path has fewer separators.
inline void CutPathAtLevel(int level) { PathLevels(static_cast<UINT_PTR>(level)); }
// The separators of path after its first byte: its level less one.
inline int CountSeparators() { return static_cast<int>(PathLevels(kPathCount)); }
// The last separator of path, or null when it has none.
inline char* LastSeparator() { return reinterpret_cast<char*>(PathLevels(kPathLastSeparator)); }
// Cuts the last component of path (the separators it had before are returned).
inline int CutPathToFolder() { return static_cast<int>(PathLevels(kPathCutLast)); }
// The same for another text (never path): `text` becomes its folder.
inline int CutToFolder(char* text) { return static_cast<int>(PathLevels(reinterpret_cast<UINT_PTR>(text))); }

// Blanks, quotes and separators (not a trail byte, not a lone leading "\") go from the end of
// path, whose length is `length`, in any order. Returns the length left.
int TrimPathEnd(int length);

// The bytes of a slot text's buffer, terminator included: path, or a queued block after its room.
int SlotTextRoom(const char* text);
// The bytes a name appended to path from a menu may make it, terminator included: the longest
// path a menu item leads to is kPathTextMax bytes.
enum : int { kMenuPathRoom = kPathTextMax + 1 };

// Where a text that had a name appended is given back to: its terminator's place before the name.
// A null mark (nothing appended) gives nothing back.
struct PathMark {
    char* end;
};
// The place behind the terminator of `text` (`length` bytes, in a buffer of `room` bytes), where a
// name to append is read in; *nameRoom receives the bytes left there, 0 when there are none.
char* NameBehindText(char* text, int length, int room, int* nameRoom);
// Appends "\" and the first `nameLength` bytes of `name` to `text` (`length` bytes) and ends it
// there, when the whole, terminator included, fits `room` bytes. `name` lies where NameBehindText
// put it, or outside the buffer. Returns the mark to give the text back to; a null one, with `text` as it
// was, when the name does not fit.
PathMark AppendName(char* text, int length, int room, const char* name, int nameLength);
// The text as it was at `mark`: what was appended since is cut off. Nothing for a null mark.
void GiveBack(PathMark mark);
// The mark of `text` as it is now, to give back to after something is appended.
inline PathMark MarkEnd(char* text) { return {text + lstrlenA(text)}; }
// Appends `tail` whole to `text` (in a buffer of `room` bytes) when it fits; false, with `text` as
// it was, when it does not.
bool AppendText(char* text, int room, const char* tail);

// path becomes empty: it names nothing, and the drive list shows.
inline void EmptyPath() { launcher.path[0] = '\0'; }
// path becomes `text` whole when it is at most kPathTextMax bytes long; false, with path as it
// was, when it is longer.
bool SetPath(const char* text);
// A copy of path, to give path back to whole after a step that may have changed it.
void SavePathCopy(char (&copy)[kPathSize]);
void RestorePathCopy(const char (&copy)[kPathSize]);

// A search of the entries of the folder a text names: "\*" written from the text's terminator on,
// in the four bytes it borrows there (the pattern and two terminators), kept to be given back.
enum : int { kSearchPatternBytes = 4 };
struct SearchPattern {
    char* at;
    char kept[kSearchPatternBytes];
};
// Makes `text` (in a buffer of `room` bytes) the pattern of its folder's search; false, with
// nothing written, when the buffer has not the four bytes from the terminator on.
bool BorrowSearchPattern(char* text, int room, SearchPattern* pattern);
// Puts the four borrowed bytes back: the text names its folder again.
void GiveBackSearchPattern(const SearchPattern& pattern);
