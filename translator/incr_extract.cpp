// Declaration extraction of incremental translation: the file key, the
// declarations a method file needs picked out of its included headers,
// finishing a translation (obj_incremental_comp_) and refreshing an
// existing ".c" text (obj_incremental_upd_).
#include <cstring>

#include "dbg.h"
#include "incr.h"

Obj_incr_state obj_incr;

namespace {

const char kBegin[] = "\n/* BEGIN INCREMENTAL COMPILING - DECLARATIONS OF FILE '";
const char kBeginMark[] = "/* BEGIN INCREMENTAL COMPILING";
const char kEnd[] = "/* END OF INCREMENTAL COMPILING */\n\n";

bool starts_with(const std::string &s, size_t at, const char *p) { return s.compare(at, strlen(p), p) == 0; }

// Every occurrence of `from` replaced by `to`.
void replace_all(std::string &s, const char *from, const char *to) {
    const size_t fl = strlen(from), tl = strlen(to);
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + tl)) s.replace(at, fl, to);
}

// The text from `at` through the next ")\n" (or to the end).
std::string through_paren_nl(const std::string &s, size_t at) {
    size_t e = s.find(")\n", at);
    return e == std::string::npos ? s.substr(at) + "\n" : s.substr(at, e + 2 - at);
}

void to_clref(int16_t flag, const std::string &cls) {
    if (flag == 0 && obj_incr.clref) *obj_incr.clref += cls + "\n";
}

// Calls f(tag position, name) for each upper-case tag line with letter c.
template <class F>
void each_tag(std::string &tags, char c, F f) {
    for (size_t at = 0; at < tags.size();) {
        size_t nl = tags.find('\n', at);
        size_t e = nl == std::string::npos ? tags.size() : nl;
        if (e - at > 2 && tags[at] == c && tags[at + 1] == ':') f(at, tags.substr(at + 2, e - at - 2));
        at = e + 1;
    }
}

void lower_tag(std::string &tags, size_t at) { tags[at] = (char)(tags[at] - 'A' + 'a'); }

// "U:" tags: the class's data block and the definitions after it.
void extract_data(int16_t flag, const std::string &src, std::string &tags, std::string &out) {
    each_tag(tags, 'U', [&](size_t tag, const std::string &cls) {
        const std::string sought = obj_incr.g2 ? "_O_" + cls : cls;
        for (size_t beg = src.find("OBJ_BEGDAT"); beg != std::string::npos;
             beg = src.find("OBJ_BEGDAT", beg + 10)) {
            size_t end = src.find("OBJ_ENDDAT", beg);
            if (end == std::string::npos) break;
            if (!starts_with(src, end + 10, "(")) continue;
            size_t close = src.find(')', end + 11);
            if (close == std::string::npos) break;
            if (src.compare(end + 11, close - end - 11, sought) != 0) continue;
            lower_tag(tags, tag);
            to_clref(flag, cls);
            out += src.substr(beg, close + 1 - beg) + "\n";
            // The lines after the OBJ_ENDDAT line: its "#define _OP_" and
            // debugger-description lines.
            size_t limit = src.find("OBJ_BEGDAT", close);
            limit = limit == std::string::npos ? src.size() : limit - 1;
            size_t at = src.find('\n', close);
            at = at == std::string::npos ? src.size() : at + 1;
            while (at < limit) {
                if (starts_with(src, at, "#i") || starts_with(src, at, "#e")) break;
                size_t nl = src.find('\n', at);
                size_t e = nl == std::string::npos || nl + 1 > limit ? limit : nl + 1;
                bool empty = src[at] == '\n';
                out.append(src, at, e - at);
                at = e;
                if (empty) break;
            }
            out += "\n";
            break;
        }
    });
}

// Every "N:" line of a class that also has a "C:" line is removed (the
// "C:" extraction covers it).
void drop_covered_news(std::string &tags) {
    std::string kept;
    for (size_t at = 0; at < tags.size();) {
        size_t nl = tags.find('\n', at);
        size_t e = nl == std::string::npos ? tags.size() : nl + 1;
        const std::string line = tags.substr(at, e - at);
        bool covered = false;
        if (starts_with(line, 0, "N:")) {
            std::string c = "C:" + line.substr(2);
            if (c.back() != '\n') c += '\n';
            covered = starts_with(tags, 0, c.c_str()) || tags.find("\n" + c) != std::string::npos;
        }
        if (!covered) kept += line;
        at = e;
    }
    tags = kept;
}

}  // namespace

std::string obj_incl_base_(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string obj_incl_tag_(const std::string &name) {
    std::string t = "[";
    for (char c : name) {
        if (c == '.') break;
        t += c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    }
    return t + "]";
}

std::string obj_incl_key_(const char *path) { return obj_incl_tag_(obj_incl_base_(path)); }

std::string mref_entry_(const char *path) {
    std::string e(1, '@');
    e += obj_incl_key_(path);
    return e;
}

int16_t obj_incremental_extract_(int16_t flag, const std::string &source, std::string &tags, std::string &out) {
    std::string src = source;
    // A constructor declaration without arguments is written on two lines.
    replace_all(src, ")\n)\n", ") )\n");
    extract_data(flag, src, tags, out);

    const std::string newkey = obj_incr.g2 ? "OBJ_DECLNEW(_N_" : "OBJ_DECLNEW(";
    // 'C' classes bring their clone and free declarations along; 'N' ones only the constructor.
    for (char c : {'C', 'N'}) {
        each_tag(tags, c, [&](size_t tag, const std::string &cls) {
            size_t at = src.find(newkey + cls + ",");
            if (at == std::string::npos) return;
            lower_tag(tags, tag);
            to_clref(flag, cls);
            out += through_paren_nl(src, at);
            if (c != 'C') return;
            out += std::string("OBJ_DECLCLONE(") + (obj_incr.g2 ? "_C_" : "") + cls + ")\n";
            out += std::string("OBJ_DECLFREE(") + (obj_incr.g2 ? "_F_" : "") + cls + ")\n";
        });
    }
    for (char c : {'M', 'I'}) {
        each_tag(tags, c, [&](size_t tag, const std::string &meth) {
            std::string key = "OBJ_DECLMETH(";
            if (obj_incr.g2 && meth.compare(0, 4, "_OX_") != 0) key += "_O_";
            size_t at = src.find(key + meth + ",");
            if (at == std::string::npos) return;
            lower_tag(tags, tag);
            out += through_paren_nl(src, at);
        });
    }
    return 1;
}

namespace {

// obj_incremental_load_; *found tells whether any of the names opened.
int16_t load_include(const char *name, uint32_t bufsize, const Obj_incr_lists &l, std::string &incl,
                     std::string &msg, bool *found) {
    *found = true;
    incl.clear();
    std::vector<std::string> tries{name};
    for (int16_t i = 0; i < l.nlfiles; i++)
        if (strstr(l.lfiles[i], name)) tries.push_back(l.lfiles[i]);
    for (int16_t i = 0; i < l.nsources; i++) {
        if (!l.kinds[i]) continue;
        std::string h = l.sources[i];
        replace_all(h, ".i", ".h");
        if (h.find(name) != std::string::npos) tries.push_back(h);
    }
    for (int16_t i = 0; i < l.nfolders; i++) tries.push_back(std::string(l.folders[i]) + "/" + name);

    for (const std::string &t : tries) {
        // A pipe is never waited on: like a folder, it is there but
        // cannot be read.
        int16_t why = 0;
        Hdl f = bas__open_read(t.c_str(), 0, &why);
        if (!f && why != BAS_OPEN_NOT_REGULAR) continue;
        Memhdl mem = 0;
        uint32_t len = 0;
        char *text = f ? kalm_read_all_(f, &mem, &len) : nullptr;
        if (f) bas__close(f);
        if (!text) {
            msg = std::string(" : Read failed for include file '") + t + "'!";
            return 1;
        }
        if (bufsize >= 2 && len > bufsize - 2) {
            kalm_free_(&mem);
            msg = std::string(" : include file '") + t + "' is longer than the buffer size (option -b)!";
            return 1;
        }
        // CR LF and a lone CR become LF.
        incl.reserve(len);
        for (uint32_t i = 0; i < len;) {
            const char *cr = (const char *)memchr(text + i, '\r', len - i);
            uint32_t e = cr ? (uint32_t)(cr - text) : len;
            incl.append(text + i, e - i);
            if (!cr) break;
            incl += '\n';
            i = e + 1 < len && text[e + 1] == '\n' ? e + 2 : e + 1;
        }
        kalm_free_(&mem);
        return 1;
    }
    *found = false;
    msg = std::string(" : Open failed for include file '") + name +
          "'! Use -frelpath/folder to access the folder of this file!";
    return 1;
}

}  // namespace

int16_t obj_incremental_load_(const char *name, uint32_t bufsize, const Obj_incr_lists &l, std::string &incl,
                              std::string &msg) {
    bool found = true;
    return load_include(name, bufsize, l, incl, msg, &found);
}

namespace {

char fold(char c) {
    c = c == '\\' ? '/' : c;
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// Two file names compared as the file system finds them: case-blind, "\"
// and "/" alike.
bool same_file_name(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// An include name names the declarations file when it is that file's name
// as given or its last path element; a name that only occurs inside it
// ("data.h" in "d_data.h") is another file.
bool names_declfile(const std::string &name, const char *declname) {
    if (!declname || name.empty()) return false;
    const std::string whole = declname;
    size_t slash = whole.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? whole : whole.substr(slash + 1);
    return same_file_name(name, whole) || same_file_name(name, last);
}

// The declarations source for an include name: the declarations text when
// it names the declarations file, else the included file (into incl).
// Null with msg set when the file cannot be used; *found is false when it
// was found nowhere.
const std::string *choose_source(const std::string &name, const std::string &decl, const char *declname,
                                 const Obj_incr_lists &lists, uint32_t bufsize, std::string &incl,
                                 std::string &msg, bool *found) {
    *found = true;
    if (names_declfile(name, declname)) return &decl;
    load_include(name.c_str(), bufsize, lists, incl, msg, found);
    return msg.empty() ? &incl : nullptr;
}

}  // namespace

int16_t obj_incremental_comp_(const char *fname, std::string &trans, const std::string &decl, const char *declname,
                              const Obj_incr_lists &lists, std::string &block, uint32_t bufsize,
                              std::string &msg) {
    msg.clear();
    block.clear();
    obj_incr.whole.clear();
    if (!obj_incr.clref) {
        DBG_SETERR("obj_incremental_comp_", "no class-reference text");
        return 0;
    }
    std::string &clref = *obj_incr.clref;
    const std::string tag = obj_incl_key_(fname);
    // The file's old block, from its tag through its "@".  The LF after
    // the "@" stays: the release step saves the text without its leading
    // LFs.
    size_t old = clref.find(tag);
    if (old != std::string::npos) {
        size_t at = clref.find('@', old);
        clref.erase(old, (at == std::string::npos ? clref.size() : at + 1) - old);
    }
    clref += tag + "\n";

    size_t incr = trans.find("##BEG_INCR_COMP");
    if (incr != std::string::npos) {
        block = trans.substr(incr);
        trans.resize(incr);
        size_t end = block.find("##END_INCR_COMP");
        if (end != std::string::npos) {
            block.resize(end);
            block += '\n';
        }
        drop_covered_news(block);

        std::string incl;
        for (size_t mark = trans.find("%#include"); mark != std::string::npos;
             mark = trans.find("%#include", mark)) {
            size_t open = trans.find_first_of("\"<", mark + 9);
            if (open == std::string::npos) break;
            size_t close = trans.find_first_of("\">", open + 1);
            if (close == std::string::npos) {
                msg = " : include marker without a closing '\"' or '>'!";
                break;
            }
            const std::string name = trans.substr(open + 1, close - open - 1);
            std::string scratch = kBegin;
            scratch += name;
            scratch += "' */\n";
            const char opening = trans[open], closing = trans[close];
            trans.erase(mark, close + 1 - mark);
            bool found = true;
            const std::string *src = choose_source(name, decl, declname, lists, bufsize, incl, msg, &found);
            if (!src && !found) {
                // A header that is not there yet, typically one that a
                // module translated later in the same Make writes: the
                // file includes it whole, as without -z1, so the C builds
                // once it exists.  The driver tells which.
                msg.clear();
                const std::string line = std::string("#include ") + opening + name + closing;
                trans.insert(mark, line);
                mark += line.size();
                obj_incr.whole.push_back(name);
                continue;
            }
            if (!src) break;
            if (!obj_incremental_extract_(0, *src, block, scratch)) {
                DBG_CALLERR("obj_incremental_comp_");
                return 0;
            }
            scratch += kEnd;
            trans.insert(mark, scratch);
            mark += scratch.size();
        }
    }
    clref += "@\n";
    return 1;
}

int16_t obj_incremental_upd_(const char *fname, std::string &ctext, const std::string &decl, const char *declname,
                             const Obj_incr_lists &lists, std::string &mref, uint32_t bufsize, std::string &msg) {
    msg.clear();
    const std::string entry = mref_entry_(fname);
    size_t at = mref.find(entry);
    if (at == std::string::npos) return 1;
    size_t from = at + entry.size();
    size_t to = mref.find('@', from);
    if (to == std::string::npos) to = mref.size();
    // Every tag of the entry, "N:" lines of constructed classes included:
    // a class the file both defines and constructs gets its OBJ_DECLNEW
    // line twice, which C accepts.
    std::string tags = mref.substr(from, to - from);

    std::string incl;
    for (size_t beg = ctext.find(kBeginMark); beg != std::string::npos; beg = ctext.find(kBeginMark, beg)) {
        size_t q1 = ctext.find('\'', beg);
        size_t q2 = q1 == std::string::npos ? q1 : ctext.find('\'', q1 + 1);
        if (q2 == std::string::npos || q2 == q1 + 1) break;
        const std::string name = ctext.substr(q1 + 1, q2 - q1 - 1);
        size_t nl = ctext.find('\n', q2);
        size_t body = nl == std::string::npos ? ctext.size() : nl + 1;
        if (nl != std::string::npos) {
            size_t end = ctext.find(kEnd, body);
            if (end != std::string::npos) ctext.erase(body, end - body);
        }
        bool found = true;
        const std::string *src = choose_source(name, decl, declname, lists, bufsize, incl, msg, &found);
        if (!src) break;
        std::string scratch;
        if (!obj_incremental_extract_(1, *src, tags, scratch)) {
            DBG_CALLERR("obj_incremental_upd_");
            return 0;
        }
        ctext.insert(body, scratch);
        beg = body + scratch.size();
    }
    // The stored tags stay unmarked (tags is a copy: mref is unchanged).
    return 1;
}
