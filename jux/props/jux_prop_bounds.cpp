// Bounds and sizes of windows, controls, texts and pixmaps.
#include "jux_props_internal.h"

#include "win/windows.h"

#include <algorithm>

using namespace jux;

static int16_t bounds_pixmap(Jux_PixMap *p, Jux_bounds *out) {
    *out = p->pixmap.bounds;
    return 1;
}
// The window's screen position with the size of its client area.
static int16_t bounds_window(Jux_Window *w, Jux_bounds *out) {
    win::RECT wr = {}, cr = {};
    win::GetWindowRect(w->hwnd, &wr);
    win::GetClientRect(w->hwnd, &cr);
    *out = {(int16_t)(wr.left + cr.left), (int16_t)(wr.left + cr.right), (int16_t)(wr.top + cr.top),
            (int16_t)(wr.top + cr.bottom)};
    return 1;
}
static int16_t bounds_widget(Jux_Widget *g, Jux_bounds *out) {
    *out = g->bounds;
    return 1;
}
// The size of the text when drawn in its font (or the current window's
// default font): left and top 0.
static int16_t bounds_text(Jux_Text *t, Jux_bounds *out) {
    void *text = nullptr;
    JUX_STEP("Text", JuxGetPtr(self(t), &text));
    Dat_hdl font = t->font;
    if (!font)
        if (Jux_Window *w = port()) font = w->fonts[0];
    if (!font) return 1;
    auto *f = JUX_PTR(Jux_Font, font, "Text", JUX_TV_FONT);
    if (!f) return 0;
    Dat_hdl old = 0;
    JuxGetSelectedFont(&old);
    JuxSelectFont(font);
    const char *s = text ? static_cast<const char *>(text) : "";
    uint32_t extent = win::GetTextExtent(jux_get_main_dc_(0), s, (int16_t)std::min<size_t>(strlen(s), 32767));
    int16_t width = (int16_t)(extent & 0xFFFF);
    int16_t height = f->height ? f->height : 12;
    *out = {0, (int16_t)std::max(width - 1, 0), 0, (int16_t)(height - 2)};
    JuxSelectFont(old);
    return 1;
}

namespace jux::op {
Operation<Jux_bounds *> JuxGetBounds("JuxGetBounds", {
        JUX_TYPED(JUX_TV_PIXMAP, "PixMap", bounds_pixmap),
        JUX_TYPED(JUX_TV_WINDOW, "Window", bounds_window),
        JUX_TYPED(JUX_TV_WIDGET, "Widget", bounds_widget),
        JUX_TYPED(JUX_TV_TEXT, "Text", bounds_text),
        JUX_NOT_BUILT(JUX_TV_POPLBOX, "PopLBox"),
        JUX_NOT_BUILT(JUX_TV_LBOXOBJ, "LBoxObj"),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetBounds(Dat_hdl obj, Jux_bounds *out) {
    auto &op = jux::op::JuxGetBounds;
    return op(obj, out);
}

static int16_t set_update_bounds(Jux_Widget *g, Jux_bounds b) {
    g->update_bounds = b;
    if (g->update_bounds.left < 0) g->update_bounds.left = 0;
    if (g->update_bounds.top < 0) g->update_bounds.top = 0;
    return 1;
}

namespace jux::op {
SingleOperation<Jux_bounds> JuxSetBoundsUpdate("JuxSetBoundsUpdate", {JUX_TV_WIDGET},
                                                JUX_SINGLE(set_update_bounds));
}  // namespace jux::op

extern "C" int16_t JuxSetBoundsUpdate(Dat_hdl obj, Jux_bounds b) {
    auto &op = jux::op::JuxSetBoundsUpdate;
    return op(obj, b);
}

static int16_t get_update_bounds(Jux_Widget *g, Jux_bounds *out) {
    *out = g->update_bounds;
    return 1;
}
namespace jux::op {
SingleOperation<Jux_bounds *> JuxGetBoundsUpdate("JuxGetBoundsUpdate", {JUX_TV_WIDGET},
                                                  JUX_SINGLE(get_update_bounds));
}  // namespace jux::op

extern "C" int16_t JuxGetBoundsUpdate(Dat_hdl obj, Jux_bounds *out) {
    auto &op = jux::op::JuxGetBoundsUpdate;
    return op(obj, out);
}

static int16_t set_bounds_widget(Jux_Widget *g, Jux_bounds b) {
    JUX_STEP("Widget", JuxSetBoundsNoUpd(self(g), b));
    JUX_STEP("Widget", JuxUpdate(g->control));
    return 1;
}

// JuxSetBounds: after the selection the update bounds keep their margins
// around the new bounds, then the class body moves the object.  Negative
// left and top become 0 for both.
namespace jux::op {
Operation<Jux_bounds> JuxSetBounds("JuxSetBounds", {
        JUX_TYPED(JUX_TV_WIDGET, "Widget", set_bounds_widget),
        JUX_NOT_BUILT(JUX_TV_SCROLLBAR, "ScrollBar"),
        JUX_NOT_BUILT(JUX_TV_EDITFIELD, "EditField"),
        JUX_NOT_BUILT(JUX_TV_LISTBOX, "ListBox"),
    });
}  // namespace jux::op

extern "C" int16_t JuxSetBounds(Dat_hdl obj, Jux_bounds b) {
    auto &op = jux::op::JuxSetBounds;
    Jux_bounds nb = b;
    if (nb.left < 0) nb.left = 0;
    if (nb.top < 0) nb.top = 0;
    Dat_hdl sel = obj;
    return op.run(
        obj,
        [&]() -> int16_t {
            Jux_bounds o = {}, u = {};
            JUX_STEP("JuxSetBounds", JuxGetBounds(sel, &o));
            JUX_STEP("JuxSetBounds", JuxGetBoundsUpdate(sel, &u));
            int32_t ml = o.left - u.left, mr = u.right - o.right, mt = o.top - u.top, mb = u.bottom - o.bottom;
            Jux_bounds nu = {(int16_t)(nb.left - ml), (int16_t)(nb.right + mr), (int16_t)(nb.top - mt),
                             (int16_t)(nb.bottom + mb)};
            JUX_STEP("JuxSetBounds", JuxSetBoundsUpdate(sel, nu));
            return 1;
        },
        nb);
}

static int16_t noupd_widget(Jux_Widget *g, Jux_bounds b) {
    g->bounds = b;
    return 1;
}
static int16_t noupd_listbox(Jux_ListBox *, Jux_bounds) {
    DBG_SETERR("ListBox", "Use JuxSetBounds instead!");
    return 0;
}

namespace jux::op {
Operation<Jux_bounds> JuxSetBoundsNoUpd("JuxSetBoundsNoUpd", {
        JUX_TYPED(JUX_TV_WIDGET, "Widget", noupd_widget),
        JUX_TYPED(JUX_TV_LISTBOX, "ListBox", noupd_listbox),
    });
}  // namespace jux::op

extern "C" int16_t JuxSetBoundsNoUpd(Dat_hdl obj, Jux_bounds b) {
    auto &op = jux::op::JuxSetBoundsNoUpd;
    return op(obj, b);
}

static int16_t min_size(Jux_Window *w, int32_t width, int32_t height) {
    w->min_width = (int16_t)width;
    w->min_height = (int16_t)height;
    return 1;
}
namespace jux::op {
SingleOperation<int32_t, int32_t> JuxSetMinSize("JuxSetMinSize", {JUX_TV_WINDOW}, JUX_SINGLE(min_size));
}  // namespace jux::op

extern "C" int16_t JuxSetMinSize(Dat_hdl window, int32_t width, int32_t height) {
    auto &op = jux::op::JuxSetMinSize;
    return op(window, width, height);
}

static int16_t max_size_window(Jux_Window *w, int32_t a, int32_t b) {
    w->max_width = (int16_t)a;
    w->max_height = (int16_t)b;
    return 1;
}
namespace jux::op {
Operation<int32_t, int32_t> JuxSetMaxSize("JuxSetMaxSize", {
        JUX_TYPED(JUX_TV_WINDOW, "Window", max_size_window),
        JUX_NOT_BUILT(JUX_TV_LISTBOX, "ListBox"),
    });
}  // namespace jux::op

extern "C" int16_t JuxSetMaxSize(Dat_hdl obj, int32_t a, int32_t b) {
    auto &op = jux::op::JuxSetMaxSize;
    return op(obj, a, b);
}

static int16_t get_max_size_window(Jux_Window *w, int32_t *a, int32_t *b) {
    *a = w->max_width;
    *b = w->max_height;
    return 1;
}
namespace jux::op {
Operation<int32_t *, int32_t *> JuxGetMaxSize("JuxGetMaxSize", {
        JUX_TYPED(JUX_TV_WINDOW, "Window", get_max_size_window),
        JUX_NOT_BUILT(JUX_TV_LISTBOX, "ListBox"),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetMaxSize(Dat_hdl obj, int32_t *a, int32_t *b) {
    auto &op = jux::op::JuxGetMaxSize;
    return op.run(obj, [&] { *a = *b = 0; }, a, b);
}

static int16_t get_priority(Jux_Widget *g, int16_t *out) {
    *out = g->upd_priority;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetUpdPriority("JuxGetUpdPriority", {JUX_TV_WIDGET}, JUX_SINGLE(get_priority));
}  // namespace jux::op

extern "C" int16_t JuxGetUpdPriority(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetUpdPriority;
    return op(obj, out);
}
static int16_t set_priority(Jux_Widget *g, int16_t p) {
    g->upd_priority = p;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t> JuxSetUpdPriority("JuxSetUpdPriority", {JUX_TV_WIDGET}, JUX_SINGLE(set_priority));
}  // namespace jux::op

extern "C" int16_t JuxSetUpdPriority(Dat_hdl obj, int16_t p) {
    auto &op = jux::op::JuxSetUpdPriority;
    return op(obj, p);
}
