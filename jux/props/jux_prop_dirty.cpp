// Dirty flags: a Document's changed mark (its data changed since it was
// last loaded or saved) and a MenuBar's (its native bar must be redrawn).
// The objects that lead to one are accepted too: a window stands for the
// document of its window group, the application for its current window, a
// menu for its bar and a menu item for its menu.  Nothing is redrawn.
#include "jux_props_internal.h"

using namespace jux;

static int16_t set_dirty_window(Jux_Window *w) { return call(JuxSetDirty(w->window_group)); }
static int16_t set_dirty_document(Jux_Document *d) {
    d->dirty = 1;
    return 1;
}
static int16_t clr_dirty_window(Jux_Window *w) { return call(JuxClrDirty(w->window_group)); }
static int16_t clr_dirty_document(Jux_Document *d) {
    d->dirty = 0;
    return 1;
}

// The output was cleared first: an application without a current window
// leaves it 0.
static int16_t get_dirty_application(Jux_Application *a, int16_t *out) {
    if (!a->window) return 1;
    return call(JuxGetDirty(a->window, out));
}
static int16_t get_dirty_window(Jux_Window *w, int16_t *out) { return call(JuxGetDirty(w->window_group, out)); }
static int16_t get_dirty_document(Jux_Document *d, int16_t *out) {
    *out = d->dirty;
    return 1;
}

// A bar's changed mark; a menu stands for its bar, an item for its menu.
// Clearing and reading a menu's mark go to its bar as setting does: the
// menu's owner is the application's menu object, which may hold the menu
// itself as a part.
static int16_t set_dirty_bar(Jux_MenuBar *b) {
    b->changed = 1;
    return 1;
}
static int16_t clr_dirty_bar(Jux_MenuBar *b) {
    b->changed = 0;
    return 1;
}
static int16_t get_dirty_bar(Jux_MenuBar *b, int16_t *out) {
    *out = b->changed;
    return 1;
}
static int16_t set_dirty_menu(Jux_Menu *m) { return call(JuxSetDirty(m->menu_bar)); }
static int16_t clr_dirty_menu(Jux_Menu *m) { return call(JuxClrDirty(m->menu_bar)); }
static int16_t get_dirty_menu(Jux_Menu *m, int16_t *out) { return call(JuxGetDirty(m->menu_bar, out)); }
static Dat_hdl menu_of(Jux_MenuItem *it) {
    Dat_hdl menu = 0;
    return call(JuxGetOwner(self(it), &menu)) ? menu : 0;
}
static int16_t set_dirty_item(Jux_MenuItem *it) {
    Dat_hdl m = menu_of(it);
    return m && call(JuxSetDirty(m));
}
static int16_t clr_dirty_item(Jux_MenuItem *it) {
    Dat_hdl m = menu_of(it);
    return m && call(JuxClrDirty(m));
}
static int16_t get_dirty_item(Jux_MenuItem *it, int16_t *out) {
    Dat_hdl m = menu_of(it);
    return m && call(JuxGetDirty(m, out));
}

namespace jux::op {
Operation<> JuxSetDirty{"JuxSetDirty",
                        {JUX_BODY(set_dirty_window), JUX_BODY(set_dirty_document), JUX_BODY(set_dirty_bar),
                         JUX_BODY(set_dirty_menu), JUX_BODY(set_dirty_item)}};
Operation<> JuxClrDirty{"JuxClrDirty",
                        {JUX_BODY(clr_dirty_window), JUX_BODY(clr_dirty_document), JUX_BODY(clr_dirty_bar),
                         JUX_BODY(clr_dirty_menu), JUX_BODY(clr_dirty_item)}};
Operation<int16_t *> JuxGetDirty{"JuxGetDirty",
                                 {JUX_BODY(get_dirty_application), JUX_BODY(get_dirty_window),
                                  JUX_BODY(get_dirty_document), JUX_BODY(get_dirty_bar),
                                  JUX_BODY(get_dirty_menu), JUX_BODY(get_dirty_item)}};
}  // namespace jux::op

extern "C" int16_t JuxSetDirty(Dat_hdl obj) { return op::JuxSetDirty(obj); }
extern "C" int16_t JuxClrDirty(Dat_hdl obj) { return op::JuxClrDirty(obj); }
extern "C" int16_t JuxGetDirty(Dat_hdl obj, int16_t *out) {
    return op::JuxGetDirty.run(
        obj, [&] { *out = 0; }, out);
}
