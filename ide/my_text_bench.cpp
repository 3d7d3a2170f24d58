// The text layer's share of File Open and Delete Module with a project of
// 254 modules: reading the project file, taking a module's line out and
// the uses of its header out of a module's command file; and a module's
// command file read and built.
// Run: build-bench/bench/my_text_bench
#include <benchmark/benchmark.h>

#include <string>

#include "my_text.h"

namespace {

// One header line, one entry starting with 1 and 254 starting with 2, such as
// "2:Mod7:cmdfile.7:7:M7".
std::string project_254() {
    std::string s = "Kalm Project v2.5 'Update' :30:374:50:205:\n1:Update:cmdfile.999:Update All Modules\n";
    for (int i = 0; i < 254; i++)
        s += "2:Mod" + std::to_string(i) + ":cmdfile." + std::to_string(i) + ":" + std::to_string(i) + ":M" +
             std::to_string(i) + "\n";
    return s;
}

// The text is built before the loop and stays out of the timing. The same p is handed to every
// pass and freed once after the last.
void BM_ProjectRead254(benchmark::State &state) {
    const std::string text = project_254();
    My_project p{};
    for (auto _ : state) {
        my_project_read_(text.data(), static_cast<uint32_t>(text.size()), MY_MIN_WIDTH, 155, &p);
        benchmark::DoNotOptimize(p.nmodules);
    }
    my_project_free_(&p);
}
BENCHMARK(BM_ProjectRead254);

// Mod253 is the last line, so all other entries stand before it. The result goes to out and text
// stays whole, which gives each pass the same line to find.
void BM_ProjectRemoveModule254(benchmark::State &state) {
    const std::string text = project_254();
    My_text out{};
    int16_t found = 0;
    for (auto _ : state) {
        my_project_remove_module_(text.data(), static_cast<uint32_t>(text.size()), "Mod253", &out, &found);
        benchmark::DoNotOptimize(out.len);
    }
    my_text_free_(&out);
}
BENCHMARK(BM_ProjectRemoveModule254);

// Gives files + 1 file lines, since last.m always follows: 2 makes src/file0.m, src/file1.m and
// last.m. Only last.m has no backslash, which ends the continued command.
std::string module_cmdfile(int files) {
    std::string s = "# Translating KM v2.7 Module 'Database' (DB/7)\nkm -dd_DB.h -b65000 -g1 -ld_UT.h -m+7 \\\n";
    for (int i = 0; i < files; i++) s += "src/file" + std::to_string(i) + ".m \\\n";
    return s + "last.m\n# Module Compiled!\n";
}

void BM_CmdfileRead(benchmark::State &state) {
    const std::string text = module_cmdfile(static_cast<int>(state.range(0)));
    My_module_cmd c{};
    for (auto _ : state) {
        my_cmdfile_read_module_(text.data(), static_cast<uint32_t>(text.size()), &c, nullptr);
        benchmark::DoNotOptimize(c.files.count);
    }
    my_module_cmd_free_(&c);
}
// A small module and a large one, with 3 and 1001 file lines, show how the time grows with the
// list.
BENCHMARK(BM_CmdfileRead)->Arg(2)->Arg(1000);

void BM_CmdfileBuild(benchmark::State &state) {
    const std::string text = module_cmdfile(static_cast<int>(state.range(0)));
    My_module_cmd c{};
    // Reading happens once, ahead of the loop, so that only the build is timed.
    my_cmdfile_read_module_(text.data(), static_cast<uint32_t>(text.size()), &c, nullptr);
    My_text out{};
    for (auto _ : state) {
        my_cmdfile_build_module_("Database", "DB", 7, &c, &out);
        benchmark::DoNotOptimize(out.len);
    }
    my_text_free_(&out);
    my_module_cmd_free_(&c);
}
BENCHMARK(BM_CmdfileBuild)->Arg(2)->Arg(1000);

// The text names UT once, in -ld_UT.h. Each pass starts from that unchanged text, so there is a
// use to drop every time.
void BM_CmdfileDropUse(benchmark::State &state) {
    const std::string text = module_cmdfile(2);
    My_text out{};
    uint32_t count = 0;
    for (auto _ : state) {
        my_cmdfile_drop_use_(text.data(), static_cast<uint32_t>(text.size()), "UT", &out, &count);
        benchmark::DoNotOptimize(out.len);
    }
    my_text_free_(&out);
}
BENCHMARK(BM_CmdfileDropUse);

}  // namespace

BENCHMARK_MAIN();
