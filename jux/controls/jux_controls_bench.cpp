// Cost of this layer's controls: the full redraw (JuxUpdate of the window)
// of a 1024x768 window holding 400 controls (pictures of the arrow DIBs and
// of device bitmaps, progress bars, scroll bars) against one FillRect of
// the whole screen in the same run; and JuxSetValue on a progress bar, its
// redraw and its copy to the screen, as a translation run moves the bar.
#include "jux_bench_app.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <vector>

static int64_t g_sets = 0;
extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *, const char *, int32_t, int32_t) {
    ++g_sets;
    return 1;
}

namespace {

struct Setup {
    Dat_hdl app = 0, window = 0, bar = 0;
    std::vector<Dat_hdl> colours;
    Setup() {
        app = jux::bench::start_application(1024, 768, "JuxControlsBench", "1.0");
        window = jux::bench::make_window("ID-Bench", "Bench", 2, jux_application.data->preset[1], 0, 1024, 0, 768);
        win::host::pump_until_idle();
        for (int i = 0; i < 4; ++i) {
            Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
            _N_Color(c, (int16_t)(i * 60), (int16_t)(255 - i * 60), (int16_t)(i * 40), 0, 0, 0, 0);
            colours.push_back(c);
        }
        // 400 controls on a grid of 20 columns: 160 pictures (DIBs and
        // device bitmaps of the arrows), 160 progress bars, 80 scroll bars.
        for (int i = 0; i < 400; ++i) {
            auto x = (int16_t)(5 + (i % 20) * 51), y = (int16_t)(5 + (i / 20) * 37);
            switch (i % 5) {
            case 0:
            case 1: {
                Dat_hdl h = dat__new(sizeof(Jux_Picture), DAT_MARK_DATA, nullptr);
                auto id = (uint32_t)(510 + i % 12);
                _N_Picture(h, "", window, 2, id, id, 1, (int16_t)(i % 2), {x, (int16_t)(x + 17), y, (int16_t)(y + 17)},
                           1);
                break;
            }
            case 2:
            case 3: {
                Dat_hdl h = dat__new(sizeof(Jux_ProgressBar), DAT_MARK_DATA, nullptr);
                _N_ProgressBar(h, "bar", "", window, 2, i % 100, 100, colours[i % 4], colours[(i + 1) % 4],
                               {x, (int16_t)(x + 45), y, 0}, 1);
                if (!bar) bar = h;
                break;
            }
            default: {
                Dat_hdl h = dat__new(sizeof(Jux_HScrollBar), DAT_MARK_DATA, nullptr);
                _N_HScrollBar(h, "sb", "", window, 2, {x, (int16_t)(x + 45), y, 0}, 1);
                break;
            }
            }
        }
        jux::bench::app_takes_hwnd(app, window);
        JuxUpdate(window);
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

void BM_FullScreenFillRect(benchmark::State &state) {
    setup();
    jux::bench::fill_screen(state, 1024, 768);
}
BENCHMARK(BM_FullScreenFillRect)->Unit(benchmark::kMicrosecond);

void BM_WindowUpdate400Controls(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state)
        if (!JuxUpdate(s.window)) state.SkipWithError("JuxUpdate failed");
}
BENCHMARK(BM_WindowUpdate400Controls)->Unit(benchmark::kMicrosecond);

// The bar moves back and forth, so that every call changes what it shows.
void BM_ProgressBarSetValue(benchmark::State &state) {
    Setup &s = setup();
    int64_t before = g_sets;
    int32_t v = 0;
    for (auto _ : state) {
        v = (v + 7) % 101;
        if (!JuxSetValue(s.bar, v)) state.SkipWithError("JuxSetValue failed");
    }
    if (g_sets - before < (int64_t)state.iterations()) state.SkipWithError("no \"set\" reached the hook");
}
BENCHMARK(BM_ProgressBarSetValue);

}  // namespace

BENCHMARK_MAIN();
