// Colours: whether a window or control is drawn in colour at all, the
// values of a Color and of the Colors windows and rectangles are drawn
// in, which Color an object is drawn in, the shadow colour of texts, and
// the backgrounds of list boxes and the pictures of their cells.  The
// operations store and hand out Color handles: they never copy, free or
// own a Color; a handle that names no Color is stored as given, and every
// reader that resolves it reports it and reads nothing through it.
#include "jux_props_internal.h"

using namespace jux;

// ---------------------------------------------------------------------
// JuxIsColor: 1 only while the application and the control's window
// both draw in colour.

static int16_t iscolor_application(Jux_Application *a, int16_t *out) {
    *out = a->colour;
    return 1;
}
static int16_t iscolor_window(Jux_Window *w, int16_t *out) {
    if (!call(JuxIsColor(jux_application.hdl, out))) return 0;
    if (*out) *out = w->colour;
    return 1;
}
static int16_t iscolor_widget(Jux_Widget *g, int16_t *out) { return call(JuxIsColor(g->window, out)); }

// ---------------------------------------------------------------------
// Colour values.

// The record of the Color a window or rectangle is drawn in: null after
// the handle check's report (also for none), so that nothing is read
// through it.
static Jux_Color *colour_of(Dat_hdl colour) { return JUX_PTR_OF(Jux_Color, colour); }

static int16_t get_val_window(Jux_Window *w, Jux_colorval *out) {
    Jux_Color *c = colour_of(w->background);
    if (!c) return 0;
    *out = c->val;
    return 1;
}
static int16_t get_val_rect(Jux_Rect *r, Jux_colorval *out) {
    Jux_Color *c = colour_of(r->colour);
    if (!c) return 0;
    *out = c->val;
    return 1;
}
static int16_t get_val_colour(Jux_Color *c, Jux_colorval *out) {
    *out = c->val;
    return 1;
}

// The new solid brush is made from the low 8 bits of each value before
// the old one goes; the alternative brush (not the Color's own) is
// forgotten, not deleted; the palette value stays.  A brush that cannot be
// made leaves 0.
static int16_t set_val_colour(Jux_Color *c, int16_t red, int16_t green, int16_t blue) {
    uint32_t rgb = (uint32_t)(red & 0xFF) | (uint32_t)(green & 0xFF) << 8 | (uint32_t)(blue & 0xFF) << 16;
    uint16_t brush = seams().create_solid_brush(rgb);
    if (c->val.brush) seams().delete_object(c->val.brush);
    c->val.red = (uint16_t)red;
    c->val.green = (uint16_t)green;
    c->val.blue = (uint16_t)blue;
    c->val.brush = brush;
    c->val.brush2[0] = c->val.brush2[1] = 0;
    return 1;
}
static int16_t set_val_window(Jux_Window *w, int16_t red, int16_t green, int16_t blue) {
    Dat_hdl me = self(w);
    if (!call(JuxSetColorVal(w->background, red, green, blue))) return 0;
    return call(JuxUpdate(me));
}
static int16_t set_val_rect(Jux_Rect *r, int16_t red, int16_t green, int16_t blue) {
    Dat_hdl me = self(r);
    if (!call(JuxSetColorVal(r->colour, red, green, blue))) return 0;
    return call(JuxUpdate(me));
}

// The one-value setter: no class interprets the value; a Color accepts it
// unchanged, a window or rectangle passes it on and is redrawn.
static int16_t set_val1_window(Jux_Window *w, uint32_t value) {
    Dat_hdl me = self(w);
    if (!call(JuxSetColorValOS2(w->background, value))) return 0;
    return call(JuxUpdate(me));
}
static int16_t set_val1_rect(Jux_Rect *r, uint32_t value) {
    Dat_hdl me = self(r);
    if (!call(JuxSetColorValOS2(r->colour, value))) return 0;
    return call(JuxUpdate(me));
}
static int16_t set_val1_colour(Jux_Color *, uint32_t) { return 1; }

// ---------------------------------------------------------------------
// Which Color an object is drawn in.  A text's setter does not redraw
// (its control draws it); a window and a rectangle are redrawn.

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

// A text field is drawn in its Text's colours; setting one redraws it.
static int16_t set_colour_textfield(Jux_TextField *f, Dat_hdl colour) {
    Dat_hdl me = self(f);
    return call(JuxSetColor(f->text, colour)) && call(JuxUpdate(me));
}
static int16_t get_colour_textfield(Jux_TextField *f, Dat_hdl *out) { return call(JuxGetColor(f->text, out)); }
static int16_t set_shadow_textfield(Jux_TextField *f, Dat_hdl colour) {
    Dat_hdl me = self(f);
    return call(JuxSetColorShadow(f->text, colour)) && call(JuxUpdate(me));
}
static int16_t get_shadow_textfield(Jux_TextField *f, Dat_hdl *out) {
    return call(JuxGetColorShadow(f->text, out));
}

// ---------------------------------------------------------------------
// Shadow colours of texts.

static int16_t set_shadow_text(Jux_Text *t, Dat_hdl colour) {
    t->shadow_colour = colour;
    return 1;
}
static int16_t get_shadow_text(Jux_Text *t, Dat_hdl *out) {
    *out = t->shadow_colour;
    return 1;
}

// The picture of a list-box cell.
static int16_t get_backgrnd_cell(Jux_LBoxObj *c, Dat_hdl *out) {
    *out = c->pict;
    return 1;
}

namespace jux::op {
Operation<int16_t *> JuxIsColor{
    "JuxIsColor", {JUX_BODY(iscolor_application), JUX_BODY(iscolor_window), JUX_BODY(iscolor_widget)}};
Operation<Jux_colorval *> JuxGetColorVal{
    "JuxGetColorVal", {JUX_BODY(get_val_window), JUX_BODY(get_val_rect), JUX_BODY(get_val_colour)}};
Operation<int16_t, int16_t, int16_t> JuxSetColorVal{
    "JuxSetColorVal", {JUX_BODY(set_val_window), JUX_BODY(set_val_rect), JUX_BODY(set_val_colour)}};
Operation<uint32_t> JuxSetColorValOS2{
    "JuxSetColorValOS2", {JUX_BODY(set_val1_window), JUX_BODY(set_val1_rect), JUX_BODY(set_val1_colour)}};
Operation<Dat_hdl> JuxSetColor{"JuxSetColor",
                               {JUX_BODY(set_colour_text), JUX_BODY(set_colour_window), JUX_BODY(set_colour_rect),
                                listed(JUX_TV_LBOXOBJ, "LBoxObj"), listed(JUX_TV_LBOXCOL, "LBoxCol"),
                                listed(JUX_TV_LISTBOX, "ListBox"), JUX_BODY(set_colour_textfield)}};
Operation<Dat_hdl *> JuxGetColor{"JuxGetColor",
                                 {JUX_BODY(get_colour_text), JUX_BODY(get_colour_window),
                                  JUX_BODY(get_colour_rect), listed(JUX_TV_LBOXOBJ, "LBoxObj"),
                                  listed(JUX_TV_LBOXCOL, "LBoxCol"), listed(JUX_TV_LISTBOX, "ListBox"),
                                  JUX_BODY(get_colour_textfield)}};
Operation<Dat_hdl> JuxSetColorShadow{"JuxSetColorShadow",
                                     {JUX_BODY(set_shadow_text), JUX_BODY(set_shadow_textfield)}};
Operation<Dat_hdl *> JuxGetColorShadow{"JuxGetColorShadow",
                                       {JUX_BODY(get_shadow_text), JUX_BODY(get_shadow_textfield)}};
Operation<Dat_hdl> JuxSetBackgrnd{"JuxSetBackgrnd",
                                  {listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_LBOXOBJ, "LBoxObj")}};
OneClass<Jux_LBoxObj, Dat_hdl *> JuxGetBackgrnd{"JuxGetBackgrnd", get_backgrnd_cell};
}  // namespace jux::op

extern "C" int16_t JuxIsColor(Dat_hdl obj, int16_t *out) { return op::JuxIsColor(obj, out); }
extern "C" int16_t JuxGetColorVal(Dat_hdl obj, Jux_colorval *out) { return op::JuxGetColorVal(obj, out); }
extern "C" int16_t JuxSetColorVal(Dat_hdl obj, int16_t red, int16_t green, int16_t blue) {
    return op::JuxSetColorVal(obj, red, green, blue);
}
extern "C" int16_t JuxSetColorValOS2(Dat_hdl obj, uint32_t value) { return op::JuxSetColorValOS2(obj, value); }
extern "C" int16_t JuxSetColor(Dat_hdl obj, Dat_hdl colour) { return op::JuxSetColor(obj, colour); }
extern "C" int16_t JuxGetColor(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetColor(obj, out); }
extern "C" int16_t JuxSetColorShadow(Dat_hdl obj, Dat_hdl colour) { return op::JuxSetColorShadow(obj, colour); }
extern "C" int16_t JuxGetColorShadow(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetColorShadow(obj, out); }
extern "C" int16_t JuxSetBackgrnd(Dat_hdl obj, Dat_hdl background) { return op::JuxSetBackgrnd(obj, background); }
extern "C" int16_t JuxGetBackgrnd(Dat_hdl cell, Dat_hdl *out) { return op::JuxGetBackgrnd(cell, out); }
