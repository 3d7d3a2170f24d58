// Shapes: the passive decorations of a window (rectangles in the 3-D frame
// styles, rectangles of up to six colours, straight, horizontal and
// vertical lines) and the saved pixel CPoint.  A shape has a Widget and an
// Owner part, is appended to its container's list and is drawn by its
// painter through JuxDraw; none takes the focus.  A CPoint is no control:
// it keeps one pixel's position and colour for the dotted lines that can
// be taken back.
#include "jux_controls_internal.h"

using namespace jux;

namespace {

constexpr Obj_typeval kShapeParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

// The shapes free and clone alike: the Widget part, then the Owner part;
// the Colors they name belong to whoever made them.  A shape refuses to
// be cloned.
template <class R>
int16_t free_shape(void *data) {
    JUX_NAMED(Class<R>::name);
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}

template <class R>
const ClassDef &shape_def() {
    static const ClassDef def = class_def<R>(free_shape<R>, clone_refused<R>, kShapeParents);
    return def;
}

// The steps every shape's constructor shares after its own fields: the
// Widget part (an empty info text, the shape as its control, no native
// window, no focus, enabled when the symbol is not empty), the Owner part
// with the container's window, the append to the container.  The window
// was found and checked before the fields were filled.
struct Shape {
    const char *symbol;
    Dat_hdl container;
    uint8_t look;
    Jux_bounds bounds;
    int16_t visible;
};

template <class R>
int16_t finish_shape(R *r, Dat_hdl window, const Shape &s) {
    Dat_hdl me = self(r);
    int16_t enabled = s.symbol && *s.symbol ? 1 : 0;
    const Jux_bounds &b = s.bounds;
    r->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, s.symbol, "", s.container, s.look, me, 0, b.left, b.right, b.top, b.bottom, 0,
                         s.visible, enabled);
    });
    JUX_TRY(r->widget);
    r->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(r->owner);
    if (!call(JuxAppF(s.container, me))) return 0;
    return 1;
}

// Constructs a shape: the class frame, the window, the class's own fields
// (fill(record, window)), then the parts and the append.
template <class R, class Fill>
Dat_hdl make_shape(Dat_hdl hdl, const Shape &s, Fill &&fill, const Loc &l = Loc::current()) {
    JUX_NAMED(Class<R>::new_name);
    R *r = construct<R>(shape_def<R>(), hdl, l);
    if (!r) return 0;
    Dat_hdl window = window_of(s.container);
    if (!window) return 0;
    fill(r);
    if (!finish_shape(r, window, s)) return 0;
    return hdl;
}

}  // namespace

// ---------------------------------------------------------------------
// Rect: a frame of a 3-D style, filled in the Application's colour or in
// its own.  On a display whose vertical scroll bar is 17 pixels wide the
// sunken field (style 6) becomes the one a pixel wider (style 12).

extern "C" Dat_hdl _N_Rect(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, Jux_bounds bounds,
                           uint8_t style, int16_t filled, int16_t own_colour, Dat_hdl colour, int16_t visible) {
    return make_shape<Jux_Rect>(hdl, {symbol, container, look, bounds, visible}, [&](Jux_Rect *r) {
        r->filled = filled;
        r->own_colour = own_colour;
        r->colour = colour;
        r->style = style;
        if (style == 6 && jux_system.data && jux_system.data->std_metrics) r->style = 12;
    });
}
extern "C" int16_t _F_Rect(void *data) { return free_shape<Jux_Rect>(data); }
extern "C" int16_t _C_Rect(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_Rect>(newhdl, oldhdl, data);
}

// CRect: a frame, two bevel rings and a fill, each in its Color (0: not
// drawn).
extern "C" Dat_hdl _N_CRect(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, Jux_bounds bounds,
                            Dat_hdl fill, Dat_hdl border, Dat_hdl light1, Dat_hdl light2, Dat_hdl dark1,
                            Dat_hdl dark2, int16_t visible) {
    return make_shape<Jux_CRect>(hdl, {symbol, container, look, bounds, visible}, [&](Jux_CRect *r) {
        r->fill = fill;
        r->border = border;
        r->light1 = light1;
        r->light2 = light2;
        r->dark1 = dark1;
        r->dark2 = dark2;
    });
}
extern "C" int16_t _F_CRect(void *data) { return free_shape<Jux_CRect>(data); }
extern "C" int16_t _C_CRect(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_CRect>(newhdl, oldhdl, data);
}

// Line and CLine: from the bounds' (left, top) to (right, bottom); a CLine
// in its Color and in every look (its look is 0).
extern "C" Dat_hdl _N_Line(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, Jux_bounds bounds,
                           int16_t visible) {
    return make_shape<Jux_Line>(hdl, {symbol, container, look, bounds, visible}, [](Jux_Line *) {});
}
extern "C" int16_t _F_Line(void *data) { return free_shape<Jux_Line>(data); }
extern "C" int16_t _C_Line(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_Line>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_CLine(Dat_hdl hdl, const char *symbol, Dat_hdl container, Jux_bounds bounds, Dat_hdl colour,
                            int16_t visible) {
    return make_shape<Jux_CLine>(hdl, {symbol, container, 0, bounds, visible},
                                 [&](Jux_CLine *r) { r->colour = colour; });
}
extern "C" int16_t _F_CLine(void *data) { return free_shape<Jux_CLine>(data); }
extern "C" int16_t _C_CLine(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_CLine>(newhdl, oldhdl, data);
}

// HLine and VLine keep their own end points; their bounds are the line's.
extern "C" Dat_hdl _N_HLine(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, int16_t y,
                            int16_t x1, int16_t x2, int16_t visible) {
    return make_shape<Jux_HLine>(hdl, {symbol, container, look, {x1, x2, y, y}, visible}, [&](Jux_HLine *r) {
        r->x1 = x1;
        r->x2 = x2;
        r->y = y;
    });
}
extern "C" int16_t _F_HLine(void *data) { return free_shape<Jux_HLine>(data); }
extern "C" int16_t _C_HLine(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_HLine>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_VLine(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, int16_t x,
                            int16_t y1, int16_t y2, int16_t visible) {
    return make_shape<Jux_VLine>(hdl, {symbol, container, look, {x, x, y1, y2}, visible}, [&](Jux_VLine *r) {
        r->y1 = y1;
        r->y2 = y2;
        r->x = x;
    });
}
extern "C" int16_t _F_VLine(void *data) { return free_shape<Jux_VLine>(data); }
extern "C" int16_t _C_VLine(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_VLine>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// CPoint: a saved pixel; it owns nothing and can be cloned.

static const ClassDef &cpoint_def() {
    static const ClassDef def = class_def<Jux_CPoint>(_F_CPoint, _C_CPoint);
    return def;
}

extern "C" Dat_hdl _N_CPoint(Dat_hdl hdl, int16_t x, int16_t y, uint32_t colour) {
    JUX_NAMED("_N_CPoint");
    auto *p = construct<Jux_CPoint>(cpoint_def(), hdl);
    if (!p) return 0;
    p->x = x;
    p->y = y;
    p->colour = colour;
    return hdl;
}
extern "C" int16_t _F_CPoint(void *data) {
    free_once(data);
    return 1;
}
extern "C" int16_t _C_CPoint(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}

// ---------------------------------------------------------------------
// A shape is brought up to date by drawing it.

template <class R>
static int16_t update_shape(R *r) {
    return call(JuxDraw(self(r)));
}

namespace jux {

void shapes_init() {
    op::JuxUpdateSupport.add<update_shape<Jux_Rect>>();
    op::JuxUpdateSupport.add<update_shape<Jux_CRect>>();
    op::JuxUpdateSupport.add<update_shape<Jux_Line>>();
    op::JuxUpdateSupport.add<update_shape<Jux_CLine>>();
    op::JuxUpdateSupport.add<update_shape<Jux_HLine>>();
    op::JuxUpdateSupport.add<update_shape<Jux_VLine>>();
}

}  // namespace jux
