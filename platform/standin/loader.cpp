// The loader family of the stand-in: where a library the process loads comes from.
//
// It follows the search Windows documents for a desktop program ("Dynamic-link library search
// order", LoadLibraryExA, SetDllDirectoryA, SetDefaultDllDirectories). A library named by a full
// path is that file. A bare name ("mpr.dll"; ".dll" is added to a name without an extension, and
// a final '.' is dropped) is, in this order:
//   1. a module of that name the process has loaded already, wherever it came from;
//   2. a known DLL (kKnownLibraries): the system folder's copy;
//   3. with LOAD_LIBRARY_SEARCH_ flags, or without them after SetDefaultDllDirectories, only the
//      folders those flags name: the program's folder, the SetDllDirectoryA folder, the system
//      folder, in that order;
//   4. otherwise the standard order, the safe search mode's: the program's folder, the
//      SetDllDirectoryA folder (when one is set), the system folder, the 16-bit system folder
//      (System beside it), the Windows folder, the current folder (only while SetDllDirectoryA has
//      not set a folder, "" included), then PATH (empty here).
// A folder holds the library when the file system holds a file of that name there (a test
// places one), or when it is the system folder and the library is one of the system's
// (kSystemLibraries, less what RemoveSystemLibrary took away). Under the WOW64 model a 32-bit
// program's system folder is SysWOW64 in truth; the system's libraries are in both, and the
// stand-in names them by the path the program gave (a planted file is looked for where the name
// says, as AddFile placed it).
//
// The program's imports: the exports of system_api.h that the program calls directly stand for
// its import table. The only ones of a library that is not a known DLL are MPR's three network
// calls. The first such call records the import of "mpr.dll", found as Windows finds an import:
// when the process starts, in the standard order, before the program could change the search
// (so neither SetDllDirectoryA nor SetDefaultDllDirectories counts). The same functions reached
// through GetProcAddress of a loaded MPR record nothing more.
//
// A library found in a file the test placed has no known exports: GetProcAddress finds nothing
// in it, but its load is recorded with the file it came from, which is what running its code
// inside the process means. Libraries have no dependencies here: LOAD_WITH_ALTERED_SEARCH_PATH
// (which Windows uses for the dependencies of a library given by a full path) changes nothing
// but is recorded.
//
// Deliberate differences: a load while the WOW64 redirector is off (wow64.cpp), a reserved file
// handle, a bare name with LOAD_WITH_ALTERED_SEARCH_PATH
// (documented as undefined) and GetProcAddress or FreeLibrary of a freed module are misuses.
// Checked by the conformance cases of the family "loader".
#include <set>
#include <string>
#include <vector>

#include "standin_system.h"
#include "system_internal.h"

using standin::detail::SameName;

namespace {

enum : DWORD {
    kErrorProcNotFound = 127,  // ERROR_PROC_NOT_FOUND
};
enum : DWORD {
    kSearchDllLoadDir = 0x00000100,      // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
    kSearchApplicationDir = 0x00000200,  // LOAD_LIBRARY_SEARCH_APPLICATION_DIR
    kSearchUserDirs = 0x00000400,        // LOAD_LIBRARY_SEARCH_USER_DIRS
    kSearchSystem32 = 0x00000800,        // LOAD_LIBRARY_SEARCH_SYSTEM32
    kSearchDefaultDirs = 0x00001000,     // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
    kSearchFlags = 0x00001F00,
    kDefaultDirectoryFlags = kSearchApplicationDir | kSearchUserDirs | kSearchSystem32 | kSearchDefaultDirs,
};

// A part of the known DLLs of Windows 10 (HKLM\SYSTEM\CurrentControlSet\Control\Session
// Manager\KnownDLLs): those the program and its system libraries name. MPR is not one of them.
const char* const kKnownLibraries[] = {"kernel32.dll", "user32.dll", "shell32.dll", "gdi32.dll",
                                       "advapi32.dll", "ole32.dll",  "shlwapi.dll", "comdlg32.dll"};
// The system folder's libraries that are not known DLLs, as far as the stand-in has them.
const char* const kSystemLibraries[] = {"mpr.dll"};

struct Module {
    std::string path;  // where it was loaded from
    std::string name;  // its file name
    int references = 0;
    bool systems = false;  // a library of the system, not a placed file
};

struct LoaderState {
    std::vector<Module> modules;  // never erased: a module's handle is its place + 1
    bool dllDirectorySet = false;
    std::string dllDirectory;
    DWORD defaultDirectories = 0;
    bool withoutSetDllDirectory = false;
    bool withoutDefaultDirectories = false;
    std::set<std::string> removedLibraries;
    std::set<std::string> removedExports;
    bool importNoted = false;
    std::vector<standin::LoaderEvent> events;
};

LoaderState& Loader() {
    static LoaderState state;
    return state;
}

// Module handles: addresses in this block, distinct from the executable's and the kernel's.
char moduleHandles[256];

HMODULE HandleOf(size_t index) { return reinterpret_cast<HMODULE>(&moduleHandles[index]); }

Module* ModuleOf(HMODULE module) {
    char* at = reinterpret_cast<char*>(module);
    if (at < moduleHandles || at >= moduleHandles + sizeof moduleHandles) {
        return nullptr;
    }
    size_t index = static_cast<size_t>(at - moduleHandles);
    return index < Loader().modules.size() ? &Loader().modules[index] : nullptr;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool OneOf(const std::string& name, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (SameName(name, names[i])) {
            return true;
        }
    }
    return false;
}

bool IsKnown(const std::string& name) {
    return OneOf(name, kKnownLibraries, sizeof kKnownLibraries / sizeof kKnownLibraries[0]);
}

bool IsSystemLibrary(const std::string& name) {
    if (IsKnown(name)) {
        return true;
    }
    return OneOf(name, kSystemLibraries, sizeof kSystemLibraries / sizeof kSystemLibraries[0]) &&
           Loader().removedLibraries.count(Lower(name)) == 0;
}

// Where the last separator of `path` is (npos for none); a trail byte 0x5C is no separator.
size_t LastSeparator(const std::string& path) {
    size_t at = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (standin::detail::IsLeadByte(c) && i + 1 < path.size()) {
            ++i;
        } else if (c == '\\' || c == '/') {
            at = i;
        }
    }
    return at;
}

std::string FolderOf(const std::string& path) {
    size_t at = LastSeparator(path);
    return at == std::string::npos ? "" : path.substr(0, at);
}

std::string FileNameOf(const std::string& path) {
    size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool IsFullPath(const std::string& name) {
    bool drive = name.size() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
    bool unc = name.size() >= 2 && name[0] == '\\' && name[1] == '\\';
    return drive || unc;
}

// ".dll" for a bare name without an extension; a final '.' means "no extension" and goes.
std::string WithExtension(std::string name) {
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
        return name;
    }
    return name.find('.') == std::string::npos ? name + ".dll" : name;
}

std::string WindowsFolder() { return FolderOf(standin::detail::SystemFolder()); }

// Whether `folder` holds the library `name`: a placed file, or one of the system's there.
bool Holds(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return false;
    }
    std::string path = folder + "\\" + name;
    if (standin::Exists(path.c_str())) {
        return true;
    }
    return SameName(folder, standin::detail::SystemFolder()) && IsSystemLibrary(name);
}

// The folders searched for a bare name, in order.
std::vector<std::string> SearchFolders(DWORD flags, bool atProcessStart) {
    const LoaderState& l = Loader();
    std::string application = standin::detail::ModuleFolder();
    std::string system = standin::detail::SystemFolder();
    if (atProcessStart) {
        return {application, system, WindowsFolder() + "\\System", WindowsFolder(),
                standin::detail::CurrentFolderPath()};
    }
    DWORD search = flags & kSearchFlags;
    if (search == 0) {
        search = l.defaultDirectories;
    }
    if (search != 0) {
        if (search & kSearchDefaultDirs) {
            search |= kSearchApplicationDir | kSearchUserDirs | kSearchSystem32;
        }
        std::vector<std::string> folders;
        if (search & kSearchApplicationDir) {
            folders.push_back(application);
        }
        if ((search & kSearchUserDirs) && l.dllDirectorySet) {
            folders.push_back(l.dllDirectory);
        }
        if (search & kSearchSystem32) {
            folders.push_back(system);
        }
        return folders;
    }
    std::vector<std::string> folders = {application};
    if (l.dllDirectorySet) {
        folders.push_back(l.dllDirectory);  // "" is no folder: Holds finds nothing there
    }
    folders.push_back(system);
    folders.push_back(WindowsFolder() + "\\System");
    folders.push_back(WindowsFolder());
    if (!l.dllDirectorySet) {
        folders.push_back(standin::detail::CurrentFolderPath());
    }
    return folders;
}

// The file a bare name is found in: "" when none holds it.
std::string FindBareName(const std::string& name, DWORD flags, bool atProcessStart) {
    if (IsKnown(name)) {
        return standin::detail::SystemFolder() + "\\" + name;
    }
    for (const std::string& folder : SearchFolders(flags, atProcessStart)) {
        if (Holds(folder, name)) {
            return folder + "\\" + name;
        }
    }
    return "";
}

HMODULE AddReference(const std::string& path) {
    LoaderState& l = Loader();
    for (size_t i = 0; i < l.modules.size(); ++i) {
        if (l.modules[i].references > 0 && SameName(l.modules[i].path, path)) {
            ++l.modules[i].references;
            return HandleOf(i);
        }
    }
    if (l.modules.size() >= sizeof moduleHandles) {
        standin::detail::Misuse("more libraries loaded than the stand-in has handles for");
    }
    Module m;
    m.path = path;
    m.name = FileNameOf(path);
    m.references = 1;
    m.systems = SameName(FolderOf(path), standin::detail::SystemFolder()) && IsSystemLibrary(m.name) &&
                !standin::Exists(path.c_str());
    l.modules.push_back(m);
    return HandleOf(l.modules.size() - 1);
}

// A loaded module of this file name (or full path).
HMODULE FindLoaded(const std::string& name) {
    const LoaderState& l = Loader();
    for (size_t i = 0; i < l.modules.size(); ++i) {
        const Module& m = l.modules[i];
        if (m.references > 0 && (SameName(m.name, name) || SameName(m.path, name))) {
            return HandleOf(i);
        }
    }
    return nullptr;
}

void Record(const char* function, const std::string& argument, DWORD flags, const std::string& path) {
    Loader().events.push_back(standin::LoaderEvent{function, argument, flags, path});
}

template <typename Function>
FARPROC AsProcedure(Function f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(f));
}

// The exports of the stand-in's MPR, reached through GetProcAddress: they record no import.
DWORD WINAPI ExportedOpenEnum(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA record, HANDLE* enumeration) {
    return standin::detail::NetOpenEnum(scope, type, usage, record, enumeration);
}
DWORD WINAPI ExportedEnumResource(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD size) {
    return standin::detail::NetEnumResource(enumeration, count, buffer, size);
}
DWORD WINAPI ExportedCloseEnum(HANDLE enumeration) { return standin::detail::NetCloseEnum(enumeration); }

FARPROC NetworkProcedure(const std::string& name) {
    if (Loader().removedExports.count(name) != 0) {
        return nullptr;
    }
    if (name == "WNetOpenEnumA") {
        return AsProcedure(ExportedOpenEnum);
    }
    if (name == "WNetEnumResourceA") {
        return AsProcedure(ExportedEnumResource);
    }
    if (name == "WNetCloseEnum") {
        return AsProcedure(ExportedCloseEnum);
    }
    return nullptr;
}

BOOL WINAPI StandinSetDllDirectory(LPCSTR folder) {
    LoaderState& l = Loader();
    Record("SetDllDirectoryA", folder ? folder : "(null)", 0, "");
    l.dllDirectorySet = folder != nullptr;
    l.dllDirectory = folder ? folder : "";
    return TRUE;
}

// Windows documents the four flags of its table; any other bit, or none, fails.
BOOL WINAPI StandinSetDefaultDllDirectories(DWORD flags) {
    Record("SetDefaultDllDirectories", "", flags, "");
    if (flags == 0 || (flags & ~static_cast<DWORD>(kDefaultDirectoryFlags)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Loader().defaultDirectories = flags;
    return TRUE;
}

FARPROC KernelProcedure(const std::string& name) {
    if (name == "SetDllDirectoryA" && !Loader().withoutSetDllDirectory) {
        return AsProcedure(StandinSetDllDirectory);
    }
    if (name == "SetDefaultDllDirectories" && !Loader().withoutDefaultDirectories) {
        return AsProcedure(StandinSetDefaultDllDirectories);
    }
    return standin::detail::Wow64Procedure(name);
}

// The import of MPR, resolved as at process start (see the top of this file).
void NoteImport() {
    LoaderState& l = Loader();
    if (l.importNoted) {
        return;
    }
    l.importNoted = true;
    std::string path = FindBareName("mpr.dll", 0, true);
    if (path.empty()) {
        standin::detail::Misuse("an import of mpr.dll, which the machine lacks: the program would not start");
    }
    Record("import", "mpr.dll", 0, path);
    AddReference(path);
}

}  // namespace

namespace standin {

const std::vector<LoaderEvent>& LoaderEvents() { return Loader().events; }
void RemoveSystemLibrary(const char* name) { Loader().removedLibraries.insert(Lower(name ? name : "")); }
void RemoveLibraryExport(const char* function) { Loader().removedExports.insert(function ? function : ""); }
void RemoveSetDllDirectory() { Loader().withoutSetDllDirectory = true; }
void RemoveSetDefaultDllDirectories() { Loader().withoutDefaultDirectories = true; }
std::string LibraryFoundFor(const char* name, DWORD flags) { return FindBareName(WithExtension(name), flags, false); }
std::vector<std::string> LoadedLibraries() {
    std::vector<std::string> paths;
    for (const Module& m : Loader().modules) {
        if (m.references > 0) {
            paths.push_back(m.path);
        }
    }
    return paths;
}

namespace detail {

void ResetLoader() { Loader() = LoaderState{}; }

HMODULE LoadedModule(const char* name) { return name ? FindLoaded(WithExtension(name)) : nullptr; }

bool LoadedModulePath(HMODULE module, std::string* path) {
    if (module == KernelModule()) {
        *path = SystemFolder() + "\\KERNEL32.dll";
        return true;
    }
    const Module* m = ModuleOf(module);
    if (m == nullptr || m->references <= 0) {
        return false;
    }
    *path = m->path;
    return true;
}

}  // namespace detail
}  // namespace standin

// See the top of this file for the search. Fails with ERROR_MOD_NOT_FOUND where no folder holds
// the library, and with ERROR_INVALID_PARAMETER for LOAD_WITH_ALTERED_SEARCH_PATH together with
// a LOAD_LIBRARY_SEARCH_ flag (documented as not to be combined).
HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
    if (fileName == nullptr) {
        standin::detail::Misuse("LoadLibraryExA without a name");
    }
    if (file != nullptr) {
        standin::detail::Misuse("LoadLibraryExA with a file handle, which is reserved");
    }
    standin::detail::CheckCodeMayLoad("LoadLibraryExA");
    std::string name = fileName;
    bool altered = (flags & LOAD_WITH_ALTERED_SEARCH_PATH) != 0;
    if (altered && (flags & kSearchFlags) != 0) {
        Record("LoadLibraryExA", name, flags, "");
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path;
    if (IsFullPath(name)) {
        if (Holds(FolderOf(name), FileNameOf(name))) {
            path = name;
        }
    } else {
        if (LastSeparator(name) != std::string::npos) {
            standin::detail::Misuse("LoadLibraryExA with a relative path");
        }
        if (altered) {
            standin::detail::Misuse("LoadLibraryExA with LOAD_WITH_ALTERED_SEARCH_PATH and a bare name");
        }
        name = WithExtension(name);
        if (HMODULE loaded = FindLoaded(name)) {
            const Module* m = ModuleOf(loaded);
            path = m ? m->path : "";
        } else {
            path = FindBareName(name, flags, false);
        }
    }
    Record("LoadLibraryExA", fileName, flags, path);
    if (path.empty()) {
        SetLastError(standin::detail::kErrorModNotFound);
        return nullptr;
    }
    return AddReference(path);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    Module* m = ModuleOf(module);
    if (m == nullptr || m->references <= 0) {
        standin::detail::Misuse("FreeLibrary of a module that is not loaded");
    }
    Record("FreeLibrary", m->path, 0, m->path);
    --m->references;
    return TRUE;
}

// KERNEL32's functions that the program looks up (SetDllDirectoryA, SetDefaultDllDirectories and
// the WOW64 ones), and the three network calls of the system's MPR. Names are exact, as in an
// export table. A placed library exports nothing known.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    if (name == nullptr) {
        standin::detail::Misuse("GetProcAddress without a name");
    }
    FARPROC found = nullptr;
    if (module == standin::detail::KernelModule()) {
        found = KernelProcedure(name);
    } else if (Module* m = ModuleOf(module)) {
        if (m->references <= 0) {
            standin::detail::Misuse("GetProcAddress in a module that was freed");
        }
        if (m->systems && SameName(m->name, "mpr.dll")) {
            found = NetworkProcedure(name);
        }
    } else {
        SetLastError(standin::detail::kErrorModNotFound);
        return nullptr;
    }
    if (found == nullptr) {
        SetLastError(kErrorProcNotFound);
    }
    return found;
}

// The network calls as the program's import table reaches them (see the top of this file).
DWORD WINAPI WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA netResource, HANDLE* enumHandle) {
    NoteImport();
    return standin::detail::NetOpenEnum(scope, type, usage, netResource, enumHandle);
}

DWORD WINAPI WNetEnumResourceA(HANDLE enumHandle, LPDWORD count, LPVOID buffer, LPDWORD bufferSize) {
    NoteImport();
    return standin::detail::NetEnumResource(enumHandle, count, buffer, bufferSize);
}

DWORD WINAPI WNetCloseEnum(HANDLE enumHandle) {
    NoteImport();
    return standin::detail::NetCloseEnum(enumHandle);
}
