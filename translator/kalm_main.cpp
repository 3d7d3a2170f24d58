// The translator main: one translator command line from its options to
// the module's files (time check, include files, then method files, the
// symbol, declarations, expansion and identifier files).
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "dbg.h"
#include "incr.h"
#include "kalm.h"
#include "pass2.h"
#include "pre.h"
#include "tab.h"

namespace {

constexpr uint32_t kReportSize = 5000;
constexpr uint32_t kIdentSize = 65000;
// "00000001.": an identifier text without entries.  One with an entry is
// saved even when it is 20 characters or shorter ("00000002.0001:Draw;\n"):
// dropping it would give the next module other short names.
constexpr uint32_t kIdentEmpty = 9;
constexpr uint32_t kRecord = 32;  // a class-table entry and a symbol-file record

struct Buffer {
    Memhdl mem = 0;
    char *text = nullptr;
    uint32_t size = 0;

    bool get(uint32_t n) {
        text = (char *)kalm_alloc_(n + 1, &mem);
        if (!text) return false;
        size = n;
        text[0] = 0;
        return true;
    }
    void release() { kalm_free_(&mem), text = nullptr, size = 0; }
    uint32_t len() const { return text ? (uint32_t)strlen(text) : 0; }
    // Appends s; false (and nothing appended) when it does not fit.
    bool cat(const char *s) {
        uint32_t l = len(), n = (uint32_t)strlen(s);
        if (!text || l + n >= size) return false;
        memcpy(text + l, s, n + 1);
        return true;
    }
};

// Everything one command line holds, released in one place.
struct Run {
    Kalm_settings set;
    Tab_hdl ext = 0, cla = 0;
    Tab_spool spool{};
    bool spooled = false;
    Buffer prevdecl, source, output, report, expansion, oldheader, decl, ident;
    bool ident_attached = false;
    bool expansion_tried = false;
    char symname[32] = {0};
    char expname[32] = {0};
    Kalm_incr z;                // -z1: reference files and changed classes (incr.h)
    bool precompiling = false;  // between obj_beg_precompile_ and obj_end_precompile_
    uint32_t textsize = 0;      // of the declarations texts: the buffer size, 65000 at least
    // What the time check found: every file, the include files or the
    // marked method files are to be translated.
    int16_t all = 0, includes = 0;
    unsigned char need[KALM_MAXSOURCES] = {0};
    bool first_method_seen = false, symbols_written = false;
};

// A step of the command line either goes on (no value) or ends it with the
// result kalm_ returns.
using Step = std::optional<int16_t>;
constexpr Step kGoOn = std::nullopt;

bool clean() { return KalmCleanAll || KalmMakeClean; }

// The name with its extension swapped, e.g. ".m" -> ".c".
std::string with_ext(const char *name, const char *lower, const char *upper) {
    std::string n = name;
    kalm_chext_(n.data(), lower, upper);
    return n;
}

// True when the translator's own file exists under its exact name.
bool output_exists(const char *name) {
    Kalm_stamp t;
    return kalm_stamp_(name, 1, &t) != 0;
}

// The line of a position in a loaded text: 1 plus the line ends before
// it (LF, CR LF or a lone CR).
uint32_t line_at(const char *text, uint32_t pos) {
    uint32_t line = 1;
    for (uint32_t i = 0; i < pos; i++)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= pos || text[i + 1] != '\n'))) line++;
    return line;
}

// The release step: saves what is to be kept, frees the rest.  A save that
// fails makes the command line fail: a lost identifier file would make the
// short names of later modules disagree.
int16_t release(Run &r, int16_t result) {
    // A command line that stops while the precompiler runs ends its run
    // first.
    if (r.precompiling) {
        r.precompiling = false;
        obj_end_precompile_();
    }
    if (KalmVerbose) kalm_print_("cleanup memory and saving files...\n");
    if (!r.expansion_tried && r.set.expfile && r.expansion.len() > 0) {
        r.expansion_tried = true;
        if (!kalm_save_(r.expname, 0, 0, nullptr, r.expansion.text, r.expansion.len())) result = 0;
    }
    r.prevdecl.release();
    r.source.release();
    r.output.release();
    r.report.release();
    r.expansion.release();
    r.oldheader.release();
    r.decl.release();
    if (r.ident_attached) {
        r.ident_attached = false;
        if (!optn_ident_detach_()) {
            DBG_CALLERR("kalm_");
            result = 0;
        } else if (r.ident.len() > kIdentEmpty &&
                   !kalm_save_("km_ident.01", 0, 0, nullptr, r.ident.text, r.ident.len())) {
            result = 0;
        }
    }
    r.ident.release();
    if (!kalm_incr_end_(r.z, result)) result = 0;
    if (r.spooled) {
        tab_spool_end_(&r.spool);
        r.spooled = false;
    }
    if (r.cla) tab_free_(r.cla);
    if (r.ext) tab_free_(r.ext);
    r.cla = r.ext = 0;
    return result;
}

// Frees without saving: internal failures end the command line at once.
// The line printed makes the failure an error line for the host (the IDE
// learns of errors only through them); the details are in the log.
int16_t fail_internal(Run &r) {
    DBG_CALLERR("kalm_");
    kalm_print_("[Kalmic] An error occured! Error report is in file 'dbgout'.\n");
    if (r.ident_attached) {
        optn_ident_detach_();
        r.ident_attached = false;
    }
    r.ident.release();
    r.z.active = false;  // the reference files are not saved either
    r.set.expfile = 0;   // nothing is saved
    r.expansion_tried = true;
    release(r, 0);
    return 0;
}

// Loads the symbol file into the class table; false when it is missing or
// is no whole number of records (then the include files are translated).
bool load_symbols(Run &r) {
    // Loaded like every file: the verbose line comes before the open.
    if (KalmVerbose) kalm_print3_("loading '", r.symname, "'...\n");
    Hdl f = bas__open_read(r.symname, 1, nullptr);
    if (!f) return false;
    Memhdl mem = 0;
    uint32_t len = 0;
    char *text = kalm_read_all_(f, &mem, &len);
    bas__close(f);
    bool good = text && len % kRecord == 0;
    for (uint32_t i = 0; good && i < len; i += kRecord) {
        char rec[kRecord];
        memcpy(rec, text + i, kRecord);
        rec[kRecord - 1] = 0;
        good = tab_app_(r.cla, rec) != 0;
    }
    kalm_free_(&mem);
    return good;
}

// Writes the class table as the symbol file.
bool save_symbols(Run &r) {
    Tab_enr n = 0;
    tab_elems_(r.cla, &n);
    std::string recs((size_t)n * kRecord, '\0');
    for (Tab_enr i = 0; i < n; i++) {
        const char *e = (const char *)tab__elem(r.cla, i);
        if (!e) return false;
        memcpy(&recs[(size_t)i * kRecord], e, kRecord);
    }
    return kalm_save_(r.symname, 0, 0, nullptr, recs.data(), (uint32_t)recs.size());
}

// Saves the class table as the symbol file once it has entries (*saved
// tells); more than 255 classes are refused with a message, false.
bool keep_symbols(Run &r, bool *saved) {
    Tab_enr count = 0;
    tab_elems_(r.cla, &count);
    if (count > KALM_MAXCLASSES) {
        kalm_print3_("[Kalmic] the module has more than 255 classes:", r.symname, "\n");
        return false;
    }
    if (count == 0) return true;
    if (!save_symbols(r)) return false;
    *saved = true;
    return true;
}

// Steps 1 to 3: the tables, the options, the names of the module's files.
Step read_line(Run &r, int16_t argc, char **argv) {
    Kalm_settings &s = r.set;
    if (!tab_new_(40, 1, 16, "ext", nullptr, &r.ext)) {
        DBG_CALLERR("kalm_");
        return 0;
    }
    uint32_t oldlimit = tab__blocklimit(0x3000);
    int16_t made = tab_new_((int16_t)kRecord, 1, 16, "cla", nullptr, &r.cla);
    tab__blocklimit(oldlimit);
    if (!made) {
        r.cla = 0;
        return fail_internal(r);
    }
    int16_t stop = 0, done = 0;
    if (!kalm_options_(argc, argv, &s, r.ext, &stop, &done)) return fail_internal(r);
    if (stop) return release(r, 0);
    if (done) return release(r, s.cmdfile);
    // The declarations text replaces its file: never one of the sources.
    for (int16_t i = 0; s.declname && i < s.nsources; i++)
        if (kalm_same_file_(s.declname, s.sources[i])) {
            kalm_print3_("[Kalmic] declarations file is one of the sources:", s.declname, "\n");
            return release(r, 0);
        }
    snprintf(r.symname, sizeof r.symname, "kalmsym.%d", s.module);
    snprintf(r.expname, sizeof r.expname, "m%d.exp", s.module);
    r.textsize = s.bufsize > 65000 ? s.bufsize : 65000;
    return kGoOn;
}

// Step 4: the time check and the previous declarations.
Step check_times(Run &r) {
    const Kalm_settings &s = r.set;
    if (!r.prevdecl.get(r.textsize)) {
        kalm_print_("[Kalmic] can't allocate buffers (lower -b)!\n");
        return release(r, 0);
    }
    if (clean()) return kGoOn;
    if (!kalm_check_newer_(s.module, s.sources, s.kinds, s.nsources, s.lfiles, s.nlfiles, &r.all, &r.includes,
                           r.need)) {
        if (s.declname && output_exists(s.declname)) {
            kalm_print_("no new files -> no translation...\n");
            return release(r, 1);
        }
        KalmCleanAll = 1;
    } else {
        uint32_t len = 0;
        if (!s.declname || !kalm_load_output_(s.declname, 0, 1, r.prevdecl.text, r.prevdecl.size + 1, &len))
            KalmCleanAll = 1;
        kalm_lineends_(r.prevdecl.text);
    }
    return kGoOn;
}

// Step 5: the buffers.
Step get_buffers(Run &r) {
    const Kalm_settings &s = r.set;
    if (KalmVerbose) kalm_print_("allocating buffers...\n");
    if (!r.source.get(s.bufsize) || !r.output.get(s.bufsize) || !r.report.get(kReportSize) ||
        !r.expansion.get(s.bufsize) || !r.oldheader.get(s.bufsize) || !r.decl.get(r.textsize) ||
        !r.ident.get(kIdentSize)) {
        kalm_print_("[Kalmic] can't allocate buffers (lower -b)!\n");
        return release(r, 0);
    }
    return kGoOn;
}

// Step 6: the identifier file, shared by the modules of the folder.
Step attach_ident(Run &r) {
    uint32_t len = 0;
    // A missing file is not reported; one that exists and cannot be read
    // fails the command line.
    const bool there = output_exists("km_ident.01");
    if (!kalm_load_output_("km_ident.01", there, 1, r.ident.text, r.ident.size + 1, &len)) {
        if (there) return release(r, 0);
        strcpy(r.ident.text, "00000001.");
    }
    if (!optn_ident_attach_(r.ident.text, r.ident.size + 1)) {
        // Never overwrite an identifier file that could not be read.
        kalm_print_("[Kalmic] identifier file is malformed:km_ident.01\n");
        return release(r, 0);
    }
    r.ident_attached = true;
    return kGoOn;
}

// Step 7: the direct-access array of the external methods.
Step spool_externals(Run &r) {
    int16_t spooldone = 0;
    if (!tab_spool_beg_(r.ext, -1, &r.spool, &spooldone)) return fail_internal(r);
    r.spooled = true;
    if (!spooldone) {
        kalm_print_("[Kalmic] can't execute -l option (alloc failed)\n");
        return release(r, 0);
    }
    return kGoOn;
}

// Step 8: the headers of the expansion and declarations texts.
void head_texts(Run &r) {
    std::string n = std::to_string(r.set.module);
    std::string ver = kalm_version_line_();
    r.expansion.cat(("\n/*\n\t" + ver + "\n\tExpansion Templates for Module " + n + "\n*/\n\n").c_str());
    r.decl.cat(("\n/*\n\t" + ver + "\n\tDeclarations of Module " + n + "\n*/\n\n\n").c_str());
}

// Whether method file i is to be translated (*translate); one that is not
// keeps its block of the previous declarations.  Before the first method
// file the class table is saved as the symbol file.
Step method_file_needed(Run &r, int16_t i, bool *translate) {
    const Kalm_settings &s = r.set;
    const char *name = s.sources[i];
    if (!r.first_method_seen) {
        r.first_method_seen = true;
        if (!keep_symbols(r, &r.symbols_written)) return release(r, 0);
    }
    *translate = r.need[i] || r.all || clean() || (r.includes && (!s.gen.z1 || kalm_incr_need_(r.z, name)));
    if (*translate) return kGoOn;
    if (!strstr(r.decl.text, "/* File ")) r.decl.cat("\n\n");
    int16_t found = 0;
    if (!kalm_cat_olddecl_(name, r.prevdecl.text, r.decl.text, r.decl.size + 1, &found)) {
        kalm_print3_("[Kalmic] declarations text too long for the buffer (raise -b):", name, "\n");
        return release(r, 0);
    }
    if (!found) *translate = true;
    return kGoOn;
}

// Translates source i (round 1 an include file, round 0 a method file)
// and saves its output, or removes the output of a source with errors and
// prints the report.
Step translate_file(Run &r, int16_t i, int16_t round, int16_t total) {
    const Kalm_settings &s = r.set;
    const char *name = s.sources[i];
    KalmCompiling = 1;
    kalm_progress_(name, KalmFileCount, total);
    r.source.text[0] = r.output.text[0] = r.report.text[0] = 0;
    std::string outname = round == 1 ? with_ext(name, ".h", ".H") : kalm_incr_outname_(name, s.gen.z1);
    uint32_t srclen = 0;
    if (!kalm_check_filename_(name) ||
        !kalm_load_(name, 1, 1, nullptr, r.source.text, r.source.size + 1, &srclen) ||
        !kalm_check_filename_(outname.c_str()))
        return release(r, 0);
    // A NUL byte would end the text there and the rest would be lost
    // without a word: the file is refused like one with a syntax error.
    const char *nul = (const char *)memchr(r.source.text, 0, srclen);
    if (nul) {
        snprintf(r.report.text, r.report.size + 1, "  Line %u: NUL byte in the source",
                 (unsigned)line_at(r.source.text, (uint32_t)(nul - r.source.text)));
        r.source.text[0] = 0;
    }
    kalm_lineends_(r.source.text);
    if (!nul && round == 0 && !r.decl.cat((std::string("/* File ") + name + "\t*/\n\n").c_str())) {
        kalm_print3_("[Kalmic] declarations text too long for the buffer (raise -b):", name, "\n");
        return release(r, 0);
    }
    r.oldheader.text[0] = 0;
    if (round == 1 && !clean()) {
        uint32_t l = 0;
        kalm_load_output_(outname.c_str(), 0, 0, r.oldheader.text, r.oldheader.size + 1, &l);
    }
    uint32_t decllen = r.decl.len();
    Obj_precomp a{};
    a.fname = name;
    a.source = r.source.text;
    a.special = s.special;
    a.module = s.module;
    a.include = round;
    a.bufsize = s.bufsize;
    a.pass = s.pass;
    a.upto = -1;
    a.externals = &r.spool;
    a.classes = r.cla;
    a.output = r.output.text;
    a.outsize = r.output.size;
    a.decl = r.decl.text + decllen;
    a.declsize = r.decl.size - decllen;
    a.expansion = r.expansion.text;
    a.expsize = r.expansion.size;
    a.report = r.report.text;
    a.reportsize = r.report.size;
    a.gen = s.gen;
    a.clref = s.gen.z1 ? kalm_incr_clref_(r.z) : nullptr;
    a.nlimit = (int16_t)(s.nlimit & 0xFFFF);
    char *incr = nullptr;
    int16_t ok = 0;
    if (!nul && !obj_precompile_(&a, &incr, &ok)) {
        DBG_CALLERR("kalm_");
        kalm_print_("[Kalmic] An error occured! Error report is in file 'dbgout'.\n");
        return release(r, 0);
    }
    if (r.decl.len() != decllen) r.decl.cat("\n\n");
    if (s.gen.z1 && round == 0)
        kalm_incr_translated_(r.z, i, name, ok, r.prevdecl.text, r.decl.text + decllen, incr);
    if (!s.expfile) r.expansion.text[0] = 0;
    if (!ok) {
        // The generated file of a source with errors is removed, never the
        // source.
        bas__remove(outname.c_str());
        if (round == 0 && s.gen.z1) bas__remove(with_ext(name, ".c", ".C").c_str());
        if (r.report.len())
            kalm_print4_("[Kalmic] ", name, r.report.text, "\n");
        else
            kalm_print3_("[Kalmic] Syntax error in file ", name, "\n");
        return kGoOn;
    }
    bool save = true;
    if (round == 1 && (r.output.len() == 0 || strcmp(r.output.text, r.oldheader.text) == 0)) save = false;
    if (save && round == 1 && s.gen.z1 && !clean() &&
        !kalm_incr_header_(r.z, name, r.oldheader.text, r.output.text))
        return release(r, 0);
    if (save && !kalm_save_(outname.c_str(), 0, 0, nullptr, r.output.text, r.output.len())) return release(r, 0);
    return kGoOn;
}

// Step 10: the include files (round 1), then the method files (round 0).
// The include files are not translated when the symbol file stands for
// them.
Step translate_sources(Run &r) {
    const Kalm_settings &s = r.set;
    KalmFileCount = 0;
    const int16_t total = (int16_t)(s.nsources + 1);
    for (int16_t round = 1; round >= 0; round--) {
        bool includes_done = false;
        for (int16_t i = 0; i < s.nsources; i++) {
            if (s.kinds[i] != round) continue;
            if (round == 1 && includes_done) break;
            const char *name = s.sources[i];
            KalmCompiling = clean() ? 1 : 0;
            KalmFileCount++;
            kalm_progress_(name, KalmFileCount, total);
            bool translate = true;
            if (round == 1) {
                if (!r.includes && !r.all && !clean() && load_symbols(r)) {
                    includes_done = true;
                    continue;
                }
            } else if (Step end = method_file_needed(r, i, &translate)) {
                return end;
            }
            if (!translate) continue;
            if (Step end = translate_file(r, i, round, total)) return end;
        }
    }
    return kGoOn;
}

// Steps 11 to 15: the symbol file of a module whose class list stands in a
// method file (or that has no method file), the end of the precompiler,
// the expansion and declarations files, the final phase of incremental
// translation.
int16_t finish(Run &r) {
    const Kalm_settings &s = r.set;
    if (!r.symbols_written && !keep_symbols(r, &r.symbols_written)) return release(r, 0);
    r.precompiling = false;
    if (!obj_end_precompile_()) return fail_internal(r);
    if (s.expfile && r.expansion.len() > 0) {
        r.expansion_tried = true;
        if (!kalm_save_(r.expname, 0, 0, nullptr, r.expansion.text, r.expansion.len())) return release(r, 0);
    }
    if (!s.declname) {
        kalm_print_("[Kalmic] missing -d option for decl-file!\n");
        return release(r, 0);
    }
    if (r.decl.len() > 0) {
        char *first = strstr(r.decl.text, "/* File ");
        if (first && (first - r.decl.text < 4 || first[-4] != '\n')) {
            size_t at = (size_t)(first - r.decl.text);
            std::string t = r.decl.text;
            t.insert(at, "\n\n");
            if (t.size() >= r.decl.size + 1) {
                kalm_print3_("[Kalmic] declarations text too long for the buffer (raise -b):", s.declname, "\n");
                return release(r, 0);
            }
            memcpy(r.decl.text, t.c_str(), t.size() + 1);
        }
        if ((clean() || strcmp(r.decl.text, r.prevdecl.text) != 0) &&
            !kalm_save_(s.declname, 0, 0, nullptr, r.decl.text, r.decl.len()))
            return release(r, 0);
    }
    if (s.gen.z1) {
        int16_t fin = kalm_incr_final_(r.z, s, r.decl.text);
        if (fin == KALM_INCR_INTERNAL) return fail_internal(r);
        if (fin != KALM_INCR_OK) return release(r, 0);
    }
    return release(r, 1);
}

}  // namespace

extern "C" {

int16_t kalm_check_newer_(int16_t module, const char *const *sources, const int16_t *kinds, int16_t nsources,
                          const char *const *lfiles, int16_t nlfiles, int16_t *all, int16_t *includes,
                          unsigned char *need) {
    *all = 0;
    *includes = 0;
    for (int16_t i = 0; i < nsources; i++) need[i] = 0;
    char symname[32];
    snprintf(symname, sizeof symname, "kalmsym.%d", module);
    // Times to the full precision of the file system: an edit in the
    // second of the last translation is seen.  Outputs count under their
    // exact names only.
    Kalm_stamp sym;
    int16_t havesym = kalm_stamp_(symname, 1, &sym);
    if (!KalmIgnoreTimes) {
        Kalm_stamp newest = {0, 0};
        for (int16_t i = 0; i < nlfiles; i++) {
            Kalm_stamp t;
            if (!kalm_stamp_(lfiles[i], 0, &t)) {
                *all = 1;
                return 1;
            }
            if (kalm_stamp_newer_(&t, &newest)) newest = t;
        }
        if (!havesym || kalm_stamp_newer_(&newest, &sym)) {
            *all = 1;
            return 1;
        }
    }
    int16_t any = 0;
    for (int16_t i = 0; i < nsources; i++) {
        if (kinds[i] == 0) {
            if (kalm_outdated_(sources[i], with_ext(sources[i], ".c", ".C").c_str())) {
                need[i] = 1;
                any = 1;
            }
        } else {
            Kalm_stamp src, out;
            int16_t have = kalm_stamp_(sources[i], 0, &src);
            int16_t haveh = kalm_stamp_(with_ext(sources[i], ".h", ".H").c_str(), 1, &out);
            if (!have || !haveh || (kalm_stamp_newer_(&src, &out) && kalm_stamp_newer_(&src, &sym))) {
                *includes = 1;
                return 1;
            }
        }
    }
    return any;
}

int16_t kalm_cat_olddecl_(const char *name, const char *olddecl, char *dest, uint32_t size, int16_t *found) {
    *found = 0;
    std::string key = std::string("/* File ") + name + "\t*/";
    const char *beg = strstr(olddecl, key.c_str());
    if (!beg) return 1;
    *found = 1;
    const char *end = strstr(beg + 8, "/* File ");
    size_t n = end ? (size_t)(end - beg) : strlen(beg);
    size_t l = strlen(dest);
    if (l + n >= size) return 0;
    memcpy(dest + l, beg, n);
    dest[l + n] = 0;
    return 1;
}

int16_t kalm_(int16_t argc, char **argv) {
    Run r;
    kalm_default_settings_(&r.set);
    KalmVerbose = 0;
    KalmIgnoreTimes = 0;
    if (argc <= 1) {
        kalm_print3_("\n", kalm_version_line_(), "\n\n");
        return 1;
    }
    if (Step end = read_line(r, argc, argv)) return *end;
    if (Step end = check_times(r)) return *end;
    if (Step end = get_buffers(r)) return *end;
    if (Step end = attach_ident(r)) return *end;
    if (r.set.gen.z1) kalm_incr_begin_(r.z, r.set.module, r.set.nsources);
    if (Step end = spool_externals(r)) return *end;
    head_texts(r);
    // Step 9.
    if (!obj_beg_precompile_(r.set.special)) return fail_internal(r);
    r.precompiling = true;
    if (Step end = translate_sources(r)) return *end;
    return finish(r);
}

}  // extern "C"
