// The translation run: Make and Make Clean of the chosen entry, the
// command runner that hands one command line to the translator in this
// process, the progress display (status line and progress bar), the
// Pause key, and the window brought up to date while a run holds the
// thread.
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "kalm.h"

#include "win/host.h"
#include "win/windows.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace jux;
using my::app;

namespace {

// The translator's command interpreter, or what a test put in its place.
My_command_fn command_fn = nullptr;

// The status line's text (kept until the next progress call changes it)
// and the result line's text of the last progress call.
std::string status_buf;
char result_buf[256];

void set_pair(Dat_hdl shadow, Dat_hdl front, const char *text, int16_t *good) {
    if (shadow && !JuxSetStr(shadow, text)) *good = 0;
    if (front && !JuxSetStr(front, text)) *good = 0;
}

// The count after "Error 1 of " brought up to the run's count, in place;
// the text stays within its 255 characters.
void count_errors(My_Application *a) {
    static const char kHead[] = "Error 1 of ";
    char *at = std::strstr(a->error_text, kHead);
    if (!at) return;
    char *num = at + sizeof kHead - 1;
    char *end = num;
    while (*end && *end != ' ') ++end;
    std::string text(a->error_text, (size_t)(num - a->error_text));
    text += std::to_string(a->error_count);
    text += end;
    my::copy(a->error_text, text.c_str(), sizeof a->error_text - 1);
}

// The file name of the status line: at most 127 characters; in the
// compact layout in small letters and with the folders in front of the
// last two left out ("c:/.../mod/file.m").
std::string status_file(const char *file, bool compact) {
    std::string f(file, strnlen(file, 127));
    if (!compact) return f;
    for (char &c : f)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    size_t first = f.find('/');
    if (first == std::string::npos) return f;
    std::string rest = f.substr(first + 1);
    size_t slashes = 0;
    for (char c : rest) slashes += c == '/';
    if (slashes < 2) return f;
    // Drop from the front of the rest until two "/" are left, then up to
    // the next "/".
    size_t drop = 0;
    while (slashes > 2) {
        if (rest[drop] == '/') --slashes;
        ++drop;
    }
    while (drop < rest.size() && rest[drop] != '/') ++drop;
    return f.substr(0, first + 1) + "..." + rest.substr(drop);
}

// The progress bar of the info panel: the current window's, else the main
// window's.
Dat_hdl progress_bar() {
    Dat_hdl bar = 0;
    for (Dat_hdl w : {jux_application.data ? jux_application.data->window : 0, app()->main_window}) {
        auto *wr = my::live<Jux_Window>(w);
        if (!wr || !wr->globals) continue;
        if (!JuxGetGlobal(wr->globals, "InfoPanel [ProgressBar]", &bar)) return 0;
        if (bar) return bar;
    }
    return 0;
}

void progress_host(const char *file, const char *elapsed, int16_t pos, int16_t total) {
    kalmplus_disp_all_(file, elapsed, pos, total);
}

}  // namespace

extern "C" void my_set_command_fn_(My_command_fn fn) { command_fn = fn; }

extern "C" void my_install_translator_host_(void) { kalm_set_host_(my_print_msg_, progress_host); }

// A run holds the thread: nothing is dispatched, but the window shows each
// line as it comes, and a press of Pause stops the command file before its
// next line.
extern "C" void my_live_update_(void) {
    My_Application *a = app();
    if (!a || !a->main_window) return;
    if (auto *w = my::live<Jux_Window>(a->main_window)) win::UpdateWindow(w->hwnd);
    win::host::x11_flush();
    if (win::GetAsyncKeyState(win::VK_PAUSE) & 0x8001) JuxUserBreak_();
}

// The Pause key stops a running command file before its next line.
extern "C" int16_t JuxUserBreak_(void) {
    KalmUserBreak = 1;
    return 1;
}

extern "C" void kalmplus_run_cmdline_(char *line) {
    My_Application *a = app();
    if (a) {
        a->error_count = 0;
        a->error_text[0] = 0;
    }
    KalmFileCount = 0;
    KalmStartTime = kalm_now_();
    KalmUserBreak = 0;
    KalmMakeClean = a && a->make_clean == 1 ? 1 : 0;
    KalmDepth = 0;
    KalmError = 0;
    // A press of Pause before this command is none of its business.
    win::GetAsyncKeyState(win::VK_PAUSE);
    std::string c = line ? line : "";
    size_t lf = c.find('\n');
    if (lf != std::string::npos) c.erase(lf);
    if (c != "q" && c != "quit") {
        // The full line is at most the shorthand's "kalm -ecmdfile." longer.
        std::string buf(c.size() + 32, '\0');
        kalm_shorthand_(c.c_str(), buf.data(), (uint32_t)buf.size());
        my_print_msg3_("> ", buf.c_str(), "\n");
        (command_fn ? command_fn : kalm_command_)(buf.data());
    }
    if (KalmFileCount != 0) {
        KalmFileCount = 0;
        char elapsed[32];
        kalm_format_elapsed_(kalm_now_() - KalmStartTime, elapsed, sizeof elapsed);
        kalmplus_disp_all_("", elapsed, 1, 1);
    }
}

extern "C" int16_t kalmplus_disp_all_(const char *file, const char *elapsed, int16_t value, int16_t max) {
    JUX_NAMED("kalmplus_disp_all_");
    My_Application *a = app();
    if (!a) return 1;
    if (!file) file = "";
    if (!elapsed) elapsed = "";
    Dat_hdl bar = progress_bar();
    if (!bar) JUX_FAIL("the info panel has no progress bar");
    a = app();
    std::string t = std::strlen(elapsed) > 3 ? std::string(elapsed + 3) : std::string();
    if (*file && *elapsed) {
        status_buf = !KalmCompiling ? "Scanning [" : KalmFileCount >= 0 ? "Compiling [" : "IC [";
        status_buf += t;
        status_buf += !KalmCompiling ? "]..." : "] '";
        if (KalmCompiling) status_buf += status_file(file, a->compact == 1) + "'";
    } else if (!*file && *elapsed) {
        size_t open = status_buf.find('[');
        size_t close = open == std::string::npos ? open : status_buf.find(']', open + 1);
        if (close != std::string::npos) status_buf.replace(open + 1, close - open - 1, t);
    }
    int16_t good = 1;
    if (a->error_count) {
        count_errors(a);
        result_buf[0] = 0;
        if (std::strstr(a->error_text, "Error 1 of ")) my::copy(result_buf, a->error_text, sizeof result_buf - 1);
        set_pair(a->result_shadow, a->result_text, result_buf, &good);
        if (a->result_text && !JuxSetColor(a->result_text, jux_application.data->red)) good = 0;
    }
    a = app();
    set_pair(a->status_shadow, a->status_text, status_buf.c_str(), &good);
    if (a->lower_group && !JuxUpdate(a->lower_group)) good = 0;
    if (!good) return callerr(), 0;
    JUX_TRY(JuxSetMax(bar, max));
    JUX_TRY(JuxSetValue(bar, value));
    my_live_update_();
    return 1;
}

extern "C" int16_t kalmplus__execute_(const char *entry) {
    JUX_NAMED("kalmplus__execute_");
    my_print_msg_("\n\nStarting translation...\n");
    My_Application *a = app();
    if (!a || !entry || !entry[0] || !a->project) return 1;
    char shortcut[8] = {}, suffix[4] = {};
    int16_t module = 0;
    JUX_TRY(jux_is_module_exec_(entry, shortcut, &module, suffix));
    if (!suffix[0]) return 1;
    char command[64];
    std::snprintf(command, sizeof command, "kalm -ecmdfile.%s", suffix);
    KalmStartTime = kalm_now_();
    KalmFileCount = 0;
    // The project's folder is where its command files are: without it
    // nothing runs (another folder's files would be translated).
    if (!my_chdir_project_()) {
        static const char kNoFolder[] = "the project's folder cannot be made current: nothing is translated";
        a->error_count = 0;
        a->error_text[0] = 0;
        my_print_msg3_("[kmappl] ", kNoFolder, "\n");
        a = app();
        if (!a->error_count) a->error_count = 1;
        if (!a->error_text[0]) my::copy(a->error_text, kNoFolder, sizeof a->error_text - 1);
    } else {
        KalmStartFolder = 0;
        a = app();
        std::string status = std::string("Checking dependencies of module '") + entry + "'...";
        int16_t good = 1;
        set_pair(a->status_shadow, a->status_text, status.c_str(), &good);
        set_pair(a->result_shadow, a->result_text, "", &good);
        JUX_TRY(good);
        a = app();
        a->error_text[0] = 0;
        a->error_count = 0;
        if (a->lower_group) JUX_TRY(JuxUpdate(a->lower_group));
        kalmplus_run_cmdline_(command);
    }
    a = app();
    if (!a) return 1;
    int16_t good = 1;
    if (a->error_count == 0) {
        set_pair(a->result_shadow, a->result_text, "Done", &good);
        if (a->result_text && !JuxSetColor(a->result_text, jux_application.data->green)) good = 0;
        JUX_TRY(good);
        if (Dat_hdl bar = progress_bar()) {
            int32_t max = 0;
            JUX_TRY(JuxGetMax(bar, &max));
            JUX_TRY(JuxSetValue(bar, max));
        }
    } else {
        count_errors(a);
        set_pair(a->result_shadow, a->result_text, a->error_text, &good);
        if (a->result_text && !JuxSetColor(a->result_text, jux_application.data->red)) good = 0;
        JUX_TRY(good);
    }
    a = app();
    if (a->lower_group) JUX_TRY(JuxUpdate(a->lower_group));
    my_live_update_();
    return 1;
}
