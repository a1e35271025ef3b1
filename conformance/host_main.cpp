// The suite against the stand-in: the same machine as conformance/run.sh gives the Windows
// program under Wine (drive types and labels as Wine reports them for its mapped folders), built
// through the stand-in's control functions. Exit code 0 when every case passed. With --wow64 the
// machine is a 64-bit one running the suite under WOW64, as in the 64-bit Wine prefix.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "check.h"
#include "driver.h"
#include "fixture.h"
#include "standin.h"

namespace conformance {

// The person's keys, on the stand-in's key timeline: a press of 30 ms that is over 20 ms before
// the call returns.
void PressAndReleaseKey(int virtualKey) {
    DWORD now = standin::Now();
    standin::HoldKey(virtualKey, now + 1, now + 31);
    standin::AdvanceClock(50);
}

void HoldKeyDown(int virtualKey) {
    standin::PressKey(virtualKey, standin::Now() + 1);
    standin::AdvanceClock(10);
}

void ReleaseKey(int virtualKey) {
    standin::ReleaseKey(virtualKey, standin::Now() + 1);
    standin::AdvanceClock(10);
}

void LeaveNextMenuAlone(DWORD ms) { standin::ScriptMenu({standin::Wait(ms)}); }

void PlanClickAndKey(int key) {
    standin::ScriptMenu({standin::Hover(0, 0, 20), standin::ButtonDown(VK_LBUTTON, 20),
                         standin::ButtonUp(VK_LBUTTON, 30), standin::KeyDown(key, 30), standin::KeyUp(key, 30),
                         standin::Wait(3000)});
}

void ClickAndKeyNow(POINT, int) {}

void PlanMenuKeys(const char* keys) {
    std::vector<standin::MenuStep> steps;
    for (const char* k = keys; *k; ++k) {
        if (*k == 'D' || *k == 'T' || *k == 'R') {
            steps.push_back(standin::Key(*k == 'D' ? VK_DOWN : *k == 'T' ? VK_TAB : VK_RIGHT, 40));
        } else {
            steps.push_back(standin::Char(*k, 40));
        }
    }
    steps.push_back(standin::Wait(3000));
    standin::ScriptMenu(steps);
}

void MenuKeysNow(const char*) {}

}  // namespace conformance

int main(int argc, char** argv) {
    using namespace conformance;
    SetSide(Side::Standin);
    bool wow64 = argc > 1 && std::string(argv[1]) == "--wow64";
    SetExpectWow64(wow64);
    try {
        standin::Reset();
        standin::AddDrive('C', DRIVE_FIXED, "");
        standin::AddDrive(kLabelledDrive, DRIVE_FIXED, kLabelledDriveLabel);
        standin::SetShortNames(kLabelledDriveRoot, standin::ShortNames::Wine);
        standin::AddDrive(kEmptyDriveRoot[0], DRIVE_FIXED, "");
        standin::AddDrive(kJapaneseDriveRoot[0], DRIVE_FIXED, kJapaneseDriveLabel);
        standin::AddDrive(kCdRomDriveRoot[0], DRIVE_CDROM, "");
        standin::AddDrive(kRemovableDriveRoot[0], DRIVE_REMOVABLE, "");
        for (const FixtureEntry& entry : kFixtureEntries) {
            if (entry.contents == nullptr) {
                standin::AddFolder(entry.path);
            } else {
                standin::AddFile(entry.path, entry.contents);
            }
        }
        for (const WideEntry& entry : kWideEntries) {
            if (entry.contents != nullptr) {
                standin::AddUnicodeFile(kWideFolder, entry.name, entry.shortName, entry.contents);
            } else {
                standin::AddUnicodeFolder(kWideFolder, entry.name, entry.shortName);
                standin::AddFile((std::string(kWideFolder) + "\\" + entry.shortName + "\\" + kWideInnerName).c_str(),
                                 kWideInnerContents);
            }
        }
        for (const NamesEntry& entry : kNamesEntries) {
            std::string path = std::string("\\\\?\\") + kNamesFolder + "\\" + entry.name;
            if (entry.twin) {
                standin::AddCaseTwin((std::string(kNamesFolder) + "\\" + entry.name).c_str(), entry.contents);
            } else if (entry.contents != nullptr) {
                standin::AddFile(path.c_str(), entry.contents);
            } else {
                standin::AddFolder(path.c_str());
            }
        }
        // No program is registered for the fixture's document type.
        standin::FailLaunchesOf(".zzq");
        standin::SetWow64(wow64);
        for (const char* name : kNativeFileNames) {
            standin::AddFile((std::string(kSystemFolder) + "\\" + name).c_str(), kSystemFileContents);
        }
        if (wow64) {
            standin::AddFile((std::string(kWow64Folder) + "\\" + kWow64FileName).c_str(), kSystemFileContents);
        }
        standin::AddServer(kNetworkServer);
        standin::AddShare(kNetworkServer, kNetworkDiskShare);
        standin::AddShare(kNetworkServer, kNetworkPrinterShare, 2);  // RESOURCETYPE_PRINT
        int failed = RunAllFamilies();
        standin::Reset();  // frees what the clipboard still holds
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        // The stand-in reports a use that would crash on Windows by throwing.
        std::printf("stand-in: %s\n0 passed, 1 failed\n", e.what());
        return 1;
    }
}
