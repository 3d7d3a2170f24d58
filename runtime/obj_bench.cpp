// Benchmarks of the object runtime: generic-operation dispatch (own class,
// through one and two parent parts) against a C++ virtual call, object
// create + free, and a for-each walk over 10,000 objects against a
// std::vector walk.  The operations are the C fixture's (shapes.c), in the
// shape that kalm generates.

#include <benchmark/benchmark.h>

#include "virtual_call.h"

#include <memory>
#include <vector>

extern "C" {
#include "shapes.h"
#include "m1decl.h"
}

namespace {

struct Runtime {
    Dat_hdl shape = 0, circle = 0, ring = 0;
    Runtime() {
        obj__config(1, 10);
        obj_initall_();
        shape = OBJ_NEW2(Shape, 1, (Char_ptr) "shape");
        circle = OBJ_NEW2(Circle, 2, 5);
        ring = OBJ_NEW3(Ring, 3, 7, 4);
    }
};

Runtime &rt() {
    static Runtime r;
    return r;
}

// A generic operation on an object whose own class it supports.
void BM_DispatchOwnClass(benchmark::State &state) {
    Dat_hdl c = rt().circle;
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        _O_Size(c, &v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DispatchOwnClass);

// The same with many more classes registered: the cost must not change.
void BM_DispatchOwnClassManyClasses(benchmark::State &state) {
    Dat_hdl c = rt().circle;
    for (uint16_t m = 2; m < 10; m++)
        for (uint16_t k = 1; k <= 254; k++)
            obj__add_funcs(obj_badfree_, obj_badclone_, "_N_Filler", 0, 0, 0, 0, 0, 0, 0, 0,
                           (uint16_t)(m * 256 + k));
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        _O_Size(c, &v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DispatchOwnClassManyClasses);

// Ident is supported for Shape only: a Circle reaches it through its part,
// a Ring through two levels of parts.
void BM_DispatchOneParentLevel(benchmark::State &state) {
    Dat_hdl c = rt().circle;
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        _O_Ident(c, &v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DispatchOneParentLevel);

void BM_DispatchTwoParentLevels(benchmark::State &state) {
    Dat_hdl r = rt().ring;
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r);
        _O_Ident(r, &v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DispatchTwoParentLevels);

// The search alone, own class.
void BM_SelectOwnClass(benchmark::State &state) {
    static int16_t classes[] = {OB_Shape, OB_Circle, OB_Ring, -1};
    int16_t *cl[1] = {classes};
    static const int16_t mod[2] = {1, -1};
    Dat_hdl c = rt().circle;
    for (auto _ : state) {
        Dat_hdl h = c;
        int16_t m = obj__select("Size", &h, cl, mod);
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_SelectOwnClass);

// The checked handle access that every step above makes at least once.
void BM_DatTmp(benchmark::State &state) {
    Dat_hdl c = rt().circle;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        void *p = dat__tmp(c);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_DatTmp);

void BM_CreateFreeShape(benchmark::State &state) {
    rt();
    for (auto _ : state) {
        Dat_hdl s = OBJ_NEW2(Shape, 1, (Char_ptr) "shape");
        benchmark::DoNotOptimize(s);
        obj_free_(s);
    }
}
BENCHMARK(BM_CreateFreeShape);

// A Circle with its Shape part: two blocks, two constructors, two frees.
void BM_CreateFreeCircle(benchmark::State &state) {
    rt();
    for (auto _ : state) {
        Dat_hdl c = OBJ_NEW2(Circle, 1, 2);
        benchmark::DoNotOptimize(c);
        obj_free_(c);
    }
}
BENCHMARK(BM_CreateFreeCircle);

int16_t walk(Dat_hdl list, uint64_t *sum) {
    Dat_hdl o = 0;
    OBJ_BEGFOR(list, o)
    *sum += o;
    OBJ_ENDFOR(o);
    return 1;
}

constexpr int kObjects = 10000;

void BM_ForEach10000(benchmark::State &state) {
    rt();
    Dat_hdl list = 0;
    obj_objsnew_(&list, 1);
    for (int i = 0; i < kObjects; i++) obj_objsapp_fast_(list, OBJ_NEW2(Shape, i, (Char_ptr) "s"));
    for (auto _ : state) {
        uint64_t sum = 0;
        walk(list, &sum);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    obj_freeall_(list);
    obj_objsfree_(list);
}
BENCHMARK(BM_ForEach10000);

void BM_VectorWalk10000(benchmark::State &state) {
    std::vector<uint32_t> v(kObjects);
    for (int i = 0; i < kObjects; i++) v[i] = (uint32_t)i * 7u;
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint32_t h : v) sum += h;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_VectorWalk10000);

}  // namespace

BENCHMARK_MAIN();
