// Dragging: while the button is held after a press that put a control
// into the drag list, every mouse move becomes drag steps of that
// control's class: a pressed button shows itself pressed while the mouse
// is over it, a user control is told of the drag.  A move of a control
// other than a text field is split into points at most six pixels apart,
// so that no list line the mouse crosses is skipped.
#include "jux_event_internal.h"

#include "jux_controls.h"

#include <cstdlib>
#include <vector>

using namespace jux;

// ---------------------------------------------------------------------
// The points of a line.

namespace {

struct Point {
    int16_t x, y;
};

int16_t append_point(Dat_hdl list, Point p) {
    Dat_hdl h = make_obj<Jux_CPoint>("JuxCalcLine_", [&](Dat_hdl d) { return _N_CPoint(d, p.x, p.y, 0); });
    JUX_STEP("JuxCalcLine_", h);
    if (!obj_objsapp_(list, h)) {
        DBG_CALLERR("JuxCalcLine_");
        jux_free_f_(h);
        return 0;
    }
    return 1;
}

}  // namespace

// Midpoint subdivision: the far points wait on a stack while the near
// half is split further, so the points come out in order from the start
// to the end, neighbours at most step pixels apart in x and in y.
extern "C" int16_t JuxCalcLine_(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t step, Dat_hdl list) {
    if (step < 1) step = 1;
    std::vector<Point> pending;
    Point s = {x0, y0}, q = {x1, y1};
    for (;;) {
        int32_t dx = std::abs((int32_t)q.x - s.x), dy = std::abs((int32_t)q.y - s.y);
        while (dx > step || dy > step) {
            pending.push_back(q);
            q.x = (int16_t)(std::min(s.x, q.x) + dx / 2);
            q.y = (int16_t)(std::min(s.y, q.y) + dy / 2);
            dx = std::abs((int32_t)q.x - s.x);
            dy = std::abs((int32_t)q.y - s.y);
        }
        JUX_STEP("JuxCalcLine_", append_point(list, s));
        s = q;
        if (pending.empty()) break;
        q = pending.back();
        pending.pop_back();
    }
    JUX_STEP("JuxCalcLine_", append_point(list, s));
    return 1;
}

// ---------------------------------------------------------------------
// The drag steps of the classes.

// A Widget: a user control hears of the drag; any other control shows
// itself pressed while the mouse is over it.
static int16_t drag_widget(Jux_Widget *g, int16_t old_x, int16_t old_y, int16_t new_x, int16_t new_y) {
    if (!g->visible || !g->enabled) return 1;
    int16_t hit = 0;
    JUX_TRY(JuxHit(self(g), new_x, new_y, &hit));
    Dat_hdl control = g->control;
    if (own_class(control) == JUX_TV_USERCTRL && !g->dimmed) {
        auto *u = JUX_PTR(Jux_UserCtrl, control, "Widget", JUX_TV_USERCTRL);
        if (!u) return 0;
        JUX_TRY(JuxMsgMouseDrag(g->window, control, u->state, hit, u->drag_hit, new_x, new_y, old_x, old_y));
        if ((u = static_cast<Jux_UserCtrl *>(dat__peek(control)))) u->drag_hit = hit;
        return 1;
    }
    if (own_class(control) == JUX_TV_USERCTRL) return 1;
    uint8_t state = g->state;
    if (hit) {
        if (state == 0) state = 2;
        else if (state == 1) state = 3;
    } else {
        if (state == 2) state = 0;
        else if (state == 3) state = 1;
    }
    if (state == g->state || g->dimmed) return 1;
    g->state = state;
    JUX_TRY(JuxUpdate(control));
    JUX_TRY(JuxMsgMouseUpDrag_(control, state == 2 || state == 3 ? 1 : 0, 0));
    return 1;
}

namespace jux::op {
Operation<int16_t, int16_t, int16_t, int16_t> JuxMouseDragExecute("JuxMouseDragExecute",
                                                                  {
                                                                      listed(JUX_TV_TEXTFIELD, "TextField"),
                                                                      listed(JUX_TV_LISTBOX, "ListBox"),
                                                                      JUX_TYPED(JUX_TV_WIDGET, "Widget",
                                                                                drag_widget),
                                                                  });
}  // namespace jux::op

extern "C" int16_t JuxMouseDragExecute(Dat_hdl control, int16_t old_x, int16_t old_y, int16_t new_x,
                                       int16_t new_y) {
    auto &op = jux::op::JuxMouseDragExecute;
    return op(control, old_x, old_y, new_x, new_y);
}

// ---------------------------------------------------------------------
// JuxMouseDrag.

namespace {

// The temporary point list, freed with its points on every path.
class PointList {
public:
    ~PointList() {
        if (list_) {
            obj_freeall_f_(list_);
            obj_objsfree_(list_);
        }
    }
    int16_t make() { return new_list_of_module(&list_); }
    Dat_hdl get() const { return list_; }

private:
    Dat_hdl list_ = 0;
};

}  // namespace

#define DRAG_STEP(expr) JUX_STEP("JuxMouseDrag", expr)

static int16_t mouse_drag(Dat_hdl c, int16_t x, int16_t y) {
    Jux_Application *a = app();
    if (!a) return 1;
    PointList points;
    DRAG_STEP(points.make());
    DRAG_STEP(JuxReset(a->pipe));
    int16_t px = a->drag_x, py = a->drag_y;
    if (own_class(c) == JUX_TV_TEXTFIELD) {
        Jux_bounds b = {};
        DRAG_STEP(JuxGetBounds(c, &b));
        bool scroll_zone = y < b.top + 10 || y > b.bottom - 15;
        bool moved = x < px - 1 || x > px + 1 || y < py - 1 || y > py + 1;
        if (scroll_zone || (x >= 0 && y >= 0 && moved)) {
            a->drag_x = x;
            a->drag_y = y;
            DRAG_STEP(JuxMouseDragExecute(c, px, py, x, y));
        }
    } else {
        DRAG_STEP(JuxCalcLine_(px, py, x, y, 6, points.get()));
        DRAG_STEP(walk(points.get(), "JuxMouseDrag", [&](Dat_hdl p) {
            auto *pt = JUX_PTR(Jux_CPoint, p, "JuxMouseDrag", JUX_TV_CPOINT);
            Jux_Application *ap = app();
            if (!pt || !ap) return pt ? Walk::Stop : Walk::Fail;
            int16_t ox = ap->drag_x, oy = ap->drag_y;
            ap->drag_x = pt->x;
            ap->drag_y = pt->y;
            if (pt->x < 0 || pt->y < 0) return Walk::Next;
            if (!dat__peek(c)) return Walk::Stop;
            if (!JuxMouseDragExecute(c, ox, oy, pt->x, pt->y)) {
                DBG_CALLERR("JuxMouseDrag");
                return Walk::Fail;
            }
            return Walk::Next;
        }));
    }
    if ((a = app())) DRAG_STEP(JuxReset(a->pipe));
    return 1;
}

namespace jux::op {
SingleOperation<int16_t, int16_t> JuxMouseDrag("JuxMouseDrag",
                                               {
                                                   listed(JUX_TV_WIDGET, "Widget"),
                                                   listed(JUX_TV_LISTBOX, "ListBox"),
                                                   listed(JUX_TV_TEXTFIELD, "TextField"),
                                               },
                                               common<mouse_drag>());
}  // namespace jux::op

extern "C" int16_t JuxMouseDrag(Dat_hdl control, int16_t x, int16_t y) {
    auto &op = jux::op::JuxMouseDrag;
    return op(control, x, y);
}
