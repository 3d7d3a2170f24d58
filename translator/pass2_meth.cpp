// Pass 2, second half: generic operations ($meth) with their support
// functions and class bodies, and the shortening of long identifiers.
#include <cstring>

#include "dbg.h"
#include "module.h"
#include "pass2.h"
#include "pass2_internal.h"

using p2::put;
using p2::text;

// ------------------------------------------------ identifier shortening

namespace {

enum { IDENT_TEXT_SIZE = 65000, IDENT_TEXT_LIMIT = 64900 };

char ident_own[IDENT_TEXT_SIZE] = "00000001.";
char *ident_buf = ident_own;
uint32_t ident_size = IDENT_TEXT_SIZE;
uint32_t ident_counter = 1;

int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int16_t optn_ident_attach_(char *buf, uint32_t size) {
    if (!buf || size < 16) {
        DBG_SETERR("optn_ident_attach_", "identifier buffer too small!");
        return 0;
    }
    buf[size - 1] = 0;
    if (!buf[0]) strcpy(buf, "00000001.");
    const char *dot = strchr(buf, '.');
    uint32_t v = 0;
    bool good = dot && dot > buf && dot - buf <= 8;
    for (const char *p = buf; good && p < dot; p++) {
        int h = hexval(*p);
        if (h < 0)
            good = false;
        else
            v = v * 16 + (uint32_t)h;
    }
    if (!good) {
        DBG_SETERR("optn_ident_attach_", "identifier file is malformed (km_ident.01)!");
        return 0;
    }
    ident_buf = buf;
    ident_size = size;
    ident_counter = v;
    return 1;
}

int16_t optn_ident_detach_(void) {
    // The counter is written back over the first eight characters.
    char num[9];
    std::string h = p2::hex(ident_counter);
    while (h.size() < 8) h.insert(h.begin(), '0');
    memcpy(num, h.c_str(), 8);
    num[8] = 0;
    const char *dot = strchr(ident_buf, '.');
    size_t digits = dot ? (size_t)(dot - ident_buf) : 0;
    std::string rest = dot ? std::string(dot) : std::string(".");
    std::string all = std::string(num) + rest;
    if (all.size() >= ident_size) {
        DBG_SETERR("optn_ident_detach_", "identifier text too long!");
        return 0;
    }
    (void)digits;
    memcpy(ident_buf, all.c_str(), all.size() + 1);
    ident_buf = ident_own;
    ident_size = IDENT_TEXT_SIZE;
    strcpy(ident_own, "00000001.");
    ident_counter = 1;
    return 1;
}

const char *optn_ident_text_(void) { return ident_buf; }

uint32_t optn_ident_counter_(void) { return ident_counter; }

void optn_ident_reset_(void) {
    ident_buf = ident_own;
    ident_size = IDENT_TEXT_SIZE;
    strcpy(ident_own, "00000001.");
    ident_counter = 1;
}

int16_t optn_make_ident(char *name, int16_t extra) {
    size_t n = 0;
    while ((unsigned char)name[n] > 32) n++;
    name[n] = 0;
    if ((int32_t)n + extra <= obj_file.nlimit) return 0;
    size_t have = strlen(ident_buf);
    if (have >= IDENT_TEXT_LIMIT) {
        DBG_SETERR("optn_make_ident",
                   "Multiple ident-buffers not provided yet! Use shorter methodnames and rebuild all files!");
        return 0;
    }
    // A "+" method ("m" + module + name) shares the key of its operation.
    const char *key = name;
    if (key[0] == 'm' && key[1] >= '0' && key[1] <= '9') {
        key++;
        while (*key >= '0' && *key <= '9') key++;
    }
    std::string find = std::string(":") + key + ";";
    const char *at = strstr(ident_buf, find.c_str());
    std::string num;
    if (at && at - ident_buf >= 4) {
        num.assign(at - 4, 4);
    } else {
        num = p2::hex(ident_counter);
        while (num.size() < 4) num.insert(num.begin(), '0');
        std::string line = num + ":" + key + ";\n";
        if (have + line.size() >= ident_size) {
            DBG_SETERR("optn_make_ident",
                       "Multiple ident-buffers not provided yet! Use shorter methodnames and rebuild all files!");
            return 0;
        }
        memcpy(ident_buf + have, line.c_str(), line.size() + 1);
        ident_counter++;
    }
    std::string id = "_OX_" + num;
    memcpy(name, id.c_str(), id.size() + 1);  // the caller's buffer holds 9 bytes at least
    return 1;
}

// --------------------------------------------------------- $meth

namespace {

// Everything one $meth construct keeps while it is written.
struct Meth {
    const p2::Tree &tree;
    const char *whole;                // the text of the parse (for line numbers)
    const Def_entry *node = nullptr;  // the ObjMeth node
    bool pl = false;
    std::string symtext;                     // the operation's name as written
    std::string header;                      // the head of the method's function
    std::string ownnames;                    // the names of the method's own arguments
    std::vector<const Def_entry *> elems;    // the MethElem nodes
    std::vector<const Def_entry *> classes;  // the Obj_Class nodes
    std::string name, ident, args, prefix, callargs;
    std::string supported;  // "OB_C, " per supported class
    int16_t count = 0;
    std::string comments;  // the "/* supported: ... */" texts of this method
    std::string check = "-";
    const char *lastsupp = nullptr;
    std::string clstext, supptext, methtext;
    bool suppopen = false;  // the support function is begun, not yet ended

    Meth(const p2::Tree &t, const char *w) : tree(t), whole(w) {}

    // "_O_" in front of the ident with -g2, unless it is a short "_OX_" one.
    std::string o_ident() const { return ident.compare(0, 4, "_OX_") == 0 ? ident : "_O_" + ident; }
};

std::string arg_names(const p2::Tree &tree, const Def_entry *args) {
    std::string r;
    if (!args) return r;
    r = text(tree.child(args, R_Arg, R_Var));
    for (const Def_entry *a2 : tree.children(tree.child(args, R_Arg2s), R_Arg2))
        r += ", " + text(tree.child(a2, R_Var));
    return r;
}

// One argument of a $support statement (an ExprArg or ExprArg2 node).
int16_t cat_supp(Meth &m, const Def_entry *arg, int16_t *error) {
    *error = 0;
    const Def_entry *expr = m.tree.child(arg, R_Expr);
    if (!expr) return 1;
    const std::string c = text(expr, 100);
    int32_t index = -1, count = 0;
    if (!p2::class_lookup(obj_file.classes, c, &index, &count)) {
        DBG_CALLERR("obj_cat_supp_");
        return 0;
    }
    if (count > 0 && index < 0) {
        obj_error_(OBJ_ERR_NOCLASS, obj_line_of_(m.whole, arg->text), c.c_str());
        *error = 1;
        return 1;
    }
    m.check += c + "-";
    m.supptext += "\tOBJ_CLASS(";
    if (obj_file.gen.g2) {
        uint32_t id = (uint32_t)(obj_file.module * 256 + (index < 0 ? 0 : index));
        m.supptext += p2::squeeze(m.o_ident() + "_" + p2::hex(id)) + ", " + p2::squeeze("OB_" + c);
    } else {
        m.supptext += m.ident + ", " + c;
    }
    m.supptext += ", (" + m.callargs + "));\n";
    return 1;
}

// One MethElem in the normal form.  The method has one support function,
// which every "$call" calls: the first Support begins it, and each Support
// adds its classes, so a class list split over several statements
// dispatches like the joined one.  end_supp ends it.
int16_t sess_supp(Meth &m, const Def_entry *elem, int16_t *error) {
    *error = 1;
    const Def_entry *sup = m.tree.child(elem, R_Support);
    if (!sup) {
        *error = 0;
        return 1;
    }
    m.lastsupp = sup->text;
    std::string &t = m.supptext;
    if (!m.suppopen) {
        m.suppopen = true;
        t += "\n";
        t += m.pl ? "OBJ_BEGSUPPPL" : "OBJ_BEGSUPP";
        t += "(";
        if (obj_file.gen.g2)
            t += p2::squeeze(m.o_ident() + "_supp") + ", \"" + m.ident + "Support\"";
        else
            t += m.ident;
        t += ", (Obj";
        std::string sig = " _o_, " + m.prefix + m.args;
        p2::blank_newlines(&sig, 0);
        t += sig + ")\n";
    }
    const Def_entry *ea = m.tree.child(sup, R_ExprArguments);
    if (ea) {
        std::vector<const Def_entry *> list;
        if (const Def_entry *first = m.tree.child(ea, R_ExprArg)) list.push_back(first);
        for (const Def_entry *a2 : m.tree.children(m.tree.child(ea, R_ExprArg2s), R_ExprArg2)) list.push_back(a2);
        for (const Def_entry *a : list) {
            int16_t err = 0;
            if (!cat_supp(m, a, &err)) {
                DBG_CALLERR("obj_sess_supp_");
                return 0;
            }
            if (err) return 1;
        }
    }
    *error = 0;
    return 1;
}

void end_supp(Meth &m) {
    if (!m.suppopen) return;
    m.suppopen = false;
    m.supptext += m.pl ? "OBJ_ENDSUPPPL" : "OBJ_ENDSUPP";
    m.supptext += "(" + m.ident + ", (_o_, " + m.callargs + "))\n\n";
}

}  // namespace

int16_t obj_arg_names_(Def_session *s, const Def_entry *args, std::string *out) {
    p2::Tree tree(s);
    *out = arg_names(tree, args);
    return 1;
}

namespace {

// The method's names: its ident (shortened with -n), the head of its
// function and its declaration.  A "+" method is shortened by its
// operation's name and keeps its module prefix, so that its function, its
// declaration and its class list keep the names the defining module's
// dispatch uses.
void meth_names(Meth &m, const Def_entry *sym, const Def_entry *args, Obj_text *decl, Obj_text *expansion) {
    const bool g2 = obj_file.gen.g2;
    const std::string mod = std::to_string(obj_file.module);
    m.header = m.pl ? "OBJ_BEGMETHPL(" : "OBJ_BEGMETH(";
    m.symtext = text(sym, 100);
    m.name = m.pl ? "m" + mod + m.symtext : m.symtext;
    m.args = text(args, 500);
    p2::blank_tail_newlines(&m.args);
    if (m.pl && expansion) put(expansion, "$meth " + m.symtext + " (" + m.args + "\n$\n\n");
    m.name = p2::squeeze(m.name);

    std::string base = m.pl ? p2::squeeze(m.symtext) : m.name;
    // Room for the short form ("_OX_" and four digits) as well.
    std::vector<char> buf(base.begin(), base.end());
    buf.resize(base.size() < 16 ? 17 : base.size() + 1, 0);
    int16_t shortened = optn_make_ident(buf.data(), 0);
    m.ident = buf.data();
    if (m.pl) m.ident = shortened ? "m" + mod + m.ident : m.name;
    if (obj_file.gen.z1) obj_methlist_add_("I:", m.ident.c_str(), (uint32_t)m.ident.size());

    const std::string signature = ",(" + m.args + ")";
    m.header += (g2 ? m.o_ident() + ", \"" + m.name + "\"" : m.ident) + signature;
    std::string sig = signature;
    p2::replace_all(&sig, '\n', ' ');
    put(decl, "OBJ_DECLMETH(" + (g2 ? m.o_ident() : m.ident) + sig + "\n");
}

// $par: its parameter text ends the function's head and begins the lists
// of the support function and the class bodies; the call arguments are
// the $par names, then the method's own.
void meth_params(Meth &m, const Def_entry *args) {
    const Def_entry *par = m.tree.child(m.node, R_Par);
    const Def_entry *parargs = m.tree.child(par, R_Args);
    std::string partext = text(parargs, 1000);
    for (char &c : partext)
        if (c == ')' || c == ',') c = ';';
    p2::blank_tail_newlines(&m.header);
    m.header += "\n" + partext + "\n\n";
    m.prefix = partext;
    p2::replace_all(&m.prefix, ';', ',');

    m.ownnames = arg_names(m.tree, args);
    if (parargs) {
        std::string pn = arg_names(m.tree, parargs);
        m.callargs = pn;
        if (!pn.empty()) m.callargs += ", ";
    }
    m.callargs += m.ownnames;
    if (!m.callargs.empty() && m.callargs.back() == ',') m.callargs.pop_back();
}

// The supported classes: a "supported" comment per $support statement in
// the declarations, and the class list of the dispatch.
void meth_supported(Meth &m, Obj_text *decl) {
    for (const Def_entry *el : m.elems) {
        const Def_entry *sup = m.tree.child(el, R_Support);
        if (!sup) continue;
        const Def_entry *ea = m.tree.child(sup, R_ExprArguments);
        std::string cm = "/* supported: " + text(ea);
        cm.pop_back();  // the closing parenthesis (or, without classes, the blank)
        cm += " */\n\n";
        m.comments += cm;
        put(decl, cm);
        if (ea) {
            std::vector<const Def_entry *> list;
            if (const Def_entry *first = m.tree.child(ea, R_ExprArg)) list.push_back(first);
            for (const Def_entry *a2 : m.tree.children(m.tree.child(ea, R_ExprArg2s), R_ExprArg2))
                list.push_back(a2);
            for (const Def_entry *a : list) {
                m.supported += "OB_" + text(m.tree.child(a, R_Expr)) + ", ";
                m.count++;
            }
        }
    }
}

// The body in the inline form: one $call, one class clause, and that class
// named in a support comment of this method; the class clause stands in
// for the call.  False when the method takes the normal form (nothing of
// the body written then).
bool meth_inline(Meth &m) {
    const size_t bodystart = m.methtext.size();
    int calls = 0;
    for (const Def_entry *el : m.elems) {
        if (const Def_entry *st = m.tree.child(el, R_Stuff))
            m.methtext += text(st);
        else if (m.tree.child(el, R_Call)) {
            m.methtext += "%CALL%";
            calls++;
        }
    }
    if (calls == 0) return true;
    std::string c = m.classes.empty() ? std::string() : text(m.tree.child(m.classes.back(), R_Sym), 40);
    if (calls > 1 || m.classes.size() != 1 || m.comments.find(c) == std::string::npos) {
        m.methtext.resize(bodystart);
        return false;
    }
    // One statement, like the normal form's call, so that it may stand
    // wherever a call statement may (say between "if" and "else"); the ";"
    // after "$call(...)" ends it.
    std::string inl = "\ndo {\nOBJ_PTR(" + std::string(obj_file.gen.g2 ? "_O_" : "") + p2::ltrim(c) +
                      ", obj, objp);\n" + text(m.tree.child(m.classes.back(), R_Stuff)) + "  \n} while (0)\n";
    m.methtext.replace(m.methtext.find("%CALL%", bodystart), 6, inl);
    return true;
}

// The body in the normal form: every $call calls the support function,
// which the $support statements write.  A $call that no support function
// serves would call a function that is never written: that is the file's
// error (*error).
int16_t meth_calls(Meth &m, int16_t *error) {
    *error = 0;
    bool anysupp = false;
    const Def_entry *firstcall = nullptr;
    for (const Def_entry *el : m.elems) {
        anysupp = anysupp || m.tree.child(el, R_Support);
        if (!firstcall) firstcall = m.tree.child(el, R_Call);
    }
    if (!anysupp) {
        obj_p2_error_(OBJ_ERR_NOSUPPORT, obj_line_of_(m.whole, firstcall ? firstcall->text : m.node->text),
                      m.symtext.c_str());
        *error = 1;
        return 1;
    }
    m.check = "-";
    std::string supp = obj_file.gen.g2 ? p2::squeeze(m.o_ident() + "_supp") : m.ident;
    for (const Def_entry *el : m.elems) {
        if (const Def_entry *st = m.tree.child(el, R_Stuff))
            m.methtext += text(st);
        else if (const Def_entry *call = m.tree.child(el, R_Call))
            m.methtext += "OBJ_CALLSUPP(" + supp + ", (" + text(m.tree.child(call, R_Var), 100) + ", " +
                          m.callargs + "))";
        int16_t err = 0;
        if (!sess_supp(m, el, &err)) {
            DBG_CALLERR("obj_sess_p2_");
            return 0;
        }
        if (err) {
            *error = 1;
            return 1;
        }
    }
    end_supp(m);
    return 1;
}

// The class bodies of the normal form.  A supported class without a body
// is the file's error (*error).
int16_t meth_class_bodies(Meth &m, int16_t *error) {
    *error = 0;
    const bool g2 = obj_file.gen.g2;
    for (const Def_entry *cl : m.classes) {
        const std::string c = text(m.tree.child(cl, R_Sym), 100);
        std::string key = "-" + c.substr(0, 47) + "-";
        size_t at = m.check.find(key);
        if (at != std::string::npos)
            for (size_t i = at + 1; i < at + key.size() - 1; i++) m.check[i] = '-';
        m.clstext += "OBJ_BEGCLASS(";
        if (g2) {
            int32_t index = -1, count = 0;
            if (!p2::class_lookup(obj_file.classes, c, &index, &count)) {
                DBG_CALLERR("obj_sess_p2_");
                return 0;
            }
            std::string suffix = index >= 0 ? "_" + p2::hex((uint32_t)(obj_file.module * 256 + index)) : c;
            m.clstext += p2::squeeze(m.o_ident() + suffix) + ", " + c + ", \"" + c + "\"";
        } else {
            m.clstext += m.ident + ", " + c;
        }
        if (obj_file.gen.z1) {
            std::string u = p2::squeeze(c);
            obj_methlist_add_("U:", u.c_str(), (uint32_t)u.size());
        }
        std::string sig = ", (" + m.prefix + m.args;
        p2::blank_newlines(&sig, 0);
        m.clstext += sig + ")\n";
        m.clstext += "OBJ_PTR(" + std::string(g2 ? "_O_" : "") + p2::ltrim(c) + ", obj, objp);\n";
        m.clstext += text(m.tree.child(cl, R_Stuff));
        m.clstext += "OBJ_ENDCLASS\n\n";
    }
    size_t missing = m.check.find_first_not_of('-');
    if (missing != std::string::npos) {
        size_t end = m.check.find('-', missing);
        std::string c = m.check.substr(missing, end - missing);
        obj_error_(OBJ_ERR_NOTIMPL, obj_line_of_(m.whole, m.lastsupp ? m.lastsupp : m.node->text), c.c_str());
        *error = 1;
    }
    return 1;
}

}  // namespace

// The class bodies, the support function and the method's function (its
// dispatch and its body) of one $meth, in this order.
int16_t obj_sess_p2_(uint32_t bufsize, Def_session *s, Obj_text *out, Obj_text *decl, Obj_text *expansion,
                     int16_t *ok) {
    p2::Tree tree(s);
    Meth m(tree, s->text);
    m.node = s->cur->cursor;
    m.pl = tree.child(m.node, R_Plus) != nullptr;
    obj_text_at_(out, m.node->text);
    obj_text_at_(decl, m.node->text);
    if (expansion) obj_text_at_(expansion, m.node->text);

    const Def_entry *sym = tree.child(m.node, R_Sym);
    const Def_entry *args = tree.child(m.node, R_Args);
    if (!sym || !args) {
        *ok = 0;
        return 1;
    }
    meth_names(m, sym, args, decl, expansion);
    meth_params(m, args);
    m.elems = tree.children(tree.child(m.node, R_MethElems), R_MethElem);
    meth_supported(m, decl);

    if (m.pl)
        obj_write_clslist_(m.ident.c_str(), m.header, m.ownnames, m.count, m.supported, &m.methtext);
    else
        obj_write_dispatch_((const Tab_spool *)obj_file.externals, m.ident.c_str(), m.header, m.ownnames, m.count,
                            m.supported, &m.methtext);
    m.methtext += "\t{\n";

    m.classes = tree.children(tree.child(m.node, R_Obj_Classes), R_Obj_Class);
    if (obj_file.gen.z1)
        for (const Def_entry *cl : m.classes) {
            std::string c = p2::squeeze(text(tree.child(cl, R_Sym), 40));
            obj_methlist_add_("U:", c.c_str(), (uint32_t)c.size());
        }

    const bool normal = !meth_inline(m);
    int16_t error = 0;
    if (normal && !meth_calls(m, &error)) return 0;
    if (error) {
        *ok = 0;
        return 1;
    }
    m.methtext += "\n\t}\n";
    m.methtext += m.pl ? "OBJ_ENDMETHPL" : "OBJ_ENDMETH";
    m.methtext += "\n\n";
    if (normal && !meth_class_bodies(m, &error)) return 0;
    if (error) {
        *ok = 0;
        return 1;
    }

    // A construct longer than the buffer size is refused like any text
    // that outgrows it.
    if (m.clstext.size() >= bufsize || m.supptext.size() >= bufsize || m.methtext.size() >= bufsize) {
        out->full = 1;
        out->fullpos = m.node->text;
        return 1;
    }
    put(out, m.clstext);
    put(out, m.supptext);
    put(out, m.methtext);
    return 1;
}
