// Pictures: a bitmap resource of the program shown as a control or held as
// the image of a button, and the packed-DIB helpers they are drawn with.
// A Picture holds two resource names (normal, and the one shown while its
// Widget state is 2) and what was loaded for them: device bitmaps
// (LoadBitmap) or DIB resources, which are locked only while drawn and go
// to the screen with SetDIBitsToDevice under a palette made once from the
// colour table.  The painter that puts a Picture on the screen is JuxDraw's
// (jux_draw.cpp); pictures refuse to be cloned.
#include "jux_controls_internal.h"

#include "jux_draw.h"
#include "win/windows.h"

#include <cstring>

using namespace jux;

namespace {

constexpr Obj_typeval kPictureParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
// The compression of a 16- or 32-bit DIB whose colour table holds the
// red, green and blue masks.
constexpr uint32_t kBitFields = 3;

int16_t free_picture(void *data);

const ClassDef &picture_def() {
    static const ClassDef def = class_def<Jux_Picture>(free_picture, clone_refused<Jux_Picture>, kPictureParents);
    return def;
}

const win::BITMAPINFOHEADER *header(const void *dib) { return static_cast<const win::BITMAPINFOHEADER *>(dib); }

// What the picture holds for its names goes back: bitmaps are deleted, a
// DIB resource is freed once (the second name shares the first's handle
// when both are equal).
void release(Jux_Picture *p) {
    if (p->bitmap_kind) {
        if (p->pict1) win::DeleteObject(p->pict1);
        if (p->pict2) win::DeleteObject(p->pict2);
    } else {
        if (p->pict1) win::FreeResource(p->pict1);
        if (p->pict2 && p->pict2 != p->pict1) win::FreeResource(p->pict2);
    }
    p->pict1 = p->pict2 = 0;
}

int16_t free_picture(void *data) {
    JUX_NAMED("Picture");
    if (!free_once(data)) return 1;
    auto *p = static_cast<Jux_Picture *>(data);
    release(p);
    if (p->palette) win::DeleteObject(p->palette);
    p->palette = 0;
    return free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}

// A DIB resource of the instance: found and loaded, 0 when it is missing.
uint16_t load_dib(uint32_t name) {
    win::HRSRC res = win::FindResource(jux_instance, win::MAKEINTRESOURCE((uint16_t)name), win::RT_BITMAP);
    return res ? win::LoadResource(jux_instance, res) : 0;
}

}  // namespace

extern "C" Dat_hdl _N_Picture(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, uint32_t name1,
                              uint32_t name2, int16_t as_control, int16_t bitmap_kind, Jux_bounds b,
                              int16_t visible) {
    JUX_NAMED("_N_Picture");
    auto *p = construct<Jux_Picture>(picture_def(), hdl);
    if (!p) return 0;
    Dat_hdl window = window_of(container);
    if (!window) return 0;
    p->pict1 = p->pict2 = 0;
    p->pitch_x = p->pitch_y = 0;
    p->multi_word = 0;
    p->multi_rect = {};
    p->palette = 0;
    p->name1 = name1;
    p->name2 = name2;
    p->bitmap_kind = bitmap_kind;
    if (!call(JuxLoadPicture_(hdl, window, name1, name2, b))) return 0;
    int16_t enabled = symbol && *symbol ? 1 : 0;
    p->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, symbol ? symbol : "", "", container, look, hdl, 0, b.left, b.right, b.top, b.bottom, 0,
                         visible, enabled);
    });
    JUX_TRY(p->widget);
    p->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(p->owner);
    if (as_control) {
        if (!call(JuxAppF(container, hdl))) return 0;
    } else if (!call(JuxNewIn(window, hdl))) {
        return 0;
    }
    return hdl;
}
extern "C" int16_t _F_Picture(void *data) { return free_picture(data); }
extern "C" int16_t _C_Picture(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_Picture>(newhdl, oldhdl, data);
}

// Loads the two names of the picture (a missing resource leaves its
// picture 0); what it held before is released first, a DIB resource with
// FreeResource, a bitmap with DeleteObject.
extern "C" int16_t JuxLoadPicture_(Dat_hdl picture, Dat_hdl window, uint32_t name1, uint32_t name2, Jux_bounds) {
    JUX_NAMED("JuxLoadPicture_");
    auto *p = JUX_PTR_OF(Jux_Picture, picture);
    if (!p || !JUX_PTR_OF(Jux_Window, window)) {
        callerr();
        return 0;
    }
    release(p);
    p->name1 = name1;
    p->name2 = name2;
    if (p->bitmap_kind) {
        if (name1) p->pict1 = win::LoadBitmap(jux_instance, win::MAKEINTRESOURCE((uint16_t)name1));
        if (name2) p->pict2 = win::LoadBitmap(jux_instance, win::MAKEINTRESOURCE((uint16_t)name2));
        return 1;
    }
    if (name1) p->pict1 = load_dib(name1);
    if (name2) p->pict2 = name2 == name1 ? p->pict1 : load_dib(name2);
    return 1;
}

// ---------------------------------------------------------------------
// Packed DIBs.

extern "C" uint32_t jux_dib_num_colors_(const void *dib) {
    if (!dib) return 0;
    const win::BITMAPINFOHEADER *h = header(dib);
    if (h->biClrUsed) return h->biClrUsed;
    switch (h->biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// The masks of a 16- or 32-bit DIB are there only with BI_BITFIELDS; a
// count of colours beyond what 32 bits of size can hold gives 0 (no DIB
// has such a table).
extern "C" uint32_t jux_dib_palette_size_(const void *dib) {
    if (!dib) return 0;
    const win::BITMAPINFOHEADER *h = header(dib);
    if (h->biBitCount == 24) return 0;
    if ((h->biBitCount == 16 || h->biBitCount == 32) && h->biCompression == kBitFields) return 12;
    uint64_t n = (uint64_t)jux_dib_num_colors_(dib) * 4;
    return n > 0xFFFFFFFFu ? 0 : (uint32_t)n;
}

extern "C" void *jux_dib_bits_(void *dib) {
    if (!dib) return nullptr;
    return static_cast<char *>(dib) + header(dib)->biSize + jux_dib_palette_size_(dib);
}

// Rows of whole 32-bit words; a negative size, or one beyond 32 bits,
// gives 0.
extern "C" uint32_t jux_dib_image_size_(const void *dib) {
    if (!dib) return 0;
    const win::BITMAPINFOHEADER *h = header(dib);
    if (h->biWidth < 0 || h->biHeight < 0) return 0;
    uint64_t row = (((uint64_t)h->biWidth * h->biBitCount + 31) / 32) * 4;
    uint64_t n = row * (uint64_t)h->biHeight;
    return n > 0xFFFFFFFFu ? 0 : (uint32_t)n;
}

extern "C" uint32_t jux_dib_size_(void *dib) {
    if (!dib) return 0;
    auto *h = static_cast<win::BITMAPINFOHEADER *>(dib);
    if (h->biSizeImage == 0) h->biSizeImage = jux_dib_image_size_(dib);
    return h->biSize + jux_dib_palette_size_(dib) + h->biSizeImage;
}

extern "C" int16_t jux_dib_fits_(const void *dib, uint32_t size) {
    if (!dib || size < sizeof(win::BITMAPINFOHEADER)) return 0;
    const win::BITMAPINFOHEADER *h = header(dib);
    if (h->biSize < sizeof(win::BITMAPINFOHEADER) || h->biSize > size) return 0;
    if (h->biWidth <= 0 || h->biHeight <= 0 || h->biWidth > 0x7FFF || h->biHeight > 0x7FFF) return 0;
    switch (h->biBitCount) {
    case 1:
    case 4:
    case 8:
        if (jux_dib_num_colors_(dib) > (1u << h->biBitCount)) return 0;
        break;
    case 16:
    case 24:
    case 32: break;
    default: return 0;
    }
    uint64_t image = jux_dib_image_size_(dib);
    uint64_t total = (uint64_t)h->biSize + jux_dib_palette_size_(dib) + image;
    return image > 0 && total <= size ? 1 : 0;
}

extern "C" uint16_t jux_dib_make_palette_(const void *dib, uint8_t flags) {
    if (!dib) return 0;
    uint32_t n = jux_dib_num_colors_(dib);
    if (n > 256) n = 256;
    uint16_t block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, 4 * n + 8);
    if (!block) return 0;
    auto *lp = static_cast<win::LOGPALETTE *>(win::GlobalLock(block));
    uint16_t pal = 0;
    if (lp) {
        lp->palVersion = 0x300;
        lp->palNumEntries = (uint16_t)n;
        const auto *quads = reinterpret_cast<const win::RGBQUAD *>(static_cast<const char *>(dib) +
                                                                   header(dib)->biSize);
        win::PALETTEENTRY *e = lp->palPalEntry;  // n entries in the block
        for (uint32_t i = 0; i < n; ++i) e[i] = {quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue, flags};
        pal = win::CreatePalette(lp);
        win::GlobalUnlock(block);
    }
    win::GlobalFree(block);
    return pal;
}

extern "C" uint16_t jux_dib_to_bitmap_(uint16_t dc, uint16_t palette, const void *dib) {
    if (!dib) return 0;
    uint16_t old = 0;
    if (palette) {
        old = win::SelectPalette(dc, palette, win::FALSE);
        win::RealizePalette(dc);
    }
    auto *d = const_cast<void *>(dib);
    uint16_t bitmap = win::CreateDIBitmap(dc, header(dib), win::CBM_INIT, jux_dib_bits_(d),
                                          static_cast<const win::BITMAPINFO *>(dib), win::DIB_RGB_COLORS);
    if (palette && old) win::SelectPalette(dc, old, win::FALSE);
    return bitmap;
}

extern "C" void *jux_lock_resource_(uint16_t resource) { return win::LockResource(resource); }
extern "C" int16_t jux_unlock_global_(uint16_t handle) { return win::GlobalUnlock(handle) ? 1 : 0; }

// Draws one of the picture's DIBs at (x, y).  Without a palette of the
// window's own the picture's palette (made at its first drawing, deleted
// with the picture) is selected for the drawing and taken out again, so
// that no window keeps a palette the picture deletes.  A DIB that does
// not fit its resource is refused before anything reads it.
extern "C" int16_t jux_dib_draw_(Dat_hdl window, Dat_hdl picture, uint16_t resource, int16_t x, int16_t y) {
    JUX_NAMED("jux_dib_draw_");
    if (!JUX_PTR_OF(Jux_Window, window)) {
        callerr();
        return 0;
    }
    auto *p = JUX_PTR_OF(Jux_Picture, picture);
    if (!p) {
        callerr();
        return 0;
    }
    if (p->bitmap_kind || !resource || (resource != p->pict1 && resource != p->pict2)) return 1;
    void *dib = jux_lock_resource_(resource);
    if (!dib) return 1;
    if (!jux_dib_fits_(dib, win::GlobalSize(resource))) {
        jux_unlock_global_(resource);
        JUX_FAIL("the bitmap does not fit its resource!");
    }
    void *bits = jux_dib_bits_(dib);
    uint16_t own = 0;
    if (!call(JuxGetPalette_(window, &own))) {
        jux_unlock_global_(resource);
        return 0;
    }
    uint16_t palette = own;
    if (!own) {
        if (!p->palette) p->palette = jux_dib_make_palette_(dib, 4 /* PC_NOCOLLAPSE */);
        palette = p->palette;
    }
    uint16_t previous = 0;
    if (!call(JuxSelectPalette_(window, palette, 1, &previous))) {
        jux_unlock_global_(resource);
        return 0;
    }
    const win::BITMAPINFOHEADER *h = header(dib);
    win::SetDIBitsToDevice(jux_get_window_dc_(window, 0), x, y, (int16_t)h->biWidth, (int16_t)h->biHeight, 0, 0, 0,
                           (win::UINT)h->biHeight, bits, static_cast<const win::BITMAPINFO *>(dib),
                           win::DIB_RGB_COLORS);
    if (!own && palette && !call(JuxSelectPalette_(window, 0, 0, &previous))) {
        jux_unlock_global_(resource);
        return 0;
    }
    jux_unlock_global_(resource);
    return 1;
}
