// Text steps of the precompiler: work texts, line markers, comment
// stripping, the preparation rewrites, the method list and error reports.
#include "pre_text.h"

#include <cstring>

#include "bas.h"
#include "dbg.h"

Obj_filestate obj_file;

// ---------------------------------------------------------------- texts

void obj_text_init_(Obj_text *t, char *buf, uint32_t size) {
    t->buf = buf;
    t->size = size;
    obj_text_clear_(t);
}

void obj_text_clear_(Obj_text *t) {
    t->len = 0;
    t->full = 0;
    t->at = nullptr;
    t->fullpos = nullptr;
    if (t->buf && t->size) t->buf[0] = 0;
}

int16_t obj_text_cat_(Obj_text *t, const char *s, uint32_t n) {
    if (t->full) return 0;
    if (!t->buf || t->size == 0 || n >= t->size - t->len) {
        t->full = 1;
        t->fullpos = t->at;
        return 0;
    }
    memcpy(t->buf + t->len, s, n);
    t->len += n;
    t->buf[t->len] = 0;
    return 1;
}

int16_t obj_text_cats_(Obj_text *t, const char *s) { return obj_text_cat_(t, s, (uint32_t)strlen(s)); }

int16_t obj_text_catch_(Obj_text *t, char c) { return obj_text_cat_(t, &c, 1); }

int16_t obj_text_num_(Obj_text *t, int32_t value) {
    char digits[16];
    int n = 0;
    uint32_t v = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) digits[n++] = '-';
    char out[16];
    for (int i = 0; i < n; i++) out[i] = digits[n - 1 - i];
    return obj_text_cat_(t, out, (uint32_t)n);
}

// -------------------------------------------------------------- markers

static const unsigned char MARK_AT = 0xC0;  // '@' | 0x80
static const unsigned char MARK_0 = 0xB0;   // '0' | 0x80

static bool mark_digit(unsigned char c) { return c >= MARK_0 && c <= MARK_0 + 9; }

// A marker is the at sign, the five reserved zeros and at least one digit,
// all with bit 7 set.  Only this exact form is marker text: any other byte
// with bit 7 set (Latin-1 or UTF-8 text) passes through untouched.
int32_t obj_marker_len_(const char *p) {
    const unsigned char *u = (const unsigned char *)p;
    if (u[0] != MARK_AT) return 0;
    for (int i = 1; i <= 5; i++)
        if (u[i] != MARK_0) return 0;
    if (!mark_digit(u[6])) return 0;
    int32_t n = 7;
    while (mark_digit(u[n])) n++;
    return n;
}

// The line number that a marker holds (the digits after the zeros).
static int32_t marker_line(const char *p, int32_t len) {
    int32_t line = 0;
    for (int32_t i = 6; i < len; i++) {
        int d = ((unsigned char)p[i] & 0x7F) - '0';
        if (line > 100000000) break;
        line = line * 10 + d;
    }
    return line;
}

static int16_t append_marker(Obj_text *dst, int32_t line) {
    char m[24];
    int n = 0;
    m[n++] = (char)MARK_AT;
    for (int i = 0; i < 5; i++) m[n++] = (char)MARK_0;
    char digits[12];
    int d = 0;
    uint32_t v = (uint32_t)line;
    do {
        digits[d++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (d) m[n++] = (char)(digits[--d] | 0x80);
    return obj_text_cat_(dst, m, (uint32_t)n);
}

int16_t obj_is_identchar_(int c) {
    unsigned char u = (unsigned char)c;
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

int32_t obj_count_lines_(const char *text, const char *pos) {
    int32_t lines = 1;
    const char *p = text;
    for (; p < pos && *p; p++)
        if (*p == '\n') lines++;
    if (p < pos) return 0;  // the position lies beyond the end of the text
    return lines;
}

int32_t obj_line_of_(const char *text, const char *pos) {
    if (!text || !pos) return 0;
    const char *p = pos;
    while (*p && *p != '\n') {
        int32_t m = obj_marker_len_(p);
        if (m) return marker_line(p, m);
        p++;
    }
    if (*p == '\n') return obj_count_lines_(text, pos);
    // The last line of a text has no newline and so no marker of its own:
    // it is the line after the last marker before the position.
    int32_t last = -1;
    for (const char *q = text; q < pos && *q; q++) {
        int32_t m = obj_marker_len_(q);
        if (m) {
            last = marker_line(q, m);
            q += m - 1;
        }
    }
    if (last >= 0) return last + 1;
    return obj_count_lines_(text, pos);
}

// ------------------------------------------------- comments and markers

int16_t obj_mark_lines_(const char *src, Obj_text *dst) {
    obj_text_clear_(dst);
    int32_t line = 1;
    bool incomment = false;
    bool aftermark = false;  // the text ends with a marker
    for (const char *p = src; *p; p++) {
        obj_text_at_(dst, p);
        if (!incomment && p[0] == '/' && p[1] == '*') {
            incomment = true;
            p++;
            continue;
        }
        if (incomment && p[0] == '*' && p[1] == '/') {
            incomment = false;
            p++;
            continue;
        }
        if (*p == '\n') {
            append_marker(dst, line++);
            aftermark = true;
            if (!incomment) {
                obj_text_catch_(dst, '\n');
                aftermark = false;
            }
            continue;
        }
        if (incomment) continue;
        // A comment that ended a line leaves its marker in front of the
        // next copied byte; a byte that could read as one more digit is
        // kept apart by a blank, which C reads as the comment it replaces.
        if (aftermark && mark_digit((unsigned char)*p)) obj_text_catch_(dst, ' ');
        aftermark = false;
        obj_text_catch_(dst, *p);
    }
    return 1;
}

int16_t obj_strip_marks_(char *text) {
    if (!text) return 1;
    char *w = text;
    for (char *r = text; *r;) {
        int32_t m = obj_marker_len_(r);
        if (m) {
            r += m;
            continue;
        }
        *w++ = *r++;
    }
    *w = 0;
    return 1;
}

int16_t obj_marks_to_comments_(char *text) {
    if (!text) return 1;
    for (char *p = text; *p;) {
        int32_t m = obj_marker_len_(p);
        if (!m) {
            p++;
            continue;
        }
        // A run of markers side by side (a comment over several lines):
        // the last one gives the comment.
        char *first = p;
        char *last = p;
        int32_t lastlen = m;
        p += m;
        while ((m = obj_marker_len_(p)) != 0) {
            last = p;
            lastlen = m;
            p += m;
        }
        // A marker right after a newline (or at the text's start) ends an
        // empty line and is stripped below.  Only a lone one: in a run, the
        // markers after the first stand after a marker, and the last of
        // them is converted.
        if (last == first && (first == text || first[-1] == '\n')) continue;
        // A line that ends in a backslash continues on the next one (a
        // multi-line #define): a comment there would cut it.  Blanks and a
        // carriage return (DOS line ends) may stand after the backslash.
        const char *b = first;
        while (b > text && (b[-1] == ' ' || b[-1] == '\t' || b[-1] == '\r')) b--;
        if (b > text && b[-1] == '\\') continue;
        int32_t digits = lastlen - 6;
        char *w = last;
        *w++ = ' ';
        *w++ = ' ';
        *w++ = '/';
        *w++ = '*';
        for (int32_t i = 0; i < digits; i++) w[i] = (char)(last[6 + i] & 0x7F);
        w += digits;
        *w++ = '*';
        *w++ = '/';
    }
    return obj_strip_marks_(text);
}

// -------------------------------------------------- preparation rewrites

static bool starts(const char *p, const char *s) { return strncmp(p, s, strlen(s)) == 0; }

int16_t obj_insert_breaks_(const char *src, Obj_text *dst) {
    obj_text_clear_(dst);
    for (const char *p = src; *p;) {
        obj_text_at_(dst, p);
        if (starts(p, "$use..")) {
            const char *q = p + 6;
            if (*q == ';') {
                strcpy(obj_file.symbol, "objp");
                p = q + 1;
                continue;
            }
            const char *id = q;
            while (obj_is_identchar_(*q)) q++;
            int32_t n = (int32_t)(q - id);
            if (n == 0 || n > 122 || *q != ';') {
                obj_error_(OBJ_ERR_USE, obj_line_of_(src, p), p);
                return 1;
            }
            if (n > 31) n = 31;
            memcpy(obj_file.symbol, id, (size_t)n);
            obj_file.symbol[n] = 0;
            p = q + 1;
            continue;
        }
        if (p[0] == '.' && p[1] == '.' && obj_is_identchar_(p[2]) && !(p[2] >= '0' && p[2] <= '9') &&
            !(p > src && p[-1] == '.')) {
            obj_text_cats_(dst, obj_file.symbol);
            obj_text_cats_(dst, "->");
            p += 2;
            continue;
        }
        if (*p == '@') {
            const char *q = p + 1;
            while (obj_is_identchar_(*q)) q++;
            obj_text_cats_(dst, "OBJ_PAR(");
            obj_text_cats_(dst, obj_file.symbol);
            obj_text_cats_(dst, ", ");
            if (obj_file.gen.g2) obj_text_cats_(dst, "OB_");
            obj_text_cat_(dst, p + 1, (uint32_t)(q - p - 1));
            obj_text_catch_(dst, ')');
            p = q;
            continue;
        }
        if (p[0] == 'Z' && p[1] == 'E' && p[2] == 'B' && !(p > src && obj_is_identchar_(p[-1])) && p[3] != '(' &&
            !obj_is_identchar_(p[3])) {
            obj_text_cats_(dst, "ZEB_BREAK(");
            obj_text_num_(dst, obj_line_of_(src, p));
            obj_text_catch_(dst, ')');
            p += 3;
            continue;
        }
        obj_text_catch_(dst, *p++);
    }
    return 1;
}

int16_t obj_meth_names_(const char *src, Obj_text *dst) {
    obj_text_clear_(dst);
    for (const char *p = src; *p;) {
        obj_text_at_(dst, p);
        if (p[0] == '$' && p[1] == '$') {
            // The "(" must follow within 126 characters, the name must fit
            // its 79-character buffer and a ";" must end the arguments;
            // otherwise the "$$" is no method call and is kept.
            const char *open = nullptr;
            for (const char *q = p + 2; *q && q - p <= 126; q++)
                if (*q == '(') {
                    open = q;
                    break;
                }
            const char *semi = open ? strchr(open, ';') : nullptr;
            uint32_t namelen = open ? (uint32_t)(open - (p + 2)) : 0;
            if (!open || !semi || namelen > 79) {
                obj_text_cat_(dst, p, 2);
                p += 2;
                continue;
            }
            char name[128];
            memcpy(name, p + 2, namelen);
            name[namelen] = 0;
            int16_t replaced = 0;
            if (obj_file.nlimit < 98) replaced = optn_make_ident(name, 0);
            obj_text_cats_(dst, "OBJ_METH(");
            if (obj_file.gen.g2 && !replaced) obj_text_cats_(dst, "_O_");
            obj_text_cats_(dst, name);
            obj_text_cats_(dst, ", ");
            obj_text_cat_(dst, open, (uint32_t)(semi - open));
            obj_text_catch_(dst, ')');
            if (obj_file.gen.z1) obj_methlist_add_("M:", name, (uint32_t)strlen(name));
            p = semi;
            continue;
        }
        if (starts(p, "$include")) {
            obj_text_cats_(dst, obj_file.gen.z1 ? "%#include" : "#include");
            p += 8;
            continue;
        }
        obj_text_catch_(dst, *p++);
    }
    return 1;
}

// ----------------------------------------------------------- method list

static const uint32_t METHLIST_SIZE = 32000;
static Memhdl methlist_mem;
static char *methlist;

int16_t obj_methlist_init_(void) {
    if (methlist) return 1;
    methlist_mem = bas__alloc(METHLIST_SIZE);
    if (!methlist_mem) {
        DBG_SETERR("obj_methlist_init_", "alloc of the method list failed!");
        return 0;
    }
    methlist = (char *)bas__lock(methlist_mem);
    if (!methlist) {
        bas__free(methlist_mem);
        methlist_mem = 0;
        DBG_SETERR("obj_methlist_init_", "lock of the method list failed!");
        return 0;
    }
    methlist[0] = 0;
    return 1;
}

void obj_methlist_free_(void) {
    if (methlist_mem) {
        bas__unlock(methlist_mem);
        bas__free(methlist_mem);
    }
    methlist_mem = 0;
    methlist = nullptr;
}

void obj_methlist_clear_(void) {
    if (methlist) methlist[0] = 0;
}

const char *obj_methlist_(void) { return methlist ? methlist : ""; }

int16_t obj_methlist_add_(const char *tag, const char *name, uint32_t namelen) {
    if (!methlist) return 0;
    char line[256];
    size_t n = strlen(tag);
    if (n > 8) return 0;
    memcpy(line, tag, n);
    for (uint32_t i = 0; i < namelen && name[i]; i++) {
        unsigned char c = (unsigned char)name[i];
        if (obj_is_sep_(c)) continue;
        if (n >= sizeof line - 2) break;
        line[n++] = (char)c;
    }
    line[n++] = '\n';
    line[n] = 0;
    // Already there as a whole line?
    for (const char *q = methlist; (q = strstr(q, line)) != nullptr; q++)
        if (q == methlist || q[-1] == '\n') return 1;
    size_t have = strlen(methlist);
    if (have + n >= METHLIST_SIZE) {
        DBG_SETERR("obj_methlist_add_", "method list is full!");
        return 0;
    }
    memcpy(methlist + have, line, n + 1);
    return 1;
}

// ---------------------------------------------------------------- errors

const char *obj_error_text_(int16_t code) {
    switch (code) {
    case 40: return "error in $par statement";
    case 41: return "error in $call statement";
    case 48: return "error in $support statement";
    case 51: return "error in $new construct ($clone or $free in wrong order?)";
    case 54: return "error in $meth construct";
    case 57: return "error in $classes construct";
    case 58: return "error in $dat construct";
    case 62: return "missing arguments for $Cmd";
    case 72: return "bad arguments for $case";
    case 74: return "error in $switch construct";
    case 93: return "missing parents in $dat construct";
    case OBJ_ERR_USE: return "syntax error in $use..Symb; directive";
    case OBJ_ERR_UNMATCHED: return "unmatching $";
    case OBJ_ERR_NOCLASS: return "class is not defined in this module";
    case OBJ_ERR_NOTIMPL: return "supported class is not implemented";
    case OBJ_ERR_TOOLONG: return "text too long for the buffer size (option -b)";
    case OBJ_ERR_NESTING: return "parentheses nested too deeply";
    // Pass 2's own checks.
    case 1005: return "more than 254 classes in this module";
    case 1006: return "class name is too long (at most 31 characters)";
    case 1008: return "$call without $support";
    default: return nullptr;
    }
}

void obj_error_(int16_t code, int32_t line, const char *excerpt) {
    obj_file.error = 1;
    if (!obj_file.report || obj_file.reportsize == 0) return;
    // At most 79 characters of the excerpt, without newlines and markers.
    char ex[80];
    int n = 0;
    if (excerpt) {
        const char *end = excerpt;
        while (*end && end - excerpt < 79) end++;
        for (const char *p = excerpt; p < end;) {
            // A marker that the limit cuts is still read whole.
            int32_t m = obj_marker_len_(p);
            if (m) {
                p += m;
                continue;
            }
            if (*p != '\n') ex[n++] = *p;
            p++;
        }
    }
    ex[n] = 0;

    Obj_text r;
    obj_text_init_(&r, obj_file.report, obj_file.reportsize);
    obj_text_cats_(&r, "  Line ");
    obj_text_num_(&r, line);
    obj_text_cats_(&r, ": ");
    const char *msg = obj_error_text_(code);
    if (msg) {
        obj_text_cats_(&r, msg);
    } else {
        obj_text_cats_(&r, "Error ");
        obj_text_num_(&r, code);
    }
    obj_text_cats_(&r, " '");
    obj_text_cats_(&r, ex);
    obj_text_catch_(&r, '\'');
    for (char *p = obj_file.report; *p; p++)
        if (*p == '\r') *p = '\n';
}
