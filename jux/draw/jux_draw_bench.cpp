// Cost of drawing: the full redraw (JuxUpdate of the window) of a
// 1024x768 window holding 300 shapes and texts (250 shapes of every kind,
// 50 texts), against one FillRect of the whole screen in the same run;
// and the page of that window printed at 4.0, its file written.
#include "jux_bench_app.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times a full window redraw against a plain screen fill, and the printing of the same window as
// one page. The benchmarks share one application and window, built by the first call of setup().
// The shapes are created as objects of the window, while the texts are kept in g_texts and drawn
// by JuxMsgUpdate_. That function compares its argument with g_window, so both globals must be
// filled before a redraw is measured.
std::vector<Dat_hdl> g_texts;
Dat_hdl g_window;

}  // namespace

// The texts are the application's: drawn after the controls.
extern "C" int16_t JuxMsgUpdate_(Dat_hdl window) {
    // Updates of other windows succeed without drawing.
    if (window != g_window) return 1;
    for (size_t i = 0; i < g_texts.size(); ++i) {
        // A text is drawn at the pen position, with y as its bottom edge. Ten fit in a row: text
        // 23 goes to x 310, y 540.
        JuxMoveTo((int16_t)(10 + (i % 10) * 100), (int16_t)(500 + (i / 10) * 20));
        if (!JuxDraw(g_texts[i])) return 0;
    }
    return 1;
}

namespace {

// Builds the scene in its constructor, in an order that matters: environment, application, window,
// colours, then the objects that use them.
struct Setup {
    Dat_hdl app = 0;
    std::vector<Dat_hdl> colours;
    std::string dir;
    Setup() {
        dir = (std::filesystem::temp_directory_path() / "kalmic-draw-bench").string();
        std::filesystem::create_directories(dir);
        // The variables are set before the application starts, so that anything it reads from them
        // at start already points into the scratch directory.
        setenv("HOME", dir.c_str(), 1);
        setenv("KALMIC_WININI", (dir + "/win.ini").c_str(), 1);
        setenv("KALMIC_PRINT_DIR", (dir + "/print").c_str(), 1);
        app = jux::bench::start_application(1024, 768, "JuxDrawBench", "1.0");
        g_window = jux::bench::make_window("ID-Bench", "Bench", 2, jux_application.data->preset[1], 0, 1024, 0,
                                           768);
        // Messages left over from creating the window are handled here, before the scene is built
        // and outside the measurements.
        win::host::pump_until_idle();
        for (int i = 0; i < 8; ++i) {
            Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
            // For i up to 7 the components stay within 0 to 255: the last colour is 210, 45, 119.
            _N_Color(c, (int16_t)(i * 30), (int16_t)(255 - i * 30), (int16_t)(i * 17), 0, 0, 0, 0);
            colours.push_back(c);
        }
        // 250 shapes: Rects in every frame style, CRects, lines of every kind.
        for (int i = 0; i < 250; ++i) {
            // Twenty cells of 40 by 22 fit in a row. The last shape, 249, starts at x 460, y 370
            // and ends at y 392, above the first row of texts.
            int16_t x = (int16_t)(10 + (i % 20) * 50), y = (int16_t)(10 + (i / 20) * 30);
            Jux_bounds b = {x, (int16_t)(x + 40), y, (int16_t)(y + 22)};
            Dat_hdl colour = colours[i % colours.size()];
            // The 250 shapes come out as 84 Rects, 42 CRects, 42 Lines, 41 HLines and 41 CLines.
            switch (i % 6) {
            case 0:
            case 1: {
                Dat_hdl h = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
                // Only remainders 0 and 1 of i % 6 get here, so i % 3 is 0 or 1, while i % 13
                // still takes all values from 0 to 12.
                _N_Rect(h, "", g_window, (uint8_t)(i % 3), b, (uint8_t)(i % 13), 1, 1, colour, 1);
                break;
            }
            case 2: {
                Dat_hdl h = dat__new(sizeof(Jux_CRect), DAT_MARK_DATA, nullptr);
                _N_CRect(h, "", g_window, 0, b, colour, jux_application.data->preset[0],
                         jux_application.data->preset[1], 0, jux_application.data->preset[4], 0, 1);
                break;
            }
            case 3: {
                Dat_hdl h = dat__new(sizeof(Jux_Line), DAT_MARK_DATA, nullptr);
                _N_Line(h, "", g_window, 2, b, 1);
                break;
            }
            case 4: {
                Dat_hdl h = dat__new(sizeof(Jux_HLine), DAT_MARK_DATA, nullptr);
                // The line runs through the middle of the cell, 11 pixels below its top.
                _N_HLine(h, "", g_window, 2, (int16_t)(y + 11), x, (int16_t)(x + 40), 1);
                break;
            }
            default: {
                Dat_hdl h = dat__new(sizeof(Jux_CLine), DAT_MARK_DATA, nullptr);
                _N_CLine(h, "", g_window, b, colour, 1);
                break;
            }
            }
        }
        for (int i = 0; i < 50; ++i) {
            Dat_hdl t = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
            _N_Text(t, g_window, "Text of the bench", 0);
            g_texts.push_back(t);
        }
        // The print dialog is answered by this function with a default answer, so the print
        // benchmark needs no user.
        win::host::set_print_dialog_responder(
            [](const win::host::PrintDialogCall &) { return win::host::PrintDialogAnswer{}; });
        jux::bench::app_takes_hwnd(app, g_window);
    }
};

Setup &setup() {
    // A local static is constructed on the first call only, so the benchmarks share one scene
    // whichever of them runs first.
    static Setup s;
    return s;
}

void BM_FullScreenFillRect(benchmark::State &state) {
    setup();
    jux::bench::fill_screen(state, 1024, 768);
}
BENCHMARK(BM_FullScreenFillRect)->Unit(benchmark::kMicrosecond);

void BM_WindowRedraw250ShapesAnd50Texts(benchmark::State &state) {
    // Called ahead of the loop, so building the scene is not timed.
    setup();
    for (auto _ : state)
        if (!JuxUpdate(g_window)) state.SkipWithError("JuxUpdate failed");
}
BENCHMARK(BM_WindowRedraw250ShapesAnd50Texts)->Unit(benchmark::kMicrosecond);

// One page of the window at 4.0 through the printer, the PDF written.
void BM_PrintPageAtFour(benchmark::State &state) {
    Setup &s = setup();
    for (auto _ : state) {
        Jux_printjob job = {};
        char *text = nullptr;
        // The calls must run in this order, and the chain stops at the first one that fails.
        // Success also needs a text that is present and empty at the end.
        bool ok = JuxBegPrint(g_window, "Bench page", 4.0f, 4.0f, &job) && JuxBegPrintPage(g_window, &job) &&
                  JuxPrint(g_window, g_window, &job) && JuxEndPrintPage(g_window, &job) &&
                  JuxEndPrint(g_window, &job, &text) && text && !*text;
        if (!ok) state.SkipWithError("the page was not printed");
        // Removing the output is left out of the timing, and the next page starts without the old
        // files. The error code keeps a failed removal from throwing.
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(s.dir + "/print", ec);
        state.ResumeTiming();
    }
}
// The count is fixed at five, so the library does not choose the number of pages itself.
BENCHMARK(BM_PrintPageAtFour)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
