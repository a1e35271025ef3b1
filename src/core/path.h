// Path texts cut, counted and searched at their separators.
#pragma once

#include "system_api.h"

// src/core/path_levels.cpp: the one walker of path texts. Selector 0..61 cuts path at that level
// (0 cuts like 1), 62 counts its separators, 63 finds its last one, 64 cuts its last component; a
// larger selector is the address of another text, whose last component is cut. The calls below
// say which; no caller passes a selector of its own.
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
