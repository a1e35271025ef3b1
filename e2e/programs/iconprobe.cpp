// Reads the icon of an executable the way the system does, from outside it (a console tool):
//   iconprobe <exe> <group> <size>...
// For each size: the image the icon group picks for it (LookupIconIdFromDirectoryEx), that image
// made into an icon (CreateIconFromResourceEx, which must decode a PNG image), its bitmap's size,
// and the icon drawn over a background colour no icon pixel has: how many pixels it covered and
// how many of them are the blue of a highlighted menu item (0, 103, 192, give or take a little).
//   icon size=<n> id=<id> created=<0|1> width=<w> height=<h> drawn=<pixels> blue=<pixels>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

static const COLORREF kBackground = RGB(255, 0, 255);

static bool NearBlue(DWORD pixel) {  // a 32-bit DIB pixel: 0x00RRGGBB
    int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r < 24 && g > 88 && g < 118 && b > 176 && b < 208;
}

static void Probe(HMODULE module, BYTE* group, int size) {
    int id = LookupIconIdFromDirectoryEx(group, TRUE, size, size, LR_DEFAULTCOLOR);
    HRSRC found = id ? FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3)) : NULL;
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    BYTE* bits = loaded ? (BYTE*)LockResource(loaded) : NULL;
    HICON icon = bits ? CreateIconFromResourceEx(bits, SizeofResource(module, found), TRUE, 0x00030000, 0, 0,
                                                 LR_DEFAULTCOLOR)
                      : NULL;
    long width = 0, height = 0, drawn = 0, blue = 0;
    if (icon) {
        ICONINFO info;
        if (GetIconInfo(icon, &info)) {
            BITMAP bm;
            HBITMAP shown = info.hbmColor ? info.hbmColor : info.hbmMask;
            if (GetObjectA(shown, sizeof bm, &bm)) {
                width = bm.bmWidth;
                height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            }
            if (info.hbmColor) {
                DeleteObject(info.hbmColor);
            }
            if (info.hbmMask) {
                DeleteObject(info.hbmMask);
            }
        }
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = size;
        bi.bmiHeader.biHeight = -size;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pixels = NULL;
        HDC dc = CreateCompatibleDC(NULL);
        HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &pixels, NULL, 0);
        if (dc && dib && pixels) {
            HGDIOBJ old = SelectObject(dc, dib);
            HBRUSH brush = CreateSolidBrush(kBackground);
            RECT all = {0, 0, size, size};
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            DrawIconEx(dc, 0, 0, icon, size, size, 0, NULL, DI_NORMAL);
            GdiFlush();
            DWORD* p = (DWORD*)pixels;
            for (int i = 0; i < size * size; ++i) {
                if ((p[i] & 0xFFFFFF) != 0xFF00FF) {
                    ++drawn;
                }
                if (NearBlue(p[i])) {
                    ++blue;
                }
            }
            SelectObject(dc, old);
        }
        if (dib) {
            DeleteObject(dib);
        }
        if (dc) {
            DeleteDC(dc);
        }
        DestroyIcon(icon);
    }
    printf("icon size=%d id=%d created=%d width=%ld height=%ld drawn=%ld blue=%ld\n", size, id, icon ? 1 : 0, width,
           height, drawn, blue);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: iconprobe <exe> <group> <size>...\n");
        return 2;
    }
    HMODULE module = LoadLibraryExA(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        printf("error cannot load %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(atoi(argv[2])), MAKEINTRESOURCEA(14));
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    BYTE* group = loaded ? (BYTE*)LockResource(loaded) : NULL;
    if (!group) {
        printf("error no icon group %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        Probe(module, group, atoi(argv[i]));
    }
    return 0;
}
