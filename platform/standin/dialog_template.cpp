// The dialog template reader of the stand-in's dialog manager (the layout is described in
// standin_dialog_template.h). Every read is bounded by the template's size.
#include "standin_dialog_template.h"

#include <cstring>

namespace {

// A forward cursor over bytes it borrows, so the buffer must outlive it. The length checks
// subtract pos_ from size_ unsigned, which holds only while pos_ <= size_. A failed AlignToDword
// can break that, so callers must stop at the first false.
class Reader {
   public:
    Reader(const void* bytes, size_t size) : data_(static_cast<const unsigned char*>(bytes)), size_(size) {}

    // Combines the bytes low first whatever the host's byte order: 0x34 0x12 gives 0x1234. With
    // fewer than two bytes left, neither the position nor *out changes.
    bool Word(WORD* out) {
        if (size_ - pos_ < 2) {
            return false;
        }
        *out = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Short(short* out) {
        WORD w;
        if (!Word(&w)) {
            return false;
        }
        *out = static_cast<short>(w);
        return true;
    }
    bool Dword(DWORD* out) {
        WORD low, high;
        if (!Word(&low) || !Word(&high)) {
            return false;
        }
        *out = low | (static_cast<DWORD>(high) << 16);
        return true;
    }
    // UTF-16 units up to the NUL, which is passed over.
    bool Text(std::u16string* out) {
        out->clear();
        WORD unit;
        while (Word(&unit)) {
            if (unit == 0) {
                return true;
            }
            out->push_back(static_cast<char16_t>(unit));
        }
        return false;
    }
    // A name-or-ordinal field: 0x0000, 0xFFFF and the ordinal, or a name whose first unit is the
    // one just read.
    bool Field(standin::TemplateField* out) {
        // Kept so that a name can be read again from its first unit, which Word has already passed
        // over.
        size_t start = pos_;
        WORD first;
        if (!Word(&first)) {
            return false;
        }
        *out = standin::TemplateField{};
        if (first == 0) {
            return true;
        }
        if (first == 0xFFFF) {
            out->kind = standin::TemplateField::Kind::Ordinal;
            return Word(&out->ordinal);
        }
        out->kind = standin::TemplateField::Kind::Name;
        pos_ = start;
        return Text(&out->name);
    }
    bool Bytes(size_t count, std::vector<BYTE>* out) {
        // Comparing with what remains, rather than adding count to pos_, keeps a large count from
        // wrapping the sum.
        if (size_ - pos_ < count) {
            return false;
        }
        out->assign(data_ + pos_, data_ + pos_ + count);
        pos_ += count;
        return true;
    }
    // To the next DWORD boundary counted from the first byte; false past the end.
    bool AlignToDword() {
        // Adding 3 and clearing the low two bits rounds up: 18 becomes 20, and 20 stays 20.
        pos_ = (pos_ + 3) & ~static_cast<size_t>(3);
        return pos_ <= size_;
    }

   private:
    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
};

enum : DWORD { kDsSetFont = 0x40 };

// An atom outside the table gives an empty name and does not fail the read; the decision is left
// to whoever uses className.
const char* PredefinedClass(WORD atom) {
    switch (atom) {
    case 0x0080:
        return "Button";
    case 0x0081:
        return "Edit";
    case 0x0082:
        return "Static";
    case 0x0083:
        return "ListBox";
    case 0x0084:
        return "ScrollBar";
    case 0x0085:
        return "ComboBox";
    default:
        return "";
    }
}

bool ReadItem(Reader& r, standin::DialogItemTemplate* item) {
    // The item before may end on any word, since its texts and creation data vary in length, so
    // the padding is skipped first.
    if (!r.AlignToDword()) {
        return false;
    }
    // The || chain runs left to right, so its order is the byte order of the 18 fixed bytes.
    if (!r.Dword(&item->style) || !r.Dword(&item->exStyle) || !r.Short(&item->x) || !r.Short(&item->y) ||
        !r.Short(&item->cx) || !r.Short(&item->cy) || !r.Word(&item->id)) {
        return false;
    }
    if (!r.Field(&item->windowClass) || !r.Field(&item->text)) {
        return false;
    }
    using Kind = standin::TemplateField::Kind;
    if (item->windowClass.kind == Kind::Ordinal) {
        item->className = PredefinedClass(item->windowClass.ordinal);
    }
    if (item->windowClass.kind == Kind::Name) {
        item->className = standin::TemplateText(item->windowClass.name);
    }
    WORD dataSize;
    if (!r.Word(&dataSize)) {
        return false;
    }
    if (dataSize == 0) {
        return true;
    }
    // A size of 1 would also wrap in the subtraction below. A size of 6 leaves 4 bytes of data.
    if (dataSize < 2) {
        return false;  // it counts itself
    }
    return r.Bytes(dataSize - 2u, &item->creationData);
}

}  // namespace

namespace standin {

std::string TemplateText(const std::u16string& text) {
    if (text.empty()) {
        return "";
    }
    // The first call only measures. As the length is passed explicitly, n counts no terminating
    // NUL.
    int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()),
                                nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &out[0],
                            n, nullptr, nullptr);
    }
    return out;
}

// After a failure *out may be partly filled, so use it only when the result is true.
bool ReadDialogTemplate(const void* bytes, size_t size, DialogTemplate* out) {
    if (bytes == nullptr) {
        return false;
    }
    Reader r(bytes, size);
    *out = DialogTemplate{};
    WORD count;
    if (!r.Dword(&out->style) || !r.Dword(&out->exStyle) || !r.Word(&count) || !r.Short(&out->x) || !r.Short(&out->y) ||
        !r.Short(&out->cx) || !r.Short(&out->cy)) {
        return false;
    }
    // DLGTEMPLATEEX begins with the version 1 and the signature 0xFFFF where the style is.
    if ((out->style & 0xFFFF) == 1 && (out->style >> 16) == 0xFFFF) {
        return false;
    }
    if (!r.Field(&out->menu) || !r.Field(&out->windowClass) || !r.Text(&out->caption)) {
        return false;
    }
    // The font fields exist only with this style bit; reading them without it would consume the
    // first item's bytes.
    if (out->style & kDsSetFont) {
        out->hasFont = true;
        if (!r.Word(&out->fontPoints) || !r.Text(&out->fontName)) {
            return false;
        }
    }
    // All count entries exist before any is read, so a template cut short leaves default ones at
    // the end.
    out->items.resize(count);
    for (DialogItemTemplate& item : out->items) {
        if (!ReadItem(r, &item)) {
            return false;
        }
    }
    return true;
}

}  // namespace standin
