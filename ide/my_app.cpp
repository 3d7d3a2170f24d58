// The spine of kmappl: the main function, the application object
// MyApplication, and the runtime's free, trace and fatal-error hooks.
#include "my_ide_internal.h"

#include "jux_event.h"
#include "jux_props.h"

#include "win/host.h"
#include "win/windows.h"

#include <cstring>

// Runs the IDE from start to end: WinMain calls my_startup_, which sets up the library, the
// classes, the bitmaps, the root object and then the application object, hands that object to
// JuxStart, and calls my_shutdown_ to free it all in reverse. The application object owns the
// library's Application, the menu bar and a list of objects, and is reached through my_app. The
// hooks are called from outside this sequence, so they check that the root exists before they use
// it.
extern const win::host::ResourceDef my_ide_bitmaps[];
extern const size_t my_ide_bitmaps_count;

// Handle and address of the one application object. The address is fetched anew from the handle
// after other objects are made, so code that creates objects must not go on using an older
// pointer.
My_appref my_app = {0, nullptr};
// The list ends at the first 0; the extra element keeps a 0 at the end even when every watch place
// is taken.
Dat_hdl my_free_watch[MY_FREE_WATCH_MAX + 1] = {0};

using namespace jux;

// ---------------------------------------------------------------------
// MyApplication.

static const Obj_typeval kAppParents[] = {JUX_TV_APPLICATION, (Obj_typeval)JUX_NOCLASS};
static const ClassDef &app_def() {
    static const ClassDef def = class_def<My_Application>(_F_MyApplication, _C_MyApplication, kAppParents);
    return def;
}

// Returns the handle, or 0 as soon as a step fails. my_app is set before the parts are made, so it
// already names this object while they are under construction.
extern "C" Dat_hdl _N_MyApplication(Dat_hdl hdl) {
    JUX_NAMED("_N_MyApplication");
    auto *m = construct<My_Application>(app_def(), hdl);
    if (!m) return 0;
    my_app = {hdl, m};
    // The library's Application: owned by this object, look 2.
    Dat_hdl app = make(sizeof(Jux_Application),
                       [&](Dat_hdl h) { return _N_Application(h, hdl, 2, "Kalmic", "2.7.1", 0x8000, 0, 0, 300); });
    if (!app) return callerr(), 0;
    m = static_cast<My_Application *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    my_app.data = m;
    *obj__parslot(m, JUX_TV_APPLICATION) = app;
    Dat_hdl bar = make(sizeof(My_MenuBar), _N_MyMenuBar);
    m = static_cast<My_Application *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    my_app.data = m;
    m->menubar = bar;
    Jux_Application *a = jux_application.data;
    m->bg_color = a->preset[2];
    m->white_color = a->preset[1];
    m->main_doc = m->main_window = m->project = 0;
    m->compact = 1;
    m->msgs_open = 0;
    for (My_tbrec &r : m->tb_small) r = My_tbrec{};
    // The same starting values as my_cmd_options_start_ gives a module's settings; keep the two in
    // step.
    m->opt_mplus = 1;
    m->opt_k = 0;
    m->opt_g1 = 1;
    m->opt_i = 0;
    m->opt_b = 65000;
    m->bounds_valid = 0;
    Dat_hdl objects = 0;
    // The list's handle goes into a local first and is stored only after the object's address has
    // been fetched again, since creating the list may leave m out of date.
    JUX_TRY(obj_objsnew_(&objects, MY_MODULE));
    m = my_app.data = static_cast<My_Application *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    m->objects = objects;
    // The file dialogs show project files.
    a = jux_application.data;
    // The Application's own file kinds go first, and the field is cleared at once, so a failure in
    // making the new ones leaves no freed handle behind.
    JUX_TRY(jux_free_(a->file_spec));
    a->file_spec = 0;
    Dat_hdl file_kinds = make(sizeof(Jux_FileSpec),
                              [](Dat_hdl h) { return _N_FileSpec(h, "Project Files (*.KMP),*.kmp|", 0, 0); });
    JUX_TRY(file_kinds);
    jux_application.data->file_spec = file_kinds;
    return hdl;
}

// A second call for the same object finds free_once false and reports success without touching the
// parts.
extern "C" int16_t _F_MyApplication(void *data) {
    JUX_NAMED("_F_MyApplication");
    if (!free_once(data)) return 1;
    auto *m = static_cast<My_Application *>(data);
    Dat_hdl self_hdl = m->hdr.own;
    if (my_app.hdl == self_hdl) my_app = {0, nullptr};
    // The handles are copied and the fields cleared before anything is freed, so whatever runs
    // during those frees finds no part that is already going away.
    Dat_hdl objects = m->objects, bar = m->menubar;
    Dat_hdl app = *obj__parslot(m, JUX_TV_APPLICATION);
    m->objects = m->menubar = 0;
    *obj__parslot(m, JUX_TV_APPLICATION) = 0;
    if (objects) {
        // The objects in the list go before the list that names them.
        JUX_TRY(obj_freeall_(objects));
        JUX_TRY(obj_objsfree_(objects));
    }
    JUX_TRY(jux_free_(bar));
    JUX_TRY(jux_free_(app));
    return 1;
}

extern "C" int16_t _C_MyApplication(Dat_hdl, Dat_hdl, void *) {
    DBG_SETERR("_C_MyApplication", "not supported!");
    return 0;
}

// ---------------------------------------------------------------------
// The runtime's hooks.

// Removes every occurrence of a value from a Stack (a delete fills the
// hole with the newest value, so the search goes on at the same place).
static int16_t remove_all(Dat_hdl stack, Dat_hdl value) {
    Jux_pos pos{};
    int16_t found = 0;
    JUX_TRY(JuxFind(stack, value, &pos, &found));
    while (found) {
        int16_t filled = 0;
        JUX_TRY(JuxDelete(stack, &pos, &filled));
        JUX_TRY(JuxFindNext(stack, value, &pos, &found));
    }
    return 1;
}

// A live object of the class (quietly: a stale handle is no Stack).
static bool is_live(Dat_hdl h, uint16_t typeval) {
    void *d = h ? dat__peek(h) : nullptr;
    return d && head(d)->own == h && head(d)->typeval == typeval;
}

// Does two jobs for an object being freed: reports it if it is on the watch list, and takes its
// handle out of the registered Stacks so that none keeps a stale one. The object's header must
// still be readable, because its type decides whether the registry is searched too.
extern "C" int16_t jux_users_gc_(Dat_hdl obj) {
    JUX_NAMED("jux_users_gc_");
    for (int i = 0; i < MY_FREE_WATCH_MAX && my_free_watch[i]; ++i) {
        if (my_free_watch[i] != obj || !jux_zebfree_ask_(obj)) continue;
        dbg__long("An object marked by jux_zebfree has been destroyed:", (int32_t)obj);
        JuxInfoBox_(
            "Please set a C-debugger breakpoint to this jux_infobox()-call inside function "
            "'jux_custom_gc_()' in file 'jux_main' to debug your application!");
    }
    if (!jux_root.data || !obj) return 1;
    Dat_hdl reg = jux_root.data->registered_stacks;
    if (!is_live(reg, JUX_TV_STACK)) return 1;
    Jux_pos pos{};
    int16_t more = 0;
    JUX_TRY(JuxFirst(reg, &pos, &more));
    // The registry itself is left unchanged during this walk, as a delete would move entries under
    // pos. That is why a freed Stack is taken out of it only afterwards.
    while (more) {
        uint32_t v = 0;
        JUX_TRY(JuxGet(reg, &pos, &v));
        if (v && v != obj && is_live(v, JUX_TV_STACK)) JUX_TRY(remove_all(v, obj));
        more = 0;
        JUX_TRY(JuxNext(reg, &pos, &more));
    }
    // A registered Stack that goes leaves the registry too.
    if (is_live(obj, JUX_TV_STACK)) JUX_TRY(remove_all(reg, obj));
    return 1;
}

extern "C" int16_t jux_users_trace_(char *buffer) {
    if (buffer) buffer[0] = 0;
    return 1;
}

// Closing the trace file and clearing its pointer belong together: a later call finds null and
// does not close it twice.
extern "C" int16_t jux_watchdog_(const char *, const char *) {
    if (jux_root.data && jux_root.data->trace_file) {
        bas__close(jux_root.data->trace_file);
        jux_root.data->trace_file = nullptr;
    }
    JuxErrorBox_(
        "Sorry, a fatal programming error occured! Please inspect DbgOut-file after program termination "
        "for more details.");
    return 1;
}

extern "C" int16_t my_check_hooks_(void) {
    const char *names[48] = {};
    // The count may exceed the 48 places, so the loop stops at both limits while the full count is
    // returned.
    int16_t n = jux_default_hooks_(names, 48);
    for (int16_t i = 0; i < n && i < 48; ++i) dbg__text("kmappl: hook served by the library's default:", names[i]);
    return n;
}

// ---------------------------------------------------------------------
// The main function.

static int16_t register_bitmaps(uint16_t instance) {
    if (!win::host::add_resources(instance, my_ide_bitmaps, my_ide_bitmaps_count)) {
        DBG_SETERR("WinMain", "the IDE's bitmaps could not be registered");
        return 0;
    }
    return 1;
}

// Returns the application's handle, or 0 both for a failure and for a second instance. The order
// matters: the fatal hook is set before the classes start so that their errors reach it, and the
// root exists before the application is built.
extern "C" Dat_hdl my_startup_(uint16_t instance, uint16_t prev_instance, char *cmdline, int16_t show) {
    if (!jux_init_system_("Kalmic", instance, prev_instance, cmdline, show)) {
        DBG_CALLERR("WinMain");
        return 0;
    }
    // Only one kmappl runs: the second ends here, having touched nothing.
    if (jux_prev_instance) return 0;
    if (!obj__config(1, 45)) return 0;
    dbg__set_fatal(jux_watchdog_);
    if (!obj_initall_()) {
        DBG_CALLERR("WinMain");
        return 0;
    }
    if (!register_bitmaps(instance)) return 0;
    my_check_hooks_();
    Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, 0);
    if (!root || !_N_JUX(root, 45)) {
        DBG_CALLERR("WinMain");
        return 0;
    }
    // The construction's trace lines stand one level under the start.
    jux_root.data->nesting++;
    Dat_hdl app = dat__new(sizeof(My_Application), DAT_MARK_DATA, 0);
    if (!app || !_N_MyApplication(app)) {
        DBG_CALLERR("WinMain");
        return 0;
    }
    // The translator prints into the message list and shows its progress
    // in the main window, which starts it (softmain_).
    my_install_translator_host_();
    return app;
}

// The start's nesting step is taken back while the root still exists. The application is freed
// before the root, the root only if that succeeded, and the classes end last because both frees
// need them.
extern "C" int16_t my_shutdown_(Dat_hdl app) {
    if (jux_root.data) jux_root.data->nesting--;
    Dat_hdl root = jux_root.hdl;
    if (!jux_free_(app) || !jux_free_(root)) {
        DBG_CALLERR("WinMain");
        return 0;
    }
    obj_uninitall_();
    return 1;
}

// The exit code comes from the library only after a complete run and shutdown; a failure or a
// second instance ends with 0.
extern "C" int16_t WinMain(uint16_t instance, uint16_t prev_instance, char *cmdline, int16_t show) {
    Dat_hdl app = my_startup_(instance, prev_instance, cmdline, show);
    if (!app) return 0;
    if (!JuxStart(app)) {
        DBG_CALLERR("WinMain");
        return 0;
    }
    if (!my_shutdown_(app)) return 0;
    return jux_exit_code;
}
