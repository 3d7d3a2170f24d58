// The start of the upper layers' benchmark programs: the headless screen,
// the runtime and root object, the window system and an Application, and
// the top-level windows the programs measure in.
#pragma once

#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"

#include "obj.h"
#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

namespace jux::bench {

// A headless screen of width by height pixels, the runtime, the root
// object and the window system of a program named name; returns its
// Application.
inline Dat_hdl start_application(int16_t width, int16_t height, const char *name, const char *version = "1") {
    win::host::start_headless(width, height);
    jux_init_system_(name, 1, 0, "", 1);
    obj__config(1, 45);
    obj_initall_();
    Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, nullptr);
    _N_JUX(root, 45);
    Dat_hdl app = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    _N_Application(app, 0, 2, name, version, 0, 0, 0, 300);
    return app;
}

// A top-level Window (kind 8, system menu) of the application's window
// group; its messages wait for the caller's pump.
inline Dat_hdl make_window(const char *ident, const char *title, uint8_t look, Dat_hdl background, int16_t left,
                           int16_t right, int16_t top, int16_t bottom) {
    Dat_hdl w = dat__new(sizeof(Jux_Window), DAT_MARK_DATA, nullptr);
    return _N_Window(w, 0, jux_application.data->window_group, ident, 1, title, 0, 0, 0, 8, look, 1, background, 0,
                     left, right, top, bottom);
}

// The plain light-yellow window "w" most benchmarks use.
inline Dat_hdl plain_window(int16_t left, int16_t right, int16_t top, int16_t bottom) {
    return make_window("w", "w", 0, jux_application.data->light_yellow, left, right, top, bottom);
}

// The Application's window handle set to a window's, as a program's main
// window is.
inline void app_takes_hwnd(Dat_hdl app, Dat_hdl window) {
    uint16_t hwnd = 0;
    JuxGetHwnd(window, &hwnd);
    JuxSetHwnd(app, hwnd);
}

// The plain window as the program's main window: made, its messages
// pumped, its handle the Application's.
inline Dat_hdl plain_main_window(Dat_hdl app, int16_t left, int16_t right, int16_t top, int16_t bottom) {
    Dat_hdl w = plain_window(left, right, top, bottom);
    win::host::pump_until_idle();
    app_takes_hwnd(app, w);
    return w;
}

// The platform's own cost a redraw is read against: one FillRect of the
// screen's top-left width by height pixels with the light gray stock
// brush an iteration.
inline void fill_screen(benchmark::State &state, int16_t width, int16_t height) {
    win::HDC dc = win::GetDC(0);
    win::RECT all = {0, 0, width, height};
    win::HBRUSH brush = win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
    for (auto _ : state) win::FillRect(dc, &all, brush);
    win::ReleaseDC(0, dc);
}

}  // namespace jux::bench
