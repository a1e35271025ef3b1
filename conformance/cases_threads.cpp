// Threads and waits as the drive list uses them: a volume query on a thread of its own, waited for
// with a timeout; the thread's own last error; handles that are closed or were never valid.
#include <cstring>
#include <string>

#include "check.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "threads";

struct Query {
    const char* root;
    char label[60];
    BOOL readable;
    DWORD error;
};

DWORD WINAPI AskVolume(LPVOID parameter) {
    Query* query = static_cast<Query*>(parameter);
    SetLastError(0);
    query->readable = GetVolumeInformationA(query->root, query->label, sizeof query->label, nullptr, nullptr, nullptr,
                                            nullptr, 0);
    query->error = GetLastError();
    return 0;
}

void AThreadThatEnds() {
    Case c(kFamily, "CreateThread, WaitForSingleObject, CloseHandle: a volume query that ends");
    Query query = {kLabelledDriveRoot, {}, FALSE, 0};
    HANDLE thread = CreateThread(nullptr, 0, AskVolume, &query, 0, nullptr);
    if (!CONF_CHECK(thread != nullptr)) {
        return;
    }
    CONF_CHECK_INT(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CONF_CHECK(query.readable != FALSE);
    CONF_CHECK_BYTES(query.label, kLabelledDriveLabel);
    // An ended thread stays signalled: a look finds it at once.
    CONF_CHECK_INT(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CONF_CHECK(CloseHandle(thread) != FALSE);
}

void OwnLastError() {
    Case c(kFamily, "GetLastError: a thread's failing query leaves the caller's last error alone");
    Query query = {kMissingDriveRoot, {}, TRUE, 0};
    SetLastError(0x5E5E);
    HANDLE thread = CreateThread(nullptr, 0, AskVolume, &query, 0, nullptr);
    if (!CONF_CHECK(thread != nullptr)) {
        return;
    }
    CONF_CHECK_INT(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CONF_CHECK_INT(GetLastError(), 0x5E5E);
    CONF_CHECK(query.readable == FALSE);
    CONF_CHECK(query.error != 0);
    CloseHandle(thread);
}

void BadHandles() {
    Case c(kFamily, "WaitForSingleObject: a handle that was never valid fails");
    SetLastError(0);
    CONF_CHECK_INT(WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FF0)), 0), WAIT_FAILED);
    CONF_CHECK_INT(GetLastError(), ERROR_INVALID_HANDLE);
}

void CurrentProcess() {
    Case c(kFamily, "GetCurrentProcess: the pseudo handle -1");
    CONF_CHECK_INT(reinterpret_cast<intptr_t>(GetCurrentProcess()), -1);
}

}  // namespace

void RunThreadCases() {
    BeginFamily(kFamily);
    AThreadThatEnds();
    OwnLastError();
    BadHandles();
    CurrentProcess();
    EndFamily();
}

}  // namespace conformance
