// The IDE on the headless screen: its start (the library, the runtime,
// the root and the application object with its menus) and loading a
// project of 254 modules into its MyDoc, as File Open does after the
// dialog.
// Run: build-bench/bench/my_ide_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "my_ide.h"
#include "obj.h"
#include "win/host.h"

namespace {

std::string project_254() {
    std::string s = "Kalm Project v2.5 'Mod7' :30:374:50:205:\n1:Update:cmdfile.999:Update All Modules\n";
    for (int i = 0; i < 254; i++)
        s += "2:Mod" + std::to_string(i) + ":cmdfile." + std::to_string(i) + ":" + std::to_string(i) + ":M" +
             std::to_string(i) + "\n";
    return s;
}

Dat_hdl g_app = 0;

void start_once() {
    if (g_app) return;
    setenv("KALMIC_HEADLESS", "1", 1);
    win::host::start_headless(1024, 768);
    win::host::set_box_responder([](const win::host::BoxRecord &) { return (int16_t)1; });
    char cmd[1] = {0};
    g_app = my_startup_(1, 0, cmd, 1);
}

void BM_LoadProject254(benchmark::State &state) {
    start_once();
    std::string file = "/tmp/kmappl_bench_254.kmp";
    FILE *f = std::fopen(file.c_str(), "wb");
    std::string text = project_254();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    Dat_hdl doc = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    _N_Document(doc, file.c_str(), "");
    JuxCreateDocOwner_(doc);
    Dat_hdl owner = 0;
    JuxGetOwner(doc, &owner);
    for (auto _ : state) benchmark::DoNotOptimize(JuxLoadDoc(owner, doc));
    jux_free_(doc);
    std::remove(file.c_str());
}
BENCHMARK(BM_LoadProject254)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
