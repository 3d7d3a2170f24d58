// Dimming: a dimmed control is drawn grey and passed over by the hit
// test; a dimmed menu or item is greyed in the menu bar.  Reading the
// dimmed state, setting it with and without a redraw, and setting it on
// the object an identifier names.  Dimming propagates: a group dims its
// members, a composite control its sub-controls, a button and the menu
// item it is partnered with follow each other.
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

// ---------------------------------------------------------------------
// JuxGetDimmed (the output is cleared first).

static int16_t dimmed_widget(Jux_Widget *g, int16_t *out) {
    *out = g->dimmed;
    return 1;
}
// The state of the object the text is shown for, else the text's own.
static int16_t dimmed_text(Jux_Text *t, int16_t *out) {
    uint32_t ref = 0;
    if (!call(JuxGetRef(t->str, &ref))) return 0;
    if (ref && !call(JuxGetDimmed((Dat_hdl)ref, out))) return 0;
    if (!*out) *out = t->dimmed;
    return 1;
}
static int16_t dimmed_cell(Jux_LBoxObj *, int16_t *) { return 1; }
static int16_t dimmed_column(Jux_LBoxCol *c, int16_t *out) { return call(JuxGetDimmed(c->lbox, out)); }
static int16_t dimmed_menu(Jux_Menu *m, int16_t *out) {
    *out = m->dimmed;
    return 1;
}
static int16_t dimmed_item(Jux_MenuItem *m, int16_t *out) {
    *out = m->dimmed;
    return 1;
}

// ---------------------------------------------------------------------
// JuxSetDimmedNoUpd: the flag alone; a group's members, not the group.

static int16_t noupd_widget(Jux_Widget *g, int16_t flag) {
    g->dimmed = flag;
    return 1;
}
static int16_t noupd_group(Jux_CtrlGroup *g, int16_t flag) {
    Dat_hdl list = 0;
    if (!call(JuxGetList(self(g), &list))) return 0;
    return for_each(list, [&](Dat_hdl m) { return call(JuxSetDimmedNoUpd(m, flag)) ? Walk::Next : Walk::Fail; });
}

// ---------------------------------------------------------------------
// JuxSetDimmed.

static int16_t set_dimmed_text(Jux_Text *t, int16_t flag) {
    t->dimmed = flag;
    return 1;
}

// Whether a control is a native child window that Windows enables.
static bool native_control(Dat_hdl control) {
    if (!control) return true;
    switch (own_class(control)) {
    case JUX_TV_EDITFIELD:
    case JUX_TV_HSCROLLBAR:
    case JUX_TV_VSCROLLBAR:
    case JUX_TV_SCROLLBAR:
        return true;
    default:
        return false;
    }
}

// The flag; a native control is enabled or disabled as a window too; the
// control is redrawn while the group that holds it is visible.
// The group that holds the control is the one it was made in (what
// JuxGetCtrlGroup gives with direct set), read from the Widget.
static int16_t set_dimmed_widget(Jux_Widget *g, int16_t flag) {
    g->dimmed = flag;
    Dat_hdl group = g->container;
    int16_t visible = 0;
    if (group && !call(JuxGetVisible(group, &visible))) return 0;
    uint16_t hwnd = (uint16_t)(g->native & 0xFFFFu);
    if (hwnd && native_control(g->control)) win::EnableWindow(hwnd, flag ? 0 : 1);
    if (visible && !call(JuxUpdate(g->control))) return 0;
    return 1;
}

// The group's own flag, then its members in the order of their update
// priorities (each redraws itself).
static int16_t set_dimmed_group(Jux_CtrlGroup *g, int16_t flag) {
    auto *w = JUX_PTR_OF(Jux_Widget, g->widget);
    if (!w) return 0;
    w->dimmed = flag;
    Dat_hdl list = 0;
    if (!call(JuxGetList(self(g), &list))) return 0;
    return by_priority(list, [&](Dat_hdl m) { return JuxSetDimmed(m, flag); });
}

// A menu's title in its bar is greyed or enabled, found by its pop-up:
// its place in the native bar follows the order in which the menus got
// their last items, not the menu's number.  A menu whose flag is as asked
// does nothing more; otherwise the bar is marked for its next update, the
// items keep their own flags and their partners (tool-bar buttons) follow
// the menu.
static int16_t set_dimmed_menu(Jux_Menu *m, int16_t flag) {
    if (m->dimmed == flag) return 1;
    Dat_hdl me = self(m);
    auto *bar = JUX_PTR_OF(Jux_MenuBar, m->menu_bar);
    if (!bar) return 0;
    if (!bar->native) JUX_FAIL("the menu bar has no native menu");
    m->dimmed = flag;
    int16_t n = win::GetMenuItemCount(bar->native);
    for (int16_t i = 0; i < n; ++i)
        if (m->native && win::GetSubMenu(bar->native, i) == m->native) {
            win::EnableMenuItem(bar->native, (win::UINT)i,
                                win::MF_BYPOSITION | (flag ? win::MF_GRAYED : win::MF_ENABLED));
            break;
        }
    if (!call(JuxSetDirty(me))) return 0;
    Dat_hdl items = 0;
    if (!call(JuxGetList(me, &items))) return 0;
    return for_each(items, [&](Dat_hdl item) {
        Dat_hdl partner = 0;
        if (!call(JuxGetPartner(item, &partner))) return Walk::Fail;
        return call(dim_partner(partner, item, flag)) ? Walk::Next : Walk::Fail;
    });
}

// An item is greyed or enabled in its menu's pop-up by its command id
// when its flag changes; its partner follows it in every case.
static int16_t set_dimmed_item(Jux_MenuItem *it, int16_t flag) {
    Dat_hdl me = self(it);
    Dat_hdl menu = 0, partner = 0;
    if (!call(JuxGetOwner(me, &menu)) || !call(JuxGetPartner(me, &partner))) return 0;
    it = JUX_PTR_OF(Jux_MenuItem, me);
    if (!it) return 0;
    if (it->dimmed != flag) {
        auto *m = JUX_PTR_OF(Jux_Menu, menu);
        if (!m) return 0;
        if (!m->native) JUX_FAIL("the menu has no native menu");
        it->dimmed = flag;
        win::EnableMenuItem(m->native, it->id, win::MF_BYCOMMAND | (flag ? win::MF_GRAYED : win::MF_ENABLED));
        if (!call(JuxSetDirty(me))) return 0;
    }
    return call(dim_partner(partner, me, flag));
}

// A page follows its tab: both change only when the tab's state differs.
static int16_t set_dimmed_bookpage(Jux_BookPage *p, int16_t flag) {
    int16_t now = 0;
    if (!call(JuxGetDimmed(p->tab, &now))) return 0;
    if (now == flag) return 1;
    if (!call(JuxSetDimmed(p->tab, flag))) return 0;
    return call(JuxSetDimmed(p->widget, flag));
}

// A formatted field's scroll bars are dimmed with it.
static int16_t set_dimmed_textfield(Jux_TextField *f, int16_t flag) {
    Dat_hdl widget = f->widget, hbar = 0, vbar = 0;
    if (f->ext) {
        auto *x = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
        if (!x) return 0;
        hbar = x->hbar;
        vbar = x->vbar;
    }
    return call(JuxSetDimmed(hbar, flag)) && call(JuxSetDimmed(vbar, flag)) && call(JuxSetDimmed(widget, flag));
}

// ---------------------------------------------------------------------
// JuxSetDimmedById: the object the identifier names among the
// application's or the window's symbols (none: nothing happens).

static int16_t dimmed_by_id(Dat_hdl owner, const char *ident, int16_t flag) {
    Dat_hdl obj = 0;
    if (!call(JuxFindSymbol(owner, ident, &obj))) return 0;
    return call(JuxSetDimmed(obj, flag));
}

namespace jux::op {
Operation<int16_t *> JuxGetDimmed{"JuxGetDimmed",
                                  {JUX_BODY(dimmed_widget), JUX_BODY(dimmed_text), JUX_BODY(dimmed_cell),
                                   JUX_BODY(dimmed_column), JUX_BODY(dimmed_menu), JUX_BODY(dimmed_item)}};
SingleOperation<const char *, int16_t> JuxSetDimmedById{
    "JuxSetDimmedById", {JUX_TV_APPLICATION, JUX_TV_WINDOW}, common<dimmed_by_id>()};
Operation<int16_t> JuxSetDimmedNoUpd{"JuxSetDimmedNoUpd", {JUX_BODY(noupd_widget), JUX_BODY(noupd_group)}};
Operation<int16_t> JuxSetDimmed{"JuxSetDimmed",
                                {JUX_BODY(set_dimmed_text), listed(JUX_TV_PICTUREBUTTON, "PictureButton"),
                                 listed(JUX_TV_BUTTON, "Button"), listed(JUX_TV_LISTBOX, "ListBox"),
                                 listed(JUX_TV_SPINBUTTON, "SpinButton"), JUX_BODY(set_dimmed_widget),
                                 JUX_BODY(set_dimmed_menu), JUX_BODY(set_dimmed_item),
                                 listed(JUX_TV_POPLBOX, "PopLBox"), JUX_BODY(set_dimmed_bookpage),
                                 JUX_BODY(set_dimmed_group), JUX_BODY(set_dimmed_textfield)}};
}  // namespace jux::op

extern "C" int16_t JuxGetDimmed(Dat_hdl obj, int16_t *out) {
    return op::JuxGetDimmed.run(
        obj, [&] { *out = 0; }, out);
}
extern "C" int16_t JuxSetDimmedById(Dat_hdl owner, const char *ident, int16_t flag) {
    return op::JuxSetDimmedById(owner, ident ? ident : "", flag);
}
extern "C" int16_t JuxSetDimmedNoUpd(Dat_hdl obj, int16_t flag) { return op::JuxSetDimmedNoUpd(obj, flag); }
extern "C" int16_t JuxSetDimmed(Dat_hdl obj, int16_t flag) { return op::JuxSetDimmed(obj, flag); }

namespace jux {

// The partner's own link is cut for the nested call, so that its dimming
// does not come back to self, and restored on every path.
int16_t dim_partner(Dat_hdl partner, Dat_hdl self, int16_t flag) {
    if (!partner) return 1;
    if (!call(JuxSetPartner(partner, 0, 1))) return 0;
    int16_t dimmed = call(JuxSetDimmed(partner, flag));
    int16_t restored = call(JuxSetPartner(partner, self, 1));
    return dimmed && restored ? 1 : 0;
}

}  // namespace jux
