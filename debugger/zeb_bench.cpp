// A break of a program with many objects in lists: the time of one
// zeb__run (all files of the debugger folder written anew), and of
// updating a symbol among many.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kalmic.h"
#include "zeb.h"

namespace {

// Measures two costs of the debugger interface with Google Benchmark. One benchmark starts the
// runtime, fills a single list with equal objects and times whole breaks over it; the other times
// new values for symbols that are already known. The class description below is shared by all the
// objects, whose one attribute of 4 bytes at offset 16 ends at their size of 20.
const int16_t no_parents[] = {-1};
long offsets[] = {16};
short sizes[] = {4};
const char *names[] = {"int v"};
int16_t registered = 0;
int16_t free_none(void *) { return 1; }
int16_t clone_none(Dat_hdl, Dat_hdl, void *) { return 1; }

// The benchmark's folder (debugger folder, WIN.INI, drive C:), removed
// at exit.
struct Folder {
    std::string dir;
    ~Folder() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};
Folder folder;

// The library may enter a benchmark function more than once, so later calls keep the first folder.
void setup_folder() {
    if (!folder.dir.empty()) return;
    char tmpl[] = "/tmp/zeb-bench-XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    folder.dir = tmpl;
    const std::string &dir = folder.dir;
    setenv("HOME", dir.c_str(), 1);
    setenv("KALMIC_WININI", (dir + "/win.ini").c_str(), 1);
    setenv("KALMIC_DRIVE_C", dir.c_str(), 1);
    if (chdir(tmpl) != 0) abort();
}

void BM_BreakWithObjects(benchmark::State &state) {
    setup_folder();
    obj__config(1, 45);
    if (!obj_initall_()) abort();
    const int objects = (int)state.range(0);
    Dat_hdl list = 0;
    obj_objsnew_(&list, 1);
    for (int i = 0; i < objects; i++) {
        Dat_hdl h = obj__alloc(20);
        if (!obj__construct(h, &registered, no_parents, 257, free_none, clone_none, "_N_Item", 20, 0, 1, offsets,
                            names, sizes))
            abort();
        obj_objsapp_fast_(list, h);
    }
    // Each pass names the same file and line, so the break point is found again and its file does
    // not grow.
    for (auto _ : state) zeb__run("main", "bench.c", 1, 1, 0);
    state.SetItemsProcessed(state.iterations() * objects);
    // The next entry configures the runtime again, which is refused while it is started.
    obj_uninitall_();
}
BENCHMARK(BM_BreakWithObjects)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SymbolUpdate(benchmark::State &state) {
    const int n = (int)state.range(0);
    std::vector<std::string> syms;
    for (int i = 0; i < n; i++) syms.push_back("symbol_number_" + std::to_string(i));
    for (const auto &s : syms) zeb__sym(s.c_str(), 0);
    int32_t v = 0;
    size_t k = 0;
    for (auto _ : state) {
        zeb__sym(syms[k].c_str(), v++);
        // 7919 shares no factor with 10000, so each symbol is met once per 10000 passes: 0, 7919,
        // 5838 and so on.
        k = (k + 7919) % syms.size();
    }
}
BENCHMARK(BM_SymbolUpdate)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
