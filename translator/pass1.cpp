// Pass 1: Kalmic's type switch '$switch(o) $case(Class) ... $default ... $'
// becomes the switch macros of the object runtime's headers.
#include <string>

#include "dbg.h"
#include "pre.h"

namespace {

std::string child_text(Def_session *s, int16_t code, size_t max) {
    // A missing child and an empty one both give an empty string. Callers that must tell them
    // apart ask def_child_pos_ themselves.
    int32_t len = 0;
    const char *p = def_child_pos_(s, code, &len);
    if (!p) return std::string();
    return std::string(p, (size_t)len > max ? max : (size_t)len);
}


// Goes through the text once from left to right and never searches what it has just put in.
// one_case relies on this, because its replacement contains the pointer name again.
void replace_all(std::string &text, const std::string &from, const std::string &to) {
    if (from.empty()) return;
    std::string out;
    size_t i = 0;
    for (size_t f; (f = text.find(from, i)) != std::string::npos; i = f + from.size()) {
        out.append(text, i, f - i);
        out += to;
    }
    out.append(text, i, std::string::npos);
    text.swap(out);
}

void cat(Obj_text *dst, const std::string &t) { obj_text_cat_(dst, t.data(), (uint32_t)t.size()); }

// One Case, the session inside it.
void one_case(Def_session *s, Obj_text *dst, bool p, const std::string &pvar) {
    std::string typ = child_text(s, R_Typ, 100);
    // cls is the squeezed name, used where a prefix is joined to it or where it is recorded; typ
    // keeps the source spelling for output without g2.
    std::string cls = obj_squeeze_(typ);
    int32_t len = 0;
    const char *b = def_child_pos_(s, R_Stuff, &len);
    std::string body = b ? std::string(b, (size_t)len) : std::string();
    if (b) obj_text_at_(dst, b);

    cat(dst, "OBJ_CASE(");
    cat(dst, obj_file.gen.g2 ? "OB_" + cls : typ);
    cat(dst, ")");
    if (p) {
        if (obj_file.gen.z1) obj_methlist_add_("U:", cls.c_str(), (uint32_t)cls.size());
        // For the variable "o" and the case Circle, "op->r" first becomes "@->r" and then
        // "OBJ_CAST(Circle,op)->r". Going through "@" gives both spellings the same cast. With g2
        // the class gets "_O_" in front, unless it already starts with "_OX_".
        std::string c = typ;
        if (obj_file.gen.g2) c = cls.compare(0, 4, "_OX_") == 0 ? cls : "_O_" + cls;
        // Every mention of the typed pointer, and every "@", becomes the
        // cast to this case's class.
        replace_all(body, pvar, "@");
        replace_all(body, "@", "OBJ_CAST(" + c + "," + pvar + ")");
    }
    cat(dst, body);
}

// One Switch, the session inside it.
int16_t one_switch(Def_session *s, Obj_text *dst) {
    int32_t plen = 0;
    // Whether the P child exists picks the macro family for the whole switch. Begin and end must
    // come from the same family, so p is also passed to each case and tested again at the end.
    bool p = def_child_pos_(s, R_P, &plen) != nullptr;
    std::string var = child_text(s, R_Var, 100);
    std::string pvar = var + "p";

    if (p)
        cat(dst, "OBJ_BEGSWITCHP(" + var + ", " + pvar + ")\n");
    else
        cat(dst, "OBJ_BEGSWITCH(" + var + ")\n");

    // A switch without cases is accepted: def_down_ fails, and only the begin and end macros are
    // written.
    if (def_down_(s, R_Cases)) {
        for (int16_t more = def_first_(s, R_Case); more; more = def_next_(s, R_Case)) {
            def_in_(s);
            one_case(s, dst, p, pvar);
            if (!def_out_(s)) return 0;
        }
        if (!def_up_(s, 1)) return 0;
    }

    // The default body is copied unchanged, as there is no case class to cast to. With a default,
    // a pair of macros encloses the body; without one, a single macro ends the switch.
    if (def_down_(s, R_Default)) {
        int32_t len = 0;
        const char *b = def_child_pos_(s, R_Stuff, &len);
        cat(dst, p ? "OBJ_ENDSWITCHP_DEF_BEG\n" : "OBJ_ENDSWITCH_DEF_BEG\n");
        if (b) {
            obj_text_at_(dst, b);
            obj_text_cat_(dst, b, (uint32_t)len);
        }
        cat(dst, p ? "OBJ_ENDSWITCHP_DEF_END(" + pvar + ")\n" : "OBJ_ENDSWITCH_DEF_END\n");
        if (!def_up_(s, 1)) return 0;
    } else {
        cat(dst, p ? "OBJ_ENDSWITCHP(" + pvar + ")\n" : "OBJ_ENDSWITCH\n");
    }
    return 1;
}

}  // namespace

// Works like obj_sess_p0_: blocks are copied in order, and only a block whose first child is a
// Switch is rewritten and sets *changed.
int16_t obj_sess_p1_(uint32_t bufsize, Def_session *s, Obj_text *dst, int16_t *changed, int16_t *ok) {
    (void)bufsize;  // dst carries the bound
    (void)ok;
    obj_text_clear_(dst);
    *changed = 0;
    for (int16_t more = def_first_(s, R_Pass1Block); more; more = def_next_(s, R_Pass1Block)) {
        def_in_(s);
        if (!def_first_(s, DEF_ANY)) {
            DBG_SETERR("obj_sess_p1_", "empty block!");
            def_out_(s);
            return 0;
        }
        int16_t rule = s->cur->cursor->rule->no;
        if (rule == R_Switch) {
            *changed = 1;
            int32_t len = 0;
            obj_text_at_(dst, def_pos_(s, &len));
            def_in_(s);
            // def_out_ is called before r is tested, so the session climbs back out of the switch
            // on failure too.
            int16_t r = one_switch(s, dst);
            if (!def_out_(s) || !r) {
                DBG_CALLERR("obj_sess_p1_");
                return 0;
            }
        } else {
            int32_t len = 0;
            const char *p = def_pos_(s, &len);
            obj_text_at_(dst, p);
            obj_text_cat_(dst, p, (uint32_t)len);
        }
        if (!def_out_(s)) {
            DBG_CALLERR("obj_sess_p1_");
            return 0;
        }
    }
    return 1;
}
