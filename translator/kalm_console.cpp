// kalm: the Kalmic translator as a console program.  It hosts the
// translator the way the IDE does: it starts it once, hands it command
// lines through the same command runner rules, prints what the translator
// prints to standard output and shows its progress on standard error.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "dbg.h"
#include "kalm.h"
#include "tab.h"

namespace {

const char kUsage[] =
    "Usage: kalm [--clean] [options] files...\n"
    "       kalm [--clean]            (command lines from standard input)\n"
    "\n"
    "kalm translates Kalmic method files (.m) into C (.c) and include files (.i)\n"
    "into C headers (.h).  With arguments it runs the one command line\n"
    "\"kalm <arguments>\"; without, it reads command lines from standard input,\n"
    "one a line: \"km ...\" or \"kalm ...\" (translator command lines), \"rm <file>\",\n"
    "\"cat <files> > <file>\", a number n (the command file cmdfile.<n>), a leading\n"
    "\"!\" for Make Clean of that line, and \"q\" or \"quit\" to end.\n"
    "\n"
    "Options: -d<decl.h> -e<cmdfile> -f<folder> -l<decl.h> -m<n> -m+<n> -n<max>\n"
    "         -s<special> -b<size> -b -b+ -g1 -g2 -g3 -k -i -v -w -p0 -p1 -p2 -z1\n"
    "  --clean  translate every file whatever the file times say (Make Clean)\n"
    "  Ctrl-C   stops a running command file before its next line (User break)\n"
    "  --help   this text\n"
    "\n"
    "The exit status is 0 when every command line succeeded, no error line was\n"
    "printed and no user break stopped a command file, else 1.  Errors of the runtime go to the file "
    "\"dbgout\".\n";

bool make_clean = false;
bool error_seen = false;
bool bar_shown = false;
const bool bar_wanted = isatty(2) != 0;
std::string pending;  // the line being printed, up to its LF

// An error line: after an optional ">" and one optional blank it begins
// with "[" and holds a "]".
bool is_error_line(const std::string &line) {
    size_t i = 0;
    if (i < line.size() && line[i] == '>') i++;
    if (i < line.size() && line[i] == ' ') i++;
    return i < line.size() && line[i] == '[' && line.find(']', i) != std::string::npos;
}

void clear_bar() {
    if (bar_shown) {
        fputs("\r\033[K", stderr);
        fflush(stderr);
        bar_shown = false;
    }
}

void print(const char *text) {
    clear_bar();
    fputs(text, stdout);
    for (const char *p = text; *p; p++) {
        if (*p == '\n') {
            if (is_error_line(pending)) error_seen = true;
            pending.clear();
        } else {
            pending += *p;
        }
    }
    fflush(stdout);
}

void progress(const char *file, const char *elapsed, int16_t pos, int16_t total) {
    if (!bar_wanted) return;
    const char *kind = !KalmCompiling ? "Scanning" : KalmFileCount >= 0 ? "Compiling" : "IC";
    // The bar: 20 cells, filled in proportion to the position.
    int filled = total > 0 ? (pos * 20) / total : 0;
    if (filled < 0) filled = 0;
    if (filled > 20) filled = 20;
    std::string bar(filled, '#');
    bar.append(20 - filled, '-');
    std::string line = "[" + bar + "] " + kind + " [" + std::string(elapsed).substr(3) + "]";
    if (*file) line += std::string(" '") + file + "'";
    if (line.size() > 76) line = line.substr(0, 76);
    fprintf(stderr, "\r\033[K%s", line.c_str());
    fflush(stderr);
    bar_shown = true;
}

// Ctrl-C is the console's Pause key: the running command file stops
// before its next line ("User break!").  A second Ctrl-C while the break
// is still pending (until the next command line) ends the program.
void user_break(int) {
    if (KalmUserBreak) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    KalmUserBreak = 1;
}

void catch_user_break() {
    struct sigaction sa {};
    sa.sa_handler = user_break;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;  // reads of a command's files go on
    sigaction(SIGINT, &sa, nullptr);
}

// One command line, as the IDE's command runner hands it on; false when
// it failed or printed an error line.
bool run_line(std::string c, bool *quit) {
    KalmFileCount = 0;
    KalmStartTime = kalm_now_();
    KalmUserBreak = 0;
    KalmMakeClean = make_clean ? 1 : 0;
    KalmDepth = 0;
    KalmError = 0;
    size_t lf = c.find('\n');
    if (lf != std::string::npos) c.erase(lf);
    if (!c.empty() && c.back() == '\r') c.pop_back();
    if (c == "q" || c == "quit") {
        *quit = true;
        return true;
    }
    // The full line is at most the shorthand's "kalm -ecmdfile." longer.
    std::string buf(c.size() + 32, '\0');
    kalm_shorthand_(c.c_str(), buf.data(), (uint32_t)buf.size());
    buf.resize(strlen(buf.c_str()));
    kalm_print3_("> ", buf.c_str(), "\n");
    bool before = error_seen;
    error_seen = false;
    int16_t r = kalm_command_(buf.data());
    if (KalmFileCount != 0) {
        KalmFileCount = 0;
        char elapsed[32];
        kalm_format_elapsed_(kalm_now_() - KalmStartTime, elapsed, sizeof elapsed);
        progress("", elapsed, 1, 1);
    }
    clear_bar();
    // A user break stops the command file with success, but the work of
    // the line is not done: the console's exit status says so.
    bool good = r && !KalmError && !error_seen && !KalmUserBreak;
    error_seen = before || !good;
    return good;
}

}  // namespace

int main(int argc, char **argv) {
    std::string args;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--clean") {
            make_clean = true;
            continue;
        }
        if (!args.empty()) args += ' ';
        args += a;
    }
    kalm_set_host_(print, progress);
    catch_user_break();
    dbg__init();
    if (!tab_init_()) {
        fputs("kalm: the runtime's tables could not be set up\n", stderr);
        return 1;
    }
    tab__blocklimit(32768);

    bool good = true;
    if (!args.empty()) {
        char *start[] = {(char *)"kalm"};
        if (softmain_(1, start) != 1) return 1;
        bool quit = false;
        good = run_line("kalm " + args, &quit);
    } else {
        // Like the IDE, start with the version line.
        if (softmain_(0, nullptr) != 1) return 1;
        std::string line;
        bool quit = false;
        while (!quit && std::getline(std::cin, line)) {
            if (!run_line(line, &quit)) good = false;
        }
    }
    softmain_uninits_();
    return good ? 0 : 1;
}
