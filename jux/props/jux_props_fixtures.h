// What the property operations' tests build on: a window with updating
// switched off (JuxUpdate's record says what would have been redrawn), its
// groups, and stand-ins of the control classes whose layer is still to
// come (a button, a scroll bar and an edit field over their native
// controls, a user control, a notebook page, a list box with columns and
// cells), each with its class's record and parts.  After every
// test the visibility exclusion list is empty.
#pragma once

#include "jux_window_testing.h"

#include "jux_controls.h"

#include "jux_draw_internal.h"
#include "jux_props_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jux::testing {

namespace standin {

// The free function of a stand-in: its native window, then its parts.
template <class R, uint16_t... Parts>
int16_t free_fn(void *data) {
    if (!free_once(data)) return 1;
    if constexpr (requires(R r) { r.hwnd; }) {
        if (uint16_t h = static_cast<R *>(data)->hwnd) win::DestroyWindow(h);
    }
    return free_parts(data, {Parts...});
}
inline int16_t no_clone(Dat_hdl, Dat_hdl, void *) { return 0; }

template <class R, uint16_t... Parts>
const ClassDef &def() {
    static const Obj_typeval parents[] = {Parts..., (Obj_typeval)JUX_NOCLASS};
    static const ClassDef d = {
        Class<R>::typeval, Class<R>::new_name, free_fn<R, Parts...>, no_clone, parents, (uint16_t)sizeof(R), 0};
    return d;
}

template <class R, uint16_t... Parts>
R *construct(Dat_hdl h) {
    return jux::construct<R>(def<R, Parts...>(), h);
}

}  // namespace standin

class PropsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        install_doubles();
        window_ = make_window("ID-Props");
        ASSERT_NE(window_, 0u);
        top_ = rec(window_)->ctrl_group;
        updating(false);
        update_record().asked.clear();
        update_record().on = true;
    }
    void TearDown() override {
        update_record().on = false;
        EXPECT_EQ(exclusion_count(), 0u) << "the visibility exclusion list is not empty";
        WindowTest::TearDown();
    }

    static void updating(bool on) { jux_application.data->update = on ? 1 : 0; }
    static uint32_t exclusion_count() {
        return jux_root.data && jux_root.data->vis_exclusions ? count_of(jux_root.data->vis_exclusions) : 0;
    }
    static uint32_t count_of(Dat_hdl list) {
        uint32_t n = 0;
        obj_objs_num_(list, &n);
        return n;
    }
    // What JuxUpdate was asked for since the last call.
    static std::vector<Dat_hdl> asked() {
        std::vector<Dat_hdl> a = update_record().asked;
        update_record().asked.clear();
        return a;
    }

    static Jux_Widget *widget(Dat_hdl obj) {
        Dat_hdl w = 0;
        if (!JuxGetWidget(obj, &w)) return nullptr;
        return static_cast<Jux_Widget *>(dat__tmp(w));
    }

    // A control group nested in the container (0: the window's top group).
    Dat_hdl group(Dat_hdl container, Jux_bounds b, int16_t visible = 1) {
        Dat_hdl h = new_dat(sizeof(Jux_CtrlGroup));
        return _N_CtrlGroup(h, "group", container, 1, window_, 0, b.left, b.right, b.top, b.bottom, visible);
    }

    // The Widget part, the Owner part (owner: the window, so that the
    // group frees the control with itself) and the place in the container.
    template <class R>
    int16_t parts(R *r, Dat_hdl h, Dat_hdl container, Jux_bounds b, uint32_t native, int16_t visible) {
        if (!container) container = top_;
        r->widget = make(sizeof(Jux_Widget), [&](Dat_hdl w) {
            return _N_Widget(w, "", "", container, 0, h, native, b.left, b.right, b.top, b.bottom, 1, visible, 1);
        });
        r->owner = make(sizeof(Jux_Owner), [&](Dat_hdl o) { return _N_Owner(o, window_); });
        return r->widget && r->owner && JuxAppF(container, h);
    }

    // A push button (a control drawn by the library).
    Dat_hdl button(Dat_hdl container, Jux_bounds b, int16_t visible = 1) {
        Dat_hdl h = new_dat(sizeof(Jux_Button));
        auto *r = standin::construct<Jux_Button, JUX_TV_WIDGET, JUX_TV_OWNER>(h);
        return r && parts(r, h, container, b, 0, visible) ? h : 0;
    }

    // A native child window of the window, at the bounds.
    uint16_t native(const char *cls, uint32_t style, Jux_bounds b, int16_t visible) {
        return win::CreateWindow(cls, "", win::WS_CHILD | (visible ? win::WS_VISIBLE : 0) | style, b.left, b.top,
                                 (int16_t)(b.right - b.left), (int16_t)(b.bottom - b.top), rec(window_)->hwnd, 0,
                                 1, nullptr);
    }

    // A scroll bar over a native SCROLLBAR control.
    Dat_hdl scroll_bar(Dat_hdl container, Jux_bounds b, int16_t visible = 1) {
        Dat_hdl h = new_dat(sizeof(Jux_ScrollBar));
        auto *r = standin::construct<Jux_ScrollBar, JUX_TV_WIDGET, JUX_TV_OWNER>(h);
        if (!r) return 0;
        r->hwnd = native("SCROLLBAR", win::SBS_VERT, b, visible);
        r->maximum = 100;
        if (!r->hwnd) return 0;
        return parts(r, h, container, b, native_handle(r->hwnd), visible) ? h : 0;
    }

    // An edit field over a native edit control, placed one pixel inside
    // its bounds.
    Dat_hdl edit_field(Dat_hdl container, Jux_bounds b, int16_t visible = 1) {
        Dat_hdl h = new_dat(sizeof(Jux_EditField));
        auto *r = standin::construct<Jux_EditField, JUX_TV_WIDGET, JUX_TV_OWNER>(h);
        if (!r) return 0;
        Jux_bounds inner = {(int16_t)(b.left + 1), (int16_t)(b.right - 1), (int16_t)(b.top + 1),
                            (int16_t)(b.bottom - 1)};
        r->hwnd = native("edit", win::ES_AUTOHSCROLL, inner, visible);
        if (!r->hwnd) return 0;
        return parts(r, h, container, b, native_handle(r->hwnd), visible) ? h : 0;
    }

    // An application-drawn control in a user state.
    Dat_hdl user_ctrl(Dat_hdl container, int16_t state, int16_t previous = 0) {
        Dat_hdl h = new_dat(sizeof(Jux_UserCtrl));
        auto *r = standin::construct<Jux_UserCtrl, JUX_TV_WIDGET, JUX_TV_OWNER>(h);
        if (!r || !parts(r, h, container, {0, 10, 0, 10}, 0, 1)) return 0;
        r->state = state;
        r->prev_state = previous;
        return h;
    }

    // A notebook page with its tab (its other parts are not needed here).
    static Dat_hdl book_page(Dat_hdl tab) {
        Dat_hdl h = new_dat(sizeof(Jux_BookPage));
        auto *r = standin::construct<Jux_BookPage, JUX_TV_OWNER, JUX_TV_CTRLGROUP, JUX_TV_WIDGET, JUX_TV_TEXT>(h);
        if (!r) return 0;
        r->tab = tab;
        return h;
    }

    // A menu item of a menu of a fresh bar: its bar's first id, 2.
    static Dat_hdl menu_item() {
        auto fresh = [](size_t n) { return dat__new((uint16_t)n, DAT_MARK_DATA, nullptr); };
        Dat_hdl bar = _N_MenuBar(fresh(sizeof(Jux_MenuBar)), 0, "ID-Fixture");
        Dat_hdl menu = _N_Menu(fresh(sizeof(Jux_Menu)), bar, 0, "File", 1);
        return _N_MenuItem(fresh(sizeof(Jux_MenuItem)), menu, "Item", 0, 0, 0, 0, 1);
    }

    // A list box with its Widget and Owner parts, an empty column list and
    // the given horizontal bar and font.
    Dat_hdl list_box(Jux_bounds b, Dat_hdl hscroll, Dat_hdl font) {
        Dat_hdl h = new_dat(sizeof(Jux_ListBox));
        auto *r = standin::construct<Jux_ListBox, JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_STDTRASH, JUX_TV_FASTTRASH>(
            h);
        if (!r || !parts(r, h, 0, b, 0, 1) || !obj_objsnew_(&r->columns, JUX_MODULE)) return 0;
        r->hscroll = hscroll;
        r->font = font;
        return h;
    }
    // A column of the list box, appended to its columns.
    static Dat_hdl column(Dat_hdl lbox, int16_t width, Dat_hdl font = 0) {
        auto *b = static_cast<Jux_ListBox *>(dat__tmp(lbox));
        uint32_t n = 0;
        obj_objs_num_(b->columns, &n);
        Dat_hdl h = new_dat(sizeof(Jux_LBoxCol));
        auto *r = standin::construct<Jux_LBoxCol, JUX_TV_TEXT>(h);
        if (!r || !obj_objsnew_(&r->cells, JUX_MODULE) || !obj_objsapp_(b->columns, h)) return 0;
        r->lbox = lbox;
        r->index = (int16_t)n;
        r->width = width;
        r->font = font;
        return h;
    }
    // A cell showing obj, owned by owner.
    static Dat_hdl cell(Dat_hdl owner, Dat_hdl obj) {
        Dat_hdl h = new_dat(sizeof(Jux_LBoxObj));
        auto *r = standin::construct<Jux_LBoxObj>(h);
        if (!r) return 0;
        r->owner = owner;
        r->obj = obj;
        return h;
    }

    // A Font in the window's trash can, of a size (face 3, "MS Sans Serif").
    Dat_hdl font(int16_t height) {
        Dat_hdl h = new_dat(sizeof(Jux_Font));
        return _N_Font(h, rec(window_)->trash, 3, 0, height, 0, nullptr);
    }

    static Dat_hdl new_dat(uint16_t size) { return dat__new(size, DAT_MARK_DATA, nullptr); }
    template <class Ctor>
    static Dat_hdl make(uint16_t size, Ctor &&ctor) {
        Dat_hdl h = new_dat(size);
        return ctor(h) ? h : 0;
    }

    Dat_hdl window_ = 0;
    Dat_hdl top_ = 0;
};

}  // namespace jux::testing
