// What the probe programs share: the lines they print for their tests, the
// commands a test appends to the file "cmd" of the probe's folder (read on
// the probe's poll timer, each line run once), and the run of the library
// around one Application from start-up to the end of its event loop.
#pragma once

#include "jux.h"
#include "jux_event.h"
#include "jux_records.h"
#include "obj.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace probe {

inline void say(const std::string &line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The folder the probe was started with (its first argument).
inline std::string &folder() {
    static std::string f;
    return f;
}

// Runs every line a test has added to <folder>/cmd since the last call.
template <class Run>
void run_new_commands(Run run) {
    static size_t done = 0;
    std::ifstream in(folder() + "/cmd");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    while (done < lines.size()) run(lines[done++]);
}

// The probe's main: the folder from the command line, the library started,
// one Application named `name` run to its end ("end" printed, or "start
// failed"), everything freed; the exit code is the application's.
inline int main(int argc, char **argv, const char *program, const char *name) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", program);
        return 2;
    }
    folder() = argv[1];
    if (!jux_init_system_(name, 1, 0, "", 1)) return 1;
    if (!obj__config(1, 45) || !obj_initall_()) return 1;
    Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, nullptr);
    if (!root || !_N_JUX(root, 45)) return 1;
    Dat_hdl app = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    if (!app || !_N_Application(app, 0, 2, name, "1.0", 0, 0, 0, 300)) return 1;
    int16_t ok = JuxStart(app);
    say(ok ? "end" : "start failed");
    jux_free_(app);
    jux_free_(root);
    obj_uninitall_();
    return ok ? jux_exit_code : 1;
}

}  // namespace probe
