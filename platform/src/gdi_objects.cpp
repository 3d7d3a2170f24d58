// GDI objects: the stock objects, pens, brushes, bitmaps and palettes,
// selecting them into DCs and deleting them.
#include <cstring>
#include <utility>

#include "gdi.h"

namespace win::detail {

// ---------------------------------------------------------------- stock objects
static HGDIOBJ make_stock(Obj *o) {
    // The mark makes DeleteObject refuse the object, and SetPaletteEntries refuse to change a
    // stock palette.
    o->stock = true;
    return alloc_handle(o);
}

// Fills the table that GetStockObject indexes with the same constants. Each entry is an ordinary
// object with its own handle, so the selecting and reading functions need no special case for it.
void gdi_init() {
    auto brush = [](COLORREF c, UINT style = BS_SOLID) {
        auto *b = new Brush();
        b->color = c;
        b->style = style;
        return make_stock(b);
    };
    auto pen = [](COLORREF c, UINT style = PS_SOLID) {
        auto *p = new Pen();
        p->color = c;
        p->style = style;
        return make_stock(p);
    };
    auto font = [](const char *face, BYTE pitch, int16_t weight = FW_NORMAL) {
        auto *f = new Font();
        // At most LF_FACESIZE - 1 characters are copied, so the last byte of the field is not
        // written here.
        strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
        f->lf.lfWeight = weight;
        f->lf.lfPitchAndFamily = pitch;
        return make_stock(f);
    };
    g_gdi.stock[WHITE_BRUSH] = brush(RGB(255, 255, 255));
    g_gdi.stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
    g_gdi.stock[GRAY_BRUSH] = brush(RGB(128, 128, 128));
    g_gdi.stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
    g_gdi.stock[BLACK_BRUSH] = brush(RGB(0, 0, 0));
    g_gdi.stock[NULL_BRUSH] = brush(0, BS_NULL);
    g_gdi.stock[WHITE_PEN] = pen(RGB(255, 255, 255));
    g_gdi.stock[BLACK_PEN] = pen(RGB(0, 0, 0));
    g_gdi.stock[NULL_PEN] = pen(0, PS_NULL);
    g_gdi.stock[OEM_FIXED_FONT] = font("Terminal", FIXED_PITCH | FF_MODERN);
    g_gdi.stock[ANSI_FIXED_FONT] = font("Courier", FIXED_PITCH | FF_MODERN);
    g_gdi.stock[ANSI_VAR_FONT] = font("Helv", VARIABLE_PITCH | FF_SWISS);
    g_gdi.stock[SYSTEM_FONT] = font("System", VARIABLE_PITCH | FF_SWISS, FW_BOLD);
    g_gdi.stock[DEVICE_DEFAULT_FONT] = font("System", VARIABLE_PITCH | FF_SWISS, FW_BOLD);
    g_gdi.stock[SYSTEM_FIXED_FONT] = font("FixedSys", FIXED_PITCH | FF_MODERN);
    {
        auto *p = new Palette();
        static const BYTE sys[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                        {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (auto &e : sys) p->entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
        g_gdi.stock[DEFAULT_PALETTE] = make_stock(p);
    }
    auto *bm = new Bitmap();
    // This one white pixel stands for "no bitmap selected": a memory DC keeps 0 in s.bitmap, and
    // SelectObject hands this handle out in its place.
    bm->w = bm->h = 1;
    bm->bits_pixel = 1;
    bm->px.assign(1, 0xFFFFFF);
    g_gdi.default_bitmap = HBITMAP(make_stock(bm));
}

Font *stock_system_font() { return get<Font>(g_gdi.stock[SYSTEM_FONT]); }

void gdi_shutdown() {
    // The loop runs over a copy, so it does not depend on what DeleteDC does to g_gdi.dcs. DCs go
    // first because they hold handles of the objects freed below.
    std::vector<HDC> dcs = g_gdi.dcs;
    for (HDC d : dcs)
        if (DC *dc = get<DC>(d)) {
            dc->own = false;
            DeleteDC(d);
        }
    g_gdi.dcs.clear();
    for (int k : {int(Kind::pen), int(Kind::brush), int(Kind::font), int(Kind::bitmap), int(Kind::region),
                  int(Kind::palette)}) {
        // The handles are gathered first and freed afterwards, so the table is not changed while
        // it is being walked. free_handle is called directly because DeleteObject would refuse
        // stock objects.
        std::vector<HANDLE> hs;
        for_each_handle(
            Kind(k), [](HANDLE h, void *v) { static_cast<std::vector<HANDLE> *>(v)->push_back(h); }, &hs);
        for (HANDLE h : hs) free_handle(h);
    }
    // With the slots cleared, no handle of a freed object stays in the table.
    for (auto &s : g_gdi.stock) s = 0;
    g_gdi.default_bitmap = 0;
    fonts_shutdown();
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- objects
HGDIOBJ GetStockObject(int16_t i) {
    ensure_started();
    if (i < 0 || i > SYSTEM_FIXED_FONT) return 0;
    return g_gdi.stock[i];
}

// The kind of h decides which slot of the DC changes, and the handle that was there is returned so
// the caller can put it back. A region returns SelectClipRgn's result instead of an old handle.
// Palettes fall to the default case and return 0; SelectPalette is their way in.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    DC *dc = get<DC>(hdc);
    Obj *o = lookup_any(h);
    if (!dc || !o) return 0;
    HGDIOBJ old = 0;
    switch (o->kind) {
    case Kind::pen:
        old = dc->s.pen;
        dc->s.pen = h;
        break;
    case Kind::brush:
        old = dc->s.brush;
        dc->s.brush = h;
        break;
    case Kind::font:
        old = dc->s.font;
        dc->s.font = h;
        break;
    case Kind::bitmap: {
        if (dc->type != DC::memory) return 0;
        Bitmap *b = static_cast<Bitmap *>(o);
        // A bitmap can be in one DC at a time, and selected_in names that DC. Selecting it again
        // into the same DC is allowed.
        if (b->selected_in && b->selected_in != hdc) return 0;
        // The default bitmap is shared between DCs, so it is stored as 0 and gets no selected_in
        // mark. With a mark, the second DC to select it would be turned away above.
        if (h == g_gdi.default_bitmap) {
            if (Bitmap *ob = get<Bitmap>(dc->s.bitmap)) ob->selected_in = 0;
            old = dc->s.bitmap ? dc->s.bitmap : g_gdi.default_bitmap;
            dc->s.bitmap = 0;
            break;
        }
        old = dc->s.bitmap ? dc->s.bitmap : g_gdi.default_bitmap;
        // The old bitmap's mark must go before the new one is set. When h is already selected both
        // are the same object, and the other order would leave it unmarked while in use.
        if (Bitmap *ob = get<Bitmap>(dc->s.bitmap)) ob->selected_in = 0;
        dc->s.bitmap = h;
        b->selected_in = hdc;
        dc_changed(dc);
        break;
    }
    case Kind::region: return HGDIOBJ(SelectClipRgn(hdc, h));
    default: return 0;
    }
    return old;
}

// Refuses stock objects, handles of other kinds such as DCs, and anything still selected, so a DC
// is not left holding a freed handle. The caller must select something else first.
BOOL DeleteObject(HGDIOBJ h) {
    Obj *o = lookup_any(h);
    if (!o || o->stock) return FALSE;
    switch (o->kind) {
    case Kind::pen:
    case Kind::brush:
    case Kind::font:
    case Kind::bitmap:
    case Kind::region:
    case Kind::palette: break;
    default: return FALSE;
    }
    if (o->kind == Kind::bitmap && static_cast<Bitmap *>(o)->selected_in) return FALSE;
    if (is_selected(h)) return FALSE;
    free_handle(h);
    return TRUE;
}

// Nothing is reset here; the answer only tells whether the handle exists.
BOOL UnrealizeObject(HGDIOBJ h) { return lookup_any(h) ? TRUE : FALSE; }

// GetObject's answer from an object's record: its size when out is null,
// else the first size bytes of it (at most all of it) copied to out.
static int16_t object_record(void *out, int16_t size, const void *rec, size_t len) {
    if (!out) return int16_t(len);
    int16_t n = std::min<int16_t>(size, int16_t(len));
    // A negative size makes n negative. Without the lower bound of 0 it would turn into a huge
    // size_t and memcpy would run far past the record.
    memcpy(out, rec, size_t(std::max<int16_t>(n, 0)));
    return n;
}

// Pens, brushes and bitmaps have their record built here from the object's fields, while a font
// already keeps its LOGFONT. A null out asks for the size of the record.
int16_t GetObject(HGDIOBJ h, int16_t size, void *out) {
    Obj *o = lookup_any(h);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::pen: {
        Pen *p = static_cast<Pen *>(o);
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        return object_record(out, size, &lp, sizeof lp);
    }
    case Kind::brush: {
        Brush *b = static_cast<Brush *>(o);
        LOGBRUSH lb{b->style, b->color, b->hatch};
        return object_record(out, size, &lb, sizeof lb);
    }
    case Kind::font: {
        Font *f = static_cast<Font *>(o);
        return object_record(out, size, &f->lf, sizeof f->lf);
    }
    case Kind::bitmap: {
        Bitmap *b = static_cast<Bitmap *>(o);
        // Any depth other than 1 is reported as 32 bpp with four bytes a pixel, which is how
        // GetBitmapBits delivers it. The pixel pointer is given as null.
        BITMAP bm{0, int16_t(b->w), int16_t(b->h), int16_t(b->w * 4), 1, 32, nullptr};
        if (b->bits_pixel == 1) {
            bm.bmBitsPixel = 1;
            // Rows of 1 bpp are padded to 16 bits: a width of 17 gives (17 + 15) / 16 = 2 words,
            // so 4 bytes.
            bm.bmWidthBytes = int16_t(((b->w + 15) / 16) * 2);
        }
        return object_record(out, size, &bm, sizeof bm);
    }
    case Kind::palette: {
        Palette *p = static_cast<Palette *>(o);
        // A palette's record is its entry count in one WORD. The return value is 2 even when
        // nothing is written.
        if (!out || size < 2) return 2;
        WORD n = WORD(p->entries.size());
        memcpy(out, &n, 2);
        return 2;
    }
    default: return 0;
    }
}

HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
    ensure_started();
    if (style < 0 || style > PS_INSIDEFRAME) return 0;
    auto *p = new Pen();
    p->style = UINT(style);
    // Widths of 0 and below become 1, so the drawing code gets a pen at least one pixel wide from
    // here.
    p->width = width < 1 ? 1 : width;
    p->color = color;
    return alloc_handle(p);
}
HPEN CreatePenIndirect(const LOGPEN *lp) {
    if (!lp) return 0;
    return CreatePen(int16_t(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    ensure_started();
    auto *b = new Brush();
    b->color = color;
    return alloc_handle(b);
}

HBRUSH CreateHatchBrush(int16_t hatch, COLORREF color) {
    ensure_started();
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
    auto *b = new Brush();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = hatch;
    // brush_fill passes the brush on to the fill loops only when this is set; otherwise the hatch
    // would come out as a solid colour.
    b->patterned = true;
    // Bit y * 8 + x stands for pixel (x, y) of the 8x8 cell, the index fill_one and pattern_at
    // use. HS_HORIZONTAL sets bits 56 to 63, the bottom row; HS_VERTICAL sets 7, 15 and so on to
    // 63.
    uint64_t m = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (hatch) {
            case HS_HORIZONTAL: on = y == 7; break;
            case HS_VERTICAL: on = x == 7; break;
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x == 7 - y; break;
            case HS_CROSS: on = x == 7 || y == 7; break;
            case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
            }
            if (on) m |= 1ull << (y * 8 + x);
        }
    b->fgmask = m;
    return alloc_handle(b);
}

HBRUSH CreatePatternBrush(HBITMAP hb) {
    ensure_started();
    Bitmap *bm = get<Bitmap>(hb);
    if (!bm || bm->w < 1 || bm->h < 1) return 0;
    auto *b = new Brush();
    b->style = BS_PATTERN;
    b->patterned = true;
    // The pixels are copied, so the brush does not need the bitmap afterwards. A larger bitmap
    // gives its top left 8x8 pixels and a smaller one repeats: with a width of 3 the columns come
    // from 0, 1, 2, 0, 1, 2, 0, 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b->pat[y * 8 + x] = bm->px[size_t((y % bm->h) * bm->w + (x % bm->w))];
    return alloc_handle(b);
}

// Solid, hatched and null brushes can be made this way. Other styles, BS_PATTERN among them,
// return 0.
HBRUSH CreateBrushIndirect(const LOGBRUSH *lb) {
    if (!lb) return 0;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(lb->lbHatch, lb->lbColor);
    case BS_NULL: {
        ensure_started();
        auto *b = new Brush();
        b->style = BS_NULL;
        return alloc_handle(b);
    }
    default: return 0;
    }
}

// Bitmaps up to 16 M pixels; larger requests fail as out of memory.
static bool bitmap_size_ok(int16_t w, int16_t h) { return w > 0 && h > 0 && int64_t(w) * h <= (int64_t(1) << 24); }

HBITMAP CreateBitmap(int16_t w, int16_t h, UINT planes, UINT bpp, const void *bits) {
    ensure_started();
    if (!bitmap_size_ok(w, h) || planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return 0;
    auto *b = new Bitmap();
    b->w = w;
    b->h = h;
    // The depth is kept for GetObject and the bit transfers. The pixels themselves take 32 bits
    // whatever it says.
    b->bits_pixel = BYTE(bpp);
    b->px.assign(size_t(w) * size_t(h), 0);
    HBITMAP hb = alloc_handle(b);
    // The largest possible count makes SetBitmapBits cut the transfer to the size of the whole
    // bitmap.
    if (hb && bits) SetBitmapBits(hb, 0xFFFFFFFFu, bits);
    return hb;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int16_t w, int16_t h) {
    ensure_started();
    // The DC is checked but nothing is taken from it, as the new bitmap has the same pixel format
    // for any DC.
    if (!get<DC>(hdc)) return 0;
    if (!bitmap_size_ok(w, h)) return 0;
    // Every bitmap holds 32-bit pixels, also one made for a memory DC that
    // still has its 1x1 default bitmap.
    auto *b = new Bitmap();
    b->w = w;
    b->h = h;
    b->px.assign(size_t(w) * size_t(h), 0);
    return alloc_handle(b);
}

// Bits as the original lays them out for 1 bpp (rows padded to 16 bits,
// 1 = white) and 32 bpp (0x00RRGGBB per pixel); other depths as 32 bpp.
LONG GetBitmapBits(HBITMAP hb, LONG count, void *out) {
    Bitmap *b = get<Bitmap>(hb);
    if (!b || !out || count <= 0) return 0;
    auto *o = static_cast<uint8_t *>(out);
    if (b->bits_pixel == 1) {
        int32_t stride = ((b->w + 15) / 16) * 2;
        LONG total = std::min<LONG>(count, stride * b->h);
        // The loop only sets bits, so the zeros for black pixels and for the row padding have to
        // be there beforehand.
        memset(o, 0, size_t(total));
        for (int32_t y = 0; y < b->h; ++y)
            for (int32_t x = 0; x < b->w; ++x) {
                LONG i = y * stride + x / 8;
                // Byte indexes only grow as the loops advance, so the first one past the end
                // finishes the copy.
                if (i >= total) return total;
                // The leftmost pixel is the highest bit: x = 10 goes to byte 1 with mask 0x20. Any
                // pixel that is not black counts as 1.
                if (b->px[size_t(y * b->w + x)] != 0) o[i] = uint8_t(o[i] | (0x80 >> (x & 7)));
            }
        return total;
    }
    LONG total = std::min<LONG>(count, LONG(b->px.size() * 4));
    memcpy(o, b->px.data(), size_t(total));
    return total;
}

// Takes the layout that GetBitmapBits writes. A short count changes the leading part and leaves
// the later pixels as they were; the result is the number of bytes used.
LONG SetBitmapBits(HBITMAP hb, DWORD count, const void *in) {
    Bitmap *b = get<Bitmap>(hb);
    if (!b || !in) return 0;
    auto *p = static_cast<const uint8_t *>(in);
    if (b->bits_pixel == 1) {
        int32_t stride = ((b->w + 15) / 16) * 2;
        DWORD total = std::min<DWORD>(count, DWORD(stride * b->h));
        for (int32_t y = 0; y < b->h; ++y)
            for (int32_t x = 0; x < b->w; ++x) {
                DWORD i = DWORD(y * stride + x / 8);
                if (i >= total) return LONG(total);
                b->px[size_t(y * b->w + x)] = (p[i] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
            }
        return LONG(total);
    }
    DWORD total = std::min<DWORD>(count, DWORD(b->px.size() * 4));
    memcpy(b->px.data(), p, total);
    // The caller's fourth byte may hold anything. Clearing it keeps the pixels in the form
    // 0x00RRGGBB.
    for (uint32_t &v : b->px) v &= 0xFFFFFF;
    return LONG(total);
}

// ---------------------------------------------------------------- palettes
HPALETTE CreatePalette(const LOGPALETTE *lp) {
    ensure_started();
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024) return 0;
    auto *p = new Palette();
    // palPalEntry must really hold palNumEntries entries. They are copied, so lp can go away after
    // the call.
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return alloc_handle(p);
}
// The last argument has no effect. The previous palette is returned, and a bad DC or palette
// changes nothing.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
    DC *dc = get<DC>(hdc);
    if (!dc || !get<Palette>(pal)) return 0;
    HPALETTE old = dc->s.pal;
    dc->s.pal = pal;
    return old;
}
UINT RealizePalette(HDC hdc) {
    DC *dc = get<DC>(hdc);
    if (!dc) return UINT(0xFFFF);
    return 0;  // true colour: no system palette entries change
}
int16_t UpdateColors(HDC hdc) { return get<DC>(hdc) ? 1 : 0; }
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY *out) {
    Palette *p = get<Palette>(pal);
    if (!p) return 0;
    // A null out asks for the size of the whole palette, whatever start and count say.
    if (!out) return UINT(p->entries.size());
    UINT n = 0;
    // Stops at the end of the palette or after count entries. A start past the end copies nothing
    // and returns 0.
    for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n) out[n] = p->entries[i];
    return n;
}
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in) {
    Palette *p = get<Palette>(pal);
    if (!p || !in || p->stock) return 0;
    UINT n = 0;
    for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n) p->entries[i] = in[n];
    return n;
}
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
    Palette *p = get<Palette>(pal);
    if (!p || p->entries.empty()) return 0;
    UINT best = 0;
    int32_t bd = INT32_MAX;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY &e = p->entries[i];
        // Squared distance in red, green and blue. The largest sum, 3 * 255 * 255 = 195075, fits
        // easily.
        int32_t dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
        int32_t d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie. In the default palette, colour
        // (130, 0, 0) is 4 away from entry 1, (128, 0, 0), and that entry is returned.
        if (d < bd) {
            bd = d;
            best = i;
        }
    }
    return best;
}

}  // namespace win
