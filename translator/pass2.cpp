// Pass 2, first half: the file head, the class list, class data with its
// debugger description, and the constructor, clone and free blocks.
#include "pass2.h"

#include <cctype>
#include <cstring>

#include "dbg.h"
#include "pass2_internal.h"

using p2::put;
using p2::text;

const char *obj_version_line_(void) { return "Kalm 2.7.1 "; }

// ------------------------------------------------------------ errors

const char *obj_p2_error_text_(int16_t code) {
    switch (code) {
    case OBJ_ERR_CLASSES: return "more than 254 classes in this module";
    case OBJ_ERR_CLASSNAME: return "class name is too long (at most 31 characters)";
    case OBJ_ERR_NOSUPPORT: return "$call without $support";
    default: return nullptr;
    }
}

// Reports through obj_error_ first and then edits the finished report in place. For code 1005 the
// text "Error 1005" is replaced by "more than 254 classes in this module", while the line number
// and the excerpt around it stay.
void obj_p2_error_(int16_t code, int32_t line, const char *excerpt) {
    obj_error_(code, line, excerpt);
    const char *msg = obj_p2_error_text_(code);
    // There is nothing to edit when the code has no message here, when obj_error_text_ already
    // knows it, or when no report buffer is set.
    if (!msg || obj_error_text_(code) || !obj_file.report || !obj_file.reportsize) return;
    // The report reads "  Line n: Error <code> '...'": put the message in.
    std::string report = obj_file.report;
    std::string generic = "Error " + std::to_string(code);
    size_t at = report.find(generic);
    if (at == std::string::npos) return;
    report.replace(at, generic.size(), msg);
    // The message is longer than the text it replaces, so the report is cut to leave room for the
    // NUL in the caller's buffer.
    if (report.size() >= obj_file.reportsize) report.resize(obj_file.reportsize - 1);
    memcpy(obj_file.report, report.c_str(), report.size() + 1);
}

// ------------------------------------------------------- class table

int16_t p2::class_lookup(Tab_hdl classes, const std::string &name, int32_t *index, int32_t *count) {
    *index = -1;
    *count = 0;
    // Not finding the name is no failure: the function returns 1 and leaves *index at -1. It
    // returns 0 only when the table cannot be read.
    if (!classes) return 1;  // no class table in this run: it is empty
    Tab_enr n = 0;
    if (!tab_elems_(classes, &n)) {
        DBG_CALLERR("obj_class_lookup_");
        return 0;
    }
    *count = n;
    for (Tab_enr i = 0; i < n; i++) {
        const char *e = (const char *)tab__elem(classes, i);
        if (!e) {
            DBG_CALLERR("obj_class_lookup_");
            return 0;
        }
        // A record is 32 bytes; a record without its NUL (an old symbol
        // file) is compared within its 32 bytes only.
        size_t len = strnlen(e, OBJ_CLASSNAMELEN + 1);
        // The lengths must agree first, so "Shape" does not match a record "Shapes".
        if (len == name.size() && memcmp(e, name.data(), len) == 0) {
            *index = i;
            return 1;
        }
    }
    return 1;
}

// --------------------------------------------------------- the walk

namespace {

// The class list: an enumeration of the class identifiers; every name is
// appended to the module's class table.
int16_t class_list(const p2::Tree &tree, const Def_entry *decl, const char *whole, Obj_text *out, int16_t *ok) {
    // Two kinds of failure are kept apart here. An error in the user's source is reported, clears
    // *ok and returns 1, so the walk goes on; a failing table returns 0 and ends the pass. All
    // names are checked before the first is appended, so a rejected list leaves the class table
    // unchanged.
    const std::string module = std::to_string(obj_file.module);
    std::string list = "typedef enum {\n";
    std::vector<std::string> names;
    for (const Def_entry *en : tree.children(tree.child(decl, R_Enums), R_Enum)) {
        const Def_entry *sym = tree.child(en, R_Sym);
        std::string name = text(sym, 100);
        // text is asked for up to 100 characters, well above the limit of 31, so that a name that
        // is too long still shows up as such.
        if (name.size() > OBJ_CLASSNAMELEN) {
            obj_p2_error_(OBJ_ERR_CLASSNAME, obj_line_of_(whole, sym->text), name.c_str());
            *ok = 0;
            return 1;
        }
        names.push_back(name);
    }
    Tab_enr have = 0;
    if (obj_file.classes && !tab_elems_(obj_file.classes, &have)) {
        DBG_CALLERR("obj_sess_pass2_");
        return 0;
    }
    if (have + (Tab_enr)names.size() > OBJ_MAXCLASSES) {
        // Picks the first name that no longer fits. With 250 classes in the table and 6 new names
        // the index is 4, the fifth name, which would have become class 255. If the table is
        // already past the limit, the first name is taken.
        const std::string &over = names[(size_t)(OBJ_MAXCLASSES - have < 0 ? 0 : OBJ_MAXCLASSES - have)];
        obj_p2_error_(OBJ_ERR_CLASSES, obj_line_of_(whole, decl->text), over.c_str());
        *ok = 0;
        return 1;
    }
    bool first = true;
    for (const std::string &name : names) {
        list += "OB_" + name;
        // Only the first identifier gets a value and C counts on from there. Module 2 starts at
        // 513, and its 254th class is 766, still below module 3's first value of 769.
        if (first) list += " = " + std::to_string(obj_file.module * 256 + 1) + "  /* Module " + module + " */";
        first = false;
        list += ",\n";
        if (obj_file.classes) {
            // The record is zeroed first, so the name is padded and ends in a NUL. The length
            // check above guarantees that at least one byte is left for it.
            char rec[OBJ_CLASSNAMELEN + 1];
            memset(rec, 0, sizeof rec);
            memcpy(rec, name.data(), name.size());
            if (!tab_app_(obj_file.classes, rec)) {
                DBG_CALLERR("obj_sess_pass2_");
                return 0;
            }
        }
    }
    list += "OBJ_TYPES_" + module + "\n}Classes" + module + ";\n\n";
    put(out, list);
    return 1;
}

// N' of the macro arguments: with -g2 "_O_" + N unless N begins with
// "_OX_", blanks and control characters removed.
std::string type_name(const std::string &name) {
    // Without g2 the name goes out as written. With g2, "Circle" becomes "_O_Circle", while a name
    // such as "_OX_0001" already has its prefix and gets no second one.
    if (!obj_file.gen.g2) return name;
    std::string squeezed = p2::squeeze(name);
    return squeezed.compare(0, 4, "_OX_") == 0 ? squeezed : "_O_" + squeezed;
}

// Class data: the data block, its parent list and its description.
int16_t class_data(const p2::Tree &tree, const Def_entry *dat, Obj_text *out) {
    std::string cls = text(tree.child(dat, R_Sym), 100);
    std::vector<std::string> parents;
    for (const Def_entry *en : tree.children(tree.child(dat, R_DatParents, R_Enums), R_Enum))
        parents.push_back(text(tree.child(en, R_Sym), 100));
    const Def_entry *body = tree.child(dat, R_Stuff);
    std::string fields = text(body);

    std::string block = "OBJ_BEGDAT\nOBJ_DATPARENTS(" + std::to_string(parents.size()) + ")\n";
    obj_text_at_(out, dat->text);
    put(out, block);
    put(out, fields);
    // For Circle with the parent Shape this defines _OP_Circle as "{OB_Shape, OBJ_NOCLASS}".
    // OBJ_NOCLASS ends the list and stands alone for a class without parents. With g2,
    // obj_sess_new_ passes this macro to OBJ_BEGNEW.
    block = "OBJ_ENDDAT(" + type_name(cls) + ")\n#define _OP_" + cls + "\t{";
    for (const std::string &parent : parents) block += "OB_" + parent + ", ";
    block += "OBJ_NOCLASS}";
    put(out, block);
    // With g3 no description is written. obj_sess_new_ tests the same switch before it uses the
    // _ZEB macros, so the two tests have to stay in step.
    if (obj_file.gen.g3 || out->full) return 1;
    if (!obj_app_zebinfo(cls.c_str(), fields.c_str(), out, (uint32_t)fields.size())) {
        DBG_CALLERR("obj_sess_pass2_");
        return 0;
    }
    return 1;
}

}  // namespace

// ------------------------------------------------ debugger description

void obj_reverse_n_(char *text, int32_t len) {
    for (int32_t i = 0, j = len - 1; i < j; i++, j--) {
        char c = text[i];
        text[i] = text[j];
        text[j] = c;
    }
}

// Works from the end of the declaration: it steps back over blanks and dimensions to the field
// name, and what stands before the name is the type. "short  w[3][4]" gives the type "short" and
// the field "w". An embedded object, "OBJ_DAT(Shape)", gives the type "Obj" and the field "Shape".
int16_t obj_split_field_(const std::string &decl, std::string *type, std::string *field) {
    type->clear();
    field->clear();
    size_t b = 0;
    while (b < decl.size() && !(isalpha((unsigned char)decl[b]) || decl[b] == '_')) b++;
    if (b == decl.size()) return 0;
    std::string rest = decl.substr(b);
    const bool embedded = rest.compare(0, 7, "OBJ_DAT") == 0;
    // A function pointer or a function: no field the description can name.
    if (!embedded && rest.find('(') != std::string::npos) return 0;
    // The name ends before a ":" (bit field, left out) or the end.
    bool bitfield = false;
    size_t end = rest.size();
    size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        end = colon;
        bitfield = true;
    }
    // Back over blanks and any [...] dimensions.
    size_t e = end;
    // Each turn removes one dimension, so "[4]" goes first and then "[3]". The loop ends at the
    // last character of the name or, for an embedded object, just before its ")".
    for (;;) {
        while (e > 0 && !obj_is_identchar_((unsigned char)rest[e - 1]) && rest[e - 1] != ']' &&
               !(embedded && rest[e - 1] == ')'))
            e--;
        if (e > 0 && rest[e - 1] == ']') {
            // Brackets are counted, so that a dimension such as "[size[2]]" is skipped as a whole.
            int depth = 0;
            while (e > 0) {
                char c = rest[--e];
                if (c == ']')
                    depth++;
                else if (c == '[' && --depth == 0)
                    break;
            }
            continue;
        }
        if (embedded && e > 0 && rest[e - 1] == ')') e--;
        break;
    }
    size_t s = e;
    while (s > 0 && obj_is_identchar_((unsigned char)rest[s - 1])) s--;
    if (s == e) return 0;
    *field = rest.substr(s, e - s);
    if (embedded) {
        *type = "Obj";
    } else {
        std::string typetext = rest.substr(0, s);
        // Line breaks and line markers cannot stand in a string literal.
        std::string clean;
        for (char c : typetext) {
            if ((unsigned char)c >= 128) continue;
            clean += (c == '\n' || c == '\r') ? ' ' : c;
        }
        // Each pattern is replaced until none is left. The third pass removes the last tabs, and
        // the fourth reduces runs of blanks to one.
        static const char *const FROM[] = {"\t\t", "\t ", "\t", "  "};
        for (const char *f : FROM) {
            size_t at;
            while ((at = clean.find(f)) != std::string::npos) clean.replace(at, strlen(f), " ");
        }
        // After the passes above at most one blank can be left at the end, so a single pop_back is
        // enough.
        if (!clean.empty() && (clean.back() == ' ' || clean.back() == '\t')) clean.pop_back();
        *type = clean;
    }
    // For a bit field the type and the name are filled in, but the 0 still keeps it out of the
    // description: C allows neither its offset nor its size to be taken.
    if (bitfield) return 0;
    return 1;
}

// Writes the description as macros for obj_sess_new_ to use: labels, count, offsets and sizes. The
// three lists follow the order of the accepted fields and end with one extra entry, "" or 0, so
// two fields give a count of 2 and lists of three entries.
int16_t obj_app_zebinfo(const char *name, const char *body, Obj_text *out, uint32_t bodylen) {
    if (bodylen > OBJ_DATBODY_MAX) {
        DBG_SETERR("obj_app_zebinfo", "dat-body is to large!");
        dbg__text("Body:", body);
        return 0;
    }
    const std::string cls = name;
    std::string labels = "\n#define _ZEBl_" + cls + " {";
    std::string offsets, sizes = "#define _ZEBs_" + cls + " {";
    int32_t named = 0;
    int depth = 0;  // inside a nested struct or union
    size_t start = 0;
    const std::string bodytext(body, bodylen);
    std::vector<std::string> fields;
    // The body is split at semicolons, and text after the last one is ignored.
    for (size_t semi; (semi = bodytext.find(';', start)) != std::string::npos; start = semi + 1) {
        std::string piece = bodytext.substr(start, semi - start);
        int opens = 0, closes = 0;
        for (char c : piece) {
            opens += c == '{';
            closes += c == '}';
        }
        // In "struct { int a; int b; } pos;" the first piece opens a brace, the second lies inside
        // it and the third closes it. All three are skipped, so neither the members nor pos are
        // described.
        bool nested = depth > 0 || opens > 0 || closes > 0;
        depth += opens - closes;
        // A surplus closing brace must not cancel the next opening one, or the members of a later
        // struct would be taken for fields of the class.
        if (depth < 0) depth = 0;
        std::string type, field;
        if (nested || !obj_split_field_(piece, &type, &field)) continue;
        labels += "\"" + type + " " + field + "\", ";
        // A macro definition ends at the line break, so each break put into a long list needs a
        // backslash before it.
        if ((named + 1) % 8 == 0) labels += "\\\n";
        fields.push_back(field);
        named++;
    }
    labels += "\"\"}\n";
    const int32_t count = named;
    std::string count_def = "#define _ZEBn_" + cls + " " + std::to_string(count) + "\n";
    // Without g1 the offsets form an initializer list. With g1 they are assigned at run time: the
    // _OBJi_ macro holds a static flag, so the array is filled only the first time the constructor
    // gets there.
    if (!obj_file.gen.g1) {
        offsets = "#define _ZEBo_" + cls + " {";
        for (int32_t k = 0; k < count; k++) {
            offsets += "STRUCTOFFS((_O_" + cls + " STAR)0, " + fields[(size_t)k] + "), ";
            if ((k + 1) % 4 == 0) offsets += "\\\n";
        }
        offsets += " 0}\n";
    } else {
        offsets = "#define _OBJi_" + cls + " { static char _ini_ = (char)0; if (!_ini_) { _ini_ = (char)1; \\\n";
        for (int32_t k = 0; k < count; k++)
            offsets += "\t_O_o" + cls + "[" + std::to_string(k) + "] = STRUCTOFFS((_O_" + cls + " STAR)0, " +
                       fields[(size_t)k] + ");\\\n";
        offsets += "\t_O_o" + cls + "[" + std::to_string(count) + "] = 0; }}\n";
    }
    for (int32_t k = 0; k < count; k++) {
        sizes += "(short)sizeof(((_O_" + cls + " STAR)0)->" + fields[(size_t)k] + "), ";
        if ((k + 1) % 6 == 0) sizes += "\\\n";
    }
    sizes += " 0}\n";
    put(out, labels);
    put(out, count_def);
    put(out, offsets);
    put(out, sizes);
    return 1;
}

// ------------------------------------------------------ constructors

int16_t obj_sess_new_(uint32_t bufsize, Def_session *s, Obj_text *out, Obj_text *decl, int16_t *ok) {
    (void)bufsize;  // the texts carry their bounds
    (void)ok;
    // Reads the node at the session's cursor, which obj_sess_pass2_ sets before the call.
    // Definitions are gathered in code and prototypes in decls. The clone and free functions come
    // before the constructor, whose macro names both of them when g2 is on.
    p2::Tree tree(s);
    const Def_entry *node = s->cur->cursor;
    const std::string cls = text(tree.child(node, R_Sym), 100);
    const std::string type = type_name(cls);
    const bool g2 = obj_file.gen.g2, g3 = obj_file.gen.g3, g1 = obj_file.gen.g1;
    obj_text_at_(out, node->text);
    obj_text_at_(decl, node->text);

    std::string code = "OBJ_BEGCLONE(" + type + ", _C_" + cls + ", \"_C_" + cls + "\")\n";
    code += text(tree.child(node, R_Stuff2));
    code += "OBJ_ENDCLONE(" + cls + ")\n\n\n";
    std::string decls = "OBJ_DECLCLONE(" + std::string(g2 ? "_C_" : "") + cls + ")\n";
    code += "OBJ_BEGFREE(" + type + ", _F_" + cls + ", \"_F_" + cls + "\")\n";
    code += text(tree.child(node, R_Stuff3));
    code += "OBJ_ENDFREE(" + cls + ")\n\n\n";
    decls += "OBJ_DECLFREE(" + std::string(g2 ? "_F_" : "") + cls + ")\n";
    if (!g3) {
        code += "VAR_APPL short _O_n" + cls + " = _ZEBn_" + cls + ";\n";
        // With g1 the array is only given a size, the count plus one for the closing 0, because
        // _OBJi_ fills it later. Otherwise it is initialized from _ZEBo_.
        code += "VAR_APPL long _O_o" + cls + (g1 ? "[_ZEBn_" + cls + " + 1];\n" : "[] = _ZEBo_" + cls + ";\n");
        code += "VAR_APPL Char_ptr OBJ_FAR _O_l" + cls + "[] = _ZEBl_" + cls + ";\n";
        code += "VAR_APPL short OBJ_FAR _O_s" + cls + "[] = _ZEBs_" + cls + ";\n";
    }
    decls += "OBJ_DECLNEW(";
    code += "OBJ_BEGNEW(";
    if (g2) {
        decls += "_N_" + cls + ", ";
        code += type + ", OB_" + cls + ", _OP_" + cls + ", _N_" + cls + ", _C_" + cls + ", _F_" + cls + ", \"_N_" +
                cls + "\", ";
        if (!g3) code += "_O_n" + cls + ", _O_o" + cls + ", _O_l" + cls + ", _O_s" + cls + ", \n";
    } else {
        decls += cls + ", ";
        code += cls + ", ";
    }
    if (obj_file.gen.z1) {
        obj_methlist_add_("C:", cls.c_str(), (uint32_t)cls.size());
        obj_methlist_add_("U:", cls.c_str(), (uint32_t)cls.size());
    }
    std::string params = "(Obj obj";
    const Def_entry *args = tree.child(node, R_NewArgs, R_Args);
    // Both paths must end with two closing parentheses, one for the parameter list and one for the
    // macro call. With arguments the first is added here; without them the test below adds the
    // second. Any ")" in the argument text is blanked so that it cannot close the list early.
    if (args) {
        std::string argtext = text(args);
        p2::replace_all(&argtext, '\n', ' ');
        p2::replace_all(&argtext, ')', ' ');
        params += ", " + argtext + ")";
    }
    params += ")\n";
    if (!args) params += ")\n";
    code += params;
    decls += params;
    // _OBJi_ expands to statements, so the body gets a block of its own: C before C99 allows
    // declarations only at the start of a block.
    if (g1 && !g3) code += " _OBJi_" + cls + "\n{\n";
    std::string body = text(tree.child(node, R_Stuff));
    // The parameter list has already been closed by params, so a ")" at the start of the body is
    // dropped.
    if (!body.empty() && body[0] == ')') body.erase(0, 1);
    code += body;
    if (g1 && !g3) code += "\n}\n";
    code += "OBJ_ENDNEW(" + cls + ")\n";
    put(out, code);
    put(decl, decls);
    return 1;
}

// ------------------------------------------------------------ pass 2

int16_t obj_sess_pass2_(uint32_t bufsize, Def_session *s, int16_t include, Obj_text *dst, Obj_text *decl,
                        Obj_text *expansion, int16_t *ok) {
    *ok = 1;
    p2::Tree tree(s);
    std::string head = std::string("\n/*\n\tCreated with ") + obj_version_line_() + "\n\tMethods & Types\n*/\n\n";
    const std::string base = obj_file.basename;
    // The include guard is opened only when there is a base name, and the same condition at the
    // end writes the #endif. Change both together.
    if (include) {
        if (!base.empty()) head += "#ifndef _INCL_" + base + "\n#define _INCL_" + base + "\n\n";
    } else {
        head += "#define OBJ_MODULENO\t" + std::to_string(obj_file.module) + "\n";
        head += "\n#define __KALM__\n\n";
        if (obj_file.gen.g2)
            head += "#ifndef USE_SIMPLE_KM_MACROS\n#define USE_SIMPLE_KM_MACROS /* option -g2 */\n#endif\n\n";
        if (obj_file.gen.g3) head += "#ifndef USE_NO_ZEB\n#define USE_NO_ZEB /* option -g3 */\n#endif\n\n";
        if (obj_file.gen.z1) head += "#ifndef USE_INCR_COMP\n#define USE_INCR_COMP /* option -z */\n#endif\n\n";
    }
    put(dst, head);

    const Def_entry *root = s->cur ? s->cur->node : nullptr;
    if (!root) {
        DBG_SETERR("obj_sess_pass2_", "session without root!");
        return 0;
    }
    // The first child of each object decides what is written, in source order. *ok starts at 1 and
    // is cleared by the functions called here, so one run can report errors from several objects.
    // A return of 0 stops the walk at once.
    for (const Def_entry *obj : tree.children(root, R_Obj)) {
        std::vector<const Def_entry *> c = tree.children(obj);
        if (c.empty()) continue;
        const Def_entry *e = c.front();
        switch (p2::rule_of(e)) {
        case R_Stuff:
            obj_text_at_(dst, e->text);
            put(dst, text(e));
            break;
        case R_ObjDecl:
            if (!class_list(tree, e, s->text, dst, ok)) {
                DBG_CALLERR("obj_sess_pass2_");
                return 0;
            }
            break;
        case R_ObjDat:
            if (!class_data(tree, e, dst)) {
                DBG_CALLERR("obj_sess_pass2_");
                return 0;
            }
            break;
        case R_ObjNew:
        case R_ObjMeth: {
            // The construct functions read the node at the session's cursor.
            Def_entry *keep = s->cur->cursor;
            s->cur->cursor = const_cast<Def_entry *>(e);
            int16_t r = p2::rule_of(e) == R_ObjNew ? obj_sess_new_(bufsize, s, dst, decl, ok)
                                                   : obj_sess_p2_(bufsize, s, dst, decl, expansion, ok);
            // The cursor is put back before r is tested, so the session is left as it was found
            // even when the construct failed.
            s->cur->cursor = keep;
            if (!r) {
                DBG_CALLERR("obj_sess_pass2_");
                return 0;
            }
            break;
        }
        default: break;
        }
    }
    if (include && !base.empty()) put(dst, "\n\n#endif /* of _INCL_" + base + " */\n\n");
    return 1;
}
