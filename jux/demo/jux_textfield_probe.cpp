// jux-textfield-probe: a window with an edit field "Edit" (a native edit
// control) and a smart edit "Smart" (a text field the library edits) for
// the clipboard and file-dialog tests under Xvfb.  Every 50 ms it reads
// the lines of the file "cmd" in the folder given as its argument and
// runs the new ones:
//
//   copy-edit    selects the whole edit field and copies it
//   paste-smart  pastes into the smart edit
//   copy-smart   selects the whole smart edit and copies it
//   text-smart   prints "smart <the smart edit's text, plain>"
//   text-edit    prints "edit <the edit field's text>"
//   open         runs the open dialog and prints "doc <folder>|<name>", or
//                "cancel"
//   quit         the program ends
//
// At start it prints "at <name> <x> <y>" for a screen point inside each
// field.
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
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

Dat_hdl g_window = 0, g_edit = 0, g_smart = 0, g_file_kinds = 0;

using probe::say;

using probe::new_dat;

void say_at(const char *name, int16_t x, int16_t y) { probe::say_at(std::string("at ") + name, g_window, x, y); }

Dat_hdl smart_field() { return static_cast<Jux_SmartEdit *>(dat__tmp(g_smart))->textfield; }

// The field's whole text as one selection: the highlight code before it,
// the caret and the end code after it.
void select_all_smart() {
    Dat_hdl f = smart_field();
    auto *tf = static_cast<Jux_TextField *>(dat__tmp(f));
    char *s = nullptr;
    JuxGetPtr(tf->text, reinterpret_cast<void **>(&s));
    std::string t = s ? s : "";
    char code[40] = "";
    char *at = nullptr;
    jux_get_format_cs_(t.data(), code, &at);
    if (at) t.erase((size_t)(at - t.data()), std::strlen(code));
    char open[24];
    jux_tf_bgcolor_code_(open);
    std::string sel = std::string(open) + t + "%#cs=0%#bc=00";
    JuxSetStr(tf->text, sel.c_str());
}

int16_t run(const std::string &cmd) {
    if (cmd == "copy-edit") {
        uint16_t hwnd = static_cast<Jux_EditField *>(dat__tmp(g_edit))->hwnd;
        win::SendMessage(hwnd, win::EM_SETSEL, 0, win::MAKELPARAM(0, 32000));
        JuxCopyToClipBoard(g_edit);
        say("copied edit");
        return 1;
    }
    if (cmd == "paste-smart") {
        JuxPasteFromClipBoard(g_smart);
        say("pasted smart");
        return 1;
    }
    if (cmd == "copy-smart") {
        select_all_smart();
        JuxCopyToClipBoard(g_smart);
        say("copied smart");
        return 1;
    }
    if (cmd == "text-smart") {
        std::vector<char> buf(70000);
        int32_t needed = 0;
        JuxGetText(smart_field(), (int32_t)buf.size(), buf.data(), &needed);
        say("smart " + std::string(buf.data()));
        return 1;
    }
    if (cmd == "text-edit") {
        char buf[256] = "";
        win::GetWindowText(static_cast<Jux_EditField *>(dat__tmp(g_edit))->hwnd, buf, sizeof buf);
        say("edit " + std::string(buf));
        return 1;
    }
    if (cmd == "open") {
        Dat_hdl doc = 0;
        int16_t chosen = 0;
        if (!JuxDlgOpenDoc_(g_file_kinds, &doc, &chosen)) {
            say("open failed");
            return 1;
        }
        if (!chosen) {
            say("cancel");
            return 1;
        }
        auto *d = static_cast<Jux_Document *>(dat__tmp(doc));
        char *folder = nullptr;
        JuxGetPtr(d->folder, reinterpret_cast<void **>(&folder));
        say("doc " + std::string(folder ? folder : "") + "|" + d->name);
        jux_free_(doc);
        return 1;
    }
    return probe::run_common(cmd);
}

}  // namespace

extern "C" int16_t JuxFileNew_(void) {
    g_window = probe::main_window("Text field probe", 100, 460, 100, 300);
    if (!g_window) return 0;
    g_edit = new_dat(sizeof(Jux_EditField));
    if (_N_EditField(g_edit, "Edit", "", g_window, 0, 20, 300, 20, 44, 1) != g_edit) return 0;
    g_smart = new_dat(sizeof(Jux_SmartEdit));
    if (_N_SmartEdit(g_smart, "Smart", "", g_window, 0, 0, 0, 0, 1, 0, 0, 0, 0, 20, 300, 70, 130, 1) != g_smart)
        return 0;
    g_file_kinds = new_dat(sizeof(Jux_FileSpec));
    if (!_N_FileSpec(g_file_kinds, "Text File (*.TXT),*.txt|All Files (*.*),*.*|", 0, 0)) return 0;
    if (!probe::start_polling(g_window)) return 0;
    say_at("Edit", 60, 32);
    say_at("Smart", 60, 90);
    return 1;
}

extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl timer, const char *, int32_t) {
    return probe::on_timer(timer, run);
}

int main(int argc, char **argv) { return probe::main(argc, argv, "jux-textfield-probe", "JuxTextFieldProbe"); }
