// The volume queries of the drive list and the network probe, each answered on a thread of its own
// and waited for a bounded time.
//
// A mapped drive whose server cannot be reached answers GetVolumeInformationA only after many
// seconds (half a minute on Windows), and so may the network probe; asked one after the other on
// the program's thread, one such drive keeps the whole drive list off the screen. So each query
// runs on its own thread, all of them at once, and the drive list waits for their answers until
// one common deadline, kAnswerBoundMs after the first was asked. A drive that has not answered by
// then is shown as a volume that cannot be read (grayed, with its type name); the retry when it
// is highlighted asks again with the same bound.
//
// These are the program's only threads besides its own. They share nothing with it but their
// record in launcher.driveQueries, which lives as long as the process: a thread writes only its
// record's answer, and the program reads the answer only after the thread has ended (its handle
// is signalled), so no lock is needed. A record is never reused while its thread runs: a drive
// asked again then waits for the query already running instead of starting a second one, so a
// hung drive holds one thread however often it is asked. A query still running when the program
// ends writes, when it answers at last, into its record and nowhere else.
#include "core/launcher_state.h"
#include "core/text.h"
#include "sources/drive_query.h"
#include "sources/network_menu.h"

namespace {

// A person takes a menu that appears within about a quarter of a second as immediate; a drive
// that answers later than that is not worth holding the whole list for.
enum : DWORD { kAnswerBoundMs = 250 };

DriveQuery& Query(int index) { return launcher.driveQueries[index]; }

// The thread of one query. The network probe (FillNetworkMenu(0)) reads and writes nothing of
// the launcher's state; a volume query writes only its own record.
DWORD WINAPI AnswerQuery(LPVOID parameter) {
    DriveQuery* query = static_cast<DriveQuery*>(parameter);
    if (query->root[0] == '\0') {
        query->readable = FillNetworkMenu(0) != 0;
    } else {
        query->readable = GetVolumeInformationA(query->root, query->label, kVolumeLabelRead, nullptr, nullptr, nullptr,
                                                nullptr, 0);
    }
    return 0;
}

// The thread of the last query has ended (or there is none): its answer can be read.
bool Answered(const DriveQuery& query) {
    return !query.thread || WaitForSingleObject(query.thread, 0) == WAIT_OBJECT_0;
}

// Starts the query of record `index` (a drive from 0 for A:, or the network probe). A query still
// running is left to run and will be waited for; a late answer that the volume can be read is
// kept for the next wait; a late failure, old news by now, is asked again.
void Ask(int index) {
    DriveQuery& query = Query(index);
    if (query.thread) {
        if (!Answered(query)) {
            return;
        }
        if (query.readable) {
            return;
        }
        CloseHandle(query.thread);
        query.thread = nullptr;
    }
    if (index != kNetworkProbe) {
        query.root[0] = static_cast<char>('A' + index);
        query.root[1] = ':';
        query.root[2] = '\\';
        query.root[3] = '\0';
    } else {
        query.root[0] = '\0';
    }
    query.label[0] = '\0';
    query.readable = FALSE;
    // The default stack: the volume query runs through the file system's own code. Without a
    // thread the query is answered here, as it was before there were threads.
    query.thread = CreateThread(nullptr, 0, AnswerQuery, &query, 0, nullptr);
    if (!query.thread) {
        AnswerQuery(&query);
    }
}

// Waits for the answer of record `index` until the tick count `deadline`. Returns kAnswerLate
// when the query is still running then (its thread goes on, and its record stays its own);
// otherwise takes the answer: kAnswerReadable or kAnswerUnreadable, with the label in `label`
// (kLabelSize bytes) when it is not null: cut on a character boundary where it is longer.
VolumeAnswer Take(int index, DWORD deadline, char* label) {
    DriveQuery& query = Query(index);
    if (query.thread) {
        DWORD left = deadline - GetTickCount();
        if (static_cast<LONG>(left) < 0) {
            left = 0;  // the deadline has passed: only a look
        }
        if (WaitForSingleObject(query.thread, left) != WAIT_OBJECT_0) {
            return kAnswerLate;
        }
        CloseHandle(query.thread);
        query.thread = nullptr;
    }
    if (!query.readable) {
        return kAnswerUnreadable;
    }
    // Taken: a record that is not asked again (a drive that appeared after the queries started)
    // never reads as answered with an earlier pass's label.
    query.readable = FALSE;
    // The thread has ended: the record is the program's again. A label always ends within it.
    query.label[kVolumeLabelRead - 1] = '\0';
    if (label) {
        CopyText(label, kLabelSize, query.label);
    }
    return kAnswerReadable;
}

}  // namespace

BOOL IsFloppyDrive(char letter, UINT type) { return type == DRIVE_REMOVABLE && letter <= 'C'; }

DWORD AskDrives(BOOL withNetwork) {
    DWORD deadline = GetTickCount() + kAnswerBoundMs;
    char root[4] = {'A', ':', '\\', '\0'};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        root[0] = letter;
        UINT type = GetDriveTypeA(root);
        launcher.driveList.types[letter - 'A'] = type;
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR || IsFloppyDrive(letter, type)) {
            continue;
        }
        Ask(letter - 'A');
    }
    if (withNetwork) {
        Ask(kNetworkProbe);
    }
    return deadline;
}

VolumeAnswer TakeVolumeLabel(char letter, DWORD deadline, char* label) { return Take(letter - 'A', deadline, label); }

BOOL TakeNetworkProbe(DWORD deadline) { return Take(kNetworkProbe, deadline, nullptr) == kAnswerReadable; }

BOOL DriveAnswersInTime(char letter) {
    const char root[4] = {letter, ':', '\\', '\0'};
    // A floppy drive is never asked (the query would spin it up); it is listed as it always was.
    if (IsFloppyDrive(letter, GetDriveTypeA(root))) {
        return TRUE;
    }
    DWORD deadline = GetTickCount() + kAnswerBoundMs;
    Ask(letter - 'A');
    return Take(letter - 'A', deadline, nullptr) != kAnswerLate;
}

void EndProcess(UINT exitCode) {
    // A thread stopped in the middle of a query may hold a lock of a system library, which that
    // library's clean-up at ExitProcess could wait for without end. With a query still running the
    // process is therefore ended without that clean-up.
    for (int index = 0; index < kDriveQueryCount; ++index) {
        if (!Answered(Query(index))) {
            TerminateProcess(GetCurrentProcess(), exitCode);
        }
    }
    ExitProcess(exitCode);
}
