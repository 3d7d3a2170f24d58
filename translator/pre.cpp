// The precompile driver: one translation run (begin, files, end).
#include "pre.h"

#include <cstring>

#include "bas.h"
#include "dbg.h"

Def_set obj_set;
static bool obj_set_ready = false;

int16_t obj_beg_precompile_(const char *special)
{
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

int16_t obj_end_precompile_(void)
{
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
    bool alloc(uint32_t size)
    {
        mem = bas__alloc(size);
        char *p = mem ? (char *)bas__lock(mem) : nullptr;
        if (!p) {
            if (mem)
                bas__free(mem);
            mem = 0;
            return false;
        }
        obj_text_init_(&t, p, size);
        return true;
    }
    ~Workbuf()
    {
        if (mem) {
            bas__unlock(mem);
            bas__free(mem);
        }
    }
};

void base_name(const char *fname, char *out)
{
    const char *b = fname ? fname : "";
    for (const char *p = b; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':')
            b = p + 1;
    int n = 0;
    while (b[n] && b[n] != '.' && n < 39) {
        out[n] = b[n];
        n++;
    }
    out[n] = 0;
}

// The report of a work text that outgrew its buffer.
void report_full(const char *text, const Obj_text &t)
{
    const char *at = t.fullpos ? t.fullpos : text;
    obj_error_(OBJ_ERR_TOOLONG, obj_line_of_(text, at), at);
}

// The place where parentheses first nest deeper than any source needs,
// else null.
const char *deep_nesting(const char *text)
{
    int32_t depth = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '(' && ++depth > 500)
            return p;
        if (*p == ')' && depth > 0)
            depth--;
    }
    return nullptr;
}

// Outcome of one pass step.
enum Step { STEP_OK, STEP_STOP, STEP_FAIL };

// Parses text with the top rule; reports a syntax error and, unless
// partial is allowed, text the rule left over.  On STEP_OK *st holds the
// stack (to be freed by the caller) and *len the consumed length.
Step parse(const char *top, const char *text, Def_stack *st, int16_t leftover_code)
{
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

}  // namespace

int16_t obj_precompile_(const Obj_precomp *a, char **incr, int16_t *ok)
{
    *ok = 1;
    if (incr)
        *incr = nullptr;
    if (!obj_set_ready) {
        DBG_SETERR("obj_precompile_", "precompiler not started!");
        return 0;
    }
    if (!a->source || !a->output || a->outsize == 0 || a->bufsize < 2) {
        DBG_SETERR("obj_precompile_", "bad arguments!");
        return 0;
    }
    Workbuf A, B;
    if (!A.alloc(a->bufsize) || !B.alloc(a->bufsize)) {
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
    if (a->report && a->reportsize)
        a->report[0] = 0;
    obj_methlist_clear_();

    Obj_text out, decl, exp;
    obj_text_init_(&out, a->output, a->outsize);
    // The declarations and expansion texts keep what earlier files wrote.
    decl = Obj_text{};
    exp = Obj_text{};
    if (a->decl && a->declsize) {
        decl.buf = a->decl;
        decl.size = a->declsize;
        decl.len = (uint32_t)strnlen(a->decl, a->declsize - 1);
        a->decl[decl.len] = 0;
    }
    if (a->expansion && a->expsize) {
        exp.buf = a->expansion;
        exp.size = a->expsize;
        exp.len = (uint32_t)strnlen(a->expansion, a->expsize - 1);
        a->expansion[exp.len] = 0;
    }
    const uint32_t expstart = exp.len;

    // The source must fit the buffer size like every other work text.
    const char *cur = a->source;
    Obj_text *dst = &A.t;
    Obj_text *other = &B.t;
    auto swap = [&]() {
        cur = dst->buf;
        Obj_text *t = dst;
        dst = other;
        other = t;
    };
    auto fail_full = [&](const char *text, const Obj_text &t) {
        report_full(text, t);
        *ok = 0;
    };

    int16_t result = 1;
    bool stop = false;
    int16_t pass = a->pass;

    if (strlen(a->source) >= a->bufsize) {
        Obj_text t{};
        t.fullpos = a->source + a->bufsize - 1;
        fail_full(a->source, t);
        stop = true;
    }

    // Preparation: comments and markers, $use.., "..", "@", ZEB, "$$",
    // $include.
    if (!stop && (pass == -1 || pass == 0)) {
        obj_mark_lines_(a->source, &B.t);
        if (B.t.full) {
            fail_full(a->source, B.t);
            stop = true;
        }
        if (!stop) {
            obj_insert_breaks_(B.t.buf, &A.t);
            if (obj_file.error) {
                *ok = 0;
                stop = true;
            } else if (A.t.full) {
                fail_full(B.t.buf, A.t);
                stop = true;
            }
        }
        if (!stop) {
            obj_meth_names_(A.t.buf, &B.t);
            if (B.t.full) {
                fail_full(A.t.buf, B.t);
                stop = true;
            }
        }
        cur = B.t.buf;
        dst = &A.t;
        other = &B.t;
    }

    // A rewriting pass runs in rounds while it rewrites something: a call
    // form nested in the arguments of another is rewritten by a later
    // round.  Every round that rewrites removes one special string at
    // least, so the text's length bounds the rounds.  run_pass(session,
    // changed) rewrites cur into dst.  Returns 0 for an internal failure.
    auto rounds = [&](const char *rule, auto run_pass, bool stop_on_error) -> int16_t {
        for (size_t round = 0, limit = strlen(cur) + 1; round < limit; round++) {
            if (!*cur)
                break;
            Def_stack st;
            Step r = parse(rule, cur, &st, OBJ_ERR_TOOLONG);
            if (r != STEP_OK) {
                result = r == STEP_FAIL ? 0 : 1;
                *ok = 0;
                stop = true;
                break;
            }
            Def_session ses;
            if (!def_new_session_(obj_set, st, cur, &ses)) {
                def_free_stack_(&st);
                DBG_CALLERR("obj_precompile_");
                return 0;
            }
            int16_t changed = 0;
            int16_t pr = run_pass(&ses, &changed);
            def_free_session_(&ses);
            def_free_stack_(&st);
            if (!pr) {
                DBG_CALLERR("obj_precompile_");
                return 0;
            }
            if (dst->full) {
                fail_full(cur, *dst);
                stop = true;
                break;
            }
            swap();
            if (stop_on_error && !*ok) {
                stop = true;
                break;
            }
            if (!changed)
                break;
        }
        return 1;
    };
    // The text after pass p is the output when the run stops there.
    auto output_after = [&](int16_t p, int16_t upto) {
        if (!stop && (pass == p || (pass == -1 && a->upto == upto))) {
            if (!obj_text_cats_(&out, cur))
                fail_full(cur, out);
            stop = true;
        }
    };

    // Pass 0: object operations; an error ends the rounds.
    if (!stop && (pass == -1 || pass == 0)) {
        auto p0 = [&](Def_session *ses, int16_t *changed) {
            return obj_sess_p0_(a->bufsize, ses, dst, ok, changed);
        };
        if (!rounds("Pass0", p0, true))
            return 0;
        output_after(0, OBJ_UPTO_P0);
    }

    // Pass 1: type switches.
    if (!stop && (pass == -1 || pass == 1)) {
        auto p1 = [&](Def_session *ses, int16_t *changed) {
            return obj_sess_p1_(a->bufsize, ses, dst, changed, ok);
        };
        if (!rounds("Pass1", p1, false))
            return 0;
        output_after(1, OBJ_UPTO_P1);
    }
    if (result == 0)
        return 0;

    // Pass 2, once.
    if (!stop && (pass == -1 || pass == 2) && *cur) {
        Def_stack st;
        Step r = parse("Pass2", cur, &st, OBJ_ERR_UNMATCHED);
        if (r == STEP_FAIL)
            return 0;
        if (r == STEP_STOP) {
            *ok = 0;
        } else {
            Def_session ses;
            if (!def_new_session_(obj_set, st, cur, &ses)) {
                def_free_stack_(&st);
                DBG_CALLERR("obj_precompile_");
                return 0;
            }
            obj_text_clear_(dst);
            int16_t pr = obj_sess_pass2_(a->bufsize, &ses, a->include, dst, &decl, &exp, ok);
            def_free_session_(&ses);
            def_free_stack_(&st);
            if (!pr) {
                DBG_CALLERR("obj_precompile_");
                return 0;
            }
            if (dst->full)
                fail_full(cur, *dst);
            else if (decl.full)
                fail_full(cur, decl);
            else if (exp.full)
                fail_full(cur, exp);
            else if (!obj_text_cats_(&out, dst->buf))
                fail_full(cur, out);
        }
    }
    if (obj_file.error)
        *ok = 0;

    // End: line comments, markers removed, the incremental block.
    if (a->decl)
        obj_strip_marks_(a->decl);
    if (!a->include && !a->gen.k)
        obj_marks_to_comments_(a->output);
    else
        obj_strip_marks_(a->output);
    if (a->expansion)
        obj_strip_marks_(a->expansion + expstart);
    out.len = (uint32_t)strlen(a->output);
    if (a->gen.z1 && !a->include) {
        if (incr)
            *incr = a->output + out.len;
        obj_text_cats_(&out, "\n##BEG_INCR_COMP\n");
        obj_text_cats_(&out, obj_methlist_());
        obj_text_cats_(&out, "##END_INCR_COMP\n");
        if (out.full) {
            if (incr)
                *incr = nullptr;
            obj_error_(OBJ_ERR_TOOLONG, 0, "##BEG_INCR_COMP");
            *ok = 0;
        }
    }
    return 1;
}

Obj_run_result obj_precompile_text_(const std::string &source, const Obj_run_options &o)
{
    Obj_run_result res;
    if (!obj_beg_precompile_(o.special)) {
        DBG_CALLERR("obj_precompile_text_");
        return res;
    }
    std::string output(o.bufsize + 1, '\0'), decl(o.bufsize + 1, '\0'),
        exp(o.bufsize + 1, '\0'), report(5000, '\0');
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
    if (!obj_end_precompile_())
        res.result = 0;
    return res;
}
