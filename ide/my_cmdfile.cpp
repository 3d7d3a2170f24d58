// Command files as text: a module's command file as the IDE creates and
// saves it and as its settings read it back, and the master command file
// with its blocks.  What a reader takes is what the translator runs: lines
// continued with "\" are joined as the translator joins them, and options
// are whole blank-separated words.
#include <algorithm>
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

// Builds, reads and edits the text of module command files and of the master command file. The
// exported functions check their arguments, do the work inside my::guarded and hand the result
// over through my::take; the helpers above them work on plain strings. The functions that take a
// file name run the same helpers inside my::rewrite, so text and file edits cannot drift apart.
// The builders refuse words the readers would split or misread, so a change to one side needs the
// other checked. Settings must be initialised with my_cmd_options_start_ before a module is read.
constexpr int32_t kMaxBuffer = 0x40000000;  // the largest -b the translator takes

// The text with LF line ends and without NUL bytes (no character of the
// command language; the translator drops them too).
std::string command_text(const char *bytes, uint32_t len) {
    // Used by the two readers only. The editing helpers call my::lf_text alone, because their
    // result is written back and should lose nothing but the old line ends.
    std::string s = my::lf_text(bytes, len);
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

// The lines as the translator runs them: a line ending with "\" goes on
// in the next (the two become one blank); "\" and TAB are blanks, runs of
// blanks one, and the blanks at both ends are dropped.
std::vector<std::string> logical_lines(const std::string &text) {
    std::vector<std::string> out;
    std::string cur;
    bool going_on = false;
    for (sv line : my::split_lines(text)) {
        if (!going_on) cur.clear();
        // Only a "\" as the very last character continues the line. With a blank after it, it just
        // becomes a blank below and the line ends here.
        going_on = !line.empty() && line.back() == '\\';
        if (going_on) line.remove_suffix(1);
        cur.append(line);
        if (going_on) {
            cur += ' ';
            continue;
        }
        out.push_back(cur);
    }
    // A text whose last line still asks for a next one has no line to complete it; what was
    // gathered counts as a line.
    if (going_on) out.push_back(cur);
    for (std::string &l : out) {
        // Example: "km -g1\" followed by "  db.m" is joined with three blanks between the words
        // and comes out as "km -g1 db.m". Dropping a blank at the start or after another leaves at
        // most one at the end, so a single pop_back is enough.
        std::string clean;
        for (char c : l) {
            if (c == '\\' || c == '\t') c = ' ';
            if (c == ' ' && (clean.empty() || clean.back() == ' ')) continue;
            clean += c;
        }
        if (!clean.empty() && clean.back() == ' ') clean.pop_back();
        l = clean;
    }
    return out;
}

// The words are views into the caller's line, which must outlive them. Empty pieces between blanks
// are skipped, so each word has at least one character and w[0] exists for a line that is not
// blank.
std::vector<sv> words(sv line) {
    std::vector<sv> w;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == sv::npos) end = line.size();
        if (end > at) w.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return w;
}

// substr cuts at the end of a shorter s, so a word shorter than the prefix compares unequal
// instead of reading past its end.
bool starts(sv s, sv prefix) { return s.substr(0, prefix.size()) == prefix; }

// Digits only, 1 to max; false for anything else.
bool read_number(sv s, int32_t max, int32_t *out) {
    if (!my::digits(s, 1, 10)) return false;
    // The length is limited before the conversion: even 9999999999 fits a long long, and the range
    // check then refuses it.
    long long v = atoll(std::string(s).c_str());
    if (v < 1 || v > max) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The switches and the identifier limit are reset because a missing word means off. The buffer
// size is not: without a valid -b the caller's value stays, so "-b0" or "-b12x" changes nothing.
// The search starts after the command word.
void read_options(const std::vector<sv> &w, My_module_cmd *c) {
    My_cmd_options &o = c->opt;
    o.opt_mplus = o.opt_k = o.opt_g1 = o.opt_i = o.opt_g2 = o.opt_g3 = o.opt_z1 = 0;
    o.opt_n = 0;
    for (size_t i = 1; i < w.size(); i++) {
        sv x = w[i];
        int32_t v = 0;
        // Only the prefix counts: "-m+7" sets the option whatever the number, while "-m7" leaves
        // it 0.
        if (starts(x, "-m+"))
            o.opt_mplus = 1;
        else if (x == "-g1")
            o.opt_g1 = 1;
        else if (x == "-i")
            o.opt_i = 1;
        else if (x == "-k")
            o.opt_k = 1;
        else if (x == "-g2")
            o.opt_g2 = 1;
        else if (x == "-g3")
            o.opt_g3 = 1;
        else if (x == "-z1")
            o.opt_z1 = 1;
        else if (starts(x, "-b") && read_number(x.substr(2), kMaxBuffer, &v))
            o.opt_b = v;
        else if (starts(x, "-n") && read_number(x.substr(2), INT16_MAX, &v))
            o.opt_n = static_cast<int16_t>(v);
    }
}

// A file or folder word that reads back as itself: not empty, and no
// blank, TAB, "\" or control character (a file also not beginning with
// "-", which reads as an option).
bool word_ok(const char *s, bool file) {
    // A folder may begin with "-" because it is written directly behind "-f" and so never starts a
    // word.
    if (!s || !*s || (file && *s == '-')) return false;
    for (const char *p = s; *p; p++) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and be refused
        // as control characters; so accented letters pass.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '\\') return false;
    }
    return true;
}

// A master block's name or number: not empty, no "'" and no control
// character; a number also without "\" (it would continue its line).
bool master_field_ok(const char *s, bool number) {
    // Blanks are allowed here, unlike in file words, since the name stands between quotes and the
    // reader takes the rest of the line as the number.
    if (!s || !*s) return false;
    for (const char *p = s; *p; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '\'' || (number && c == '\\')) return false;
    }
    return true;
}

// The layout my_cmdfile_read_master_ depends on: the name between the line's first two quotes, the
// number behind the first dot of the next line. The callers have checked both fields.
std::string block(const std::string &name, const std::string &number) {
    return "# Translating Module '" + name + "'\nkm -ecmdfile." + number + "\n";
}

bool add_block(const char *bytes, uint32_t len, const char *name, int16_t n, std::string *out, const char *func) {
    // The number is limited to 0 to 999, and the name must survive the quotes. A name already in
    // the text is not looked for, so adding it again gives a second block.
    if (!master_field_ok(name, false) || n < 0 || n > 999) {
        DBG_SETERR(func, "module name or number refused!");
        return false;
    }
    *out = my::lf_text(bytes, len);
    // A last line without its end gets one, or the block's "#" would be glued to it; an empty text
    // gets no blank line in front.
    if (!out->empty() && out->back() != '\n') *out += '\n';
    *out += block(name, std::to_string(n));
    return true;
}

// Removes the first block with exactly this name and leaves later ones alone. The name must not be
// null, which both callers check. When nothing matches, out still holds the text with LF line
// ends.
void remove_block(const char *bytes, uint32_t len, const char *name, std::string *out, bool *found) {
    *out = my::lf_text(bytes, len);
    *found = false;
    size_t start = 0;
    while (start < out->size()) {
        size_t end = out->find('\n', start);
        sv line = sv(*out).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line[0] == '#') {
            size_t q1 = line.find('\''), q2 = q1 == sv::npos ? sv::npos : line.find('\'', q1 + 1);
            // The whole text between the first two quotes is compared, so "Data" does not match a
            // block named 'Database'.
            if (q2 != sv::npos && line.substr(q1 + 1, q2 - q1 - 1) == name) {
                // The "#" line and the command line after it, with their
                // line ends.
                size_t stop = end == std::string::npos ? out->size() : out->find('\n', end + 1);
                // For "# Translating Module 'Utils'", then "km -ecmdfile.3", stop lands on the
                // first character after the second line end. Without such an end the block reaches
                // to the end of the text.
                stop = stop == std::string::npos ? out->size() : stop + 1;
                out->erase(start, stop - start);
                *found = true;
                // line is a view into the text just erased from, so the loop must not go on with
                // it.
                return;
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

uint32_t drop_use(const char *bytes, uint32_t len, const char *shortcut, std::string *out) {
    *out = my::lf_text(bytes, len);
    // The blank in front makes the match start at a word; the character behind it, tested below,
    // makes it end at one.
    const std::string pat = " -ld_" + std::string(shortcut) + ".h";
    uint32_t count = 0;
    size_t at = out->find(pat);
    while (at != std::string::npos) {
        size_t after = at + pat.size();
        // The end of the text counts as a line end, so a last word without one is removed as well.
        char next = after < out->size() ? (*out)[after] : '\n';
        if (next == ' ') {
            // The word and the blank after it go; the blank before stays.
            out->erase(at + 1, pat.size());
            // For UT the pattern has 9 characters: erasing 9 from at + 1 takes the 8 of the word
            // and the blank behind it. The blank in front stays at position at, so the same word
            // directly following is found by the next search.
            count++;
        } else if (next == '\n') {
            // The last word of its line: the line end stays.
            out->erase(at, pat.size());
            count++;
        } else {
            // Something longer, such as " -ld_UT.hx"; step past its blank, or the search would
            // find it forever.
            at++;
        }
        at = out->find(pat, at);
    }
    return count;
}

}  // namespace

extern "C" {

// Everything not named here starts at 0. The buffer size must be set, as my_cmdfile_build_module_
// refuses a size below 1.
void my_cmd_options_start_(My_cmd_options *o) {
    if (!o) return;
    *o = My_cmd_options{};
    o->opt_mplus = 1;
    o->opt_g1 = 1;
    o->opt_b = 65000;
}

// Frees the lists only; the structure itself stays with the caller, who may have it on the stack.
void my_module_cmd_free_(My_module_cmd *c) {
    if (!c) return;
    my_texts_free_(&c->folders);
    my_texts_free_(&c->used);
    my_texts_free_(&c->files);
}

int16_t my_cmdfile_new_module_(const char *name, const char *shortcut, const char *typed, My_text *out) {
    if (!out || !my_name_ok_(name, MY_NAME_MAX) || !my_name_ok_(shortcut, MY_SHORTCUT_MAX) ||
        !my_module_number_(typed, nullptr)) {
        DBG_SETERR("my_cmdfile_new_module_", "module name, shortcut or number refused!");
        return 0;
    }
    return my::guarded("my_cmdfile_new_module_", [&]() -> int16_t {
        // The number goes in exactly as typed. There is no km line yet, so my_cmdfile_read_module_
        // reads this text without error and reports no command.
        std::string s = "# Translating KM v2.7 Module '" + std::string(name) + "' (" + shortcut + "/" + typed +
                        ")\n# Module Compiled!\n\n";
        return my::take(out, s, "my_cmdfile_new_module_");
    });
}

int16_t my_cmdfile_build_module_(const char *name, const char *shortcut, int16_t n, const My_module_cmd *c,
                                 My_text *out) {
    const char *func = "my_cmdfile_build_module_";
    // All checks come before any text is made, so a refused setting never yields half a command
    // file. Module numbers end at 254 here, while a master block takes up to 999.
    if (!c || !out || !my_name_ok_(name, MY_NAME_MAX) || !my_name_ok_(shortcut, MY_SHORTCUT_MAX) || n < 0 ||
        n > 254) {
        DBG_SETERR(func, "module name, shortcut or number refused!");
        return 0;
    }
    const My_cmd_options &o = c->opt;
    if (o.opt_b < 1 || o.opt_b > kMaxBuffer || o.opt_n < 0) {
        DBG_SETERR(func, "buffer size or identifier limit refused!");
        return 0;
    }
    // A name such as "my file.m" would read back as two files, so it is refused rather than
    // quoted.
    for (uint32_t i = 0; i < c->files.count; i++)
        if (!word_ok(c->files.items[i], true)) {
            DBG_SETERR(func, "file name that the translator would not read as one file refused!");
            return 0;
        }
    for (uint32_t i = 0; i < c->folders.count; i++)
        if (!word_ok(c->folders.items[i], false)) {
            DBG_SETERR(func, "include folder that the translator would not read as one folder refused!");
            return 0;
        }
    for (uint32_t i = 0; i < c->used.count; i++)
        if (!my_name_ok_(c->used.items[i], MY_SHORTCUT_MAX)) {
            DBG_SETERR(func, "used module's shortcut refused!");
            return 0;
        }
    return my::guarded(func, [&]() -> int16_t {
        const std::string num = std::to_string(n);
        std::string s = "# Translating KM v2.7 Module '" + std::string(name) + "' (" + shortcut + "/" + num +
                        ")\n";
        // Without files no km line is written, only the two comment lines; options, used modules
        // and folders are then not in the text and cannot be read back.
        if (c->files.count) {
            // The order of the options is fixed, and the airport example's files are compared with
            // it byte for byte.
            s += "km -dd_" + std::string(shortcut) + ".h ";
            if (o.opt_n) s += "-n" + std::to_string(o.opt_n) + " ";
            if (o.opt_g2) s += "-g2 ";
            if (o.opt_g3) s += "-g3 ";
            if (o.opt_z1) s += "-z1 ";
            if (o.opt_k) s += "-k ";
            s += "-b" + std::to_string(o.opt_b) + " ";
            if (o.opt_g1) s += "-g1 ";
            if (o.opt_i) s += "-i ";
            for (uint32_t i = 0; i < c->used.count; i++) s += "-ld_" + std::string(c->used.items[i]) + ".h ";
            // This line always ends with "\", which is sound only because at least one file
            // follows.
            s += (o.opt_mplus ? "-m+" : "-m") + num + " \\\n";
            for (uint32_t i = 0; i < c->folders.count; i++) s += "-f" + std::string(c->folders.items[i]) + " \\\n";
            // The last file ends its line without "\"; otherwise the "# Module Compiled!" line
            // would be joined to the command and its words read as files.
            for (uint32_t i = 0; i < c->files.count; i++)
                s += std::string(c->files.items[i]) + (i + 1 < c->files.count ? " \\\n" : "\n");
        }
        s += "# Module Compiled!\n";
        return my::take(out, s, func);
    });
}

// The lists in c must be initialised, since they are cleared first. The options change only if a
// km or kalm line is found, so for a text without one the caller's options stay.
int16_t my_cmdfile_read_module_(const char *bytes, uint32_t len, My_module_cmd *c, int16_t *has_command) {
    const char *func = "my_cmdfile_read_module_";
    if (has_command) *has_command = 0;
    if (!c || (!bytes && len)) {
        DBG_SETERR(func, "no text or no settings!");
        return 0;
    }
    my_texts_clear_(&c->folders);
    my_texts_clear_(&c->used);
    my_texts_clear_(&c->files);
    return my::guarded(func, [&]() -> int16_t {
        bool command = false;
        for (const std::string &line : logical_lines(command_text(bytes ? bytes : "", len))) {
            // Comments and these three commands name no files; without this test their words would
            // land in the file list.
            if (line.empty() || line[0] == '#' || line == "q" || line == "stop" || line == "clean") continue;
            std::vector<sv> w = words(line);
            const bool is_command = w[0] == "km" || w[0] == "kalm";
            // Options and used modules come from the first command alone, but files and folders
            // are gathered from every line that is not skipped.
            if (is_command && !command) {
                command = true;
                read_options(w, c);
                for (size_t i = 1; i < w.size(); i++) {
                    if (!starts(w[i], "-ld_")) continue;
                    // In "-ld_UT.h" the dot is at 6, so 2 characters from position 4 give "UT";
                    // without a dot the rest of the word is taken. The prefix has no dot, so the
                    // length cannot go below 0.
                    std::string s(w[i].substr(4, w[i].find('.') == sv::npos ? sv::npos : w[i].find('.') - 4));
                    if (!s.empty() && !my_texts_add_(&c->used, s.c_str())) return 0;
                }
            }
            // A line without km or kalm is searched from its first word, as that may be a file or
            // a folder already.
            for (size_t i = is_command ? 1 : 0; i < w.size(); i++) {
                std::string x(w[i]);
                if (starts(x, "-f")) {
                    // A bare "-f" names no folder and is ignored; other words with "-" are options
                    // and not files.
                    if (x.size() > 2 && !my_texts_add_(&c->folders, x.c_str() + 2)) return 0;
                } else if (x[0] != '-') {
                    if (!my_texts_add_(&c->files, x.c_str())) return 0;
                }
            }
        }
        if (has_command) *has_command = command ? 1 : 0;
        return 1;
    });
}

// Writes every flag, 0 where nothing matches, so checked needs no preparation. A null c or a null
// entry gives 0, and a used shortcut that is not in the list is passed over.
void my_cmdfile_mark_used_(const My_module_cmd *c, const char *const *shortcuts, uint32_t count,
                           int16_t *checked) {
    if (!checked) return;
    for (uint32_t i = 0; i < count; i++) {
        checked[i] = 0;
        for (uint32_t u = 0; c && shortcuts && shortcuts[i] && u < c->used.count; u++)
            if (strcmp(c->used.items[u], shortcuts[i]) == 0) checked[i] = 1;
    }
}

void my_master_cmd_free_(My_master_cmd *m) {
    if (!m) return;
    my_texts_free_(&m->names);
    my_texts_free_(&m->numbers);
}

// Pairs each quoted name with the next line that is not empty and has no quote. Entry i of names
// belongs to entry i of numbers.
int16_t my_cmdfile_read_master_(const char *bytes, uint32_t len, My_master_cmd *m) {
    const char *func = "my_cmdfile_read_master_";
    if (!m || (!bytes && len)) {
        DBG_SETERR(func, "no text or no list!");
        return 0;
    }
    my_texts_clear_(&m->names);
    my_texts_clear_(&m->numbers);
    return my::guarded(func, [&]() -> int16_t {
        std::string text = command_text(bytes ? bytes : "", len);
        bool pending = false;
        std::string name;
        for (sv line : my::split_lines(text)) {
            if (line.empty()) continue;
            size_t q1 = line.find('\'');
            if (q1 != sv::npos) {
                // While a name waits for its number, further quoted lines are skipped and the
                // first name is kept.
                if (pending) continue;
                size_t q2 = line.find('\'', q1 + 1);
                // Without a closing quote the rest of the line is the name; an empty name starts
                // no block.
                name = std::string(line.substr(q1 + 1, q2 == sv::npos ? sv::npos : q2 - q1 - 1));
                pending = !name.empty();
                continue;
            }
            if (!pending) continue;
            // The name is used up whatever this line holds: without a dot, or with nothing behind
            // it, the block is dropped instead of taking a later line's number. "km -ecmdfile.3"
            // gives "3".
            pending = false;
            size_t dot = line.find('.');
            if (dot == sv::npos || dot + 1 == line.size()) continue;
            std::string number(line.substr(dot + 1));
            // If either add fails the lists may differ in length, so both are emptied to keep the
            // pairs.
            if (!my_texts_add_(&m->names, name.c_str()) || !my_texts_add_(&m->numbers, number.c_str())) {
                my_texts_clear_(&m->names);
                my_texts_clear_(&m->numbers);
                return 0;
            }
        }
        return 1;
    });
}

int16_t my_cmdfile_build_master_(const My_master_cmd *m, My_text *out) {
    const char *func = "my_cmdfile_build_master_";
    if (!m || !out || m->names.count != m->numbers.count) {
        DBG_SETERR(func, "no lists of one length!");
        return 0;
    }
    // Every pair is checked before the first is written; one bad field refuses the whole list.
    for (uint32_t i = 0; i < m->names.count; i++)
        if (!master_field_ok(m->names.items[i], false) || !master_field_ok(m->numbers.items[i], true)) {
            DBG_SETERR(func, "module name or number that would not read back refused!");
            return 0;
        }
    return my::guarded(func, [&]() -> int16_t {
        std::string s;
        for (uint32_t i = 0; i < m->names.count; i++) s += block(m->names.items[i], m->numbers.items[i]);
        return my::take(out, s, func);
    });
}

int16_t my_cmdfile_add_block_(const char *bytes, uint32_t len, const char *name, int16_t n, My_text *out) {
    const char *func = "my_cmdfile_add_block_";
    if ((!bytes && len) || !out) {
        DBG_SETERR(func, "no text!");
        return 0;
    }
    return my::guarded(func, [&]() -> int16_t {
        std::string s;
        // A refusal in add_block reports its own error, and out is then not touched.
        return add_block(bytes ? bytes : "", len, name, n, &s, func) && my::take(out, s, func);
    });
}

int16_t my_cmdfile_remove_block_(const char *bytes, uint32_t len, const char *name, My_text *out, int16_t *found) {
    const char *func = "my_cmdfile_remove_block_";
    if ((!bytes && len) || !name || !out) {
        DBG_SETERR(func, "no text or no name!");
        return 0;
    }
    return my::guarded(func, [&]() -> int16_t {
        std::string s;
        bool f = false;
        remove_block(bytes ? bytes : "", len, name, &s, &f);
        // A name that is not there is no error: found becomes 0 and out receives the text anyway.
        if (found) *found = f;
        return my::take(out, s, func);
    });
}

int16_t my_cmdfile_drop_use_(const char *bytes, uint32_t len, const char *shortcut, My_text *out,
                             uint32_t *count) {
    const char *func = "my_cmdfile_drop_use_";
    if ((!bytes && len) || !out || !my_name_ok_(shortcut, MY_SHORTCUT_MAX)) {
        DBG_SETERR(func, "no text or no shortcut!");
        return 0;
    }
    return my::guarded(func, [&]() -> int16_t {
        std::string s;
        uint32_t n = drop_use(bytes ? bytes : "", len, shortcut, &s);
        if (count) *count = n;
        return my::take(out, s, func);
    });
}

int16_t my_cmdfile_append_block_(const char *file, const char *name, int16_t n, int16_t *why) {
    const char *func = "my_cmdfile_append_block_";
    return my::guarded(func, [&]() -> int16_t {
        // Adding always changes the file, so the callback says so without comparing.
        return my::rewrite(file, why, [&](const char *in, uint32_t len, My_text *out, bool *changed) {
            std::string s;
            *changed = true;
            return add_block(in, len, name, n, &s, func) && my::take(out, s, func);
        });
    });
}

int16_t my_cmdfile_delete_block_(const char *file, const char *name, int16_t *found, int16_t *why) {
    const char *func = "my_cmdfile_delete_block_";
    // Cleared first, so a failure before the callback runs does not leave an old value with the
    // caller.
    if (found) *found = 0;
    if (!name) {
        DBG_SETERR(func, "no name!");
        // The file is not even opened on this path, so the reason has to be set here instead of by
        // my::rewrite.
        if (why) *why = MY_FILE_FAILED;
        return 0;
    }
    return my::guarded(func, [&]() -> int16_t {
        return my::rewrite(file, why, [&](const char *in, uint32_t len, My_text *out, bool *changed) {
            std::string s;
            bool f = false;
            remove_block(in, len, name, &s, &f);
            // The same result goes to the caller and, as the changed flag, to my::rewrite, which
            // learns that a text without the block is unchanged.
            if (found) *found = f;
            *changed = f;
            return my::take(out, s, func);
        });
    });
}

int16_t my_cmdfile_delete_use_(const char *file, const char *shortcut, uint32_t *count, int16_t *why) {
    const char *func = "my_cmdfile_delete_use_";
    if (count) *count = 0;
    if (!my_name_ok_(shortcut, MY_SHORTCUT_MAX)) {
        DBG_SETERR(func, "no shortcut!");
        if (why) *why = MY_FILE_FAILED;
        return 0;
    }
    return my::guarded(func, [&]() -> int16_t {
        return my::rewrite(file, why, [&](const char *in, uint32_t len, My_text *out, bool *changed) {
            std::string s;
            // Several uses in one file are all removed; a count of 0 marks the file as unchanged.
            uint32_t n = drop_use(in, len, shortcut, &s);
            if (count) *count = n;
            *changed = n > 0;
            return my::take(out, s, func);
        });
    });
}

}  // extern "C"
