// The options of a translator command line.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dbg.h"
#include "grammar.h"
#include "kalm.h"
#include "module.h"

namespace {

// A decimal number that fills the whole text.
bool read_decimal(const char *text, long long *out) {
    // An empty text must be refused here: strtoll would read no digits, return 0 and leave end on
    // the closing NUL, so a bare "-m" would pass as module 0.
    if (!*text) return false;
    // strtoll sets errno on overflow but does not clear it on success; a value left by an earlier
    // call would refuse a good number.
    errno = 0;
    char *end = nullptr;
    long long v = strtoll(text, &end, 10);
    // "12x" stops with end on the x and is refused, as is a number too large for long long.
    if (errno || *end) return false;
    *out = v;
    return true;
}

// The length test comes first so that word + n - e cannot point before the start of a short word.
bool ends_with(const char *word, const char *ext) {
    size_t n = strlen(word), e = strlen(ext);
    return n >= e && strcmp(word + n - e, ext) == 0;
}

}  // namespace

extern "C" {

// Looks at the first character only: a letter or '.' passes, while a digit, '/', '-', an empty
// name or a null pointer is refused.
int16_t kalm_check_filename_(const char *name) {
    char c = name ? name[0] : 0;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.') return 1;
    dbg__text("[Kalmic] filename starts with illegal char:", name ? name : "");
    return 0;
}

void kalm_default_settings_(Kalm_settings *s) {
    *s = Kalm_settings{};
    s->bufsize = 65000;
    s->module = 0;
    s->nlimit = 98;
    strcpy(s->special, "$");
    s->pass = -1;
}

// Reads the words from left to right, so a later setting replaces an earlier one. A result of 0
// means an internal failure; a mistake in the command line gives 1 with *stop set, and -e gives 1
// with *done set. The caller must therefore test the result first, then stop, then done. The names
// kept in s point into argv, which has to outlive the settings.
int16_t kalm_options_(int16_t argc, char **argv, Kalm_settings *s, uint16_t ext, int16_t *stop, int16_t *done) {
    *stop = 0;
    *done = 0;
    for (int16_t i = 1; i < argc; i++) {
        char *w = argv[i];
        // The exact words "-b" and "-b+" have to be tested before the "-b" prefix further down,
        // which would refuse them as bad numbers.
        if (strcmp(w, "-b") == 0) {
            dbg__diag(2, 16);
        } else if (strcmp(w, "-g1") == 0) {
            s->gen.g1 = 1;
        } else if (strcmp(w, "-g2") == 0) {
            s->gen.g2 = 1;
        } else if (strcmp(w, "-g3") == 0) {
            s->gen.g3 = 1;
        } else if (strcmp(w, "-z1") == 0) {
            s->gen.z1 = 1;
        } else if (strcmp(w, "-b+") == 0) {
            dbg__diag(2, 16);
            dbg__diag(2, 32);
        } else if (strcmp(w, "-v") == 0) {
            KalmVerbose = 1;
        } else if (strcmp(w, "-p0") == 0 || strcmp(w, "-p1") == 0 || strcmp(w, "-p2") == 0) {
            s->pass = (int16_t)(w[2] - '0');
        } else if (strncmp(w, "-l", 2) == 0) {
            const char *name = w + 2;
            if (!kalm_check_filename_(name)) {
                *stop = 1;
                return 1;
            }
            if (s->nlfiles == KALM_MAXLFILES) {
                kalm_print3_("[Kalmic] more than 260 -l files:", w, "\n");
                *stop = 1;
                return 1;
            }
            Hdl f = kalm_open_regular_(name, "[Kalmic] open failed for -l file:");
            if (!f) {
                *stop = 1;
                return 1;
            }
            // The name is kept as well as parsed: the time check later compares the file's stamp
            // with the symbol file.
            s->lfiles[s->nlfiles++] = name;
            int16_t parsed = 0;
            // The buffer size is the one known so far, so a -bValue counts here only when it
            // stands before the -l. A result of 0 is an internal failure, whereas parsed == 0
            // blames the file.
            if (!obj_add_externals_(ext, s->bufsize, f, &parsed)) {
                bas__close(f);
                DBG_CALLERR("kalm_options_");
                return 0;
            }
            bas__close(f);
            if (!parsed) {
                kalm_print3_("[Kalmic] parsing failed for -l file:", name, "\n");
                *stop = 1;
                return 1;
            }
        } else if (strncmp(w, "-f", 2) == 0) {
            if (s->nfolders == KALM_MAXFOLDERS) {
                kalm_print3_("[Kalmic] more than 32 -f folders:", w, "\n");
                *stop = 1;
                return 1;
            }
            s->folders[s->nfolders++] = w + 2;
        } else if (strncmp(w, "-d", 2) == 0) {
            if (!kalm_check_filename_(w + 2)) {
                *stop = 1;
                return 1;
            }
            // The whole name is kept: cut short, it could name another
            // file, which the declarations would overwrite.
            s->declname = w + 2;
        } else if (strncmp(w, "-k", 2) == 0) {
            s->gen.k = 1;
        } else if (strncmp(w, "-w", 2) == 0) {
            KalmWait = 1;
        } else if (strncmp(w, "-i", 2) == 0) {
            // Skips only the comparison of the -l files with the symbol file in kalm_check_newer_;
            // the sources are still compared with their outputs.
            KalmIgnoreTimes = 1;
        } else if (strncmp(w, "-m", 2) == 0) {
            const char *num = w + 2;
            int16_t plus = 0;
            // "-m+12" selects module 12 and also asks for its expansion file, m12.exp.
            if (*num == '+') {
                plus = 1;
                num++;
            }
            long long v = 0;
            // Module numbers are 0 to 254: a larger one would wrap into
            // another module's class numbers.
            if (!read_decimal(num, &v) || v < 0 || v > KALM_MAXMODULE) {
                kalm_print3_("[Kalmic] option -m0..999 expected:", w, "\n");
                *stop = 1;
                return 1;
            }
            if (plus) s->expfile = 1;
            s->module = (int16_t)v;
        } else if (strncmp(w, "-b", 2) == 0) {
            long long v = 0;
            // The upper bound also keeps the n + 1 bytes that Buffer::get asks for within 32 bits.
            if (!read_decimal(w + 2, &v) || v < 1 || v > 0x40000000) {
                kalm_print3_("[Kalmic] option -bValue expected:", w, "\n");
                *stop = 1;
                return 1;
            }
            s->bufsize = (uint32_t)v;
        } else if (strncmp(w, "-n", 2) == 0) {
            long long v = 0;
            if (!read_decimal(w + 2, &v) || v < INT32_MIN || v > INT32_MAX) {
                kalm_print3_("[Kalmic] option -nValue expected:", w, "\n");
                *stop = 1;
                return 1;
            }
            s->nlimit = (int32_t)v;
        } else if (strncmp(w, "-s", 2) == 0) {
            // The grammar's keyword buffers take 1 to 12 characters.
            size_t n = strlen(w + 2);
            if (n == 0 || n > OBJ_SPECIAL_MAX) {
                kalm_print3_("[Kalmic] special string must have 1 to 12 characters:", w, "\n");
                *stop = 1;
                return 1;
            }
            strcpy(s->special, w + 2);
        } else if (strncmp(w, "-e", 2) == 0) {
            // Ends the reading: words after -e are not looked at, and s->cmdfile becomes the
            // result of the whole command line.
            const char *name = w + 2;
            *done = 1;
            if (!kalm_check_filename_(name)) return 1;
            Hdl f = kalm_open_regular_(name, "[Kalmic] open failed for file: ");
            if (!f) {
                *done = 0;
                *stop = 1;
                return 1;
            }
            int16_t ran = kalm_exec_cmdfile_(f, name);
            bas__close(f);
            if (!ran) {
                kalm_print3_("[Kalmic] execute failed for cmdfile: ", name, "\n");
                *done = 0;
                *stop = 1;
                return 1;
            }
            s->cmdfile = 1;
            return 1;
        } else {
            // Every word no option matched lands here, so a mistyped option gets the extender
            // message too. The length of 3 demands a character before the extension: "a.m" passes,
            // ".m" does not.
            size_t n = strlen(w);
            int16_t kind = -1;
            if (n >= 3 && (ends_with(w, ".i") || ends_with(w, ".I")))
                kind = 1;
            else if (n >= 3 && (ends_with(w, ".m") || ends_with(w, ".M")))
                kind = 0;
            if (kind < 0) {
                kalm_print3_("[Kalmic] filename must have an extender (.i or .m):", w, "\n");
                *stop = 1;
                return 1;
            }
            // Run::need has KALM_MAXSOURCES entries too and is indexed by source number, so this
            // limit guards it as well.
            if (s->nsources == KALM_MAXSOURCES) {
                kalm_print3_("[Kalmic] more than 260 source files:", w, "\n");
                *stop = 1;
                return 1;
            }
            // The kind equals the round in which translate_sources takes the file: 1 for include
            // files, which go first, and 0 for method files.
            s->kinds[s->nsources] = kind;
            s->sources[s->nsources++] = w;
        }
    }
    return 1;
}

}  // extern "C"
