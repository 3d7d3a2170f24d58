// The project and module construction window "ID-WinNewProj" and the
// IDE's one control hook JuxMsgControl_: the module pull-down's choice in
// the main window, the settings windows' events (to their own handler),
// and the construction window's radio buttons, fields and
// buttons.  Creating a project writes its project file and an empty master
// command file; creating a module writes its command file, its line in the
// project file and, when asked, its block in the master command file.
// Every file is written whole through the text layer (a temporary file
// that replaces the file), so a failing write leaves the old file as it
// was.
#include "my_ide_internal.h"

#include "bas.h"
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"

#include "win/windows.h"

#include <string>

using namespace jux;
using my::app;

namespace {

// The field texts are read at most this long.
constexpr int32_t kFieldRead = 32;
// The module number as typed: at most three digits.
constexpr uint32_t kNumberMax = 3;

bool is(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Something (a file, a folder) of that name is in the current folder; an
// existing file is found case-blind, so "CMDFILE.999" counts for
// "cmdfile.999".
bool present(const std::string &name) {
    int16_t why = BAS_OPEN_OK;
    auto h = bas__open_read(name.c_str(), 0, &why);
    if (h) {
        bas__close(h);
        return true;
    }
    return why != BAS_OPEN_MISSING;
}

std::string cmdfile(int n) { return "cmdfile." + std::to_string(n); }

std::string cannot_create(const std::string &name) {
    return "Sorry, '" + name + "' can not be created in the current directory!";
}
std::string open_failed(const std::string &name) { return "Sorry, open failed for file '" + name + "'!"; }

// The window's controls --------------------------------------------------

Dat_hdl label(Dat_hdl group, const char *text, Jux_bounds b) {
    return make(jux_class_size_(JUX_TV_TEXTFIELD), [&](Dat_hdl h) {
        return _N_TextField(h, "", "", group, 0, 0, text, b.left, (int16_t)(b.top + 12), 0, 0, 1, 0, b.left, b.right,
                            b.top, b.bottom, 1);
    });
}

// A one-line smart edit field of at most max characters.
Dat_hdl field(Dat_hdl group, const char *symbol, Jux_bounds b, int32_t max) {
    Dat_hdl smart = make(jux_class_size_(JUX_TV_SMARTEDIT), [&](Dat_hdl h) {
        return _N_SmartEdit(h, symbol, "", group, 0, 0, 0, 0, 0, 0, 0, 0, 0, b.left, b.right, b.top, b.bottom, 1);
    });
    if (!smart || !JuxSetMax(smart, max)) return callerr(), 0;
    return smart;
}

Dat_hdl ctrl_group(Dat_hdl window, Jux_bounds b) {
    return make(jux_class_size_(JUX_TV_CTRLGROUP), [&](Dat_hdl h) {
        return _N_CtrlGroup(h, "", 0, 1, window, 0, b.left, b.right, b.top, b.bottom, 1);
    });
}

Dat_hdl button(Dat_hdl window, const char *symbol, const char *caption, Jux_bounds b) {
    return make(jux_class_size_(JUX_TV_BUTTON),
                [&](Dat_hdl h) { return _N_Button(h, symbol, "", window, 0, 1, caption, b, 1); });
}

// The fields and their targets ------------------------------------------

enum class Kind { name, number };

struct Target {
    char *text = nullptr;  // the MyDoc field, null: the field has none now
    uint32_t max = 0;
    Kind kind = Kind::name;
    bool known = false;  // one of the window's edit fields
};

// The field's target in the mode: the project name in mode 1, the module
// name, shortcut and number in mode 0.
Target target_of(My_Doc *m, const char *symbol) {
    Target t;
    if (is(symbol, "ID-SmEditProjname")) {
        t = Target{m->mode == 1 ? m->name : nullptr, MY_NAME_MAX, Kind::name, true};
    } else if (is(symbol, "ID-SmEditModname")) {
        t = Target{m->mode == 0 ? m->name : nullptr, MY_NAME_MAX, Kind::name, true};
    } else if (is(symbol, "ID-SmEditShortcut")) {
        t = Target{m->mode == 0 ? m->shortcut : nullptr, MY_SHORTCUT_MAX, Kind::name, true};
    } else if (is(symbol, "ID-SmEditModnum")) {
        t = Target{m->mode == 0 ? m->number : nullptr, kNumberMax, Kind::number, true};
    }
    return t;
}

// A text the field may hold: empty, or a name (letters, digits, "-", "_",
// not beginning with a digit), or digits; never longer than the target
// holds.
bool acceptable(const char *text, Kind kind, uint32_t max) {
    if (!text[0]) return true;
    if (kind == Kind::name) return my_name_ok_(text, max) != 0;
    size_t n = std::strlen(text);
    if (n > max) return false;
    for (size_t i = 0; i < n; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The field's text, at most 32 characters; a longer one gives *too_long
// (and an empty buffer).
int16_t read_field(Dat_hdl field, char *buf, bool *too_long) {
    int32_t needed = 0;
    JUX_TRY(JuxGetText(field, kFieldRead + 1, buf, &needed));
    *too_long = needed != 0;
    return 1;
}

// The check of an edit field after each of its events: its target is
// cleared, its text read; a text outside the rules is undone (and the text
// after the undo taken, when that keeps to the rules); a number above 254
// is refused with a box; what is left is stored.
int16_t check_field(Dat_hdl doc, Dat_hdl field, const char *symbol, bool quiet = false) {
    JUX_NAMED("JuxMsgControl_");
    auto *m = my::live<My_Doc>(doc);
    if (!m) return 1;
    Target t = target_of(m, symbol);
    if (!t.known) return 1;
    if (t.text) t.text[0] = 0;
    char text[kFieldRead + 1] = {};
    bool too_long = false;
    JUX_TRY(read_field(field, text, &too_long));
    if (too_long || !acceptable(text, t.kind, t.max)) {
        JUX_TRY(MyTextFieldUndo_(field));
        JUX_TRY(read_field(field, text, &too_long));
        // Still outside the rules (a pasted text): nothing is stored.
        if (too_long || !acceptable(text, t.kind, t.max)) text[0] = 0;
    }
    if (t.kind == Kind::number && text[0] && std::atoi(text) > 254) {
        if (!quiet) JuxErrorBox_("The module number must be between 0 and 254!");
        return 1;
    }
    m = my::live<My_Doc>(doc);
    if (!m) return 1;
    t = target_of(m, symbol);
    if (t.text && text[0]) my::copy(t.text, text, t.max);
    return 1;
}

// "Create" is enabled when the mode's fields are filled: the name for a
// project; number, name and shortcut for a module.
int16_t update_create(Dat_hdl window, Dat_hdl doc) {
    JUX_NAMED("JuxMsgControl_");
    auto *m = my::live<My_Doc>(doc);
    Dat_hdl create = jux__find_symbol(window, 1, "ID-ButCreate");
    if (!m || !create) return 1;
    bool ready = m->mode == 1 ? m->name[0] != 0 : m->number[0] && m->name[0] && m->shortcut[0];
    JUX_TRY(JuxSetDimmed(create, ready ? 0 : 1));
    return 1;
}

// A change of mode takes the targets from the fields of the new mode, so
// that what "Create" uses is what the window shows.
int16_t set_mode(Dat_hdl window, Dat_hdl doc, int16_t mode) {
    JUX_NAMED("JuxMsgControl_");
    auto *m = my::live<My_Doc>(doc);
    if (!m) return 1;
    m->mode = mode;
    Dat_hdl module_group = m->module_group, project_group = m->project_group;
    JUX_TRY(JuxSetDimmedNoUpd(module_group, mode == 1 ? 1 : 0));
    JUX_TRY(JuxSetDimmedNoUpd(project_group, mode == 1 ? 0 : 1));
    m = my::live<My_Doc>(doc);
    if (!m) return 1;
    m->name[0] = m->shortcut[0] = m->number[0] = 0;
    const char *fields[] = {"ID-SmEditProjname", "ID-SmEditModname", "ID-SmEditShortcut", "ID-SmEditModnum"};
    for (const char *f : fields) {
        Dat_hdl h = jux__find_symbol(window, 1, f);
        if (h) JUX_TRY(check_field(doc, h, f, true));
    }
    JUX_TRY(JuxUpdate(window));
    JUX_TRY(update_create(window, doc));
    return 1;
}

// Closes the construction window's group: the window is made the active
// one first, so that the close never takes another window's group.
int16_t close_window(Dat_hdl window) {
    JUX_NAMED("JuxMsgControl_");
    uint16_t hwnd = 0;
    JUX_TRY(JuxGetHwnd(window, &hwnd));
    if (hwnd && win::GetActiveWindow() != hwnd) win::SetActiveWindow(hwnd);
    JUX_TRY(JuxFileClose_());
    return 1;
}

// After every "Create": the project read again from its file, and the
// module pull-down built again from it.
int16_t refresh() {
    JUX_NAMED("JuxMsgControl_");
    My_Application *a = app();
    if (!a) return 1;
    if (auto *m = my::live<My_Doc>(a->project)) {
        Dat_hdl project = a->project, document = m->document;
        my_chdir_project_();
        JUX_TRY(JuxLoadDoc(project, document));
    }
    a = app();
    if (!a->main_window) return 1;
    Dat_hdl tb = 0, tbg = 0;
    JUX_TRY(JuxGetToolBar(a->main_window, &tb, &tbg));
    if (!tbg) return 1;
    JUX_TRY(my_rebuild_pullexec_(app()->main_window, tbg));
    if (app()->pulldown) JUX_TRY(JuxSetVisible(app()->pulldown, 1));
    // The new box's button shows only with its group: without it a press
    // on the arrow opens no list.
    JUX_TRY(JuxSetVisible(tbg, 1));
    return 1;
}

// Creating a project: the save dialog names its file; the master command
// file gets the highest free number from 999 down to 257 and is made
// empty; then the project file is written (the header with the entry
// "Update" and the main window's frame, and the master line).
int16_t create_project(Dat_hdl window, Dat_hdl doc) {
    JUX_NAMED("JuxMsgControl_");
    auto *m = my::live<My_Doc>(doc);
    if (!m || !m->name[0]) return refresh();
    std::string proposed = std::string(m->name) + ".KMP";
    Dat_hdl chosen_doc = 0;
    int16_t chosen = 0;
    JUX_TRY(JuxDlgCreateDoc_(jux_application.data->file_spec, "Save Project As", proposed.c_str(), &chosen_doc,
                             &chosen));
    if (!chosen || !chosen_doc) return refresh();
    char path[1024] = {};
    std::string file_name;
    if (auto *d = my::live<Jux_Document>(chosen_doc)) file_name = d->name;
    bool named = my_doc_path_(chosen_doc, path, sizeof path) != 0;
    JUX_TRY(jux_free_(chosen_doc));
    if (!named) {
        JuxErrorBox_(cannot_create(file_name).c_str());
        return refresh();
    }
    // The project's folder is where its command files go.
    bas__chdir(path);
    int master = 0;
    for (int k = 999; k >= 257; --k)
        if (!present(cmdfile(k))) {
            master = k;
            break;
        }
    // With every number taken the project would share another project's
    // master command file: refused like one that cannot be made.
    if (!master) {
        JuxErrorBox_(cannot_create(cmdfile(257)).c_str());
        return refresh();
    }
    std::string master_file = cmdfile(master);
    int16_t why = 0;
    if (!my_file_save_(master_file.c_str(), "", 0, &why)) {
        JuxErrorBox_(cannot_create(master_file).c_str());
        return refresh();
    }
    Jux_bounds f{};
    if (app() && app()->main_window) JUX_TRY(JuxGetBoundsFrame(app()->main_window, &f));
    My_bounds b = {f.left, f.right, f.top, f.bottom};
    My_text text{};
    bool written = my_project_new_(&b, (int16_t)master, &text) && my_file_save_(path, text.data, text.len, &why);
    my_text_free_(&text);
    if (!written) {
        // No master command file without its project.
        bas__remove(master_file.c_str());
        JuxErrorBox_(cannot_create(file_name).c_str());
        return refresh();
    }
    JUX_TRY(close_window(window));
    JuxInfoBox_("The project file has been created and can\n now be opened to add further Kalmic modules!");
    return refresh();
}

// Whether a module entry of the project has the shortcut.
int16_t shortcut_taken(My_Doc *m, const char *shortcut, bool *taken) {
    JUX_NAMED("JuxMsgControl_");
    *taken = false;
    JUX_TRY(for_each(m->modules, [&](Dat_hdl s) {
        std::string t = my::str_text(s);
        size_t p1 = t.find(':');
        size_t p2 = p1 == std::string::npos ? p1 : t.find(':', p1 + 1);
        if (p2 != std::string::npos && t.substr(p2 + 1) == shortcut) {
            *taken = true;
            return Walk::Stop;
        }
        return Walk::Next;
    }));
    return 1;
}

// The module's block appended to the master command file when the user
// wants it translated from there; 0 in *go when the window is to stay
// open (the master file could not be made).
int16_t add_to_master(const std::string &name, int16_t n, bool *go) {
    JUX_NAMED("JuxMsgControl_");
    *go = true;
    My_Application *a = app();
    std::string master = a->master_entry;
    if (master.empty()) return 1;
    char sc[MY_SHORTCUT_MAX + 1] = {}, suffix[4] = {};
    int16_t module = 0;
    JUX_TRY(jux_is_module_exec_(master.c_str(), sc, &module, suffix));
    if (module || !suffix[0]) return 1;
    std::string q = "Do you want this module to be translated from the master cmdfile '" + master + "' ?";
    if (!JuxQuestionYesNo_(q.c_str())) return 1;
    std::string file = std::string("cmdfile.") + suffix;
    int16_t why = 0;
    if (my_cmdfile_append_block_(file.c_str(), name.c_str(), n, &why)) return 1;
    std::string ask = "Open failed for the cmdfile '" + file + "' of '" + master +
                      "'. Maybe it has been deleted or locked. Should a new cmdfile be created ?";
    if (!JuxQuestionYesNoDefNo_(ask.c_str())) return 1;
    My_text block{};
    bool made = my_cmdfile_add_block_("", 0, name.c_str(), n, &block) &&
                my_file_save_(file.c_str(), block.data, block.len, &why);
    my_text_free_(&block);
    if (!made) {
        JuxErrorBox_(cannot_create(file).c_str());
        *go = false;
    }
    return 1;
}

// Creating a module of the open project, in the project's folder: its
// command file, its line in the project file, and on request its block in
// the master command file.  Every refusal shows its box and leaves the
// window open.
int16_t create_module(Dat_hdl window, Dat_hdl doc) {
    JUX_NAMED("JuxMsgControl_");
    auto *m = my::live<My_Doc>(doc);
    if (!m) return refresh();
    std::string name = m->name, shortcut = m->shortcut, typed = m->number;
    Dat_hdl document = m->document;
    // A settings window's Append... may have moved the current folder.
    my_chdir_project_();
    int16_t n = 0;
    if (!my_module_number_(typed.c_str(), &n)) {
        JuxErrorBox_("The module number must be between 0 and 254!");
        return refresh();
    }
    if (!my_name_ok_(name.c_str(), MY_NAME_MAX) || !my_name_ok_(shortcut.c_str(), MY_SHORTCUT_MAX)) return refresh();
    char sc[MY_SHORTCUT_MAX + 1] = {}, suffix[4] = {};
    int16_t module = 0;
    JUX_TRY(jux_is_module_exec_(name.c_str(), sc, &module, suffix));
    if (suffix[0]) {
        JuxErrorBox_("A module with this name is already in the project! Please use another name.");
        return refresh();
    }
    std::string file = cmdfile(n);
    if (present(file)) {
        JuxErrorBox_("The module number has already been assigned to another module!\n Please delete this module "
                     "before reusing this module number.");
        return refresh();
    }
    m = my::live<My_Doc>(doc);
    if (!m) return refresh();
    bool taken = false;
    JUX_TRY(shortcut_taken(m, shortcut.c_str(), &taken));
    if (taken) {
        JuxErrorBox_("The module shortcut has already been assigned to another module!\n Please delete this module "
                     "before reusing this module shortcut.");
        return refresh();
    }
    // The project file must be there to take the module's line.
    char path[1024] = {};
    std::string project_name;
    if (auto *d = my::live<Jux_Document>(document)) project_name = d->name;
    int16_t why = 0;
    My_text project{};
    bool readable = my_doc_path_(document, path, sizeof path) && my_file_load_(path, &project, &why);
    my_text_free_(&project);
    if (!readable) {
        JuxErrorBox_(open_failed(project_name).c_str());
        return refresh();
    }
    My_text text{};
    bool made = my_cmdfile_new_module_(name.c_str(), shortcut.c_str(), typed.c_str(), &text) &&
                my_file_save_(file.c_str(), text.data, text.len, &why);
    my_text_free_(&text);
    if (!made) {
        JuxErrorBox_(cannot_create(file).c_str());
        return refresh();
    }
    if (!my_project_append_module_(path, name.c_str(), typed.c_str(), shortcut.c_str(), &why)) {
        // No command file without its line in the project: it would
        // block the number for a second try.
        bas__remove(file.c_str());
        JuxErrorBox_(open_failed(project_name).c_str());
        return refresh();
    }
    bool go = true;
    JUX_TRY(add_to_master(name, n, &go));
    if (!go) return refresh();
    JUX_TRY(close_window(window));
    JuxInfoBox_("The module cmdfile has been created and the project file has been updated! \nYou can now add "
                "i/m-filesto be translated by the module cmdfile!");
    return refresh();
}

// The construction window's events.
int16_t construction_event(Dat_hdl window, Dat_hdl control, const char *symbol) {
    JUX_NAMED("JuxMsgControl_");
    Dat_hdl doc = app()->project;
    auto *m = my::live<My_Doc>(doc);
    if (!m) return 1;
    if (is(symbol, "ID-ButCreate")) return m->mode == 1 ? create_project(window, doc) : create_module(window, doc);
    if (is(symbol, "ID-ButCancel")) return close_window(window);
    if (is(symbol, "ID-RadioProj")) return set_mode(window, doc, 1);
    if (is(symbol, "ID-RadioModule")) return set_mode(window, doc, 0);
    if (std::strstr(symbol, "Edit")) {
        JUX_TRY(check_field(doc, control, symbol));
        JUX_TRY(update_create(window, doc));
    }
    return 1;
}

// The module pull-down: the chosen line's name becomes the entry (cut
// before " ("); a master entry left becomes the master entry.  The line
// is the list's selected one, or (line 0 or more) the one the list
// reports released under the mouse: a press on the arrow opens the list
// and the release over a line chooses it before the list selects it.
int16_t pulldown_choice(Dat_hdl control, Dat_hdl list, int32_t line) {
    JUX_NAMED("JuxMsgControl_");
    if (line < 0) {
        Dat_hdl button = 0, shadow_colour = 0;
        int16_t shadow = 0, found = 0;
        JUX_TRY(JuxGetInfoPopLBox(control, &button, &list, &shadow, &shadow_colour));
        int32_t col = 0;
        JUX_TRY(JuxGetSelXY(list, &col, &line, &found));
        if (!found) return 1;
    }
    Dat_hdl obj = 0, cell = 0;
    uint32_t attr = 0;
    int16_t selected = 0, check = 0;
    JUX_TRY(JuxGetLBoxObj(list, 0, line, &obj, &attr, &cell, &selected, &check));
    if (!obj) return 1;
    char text[51] = {};
    int32_t need = 0;
    JUX_TRY(JuxGetText(obj, sizeof text, text, &need));
    if (!text[0]) return 1;
    My_Application *a = app();
    if (a->project) {
        char sc[MY_SHORTCUT_MAX + 1] = {}, suffix[4] = {};
        int16_t module = 0;
        JUX_TRY(jux_is_module_exec_(a->entry, sc, &module, suffix));
        a = app();
        if (suffix[0] && !module) my::copy(a->master_entry, a->entry, MY_ENTRY_SIZE - 1);
    }
    std::string chosen = text;
    size_t cut = chosen.find(" (");
    if (cut != std::string::npos) chosen.resize(cut);
    my::copy(app()->entry, chosen.c_str(), MY_ENTRY_SIZE - 1);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------
// The window's content.

extern "C" int16_t my_fill_construction_window_(Dat_hdl window, Dat_hdl doc, int16_t project_open) {
    JUX_NAMED("my_fill_construction_window_");
    auto *m = my::live<My_Doc>(doc);
    if (!m) JUX_FAIL("the construction window has no MyDoc");
    My_Application *a = app();
    m->name[0] = m->shortcut[0] = m->number[0] = 0;
    m->mode = a && a->entry[0] ? 0 : 1;
    int16_t mode = m->mode;
    Dat_hdl light = jux_application.data->preset[3];
    JUX_TRY(make(jux_class_size_(JUX_TV_RECT), [&](Dat_hdl h) {
        return _N_Rect(h, "", window, 0, Jux_bounds{0, 371, 0, 421}, 0, 1, 1, light, 1);
    }));
    JUX_TRY(make(jux_class_size_(JUX_TV_PICTURE), [&](Dat_hdl h) {
        return _N_Picture(h, "", window, 0, 5004, 0, 1, 0, Jux_bounds{0, 371, 0, 421}, 1);
    }));
    Dat_hdl proj = make(jux_class_size_(JUX_TV_RADIOBUTTON), [&](Dat_hdl h) {
        return _N_RadioButton(h, "ID-RadioProj", "", window, 0, 0, "Project", 0, Jux_bounds{30, 130, 16, 32}, 1);
    });
    JUX_TRY(proj);
    Dat_hdl modl = make(jux_class_size_(JUX_TV_RADIOBUTTON), [&](Dat_hdl h) {
        return _N_RadioButton(h, "ID-RadioModule", "", window, 0, 0, "Module", proj, Jux_bounds{190, 290, 16, 32},
                              1);
    });
    JUX_TRY(modl);
    JUX_TRY(JuxSetState(mode == 1 ? proj : modl, 1));
    if (!project_open) JUX_TRY(JuxSetDimmed(modl, 1));

    Dat_hdl pg = ctrl_group(window, Jux_bounds{10, 360, 44, 110});
    JUX_TRY(pg);
    JUX_TRY(label(pg, "Project Name", Jux_bounds{30, 160, 54, 74}));
    JUX_TRY(label(pg, "(like Airport)", Jux_bounds{30, 160, 76, 96}));
    JUX_TRY(field(pg, "ID-SmEditProjname", Jux_bounds{170, 290, 54, 78}, MY_NAME_MAX));

    Dat_hdl mg = ctrl_group(window, Jux_bounds{10, 360, 120, 330});
    JUX_TRY(mg);
    JUX_TRY(label(mg, "Module Name", Jux_bounds{30, 160, 130, 150}));
    JUX_TRY(label(mg, "(like Database)", Jux_bounds{30, 160, 152, 172}));
    JUX_TRY(field(mg, "ID-SmEditModname", Jux_bounds{170, 290, 130, 154}, MY_NAME_MAX));
    JUX_TRY(label(mg, "Module Shortcut", Jux_bounds{30, 160, 190, 210}));
    JUX_TRY(label(mg, "(like DB)", Jux_bounds{30, 160, 212, 232}));
    JUX_TRY(field(mg, "ID-SmEditShortcut", Jux_bounds{170, 260, 190, 214}, MY_SHORTCUT_MAX));
    JUX_TRY(label(mg, "Module Number", Jux_bounds{30, 160, 250, 270}));
    JUX_TRY(field(mg, "ID-SmEditModnum", Jux_bounds{170, 220, 250, 274}, kNumberMax));

    Dat_hdl cancel = button(window, "ID-ButCancel", "Cancel", Jux_bounds{60, 160, 345, 370});
    JUX_TRY(cancel);
    Dat_hdl create = button(window, "ID-ButCreate", "Create", Jux_bounds{210, 310, 345, 370});
    JUX_TRY(create);
    JUX_TRY(JuxSetDefaultObj(window, cancel));
    JUX_TRY(JuxSetDimmed(create, 1));

    m = my::live<My_Doc>(doc);
    if (!m) return callerr(), 0;
    m->project_group = pg;
    m->module_group = mg;
    JUX_TRY(JuxSetDimmedNoUpd(mg, mode == 1 ? 1 : 0));
    JUX_TRY(JuxSetDimmedNoUpd(pg, mode == 1 ? 0 : 1));
    JUX_TRY(JuxUpdate(window));
    return 1;
}

// ---------------------------------------------------------------------
// Undo of a field, and the example of a control made for a group.

extern "C" int16_t MyTextFieldUndo_(Dat_hdl field) {
    JUX_NAMED("MyTextFieldUndo_");
    Dat_hdl tf = field;
    void *d = field ? dat__peek(field) : nullptr;
    if (d && head(d)->own == field && head(d)->typeval == JUX_TV_SMARTEDIT)
        tf = static_cast<Jux_SmartEdit *>(d)->textfield;
    if (!my::live<Jux_TextField>(tf)) JUX_FAIL("not a text field");
    JUX_TRY(EditUndo_(tf));
    return 1;
}

extern "C" int16_t JuxCreateControls_(Dat_hdl group) {
    JUX_NAMED("JuxCreateControls_");
    JUX_TRY(make(jux_class_size_(JUX_TV_BUTTON), [&](Dat_hdl h) {
        return _N_Button(h, "HelloButtonId", "", group, 0, 1, "Hello!", Jux_bounds{250, 320, 140, 170}, 1);
    }));
    return 1;
}

// ---------------------------------------------------------------------
// The control hook.

extern "C" int16_t JuxMsgControl_(Dat_hdl window, Dat_hdl control, const char *symbol, const char *event, int32_t v1,
                                  int32_t v2) {
    JUX_NAMED("JuxMsgControl_");
    if (!app() || !event || !symbol || is(event, "set") || is(event, "key")) return 1;
    auto *w = my::live<Jux_Window>(window);
    if (!w) return 1;
    if (is(w->ident, "ID-MainWindow")) {
        if (is(symbol, "ID-PullExec")) JUX_TRY(pulldown_choice(control, 0, -1));
        if (is(symbol, "ID-PullExec lbox") && is(event, "up") && v2 >= 0) JUX_TRY(pulldown_choice(0, control, v2));
        return 1;
    }
    if (is(w->ident, "ID-WinSettings") || is(w->ident, "ID-WinSettingsMore")) {
        JUX_TRY(MyMsgControlDlgSet_(window, control, symbol, event, v1, v2));
        return 1;
    }
    if (is(w->ident, "ID-WinNewProj")) {
        JUX_TRY(construction_event(window, control, symbol));
        return 1;
    }
    return 1;
}
