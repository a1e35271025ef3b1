// A function of a system library looked up by name at run time, for the calls that not every
// system has or that the program does not import.
#pragma once

#include "system_api.h"

// The function `name` exported by `module`, as the pointer type `Function`; null where the
// library does not export it. Pointers from GetProcAddress pass through void (*)(void), the
// generic function type.
template <typename Function>
Function LookUp(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
}
