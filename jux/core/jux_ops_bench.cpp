// Cost of the collections: a Stack push and pull, a deferred operation
// queued and taken out, a text set into a Text, a global looked up.
#include "jux.h"
#include "obj.h"

#include <benchmark/benchmark.h>

#include <string>

// Does no work and reports success, which keeps the application's side out of the timings.
extern "C" int16_t jux_users_gc_(Dat_hdl) { return 1; }
extern "C" int16_t jux_users_trace_(char *) { return 1; }

namespace {

// Allocates a block of the class's record size, still without contents: a constructor has to run
// on the handle before other use.
Dat_hdl new_obj(uint16_t tv) { return dat__new(jux_class_size_(tv), DAT_MARK_DATA, nullptr); }

// Each benchmark calls this first, so any one of them can run alone. The flag lets the set-up
// happen once per process, with the root object made after the object layer is initialised. The
// flag has no lock, so calls must come from one thread.
void start() {
    static bool started = false;
    if (started) return;
    started = true;
    obj__config(1, 45);
    obj_initall_();
    _N_JUX(new_obj(JUX_TV_JUX), 45);
}

void BM_StackPushPull(benchmark::State &state) {
    start();
    Dat_hdl s = _N_Stack(new_obj(JUX_TV_STACK), 0, 3);
    uint32_t v = 0;
    for (auto _ : state) {
        // Each push is matched by a pull, so the stack does not grow with the number of
        // iterations.
        JuxPush(s, 17);
        JuxPull(s, &v);
        benchmark::DoNotOptimize(v);
    }
    jux_free_(s);
}
BENCHMARK(BM_StackPushPull);

// 10000 values pushed and pulled again: the blocks come and go.
void BM_StackFillEmpty(benchmark::State &state) {
    start();
    Dat_hdl s = _N_Stack(new_obj(JUX_TV_STACK), 0, 1);
    uint32_t v = 0;
    for (auto _ : state) {
        for (uint32_t i = 1; i <= 10000; ++i) JuxPush(s, i);
        for (uint32_t i = 1; i <= 10000; ++i) JuxPull(s, &v);
        benchmark::DoNotOptimize(v);
    }
    // 10000 pushes and 10000 pulls make 20000 items per iteration.
    state.SetItemsProcessed(state.iterations() * 20000);
    jux_free_(s);
}
BENCHMARK(BM_StackFillEmpty);

void BM_PushPullOperation(benchmark::State &state) {
    start();
    Dat_hdl p = _N_Pipe(new_obj(JUX_TV_PIPE), 1);
    Jux_oprec r;
    int16_t flag = 0;
    for (auto _ : state) {
        JuxPushOperation(p, "JuxUpdate", p, 1, 2, 3, 4, 5, 6);
        // The pull also frees the Operation made by the push, so the pipe is empty again after
        // each round.
        JuxPullOperation(p, &flag, &r);
        benchmark::DoNotOptimize(r.value1);
    }
    jux_free_(p);
}
BENCHMARK(BM_PushPullOperation);

void BM_SetStrStr(benchmark::State &state) {
    start();
    Dat_hdl s = _N_Str(new_obj(JUX_TV_STR), "", 0);
    std::string a(100, 'a'), b(20, 'b');
    for (auto _ : state) {
        // Switching between 100 and 20 characters makes the length change on every call.
        JuxSetStr(s, a.c_str());
        JuxSetStr(s, b.c_str());
    }
    jux_free_(s);
}
BENCHMARK(BM_SetStrStr);

void BM_GetGlobalAmong26(benchmark::State &state) {
    start();
    Dat_hdl g = _N_Globals(new_obj(JUX_TV_GLOBALS));
    Dat_hdl objs[26];
    for (int i = 0; i < 26; ++i) {
        objs[i] = _N_Str32(new_obj(JUX_TV_STR32), "", 0);
        std::string id = "Identifier " + std::to_string(i);
        JuxCreateGlobal(g, id.c_str(), objs[i]);
    }
    Dat_hdl out = 0;
    for (auto _ : state) {
        // Looks up the global created last, as the names run from 0 to 25.
        JuxGetGlobal(g, "Identifier 25", &out);
        benchmark::DoNotOptimize(out);
    }
    jux_free_(g);
}
BENCHMARK(BM_GetGlobalAmong26);

}  // namespace

BENCHMARK_MAIN();
