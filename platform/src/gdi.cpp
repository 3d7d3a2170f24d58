// GDI: device contexts, pens, brushes, bitmaps, regions and clipping, and
// the raster operations on the virtual screen and on memory bitmaps.
#include <cmath>
#include <cstring>
#include <utility>

#include "internal.h"

namespace win::detail {

namespace {
// Each drawing call turns its HDC into a Target through dc_of and dc_target: a surface, the offset
// from logical to surface coordinates, and a clip. Shapes are then cut into rectangles, lines into
// single pixels or pen squares, and blits into a source block plus a pattern. The writers clip
// these and apply the raster operation to 32-bit pixels, marking screen areas dirty. A DC's
// selections, colours, origins and clip live in DCState, which SaveDC and RestoreDC copy whole.
// gdi_init must fill the stock table before the first DC is made, since new DCs take their
// defaults from it.
HGDIOBJ g_stock[17];
HBITMAP g_default_bitmap = 0;   // the 1x1 bitmap of a fresh memory DC
// Holds the handle of each DC from new_dc until DeleteDC. is_selected walks it to find objects
// still in use, so a DC missing here would let DeleteObject free its pen or bitmap.
std::vector<HDC> g_dcs;
}  // namespace

// Hands out the list itself, not a copy. Creating or deleting a DC changes the vector, so a caller
// must not keep iterators or element references across such calls.
std::vector<HDC> &live_dcs() { return g_dcs; }

// Copies stock handles into the state, so it depends on gdi_init having run. A bitmap handle of 0
// means that no bitmap is selected; dc_bitmap then falls back to the shared 1x1 one.
void dc_defaults(DCState &s) {
    s.pen = g_stock[BLACK_PEN];
    s.brush = g_stock[WHITE_BRUSH];
    s.font = g_stock[SYSTEM_FONT];
    s.pal = g_stock[DEFAULT_PALETTE];
    s.bitmap = 0;
    s.text = RGB(0, 0, 0);
    s.bk = RGB(255, 255, 255);
    s.bkmode = OPAQUE;
    s.rop2 = R2_COPYPEN;
    s.mapmode = MM_TEXT;
    s.align = TA_LEFT | TA_TOP;
    s.cur = s.worg = s.vorg = POINT{0, 0};
    // An empty optional means no clip region at all, which differs from a clip region that is
    // empty and lets nothing through.
    s.clip.reset();
}

// Drops the cached clip by giving it a generation that should not match g_geom_gen, so the next
// dc_target rebuilds it. Code that changes the clip region of a DC has to call this, or drawing
// goes on with the old clip.
void dc_changed(DC *dc) { dc->clip_gen = 0; }

// The one place where DCs are created. The state is filled before the handle exists, and the DC is
// listed only if a handle was obtained. Callers set the extra flags, whole_window and own,
// afterwards.
static HDC new_dc(DC::Type type, HWND hwnd) {
    auto *d = new DC();
    d->type = type;
    d->hwnd = hwnd;
    dc_defaults(d->s);
    HDC h = alloc_handle(d);
    if (h) g_dcs.push_back(h);
    return h;
}

// Falls back to the default bitmap when the selected handle is 0 or no longer names a bitmap, so a
// fresh memory DC still has one pixel to draw on.
static Bitmap *dc_bitmap(DC *dc) {
    Bitmap *b = get<Bitmap>(dc->s.bitmap);
    return b ? b : get<Bitmap>(g_default_bitmap);
}

// The device origin on the surface and the base clip (surface coordinates).
static bool dc_base(DC *dc, Surface &surf, int32_t &dx, int32_t &dy, Rgn &clip) {
    switch (dc->type) {
    case DC::memory: {
        Bitmap *b = dc_bitmap(dc);
        if (!b) return false;
        // The surface borrows the bitmap's pixel buffer; it is valid only while that bitmap lives
        // and its vector is not resized.
        surf = Surface{b->px.data(), b->w, b->h, false};
        dx = dy = 0;
        clip = Rgn(R{0, 0, b->w, b->h});
        return true;
    }
    case DC::screen:
    case DC::info:
        surf = screen_surface();
        dx = dy = 0;
        clip = Rgn(R{0, 0, surf.w, surf.h});
        return true;
    case DC::window: {
        Wnd *w = wnd(dc->hwnd);
        // The window may be gone while its DC still exists. Failing here makes dc_of return null,
        // so drawing calls give up instead of using a stale position.
        if (!w) return false;
        surf = screen_surface();
        R o = dc->whole_window ? window_screen(w) : client_screen(w);
        dx = o.l;
        dy = o.t;
        clip = dc->whole_window ? visible_window(w) : visible_client(w);
        // A DC with a paint region draws only where that region and the visible area meet. The
        // region is intersected without an offset, so it has to be in surface coordinates already.
        if (dc->paint) clip = clip.inter(*dc->paint);
        return true;
    }
    }
    return false;
}

// Rebuilds the clip only when the window geometry or the DC's own clip has changed, and works out
// origin and surface on each call. Returns false if the window or bitmap behind the DC cannot be
// found; t is then not filled in.
bool dc_target(DC *dc, Target &t) {
    Surface surf;
    int32_t dx = 0, dy = 0;
    // The other branch takes the screen as its surface, so a memory DC has to come through here
    // each time to get the pixels of the bitmap it has selected now.
    if (dc->clip_gen != g_geom_gen || dc->type == DC::memory) {
        Rgn clip;
        if (!dc_base(dc, surf, dx, dy, clip)) return false;
        if (dc->s.clip) {
            // The clip region is kept relative to the DC's origin. A copy is shifted to surface
            // coordinates, because shifting the stored one would move it again at each rebuild.
            Rgn sel = *dc->s.clip;
            sel.offset(dx, dy);
            clip = clip.inter(sel);
        }
        dc->clip_cache = std::move(clip);
        dc->clip_gen = g_geom_gen;
    } else {
        Rgn dummy;
        Surface s2;
        // origin only: cheap for window DCs
        if (dc->type == DC::window) {
            Wnd *w = wnd(dc->hwnd);
            if (!w) return false;
            R o = dc->whole_window ? window_screen(w) : client_screen(w);
            dx = o.l;
            dy = o.t;
            surf = screen_surface();
        } else {
            surf = screen_surface();
        }
    }
    t.surf = surf;
    // Adding t.ox to a logical x gives the surface x. With a client area starting at 100, a window
    // origin of 10 and a viewport origin of 0, ox is 90 and logical 15 lands on surface column
    // 105.
    t.ox = dx + dc->s.vorg.x - dc->s.worg.x;
    t.oy = dy + dc->s.vorg.y - dc->s.worg.y;
    // Points into the DC, not at a copy. The pointer lives as long as the DC, but a later
    // dc_target for the same DC may replace the rectangles behind it, so don't call it while
    // looping over them.
    t.clip = &dc->clip_cache;
    return true;
}

// Turns a COLORREF into the 0x00RRGGBB form that surfaces hold. A high byte of 1 makes the low
// word an index into the DC's palette: with the default palette, index 13 gives 0xFF0000. An index
// past the end, or a missing palette, gives black. For other values the high byte is dropped.
uint32_t resolve_color(DC *dc, COLORREF c) {
    if ((c >> 24) == 0x01) {   // PALETTEINDEX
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

// ---------------------------------------------------------------- pixel writers
static inline uint32_t rop2(int16_t op, uint32_t d, uint32_t p) {
    uint32_t r;
    switch (op) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(d | p); break;
    case R2_MASKNOTPEN: r = d & ~p; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = d ^ p; break;
    case R2_NOTMASKPEN: r = ~(d & p); break;
    case R2_MASKPEN: r = d & p; break;
    case R2_NOTXORPEN: r = ~(d ^ p); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = d | ~p; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = d | p; break;
    case R2_WHITE: r = 0xFFFFFF; break;
    default: r = p; break;
    }
    // The inverting modes set the top byte as well. Masking keeps stored pixels in the 0x00RRGGBB
    // form, which matters where whole pixels are compared or tested for zero.
    return r & 0xFFFFFF;
}

// Colour source for fills: a solid colour or an 8x8 pattern aligned to the
// surface origin (hatch pixels outside the hatch take the background when
// the mode is opaque, else stay).
struct Fill {
    uint32_t color = 0;
    // Set only for patterned brushes, and borrowed from the brush object. A Fill must therefore
    // not outlive the brush it was made from.
    const Brush *br = nullptr;
    uint32_t bk = 0xFFFFFF;
    bool opaque = true;
    int16_t rop = R2_COPYPEN;
    // Tells the fill helpers to paint nothing at all, which is how a null brush works.
    bool none = false;
};

// Resolves a brush against the DC's palette, background colour and background mode at the time of
// the call. A handle that is no brush behaves like the null brush. Without a DC the background is
// white and opaque.
static Fill brush_fill(DC *dc, HBRUSH hb, int16_t rop) {
    Fill f;
    Brush *b = get<Brush>(hb);
    f.rop = rop;
    if (!b || b->style == BS_NULL) { f.none = true; return f; }
    f.color = resolve_color(dc, b->color);
    if (b->patterned) f.br = b;
    f.bk = dc ? resolve_color(dc, dc->s.bk) : 0xFFFFFF;
    f.opaque = !dc || dc->s.bkmode != TRANSPARENT;
    return f;
}

// Paints one rectangle without looking at the clip; fill_clipped has cut it before. Solid copies
// take a fast path, everything else goes pixel by pixel through rop2.
static void fill_one(const Surface &s, const R &r, const Fill &f) {
    if (f.none) return;
    // This cut to the surface is what bounds the row indexing below. It also makes the coordinates
    // non-negative, as the size_t casts need.
    R c = r.inter(R{0, 0, s.w, s.h});
    if (c.empty()) return;
    if (s.screen) mark_dirty(c);
    for (int32_t y = c.t; y < c.b; ++y) {
        uint32_t *row = s.px + size_t(y) * size_t(s.w);
        if (!f.br) {
            if (f.rop == R2_COPYPEN) {
                std::fill(row + c.l, row + c.r, f.color);
            } else {
                for (int32_t x = c.l; x < c.r; ++x) row[x] = rop2(f.rop, row[x], f.color);
            }
        } else {
            for (int32_t x = c.l; x < c.r; ++x) {
                // Bit or entry number in the 8x8 cell. Row 10, column 3 gives (10 & 7) * 8 + 3 =
                // 19. As x and y are surface coordinates, neighbouring fills join without a seam.
                int i = ((y & 7) << 3) | (x & 7);
                bool fg = (f.br->fgmask >> i) & 1;
                uint32_t p;
                if (f.br->style == BS_HATCHED) {
                    // A hatch gap in transparent mode keeps its pixel untouched, even under a
                    // raster operation that would change it for any pattern colour.
                    if (!fg && !f.opaque) continue;
                    p = fg ? f.color : f.bk;
                } else {
                    p = f.br->pat[i];
                }
                row[x] = rop2(f.rop, row[x], p);
            }
        }
    }
}

// Cuts the rectangle against each clip rectangle in turn. This relies on the clip rectangles not
// overlapping: with an inverting mode, a pixel covered twice would flip back.
static void fill_clipped(const Target &t, const R &r, const Fill &f) {
    if (f.none || r.empty()) return;
    for (const R &c : t.clip->rects) {
        R i = c.inter(r);
        if (!i.empty()) fill_one(t.surf, i, f);
    }
}

// Takes a ready pixel value, not a COLORREF, and surface coordinates. It ignores the DC's brush
// and drawing mode and simply overwrites.
void fill_px(const Target &t, const R &r, uint32_t px) {
    Fill f;
    f.color = px;
    fill_clipped(t, r, f);
}

void fill_rgn_color(const Target &t, const Rgn &rg, uint32_t px) {
    for (const R &r : rg.rects) fill_px(t, r, px);
}

// R2_NOT looks only at the destination, so the fill colour plays no part, and a second call on the
// same area restores it.
void invert_px(const Target &t, const R &r) {
    Fill f;
    f.rop = R2_NOT;
    fill_clipped(t, r, f);
}

// A linear search through the clip rectangles. It runs once per pixel in put, so lines through a
// clip of many pieces cost more than rectangle fills, which are cut once.
static inline bool clip_has(const Rgn *clip, int32_t x, int32_t y) {
    for (const R &r : clip->rects)
        if (r.contains(x, y)) return true;
    return false;
}

// Writes a single pixel after checking surface and clip, so callers may pass any coordinates. The
// surface test has to come before the index is formed, since a negative value would turn into a
// huge size_t.
static inline void put(const Target &t, int32_t x, int32_t y, uint32_t p, int16_t rop) {
    if (x < 0 || y < 0 || x >= t.surf.w || y >= t.surf.h) return;
    if (!clip_has(t.clip, x, y)) return;
    uint32_t &d = t.surf.px[size_t(y) * size_t(t.surf.w) + size_t(x)];
    d = rop == R2_COPYPEN ? p : rop2(rop, d, p);
    if (t.surf.screen) mark_dirty(R{x, y, x + 1, y + 1});
}

// ---------------------------------------------------------------- lines
static bool pen_on(UINT style, int32_t n) {
    static const uint8_t dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6},
                         dashdotdot[] = {9, 3, 3, 3, 3, 3};
    const uint8_t *p;
    int len;
    switch (style) {
    case PS_DASH: p = dash; len = 2; break;
    case PS_DOT: p = dot; len = 2; break;
    case PS_DASHDOT: p = dashdot; len = 4; break;
    case PS_DASHDOTDOT: p = dashdotdot; len = 6; break;
    default: return true;
    }
    int total = 0;
    for (int i = 0; i < len; ++i) total += p[i];
    int32_t m = n % total;
    for (int i = 0; i < len; ++i) {
        if (m < p[i]) return (i & 1) == 0;
        m -= p[i];
    }
    return true;
}

// Draws from (x0,y0) to (x1,y1) in surface coordinates, the end point left out.
static void line_px(DC *dc, const Target &t, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Pen *pen = get<Pen>(dc->s.pen);
    if (!pen || pen->style == PS_NULL) return;
    uint32_t col = resolve_color(dc, pen->color);
    uint32_t bk = resolve_color(dc, dc->s.bk);
    int16_t rop = dc->s.rop2;
    int32_t w = pen->width > 1 ? pen->width : 1;
    // Dashes apply only to pens one pixel wide; a wider pen with a dash style draws a solid line.
    bool styled = w == 1 && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT;
    int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // dy is held as a negative number, so a single error term serves all directions. From (0,0) to
    // (4,2) it starts at 4 - 2 = 2, and the pixels drawn are (0,0), (1,1), (2,1) and (3,2).
    int32_t err = dx + dy;
    int32_t x = x0, y = y0, n = 0;
    while (!(x == x1 && y == y1)) {
        if (w == 1) {
            if (!styled || pen_on(pen->style, n)) put(t, x, y, col, rop);
            else if (dc->s.bkmode == OPAQUE) put(t, x, y, bk, rop);
        } else {
            Fill f;
            f.color = col;
            f.rop = rop;
            // Centres the pen square on the line. A width of 3 covers x - 1 to x + 1; a width of 2
            // covers x - 1 and x, leaning to the left and top.
            int32_t h0 = w / 2;
            fill_clipped(t, R{x - h0, y - h0, x - h0 + w, y - h0 + w}, f);
        }
        ++n;
        // Both tests must use the value from before either step. When both hold, the line moves
        // diagonally.
        int32_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

// ---------------------------------------------------------------- rounded shapes
// Row spans [L, R] (inclusive) of a rounded rectangle; an ellipse is a
// rounded rectangle whose corners are the whole box.
static void round_spans(int32_t l, int32_t t, int32_t r, int32_t b, int32_t cw, int32_t ch,
                        std::vector<int32_t> &L, std::vector<int32_t> &Rr) {
    int32_t h = b - t;
    L.assign(size_t(std::max(h, 0)), 0);
    // A right end below the left end marks an empty row; draw_spans skips such rows.
    Rr.assign(size_t(std::max(h, 0)), -1);
    // Corners larger than the box are cut to its size, so the two corners on one side never
    // overlap. A full-size corner gives the ellipse.
    cw = std::min(cw, r - l);
    ch = std::min(ch, b - t);
    double rx = cw / 2.0, ry = ch / 2.0;
    for (int32_t i = 0; i < h; ++i) {
        int32_t y = t + i;
        double yc = y + 0.5;
        double inset = 0;
        double cy = -1;
        if (ch > 0 && yc < t + ry) cy = t + ry;
        else if (ch > 0 && yc > b - ry) cy = b - ry;
        if (cy >= 0 && rx > 0) {
            double q = (yc - cy) / ry;
            double half = q * q < 1 ? rx * std::sqrt(1 - q * q) : 0;
            inset = rx - half;
        }
        // A pixel belongs to the row if its centre lies inside the curve. For a 4x4 ellipse at 0,0
        // the first row has its centre at 0.5 and an inset of about 0.68, so it runs from
        // ceil(0.18) = 1 to floor(2.82) = 2. The second row has an inset of about 0.06 and runs
        // from 0 to 3.
        int32_t lo = int32_t(std::ceil(l + inset - 0.5));
        int32_t hi = int32_t(std::floor(r - inset - 0.5));
        if (lo < l) lo = l;
        if (hi > r - 1) hi = r - 1;
        L[size_t(i)] = lo;
        Rr[size_t(i)] = hi;
    }
}

// Fills and outlines a shape given by row spans: the outline is the pen
// width of pixels along the edge, the rest is the brush.
static void draw_spans(DC *dc, const Target &t, int32_t top, std::vector<int32_t> L, std::vector<int32_t> Rr) {
    Pen *pen = get<Pen>(dc->s.pen);
    bool has_pen = pen && pen->style != PS_NULL;
    int32_t pw = has_pen ? std::max<int32_t>(pen->width, 1) : 0;
    size_t n = L.size();
    int32_t widest = 0;
    for (size_t i = 0; i < n; ++i) widest = std::max(widest, Rr[i] - L[i] + 1);
    // beyond half the shape everything is outline already
    pw = std::min<int32_t>(pw, std::max<int32_t>(int32_t(n), widest) / 2 + 1);
    std::vector<int32_t> IL = L, IR = Rr;
    // A pixel stays inside only if its left, right, upper and lower neighbours were all inside
    // after the previous pass. The new spans go to separate vectors because each row needs its
    // neighbours as they were before this pass.
    for (int32_t k = 0; k < pw; ++k) {
        std::vector<int32_t> NL(n), NR(n);
        for (size_t i = 0; i < n; ++i) {
            int32_t lo = IL[i] + 1, hi = IR[i] - 1;
            // The first and last rows have no neighbour on one side, so they become outline. The
            // span 1 to 0 is empty and stays empty: through max and min it forces lo >= 1 and hi
            // <= 0 on the adjacent row in the next pass, which empties that one too.
            if (i == 0 || i + 1 == n) { lo = 1; hi = 0; }
            else {
                lo = std::max({lo, IL[i - 1], IL[i + 1]});
                hi = std::min({hi, IR[i - 1], IR[i + 1]});
            }
            NL[i] = lo;
            NR[i] = hi;
        }
        IL.swap(NL);
        IR.swap(NR);
    }
    Fill fb = brush_fill(dc, dc->s.brush, dc->s.rop2);
    Fill fp;
    if (has_pen) {
        fp.color = resolve_color(dc, pen->color);
        fp.rop = dc->s.rop2;
    }
    for (size_t i = 0; i < n; ++i) {
        int32_t y = top + int32_t(i) + t.oy;
        if (Rr[i] < L[i]) continue;
        int32_t x0 = L[i] + t.ox, x1 = Rr[i] + t.ox;
        if (!has_pen) {
            fill_clipped(t, R{x0, y, x1 + 1, y + 1}, fb);
            continue;
        }
        int32_t il = IL[i] + t.ox, ir = IR[i] + t.ox;
        // Rows with something left inside are painted as pen, brush, pen; the pieces do not
        // overlap, so each pixel gets the raster operation once. Rows without an inside are pen
        // from end to end.
        if (ir >= il) {
            fill_clipped(t, R{x0, y, il, y + 1}, fp);
            fill_clipped(t, R{il, y, ir + 1, y + 1}, fb);
            fill_clipped(t, R{ir + 1, y, x1 + 1, y + 1}, fp);
        } else {
            fill_clipped(t, R{x0, y, x1 + 1, y + 1}, fp);
        }
    }
}

// Common entry of the drawing calls: looks up the handle and prepares the target. A null result
// covers a bad handle as well as a DC whose window is gone, so callers need a single test.
static DC *dc_of(HDC h, Target &t) {
    DC *dc = get<DC>(h);
    if (!dc || !dc_target(dc, t)) return nullptr;
    return dc;
}

// ---------------------------------------------------------------- stock objects
static HGDIOBJ make_stock(Obj *o) {
    o->stock = true;
    return alloc_handle(o);
}

// Fills the stock table and the default bitmap. The handles are kept until gdi_shutdown, which
// frees them along with the objects made by the program.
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
    auto font = [](const char *face, BYTE pitch) {
        auto *f = new Font();
        strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
        f->lf.lfWeight = FW_NORMAL;
        f->lf.lfPitchAndFamily = pitch;
        return make_stock(f);
    };
    g_stock[WHITE_BRUSH] = brush(RGB(255, 255, 255));
    g_stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
    g_stock[GRAY_BRUSH] = brush(RGB(128, 128, 128));
    g_stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
    g_stock[BLACK_BRUSH] = brush(RGB(0, 0, 0));
    g_stock[NULL_BRUSH] = brush(0, BS_NULL);
    g_stock[WHITE_PEN] = pen(RGB(255, 255, 255));
    g_stock[BLACK_PEN] = pen(RGB(0, 0, 0));
    g_stock[NULL_PEN] = pen(0, PS_NULL);
    g_stock[OEM_FIXED_FONT] = font("Terminal", FIXED_PITCH | FF_MODERN);
    g_stock[ANSI_FIXED_FONT] = font("Courier", FIXED_PITCH | FF_MODERN);
    g_stock[ANSI_VAR_FONT] = font("Helv", VARIABLE_PITCH | FF_SWISS);
    g_stock[SYSTEM_FONT] = font("System", VARIABLE_PITCH | FF_SWISS);
    g_stock[DEVICE_DEFAULT_FONT] = font("System", VARIABLE_PITCH | FF_SWISS);
    g_stock[SYSTEM_FIXED_FONT] = font("FixedSys", FIXED_PITCH | FF_MODERN);
    // The font helper sets normal weight for all, so the two system fonts are made bold
    // afterwards.
    if (Font *sf = get<Font>(g_stock[SYSTEM_FONT])) sf->lf.lfWeight = FW_BOLD;
    if (Font *sf = get<Font>(g_stock[DEVICE_DEFAULT_FONT])) sf->lf.lfWeight = FW_BOLD;
    {
        auto *p = new Palette();
        static const BYTE sys[20][3] = {
            {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
            {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240},
            {160, 160, 164}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
            {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (auto &e : sys) p->entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
        g_stock[DEFAULT_PALETTE] = make_stock(p);
    }
    auto *bm = new Bitmap();
    bm->w = bm->h = 1;
    bm->bits_pixel = 1;
    // One white pixel, so that a memory DC without a bitmap of its own reads as white.
    bm->px.assign(1, 0xFFFFFF);
    g_default_bitmap = HBITMAP(make_stock(bm));
}

Font *stock_system_font() { return get<Font>(g_stock[SYSTEM_FONT]); }

// DCs go first, since they hold handles to the other objects, and the object kinds follow. The
// handles in g_stock are freed in the same sweep, so the table is cleared afterwards.
void gdi_shutdown() {
    // DeleteDC removes entries from g_dcs, so the loop has to run over a copy.
    std::vector<HDC> dcs = g_dcs;
    for (HDC d : dcs)
        if (DC *dc = get<DC>(d)) { dc->own = false; DeleteDC(d); }
    g_dcs.clear();
    for (int k : {int(Kind::pen), int(Kind::brush), int(Kind::font), int(Kind::bitmap), int(Kind::region),
                  int(Kind::palette)}) {
        std::vector<HANDLE> hs;
        // Handles are gathered first and freed afterwards, so the table is not changed while it is
        // being walked.
        for_each_handle(Kind(k), [](HANDLE h, void *v) { static_cast<std::vector<HANDLE> *>(v)->push_back(h); }, &hs);
        for (HANDLE h : hs) free_handle(h);
    }
    for (auto &s : g_stock) s = 0;
    g_default_bitmap = 0;
    fonts_shutdown();
}

// Looks at the current state of each DC and also at its saved levels, because RestoreDC can bring
// a saved handle back into use.
static bool is_selected(HGDIOBJ h) {
    for (HDC d : g_dcs) {
        DC *dc = get<DC>(d);
        if (!dc) continue;
        const DCState &s = dc->s;
        if (s.pen == h || s.brush == h || s.font == h || s.bitmap == h || s.pal == h) return true;
        for (const DCState &sv : dc->saved)
            if (sv.pen == h || sv.brush == h || sv.font == h || sv.bitmap == h || sv.pal == h) return true;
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
    if (w->owndc && get<DC>(w->owndc)) return w->owndc;
    HDC dc = new_dc(DC::window, h);
    if (w->cls && (w->cls->wc.style & CS_OWNDC) && !w->owndc) {
        w->owndc = dc;
        get<DC>(dc)->own = true;
    }
    return dc;
}

// Like GetDC, but the origin is the corner of the whole window and the clip covers its frame too.
// The window's own DC is not used, so the result is a new DC each time.
HDC GetWindowDC(HWND h) {
    ensure_started();
    if (!h) return new_dc(DC::screen, 0);
    if (!wnd(h)) return 0;
    HDC dc = new_dc(DC::window, h);
    if (DC *d = get<DC>(dc)) d->whole_window = true;
    return dc;
}

// The window argument plays no part. An own DC counts as released but stays alive with its state;
// other screen and window DCs are deleted. Memory DCs are refused, as they go through DeleteDC.
int16_t ReleaseDC(HWND, HDC hdc) {
    DC *dc = get<DC>(hdc);
    if (!dc || dc->type == DC::memory) return 0;
    if (dc->own) return 1;
    DeleteDC(hdc);
    return 1;
}

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void *) {
    ensure_started();
    if (driver && strcasecmp(driver, "DISPLAY") == 0) return new_dc(DC::screen, 0);
    return 0;   // printer drivers arrive with printing
}

// A null hdc is allowed and stands for the screen, but a handle that is no DC fails. Only the
// palette is taken over from the source DC; all other state starts at the defaults.
HDC CreateCompatibleDC(HDC hdc) {
    ensure_started();
    if (hdc && !get<DC>(hdc)) return 0;
    HDC h = new_dc(DC::memory, 0);
    if (DC *d = get<DC>(h)) {
        d->s.bitmap = 0;
        if (DC *src = get<DC>(hdc)) d->s.pal = src->s.pal;
    }
    return h;
}

// Refuses an own DC, which lives on past its release. The bitmaps in the current and saved states
// are released before the DC is freed; otherwise their selected_in would name a dead handle and
// DeleteObject would keep refusing them.
BOOL DeleteDC(HDC hdc) {
    DC *dc = get<DC>(hdc);
    if (!dc || dc->own) return FALSE;
    if (Bitmap *b = get<Bitmap>(dc->s.bitmap)) b->selected_in = 0;
    for (DCState &s : dc->saved)
        if (Bitmap *b = get<Bitmap>(s.bitmap)) b->selected_in = 0;
    g_dcs.erase(std::remove(g_dcs.begin(), g_dcs.end(), hdc), g_dcs.end());
    free_handle(hdc);
    return TRUE;
}

// Pushes a copy of the state and returns the new depth. That number, passed to RestoreDC, brings
// back exactly this state.
int16_t SaveDC(HDC hdc) {
    DC *dc = get<DC>(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->s);
    return int16_t(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int16_t level) {
    DC *dc = get<DC>(hdc);
    if (!dc || dc->saved.empty()) return FALSE;
    size_t n = dc->saved.size();
    // A negative level counts back from the top, a positive one is the number SaveDC gave. With
    // three saved states, -1 gives index 2 and 1 gives index 0. Level 0 or a level too far back
    // wraps around here and is rejected on the next line before it is used.
    size_t idx = level < 0 ? n - size_t(-level) : size_t(level) - 1;
    if (level == 0 || (level < 0 && size_t(-level) > n) || idx >= n) return FALSE;
    HBITMAP oldbm = dc->s.bitmap;
    dc->s = dc->saved[idx];
    // Drops the restored state and all those saved after it, so a level can be restored only once.
    dc->saved.resize(idx);
    // The mark on the bitmap has to follow the state: the one that leaves becomes free for other
    // DCs, the one that returns belongs to this DC again.
    if (oldbm != dc->s.bitmap) {
        if (Bitmap *b = get<Bitmap>(oldbm)) b->selected_in = 0;
        if (Bitmap *b = get<Bitmap>(dc->s.bitmap)) b->selected_in = hdc;
    }
    // The restored state may carry a different clip region, so the cached clip no longer counts.
    dc_changed(dc);
    return TRUE;
}

int16_t GetDeviceCaps(HDC hdc, int16_t i) {
    DC *dc = get<DC>(hdc);
    if (!dc) return 0;
    Surface &s = screen_surface();
    switch (i) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return int16_t(s.w);
    case VERTRES: return int16_t(s.h);
    // Millimetres at 96 pixels per inch: 25.4 / 96 is written as 254 / 960 to stay in integers. A
    // width of 1024 gives 270.
    case HORZSIZE: return int16_t(s.w * 254 / 960);
    case VERTSIZE: return int16_t(s.h * 254 / 960);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES: case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX: case ASPECTY: return 10;
    // The diagonal of a 10 by 10 pixel aspect, about 14.1, cut to an integer.
    case ASPECTXY: return 14;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

// ---------------------------------------------------------------- objects
HGDIOBJ GetStockObject(int16_t i) {
    ensure_started();
    // SYSTEM_FIXED_FONT is the highest stock number and so the last slot of the table; anything
    // beyond would read outside it.
    if (i < 0 || i > SYSTEM_FIXED_FONT) return 0;
    return g_stock[i];
}

// The kind of the object decides which slot is replaced, and the previous handle is returned so
// that the caller can put it back. A region becomes the clip, and the result is then the kind of
// clip, not a handle. Palettes are refused here; they go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    DC *dc = get<DC>(hdc);
    Obj *o = lookup_any(h);
    if (!dc || !o) return 0;
    HGDIOBJ old = 0;
    switch (o->kind) {
    case Kind::pen: old = dc->s.pen; dc->s.pen = h; break;
    case Kind::brush: old = dc->s.brush; dc->s.brush = h; break;
    case Kind::font: old = dc->s.font; dc->s.font = h; break;
    case Kind::bitmap: {
        if (dc->type != DC::memory) return 0;
        Bitmap *b = static_cast<Bitmap *>(o);
        // A bitmap may be selected into one DC at a time. Selecting it again into the DC that
        // already has it is allowed.
        if (b->selected_in && b->selected_in != hdc) return 0;
        // The default bitmap is shared by all memory DCs, so it is stored as 0 and gets no
        // selected_in mark. Marking it would stop the other DCs from taking it back.
        if (h == g_default_bitmap) {
            if (Bitmap *ob = get<Bitmap>(dc->s.bitmap)) ob->selected_in = 0;
            old = dc->s.bitmap ? dc->s.bitmap : g_default_bitmap;
            dc->s.bitmap = 0;
            break;
        }
        // A state of 0 is reported as the default bitmap's handle, so the usual pattern of
        // selecting the old object back works for a fresh memory DC.
        old = dc->s.bitmap ? dc->s.bitmap : g_default_bitmap;
        // Clearing comes before marking: if the same bitmap is selected again, the other order
        // would leave it unmarked.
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

// Frees only objects that are not stock and not in use. A selected object stays alive and the call
// returns FALSE, so the caller must first select something else. DCs do not pass the kind test and
// have to go through DeleteDC.
BOOL DeleteObject(HGDIOBJ h) {
    Obj *o = lookup_any(h);
    if (!o || o->stock) return FALSE;
    switch (o->kind) {
    case Kind::pen: case Kind::brush: case Kind::font: case Kind::bitmap: case Kind::region: case Kind::palette: break;
    default: return FALSE;
    }
    if (o->kind == Kind::bitmap && static_cast<Bitmap *>(o)->selected_in) return FALSE;
    // Needed for bitmaps too: one that sits only in a saved state may have lost its selected_in
    // mark when another was selected.
    if (is_selected(h)) return FALSE;
    free_handle(h);
    return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ h) { return lookup_any(h) ? TRUE : FALSE; }

// With a null buffer it returns the size needed; otherwise it copies at most size bytes and
// returns how many. Palettes are the exception: they give just their entry count as two bytes.
int16_t GetObject(HGDIOBJ h, int16_t size, void *out) {
    Obj *o = lookup_any(h);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::pen: {
        Pen *p = static_cast<Pen *>(o);
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        if (!out) return int16_t(sizeof lp);
        int16_t n = std::min<int16_t>(size, int16_t(sizeof lp));
        memcpy(out, &lp, size_t(std::max<int16_t>(n, 0)));
        return n;
    }
    case Kind::brush: {
        Brush *b = static_cast<Brush *>(o);
        LOGBRUSH lb{b->style, b->color, b->hatch};
        if (!out) return int16_t(sizeof lb);
        int16_t n = std::min<int16_t>(size, int16_t(sizeof lb));
        memcpy(out, &lb, size_t(std::max<int16_t>(n, 0)));
        return n;
    }
    case Kind::font: {
        Font *f = static_cast<Font *>(o);
        if (!out) return int16_t(sizeof(LOGFONT));
        int16_t n = std::min<int16_t>(size, int16_t(sizeof(LOGFONT)));
        memcpy(out, &f->lf, size_t(std::max<int16_t>(n, 0)));
        return n;
    }
    case Kind::bitmap: {
        Bitmap *b = static_cast<Bitmap *>(o);
        BITMAP bm{0, int16_t(b->w), int16_t(b->h), int16_t(b->w * 4), 1, 32, nullptr};
        // One-bit rows are padded to whole 16-bit words: a width of 20 gives (35 / 16) * 2 = 4
        // bytes. Bitmaps of other depths report 32 bits and four bytes per pixel, as they are
        // stored.
        if (b->bits_pixel == 1) { bm.bmBitsPixel = 1; bm.bmWidthBytes = int16_t(((b->w + 15) / 16) * 2); }
        if (!out) return int16_t(sizeof bm);
        int16_t n = std::min<int16_t>(size, int16_t(sizeof bm));
        memcpy(out, &bm, size_t(std::max<int16_t>(n, 0)));
        return n;
    }
    case Kind::palette: {
        Palette *p = static_cast<Palette *>(o);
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
    // Width 0 or less becomes 1, the thinnest line, so drawing code can count on at least one
    // pixel.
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

// Draws the hatch once into a 64-bit mask that the fills then look up per pixel. Unknown hatch
// numbers give 0.
HBRUSH CreateHatchBrush(int16_t hatch, COLORREF color) {
    ensure_started();
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
    auto *b = new Brush();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = hatch;
    b->patterned = true;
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
            // The bit number y * 8 + x must match the lookup in fill_one and pattern_at.
            // HS_HORIZONTAL sets row 7, which is bits 56 to 63.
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
    // The pixels are copied, so the bitmap may be deleted afterwards. A smaller bitmap repeats to
    // fill the 8x8 cell; of a larger one only the upper left 8x8 pixels are used.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b->pat[y * 8 + x] = bm->px[size_t((y % bm->h) * bm->w + (x % bm->w))];
    return alloc_handle(b);
}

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
    if (!bitmap_size_ok(w, h) || planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) return 0;
    auto *b = new Bitmap();
    b->w = w;
    b->h = h;
    b->bits_pixel = BYTE(bpp);
    b->px.assign(size_t(w) * size_t(h), 0);
    HBITMAP hb = alloc_handle(b);
    // The count is the largest possible and gets cut to the bitmap's size, so the caller's buffer
    // must hold the complete image.
    if (hb && bits) SetBitmapBits(hb, 0xFFFFFFFFu, bits);
    return hb;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int16_t w, int16_t h) {
    ensure_started();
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
        // Bytes per row, rounded up to whole words. In a bitmap 20 pixels wide, stride is 4; pixel
        // 10 of a row is in its byte 1 under the mask 0x80 >> 2 = 0x20, as the leftmost pixel has
        // the highest bit.
        int32_t stride = ((b->w + 15) / 16) * 2;
        LONG total = std::min<LONG>(count, stride * b->h);
        // The loop only sets bits, so black pixels and row padding have to be zero beforehand.
        memset(o, 0, size_t(total));
        for (int32_t y = 0; y < b->h; ++y)
            for (int32_t x = 0; x < b->w; ++x) {
                LONG i = y * stride + x / 8;
                // The byte index only grows as the loops run, so the first one past the end
                // finishes the copy.
                if (i >= total) return total;
                if (b->px[size_t(y * b->w + x)] != 0) o[i] = uint8_t(o[i] | (0x80 >> (x & 7)));
            }
        return total;
    }
    LONG total = std::min<LONG>(count, LONG(b->px.size() * 4));
    memcpy(o, b->px.data(), size_t(total));
    return total;
}

// The counterpart of GetBitmapBits with the same layout. It writes at most count bytes, starting
// at the top row; pixels beyond them keep their values.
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
    // Callers may leave anything in the fourth byte. Clearing it restores the 0x00RRGGBB form that
    // the raster operations and the one-bit test against zero expect.
    for (uint32_t &v : b->px) v &= 0xFFFFFF;
    return LONG(total);
}

// ---------------------------------------------------------------- attributes
#define DC_OR(ret)             \
    DC *dc = get<DC>(hdc);     \
    if (!dc) return ret

// Returns the colour that was set before. The value is stored unresolved, so a palette index is
// looked up only when it is used, with the palette selected at that time.
COLORREF SetTextColor(HDC hdc, COLORREF c) { DC_OR(0x80000000u); return std::exchange(dc->s.text, c); }
COLORREF GetTextColor(HDC hdc) { DC_OR(0); return dc->s.text; }
COLORREF SetBkColor(HDC hdc, COLORREF c) { DC_OR(0x80000000u); return std::exchange(dc->s.bk, c); }
COLORREF GetBkColor(HDC hdc) { DC_OR(0); return dc->s.bk; }
// The mode setters refuse values outside their range with 0.
int16_t SetBkMode(HDC hdc, int16_t m) {
    DC_OR(0);
    return (m == TRANSPARENT || m == OPAQUE) ? std::exchange(dc->s.bkmode, m) : int16_t(0);
}
int16_t GetBkMode(HDC hdc) { DC_OR(0); return dc->s.bkmode; }
int16_t SetROP2(HDC hdc, int16_t m) {
    DC_OR(0);
    return (m >= R2_BLACK && m <= R2_WHITE) ? std::exchange(dc->s.rop2, m) : int16_t(0);
}
int16_t GetROP2(HDC hdc) { DC_OR(0); return dc->s.rop2; }
UINT SetTextAlign(HDC hdc, UINT a) { DC_OR(0); return std::exchange(dc->s.align, a); }
UINT GetTextAlign(HDC hdc) { DC_OR(0); return dc->s.align; }
// The mode is only stored and reported. Coordinates are converted with the two origins alone, one
// logical unit being one pixel in every mode.
int16_t SetMapMode(HDC hdc, int16_t m) {
    DC_OR(0);
    return (m >= MM_TEXT && m <= MM_ANISOTROPIC) ? std::exchange(dc->s.mapmode, m) : int16_t(0);
}
int16_t GetMapMode(HDC hdc) { DC_OR(0); return dc->s.mapmode; }
// Both coordinates in one DWORD, x in the low word and y in the high word. Negative values keep
// their 16-bit pattern, so callers must read the halves as signed.
static DWORD packed(POINT p) { return DWORD(MAKELONG(WORD(p.x), WORD(p.y))); }
// No cached clip needs dropping here: the clip is kept in device coordinates, and dc_target adds
// the origins anew on each call.
DWORD SetWindowOrg(HDC hdc, int16_t x, int16_t y) { DC_OR(0); return packed(std::exchange(dc->s.worg, POINT{x, y})); }
DWORD GetWindowOrg(HDC hdc) { DC_OR(0); return packed(dc->s.worg); }
DWORD SetViewportOrg(HDC hdc, int16_t x, int16_t y) { DC_OR(0); return packed(std::exchange(dc->s.vorg, POINT{x, y})); }
DWORD GetViewportOrg(HDC hdc) { DC_OR(0); return packed(dc->s.vorg); }
// Device to logical: takes off the viewport origin and adds the window origin, the reverse of
// LPtoDP. Device coordinates count from the DC's own corner, not from the screen's.
BOOL DPtoLP(HDC hdc, POINT *pts, int16_t n) {
    DC_OR(FALSE);
    if (!pts && n > 0) return FALSE;
    for (int16_t i = 0; i < n; ++i) {
        pts[i].x = int16_t(pts[i].x - dc->s.vorg.x + dc->s.worg.x);
        pts[i].y = int16_t(pts[i].y - dc->s.vorg.y + dc->s.worg.y);
    }
    return TRUE;
}
// With a window origin of 10 and a viewport origin of 0, logical 15 becomes device 5. Unlike t.ox,
// the window's place on the screen is not included.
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
    return to_cref(resolve_color(dc, c));
}

// ---------------------------------------------------------------- drawing
DWORD MoveTo(HDC hdc, int16_t x, int16_t y) { DC_OR(0); return packed(std::exchange(dc->s.cur, POINT{x, y})); }
DWORD GetCurrentPosition(HDC hdc) { DC_OR(0); return packed(dc->s.cur); }

BOOL LineTo(HDC hdc, int16_t x, int16_t y) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return FALSE;
    line_px(dc, t, dc->s.cur.x + t.ox, dc->s.cur.y + t.oy, x + t.ox, y + t.oy);
    // The position moves to the end point even though that pixel is not drawn. The next LineTo
    // starts there and draws it, so joined lines paint the joint once.
    dc->s.cur = POINT{x, y};
    return TRUE;
}

// Neither uses nor moves the current position. Each segment leaves out its end, so the very last
// point stays unpainted, and a dash pattern starts anew at each corner.
BOOL Polyline(HDC hdc, const POINT *pts, int16_t n) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !pts || n < 2) return FALSE;
    for (int16_t i = 1; i < n; ++i)
        line_px(dc, t, pts[i - 1].x + t.ox, pts[i - 1].y + t.oy, pts[i].x + t.ox, pts[i].y + t.oy);
    return TRUE;
}

// Fills first and draws the outline on top, closing the shape from the last point to the first.
// Where the outline crosses itself, the even-odd rule leaves holes.
BOOL Polygon(HDC hdc, const POINT *pts, int16_t n) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !pts || n < 2) return FALSE;
    // even-odd fill at pixel centres
    int32_t ymin = pts[0].y, ymax = pts[0].y;
    for (int16_t i = 1; i < n; ++i) { ymin = std::min<int32_t>(ymin, pts[i].y); ymax = std::max<int32_t>(ymax, pts[i].y); }
    Fill fb = brush_fill(dc, dc->s.brush, dc->s.rop2);
    std::vector<double> xs;
    for (int32_t y = ymin; y < ymax; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (int16_t i = 0; i < n; ++i) {
            const POINT &a = pts[i], &b = pts[(i + 1) % n];
            // An edge counts if the row's centre lies between its ends, the upper end included. A
            // horizontal edge passes neither test, so the division below has no zero divisor. A
            // closed shape gives an even number of crossings per row.
            if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc))
                xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        // Sorted crossings pair up as entry and exit, which is what makes the fill even-odd.
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Takes the pixels whose centres lie between the crossings. For 2.3 and 5.0 this gives
            // 2 and 5, so columns 2 to 4 are painted; the right end is left out, and shapes
            // sharing an edge do not both paint it.
            int32_t x0 = int32_t(std::ceil(xs[k] - 0.5)), x1 = int32_t(std::ceil(xs[k + 1] - 0.5));
            fill_clipped(t, R{x0 + t.ox, y + t.oy, x1 + t.ox, y + t.oy + 1}, fb);
        }
    }
    for (int16_t i = 0; i < n; ++i) {
        const POINT &a = pts[i], &b = pts[(i + 1) % n];
        line_px(dc, t, a.x + t.ox, a.y + t.oy, b.x + t.ox, b.y + t.oy);
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int16_t l, int16_t tp, int16_t r, int16_t b) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return FALSE;
    if (r < l) std::swap(l, r);
    if (b < tp) std::swap(tp, b);
    Pen *pen = get<Pen>(dc->s.pen);
    Fill fb = brush_fill(dc, dc->s.brush, dc->s.rop2);
    R box = R{l, tp, r, b}.offset(t.ox, t.oy);
    if (!pen || pen->style == PS_NULL) {
        // without a pen the filled area is one pixel smaller, as on the original
        fill_clipped(t, R{box.l, box.t, box.r - 1, box.b - 1}, fb);
        return TRUE;
    }
    int32_t w = std::max<int32_t>(pen->width, 1);
    // The pen lies wholly inside the box, and the brush gets what is left. With a box of 10 by 10
    // and a pen of 2 the brush fills 6 by 6.
    R in{box.l + w, box.t + w, box.r - w, box.b - w};
    if (!in.empty()) fill_clipped(t, in, fb);
    if (pen->style == PS_SOLID || pen->style == PS_INSIDEFRAME || w > 1) {
        Fill fp;
        fp.color = resolve_color(dc, pen->color);
        fp.rop = dc->s.rop2;
        // Painting the frame as a region of separate pieces touches each pixel once, so corners
        // come out right under inverting modes as well.
        Rgn ring = Rgn(box).minus(in);
        for (const R &rr : ring.rects) fill_clipped(t, rr, fp);
    } else {
        // A dashed frame is drawn as lines inside the box. Each side leaves out its end, which is
        // the start of the next one, so the four run round the box without drawing a corner twice.
        line_px(dc, t, box.l, box.t, box.r - 1, box.t);
        line_px(dc, t, box.r - 1, box.t, box.r - 1, box.b - 1);
        line_px(dc, t, box.r - 1, box.b - 1, box.l, box.b - 1);
        line_px(dc, t, box.l, box.b - 1, box.l, box.t);
    }
    return TRUE;
}

// The corner sizes are the full width and height of the corner ellipse, not its radii; negative
// values count as square corners.
BOOL RoundRect(HDC hdc, int16_t l, int16_t tp, int16_t r, int16_t b, int16_t cw, int16_t ch) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return FALSE;
    if (r < l) std::swap(l, r);
    if (b < tp) std::swap(tp, b);
    std::vector<int32_t> L, Rr;
    round_spans(l, tp, r, b, std::max<int16_t>(cw, 0), std::max<int16_t>(ch, 0), L, Rr);
    draw_spans(dc, t, tp, L, Rr);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int16_t l, int16_t tp, int16_t r, int16_t b) {
    if (r < l) std::swap(l, r);
    if (b < tp) std::swap(tp, b);
    // The swap above comes first so that the sizes passed on are not negative.
    return RoundRect(hdc, l, tp, r, b, int16_t(r - l), int16_t(b - tp));
}

// Returns the colour really stored, which for a palette index is the resolved one. A pixel outside
// the clip gives 0xFFFFFFFF and nothing is written.
COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF c) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return 0xFFFFFFFFu;
    int32_t sx = x + t.ox, sy = y + t.oy;
    if (sx < 0 || sy < 0 || sx >= t.surf.w || sy >= t.surf.h || !clip_has(t.clip, sx, sy)) return 0xFFFFFFFFu;
    // The drawing mode of the DC is not applied; the pixel is simply replaced.
    uint32_t p = resolve_color(dc, c);
    put(t, sx, sy, p, R2_COPYPEN);
    return to_cref(p);
}

// Pixels outside the clip give 0xFFFFFFFF, which cannot be mistaken for a colour because the top
// byte of a stored pixel is 0.
COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return 0xFFFFFFFFu;
    int32_t sx = x + t.ox, sy = y + t.oy;
    if (sx < 0 || sy < 0 || sx >= t.surf.w || sy >= t.surf.h || !clip_has(t.clip, sx, sy)) return 0xFFFFFFFFu;
    return to_cref(t.surf.px[size_t(sy) * size_t(t.surf.w) + size_t(sx)]);
}

// Ternary raster operation on 24-bit values, bit by bit: the result bit is
// bit (P<<2 | S<<1 | D) of the operation code.
static inline uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // Shortcuts for common codes; each gives what the loop below would. The loop serves the rest:
    // 0xCA has bits 1, 3, 6 and 7 set, so it takes the source where the pattern bit is 1 and keeps
    // the destination where it is 0.
    switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x33: return ~s & 0xFFFFFF;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= m;
    }
    return r & 0xFFFFFF;
}

// Unlike a brush fill, a blit takes the background colour in hatch gaps whatever the background
// mode, since the raster operation needs a pattern value for each pixel.
static uint32_t pattern_at(const Fill &f, int32_t x, int32_t y) {
    if (!f.br) return f.color;
    int i = ((y & 7) << 3) | (x & 7);
    if (f.br->style == BS_HATCHED) return ((f.br->fgmask >> i) & 1) ? f.color : f.bk;
    return f.br->pat[i];
}

// Last step of all blits. src must hold the block for dst, with its first pixel at the upper left
// corner of dst and sstride pixels per row. It must not be the destination's own memory, so the
// callers read into a buffer first.
static void blt(const Target &dt, const R &dst, const uint32_t *src, int32_t sstride, const Fill &pat, uint8_t code,
                bool useSrc) {
    for (const R &c : dt.clip->rects) {
        R i = c.inter(dst).inter(R{0, 0, dt.surf.w, dt.surf.h});
        if (i.empty()) continue;
        if (dt.surf.screen) mark_dirty(i);
        for (int32_t y = i.t; y < i.b; ++y) {
            uint32_t *row = dt.surf.px + size_t(y) * size_t(dt.surf.w);
            // The row is shifted by dst.l so that it can be indexed with the destination x
            // directly.
            const uint32_t *srow = useSrc ? src + size_t(y - dst.t) * size_t(sstride) - dst.l : nullptr;
            // A plain copy needs neither pattern nor destination, so the visible part of the row
            // is copied at once.
            if (code == 0xCC) {
                memcpy(row + i.l, srow + i.l, size_t(i.r - i.l) * 4);
                continue;
            }
            for (int32_t x = i.l; x < i.r; ++x) {
                uint32_t s = useSrc ? srow[x] : 0;
                uint32_t p = pat.none ? 0 : pattern_at(pat, x, y);
                row[x] = rop3(code, p, s, row[x]);
            }
        }
    }
}

// Compares the result bits for source 1 with those for source 0; if they agree, the source has no
// effect. 0xCC gives 0x33 against 0 and needs it, 0xF0 gives 0x30 twice and does not.
static bool rop_uses_src(uint8_t c) { return ((c >> 2) & 0x33) != (c & 0x33); }
// The same test for the pattern, whose two halves are the upper and lower four bits. 0xF0 gives 15
// against 0 and needs it, 0xCC gives 12 twice and does not.
static bool rop_uses_pat(uint8_t c) { return ((c >> 4) & 0x0F) != (c & 0x0F); }

BOOL PatBlt(HDC hdc, int16_t x, int16_t y, int16_t w, int16_t h, DWORD rop) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    // There is no source DC here, so a code that depends on one is refused and nothing is drawn.
    if (rop_uses_src(code)) return FALSE;
    // A negative width extends to the left: x = 10 with w = -4 becomes x = 6 with w = 4.
    if (w < 0) { x = int16_t(x + w); w = int16_t(-w); }
    if (h < 0) { y = int16_t(y + h); h = int16_t(-h); }
    Fill pat = brush_fill(dc, dc->s.brush, R2_COPYPEN);
    // With a null brush, codes that need a pattern work with black instead of painting nothing.
    if (pat.none && rop_uses_pat(code)) pat.none = false, pat.color = 0;
    blt(t, R{x + t.ox, y + t.oy, x + t.ox + w, y + t.oy + h}, nullptr, 0, pat, code, false);
    return TRUE;
}

// Scales by picking the nearest source pixel. A sign difference between the source and destination
// extents mirrors the picture. A source DC is needed only if the code uses the source.
BOOL StretchBlt(HDC hdst, int16_t x, int16_t y, int16_t w, int16_t h, HDC hsrc, int16_t sx, int16_t sy, int16_t sw,
                int16_t sh, DWORD rop) {
    Target t;
    DC *dc = dc_of(hdst, t);
    if (!dc) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    bool useSrc = rop_uses_src(code);
    Target st;
    if (useSrc && !dc_of(hsrc, st)) return FALSE;
    ++g_stats.bitblts;
    if (w == 0 || h == 0) return TRUE;
    int32_t aw = std::abs(w), ah = std::abs(h);
    int32_t dx0 = (w < 0 ? x + w : x) + t.ox, dy0 = (h < 0 ? y + h : y) + t.oy;
    R full{dx0, dy0, dx0 + aw, dy0 + ah};
    // Cutting to the bounding box of the clip keeps the buffer small. The box may be larger than
    // the clip itself, so blt still checks the single rectangles.
    R dst = full.inter(t.clip->box()).inter(R{0, 0, t.surf.w, t.surf.h});
    if (dst.empty()) return TRUE;
    int32_t bw = dst.r - dst.l, bh = dst.b - dst.t;
    std::vector<uint32_t> buf;
    if (useSrc) {
        // nearest source pixel for each destination pixel; the source is read
        // as it stands on its surface, so a window DC gives what is shown
        buf.assign(size_t(bw) * size_t(bh), 0);
        for (int32_t j = 0; j < bh; ++j)
            for (int32_t i = 0; i < bw; ++i) {
                // Positions count from the uncut destination, so clipping does not shift or
                // rescale the picture.
                int32_t di = dst.l - full.l + i, dj = dst.t - full.t + j;
                int32_t fi = w < 0 ? aw - 1 - di : di, fj = h < 0 ? ah - 1 - dj : dj;
                // Stretching 2 source pixels over 4 takes source columns 0, 0, 1, 1.
                int32_t u = sx + int32_t((int64_t(fi) * sw) / aw) + st.ox;
                int32_t v = sy + int32_t((int64_t(fj) * sh) / ah) + st.oy;
                // A negative extent runs left from sx and does not include sx itself. With sw = -4
                // over 4 pixels, the offsets are -1, -2, -3 and -4.
                if (sw < 0) u -= 1;
                if (sh < 0) v -= 1;
                // Positions outside the source surface read as black.
                uint32_t px = 0;
                if (u >= 0 && v >= 0 && u < st.surf.w && v < st.surf.h) px = st.surf.px[size_t(v) * size_t(st.surf.w) + size_t(u)];
                buf[size_t(j) * size_t(bw) + size_t(i)] = px;
            }
    }
    Fill pat = brush_fill(dc, dc->s.brush, R2_COPYPEN);
    if (pat.none) pat.none = false, pat.color = 0;
    blt(t, dst, buf.data(), bw, pat, code, useSrc);
    return TRUE;
}

// Codes that ignore the source go to PatBlt and need no source DC. Otherwise the visible part of
// the source block is read into a buffer and combined from there.
BOOL BitBlt(HDC hdst, int16_t x, int16_t y, int16_t w, int16_t h, HDC hsrc, int16_t sx, int16_t sy, DWORD rop) {
    Target t;
    DC *dc = dc_of(hdst, t);
    if (!dc) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    bool useSrc = rop_uses_src(code);
    if (!useSrc) {
        ++g_stats.bitblts;
        return PatBlt(hdst, x, y, w, h, rop);
    }
    if (w <= 0 || h <= 0) { ++g_stats.bitblts; return get<DC>(hsrc) ? TRUE : FALSE; }
    Target st;
    DC *sdc = dc_of(hsrc, st);
    if (!sdc) return FALSE;
    ++g_stats.bitblts;
    // Only the part that can land matters: the destination cut to its clip.
    R full{x + t.ox, y + t.oy, x + t.ox + w, y + t.oy + h};
    R dst = full.inter(t.clip->box()).inter(R{0, 0, t.surf.w, t.surf.h});
    if (dst.empty()) return TRUE;
    int32_t bw = dst.r - dst.l, bh = dst.b - dst.t;
    // copy the source block first: source and destination may overlap
    std::vector<uint32_t> buf(size_t(bw) * size_t(bh), 0);
    // The source start moves by as much as clipping took off the left and top of the destination,
    // so the visible part still shows the matching pixels.
    int32_t u0 = sx + st.ox + (dst.l - full.l), v0 = sy + st.oy + (dst.t - full.t);
    for (int32_t j = 0; j < bh; ++j) {
        int32_t v = v0 + j;
        if (v < 0 || v >= st.surf.h) continue;
        // The part of the row that exists on the source surface. With u0 = -3 the copy starts at
        // i0 = 3 and the first three buffer pixels stay 0, which is black.
        int32_t i0 = std::max<int32_t>(0, -u0), i1 = std::min<int32_t>(bw, st.surf.w - u0);
        if (i1 > i0)
            memcpy(&buf[size_t(j) * size_t(bw) + size_t(i0)], st.surf.px + size_t(v) * size_t(st.surf.w) + size_t(u0 + i0),
                   size_t(i1 - i0) * 4);
    }
    Fill pat = brush_fill(dc, dc->s.brush, R2_COPYPEN);
    if (pat.none) pat.none = false, pat.color = 0;
    blt(t, dst, buf.data(), bw, pat, code, true);
    return TRUE;
}

// Paints with the given brush, not the selected one, and ignores the drawing mode. A null brush is
// valid: it paints nothing and still returns 1.
int16_t FillRect(HDC hdc, const RECT *r, HBRUSH br) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !r) return 0;
    if (!get<Brush>(br)) return 0;
    Fill f = brush_fill(dc, br, R2_COPYPEN);
    fill_clipped(t, from_rect(*r).offset(t.ox, t.oy), f);
    return 1;
}

int16_t FrameRect(HDC hdc, const RECT *r, HBRUSH br) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !r || !get<Brush>(br)) return 0;
    R b = from_rect(*r).offset(t.ox, t.oy);
    if (b.empty()) return 1;
    Fill f = brush_fill(dc, br, R2_COPYPEN);
    // A frame one pixel thick inside the rectangle, whatever the pen; the inside is left
    // untouched.
    Rgn ring = Rgn(b).minus(R{b.l + 1, b.t + 1, b.r - 1, b.b - 1});
    for (const R &rr : ring.rects) fill_clipped(t, rr, f);
    return 1;
}

void InvertRect(HDC hdc, const RECT *r) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !r) return;
    invert_px(t, from_rect(*r).offset(t.ox, t.oy));
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH br) {
    Target t;
    DC *dc = dc_of(hdc, t);
    RegionObj *ro = get<RegionObj>(rgn);
    if (!dc || !ro || !get<Brush>(br)) return FALSE;
    Fill f = brush_fill(dc, br, R2_COPYPEN);
    // The region is in logical coordinates here, so each rectangle gets the full offset, origins
    // included. This differs from SelectClipRgn, which takes a region in device coordinates.
    for (const R &r : ro->rgn.rects) fill_clipped(t, r.offset(t.ox, t.oy), f);
    return TRUE;
}
BOOL PaintRgn(HDC hdc, HRGN rgn) {
    DC *dc = get<DC>(hdc);
    if (!dc) return FALSE;
    return FillRgn(hdc, rgn, dc->s.brush);
}

// ---------------------------------------------------------------- regions
static HRGN new_region(const Rgn &r) {
    ensure_started();
    auto *o = new RegionObj();
    o->rgn = r;
    return alloc_handle(o);
}
HRGN CreateRectRgn(int16_t l, int16_t t, int16_t r, int16_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return new_region(Rgn(R{l, t, r, b}));
}
HRGN CreateRectRgnIndirect(const RECT *r) {
    if (!r) return 0;
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}
void SetRectRgn(HRGN rgn, int16_t l, int16_t t, int16_t r, int16_t b) {
    if (RegionObj *o = get<RegionObj>(rgn)) o->rgn = Rgn(R{l, t, r, b});
}
int16_t CombineRgn(HRGN dst, HRGN a, HRGN b, int16_t mode) {
    RegionObj *d = get<RegionObj>(dst), *ra = get<RegionObj>(a), *rb = get<RegionObj>(b);
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    // The result is built apart from the inputs, because dst may be the same region as a or b. dst
    // must exist already, and on an error it keeps its old content.
    Rgn out;
    switch (mode) {
    case RGN_AND: out = ra->rgn.inter(rb->rgn); break;
    case RGN_OR: out = ra->rgn.unite(rb->rgn); break;
    case RGN_XOR: out = ra->rgn.exor(rb->rgn); break;
    case RGN_DIFF: out = ra->rgn.minus(rb->rgn); break;
    case RGN_COPY: out = ra->rgn; break;
    default: return ERROR;
    }
    d->rgn = std::move(out);
    return d->rgn.complexity();
}
int16_t OffsetRgn(HRGN rgn, int16_t dx, int16_t dy) {
    RegionObj *o = get<RegionObj>(rgn);
    if (!o) return ERROR;
    o->rgn.offset(dx, dy);
    return o->rgn.complexity();
}
int16_t GetRgnBox(HRGN rgn, RECT *r) {
    RegionObj *o = get<RegionObj>(rgn);
    if (!o || !r) return ERROR;
    *r = to_rect(o->rgn.box());
    return o->rgn.complexity();
}
BOOL PtInRegion(HRGN rgn, int16_t x, int16_t y) {
    RegionObj *o = get<RegionObj>(rgn);
    return o && o->rgn.contains(x, y);
}
BOOL RectInRegion(HRGN rgn, const RECT *r) {
    RegionObj *o = get<RegionObj>(rgn);
    return o && r && o->rgn.intersects(from_rect(*r));
}
BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObj *ra = get<RegionObj>(a), *rb = get<RegionObj>(b);
    return ra && rb && ra->rgn.same(rb->rgn);
}

// After a change of the clip region: the kind of the clip that results.
static int16_t clip_result(DC *dc) {
    dc_changed(dc);
    Target t;
    if (!dc_target(dc, t)) return ERROR;
    return t.clip->complexity();
}

// A null region removes the clip region, leaving only the visible area as limit. A bad handle
// changes nothing and gives ERROR.
int16_t SelectClipRgn(HDC hdc, HRGN rgn) {
    DC *dc = get<DC>(hdc);
    if (!dc) return ERROR;
    if (!rgn) {
        dc->s.clip.reset();
    } else {
        RegionObj *o = get<RegionObj>(rgn);
        if (!o) return ERROR;
        dc->s.clip = o->rgn;   // a copy: the region stays the caller's
    }
    return clip_result(dc);
}

int16_t GetClipBox(HDC hdc, RECT *r) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !r) return ERROR;
    // The box is in surface coordinates and is shifted back to logical ones, so the caller can
    // compare it with what it is about to draw.
    R b = t.clip->box();
    if (t.clip->empty()) b = R{};
    else b = b.offset(-t.ox, -t.oy);
    *r = to_rect(b);
    return t.clip->complexity();
}

static Rgn current_clip_device(DC *dc) {
    if (dc->s.clip) return *dc->s.clip;
    // no clip region yet: the whole device
    return Rgn(R{-32768, -32768, 32767, 32767});
}

// The clip region cut to a rectangle, or with the rectangle cut out.
static int16_t change_clip(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b, bool exclude) {
    DC *dc = get<DC>(hdc);
    if (!dc) return ERROR;
    // The clip region is held in device coordinates, so the logical rectangle is shifted by the
    // origins now. Moving an origin later does not move the clip.
    int32_t dx = dc->s.vorg.x - dc->s.worg.x, dy = dc->s.vorg.y - dc->s.worg.y;
    R rect{l + dx, t + dy, r + dx, b + dy};
    Rgn cur = current_clip_device(dc);
    dc->s.clip = exclude ? cur.minus(rect) : cur.inter(rect);
    return clip_result(dc);
}
int16_t IntersectClipRect(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b) {
    return change_clip(hdc, l, t, r, b, false);
}
int16_t ExcludeClipRect(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b) {
    return change_clip(hdc, l, t, r, b, true);
}
BOOL PtVisible(HDC hdc, int16_t x, int16_t y) {
    Target t;
    DC *dc = dc_of(hdc, t);
    return dc && clip_has(t.clip, x + t.ox, y + t.oy);
}
// True if any part of the rectangle touches the clip; the rectangle need not be wholly visible.
BOOL RectVisible(HDC hdc, const RECT *r) {
    Target t;
    DC *dc = dc_of(hdc, t);
    return dc && r && t.clip->intersects(from_rect(*r).offset(t.ox, t.oy));
}

// ---------------------------------------------------------------- palettes
HPALETTE CreatePalette(const LOGPALETTE *lp) {
    ensure_started();
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024) return 0;
    auto *p = new Palette();
    // Copies the entries, so the caller's structure is not needed afterwards. The caller must
    // supply as many entries as palNumEntries says.
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return alloc_handle(p);
}
// The third argument has no effect. Pixels already drawn keep their colour; the palette counts
// only when a colour is resolved later.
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
    return 0;   // true colour: no system palette entries change
}
int16_t UpdateColors(HDC hdc) { return get<DC>(hdc) ? 1 : 0; }
// With a null buffer it returns the size of the palette. Otherwise it copies from start and stops
// at count or at the palette's end, so a start past the end gives 0.
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY *out) {
    Palette *p = get<Palette>(pal);
    if (!p) return 0;
    if (!out) return UINT(p->entries.size());
    UINT n = 0;
    for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n) out[n] = p->entries[i];
    return n;
}
// Changes existing entries only and does not make the palette longer. Stock palettes are refused
// because all DCs share them.
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in) {
    Palette *p = get<Palette>(pal);
    if (!p || !in || p->stock) return 0;
    UINT n = 0;
    for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n) p->entries[i] = in[n];
    return n;
}
// Smallest squared distance over red, green and blue. At most this is 3 * 255 * 255 = 195075, well
// within int32_t. Only a strictly smaller distance replaces the best, so among equal entries the
// lowest index wins.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
    Palette *p = get<Palette>(pal);
    if (!p || p->entries.empty()) return 0;
    UINT best = 0;
    int32_t bd = INT32_MAX;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY &e = p->entries[i];
        int32_t dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
        int32_t d = dr * dr + dg * dg + db * db;
        if (d < bd) { bd = d; best = i; }
    }
    return best;
}

}  // namespace win
