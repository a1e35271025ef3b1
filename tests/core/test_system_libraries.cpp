// The libraries the program runs code from: MPR from the system folder by its full path, never a
// file of that name beside the program or in the current folder; the search limited before the
// first load; the network left out where the library or one of its calls is missing. And the
// stand-in's loader itself: the search order for a bare name.
#include <cstring>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/menu_loop.h"
#include "core/startup.h"
#include "launcher_fixture.h"
#include "texts.h"

namespace {

const std::string kNetwork = kNetworkItemText;
const char kSystemMpr[] = "C:\\Windows\\System32\\mpr.dll";

class SystemLibraryTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // A machine on which the program has loaded nothing yet (the fixture looks MPR up).
        standin::Reset();
        standin::SetMenuShowDelay(0);
        std::memset(static_cast<void*>(&launcher), 0, sizeof launcher);
        PlaceProgramOnDriveC();
        standin::AddServer("\\\\SRV");
    }

    // The events of the loader from `first` on, one line each: "function(argument, flags) -> path".
    static std::vector<std::string> EventsFrom(size_t first) {
        std::vector<std::string> lines;
        const auto& events = standin::LoaderEvents();
        for (size_t i = first; i < events.size(); ++i) {
            char flags[16];
            std::snprintf(flags, sizeof flags, "%X", static_cast<unsigned>(events[i].flags));
            lines.push_back(events[i].function + "(" + events[i].argument + ", " + flags + ") -> " + events[i].path);
        }
        return lines;
    }

    // Start-up and the drive list, built as the first pass builds it: whether it has the
    // network item.
    static bool DriveListHasNetworkItem() {
        ComputeMenuMetrics(nullptr, nullptr);
        PrepareLauncher(nullptr, "");
        launcher.idleState = kIdleUnmeasured;
        launcher.baseLevel = 0;
        BuildRootMenu();
        bool found = false;
        for (const auto& item : standin::MenuItems(launcher.levelMenus[0])) {
            found = found || item.text == kNetwork;
        }
        return found;
    }

    // The whole program on the drive list: the network item opened, the server's item in it.
    static void OpenTheNetworkAndEnd() {
        standin::ScriptMenu({standin::HoverText(kNetwork.c_str()), standin::HoverText("SRV"), standin::Key(VK_ESCAPE),
                             standin::Key(VK_ESCAPE), standin::Key(VK_ESCAPE)});
        RunProgramToItsEnd();
        EXPECT_FALSE(standin::LastLoopRanOutOfScript());
    }
};

// A file named mpr.dll in the program's folder (an unpacked archive, the Downloads folder) or in
// the current folder never runs: the library comes from the system folder, by its full path, and
// the network is listed through it as before.
TEST_F(SystemLibraryTest, NoLibraryBesideTheProgramOrInTheCurrentFolderRuns) {
    struct Row {
        const char* name;
        std::vector<const char*> planted;
        const char* currentFolder;
    };
    const Row rows[] = {
        {"beside the program", {"C:\\Tools\\mpr.dll"}, nullptr},
        {"in the current folder", {"D:\\Work\\mpr.dll"}, "D:\\Work"},
        {"in both, and in the Windows folder",
         {"C:\\Tools\\mpr.dll", "D:\\Work\\mpr.dll", "C:\\Windows\\mpr.dll"},
         "D:\\Work"},
        {"nowhere", {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetCommandLine("\"C:\\Tools\\Cascato.exe\"");
        for (const char* file : row.planted) {
            standin::AddFile(file, "MZ planted");
        }
        if (row.currentFolder) {
            standin::SetCurrentFolder(row.currentFolder);
        }
        OpenTheNetworkAndEnd();
        EXPECT_EQ(standin::LoadedLibraries(), (std::vector<std::string>{kSystemMpr}));
        for (const auto& event : standin::LoaderEvents()) {
            EXPECT_NE(event.function, "import") << event.path;
        }
        // The probe, the servers and the server's shares, through the system's library.
        const auto& opens = standin::NetworkOpens();
        EXPECT_EQ(opens.size(), 3u);
        if (opens.size() == 3u) {
            EXPECT_EQ(opens[1].scope, static_cast<DWORD>(RESOURCE_CONTEXT));
            EXPECT_EQ(opens[2].scope, static_cast<DWORD>(RESOURCE_GLOBALNET));
            EXPECT_EQ(opens[2].remoteName, "\\\\SRV");
        }
        TearDown();
    }
}

// The first thing the program does takes the current folder out of the search; the only library
// it then loads is MPR, by the system folder's path, with the search for its own libraries
// starting beside it. SetDefaultDllDirectories is never called (DEVELOPING.md says why).
TEST_F(SystemLibraryTest, TheSearchIsLimitedBeforeTheOneLoad) {
    struct Row {
        const char* name;
        bool withoutSetDllDirectory;
        bool wow64;
    };
    const Row rows[] = {
        {"Windows 10", false, false},
        {"a system without SetDllDirectoryA", true, false},
        {"under WOW64, with the redirector on", false, true},
    };
    const std::string load = std::string("LoadLibraryExA(") + kSystemMpr + ", 8) -> " + kSystemMpr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (row.withoutSetDllDirectory) {
            standin::RemoveSetDllDirectory();
        }
        standin::SetWow64(row.wow64);
        OpenTheNetworkAndEnd();
        std::vector<std::string> expected;
        if (!row.withoutSetDllDirectory) {
            expected.push_back("SetDllDirectoryA(, 0) -> ");
        }
        expected.push_back(load);
        EXPECT_EQ(EventsFrom(0), expected);
        TearDown();
    }
}

// Where the system's MPR cannot be loaded, or lacks one of the three calls, the drive list has no
// network item, as when no network answers: nothing is enumerated, and a library without all
// three is freed again.
TEST_F(SystemLibraryTest, WithoutTheLibraryOrOneOfItsCallsTheNetworkIsLeftOut) {
    struct Row {
        const char* name;
        const char* missingLibrary;
        const char* missingExport;
        bool network;
    };
    const Row rows[] = {
        {"all there", nullptr, nullptr, true},
        {"no mpr.dll in the system folder", "mpr.dll", nullptr, false},
        {"no WNetOpenEnumA", nullptr, "WNetOpenEnumA", false},
        {"no WNetEnumResourceA", nullptr, "WNetEnumResourceA", false},
        {"no WNetCloseEnum", nullptr, "WNetCloseEnum", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::AddDrive('D', DRIVE_FIXED, "Data");
        standin::AddFile("C:\\Tools\\mpr.dll", "MZ planted");
        if (row.missingLibrary) {
            standin::RemoveSystemLibrary(row.missingLibrary);
        }
        if (row.missingExport) {
            standin::RemoveLibraryExport(row.missingExport);
        }
        EXPECT_EQ(DriveListHasNetworkItem(), row.network);
        EXPECT_EQ(standin::NetworkOpens().empty(), !row.network);
        EXPECT_EQ(standin::LoadedLibraries(),
                  row.network ? std::vector<std::string>{kSystemMpr} : std::vector<std::string>{});
        // The drives are listed all the same.
        bool driveD = false;
        for (const auto& item : standin::MenuItems(launcher.levelMenus[0])) {
            driveD = driveD || item.text == "(D) Data";
        }
        EXPECT_TRUE(driveD);
        TearDown();
    }
}

// The library's path is the system folder's, as GetSystemDirectoryA spells it, and "\mpr.dll":
// up to the longest system folder whose path still fits MAX_PATH; a longer one, or none, loads
// nothing at all (no bare name in its place).
TEST_F(SystemLibraryTest, TheSystemFolderAsTheSystemSpellsItUpToTheLongestThatFits) {
    const std::string longest = "C:\\" + std::string(MAX_PATH - 1 - 8 - 3, 'S');  // 251 bytes
    struct Row {
        std::string folder;
        bool loads;
    };
    const Row rows[] = {
        {"D:\\WINNT\\system32", true},
        {longest, true},
        {longest + "S", false},
        {"C:\\" + std::string(MAX_PATH, 'S'), false},
        {"", false},  // GetSystemDirectoryA fails: no path, and no bare name in its place
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder.size());
        SetUp();
        standin::SetSystemFolder(row.folder.c_str());
        standin::AddFile("C:\\Tools\\mpr.dll", "MZ planted");
        EXPECT_EQ(DriveListHasNetworkItem(), row.loads);
        std::vector<std::string> expected;
        if (row.loads) {
            std::string path = row.folder + "\\mpr.dll";
            expected.push_back("LoadLibraryExA(" + path + ", 8) -> " + path);
        }
        EXPECT_EQ(EventsFrom(0), expected);
        TearDown();
    }
}

// ---- The stand-in's loader ----------------------------------------------------------------------

class StandinLoaderTest : public SystemLibraryTest {};

// Where a bare name is found, in the order Windows documents: the program's folder, then the
// system folder, the 16-bit system folder, the Windows folder and the current folder; a
// SetDllDirectoryA folder after the program's (any call takes the current folder out, "" too);
// LOAD_LIBRARY_SEARCH_ flags or SetDefaultDllDirectories only the folders they name. A known DLL
// always comes from the system folder.
TEST_F(StandinLoaderTest, TheSearchOrderForABareName) {
    struct Row {
        const char* name;
        std::vector<const char*> placed;  // files named lib.dll, or kernel32.dll
        const char* dllDirectory;         // null: SetDllDirectoryA not called
        DWORD defaultDirectories;
        DWORD flags;
        const char* library;
        const char* found;
    };
    const Row rows[] = {
        {"the program's folder first",
         {"C:\\Tools\\lib.dll", "C:\\Windows\\System32\\lib.dll"},
         nullptr,
         0,
         0,
         "lib.dll",
         "C:\\Tools\\lib.dll"},
        {"then the system folder",
         {"C:\\Windows\\System32\\lib.dll", "C:\\Windows\\lib.dll", "D:\\Work\\lib.dll"},
         nullptr,
         0,
         0,
         "lib.dll",
         "C:\\Windows\\System32\\lib.dll"},
        {"then the 16-bit one",
         {"C:\\Windows\\System\\lib.dll", "C:\\Windows\\lib.dll"},
         nullptr,
         0,
         0,
         "lib.dll",
         "C:\\Windows\\System\\lib.dll"},
        {"then the Windows folder",
         {"C:\\Windows\\lib.dll", "D:\\Work\\lib.dll"},
         nullptr,
         0,
         0,
         "lib.dll",
         "C:\\Windows\\lib.dll"},
        {"the current folder last", {"D:\\Work\\lib.dll"}, nullptr, 0, 0, "lib.dll", "D:\\Work\\lib.dll"},
        {"the extension added", {"D:\\Work\\lib.dll"}, nullptr, 0, 0, "LIB", "D:\\Work\\lib.dll"},
        {"a final dot: no extension", {"D:\\Work\\lib.dll"}, nullptr, 0, 0, "lib.", ""},
        {"SetDllDirectoryA(\"\"): not the current folder", {"D:\\Work\\lib.dll"}, "", 0, 0, "lib.dll", ""},
        {"SetDllDirectoryA(\"\"): the program's folder still",
         {"C:\\Tools\\lib.dll", "C:\\Windows\\System32\\lib.dll"},
         "",
         0,
         0,
         "lib.dll",
         "C:\\Tools\\lib.dll"},
        {"a SetDllDirectoryA folder after the program's",
         {"E:\\Libs\\lib.dll", "C:\\Windows\\System32\\lib.dll"},
         "E:\\Libs",
         0,
         0,
         "lib.dll",
         "E:\\Libs\\lib.dll"},
        {"a SetDllDirectoryA folder takes the current folder out",
         {"D:\\Work\\lib.dll"},
         "E:\\Libs",
         0,
         0,
         "lib.dll",
         ""},
        {"LOAD_LIBRARY_SEARCH_SYSTEM32",
         {"C:\\Tools\\lib.dll", "C:\\Windows\\System32\\lib.dll"},
         nullptr,
         0,
         LOAD_LIBRARY_SEARCH_SYSTEM32,
         "lib.dll",
         "C:\\Windows\\System32\\lib.dll"},
        {"LOAD_LIBRARY_SEARCH_SYSTEM32, in the system folder only",
         {"C:\\Tools\\lib.dll", "C:\\Windows\\lib.dll"},
         nullptr,
         0,
         LOAD_LIBRARY_SEARCH_SYSTEM32,
         "lib.dll",
         ""},
        {"SetDefaultDllDirectories(SYSTEM32)",
         {"C:\\Tools\\lib.dll", "D:\\Work\\lib.dll"},
         nullptr,
         LOAD_LIBRARY_SEARCH_SYSTEM32,
         0,
         "lib.dll",
         ""},
        {"the default directories with the program's folder",
         {"C:\\Tools\\lib.dll"},
         nullptr,
         LOAD_LIBRARY_SEARCH_DEFAULT_DIRS,
         0,
         "lib.dll",
         "C:\\Tools\\lib.dll"},
        {"USER_DIRS: the SetDllDirectoryA folder",
         {"E:\\Libs\\lib.dll"},
         "E:\\Libs",
         0,
         LOAD_LIBRARY_SEARCH_USER_DIRS,
         "lib.dll",
         "E:\\Libs\\lib.dll"},
        {"a known DLL from the system folder",
         {"C:\\Tools\\kernel32.dll"},
         nullptr,
         0,
         0,
         "KERNEL32",
         "C:\\Windows\\System32\\KERNEL32.dll"},
        {"the system's MPR, not a known DLL", {"C:\\Tools\\mpr.dll"}, nullptr, 0, 0, "mpr.dll", "C:\\Tools\\mpr.dll"},
        {"the system's MPR after SetDllDirectoryA(\"\")", {}, "", 0, 0, "mpr.dll", kSystemMpr},
    };
    typedef BOOL(WINAPI * SetDllDirectoryFunction)(LPCSTR);
    typedef BOOL(WINAPI * SetDefaultFunction)(DWORD);
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetCurrentFolder("D:\\Work");
        for (const char* file : row.placed) {
            standin::AddFile(file, "MZ");
        }
        if (row.dllDirectory) {
            auto set = reinterpret_cast<SetDllDirectoryFunction>(
                reinterpret_cast<void (*)(void)>(GetProcAddress(kernel, "SetDllDirectoryA")));
            ASSERT_TRUE(set != nullptr);
            EXPECT_TRUE(set(row.dllDirectory));
        }
        if (row.defaultDirectories) {
            auto set = reinterpret_cast<SetDefaultFunction>(
                reinterpret_cast<void (*)(void)>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
            ASSERT_TRUE(set != nullptr);
            EXPECT_TRUE(set(row.defaultDirectories));
        }
        std::string found = row.found;
        // Known DLLs are named as the system names them; the rest as found.
        EXPECT_TRUE(lstrcmpiA(standin::LibraryFoundFor(row.library, row.flags).c_str(), found.c_str()) == 0)
            << standin::LibraryFoundFor(row.library, row.flags);
        HMODULE module = LoadLibraryExA(row.library, nullptr, row.flags);
        EXPECT_EQ(module != nullptr, !found.empty());
        if (module) {
            char path[MAX_PATH] = {};
            EXPECT_GT(GetModuleFileNameA(module, path, MAX_PATH), 0u);
            EXPECT_EQ(lstrcmpiA(path, found.c_str()), 0) << path;
            EXPECT_TRUE(FreeLibrary(module));
        }
        TearDown();
    }
}

// A module loaded once is found again by its name, whatever the search would say now; the three
// network calls are exported by the system's MPR only, and reached through them the stand-in
// records no import.
TEST_F(StandinLoaderTest, LoadedModulesAndTheirExports) {
    HMODULE system = LoadLibraryExA(kSystemMpr, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_TRUE(system != nullptr);
    EXPECT_EQ(GetModuleHandleA("MPR"), system);
    EXPECT_EQ(GetModuleHandleA("mpr.dll"), system);
    standin::AddFile("C:\\Tools\\mpr.dll", "MZ planted");
    EXPECT_EQ(LoadLibraryExA("mpr.dll", nullptr, 0), system);  // the loaded one, not the planted one
    EXPECT_TRUE(FreeLibrary(system));
    for (const char* name : {"WNetOpenEnumA", "WNetEnumResourceA", "WNetCloseEnum"}) {
        EXPECT_TRUE(GetProcAddress(system, name) != nullptr) << name;
    }
    SetLastError(0);
    EXPECT_TRUE(GetProcAddress(system, "wnetopenenuma") == nullptr);  // names are exact
    EXPECT_EQ(GetLastError(), 127u);                                  // ERROR_PROC_NOT_FOUND
    HMODULE planted = LoadLibraryExA("C:\\Tools\\mpr.dll", nullptr, 0);
    ASSERT_TRUE(planted != nullptr);
    EXPECT_NE(planted, system);
    EXPECT_TRUE(GetProcAddress(planted, "WNetOpenEnumA") == nullptr);

    typedef DWORD(WINAPI * OpenFunction)(DWORD, DWORD, DWORD, NETRESOURCEA*, HANDLE*);
    auto open = reinterpret_cast<OpenFunction>(
        reinterpret_cast<void (*)(void)>(GetProcAddress(system, "WNetOpenEnumA")));
    HANDLE enumeration = nullptr;
    EXPECT_EQ(open(RESOURCE_CONTEXT, RESOURCETYPE_DISK, 0, nullptr, &enumeration), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(WNetCloseEnum(enumeration), static_cast<DWORD>(NO_ERROR));  // through the import
    std::vector<std::string> imports;
    for (const auto& event : standin::LoaderEvents()) {
        if (event.function == "import") {
            imports.push_back(event.path);
        }
    }
    // The import resolved as at process start: the planted file beside the program.
    EXPECT_EQ(imports, (std::vector<std::string>{"C:\\Tools\\mpr.dll"}));

    // Misuses Windows would not report.
    SetLastError(0);
    EXPECT_TRUE(LoadLibraryExA("mpr.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_SYSTEM32) ==
                nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    standin::SetWow64(true);
    PVOID previous = nullptr;
    typedef BOOL(WINAPI * OffFunction)(PVOID*);
    auto off = reinterpret_cast<OffFunction>(reinterpret_cast<void (*)(void)>(
        GetProcAddress(GetModuleHandleA("KERNEL32"), "Wow64DisableWow64FsRedirection")));
    ASSERT_TRUE(off != nullptr && off(&previous));
    EXPECT_THROW(LoadLibraryExA(kSystemMpr, nullptr, 0), std::logic_error);
}

}  // namespace
