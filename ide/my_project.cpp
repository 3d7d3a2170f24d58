// The project file as text: the mark, the reader of the header and of the
// master and module lines, and the writers of the header and of module
// lines.  A rewrite keeps every line it does not change, also the lines
// that the reader passes over, and ends every line with LF.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dbg.h"
#include "my_text.h"
#include "my_text_internal.h"

namespace {

using sv = std::string_view;

// The apostrophe that opens the entry belongs to this start, so header() appends the entry
// directly and then adds the closing one.
constexpr sv kHeaderStart = "Kalm Project v2.5 '";
constexpr sv kCmdfile = "cmdfile.";

// A signed 16-bit decimal: an optional "-" and digits, nothing else.
bool read_bound(sv field, int16_t *out) {
    // A lone "-" leaves d empty and is refused below, as is an empty field between two colons. A
    // "+" or a space is no digit and fails in the loop.
    bool negative = !field.empty() && field[0] == '-';
    sv d = negative ? field.substr(1) : field;
    if (d.empty()) return false;
    int32_t v = 0;
    for (char c : d) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checking after each digit keeps v at 32768 or less before the next step, so it reaches
        // at most 327689 and a long run of digits cannot overflow int32_t. 32768 itself must pass
        // here, because "-32768" is negated only after the loop.
        if (v > 32768) return false;
    }
    if (negative) v = -v;
    // "32768" without a sign passes the loop and is refused here.
    if (v < -32768 || v > 32767) return false;
    *out = static_cast<int16_t>(v);
    return true;
}

// Cuts s to size - 1 bytes and ends it with NUL. size must be at least 1, because size - 1 would
// wrap around for 0.
void copy_to(char *dst, size_t size, sv s) {
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    memcpy(dst, s.data(), n);
    dst[n] = 0;
}

// Sets the entry and the bounds of p and reports no failure: a line without an apostrophe gives
// the entry "Update", and bounds that do not read give bounds_valid 0 and four zeros. The two
// parts are independent, so a bad number does not cost the entry.
void read_header(sv line, int16_t min_width, int16_t min_height, My_project *p) {
    sv entry = "Update", fields = line;
    size_t q1 = line.find('\'');
    if (q1 != sv::npos) {
        size_t q2 = line.find('\'', q1 + 1);
        if (q2 == sv::npos) {
            // Without a closing apostrophe the entry runs to the end of the line, while fields
            // stays the whole line. "'Utils :1:400:2:300:" thus gives the entry "Utils
            // :1:400:2:300:" and still the bounds 1, 400, 2, 300.
            entry = line.substr(q1 + 1);
        } else {
            entry = line.substr(q1 + 1, q2 - q1 - 1);
            // The bounds follow the entry: a ":" inside the entry does not
            // shift them.
            fields = line.substr(q2 + 1);
        }
    }
    // The entry is kept as a C string, so it ends at a NUL byte in the line. Without one, find
    // gives npos and substr keeps everything.
    entry = entry.substr(0, entry.find('\0'));
    copy_to(p->entry, MY_ENTRY_SIZE, entry.substr(0, MY_ENTRY_SIZE - 1));

    // The fields stand in the order left, right, top, bottom, which is not the order of width and
    // height pairs used further down.
    int16_t b[4] = {0, 0, 0, 0};
    bool all = true;
    size_t at = fields.find(':');
    for (int i = 0; i < 4; i++) {
        if (at == sv::npos) {
            all = false;
            break;
        }
        // The last field may lack its closing colon: end is then npos and the field runs to the
        // end of the line. If that happens before the fourth field, the next round finds at ==
        // npos and the bounds are refused.
        size_t end = fields.find(':', at + 1);
        sv field = fields.substr(at + 1, end == sv::npos ? sv::npos : end - at - 1);
        if (!read_bound(field, &b[i])) all = false;
        at = end;
    }
    if (all) {
        // The sums are done in 32 bits, since right - left can reach 65535 and top + min_height
        // can pass 32767. Left and top stay put while the far edges move: 0:100:0:50 with a
        // minimum of 344 by 155 becomes 0:344:0:155.
        int32_t left = b[0], right = b[1], top = b[2], bottom = b[3];
        if (bottom - top < min_height) bottom = top + min_height;
        if (right - left < min_width) right = left + min_width;
        // A window at top 32700 with a minimum height of 155 would end at 32855, which no int16_t
        // holds. The casts below may then give other values, but these are dropped because all is
        // false.
        if (bottom > 32767 || right > 32767) all = false;
        b[1] = static_cast<int16_t>(right);
        b[3] = static_cast<int16_t>(bottom);
    }
    p->bounds_valid = all ? 1 : 0;
    p->bounds = all ? My_bounds{b[0], b[1], b[2], b[3]} : My_bounds{0, 0, 0, 0};
}

// A master line "1:name:cmdfile.n:description" or a module line
// "2:name:cmdfile.n:number[:shortcut]" as the reader accepts it.
bool read_entry(sv line, bool module, My_project_entry *e) {
    // The caller must have checked the line with entry_line: substr(2) throws on a line shorter
    // than two characters.
    sv rest = line.substr(2);
    size_t c1 = rest.find(':');
    if (c1 == sv::npos) return false;
    size_t c2 = rest.find(':', c1 + 1);
    if (c2 == sv::npos) return false;
    sv name = rest.substr(0, c1), cmd = rest.substr(c1 + 1, c2 - c1 - 1);
    if (!my::name_ok(name, MY_NAME_MAX, false)) return false;
    // The prefix is compared with case, and one to three digits must fill the rest up to the
    // colon. A path or an option after the number therefore makes the whole line no entry.
    if (cmd.substr(0, kCmdfile.size()) != kCmdfile || !my::digits(cmd.substr(kCmdfile.size()), 1, 3)) return false;
    *e = My_project_entry{};
    if (module) {
        // The number field between the second and third colon is not checked or kept. In
        // "2:Database:cmdfile.7:007:DB", after is "007:DB" and just "DB" is taken from it.
        sv after = rest.substr(c2 + 1);
        size_t c3 = after.find(':');
        if (c3 != sv::npos) {
            sv shortcut = after.substr(c3 + 1);
            // An empty shortcut is accepted here, so "7:" sets has_shortcut with empty text,
            // unlike "7", which leaves it 0. add_module() is stricter and refuses an empty one.
            if (!my::name_ok(shortcut, MY_SHORTCUT_MAX, true)) return false;
            e->has_shortcut = 1;
            copy_to(e->shortcut, sizeof e->shortcut, shortcut);
        }
    }
    copy_to(e->name, sizeof e->name, name);
    copy_to(e->cmdfile, sizeof e->cmdfile, cmd);
    // The number comes from the command file name, not from the typed field. atoi needs the NUL
    // that copy_to has just written, so the copy must come first; three digits at most keep the
    // value within int16_t.
    e->number = static_cast<int16_t>(atoi(e->cmdfile + kCmdfile.size()));
    return true;
}

// Grows the list by one element. When realloc fails, *list and *count are unchanged and the old
// block still belongs to the caller, who must free it.
bool add_entry(My_project_entry **list, uint32_t *count, const My_project_entry &e) {
    My_project_entry *grown = static_cast<My_project_entry *>(
        realloc(*list, (static_cast<size_t>(*count) + 1) * sizeof e));
    if (!grown) return false;
    grown[(*count)++] = e;
    *list = grown;
    return true;
}

bool entry_line(sv line, char tag) { return line.size() >= 2 && line[0] == tag && line[1] == ':'; }

// Writes left:right:top:bottom, the order that read_header() expects, with no line end. A null
// entry is written as an empty one, and a long entry is cut to the length that the reader keeps.
std::string header(const char *entry, const My_bounds &b) {
    sv e = entry ? sv(entry) : sv();
    std::string h(kHeaderStart);
    h += e.substr(0, MY_ENTRY_SIZE - 1);
    h += "' :" + std::to_string(b.left) + ":" + std::to_string(b.right) + ":" + std::to_string(b.top) + ":" +
         std::to_string(b.bottom) + ":";
    return h;
}

bool set_header(const char *bytes, uint32_t len, const char *entry, const My_bounds &b, std::string *out) {
    std::string s = my::lf_text(bytes, len);
    // The kept part starts with the LF itself, so the new header needs none of its own. A text
    // without any LF is all header and is replaced whole, leaving no LF at the end.
    size_t end = s.find('\n');
    *out = header(entry, b) + (end == std::string::npos ? std::string() : s.substr(end));
    return true;
}

bool add_module(const char *bytes, uint32_t len, const char *name, const char *typed, const char *shortcut,
                std::string *out, const char *func) {
    int16_t n = 0;
    // The name and shortcut rules keep colons and line ends out of the new line, where they would
    // shift its fields or start another line. n gets the value of typed, for example 42 for "042".
    if (!name || !my::name_ok(name, MY_NAME_MAX, false) || !shortcut ||
        !my::name_ok(shortcut, MY_SHORTCUT_MAX, false) || !my_module_number_(typed, &n)) {
        DBG_SETERR(func, "module name, shortcut or number refused!");
        return false;
    }
    *out = my::lf_text(bytes, len);
    // Without this LF the module line would be glued to the last line. An empty text gets none, so
    // there the module line becomes the first line, which the reader takes as the header.
    if (!out->empty() && out->back() != '\n') *out += '\n';
    *out += "2:" + std::string(name) + ":cmdfile." + std::to_string(n) + ":" + typed + ":" + shortcut + "\n";
    return true;
}

void remove_module(const char *bytes, uint32_t len, const char *name, std::string *out, bool *found) {
    *out = my::lf_text(bytes, len);
    *found = false;
    // The search starts at the first LF, so the header line is not looked at, even if it reads
    // like a module line. Each round has at on the LF before the line under test.
    size_t at = out->find('\n');
    while (at != std::string::npos) {
        size_t start = at + 1, end = out->find('\n', start);
        sv line = sv(*out).substr(start, end == std::string::npos ? std::string::npos : end - start);
        My_project_entry e;
        // Only lines that the reader would list can match, and the whole name must be equal. The
        // first match is removed and the search ends, so a second line of the same name stays.
        if (entry_line(line, '2') && read_entry(line, true, &e) && strcmp(e.name, name) == 0) {
            // The line goes with the line end before it; its own line end
            // now ends the line before.
            out->erase(at, start - at + line.size());
            *found = true;
            return;
        }
        at = end;
    }
}

}  // namespace

extern "C" {

int16_t my_project_is_project_(const char *bytes, uint32_t len) {
    if (!bytes) return 0;
    // The mark has to lie entirely within this head. The view has an explicit length, so NUL bytes
    // in front of the mark do not stop the search.
    sv head(bytes, len < MY_PROJECT_MARK_BYTES ? len : MY_PROJECT_MARK_BYTES);
    return head.find(MY_PROJECT_MARK) != sv::npos;
}

int16_t my_project_read_(const char *bytes, uint32_t len, int16_t min_width, int16_t min_height, My_project *p) {
    if (!p || (!bytes && len)) {
        DBG_SETERR("my_project_read_", "no text or no project!");
        return 0;
    }
    // This releases the lists of an earlier read, so p must be zeroed or hold an earlier result;
    // stray pointers in it would be freed.
    my_project_free_(p);
    return my::guarded("my_project_read_", [&]() -> int16_t {
        sv region(bytes ? bytes : "", len < MY_PROJECT_LIMIT ? len : MY_PROJECT_LIMIT);
        // A line whose text ends just at the limit, with its line end behind it, is dropped too,
        // because the region does not show that the line is complete. If the region holds no line
        // end at all, it is kept and read as the header.
        if (len > MY_PROJECT_LIMIT && region.back() != '\n' && region.back() != '\r') {
            // A line that the limit cuts is not read: cut short, it could
            // name another shortcut or command file.
            size_t last = region.find_last_of("\r\n");
            if (last != sv::npos) region = region.substr(0, last + 1);
        }
        std::string text = my::lf_text(region.data(), static_cast<uint32_t>(region.size()));
        // The lines are views into text, so text must live as long as they are used.
        std::vector<sv> lines = my::split_lines(text);
        // The header comes first because the loop compares master names with p->entry. An empty
        // text gives the same result as an empty header line.
        read_header(lines.empty() ? sv() : lines[0], min_width, min_height, p);
        for (size_t i = 1; i < lines.size(); i++) {
            sv line = lines[i];
            bool module = entry_line(line, '2');
            if (!module && !entry_line(line, '1')) continue;
            My_project_entry e;
            if (!read_entry(line, module, &e)) continue;
            // Index 0 is the header, and skipped lines count as well, so this is the position in
            // the file and not in the list.
            e.line = static_cast<uint32_t>(i);
            bool added = module ? add_entry(&p->modules, &p->nmodules, e)
                                : add_entry(&p->masters, &p->nmasters, e);
            if (!added) {
                my_project_free_(p);
                DBG_SETERR("my_project_read_", "no memory for the entries!");
                return 0;
            }
            if (!module && strcmp(e.name, p->entry) == 0) copy_to(p->master_entry, sizeof p->master_entry, e.name);
        }
        return 1;
    });
}

void my_project_free_(My_project *p) {
    if (!p) return;
    free(p->masters);
    free(p->modules);
    *p = My_project{};
}

int16_t my_project_entry_text_(const My_project_entry *e, int16_t module, char *buf, uint32_t size) {
    if (!e || !buf || size == 0) {
        DBG_SETERR("my_project_entry_text_", "no entry or no buffer!");
        return 0;
    }
    std::string s = std::string(e->name) + ":" + e->cmdfile;
    if (module && e->has_shortcut) s += std::string(":") + e->shortcut;
    // A text of exactly size characters is refused as well, since the NUL needs a byte. The buffer
    // is then an empty string and not a cut one.
    if (s.size() >= size) {
        buf[0] = 0;
        DBG_SETERR("my_project_entry_text_", "buffer too small!");
        return 0;
    }
    memcpy(buf, s.c_str(), s.size() + 1);
    return 1;
}

int16_t my_project_header_(const char *entry, const My_bounds *b, My_text *out) {
    if (!b || !out) {
        DBG_SETERR("my_project_header_", "no bounds or no text!");
        return 0;
    }
    return my::guarded("my_project_header_",
                       [&]() -> int16_t { return my::take(out, header(entry, *b), "my_project_header_"); });
}

int16_t my_project_new_(const My_bounds *b, int16_t master, My_text *out) {
    // The limit of 999 keeps the number at three digits, the most that read_entry() accepts after
    // "cmdfile.".
    if (!b || !out || master < 0 || master > 999) {
        DBG_SETERR("my_project_new_", "no bounds, no text or no master number 0 to 999!");
        return 0;
    }
    return my::guarded("my_project_new_", [&]() -> int16_t {
        // The name in the header and in the master line must agree, or a later read would leave
        // master_entry empty.
        std::string s = header("Update", *b) + "\n1:Update:cmdfile." + std::to_string(master) +
                        ":Update All Modules\n";
        return my::take(out, s, "my_project_new_");
    });
}

int16_t my_project_set_header_(const char *bytes, uint32_t len, const char *entry, const My_bounds *b,
                               My_text *out) {
    // Null bytes with length 0 count as an empty text, whose result is the header alone.
    if ((!bytes && len) || !b || !out) {
        DBG_SETERR("my_project_set_header_", "no text or no bounds!");
        return 0;
    }
    return my::guarded("my_project_set_header_", [&]() -> int16_t {
        std::string s;
        set_header(bytes ? bytes : "", len, entry, *b, &s);
        return my::take(out, s, "my_project_set_header_");
    });
}

int16_t my_project_add_module_(const char *bytes, uint32_t len, const char *name, const char *typed,
                               const char *shortcut, My_text *out) {
    if ((!bytes && len) || !out) {
        DBG_SETERR("my_project_add_module_", "no text!");
        return 0;
    }
    return my::guarded("my_project_add_module_", [&]() -> int16_t {
        std::string s;
        if (!add_module(bytes ? bytes : "", len, name, typed, shortcut, &s, "my_project_add_module_")) return 0;
        return my::take(out, s, "my_project_add_module_");
    });
}

int16_t my_project_remove_module_(const char *bytes, uint32_t len, const char *name, My_text *out,
                                  int16_t *found) {
    if ((!bytes && len) || !name || !out) {
        DBG_SETERR("my_project_remove_module_", "no text or no name!");
        return 0;
    }
    return my::guarded("my_project_remove_module_", [&]() -> int16_t {
        std::string s;
        bool f = false;
        remove_module(bytes ? bytes : "", len, name, &s, &f);
        // found may be null. A name that is not there is no failure: the text comes back with LF
        // line ends and found is 0.
        if (found) *found = f;
        return my::take(out, s, "my_project_remove_module_");
    });
}

int16_t my_project_save_header_(const char *file, const char *entry, const My_bounds *b, int16_t *why) {
    if (!b) {
        DBG_SETERR("my_project_save_header_", "no bounds!");
        if (why) *why = MY_FILE_FAILED;
        return 0;
    }
    return my::guarded("my_project_save_header_", [&]() -> int16_t {
        return my::rewrite(file, why, [&](const char *in, uint32_t len, My_text *out, bool *changed) {
            std::string s;
            set_header(in, len, entry, *b, &s);
            *changed = s != sv(in, len);
            return my::take(out, s, "my_project_save_header_");
        });
    });
}

int16_t my_project_append_module_(const char *file, const char *name, const char *typed, const char *shortcut,
                                  int16_t *why) {
    return my::guarded("my_project_append_module_", [&]() -> int16_t {
        return my::rewrite(file, why, [&](const char *in, uint32_t len, My_text *out, bool *changed) {
            std::string s;
            if (!add_module(in, len, name, typed, shortcut, &s, "my_project_append_module_")) return false;
            *changed = true;
            return my::take(out, s, "my_project_append_module_");
        });
    });
}

int16_t my_project_delete_module_(const char *file, const char *name, int16_t *found, int16_t *why) {
    // Set before anything can fail, so the caller does not read an old value after an error.
    if (found) *found = 0;
    if (!name) {
        DBG_SETERR("my_project_delete_module_", "no name!");
        if (why) *why = MY_FILE_FAILED;
        return 0;
    }
    return my::guarded("my_project_delete_module_", [&]() -> int16_t {
        return my::rewrite(file, why, [&](const char *in, uint32_t len, My_text *out, bool *changed) {
            std::string s;
            bool f = false;
            remove_module(in, len, name, &s, &f);
            if (found) *found = f;
            *changed = f;
            return my::take(out, s, "my_project_delete_module_");
        });
    });
}

}  // extern "C"
