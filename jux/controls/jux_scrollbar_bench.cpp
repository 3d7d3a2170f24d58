// Cost of a scroll message: WM_VSCROLL SB_LINEDOWN of a vertical scroll
// bar through WNDPROC, the group walk and jux_update_sbar_ to the hook
// JuxMsgControl_, against the platform's own round trip of the same
// message to a window procedure: bare (the procedure only counts it), and
// as the least a program does with it, moving its native bar of the same
// size one line down (SetScrollPos with the redraw, as the library's bar
// does).
#include "jux_bench_app.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <cstring>

static int64_t g_downs = 0;
extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *, const char *event, int32_t, int32_t) {
    if (!std::strcmp(event, "down")) ++g_downs;
    return 1;
}

namespace {

int64_t g_raw = 0;
win::HWND g_raw_bar = 0;
win::LRESULT raw_proc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_VSCROLL) {
        ++g_raw;
        if (g_raw_bar) {
            int16_t pos = win::GetScrollPos(g_raw_bar, win::SB_CTL);
            win::SetScrollPos(g_raw_bar, win::SB_CTL, pos >= 29000 ? 0 : (int16_t)(pos + 1), 1);
        }
        return 0;
    }
    return win::DefWindowProc(h, m, w, l);
}

struct Setup {
    Dat_hdl app = 0, window = 0, bar = 0;
    uint16_t raw = 0, raw_bar = 0, hwnd = 0, native = 0;
    Setup() {
        app = jux::bench::start_application(1200, 900, "JuxBench");
        window = jux::bench::plain_window(0, 400, 0, 300);
        win::host::pump_until_idle();
        hwnd = static_cast<Jux_Window *>(dat__tmp(window))->hwnd;
        bar = dat__new(sizeof(Jux_VScrollBar), DAT_MARK_DATA, nullptr);
        _N_VScrollBar(bar, "bar", "", window, 0, {300, 0, 10, 250}, 1);
        Dat_hdl part = static_cast<Jux_VScrollBar *>(dat__tmp(bar))->scrollbar;
        native = static_cast<Jux_ScrollBar *>(dat__tmp(part))->hwnd;
        JuxSetRange(part, 0, 30000);
        win::WNDCLASS wc = {};
        wc.lpfnWndProc = raw_proc;
        wc.hInstance = 1;
        wc.lpszClassName = "RawBench";
        win::RegisterClass(&wc);
        raw = win::CreateWindow("RawBench", "raw", win::WS_VISIBLE, 0, 0, 400, 300, 0, 0, 1, nullptr);
        raw_bar = win::CreateWindow("SCROLLBAR", "", win::WS_CHILD | win::WS_VISIBLE | win::SBS_VERT, 300, 10,
                                    win::GetSystemMetrics(win::SM_CXVSCROLL), 240, raw, 0, 1, nullptr);
        win::SetScrollRange(raw_bar, win::SB_CTL, 0, 30000, 1);
        win::host::pump_until_idle();
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

void BM_LineDownToHook(benchmark::State &state) {
    Setup &s = setup();
    win::MSG m = {s.hwnd, win::WM_VSCROLL, win::SB_LINEDOWN, (int32_t)((uint32_t)s.native << 16), 0, {0, 0}};
    // Every run starts at the top and goes back there before the bar ends.
    JuxSetValue(s.bar, 0);
    int64_t before = g_downs;
    int32_t n = 0;
    for (auto _ : state) {
        win::DispatchMessage(&m);
        if (++n == 29000) {
            JuxSetValue(s.bar, 0);
            n = 0;
        }
    }
    if (g_downs - before < (int64_t)state.iterations()) state.SkipWithError("the hook was not reached");
}
BENCHMARK(BM_LineDownToHook);

void BM_ScrollRawRoundTrip(benchmark::State &state) {
    Setup &s = setup();
    win::MSG m = {s.raw, win::WM_VSCROLL, win::SB_LINEDOWN, 0, 0, {0, 0}};
    for (auto _ : state) win::DispatchMessage(&m);
    if (g_raw < (int64_t)state.iterations()) state.SkipWithError("the procedure was not reached");
}
BENCHMARK(BM_ScrollRawRoundTrip);

void BM_ScrollRawRoundTripMovingTheBar(benchmark::State &state) {
    Setup &s = setup();
    g_raw_bar = s.raw_bar;
    win::MSG m = {s.raw, win::WM_VSCROLL, win::SB_LINEDOWN, (int32_t)((uint32_t)s.raw_bar << 16), 0, {0, 0}};
    int64_t before = g_raw;
    for (auto _ : state) win::DispatchMessage(&m);
    g_raw_bar = 0;
    if (g_raw - before < (int64_t)state.iterations()) state.SkipWithError("the procedure was not reached");
}
BENCHMARK(BM_ScrollRawRoundTripMovingTheBar);

}  // namespace

BENCHMARK_MAIN();
