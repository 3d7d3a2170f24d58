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

namespace jux::op {
Operation<> JuxSetDirty{"JuxSetDirty",
                        {JUX_BODY(set_dirty_window), JUX_BODY(set_dirty_document),
                         listed(JUX_TV_MENUBAR, "MenuBar"), listed(JUX_TV_MENU, "Menu"),
                         listed(JUX_TV_MENUITEM, "MenuItem")}};
Operation<> JuxClrDirty{"JuxClrDirty",
                        {JUX_BODY(clr_dirty_window), JUX_BODY(clr_dirty_document),
                         listed(JUX_TV_MENUBAR, "MenuBar"), listed(JUX_TV_MENU, "Menu"),
                         listed(JUX_TV_MENUITEM, "MenuItem")}};
Operation<int16_t *> JuxGetDirty{"JuxGetDirty",
                                 {JUX_BODY(get_dirty_application), JUX_BODY(get_dirty_window),
                                  JUX_BODY(get_dirty_document), listed(JUX_TV_MENUBAR, "MenuBar"),
                                  listed(JUX_TV_MENU, "Menu"), listed(JUX_TV_MENUITEM, "MenuItem")}};
}  // namespace jux::op

extern "C" int16_t JuxSetDirty(Dat_hdl obj) { return op::JuxSetDirty(obj); }
extern "C" int16_t JuxClrDirty(Dat_hdl obj) { return op::JuxClrDirty(obj); }
extern "C" int16_t JuxGetDirty(Dat_hdl obj, int16_t *out) {
    return op::JuxGetDirty.run(
        obj, [&] { *out = 0; }, out);
}
