// Pass 0: Kalmic's object and list operations '$word(arguments)' become
// the OBJ_ macros of the object runtime's headers.
#include <cstring>
#include <string>

#include "dbg.h"
#include "pre.h"

namespace {

// One row of the table below. word is compared without its "$", and macro is the name written in
// its place. An empty macro writes no name at all, so "$reset(x)" comes out as "(x)".
struct Macro {
    const char *word;
    const char *macro;
};

// "new" has no row here, because its macro name carries an argument count that call_form has to
// work out first.
const Macro MACROS[] = {
    {"valid", "OBJ_ISVALID"},
    {"elem", "OBJ_ELEM"},
    {"cloneobjs", "OBJ_CLONEOBJS"},
    {"serr", "OBJ__SERR"},
    {"free", "OBJ_FREE"},
    {"free_f", "OBJ_FREE_F"},
    {"clone", "OBJ_CLONE"},
    {"dat", "OBJ_DAT"},
    {"type", "OBJ_TYPE"},
    {"ptype", "OBJ_PTYPE"},
    {"typeval", "OBJ_ENUM_"},
    {"meth", "OBJ_METH"},
    {"ptr", "OBJ_PTR"},
    {"elems", "OBJ_NUM"},
    {"begfor", "OBJ_BEGFOR"},
    {"endfor", "OBJ_ENDFOR"},
    {"del", "OBJ_DEL"},
    {"app", "OBJ_APP"},
    {"app_f", "OBJ_APP_F"},
    {"newlist", "OBJ_NEWLIST"},
    {"clonelist", "OBJ_CLONELIST"},
    {"freelist", "OBJ_FREELIST"},
    {"freeobjs", "OBJ_FREEOBJS"},
    {"freeobjs_f", "OBJ_FREEOBJS_F"},
    {"clrlist", "OBJ_CLRLIST"},
    {"catlist", "OBJ_CATLIST"},
    {"find", "OBJ_FIND"},
    {"hdl", "OBJ_HDL"},
    {"reset", ""},
};

const char *macro_of(const std::string &w) {
    // A word without a row gives the same empty string as "reset". call_form then writes the
    // parenthesis and the arguments without a macro name and reports no error.
    for (const Macro &m : MACROS)
        if (w == m.word) return m.macro;
    return "";
}

std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && obj_is_sep_(s[b])) b++;
    while (e > b && obj_is_sep_(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// The first argument: up to the first "," or, without one, the first ")".
size_t first_arg_end(const std::string &args, size_t from, bool comma) {
    size_t e = args.find(comma ? ',' : ')', from);
    if (e == std::string::npos && comma) e = args.find(')', from);
    // With neither character found, the whole rest counts as the argument, so callers can hand the
    // result to substr or erase without a check.
    return e == std::string::npos ? args.size() : e;
}

// One Pass0elem, the session inside it.
int16_t call_form(Def_session *s, Obj_text *dst) {
    int32_t len = 0;
    const char *p = def_child_pos_(s, R_Pass0token, &len);
    // A word cut at 50 characters cannot match by accident, since every word in the table is
    // shorter.
    std::string word = p ? std::string(p, (size_t)(len > 50 ? 50 : len)) : std::string();
    p = def_child_pos_(s, R_ExprArguments, &len);
    if (!p) {
        DBG_SETERR("obj_sess_p0_", "call form without arguments!");
        return 0;
    }
    std::string args(p, (size_t)len);
    obj_text_at_(dst, p);

    if (word == "new") {
        int16_t n = 0;
        // Only the arguments after the class are counted: "$new(Circle)" gives OBJ_NEW0 and
        // "$new(Circle, a, b)" gives OBJ_NEW2. Each def_down_ that succeeds needs its own def_up_,
        // or the caller's def_out_ would start from the wrong level.
        if (def_down_(s, R_ExprArguments)) {
            if (def_down_(s, R_ExprArg2s)) {
                n = def_count_(s, R_ExprArg2);
                if (!def_up_(s, 1)) {
                    DBG_CALLERR("obj_sess_p0_");
                    return 0;
                }
            }
            if (!def_up_(s, 1)) {
                DBG_CALLERR("obj_sess_p0_");
                return 0;
            }
        }
        obj_text_cats_(dst, "OBJ_NEW");
        obj_text_num_(dst, n);
        // Only the opening parenthesis is written here; the closing one has to come with the
        // argument text.
        obj_text_catch_(dst, '(');
        if (obj_file.gen.g2 || obj_file.gen.z1) {
            // With g2, the arguments "Circle, 5)" are cut to ", 5)" and the output becomes
            // "OBJ_NEW1(_O_Circle, _N_Circle, 5)". With z1 alone the text stays as it was and the
            // class name is only recorded.
            size_t e = first_arg_end(args, 0, n > 0);
            std::string c = args.substr(0, e);
            if (obj_file.gen.g2) args.erase(0, e);
            c = trim(c);
            if (obj_file.gen.z1) {
                obj_methlist_add_("N:", c.c_str(), (uint32_t)c.size());
                obj_methlist_add_("U:", c.c_str(), (uint32_t)c.size());
            }
            if (obj_file.gen.g2) args.insert(0, "_O_" + c + ", _N_" + c);
        }
        obj_text_cat_(dst, args.data(), (uint32_t)args.size());
        return 1;
    }

    obj_text_cats_(dst, macro_of(word));
    obj_text_catch_(dst, '(');
    size_t a = 0;
    while (a < args.size() && obj_is_sep_(args[a])) a++;
    // This has to run before the g2 step below, so that the recorded name does not carry the "_O_"
    // prefix.
    if (obj_file.gen.z1 && (word == "ptype" || word == "ptr")) {
        std::string head = args.substr(a, 70);
        std::string c = head.substr(0, first_arg_end(head, 0, true));
        c = obj_squeeze_(c);
        obj_methlist_add_("U:", c.c_str(), (uint32_t)c.size());
    }
    if (obj_file.gen.g2) {
        // The prefix goes in at a, behind any leading separators, so that it joins the class name:
        // "$ptype( Circle, o)" gives "OBJ_PTYPE( _O_Circle, o)".
        if (word == "ptype" || word == "meth" || word == "ptr")
            args.insert(a, "_O_");
        else if (word == "typeval")
            args.insert(a, "OB_");
    }
    obj_text_cat_(dst, args.data(), (uint32_t)args.size());
    return 1;
}

}  // namespace

// There is nothing to set up or release: the table is constant and the pass keeps no state of its
// own between files.
extern "C" int16_t obj_p0_init_(void) { return 1; }

extern "C" int16_t obj_p0_uninit_(void) { return 1; }

// Copies the blocks in source order and rewrites those that hold a call form. *changed becomes 1
// as soon as one was rewritten. A return of 0 means the walk or a call form failed, and dst may
// then hold part of the text.
int16_t obj_sess_p0_(uint32_t bufsize, Def_session *s, Obj_text *dst, int16_t *ok, int16_t *changed) {
    (void)bufsize;  // dst carries the bound
    (void)ok;
    obj_text_clear_(dst);
    *changed = 0;
    for (int16_t more = def_first_(s, R_Pass0Block); more; more = def_next_(s, R_Pass0Block)) {
        def_in_(s);
        if (!def_first_(s, DEF_ANY)) {
            DBG_SETERR("obj_sess_p0_", "empty block!");
            def_out_(s);
            return 0;
        }
        int16_t rule = s->cur->cursor->rule->no;
        int32_t len = 0;
        const char *p = def_pos_(s, &len);
        if (rule == R_Pass0elem) {
            def_in_(s);
            // The result is kept until def_out_ has run, so the session leaves the element even
            // when call_form failed.
            int16_t r = call_form(s, dst);
            if (!def_out_(s) || !r) {
                DBG_CALLERR("obj_sess_p0_");
                return 0;
            }
            *changed = 1;
        } else {
            obj_text_at_(dst, p);
            obj_text_cat_(dst, p, (uint32_t)len);
        }
        if (!def_out_(s)) {
            DBG_CALLERR("obj_sess_p0_");
            return 0;
        }
    }
    return 1;
}
