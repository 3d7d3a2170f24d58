// The object-debugger interface: symbols, break points and the files of
// the debugger folder (see include/zeb.h).
#include "zeb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bas.h"
#include "dat.h"
#include "dbg.h"
#include "dll.h"
#include "kalmic.h"
#include "obj.h"
#include "str.h"
#include "tab.h"
#include "tbl.h"

namespace {

// ---------------------------------------------------------------------
// The host seam and its default: no window, nothing posted, always Yes.

uint16_t no_window(const char *) { return 0; }
uint16_t no_active_window() { return 0; }
int16_t post_nothing(uint16_t, uint16_t, uint16_t, uint32_t) { return 1; }
FILE *g_term_in = nullptr, *g_term_out = nullptr;  // null: standard input and output

// The default question: with a display or the headless screen there is no
// terminal to ask, and the program goes on; otherwise the console asks.
int16_t default_ask(const char *text, const char *, uint16_t) {
    // Caption and flags have no use here; the text alone reaches the terminal. The answer 1 means
    // Yes, so a run with a screen named in the environment does not wait at a break.
    return zeb_screen_named_() ? 1 : zeb_ask_terminal_(text);
}

// Starts out complete, so a break works even if zeb_set_host was not called. No member may become
// null, because zeb_signal_debugger_ calls them without a test.
Zeb_host g_host = {no_window, no_active_window, post_nothing, default_ask};

// ---------------------------------------------------------------------
// Symbols.

constexpr size_t kNameMax = 32;
constexpr size_t kShortMax = 11;

// One fixed-size record of the symbol table, handed to tab_app_ as raw bytes, so it must stay free
// of pointers to owned memory and of C++ members with constructors. Each name array has one byte
// more than its maximum for the terminator.
struct Zeb_sym {
    char name[kNameMax + 1];
    char shortname[kShortMax + 1];
    int32_t value;
};

// Guards the one attempt to create the symbol table. It is cleared before the attempt, so a
// failure is reported once and g_symtab stays 0, which turns later zeb__sym calls into no-ops.
int16_t g_firstcall = 1;
Tab_hdl g_symtab = 0;
uint32_t g_shortcount = 0;
// Entry numbers of the table's names, so that an update does not walk
// the whole table; the table itself keeps the order of first recording.
std::unordered_map<std::string, Tab_enr> *g_symindex = nullptr;

// ---------------------------------------------------------------------
// The text of "zebinit.tmp" while a break builds it: a global memory
// block of 64,000 bytes to start with, moved to a larger one when a
// program's state needs more.

constexpr uint32_t kTextSize = 64000;

// The block stays locked from text_open to text_close, which keeps p usable. len leaves out the
// terminating zero, p[len] is that zero, and len + 1 must not exceed cap.
struct Text {
    Memhdl mem = 0;
    char *p = nullptr;
    uint32_t len = 0;
    uint32_t cap = 0;
};

// Points at the Text local to zeb_write_interface_ while that function collects the sections, and
// is null at other times. It must be cleared before that function returns, or it would point into
// a dead stack frame.
Text *g_text = nullptr;

bool text_open(Text *t) {
    t->mem = bas__alloc(kTextSize);
    t->p = t->mem ? (char *)bas__lock(t->mem) : nullptr;
    if (!t->p) {
        if (t->mem) bas__free(t->mem);
        t->mem = 0;
        return false;
    }
    t->cap = kTextSize;
    t->len = 0;
    t->p[0] = '\0';
    return true;
}

void text_close(Text *t) {
    if (t->mem) {
        bas__unlock(t->mem);
        bas__free(t->mem);
    }
    *t = Text();
}

// Returns false with the existing text unchanged when no text is open or the block cannot grow. It
// reports nothing itself; add does that.
bool text_add(const char *s, size_t n) {
    Text *t = g_text;
    if (!t) return false;
    // The sum is made in 64 bits so that it cannot wrap, and the 1 is for the terminator. With len
    // 63990 and n 20 the need is 64011, more than 64000, so the capacity doubles to 128000.
    if ((uint64_t)t->len + n + 1 > t->cap) {
        uint64_t want = (uint64_t)t->cap * 2;
        while (want < (uint64_t)t->len + n + 1) want *= 2;
        if (want > 0x7FFFFFFFu) return false;
        Memhdl mem = bas__alloc((uint32_t)want);
        char *p = mem ? (char *)bas__lock(mem) : nullptr;
        if (!p) {
            if (mem) bas__free(mem);
            return false;
        }
        // The old block is released only after its text and terminator are copied. Until then a
        // failed allocation can return with the old block still in use.
        std::memcpy(p, t->p, t->len + 1);
        bas__unlock(t->mem);
        bas__free(t->mem);
        t->mem = mem;
        t->p = p;
        t->cap = (uint32_t)want;
    }
    std::memcpy(t->p + t->len, s, n);
    t->len += (uint32_t)n;
    t->p[t->len] = '\0';
    return true;
}

bool text_add(const std::string &s) { return text_add(s.data(), s.size()); }

// Appends a text to the buffer of zebinit.tmp; reports when it cannot grow.
bool add(const char *func, const std::string &s) {
    if (text_add(s)) return true;
    // g_text tells the two failures apart: set, the block could not grow; null, a zeb_app_
    // function was called outside zeb_write_interface_.
    DBG_SETERR(func, g_text ? "can't allocate memory for the zebinit text" : "no zebinit text is being built");
    return false;
}

std::string num(int64_t v) { return std::to_string(v); }

// ---------------------------------------------------------------------
// Files of the debugger folder.

void put16(std::string *b, uint16_t v) {
    // Low byte first whatever the machine's own order, so the binary files have one layout: 0x1234
    // becomes 34 12. put32 does the same with four bytes.
    b->push_back((char)(v & 0xFF));
    b->push_back((char)(v >> 8));
}

void put32(std::string *b, uint32_t v) {
    for (int i = 0; i < 4; i++) b->push_back((char)((v >> (8 * i)) & 0xFF));
}

// bas__close gives fclose's result: 0 when everything reached the file.
bool close_ok(Hdl f) { return bas__close(f) == 0; }

// bas__write takes at most 65535 bytes a call.
bool write_all(Hdl f, const void *buf, size_t n) {
    const char *p = (const char *)buf;
    while (n > 0) {
        // Pieces of 32768 bytes stay under the limit of a call: 100000 bytes go out as three full
        // pieces and one of 1696. A short write counts as a failure, and a length of zero succeeds
        // without a call.
        uint32_t chunk = n > 32768 ? 32768 : (uint32_t)n, done = 0;
        if (!bas__write(f, p, chunk, &done) || done != chunk) return false;
        p += chunk;
        n -= chunk;
    }
    return true;
}

// Creates the file anew and opens it for writing; 0 after a report.
Hdl create_file(const char *func, const char *name, bool remove_first) {
    if (remove_first) bas__remove(name);
    if (!bas__create(name, 0, 0)) {
        DBG_SETERR(func, "can't create file");
        return nullptr;
    }
    Hdl f = bas__open(name, "wb");
    if (!f) DBG_SETERR(func, "can't write to file");
    return f;
}

// Typeval of a live object, 0xFFFF when the handle names none.
uint16_t typeval_of(Dat_hdl h) {
    // Validity is tested before dat__info is asked, since list values may be handles of objects
    // that are gone. A block too small to hold an Obj_header also counts as having no type, so the
    // header is not read past the block's end.
    if (!h || !dat_valid_(h)) return OBJ_TYPE_NONE;
    uint16_t size = 0;
    const Obj_header *hd = (const Obj_header *)dat__info(h, &size);
    if (!hd || size < sizeof(Obj_header)) return OBJ_TYPE_NONE;
    return hd->typeval;
}

// The class's debugger description, read from its 16-byte zeb record.
struct ZebInfo {
    uint16_t count = 0;
    uint16_t size = 0;
    const char *const *names = nullptr;
    const long *offsets = nullptr;
    const int16_t *sizes = nullptr;
};

bool zebinfo(uint16_t typeval, ZebInfo *out) {
    // The record is eight 16-bit words: count, names, offsets, size, sizes. Each of the three
    // pointers takes two words, low word first, so 0x5678 followed by 0x1234 gives 0x12345678 for
    // obj__zebptr to turn into an address.
    uint16_t w[8] = {};
    if (!obj_get_zebinfo_(typeval, w)) return false;
    *out = ZebInfo();
    out->count = w[0];
    out->names = (const char *const *)obj__zebptr(w[1] | (uint32_t)w[2] << 16);
    out->offsets = (const long *)obj__zebptr(w[3] | (uint32_t)w[4] << 16);
    out->size = w[5];
    out->sizes = (const int16_t *)obj__zebptr(w[6] | (uint32_t)w[7] << 16);
    // A description whose arrays are missing has no attributes.
    if (!out->names || !out->offsets || !out->sizes) out->count = 0;
    return true;
}

// A typeval is module * 256 + class number, so this is one more than the highest typeval the
// loaded modules can have. zeb_app_objects_ uses it both as array size and as range check.
uint32_t nclasses() { return (uint32_t)obj__modules() * 256u; }

// ---------------------------------------------------------------------
// Break points ("zebinfo", records of 100 bytes).

constexpr size_t kRecord = 100;

// Both kinds of separator end a folder name, so "src\app\main.k" and "src/app/main.k" both give
// "main.k". The cut to 32 characters bounds the first field of a zebinfo record, and zeb__run
// compares names after the same cut.
std::string base_name(const char *file) {
    const char *b = file;
    for (const char *p = file; *p; p++)
        if (*p == '/' || *p == '\\') b = p + 1;
    return std::string(b, strnlen(b, kNameMax));
}

// Splits a zebinfo record at its tabs, stopping at the first zero byte or after 100 bytes. Empty
// fields are kept, so positions stay fixed: file, function, line, module line, flag. An empty
// record still gives one empty field.
std::vector<std::string> fields(const char *rec) {
    std::string text(rec, strnlen(rec, kRecord));
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = text.find('\t', start);
        out.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

// The remembered folder, made current again on every way out of a break.
struct FolderGuard {
    std::string path;
    bool have = false;
    ~FolderGuard() {
        if (have && chdir(path.c_str()) != 0) DBG_SETERR("zeb__run", "can't return to the program's folder");
    }
};

// Makes the debugger folder current ([zeb] path, "c:\zeb" written back
// when the key is missing).
bool enter_zebdir() {
    char folder[257];
    // The default "unknown" serves as a marker for a missing key. A key that is present but empty
    // does not match it and ends in the report below, because an empty folder name is not tried.
    bas__get_profile_string("zeb", "path", "unknown", folder, (int16_t)sizeof folder - 1);
    folder[256] = '\0';
    if (std::strcmp(folder, "unknown") == 0) {
        std::strcpy(folder, "c:\\zeb");
        bas__write_profile_string("zeb", "path", folder);
        bas__write_profile_string(nullptr, nullptr, nullptr);
    }
    char native[4096];
    if (folder[0] && bas__native_name(folder, 0, native, sizeof native)) {
        if (chdir(native) == 0) return true;
        // A missing folder is made, with the folders above it.
        for (char *p = native + 1; *p; p++) {
            if (*p != '/') continue;
            *p = '\0';
            // The result is ignored because most parents exist already and mkdir then fails
            // harmlessly. The walk starts at the second character, so the root slash of an
            // absolute path is not cut to an empty name.
            mkdir(native, 0777);
            *p = '/';
        }
        if (mkdir(native, 0777) == 0 && chdir(native) == 0) return true;
    }
    DBG_SETERR("zeb__run", "can't change to the debugger folder");
    return false;
}

}  // namespace

extern "C" {

int16_t ZebActive = 1;

// Each member is chosen by itself, so a host may give some functions and leave the rest to the
// defaults. The struct need not outlive the call, but the functions it names must stay callable.
void zeb_set_host(const Zeb_host *host) {
    g_host.find_window = host && host->find_window ? host->find_window : no_window;
    g_host.active_window = host && host->active_window ? host->active_window : no_active_window;
    g_host.post_message = host && host->post_message ? host->post_message : post_nothing;
    g_host.ask_yes_no = host && host->ask_yes_no ? host->ask_yes_no : default_ask;
}

int16_t zeb_ask_terminal_(const char *text) {
    FILE *in = g_term_in ? g_term_in : stdin, *out = g_term_out ? g_term_out : stdout;
    for (;;) {
        fprintf(out, "%s [y/n] ", text ? text : "");
        fflush(out);
        char line[80];
        if (!fgets(line, sizeof line, in)) {
            fputc('\n', out);  // no answer can come: the program goes on
            fflush(out);
            return 1;
        }
        // A line longer than the buffer arrives in pieces. The rest is read and dropped here, or
        // it would be taken as the answer to the next question. If the input ends meanwhile, the
        // first piece is still judged.
        bool whole = strchr(line, '\n') != nullptr;
        while (!whole) {  // the rest of a long line
            char more[80];
            if (!fgets(more, sizeof more, in)) break;
            whole = strchr(more, '\n') != nullptr;
        }
        const char *c = line;
        while (*c == ' ' || *c == '\t') ++c;
        if (*c == 'y' || *c == 'Y') return 1;
        if (*c == 'n' || *c == 'N') return 0;
    }
}

int16_t zeb_screen_named_(void) {
    const char *display = getenv("DISPLAY"), *headless = getenv("KALMIC_HEADLESS");
    return (display && *display) || (headless && *headless) ? 1 : 0;
}

void zeb_set_terminal_(FILE *in, FILE *out) {
    g_term_in = in;
    g_term_out = out;
}

void zeb__sym(const char *name, int32_t value) {
    // The table is made before ZebActive is looked at, so the first call creates it even when the
    // interface is already off.
    if (g_firstcall) {
        g_firstcall = 0;
        g_shortcount = 0;
        if (!tab_new_((int16_t)sizeof(Zeb_sym), 4, 0, "SYM", nullptr, &g_symtab)) {
            g_symtab = 0;
            DBG_CALLERR("zeb__sym");
        }
    }
    if (!ZebActive || !g_symtab || !name) return;
    // Names are kept to 32 characters, so they are compared that far.
    Zeb_sym rec = {};
    str__ncpy(rec.name, name, (int16_t)kNameMax);
    rec.name[kNameMax] = '\0';
    if (!g_symindex) g_symindex = new std::unordered_map<std::string, Tab_enr>();
    // The key is the name as cut to 32 characters, so two names that agree that far share one
    // entry and the later value replaces the earlier one.
    auto it = g_symindex->find(rec.name);
    if (it != g_symindex->end()) {
        Zeb_sym *s = (Zeb_sym *)tab__elem(g_symtab, it->second);
        if (!s) {
            DBG_CALLERR("zeb__sym");
            return;
        }
        s->value = value;
        return;
    }
    Tab_enr n = 0;
    // The count before the append is the entry number the new symbol will get, as entries count
    // from 0. It goes into the index only after tab_app_ succeeds, so a failed append leaves no
    // index entry for a record that does not exist.
    if (!tab_elems_(g_symtab, &n)) {
        DBG_CALLERR("zeb__sym");
        return;
    }
    // Names of up to 11 characters fit shortname whole. A longer one keeps 7 characters and gets
    // an underscore and a running number: if "customer_total" is the first long name it becomes
    // "custome_000". The number separates long names with the same beginning.
    if (std::strlen(name) < 12) {
        std::strcpy(rec.shortname, rec.name);
    } else {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03u", (unsigned)g_shortcount);
        std::memcpy(rec.shortname, name, 7);
        rec.shortname[7] = '_';
        std::memcpy(rec.shortname + 8, digits, 3);
        rec.shortname[11] = '\0';
        g_shortcount++;
    }
    rec.value = value;
    if (!tab_app_(g_symtab, &rec)) {
        DBG_CALLERR("zeb__sym");
        return;
    }
    (*g_symindex)[rec.name] = n;
}

void zeb__run(const char *function, const char *file, int16_t line, int16_t mline, int32_t serial) {
    if (!ZebActive) return;
    if (!function) function = "";
    if (!file) file = "";
    const std::string linetext = num(line);
    FolderGuard guard;
    {
        // The program's folder must be noted before enter_zebdir changes it. The guard then
        // restores it on each early return below, so a failed break does not leave the program in
        // the debugger folder.
        char cwd[4096];
        if (bas__getcwd(nullptr, (int16_t)sizeof cwd, cwd) && cwd[0]) {
            guard.path = cwd;
            guard.have = true;
        } else {
            DBG_SETERR("zeb__run", "cant get current path");
        }
    }
    if (!enter_zebdir()) return;
    const std::string base = base_name(file);

    Hdl f = bas__open("zebinfo", "rb");
    if (!f) {
        if (!bas__create("zebinfo", 0, 0)) {
            DBG_SETERR("zeb__run", "Can't write zebinfo file");
            return;
        }
        f = bas__open("zebinfo", "rb");
        if (!f) {
            DBG_SETERR("zeb__run", "Can't open zebinfo file");
            return;
        }
    }
    int32_t records = 0;
    bool found = false;
    char rec[kRecord + 1];
    for (;;) {
        uint32_t got = 0;
        // A short read ends the loop, so a partial record at the end of the file is not counted.
        if (!bas__read(f, rec, kRecord, &got) || got < kRecord) break;
        rec[kRecord] = '\0';
        records++;
        // After a match the loop goes on just to count, since the number of records is passed on
        // as $BREAKPOINTS.
        if (found) continue;
        std::vector<std::string> fl = fields(rec);
        // File base name and line identify a break point; the function name takes no part. Files
        // of the same name in different folders therefore share a record when the lines agree.
        if (fl.size() >= 3 && fl[2] == linetext && fl[0] == base) {
            found = true;
            // A flag that begins with n means this break point is switched off: the program goes
            // on with no state written, no signal and no question.
            if (fl.size() >= 5 && !fl[4].empty() && fl[4][0] == 'n') {
                bas__close(f);
                return;
            }
        }
    }
    bas__close(f);
    if (!found) {
        f = bas__open("zebinfo", "ab");
        if (!f) {
            DBG_SETERR("zeb__run", "Can't open zebinfo file for append");
            return;
        }
        // Only the function field is cut to what the record leaves: the
        // file, line, module line and flag fields are what the break point
        // is recognised and switched off by.
        const std::string tail = "\t" + linetext + "\t" + num(mline) + "\tyes";
        std::string fn = function;
        const size_t room = kRecord - 1 - base.size() - 1 - tail.size();
        if (fn.size() > room) fn.resize(room);
        const std::string text = base + "\t" + fn + tail;
        char out[kRecord] = {};
        std::memcpy(out, text.data(), text.size());
        bool ok = write_all(f, out, kRecord);
        bas__close(f);
        if (!ok) {
            DBG_SETERR("zeb__run", "Can't write zebinfo file");
            return;
        }
        records++;
    }
    // The count is capped at 32767 because the parameter is 16 bits wide; a plain cast of a larger
    // count could turn negative.
    const int16_t breakpoints = records > 0x7FFF ? (int16_t)0x7FFF : (int16_t)records;
    if (!zeb_write_interface_(function, file, line, mline, serial, breakpoints)) {
        DBG_CALLERR("zeb__run");
        return;
    }
    // The folder is restored before the signal, so the host's functions and the question run in
    // the program's own folder. Clearing have afterwards keeps the guard from doing it a second
    // time.
    if (guard.have && chdir(guard.path.c_str()) != 0)
        DBG_SETERR("zeb__run", "can't return to the program's folder");
    guard.have = false;
    zeb_signal_debugger_();
}

int16_t zeb_write_interface_(const char *function, const char *file, int16_t line, int16_t mline, int32_t serial,
                             int16_t breakpoints) {
    static const char kFunc[] = "zeb_write_interface_";
    // The old file goes first, so a break that fails further on does not leave the previous
    // break's state under this name. The new one is created after the section functions have
    // written and closed their files.
    bas__remove("zebinit.tmp");
    Text text;
    if (!text_open(&text)) {
        DBG_SETERR(kFunc, "can't allocate 64K memory");
        return 0;
    }
    g_text = &text;
    std::string s = "@BREAK\n{\n";
    s += "\t$LINE=" + num(line) + ";\n";
    s += "\t$MLINE=" + num(mline) + ";\n";
    s += "\t$FUNCTION=" + std::string(function ? function : "") + ";\n";
    s += "\t$FILE=" + std::string(file ? file : "") + ";\n";
    s += "\t$SERIAL=" + num(serial) + ";\n";
    s += "\t$BREAKPOINTS=" + num(breakpoints) + ";\n";
    s += "}\n\n";
    bool ok = add(kFunc, s);
    if (ok && g_symtab) {
        s = "@SYMBOLS\n{\n";
        Tab_enr n = 0;
        ok = tab_elems_(g_symtab, &n) != 0;
        for (Tab_enr i = 0; ok && i < n; i++) {
            const Zeb_sym *sym = (const Zeb_sym *)tab__elem(g_symtab, i);
            if (!sym) {
                ok = false;
                break;
            }
            s += std::string("\t#") + sym->shortname + "." + num(sym->value) + "." + sym->name + ";\n";
        }
        s += "}\n\n";
        ok = ok && add(kFunc, s);
    }
    // The order of the calls is the order of the sections in the text. The first failure stops the
    // chain, and zebinit.tmp is then not created.
    ok = ok && zeb_app_status_() && zeb_app_lists_() && zeb_app_classes_() && zeb_app_fors_() &&
         zeb_app_objects_();
    if (!ok) {
        g_text = nullptr;
        text_close(&text);
        DBG_CALLERR(kFunc);
        return 0;
    }
    g_text = nullptr;
    if (!bas__create("zebinit.tmp", 0, 0)) {
        text_close(&text);
        DBG_SETERR(kFunc, "can't create file");
        return 0;
    }
    Hdl f = bas__open("zebinit.tmp", "wb");
    if (!f) {
        text_close(&text);
        DBG_SETERR(kFunc, "can't write to file");
        return 0;
    }
    // The terminating zero is written too, so the file is one byte longer than the text.
    ok = write_all(f, text.p, (size_t)text.len + 1);
    // The close comes first in the expression so that it happens even after a failed write;
    // buffered data may fail to reach the disk only at this point.
    ok = close_ok(f) && ok;
    text_close(&text);
    if (!ok) {
        DBG_SETERR(kFunc, "can't write to file");
        return 0;
    }
    return 1;
}

void zeb_signal_debugger_(void) {
    uint16_t window = g_host.find_window("Zeb-Class");
    uint16_t active = g_host.active_window();
    g_host.post_message(window, ZEB_MSG_BREAK, 0, (uint32_t)active);
    // Nothing in this library sets ZebActive back to 1, so a No holds until the program ends or
    // sets the variable itself.
    if (!g_host.ask_yes_no("Continue ?", "ZEB", (uint16_t)(ZEB_MB_YESNO | ZEB_MB_TASKMODAL))) ZebActive = 0;
}

int16_t zeb_app_status_(void) {
    // Counts the lists of mixed objects and those of each module, the same lists that
    // zeb_app_lists_ writes.
    uint32_t lists = obj_mixedcount;
    if (obj_modlists && obj_modcount)
        for (int32_t m = 0; m < obj__modules(); m++)
            if (obj_modlists[m]) lists += obj_modcount[m];
    std::string s = "@STATUS\n{\n";
    s += "\t$WARNINGS=" + num(obj_warncount) + ";\n";
    s += std::string("\t$ERRORS=") + (dbg__is_err() ? "YES" : "NO") + ";\n";
    s += "\t$FORS=" + num(obj_fornest) + ";\n";
    s += "\t$MAXFORS=" + num(obj_formax) + ";\n";
    s += "\t$LISTS=" + num(lists) + ";\n";
    s += "\t$MAXLISTS=" + num(obj_deflistlimit) + ";\n";
    s += "\t$MAXMODULES=" + num(obj_maxmodules) + ";\n";
    s += "}\n\n";
    return add("zeb_app_status_", s) ? 1 : 0;
}

int16_t zeb_save_listobjs_(uint32_t list, void *handles, void *typevals, uint32_t *hbuf, uint16_t *tbuf,
                           uint16_t capacity, uint32_t *count) {
    static const char kFunc[] = "zeb_save_listobjs_";
    *count = 0;
    if (capacity == 0) {
        DBG_SETERR(kFunc, "no room in the list buffers");
        return 0;
    }
    uint16_t filled = 0;
    // Writes the same number of entries to both files, so entry i of the handles and entry i of
    // the typevals describe the same object. *count grows only after both writes succeed.
    auto flush = [&]() -> bool {
        std::string hb, tb;
        for (uint16_t i = 0; i < filled; i++) {
            put32(&hb, hbuf[i]);
            put16(&tb, tbuf[i]);
        }
        if (!write_all((Hdl)handles, hb.data(), hb.size()) || !write_all((Hdl)typevals, tb.data(), tb.size())) {
            DBG_SETERR(kFunc, "can't write to file");
            return false;
        }
        *count += filled;
        filled = 0;
        return true;
    };
    if (!obj::walk_values(list, kFunc, [&](uint32_t v) {
            hbuf[filled] = v;
            tbuf[filled] = typeval_of(v);
            // filled is raised before the test, so the buffers are emptied as soon as they are
            // full and the next value has room. With a capacity of 128, a list of 300 objects is
            // written as 128, 128 and, after the walk, 44.
            return ++filled == capacity && !flush() ? obj::Walk::Fail : obj::Walk::Next;
        }))
        return 0;
    return (filled == 0 || flush()) ? 1 : 0;
}

int16_t zeb_app_lists_(void) {
    static const char kFunc[] = "zeb_app_lists_";
    Hdl hf = create_file(kFunc, "zeblists.tmp", false);
    Hdl tf = hf ? create_file(kFunc, "zebtyps.tmp", false) : nullptr;
    Hdl lf = tf ? create_file(kFunc, "zebldata.tmp", false) : nullptr;
    auto close_all = [&]() -> bool {
        bool ok = true;
        if (hf) ok = close_ok(hf) && ok;
        if (tf) ok = close_ok(tf) && ok;
        if (lf) ok = close_ok(lf) && ok;
        return ok;
    };
    // Each file is opened only if the one before it was, so lf alone shows whether all three are
    // open. close_all skips those that are null.
    if (!lf) {
        DBG_CALLERR(kFunc);
        close_all();
        return 0;
    }
    std::vector<Dat_hdl> lists;
    if (obj_mixedlists)
        for (uint16_t i = 0; i < obj_mixedcount; i++) lists.push_back(obj_mixedlists[i]);
    if (obj_modlists && obj_modcount)
        for (int32_t m = 0; m < obj__modules(); m++)
            if (obj_modlists[m])
                for (uint16_t i = 0; i < obj_modcount[m]; i++) lists.push_back(obj_modlists[m][i]);
    uint32_t hbuf[128];
    uint16_t tbuf[128];
    uint32_t total = 0;
    bool ok = true;
    for (Dat_hdl list : lists) {
        uint32_t user = 0, objects = 0, saved = 0;
        if (!dll_get_user_(list, &user) || !obj_objs_num_(list, &objects)) {
            ok = false;
            break;
        }
        // The low 16 bits of the list's user value are written as its type, with 0xFFFF turned
        // into 0. An empty list without a type is not walked and gets 0 as its first entry.
        uint16_t low = (uint16_t)(user & 0xFFFF);
        bool nothing = objects == 0 && (low == 0 || low == 0xFFFF);
        uint32_t first = nothing ? 0 : total;
        if (!nothing && !zeb_save_listobjs_(list, hf, tf, hbuf, tbuf, 128, &saved)) {
            ok = false;
            break;
        }
        // A record has 14 bytes: list handle, number of its first entry in zeblists.tmp and
        // zebtyps.tmp, number of entries, type. Lists of 3 and 5 objects get first entries 0 and
        // 3, and total ends at 8.
        std::string rec;
        put32(&rec, list);
        put32(&rec, first);
        put32(&rec, saved);
        put16(&rec, (low == 0xFFFF) ? 0 : low);
        if (!write_all(lf, rec.data(), rec.size())) {
            DBG_SETERR(kFunc, "can't write to file");
            ok = false;
            break;
        }
        total += saved;
    }
    if (!close_all() && ok) {
        DBG_SETERR(kFunc, "can't write to file");
        ok = false;
    }
    DBG_TRY(ok, kFunc);
    return 1;
}

int16_t zeb_app_classes_(void) {
    static const char kFunc[] = "zeb_app_classes_";
    Hdl f = create_file(kFunc, "zebstr.tmp", false);
    if (!f) return 0;
    std::string s = "@CLASSES\n{\n";
    // Position in zebstr.tmp where the next class's description starts. It is written into the
    // class's line before the description is, so it must grow by exactly the bytes written, the
    // closing zero included.
    uint32_t offset = 0;
    bool ok = true;
    for (int32_t m = 0; ok && m < obj__modules(); m++) {
        const size_t begin = s.size();
        s += "\t$" + num(m) + "{\n";
        bool any = false;
        for (uint32_t c = 1; c <= 254; c++) {
            const uint16_t t = (uint16_t)(m * 256 + c);
            char name[64] = {};
            if (!obj_get_classname_(t, name)) {
                DBG_CALLERR(kFunc);
                ok = false;
                break;
            }
            if (std::strcmp(name, "undefined") == 0 || std::strcmp(name, "undefinedNew") == 0) continue;
            ZebInfo zi;
            if (!zebinfo(t, &zi)) {
                DBG_CALLERR(kFunc);
                ok = false;
                break;
            }
            any = true;
            s += "\t\t#" + num(t) + "." + name + "." + num(zi.size) + "." + num(zi.count) + "." + num(offset) +
                 ";\n";
            // Offsets, sizes and names follow as three groups in the same order. Offsets 8 and 12,
            // sizes 4 and 2, names a and b give "{8;12;}.{4;2;}.{a;b;};" and a zero byte, 23 bytes
            // in all, so a class after the first one starts at 23.
            std::string cls = "{";
            for (uint16_t i = 0; i < zi.count; i++) cls += num(zi.offsets[i]) + ";";
            cls += "}.{";
            for (uint16_t i = 0; i < zi.count; i++) cls += num(zi.sizes[i]) + ";";
            cls += "}.{";
            for (uint16_t i = 0; i < zi.count; i++) cls += std::string(zi.names[i] ? zi.names[i] : "") + ";";
            cls += "};";
            cls.push_back('\0');
            if (!write_all(f, cls.data(), cls.size())) {
                DBG_SETERR(kFunc, "can't write to file");
                ok = false;
                break;
            }
            offset += (uint32_t)cls.size();
        }
        s += "\t}\n";
        // A module without a defined class leaves no trace: its opening line is cut off again.
        if (!any) s.resize(begin);
    }
    s += "}\n\n";
    if (!close_ok(f) && ok) {
        DBG_SETERR(kFunc, "can't write to file");
        ok = false;
    }
    return ok && add(kFunc, s) ? 1 : 0;
}

int16_t zeb_app_fors_(void) {
    // Outside any loop the @FORS section is left out altogether, and that counts as success.
    if (obj_fornest <= 0 || !obj_forrecs) return 1;
    std::string s = "@FORS\n{\n";
    for (int16_t level = 1; level <= obj_fornest && level < obj_formax; level++) {
        const Obj_forrec &r = obj_forrecs[level];
        // index is one past the value in use, so the current value is at index - 1. A loop that
        // has not taken a value yet shows 0.
        uint32_t last = (r.values && r.index > 0) ? r.values[r.index - 1] : 0;
        s += "\t#" + num(level) + "." + num(last) + "." + num(r.list) + "." +
             (r.aborted ? "ABORTED" : "NOTABORTED") + "." + (r.valid ? "VALID" : "NOTVALID") + ";\n";
    }
    s += "}\n\n";
    return add("zeb_app_fors_", s) ? 1 : 0;
}

int16_t zeb_app_objects_(void) {
    static const char kFunc[] = "zeb_app_objects_";
    Hdl f = create_file(kFunc, "zebobjs.tmp", true);
    if (!f) return 0;
    const uint32_t classes = nclasses();
    std::vector<const int16_t *> par(classes, nullptr);
    bool ok = true;
    for (int16_t cls = 0; ok && cls < 6; cls++) {
        Tbl_rec *rec = dat__table(cls);
        if (!rec) continue;
        // Bytes of data in an entry of this table, after its 8-byte prefix: 24 for table 0, 56 for
        // table 1, up to 1016 for table 5. Reads of the object below are bounded by it.
        const uint32_t capacity = (32u << cls) - 8u;
        for (uint32_t n = 0; ok && n < rec->count; n++) {
            if (!tbl_is_used_(rec, (Tab_enr)n)) continue;
            const unsigned char *e = (const unsigned char *)tab__elem(rec->entries, (Tab_enr)n);
            if (!e) {
                DBG_CALLERR(kFunc);
                ok = false;
                break;
            }
            uint16_t marker;
            uint32_t handle;
            // Marker and handle are copied out byte by byte, as is the header below, so no
            // alignment of the entry is assumed.
            std::memcpy(&marker, e + 2, 2);
            std::memcpy(&handle, e + 4, 4);
            if (marker != DAT_MARK_DATA) continue;
            const unsigned char *data = e + 8;
            Obj_header hd;
            std::memcpy(&hd, data, sizeof hd);
            // Must come before par is indexed: par has one element for each possible typeval, and
            // a damaged header would reach outside it.
            if (hd.typeval >= classes) {
                dbg__long("bad obj:", (int32_t)handle);
                dbg__long("typenr =", hd.typeval);
                dbg__long("classes =", (int32_t)classes);
                dbg__long("obj_maxmodules =", obj_maxmodules);
                DBG_SETERR(kFunc, "type-field of object has been destroyed!");
                ok = false;
                break;
            }
            // Remembered by class, so the @PARENTS section lists classes that have at least one
            // object, each once, however many objects share the class.
            par[hd.typeval] = obj__parentlist(hd.parents);
            ZebInfo zi;
            if (!zebinfo(hd.typeval, &zi)) {
                DBG_CALLERR(kFunc);
                ok = false;
                break;
            }
            // Part handles up to the end mark, within the block.
            const uint32_t maxparts = (capacity - sizeof(Obj_header)) / 4;
            uint32_t k = 0;
            std::string b;
            // A record is a 12-byte head (handle, typeval, size, number of parts, zero), the part
            // handles, then size bytes of data beginning with the object's header. Two parts and a
            // size of 40 give 12 + 8 + 40 = 60 bytes.
            put32(&b, handle);
            put16(&b, hd.typeval);
            put16(&b, zi.size);
            std::string parts;
            for (; k < maxparts; k++) {
                uint32_t h;
                std::memcpy(&h, data + sizeof(Obj_header) + 4 * k, 4);
                if (h == OBJ_HANDLES_END) break;
                put32(&parts, h);
            }
            put16(&b, (uint16_t)k);
            put16(&b, 0);
            b += parts;
            // The object's data: a description larger than the block is
            // filled up with zero bytes instead of reading past it.
            const uint32_t have = zi.size < capacity ? zi.size : capacity;
            b.append((const char *)data, have);
            // For a size of 40 in a block of 24, 24 bytes are copied and 16 zeros added, so the
            // data length matches the size in the head and the next record starts where a reader
            // expects it.
            b.append(zi.size - have, '\0');
            if (!write_all(f, b.data(), b.size())) {
                DBG_SETERR(kFunc, "can't write to file");
                ok = false;
            }
        }
    }
    if (!close_ok(f) && ok) {
        DBG_SETERR(kFunc, "can't write to file");
        ok = false;
    }
    if (!ok) return 0;
    std::string s = "@PARENTS\n{\n";
    for (uint32_t t = 0; t < classes; t++) {
        if (!par[t]) continue;
        s += "\t#" + num(t) + ".{";
        // The parent list has no count; it runs to OBJ_TYPE_NONE. The cast to unsigned is needed
        // for the comparison and prints typevals above 32767 as positive numbers.
        for (const int16_t *p = par[t]; (uint16_t)*p != OBJ_TYPE_NONE; p++) s += num((uint16_t)*p) + ";";
        s += "};\n";
    }
    s += "}\n\n";
    return add(kFunc, s) ? 1 : 0;
}

}  // extern "C"
