// Dialog templates as the dialog manager reads them: the stand-in's DialogBoxParamA builds its
// dialog from the executable's template bytes (the host build's copy, made from the resource
// script by tools/gen_dialogs.py, is the executable's byte for byte), so that the controls a dialog
// procedure finds are there because the template names them.
//
// The layout (DLGTEMPLATE, then one DLGITEMTEMPLATE per control), all little-endian:
//   style, extended style (DWORD each), control count (WORD), x, y, cx, cy (short each);
//   the menu and the window class, each a name-or-ordinal field: 0x0000 for none, 0xFFFF and a
//   WORD ordinal, or a NUL-terminated UTF-16 name; the caption, a NUL-terminated UTF-16 text;
//   with DS_SETFONT in the style, the point size (WORD) and the face name (UTF-16, NUL-terminated).
//   Each control starts on a DWORD boundary (counted from the template's first byte): style,
//   extended style (DWORD each), x, y, cx, cy (short each), id (WORD); its class (a name or an
//   ordinal: the predefined atoms 0x0080 Button, 0x0081 Edit, 0x0082 Static, 0x0083 ListBox,
//   0x0084 ScrollBar, 0x0085 ComboBox), its text (a name, or an ordinal naming a resource), and a
//   WORD creation data size: 0 for none, otherwise the size in bytes of the creation data
//   counting that WORD itself, as the system documents it.
// An extended template (DLGTEMPLATEEX, starting with the WORDs 1 and 0xFFFF) is not read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "system_api.h"

namespace standin {

// A name-or-ordinal field.
struct TemplateField {
    enum class Kind { None, Ordinal, Name };
    Kind kind = Kind::None;
    WORD ordinal = 0;
    std::u16string name;
};

struct DialogItemTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    TemplateField windowClass;  // as written: an atom or a name
    // The class a control is made of: "Button", "Edit", "Static", "ListBox", "ScrollBar" or
    // "ComboBox" for the predefined atoms, the name itself (code page 932) for a named class, and
    // empty for any other atom.
    std::string className;
    TemplateField text;
    std::vector<BYTE> creationData;  // without its size WORD
};

struct DialogTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    TemplateField menu, windowClass;
    std::u16string caption;
    bool hasFont = false;  // DS_SETFONT
    WORD fontPoints = 0;
    std::u16string fontName;
    std::vector<DialogItemTemplate> items;
};

// Reads `size` bytes of template. False, with `out` unspecified, for an extended template and for
// one that ends before its last field does (a text without its NUL, fewer controls than it
// counts, creation data past the end, a size WORD of 1). Bytes after the last control are allowed.
bool ReadDialogTemplate(const void* bytes, size_t size, DialogTemplate* out);

// A template's UTF-16 text in code page 932, as an ANSI window shows it.
std::string TemplateText(const std::u16string& text);

}  // namespace standin
