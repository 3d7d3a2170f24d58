// What the GDI files share: the DC list, the stock objects and the DC
// lookups (gdi_dc.cpp, gdi_objects.cpp, gdi_raster.cpp, gdi_region.cpp).
#pragma once

#include "internal.h"

namespace win::detail {

struct GdiState {
    HGDIOBJ stock[17] = {};
    HBITMAP default_bitmap = 0;  // the 1x1 bitmap of a fresh memory DC
    std::vector<HDC> dcs;        // every live DC
};
extern GdiState g_gdi;

// ---- DCs (gdi_dc.cpp)
HDC new_dc(DC::Type type, HWND hwnd);
DC *dc_of(HDC h, Target &t);  // the DC and its target; null when it has none
bool is_selected(HGDIOBJ h);  // selected into a DC, or saved by SaveDC

#define DC_OR(ret)         \
    DC *dc = get<DC>(hdc); \
    if (!dc) return ret

// ---- DIBs (gdi_dib.cpp)
constexpr int32_t kMaxDibSide = 16384;
struct DibInfo {
    int32_t w = 0, h = 0;
    int bpp = 0;
    size_t stride = 0;              // bytes of one row
    const uint8_t *bits = nullptr;  // the rows, bottom row first
    uint32_t pal[256] = {};         // 0x00RRGGBB
    int32_t npal = 0;
};
// Checks a packed DIB's header and colour table and that the block behind
// bmi and bits holds them and the given number of rows (-1: all).
bool dib_read(DC *dc, const BITMAPINFO *bmi, const void *bits, UINT usage, int64_t lines, DibInfo &d);
uint32_t dib_pixel(const DibInfo &d, const uint8_t *line, int32_t x);
// A bitmap of the DIB's size, drawn from its rows when it has them.
HBITMAP bitmap_from_dib(const DibInfo &d);

inline DWORD packed(POINT p) { return DWORD(MAKELONG(WORD(p.x), WORD(p.y))); }

}  // namespace win::detail
