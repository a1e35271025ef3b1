// Scope guards for the handles and blocks a routine gives back on every way out: the guard owns
// what it was given and closes or frees it when its scope ends, on every return. release(), where
// a guard has it, hands it on instead (to the clipboard, to a caller), after which the guard holds
// nothing. A guard is
// never copied, so what it holds is given back once.
#pragma once

#include "system_api.h"

// A directory search (FindFirstFileA and the like): FindClose at the end of the scope, unless it
// never started (INVALID_HANDLE_VALUE). Close() ends it earlier, for a walk that goes on without it.
struct SearchGuard {
    HANDLE search;
    explicit SearchGuard(HANDLE started) : search(started) {}
    SearchGuard(const SearchGuard&) = delete;
    SearchGuard& operator=(const SearchGuard&) = delete;
    ~SearchGuard() { Close(); }
    bool Started() const { return search != INVALID_HANDLE_VALUE; }
    void Close() {
        if (Started()) {
            FindClose(search);
        }
        search = INVALID_HANDLE_VALUE;
    }
    HANDLE release() {
        HANDLE kept = search;
        search = INVALID_HANDLE_VALUE;
        return kept;
    }
};

// A network enumeration (WNetOpenEnumA): closed with `close` (WNetCloseEnum, as the program looked
// it up) at the end of the scope. Made only for an enumeration that was opened.
struct EnumerationGuard {
    typedef DWORD(WINAPI* CloseFunction)(HANDLE enumeration);
    HANDLE enumeration;
    CloseFunction close;
    EnumerationGuard(HANDLE opened, CloseFunction closeEnum) : enumeration(opened), close(closeEnum) {}
    EnumerationGuard(const EnumerationGuard&) = delete;
    EnumerationGuard& operator=(const EnumerationGuard&) = delete;
    ~EnumerationGuard() { close(enumeration); }
};

// A global memory block (GlobalAlloc, fixed or moveable): GlobalFree at the end of the scope,
// unless it is null. A lock taken on a moveable block is the holder's to undo before then.
struct BlockGuard {
    HGLOBAL block;
    explicit BlockGuard(HGLOBAL allocated) : block(allocated) {}
    BlockGuard(const BlockGuard&) = delete;
    BlockGuard& operator=(const BlockGuard&) = delete;
    ~BlockGuard() {
        if (block != nullptr) {
            GlobalFree(block);
        }
    }
    HGLOBAL release() {
        HGLOBAL kept = block;
        block = nullptr;
        return kept;
    }
};
