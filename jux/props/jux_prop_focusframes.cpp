// The two focus frames of a control: the rectangle in which a button
// draws its focus frame, and the adjustments that the text painter makes
// to the frame around the control's text.  Both live in the Widget part.
#include "jux_props_internal.h"

using namespace jux;

// Stores and hands back two independent sets of focus-frame values in the Widget part, each with a
// flag of its own. A setter replaces its whole set and the matching getter returns it unchanged,
// with no range check, no conversion and no redraw. The rectangle is stored even when the flag is
// 0, so a reader has to look at the flag as well.
static int16_t set_bounds_focus(Jux_Widget *g, Jux_bounds b, int16_t flag) {
    g->focus_bounds = b;
    g->focus_set = flag;
    return 1;
}
static int16_t get_bounds_focus(Jux_Widget *g, Jux_bounds *out, int16_t *flag) {
    *out = g->focus_bounds;
    *flag = g->focus_set;
    return 1;
}
// The four values are replaced together. To change just one, read the set with
// JuxGetBoundsTxtFocus first and pass the others back.
static int16_t set_bounds_txtfocus(Jux_Widget *g, Jux_bounds offsets, int16_t width, int16_t height,
                                   int16_t flag) {
    g->txtfocus_bounds = offsets;
    g->txtfocus_width = width;
    g->txtfocus_height = height;
    g->txtfocus_set = flag;
    return 1;
}
// Each out pointer is written without a null test, so the caller must supply all four.
static int16_t get_bounds_txtfocus(Jux_Widget *g, Jux_bounds *offsets, int16_t *width, int16_t *height,
                                   int16_t *flag) {
    *offsets = g->txtfocus_bounds;
    *width = g->txtfocus_width;
    *height = g->txtfocus_height;
    *flag = g->txtfocus_set;
    return 1;
}

namespace jux::op {
// The template arguments after the record type are the call's arguments after the object. Handler,
// table entry and extern "C" function must therefore change together when a parameter is added.
OneClass<Jux_Widget, Jux_bounds, int16_t> JuxSetBoundsFocus{"JuxSetBoundsFocus", set_bounds_focus};
OneClass<Jux_Widget, Jux_bounds *, int16_t *> JuxGetBoundsFocus{"JuxGetBoundsFocus", get_bounds_focus};
OneClass<Jux_Widget, Jux_bounds, int16_t, int16_t, int16_t> JuxSetBoundsTxtFocus{"JuxSetBoundsTxtFocus",
                                                                                 set_bounds_txtfocus};
OneClass<Jux_Widget, Jux_bounds *, int16_t *, int16_t *, int16_t *> JuxGetBoundsTxtFocus{"JuxGetBoundsTxtFocus",
                                                                                         get_bounds_txtfocus};
}  // namespace jux::op

extern "C" int16_t JuxSetBoundsFocus(Dat_hdl obj, Jux_bounds b, int16_t flag) {
    return jux::op::JuxSetBoundsFocus(obj, b, flag);
}
extern "C" int16_t JuxGetBoundsFocus(Dat_hdl obj, Jux_bounds *out, int16_t *flag) {
    return jux::op::JuxGetBoundsFocus(obj, out, flag);
}
extern "C" int16_t JuxSetBoundsTxtFocus(Dat_hdl obj, Jux_bounds offsets, int16_t width, int16_t height,
                                        int16_t flag) {
    return jux::op::JuxSetBoundsTxtFocus(obj, offsets, width, height, flag);
}
extern "C" int16_t JuxGetBoundsTxtFocus(Dat_hdl obj, Jux_bounds *offsets, int16_t *width, int16_t *height,
                                        int16_t *flag) {
    return jux::op::JuxGetBoundsTxtFocus(obj, offsets, width, height, flag);
}
