// Cost of input through the window procedure, each against the platform's
// raw round trip of the same message to a bare window procedure: a mouse
// move over a window of 300 controls to the hook JuxMsgMouseMove_, a click
// (press and release, the control's redraw included) to the "state"
// report, a character typed into the focused text field with its redraw,
// and under the virtual clock a minute of the text cursor's blinking and
// the firings of a 250 ms application timer to JuxMsgTimer_.
#include "jux_bench_app.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <cstdio>

static int64_t g_moves = 0, g_states = 0, g_timers = 0;
extern "C" int16_t JuxMsgMouseMove_(Dat_hdl, Dat_hdl control, int32_t, int32_t) {
    if (control) ++g_moves;
    return 1;
}
extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *, const char *event, int32_t, int32_t) {
    if (event[0] == 's' && event[1] == 't') ++g_states;
    return 1;
}
extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl, const char *, int32_t) {
    ++g_timers;
    return 1;
}

namespace {

int64_t g_raw = 0;
win::LRESULT raw_proc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_MOUSEMOVE || m == win::WM_LBUTTONDOWN || m == win::WM_LBUTTONUP || m == win::WM_TIMER ||
        m == win::WM_CHAR) {
        ++g_raw;
        return 0;
    }
    return win::DefWindowProc(h, m, w, l);
}

struct Setup {
    Dat_hdl app = 0, window = 0, timer = 0, field = 0;
    uint16_t hwnd = 0, raw = 0;
    Setup() {
        app = jux::bench::start_application(1200, 900, "JuxBench");
        // The bare window first: the library's window is then the active
        // and current one.
        win::WNDCLASS wc = {};
        wc.lpfnWndProc = raw_proc;
        wc.hInstance = 1;
        wc.lpszClassName = "RawBench";
        win::RegisterClass(&wc);
        raw = win::CreateWindow("RawBench", "raw", win::WS_VISIBLE, 0, 0, 100, 100, 0, 0, 1, nullptr);
        window = jux::bench::plain_window(0, 1040, 0, 800);
        // 300 filled controls, 20 by 15, each 40 by 30 pixels.
        for (int16_t i = 0; i < 300; ++i) {
            int16_t x = (int16_t)((i % 20) * 50 + 5), y = (int16_t)((i / 20) * 40 + 5);
            Dat_hdl r = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
            char name[16];
            std::snprintf(name, sizeof name, "C%d", i);
            _N_Rect(r, name, window, 0, {x, (int16_t)(x + 40), y, (int16_t)(y + 30)}, 1, 1, 0, 0, 1);
            // In the Tab order, as a button is: its click is reported.
            Dat_hdl widget = 0;
            JuxGetWidget(r, &widget);
            static_cast<Jux_Widget *>(dat__tmp(widget))->get_focus = 1;
        }
        // An editable text field with the focus, under the controls.
        field = dat__new(sizeof(Jux_TextField), DAT_MARK_DATA, nullptr);
        _N_TextField(field, "TF", "", window, 0, 0, "some text", 10, 640, 0, 0, 0, 1, 5, 400, 620, 660, 1);
        JuxSetFocus(window, field);
        hwnd = static_cast<Jux_Window *>(dat__tmp(window))->hwnd;
        timer = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, nullptr);
        _N_Timer(timer, window, "tick", 250, 0);
        win::host::pump_until_idle();
        win::SetFocus(hwnd);
        win::host::pump_until_idle();
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

void dispatch(uint16_t hwnd, uint16_t message, uint16_t wparam, int16_t x, int16_t y) {
    win::MSG m = {hwnd, message, wparam, win::MAKELPARAM((uint16_t)x, (uint16_t)y), 0, {0, 0}};
    win::DispatchMessage(&m);
}

// Over the last of the 300 controls, two points in turn (a move to the
// same point again is dropped).
void BM_MouseMove300Controls(benchmark::State &state) {
    Setup &s = setup();
    int64_t before = g_moves;
    static int16_t x = 20 + 19 * 50;
    for (auto _ : state) {
        dispatch(s.hwnd, win::WM_MOUSEMOVE, 0, x, 14 * 40 + 15);
        x ^= 1;
    }
    if (g_moves - before < (int64_t)state.iterations()) state.SkipWithError("the hook was not reached");
}
BENCHMARK(BM_MouseMove300Controls);

void BM_MouseMoveRaw(benchmark::State &state) {
    Setup &s = setup();
    static int16_t x = 20;
    for (auto _ : state) {
        dispatch(s.raw, win::WM_MOUSEMOVE, 0, x, 15);
        x ^= 1;
    }
}
BENCHMARK(BM_MouseMoveRaw);

// A click on a control in the middle of the window: press, release, the
// redraws and the "state" report.  The clock moves on between clicks, so
// that no click is a double click.
void BM_ClickControl(benchmark::State &state) {
    Setup &s = setup();
    int64_t before = g_states;
    for (auto _ : state) {
        dispatch(s.hwnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, 10 * 50 + 20, 7 * 40 + 15);
        dispatch(s.hwnd, win::WM_LBUTTONUP, 0, 10 * 50 + 20, 7 * 40 + 15);
        state.PauseTiming();
        win::host::advance_clock(1000);
        win::host::pump_until_idle();
        state.ResumeTiming();
    }
    if (g_states - before < (int64_t)state.iterations()) state.SkipWithError("no state report");
}
BENCHMARK(BM_ClickControl);

void BM_ClickRaw(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        dispatch(s.raw, win::WM_LBUTTONDOWN, win::MK_LBUTTON, 20, 15);
        dispatch(s.raw, win::WM_LBUTTONUP, 0, 20, 15);
    }
}
BENCHMARK(BM_ClickRaw);

// A character typed into the focused text field and taken out again
// (Backspace), each redrawn: the time per character as a counter.
void BM_TypeIntoTextField(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        dispatch(s.hwnd, win::WM_CHAR, 'a', 1, 0);
        dispatch(s.hwnd, win::WM_CHAR, 8, 1, 0);
    }
    state.counters["per_char"] =
        benchmark::Counter((double)state.iterations() * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeIntoTextField);

void BM_CharRaw(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) dispatch(s.raw, win::WM_CHAR, 'a', 1, 0);
}
BENCHMARK(BM_CharRaw);

// 60 seconds of the focused field's blinking cursor under the virtual
// clock: the time per blink as a counter.
void BM_CursorBlink60s(benchmark::State &state) {
    setup();
    win::UINT blink = win::GetCaretBlinkTime();
    int64_t blinks = 0;
    Dat_hdl caret = 0;
    JuxGetTimer(setup().window, "_Caret", &caret);
    if (!caret) state.SkipWithError("the window has no cursor timer");
    for (auto _ : state) {
        for (win::UINT t = 0; t < 60000; t += blink) {
            win::host::advance_clock(blink);
            win::host::pump_until_idle();
            ++blinks;
        }
    }
    state.counters["per_blink"] =
        benchmark::Counter((double)blinks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CursorBlink60s)->Unit(benchmark::kMillisecond);

// 60 seconds of virtual time: the 250 ms timer fires 240 times; the time
// per firing is reported as a counter.
void BM_TimerFirings60s(benchmark::State &state) {
    setup();
    int64_t fired = 0;
    for (auto _ : state) {
        int64_t before = g_timers;
        for (int i = 0; i < 240; ++i) {
            win::host::advance_clock(250);
            win::host::pump_until_idle();
        }
        fired += g_timers - before;
    }
    if (fired < 240 * (int64_t)state.iterations()) state.SkipWithError("the timer did not fire every time");
    state.counters["firings"] = benchmark::Counter((double)fired, benchmark::Counter::kIsRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimerFirings60s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
