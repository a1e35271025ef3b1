// The code-page-932 tables the stand-in converts with, generated at build time by
// tools/gen_code_page.py (code_page_932_table.cpp in the build's generated folder). Plain data:
// the API conformance suite compares the system's conversions with them too.
#pragma once

namespace standin {
namespace detail {

// No character: U+FFFF is never mapped.
constexpr char16_t kCp932None = 0xFFFF;
// The lead bytes 0x81-0x9F and 0xE0-0xFC, and the trail bytes 0x40-0xFC of a double-byte code.
constexpr int kCp932TrailCount = 0xFC - 0x40 + 1;
constexpr int kCp932LeadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);

// One code of the UTF-16-to-code-page direction: a byte (below 0x100) or a lead byte and trail
// byte (lead << 8 | trail). bestFit: the character has no code of its own and is written as the
// code of a character like it.
struct Cp932Code {
    char16_t unicode;
    unsigned short code;
    unsigned char bestFit;
};

// A single byte's character; kCp932None for the lead bytes and the bytes with none.
extern const char16_t kCp932SingleBytes[256];
// A double-byte code's character, lead by lead, trail by trail (kCp932None: undefined).
extern const char16_t kCp932DoubleBytes[kCp932LeadCount * kCp932TrailCount];
// Sorted by character, each character once.
extern const Cp932Code kCp932Codes[];
extern const int kCp932CodeCount;

inline int Cp932LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }

}  // namespace detail
}  // namespace standin
