// The precompile driver: one translation run (begin, files, end).
#include "pre.h"

#include <cstring>

#include "bas.h"
#include "dbg.h"

Def_set obj_set;
static bool obj_set_ready = false;

int16_t obj_beg_precompile_(const char *special) {
    if (obj_set_ready && !obj_end_precompile_()) {
        DBG_CALLERR("obj_beg_precompile_");
        return 0;
    }
    Def_tabs tabs;
    if (!def_new_("tst", &tabs)) {
        DBG_CALLERR("obj_beg_precompile_");
        return 0;
    }
    if (!obj_grammar_(tabs, special)) {
        tab_free_(tabs.defs);
        tab_free_(tabs.strs);
        DBG_CALLERR("obj_beg_precompile_");
        return 0;
    }
    uint32_t sizes = 0;
    def_make_sizes_(500, 50, &sizes);
    memset(&obj_set, 0, sizeof obj_set);
    def_set_sizes_(sizes, &obj_set);
    if (!def_newcode_(tabs, sizes, &obj_set)) {
        DBG_CALLERR("obj_beg_precompile_");
        return 0;
    }
    obj_set_ready = true;
    if (!obj_methlist_init_()) {
        obj_end_precompile_();
        DBG_CALLERR("obj_beg_precompile_");
        return 0;
    }
    return 1;
}

int16_t obj_end_precompile_(void) {
    int16_t r = 1;
    if (obj_set_ready) {
        obj_set_ready = false;
        if (!def_free_(&obj_set)) {
            DBG_CALLERR("obj_end_precompile_");
            r = 0;
        }
    }
    obj_methlist_free_();
    return r;
}

namespace {

// A work buffer of the run's buffer size, a global memory block.
struct Workbuf {
    Memhdl mem = 0;
    Obj_text t{};
    bool alloc(uint32_t size) {
        mem = bas__alloc(size);
        char *p = mem ? (char *)bas__lock(mem) : nullptr;
        if (!p) {
            if (mem) bas__free(mem);
            mem = 0;
            return false;
        }
        obj_text_init_(&t, p, size);
        return true;
    }
    ~Workbuf() {
        if (mem) {
            bas__unlock(mem);
            bas__free(mem);
        }
    }
};

void base_name(const char *fname, char *out) {
    const char *b = fname ? fname : "";
    for (const char *p = b; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':') b = p + 1;
    int n = 0;
    while (b[n] && b[n] != '.' && n < 39) {
        out[n] = b[n];
        n++;
    }
    out[n] = 0;
}

// The report of a work text that outgrew its buffer.
void report_full(const char *text, const Obj_text &t) {
    const char *at = t.fullpos ? t.fullpos : text;
    obj_error_(OBJ_ERR_TOOLONG, obj_line_of_(text, at), at);
}

// The place where parentheses first nest deeper than any source needs,
// else null.
const char *deep_nesting(const char *text) {
    int32_t depth = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '(' && ++depth > 500) return p;
        if (*p == ')' && depth > 0) depth--;
    }
    return nullptr;
}

// Outcome of one pass step.
enum Step { STEP_OK, STEP_STOP, STEP_FAIL };

// Parses text with the top rule; reports a syntax error and, unless
// partial is allowed, text the rule left over.  On STEP_OK *st holds the
// stack (to be freed by the caller) and *len the consumed length.
Step parse(const char *top, const char *text, Def_stack *st, int16_t leftover_code) {
    memset(st, 0, sizeof *st);
    if (!def_new_stack_(&obj_set, top, text, st)) {
        // The matcher recurses into nested parentheses and refuses texts
        // that nest too deeply: that is the file's error, not the run's.
        const char *deep = deep_nesting(text);
        if (deep) {
            obj_error_(OBJ_ERR_NESTING, obj_line_of_(text, deep), deep);
            return STEP_STOP;
        }
        DBG_CALLERR("obj_precompile_");
        return STEP_FAIL;
    }
    if (def_stack_errpos_(st)) {
        const char *pos = def_stack_errpos_(st);
        obj_error_(def_stack_errcode_(st), obj_line_of_(text, pos), pos);
        def_free_stack_(st);
        return STEP_STOP;
    }
    size_t len = strlen(text);
    if ((size_t)def_stack_len_(st) < len) {
        const char *pos = text + def_stack_len_(st);
        obj_error_(leftover_code, obj_line_of_(text, pos), pos);
        def_free_stack_(st);
        return STEP_STOP;
    }
    return STEP_OK;
}

// A parse of a work text with its session: both are freed together when
// the step that made them ends, on every path.
struct Parse {
    Def_stack st{};
    Def_session ses{};
    bool parsed = false, session = false;

    Parse() = default;
    Parse(const Parse &) = delete;
    Parse &operator=(const Parse &) = delete;
    ~Parse() {
        if (session) def_free_session_(&ses);
        if (parsed) def_free_stack_(&st);
    }
    // Parses text with the top rule (see parse); on STEP_OK the session
    // over it is opened too, or the result is STEP_FAIL.
    Step open(const char *top, const char *text, int16_t leftover_code) {
        Step r = parse(top, text, &st, leftover_code);
        if (r != STEP_OK) return r;
        parsed = true;
        if (!def_new_session_(obj_set, st, text, &ses)) {
            DBG_CALLERR("obj_precompile_");
            return STEP_FAIL;
        }
        session = true;
        return STEP_OK;
    }
};

// One file's run through the passes: its work texts (two work buffers
// that take turns as source and destination), the output, declarations
// and expansion texts, and whether the run stopped.
struct File_run {
    const Obj_precomp *a;
    int16_t *ok;
    Workbuf A, B;
    Obj_text out{}, decl{}, exp{};
    uint32_t expstart = 0;  // where this file's expansion text begins
    const char *cur = nullptr;
    Obj_text *dst = nullptr, *other = nullptr;
    int16_t result = 1;  // 0: an internal failure ends the run
    bool stop = false;   // the passes that remain do not run

    File_run(const Obj_precomp *args, int16_t *okflag) : a(args), ok(okflag) {}

    bool runs(int16_t p) const { return !stop && (a->pass == -1 || a->pass == p); }
    // The destination becomes the next pass's source.
    void swap() {
        cur = dst->buf;
        Obj_text *t = dst;
        dst = other;
        other = t;
    }
    void fail_full(const char *text, const Obj_text &t) {
        report_full(text, t);
        *ok = 0;
    }
};

// The file state the passes read, and the output, declarations and
// expansion texts.  0 when the work buffers cannot be had.
int16_t begin_file(File_run &f) {
    const Obj_precomp *a = f.a;
    if (!f.A.alloc(a->bufsize) || !f.B.alloc(a->bufsize)) {
        DBG_SETERR("obj_precompile_", "alloc of the work buffers failed!");
        return 0;
    }
    obj_file = Obj_filestate{};
    strcpy(obj_file.symbol, "objp");
    base_name(a->fname, obj_file.basename);
    obj_file.module = a->module;
    obj_file.include = a->include;
    obj_file.gen = a->gen;
    obj_file.nlimit = a->nlimit;
    obj_file.bufsize = a->bufsize;
    obj_file.classes = a->classes;
    obj_file.externals = a->externals;
    obj_file.clref = a->clref;
    obj_file.report = a->report;
    obj_file.reportsize = a->report ? a->reportsize : 0;
    if (a->report && a->reportsize) a->report[0] = 0;
    obj_methlist_clear_();

    obj_text_init_(&f.out, a->output, a->outsize);
    // The declarations and expansion texts keep what earlier files wrote.
    if (a->decl && a->declsize) {
        f.decl.buf = a->decl;
        f.decl.size = a->declsize;
        f.decl.len = (uint32_t)strnlen(a->decl, a->declsize - 1);
        a->decl[f.decl.len] = 0;
    }
    if (a->expansion && a->expsize) {
        f.exp.buf = a->expansion;
        f.exp.size = a->expsize;
        f.exp.len = (uint32_t)strnlen(a->expansion, a->expsize - 1);
        a->expansion[f.exp.len] = 0;
    }
    f.expstart = f.exp.len;
    f.cur = a->source;
    f.dst = &f.A.t;
    f.other = &f.B.t;
    return 1;
}

// The source must fit the buffer size like every other work text.  Then
// the preparation: comments and markers, $use.., "..", "@", ZEB, "$$",
// $include.
void prepare(File_run &f) {
    const Obj_precomp *a = f.a;
    if (strlen(a->source) >= a->bufsize) {
        Obj_text t{};
        t.fullpos = a->source + a->bufsize - 1;
        f.fail_full(a->source, t);
        f.stop = true;
    }
    if (!f.runs(0)) return;
    Obj_text &A = f.A.t, &B = f.B.t;
    obj_mark_lines_(a->source, &B);
    if (B.full) {
        f.fail_full(a->source, B);
        f.stop = true;
    }
    if (!f.stop) {
        obj_insert_breaks_(B.buf, &A);
        if (obj_file.error) {
            *f.ok = 0;
            f.stop = true;
        } else if (A.full) {
            f.fail_full(B.buf, A);
            f.stop = true;
        }
    }
    if (!f.stop) {
        obj_meth_names_(A.buf, &B);
        if (B.full) {
            f.fail_full(A.buf, B);
            f.stop = true;
        }
    }
    f.cur = B.buf;
    f.dst = &A;
    f.other = &B;
}

// A rewriting pass over a session: rewrites the session's text into dst,
// *changed when it rewrote something.
using Rewrite = int16_t (*)(File_run &f, Def_session *ses, int16_t *changed);

int16_t rewrite_p0(File_run &f, Def_session *ses, int16_t *changed) {
    return obj_sess_p0_(f.a->bufsize, ses, f.dst, f.ok, changed);
}

int16_t rewrite_p1(File_run &f, Def_session *ses, int16_t *changed) {
    return obj_sess_p1_(f.a->bufsize, ses, f.dst, changed, f.ok);
}

// A rewriting pass runs in rounds while it rewrites something: a call form
// nested in the arguments of another is rewritten by a later round.  Every
// round that rewrites removes one special string at least, so the text's
// length bounds the rounds.  With stop_on_error an error ends the rounds
// and the run.  Returns 0 for an internal failure.
int16_t rounds(File_run &f, const char *rule, Rewrite rewrite, bool stop_on_error) {
    for (size_t round = 0, limit = strlen(f.cur) + 1; round < limit; round++) {
        if (!*f.cur) break;
        Parse p;
        Step r = p.open(rule, f.cur, OBJ_ERR_TOOLONG);
        if (r == STEP_FAIL && p.parsed) return 0;  // the session could not be opened
        if (r != STEP_OK) {
            f.result = r == STEP_FAIL ? 0 : 1;
            *f.ok = 0;
            f.stop = true;
            break;
        }
        int16_t changed = 0;
        if (!rewrite(f, &p.ses, &changed)) {
            DBG_CALLERR("obj_precompile_");
            return 0;
        }
        if (f.dst->full) {
            f.fail_full(f.cur, *f.dst);
            f.stop = true;
            break;
        }
        f.swap();
        if (stop_on_error && !*f.ok) {
            f.stop = true;
            break;
        }
        if (!changed) break;
    }
    return 1;
}

// The text after pass p is the output when the run stops there (-p<p>, or
// a run of all passes up to p).
void output_after(File_run &f, int16_t p, int16_t upto) {
    if (!f.stop && (f.a->pass == p || (f.a->pass == -1 && f.a->upto == upto))) {
        if (!obj_text_cats_(&f.out, f.cur)) f.fail_full(f.cur, f.out);
        f.stop = true;
    }
}

// Pass 2, once: its text becomes the output.  Returns 0 for an internal
// failure.
int16_t pass2(File_run &f) {
    if (!f.runs(2) || !*f.cur) return 1;
    Parse p;
    Step r = p.open("Pass2", f.cur, OBJ_ERR_UNMATCHED);
    if (r == STEP_FAIL) return 0;
    if (r == STEP_STOP) {
        *f.ok = 0;
        return 1;
    }
    obj_text_clear_(f.dst);
    if (!obj_sess_pass2_(f.a->bufsize, &p.ses, f.a->include, f.dst, &f.decl, &f.exp, f.ok)) {
        DBG_CALLERR("obj_precompile_");
        return 0;
    }
    if (f.dst->full)
        f.fail_full(f.cur, *f.dst);
    else if (f.decl.full)
        f.fail_full(f.cur, f.decl);
    else if (f.exp.full)
        f.fail_full(f.cur, f.exp);
    else if (!obj_text_cats_(&f.out, f.dst->buf))
        f.fail_full(f.cur, f.out);
    return 1;
}

// The end: line comments, markers removed, the incremental block.
void end_file(File_run &f, char **incr) {
    const Obj_precomp *a = f.a;
    if (a->decl) obj_strip_marks_(a->decl);
    if (!a->include && !a->gen.k)
        obj_marks_to_comments_(a->output);
    else
        obj_strip_marks_(a->output);
    if (a->expansion) obj_strip_marks_(a->expansion + f.expstart);
    f.out.len = (uint32_t)strlen(a->output);
    if (!a->gen.z1 || a->include) return;
    if (incr) *incr = a->output + f.out.len;
    obj_text_cats_(&f.out, "\n##BEG_INCR_COMP\n");
    obj_text_cats_(&f.out, obj_methlist_());
    obj_text_cats_(&f.out, "##END_INCR_COMP\n");
    if (f.out.full) {
        if (incr) *incr = nullptr;
        obj_error_(OBJ_ERR_TOOLONG, 0, "##BEG_INCR_COMP");
        *f.ok = 0;
    }
}

}  // namespace

int16_t obj_precompile_(const Obj_precomp *a, char **incr, int16_t *ok) {
    *ok = 1;
    if (incr) *incr = nullptr;
    if (!obj_set_ready) {
        DBG_SETERR("obj_precompile_", "precompiler not started!");
        return 0;
    }
    if (!a->source || !a->output || a->outsize == 0 || a->bufsize < 2) {
        DBG_SETERR("obj_precompile_", "bad arguments!");
        return 0;
    }
    File_run f(a, ok);
    if (!begin_file(f)) return 0;
    prepare(f);
    // Pass 0: object operations; an error ends the rounds.
    if (f.runs(0)) {
        if (!rounds(f, "Pass0", rewrite_p0, true)) return 0;
        output_after(f, 0, OBJ_UPTO_P0);
    }
    // Pass 1: type switches.
    if (f.runs(1)) {
        if (!rounds(f, "Pass1", rewrite_p1, false)) return 0;
        output_after(f, 1, OBJ_UPTO_P1);
    }
    if (f.result == 0) return 0;
    if (!pass2(f)) return 0;
    if (obj_file.error) *ok = 0;
    end_file(f, incr);
    return 1;
}

Obj_run_result obj_precompile_text_(const std::string &source, const Obj_run_options &o) {
    Obj_run_result res;
    if (!obj_beg_precompile_(o.special)) {
        DBG_CALLERR("obj_precompile_text_");
        return res;
    }
    std::string output(o.bufsize + 1, '\0'), decl(o.bufsize + 1, '\0'), exp(o.bufsize + 1, '\0'),
        report(5000, '\0');
    Obj_precomp a{};
    a.fname = o.fname;
    a.source = source.c_str();
    a.special = o.special;
    a.module = o.module;
    a.include = o.include;
    a.bufsize = o.bufsize;
    a.pass = o.pass;
    a.upto = o.upto;
    a.classes = 0;
    a.output = output.data();
    a.outsize = o.bufsize;
    a.decl = decl.data();
    a.declsize = o.bufsize;
    a.expansion = exp.data();
    a.expsize = o.bufsize;
    a.report = report.data();
    a.reportsize = (uint32_t)report.size();
    a.gen = o.gen;
    a.nlimit = o.nlimit;
    char *incr = nullptr;
    res.result = obj_precompile_(&a, &incr, &res.ok);
    res.output = output.c_str();
    res.report = report.c_str();
    res.decl = decl.c_str();
    res.expansion = exp.c_str();
    if (!obj_end_precompile_()) res.result = 0;
    return res;
}
