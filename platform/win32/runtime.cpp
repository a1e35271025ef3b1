// The few memory and string routines the compiler may call on its own. Cascato.exe links no C runtime (its
// entry point is ProgramEntry and it imports only from system DLLs), yet GCC still emits calls to
// memset, memcpy, memmove and memcmp for structure copies, zeroed records and some loops, and
// strlen for a loop that measures a text; the program sources may call them too. They are defined here, plain byte
// loops, which is all a launcher of this size needs.
//
// The loops must not be turned back into calls to the routine being defined (GCC recognises
// "fill a block" and "copy a block" loops and replaces them with memset and memcpy), hence the
// optimize attribute. Everything else the compiler asks for (___chkstk_ms for large stack frames,
// 64-bit division) comes from libgcc, which is linked.
#include <stddef.h>

#define CASCATO_RUNTIME extern "C" __attribute__((used, optimize("no-tree-loop-distribute-patterns")))

CASCATO_RUNTIME void* memset(void* destination, int value, size_t count) {
    unsigned char* out = static_cast<unsigned char*>(destination);
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<unsigned char>(value);
    }
    return destination;
}

CASCATO_RUNTIME void* memcpy(void* destination, const void* source, size_t count) {
    unsigned char* out = static_cast<unsigned char*>(destination);
    const unsigned char* in = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < count; ++i) {
        out[i] = in[i];
    }
    return destination;
}

CASCATO_RUNTIME void* memmove(void* destination, const void* source, size_t count) {
    unsigned char* out = static_cast<unsigned char*>(destination);
    const unsigned char* in = static_cast<const unsigned char*>(source);
    if (out < in) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = in[i];
        }
    } else if (out > in) {
        for (size_t i = count; i > 0; --i) {
            out[i - 1] = in[i - 1];
        }
    }
    return destination;
}

CASCATO_RUNTIME int memcmp(const void* left, const void* right, size_t count) {
    const unsigned char* a = static_cast<const unsigned char*>(left);
    const unsigned char* b = static_cast<const unsigned char*>(right);
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

CASCATO_RUNTIME size_t strlen(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}
