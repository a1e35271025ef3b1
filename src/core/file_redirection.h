// On 64-bit Windows the 32-bit program lists and tests paths as Explorer sees them. The file-system
// redirector of WOW64 is turned off for the calling thread around exactly one file-system call at a
// time, never around a call that may load code (the system's own DLLs would be taken from the
// 64-bit folder). Elsewhere the calls are the plain ones.
#pragma once

#include "system_api.h"

// Start-up: looks the redirector's functions up in KERNEL32 and asks whether the process runs
// under WOW64; where they are missing (32-bit Windows) nothing is ever turned off.
void PrepareFileRedirection(void);
HANDLE FindFirstNativeFile(const char* pattern, WIN32_FIND_DATAA* found);
DWORD GetNativeFileAttributes(const char* path);
// A launch through the shell is resolved by the shell, and run by the system's programs (rundll32,
// a document's 32-bit program), in the program's own redirected view: there the system folder is
// reached by the alias Sysnative. Rewrites `text` in place to name the same path by the alias when
// the path it reaches lies in the system folder (whatever its case, its "." and ".." components,
// its runs of separators) and the new text fits `room` bytes (terminator included); false when it
// left `text` as it was. SpellAsListed puts back, byte for byte, the whole text the last rewrite
// replaced (anything appended since is dropped); nothing when there was none.
bool SpellForShell(char* text, int room);
void SpellAsListed(char* text);
