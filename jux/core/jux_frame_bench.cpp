// Cost of the library's frame: a generic operation on an object of its own
// class and through a part against a C++ virtual call, the ptr statement,
// and a Memory's create/free.
#include "jux.h"
#include "obj.h"

#include <benchmark/benchmark.h>

#include "virtual_call.h"

#include <cstdlib>

// C linkage keeps these two names unmangled; both ignore their argument and answer 1.
extern "C" int16_t jux_users_gc_(Dat_hdl) { return 1; }
extern "C" int16_t jux_users_trace_(char *) { return 1; }

namespace {

struct Runtime {
    Runtime() {
        obj__config(1, 45);
        obj_initall_();
        Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, nullptr);
        _N_JUX(root, 45);
    }
};

// The function-local static runs the Runtime constructor on the first call only, so every
// benchmark can call this first and they all share one set-up library and root object.
Runtime &runtime() {
    static Runtime r;
    return r;
}

// Allocates just the block, sized for the class; the handle must still go through the matching _N_
// constructor before use.
Dat_hdl new_obj(uint16_t tv) { return dat__new(jux_class_size_(tv), DAT_MARK_DATA, nullptr); }

void BM_GetSizeOwnClass(benchmark::State &state) {
    runtime();
    // Built before the loop and freed after it, so the timing covers the call alone.
    Dat_hdl s = _N_Str32(new_obj(JUX_TV_STR32), "text", 0);
    int32_t size = 0;
    for (auto _ : state) {
        JuxGetSize(s, &size);
        benchmark::DoNotOptimize(size);
    }
    jux_free_(s);
}
BENCHMARK(BM_GetSizeOwnClass);

// A Symbol answers JuxGetSize through its Str32 part (one part level).
void BM_GetSizeThroughPart(benchmark::State &state) {
    runtime();
    Dat_hdl s = _N_Symbol(new_obj(JUX_TV_SYMBOL), "name", "", 0);
    int32_t size = 0;
    for (auto _ : state) {
        JuxGetSize(s, &size);
        benchmark::DoNotOptimize(size);
    }
    jux_free_(s);
}
BENCHMARK(BM_GetSizeThroughPart);

void BM_GetPtrOneBody(benchmark::State &state) {
    runtime();
    Dat_hdl s = _N_Str32(new_obj(JUX_TV_STR32), "text", 0);
    void *p = nullptr;
    for (auto _ : state) {
        JuxGetPtr(s, &p);
        benchmark::DoNotOptimize(p);
    }
    jux_free_(s);
}
BENCHMARK(BM_GetPtrOneBody);

void BM_PtrStatement(benchmark::State &state) {
    runtime();
    Dat_hdl s = _N_Str32(new_obj(JUX_TV_STR32), "text", 0);
    // Calls the ptr statement directly, with no operation around it; DoNotOptimize keeps the
    // otherwise unused result from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(jux_ptr_(s, "Str32", JUX_TV_STR32, "b", 1));
    jux_free_(s);
}
BENCHMARK(BM_PtrStatement);

void BM_MemoryCreateFree(benchmark::State &state) {
    runtime();
    uint32_t n = (uint32_t)state.range(0);
    for (auto _ : state) {
        void *p = nullptr;
        // Allocation, construction and free are all timed together; freeing in the same iteration
        // keeps blocks from piling up over the run.
        Dat_hdl m = _N_Memory(new_obj(JUX_TV_MEMORY), n, &p);
        benchmark::DoNotOptimize(p);
        jux_free_(m);
    }
}
// Each Arg is a separate run: with Arg(3000), state.range(0) gives n = 3000.
BENCHMARK(BM_MemoryCreateFree)->Arg(100)->Arg(3000)->Arg(50000);

void BM_StrCreateFree(benchmark::State &state) {
    runtime();
    for (auto _ : state) {
        Dat_hdl s = _N_Str(new_obj(JUX_TV_STR), "a text of some length", 0);
        benchmark::DoNotOptimize(s);
        jux_free_(s);
    }
}
BENCHMARK(BM_StrCreateFree);

}  // namespace

BENCHMARK_MAIN();
