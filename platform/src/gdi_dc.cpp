// Device contexts: their state, the surface and clip they draw to, and
// the attributes and coordinate origins a program sets on them.
#include <utility>

#include "gdi.h"
#include "printer.h"
#include "wm.h"

namespace win::detail {

GdiState g_gdi;

// Hands out the list itself, not a copy. DeleteDC erases from it, so a loop that deletes DCs must
// not keep iterators into it.
std::vector<HDC> &live_dcs() { return g_gdi.dcs; }

// The stock handles are read here and now, so g_gdi.stock must be filled before a DC is made. The
// bitmap stays 0, which dc_bitmap turns into the shared default bitmap.
void dc_defaults(DCState &s) {
    s.pen = g_gdi.stock[BLACK_PEN];
    s.brush = g_gdi.stock[WHITE_BRUSH];
    s.font = g_gdi.stock[SYSTEM_FONT];
    s.pal = g_gdi.stock[DEFAULT_PALETTE];
    s.bitmap = 0;
    s.text = RGB(0, 0, 0);
    s.bk = RGB(255, 255, 255);
    s.bkmode = OPAQUE;
    s.rop2 = R2_COPYPEN;
    s.mapmode = MM_TEXT;
    s.align = TA_LEFT | TA_TOP;
    s.cur = s.worg = s.vorg = POINT{0, 0};
    s.clip.reset();
}

// Makes the next dc_target rebuild the cached clip. This relies on 0 not being a value that
// g_wm.geom_gen takes.
void dc_changed(DC *dc) { dc->clip_gen = 0; }

HDC new_dc(DC::Type type, HWND hwnd) {
    auto *d = new DC();
    d->type = type;
    d->hwnd = hwnd;
    dc_defaults(d->s);
    HDC h = alloc_handle(d);
    if (h) g_gdi.dcs.push_back(h);
    return h;
}

// A memory DC whose bitmap is 0 or no longer resolves draws to the default bitmap instead of
// failing.
static Bitmap *dc_bitmap(DC *dc) {
    Bitmap *b = get<Bitmap>(dc->s.bitmap);
    return b ? b : get<Bitmap>(g_gdi.default_bitmap);
}

// Where a window DC's origin lies on the screen: the window's corner
// (GetWindowDC) or its client's.
static R window_dc_area(const DC *dc, Wnd *w) { return dc->whole_window ? window_screen(w) : client_screen(w); }

// The device origin on the surface and the base clip (surface coordinates).
static bool dc_base(DC *dc, Surface &surf, int32_t &dx, int32_t &dy, Rgn &clip) {
    switch (dc->type) {
    case DC::memory: {
        Bitmap *b = dc_bitmap(dc);
        if (!b) return false;
        // The surface points straight into the bitmap's pixels, so it holds only while that bitmap
        // lives and keeps its storage.
        surf = Surface{b->px.data(), b->w, b->h, false};
        dx = dy = 0;
        clip = Rgn(R{0, 0, b->w, b->h});
        return true;
    }
    case DC::printer:
        if (!printer_surface(dc, surf)) return false;
        dx = dy = 0;
        clip = Rgn(R{0, 0, surf.w, surf.h});
        return true;
    case DC::screen:
    case DC::info:
        surf = screen_surface();
        dx = dy = 0;
        clip = Rgn(R{0, 0, surf.w, surf.h});
        return true;
    case DC::window: {
        Wnd *w = wnd(dc->hwnd);
        // The DC can outlive its window. Failing here makes dc_of return null, so nothing is
        // drawn.
        if (!w) return false;
        surf = screen_surface();
        R o = window_dc_area(dc, w);
        dx = o.l;
        dy = o.t;
        clip = dc->whole_window ? visible_window(w) : visible_client(w);
        // A DC with a paint region is confined to it on top of the visible area. Both are in
        // screen coordinates, so no offset is needed.
        if (dc->paint) clip = clip.inter(*dc->paint);
        return true;
    }
    }
    return false;
}

bool dc_target(DC *dc, Target &t) {
    Surface surf;
    int32_t dx = 0, dy = 0;
    // Memory and printer DCs are rebuilt each time, because their surface does not follow the
    // window geometry that geom_gen stands for. The else branch can therefore assume the screen
    // surface.
    if (dc->clip_gen != g_wm.geom_gen || dc->type == DC::memory || dc->type == DC::printer) {
        Rgn clip;
        if (!dc_base(dc, surf, dx, dy, clip)) return false;
        if (dc->s.clip) {
            Rgn sel = *dc->s.clip;
            // The program's clip is kept relative to the DC's device origin. A copy is shifted
            // onto the surface, which leaves the stored region right when the window moves.
            sel.offset(dx, dy);
            clip = clip.inter(sel);
        }
        dc->clip_cache = std::move(clip);
        dc->clip_gen = g_wm.geom_gen;
    } else {
        // the clip still holds (a screen, information or window DC): the
        // origin only, which is cheap for window DCs
        surf = screen_surface();
        if (dc->type == DC::window) {
            Wnd *w = wnd(dc->hwnd);
            if (!w) return false;
            R o = window_dc_area(dc, w);
            dx = o.l;
            dy = o.t;
        }
    }
    t.surf = surf;
    // Adding this offset to a logical point gives the surface point. With a client area at x 100,
    // viewport origin 10 and window origin 5, ox is 105, so logical x 20 lands at 125. The origins
    // take no part in the cached clip, which is why setting them needs no dc_changed.
    t.ox = dx + dc->s.vorg.x - dc->s.worg.x;
    t.oy = dy + dc->s.vorg.y - dc->s.worg.y;
    // Points into the DC, so the target must not be used after the DC is deleted, and a later
    // dc_target may change the clip under it.
    t.clip = &dc->clip_cache;
    return true;
}

// Turns a COLORREF into a 0x00RRGGBB pixel. 0x01000003 picks entry 3 of the DC's palette; an index
// past the end, a missing palette or a null dc gives black. For other values the top byte is
// dropped and the rest is taken as plain RGB.
uint32_t resolve_color(DC *dc, COLORREF c) {
    if ((c >> 24) == 0x01) {  // PALETTEINDEX
        Palette *p = dc ? get<Palette>(dc->s.pal) : nullptr;
        WORD i = WORD(c & 0xFFFF);
        if (p && i < p->entries.size()) {
            const PALETTEENTRY &e = p->entries[i];
            return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
        }
        return 0;
    }
    return to_px(c & 0xFFFFFF);
}

DC *dc_of(HDC h, Target &t) {
    DC *dc = get<DC>(h);
    if (!dc || !dc_target(dc, t)) return nullptr;
    return dc;
}

// Saved states count too, since RestoreDC can bring their handles back into use.
bool is_selected(HGDIOBJ h) {
    auto holds = [h](const DCState &s) {
        return s.pen == h || s.brush == h || s.font == h || s.bitmap == h || s.pal == h;
    };
    for (HDC d : g_gdi.dcs) {
        DC *dc = get<DC>(d);
        if (!dc) continue;
        if (holds(dc->s)) return true;
        for (const DCState &sv : dc->saved)
            if (holds(sv)) return true;
    }
    return false;
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- DCs
HDC GetDC(HWND h) {
    ensure_started();
    if (!h) return new_dc(DC::screen, 0);
    Wnd *w = wnd(h);
    if (!w) return 0;
    // A window with its own DC gets the same handle every time, with the attributes the program
    // left on it.
    if (w->owndc && get<DC>(w->owndc)) return w->owndc;
    HDC dc = new_dc(DC::window, h);
    if (w->cls && (w->cls->wc.style & CS_OWNDC) && !w->owndc) {
        w->owndc = dc;
        get<DC>(dc)->own = true;
    }
    return dc;
}

HDC GetWindowDC(HWND h) {
    ensure_started();
    if (!h) return new_dc(DC::screen, 0);
    if (!wnd(h)) return 0;
    HDC dc = new_dc(DC::window, h);
    if (DC *d = get<DC>(dc)) d->whole_window = true;
    return dc;
}

int16_t ReleaseDC(HWND, HDC hdc) {
    DC *dc = get<DC>(hdc);
    if (!dc || dc->type == DC::memory) return 0;
    // An own DC stays alive and keeps its state; the call still reports success.
    if (dc->own) return 1;
    DeleteDC(hdc);
    return 1;
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init) {
    ensure_started();
    if (driver && strcasecmp(driver, "DISPLAY") == 0) return new_dc(DC::screen, 0);
    return printer_dc(driver, device, output, static_cast<const DEVMODE *>(init), false);
}

HDC CreateCompatibleDC(HDC hdc) {
    ensure_started();
    // A null hdc is accepted, but a handle that names no DC is refused. Only the palette is taken
    // over from the source; the other attributes start at their defaults.
    if (hdc && !get<DC>(hdc)) return 0;
    HDC h = new_dc(DC::memory, 0);
    if (DC *d = get<DC>(h)) {
        d->s.bitmap = 0;
        if (DC *src = get<DC>(hdc)) d->s.pal = src->s.pal;
    }
    return h;
}

BOOL DeleteDC(HDC hdc) {
    DC *dc = get<DC>(hdc);
    if (!dc || dc->own) return FALSE;
    // Bitmaps held by the current or a saved state are released first, while the DC can still be
    // read; otherwise they would go on naming a dead DC in selected_in.
    if (Bitmap *b = get<Bitmap>(dc->s.bitmap)) b->selected_in = 0;
    for (DCState &s : dc->saved)
        if (Bitmap *b = get<Bitmap>(s.bitmap)) b->selected_in = 0;
    g_gdi.dcs.erase(std::remove(g_gdi.dcs.begin(), g_gdi.dcs.end(), hdc), g_gdi.dcs.end());
    free_handle(hdc);
    return TRUE;
}

int16_t SaveDC(HDC hdc) {
    DC *dc = get<DC>(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->s);
    // The depth after the push is the level that RestoreDC takes, so the first save returns 1.
    return int16_t(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int16_t level) {
    DC *dc = get<DC>(hdc);
    if (!dc || dc->saved.empty()) return FALSE;
    size_t n = dc->saved.size();
    // Positive levels count from the bottom, negative ones back from the top. With three saved
    // states, level 1 gives index 0 and -1 gives index 2. A level of 0 or too far back wraps to a
    // meaningless index, which the next line rejects before it is used.
    size_t idx = level < 0 ? n - size_t(-level) : size_t(level) - 1;
    if (level == 0 || (level < 0 && size_t(-level) > n) || idx >= n) return FALSE;
    HBITMAP oldbm = dc->s.bitmap;
    dc->s = dc->saved[idx];
    // Drops the restored state and those saved after it, so a level can be restored only once.
    dc->saved.resize(idx);
    if (oldbm != dc->s.bitmap) {
        if (Bitmap *b = get<Bitmap>(oldbm)) b->selected_in = 0;
        if (Bitmap *b = get<Bitmap>(dc->s.bitmap)) b->selected_in = hdc;
    }
    // The restored state may carry another clip, so the cached one cannot be kept.
    dc_changed(dc);
    return TRUE;
}

int16_t GetDeviceCaps(HDC hdc, int16_t i) {
    DC *dc = get<DC>(hdc);
    if (!dc) return 0;
    if (dc->type == DC::printer && dc->prn) return printer_caps(*dc->prn, i);
    Surface &s = screen_surface();
    switch (i) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return int16_t(s.w);
    case VERTRES: return int16_t(s.h);
    // Millimetres at 96 dots per inch, in whole numbers: 1024 pixels give 1024 * 254 / 960 = 270.
    case HORZSIZE: return int16_t(s.w * 254 / 960);
    case VERTSIZE: return int16_t(s.h * 254 / 960);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 10;
    // The diagonal of a 10 by 10 pixel, 14.14 rounded down.
    case ASPECTXY: return 14;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

// ---------------------------------------------------------------- attributes
COLORREF SetTextColor(HDC hdc, COLORREF c) {
    DC_OR(0x80000000u);
    return std::exchange(dc->s.text, c);
}
COLORREF GetTextColor(HDC hdc) {
    DC_OR(0);
    return dc->s.text;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
    DC_OR(0x80000000u);
    return std::exchange(dc->s.bk, c);
}
COLORREF GetBkColor(HDC hdc) {
    DC_OR(0);
    return dc->s.bk;
}
// The mode setters refuse values outside their range with 0.
int16_t SetBkMode(HDC hdc, int16_t m) {
    DC_OR(0);
    // The exchange runs only for an accepted mode, so a refused one leaves the DC as it was.
    return (m == TRANSPARENT || m == OPAQUE) ? std::exchange(dc->s.bkmode, m) : int16_t(0);
}
int16_t GetBkMode(HDC hdc) {
    DC_OR(0);
    return dc->s.bkmode;
}
int16_t SetROP2(HDC hdc, int16_t m) {
    DC_OR(0);
    return (m >= R2_BLACK && m <= R2_WHITE) ? std::exchange(dc->s.rop2, m) : int16_t(0);
}
int16_t GetROP2(HDC hdc) {
    DC_OR(0);
    return dc->s.rop2;
}
UINT SetTextAlign(HDC hdc, UINT a) {
    DC_OR(0);
    return std::exchange(dc->s.align, a);
}
UINT GetTextAlign(HDC hdc) {
    DC_OR(0);
    return dc->s.align;
}
int16_t SetMapMode(HDC hdc, int16_t m) {
    DC_OR(0);
    return (m >= MM_TEXT && m <= MM_ANISOTROPIC) ? std::exchange(dc->s.mapmode, m) : int16_t(0);
}
int16_t GetMapMode(HDC hdc) {
    DC_OR(0);
    return dc->s.mapmode;
}
DWORD SetWindowOrg(HDC hdc, int16_t x, int16_t y) {
    DC_OR(0);
    // Returns the previous origin with x in the low word and y in the high word: (-1, 2) comes
    // back as 0x0002FFFF.
    return packed(std::exchange(dc->s.worg, POINT{x, y}));
}
DWORD GetWindowOrg(HDC hdc) {
    DC_OR(0);
    return packed(dc->s.worg);
}
DWORD SetViewportOrg(HDC hdc, int16_t x, int16_t y) {
    DC_OR(0);
    return packed(std::exchange(dc->s.vorg, POINT{x, y}));
}
DWORD GetViewportOrg(HDC hdc) {
    DC_OR(0);
    return packed(dc->s.vorg);
}
BOOL DPtoLP(HDC hdc, POINT *pts, int16_t n) {
    DC_OR(FALSE);
    if (!pts && n > 0) return FALSE;
    for (int16_t i = 0; i < n; ++i) {
        // The inverse of LPtoDP: with viewport origin 10 and window origin 5, device 30 becomes
        // logical 25. The mapping mode has no effect, and results are cut to 16 bits.
        pts[i].x = int16_t(pts[i].x - dc->s.vorg.x + dc->s.worg.x);
        pts[i].y = int16_t(pts[i].y - dc->s.vorg.y + dc->s.worg.y);
    }
    return TRUE;
}
BOOL LPtoDP(HDC hdc, POINT *pts, int16_t n) {
    DC_OR(FALSE);
    if (!pts && n > 0) return FALSE;
    for (int16_t i = 0; i < n; ++i) {
        pts[i].x = int16_t(pts[i].x + dc->s.vorg.x - dc->s.worg.x);
        pts[i].y = int16_t(pts[i].y + dc->s.vorg.y - dc->s.worg.y);
    }
    return TRUE;
}
COLORREF GetNearestColor(HDC hdc, COLORREF c) {
    DC_OR(0x80000000u);
    // The trip through a pixel turns a palette index into the plain RGB of its entry.
    return to_cref(resolve_color(dc, c));
}

}  // namespace win
