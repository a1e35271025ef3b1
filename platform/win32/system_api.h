// The Windows build's platform header: the real system headers, nothing else. Every member's
// contract is the system's documented one. The host build finds the stand-in's header of the same
// name instead (platform/standin/include/system_api.h), which declares exactly the subset the
// launcher calls, with the same names and values; its deliberate differences are commented there
// and at the stand-in's definitions.
#pragma once

#include <stddef.h>  // offsetof, size_t: the stand-in's header brings them too
#include <stdint.h>

// windows.h without its rarely used parts (OLE, sockets, cryptography and the shell API among them,
// hence shellapi.h below).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>  // ShellExecuteA, ShellExecuteExA
#include <winnetwk.h>  // WNetOpenEnumA and its records
