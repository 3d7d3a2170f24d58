// Cost of the window layer: an application timer's WM_TIMER through
// WNDPROC to the hook JuxMsgTimer_, against the platform's own round trip
// of a timer message to a window procedure; the WM_PAINT of a 1024x768
// window (background into the PixMap and one copy to the screen) against
// one FillRect of the same area.
#include "jux_bench_app.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

// Counts the calls of the hook below, so that BM_TimerToHook can tell whether its messages really
// got there.
static int64_t g_timer_hooks = 0;
extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl, const char *, int32_t) {
    ++g_timer_hooks;
    return 1;
}

namespace {

int64_t g_raw = 0;
// The baseline does the least a window procedure can: it counts the timer message and answers 0,
// without any lookup of an object.
win::LRESULT raw_proc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_TIMER) {
        ++g_raw;
        return 0;
    }
    return win::DefWindowProc(h, m, w, l);
}

struct Setup {
    Dat_hdl app = 0, small = 0, big = 0, timer = 0;
    uint16_t raw = 0;
    // The application has to exist before its windows, and the raw class before its window. The
    // final pump handles the messages left over from creation, so that they don't fall into the
    // first measurement.
    Setup() {
        app = jux::bench::start_application(1200, 900, "JuxBench");
        small = window(0, 200, 0, 150);
        // A frame whose client area is 1024 by 768.
        win::RECT r = {0, 0, 1024, 768};
        // The call grows the rectangle outwards, so left and top can become negative; the outer
        // size is therefore taken as right - left and bottom - top. The flags match what
        // window_style adds for kind 8 with a system menu.
        win::AdjustWindowRectEx(&r,
                                win::WS_CAPTION | win::WS_THICKFRAME | win::WS_SYSMENU | win::WS_MINIMIZEBOX |
                                    win::WS_MAXIMIZEBOX,
                                win::FALSE, 0);
        big = window(0, (int16_t)(r.right - r.left), 0, (int16_t)(r.bottom - r.top));
        timer = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, nullptr);
        _N_Timer(timer, small, "tick", 1000, 0);
        win::WNDCLASS wc = {};
        wc.lpfnWndProc = raw_proc;
        wc.hInstance = 1;
        wc.lpszClassName = "RawBench";
        win::RegisterClass(&wc);
        raw = win::CreateWindow("RawBench", "raw", win::WS_VISIBLE, 0, 0, 100, 100, 0, 0, 1, nullptr);
        win::host::pump_until_idle();
    }
    Dat_hdl window(int16_t l, int16_t r, int16_t t, int16_t b) { return jux::bench::plain_window(l, r, t, b); }
    uint16_t hwnd(Dat_hdl w) const { return static_cast<Jux_Window *>(dat__tmp(w))->hwnd; }
};

// Built on the first call and shared by the benchmarks, so the cost of the setup stays outside
// their loops.
Setup &setup() {
    static Setup s;
    return s;
}

void BM_TimerToHook(benchmark::State &state) {
    Setup &s = setup();
    // The message is built by hand with the timer's id, so no run waits for a real timer. With
    // lParam 0 DispatchMessage calls the window procedure and not a timer callback.
    win::MSG m = {
        s.hwnd(s.small), win::WM_TIMER, (win::WPARAM) static_cast<Jux_Timer *>(dat__tmp(s.timer))->id, 0, 0,
        {0, 0}};
    for (auto _ : state) win::DispatchMessage(&m);
    // The counter runs on over repeated runs, so only a count below the iterations shows a
    // failure.
    if (g_timer_hooks < (int64_t)state.iterations()) state.SkipWithError("the hook was not reached");
}
BENCHMARK(BM_TimerToHook);

void BM_TimerRawRoundTrip(benchmark::State &state) {
    Setup &s = setup();
    win::MSG m = {s.raw, win::WM_TIMER, 1, 0, 0, {0, 0}};
    for (auto _ : state) win::DispatchMessage(&m);
    if (g_raw < (int64_t)state.iterations()) state.SkipWithError("the procedure was not reached");
}
BENCHMARK(BM_TimerRawRoundTrip);

void BM_PaintWindow1024x768(benchmark::State &state) {
    Setup &s = setup();
    uint16_t h = s.hwnd(s.big);
    for (auto _ : state) {
        // Without an invalid area UpdateWindow would send no WM_PAINT and the loop would measure
        // nothing.
        win::InvalidateRect(h, nullptr, win::FALSE);
        win::UpdateWindow(h);
    }
}
BENCHMARK(BM_PaintWindow1024x768);

void BM_FillRect1024x768(benchmark::State &state) {
    // Called for its effect alone: the screen has to be running before GetDC(0) asks for its DC.
    setup();
    uint16_t dc = win::GetDC(0);
    uint16_t brush = win::CreateSolidBrush(win::RGB(255, 255, 196));
    win::RECT r = {0, 0, 1024, 768};
    for (auto _ : state) win::FillRect(dc, &r, brush);
    win::DeleteObject(brush);
    win::ReleaseDC(0, dc);
}
BENCHMARK(BM_FillRect1024x768);

}  // namespace

BENCHMARK_MAIN();
