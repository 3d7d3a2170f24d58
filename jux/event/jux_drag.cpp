// Dragging: while the button is held after a press that put a control
// into the drag list, every mouse move becomes drag steps of that
// control's class: a pressed button shows itself pressed while the mouse
// is over it, a user control is told of the drag.  A move of a control
// other than a text field is split into points at most six pixels apart,
// so that no list line the mouse crosses is skipped.
#include "jux_event_internal.h"

#include "jux_controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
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


// Inserts a code into a coded text; plain characters after it open a run
// of their own again.  The length inserted.
static size_t insert_code(std::string &text, size_t at, const std::string &code) {
    bool plain = at < text.size() && text[at] != '%' && text[at] != '\n';
    text.insert(at, plain ? code + "%:" : code);
    return code.size() + (plain ? 2 : 0);
}

// A TextField: the selection runs from the text cursor to the character
// under the mouse, each of its lines opening its own highlight; near an
// edge the text scrolls.  A text that would not fit the work area stays
// as it was.
static int16_t drag_textfield(Jux_TextField *f, int16_t, int16_t, int16_t x, int16_t y) {
    Dat_hdl field = self(f);
    if (!f->ext) return 1;
    auto *e = JUX_PTR(Jux_TextFieldExt, f->ext, "TextField", JUX_TV_TEXTFIELDEXT);
    if (!e) return 0;
    char start_code[24] = "";
    jux_tf_bgcolor_code_(start_code);
    int16_t h = 0;
    JUX_TRY(JuxGetHeight(f->text, &h));
    Jux_bounds b = {};
    JUX_TRY(JuxGetBounds(field, &b));
    int32_t hv = 0;
    if (e->hbar) JUX_TRY(JuxGetValue(e->hbar, &hv));
    if (y < b.top + 10) {
        if (e->first_line > 0) --e->first_line;
    } else if (y > b.bottom - 15 && e->vbar) {
        int32_t v = 0, lo = 0, hi = 0;
        JUX_TRY(JuxGetValue(e->vbar, &v));
        JUX_TRY(JuxGetRange(e->vbar, &lo, &hi));
        if (v + 1 <= hi) e->first_line = lo16(v + 1);
    }
    if (e->hbar) {
        if (x > b.right - 20)
            JUX_TRY(JuxSetValue(e->hbar, hv + 48));
        else if (x < b.left + 20)
            JUX_TRY(JuxSetValue(e->hbar, hv - 48));
    }
    if (!(f = static_cast<Jux_TextField *>(dat__peek(field)))) return 0;
    if (!(e = static_cast<Jux_TextFieldExt *>(dat__peek(f->ext)))) return 0;
    if (!e->multi_line || !e->vbar) e->first_line = 0;
    int32_t span = (int32_t)h + f->distance;
    if (span <= 0) span = 1;
    int32_t dy = (int32_t)y - f->text_y + h;
    if (dy < 0) return 1;
    int32_t r = dy / span + e->first_line;
    if (r < 0) return 1;
    void *p = nullptr;
    JUX_TRY(JuxGetPtr(f->text, &p));
    std::string text = p ? static_cast<const char *>(p) : "";
    {
        std::string buf = text;
        char *s1 = nullptr, *s2 = nullptr;
        jux_strip_format_bc_(buf.data(), &s1, &s2);
        text = buf.c_str();
    }
    char code[33] = "";
    char *at = nullptr;
    std::string buf = text;
    jux_get_format_cs_(buf.data(), code, &at);
    if (!at) return 1;
    size_t cursor = (size_t)(at - buf.data());
    size_t line = 0;
    for (int32_t i = 0; i < r; ++i) {
        line = text.find('\n', line);
        if (line == std::string::npos) return 1;
        ++line;
    }
    char *piece = nullptr, *second = nullptr;
    int16_t width = 0;
    JUX_TRY(jux_tf_calc_hs_text_(field, buf.data() + line, (int16_t)(x + 4), &piece, &second, &width));
    size_t mouse = piece ? (size_t)(piece - buf.data()) : text.find('\n', line);
    if (mouse == std::string::npos) mouse = text.size();
    size_t lower = std::min(mouse, cursor), higher = std::max(mouse, cursor);
    insert_code(text, higher, "%#bc=00");
    // Every line of the selection opens its own highlight.
    for (size_t i = lower + insert_code(text, lower, start_code); i < text.size();) {
        if (text.compare(i, 7, "%#bc=00") == 0 && (i + 7 >= text.size() || text[i + 7] != '0')) break;
        if (text[i] == '\n')
            i += 1 + insert_code(text, i + 1, start_code);
        else
            ++i;
    }
    // No empty highlights: around the bare cursor code, or around nothing.
    const std::string around = std::string(start_code) + "%#cs=0%#bc=00";
    for (size_t i; (i = text.find(around)) != std::string::npos;) text.replace(i, around.size(), "%#cs=0");
    const std::string empty = std::string(start_code) + "%#bc=00";
    for (size_t i; (i = text.find(empty)) != std::string::npos;) text.erase(i, empty.size());
    if (text.size() + 1 > JUX_SCRATCH_SIZE) return 1;
    JUX_TRY(JuxSetStr(f->text, text.c_str()));
    JUX_TRY(JuxUpdate(field));
    return 1;
}

// A ListBox: while the mouse is outside it scrolls by a line per step
// (and keeps a timer that repeats the last move every 250 ms); inside, the
// cell under the mouse becomes the current one, and with multi-selection
// the lines from the anchor are marked or, going back, unmarked.  The
// cells changed are queued on the Application's pipe and drawn once
// after the whole move.
static int16_t queue_cell(Dat_hdl lb, int16_t selected, int32_t column, int32_t line) {
    Jux_Application *a = app();
    if (!a) return 1;
    Dat_hdl obj = 0, cell = 0, pict = 0, sel_pict = 0;
    uint32_t attr = 0;
    int16_t was = 0, check = 0, set = 0;
    JUX_TRY(JuxGetLBoxObj2(lb, (int16_t)column, line, &obj, &attr, &cell, &pict, &sel_pict, &was, &check));
    if (!obj) return 1;
    JUX_TRY(JuxPushOperation(a->pipe, "JuxSetLBoxObj", lb, (uintptr_t) "", (uintptr_t) "", (uintptr_t)selected, 0,
                             (uintptr_t)column, (uintptr_t)line));
    JUX_TRY(JuxSetLBoxObj2(lb, (int16_t)column, line, obj, attr, pict, sel_pict, selected, check, 0, &set));
    return 1;
}

static int16_t drag_listbox(Jux_ListBox *lb, int16_t old_x, int16_t old_y, int16_t new_x, int16_t new_y) {
    Dat_hdl me = self(lb);
    Jux_Widget *g = JUX_PTR(Jux_Widget, lb->widget, "ListBox", JUX_TV_WIDGET);
    Jux_Application *a = app();
    if (!g || !a) return g ? 1 : 0;
    if (!g->visible || !g->enabled) return 1;
    int16_t px = a->drag_x, py = a->drag_y;
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(me, &window));
    Jux_bounds b = {};
    JUX_TRY(JuxGetBounds(me, &b));
    bool hs = false, vs = false;
    if (lb->hscroll && (px >= b.right || px <= b.left)) {
        int32_t v = 0, back = 0;
        JUX_TRY(JuxGetValueH(me, &v));
        int32_t want = px >= b.right ? v + 1 : v - 1;
        JUX_TRY(JuxSetValueH(me, want));
        JUX_TRY(JuxGetValueH(me, &back));
        hs = back == want;
    }
    if (py >= b.bottom || py <= b.top) {
        int32_t v = 0, back = 0;
        JUX_TRY(JuxGetValue(me, &v));
        int32_t want = py >= b.bottom ? v + 1 : v - 1;
        JUX_TRY(JuxSetValue(me, want));
        JUX_TRY(JuxGetValue(me, &back));
        vs = back == want;
    }
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
    if (hs) JUX_TRY(JuxMsgControl(window, lb->hscroll, "_lbox_hscroll_", "drag", 0, 0));
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
    if (vs) JUX_TRY(JuxMsgControl(window, lb->vscroll, "_lbox_vscroll_", "drag", 0, 0));
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
    g = JUX_PTR(Jux_Widget, lb->widget, "ListBox", JUX_TV_WIDGET);
    if (!g) return 0;
    if (g->visible && g->enabled && (new_x != old_x || new_y != old_y || hs || vs)) {
        int32_t l0 = lb->sel_line, c0 = lb->sel_col, first = 0;
        JUX_TRY(JuxGetValue(me, &first));
        if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
        int32_t c = 0, r = 0;
        int16_t found = 1;
        if (py <= b.top) {
            c = c0;
            r = 0;
        } else if (py >= b.bottom) {
            c = c0;
            r = lb->vis_lines - 1;
        } else {
            JUX_TRY(JuxHitXY(me, &c, &r, &found));
        }
        if (c < 0 || r < 0) found = 0;
        if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
        if (lb->arrows && !lb->multi_sel) {
            int32_t v = first;
            if (r == 0) --v;
            if (r == lb->vis_lines - 1) ++v;
            JUX_TRY(JuxSetValue(me, v));
            if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
        }
        if (found && !(first + r == l0 && c == c0)) {
            bool extending = (a->shift || lb->auto_ext_sel) && lb->multi_sel;
            if (!extending && l0 >= 0) {
                Dat_hdl obj = 0, cell = 0, pict = 0, sel_pict = 0;
                uint32_t attr = 0;
                int16_t sel = 0, check = 0;
                JUX_TRY(JuxGetLBoxObj2(me, (int16_t)c0, l0, &obj, &attr, &cell, &pict, &sel_pict, &sel, &check));
                if (sel && obj) JUX_TRY(queue_cell(me, 0, c0, l0));
                if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
            }
            int32_t n = first + r;
            lb->sel_line = n;
            lb->sel_col = (int16_t)c;
            bool below = n > lb->anchor_line;
            int16_t sel = 1;
            if ((a->shift || lb->auto_ext_sel) && ((l0 > n && below) || (l0 < n && !below))) sel = 0;
            if (lb->multi_sel && n == lb->anchor_line && l0 != n) {
                if (l0 == n + 1) {
                    sel = 0;
                    below = true;
                } else if (l0 == n - 1) {
                    sel = 0;
                    below = false;
                }
            }
            if (sel)
                JUX_TRY(queue_cell(me, 1, c, n));
            else
                JUX_TRY(queue_cell(me, 0, c, below ? n + 1 : n - 1));
        }
    }
    if (hs || vs) {
        JUX_TRY(JuxKillTimer(window, "_LBox"));
        make_obj<Jux_Timer>("ListBox", [&](Dat_hdl h) { return _N_Timer(h, window, "_LBox", 250, 0); });
    }
    return 1;
}

// The cells a move changed, drawn once: the one cell, or the whole list
// box of the last one for more.
static int16_t redraw_dragged_cells(Dat_hdl pipe) {
    Dat_hdl list = 0;
    JUX_STEP("JuxMouseDrag", JuxGetList(pipe, &list));
    uint32_t n = 0;
    JUX_STEP("JuxMouseDrag", obj_objs_num_(list, &n));
    if (n == 0) return 1;
    Dat_hdl last = 0;
    for (uint32_t i = 0; i < n; ++i) {
        int16_t flag = 0;
        Jux_oprec rec = {};
        JUX_STEP("JuxMouseDrag", JuxPullOperation(pipe, &flag, &rec));
        if (!flag) break;
        if (std::strcmp(rec.name, "JuxSetLBoxObj")) continue;
        Dat_hdl lb = (Dat_hdl)rec.value1;
        if (!dat__peek(lb)) continue;
        int16_t column = (int16_t)rec.value6, selected = (int16_t)rec.value2, set = 0;
        int32_t line = (int32_t)rec.value7;
        Dat_hdl obj = 0, cell = 0, pict = 0, sel_pict = 0;
        uint32_t attr = 0;
        int16_t was = 0, check = 0;
        if (n == 1) {
            JUX_STEP("JuxMouseDrag", JuxGetLBoxObj(lb, column, line, &obj, &attr, &cell, &was, &check));
            JUX_STEP("JuxMouseDrag", JuxSetLBoxObj(lb, column, line, obj, attr, selected, check, &set));
        } else {
            JUX_STEP("JuxMouseDrag",
                     JuxGetLBoxObj2(lb, column, line, &obj, &attr, &cell, &pict, &sel_pict, &was, &check));
            JUX_STEP("JuxMouseDrag",
                     JuxSetLBoxObj2(lb, column, line, obj, attr, pict, sel_pict, selected, check, 0, &set));
            last = lb;
        }
    }
    if (last && dat__peek(last)) JUX_STEP("JuxMouseDrag", JuxUpdate(last));
    return 1;
}

namespace jux::op {
Operation<int16_t, int16_t, int16_t, int16_t> JuxMouseDragExecute("JuxMouseDragExecute",
                                                                  {
                                                                      JUX_TYPED(JUX_TV_TEXTFIELD, "TextField",
                                                                                drag_textfield),
                                                                      JUX_TYPED(JUX_TV_LISTBOX, "ListBox", drag_listbox),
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
    if ((a = app())) DRAG_STEP(redraw_dragged_cells(a->pipe));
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
