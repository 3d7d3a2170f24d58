// Translation speed of a generated module of about 20,000 lines (160
// classes, 8 method files with constructors, generic operations in normal
// and inline form, type switches and many calls) against gcc's syntax
// check of the C that the translator generates for it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kalm.h"
#include "kalmic_cc.h"
#include "tab.h"

namespace {

// kClasses must stay a multiple of kFiles, since the division below drops a remainder. With 160
// and 8 each file takes 20 classes: file 2 holds Thing40 to Thing59.
constexpr int kClasses = 160;
constexpr int kFiles = 8;
constexpr int kPerFile = kClasses / kFiles;  // constructors of each method file
constexpr int kOps = 96;                     // generic operations of each method file

std::string cls(int i) { return "Thing" + std::to_string(i); }

void write(const std::string &name, const std::string &text) { std::ofstream(name, std::ios::binary) << text; }

// Writes the module into the current folder; the number of source lines
// in *lines.
void generate(int *lines) {
    std::ostringstream inc;
    inc << "/* generated: " << kClasses << " classes */\n$classes ";
    for (int i = 0; i < kClasses; i++) inc << (i ? ", " : "") << cls(i);
    inc << " $\n\n";
    for (int i = 0; i < kClasses; i++) {
        inc << "$dat " << cls(i);
        // Each odd class derives from the even one before it (Thing3 from Thing2), so inheritance
        // is one level deep. Because kPerFile is even, both constructors land in the same method
        // file.
        if (i % 2) inc << " : " << cls(i - 1);
        inc << ";\n    int a;\n    int b;\n    char *name;\n    short marks[4];\n$\n\n";
    }
    write("big.i", inc.str());
    std::string all = inc.str();
    for (int f = 0; f < kFiles; f++) {
        std::ostringstream m;
        // Neither big.h nor decl.h is written by generate(); decl.h is the name that
        // command_line() passes with -d.
        m << "/* generated method file " << f << " */\n#include <stdio.h>\n#include \"kalmic.h\"\n"
          << "$include \"big.h\"\n#include \"decl.h\"\n\n";
        for (int k = 0; k < kPerFile; k++) {
            int i = f * kPerFile + k;
            m << "$new " << cls(i) << "(int a, int b)\n";
            if (i % 2) m << "    @" << cls(i - 1) << " = $new(" << cls(i - 1) << ", a, b);\n";
            m << "    objp->a = a;\n    objp->b = b;\n    objp->name = \"" << cls(i) << "\";\n"
              << "$clone\n    objp->a = 0;\n$free\n    objp->name = 0;\n$\n\n";
        }
        for (int o = 0; o < kOps; o++) {
            // The modulo wraps into the classes of other files: f = 7, o = 30 gives c0 = 10 and c1
            // = 11. The parity of c0 is that of o, so an even operation names a base class and the
            // class derived from it, an odd one a derived class alone.
            int c0 = (f * kPerFile + o) % kClasses, c1 = (c0 + 1) % kClasses;
            std::string op = "Op" + std::to_string(f) + "_" + std::to_string(o);
            m << "/* operation " << op << " */\n$meth " << op << "(Obj obj, int *out, int k)\n"
              << "$par(int steps);\n    steps = k + 1;\n    *out = -1;\n";
            if (o % 2) {
                m << "    $support(" << cls(c0) << ");\n    $call(obj);\n$class " << cls(c0)
                  << " *out = objp->a * steps;\n    objp->b += k;\n    if (objp->b > 100)\n"
                  << "        objp->b = 0;\n$\n\n";
            } else {
                m << "    $support(" << cls(c0) << ", " << cls(c1) << ");\n    $call(obj);\n"
                  << "$class " << cls(c0) << " *out = objp->a + steps;\n    objp->b = k;\n"
                  << "$class " << cls(c1) << " *out = objp->b - steps;\n    objp->a = k;\n$\n\n";
            }
        }
        m << "int run" << f << "(void)\n{\n    Obj o;\n    int v = 0, sum = 0;\n";
        for (int k = 0; k < kPerFile; k++) {
            int i = f * kPerFile + k;
            m << "    o = $new(" << cls(i) << ", " << k << ", " << i << ");\n";
            // The step of 4 picks even operations only, 24 calls for each object. The object's own
            // class is named by such an operation only when k is o or o + 1: k = 5 by o = 4, k = 6
            // by none.
            for (int o = 0; o < kOps; o += 4) {
                m << "    $$Op" << f << "_" << o << "(o, &v, " << k << ");\n"
                  << "    sum += v;\n";
            }
            m << "    $switchp(o)\n    $case(" << cls(i) << ") sum += op->a;\n    $default sum--;\n"
              << "    $\n    $free(o);\n";
        }
        m << "    return sum;\n}\n";
        write("big" + std::to_string(f) + ".m", m.str());
        all += m.str();
    }
    *lines = 0;
    for (char c : all) *lines += c == '\n';
}

std::string command_line() {
    std::string line = "km -b4000000 -m1 -ddecl.h big.i";
    for (int f = 0; f < kFiles; f++) line += " big" + std::to_string(f) + ".m";
    return line;
}

// Collects the translator's messages through capture(); translate() empties it first, so it holds
// the texts of one run.
std::string printed;
void capture(const char *text) { printed += text; }

// A fresh folder holding the generated module, translated once.
struct Module {
    std::string dir;
    int lines = 0;
    bool good = false;
    Module() {
        char tmpl[] = "/tmp/kalm_bench_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        // The process stays in this folder: the command line, the compiler check and the generated
        // files use relative names.
        if (chdir(dir.c_str()) != 0) return;
        generate(&lines);
        kalm_set_host_(capture, nullptr);
        tab_init_();
        tab__blocklimit(32768);
        char *argv[] = {(char *)"kalm"};
        softmain_(1, argv);
        // This first run also leaves the .c files that BM_GccSyntaxOnly reads, so that benchmark
        // works when it is run alone.
        good = translate();
        if (!good) fprintf(stderr, "translation failed:\n%s\n", printed.c_str());
    }
    ~Module() {
        // The folder is left before it is deleted; dir is empty when mkdtemp failed, and then
        // nothing is removed.
        if (!dir.empty() && chdir("/") == 0) system(("rm -rf " + dir).c_str());
    }
    bool translate() {
        printed.clear();
        std::string line = command_line();
        // Without this flag a repeated run could find its outputs up to date and measure almost
        // nothing.
        KalmMakeClean = 1;
        KalmDepth = 0;
        // kalm_command_ writes NULs into the line it splits, so each run needs a freshly built
        // string.
        int16_t r = kalm_command_(line.data());
        KalmMakeClean = 0;
        // A return of 1 is not enough: a "[Kalmic]" message in the output counts as a failure too.
        return r == 1 && printed.find("[Kalmic]") == std::string::npos;
    }
};

Module &module() {
    // Built on first use and shared by both benchmarks, so generation and the first translation
    // happen once, outside the timed loops.
    static Module m;
    return m;
}

void BM_Translate(benchmark::State &state) {
    Module &m = module();
    if (!m.good) {
        state.SkipWithError("the generated module does not translate");
        return;
    }
    for (auto _ : state)
        if (!m.translate()) state.SkipWithError("translation failed");
    state.counters["source_lines"] = m.lines;
    // The library multiplies this value by the iterations and divides by the time: 20,000 lines in
    // 5 runs taking 0.5 s together give 200,000 lines per second.
    state.counters["lines_per_s"] = benchmark::Counter((double)m.lines,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Translate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GccSyntaxOnly(benchmark::State &state) {
    Module &m = module();
    if (!m.good) {
        state.SkipWithError("the generated module does not translate");
        return;
    }
    std::string files;
    for (int f = 0; f < kFiles; f++) files += " big" + std::to_string(f) + ".c";
    for (auto _ : state) {
        std::string msg;
        if (!kalmic::testing::compile_c(files, &msg, kalmic::testing::CcMode::SyntaxOnly)) {
            std::ofstream("gcc.txt") << msg;
            state.SkipWithError("gcc -fsyntax-only failed (see gcc.txt)");
        }
    }
}
BENCHMARK(BM_GccSyntaxOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
