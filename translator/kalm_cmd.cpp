// Translator start-up, the host's print and progress seam, the shared
// flags, the command interpreter ("rm", "cat", "km"/"kalm") and command-file
// execution with its folder stack.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "dbg.h"
#include "def.h"
#include "kalm.h"
#include "tab.h"

extern "C" {
int16_t KalmCleanAll = 0;
// kalm_shorthand_ only ever sets this flag; clearing it is left to softmain_ and the host.
int16_t KalmMakeClean = 0;
int16_t KalmUserBreak = 0;
int16_t KalmCompiling = 0;
int16_t KalmFileCount = 0;
int16_t KalmError = 0;
int16_t KalmDepth = 0;
int32_t KalmStartTime = 0;
int16_t KalmStartFolder = 0;
int16_t KalmVerbose = 0;
int16_t KalmIgnoreTimes = 0;
int16_t KalmWait = 0;
}

namespace {

void print_stdout(const char *text) { fputs(text, stdout); }

// Never null, because kalm_set_host_ puts print_stdout in place of a null function; callers use it
// unchecked. host_progress may be null and is tested before its call.
Kalm_printfunc host_print = print_stdout;
Kalm_progressfunc host_progress = nullptr;

Hdl curdir = nullptr;  // the folder reference of the file layer
Memhdl stack_mem = 0;  // the folder stack: 20 entries of 1024 bytes
// Points into the block of stack_mem, so the two are set and released together. The block is kept
// when softmain_ runs again.
char *folder_stack = nullptr;
bool started = false;

constexpr uint32_t kJoin = 32000;

void print_joined(const char *const *texts, int n) {
    std::string joined;
    for (int i = 0; i < n; i++) {
        const char *t = texts[i] ? texts[i] : "";
        // With 31,990 characters joined, a further text of 50 adds its first 10. strnlen stops at
        // the room left, and the host gets the result in a single call.
        size_t room = kJoin - joined.size();
        if (room == 0) break;
        joined.append(t, strnlen(t, room));
    }
    host_print(joined.c_str());
}

bool starts_word(const char *p, const char *word) {
    size_t n = strlen(word);
    // The blank is part of the match: "rm" alone or "rmx a" is not the command. p[n] is readable
    // because the first n characters matched.
    return strncmp(p, word, n) == 0 && p[n] == ' ';
}

// Removes every occurrence of `from` (2 characters), writing `to` in its place.
void replace_pairs(char *text, char a, char b, char to) {
    char *w = text;
    // One pass without looking again at what was written: CR CR LF becomes CR LF, not LF. The
    // write position never passes the read position, so working in place is sound.
    for (const char *r = text; *r; r++) {
        if (r[0] == a && r[1] == b) {
            *w++ = to;
            r++;
            continue;
        }
        *w++ = *r;
    }
    *w = 0;
}

// True when one of the blank-separated source names reaches the file dest.
bool dest_among_sources(char *sources, const char *dest) {
    for (char *p = sources; *p;) {
        while (*p == ' ') p++;
        char *name = p;
        while (*p && *p != ' ') p++;
        // The name is ended with a NUL only for the comparison and then restored, since kalm_cat_
        // walks the same text again to copy the sources.
        char save = *p;
        *p = 0;
        bool same = *name && kalm_same_file_(dest, name);
        *p = save;
        if (same) return true;
    }
    return false;
}

}  // namespace

extern "C" {

void kalm_set_host_(Kalm_printfunc print, Kalm_progressfunc progress) {
    host_print = print ? print : print_stdout;
    host_progress = progress;
}

void kalm_print_(const char *text) { host_print(text ? text : ""); }

void kalm_print3_(const char *a, const char *b, const char *c) {
    const char *t[] = {a, b, c};
    print_joined(t, 3);
}

void kalm_print4_(const char *a, const char *b, const char *c, const char *d) {
    const char *t[] = {a, b, c, d};
    print_joined(t, 4);
}

int16_t *kalm_depth_(void) { return &KalmDepth; }

const char *kalm_version_line_(void) {
    // The version text "Kalmic 2.7.1" with "Kalmic" replaced by "Kalm",
    // and one blank.
    return "Kalm 2.7.1 ";
}

int32_t kalm_now_(void) { return (int32_t)time(nullptr); }

void kalm_format_elapsed_(int32_t seconds, char *out, uint32_t size) {
    // A clock set back during a run would give a negative time; it is shown as zero. Otherwise
    // 3725 seconds give "01:02:05".
    if (seconds < 0) seconds = 0;
    snprintf(out, size, "%02d:%02d:%02d", (int)(seconds / 3600), (int)(seconds / 60 % 60), (int)(seconds % 60));
}

int16_t kalm_shorthand_(const char *line, char *out, uint32_t size) {
    std::string c = line ? line : "";
    if (!c.empty() && c[0] == '!') {
        KalmMakeClean = 1;
        c.erase(0, 1);
    }
    // A first digit of 1 to 9 is required, so "0" and "012" pass through unchanged. "12!x" is cut
    // to "12", sets KalmMakeClean and becomes "kalm -ecmdfile.12"; "1234" is too long for the
    // short form and stays as typed.
    if (!c.empty() && c[0] >= '1' && c[0] <= '9') {
        size_t bang = c.find('!');
        if (bang != std::string::npos) {
            KalmMakeClean = 1;
            c.erase(bang);
        }
        if (c.size() <= 3 && c.find_first_not_of("0123456789") == std::string::npos) c = "kalm -ecmdfile." + c;
    }
    if (!out || size == 0) return 0;
    // The closing NUL needs a byte as well: "kalm -ecmdfile.12" has 17 characters and needs a size
    // of 18. KalmMakeClean stays set even when the line is refused here.
    if (c.size() >= size) {
        out[0] = 0;
        return 0;
    }
    memcpy(out, c.c_str(), c.size() + 1);
    return 1;
}

void kalm_progress_(const char *file, int16_t pos, int16_t total) {
    char elapsed[32];
    kalm_format_elapsed_(kalm_now_() - KalmStartTime, elapsed, sizeof elapsed);
    if (host_progress) host_progress(file, elapsed, pos, total);
}

int16_t softmain_(int16_t argc, char **argv) {
    KalmCleanAll = 0;
    KalmMakeClean = 0;
    KalmWait = 0;
    curdir = nullptr;
    // Set before the first step that can fail; the error message below names this same file.
    dbg__outputdev("dbgout");
    curdir = bas__open_curdir();
    int16_t good = tab_init_() && def_set_dessize_(20);
    if (good && !folder_stack) {
        folder_stack = (char *)kalm_alloc_(KALM_STACKDEPTH * KALM_STACKENTRY, &stack_mem);
        good = folder_stack != nullptr;
    }
    KalmDepth = 0;
    if (good) started = true;
    // An argc of 0 goes to kalm_ as well; only 1 stops after start-up.
    if (good && argc != 1) good = kalm_(argc, argv);
    if (good) return 1;
    DBG_CALLERR("softmain_");
    if (curdir) {
        bas__closedir(curdir);
        curdir = nullptr;
    }
    KalmError = 1;
    // The two failure results tell whether an error report was written. As -1 is non-zero, a
    // caller must compare with 1 to recognise success.
    if (DbgIsOut) {
        kalm_print_("[Kalmic] An error occured! Error report is in file 'dbgout'.\n");
        return 0;
    }
    kalm_print_("[Kalmic] An error occured!\n");
    return -1;
}

int16_t softmain_uninits_(void) {
    // Undone in the reverse order of start-up, and the tables are released only if the first step
    // succeeded. The folder reference and the folder stack are released in either case.
    int16_t good = def_reset_dessize_();
    if (good) good = tab_uninit_();
    if (curdir) {
        bas__closedir(curdir);
        curdir = nullptr;
    }
    kalm_free_(&stack_mem);
    folder_stack = nullptr;
    started = false;
    if (!good) {
        DBG_CALLERR("softmain_uninits_");
        return 0;
    }
    return 1;
}

int16_t kalm_cat_(char *args) {
    // "a b > c d" gives the sources a and b and the destination c; what follows the destination's
    // name is ignored. A missing '>' or name returns 0 without a message, and kalm_command_ then
    // prints the line.
    char *gt = strchr(args, '>');
    if (!gt) return 0;
    *gt = 0;
    char *dest = gt + 1;
    while (*dest == ' ') dest++;
    char *end = dest;
    while (*end && *end != ' ') end++;
    *end = 0;
    if (!*dest) return 0;
    // The destination is made anew: one that is also a source would be
    // lost before it is read.
    if (dest_among_sources(args, dest)) {
        kalm_print3_("[Kalmic] cat-file is one of its sources:", dest, "\n");
        return 0;
    }
    // Only a regular file is made anew: removing a device or a pipe that
    // bears the name would lose it.
    char native[4096];
    struct stat st;
    // stat follows a symbolic link, so the type tested is that of its target. A destination that
    // does not exist yet fails stat and passes.
    if (bas__native_name(dest, 1, native, sizeof native) && stat(native, &st) == 0 && !S_ISREG(st.st_mode)) {
        kalm_print3_("[Kalmic] not a regular file:", dest, "\n");
        return 0;
    }
    // The old destination is gone from here on, so every check that may refuse the command has to
    // come before this line.
    bas__remove(dest);
    Hdl out = bas__create(dest, 0, 0) ? bas__open(dest, "wb") : nullptr;
    if (!out) {
        kalm_print3_("Can't open dest-file fname:", dest, "\n");
        return 0;
    }
    int16_t good = 1;
    char *p = args;
    // Sources are appended in the order given, and the first failure ends the loop. Each name
    // stays cut by its NUL until its messages are printed.
    while (good) {
        while (*p == ' ') p++;
        if (!*p) break;
        char *name = p;
        while (*p && *p != ' ') p++;
        char save = *p;
        *p = 0;
        Hdl in = kalm_open_regular_(name, "[Kalmic] open failed for file:");
        if (!in) {
            good = 0;
        } else {
            // Sources are copied whole, in pieces.
            char buf[32768];
            for (;;) {
                uint32_t got = 0, put = 0;
                if (!bas__read(in, buf, sizeof buf, &got)) {
                    kalm_print3_("[Kalmic] read failed for file:", name, "\n");
                    good = 0;
                    break;
                }
                if (got && (!bas__write(out, buf, got, &put) || put != got)) {
                    kalm_print_("[Kalmic] writing cat-file failed!\n");
                    good = 0;
                    break;
                }
                // A short piece marks the end of the file. A source of exactly 32768 bytes takes a
                // second pass, which must read 0 bytes with success and writes nothing.
                if (got < sizeof buf) break;
            }
            bas__close(in);
        }
        *p = save;
    }
    // Buffered data may fail to reach the disk only at the close, so its result counts. The close
    // runs even after an earlier failure, but then without a second message.
    if (bas__close(out) != 0 && good) {
        kalm_print_("[Kalmic] writing cat-file failed!\n");
        good = 0;
    }
    return good;
}

int16_t kalm_command_(char *line) {
    while (*line == ' ') line++;
    if (starts_word(line, "rm")) {
        // The whole name: a name cut to a fixed length could be another
        // file's.
        const char *p = line + 3;
        size_t n = 0;
        while (p[n] && p[n] != ' ') n++;
        // Only the first name is removed, and the result is not looked at: removing a file that
        // does not exist is no error for a command file.
        if (n) bas__remove(std::string(p, n).c_str());
        return 1;
    }
    if (starts_word(line, "cat")) {
        if (!kalm_cat_(line + 4)) {
            // The line as far as the concatenation left it uncut.
            kalm_print3_("? ", line, "\n");
            KalmError = 1;
            return 0;
        }
        return 1;
    }
    // The words are pointers into the caller's line, not copies, so the line must stay in place
    // until kalm_ returns. Runs of blanks make no empty words, and quotes have no special meaning.
    char *words[KALM_MAXWORDS];
    int16_t count = 0;
    for (char *p = line; *p;) {
        if (*p == ' ') {
            *p++ = 0;
            continue;
        }
        // Tested before the store: 270 words fit, and the 271st is refused.
        if (count == KALM_MAXWORDS) {
            kalm_print_("[Kalmic] commandline has more than 270 words!\n");
            KalmError = 1;
            return 0;
        }
        words[count++] = p;
        while (*p && *p != ' ') p++;
    }
    // An empty line or a single word, even an unknown one, does nothing and counts as success.
    if (count <= 1) return 1;
    if (strcmp(words[0], "kalm") == 0 || strcmp(words[0], "km") == 0) {
        int16_t r = kalm_(count, words);
        if (!r) KalmError = 1;
        return r;
    }
    kalm_print3_("[Kalmic] commandlines must start with 'km' or 'kalm':", words[0], "\n");
    KalmError = 1;
    return 0;
}

void kalm_prepare_text_(char *text) {
    char *w = text;
    for (const char *r = text; *r; r++) {
        unsigned char c = (unsigned char)*r;
        bool keep = c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7E);
        // These two are printable but dropped all the same: "a=b" becomes "ab". Bytes above 0x7E
        // go as well, so a name with accented letters loses them.
        if (c == '=' || c == '^') keep = false;
        if (keep) *w++ = (char)c;
    }
    *w = 0;
}

// Cleans a command file's text: the filter, CR LF to LF, continued lines
// joined, runs of blanks to one blank.
static void clean_cmdfile(char *text) {
    kalm_prepare_text_(text);
    // CR LF must be reduced first, so that a backslash before it then stands directly before the
    // LF and the next step joins the lines.
    replace_pairs(text, '\r', '\n', '\n');
    replace_pairs(text, '\\', '\n', ' ');
    replace_pairs(text, '\\', '\r', ' ');
    char *w = text;
    for (const char *r = text; *r; r++) {
        // Runs after the joining, which adds blanks of its own: "a \", LF, " b" first gives three
        // blanks and ends as "a b". The test looks at the text already written, so a run at the
        // start keeps one blank.
        if (*r == ' ' && w > text && w[-1] == ' ') continue;
        *w++ = *r;
    }
    *w = 0;
}

int16_t kalm_exec_cmdfile_(Hdl file, const char *name) {
    KalmCleanAll = 0;
    Memhdl mem = 0;
    uint32_t len = 0;
    // The whole file is run: nothing of a long command file is dropped.
    char *text = kalm_read_all_(file, &mem, &len);
    if (!text) {
        kalm_print_("[Kalmic] reading cmdfile failed!\n");
        KalmError = 1;
        return 0;
    }
    if (strlen(text) != len) {
        // A NUL byte is no character of the command language: dropped.
        char *w = text;
        for (uint32_t i = 0; i < len; i++)
            if (text[i]) *w++ = text[i];
        *w = 0;
    }
    clean_cmdfile(text);

    // softmain_ normally provides the stack; it is made here when none exists, as after
    // softmain_uninits_.
    if (!folder_stack) {
        folder_stack = (char *)kalm_alloc_(KALM_STACKDEPTH * KALM_STACKENTRY, &stack_mem);
        if (!folder_stack) {
            DBG_SETERR("kalm_exec_cmdfile_", "folder stack could not be allocated!");
            kalm_free_(&mem);
            KalmError = 1;
            return 0;
        }
    }
    // The host can write KalmDepth, so it is brought into range before it selects an entry: 0 to
    // 19 are valid, and depth 3 starts at byte 3072.
    if (KalmDepth < 0) KalmDepth = 0;
    if (KalmDepth >= KALM_STACKDEPTH) {
        kalm_print3_("[Kalmic] command files nested more than 20 deep: '", name, "'\n");
        kalm_free_(&mem);
        KalmError = 1;
        return 0;
    }
    // Nested command files use higher entries, so this folder name is still intact when the file
    // ends.
    char *saved = folder_stack + KalmDepth * KALM_STACKENTRY;
    if (!bas__getcwd(curdir, KALM_STACKENTRY, saved) || strlen(saved) >= KALM_STACKENTRY - 2) {
        kalm_print_("[Kalmic] can't get current working directory!\n");
        kalm_free_(&mem);
        KalmError = 1;
        return 0;
    }
    // Takes the path of the command file and changes to the folder that holds it, so relative
    // names in its lines start from there.
    if (!bas__chdir(name)) {
        kalm_print3_("[Kalmic] can't change to dir of file: '", name, "'\n");
        kalm_free_(&mem);
        KalmError = 1;
        return 0;
    }
    // Raised only once the folder has changed, so the returns above have nothing to undo. From
    // here on the loop is left by break, never by return, so that the folder and the depth are
    // restored below.
    KalmDepth++;

    int16_t result = 1;
    bool ended = false;
    char *p = text;
    while (*p) {
        // Looked at between lines; a command already running is not interrupted here. The flag is
        // not cleared, so the command files around this one stop at their next line too.
        if (KalmUserBreak) {
            kalm_print_("User break!\n");
            ended = true;
            break;
        }
        char *line = p;
        while (*p && *p != '\n' && *p != '\r') p++;
        if (*p) *p++ = 0;
        if (!*line) continue;
        // Echoed before it runs, because kalm_command_ cuts the line into words. Lines with a
        // single '#' are shown but not run; those with "##" are neither.
        if (strncmp(line, "##", 2) != 0) kalm_print3_("> ", line, "\n");
        // "q" ends this file as a success, so an enclosing command file can go on. "stop" also
        // leaves the result at 1 but reports through KalmError.
        if (strcmp(line, "q") == 0) {
            ended = true;
            break;
        }
        if (strcmp(line, "stop") == 0) {
            KalmError = 1;
            ended = true;
            break;
        }
        if (strcmp(line, "clean") == 0) {
            KalmCleanAll = 1;
            continue;
        }
        if (line[0] == '#') continue;
        if (!kalm_command_(line)) {
            result = 0;
            ended = true;
            break;
        }
    }
    // Catches a break raised while the last line ran, after which the loop makes no further test.
    // ended prevents a second message.
    if (!ended && KalmUserBreak) kalm_print_("User break!\n");

    // The host may have reset the depth while the lines ran, so it is not taken below zero.
    if (KalmDepth > 0) KalmDepth--;
    // bas__chdir goes to the folder of a file path, so the slash is needed: "/work/src" alone
    // would lead to /work.
    std::string back = std::string(saved) + "/";
    if (!bas__chdir(back.c_str())) kalm_print3_("[Kalmic] can't set directory to :'", saved, "'\n");
    kalm_free_(&mem);
    if (!result) KalmError = 1;
    return result;
}

}  // extern "C"
