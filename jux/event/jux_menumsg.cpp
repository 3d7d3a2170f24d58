// Menu commands: the item of a menu bar that a command id names, and
// JuxMsgMenu, which reports a chosen item to the application's menu hook
// (while a modal window is current only the Application's modal menu
// works).
#include "jux_event_internal.h"

#include "win/windows.h"

using namespace jux;

// The id of a menu (its place in the bar) or of an item (its command id):
// read from the record of a live menu or item, else asked of JuxGetId
// (which reports what is neither).
static int16_t id_of(Dat_hdl obj, int32_t *out) {
    if (auto *h = static_cast<Jux_objhead *>(dat__peek(obj)); h && h->own == obj && !(h->flags & JUX_FLAG_FREED)) {
        if (h->typeval == JUX_TV_MENUITEM) {
            *out = (int16_t) reinterpret_cast<Jux_MenuItem *>(h)->id;
            return 1;
        }
        if (h->typeval == JUX_TV_MENU) {
            *out = (int16_t) reinterpret_cast<Jux_Menu *>(h)->position;
            return 1;
        }
    }
    return call(JuxGetId(obj, out));
}

// The first item of a menu (its list in order) whose command id is id; 0
// when none.
static int16_t item_of_menu(Dat_hdl menu, int32_t id, Dat_hdl *out) {
    Dat_hdl items = 0;
    if (!call(JuxGetList(menu, &items))) return 0;
    return for_each(items, [&](Dat_hdl i) {
        int32_t iid = 0;
        if (!id_of(i, &iid)) return Walk::Fail;
        if (iid != id) return Walk::Next;
        *out = i;
        return Walk::Stop;
    });
}

extern "C" int16_t jux_menuinfo_(uint16_t id, Dat_hdl bar, Dat_hdl *item, int16_t *menu_id) {
    JUX_NAMED("jux_menuinfo_");
    *item = 0;
    *menu_id = 0;
    if (!bar) return 1;
    if (!JUX_PTR_OF(Jux_MenuBar, bar)) return 0;
    Dat_hdl menus = 0;
    if (!call(JuxGetList(bar, &menus))) return 0;
    return for_each(menus, [&](Dat_hdl m) {
        Dat_hdl found = 0;
        if (!item_of_menu(m, (int16_t)id, &found)) return Walk::Fail;
        if (!found) return Walk::Next;
        int32_t mid = 0;
        if (!id_of(m, &mid)) return Walk::Fail;
        *item = found;
        *menu_id = (int16_t)mid;
        return Walk::Stop;
    });
}

static int16_t msg_menu(Jux_MenuBar *b, int16_t menu_id, int16_t item_id) {
    Jux_Application *a = app();
    if (menu_id && item_id && a && a->current_window) {
        int32_t modal_id = -1;
        if (a->modal_menu && !call(JuxGetId(a->modal_menu, &modal_id))) return 0;
        Jux_Window *cur = current_window();
        if (cur && cur->modal && menu_id != modal_id) {
            win::MessageBeep((win::UINT)-1);
            return 1;
        }
    }
    if (menu_id <= 0) return 1;
    Dat_hdl me = self(b), menus = 0, menu = 0, item = 0;
    if (!call(JuxGetList(me, &menus))) return 0;
    if (!for_each(menus, [&](Dat_hdl m) {
            int32_t mid = 0;
            if (!id_of(m, &mid)) return Walk::Fail;
            if (mid != menu_id) return Walk::Next;
            menu = m;
            return Walk::Stop;
        }))
        return 0;
    if (menu && !item_of_menu(menu, item_id, &item)) return 0;
    Dat_hdl bar_owner = 0, menu_owner = 0;
    if (!call(JuxGetOwner(me, &bar_owner))) return 0;
    if (menu && !call(JuxGetOwner(menu, &menu_owner))) return 0;
    return call(JuxMsgMenu_(bar_owner, menu_owner, item));
}

namespace jux::op {
Operation<int16_t, int16_t> JuxMsgMenu("JuxMsgMenu", {JUX_BODY(msg_menu)});
}  // namespace jux::op

extern "C" int16_t JuxMsgMenu(Dat_hdl bar, int16_t menu_id, int16_t item_id) {
    return jux::op::JuxMsgMenu(bar, menu_id, item_id);
}
