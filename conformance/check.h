// The conformance suite's own small test framework: cases grouped in families, checks that name
// their case on failure, and known differences recorded with their reason. Plain C++ with the
// C runtime only, so that the same case sources build for the host (against the stand-in) and
// with mingw-w64 as a Windows program.
#pragma once

#include <string>

namespace conformance {

// Which implementation of the API the cases run against.
enum class Side { Standin, Wine, Windows };
Side CurrentSide();
const char* SideName(Side side);
void SetSide(Side side);

// One case. While it lives, every check counts against it; when it ends it counts as passed
// (every check held), failed, or known (it differs on a side where a difference is recorded).
// A case marked known that no longer differs fails, so that the record stays true.
class Case {
   public:
    Case(const char* family, std::string name);
    ~Case();
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;
    // The case is expected to differ on `side`, for `reason` (printed with every run).
    void KnownDifference(Side side, const char* reason);

   private:
    friend void Fail(const std::string&, const char*, int);
    const char* family_;
    std::string name_;
    const char* knownReason_ = nullptr;
    std::string firstFailure_;
    int failures_ = 0;
};

// Records a failed check of the current case (or of the family when no case is open).
void Fail(const std::string& what, const char* file, int line);

// Bytes made printable for a message: printable ASCII as it is, the rest as \xNN.
std::string Printable(const std::string& bytes);
std::string Printable(const char* bytes);
std::string Hex(unsigned long value);

bool CheckTrue(bool ok, const char* expression, const char* file, int line);
bool CheckInt(long long got, long long want, const char* expression, const char* file, int line);
bool CheckBytes(const std::string& got, const std::string& want, const char* expression, const char* file, int line);

// The families, one per source file; each prints its own line when it ends.
void RunMenuCases();
void RunStringCases();
void RunFileCases();
void RunMemoryCases();
void RunCodePageCases();
void RunThreadCases();
void RunNetworkCases();
void RunProcessCases();
void RunWindowCases();
void RunInputCases();
void RunMenuLoopCases();
void RunDialogCases();
void RunShellCases();
void RunWow64Cases();
void RunVolumeCases();
void RunLoaderCases();  // last: it limits the library search for the rest of the process
// Whether the machine is expected to run the suite under WOW64 (a 32-bit program on 64-bit
// Windows); the main programs set it from how they were started.
void SetExpectWow64(bool wow64);
bool ExpectWow64();

// Runs every family, prints the line per family and the closing "N passed, M failed" line;
// returns the number of failed cases.
int RunAllFamilies();

// Family bookkeeping (used by the Run*Cases functions).
void BeginFamily(const char* name);
void EndFamily();

}  // namespace conformance

// A check that must hold. Returns whether it held, so that a case can stop early.
#define CONF_CHECK(condition) ::conformance::CheckTrue((condition), #condition, __FILE__, __LINE__)
// Integers compared as 64-bit signed values (DWORD results, handles cast to integers).
#define CONF_CHECK_INT(got, want) \
    ::conformance::CheckInt(static_cast<long long>(got), static_cast<long long>(want), #got, __FILE__, __LINE__)
// Byte strings (std::string, or a NUL-terminated buffer).
#define CONF_CHECK_BYTES(got, want) \
    ::conformance::CheckBytes(std::string(got), std::string(want), #got, __FILE__, __LINE__)
