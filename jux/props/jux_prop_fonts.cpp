// Fonts: the Font objects that windows, texts, list boxes and their
// columns and the controls with a caption are drawn with, the character
// height of a font, and a list box's quick-drawing flag.  Fonts are
// shared: these operations store and hand out their handles and never
// copy, free or own them.  None of them redraws.
#include "jux_props_internal.h"

using namespace jux;

static int16_t get_font_text(Jux_Text *t, Dat_hdl *out) {
    *out = t->font;
    return 1;
}

// The window's default font: its window-font reference, which starts as
// the first of the six fonts the window owns.
static int16_t get_font_window(Jux_Window *w, Dat_hdl *out) {
    *out = w->window_font;
    return 1;
}

static int16_t get_font_listbox(Jux_ListBox *b, Dat_hdl *out) {
    *out = b->font;
    return 1;
}

// 0 when the column uses the list box's font.
static int16_t get_font_lboxcol(Jux_LBoxCol *c, Dat_hdl *out) {
    *out = c->font;
    return 1;
}

// The reference changes; the fonts the window made stay its own (it frees
// them with itself), and texts made before keep their font.
static int16_t set_font_window(Jux_Window *w, Dat_hdl font) {
    w->window_font = font;
    return 1;
}

static int16_t set_font_text(Jux_Text *t, Dat_hdl font) {
    t->font = font;
    return 1;
}

// A font whose metrics gave no height counts as 12 pixels high.
static int16_t get_height(Jux_Font *f, int16_t *out) {
    *out = f->height ? f->height : 12;
    return 1;
}

static int16_t set_quick(Jux_ListBox *b, int16_t flag) {
    b->quick = flag;
    return 1;
}
// Outside a print job (and any other direct drawing) a list box is always
// drawn quickly: redrawn once as a whole.
static int16_t get_quick(Jux_ListBox *b, int16_t *out) {
    *out = app() && app()->print_active ? b->quick : 1;
    return 1;
}

// An edit field and a text field are drawn in their Text's font.
static int16_t set_font_editfield(Jux_EditField *e, Dat_hdl font) { return call(JuxSetFont(e->text, font)); }
static int16_t set_font_textfield(Jux_TextField *f, Dat_hdl font) { return call(JuxSetFont(f->text, font)); }

namespace jux::op {
Operation<Dat_hdl> JuxSetFont{"JuxSetFont",
                              {JUX_BODY(set_font_window), JUX_BODY(set_font_text), listed(JUX_TV_BUTTON, "Button"),
                               JUX_BODY(set_font_editfield), listed(JUX_TV_CHECKBOX, "CheckBox"),
                               listed(JUX_TV_RADIOBUTTON, "RadioButton"), JUX_BODY(set_font_textfield),
                               listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_LBOXCOL, "LBoxCol")}};
Operation<Dat_hdl *> JuxGetFont{"JuxGetFont",
                                {JUX_BODY(get_font_text), JUX_BODY(get_font_window), JUX_BODY(get_font_listbox),
                                 JUX_BODY(get_font_lboxcol)}};
OneClass<Jux_Font, int16_t *> JuxGetHeight{"JuxGetHeight", get_height};
OneClass<Jux_ListBox, int16_t> JuxSetQuick{"JuxSetQuick", set_quick};
OneClass<Jux_ListBox, int16_t *> JuxGetQuick{"JuxGetQuick", get_quick};
}  // namespace jux::op

extern "C" int16_t JuxSetFont(Dat_hdl obj, Dat_hdl font) { return op::JuxSetFont(obj, font); }
extern "C" int16_t JuxGetFont(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetFont(obj, out); }
extern "C" int16_t JuxGetHeight(Dat_hdl font, int16_t *out) { return op::JuxGetHeight(font, out); }
extern "C" int16_t JuxSetQuick(Dat_hdl lbox, int16_t flag) { return op::JuxSetQuick(lbox, flag); }
extern "C" int16_t JuxGetQuick(Dat_hdl lbox, int16_t *out) { return op::JuxGetQuick(lbox, out); }
