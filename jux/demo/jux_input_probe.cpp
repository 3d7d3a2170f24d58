// jux-input-probe: a window of three controls for the input tests under
// Xvfb: a control "OK" (a framed rectangle that takes clicks and the
// focus), an editable one-line text field "Name" and a second control
// "Next" after it in the Tab order.  Every control event and double click
// the application hears is printed:
//
//   control <name> <event> <value 1> <value 2>
//   dblclick <name> <value 1> <value 2>
//
// Every 50 ms it reads the lines of the file "cmd" in the folder given as
// its argument and runs the new ones:
//
//   state  "text <the field's text as shown>", "focus <the focused
//          control's name>" and "ok <the state of OK>"
//   quit   the program ends
//
// At start it prints "at <name> <x> <y>" for a screen point inside each
// control.
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_frame.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "jux_records.h"
#include "jux_probe.h"
#include "obj.h"

#include "win/windows.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

Dat_hdl g_window = 0, g_ok = 0, g_field = 0, g_next = 0;

using probe::say;

using probe::new_dat;

std::string name_of(Dat_hdl control) {
    char text[33] = "";
    if (!control || !JuxGetIdent(control, text)) return "none";
    return text;
}

Dat_hdl framed(const char *name, Jux_bounds b) {
    Dat_hdl h = new_dat(sizeof(Jux_Rect));
    if (_N_Rect(h, name, g_window, 0, b, 1, 1, 0, 0, 1) != h) return 0;
    Dat_hdl widget = 0;
    if (!JuxGetWidget(h, &widget)) return 0;
    static_cast<Jux_Widget *>(dat__tmp(widget))->get_focus = 1;
    return h;
}

void say_at(const char *name, int16_t x, int16_t y) { probe::say_at(std::string("at ") + name, g_window, x, y); }

int16_t run(const std::string &cmd) {
    if (cmd == "state") {
        void *p = nullptr;
        JuxGetPtr(static_cast<Jux_TextField *>(dat__tmp(g_field))->text, &p);
        std::string text = p ? static_cast<const char *>(p) : "";
        std::vector<char> plain(text.begin(), text.end());
        plain.push_back(0);
        // The cursor code is no character of the text.
        char code[33] = "";
        char *at = nullptr;
        jux_get_format_cs_(plain.data(), code, &at);
        if (at) std::memmove(at, at + std::strlen(code), std::strlen(at + std::strlen(code)) + 1);
        jux_tf_expand_codes_(plain.data());
        say("text " + std::string(plain.data()));
        say("focus " + name_of(static_cast<Jux_Window *>(dat__tmp(g_window))->focused));
        uint8_t s = 0;
        JuxGetState(g_ok, &s);
        say("ok " + std::to_string(s));
        return 1;
    }
    return probe::run_common(cmd);
}

}  // namespace

extern "C" int16_t JuxFileNew_(void) {
    g_window = probe::main_window("Input probe", 100, 420, 100, 300);
    if (!g_window) return 0;
    g_ok = framed("OK", {20, 90, 20, 44});
    g_field = new_dat(sizeof(Jux_TextField));
    if (_N_TextField(g_field, "Name", "", g_window, 0, 0, "", 24, 78, 0, 0, 0, 1, 20, 220, 60, 84, 1) != g_field)
        return 0;
    auto *f = static_cast<Jux_TextField *>(dat__tmp(g_field));
    static_cast<Jux_TextFieldExt *>(dat__tmp(f->ext))->multi_line = 0;
    g_next = framed("Next", {20, 90, 100, 124});
    if (!g_ok || !g_next) return 0;
    if (!probe::start_polling(g_window)) return 0;
    say_at("OK", 50, 30);
    say_at("Name", 100, 72);
    say_at("Next", 50, 110);
    return 1;
}

extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl control, const char *, const char *event, int32_t v1,
                                  int32_t v2) {
    say("control " + name_of(control) + " " + event + " " + std::to_string(v1) + " " + std::to_string(v2));
    return 1;
}

extern "C" int16_t JuxMsgDblClick_(Dat_hdl, Dat_hdl control, int32_t v1, int32_t v2) {
    say("dblclick " + name_of(control) + " " + std::to_string(v1) + " " + std::to_string(v2));
    return 1;
}

extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl timer, const char *, int32_t) {
    return probe::on_timer(timer, run);
}

int main(int argc, char **argv) { return probe::main(argc, argv, "jux-input-probe", "JuxInputProbe"); }
