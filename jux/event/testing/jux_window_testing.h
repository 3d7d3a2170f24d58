// A fixture for the window layer's tests: the headless screen, the
// runtime and root object, the window system and an Application.
#pragma once

#include "jux_core_doubles.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"

#include "obj.h"
#include "win/host.h"
#include "win/windows.h"

#include <string>
#include <vector>

namespace jux::testing {

class WindowTest : public CoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Window of the application's window group: top-level unless a
    // parent is given, client-independent frame bounds as the constructor
    // takes them.
    Dat_hdl make_window(const char *ident, uint8_t kind = 8, int16_t left = 40, int16_t right = 440,
                        int16_t top = 40, int16_t bottom = 340, int16_t modal = 0, uint16_t parent = 0,
                        int16_t sysmenu = 1, Dat_hdl background = 0);
    Jux_Window *rec(Dat_hdl window) const;
    // The Application's preset colour of a slot.
    Dat_hdl preset(int slot) const { return jux_application.data->preset[slot]; }
    // Frees the Application (and so every window); TearDown does it when
    // a test has not.
    void free_application();
    // Every message waiting, dispatched.
    static void pump() { win::host::pump_until_idle(); }
    // The colour (0x00RRGGBB) of a pixel of a window's client area on the
    // screen, and of its PixMap.
    uint32_t screen_at(Dat_hdl window, int16_t x, int16_t y) const;
    uint32_t pixmap_at(Dat_hdl window, int16_t x, int16_t y) const;

    // A control in a container (a Window or a CtrlGroup) that draws
    // nothing: an unfilled Rect of style 0 that takes the focus when
    // get_focus is set.  control_updates counts the updates of an object
    // that reached the application's hook.
    Dat_hdl make_control(const char *name, Dat_hdl container, int16_t get_focus = 1, int16_t visible = 1,
                         Jux_bounds b = {10, 50, 10, 30});
    static int control_updates(Dat_hdl control);
    static Jux_Widget *widget_of(Dat_hdl obj);
    // The elements of an object list (a group's members, a focus list) in
    // their order.
    static std::vector<Dat_hdl> members(Dat_hdl list);

    Dat_hdl app_ = 0;
    bool make_app_ = true;
};

// 0x00RRGGBB of a COLORREF.
inline uint32_t rgb_of(win::COLORREF c) {
    return ((uint32_t)win::GetRValue(c) << 16) | ((uint32_t)win::GetGValue(c) << 8) | win::GetBValue(c);
}

}  // namespace jux::testing
