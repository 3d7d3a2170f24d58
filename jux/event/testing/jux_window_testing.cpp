// The window layer's test fixture (see jux_window_testing.h).
#include "jux_window_testing.h"

#include "dat.h"
#include "obj.h"

#include "jux_controls.h"
#include "jux_frame.h"

#include <map>

namespace jux::testing {

namespace {

// Builds the window-layer test environment and gives tests ways to create objects in it and
// inspect the results. SetUp starts the headless screen, the core fixture and the window system in
// that order, then normally an Application, whose window group and preset colours make_window
// relies on. Updates reach this map through the JuxMsgUpdateCtrl_ hook, and control_updates reads
// it back. The map is process-wide and the fixture does not reset it, so counts carry over from
// one test to the next.
std::map<Dat_hdl, int> g_control_updates;

}  // namespace

}  // namespace jux::testing

// The application's hook after every update of an object: counted per
// object, nothing else to do.
extern "C" int16_t JuxMsgUpdateCtrl_(Dat_hdl obj) {
    ++jux::testing::g_control_updates[obj];
    return 1;
}

namespace jux::testing {

// The constructor takes no focus flag, so it is set on the Widget part afterwards. Returns 0 when
// the constructor does not hand back its own handle.
Dat_hdl WindowTest::make_control(const char *name, Dat_hdl container, int16_t get_focus, int16_t visible,
                                 Jux_bounds b) {
    Dat_hdl h = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    if (_N_Rect(h, name, container, 0, b, 0, 0, 0, 0, visible) != h) return 0;
    widget_of(h)->get_focus = get_focus;
    return h;
}

// An object never updated reads as 0, because the lookup inserts a zero entry.
int WindowTest::control_updates(Dat_hdl control) { return g_control_updates[control]; }

std::vector<Dat_hdl> WindowTest::members(Dat_hdl list) {
    std::vector<Dat_hdl> out;
    int32_t n = 0;
    JuxElems(list, &n);
    for (int32_t i = 0; i < n; ++i) {
        Dat_hdl e = 0;
        JuxElem(list, i, &e);
        out.push_back(e);
    }
    return out;
}

Jux_Widget *WindowTest::widget_of(Dat_hdl obj) {
    void *d = dat__tmp(obj);
    // Without a Widget slot the object's own record is taken as the Widget.
    Dat_hdl *slot = d ? jux::part_slot(d, JUX_TV_WIDGET) : nullptr;
    return static_cast<Jux_Widget *>(dat__tmp(slot ? *slot : obj));
}

void WindowTest::SetUp() {
    win::host::start_headless(640, 480);
    CoreTest::SetUp();
    ASSERT_EQ(jux_init_system_("JuxTest", 1, 0, "", win::SW_SHOWNORMAL), 1);
    // A test must clear make_app_ before SetUp runs; app_ then stays 0.
    if (!make_app_) return;
    app_ = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Application(app_, 0, 2, "JuxTest", "1.0", 0, 0, 0, 300), app_);
}

void WindowTest::free_application() {
    // Tests the global handle rather than app_, so an Application the test built itself is freed
    // too.
    if (jux_application.hdl) {
        int16_t ok = jux_free_(jux_application.hdl);
        EXPECT_EQ(ok, 1) << ::testing::PrintToString(log_lines());
    }
    app_ = 0;
}

void WindowTest::TearDown() {
    // The Application goes first, while the core and the headless screen its windows use still
    // exist.
    if (jux_application.hdl) jux_free_(jux_application.hdl);
    CoreTest::TearDown();
    win::host::shutdown();
}

Dat_hdl WindowTest::make_window(const char *ident, uint8_t kind, int16_t left, int16_t right, int16_t top,
                                int16_t bottom, int16_t modal, uint16_t parent, int16_t sysmenu,
                                Dat_hdl background) {
    Dat_hdl w = dat__new(sizeof(Jux_Window), DAT_MARK_DATA, nullptr);
    Dat_hdl group = jux_application.data->window_group;
    if (!background) background = preset(1);
    if (_N_Window(w, 0, group, ident, 1, ident, 0, modal, 0, kind, 0, sysmenu, background, parent, left, right,
                  top, bottom) != w)
        return 0;
    return w;
}

Jux_Window *WindowTest::rec(Dat_hdl window) const { return static_cast<Jux_Window *>(dat__tmp(window)); }

uint32_t WindowTest::screen_at(Dat_hdl window, int16_t x, int16_t y) const {
    win::POINT p = {x, y};
    // Converts p in place from client to screen coordinates.
    win::ClientToScreen(rec(window)->hwnd, &p);
    return win::host::screen_pixel(p.x, p.y);
}

uint32_t WindowTest::pixmap_at(Dat_hdl window, int16_t x, int16_t y) const {
    auto *pm = static_cast<Jux_PixMap *>(dat__tmp(rec(window)->pixmap));
    // A COLORREF keeps red in its low byte, so pure red 0x000000FF comes back as 0x00FF0000.
    return rgb_of(win::GetPixel(pm->pixmap.dc, x, y));
}

}  // namespace jux::testing
