// libFuzzer target: arbitrary bytes through the precompile driver.  The
// first byte picks the options; the rest is the source text (up to its
// first NUL).  A run must end with a result and, after a translation
// error, exactly one report line; never a crash, a hang or an overrun.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbg.h"
#include "pre.h"
#include "tab.h"

namespace {

bool started = false;
int grammar = -1;  // 0: "$", 1: "##"

void start(const char *special) {
    obj_end_precompile_();
    if (!obj_beg_precompile_(special)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!started) {
        dbg__disable_all();
        if (!tab_init_()) abort();
        def_set_dessize_(20);
        started = true;
    }
    if (size == 0) return 0;
    uint8_t opt = data[0];
    // Bit 7 chooses the special string; rebuilding the grammar only when
    // it changes keeps the runs fast.
    bool hash = (opt & 0x80) != 0;
    if (grammar != (int)hash) {
        start(hash ? "##" : "$");
        grammar = hash;
    }
    std::string src((const char *)data + 1, size - 1);
    src = src.c_str();

    const uint32_t bufsize = 8192;
    std::string out(bufsize, '\0'), decl(bufsize, '\0'), exp(bufsize, '\0'), report(5000, '\0');
    Obj_precomp a{};
    a.fname = "fuzz.m";
    a.source = src.c_str();
    a.bufsize = bufsize;
    static const int16_t passes[4] = {-1, 0, 1, -1};
    a.pass = passes[opt & 3];
    a.upto = (opt & 3) == 3 ? OBJ_UPTO_P1 : 0;
    a.include = (opt >> 2) & 1;
    a.gen.k = (opt >> 3) & 1;
    a.gen.g2 = (opt >> 4) & 1;
    a.gen.z1 = (opt >> 5) & 1;
    a.nlimit = 98;
    a.output = out.data();
    a.outsize = bufsize;
    a.decl = decl.data();
    a.declsize = bufsize;
    a.expansion = exp.data();
    a.expsize = bufsize;
    a.report = report.data();
    a.reportsize = (uint32_t)report.size();
    char *incr = nullptr;
    int16_t ok = 0;
    int16_t r = obj_precompile_(&a, &incr, &ok);
    if (r == 1 && !ok && strncmp(report.c_str(), "  Line ", 7) != 0) {
        fprintf(stderr, "translation error without a report line\n");
        abort();
    }
    if (strlen(out.c_str()) >= bufsize) abort();
    if (incr && (incr < out.data() || incr > out.data() + bufsize)) abort();
    return 0;
}
