// The C++ counterpart that the benchmarks of generic operations are read
// against: a virtual call through a base pointer to a derived class's
// override.  A benchmark program that includes this header runs it as
// BM_VirtualCall beside its own figures.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace kalmic::bench {

struct VBase {
    virtual ~VBase() = default;
    virtual int size() const = 0;
};
struct VPart : VBase {
    int size() const override { return 1; }
};
struct VWhole : VPart {
    int size() const override { return 2; }
};

inline void BM_VirtualCall(benchmark::State &state) {
    std::vector<std::unique_ptr<VBase>> objs;
    objs.push_back(std::make_unique<VPart>());
    objs.push_back(std::make_unique<VWhole>());
    VBase *p = objs[1].get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        int v = p->size();
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_VirtualCall);

}  // namespace kalmic::bench
