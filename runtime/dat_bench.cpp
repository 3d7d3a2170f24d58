// Data handles: allocation and the handle check, beside a plain vector
// index in the same run.  Run: build/bench/dat_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dat.h"
#include "dbg.h"
#include "tab.h"

namespace {

void start() {
    static bool done = false;
    if (done) return;
    done = true;
    tab_init_();
    tab__blocklimit(32768);
    dat_init_(nullptr);
}

// Live dats of the run, kept across benchmarks; grown on demand.
std::vector<Dat_hdl> &live_dats(size_t n) {
    static std::vector<Dat_hdl> all;
    start();
    while (all.size() < n) all.push_back(dat__new(40, DAT_MARK_DATA, nullptr));
    return all;
}

// Indices visited in a fixed random order, the same for every benchmark.
std::vector<uint32_t> order(size_t n) {
    std::vector<uint32_t> idx(4096);
    std::mt19937 rnd(1);
    for (uint32_t &i : idx) i = (uint32_t)(rnd() % n);
    return idx;
}

void BM_DatNewFree(benchmark::State &state) {
    live_dats((size_t)state.range(0));
    for (auto _ : state) {
        Dat_hdl h = dat__new(40, DAT_MARK_DATA, nullptr);
        benchmark::DoNotOptimize(h);
        dat_free_(h);
    }
}
BENCHMARK(BM_DatNewFree)->Arg(1)->Arg(1 << 20);

void BM_DatTmp(benchmark::State &state) {
    size_t n = (size_t)state.range(0);
    std::vector<Dat_hdl> &all = live_dats(n);
    std::vector<uint32_t> idx = order(n);
    std::vector<Dat_hdl> hs;
    for (uint32_t i : idx) hs.push_back(all[i]);
    size_t k = 0;
    for (auto _ : state) {
        void *p = dat__tmp(hs[k]);
        benchmark::DoNotOptimize(p);
        k = (k + 1) & 4095;
    }
}
BENCHMARK(BM_DatTmp)->Arg(1)->Arg(1000)->Arg(1 << 20);

// The yardstick: one bounds-free load from a vector in the same pattern.
void BM_VectorIndex(benchmark::State &state) {
    size_t n = (size_t)state.range(0);
    std::vector<uint64_t> v(n, 1);
    std::vector<uint32_t> idx = order(n);
    size_t k = 0;
    for (auto _ : state) {
        uint64_t *p = &v[idx[k]];
        benchmark::DoNotOptimize(*p);
        k = (k + 1) & 4095;
    }
}
BENCHMARK(BM_VectorIndex)->Arg(1)->Arg(1000)->Arg(1 << 20);

// The same with elements as large as the dats' entries (64 bytes for 40
// bytes of data), so that both touch as much memory.
struct Entry64 {
    uint64_t word[8];
};
void BM_VectorIndex64(benchmark::State &state) {
    size_t n = (size_t)state.range(0);
    std::vector<Entry64> v(n, Entry64{{1}});
    std::vector<uint32_t> idx = order(n);
    size_t k = 0;
    for (auto _ : state) {
        Entry64 *p = &v[idx[k]];
        benchmark::DoNotOptimize(p->word[0]);
        k = (k + 1) & 4095;
    }
}
BENCHMARK(BM_VectorIndex64)->Arg(1)->Arg(1000)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
