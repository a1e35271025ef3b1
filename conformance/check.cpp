// The bookkeeping of the conformance suite: cases, families and the closing tally.
#include "check.h"

#include <cstdio>

namespace conformance {
namespace {

struct Tally {
    int passed = 0;
    int failed = 0;
    int known = 0;
};

Side side = Side::Standin;
Case* current = nullptr;
const char* familyName = nullptr;
Tally family;
Tally total;

}  // namespace

Side CurrentSide() { return side; }
void SetSide(Side s) { side = s; }

const char* SideName(Side s) {
    switch (s) {
    case Side::Standin:
        return "stand-in";
    case Side::Wine:
        return "wine";
    case Side::Windows:
        return "windows";
    }
    return "?";
}

std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return "\"" + out + "\"";
}

std::string Printable(const char* bytes) { return bytes ? Printable(std::string(bytes)) : "(null)"; }

std::string Hex(unsigned long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

Case::Case(const char* familyLabel, std::string name) : family_(familyLabel), name_(std::move(name)) { current = this; }

void Case::KnownDifference(Side s, const char* reason) {
    if (s == side) {
        knownReason_ = reason;
    }
}

Case::~Case() {
    current = nullptr;
    if (knownReason_ != nullptr) {
        if (failures_ > 0) {
            ++family.known;
            std::printf("  known  %s / %s: %s [differs here: %s]\n", family_, name_.c_str(), knownReason_,
                        firstFailure_.c_str());
        } else {
            ++family.failed;
            std::printf("  FAIL   %s / %s: recorded as a known difference (%s), but it no longer differs\n", family_,
                        name_.c_str(), knownReason_);
        }
        return;
    }
    if (failures_ > 0) {
        ++family.failed;
    } else {
        ++family.passed;
    }
}

void Fail(const std::string& what, const char* file, int line) {
    const char* base = file;
    for (const char* p = file; *p; ++p) {
        if (*p == '/' || *p == '\\') {
            base = p + 1;
        }
    }
    char where[160];
    std::snprintf(where, sizeof where, " (%s:%d)", base, line);
    if (current == nullptr) {
        ++family.failed;
        std::printf("  FAIL   %s: %s%s\n", familyName ? familyName : "?", what.c_str(), where);
        return;
    }
    if (current->failures_++ == 0) {
        current->firstFailure_ = what;
    }
    // A known difference prints once, when the case ends; a real failure prints every check.
    if (current->knownReason_ == nullptr) {
        std::printf("  FAIL   %s / %s: %s%s\n", current->family_, current->name_.c_str(), what.c_str(), where);
    }
}

bool CheckTrue(bool ok, const char* expression, const char* file, int line) {
    if (!ok) {
        Fail(std::string(expression) + " does not hold", file, line);
    }
    return ok;
}

bool CheckInt(long long got, long long want, const char* expression, const char* file, int line) {
    if (got == want) {
        return true;
    }
    char text[96];
    std::snprintf(text, sizeof text, " is %lld (0x%llX), expected %lld (0x%llX)", got,
                  static_cast<unsigned long long>(got), want, static_cast<unsigned long long>(want));
    Fail(expression + std::string(text), file, line);
    return false;
}

bool CheckBytes(const std::string& got, const std::string& want, const char* expression, const char* file, int line) {
    if (got == want) {
        return true;
    }
    Fail(std::string(expression) + " is " + Printable(got) + ", expected " + Printable(want), file, line);
    return false;
}

namespace {
bool expectWow64 = false;
}  // namespace
void SetExpectWow64(bool wow64) { expectWow64 = wow64; }
bool ExpectWow64() { return expectWow64; }

void BeginFamily(const char* name) {
    familyName = name;
    family = Tally{};
}

void EndFamily() {
    std::printf("%s %s: %d passed, %d failed", SideName(side), familyName, family.passed + family.known, family.failed);
    if (family.known > 0) {
        std::printf(" (%d of the passed are known differences)", family.known);
    }
    std::printf("\n");
    total.passed += family.passed + family.known;
    total.failed += family.failed;
    total.known += family.known;
    familyName = nullptr;
}

int RunAllFamilies() {
    total = Tally{};
    RunMenuCases();
    RunStringCases();
    RunFileCases();
    RunMemoryCases();
    RunCodePageCases();
    RunThreadCases();
    RunNetworkCases();
    RunProcessCases();
    RunWindowCases();
    RunInputCases();
    RunMenuLoopCases();
    RunDialogCases();
    RunShellCases();
    RunWow64Cases();
    RunVolumeCases();
    RunLoaderCases();
    std::printf("%d passed, %d failed\n", total.passed, total.failed);
    std::fflush(stdout);
    return total.failed;
}

}  // namespace conformance
