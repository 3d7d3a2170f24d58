// Shape primitives into the drawing port: rectangles, dotted frames, ovals
// and rounded rectangles, pixels, lines, dotted lines that can be taken
// back, and text.  Every primitive draws into the port's drawing DC with
// the port's pen, brush and text colour.  While a print job runs each one
// multiplies its own coordinates by the print scale once, just before its
// GDI call; the primitives built on other primitives pass unscaled
// coordinates on, so that every point is scaled exactly once.
#include "jux_upper.h"

#include "jux_controls.h"

#include "win/windows.h"

#include <algorithm>

namespace {

using jux::clamp16;
int16_t sx(int32_t x) { return jux::scaled_x(x); }
int16_t sy(int32_t y) { return jux::scaled_y(y); }
// One past a scaled coordinate: the exclusive right or bottom edge that
// GDI takes for an inclusive one, scaled first.
int16_t sx1(int32_t x) { return clamp16((int32_t)sx(x) + 1); }
int16_t sy1(int32_t y) { return clamp16((int32_t)sy(y) + 1); }

// The port and its drawing DC, or false when there is nothing to draw
// into (no Application, no current window).
struct Target {
    Jux_Window *w = nullptr;
    uint16_t dc = 0;
};
bool target(Target &t) {
    t.w = jux::port();
    if (!t.w) return false;
    t.dc = jux::window_dc(t.w, 0);
    return t.dc != 0;
}

// The fill brush of the port's current Color (0 when the port has no
// current Color or a stale one, which the handle check reports).
uint16_t current_brush(const Jux_Window *w, const char *caller) {
    if (!w->current_colour) return 0;
    Jux_Color *c = jux::colour_rec(w->current_colour, caller);
    return c ? jux::fill_brush(c) : 0;
}

// Counts given by the caller: a negative one draws nothing.
int32_t count_of(int32_t n) { return n < 0 ? 0 : n; }

}  // namespace

// ---------------------------------------------------------------------
// Rectangles.

extern "C" void JuxPaintRect(const Jux_bounds *r) {
    Target t;
    if (!r || !target(t)) return;
    uint16_t brush = current_brush(t.w, "JuxPaintRect");
    if (!brush) return;
    win::RECT rc = {sx(r->left), sy(r->top), sx1(r->right), sy1(r->bottom)};
    win::FillRect(t.dc, &rc, brush);
}

extern "C" void JuxFrameRect(const Jux_bounds *r) {
    Target t;
    if (!r || !target(t)) return;
    uint16_t brush = current_brush(t.w, "JuxFrameRect");
    if (!brush) return;
    win::RECT rc = {sx(r->left), sy(r->top), sx1(r->right), sy1(r->bottom)};
    win::FrameRect(t.dc, &rc, brush);
}

// The dotted frames: top and bottom edges, then the left and right ones,
// each a dotted line of step 2 through the pixel primitive.
extern "C" void JuxFrameRectDot(const Jux_bounds *r) {
    if (!r) return;
    JuxDrawLineDot_(r->left, r->top, r->right, r->top);
    JuxDrawLineDot_(r->left, r->bottom, r->right, r->bottom);
    JuxDrawLineDot_(r->left, (int16_t)(r->top + 2), r->left, (int16_t)(r->bottom - 2));
    JuxDrawLineDot_(r->right, (int16_t)(r->top + 2), r->right, (int16_t)(r->bottom - 2));
}

extern "C" void JuxFrameRectDotSides(const Jux_bounds *r) {
    if (!r) return;
    JuxDrawLineDot_((int16_t)(r->left + 1), r->top, (int16_t)(r->right - 1), r->top);
    JuxDrawLineDot_((int16_t)(r->left + 1), r->bottom, (int16_t)(r->right - 1), r->bottom);
    JuxDrawLineDot_(r->left, (int16_t)(r->top + 1), r->left, (int16_t)(r->bottom - 1));
    JuxDrawLineDot_(r->right, (int16_t)(r->top + 1), r->right, (int16_t)(r->bottom - 1));
}

extern "C" int16_t JuxFrameRectDotIncSave_(const Jux_bounds *r, Dat_hdl list) {
    if (!r) return 1;
    JUX_NAMED("JuxFrameRectDotIncSave_");
    JUX_TRY(JuxDrawLineDotSave_(r->left, r->top, r->right, r->top, list));
    JUX_TRY(JuxDrawLineDotSave_(r->left, r->bottom, r->right, r->bottom, list));
    JUX_TRY(JuxDrawLineDotSave_(r->left, (int16_t)(r->top + 2), r->left, (int16_t)(r->bottom - 2), list));
    JUX_TRY(JuxDrawLineDotSave_(r->right, (int16_t)(r->top + 2), r->right, (int16_t)(r->bottom - 2), list));
    return 1;
}

extern "C" int16_t JuxFrameRectDotSidesIncSave_(const Jux_bounds *r, Dat_hdl list) {
    if (!r) return 1;
    JUX_NAMED("JuxFrameRectDotSidesIncSave_");
    JUX_TRY(JuxDrawLineDotSave_((int16_t)(r->left + 1), r->top, (int16_t)(r->right - 1), r->top, list));
    JUX_TRY(JuxDrawLineDotSave_((int16_t)(r->left + 1), r->bottom, (int16_t)(r->right - 1), r->bottom, list));
    JUX_TRY(JuxDrawLineDotSave_(r->left, (int16_t)(r->top + 1), r->left, (int16_t)(r->bottom - 1), list));
    JUX_TRY(JuxDrawLineDotSave_(r->right, (int16_t)(r->top + 1), r->right, (int16_t)(r->bottom - 1), list));
    return 1;
}

// ---------------------------------------------------------------------
// Ovals and rounded rectangles.

extern "C" void JuxPaintOval(const Jux_bounds *r) {
    Target t;
    if (!r || !target(t)) return;
    win::Ellipse(t.dc, sx(r->left), sy(r->top), sx(r->right), sy(r->bottom));
}

// The same shape with the stock hollow brush for the call only.
extern "C" void JuxFrameOval(const Jux_bounds *r) {
    Target t;
    if (!r || !target(t)) return;
    uint16_t old = win::SelectObject(t.dc, win::GetStockObject(win::HOLLOW_BRUSH));
    win::Ellipse(t.dc, sx(r->left), sy(r->top), sx(r->right), sy(r->bottom));
    if (old) win::SelectObject(t.dc, old);
}

// The rectangle is scaled, the corner sizes are not.
extern "C" void JuxPaintRoundRect(const Jux_bounds *r, int16_t corner_w, int16_t corner_h) {
    Target t;
    if (!r || !target(t)) return;
    win::RoundRect(t.dc, sx(r->left), sy(r->top), sx1(r->right), sy1(r->bottom), corner_w, corner_h);
}

// Drawn as given, unscaled also while printing.
extern "C" void JuxFrameRoundRect(const Jux_bounds *r, int16_t corner_w, int16_t corner_h) {
    Target t;
    if (!r || !target(t)) return;
    uint16_t old = win::SelectObject(t.dc, win::GetStockObject(win::HOLLOW_BRUSH));
    win::RoundRect(t.dc, r->left, r->top, clamp16(r->right + 1), clamp16(r->bottom + 1), corner_w, corner_h);
    if (old) win::SelectObject(t.dc, old);
}

// ---------------------------------------------------------------------
// Pixels.

extern "C" uint32_t JuxGetPixel(int16_t x, int16_t y) {
    Target t;
    if (!target(t)) return 0;
    return win::GetPixel(t.dc, sx(x), sy(y));
}

extern "C" void JuxSetPixel(int16_t x, int16_t y) {
    Target t;
    if (!target(t)) return;
    win::SetPixel(t.dc, sx(x), sy(y), t.w->run.pen_colour);
}

extern "C" void JuxSetPixelColor(int16_t x, int16_t y, uint32_t colour) {
    Target t;
    if (!target(t)) return;
    win::SetPixel(t.dc, sx(x), sy(y), colour);
}

// The offsets are added after scaling and are not scaled themselves.
extern "C" void JuxSetPixels(int16_t count, int16_t x, int16_t y, const int16_t *xoffs, const int16_t *yoffs) {
    Target t;
    if (count <= 0 || !xoffs || !yoffs || !target(t)) return;
    int32_t bx = sx(x), by = sy(y);
    for (int32_t i = 0; i < count; ++i)
        win::SetPixel(t.dc, clamp16(bx + xoffs[i]), clamp16(by + yoffs[i]), t.w->run.pen_colour);
}

extern "C" int16_t JuxDrawCPoints_(Dat_hdl list) {
    JUX_NAMED("JuxDrawCPoints_");
    if (!list) return 1;
    return jux::for_each(list, [](Dat_hdl h) {
        auto *p = JUX_PTR_OF(Jux_CPoint, h);
        if (!p) return jux::Walk::Fail;
        JuxSetPixelColor(p->x, p->y, p->colour);
        return jux::Walk::Next;
    });
}

// ---------------------------------------------------------------------
// Lines and the pen.

extern "C" void JuxMoveTo(int16_t x, int16_t y) {
    Jux_Window *w = jux::port();
    if (!w) return;
    w->pos.pen_x = x;
    w->pos.pen_y = y;
    if (uint16_t dc = jux::window_dc(w, 0)) win::MoveTo(dc, sx(x), sy(y));
}

extern "C" void JuxGetPenPos(int16_t *x, int16_t *y) {
    Jux_Window *w = jux::port();
    if (!w) return;
    if (x) *x = w->pos.pen_x;
    if (y) *y = w->pos.pen_y;
}

// The end point is drawn too.
extern "C" void JuxLineTo(int16_t x, int16_t y) {
    Jux_Window *w = jux::port();
    if (!w) return;
    w->pos.pen_x = x;
    w->pos.pen_y = y;
    uint16_t dc = jux::window_dc(w, 0);
    if (!dc) return;
    int16_t dx = sx(x), dy = sy(y);
    win::LineTo(dc, dx, dy);
    win::SetPixel(dc, dx, dy, w->run.pen_colour);
}

// A line with its end pixel: a vertical one is drawn on to y2 + 1, a
// horizontal one to x2 + 1, any other to (x2, y2) and then one step on in
// x.  The stored pen position stays.
extern "C" void JuxDrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Target t;
    if (!target(t)) return;
    win::MoveTo(t.dc, sx(x1), sy(y1));
    if (x1 == x2) {
        win::LineTo(t.dc, sx(x2), sy1(y2));
    } else if (y1 == y2) {
        win::LineTo(t.dc, sx1(x2), sy(y2));
    } else {
        win::LineTo(t.dc, sx(x2), sy(y2));
        win::LineTo(t.dc, sx1(x2), sy(y2));
    }
}

extern "C" void JuxDrawLines_(int16_t count, const int16_t *x1, const int16_t *y1, const int16_t *x2,
                              const int16_t *y2) {
    if (!x1 || !y1 || !x2 || !y2) return;
    for (int32_t i = 0; i < count_of(count); ++i) JuxDrawLine(x1[i], y1[i], x2[i], y2[i]);
}

extern "C" void JuxDrawPolyLine_(int16_t count, const int16_t *x, const int16_t *y) {
    if (count <= 0 || !x || !y) return;
    JuxMoveTo(x[0], y[0]);
    for (int32_t i = 1; i < count; ++i) JuxLineTo(x[i], y[i]);
}

// ---------------------------------------------------------------------
// Dotted lines.  Only vertical and horizontal lines are drawn (x1 = x2 is
// tested first, so a single point is one pixel); a step of 0 or less
// sets every pixel.  The walk runs in 32 bits from the smaller coordinate
// to the larger, so it ends for every 16-bit pair.

namespace {

template <class F>
int16_t walk_dots(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step, F &&dot) {
    int32_t st = step > 0 ? step : 1;
    if (x1 == x2) {
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); y += st)
            if (!dot(x1, (int16_t)y)) return 0;
    } else if (y1 == y2) {
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); x += st)
            if (!dot((int16_t)x, y1)) return 0;
    }
    return 1;
}

}  // namespace

extern "C" int16_t JuxDrawLineDotStep_(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step) {
    return walk_dots(x1, y1, x2, y2, step, [](int16_t x, int16_t y) {
        JuxSetPixel(x, y);
        return true;
    });
}

extern "C" int16_t JuxDrawLineDot_(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return JuxDrawLineDotStep_(x1, y1, x2, y2, 2);
}

// Each pixel is read, kept as a CPoint (unscaled position, old colour) at
// the end of the list, and only then set, so that JuxDrawCPoints_ over
// the list puts back exactly what was there.
extern "C" int16_t JuxDrawLineDotIncSave_(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step,
                                          Dat_hdl list) {
    JUX_NAMED("JuxDrawLineDotIncSave_");
    return walk_dots(x1, y1, x2, y2, step, [&](int16_t x, int16_t y) {
        uint32_t was = JuxGetPixel(x, y);
        Dat_hdl p = jux::make(jux::Class<Jux_CPoint>::size, [&](Dat_hdl h) { return _N_CPoint(h, x, y, was); });
        if (!p) {
            jux::callerr();
            return false;
        }
        if (!obj_objsapp_fast_(list, p)) {
            jux::callerr();
            jux_free_(p);
            return false;
        }
        JuxSetPixel(x, y);
        return true;
    });
}

extern "C" int16_t JuxDrawLineDotSave_(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Dat_hdl list) {
    JUX_NAMED("JuxDrawLineDotSave_");
    JUX_TRY(JuxDrawLineDotIncSave_(x1, y1, x2, y2, 2, list));
    return 1;
}

// ---------------------------------------------------------------------
// Text: y is the bottom of the text cell; the cell's height (the selected
// Font's character height, or the DC's font when the port has selected
// none) is not scaled.

extern "C" void JuxDrawStringXY(int16_t x, int16_t y, const char *text) {
    Target t;
    if (!text || !target(t)) return;
    int32_t h = 0;
    if (t.w->selected_font) {
        auto *f = JUX_PTR_OF(Jux_Font, t.w->selected_font);
        if (!f) return;
        h = f->height;
    } else {
        win::TEXTMETRIC tm = {};
        if (win::GetTextMetrics(t.dc, &tm)) h = tm.tmHeight;
    }
    size_t n = std::min<size_t>(std::strlen(text), INT16_MAX);
    win::TextOut(t.dc, sx(x), clamp16((int32_t)sy(y) - h), text, (int16_t)n);
}

extern "C" void JuxDrawString(const char *text) {
    Jux_Window *w = jux::port();
    if (!w) return;
    JuxDrawStringXY(w->pos.pen_x, w->pos.pen_y, text);
}
