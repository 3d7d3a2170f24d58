// What the probe programs share: the lines they print for their tests, the
// commands a test appends to the file "cmd" of the probe's folder (read on
// the probe's poll timer, each line run once), and the run of the library
// around one Application from start-up to the end of its event loop; and
// the pieces every probe's window is made of.
#pragma once

#include "jux.h"
#include "jux_event.h"
#include "jux_records.h"
#include "obj.h"
#include "win/windows.h"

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

inline Dat_hdl new_dat(uint16_t size) { return dat__new(size, DAT_MARK_DATA, nullptr); }

// The probe's main window "ID-MainWindow": top-level, light yellow, at
// the given frame bounds; 0 when it cannot be made.
inline Dat_hdl main_window(const char *title, int16_t left, int16_t right, int16_t top, int16_t bottom) {
    Dat_hdl w = new_dat(sizeof(Jux_Window));
    if (!_N_Window(w, 0, jux_application.data->window_group, "ID-MainWindow", 1, title, 0, 0, 0, 8, 0, 1,
                   jux_application.data->light_yellow, 0, left, right, top, bottom))
        return 0;
    return w;
}

// The probe's timer "poll".
inline Dat_hdl &poll() {
    static Dat_hdl t = 0;
    return t;
}

// Starts the timer "poll" of a window, every 50 ms; 0 when it cannot be
// made.
inline int16_t start_polling(Dat_hdl window) {
    poll() = new_dat(sizeof(Jux_Timer));
    return _N_Timer(poll(), window, "poll", 50, 0) ? 1 : 0;
}

// Prints "<what> <x> <y>": a point of a window's client area on the screen.
inline void say_at(const std::string &what, Dat_hdl window, int16_t x, int16_t y) {
    win::POINT p = {x, y};
    win::ClientToScreen(static_cast<Jux_Window *>(dat__tmp(window))->hwnd, &p);
    say(what + " " + std::to_string(p.x) + " " + std::to_string(p.y));
}

// The commands every probe knows, after its own: "quit" ends the event
// loop, anything else is printed as "unknown <command>".
inline int16_t run_common(const std::string &cmd) {
    if (cmd == "quit") {
        jux_application.data->no_quit = 0;
        win::PostQuitMessage(0);
        return 1;
    }
    say("unknown " + cmd);
    return 1;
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

// The work of the probe's JuxMsgTimer_: the poll timer runs the new
// commands.
template <class Run>
int16_t on_timer(Dat_hdl timer, Run run) {
    if (timer == poll()) run_new_commands(run);
    return 1;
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
