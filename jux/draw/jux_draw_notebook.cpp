// The notebook painters: the spiral binding and stacked page edges of a
// spiral-bound notebook, and the tab of one page.  The tab painter works on
// a rectangle with four named edges chosen by the side of the tab strip:
// the inner edge faces the pages, the outer edge is away from them, the
// start and end edges run along the strip; one set of steps over that
// table draws every side.
#include "jux_upper.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"

#include <algorithm>

using namespace jux;

namespace {

// ---------------------------------------------------------------------
// The spiral binding.

int16_t paint_notebook(Jux_NoteBook *nb, int16_t, Jux_bounds b, int16_t) {
    if (nb->binding != 1) return 1;
    Jux_Application *a = app();
    Dat_hdl page = nb->look.page_colour ? nb->look.page_colour : a->preset[0];
    Dat_hdl white = a->preset[1], light = a->preset[3], dark = a->preset[4];
    const int16_t L = b.left, R = b.right, T = b.top, B = b.bottom;
    for (int16_t i = 1; i <= 6; ++i) {
        const int16_t d = (int16_t)(2 * i);
        JuxSetFgColor(dark);
        JuxMoveTo((int16_t)(R + d - 1), (int16_t)(T + d));
        JuxLineTo((int16_t)(R + d), (int16_t)(T + d));
        JuxLineTo((int16_t)(R + d), (int16_t)(B + d));
        JuxLineTo((int16_t)(L + d), (int16_t)(B + d));
        JuxSetFgColor(light);
        JuxMoveTo((int16_t)(R + d - 1), (int16_t)(T + d + 1));
        JuxLineTo((int16_t)(R + d - 1), (int16_t)(B + d - 1));
        JuxLineTo((int16_t)(L + d + 1), (int16_t)(B + d - 1));
        if (i == 6) {
            JuxSetFgColor(page);
            JuxMoveTo((int16_t)(R + d), (int16_t)(T + d));
            JuxLineTo((int16_t)(R + d), (int16_t)(B + d + 1));
            JuxLineTo((int16_t)(L + d + 1), (int16_t)(B + d + 1));
            JuxLineTo((int16_t)(L + 1), (int16_t)(B + 1));
            JuxSetFgColor(dark);
            JuxDrawLine((int16_t)(L + 2), (int16_t)(B + 1), (int16_t)(L + d + 2), (int16_t)(B + d));
        }
    }
    const int16_t x0 = (int16_t)(L - 10), x1 = (int16_t)(L + 8);
    for (int16_t y = (int16_t)(T + 8); y < B - 10; y = (int16_t)(y + 20)) {
        auto line = [](Dat_hdl c, int16_t xa, int16_t ya, int16_t xb, int16_t yb) {
            JuxSetFgColor(c);
            JuxDrawLine(xa, ya, xb, yb);
        };
        line(white, x0, y, x1, y);
        line(light, x0, (int16_t)(y + 1), x1, (int16_t)(y + 1));
        line(dark, x0, (int16_t)(y + 2), x1, (int16_t)(y + 2));
        line(dark, (int16_t)(L + 3), (int16_t)(y - 1), (int16_t)(L + 9), (int16_t)(y - 1));
        line(white, x0, (int16_t)(y + 3), x1, (int16_t)(y + 3));
        line(light, x0, (int16_t)(y + 4), x1, (int16_t)(y + 4));
        line(dark, (int16_t)(L - 9), (int16_t)(y + 5), x1, (int16_t)(y + 5));
        line(dark, (int16_t)(L + 3), (int16_t)(y + 6), (int16_t)(L + 9), (int16_t)(y + 6));
        line(dark, (int16_t)(L + 9), (int16_t)(y - 1), (int16_t)(L + 9), (int16_t)(y + 6));
        line(dark, (int16_t)(L + 10), y, (int16_t)(L + 10), (int16_t)(y + 5));
    }
    return 1;
}

// ---------------------------------------------------------------------
// The tab of a page.

enum Edge : uint8_t { kLeft, kRight, kTop, kBottom };

// One side of the strip: which edge of the rectangle faces the pages
// (inner), which is away from them (outer), where the tab starts and ends
// along the strip, and the direction toward the pages.
struct Side {
    Edge inner, outer, start, end;
    int16_t d;
    bool across_y;  // top and bottom strips: along is x, across is y
};
constexpr Side side_of(char c) {
    switch (c) {
    case 't': return {kBottom, kTop, kLeft, kRight, 1, true};
    case 'b': return {kTop, kBottom, kLeft, kRight, -1, true};
    case 'l': return {kRight, kLeft, kTop, kBottom, 1, false};
    default: return {kLeft, kRight, kTop, kBottom, -1, false};
    }
}

// The rectangle the steps move, with the side's named edges.
struct Tab {
    Jux_bounds r;
    Side s;
    int16_t &at(Edge e) {
        switch (e) {
        case kLeft: return r.left;
        case kRight: return r.right;
        case kTop: return r.top;
        default: return r.bottom;
        }
    }
    int16_t I() { return at(s.inner); }
    int16_t O() { return at(s.outer); }
    int16_t S() { return at(s.start); }
    int16_t E() { return at(s.end); }
    // Inward: toward the pages for the inner and outer edges, toward each
    // other for the start and end edges; outward the other way.
    void in_io(Edge e, int16_t n) { at(e) = (int16_t)(at(e) + n * s.d); }
    void inward_i(int16_t n) { in_io(s.inner, n); }
    void outward_i(int16_t n) { in_io(s.inner, (int16_t)-n); }
    void outward_o(int16_t n) { in_io(s.outer, (int16_t)-n); }
    void inward_s(int16_t n) { at(s.start) = (int16_t)(at(s.start) + n); }
    void inward_e(int16_t n) { at(s.end) = (int16_t)(at(s.end) - n); }
    void outward_se(int16_t n) {
        inward_s((int16_t)-n);
        inward_e((int16_t)-n);
    }
    void shrink(int16_t n) {
        r.left = (int16_t)(r.left + n);
        r.top = (int16_t)(r.top + n);
        r.right = (int16_t)(r.right - n);
        r.bottom = (int16_t)(r.bottom - n);
    }
    // A point given along the strip and across it.
    void point(int16_t along, int16_t across, int16_t *x, int16_t *y) const {
        *x = s.across_y ? along : across;
        *y = s.across_y ? across : along;
    }
    void line(int16_t a0, int16_t c0, int16_t a1, int16_t c1) const {
        int16_t x0, y0, x1, y1;
        point(a0, c0, &x0, &y0);
        point(a1, c1, &x1, &y1);
        JuxDrawLine(x0, y0, x1, y1);
    }
    void move(int16_t a, int16_t c) const {
        int16_t x, y;
        point(a, c, &x, &y);
        JuxMoveTo(x, y);
    }
    void line_to(int16_t a, int16_t c) const {
        int16_t x, y;
        point(a, c, &x, &y);
        JuxLineTo(x, y);
    }
    void pixel(int16_t a, int16_t c) const {
        int16_t x, y;
        point(a, c, &x, &y);
        JuxSetPixel(x, y);
    }
};

struct TabPaint {
    Dat_hdl tab, page, notebook, window, caption;
    Jux_NoteBook *nb;
    int16_t state, previous, dimmed;
    bool neighbour, after_current, first_page;
    int16_t offset;  // the page's back-tab shift
};

int16_t prepare(Dat_hdl tab, int16_t state, TabPaint *p) {
    p->tab = tab;
    p->state = state;
    if (!call(JuxGetOwner(tab, &p->page))) return 0;
    auto *page = JUX_PTR_OF(Jux_BookPage, p->page);
    if (!page) return 0;
    p->caption = page->text;
    p->offset = page->back_shift;
    if (!call(JuxGetWindow(tab, &p->window))) return 0;
    int16_t current_state = 0;
    if (!call(JuxGetUState(tab, &current_state, &p->previous))) return 0;
    if (!call(JuxGetDimmed(tab, &p->dimmed))) return 0;
    if (!call(JuxGetOwner(p->page, &p->notebook))) return 0;
    p->nb = JUX_PTR_OF(Jux_NoteBook, p->notebook);
    if (!p->nb) return 0;
    Dat_hdl current = 0, first = 0;
    int16_t flag = 0;
    if (!call(JuxCurElem(p->notebook, &current, &flag))) return 0;
    if (!call(JuxElem(p->notebook, 0, &first))) return 0;
    int32_t at = -1, cur = -1;
    if (!call(JuxFindObj(p->notebook, p->page, &at))) return 0;
    if (!call(JuxFindObj(p->notebook, current, &cur))) return 0;
    p->neighbour = at >= 0 && cur >= 0 && (at == cur + 1 || at == cur - 1);
    p->after_current = at == cur + 1;
    p->first_page = first == p->page;
    return 1;
}

bool preset_slot(Dat_hdl c, std::initializer_list<int> slots) {
    for (int s : slots)
        if (c && c == app()->preset[s]) return true;
    return false;
}

int16_t paint_tab(const TabPaint &p, Jux_bounds bounds) {
    const Jux_nblook &l = p.nb->look;
    const char side = p.nb->mtab_pos;
    const bool selected = p.state == 2;
    const bool framed = l.border_colour != 0;
    const bool dbl = !framed && l.frame3d;
    const int16_t k = (int16_t)(dbl ? 3 : 1);
    const int16_t ov = l.tab_start;
    const int16_t d = side_of(side).d;
    const bool across_y = side_of(side).across_y;
    Tab w{bounds, side_of(side)};
    // 1. A tab behind stands away from the pages by the page's shift.
    if (!selected) {
        w.outward_i(p.offset);
        w.outward_o(p.offset);
    }
    const Jux_bounds a_rect = w.r;
    // 2. The tab in front grows by the overlap; its caption moves outward.
    int16_t cap_dx = 0, cap_dy = 0;
    if (selected && ov > 0) {
        w.outward_o(ov);
        w.outward_se(ov);
        int16_t m = (int16_t)(ov - 1);
        switch (side) {
        case 't': cap_dy = (int16_t)-m; break;
        case 'b': cap_dy = m; break;
        case 'l': cap_dx = (int16_t)-m; break;
        default: cap_dx = m; break;
        }
    }
    // 3. Without a frame the tab reaches one pixel further.
    if (!framed) {
        w.inward_s((int16_t)-1);
        w.inward_i(1);
    }
    int16_t flag = 0;
    if (!call(JuxBegOffscreenRect(p.window, a_rect, &flag))) return 0;
    bool clipped = false, edged = false;
    // The tab next to the one in front is cut where the front tab overlaps.
    auto neighbour_clip = [&](Tab c) -> int16_t {
        if (p.after_current)
            c.inward_s((int16_t)(ov + 1));
        else
            c.inward_e((int16_t)(ov + 1));
        if (!call(JuxBegClipRect_(c.r))) return 0;
        clipped = true;
        return 1;
    };
    // 5. Tabs behind and pressed: the face.
    if (!selected) {
        const Jux_bounds v = w.r;
        w.r = a_rect;
        if (!p.nb->tab_clip && framed && p.neighbour) {
            if (!neighbour_clip(w)) return 0;
            w.r = a_rect;
        }
        w.shrink((int16_t)((p.state == 1 ? 2 : 1) + (dbl ? 1 : 0)));
        w.inward_i(1);
        JuxSetFgColor(p.state == 1 ? l.pressed_colour : l.page_colour);
        JuxPaintRect(&w.r);
        w.r = v;
        if (framed) {
            JuxSetFgColor(l.border_colour);
            JuxFrameRect(&w.r);
        }
    }
    // 6. Tabs behind and in front: the first edges.
    if (p.state == 0 || selected) {
        if (!clipped && !p.nb->tab_clip && p.state == 0 && p.previous == 1 && p.neighbour)
            if (!neighbour_clip(w)) return 0;
        if (across_y) {
            JuxSetFgColor(l.light1);
            w.line((int16_t)(w.S() + 1), (int16_t)(w.I() - 2 * d), (int16_t)(w.S() + 1), (int16_t)(w.O() + k * d));
            if (side == 'b') JuxSetFgColor(l.dark1);
            w.line((int16_t)(w.S() + k), (int16_t)(w.O() + d), (int16_t)(w.E() - k), (int16_t)(w.O() + d));
            if (preset_slot(l.light1, {0, 4, 5})) {
                w.pixel((int16_t)(w.S() + k - 1), (int16_t)(w.O() + d));
                w.pixel((int16_t)(w.S() + k - 2), (int16_t)(w.O() + 2 * d));
            }
            JuxSetFgColor(l.dark1);
            w.line((int16_t)(w.E() - 1), (int16_t)(w.O() + k * d), (int16_t)(w.E() - 1),
                   (int16_t)(w.I() - (framed ? d : 2 * d)));
        }
        edged = true;
    }
    // 7. The tab in front: its face covers the pages' border.
    if (selected) {
        const Jux_bounds keep = w.r;
        w.shrink((int16_t)(framed ? 1 : 2));
        JuxSetFgColor(l.front_colour);
        w.inward_i(4);
        JuxPaintRect(&w.r);
        w.r = keep;
        edged = true;
    }
    // 8. The frame and, for side strips, the bevels.
    if (framed) {
        if (!across_y) {
            JuxSetFgColor(l.border_colour);
            w.line(w.S(), w.I(), w.S(), w.O());
            w.line(w.E(), w.I(), w.E(), w.O());
            w.line(w.S(), w.O(), w.E(), w.O());
            const int16_t ip = (int16_t)(selected ? w.I() + d : w.I() - d);
            JuxSetFgColor(l.light1);
            w.line((int16_t)(w.S() + 1), ip, (int16_t)(w.S() + 1), (int16_t)(w.O() + d));
            if (side == 'l')
                w.line((int16_t)(w.S() + 1), (int16_t)(w.O() + d), (int16_t)(w.E() - 1), (int16_t)(w.O() + d));
            JuxSetFgColor(l.dark1);
            w.line((int16_t)(w.E() - 1), ip, (int16_t)(w.E() - 1), (int16_t)(w.O() + d));
            if (side == 'r')
                w.line((int16_t)(w.S() + 1), (int16_t)(w.O() + d), (int16_t)(w.E() - 1), (int16_t)(w.O() + d));
            JuxSetFgColor(l.light2);
            w.line((int16_t)(w.S() + 2), (int16_t)(selected ? w.I() + 2 * d : w.I() - d), (int16_t)(w.S() + 2),
                   (int16_t)(w.O() + 2 * d));
            if (side == 'l')
                w.line((int16_t)(w.S() + 2), (int16_t)(w.O() + 2 * d), (int16_t)(w.E() - 2),
                       (int16_t)(w.O() + 2 * d));
            JuxSetFgColor(l.dark2);
            w.line((int16_t)(w.E() - 2), (int16_t)(w.I() - d), (int16_t)(w.E() - 2), (int16_t)(w.O() + 2 * d));
            if (selected) w.pixel((int16_t)(w.E() - 2), w.I());
            if (side == 'r')
                w.line((int16_t)(w.S() + 2), (int16_t)(w.O() + 2 * d), (int16_t)(w.E() - 2),
                       (int16_t)(w.O() + 2 * d));
        } else if (selected) {
            JuxSetFgColor(l.border_colour);
            w.move(w.S(), w.I());
            w.line_to(w.S(), w.O());
            w.line_to(w.E(), w.O());
            w.line_to(w.E(), w.I());
        }
    }
    // 9. The double edges of top and bottom tabs.
    if (edged && across_y && l.frame3d && !framed && l.light2 && l.dark2) {
        JuxSetFgColor(l.light2);
        w.move((int16_t)(w.S() + 2), (int16_t)(selected && p.first_page ? w.I() + 2 * d : w.I() - d));
        w.line_to((int16_t)(w.S() + 2), (int16_t)(w.O() + 2 * d));
        if (side == 'b') JuxSetFgColor(l.dark2);
        w.line_to((int16_t)(w.E() - 2), (int16_t)(w.O() + 2 * d));
        w.pixel((int16_t)(w.S() + 3), (int16_t)(w.O() + 3 * d));
        JuxSetFgColor(l.light1);
        w.pixel((int16_t)(w.S() + 2), (int16_t)(w.O() + 2 * d));
        JuxSetFgColor(l.dark2);
        w.line((int16_t)(w.E() - 2), (int16_t)(w.O() + 2 * d), (int16_t)(w.E() - 2), (int16_t)(w.I() - d));
        JuxSetFgColor(l.dark1);
        w.pixel((int16_t)(w.E() - 2), (int16_t)(w.O() + d));
        w.pixel((int16_t)(w.E() - 1), (int16_t)(w.O() + 2 * d));
    }
    // 10.
    if (clipped) JuxEndClipRect_();
    // 11. The tab in front: its outer bevels over the pages' border.
    if (selected && across_y) {
        JuxSetFgColor(l.light1);
        w.line((int16_t)(w.S() + 1), (int16_t)(w.I() - d), (int16_t)(w.S() + 1), (int16_t)(w.O() + k * d));
        JuxSetFgColor(l.dark1);
        w.line((int16_t)(w.E() - 1), w.I(), (int16_t)(w.E() - 1), (int16_t)(w.O() + k * d));
    }
    // 12. The caption, in the window's tab font.
    if (p.window) {
        auto *win = JUX_PTR_OF(Jux_Window, p.window);
        if (!win) return 0;
        Dat_hdl font = selected ? win->fonts[4] : win->fonts[5];
        if (font && !call(JuxSetFont(p.caption, font))) return 0;
        Dat_hdl white = app()->preset[1], black = app()->preset[0];
        int16_t x = (int16_t)(a_rect.left + 7 + cap_dx);
        int16_t y = (int16_t)(a_rect.bottom - 5 + (across_y ? 3 : 1) + cap_dy);
        if (!call(jux_draw_control_text_(p.tab, p.caption, x, y, 2, 0, p.dimmed, 0, white, white, white, 0, black,
                                         black, 0, 0, 1)))
            return 0;
    }
    return call(JuxEndOffscreen(p.window));
}

}  // namespace

extern "C" int16_t jux_draw_uctrl_bookpage_tab_(Dat_hdl tab, Jux_bounds bounds, int16_t state) {
    JUX_NAMED("jux_draw_uctrl_bookpage_tab_");
    TabPaint p = {};
    if (!prepare(tab, state, &p)) return 0;
    return paint_tab(p, bounds);
}

namespace jux::op {
extern Operation<int16_t, Jux_bounds, int16_t> JuxDraw3;
}  // namespace jux::op

namespace jux {

void notebook_painters_init() { op::JuxDraw3.add<paint_notebook>(); }

}  // namespace jux
