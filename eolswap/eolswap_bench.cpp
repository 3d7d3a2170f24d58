// Speed of eolswap: the conversion in memory, and a whole run of the
// program on a 200 MB file against dos2unix on a copy of the same file.
// The file lives in $EOLSWAP_BENCH_DIR (default: a new folder under the
// system's temporary folder) and is in the page cache when timed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "eolswap.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kTextSize = 200u * 1000 * 1000;

// DOS text: lines of 0 to 100 printable characters, each ended by CR LF.
const std::string &dos_text() {
    static const std::string text = [] {
        std::string t;
        t.reserve(kTextSize + 128);
        std::mt19937 rng(1);
        while (t.size() < kTextSize) {
            size_t len = rng() % 101;
            for (size_t i = 0; i < len; i++) t += static_cast<char>(' ' + rng() % 95);
            t += "\r\n";
        }
        t.resize(kTextSize);
        return t;
    }();
    return text;
}

void BM_convert(benchmark::State &state) {
    const char letter = static_cast<char>('a' + state.range(0));
    const std::string &text = dos_text();
    std::string work(text.size(), '\0');
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.data(), text.data(), text.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(eolswap::convert(work.data(), work.size(), letter));
    }
    state.SetLabel(std::string("conversion ") + letter);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_convert)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

const fs::path &bench_dir() {
    static const fs::path dir = [] {
        const char *env = getenv("EOLSWAP_BENCH_DIR");
        if (env && *env) {
            fs::create_directories(env);
            return fs::path(env);
        }
        std::string tmpl = (fs::temp_directory_path() / "eolswap-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return fs::temp_directory_path();
        return fs::path(tmpl);
    }();
    return dir;
}

// The 200 MB source file, written once.
const fs::path &source_file() {
    static const fs::path path = [] {
        fs::path p = bench_dir() / "source.txt";
        std::ofstream(p, std::ios::binary) << dos_text();
        return p;
    }();
    return path;
}

// Runs argv with standard input from `input_file` (or /dev/null) and
// standard output to /dev/null; true when it exits with 0.
bool run(const char *const argv[], const std::string &input_file) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input_file.empty() ? "/dev/null" : input_file.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fresh copy of the source, read once so that it is in the page cache.
fs::path fresh_copy(const char *name) {
    fs::path work = bench_dir() / name;
    fs::copy_file(source_file(), work, fs::copy_options::overwrite_existing);
    std::ifstream in(work, std::ios::binary);
    char buf[1 << 16];
    while (in.read(buf, sizeof buf)) {
    }
    return work;
}

void whole_file(benchmark::State &state, bool with_eolswap) {
    const char *name = with_eolswap ? "eolswap.txt" : "dos2unix.txt";
    fs::path input = bench_dir() / "answers.txt";
    std::ofstream(input) << "c\n" << (bench_dir() / name).string() << "\n\n";
    for (auto _ : state) {
        state.PauseTiming();
        fs::path work = fresh_copy(name);
        std::string w = work.string();
        state.ResumeTiming();
        bool ok;
        if (with_eolswap) {
            const char *argv[] = {EOLSWAP_PROGRAM, nullptr};
            ok = run(argv, input.string());
        } else {
            const char *argv[] = {"dos2unix", "-q", w.c_str(), nullptr};
            ok = run(argv, "");
        }
        if (!ok) {
            state.SkipWithError(with_eolswap ? "eolswap failed" : "dos2unix failed (is it installed?)");
            break;
        }
        state.PauseTiming();
        if (fs::file_size(work) >= kTextSize) state.SkipWithError("file not converted");
        state.ResumeTiming();
    }
    state.SetLabel(with_eolswap ? "eolswap c" : "dos2unix");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}

void BM_file_eolswap(benchmark::State &state) { whole_file(state, true); }
void BM_file_dos2unix(benchmark::State &state) { whole_file(state, false); }
BENCHMARK(BM_file_eolswap)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_file_dos2unix)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
