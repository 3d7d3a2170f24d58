// Incremental translation against a full one: a generated module of 200
// method files over 40 data classes (each class used by 5 method files);
// one include file changes one class.  The incremental run (-z1) retranslates
// the include files and the 5 method files of that class; the full runs
// translate everything (Make Clean), with and without -z1.
// bench/incr_vs_full.sh runs this program and prints the ratios.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "kalm.h"
#include "tab.h"

namespace {

constexpr int kClasses = 40;
constexpr int kFiles = 200;
constexpr int kChanged = 7;  // the class whose layout changes
constexpr int kOps = 6;      // generic operations of a method file (about 110 lines)

std::string cls(int i) { return "Item" + std::to_string(i); }

void write(const std::string &name, const std::string &text) { std::ofstream(name, std::ios::binary) << text; }

void set_time(const std::string &name, time_t t) {
    struct utimbuf u {
        t, t
    };
    utime(name.c_str(), &u);
}

// The data blocks; `variant` adds a field to the changed class.
std::string data(int variant) {
    std::ostringstream d;
    for (int i = 0; i < kClasses; i++) {
        d << "$dat " << cls(i) << ";\n    int a;\n    int b;\n    char *name;\n";
        if (i == kChanged && variant) d << "    int extra;\n";
        d << "$\n\n";
    }
    return d.str();
}

// "m<f>" + ext: the method file f and its outputs.
std::string file(int f, const char *ext) {
    std::string n(1, 'm');
    n += std::to_string(f);
    n += ext;
    return n;
}

std::string method_file(int f) {
    const std::string c = cls(f % kClasses);
    std::ostringstream m;
    m << "/* generated method file " << f << " */\n#include <stdio.h>\n#include \"kalmic.h\"\n"
      << "#include \"classes.h\"\n$include \"data.h\"\n#include \"decl.h\"\n\n";
    for (int k = 0; k < kOps; k++) {
        std::string op = "Op" + std::to_string(f) + "_" + std::to_string(k);
        m << "/* operation " << k << " of file " << f << " */\n$meth " << op
          << "(Obj obj, int *out, int k)\n    int i;\n    *out = -1;\n    $support(" << c
          << ");\n    $call(obj);\n$class " << c << " *out = objp->a * k;\n    objp->b += k;\n"
          << "    for (i = 0; i < k; i++)\n        objp->a = (objp->a * 31 + i) % 1000;\n"
          << "    if (objp->b > 100)\n        objp->b = 0;\n    if (objp->name == 0)\n"
          << "        objp->name = \"" << op << "\";\n$\n\n";
    }
    m << "int use" << f << "(Obj o)\n{\n    int v = 0, sum = 0;\n";
    for (int k = 0; k < kOps; k++) m << "    $$Op" << f << "_" << k << "(o, &v, " << k << ");\n    sum += v;\n";
    m << "    sum += $ptr(" << c << ", o)->a;\n    return sum;\n}\n";
    return m.str();
}

std::string command_line(bool z1) {
    std::string line = z1 ? "km -z1 " : "km ";
    line += "-b400000 -m2 -ddecl.h classes.i data.i";
    for (int f = 0; f < kFiles; f++) {
        line += ' ';
        line += file(f, ".m");
    }
    return line;
}

std::string printed;
void capture(const char *text) { printed += text; }

struct Module {
    std::string dir;
    bool good = false;
    int variant = 0;
    time_t clock = 0;  // file times handed out, later than any real one
    time_t old = 0;    // the sources' time
    Module() {
        char tmpl[] = "/tmp/kalm_incr_bench_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        if (chdir(dir.c_str()) != 0) return;
        std::ostringstream c;
        c << "$classes ";
        for (int i = 0; i < kClasses; i++) c << (i ? ", " : "") << cls(i);
        c << " $\n";
        write("classes.i", c.str());
        write("data.i", data(0));
        old = time(nullptr) - 100000;
        set_time("classes.i", old);
        set_time("data.i", old);
        for (int f = 0; f < kFiles; f++) {
            write(file(f, ".m"), method_file(f));
            set_time(file(f, ".m"), old);
        }
        clock = time(nullptr) + 1000;
        kalm_set_host_(capture, nullptr);
        tab_init_();
        tab__blocklimit(32768);
        char *argv[] = {(char *)"kalm"};
        softmain_(1, argv);
        good = run(true, true);
        if (!good) fprintf(stderr, "translation failed:\n%s\n", printed.c_str());
    }
    ~Module() {
        if (!dir.empty() && chdir("/") == 0) system(("rm -rf " + dir).c_str());
    }
    bool run(bool z1, bool clean) {
        printed.clear();
        std::string line = command_line(z1);
        KalmMakeClean = clean ? 1 : 0;
        KalmDepth = 0;
        int16_t r = kalm_command_(line.data());
        KalmMakeClean = 0;
        return r == 1 && printed.find("[Kalmic]") == std::string::npos;
    }
    // The changed class gets (or loses) its extra field; data.i becomes
    // newer than every output.
    void change() {
        variant = !variant;
        write("data.i", data(variant));
        set_time("data.i", ++clock);
    }
    // Every ".c" file gets a time just after its source's.
    void mark_outputs() const {
        for (int f = 0; f < kFiles; f++) set_time(file(f, ".c"), old + 10);
    }
    // How many ".c" files were written since mark_outputs: 5 expected.
    int written() const {
        int n = 0;
        for (int f = 0; f < kFiles; f++) {
            struct stat st;
            std::string c = file(f, ".c");
            if (stat(c.c_str(), &st) == 0 && st.st_mtime != old + 10) n++;
        }
        return n;
    }
};

Module &module() {
    static Module m;
    return m;
}

void BM_FullTranslation(benchmark::State &state) {
    Module &m = module();
    if (!m.good) {
        state.SkipWithError("the generated module does not translate");
        return;
    }
    const bool z1 = state.range(0) != 0;
    for (auto _ : state)
        if (!m.run(z1, true)) state.SkipWithError("translation failed");
    state.SetLabel(z1 ? "make clean, -z1" : "make clean");
    // Leave the module as an incremental run finds it.
    m.run(true, true);
}
BENCHMARK(BM_FullTranslation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IncrementalOneClass(benchmark::State &state) {
    Module &m = module();
    if (!m.good) {
        state.SkipWithError("the generated module does not translate");
        return;
    }
    int retranslated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.change();
        m.mark_outputs();
        state.ResumeTiming();
        if (!m.run(true, false)) state.SkipWithError("translation failed");
        state.PauseTiming();
        retranslated = m.written();
        state.ResumeTiming();
    }
    state.counters["c_files_written"] = retranslated;
    state.SetLabel("-z1, one class of one include file changed");
}
BENCHMARK(BM_IncrementalOneClass)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
