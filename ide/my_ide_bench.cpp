// The IDE on the headless screen, in-process: its start to the main
// window's first painted frame (the library, the runtime, the root, the
// application object with its menus, File New's window group and the
// messages up to the first paint); with a project of 254 modules open,
// one resize step (layout, info panel, repaint) and File Open of it after
// the dialog (its window group opened: the owner, the project read, the
// main window's part).
// Run: build-bench/bench/my_ide_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "jux_controls.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "my_ide.h"
#include "obj.h"
#include "win/host.h"

namespace {

const char kProject[] = "/tmp/kmappl_bench_254.kmp";

void write_project_254() {
    std::string s = "Kalm Project v2.5 'Mod7' :\n1:Update:cmdfile.999:Update All Modules\n";
    for (int i = 0; i < 254; i++)
        s += "2:Mod" + std::to_string(i) + ":cmdfile." + std::to_string(i) + ":" + std::to_string(i) + ":M" +
             std::to_string(i) + "\n";
    FILE *f = std::fopen(kProject, "wb");
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
}

Dat_hdl g_app = 0;
double g_start_ms = 0;

// Once per program: the start, timed.
void start_once() {
    if (g_app) return;
    setenv("KALMIC_HEADLESS", "1", 1);
    auto t0 = std::chrono::steady_clock::now();
    win::host::start_headless(1024, 768);
    win::host::set_box_responder([](const win::host::BoxRecord &) { return (int16_t)1; });
    char cmd[1] = {0};
    g_app = my_startup_(1, 0, cmd, 1);
    JuxFileNew_();
    win::host::pump_until_idle();
    g_start_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    write_project_254();
}

// Opens the project's window group as File Open does after the dialog.
Dat_hdl open_project() {
    Dat_hdl doc = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    _N_Document(doc, kProject, "");
    jux_application.data->app_words[1] = 0;
    Dat_hdl group = dat__new(sizeof(Jux_WindowGroup), DAT_MARK_DATA, 0);
    _N_WindowGroup(group, doc, jux_application.data->file_spec, "my group", 0, 0);
    JuxOpenWindowGroup_(group);
    return group;
}

void BM_StartToFirstFrame(benchmark::State &state) {
    start_once();
    for (auto _ : state) state.SetIterationTime(g_start_ms / 1000.0);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FileOpen254(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        Dat_hdl group = open_project();
        state.PauseTiming();
        Dat_hdl doc = static_cast<Jux_WindowGroup *>(dat__tmp(group))->document;
        my_app.data->project = 0;
        jux_free_(group);
        jux_free_(doc);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileOpen254)->Unit(benchmark::kMicrosecond);

void BM_ResizeStep254(benchmark::State &state) {
    start_once();
    open_project();
    win::host::pump_until_idle();
    Dat_hdl w = my_app.data->main_window;
    Jux_bounds f{};
    JuxGetBoundsFrame(w, &f);
    Jux_bounds big = {f.left, (int16_t)(f.left + 600), f.top, (int16_t)(f.top + 400)};
    int16_t k = 0;
    for (auto _ : state) {
        Jux_bounds b = big;
        b.right = (int16_t)(b.right + (k++ & 1));
        JuxSetSizeRect(w, b);
        win::host::pump_until_idle();
    }
}
BENCHMARK(BM_ResizeStep254)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
