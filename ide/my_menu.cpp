// The IDE's menu bar with its four menus File, Edit, Project and Help, the
// generic operations MyUpdate (which items are enabled) and MyMenuHandler
// (what an item does), the menu hook, File Open, the save question and
// the print command.
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"

#include "win/windows.h"

using namespace jux;
using my::app;

// ---------------------------------------------------------------------
// The menus as the bar shows them: text, shortcut letter, mnemonic.
namespace {

// Builds the menu bar from static tables, dims its items and carries out the chosen ones. The
// bar's constructor makes the native bar first, publishes it as the Application's main_menu_bar,
// and then the four menu constructors attach to it through make_menu. A choice enters at
// JuxMsgMenu_, which finds the focused field and calls MyMenuHandler; that dispatches on the
// menu's class and compares item handles with the record's fields. MyUpdate dispatches the same
// way, after looking up the bar's window. Records are reached by handle and fetched again after
// calls that create objects, so a record pointer is not kept across them.
struct ItemDef {
    const char *text;
    char shortcut;
    int16_t mnemonic;
    // The item's field among the menu object's items when it differs
    // from the menu's order (-1: the next field).
    int16_t field = -1;
};

// The tables must match the item fields of the menu records: skipping separators, entry k fills
// the k-th field counted from the first one, unless the entry names its own field. Adding or
// moving an entry here means changing the record, or the field index, with it.
const ItemDef kFileItems[] = {{"New", 'N', 1}, {"Open...", 'O', 1}, {"Exit", 'x', 2}};
const ItemDef kEditItems[] = {{"Undo", 'Z', 1}, {"Redo", 0, 0},    {"-", 0, 0},      {"Cut", 'X', 3},
                              {"Copy", 'C', 1}, {"Paste", 'V', 1}, {"Delete", 0, 0}, {"Select All", 0, 0}};
// The menu shows Delete Module before Settings...; the menu object keeps
// settings_item before delete_module_item.
const ItemDef kProjectItems[] = {{"Make", 'M', 1},
                                 {"Make Clean", 0, 0},
                                 {"-", 0, 0},
                                 {"Delete Module", 0, 0, 3},
                                 {"Settings...", 0, 0, 2}};
const ItemDef kHelpItems[] = {{"About...", 'A', 1}};

// Both parent lists end with JUX_NOCLASS.
const Obj_typeval kBarParents[] = {JUX_TV_MENUBAR, (Obj_typeval)JUX_NOCLASS};
const Obj_typeval kMenuParents[] = {JUX_TV_MENU, (Obj_typeval)JUX_NOCLASS};

// The items of a menu, in order, on its Menu part; the handles of those
// that are no separators go to *fields in turn.
template <size_t N>
int16_t make_items(Dat_hdl menu, const ItemDef (&defs)[N], Dat_hdl *fields) {
    // The caller's array needs room for the entries that are not separators. It has 8 places, and
    // the longest table, Edit, has 8 entries of which one is a separator, so 7 are used.
    for (size_t i = 0; i < N; ++i) {
        const ItemDef &d = defs[i];
        // Only the final entry is built with last set to 1; in the Edit table that is Select All,
        // at i = 7.
        int16_t last = i + 1 == N ? 1 : 0;
        Dat_hdl item = make(jux_class_size_(JUX_TV_MENUITEM), [&](Dat_hdl h) {
            return _N_MenuItem(h, menu, d.text, d.shortcut, d.mnemonic, 0, 0, last);
        });
        // A separator is recognised by a leading '-' in its text and its handle is dropped here,
        // so an item text must not begin with that character.
        if (d.text[0] != '-') *fields++ = item;
    }
    return 1;
}

// A menu of the Application's current menu bar, owned by the menu object.
template <class R, size_t N>
Dat_hdl make_menu(const ClassDef &def, Dat_hdl hdl, const char *title, const ItemDef (&defs)[N],
                  Dat_hdl R::*first) {
    // The record is constructed before the Menu part, because the part is made with hdl as its
    // owner and is then stored in the record.
    auto *m = construct<R>(def, hdl);
    if (!m) return 0;
    // The menu attaches to whatever bar is main_menu_bar at this moment, or gets 0 without an
    // Application. The bar must therefore be published before a menu constructor runs.
    Dat_hdl bar = jux_application.data ? jux_application.data->main_menu_bar : 0;
    Dat_hdl menu = make(jux_class_size_(JUX_TV_MENU), [&](Dat_hdl h) { return _N_Menu(h, bar, hdl, title, 1); });
    m = static_cast<R *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    m->menu = menu;
    // The handles are collected in a local array first and copied into the record only after it
    // has been fetched again, since making the items may create many objects in between.
    Dat_hdl items[8] = {};
    make_items(menu, defs, items);
    m = static_cast<R *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    // From here the item fields are addressed as an array, so they must be adjacent Dat_hdl
    // members in the record, starting with the one passed as first.
    Dat_hdl *f = &(m->*first);
    // k counts the items that are not separators and advances even when an entry names its own
    // field. In the Project table Make and Make Clean go to fields 0 and 1, Delete Module has k =
    // 2 but goes to field 3, and Settings... has k = 3 but goes to field 2.
    for (size_t i = 0, k = 0; i < N; ++i)
        if (defs[i].text[0] != '-') f[defs[i].field >= 0 ? defs[i].field : k] = items[k], ++k;
    return hdl;
}

// Frees a menu object's Menu part and its items.
template <class R>
int16_t free_menu(void *data, std::initializer_list<Dat_hdl R::*> items) {
    // A repeated free of the same record ends here and counts as success.
    if (!free_once(data)) return 1;
    auto *m = static_cast<R *>(data);
    Dat_hdl menu = m->menu;
    // The handles are copied out and the fields zeroed before the first jux_free_, so the record
    // no longer refers to parts that are being freed.
    std::vector<Dat_hdl> hs;
    for (Dat_hdl R::*f : items) hs.push_back(m->*f), m->*f = 0;
    m->menu = 0;
    // A failed free is reported and makes the result 0, but the remaining parts are still freed.
    // The items go before the menu that holds them.
    int16_t ok_all = 1;
    for (Dat_hdl h : hs)
        if (!jux_free_(h)) callerr(), ok_all = 0;
    if (!jux_free_(menu)) callerr(), ok_all = 0;
    return ok_all;
}

// The menu classes and the bar class share this clone body: it runs the prologue on the new
// handle, sets the error under the given class's name and returns 0, so a clone always fails.
int16_t clone_refused(const char *name, Dat_hdl newhdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR(name, "not supported!");
    return 0;
}

}  // namespace

// Each class definition is a function-local static, built on the first call and then shared by all
// objects of the class.
static const ClassDef &bar_def() {
    static const ClassDef d = class_def<My_MenuBar>(_F_MyMenuBar, _C_MyMenuBar, kBarParents);
    return d;
}
static const ClassDef &file_def() {
    static const ClassDef d = class_def<My_MenuFile>(_F_MenuFile, _C_MenuFile, kMenuParents);
    return d;
}
static const ClassDef &edit_def() {
    static const ClassDef d = class_def<My_MenuEdit>(_F_MenuEdit, _C_MenuEdit, kMenuParents);
    return d;
}
static const ClassDef &help_def() {
    static const ClassDef d = class_def<My_MenuHelp>(_F_MenuHelp, _C_MenuHelp, kMenuParents);
    return d;
}
static const ClassDef &project_def() {
    static const ClassDef d = class_def<My_MenuProject>(_F_MenuProject, _C_MenuProject, kMenuParents);
    return d;
}

extern "C" Dat_hdl _N_MenuFile(Dat_hdl hdl) {
    JUX_NAMED("_N_MenuFile");
    // The member pointer names the first item field; the other handles are stored relative to it,
    // so it has to be the field of the table's first entry.
    return make_menu<My_MenuFile>(file_def(), hdl, "File", kFileItems, &My_MenuFile::new_item);
}
extern "C" Dat_hdl _N_MenuEdit(Dat_hdl hdl) {
    JUX_NAMED("_N_MenuEdit");
    return make_menu<My_MenuEdit>(edit_def(), hdl, "Edit", kEditItems, &My_MenuEdit::undo_item);
}
extern "C" Dat_hdl _N_MenuProject(Dat_hdl hdl) {
    JUX_NAMED("_N_MenuProject");
    return make_menu<My_MenuProject>(project_def(), hdl, "Project", kProjectItems, &My_MenuProject::make_item);
}
extern "C" Dat_hdl _N_MenuHelp(Dat_hdl hdl) {
    JUX_NAMED("_N_MenuHelp");
    return make_menu<My_MenuHelp>(help_def(), hdl, "Help", kHelpItems, &My_MenuHelp::about_item);
}

extern "C" int16_t _F_MenuFile(void *data) {
    JUX_NAMED("_F_MenuFile");
    return free_menu<My_MenuFile>(data,
                                  {&My_MenuFile::new_item, &My_MenuFile::open_item, &My_MenuFile::exit_item});
}
extern "C" int16_t _F_MenuEdit(void *data) {
    JUX_NAMED("_F_MenuEdit");
    return free_menu<My_MenuEdit>(data, {&My_MenuEdit::undo_item, &My_MenuEdit::redo_item, &My_MenuEdit::cut_item,
                                         &My_MenuEdit::copy_item, &My_MenuEdit::paste_item,
                                         &My_MenuEdit::delete_item, &My_MenuEdit::select_all_item});
}
extern "C" int16_t _F_MenuHelp(void *data) {
    JUX_NAMED("_F_MenuHelp");
    return free_menu<My_MenuHelp>(data, {&My_MenuHelp::about_item});
}
extern "C" int16_t _F_MenuProject(void *data) {
    JUX_NAMED("_F_MenuProject");
    return free_menu<My_MenuProject>(data, {&My_MenuProject::make_item, &My_MenuProject::make_clean_item,
                                            &My_MenuProject::settings_item, &My_MenuProject::delete_module_item});
}
extern "C" int16_t _C_MenuFile(Dat_hdl n, Dat_hdl, void *d) { return clone_refused("_C_MenuFile", n, d); }
extern "C" int16_t _C_MenuEdit(Dat_hdl n, Dat_hdl, void *d) { return clone_refused("_C_MenuEdit", n, d); }
extern "C" int16_t _C_MenuHelp(Dat_hdl n, Dat_hdl, void *d) { return clone_refused("_C_MenuHelp", n, d); }
extern "C" int16_t _C_MenuProject(Dat_hdl n, Dat_hdl, void *d) { return clone_refused("_C_MenuProject", n, d); }
extern "C" int16_t _C_MyMenuBar(Dat_hdl n, Dat_hdl, void *d) { return clone_refused("_C_MyMenuBar", n, d); }

extern "C" Dat_hdl _N_MyMenuBar(Dat_hdl hdl) {
    JUX_NAMED("_N_MyMenuBar");
    auto *m = construct<My_MenuBar>(bar_def(), hdl);
    if (!m) return 0;
    Dat_hdl bar = make(jux_class_size_(JUX_TV_MENUBAR),
                       [&](Dat_hdl h) { return _N_MenuBar(h, hdl, "ID-MainWindow"); });
    JUX_TRY(bar);
    m = static_cast<My_MenuBar *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    *obj__parslot(m, JUX_TV_MENUBAR) = bar;
    // This has to come before the menus below, because make_menu takes the bar to attach to from
    // here.
    if (jux_application.data) jux_application.data->main_menu_bar = bar;
    // The order of construction is the order in the bar.
    Dat_hdl file = make(sizeof(My_MenuFile), _N_MenuFile);
    // The new menus stay in locals until all four are made; only then is the record fetched again
    // and filled.
    Dat_hdl edit = make(sizeof(My_MenuEdit), _N_MenuEdit);
    Dat_hdl project = make(sizeof(My_MenuProject), _N_MenuProject);
    Dat_hdl help = make(sizeof(My_MenuHelp), _N_MenuHelp);
    m = static_cast<My_MenuBar *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    m->file_menu = file;
    m->edit_menu = edit;
    m->project_menu = project;
    m->help_menu = help;
    return hdl;
}

extern "C" int16_t _F_MyMenuBar(void *data) {
    JUX_NAMED("_F_MyMenuBar");
    if (!free_once(data)) return 1;
    auto *m = static_cast<My_MenuBar *>(data);
    // Menus are freed before the bar they hang on. As in free_menu, the fields are cleared first
    // and one failure does not stop the others.
    Dat_hdl menus[4] = {m->file_menu, m->edit_menu, m->help_menu, m->project_menu};
    Dat_hdl bar = *obj__parslot(m, JUX_TV_MENUBAR);
    m->file_menu = m->edit_menu = m->help_menu = m->project_menu = 0;
    *obj__parslot(m, JUX_TV_MENUBAR) = 0;
    int16_t all = 1;
    for (Dat_hdl h : menus)
        if (!jux_free_(h)) callerr(), all = 0;
    // The bar goes only while the Application still lists it.
    int16_t listed = 0;
    // Without an Application, listed stays 0 and the bar is left alone. The shared main_menu_bar
    // is cleared only if it still names this bar, so another bar that has taken its place is kept.
    if (jux_application.data && bar) {
        if (!obj_objs_find_(jux_application.data->menu_bars, bar, &listed)) callerr(), all = 0;
        if (jux_application.data->main_menu_bar == bar) jux_application.data->main_menu_bar = 0;
    }
    if (listed && !jux_free_(bar)) callerr(), all = 0;
    return all;
}

// ---------------------------------------------------------------------
// MyUpdate: which items are enabled.

static int16_t dim(Dat_hdl obj, bool enabled) { return call(JuxSetDimmed(obj, enabled ? 0 : 1)) ? 1 : 0; }

// File and Help stay enabled as a whole even when the bar has no window, so New, Open..., Exit and
// About... remain reachable.
static int16_t update_file(My_MenuFile *m, Dat_hdl) { return dim(self(m), true); }
static int16_t update_help(My_MenuHelp *m, Dat_hdl) { return dim(self(m), true); }

static int16_t update_edit(My_MenuEdit *m, Dat_hdl window) {
    Dat_hdl me = self(m);
    // Without a window the whole menu is dimmed and the items keep their own state; they are set
    // again at the next update that has a window.
    if (!window) return dim(me, false);
    if (!dim(me, true)) return 0;
    int16_t paste = 0, selection = 0, select_all = 0, unused = 0, undo = 0, redo = 0;
    JUX_TRY(jux_get_editmenu_info_(&paste, &selection, &select_all, &unused, &undo, &redo));
    m = static_cast<My_MenuEdit *>(dat__tmp(me));
    if (!m) return callerr(), 0;
    // A copy of the record supplies the handles, so the pointer is not used across the calls
    // below.
    My_MenuEdit e = *m;
    // Cut, Copy and Delete share the selection flag. The chain stops at the first call that fails,
    // which leaves the later items as they were.
    return dim(e.undo_item, undo) && dim(e.redo_item, redo) && dim(e.cut_item, selection) &&
           dim(e.copy_item, selection) && dim(e.paste_item, paste) && dim(e.delete_item, selection) &&
           dim(e.select_all_item, select_all);
}

static int16_t update_project(My_MenuProject *m, Dat_hdl window) {
    Dat_hdl me = self(m);
    if (!window) return dim(me, false);
    if (!dim(me, true)) return 0;
    m = static_cast<My_MenuProject *>(dat__tmp(me));
    if (!m) return callerr(), 0;
    My_MenuProject p = *m;
    const char *entry = app() ? app()->entry : "";
    // An empty entry dims all four items. "Update" enables all but Delete Module, and another name
    // such as "Utils" enables Delete Module as well.
    bool any = entry[0] != 0, module = any && std::strcmp(entry, "Update") != 0;
    return dim(p.make_item, any) && dim(p.make_clean_item, any) && dim(p.settings_item, any) &&
           dim(p.delete_module_item, module);
}

namespace my::op {
jux::Operation<Dat_hdl> MyUpdate{"MyUpdate",
                                 jux::Module{MY_MODULE},
                                 {JUX_BODY(update_file), JUX_BODY(update_edit), JUX_BODY(update_help),
                                  JUX_BODY(update_project)}};
}  // namespace my::op

extern "C" int16_t MyUpdate(Dat_hdl menu) {
    auto &op = my::op::MyUpdate;
    Call c = op.select(menu);
    // A null menu ends here with 1, and an object of a class without a body ends with 0.
    if (!c.go()) return c.result();
    // The window of the menu's bar, 0 when the bar belongs to none.
    Dat_hdl bar = 0, window = 0;
    JUX_TRY(JuxGetMenuBar(c.self(), &bar));
    if (bar) JUX_TRY(JuxGetWindow(bar, &window));
    return op.dispatch(c, window);
}

// ---------------------------------------------------------------------
// MyMenuHandler: what an item does.

static int16_t handle_file(My_MenuFile *m, Dat_hdl item, Dat_hdl, Dat_hdl) {
    // An item that matches none of the fields does nothing and still gives 1.
    My_MenuFile f = *m;
    if (item == f.new_item)
        JUX_TRY(JuxFileNew_());
    else if (item == f.open_item)
        JUX_TRY(FileOpen_());
    else if (item == f.exit_item)
        JUX_TRY(JuxFileQuit_());
    return 1;
}

static int16_t handle_edit(My_MenuEdit *m, Dat_hdl item, Dat_hdl, Dat_hdl focus) {
    My_MenuEdit e = *m;
    // The handle is taken before the command runs, because the update afterwards needs the menu
    // and the record pointer may no longer be good by then.
    Dat_hdl me = self(m);
    int16_t r = 1;
    if (item == e.undo_item)
        r = EditUndo_(focus);
    else if (item == e.redo_item)
        r = EditRedo_(focus);
    else if (item == e.cut_item)
        r = EditCut_(focus);
    else if (item == e.copy_item)
        r = EditCopy_(focus);
    else if (item == e.paste_item)
        r = EditPaste_(focus);
    else if (item == e.delete_item)
        r = EditClear_(focus);
    else if (item == e.select_all_item)
        r = EditSelAll_(focus);
    // The Edit menu follows the new state at once.
    JUX_TRY(MyUpdate(me));
    // The command's result is checked only after the update, so the menu is refreshed even when,
    // for example, a Cut has failed.
    JUX_TRY(r);
    return 1;
}

static int16_t handle_help(My_MenuHelp *m, Dat_hdl item, Dat_hdl, Dat_hdl) {
    if (item == m->about_item) JUX_TRY(JuxAboutDialog_());
    return 1;
}

static int16_t handle_project(My_MenuProject *m, Dat_hdl item, Dat_hdl source, Dat_hdl focus) {
    // The Project commands are carried out elsewhere; this body passes on the handle instead of
    // the record.
    JUX_TRY(MyMenuHandlerProject_(self(m), item, source, focus));
    return 1;
}

namespace my::op {
jux::Operation<Dat_hdl, Dat_hdl, Dat_hdl> MyMenuHandler{"MyMenuHandler",
                                                        jux::Module{MY_MODULE},
                                                        {JUX_BODY(handle_file), JUX_BODY(handle_edit),
                                                         JUX_BODY(handle_help), JUX_BODY(handle_project)}};
}  // namespace my::op

extern "C" int16_t MyMenuHandler(Dat_hdl menu, Dat_hdl item, Dat_hdl source, Dat_hdl focus) {
    auto &op = my::op::MyMenuHandler;
    Call c = op.select(menu);
    if (!c.go()) return c.result();
    // Cleared for each command that reaches a served menu, before its body runs; a null menu or
    // another class leaves the flag as it was.
    if (jux_application.data) jux_application.data->error_shown = 0;
    return op.dispatch(c, item, source, focus);
}

// The menu hook: the item goes to the menu handler with the text field
// that has the input focus (the window's edit field, else a focused
// TextField).
extern "C" int16_t JuxMsgMenu_(Dat_hdl bar_owner, Dat_hdl menu_owner, Dat_hdl item) {
    JUX_NAMED("JuxMsgMenu_");
    Dat_hdl window = 0, focus = 0;
    if (bar_owner) JUX_TRY(JuxGetWindow(bar_owner, &window));
    if (window) {
        auto *w = my::live<Jux_Window>(window);
        // The window's own edit field wins over the Application's focus. A focused object that is
        // not a live text field leaves focus at 0, which the edit commands take as no work.
        if (w && w->run.edit_field) {
            focus = w->run.edit_field;
        } else if (jux_application.hdl) {
            Dat_hdl f = 0;
            JUX_TRY(JuxGetFocus(jux_application.hdl, &f));
            if (my::live<Jux_TextField>(f)) focus = f;
        }
    }
    JUX_TRY(MyMenuHandler(menu_owner, item, bar_owner, focus));
    return 1;
}

// ---------------------------------------------------------------------
// File Open, the save question and printing.

extern "C" int16_t FileOpen_(void) {
    JUX_NAMED("FileOpen_");
    // The open project is dealt with before the dialog appears; if this fails, no file is asked
    // for.
    JUX_TRY(MySaveProject_());
    Jux_Application *a = jux_application.data;
    if (!a) return 1;
    a->app_words[1] = 0;
    Dat_hdl doc = 0;
    int16_t chosen = 0;
    JUX_TRY(JuxDlgOpenDoc_(a->file_spec, &doc, &chosen));
    // A cancelled dialog counts as success, so the caller sees 1 although nothing was opened.
    if (!chosen || !doc) return 1;
    // The Application's data is read again, since the dialog ran in between.
    a = jux_application.data;
    Dat_hdl file_kinds = a->file_spec;
    Dat_hdl group = make(sizeof(Jux_WindowGroup),
                         [&](Dat_hdl h) { return _N_WindowGroup(h, doc, file_kinds, "my group", 0, 0); });
    JUX_TRY(group);
    JUX_TRY(JuxOpenWindowGroup_(group));
    return 1;
}

extern "C" int16_t save_question(Dat_hdl document, const char *prefix, int16_t *answer) {
    // The answer is preset to 0, so a dead or unnamed document gives "no" without a question. The
    // return value is 1 in either case and does not tell whether the user agreed.
    if (answer) *answer = 0;
    auto *d = my::live<Jux_Document>(document);
    if (!d || !d->name[0]) return 1;
    // The prefix must bring the opening quote, as the closing one is added here: "discard changes
    // to file '" with "Airport.KMP" ends in file 'Airport.KMP' ?
    std::string q = std::string(prefix ? prefix : "") + d->name + "' ?";
    int16_t yes = JuxQuestionYesNoDefNo_(q.c_str());
    if (answer) *answer = yes ? 1 : 0;
    return 1;
}

extern "C" int16_t FilePrint_(void) {
    JUX_NAMED("FilePrint_");
    Jux_Application *a = jux_application.data;
    // With no current window there is nothing to print, and that is no failure.
    if (!a || !a->current_window) return 1;
    Dat_hdl w = a->current_window;
    // One byte more than the 48 passed to JuxGetText, and zeroed, which leaves room for the
    // terminator. The text then names the print job.
    char title[49] = {};
    int32_t needed = 0;
    JUX_TRY(JuxGetText(w, 48, title, &needed));
    Jux_printjob job{};
    JUX_TRY(JuxBegPrint(w, title, 4.0f, 4.0f, &job));
    JUX_TRY(JuxBegPrintPage(w, &job));
    JUX_TRY(JuxPrint(w, w, &job));
    JUX_TRY(JuxEndPrintPage(w, &job));
    char *error = nullptr;
    JUX_TRY(JuxEndPrint(w, &job, &error));
    // An error text from the end of the job is shown to the user, but the command still returns 1.
    if (error && *error) JuxErrorBox_(error);
    return 1;
}
