// What the GDI files share: the DC list, the stock objects and the DC
// lookups (gdi_dc.cpp, gdi_objects.cpp, gdi_raster.cpp, gdi_region.cpp).
#pragma once

#include "internal.h"

namespace win::detail {

struct GdiState {
    HGDIOBJ stock[17] = {};
    HBITMAP default_bitmap = 0;   // the 1x1 bitmap of a fresh memory DC
    std::vector<HDC> dcs;         // every live DC
};
extern GdiState g_gdi;

// ---- DCs (gdi_dc.cpp)
HDC new_dc(DC::Type type, HWND hwnd);
DC *dc_of(HDC h, Target &t);       // the DC and its target; null when it has none
bool is_selected(HGDIOBJ h);       // selected into a DC, or saved by SaveDC

#define DC_OR(ret)             \
    DC *dc = get<DC>(hdc);     \
    if (!dc) return ret

inline bool clip_has(const Rgn *clip, int32_t x, int32_t y) {
    for (const R &r : clip->rects)
        if (r.contains(x, y)) return true;
    return false;
}

inline DWORD packed(POINT p) { return DWORD(MAKELONG(WORD(p.x), WORD(p.y))); }

}  // namespace win::detail
