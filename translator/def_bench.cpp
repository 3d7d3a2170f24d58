// Parse throughput of the engine with a grammar of about 40 rules in the
// shape of the translator's method pass (methods with typed arguments,
// parameter lines, calls, supports with balanced expressions, class
// clauses) over 1 MB and 2 MB of generated source. Reports bytes/s and
// entries/s; the two sizes show that the time grows linearly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "dbg.h"
#include "def.h"
#include "tab.h"

namespace {

// Measures parsing speed on a text made of repeated sample methods. The grammar is compiled on
// first use into one static set that all text sizes share; each timed iteration then parses the
// whole text from the rule Pass2 and releases the result stack. Rules must be defined before the
// rules that name them, because compiling looks names up among earlier definitions; only def_rec_
// may point ahead. Moving a definition can therefore make compiling fail.
bool grammar(Def_tabs t) {
    // The chain stops at the first constructor that fails. Expr points ahead to _Expr, which
    // closes the loop for nested brackets. E1 needs a comma at its own bracket level, E2 takes a
    // single expression and E3 plain text, so f((a, b), g(c)) fits E1 with the elements (a, b) and
    // g(c).
    return def_char_(t, "CH", 0, 1) && def_equchar_(t, "DQ", 1, '"', 1) && def_equchar_(t, "+", 94, '+', 0) &&
           def_equchar_(t, "OP", 2, '(', 1) && def_equchar_(t, "CL", 3, ')', 1) &&
           def_equchar_(t, "SEMI", 4, ';', 1) && def_equchar_(t, "KOMMA", 5, ',', 1) &&
           def_orchar_(t, "Esep", 79, "(),", 1) && def_not_(t, "!Esep", 80, "CH", "Esep", 1) &&
           def_rep_(t, "Esym", 81, "!Esep", 1, 32000, 1) && def_rec_(t, "Expr", 82, "_Expr", 0) &&
           def_seq_(t, "Ek", 83, "Expr KOMMA", 0, 1) && def_rep_(t, "Eks", 84, "Ek", 1, 32000, 1) &&
           def_seq_(t, "Elist", 85, "Eks Expr", 0, 1) &&
           def_seq_(t, "E1", 86, "[Esym] OP Elist CL [Esym]", 0, 1) &&
           def_seq_(t, "E2", 87, "[Esym] OP Expr CL [Esym]", 0, 1) && def_seq_(t, "E3", 88, "Esym", 0, 1) &&
           def_or_(t, "_Expr", 89, "E1 E2 E3", 1) && def_str_(t, "SPECIAL", 6, "$", 1) &&
           def_range_(t, "SEPLOWER", 91, 1, 32, 1) && def_range_(t, "SEPUPPER", 90, 128, 255, 1) &&
           def_or_(t, "SEP", 7, "SEPLOWER SEPUPPER", 1) && def_rep_(t, "S", 8, "SEP", 1, 32000, 1) &&
           def_orchar_(t, "DONTUSE", 10, "@\";,/()$", 1) && def_or_(t, "NOLETTER", 11, "DONTUSE SEP", 1) &&
           def_not_(t, "Letter", 12, "CH", "NOLETTER", 1) && def_rep_(t, "Sym", 13, "Letter", 1, 32000, 0) &&
           def_equchar_(t, "CHSTAR", 95, '*', 1) && def_seq_(t, "Star", 96, "[S] CHSTAR", 0, 1) &&
           def_rep_(t, "Stars", 97, "Star", 1, 32000, 1) && def_seq_(t, "Typ", 14, "Sym [Stars]", 0, 0) &&
           def_notstr_(t, "StrCH", 15, "\"", 1) && def_rep_(t, "StrCHs", 16, "StrCH", 1, 32000, 1) &&
           def_seq_(t, "String", 17, "DQ StrCHs DQ", 0, 1) && def_or_(t, "Var", 18, "String Sym", 0) &&
           def_notchars_(t, "Stuff", 20, '$', 0) && def_seq_(t, "Arg", 23, "Typ [S] Var", 0, 0) &&
           def_seq_(t, "Arg2", 46, "KOMMA [S] Typ [S] Var [S]", 0, 0) &&
           def_rep_(t, "Arg2s", 47, "Arg2", 1, 32000, 0) &&
           def_seq_(t, "Args", 24, "Arg [S] [Arg2s] [S] CL", 0, 0) && def_str_(t, "BegMeth", 28, "$meth", 1) &&
           def_str_(t, "BegClass", 29, "$class", 1) && def_str_(t, "BegPar", 30, "$par", 1) &&
           def_str_(t, "BegSupp", 31, "$support", 1) && def_str_(t, "BegCall", 32, "$call", 1) &&
           def_str_(t, "EndMeth", 36, "$", 1) && def_seq_(t, "Par", 40, "BegPar [S] OP [S] Args [S] SEMI", 3, 0) &&
           def_seq_(t, "Call", 41, "BegCall [S] OP [S] Var [S] CL", 3, 0) &&
           def_seq_(t, "ExprArg", 42, "Expr", 0, 0) &&
           def_seq_(t, "ExprArg2", 43, "[S] KOMMA [S] Expr [S]", 0, 0) &&
           def_rep_(t, "ExprArg2s", 44, "ExprArg2", 1, 32000, 0) &&
           def_seq_(t, "ExprArguments", 45, "ExprArg [S] [ExprArg2s] CL", 0, 0) &&
           def_seq_(t, "Support", 48, "BegSupp [S] OP [S] [ExprArguments] [CL] [S] SEMI", 3, 0) &&
           def_or_(t, "MethElem", 49, "Stuff Call Support", 0) &&
           def_rep_(t, "MethElems", 50, "MethElem", 1, 32000, 0) &&
           def_seq_(t, "Obj_Class", 52, "BegClass [S] Sym [S] [Stuff]", 0, 0) &&
           def_rep_(t, "Obj_Classes", 53, "Obj_Class", 1, 32000, 0) &&
           def_seq_(t, "ObjMeth", 54,
                    "BegMeth [+] [S] Sym [S] OP Args [S] [Par] [MethElems] [Obj_Classes] EndMeth S", 4, 0) &&
           def_or_(t, "Obj", 59, "Stuff ObjMeth", 0) && def_rep_(t, "Pass2", 60, "Obj", 1, 32000, 0);
}

// Stuff runs up to the next '$', so a '$' added here must belong to a form the grammar knows. The
// blank and newline after the closing '$' are needed: ObjMeth ends in S, which wants at least one
// separator.
const char *kUnit =
    "/* plain C between the methods */\nstatic int helper(int a, int b) { return a * b + 1; }\n"
    "$meth Draw(Obj o, int x, char **names)\n"
    "  $par(int y, long z);\n"
    "  int k = x + y;\n"
    "  $call(o);\n"
    "  $support(o, helper(x, y), (k), f((a, b), g(c)));\n"
    "$class Circle\n  circle_draw(o, x);\n"
    "$class Square\n  square_draw(o, \"sq\", x);\n"
    "$ \n";

std::string source(size_t bytes) {
    std::string s;
    // Only whole units are appended, so the text ends after a complete method and exceeds the
    // requested size by less than one unit. A unit is shorter than the 512 spare bytes, so the
    // string need not grow.
    s.reserve(bytes + 512);
    while (s.size() < bytes) s += kUnit;
    return s;
}

Def_set *compiled() {
    static Def_set set;
    static bool done = false;
    // A failed build leaves done false, so the next call tries again from the start.
    if (!done) {
        dbg__init();
        tab_init_();
        tab__blocklimit(32768);
        Def_tabs t;
        uint32_t sizes;
        def_make_sizes_(500, 50, &sizes);
        if (!def_new_("bench", &t) || !grammar(t) || !def_newcode_(t, sizes, &set)) {
            fprintf(stderr, "def_bench: grammar failed, see dbgout.txt\n");
            return nullptr;
        }
        done = true;
    }
    return &set;
}

void BM_Parse(benchmark::State &state) {
    Def_set *set = compiled();
    if (!set) {
        state.SkipWithError("no grammar");
        return;
    }
    // The argument counts megabytes: 2 gives 2 << 20 = 2097152 bytes. Building the text before the
    // loop keeps it out of the timing.
    std::string text = source((size_t)state.range(0) << 20);
    int64_t entries = 0;
    for (auto _ : state) {
        Def_stack st;
        // A repetition may stop early and still count as a match, so the length is compared too;
        // otherwise a partial parse would pass for a fast one.
        if (!def_run_(set, "Pass2", text.c_str(), &st) || st.len != (int32_t)text.size()) {
            state.SkipWithError("parse failed");
            return;
        }
        entries += st.count;
        // Each run fills a new stack, so it is released in every iteration, and that cost is part
        // of the time.
        def_free_stack_(&st);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
    // The sum over all iterations is divided by the elapsed time here, and by the iteration count
    // below to give the entries of one parse.
    state.counters["entries/s"] = benchmark::Counter((double)entries, benchmark::Counter::kIsRate);
    state.counters["entries"] = benchmark::Counter((double)entries / (double)state.iterations());
}

}  // namespace

// Each size doubles the one before, so linear time shows as a steady bytes/s figure.
BENCHMARK(BM_Parse)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
