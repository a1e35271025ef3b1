// A stand-in for the companion program: a hidden top-level window of class "Velloran" that appends
// every message 0x8500 it receives (arrival time, wParam, lParam) to velloran.log in the log folder.
// Writes velloran-ready.rec once its window exists, so that the harness can wait for it.
#include "record.h"
#include "window.h"

static const UINT kCompanionMessage = 0x8500;

static void AppendMessageLine(WPARAM wp, LPARAM lp) {
    char folder[MAX_PATH], file[MAX_PATH + 32];
    LogFolder(folder, sizeof folder);
    snprintf(file, sizeof file, "%s\\velloran.log", folder);
    FILE* f = fopen(file, "ab");
    if (!f) {
        return;
    }
    fprintf(f, "time_ms=%llu wparam=%lu lparam=%ld\n", NowMs(), (unsigned long)wp, (long)lp);
    fclose(f);
}

static LRESULT CALLBACK CompanionProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kCompanionMessage) {
        AppendMessageLine(wp, lp);
        return 0;
    }
    if (EndOnDestroy(m)) {
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND w = MakeWindow("Velloran", CompanionProc, 0, "stand-in Velloran", WS_OVERLAPPED, 0, 0, 10, 10);
    if (!w) {
        return 1;
    }
    Record r;
    if (BeginRecord(&r, "velloran-ready")) {
        fprintf(r.file, "pid=%lu\nhwnd=%lu\n", (unsigned long)GetCurrentProcessId(), (unsigned long)(ULONG_PTR)w);
        EndRecord(&r);
    }
    return RunMessageLoop(false);
}
