// Starting Explorer on a path. Explorer reads its command line as fields separated by commas and
// equals signs, white space at either end of a field dropped, double quotes keeping a comma or an
// equals sign inside a field: "/SELECT,D:\Smith, John\cv.txt" would select D:\Smith. So a path that
// holds either is handed in double quotes (a path never holds a double quote itself); every other
// path is handed as it stands, byte for byte.
#include "system_api.h"

#include "core/launcher_state.h"
#include "core/path.h"
#include "core/text.h"
#include "launch/explorer_start.h"
#include "texts.h"

namespace {

enum : int {
    kQuoteBytes = 2,
    // The longest prefix, the quotes, and the longest slot text with its terminator.
    kParametersSize = kPrefixRoom + kQuoteBytes + kPathSize,
};

// Neither byte is ever the second byte of a double-byte character (those are 0x40-0x7E and
// 0x80-0xFC in code page 932), so a look at every byte finds exactly the text's commas and equals
// signs, whatever double-byte characters stand before them.
bool EndsAnExplorerField(char c) { return c == ',' || c == '='; }

}  // namespace

HINSTANCE StartExplorer(const char* prefix, const char* text, int show) {
    char parameters[kParametersSize];
    // A prefix is at most the kPrefixRoom bytes kept in front of a slot text.
    int at = prefix ? CopyWholeText(parameters, kPrefixRoom + 1, prefix) : 0;
    if (at < 0) {
        return nullptr;
    }

    // The text ends within its slot's buffer; one that does not is refused, never cut.
    int room = SlotTextRoom(text);
    int length = 0;
    bool quoted = false;
    for (; text[length] != '\0'; ++length) {
        if (length == room - 1) {
            return nullptr;
        }
        if (EndsAnExplorerField(text[length])) {
            quoted = true;
        }
    }

    if (quoted) {
        parameters[at++] = '"';
    }
    at += CopyText(parameters + at, length + 1, text);
    if (quoted) {
        parameters[at++] = '"';
    }
    parameters[at] = '\0';
    return ShellExecuteA(nullptr, nullptr, kExplorerProgram, parameters, nullptr, show);
}
