// jux-dimmed-probe: a window with one edit field over its native edit
// control, placed at its bounds.  It dims the field, enables it again and sets its
// text as it is told: every 50 ms it reads the lines of the file "cmd" in
// the folder given as its argument and runs the new ones:
//
//   dim      JuxSetDimmed(field, 1), then "dimmed"
//   undim    JuxSetDimmed(field, 0), then "undimmed"
//   set <t>  JuxSetText(field, t), then "set"
//   text     "text <JuxGetText of the field>"
//   where    "where <left> <top> <right> <bottom> visible <0|1>": the
//            native control's screen rectangle
//   quit     the program ends
//
// At start it prints "field <x> <y>": a screen point inside the field.
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "jux_records.h"
#include "jux_probe.h"
#include "obj.h"

#include "win/windows.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

Dat_hdl g_window = 0, g_field = 0;

using probe::say;

using probe::new_dat;

void run(const std::string &cmd) {
    if (cmd == "dim" || cmd == "undim") {
        int16_t ok = JuxSetDimmed(g_field, cmd == "dim" ? 1 : 0);
        say(ok ? cmd + "med" : "failed " + cmd);
    } else if (cmd.rfind("set ", 0) == 0) {
        say(JuxSetText(g_field, cmd.c_str() + 4) ? "set" : "failed set");
    } else if (cmd == "text") {
        char buf[256] = "";
        int32_t needed = 0;
        if (JuxGetText(g_field, 255, buf, &needed))
            say(std::string("text ") + buf);
        else
            say("failed text");
    } else if (cmd == "where") {
        auto *e = static_cast<Jux_EditField *>(dat__tmp(g_field));
        win::RECT r = {};
        win::GetWindowRect(e->hwnd, &r);
        say("where " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
            std::to_string(r.bottom) + " visible " + std::to_string(win::IsWindowVisible(e->hwnd)));
    } else {
        probe::run_common(cmd);
    }
}

}  // namespace

extern "C" int16_t JuxFileNew_(void) {
    g_window = probe::main_window("Dimmed probe", 100, 500, 100, 400);
    if (!g_window) return 0;
    Dat_hdl top = static_cast<Jux_Window *>(dat__tmp(g_window))->ctrl_group;
    g_field = new_dat(sizeof(Jux_EditField));
    if (!_N_EditField(g_field, "ID-Field", "", top, 0, 20, 220, 30, 52, 1)) return 0;
    if (!JuxSetBounds(g_field, {20, 220, 30, 52})) return 0;
    if (!probe::start_polling(g_window)) return 0;
    probe::say_at("field", g_window, 60, 40);
    return 1;
}

extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl timer, const char *, int32_t) {
    return probe::on_timer(timer, run);
}

int main(int argc, char **argv) { return probe::main(argc, argv, "jux-dimmed-probe", "JuxDimmedProbe"); }
