// Bounds and sizes: the rectangles of controls, windows, texts, pixmaps and
// list-box cells, the update area and update priority of a control, moving
// a control with its native window, and the size limits of windows.
#include "jux_props_internal.h"

#include "win/windows.h"

#include <algorithm>
#include <cstring>

using namespace jux;

// ---------------------------------------------------------------------
// JuxGetBoundsFrame: the window's rectangle on the screen, right and
// bottom as Windows gives them (one past the last pixel).

static int16_t bounds_frame(Jux_Window *w, Jux_bounds *out) {
    win::RECT r = {};
    win::GetWindowRect(w->hwnd, &r);
    *out = {r.left, r.right, r.top, r.bottom};
    return 1;
}

// ---------------------------------------------------------------------
// JuxGetBounds

static int16_t bounds_pixmap(Jux_PixMap *p, Jux_bounds *out) {
    *out = p->pixmap.bounds;
    return 1;
}

// The window's screen position with the size of its client area.
static int16_t bounds_window(Jux_Window *w, Jux_bounds *out) {
    win::RECT wr = {}, cr = {};
    win::GetClientRect(w->hwnd, &cr);
    win::GetWindowRect(w->hwnd, &wr);
    *out = {(int16_t)(wr.left + cr.left), (int16_t)(wr.left + cr.right), (int16_t)(wr.top + cr.top),
            (int16_t)(wr.top + cr.bottom)};
    return 1;
}

static int16_t bounds_widget(Jux_Widget *g, Jux_bounds *out) {
    *out = g->bounds;
    return 1;
}

// The size of the text when drawn, left and top 0: in the Text's own font,
// else in the current window's default font; without either nothing is
// written.  The font selected into the port before is selected again.
static int16_t bounds_text(Jux_Text *t, Jux_bounds *out) {
    void *chars = nullptr;
    if (!call(JuxGetPtr(self(t), &chars))) return 0;
    Dat_hdl remembered = 0;
    JuxGetSelectedFont(&remembered);
    Dat_hdl font = t->font;
    if (!font)
        if (Jux_Window *w = port()) font = w->window_font;
    if (!font) return 1;
    auto *f = JUX_PTR_OF(Jux_Font, font);
    if (!f) return 0;
    JuxSelectFont(font);
    const char *s = chars ? static_cast<const char *>(chars) : "";
    int16_t n = (int16_t)std::min<size_t>(std::strlen(s), 32767);
    int16_t width = (int16_t)(win::GetTextExtent(jux_get_main_dc_(0), s, n) & 0xFFFF);
    int16_t height = f->height ? f->height : 12;
    *out = {0, (int16_t)std::max(width - 1, 0), 0, (int16_t)(height - 2)};
    JuxSelectFont(remembered);
    return 1;
}

// A list-box cell: its picture, else its selected picture, else its shown
// object; a Text without a font of its own is measured in a borrowed one
// (its column's or list box's font, the current window's control font for
// another owner, none without an owner), which it gives back afterwards.
static int16_t bounds_cell(Jux_LBoxObj *c, Jux_bounds *out) {
    if (c->pict) return call(JuxGetBounds(c->pict, out));
    if (c->sel_pict) return call(JuxGetBounds(c->sel_pict, out));
    if (typeval_of(c->obj) != JUX_TV_TEXT) return call(JuxGetBounds(c->obj, out));
    Dat_hdl own = 0;
    if (!call(JuxGetFont(c->obj, &own))) return 0;
    if (own) return call(JuxGetBounds(c->obj, out));
    Dat_hdl borrowed = 0;
    if (c->owner) {
        uint16_t oc = typeval_of(c->owner);
        if (oc == JUX_TV_LISTBOX || oc == JUX_TV_LBOXCOL) {
            if (!call(JuxGetFont(c->owner, &borrowed))) return 0;
        } else if (Jux_Window *w = port()) {
            borrowed = w->fonts[1];
        }
    }
    if (!call(JuxSetFont(c->obj, borrowed))) return 0;
    int16_t measured = call(JuxGetBounds(c->obj, out));
    int16_t given_back = call(JuxSetFont(c->obj, 0));
    return measured && given_back;
}

// ---------------------------------------------------------------------
// The update area

static int16_t set_bounds_update(Jux_Widget *g, Jux_bounds b) {
    g->update_bounds = b;
    if (g->update_bounds.left < 0) g->update_bounds.left = 0;
    if (g->update_bounds.top < 0) g->update_bounds.top = 0;
    return 1;
}

static int16_t get_bounds_update(Jux_Widget *g, Jux_bounds *out) {
    *out = g->update_bounds;
    return 1;
}

// ---------------------------------------------------------------------
// JuxSetBounds and JuxSetBoundsNoUpd

static int16_t set_bounds_widget(Jux_Widget *g, Jux_bounds b) {
    if (!call(JuxSetBoundsNoUpd(self(g), b))) return 0;
    return call(JuxUpdate(g->control));
}

// Native controls: the stored bounds, then the native window, which
// Windows draws itself (so no JuxUpdate).
static void move_native(uint16_t hwnd, Jux_bounds b) {
    win::MoveWindow(hwnd, b.left, b.top, (int16_t)(b.right - b.left), (int16_t)(b.bottom - b.top), 1);
}

static int16_t set_bounds_scrollbar(Jux_ScrollBar *s, Jux_bounds b) {
    if (!call(JuxSetBoundsNoUpd(self(s), b))) return 0;
    move_native(s->hwnd, b);
    return 1;
}

static int16_t set_bounds_editfield(Jux_EditField *e, Jux_bounds b) {
    if (!call(JuxSetBoundsNoUpd(self(e), b))) return 0;
    move_native(e->hwnd, b);
    return 1;
}

static int16_t set_bounds_noupd_widget(Jux_Widget *g, Jux_bounds b) {
    g->bounds = b;
    return 1;
}

static int16_t set_bounds_noupd_listbox(Jux_ListBox *, Jux_bounds) { JUX_FAIL("Use JuxSetBounds instead!"); }

// ---------------------------------------------------------------------
// Size limits and the update priority

static int16_t set_min_size(Jux_Window *w, int32_t width, int32_t height) {
    w->min_width = lo16(width);
    w->min_height = lo16(height);
    return 1;
}

static int16_t set_max_size_window(Jux_Window *w, int32_t width, int32_t height) {
    w->max_width = lo16(width);
    w->max_height = lo16(height);
    return 1;
}

static int16_t get_max_size_window(Jux_Window *w, int32_t *width, int32_t *height) {
    *width = w->max_width;
    *height = w->max_height;
    return 1;
}

// A progress bar's maximum: the value is not clamped now (the next
// JuxSetValue does) and nothing is redrawn.
static int16_t set_max_progressbar(Jux_ProgressBar *p, int32_t v) {
    p->maximum = v;
    return 1;
}

static int16_t get_max_progressbar(Jux_ProgressBar *p, int32_t *out) {
    *out = p->maximum;
    return 1;
}

static int16_t set_upd_priority(Jux_Widget *g, int16_t priority) {
    g->upd_priority = priority;
    ++g_priority_changes;
    return 1;
}

static int16_t get_upd_priority(Jux_Widget *g, int16_t *out) {
    *out = g->upd_priority;
    return 1;
}

// ---------------------------------------------------------------------

namespace jux::op {
OneClass<Jux_Window, Jux_bounds *> JuxGetBoundsFrame{"JuxGetBoundsFrame", bounds_frame};
Operation<Jux_bounds *> JuxGetBounds{"JuxGetBounds",
                                     {JUX_BODY(bounds_pixmap), JUX_BODY(bounds_window), JUX_BODY(bounds_widget),
                                      JUX_BODY(bounds_text), listed(JUX_TV_POPLBOX, "PopLBox"),
                                      JUX_BODY(bounds_cell)}};
OneClass<Jux_Widget, Jux_bounds> JuxSetBoundsUpdate{"JuxSetBoundsUpdate", set_bounds_update};
OneClass<Jux_Widget, Jux_bounds *> JuxGetBoundsUpdate{"JuxGetBoundsUpdate", get_bounds_update};
OneClass<Jux_TextField, Jux_bounds, int16_t, int16_t> JuxSetBoundsXYNoUpd{"JuxSetBoundsXYNoUpd"};
OneClass<Jux_TextField, Jux_bounds, int16_t, int16_t> JuxSetBoundsXY{"JuxSetBoundsXY"};
Operation<Jux_bounds> JuxSetBounds{"JuxSetBounds",
                                   {JUX_BODY(set_bounds_widget), JUX_BODY(set_bounds_scrollbar),
                                    JUX_BODY(set_bounds_editfield), listed(JUX_TV_LISTBOX, "ListBox")}};
Operation<Jux_bounds> JuxSetBoundsNoUpd{"JuxSetBoundsNoUpd",
                                        {JUX_BODY(set_bounds_noupd_widget), JUX_BODY(set_bounds_noupd_listbox)}};
OneClass<Jux_Window, int32_t, int32_t> JuxSetMinSize{"JuxSetMinSize", set_min_size};
Operation<int32_t, int32_t> JuxSetMaxSize{"JuxSetMaxSize",
                                          {JUX_BODY(set_max_size_window), listed(JUX_TV_LISTBOX, "ListBox")}};
Operation<int32_t *, int32_t *> JuxGetMaxSize{"JuxGetMaxSize",
                                              {JUX_BODY(get_max_size_window), listed(JUX_TV_LISTBOX, "ListBox")}};
Operation<int32_t> JuxSetMax{"JuxSetMax",
                             {JUX_BODY(set_max_progressbar), listed(JUX_TV_TEXTFIELD, "TextField")}};
Operation<int32_t *> JuxGetMax{"JuxGetMax",
                               {JUX_BODY(get_max_progressbar), listed(JUX_TV_TEXTFIELD, "TextField")}};
OneClass<Jux_Widget, int16_t> JuxSetUpdPriority{"JuxSetUpdPriority", set_upd_priority};
OneClass<Jux_Widget, int16_t *> JuxGetUpdPriority{"JuxGetUpdPriority", get_upd_priority};
}  // namespace jux::op

extern "C" int16_t JuxGetBoundsFrame(Dat_hdl window, Jux_bounds *out) {
    return op::JuxGetBoundsFrame(window, out);
}
extern "C" int16_t JuxGetBounds(Dat_hdl obj, Jux_bounds *out) { return op::JuxGetBounds(obj, out); }
extern "C" int16_t JuxSetBoundsUpdate(Dat_hdl obj, Jux_bounds b) { return op::JuxSetBoundsUpdate(obj, b); }
extern "C" int16_t JuxGetBoundsUpdate(Dat_hdl obj, Jux_bounds *out) { return op::JuxGetBoundsUpdate(obj, out); }
extern "C" int16_t JuxSetBoundsXYNoUpd(Dat_hdl field, Jux_bounds b, int16_t x, int16_t y) {
    return op::JuxSetBoundsXYNoUpd(field, b, x, y);
}
extern "C" int16_t JuxSetBoundsXY(Dat_hdl field, Jux_bounds b, int16_t x, int16_t y) {
    return op::JuxSetBoundsXY(field, b, x, y);
}

// JuxSetBounds: after the selection, the update area keeps its margins
// around the new bounds (a negative left or top becomes 0 in both), then
// the class body moves the object.
extern "C" int16_t JuxSetBounds(Dat_hdl obj, Jux_bounds b) {
    Call c = op::JuxSetBounds.select(obj);
    if (!c.go()) return c.result();
    Jux_bounds o = {}, u = {};
    if (!call(JuxGetBounds(c.self(), &o)) || !call(JuxGetBoundsUpdate(c.self(), &u))) return 0;
    int16_t ml = (int16_t)(o.left - u.left), mr = (int16_t)(u.right - o.right);
    int16_t mt = (int16_t)(o.top - u.top), mb = (int16_t)(u.bottom - o.bottom);
    if (b.left < 0) b.left = 0;
    if (b.top < 0) b.top = 0;
    Jux_bounds nu = {(int16_t)(b.left - ml), (int16_t)(b.right + mr), (int16_t)(b.top - mt),
                     (int16_t)(b.bottom + mb)};
    if (!call(JuxSetBoundsUpdate(c.self(), nu))) return 0;
    return op::JuxSetBounds.dispatch(c, b);
}

extern "C" int16_t JuxSetBoundsNoUpd(Dat_hdl obj, Jux_bounds b) { return op::JuxSetBoundsNoUpd(obj, b); }
extern "C" int16_t JuxSetMinSize(Dat_hdl window, int32_t width, int32_t height) {
    return op::JuxSetMinSize(window, width, height);
}
extern "C" int16_t JuxSetMaxSize(Dat_hdl obj, int32_t a, int32_t b) { return op::JuxSetMaxSize(obj, a, b); }
extern "C" int16_t JuxGetMaxSize(Dat_hdl obj, int32_t *a, int32_t *b) {
    return op::JuxGetMaxSize.run(
        obj, [&] { *a = *b = 0; }, a, b);
}
extern "C" int16_t JuxSetMax(Dat_hdl obj, int32_t value) { return op::JuxSetMax(obj, value); }
extern "C" int16_t JuxGetMax(Dat_hdl obj, int32_t *out) { return op::JuxGetMax(obj, out); }
extern "C" int16_t JuxSetUpdPriority(Dat_hdl obj, int16_t priority) {
    return op::JuxSetUpdPriority(obj, priority);
}
extern "C" int16_t JuxGetUpdPriority(Dat_hdl obj, int16_t *out) { return op::JuxGetUpdPriority(obj, out); }
