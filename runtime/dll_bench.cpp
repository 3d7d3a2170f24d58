// Lists: appending values one by one and walking a list block by block.
// Run: build/bench/dll_bench
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dat.h"
#include "dll.h"
#include "tab.h"

namespace {

void start() {
    static bool done = false;
    if (done) return;
    done = true;
    tab_init_();
    tab__blocklimit(32768);
    dat_init_(nullptr);
    dll_init_();
}

// Appends range(0) values to a new list, then frees it; per value.
void BM_DllAppend(benchmark::State &state) {
    start();
    int64_t n = state.range(0);
    for (auto _ : state) {
        Dat_hdl l = 0;
        dll_new_(&l);
        for (int64_t i = 0; i < n; i++) dll_appval_(l, (uint32_t)i);
        dll_free_(l);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DllAppend)->Arg(1000)->Arg(100000);

// Walks a list of range(0) values with dll_nextdata_; per value.
void BM_DllWalk(benchmark::State &state) {
    start();
    int64_t n = state.range(0);
    Dat_hdl l = 0;
    dll_new_(&l);
    for (int64_t i = 0; i < n; i++) dll_appval_(l, (uint32_t)i);
    for (auto _ : state) {
        uint64_t sum = 0;
        Dat_hdl b = l;
        for (;;) {
            Dat_hdl next = 0;
            uint16_t used = 0;
            uint32_t *v = nullptr;
            dll_nextdata_(b, &next, &used, &v);
            if (next == 0) break;
            for (uint16_t i = 0; i < used / 4; i++) sum += v[i];
            b = next;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
    dll_free_(l);
}
BENCHMARK(BM_DllWalk)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
