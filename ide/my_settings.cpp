// The settings windows of the chosen entry's command file: the module
// window "ID-WinSettings" (its files, the modules it uses, four options),
// its second window "ID-WinSettingsMore" (three more options, the
// identifier limit, the include folders) and, for the master entry, the
// master window "ID-WinSettings" (the translation sequence).  MyDialogBox_
// builds and fills a window; MyMsgControlDlgSet_ handles its controls.
//
// The windows belong to the Application's own window group and are
// modal: Save, Ok and Cancel free the window itself and nothing else.
// The command files are built and read by the text layer (my_text.h) and
// written whole through a temporary file, so a file that may not be
// written stays as it was.
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_ops.h"
#include "jux_props.h"

#include "bas.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace jux;
using my::app;

namespace {

const char *const kWinSettings = "ID-WinSettings";
const char *const kWinMore = "ID-WinSettingsMore";
const char *const kWriteFailed = "Open of cmdfile failed (maybe write protected)!";
const char *const kOutside =
    "Sorry, all source files must be in the same folder as your cmdfile or below this folder!";
const char *const kModuleFilter = "Method File (*.M),*.m|Include File (*.I),*.i|";
const char *const kIncludeFilter = "Include File (*.I),*.i|";

// A list of the windows shows at most this many lines.
const uint32_t kMaxLines = 32767;

// The identifier limit is a 16-bit value: the spin button holds half of
// it.
const int16_t kMaxHalfLimit = 16383;

// The window, 370 by 420 at 100, 100.
const Jux_bounds kWindow{100, 470, 100, 520};

// One module line of the open project.
struct Module {
    std::string name, number, shortcut;
};

// The fields of an entry text "name:cmdfile.n[:shortcut]".
Module split_entry(const std::string &t) {
    Module m;
    size_t p1 = t.find(':');
    m.name = t.substr(0, p1);
    if (p1 == std::string::npos) return m;
    size_t p2 = t.find(':', p1 + 1);
    std::string file = t.substr(p1 + 1, p2 == std::string::npos ? std::string::npos : p2 - p1 - 1);
    size_t dot = file.find('.');
    if (dot != std::string::npos) m.number = file.substr(dot + 1);
    if (p2 != std::string::npos) m.shortcut = t.substr(p2 + 1);
    return m;
}

My_Doc *project_doc() {
    My_Application *a = app();
    return a ? my::live<My_Doc>(a->project) : nullptr;
}

// The project's modules in file order.
int16_t project_modules(std::vector<Module> *out) {
    out->clear();
    auto *m = project_doc();
    if (!m) return 1;
    Dat_hdl list = m->modules;
    JUX_TRY(for_each(list, [&](Dat_hdl s) {
        out->push_back(split_entry(my::str_text(s)));
        return Walk::Next;
    }));
    return 1;
}

// The project's folder as the reader took it ("/" as separator).
std::string project_folder() {
    auto *m = project_doc();
    return m ? my::str_text(m->folder) : std::string();
}

// A control of the window by its symbol (0 when there is none).
Dat_hdl control(Dat_hdl window, const char *name) {
    Dat_hdl found = 0;
    if (!window || !JuxFindSymbol(window, name, &found)) return 0;
    return found;
}

// The list of a pull-down box (given by its symbol's object).
Dat_hdl pulldown_list(Dat_hdl box) {
    Dat_hdl button = 0, list = 0, shadow_colour = 0;
    int16_t shadow = 0;
    if (!box || !JuxGetInfoPopLBox(box, &button, &list, &shadow, &shadow_colour)) return 0;
    return list;
}

std::string window_ident(Dat_hdl window) {
    auto *w = my::live<Jux_Window>(window);
    return w ? std::string(w->ident) : std::string();
}

// Any text of an object, whatever its length.
std::string text_of(Dat_hdl obj) {
    if (!obj) return {};
    std::string buf(256, '\0');
    int32_t needed = 0;
    if (!JuxGetText(obj, (int32_t)buf.size(), buf.data(), &needed)) return {};
    if (needed > 0) {
        buf.assign((size_t)needed + 1, '\0');
        if (!JuxGetText(obj, (int32_t)buf.size(), buf.data(), &needed)) return {};
    }
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

int32_t line_count(Dat_hdl list) {
    int32_t n = 0;
    if (!list || !JuxElems(list, &n)) return 0;
    return n;
}

std::string cell_text(Dat_hdl list, int16_t column, int32_t line) {
    Dat_hdl obj = 0, cell = 0;
    uint32_t attr = 0;
    int16_t selected = 0, check = 0;
    if (!JuxGetLBoxObj(list, column, line, &obj, &attr, &cell, &selected, &check)) return {};
    return text_of(obj);
}

int16_t cell_checked(Dat_hdl list, int32_t line) {
    Dat_hdl obj = 0, cell = 0;
    uint32_t attr = 0;
    int16_t selected = 0, check = 0;
    if (!JuxGetLBoxObj(list, 0, line, &obj, &attr, &cell, &selected, &check)) return 0;
    return check ? 1 : 0;
}

// The texts of a column, line by line.
std::vector<std::string> column_texts(Dat_hdl list, int16_t column) {
    std::vector<std::string> out;
    int32_t n = line_count(list);
    for (int32_t i = 0; i < n; ++i) out.push_back(cell_text(list, column, i));
    return out;
}

// Appends a line of texts (one per column), each a Text of the window in
// the list box's trash, so that it goes with its line.  The texts are
// taken as they are: no field splitting and no length cut.
int16_t add_line(Dat_hdl list, std::initializer_list<std::string> texts, int16_t checked = 0) {
    JUX_NAMED("MyDialogBox_");
    auto *lb = my::live<Jux_ListBox>(list);
    if (!lb) JUX_FAIL("no list box");
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(list, &window));
    Dat_hdl objects[4] = {0, 0, 0, 0};
    size_t k = 0;
    for (const std::string &t : texts) {
        Dat_hdl h = make(jux_class_size_(JUX_TV_TEXT), [&](Dat_hdl d) { return _N_Text(d, window, t.c_str(), 0); });
        JUX_TRY(h);
        lb = my::live<Jux_ListBox>(list);
        if (!lb) JUX_FAIL("no list box");
        JUX_TRY(JuxSetFont(h, 0));
        JUX_TRY(jux_listbox_trash_(lb->stdtrash, lb->fasttrash, 1, 1, h));
        objects[k++] = h;
    }
    JUX_TRY(JuxAppLine(list, objects, nullptr, 0));
    if (checked) {
        int32_t line = line_count(list) - 1;
        Dat_hdl obj = 0, cell = 0;
        uint32_t attr = 0;
        int16_t sel = 0, check = 0, set = 0;
        JUX_TRY(JuxGetLBoxObj(list, 0, line, &obj, &attr, &cell, &sel, &check));
        JUX_TRY(JuxSetLBoxObj(list, 0, line, obj, attr, sel, 1, &set));
    }
    return 1;
}

// The selected line of a list, -1 for none.
int32_t selected_line(Dat_hdl list) {
    int32_t col = 0, line = 0;
    int16_t found = 0;
    if (!list || !JuxGetSelXY(list, &col, &line, &found) || !found) return -1;
    return line < line_count(list) ? line : -1;
}

int16_t select_line(Dat_hdl list, int32_t line) {
    JUX_NAMED("MyMsgControlDlgSet_");
    int16_t found = 0;
    JUX_TRY(JuxDeselect(list));
    if (line >= 0) JUX_TRY(JuxSelectListBoxXY(list, 0, line, &found));
    return 1;
}

int16_t dim(Dat_hdl obj, int16_t flag) {
    if (!obj) return 1;
    return JuxSetDimmed(obj, flag);
}

int16_t checkbox_value(Dat_hdl box) {
    int32_t v = 0;
    if (!box || !JuxGetValue(box, &v)) return 0;
    return v ? 1 : 0;
}

// The current entry in the open project: whether the project has it,
// whether it is a module, its shortcut and its command file's number and
// name.
struct EntryInfo {
    bool found = false, module = false;
    std::string shortcut, cmdfile;
    int16_t number = 0;
};

int16_t entry_info(EntryInfo *info) {
    JUX_NAMED("MyDialogBox_");
    *info = EntryInfo{};
    My_Application *a = app();
    if (!a || !a->entry[0]) return 1;
    char entry[MY_ENTRY_SIZE];
    my::copy(entry, a->entry, MY_ENTRY_SIZE - 1);
    char sc[MY_SHORTCUT_MAX + 1] = {}, suffix[4] = {};
    int16_t module = 0;
    JUX_TRY(jux_is_module_exec_(entry, sc, &module, suffix));
    if (!suffix[0]) return 1;
    info->found = true;
    info->module = module != 0;
    info->shortcut = sc;
    info->number = (int16_t)std::atoi(suffix);
    info->cmdfile = std::string("cmdfile.") + suffix;
    return 1;
}

// The translator options the Application holds, as a command file
// writes them, and back.
My_cmd_options app_options() {
    const My_Application *a = app();
    return My_cmd_options{a->opt_mplus, a->opt_k, a->opt_g1, a->opt_i, a->opt_g2,
                          a->opt_g3,    a->opt_z1, a->opt_n, a->opt_b};
}

void set_app_options(const My_cmd_options &o) {
    My_Application *a = app();
    a->opt_mplus = o.opt_mplus;
    a->opt_k = o.opt_k;
    a->opt_g1 = o.opt_g1;
    a->opt_i = o.opt_i;
    a->opt_g2 = o.opt_g2;
    a->opt_g3 = o.opt_g3;
    a->opt_z1 = o.opt_z1;
    a->opt_n = o.opt_n;
    a->opt_b = o.opt_b;
}

// The include folders the Application holds for the module window.
int16_t include_folders(std::vector<std::string> *out) {
    return for_each(app()->objects, [&](Dat_hdl s) {
        out->push_back(my::str_text(s));
        return Walk::Next;
    });
}

// ---------------------------------------------------------------------
// Building the windows.

// A step of building a window failed: its call-trace line at the
// failing step, and the half-built window freed with all it holds.
int16_t drop_window(Dat_hdl w, const Loc &l = Loc::current()) {
    callerr(l);
    my_free_window_(w);
    return 0;
}

// A new settings window of the Application's group: its background
// rectangle and picture.
Dat_hdl new_window(const char *ident, const std::string &title) {
    JUX_NAMED("MyDialogBox_");
    Jux_Application *ja = jux_application.data;
    Dat_hdl group = ja->window_group, light = ja->preset[3];
    Dat_hdl w = make(sizeof(Jux_Window), [&](Dat_hdl h) {
        return _N_Window(h, 0, group, ident, 1, title.c_str(), 0, 1, 0, 5, 0, 0, light, 0, kWindow.left,
                         kWindow.right, kWindow.top, kWindow.bottom);
    });
    JUX_TRY(w);
    Jux_bounds all{0, (int16_t)(kWindow.right - kWindow.left), 0, (int16_t)(kWindow.bottom - kWindow.top)};
    Dat_hdl rect = make(jux_class_size_(JUX_TV_RECT),
                        [&](Dat_hdl h) { return _N_Rect(h, "", w, 0, all, 0, 1, 1, light, 1); });
    if (!rect) return drop_window(w);
    Dat_hdl pict = make(jux_class_size_(JUX_TV_PICTURE),
                        [&](Dat_hdl h) { return _N_Picture(h, "", w, 0, 5004, 0, 1, 0, all, 1); });
    if (!pict) return drop_window(w);
    return w;
}

// A settings window being built: its controls' makers, and fail() to
// give the window up.
struct Builder {
    Dat_hdl window = 0;

    Builder(const char *ident, const std::string &title) : window(new_window(ident, title)) {}
    int16_t fail(const Loc &l = Loc::current()) { return drop_window(window, l); }

    Dat_hdl button(const char *symbol, const char *caption, Jux_bounds b) {
        Dat_hdl w = window;
        return make(jux_class_size_(JUX_TV_BUTTON),
                    [&](Dat_hdl h) { return _N_Button(h, symbol, "", w, 0, 1, caption, b, 1); });
    }
    // The buttons at the foot of every settings window: Cancel, which is
    // returned (0 when a button could not be made), and the one that keeps
    // the settings.
    Dat_hdl foot(const char *cancel, const char *keep, const char *keep_caption) {
        Dat_hdl c = button(cancel, "Cancel", {270, 355, 345, 369});
        if (!c || !button(keep, keep_caption, {140, 225, 345, 369})) return 0;
        return c;
    }
    Dat_hdl checkbox(const char *symbol, const char *caption, Jux_bounds b, int16_t value) {
        Dat_hdl w = window;
        Dat_hdl c = make(jux_class_size_(JUX_TV_CHECKBOX),
                         [&](Dat_hdl h) { return _N_CheckBox(h, symbol, "", w, 0, 0, caption, b, 1); });
        if (c && !JuxSetValue(c, value)) return callerr(), 0;
        return c;
    }
    // An option's check box, 16 pixels high at top, set as the
    // Application holds the option (read when the box is made: making a
    // control may move the Application's record).
    Dat_hdl option(const char *symbol, const char *caption, int16_t top, int16_t My_Application::*opt) {
        return checkbox(symbol, caption, {10, 300, top, (int16_t)(top + 16)}, app()->*opt);
    }
    Dat_hdl label(const char *text, Jux_bounds b) {
        Dat_hdl w = window;
        return make(jux_class_size_(JUX_TV_TEXTFIELD), [&](Dat_hdl h) {
            return _N_TextField(h, "", "", w, 0, 0, text, b.left, (int16_t)(b.bottom - 4), 0, 0, 1, 0, b.left,
                                b.right, b.top, b.bottom, 1);
        });
    }
    // A framed list of lines (16 pixels each) under an optional title line.
    Dat_hdl list(const char *symbol, Jux_bounds b, int16_t lines, Dat_hdl title) {
        Dat_hdl w = window, white = app()->white_color;
        return make(jux_class_size_(JUX_TV_LISTBOX), [&](Dat_hdl h) {
            return _N_ListBox(h, symbol, "", w, 0, white, title, 0, b.left, b.right, b.top, 0, 16, lines, 0, 1, 0, 0,
                              0, 1);
        });
    }
    Dat_hdl column(Dat_hdl list, const char *title, int16_t width) {
        return make(jux_class_size_(JUX_TV_LBOXCOL),
                    [&](Dat_hdl h) { return _N_LBoxCol(h, list, title, width, 0, 0, 2, 1); });
    }
    // A pull-down box with its button at b and its list of two columns
    // under it.
    Dat_hdl pulldown(const char *symbol, const char *caption, Jux_bounds b, int16_t lines) {
        Dat_hdl w = window;
        Dat_hdl pd = make(jux_class_size_(JUX_TV_PULLDOWNBOX), [&](Dat_hdl h) {
            return _N_PullDownBox(h, symbol, "", w, 0, caption, lines, 16, 0, 0, 1, 0, 0, 0, 0, 0, b.left, b.right,
                                  b.top, b.bottom, 0, 0, b.left, b.right, (int16_t)(b.bottom + 2), 0, 1);
        });
        if (!pd) return 0;
        Dat_hdl l = pulldown_list(pd);
        if (!l) return callerr(), 0;
        int16_t inner = (int16_t)(b.right - b.left - 20);
        if (!column(l, "", (int16_t)(inner - 34)) || !column(l, "", 34)) return callerr(), 0;
        return pd;
    }
};

// Whether the Application shows a window of that identifier.
Dat_hdl open_window(const char *ident) {
    Jux_Application *ja = jux_application.data;
    if (!ja) return 0;
    Dat_hdl found = 0;
    each(ja->windows, [&](Dat_hdl w) {
        if (window_ident(w) != ident) return Walk::Next;
        found = w;
        return Walk::Stop;
    });
    return found;
}

// The state of the option check boxes, the "Used Modules" list and Save
// follows whether the file list holds a file.
int16_t follow_files(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    int16_t none = line_count(control(window, "ID-SetLBox")) == 0 ? 1 : 0;
    for (const char *s : {"ID-CBSetOptK", "ID-CBSetOptG1", "ID-CBSetOptI", "ID-CBSetOptMPlus", "ID-SetPullUsedMod",
                          "ID-ButSetSaveMod"})
        JUX_TRY(dim(control(window, s), none));
    return 1;
}

// The list's first line selected, or its buttons dimmed when it is empty.
int16_t first_line(Dat_hdl window, const char *list_symbol, std::initializer_list<const char *> buttons) {
    JUX_NAMED("MyDialogBox_");
    Dat_hdl list = control(window, list_symbol);
    bool empty = line_count(list) == 0;
    if (!empty) JUX_TRY(select_line(list, 0));
    for (const char *b : buttons) JUX_TRY(dim(control(window, b), empty ? 1 : 0));
    return 1;
}

int16_t build_module_window(const EntryInfo &e, const std::string &entry) {
    JUX_NAMED("MyDialogBox_");
    Builder b(kWinSettings, "Module Cmdfile for '" + entry + "' - Settings");
    JUX_TRY(b.window);
    Dat_hdl w = b.window;
    Dat_hdl cancel = b.foot("ID-ButSetCancel", "ID-ButSetSaveMod", "Save");
    if (!cancel || !b.button("ID-ButSetMoreMod", "More...", {10, 95, 345, 369}) ||
        !b.label("Method/Include Files", {10, 220, 8, 26}))
        return b.fail();
    Dat_hdl list = b.list("ID-SetLBox", {10, 220, 30, 0}, 10, 0);
    if (!list || !b.column(list, "", 190)) return b.fail();
    Dat_hdl used = b.pulldown("ID-SetPullUsedMod", "Used Modules", {235, 355, 120, 140}, 6);
    if (!used || !b.option("ID-CBSetOptK", "kill line numbers (-k)", 210, &My_Application::opt_k) ||
        !b.option("ID-CBSetOptG1", "generate simple code (-g1)", 237, &My_Application::opt_g1) ||
        !b.option("ID-CBSetOptI", "ignore modification times (-i)", 264, &My_Application::opt_i) ||
        !b.option("ID-CBSetOptMPlus", "create exp files (-m+)", 291, &My_Application::opt_mplus) ||
        !b.button("ID-ButSetAppF", "Append...", {235, 355, 30, 54}) ||
        !b.button("ID-ButSetRem", "Remove", {235, 355, 62, 86}) || !JuxSetDefaultObj(w, cancel))
        return b.fail();

    // The other modules of the project, without check marks.
    std::vector<Module> modules;
    if (!project_modules(&modules)) return b.fail();
    std::vector<Module> others;
    for (const Module &m : modules)
        if (m.name != entry) others.push_back(m);

    // The command file: the options, the include folders, the used
    // modules' marks and the files.
    My_text text{};
    int16_t why = 0;
    bool readable = my_file_load_(e.cmdfile.c_str(), &text, &why) != 0;
    My_module_cmd c{};
    c.opt = app_options();
    int16_t has_command = 0;
    if (readable && !my_cmdfile_read_module_(text.data, text.len, &c, &has_command)) readable = false;
    my_text_free_(&text);
    if (readable && (c.files.count > kMaxLines || c.folders.count > kMaxLines)) {
        // The file stays as it is; the window is not shown.
        my_module_cmd_free_(&c);
        my_free_window_(w);
        std::string msg = "Sorry, '" + e.cmdfile + "' lists more files or folders than its settings window can show!";
        JuxErrorBox_(msg.c_str());
        return 1;
    }
    std::vector<int16_t> checked(others.size(), 0);
    if (readable) {
        std::vector<const char *> shortcuts;
        for (const Module &m : others) shortcuts.push_back(m.shortcut.c_str());
        if (!others.empty()) my_cmdfile_mark_used_(&c, shortcuts.data(), (uint32_t)others.size(), checked.data());
        set_app_options(c.opt);
    }
    // A module's include folders are its own: none carry over from the
    // module shown before.
    int16_t ok_all = my::free_objects(app()->objects);
    for (uint32_t i = 0; ok_all && readable && i < c.folders.count; ++i)
        ok_all = my::append_str(app()->objects, c.folders.items[i]);
    Dat_hdl used_list = pulldown_list(used);
    for (size_t i = 0; ok_all && i < others.size(); ++i)
        ok_all = add_line(used_list, {others[i].name, others[i].number}, checked[i]);
    for (uint32_t i = 0; ok_all && readable && i < c.files.count; ++i)
        ok_all = add_line(list, {std::string(c.files.items[i])});
    my_module_cmd_free_(&c);
    if (!ok_all) return b.fail();
    const My_Application *a = app();
    for (auto [s, v] : {std::pair{"ID-CBSetOptK", a->opt_k}, std::pair{"ID-CBSetOptG1", a->opt_g1},
                        std::pair{"ID-CBSetOptI", a->opt_i}, std::pair{"ID-CBSetOptMPlus", a->opt_mplus}})
        if (!JuxSetValue(control(w, s), v)) return b.fail();
    if (!follow_files(w) || !first_line(w, "ID-SetLBox", {"ID-ButSetRem"}) || !JuxSetVisible(w, 1)) return b.fail();
    return 1;
}

int16_t build_more_window(const std::string &entry) {
    JUX_NAMED("MyDialogBox_");
    Builder b(kWinMore, "Module Cmdfile for '" + entry + "' - Settings 2");
    JUX_TRY(b.window);
    Dat_hdl w = b.window;
    Dat_hdl cancel = b.foot("ID-ButSetCancelMore", "ID-ButSetOkMore", "Ok");
    if (!cancel || !b.label("folders for $include", {10, 220, 8, 26})) return b.fail();
    Dat_hdl list = b.list("ID-SetLBoxMore", {10, 220, 30, 0}, 8, 0);
    if (!list || !b.column(list, "", 190)) return b.fail();
    if (!b.option("ID-CBSetOptG2", "preprocess macros (-g2)", 180, &My_Application::opt_g2) ||
        !b.option("ID-CBSetOptG3", "remove debug info (-g3)", 207, &My_Application::opt_g3) ||
        !b.option("ID-CBSetOptZ1", "incremental compiling (-z1)", 234, &My_Application::opt_z1))
        return b.fail();
    My_Application *a = app();
    int16_t limit = a->opt_n;
    if (!b.checkbox("ID-CBSetOptN", "limit identifier (-nSize)", {10, 300, 261, 277}, limit != 0)) return b.fail();
    int16_t half = limit > 0 ? (int16_t)(limit / 2) : 11;
    Dat_hdl spin = make(jux_class_size_(JUX_TV_SPINBUTTON), [&](Dat_hdl h) {
        return _N_SpinButton(h, "ID-SpinOptN", "", w, 0, 0, 1, kMaxHalfLimit, half, Jux_bounds{30, 62, 288, 304}, 1);
    });
    Dat_hdl field = make(jux_class_size_(JUX_TV_TEXTFIELD), [&](Dat_hdl h) {
        return _N_TextField(h, "", "", w, 0, 0, std::to_string(limit).c_str(), 75, 301, 0, 0, 1, 0, 70, 130, 288,
                            305, 1);
    });
    if (!spin || !field || !b.button("ID-ButSetAppFMore", "Append...", {235, 355, 30, 54}) ||
        !b.button("ID-ButSetRemMore", "Remove", {235, 355, 62, 86}) || !JuxSetDefaultObj(w, cancel))
        return b.fail();
    a = app();
    a->n_spin = spin;
    a->n_text = field;
    if (!dim(spin, limit == 0) || !dim(field, limit == 0)) return b.fail();
    std::vector<std::string> folders;
    if (!include_folders(&folders)) return b.fail();
    for (const std::string &f : folders)
        if (!add_line(list, {f})) return b.fail();
    if (!first_line(w, "ID-SetLBoxMore", {"ID-ButSetRemMore"}) || !JuxSetVisible(w, 1)) return b.fail();
    return 1;
}

int16_t build_master_window(const EntryInfo &e, const std::string &entry) {
    JUX_NAMED("MyDialogBox_");
    Builder b(kWinSettings, "Master Cmdfile for '" + entry + "' - Settings");
    JUX_TRY(b.window);
    Dat_hdl w = b.window;
    Dat_hdl cancel = b.foot("ID-ButSetCancel", "ID-ButSetSaveMaster", "Save");
    if (!cancel) return b.fail();
    // The title line above the list: "Translation Seq." over the names.
    Dat_hdl title = make(jux_class_size_(JUX_TV_RECT), [&](Dat_hdl h) {
        return _N_Rect(h, "", w, 0, Jux_bounds{10, 220, 10, 28}, 6, 0, 0, 0, 1);
    });
    if (!title) return b.fail();
    Dat_hdl list = b.list("ID-SetLBox", {10, 220, 30, 0}, 12, title);
    if (!list || !b.column(list, "Translation Seq.", 150) || !b.column(list, "", 40)) return b.fail();
    std::vector<Module> modules;
    if (!project_modules(&modules)) return b.fail();
    const char *caption = modules.empty() ? "Modules" : modules[0].name.c_str();
    Dat_hdl pull = b.pulldown("ID-SetPull", caption, {235, 355, 30, 50}, 6);
    if (!pull || !b.button("ID-ButSetApp", "Append", {235, 355, 200, 224}) ||
        !b.button("ID-ButSetRem", "Remove", {235, 355, 232, 256}) ||
        !b.button("ID-ButSetDown", "Down", {235, 355, 264, 288}) ||
        !b.button("ID-ButSetUp", "Up", {235, 355, 296, 320}) || !JuxSetDefaultObj(w, cancel))
        return b.fail();
    Dat_hdl pull_list = pulldown_list(pull);
    for (const Module &m : modules)
        if (!add_line(pull_list, {m.name, m.number})) return b.fail();
    My_text text{};
    int16_t why = 0;
    if (my_file_load_(e.cmdfile.c_str(), &text, &why)) {
        My_master_cmd mc{};
        int16_t ok_all = my_cmdfile_read_master_(text.data, text.len, &mc);
        my_text_free_(&text);
        if (ok_all && mc.names.count > kMaxLines) {
            my_master_cmd_free_(&mc);
            my_free_window_(w);
            std::string msg = "Sorry, '" + e.cmdfile + "' lists more modules than its settings window can show!";
            JuxErrorBox_(msg.c_str());
            return 1;
        }
        for (uint32_t i = 0; ok_all && i < mc.names.count; ++i)
            ok_all = add_line(list, {std::string(mc.names.items[i]), std::string(mc.numbers.items[i])});
        my_master_cmd_free_(&mc);
        if (!ok_all) return b.fail();
    }
    if (!first_line(w, "ID-SetLBox", {"ID-ButSetRem", "ID-ButSetUp", "ID-ButSetDown"}) || !JuxSetVisible(w, 1))
        return b.fail();
    return 1;
}

// ---------------------------------------------------------------------
// The controls.

// The window freed: the second window takes its spin button and text
// field with it.
int16_t close_window(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    bool more = window_ident(window) == kWinMore;
    JUX_TRY(my_free_window_(window));
    if (more && app()) app()->n_spin = app()->n_text = 0;
    return 1;
}

// A file name that the command file can hold as it is.
bool listable(const std::string &path) {
    if (path.empty() || path[0] == '-') return false;
    for (unsigned char ch : path)
        if (ch <= ' ' || ch == '\\' || ch == 0x7F) return false;
    return true;
}

// Append... of the module window (a file) or of the second window (the
// folder of an include file).
int16_t append_file(Dat_hdl window, bool folder) {
    JUX_NAMED("MyMsgControlDlgSet_");
    Dat_hdl list = control(window, folder ? "ID-SetLBoxMore" : "ID-SetLBox");
    // The dialog starts in the project's folder.
    my_chdir_project_();
    Dat_hdl file_kinds = make(sizeof(Jux_FileSpec), [&](Dat_hdl h) {
        return _N_FileSpec(h, folder ? kIncludeFilter : kModuleFilter, 0, 0);
    });
    JUX_TRY(file_kinds);
    Dat_hdl doc = 0;
    int16_t chosen = 0;
    int16_t ran = JuxDlgOpenDoc_(file_kinds, &doc, &chosen);
    if (!jux_free_(file_kinds)) callerr();
    JUX_TRY(ran);
    if (!chosen || !doc) return 1;
    // The name whole: cut short it would name another file.
    std::string name;
    if (auto *d = my::live<Jux_Document>(doc)) name.assign(d->name, strnlen(d->name, sizeof d->name));
    JUX_TRY(jux_free_(doc));
    char cwd[1024] = {};
    bas__getcwd(0, (int16_t)sizeof cwd, cwd);
    // The dialog moved the current folder; the project's folder is the
    // current one again, so that what runs next finds its files.
    my_chdir_project_();
    std::string here = cwd, project = project_folder();
    for (char &ch : here)
        if (ch == '\\') ch = '/';
    while (project.size() > 1 && project.back() == '/') project.pop_back();
    // The chosen folder is the project's folder or a folder below it:
    // "P" itself, or "P/" and more (not "P2").
    std::string rel;
    bool inside = !project.empty() && here.compare(0, project.size(), project) == 0 &&
                  (here.size() == project.size() || here[project.size()] == '/' || project == "/");
    if (inside && here.size() > project.size()) rel = here.substr(project == "/" ? 1 : project.size() + 1);
    if (!inside || name.empty()) {
        JuxErrorBox_(kOutside);
        return 1;
    }
    std::string path = rel.empty() ? name : rel + "/" + name;
    if (folder) {
        size_t slash = path.rfind('/');
        if (slash == std::string::npos) return 1;
        path.resize(slash);
    }
    if (!listable(path)) {
        std::string msg = "Sorry, '" + path + "' can not be written to a cmdfile: names with blanks or a leading '-' are not allowed!";
        JuxErrorBox_(msg.c_str());
        return 1;
    }
    for (const std::string &t : column_texts(list, 0))
        if (t == path) return 1;
    JUX_TRY(add_line(list, {path}));
    if (selected_line(list) < 0) JUX_TRY(select_line(list, line_count(list) - 1));
    JUX_TRY(dim(control(window, folder ? "ID-ButSetRemMore" : "ID-ButSetRem"), 0));
    if (!folder) JUX_TRY(follow_files(window));
    JUX_TRY(JuxUpdate(window));
    return 1;
}

// Remove: the selected line goes, the line now at its place (else the new
// last line) is selected; with no line selected the button dims itself.
int16_t remove_line(Dat_hdl window, bool more, bool master) {
    JUX_NAMED("MyMsgControlDlgSet_");
    Dat_hdl list = control(window, more ? "ID-SetLBoxMore" : "ID-SetLBox");
    const char *rem = more ? "ID-ButSetRemMore" : "ID-ButSetRem";
    int32_t line = selected_line(list);
    if (line < 0) {
        JUX_TRY(dim(control(window, rem), 1));
        return 1;
    }
    int16_t found = 0;
    JUX_TRY(JuxDelLine(list, line, 0, &found));
    int32_t n = line_count(list);
    JUX_TRY(select_line(list, n == 0 ? -1 : (line < n ? line : n - 1)));
    if (n == 0) {
        JUX_TRY(dim(control(window, rem), 1));
        if (master) {
            JUX_TRY(dim(control(window, "ID-ButSetUp"), 1));
            JUX_TRY(dim(control(window, "ID-ButSetDown"), 1));
        }
    }
    JUX_TRY(JuxUpdate(list));
    if (!more && !master && n == 0) {
        JUX_TRY(follow_files(window));
        JUX_TRY(JuxUpdate(window));
    }
    return 1;
}

// Up (-1) and Down (+1): the selected line and its neighbour change their
// cells; the moved line stays selected.
int16_t move_line(Dat_hdl window, int32_t step) {
    JUX_NAMED("MyMsgControlDlgSet_");
    Dat_hdl list = control(window, "ID-SetLBox");
    int32_t line = selected_line(list), other = line + step;
    if (line < 0 || other < 0 || other >= line_count(list)) return 1;
    for (int16_t col = 0; col < 2; ++col) {
        Dat_hdl o1 = 0, o2 = 0, c1 = 0, c2 = 0;
        uint32_t a1 = 0, a2 = 0;
        int16_t s1 = 0, s2 = 0, k1 = 0, k2 = 0, set = 0;
        JUX_TRY(JuxGetLBoxObj(list, col, line, &o1, &a1, &c1, &s1, &k1));
        JUX_TRY(JuxGetLBoxObj(list, col, other, &o2, &a2, &c2, &s2, &k2));
        if (!c1 || !c2) continue;
        JUX_TRY(JuxSetLBoxObj(list, col, line, o2, a2, 0, k2, &set));
        JUX_TRY(JuxSetLBoxObj(list, col, other, o1, a1, 0, k1, &set));
    }
    JUX_TRY(select_line(list, other));
    JUX_TRY(JuxUpdate(list));
    return 1;
}

// Append of the master window: the module chosen in "ID-SetPull", name
// TAB number, unless the list holds that name already.
int16_t append_module(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    Dat_hdl pull = control(window, "ID-SetPull");
    Dat_hdl list = control(window, "ID-SetLBox");
    std::string name = text_of(pull);
    std::vector<Module> modules;
    JUX_TRY(project_modules(&modules));
    const Module *m = nullptr;
    for (const Module &x : modules)
        if (x.name == name && !x.number.empty()) m = &x;
    if (!m) return 1;
    for (const std::string &t : column_texts(list, 0))
        if (t == name) return 1;
    JUX_TRY(add_line(list, {m->name, m->number}));
    if (selected_line(list) < 0) JUX_TRY(select_line(list, line_count(list) - 1));
    JUX_TRY(JuxUpdate(list));
    for (const char *s : {"ID-ButSetRem", "ID-ButSetUp", "ID-ButSetDown"}) JUX_TRY(dim(control(window, s), 0));
    return 1;
}

// The chosen line of "ID-SetPull" (the line an "up" reports, else the
// selected one) becomes its caption, which Append takes; the list keeps no
// selection, as "Used Modules" keeps none.
int16_t choose_module(Dat_hdl window, const char *event, int32_t reported) {
    JUX_NAMED("MyMsgControlDlgSet_");
    Dat_hdl pull = control(window, "ID-SetPull");
    Dat_hdl list = pulldown_list(pull);
    int32_t line = std::strstr(event, "up") && reported >= 0 && reported < line_count(list) ? reported
                                                                                              : selected_line(list);
    if (line < 0) return 1;
    std::string name = cell_text(list, 0, line);
    if (!name.empty() && name != text_of(pull)) JUX_TRY(JuxSetText(pull, name.c_str()));
    if (std::strstr(event, "up")) JUX_TRY(JuxDeselect(list));
    return 1;
}

// The project's folder made the current one; when it cannot be (removed
// or renamed meanwhile) the user is told and 0 results, so that no
// command file is read from or written to another folder.
bool enter_project_folder() {
    if (my_chdir_project_()) return true;
    std::string text = "Sorry, the project's folder '" + project_folder() + "' can't be made the current directory!";
    JuxErrorBox_(text.c_str());
    return false;
}

int16_t save_text(const std::string &file, const My_text &text, Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    if (!enter_project_folder()) return 1;
    int16_t why = 0;
    if (!my_file_save_(file.c_str(), text.data ? text.data : "", text.len, &why)) {
        JuxErrorBox_(kWriteFailed);
        return 1;
    }
    JUX_TRY(close_window(window));
    return 1;
}

int16_t save_master(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    EntryInfo e;
    JUX_TRY(entry_info(&e));
    if (!e.found || e.module) JUX_FAIL("the entry of the master window is no master entry");
    Dat_hdl list = control(window, "ID-SetLBox");
    My_master_cmd m{};
    int16_t ok_all = 1;
    for (const std::string &s : column_texts(list, 0)) ok_all = ok_all && my_texts_add_(&m.names, s.c_str());
    for (const std::string &s : column_texts(list, 1)) ok_all = ok_all && my_texts_add_(&m.numbers, s.c_str());
    My_text text{};
    if (ok_all) ok_all = my_cmdfile_build_master_(&m, &text);
    my_master_cmd_free_(&m);
    int16_t r = ok_all ? save_text(e.cmdfile, text, window) : (JuxErrorBox_(kWriteFailed), int16_t(1));
    my_text_free_(&text);
    return r;
}

int16_t save_module(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    EntryInfo e;
    JUX_TRY(entry_info(&e));
    if (!e.found || !e.module) JUX_FAIL("the entry of the module window is no module");
    std::string entry = app()->entry;
    std::vector<Module> modules;
    JUX_TRY(project_modules(&modules));
    My_module_cmd c{};
    c.opt = app_options();
    int16_t ok_all = 1;
    for (const std::string &s : column_texts(control(window, "ID-SetLBox"), 0))
        ok_all = ok_all && my_texts_add_(&c.files, s.c_str());
    Dat_hdl used = pulldown_list(control(window, "ID-SetPullUsedMod"));
    int32_t n = line_count(used);
    for (int32_t i = 0; i < n; ++i) {
        if (!cell_checked(used, i)) continue;
        std::string name = cell_text(used, 0, i);
        for (const Module &m : modules)
            if (m.name == name && !m.shortcut.empty()) ok_all = ok_all && my_texts_add_(&c.used, m.shortcut.c_str());
    }
    std::vector<std::string> folders;
    JUX_TRY(include_folders(&folders));
    for (const std::string &f : folders) ok_all = ok_all && my_texts_add_(&c.folders, f.c_str());
    My_text text{};
    if (ok_all) ok_all = my_cmdfile_build_module_(entry.c_str(), e.shortcut.c_str(), e.number, &c, &text);
    my_module_cmd_free_(&c);
    int16_t r = 1;
    if (ok_all) {
        r = save_text(e.cmdfile, text, window);
    } else {
        // The builder refuses what would not read back as written: nothing
        // is written.
        JuxErrorBox_("Sorry, the module's settings can not be written to its cmdfile!");
    }
    my_text_free_(&text);
    return r;
}

Dat_hdl limit_field(Dat_hdl window);

// Ok of the second window: its values go to the application.
int16_t take_more(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    My_Application *a = app();
    a->opt_g2 = checkbox_value(control(window, "ID-CBSetOptG2"));
    a->opt_g3 = checkbox_value(control(window, "ID-CBSetOptG3"));
    a->opt_z1 = checkbox_value(control(window, "ID-CBSetOptZ1"));
    int32_t spin = 0;
    JUX_TRY(JuxGetValue(control(window, "ID-SpinOptN"), &spin));
    int16_t on = checkbox_value(control(window, "ID-CBSetOptN"));
    // The limit the field shows: twice the spin value once the spin
    // button or the check box was used, else the command file's own value,
    // which stays as it was even when it is odd.
    int32_t limit = 2 * spin;
    std::string shown = text_of(limit_field(window));
    if (!shown.empty() && shown.size() <= 5 && shown.find_first_not_of("0123456789") == std::string::npos) {
        int32_t v = std::atoi(shown.c_str());
        if (v > 0 && v <= 0x7FFF) limit = v;
    }
    a = app();
    a->opt_n = on ? (int16_t)limit : 0;
    std::vector<std::string> folders = column_texts(control(window, "ID-SetLBoxMore"), 0);
    JUX_TRY(my::free_objects(app()->objects));
    for (const std::string &f : folders) JUX_TRY(my::append_str(app()->objects, f.c_str()));
    JUX_TRY(close_window(window));
    return 1;
}

// The text field of the second window, when it is that window's.
Dat_hdl limit_field(Dat_hdl window) {
    My_Application *a = app();
    Dat_hdl f = a ? a->n_text : 0;
    Dat_hdl in = 0;
    if (!my::live<Jux_TextField>(f) || !JuxGetWindow(f, &in) || in != window) return 0;
    return f;
}

int16_t spin_changed(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    int32_t spin = 0;
    JUX_TRY(JuxGetValue(control(window, "ID-SpinOptN"), &spin));
    if (Dat_hdl f = limit_field(window)) JUX_TRY(JuxSetText(f, std::to_string(2 * spin).c_str()));
    return 1;
}

int16_t limit_switched(Dat_hdl window) {
    JUX_NAMED("MyMsgControlDlgSet_");
    int16_t on = checkbox_value(control(window, "ID-CBSetOptN"));
    Dat_hdl spin = control(window, "ID-SpinOptN"), field = limit_field(window);
    if (on) {
        JUX_TRY(dim(spin, 0));
        JUX_TRY(dim(field, 0));
        JUX_TRY(JuxSetValue(spin, 11));
        JUX_TRY(JuxUpdate(spin));
        if (field) JUX_TRY(JuxSetText(field, "22"));
    } else {
        JUX_TRY(dim(spin, 1));
        JUX_TRY(dim(field, 1));
        if (field) JUX_TRY(JuxSetText(field, "0"));
    }
    return 1;
}

// A click on a line of "Used Modules" sets or clears its check mark.  The
// list keeps no selection afterwards: a list with a bar keeps its
// selection when it opens, and its next release would report that line
// again instead of the one under the mouse.
int16_t toggle_used(Dat_hdl window, int32_t line) {
    JUX_NAMED("MyMsgControlDlgSet_");
    Dat_hdl list = pulldown_list(control(window, "ID-SetPullUsedMod"));
    if (!list || line < 0 || line >= line_count(list)) return 1;
    Dat_hdl obj = 0, cell = 0;
    uint32_t attr = 0;
    int16_t sel = 0, check = 0, set = 0;
    JUX_TRY(JuxGetLBoxObj(list, 0, line, &obj, &attr, &cell, &sel, &check));
    JUX_TRY(JuxSetLBoxObj(list, 0, line, obj, attr, 0, check ? 0 : 1, &set));
    JUX_TRY(JuxDeselect(list));
    JUX_TRY(JuxUpdate(list));
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------

extern "C" int16_t MyDialogBox_(int16_t more) {
    JUX_NAMED("MyDialogBox_");
    My_Application *a = app();
    if (!a || !jux_application.data || !a->project) return 1;
    if (!enter_project_folder()) return 1;
    EntryInfo e;
    JUX_TRY(entry_info(&e));
    if (!e.found) return 1;
    std::string entry = app()->entry;
    // One window of each kind at a time.
    if (open_window(more ? kWinMore : kWinSettings)) return 1;
    if (more) {
        if (!e.module) return 1;
        JUX_TRY(build_more_window(entry));
        return 1;
    }
    if (e.module)
        JUX_TRY(build_module_window(e, entry));
    else
        JUX_TRY(build_master_window(e, entry));
    return 1;
}

extern "C" int16_t MyMsgControlDlgSet_(Dat_hdl window, Dat_hdl, const char *symbol, const char *event,
                                       int32_t value1, int32_t value2) {
    JUX_NAMED("MyMsgControlDlgSet_");
    (void)value1;
    if (!app() || !symbol || !event) return 1;
    std::string ident = window_ident(window);
    bool more = ident == kWinMore;
    if (!more && ident != kWinSettings) return 1;
    bool master = !more && control(window, "ID-ButSetSaveMaster") != 0;
    std::string s = symbol;
    // A pull-down box's list reports its clicks under its own name, the
    // box's with " lbox" behind.
    if (s == "ID-SetPullUsedMod lbox" || s == "ID-SetPull lbox") s.resize(s.size() - 5);
    if (s == "ID-ButSetCancel" || s == "ID-ButSetCancelMore") {
        JUX_TRY(close_window(window));
    } else if (s == "ID-ButSetOkMore") {
        JUX_TRY(take_more(window));
    } else if (s == "ID-ButSetSaveMaster") {
        JUX_TRY(save_master(window));
    } else if (s == "ID-ButSetSaveMod") {
        JUX_TRY(save_module(window));
    } else if (s == "ID-SetLBox" || s == "ID-SetLBoxMore") {
        int16_t none = selected_line(control(window, s.c_str())) < 0 ? 1 : 0;
        if (more) {
            JUX_TRY(dim(control(window, "ID-ButSetRemMore"), none));
        } else {
            JUX_TRY(dim(control(window, "ID-ButSetRem"), none));
            JUX_TRY(dim(control(window, "ID-ButSetUp"), none));
            JUX_TRY(dim(control(window, "ID-ButSetDown"), none));
        }
    } else if (s == "ID-SpinOptN") {
        JUX_TRY(spin_changed(window));
    } else if (s == "ID-CBSetOptN") {
        JUX_TRY(limit_switched(window));
    } else if (s == "ID-CBSetOptK" || s == "ID-CBSetOptI" || s == "ID-CBSetOptG1" || s == "ID-CBSetOptMPlus") {
        int16_t v = checkbox_value(control(window, symbol));
        My_Application *a = app();
        if (s == "ID-CBSetOptK") a->opt_k = v;
        if (s == "ID-CBSetOptI") a->opt_i = v;
        if (s == "ID-CBSetOptG1") a->opt_g1 = v;
        if (s == "ID-CBSetOptMPlus") a->opt_mplus = v;
    } else if (s == "ID-SetPullUsedMod") {
        if (std::strstr(event, "up") && value2 >= 0) JUX_TRY(toggle_used(window, value2));
    } else if (s == "ID-SetPull") {
        JUX_TRY(choose_module(window, event, value2));
    } else if (s == "ID-ButSetApp") {
        if (master) JUX_TRY(append_module(window));
    } else if (s == "ID-ButSetRem" || s == "ID-ButSetRemMore") {
        JUX_TRY(remove_line(window, more, master));
    } else if (s == "ID-ButSetUp") {
        if (master) JUX_TRY(move_line(window, -1));
    } else if (s == "ID-ButSetDown") {
        if (master) JUX_TRY(move_line(window, 1));
    } else if (s == "ID-ButSetAppF" || s == "ID-ButSetAppFMore") {
        JUX_TRY(append_file(window, more));
    } else if (s == "ID-ButSetMoreMod") {
        JUX_TRY(MyDialogBox_(1));
    }
    return 1;
}
