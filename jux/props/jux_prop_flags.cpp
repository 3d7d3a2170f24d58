// Dimming, look, focus flags, colour mode and the background flag of
// windows.
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

// Reads and writes small per-object settings through one handler per class: an extern "C" entry
// point passes the object to its jux::op table, whose handler works on the record, answers through
// the out pointer and returns 1 for success. Several answers are worked out by calling an entry
// point again on a related object. A column asks its list box, a widget its container or window,
// and a window falls back on the application. Setting the sets-focus switch also keeps the
// window's no-focus list in step.
static int16_t dimmed_widget(Jux_Widget *g, int16_t *out) {
    *out = g->dimmed;
    return 1;
}
// A text is dimmed when either the object its string refers to or the text itself is dimmed. The
// referenced object is asked first, and the text's own flag counts only while the answer is still
// 0: object 0 and text 1 give 1, and so do object 1 and text 0.
static int16_t dimmed_text(Jux_Text *t, int16_t *out) {
    uint32_t ref = 0;
    JUX_STEP("Text", JuxGetRef(t->str, &ref));
    if (ref) JUX_STEP("Text", JuxGetDimmed((Dat_hdl)ref, out));
    if (!*out) *out = t->dimmed;
    return 1;
}
// Writes nothing, so a cell reads as not dimmed through the zero that JuxGetDimmed supplies.
static int16_t dimmed_cell(Jux_LBoxObj *, int16_t *) { return 1; }
static int16_t dimmed_column(Jux_LBoxCol *c, int16_t *out) {
    JUX_STEP("LBoxCol", JuxGetDimmed(c->lbox, out));
    return 1;
}
static int16_t dimmed_menu(Jux_Menu *m, int16_t *out) {
    *out = m->dimmed;
    return 1;
}
static int16_t dimmed_item(Jux_MenuItem *m, int16_t *out) {
    *out = m->dimmed;
    return 1;
}

namespace jux::op {
Operation<int16_t *> JuxGetDimmed("JuxGetDimmed", {
                                                      JUX_TYPED(JUX_TV_WIDGET, "Widget", dimmed_widget),
                                                      JUX_TYPED(JUX_TV_TEXT, "Text", dimmed_text),
                                                      JUX_TYPED(JUX_TV_LBOXOBJ, "LBoxObj", dimmed_cell),
                                                      JUX_TYPED(JUX_TV_LBOXCOL, "LBoxCol", dimmed_column),
                                                      JUX_TYPED(JUX_TV_MENU, "Menu", dimmed_menu),
                                                      JUX_TYPED(JUX_TV_MENUITEM, "MenuItem", dimmed_item),
                                                  });
}  // namespace jux::op

extern "C" int16_t JuxGetDimmed(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetDimmed;
    // The zeroing step is part of the result: dimmed_cell leaves *out alone, and dimmed_text tests
    // it before looking at its own flag when there is no referenced object.
    return op.run(
        obj, [&] { *out = 0; }, out);
}

// ---------------------------------------------------------------------
// Look.

static int16_t set_look_application(Jux_Application *a, uint8_t look) {
    // The application is the last stop for windows without a look of their own, so a request for 0
    // is stored as 1 here instead of meaning "inherit".
    a->look = look ? look : 1;
    return 1;
}
static int16_t set_look_window(Jux_Window *w, uint8_t look) {
    // 0 is a legal value here and makes look_window answer with the application's look.
    w->look = look;
    return 1;
}
static int16_t set_look_widget(Jux_Widget *g, uint8_t look) {
    // 0 makes the widget inherit, see look_widget.
    g->look = look;
    return 1;
}

namespace jux::op {
Operation<uint8_t> JuxSetLook("JuxSetLook", {
                                                JUX_TYPED(JUX_TV_APPLICATION, "Application", set_look_application),
                                                JUX_TYPED(JUX_TV_WINDOW, "Window", set_look_window),
                                                JUX_TYPED(JUX_TV_WIDGET, "Widget", set_look_widget),
                                            });
}  // namespace jux::op

extern "C" int16_t JuxSetLook(Dat_hdl obj, uint8_t look) {
    auto &op = jux::op::JuxSetLook;
    return op(obj, look);
}

static int16_t look_application(Jux_Application *a, uint8_t *out) {
    *out = a->look;
    return 1;
}
// A window's own look wins when it is not 0. Without an application record there is nothing to
// fall back on, and the caller receives 0.
static int16_t look_window(Jux_Window *w, uint8_t *out) {
    if (w->look || !app())
        *out = w->look;
    else
        *out = app()->look;
    return 1;
}
static int16_t look_widget(Jux_Widget *g, uint8_t *out) {
    if (g->look) {
        *out = g->look;
        return 1;
    }
    // The container's look: a control group answers through its Widget
    // part; a group's own Widget (whose container is the group itself)
    // takes its window's.
    Dat_hdl from = g->container == g->control ? g->window : g->container;
    // The question climbs until a look other than 0 turns up. With a control, its group and the
    // window all at 0 and the application at 3, it goes from control to group, from the group's
    // Widget part to the window and on to the application, and 3 comes back.
    JUX_STEP("Widget", JuxGetLook(from, out));
    return 1;
}
// Texts and cells have a fixed look, 1 and 2. Neither handler reads the record, and JuxSetLook
// lists neither class.
static int16_t look_text(Jux_Text *, uint8_t *out) {
    *out = 1;
    return 1;
}
static int16_t look_cell(Jux_LBoxObj *, uint8_t *out) {
    *out = 2;
    return 1;
}

namespace jux::op {
Operation<uint8_t *> JuxGetLook("JuxGetLook", {
                                                  JUX_TYPED(JUX_TV_APPLICATION, "Application", look_application),
                                                  JUX_TYPED(JUX_TV_WINDOW, "Window", look_window),
                                                  JUX_TYPED(JUX_TV_WIDGET, "Widget", look_widget),
                                                  JUX_TYPED(JUX_TV_TEXT, "Text", look_text),
                                                  JUX_TYPED(JUX_TV_LBOXOBJ, "LBoxObj", look_cell),
                                              });
}  // namespace jux::op

extern "C" int16_t JuxGetLook(Dat_hdl obj, uint8_t *out) {
    auto &op = jux::op::JuxGetLook;
    return op(obj, out);
}

// ---------------------------------------------------------------------
// Focus flags.

static int16_t get_getfocus(Jux_Widget *g, int16_t *out) {
    *out = g->get_focus;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetGetFocus("JuxGetGetFocus", {JUX_TV_WIDGET}, JUX_SINGLE(get_getfocus));
}  // namespace jux::op

extern "C" int16_t JuxGetGetFocus(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetGetFocus;
    return op(obj, out);
}
static int16_t get_setfocus(Jux_Widget *g, int16_t *out) {
    *out = g->set_focus;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetSetFocus("JuxGetSetFocus", {JUX_TV_WIDGET}, JUX_SINGLE(get_setfocus));
}  // namespace jux::op

extern "C" int16_t JuxGetSetFocus(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetSetFocus;
    return op(obj, out);
}
// The window's no-focus list holds the Widget parts of the controls whose
// sets-focus switch is 0.
static int16_t set_setfocus(Jux_Widget *g, int16_t flag) {
    // Without a window there is no no-focus list to maintain: the call succeeds and set_focus
    // keeps its value.
    if (!g->window) return 1;
    // The window is resolved before the switch is stored, so a failure here leaves the widget as
    // it was.
    Jux_Window *w = window_rec(g->window, "JuxSetSetFocus");
    if (!w) return 0;
    g->set_focus = flag;
    int16_t in = 0;
    // The lookup keeps a widget from being listed twice. Setting 0 twice appends it the first time
    // and finds in = 1 the second; setting 1 then removes it. Entries are Widget part handles, so
    // a search of this list must use self(g), not the control's handle.
    if (!obj_objs_find_(w->nofocus, self(g), &in)) {
        DBG_CALLERR("JuxSetSetFocus");
        return 0;
    }
    if (flag && in) JUX_STEP("JuxSetSetFocus", obj_objsdel_(w->nofocus, self(g)));
    if (!flag && !in) JUX_STEP("JuxSetSetFocus", obj_objsapp_(w->nofocus, self(g)));
    return 1;
}
namespace jux::op {
SingleOperation<int16_t> JuxSetSetFocus("JuxSetSetFocus", {JUX_TV_WIDGET}, JUX_SINGLE(set_setfocus));
}  // namespace jux::op

extern "C" int16_t JuxSetSetFocus(Dat_hdl obj, int16_t flag) {
    auto &op = jux::op::JuxSetSetFocus;
    return op(obj, flag);
}

// ---------------------------------------------------------------------
// Colour mode.

static int16_t iscolor_application(Jux_Application *a, int16_t *out) {
    *out = a->colour;
    return 1;
}
// Colour needs both levels: the application is asked first, and the window's own flag counts only
// if that answer is not 0. Application 0 and window 1 give 0, application 1 and window 0 give 0,
// and only both set give colour.
static int16_t iscolor_window(Jux_Window *w, int16_t *out) {
    JUX_STEP("Window", JuxIsColor(jux_application.hdl, out));
    if (*out) *out = w->colour;
    return 1;
}
// A widget has no colour switch of its own here; it takes the combined answer of its window and
// the application.
static int16_t iscolor_widget(Jux_Widget *g, int16_t *out) {
    JUX_STEP("Widget", JuxIsColor(g->window, out));
    return 1;
}
namespace jux::op {
Operation<int16_t *> JuxIsColor("JuxIsColor",
                                {
                                    JUX_TYPED(JUX_TV_APPLICATION, "Application", iscolor_application),
                                    JUX_TYPED(JUX_TV_WINDOW, "Window", iscolor_window),
                                    JUX_TYPED(JUX_TV_WIDGET, "Widget", iscolor_widget),
                                });
}  // namespace jux::op

extern "C" int16_t JuxIsColor(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxIsColor;
    return op(obj, out);
}

static int16_t set_bw(Jux_Application *a, int16_t bw) {
    // The argument is the inverse of the stored flag: bw 0 stores colour 1, and a bw other than 0
    // stores 0.
    a->colour = bw ? 0 : 1;
    // Called after the flag is stored, so whatever it reads from the application already shows the
    // new mode.
    JUX_STEP("JuxSetBW", jux_copy_color_scheme_());
    return 1;
}
namespace jux::op {
SingleOperation<int16_t> JuxSetBW("JuxSetBW", {JUX_TV_APPLICATION}, JUX_SINGLE(set_bw));
}  // namespace jux::op

extern "C" int16_t JuxSetBW(Dat_hdl obj, int16_t bw) {
    auto &op = jux::op::JuxSetBW;
    return op(obj, bw);
}

static int16_t get_bkgrnd(Jux_Window *w, int16_t *out) {
    *out = w->draw_background;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetDrawBkGrnd("JuxGetDrawBkGrnd", {JUX_TV_WINDOW}, JUX_SINGLE(get_bkgrnd));
}  // namespace jux::op

extern "C" int16_t JuxGetDrawBkGrnd(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetDrawBkGrnd;
    return op(obj, out);
}
static int16_t set_bkgrnd(Jux_Window *w, int16_t flag) {
    // Only the flag changes; this handler does not repaint the window.
    w->draw_background = flag;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t> JuxSetDrawBkGrnd("JuxSetDrawBkGrnd", {JUX_TV_WINDOW}, JUX_SINGLE(set_bkgrnd));
}  // namespace jux::op

extern "C" int16_t JuxSetDrawBkGrnd(Dat_hdl obj, int16_t flag) {
    auto &op = jux::op::JuxSetDrawBkGrnd;
    return op(obj, flag);
}
