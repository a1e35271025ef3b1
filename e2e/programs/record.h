// Shared by the end-to-end test programs: where records go and how they are written.
// These programs are test tools built with the normal C runtime; they are not part of Cascato.
#pragma once

#include <windows.h>
#include <stdio.h>
#include <string.h>

// The log folder: %CASCATO_E2E_LOG% (a Windows path), or the program's own folder.
inline void LogFolder(char* out, DWORD size) {
    DWORD n = GetEnvironmentVariableA("CASCATO_E2E_LOG", out, size);
    if (n == 0 || n >= size) {
        n = GetModuleFileNameA(NULL, out, size);
        char* cut = strrchr(out, '\\');
        if (cut) {
            *cut = 0;
        } else {
            out[0] = 0;
        }
        return;
    }
    if (n > 0 && out[n - 1] == '\\') {
        out[n - 1] = 0;
    }
}

// Milliseconds since the Unix epoch: one clock for every program of a run, so that the harness can
// order what different processes recorded.
inline unsigned long long NowMs() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    return t.QuadPart / 10000ULL - 11644473600000ULL;
}

// Writes bytes as hexadecimal, so that code-page-932 texts reach the harness unchanged.
inline void PutHex(FILE* f, const char* key, const char* bytes, size_t n) {
    fprintf(f, "%s=", key);
    for (size_t i = 0; i < n; ++i) {
        fprintf(f, "%02x", (unsigned char)bytes[i]);
    }
    fputc('\n', f);
}

// A record file is written under a temporary name and renamed when complete, so that the harness
// never reads half a record.
struct Record {
    FILE* file;
    char temp[MAX_PATH + 64];
    char final_[MAX_PATH + 64];
};

inline bool BeginRecord(Record* r, const char* name) {
    char folder[MAX_PATH];
    LogFolder(folder, sizeof folder);
    snprintf(r->temp, sizeof r->temp, "%s\\%s.tmp", folder, name);
    snprintf(r->final_, sizeof r->final_, "%s\\%s.rec", folder, name);
    r->file = fopen(r->temp, "wb");
    return r->file != NULL;
}

inline void EndRecord(Record* r) {
    fclose(r->file);
    MoveFileExA(r->temp, r->final_, MOVEFILE_REPLACE_EXISTING);
}
