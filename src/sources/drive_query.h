// Volume queries and the network probe on threads of their own.
#pragma once

#include "system_api.h"

enum VolumeAnswer : int { kAnswerLate = -1, kAnswerUnreadable = 0, kAnswerReadable = 1 };
// A removable drive A:, B: or C:, which is never asked for its volume.
BOOL IsFloppyDrive(char letter, UINT type);
// Asks every drive's type, once, into launcher.driveList.types, and every drive but the floppy
// drives for its volume, and the network probe when `withNetwork`; returns the tick count until
// which the drive list waits for their answers.
DWORD AskDrives(BOOL withNetwork);
// The answer of the drive's query by `deadline`: kAnswerLate, or kAnswerReadable with its label in
// `label` (kLabelSize bytes; a longer volume label is cut on a character boundary), or
// kAnswerUnreadable.
VolumeAnswer TakeVolumeLabel(char letter, DWORD deadline, char* label);
// The network probe's answer by `deadline`: TRUE when the network can be enumerated.
BOOL TakeNetworkProbe(DWORD deadline);
// The retry of a grayed drive: asks it again and waits the same bound; FALSE when it has not
// answered in that time, so that listing it now would wait as long.
BOOL DriveAnswersInTime(char letter);
// Ends the process; without the system libraries' clean-up while a query still runs.
[[noreturn]] void EndProcess(UINT exitCode);
