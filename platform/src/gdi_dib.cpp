// Device-independent bitmaps: reading a packed DIB (checked against the
// block it lies in), drawing it onto a DC and making bitmaps of it.
#include <cstring>

#include "gdi.h"
#include "wm.h"

namespace win::detail {

namespace {
// The result is 0x00RRGGBB, the layout the bitmap and surface pixels use, with the quad's reserved
// byte dropped. Red 255, green 128, blue 0 gives 0xFF8000.
uint32_t quad_px(const RGBQUAD &q) { return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue; }
}  // namespace

// lines is how many rows bits must hold, and a negative count means the whole image. A refused DIB
// may leave d partly filled, so callers must drop it when this returns false.
bool dib_read(DC *dc, const BITMAPINFO *bmi, const void *bits, UINT usage, int64_t lines, DibInfo &d) {
    if (!bmi || usage > DIB_PAL_COLORS) return false;
    size_t room = memory_extent(bmi);
    if (room < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
    // A negative height would mean rows stored top first. It is refused, and so the other
    // functions can count rows from the bottom.
    if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight <= 0 || h.biHeight > kMaxDibSide) return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
    uint32_t maxColors = bpp == 24 ? 256 : (1u << bpp);
    if (h.biClrUsed > maxColors) return false;
    // A biClrUsed of 0 means a full table, 16 entries at 4 bpp. At 24 bpp a table may still be
    // present; it counts towards the size but is not loaded, since those pixels carry their own
    // colour.
    uint32_t ncolors = h.biClrUsed ? h.biClrUsed : (bpp == 24 ? 0 : maxColors);
    // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of quads, so 16 colours
    // take 32 bytes rather than 64.
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    size_t tableBytes = size_t(ncolors) * entry;
    if (room != SIZE_MAX && h.biSize + tableBytes > room) return false;
    d.w = h.biWidth;
    d.h = h.biHeight;
    d.bpp = bpp;
    // Rows are padded to 32 bits. Five pixels at 24 bpp are 120 bits, (120 + 31) / 32 = 4 words,
    // so 16 bytes.
    d.stride = size_t(((int64_t(d.w) * bpp + 31) / 32) * 4);
    // a header that claims less image than its rows take lies about its size
    if (h.biSizeImage && uint64_t(h.biSizeImage) < uint64_t(d.stride) * uint64_t(d.h)) return false;
    if (lines < 0) lines = d.h;
    if (!bits && lines > 0) return false;
    size_t need = size_t(uint64_t(d.stride) * uint64_t(lines));
    if (lines > 0 && memory_extent(bits) < need) return false;
    d.bits = static_cast<const uint8_t *>(bits);
    d.npal = int32_t(bpp == 24 ? 0 : ncolors);
    // The table starts right behind the header. Its entries are copied out with memcpy, which
    // needs no alignment.
    const uint8_t *table = reinterpret_cast<const uint8_t *>(bmi) + h.biSize;
    for (int32_t i = 0; i < d.npal; ++i) {
        if (usage == DIB_PAL_COLORS) {
            WORD idx;
            memcpy(&idx, table + size_t(i) * 2, 2);
            d.pal[i] = resolve_color(dc, PALETTEINDEX(idx));
        } else {
            RGBQUAD q;
            memcpy(&q, table + size_t(i) * 4, 4);
            d.pal[i] = quad_px(q);
        }
    }
    return true;
}

// x must lie in 0 to d.w - 1. It is not checked here, so the callers limit their columns first.
uint32_t dib_pixel(const DibInfo &d, const uint8_t *line, int32_t x) {
    uint32_t idx;
    switch (d.bpp) {
    case 24: {
        const uint8_t *p = line + size_t(x) * 3;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    case 8: idx = line[x]; break;
    // The high half of a byte is the left pixel: x = 4 reads the upper four bits of byte 2, x = 5
    // the lower four.
    case 4: idx = (line[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F; break;
    default: idx = (line[x >> 3] >> (7 - (x & 7))) & 1; break;
    }
    // an index past the colour table draws black, as nothing better exists
    return int32_t(idx) < d.npal ? d.pal[idx] : 0;
}

// The DIB's rows converted into 32-bit pixels, top row first.
static void dib_pixels(const DibInfo &d, std::vector<uint32_t> &px) {
    px.assign(size_t(d.w) * size_t(d.h), 0);
    for (int32_t r = 0; r < d.h; ++r) {
        const uint8_t *line = d.bits + size_t(r) * d.stride;
        // Stored row 0 is the bottom one. In a DIB of 3 rows it lands in row 2 of px.
        uint32_t *out = &px[size_t(d.h - 1 - r) * size_t(d.w)];
        for (int32_t x = 0; x < d.w; ++x) out[x] = dib_pixel(d, line, x);
    }
}

HBITMAP bitmap_from_dib(const DibInfo &d) {
    auto *b = new Bitmap();
    b->w = d.w;
    b->h = d.h;
    if (d.bits)
        dib_pixels(d, b->px);
    else
        b->px.assign(size_t(d.w) * size_t(d.h), 0);
    return alloc_handle(b);
}

}  // namespace win::detail

namespace win {
using namespace detail;

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *info, UINT usage) {
    ensure_started();
    DC *dc = hdc ? get<DC>(hdc) : nullptr;
    if ((hdc && !dc) || !header || memory_extent(header) < sizeof(BITMAPINFOHEADER)) return 0;
    // the bitmap takes the size of the first header; without CBM_INIT it stays undrawn
    int32_t w = header->biWidth, h = header->biHeight;
    if (w <= 0 || w > kMaxDibSide || h <= 0 || h > kMaxDibSide) return 0;
    DibInfo d{};
    d.w = w;
    d.h = h;
    // d.bits is still null here, so bitmap_from_dib makes a bitmap of zero pixels in the size just
    // set.
    if (!(init & CBM_INIT)) return bitmap_from_dib(d);
    if (!info) info = reinterpret_cast<const BITMAPINFO *>(header);
    // This overwrites d.w and d.h with the second header's size, which is why w and h are kept
    // apart.
    if (!dib_read(dc, info, bits, usage, -1, d)) return 0;
    HBITMAP hb = bitmap_from_dib(d);
    Bitmap *b = get<Bitmap>(hb);
    if (b && (w != d.w || h != d.h)) {
        // the pixels of the second header, bottom rows lined up
        std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
        // For a 4x2 bitmap from a 3x3 DIB, rows 1 and 0 take the DIB's rows 2 and 1, and the
        // fourth column stays black.
        for (int32_t r = 0; r < std::min(h, d.h); ++r)
            memcpy(&px[size_t(h - 1 - r) * size_t(w)], &b->px[size_t(d.h - 1 - r) * size_t(d.w)],
                   size_t(std::min(w, d.w)) * 4);
        b->w = w;
        b->h = h;
        b->px = std::move(px);
    }
    return hb;
}

int16_t SetDIBitsToDevice(HDC hdc, int16_t x, int16_t y, int16_t cx, int16_t cy, int16_t xSrc, int16_t ySrc,
                          UINT startScan, UINT scans, const void *bits, const BITMAPINFO *info, UINT usage) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return 0;
    DibInfo d{};
    if (!dib_read(dc, info, bits, usage, int64_t(scans), d)) return 0;
    if (int64_t(startScan) >= d.h) return 0;
    // The result counts the scans that lie inside the DIB, whether or not the clip lets them show.
    if (cx <= 0 || cy <= 0) return int16_t(std::min<int64_t>(scans, d.h - startScan));
    R full{x + t.ox, y + t.oy, x + t.ox + cx, y + t.oy + cy};
    R box = full.inter(t.clip->box()).inter(R{0, 0, t.surf.w, t.surf.h});
    for (const R &c : t.clip->rects) {
        R i = c.inter(box);
        if (i.empty()) continue;
        if (t.surf.screen) mark_dirty(i);
        for (int32_t sy = i.t; sy < i.b; ++sy) {
            // destination row j shows the DIB's row ySrc + cy - 1 - j, counted from the bottom
            int64_t row = int64_t(ySrc) + cy - 1 - (sy - full.t);
            // With ySrc 0 and cy 10 the top destination row asks for DIB row 9. A band of 4 scans
            // from startScan 0 holds rows 0 to 3, so that destination row keeps its pixels.
            if (row < int64_t(startScan) || row >= int64_t(startScan) + int64_t(scans) || row >= d.h || row < 0)
                continue;
            // bits begins with row startScan, not with row 0 of the DIB.
            const uint8_t *line = d.bits + size_t(row - startScan) * d.stride;
            uint32_t *out = t.surf.px + size_t(sy) * size_t(t.surf.w);
            for (int32_t sx = i.l; sx < i.r; ++sx) {
                int32_t col = xSrc + (sx - full.l);
                if (col < 0 || col >= d.w) continue;
                out[sx] = dib_pixel(d, line, col);
            }
        }
    }
    return int16_t(std::min<int64_t>(scans, d.h - startScan));
}

int16_t SetDIBits(HDC hdc, HBITMAP hb, UINT startScan, UINT scans, const void *bits, const BITMAPINFO *info,
                  UINT usage) {
    DC *dc = hdc ? get<DC>(hdc) : nullptr;
    Bitmap *b = get<Bitmap>(hb);
    if ((hdc && !dc) || !b) return 0;
    DibInfo d{};
    if (!dib_read(dc, info, bits, usage, int64_t(scans), d)) return 0;
    int16_t done = 0;
    for (int64_t r = startScan; r < int64_t(startScan) + int64_t(scans) && r < d.h; ++r, ++done) {
        int64_t y = int64_t(b->h) - 1 - r;  // both count rows from the bottom
        // Rows above the bitmap's top are skipped but still counted in done.
        if (y < 0) continue;
        const uint8_t *line = d.bits + size_t(r - startScan) * d.stride;
        uint32_t *out = &b->px[size_t(y) * size_t(b->w)];
        for (int32_t x = 0; x < std::min<int32_t>(d.w, b->w); ++x) out[x] = dib_pixel(d, line, x);
    }
    return done;
}

}  // namespace win
