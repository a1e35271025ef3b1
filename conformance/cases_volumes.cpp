// The volume label as the drive list reads it, into every buffer size from one byte to two more
// than the label takes: an ASCII label, a label of double-byte characters, an empty one. Wine 8
// takes the size in UTF-16 characters: a label whose characters (and the terminator) are more
// than the buffer's bytes fails with ERROR_BAD_LENGTH, leaving the buffer as it was; any other is
// written character by character while whole characters fit, the terminator too where it fits,
// so that a double-byte label may come back cut and unterminated.
#include <cstring>
#include <string>

#include "check.h"
#include "fixture.h"
#include "system_api.h"

namespace conformance {
namespace {

constexpr const char* kFamily = "volumes";
constexpr DWORD kErrorBadLength = 24;  // ERROR_BAD_LENGTH
constexpr char kUntouched = '\xCC';

// The bytes of the character at `at` of a code-page-932 text: 2 for a lead byte, else 1.
int CharacterBytes(const char* at) {
    unsigned char b = static_cast<unsigned char>(*at);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
}

// What the buffer of `size` bytes should hold after the call: the whole characters of `label`
// that fit, the terminator where it fits, the untouched bytes after them; `read` whether the call
// should succeed.
std::string Expected(const std::string& label, int size, int shown, bool* read) {
    int characters = 0;
    for (size_t i = 0; i < label.size(); i += CharacterBytes(label.c_str() + i)) {
        ++characters;
    }
    std::string bytes(shown, kUntouched);
    *read = characters + 1 <= size;
    if (!*read) {
        return bytes;
    }
    int used = 0;
    for (size_t i = 0; i < label.size();) {
        int width = CharacterBytes(label.c_str() + i);
        if (used + width > size) {
            return bytes;
        }
        for (int k = 0; k < width; ++k) {
            bytes[used++] = label[i + k];
        }
        i += width;
    }
    if (used < size) {
        bytes[used] = '\0';
    }
    return bytes;
}

void LabelIntoEveryBufferSize() {
    struct Row {
        const char* name;
        const char* root;
        const char* label;
    };
    const Row rows[] = {
        {"an ASCII label", kLabelledDriveRoot, kLabelledDriveLabel},
        {"a double-byte label", kJapaneseDriveRoot, kJapaneseDriveLabel},
        {"an empty label", kEmptyDriveRoot, ""},
    };
    for (const Row& row : rows) {
        const std::string label = row.label;
        const int length = static_cast<int>(label.size());
        const int shown = length + 3;  // every byte the largest size may write, and one more
        for (int size = 1; size <= length + 2; ++size) {
            Case c(kFamily, std::string("GetVolumeInformationA, ") + row.name + " into " + std::to_string(size) +
                                (size == 1 ? " byte" : " bytes"));
            char buffer[80];
            std::memset(buffer, kUntouched, sizeof buffer);
            SetLastError(0x5E5E);
            BOOL read = GetVolumeInformationA(row.root, buffer, static_cast<DWORD>(size), nullptr, nullptr, nullptr,
                                              nullptr, 0);
            DWORD error = GetLastError();
            bool wantRead = false;
            const std::string want = Expected(label, size, shown, &wantRead);
            CONF_CHECK_INT(read != FALSE, wantRead);
            if (!wantRead) {
                CONF_CHECK_INT(error, kErrorBadLength);
            }
            CONF_CHECK_BYTES(std::string(buffer, shown), want);
        }
    }
}

// The rest of what the call answers for a mapped drive; the program asks for none of it.
void VolumeDetails() {
    Case c(kFamily, "GetVolumeInformationA, a mapped drive: the file-system flags, name and longest component");
    DWORD serial = 0;
    DWORD longest = 0;
    DWORD flags = 0;
    char fileSystem[32] = {};
    BOOL read = GetVolumeInformationA(kLabelledDriveRoot, nullptr, 0, &serial, &longest, &flags, fileSystem,
                                      sizeof fileSystem);
    CONF_CHECK(read != FALSE);
    // FILE_CASE_PRESERVED_NAMES | FILE_PERSISTENT_ACLS, as Wine 8 answers for its mapped folders;
    // an NTFS volume on Windows answers more flags.
    CONF_CHECK_INT(flags, 0x0A);
    CONF_CHECK_BYTES(fileSystem, "NTFS");
    CONF_CHECK_INT(longest, 255);
}

}  // namespace

void RunVolumeCases() {
    BeginFamily(kFamily);
    LabelIntoEveryBufferSize();
    VolumeDetails();
    EndFamily();
}

}  // namespace conformance
