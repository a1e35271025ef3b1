// The Windows build's platform header: the real system headers, nothing else. The host build
// finds the stand-in's header of the same name instead.
#pragma once

#include <stddef.h>  // offsetof, size_t: the stand-in's header brings them too
#include <stdint.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#include <winnetwk.h>
