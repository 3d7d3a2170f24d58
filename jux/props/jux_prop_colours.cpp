// Which Color an object is drawn in.  The operations store and hand out
// Color handles: they never copy, free or own a Color.
#include "jux_props_internal.h"

using namespace jux;

static int16_t set_colour_text(Jux_Text *t, Dat_hdl colour) {
    t->colour = colour;
    return 1;
}
static int16_t set_colour_window(Jux_Window *w, Dat_hdl colour) {
    w->background = colour;
    return call(JuxUpdate(self(w)));
}
static int16_t set_colour_rect(Jux_Rect *r, Dat_hdl colour) {
    r->colour = colour;
    return call(JuxUpdate(self(r)));
}

static int16_t get_colour_text(Jux_Text *t, Dat_hdl *out) {
    *out = t->colour;
    return 1;
}
static int16_t get_colour_window(Jux_Window *w, Dat_hdl *out) {
    *out = w->background;
    return 1;
}
static int16_t get_colour_rect(Jux_Rect *r, Dat_hdl *out) {
    *out = r->colour;
    return 1;
}

namespace jux::op {
Operation<Dat_hdl> JuxSetColor{"JuxSetColor",
                               {JUX_BODY(set_colour_text), JUX_BODY(set_colour_window), JUX_BODY(set_colour_rect),
                                listed(JUX_TV_LBOXOBJ, "LBoxObj"), listed(JUX_TV_LBOXCOL, "LBoxCol"),
                                listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_TEXTFIELD, "TextField")}};
Operation<Dat_hdl *> JuxGetColor{"JuxGetColor",
                                 {JUX_BODY(get_colour_text), JUX_BODY(get_colour_window),
                                  JUX_BODY(get_colour_rect), listed(JUX_TV_LBOXOBJ, "LBoxObj"),
                                  listed(JUX_TV_LBOXCOL, "LBoxCol"), listed(JUX_TV_LISTBOX, "ListBox"),
                                  listed(JUX_TV_TEXTFIELD, "TextField")}};
}  // namespace jux::op

extern "C" int16_t JuxSetColor(Dat_hdl obj, Dat_hdl colour) { return jux::op::JuxSetColor(obj, colour); }
extern "C" int16_t JuxGetColor(Dat_hdl obj, Dat_hdl *out) { return jux::op::JuxGetColor(obj, out); }
