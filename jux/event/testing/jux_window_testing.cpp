// The window layer's test fixture (see jux_window_testing.h).
#include "jux_window_testing.h"

#include "dat.h"
#include "obj.h"

#include "jux_frame.h"

#include <map>

namespace jux::testing {

namespace {

std::map<Dat_hdl, int> g_control_updates;

int16_t update_control(Jux_Rect *r) {
    ++g_control_updates[r->hdr.own];
    return 1;
}
int16_t free_control(void *data) {
    if (!jux::free_once(data)) return 1;
    return jux::free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}
int16_t clone_control(Dat_hdl newhdl, Dat_hdl, void *data) {
    jux::clone_prologue(newhdl, data);
    return 0;
}
const Obj_typeval kControlParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
const jux::ClassDef kControl = {JUX_TV_RECT, "_N_Rect", free_control, clone_control, kControlParents,
                                (uint16_t)sizeof(Jux_Rect), 0};

}  // namespace

}  // namespace jux::testing

namespace jux::op {
extern ClassFunction<> JuxUpdateSupport;
}

namespace jux::testing {

Dat_hdl WindowTest::make_control(const char *name, Dat_hdl container, int16_t get_focus, int16_t visible,
                                 Jux_bounds b) {
    static bool added = jux::op::JuxUpdateSupport.add_as<update_control>(JUX_TV_RECT, "Rect") != 0;
    (void)added;
    Dat_hdl h = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    auto *r = jux::construct<Jux_Rect>(kControl, h);
    if (!r) return 0;
    Dat_hdl window = container;
    if (dat__tmp(container) && jux::head(dat__tmp(container))->typeval == JUX_TV_CTRLGROUP)
        window = static_cast<Jux_CtrlGroup *>(dat__tmp(container))->window;
    Dat_hdl wg = dat__new(sizeof(Jux_Widget), DAT_MARK_DATA, nullptr);
    if (!_N_Widget(wg, name, "", container, 0, h, 0, b.left, b.right, b.top, b.bottom, get_focus, visible,
                   name && *name ? 1 : 0))
        return 0;
    r = static_cast<Jux_Rect *>(dat__tmp(h));
    r->widget = wg;
    Dat_hdl ow = dat__new(sizeof(Jux_Owner), DAT_MARK_DATA, nullptr);
    if (!_N_Owner(ow, window)) return 0;
    r->owner = ow;
    if (!JuxAppF(container, h)) return 0;
    return h;
}

int WindowTest::control_updates(Dat_hdl control) { return g_control_updates[control]; }

Jux_Widget *WindowTest::widget_of(Dat_hdl obj) {
    void *d = dat__tmp(obj);
    Dat_hdl *slot = d ? jux::part_slot(d, JUX_TV_WIDGET) : nullptr;
    return static_cast<Jux_Widget *>(dat__tmp(slot ? *slot : obj));
}

void WindowTest::SetUp() {
    win::host::start_headless(640, 480);
    CoreTest::SetUp();
    ASSERT_EQ(jux_init_system_("JuxTest", 1, 0, "", win::SW_SHOWNORMAL), 1);
    if (!make_app_) return;
    app_ = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Application(app_, 0, 2, "JuxTest", "1.0", 0, 0, 0, 300), app_);
}

void WindowTest::free_application() {
    if (jux_application.hdl) {
        int16_t ok = jux_free_(jux_application.hdl);
        EXPECT_EQ(ok, 1) << ::testing::PrintToString(log_lines());
    }
    app_ = 0;
}

void WindowTest::TearDown() {
    if (jux_application.hdl) jux_free_(jux_application.hdl);
    CoreTest::TearDown();
    win::host::shutdown();
}

Dat_hdl WindowTest::make_window(const char *ident, uint8_t kind, int16_t left, int16_t right, int16_t top,
                                int16_t bottom, int16_t modal, uint16_t parent, int16_t sysmenu, Dat_hdl background) {
    Dat_hdl w = dat__new(sizeof(Jux_Window), DAT_MARK_DATA, nullptr);
    Dat_hdl group = jux_application.data->window_group;
    if (!background) background = preset(1);
    if (_N_Window(w, 0, group, ident, 1, ident, 0, modal, 0, kind, 0, sysmenu, background, parent, left, right, top,
                  bottom) != w)
        return 0;
    return w;
}

Jux_Window *WindowTest::rec(Dat_hdl window) const { return static_cast<Jux_Window *>(dat__tmp(window)); }

uint32_t WindowTest::screen_at(Dat_hdl window, int16_t x, int16_t y) const {
    win::POINT p = {x, y};
    win::ClientToScreen(rec(window)->hwnd, &p);
    return win::host::screen_pixel(p.x, p.y);
}

uint32_t WindowTest::pixmap_at(Dat_hdl window, int16_t x, int16_t y) const {
    auto *pm = static_cast<Jux_PixMap *>(dat__tmp(rec(window)->pixmap));
    return rgb_of(win::GetPixel(pm->pixmap.dc, x, y));
}

}  // namespace jux::testing
