// jux-visible-probe: a window whose top group holds a group of two edit
// fields over native edit controls, neither focused, with updating off
// (the fields are stand-ins of the EditField class, whose painters are
// still to come).  It shows and hides the group as it is told: every 50 ms
// it reads the lines of the file "cmd" in the folder given as its argument
// and runs the new ones:
//
//   hide   JuxSetVisible(group, 0), then "hidden"
//   show   JuxSetVisible(group, 1), then "shown"
//   text   "text1 <first field's text>" and "text2 <second field's text>"
//   quit   the program ends
//
// At start it prints "field <x> <y>": a screen point inside the first field.
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_frame.h"
#include "jux_hooks.h"
#include "jux_props_internal.h"
#include "jux_records.h"
#include "jux_probe.h"
#include "obj.h"

#include "win/windows.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

Dat_hdl g_window = 0, g_group = 0;
Dat_hdl g_fields[2] = {0, 0};

using probe::say;

// The stand-in EditField: the class's record and its Widget and Owner
// parts, over a native edit control placed one pixel inside its bounds.
int16_t free_field(void *data) {
    if (!jux::free_once(data)) return 1;
    if (uint16_t h = static_cast<Jux_EditField *>(data)->hwnd) win::DestroyWindow(h);
    return jux::free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}
const Obj_typeval kFieldParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
const jux::ClassDef kField = {JUX_TV_EDITFIELD, "_N_EditField",        free_field, nullptr,
                              kFieldParents,    sizeof(Jux_EditField), 0};

using probe::new_dat;

Dat_hdl edit_field(Dat_hdl group, Jux_bounds b) {
    Dat_hdl h = new_dat(sizeof(Jux_EditField));
    auto *f = jux::construct<Jux_EditField>(kField, h);
    if (!f) return 0;
    uint16_t parent = static_cast<Jux_Window *>(dat__tmp(g_window))->hwnd;
    f->hwnd = win::CreateWindow("edit", "", win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::ES_AUTOHSCROLL,
                                (int16_t)(b.left + 1), (int16_t)(b.top + 1), (int16_t)(b.right - b.left - 2),
                                (int16_t)(b.bottom - b.top - 2), parent, 0, 1, nullptr);
    f->widget = new_dat(sizeof(Jux_Widget));
    f->owner = new_dat(sizeof(Jux_Owner));
    if (!f->hwnd ||
        !_N_Widget(f->widget, "", "", group, 0, h, jux::native_handle(f->hwnd), b.left, b.right, b.top, b.bottom,
                   1, 1, 1) ||
        !_N_Owner(f->owner, g_window) || !JuxAppF(group, h))
        return 0;
    return h;
}

std::string text_of(Dat_hdl field) {
    char buf[64] = "";
    win::GetWindowText(static_cast<Jux_EditField *>(dat__tmp(field))->hwnd, buf, sizeof buf);
    return buf;
}

int16_t run(const std::string &cmd) {
    if (cmd == "hide" || cmd == "show") {
        int16_t ok = JuxSetVisible(g_group, cmd == "show" ? 1 : 0);
        say(ok ? (cmd == "show" ? "shown" : "hidden") : "failed " + cmd);
        return ok;
    }
    if (cmd == "text") {
        say("text1 " + text_of(g_fields[0]));
        say("text2 " + text_of(g_fields[1]));
        return 1;
    }
    return probe::run_common(cmd);
}

}  // namespace

extern "C" int16_t JuxFileNew_(void) {
    jux_application.data->update = 0;
    g_window = probe::main_window("Visible probe", 100, 500, 100, 400);
    if (!g_window) return 0;
    Dat_hdl top = static_cast<Jux_Window *>(dat__tmp(g_window))->ctrl_group;
    g_group = new_dat(sizeof(Jux_CtrlGroup));
    if (!_N_CtrlGroup(g_group, "fields", top, 1, g_window, 0, 10, 240, 20, 100, 1)) return 0;
    g_fields[0] = edit_field(g_group, {20, 220, 30, 52});
    g_fields[1] = edit_field(g_group, {20, 220, 60, 82});
    if (!g_fields[0] || !g_fields[1]) return 0;
    if (!probe::start_polling(g_window)) return 0;
    probe::say_at("field", g_window, 60, 40);
    return 1;
}

extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl timer, const char *, int32_t) {
    return probe::on_timer(timer, run);
}

int main(int argc, char **argv) { return probe::main(argc, argv, "jux-visible-probe", "JuxVisibleProbe"); }
