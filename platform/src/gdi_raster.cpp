// The raster operations on the virtual screen and on memory bitmaps:
// pixel writers, lines, shapes, pattern and bit-block transfers.
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "gdi.h"

namespace win::detail {

// ---------------------------------------------------------------- pixel writers
static inline uint32_t rop2(int16_t op, uint32_t d, uint32_t p) {
    // d is the pixel already on the surface and p the one being drawn. Unknown codes, and
    // R2_COPYPEN itself, fall to the default and just store p.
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
    // The complements also flip the unused top byte. Without the mask, ~0 would leave 0xFFFFFFFF
    // in the surface instead of white.
    return r & 0xFFFFFF;
}

// Colour source for fills: a solid colour or an 8x8 pattern aligned to the
// surface origin (hatch pixels outside the hatch take the background when
// the mode is opaque, else stay).
struct Fill {
    // The brush colour, or the colour of the hatch lines; a pattern brush does not use it.
    uint32_t color = 0;
    // Set for hatch and pattern brushes; null means a solid fill. It points into the brush object,
    // so a Fill must not outlive the brush.
    const Brush *br = nullptr;
    // Colour between the hatch lines, used while opaque is set.
    uint32_t bk = 0xFFFFFF;
    bool opaque = true;
    int16_t rop = R2_COPYPEN;
    // Nothing is to be drawn at all, as with a null brush.
    bool none = false;
};

// Turns a brush handle into resolved colours once, so the loops over pixels need no lookups. dc
// may be null, in which case hatches get a white, opaque background.
static Fill brush_fill(DC *dc, HBRUSH hb, int16_t rop) {
    Fill f;
    Brush *b = get<Brush>(hb);
    f.rop = rop;
    // A handle that is no brush acts like a null brush, so callers that must report it as an error
    // check it themselves.
    if (!b || b->style == BS_NULL) {
        f.none = true;
        return f;
    }
    f.color = resolve_color(dc, b->color);
    if (b->patterned) f.br = b;
    f.bk = dc ? resolve_color(dc, dc->s.bk) : 0xFFFFFF;
    f.opaque = !dc || dc->s.bkmode != TRANSPARENT;
    return f;
}

// Fills c, a rectangle on the surface.
static void fill_one(const Surface &s, const R &c, const Fill &f) {
    // c must already be cut to the surface and the clip, as nothing is checked here. fill_clipped
    // sees to that.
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
                // The low three bits of each coordinate pick the cell's pixel: x = 10, y = 3 gives
                // 3 * 8 + 2 = 26. As surface coordinates are used, neighbouring fills join without
                // a seam.
                int i = ((y & 7) << 3) | (x & 7);
                bool fg = (f.br->fgmask >> i) & 1;
                uint32_t p;
                if (f.br->style == BS_HATCHED) {
                    // With a transparent background the pixel is skipped altogether, so not even
                    // the raster operation touches it.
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

// The way to the surface for rectangles of fills and outlines: it drops empty ones and passes the
// visible pieces to fill_one. r is in surface coordinates.
static void fill_clipped(const Target &t, const R &r, const Fill &f) {
    if (f.none || r.empty()) return;
    each_visible_piece(t, r, [&](const R &i) { fill_one(t.surf, i, f); });
}

// px is a finished 0x00RRGGBB value, not a COLORREF, and is stored without a raster operation.
void fill_px(const Target &t, const R &r, uint32_t px) {
    Fill f;
    f.color = px;
    fill_clipped(t, r, f);
}

void fill_rgn_color(const Target &t, const Rgn &rg, uint32_t px) {
    for (const R &r : rg.rects) fill_px(t, r, px);
}

void invert_px(const Target &t, const R &r) {
    Fill f;
    // R2_NOT ignores the colour, so inverting the same rectangle twice brings the old pixels back.
    f.rop = R2_NOT;
    fill_clipped(t, r, f);
}


static inline void put(const Target &t, int32_t x, int32_t y, uint32_t p, int16_t rop) {
    // This test comes before the index is formed, as a negative x would otherwise reach into the
    // row above.
    if (x < 0 || y < 0 || x >= t.surf.w || y >= t.surf.h) return;
    if (!t.clip->contains(x, y)) return;
    uint32_t &d = t.surf.px[size_t(y) * size_t(t.surf.w) + size_t(x)];
    d = rop == R2_COPYPEN ? p : rop2(rop, d, p);
    if (t.surf.screen) mark_dirty(R{x, y, x + 1, y + 1});
}

// ---------------------------------------------------------------- lines
// The rows of the surface that the clip can show: [*top, *bottom).
static bool clip_rows(const Target &t, int32_t *top, int32_t *bottom) {
    *top = INT32_MAX;
    *bottom = INT32_MIN;
    R surf{0, 0, t.surf.w, t.surf.h};
    // Clip rectangles wholly off the surface add nothing. If none remain, top stays above bottom
    // and the result is false, so callers stop before using the rows.
    for (const R &c0 : t.clip->rects) {
        R c = c0.inter(surf);
        if (c.empty()) continue;
        *top = std::min(*top, c.t);
        *bottom = std::max(*bottom, c.b);
    }
    return *top < *bottom;
}

// n is the pixel's number along the line. The tables list run lengths with pen and gap in turn, so
// even places are drawn. For PS_DASH, n = 20 is past the first 18 and falls in the gap of 6, and n
// = 24 starts the next dash.
static bool pen_on(UINT style, int32_t n) {
    static const uint8_t dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6},
                         dashdotdot[] = {9, 3, 3, 3, 3, 3};
    const uint8_t *p;
    int len;
    switch (style) {
    case PS_DASH:
        p = dash;
        len = 2;
        break;
    case PS_DOT:
        p = dot;
        len = 2;
        break;
    case PS_DASHDOT:
        p = dashdot;
        len = 4;
        break;
    case PS_DASHDOTDOT:
        p = dashdotdot;
        len = 6;
        break;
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
    // Nothing is drawn without a usable pen. As the end point is left out, joined lines do not
    // draw their common point twice, and a line of no length draws nothing.
    Pen *pen = get<Pen>(dc->s.pen);
    if (!pen || pen->style == PS_NULL) return;
    uint32_t col = resolve_color(dc, pen->color);
    uint32_t bk = resolve_color(dc, dc->s.bk);
    int16_t rop = dc->s.rop2;
    int32_t w = pen->width > 1 ? pen->width : 1;
    // Dash patterns apply to pens one pixel wide; wider ones are drawn solid whatever their style.
    bool styled = w == 1 && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT;
    // dy is kept negative, so err can take both steps as additions. From (0,0) to (4,2), dx = 4,
    // dy = -2 and err starts at 2; the points are (0,0), (1,1), (2,1) and (3,2).
    int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    int32_t x = x0, y = y0, n = 0;
    if (w > 1) {
        // A wide pen is a square of w pixels at every point of the line.
        // On each row the squares make one run (the points move by one
        // pixel at most), so the rows the clip can show are gathered first
        // and each pixel is drawn once.
        const int32_t h0 = w / 2;
        int32_t vt = 0, vb = 0;
        if (!clip_rows(t, &vt, &vb)) return;
        // The square reaches h0 pixels up and left of the point. With w = 5 it covers y - 2 to y +
        // 2, with w = 4 y - 2 to y + 1. Rows outside the clip are left out, which also bounds the
        // memory used below.
        const int32_t top = std::max(vt, std::min(y0, y1) - h0);
        const int32_t bottom = std::min(vb, std::max(y0, y1) - h0 + w);
        if (top >= bottom) return;
        // lo and hi hold the run of each row, hi exclusive. The start values mean that no square
        // has touched the row yet.
        std::vector<int32_t> lo(size_t(bottom - top), INT32_MAX), hi(size_t(bottom - top), INT32_MIN);
        while (!(x == x1 && y == y1)) {
            const int32_t from = std::max(top, y - h0), to = std::min(bottom, y - h0 + w);
            for (int32_t r = from; r < to; ++r) {
                const size_t i = size_t(r - top);
                lo[i] = std::min(lo[i], x - h0);
                hi[i] = std::max(hi[i], x - h0 + w);
            }
            int32_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        Fill f;
        f.color = col;
        f.rop = rop;
        for (int32_t r = top; r < bottom; ++r) {
            const size_t i = size_t(r - top);
            // Rows no square reached still have lo above hi and are skipped. One fill for each row
            // matters for operations such as R2_XORPEN, where a second pass would undo the first.
            if (lo[i] < hi[i]) fill_clipped(t, R{lo[i], r, hi[i], r + 1}, f);
        }
        return;
    }
    while (!(x == x1 && y == y1)) {
        if (!styled || pen_on(pen->style, n))
            put(t, x, y, col, rop);
        else if (dc->s.bkmode == OPAQUE)
            put(t, x, y, bk, rop);
        ++n;
        int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// ---------------------------------------------------------------- rounded shapes
// Row spans [L, R] (inclusive) of a rounded rectangle; an ellipse is a
// rounded rectangle whose corners are the whole box.
static void round_spans(int32_t l, int32_t t, int32_t r, int32_t b, int32_t cw, int32_t ch,
                        std::vector<int32_t> &L, std::vector<int32_t> &Rr) {
    // The box runs from l, t up to but not including r, b. One span is made for each row, in the
    // same coordinates as the box.
    int32_t h = b - t;
    L.assign(size_t(std::max(h, 0)), 0);
    // With L at 0 and R at -1 a row starts out empty.
    Rr.assign(size_t(std::max(h, 0)), -1);
    // Corners larger than the box are cut to it, so the top and bottom curves meet at most in the
    // middle.
    cw = std::min(cw, r - l);
    ch = std::min(ch, b - t);
    double rx = cw / 2.0, ry = ch / 2.0;
    for (int32_t i = 0; i < h; ++i) {
        int32_t y = t + i;
        double yc = y + 0.5;
        double inset = 0;
        double cy = -1;
        if (ch > 0 && yc < t + ry)
            cy = t + ry;
        else if (ch > 0 && yc > b - ry)
            cy = b - ry;
        if (cy >= 0 && rx > 0) {
            // q is the height above or below the corner's centre in units of ry, and half the
            // width of the ellipse there. In a 10x10 circle the top row has yc = 0.5 and q = -0.9,
            // so half is about 2.18 and inset about 2.82.
            double q = (yc - cy) / ry;
            double half = q * q < 1 ? rx * std::sqrt(1 - q * q) : 0;
            inset = rx - half;
        }
        // A pixel belongs to the row when its centre is inside the curve. The inset of 2.82 gives
        // ceil(2.32) = 3 and floor(6.68) = 6, so the top row of that circle is pixels 3 to 6.
        int32_t lo = int32_t(std::ceil(l + inset - 0.5));
        int32_t hi = int32_t(std::floor(r - inset - 0.5));
        if (lo < l) lo = l;
        if (hi > r - 1) hi = r - 1;
        L[size_t(i)] = lo;
        Rr[size_t(i)] = hi;
    }
}

// Fills and outlines a shape given by row spans: the outline is the pen
// width of pixels along the edge, the rest is the brush.  The inside of a
// row is what is left of the shape after it is worn away pw times by one
// pixel in each of the four directions: row i keeps
//   [max over |d| <= pw of L[i+d] + (pw - |d|),  min of R[i+d] - (pw - |d|)]
// and nothing within pw rows of the top or the bottom.  Only the rows the
// clip can show are worked on, so a pen of any width over a shape of any
// size costs what the visible rows cost.
static void draw_spans(DC *dc, const Target &t, int32_t top, const std::vector<int32_t> &L,
                       const std::vector<int32_t> &Rr) {
    // L, R and top are in the DC's coordinates; t.ox and t.oy are added only when a row is drawn.
    Pen *pen = get<Pen>(dc->s.pen);
    bool has_pen = pen && pen->style != PS_NULL;
    int32_t pw = has_pen ? std::max<int32_t>(pen->width, 1) : 0;
    const int32_t n = int32_t(L.size());
    int32_t widest = 0;
    for (int32_t i = 0; i < n; ++i) widest = std::max(widest, Rr[size_t(i)] - L[size_t(i)] + 1);
    // beyond half the shape everything is outline already
    pw = std::min<int32_t>(pw, std::max<int32_t>(n, widest) / 2 + 1);
    int32_t vt = 0, vb = 0;
    if (!clip_rows(t, &vt, &vb)) return;
    // Turns the visible surface rows into indexes of L and R by taking off the shape's own
    // position, then cuts them to the rows that exist.
    const int32_t first = std::max<int32_t>(0, vt - t.oy - top);
    const int32_t last = std::min<int32_t>(n, vb - t.oy - top);
    Fill fb = brush_fill(dc, dc->s.brush, dc->s.rop2);
    Fill fp;
    if (has_pen) {
        fp.color = resolve_color(dc, pen->color);
        fp.rop = dc->s.rop2;
    }
    for (int32_t i = first; i < last; ++i) {
        const size_t si = size_t(i);
        int32_t y = top + i + t.oy;
        if (Rr[si] < L[si]) continue;
        int32_t x0 = L[si] + t.ox, x1 = Rr[si] + t.ox;
        if (!has_pen) {
            fill_clipped(t, R{x0, y, x1 + 1, y + 1}, fb);
            continue;
        }
        int32_t lo = 1, hi = 0;  // empty unless the row is far enough from both ends
        // In a 10x10 square with pw = 2, rows 2 to 7 pass this test. Row 5 then keeps columns 2 to
        // 7, two less at either side. The test also keeps i + d within the arrays.
        if (i >= pw && i + pw < n) {
            lo = INT32_MIN;
            hi = INT32_MAX;
            // Stops as soon as the span is empty, as further rows could only narrow it.
            for (int32_t d = -pw; d <= pw && lo <= hi; ++d) {
                const size_t j = size_t(i + d);
                const int32_t in = pw - std::abs(d);
                lo = std::max(lo, L[j] + in);
                hi = std::min(hi, Rr[j] - in);
            }
        }
        // The three pieces do not overlap, so pen and brush never work on the same pixel and
        // XOR-like operations come out right.
        if (hi >= lo) {
            int32_t il = lo + t.ox, ir = hi + t.ox;
            fill_clipped(t, R{x0, y, il, y + 1}, fp);
            fill_clipped(t, R{il, y, ir + 1, y + 1}, fb);
            fill_clipped(t, R{ir + 1, y, x1 + 1, y + 1}, fp);
        } else {
            fill_clipped(t, R{x0, y, x1 + 1, y + 1}, fp);
        }
    }
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- drawing
DWORD MoveTo(HDC hdc, int16_t x, int16_t y) {
    DC_OR(0);
    // exchange stores the new position and yields the old one, which is the return value.
    return packed(std::exchange(dc->s.cur, POINT{x, y}));
}
DWORD GetCurrentPosition(HDC hdc) {
    DC_OR(0);
    return packed(dc->s.cur);
}

BOOL LineTo(HDC hdc, int16_t x, int16_t y) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return FALSE;
    line_px(dc, t, dc->s.cur.x + t.ox, dc->s.cur.y + t.oy, x + t.ox, y + t.oy);
    // The position moves even if the clip hid the line or the pen is null. It is kept in the DC's
    // coordinates, so a shift of the origin carries it along.
    dc->s.cur = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT *pts, int16_t n) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !pts || n < 2) return FALSE;
    // The current position is neither used nor moved. The last point stays undrawn, as with
    // LineTo.
    for (int16_t i = 1; i < n; ++i)
        line_px(dc, t, pts[i - 1].x + t.ox, pts[i - 1].y + t.oy, pts[i].x + t.ox, pts[i].y + t.oy);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT *pts, int16_t n) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !pts || n < 2) return FALSE;
    // even-odd fill at pixel centres
    int32_t ymin = pts[0].y, ymax = pts[0].y;
    for (int16_t i = 1; i < n; ++i) {
        ymin = std::min<int32_t>(ymin, pts[i].y);
        ymax = std::max<int32_t>(ymax, pts[i].y);
    }
    Fill fb = brush_fill(dc, dc->s.brush, dc->s.rop2);
    std::vector<double> xs;
    // ymax itself is left out, because the centre of that row lies below the lowest point.
    for (int32_t y = ymin; y < ymax; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (int16_t i = 0; i < n; ++i) {
            const POINT &a = pts[i], &b = pts[(i + 1) % n];
            // Rows are tested at half coordinates while the points are whole numbers, so a row
            // never runs through a corner. Horizontal edges never match, and the closed outline
            // gives an even number of crossings.
            if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc))
                xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Both ends round to the first pixel whose centre is not left of the crossing, and the
            // right one is exclusive. Crossings 1.25 and 6.5 fill pixels 1 to 5, and a shape
            // sharing the edge at 6.5 starts at 6.
            int32_t x0 = int32_t(std::ceil(xs[k] - 0.5)), x1 = int32_t(std::ceil(xs[k + 1] - 0.5));
            fill_clipped(t, R{x0 + t.ox, y + t.oy, x1 + t.ox, y + t.oy + 1}, fb);
        }
    }
    // The outline comes after the fill so that it lies on top. The modulo adds the edge from the
    // last point back to the first.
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
    // The pen lies wholly inside the box: a 10x10 box at 0 with a width of 3 leaves 3 up to 7 for
    // the brush.
    R in{box.l + w, box.t + w, box.r - w, box.b - w};
    if (!in.empty()) fill_clipped(t, in, fb);
    // Solid and wide pens are drawn as a ring of rectangles, and thin dashed ones go through
    // line_px, which knows the dash patterns.
    if (pen->style == PS_SOLID || pen->style == PS_INSIDEFRAME || w > 1) {
        Fill fp;
        fp.color = resolve_color(dc, pen->color);
        fp.rop = dc->s.rop2;
        Rgn ring = Rgn(box).minus(in);
        for (const R &rr : ring.rects) fill_clipped(t, rr, fp);
    } else {
        // The sides run round the box and each leaves out its end point, where the next one
        // starts, so a corner is not drawn twice. The dash pattern begins anew on each side.
        line_px(dc, t, box.l, box.t, box.r - 1, box.t);
        line_px(dc, t, box.r - 1, box.t, box.r - 1, box.b - 1);
        line_px(dc, t, box.r - 1, box.b - 1, box.l, box.b - 1);
        line_px(dc, t, box.l, box.b - 1, box.l, box.t);
    }
    return TRUE;
}

BOOL RoundRect(HDC hdc, int16_t l, int16_t tp, int16_t r, int16_t b, int16_t cw, int16_t ch) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return FALSE;
    if (r < l) std::swap(l, r);
    if (b < tp) std::swap(tp, b);
    std::vector<int32_t> L, Rr;
    // Negative corner sizes count as 0, which gives square corners.
    round_spans(l, tp, r, b, std::max<int16_t>(cw, 0), std::max<int16_t>(ch, 0), L, Rr);
    draw_spans(dc, t, tp, L, Rr);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int16_t l, int16_t tp, int16_t r, int16_t b) {
    // The sides must be in order before the corner size is taken from them, or a swapped box would
    // give a negative size and square corners.
    if (r < l) std::swap(l, r);
    if (b < tp) std::swap(tp, b);
    return RoundRect(hdc, l, tp, r, b, int16_t(r - l), int16_t(b - tp));
}

COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF c) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return 0xFFFFFFFFu;
    int32_t sx = x + t.ox, sy = y + t.oy;
    // Pixels off the surface or outside the clip are reported as 0xFFFFFFFF, so a caller can tell
    // that nothing was set.
    if (sx < 0 || sy < 0 || sx >= t.surf.w || sy >= t.surf.h || !t.clip->contains(sx, sy)) return 0xFFFFFFFFu;
    uint32_t p = resolve_color(dc, c);
    put(t, sx, sy, p, R2_COPYPEN);
    // The colour actually stored is returned, which can differ from c once it has been resolved.
    return to_cref(p);
}

COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return 0xFFFFFFFFu;
    int32_t sx = x + t.ox, sy = y + t.oy;
    // Same limits as SetPixel: a pixel the clip hides cannot be read either.
    if (sx < 0 || sy < 0 || sx >= t.surf.w || sy >= t.surf.h || !t.clip->contains(sx, sy)) return 0xFFFFFFFFu;
    return to_cref(t.surf.px[size_t(sy) * size_t(t.surf.w) + size_t(sx)]);
}

// Ternary raster operation on 24-bit values, bit by bit: the result bit is
// bit (P<<2 | S<<1 | D) of the operation code.
static inline uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // The frequent operations are answered directly, and they match what the loop below would
    // compute. 0xCC is the plain source copy.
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
        // m marks the positions where P, S and D have just the combination i, and the set bits of
        // the code choose which are joined. For code 0xB8 with P = 1, S = 0, D = 1, i is 5; bit 5
        // is set, so the result bit is 1.
        uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= m;
    }
    return r & 0xFFFFFF;
}

// Unlike fill_one, this always gives hatch gaps the background colour, since a block transfer
// needs a pattern value for every pixel. It uses the same cell index, so fills and transfers line
// up.
static uint32_t pattern_at(const Fill &f, int32_t x, int32_t y) {
    if (!f.br) return f.color;
    int i = ((y & 7) << 3) | (x & 7);
    if (f.br->style == BS_HATCHED) return ((f.br->fgmask >> i) & 1) ? f.color : f.bk;
    return f.br->pat[i];
}

static void blt(const Target &dt, const R &dst, const uint32_t *src, int32_t sstride, const Fill &pat,
                uint8_t code, bool useSrc) {
    each_visible_piece(dt, dst, [&](const R &i) {
        for (int32_t y = i.t; y < i.b; ++y) {
            uint32_t *row = dt.surf.px + size_t(y) * size_t(dt.surf.w);
            // src starts at the top left corner of dst. Taking off dst.l lets srow be indexed with
            // the surface's own x. src must cover all of dst, as only the destination is clipped
            // here.
            const uint32_t *srow = useSrc ? src + size_t(y - dst.t) * size_t(sstride) - dst.l : nullptr;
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
    });
}

// S is bit 1 of the index, so this compares the results for S = 1 with those for S = 0. For 0xCC
// that is 0x33 against 0, so the source matters; for 0xF0 both are 0x30 and it does not.
static bool rop_uses_src(uint8_t c) { return ((c >> 2) & 0x33) != (c & 0x33); }
// P is bit 2 of the index, so the upper half of the code is compared with the lower. 0xF0 differs
// and needs the pattern; 0xCC does not.
static bool rop_uses_pat(uint8_t c) { return ((c >> 4) & 0x0F) != (c & 0x0F); }

BOOL PatBlt(HDC hdc, int16_t x, int16_t y, int16_t w, int16_t h, DWORD rop) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc) return FALSE;
    // The operation code is in bits 16 to 23 of rop; the other bits are not used.
    uint8_t code = uint8_t(rop >> 16);
    // There is no source here, so operations that need one are refused.
    if (rop_uses_src(code)) return FALSE;
    // A negative width extends to the left: x = 10 with w = -4 becomes x = 6 with w = 4. The
    // height works likewise.
    if (w < 0) {
        x = int16_t(x + w);
        w = int16_t(-w);
    }
    if (h < 0) {
        y = int16_t(y + h);
        h = int16_t(-h);
    }
    Fill pat = brush_fill(dc, dc->s.brush, R2_COPYPEN);
    if (pat.none && rop_uses_pat(code)) pat.none = false, pat.color = 0;
    blt(t, R{x + t.ox, y + t.oy, x + t.ox + w, y + t.oy + h}, nullptr, 0, pat, code, false);
    return TRUE;
}

BOOL StretchBlt(HDC hdst, int16_t x, int16_t y, int16_t w, int16_t h, HDC hsrc, int16_t sx, int16_t sy, int16_t sw,
                int16_t sh, DWORD rop) {
    Target t;
    DC *dc = dc_of(hdst, t);
    if (!dc) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    bool useSrc = rop_uses_src(code);
    Target st;
    // The source DC is looked at only when the operation reads it, so hsrc may be 0 for pattern
    // and fill operations.
    if (useSrc && !dc_of(hsrc, st)) return FALSE;
    ++g_stats.bitblts;
    if (w == 0 || h == 0) return TRUE;
    int32_t aw = std::abs(w), ah = std::abs(h);
    int32_t dx0 = (w < 0 ? x + w : x) + t.ox, dy0 = (h < 0 ? y + h : y) + t.oy;
    R full{dx0, dy0, dx0 + aw, dy0 + ah};
    // Only the part inside the clip's bounding box and the surface is scaled, so a huge stretch
    // costs no more than what can show.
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
                // Offsets count from the whole rectangle, not from the cut one, so clipping does
                // not shift the scaled picture.
                int32_t di = dst.l - full.l + i, dj = dst.t - full.t + j;
                // A negative destination size mirrors the picture by reading the offsets from the
                // far end.
                int32_t fi = w < 0 ? aw - 1 - di : di, fj = h < 0 ? ah - 1 - dj : dj;
                // Scaled with rounding down: stretching 4 pixels to 8, fi = 3 reads 3 * 4 / 8 = 1.
                // The 64-bit product cannot overflow.
                int32_t u = sx + int32_t((int64_t(fi) * sw) / aw) + st.ox;
                int32_t v = sy + int32_t((int64_t(fj) * sh) / ah) + st.oy;
                // A negative source size runs left from sx, leaving sx itself out: with sw = -4
                // and aw = 4 the reads go from sx - 1 down to sx - 4.
                if (sw < 0) u -= 1;
                if (sh < 0) v -= 1;
                uint32_t px = 0;
                // Positions off the source surface leave px at 0, so they read as black.
                if (u >= 0 && v >= 0 && u < st.surf.w && v < st.surf.h)
                    px = st.surf.px[size_t(v) * size_t(st.surf.w) + size_t(u)];
                buf[size_t(j) * size_t(bw) + size_t(i)] = px;
            }
    }
    Fill pat = brush_fill(dc, dc->s.brush, R2_COPYPEN);
    if (pat.none) pat.none = false, pat.color = 0;
    blt(t, dst, buf.data(), bw, pat, code, useSrc);
    return TRUE;
}

BOOL BitBlt(HDC hdst, int16_t x, int16_t y, int16_t w, int16_t h, HDC hsrc, int16_t sx, int16_t sy, DWORD rop) {
    Target t;
    DC *dc = dc_of(hdst, t);
    if (!dc) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    bool useSrc = rop_uses_src(code);
    if (!useSrc) {
        ++g_stats.bitblts;
        // Without a source the transfer is a pattern fill. The source handle is not checked on
        // this path.
        return PatBlt(hdst, x, y, w, h, rop);
    }
    if (w <= 0 || h <= 0) {
        ++g_stats.bitblts;
        return get<DC>(hsrc) ? TRUE : FALSE;
    }
    Target st;
    DC *sdc = dc_of(hsrc, st);
    if (!sdc) return FALSE;
    ++g_stats.bitblts;
    // Only the part that can land matters: the destination cut to its clip.
    R full{x + t.ox, y + t.oy, x + t.ox + w, y + t.oy + h};
    R dst = full.inter(t.clip->box()).inter(R{0, 0, t.surf.w, t.surf.h});
    if (dst.empty()) return TRUE;
    int32_t bw = dst.r - dst.l, bh = dst.b - dst.t;
    // The source corner moves by as much as the clip cut off: if the destination starts at 10 and
    // is visible from 15, reading starts 5 pixels further right.
    int32_t u0 = sx + st.ox + (dst.l - full.l), v0 = sy + st.oy + (dst.t - full.t);
    if (code == 0xCC && st.surf.px != t.surf.px) {
        // A plain copy between two surfaces (a memory bitmap to the screen,
        // for one) cannot overlap: each visible row goes straight across,
        // black where the source has no pixel.
        each_visible_piece(t, dst, [&](const R &i) {
            for (int32_t y = i.t; y < i.b; ++y) {
                uint32_t *row = t.surf.px + size_t(y) * size_t(t.surf.w);
                int32_t v = v0 + (y - dst.t), u = u0 + (i.l - dst.l), n = i.r - i.l;
                // Pixels k0 up to k1 of the run have a source. With u = -3, n = 10 and a source 5
                // wide, k0 = 3 and k1 = 8: three black, five copied, two black. A row above or
                // below the source sets both to n, so it is all black.
                int32_t k0 = v < 0 || v >= st.surf.h ? n : std::clamp<int32_t>(-u, 0, n);
                int32_t k1 = v < 0 || v >= st.surf.h ? n : std::clamp<int32_t>(st.surf.w - u, k0, n);
                if (k0 > 0) memset(row + i.l, 0, size_t(k0) * 4);
                if (k1 > k0)
                    memcpy(row + i.l + k0, st.surf.px + size_t(v) * size_t(st.surf.w) + size_t(u + k0),
                           size_t(k1 - k0) * 4);
                if (n > k1) memset(row + i.l + k1, 0, size_t(n - k1) * 4);
            }
        });
        return TRUE;
    }
    // copy the source block first: source and destination may overlap
    std::vector<uint32_t> buf(size_t(bw) * size_t(bh), 0);
    for (int32_t j = 0; j < bh; ++j) {
        int32_t v = v0 + j;
        if (v < 0 || v >= st.surf.h) continue;
        // The columns of the block that exist on the source, limited on both sides before memcpy
        // runs.
        int32_t i0 = std::max<int32_t>(0, -u0), i1 = std::min<int32_t>(bw, st.surf.w - u0);
        if (i1 > i0)
            memcpy(&buf[size_t(j) * size_t(bw) + size_t(i0)],
                   st.surf.px + size_t(v) * size_t(st.surf.w) + size_t(u0 + i0), size_t(i1 - i0) * 4);
    }
    Fill pat = brush_fill(dc, dc->s.brush, R2_COPYPEN);
    if (pat.none) pat.none = false, pat.color = 0;
    blt(t, dst, buf.data(), bw, pat, code, true);
    return TRUE;
}

int16_t FillRect(HDC hdc, const RECT *r, HBRUSH br) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !r) return 0;
    // brush_fill would take a bad handle for a null brush and draw nothing, so it is checked here
    // to return 0. A real null brush still returns 1.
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
    // The frame is one pixel wide inside the rectangle, whatever pen the DC has, because it is
    // filled with the brush.
    Rgn ring = Rgn(b).minus(R{b.l + 1, b.t + 1, b.r - 1, b.b - 1});
    for (const R &rr : ring.rects) fill_clipped(t, rr, f);
    return 1;
}

// Works on the pixels directly and uses neither the DC's brush nor its raster operation.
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
    // The region is in the DC's coordinates, so each rectangle is moved to the surface before it
    // is clipped. The region itself is not changed.
    for (const R &r : ro->rgn.rects) fill_clipped(t, r.offset(t.ox, t.oy), f);
    return TRUE;
}
BOOL PaintRgn(HDC hdc, HRGN rgn) {
    // The DC is fetched here just for its current brush; FillRgn does its own checks of the region
    // and the brush.
    DC *dc = get<DC>(hdc);
    if (!dc) return FALSE;
    return FillRgn(hdc, rgn, dc->s.brush);
}

}  // namespace win
