#!/usr/bin/env python3
"""Checks the built Cascato.exe: its PE headers and imports, and every resource it carries.

Size: reported, with a sanity bound of 64 KiB (MAX_EXE_BYTES): a program of this kind that grows
past it has taken in something it should not (a C runtime, a static library, debug data).
Headers: a 32-bit (i386) PE GUI program (subsystem 2) whose entry point lies in its code and
which imports from KERNEL32, USER32 and SHELL32 only (known DLLs, which the system always takes
from its own folder: a library imported by name that is not one would be looked for beside the
program first), delay-loads nothing (a delay-loaded library is looked for the same way) and has
no TLS callbacks.
Resources (all in language 0x0411 but the manifest):
  - the string table, text for text equal to res/texts.txt (as UTF-16);
  - icon group 107 with five images of 16, 24, 32, 48 and 256 pixels, icons 1 to 5, each a
    32-bit entry holding an 8-bit RGBA PNG of its size, the images of res/cascato.ico;
  - dialog 130 in the plain DIALOG form: style, extended style, position, size, empty menu, class
    and caption, the font (9 point, its name in UTF-16) and the three controls in order; and every
    dialog template byte for byte the one tools/gen_dialogs.py makes of res/cascato.rc for the host
    build, so that the stand-in's dialog manager reads what the system's does;
  - the version block: the fixed numbers and the one "041104b0" string table;
  - the application manifest (resource 1 of type 24, language neutral), res/cascato.manifest:
    system DPI aware, the common controls of version 6, run as the caller.

Objects (with --objects LIST, a file naming one object a line): no object of the program needs a
routine run before ProgramEntry (static constructors or destructors, thread-local data), since no
runtime is there to run it.

Usage: check-resources.py EXE [--texts res/texts.txt] [--icon res/cascato.ico] [--manifest res/cascato.manifest]
                              [--script res/cascato.rc]
                              [--objects LIST [--objdump i686-w64-mingw32-objdump]]
Prints one line per failed check and exits 1 when any failed; prints a summary and exits 0 otherwise.
"""
import argparse
import os
import struct
import subprocess
import sys
import zlib
from xml.etree import ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_texts  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 6, 14, 16, 24
JAPANESE = 0x0411
ALLOWED_DLLS = {"KERNEL32.DLL", "USER32.DLL", "SHELL32.DLL"}
DIALOG_FONT = "\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"
DIALOG_CONTROLS = [
    # id, class ordinal, class name, text, style, x, y, cx, cy
    (1, 0x80, "BUTTON", "OK", 0x50000001, 146, 30, 26, 12),
    (1001, 0x82, "STATIC", "", 0x50000080, 5, 6, 167, 18),
    (1002, 0x85, "COMBOBOX", "", 0x50210042, 4, 30, 138, 136),
]
VERSION_STRINGS = {
    "PrivateBuild": "NA.",
    "ProductName": "NA.",
    "SpecialBuild": "NA.",
    "OriginalFilename": "Cascato.exe",
    "FileVersion": "2, 2, 6, 2",
    "ProductVersion": "2, 2, 6, 2",
}
NAMED_ENTRIES = ["FileDescription", "Comments", "LegalTrademarks", "CompanyName", "LegalCopyright"]


class Failures:
    def __init__(self):
        self.items = []

    def check(self, condition, message):
        if not condition:
            self.items.append(message)
        return condition


class Image:
    """A PE image read from its file: sections, data directories, reads by virtual address."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, count, _, _, _, optional_size, self.characteristics) = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        if self.magic != 0x10B:
            raise ValueError("not a PE32 optional header (magic 0x%x)" % self.magic)
        self.entry = struct.unpack_from("<I", data, opt + 16)[0]
        self.image_base = struct.unpack_from("<I", data, opt + 28)[0]
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        directory_count = struct.unpack_from("<I", data, opt + 92)[0]
        self.directories = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(directory_count)]
        self.sections = []
        table = opt + optional_size
        for i in range(count):
            name, vsize, vaddr, rsize, raddr = struct.unpack_from("<8sIIII", data, table + 40 * i)
            flags = struct.unpack_from("<I", data, table + 40 * i + 36)[0]
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"), vaddr, max(vsize, rsize), raddr, rsize, flags))

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        for _, vaddr, size, raddr, rsize, _ in self.sections:
            if vaddr <= rva < vaddr + size:
                if rva - vaddr >= rsize:
                    raise ValueError("address 0x%x lies in uninitialised data" % rva)
                return raddr + rva - vaddr
        raise ValueError("address 0x%x outside every section" % rva)

    def read(self, rva, size):
        start = self.offset(rva)
        return self.data[start:start + size]

    def cstring(self, rva):
        start = self.offset(rva)
        end = self.data.index(b"\0", start)
        return self.data[start:end].decode("ascii", "replace")

    def section_of(self, rva):
        for name, vaddr, size, _, _, flags in self.sections:
            if vaddr <= rva < vaddr + size:
                return name, flags
        return None, 0


def imported_dlls(image):
    rva, size = image.directory(1)
    names = []
    if not rva:
        return names
    pos = rva
    while True:
        lookup, _, _, name, thunks = struct.unpack("<IIIII", image.read(pos, 20))
        if not (lookup or name or thunks):
            return names
        names.append(image.cstring(name))
        pos += 20


def resources(image):
    """{(type, name, language): bytes} for every resource with an integer type and name."""
    base, _ = image.directory(2)
    found = {}
    if not base:
        return found

    def entries(offset):
        named, ids = struct.unpack("<HH", image.read(base + offset + 12, 4))
        for i in range(named + ids):
            key, value = struct.unpack("<II", image.read(base + offset + 16 + 8 * i, 8))
            yield key, value

    for type_key, type_value in entries(0):
        for name_key, name_value in entries(type_value & 0x7FFFFFFF):
            for lang_key, lang_value in entries(name_value & 0x7FFFFFFF):
                data_rva, size, _, _ = struct.unpack("<IIII", image.read(base + lang_value, 16))
                key = (type_key if not type_key & 0x80000000 else None,
                       name_key if not name_key & 0x80000000 else None, lang_key)
                found[key] = image.read(data_rva, size)
    return found


def utf16_at(data, pos):
    """A NUL-terminated UTF-16 text from pos: (text, position after the terminator)."""
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def sz_or_ord(data, pos):
    """A dialog template's name field: 0 (none), an ordinal, or a text."""
    first = struct.unpack_from("<H", data, pos)[0]
    if first == 0:
        return None, pos + 2
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
    return utf16_at(data, pos)


def align(pos, to=4):
    return (pos + to - 1) & ~(to - 1)


MAX_EXE_BYTES = 64 * 1024


def check_headers(image, fail):
    fail.check(image.machine == 0x14C, "machine is 0x%x, not i386 (0x14c)" % image.machine)
    fail.check(image.subsystem == 2, "subsystem is %d, not Windows GUI (2)" % image.subsystem)
    fail.check(image.characteristics & 0x0002, "the file is not marked executable")
    fail.check(not image.characteristics & 0x2000, "the file is marked as a DLL")
    section, flags = image.section_of(image.entry)
    fail.check(image.entry != 0 and flags & 0x20000000,
               "the entry point 0x%x does not lie in executable code (section %s)" % (image.entry, section))
    dlls = imported_dlls(image)
    extra = sorted({d.upper() for d in dlls} - ALLOWED_DLLS)
    fail.check(not extra, "imports from other DLLs than KERNEL32, USER32 and SHELL32: %s" % ", ".join(extra))
    missing = sorted(ALLOWED_DLLS - {d.upper() for d in dlls})
    fail.check(not missing, "does not import from %s" % ", ".join(missing))
    fail.check(image.directory(13)[0] == 0, "has delay-loaded imports (looked for beside the program too)")
    fail.check(image.directory(9)[0] == 0, "has a TLS directory (start-up callbacks without a runtime)")
    return dlls


def read_texts(path):
    """The string table's texts by id, as tools/gen_texts.py reads them."""
    strings, _ = gen_texts.read(path)
    return {int(name.split()[0]): text for name, text in strings}


def check_strings(found, texts_path, fail):
    expected = read_texts(texts_path)
    actual = {}
    for (rtype, name, lang), data in found.items():
        if rtype != RT_STRING:
            continue
        fail.check(lang == JAPANESE, "string block %d is in language 0x%04x" % (name, lang))
        pos = 0
        for i in range(16):
            length = struct.unpack_from("<H", data, pos)[0]
            text = data[pos + 2:pos + 2 + 2 * length].decode("utf-16-le")
            pos += 2 + 2 * length
            if length:
                actual[(name - 1) * 16 + i] = text
    for sid, text in sorted(expected.items()):
        got = actual.get(sid)
        fail.check(got == text, "string %d is %r, expected %r" % (sid, got, text))
        if got is not None:
            # The program loads them with LoadStringA: they must survive code page 932.
            try:
                got.encode("cp932")
            except UnicodeEncodeError:
                fail.check(False, "string %d has characters outside code page 932" % sid)
    extra = sorted(set(actual) - set(expected))
    fail.check(not extra, "unexpected strings: %s" % extra)
    return len(actual)


ICON_SIZES = (16, 24, 32, 48, 256)


def png_image(data):
    """(width, height, bit depth, colour type, pixel rows) of a PNG image, or None when it is none.
    The rows are the filtered scan lines, checked for their count and length only."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, header, idat = 8, None, b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack_from(">I", data, pos + 8 + length)[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            return None
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        return None
    width, height, depth, colour, _, _, interlace = header
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        return None
    stride = 1 + width * 4 if (depth, colour) == (8, 6) else None
    rows = [raw[i:i + stride] for i in range(0, len(raw), stride)] if stride and not interlace else []
    return width, height, depth, colour, rows


def check_icon(found, icon_path, fail):
    group = found.get((RT_GROUP_ICON, 107, JAPANESE))
    if not fail.check(group is not None, "no icon group 107 in language 0x0411"):
        return
    groups = [k for k in found if k[0] == RT_GROUP_ICON]
    fail.check(len(groups) == 1, "more than one icon group: %s" % groups)
    reserved, rtype, count = struct.unpack_from("<HHH", group, 0)
    fail.check(reserved == 0 and rtype == 1 and count == len(ICON_SIZES),
               "icon group 107 holds %d images, not %d" % (count, len(ICON_SIZES)))
    with open(icon_path, "rb") as f:
        ico = f.read()
    icons = [k for k in found if k[0] == RT_ICON]
    fail.check(len(icons) == len(ICON_SIZES), "%d icon images, expected %d" % (len(icons), len(ICON_SIZES)))
    for index, want in enumerate(ICON_SIZES[:count]):
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        where = "icon group 107, image %d (%d pixels)" % (index, want)
        side = 0 if want == 256 else want  # 256 is written as 0
        fail.check((width, height, colours, planes, bits) == (side, side, 0, 1, 32),
                   "%s: %dx%d, %d colours, %d planes, %d bits; expected true colour with alpha (32 bits)"
                   % (where, width, height, colours, planes, bits))
        fail.check(icon_id == index + 1, "%s is icon %d, not icon %d" % (where, icon_id, index + 1))
        image = found.get((RT_ICON, icon_id, JAPANESE))
        if not fail.check(image is not None, "%s: icon %d is missing" % (where, icon_id)):
            continue
        fail.check(len(image) == size, "%s: icon %d is %d bytes, the group says %d" % (where, icon_id, len(image), size))
        decoded = png_image(image)
        if not fail.check(decoded is not None, "%s: icon %d is no sound PNG image" % (where, icon_id)):
            continue
        pwidth, pheight, depth, colour, rows = decoded
        fail.check((pwidth, pheight, depth, colour) == (want, want, 8, 6),
                   "%s: the PNG is %dx%d, depth %d, colour type %d; expected %dx%d 8-bit RGBA"
                   % (where, pwidth, pheight, depth, colour, want, want))
        fail.check(len(rows) == want and all(len(r) == 1 + 4 * want for r in rows),
                   "%s: the PNG's pixel data does not hold %d rows of %d pixels" % (where, want, want))
        ico_size, ico_offset = struct.unpack_from("<II", ico, 6 + 16 * index + 8)
        fail.check(image == ico[ico_offset:ico_offset + ico_size], "%s differs from %s" % (where, icon_path))


MANIFEST_NS = {
    "asm1": "urn:schemas-microsoft-com:asm.v1",
    "asm2": "urn:schemas-microsoft-com:asm.v2",
    "asm3": "urn:schemas-microsoft-com:asm.v3",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
}


def check_manifest(found, manifest_path, fail):
    """The application manifest: resource 1 of type 24 in the neutral language, the bytes of
    res/cascato.manifest, declaring system DPI awareness, the common controls of version 6 and
    the rights of the caller."""
    manifests = [k for k in found if k[0] == RT_MANIFEST]
    fail.check(manifests == [(RT_MANIFEST, 1, 0)], "manifest resources %s, expected one: 1, language neutral" % manifests)
    data = found.get((RT_MANIFEST, 1, 0))
    if data is None:
        return
    with open(manifest_path, "rb") as f:
        fail.check(data == f.read(), "the manifest differs from %s" % manifest_path)
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        fail.check(False, "the manifest is no well-formed XML: %s" % error)
        return
    fail.check(root.tag == "{%s}assembly" % MANIFEST_NS["asm1"] and root.get("manifestVersion") == "1.0",
               "the manifest's root is %s, not an assembly of manifest version 1.0" % root.tag)
    aware = root.findall("asm3:application/asm3:windowsSettings/ws2005:dpiAware", MANIFEST_NS)
    fail.check([e.text.strip().lower() for e in aware] == ["true"],
               "the manifest declares dpiAware %s, expected true (system DPI aware)" % [e.text for e in aware])
    wanted = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
              "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}
    dependencies = [dict(e.attrib) for e in root.findall(
        "asm1:dependency/asm1:dependentAssembly/asm1:assemblyIdentity", MANIFEST_NS)]
    fail.check(dependencies == [wanted], "the manifest depends on %s, expected the common controls 6.0" % dependencies)
    levels = [e.get("level") for e in root.findall(
        "asm2:trustInfo/asm2:security/asm2:requestedPrivileges/asm2:requestedExecutionLevel", MANIFEST_NS)]
    fail.check(levels == ["asInvoker"], "the manifest asks for execution levels %s, expected asInvoker" % levels)


def check_dialog(found, fail):
    data = found.get((RT_DIALOG, 130, JAPANESE))
    if not fail.check(data is not None, "no dialog 130 in language 0x0411"):
        return
    fail.check(struct.unpack_from("<HH", data, 0) != (1, 0xFFFF), "dialog 130 is a DIALOGEX, not a DIALOG")
    style, exstyle, count, x, y, cx, cy = struct.unpack_from("<IIHhhhh", data, 0)
    fail.check(style == 0x80C809E1, "dialog style 0x%08X, expected 0x80C809E1" % style)
    fail.check(exstyle == 0, "dialog extended style 0x%08X, expected 0" % exstyle)
    fail.check((x, y, cx, cy) == (0, 0, 176, 47), "dialog at %s, expected (0, 0, 176, 47)" % ((x, y, cx, cy),))
    fail.check(count == len(DIALOG_CONTROLS), "dialog has %d controls, expected 3" % count)
    pos = 18
    menu, pos = sz_or_ord(data, pos)
    fail.check(menu is None, "dialog has a menu %r" % menu)
    klass, pos = sz_or_ord(data, pos)
    fail.check(klass is None, "dialog has its own class %r" % klass)
    title, pos = sz_or_ord(data, pos)
    fail.check(title is None, "dialog caption is %r, expected empty" % title)
    points = struct.unpack_from("<H", data, pos)[0]
    font_bytes_start = pos + 2
    font, pos = utf16_at(data, pos + 2)
    fail.check(points == 9, "dialog font is %d point, expected 9" % points)
    fail.check(data[font_bytes_start:pos] == (DIALOG_FONT + "\0").encode("utf-16-le"),
               "dialog font name is %r, expected %r" % (font, DIALOG_FONT))
    for index, want in enumerate(DIALOG_CONTROLS[:count]):
        pos = align(pos)
        cstyle, cexstyle, cx_, cy_, cw, ch, cid = struct.unpack_from("<IIhhhhH", data, pos)
        pos += 18
        cclass, pos = sz_or_ord(data, pos)
        ctext, pos = sz_or_ord(data, pos)
        extra = struct.unpack_from("<H", data, pos)[0]
        pos += 2 + extra
        wid, word, wname, wtext, wstyle, wx, wy, ww, wh = want
        where = "control %d (id %d)" % (index, wid)
        fail.check(cid == wid, "%s has id %d" % (where, cid))
        fail.check(cclass == word, "%s has class %r, expected %s (ordinal 0x%X)" % (where, cclass, wname, word))
        fail.check(cstyle == wstyle, "%s style 0x%08X, expected 0x%08X" % (where, cstyle, wstyle))
        fail.check(cexstyle == 0, "%s extended style 0x%08X" % (where, cexstyle))
        fail.check((cx_, cy_, cw, ch) == (wx, wy, ww, wh), "%s at %s" % (where, (cx_, cy_, cw, ch)))
        fail.check((ctext or "") == wtext and not isinstance(ctext, int), "%s text %r, expected %r" % (where, ctext, wtext))
        fail.check(extra == 0, "%s has %d bytes of creation data" % (where, extra))


def check_host_dialogs(found, script, fail):
    """The host build's dialog templates (tools/gen_dialogs.py over the resource script) are the
    executable's, byte for byte, and there are as many."""
    sys.path.insert(0, HERE)
    import gen_dialogs
    try:
        generated = gen_dialogs.dialog_templates(script)
    except gen_dialogs.ScriptError as error:
        fail.check(False, "tools/gen_dialogs.py cannot read %s: %s" % (script, error))
        return
    built = {name: data for (rtype, name, _), data in found.items() if rtype == RT_DIALOG}
    fail.check(sorted(generated) == sorted(built),
               "the host build has dialogs %s, the executable %s" % (sorted(generated), sorted(built)))
    for name in sorted(set(generated) & set(built)):
        mine, theirs = generated[name], built[name]
        first = next((i for i in range(min(len(mine), len(theirs))) if mine[i] != theirs[i]), min(len(mine), len(theirs)))
        fail.check(mine == theirs, "dialog %d: the host build's template (%d bytes) differs from the executable's "
                   "(%d bytes) from byte %d on" % (name, len(mine), len(theirs), first))


def version_nodes(data, pos, end):
    """The children of a version-block node: (key, value bytes, value type, children range)."""
    while pos < end:
        pos = align(pos)
        if pos >= end:
            return
        length, value_length, value_type = struct.unpack_from("<HHH", data, pos)
        if length == 0:
            return
        key, after_key = utf16_at(data, pos + 6)
        value_start = align(after_key)
        value_size = value_length * 2 if value_type == 1 else value_length
        yield key, data[value_start:value_start + value_size], value_type, (align(value_start + value_size), pos + length)
        pos += length


def check_version(found, fail):
    data = found.get((RT_VERSION, 1, JAPANESE))
    if not fail.check(data is not None, "no version block 1 in language 0x0411"):
        return {}
    length, value_length, _ = struct.unpack_from("<HHH", data, 0)
    key, after = utf16_at(data, 6)
    fail.check(key == "VS_VERSION_INFO", "version block key %r" % key)
    fixed_at = align(after)
    fields = struct.unpack_from("<13I", data, fixed_at)
    (signature, _, file_ms, file_ls, product_ms, product_ls, mask, flags, os_, ftype, subtype, _, _) = fields
    fail.check(value_length == 52 and signature == 0xFEEF04BD, "no fixed file information")
    fail.check((file_ms, file_ls) == (0x00020002, 0x00060002), "file version 0x%08X%08X" % (file_ms, file_ls))
    fail.check((product_ms, product_ls) == (0x00020002, 0x00060002), "product version 0x%08X%08X" % (product_ms, product_ls))
    fail.check(flags == 0x28 and mask & 0x28 == 0x28, "file flags 0x%x (mask 0x%x), expected 0x28" % (flags, mask))
    fail.check(os_ == 0x40004, "file OS 0x%x, expected 0x40004" % os_)
    fail.check(ftype == 1 and subtype == 0, "file type %d/%d, expected an application" % (ftype, subtype))
    strings, tables, translations = {}, [], []
    for key, _, _, (start, end) in version_nodes(data, align(fixed_at + value_length), length):
        if key == "StringFileInfo":
            for table, _, _, (tstart, tend) in version_nodes(data, start, end):
                tables.append(table)
                for name, value, vtype, _ in version_nodes(data, tstart, tend):
                    strings[name] = value.decode("utf-16-le").rstrip("\0") if vtype == 1 else value
        elif key == "VarFileInfo":
            for name, value, _, _ in version_nodes(data, start, end):
                if name == "Translation":
                    translations += [struct.unpack_from("<HH", value, i) for i in range(0, len(value), 4)]
    fail.check(tables == ["041104b0"], "string tables %s, expected ['041104b0']" % tables)
    fail.check(translations == [(0x0411, 0x04B0)], "translations %s, expected Japanese, Unicode" % translations)
    for name, want in VERSION_STRINGS.items():
        fail.check(strings.get(name) == want, "version string %s is %r, expected %r" % (name, strings.get(name), want))
    for name in NAMED_ENTRIES:
        text = strings.get(name, "")
        fail.check("Cascato" in text and "the Cascato developers" in text,
                   "version string %s (%r) does not name the program and its maker" % (name, text))
    return strings


START_UP_SECTIONS = (".ctors", ".dtors", ".init_array", ".fini_array", ".tls", ".CRT")


def check_objects(list_path, objdump, fail):
    with open(list_path) as f:
        objects = [line.strip() for line in f if line.strip()]
    fail.check(objects, "the object list %s is empty" % list_path)
    for obj in objects:
        out = subprocess.run([objdump, "-h", obj], capture_output=True, text=True)
        if not fail.check(out.returncode == 0, "%s cannot read %s: %s" % (objdump, obj, out.stderr.strip())):
            continue
        for line in out.stdout.splitlines():
            fields = line.split()
            if len(fields) > 1 and fields[0].isdigit():
                name = fields[1]
                fail.check(not name.startswith(START_UP_SECTIONS),
                           "%s has a section %s: code that needs a start-up routine" % (os.path.basename(obj), name))
    return len(objects)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--texts", default=os.path.join(ROOT, "res", "texts.txt"))
    parser.add_argument("--icon", default=os.path.join(ROOT, "res", "cascato.ico"))
    parser.add_argument("--manifest", default=os.path.join(ROOT, "res", "cascato.manifest"))
    parser.add_argument("--script", default=os.path.join(ROOT, "res", "cascato.rc"))
    parser.add_argument("--objects", help="a file naming the program's objects, one a line")
    parser.add_argument("--objdump", default="i686-w64-mingw32-objdump")
    args = parser.parse_args()
    object_count = 0
    with open(args.exe, "rb") as f:
        data = f.read()
    fail = Failures()
    fail.check(len(data) <= MAX_EXE_BYTES, "is %d bytes, more than %d" % (len(data), MAX_EXE_BYTES))
    try:
        image = Image(data)
        dlls = check_headers(image, fail)
        found = resources(image)
        kinds = sorted({k[0] for k in found})
        fail.check(set(kinds) <= {RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST},
                   "unexpected resource types %s" % kinds)
        string_count = check_strings(found, args.texts, fail)
        check_icon(found, args.icon, fail)
        check_manifest(found, args.manifest, fail)
        check_dialog(found, fail)
        check_host_dialogs(found, args.script, fail)
        check_version(found, fail)
        if args.objects:
            object_count = check_objects(args.objects, args.objdump, fail)
    except (OSError, ValueError, struct.error, IndexError) as error:
        fail.check(False, "cannot read %s: %s" % (args.exe, error))
    if fail.items:
        for item in fail.items:
            print("check-resources: %s: %s" % (args.exe, item), file=sys.stderr)
        return 1
    print("check-resources: %s: %d bytes, i386 GUI, imports %s; %d strings, icon 107 (5 sizes), dialog 130, version 2.2.6.2, manifest%s: all good"
          % (args.exe, len(data), ", ".join(dlls), string_count,
             "; %d objects without start-up code" % object_count if args.objects else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
