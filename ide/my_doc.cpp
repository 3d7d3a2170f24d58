// The IDE's documents: the owners MyMainDoc (the untitled document behind
// the main window) and MyDoc (a project file), the owner hook, the
// generic operations JuxLoadDoc and JuxSaveDoc, and the rewrite of the
// project's header.  The project file itself is read and rewritten by the
// text layer (my_text.h): a reader takes at most the first 32000 bytes,
// and every rewrite keeps the rest of the file.
#include "my_ide_internal.h"

#include "jux_event.h"
#include "jux_props.h"

#include "bas.h"

#include "win/windows.h"

using namespace jux;

namespace my {

// Empties the list but keeps the list object, which the caller frees or refills. It fetches
// element 0 again on each pass, so it relies on jux_free_ taking the freed object out of the list;
// a zero handle at the front means the list is empty. A null list counts as success.
int16_t free_objects(Dat_hdl list) {
    if (!list) return 1;
    for (;;) {
        Dat_hdl o = 0;
        if (!call(obj_elem_(list, 0, &o))) return 0;
        if (!o) return 1;
        if (!call(jux_free_(o))) return 0;
    }
}

int16_t append_str(Dat_hdl list, const char *text) {
    Dat_hdl s = make(jux_class_size_(JUX_TV_STR), [&](Dat_hdl h) { return _N_Str(h, text, 0); });
    if (!s) return callerr(), 0;
    if (!call(obj_objsapp_(list, s))) return 0;
    return 1;
}

// A null handle and a failed read both come back as empty text, so callers cannot tell them from a
// string that is really empty.
std::string str_text(Dat_hdl str) {
    if (!str) return {};
    int32_t n = 0;
    if (!JuxGetLen(str, &n) || n < 0) return {};
    // The extra byte makes room for the terminator; the later resize cuts the text at its first
    // zero, so size() and joins do not count the spare byte.
    std::string t((size_t)n + 1, '\0');
    if (!JuxGetStr(str, t.data())) return {};
    t.resize(std::strlen(t.c_str()));
    return t;
}

}  // namespace my

using my::app;

// Either pointer may be null. The height follows the system's caption and menu heights: 155 when
// they add up to 38, and 160 with a caption of 23 and a menu of 20.
extern "C" void my_min_window_size_(int16_t *width, int16_t *height) {
    if (width) *width = MY_MIN_WIDTH;
    if (height)
        *height = (int16_t)(155 + win::GetSystemMetrics(win::SM_CYCAPTION) + win::GetSystemMetrics(win::SM_CYMENU) - 38);
}

// Joins the document's folder and name: "C:/work" and "a.kmp" give "C:/work/a.kmp", and a folder
// already ending in a slash gets no second one. Returns 0 for a dead document or a path that does
// not fit, and then leaves buf untouched.
extern "C" int16_t my_doc_path_(Dat_hdl document, char *buf, uint32_t size) {
    auto *d = my::live<Jux_Document>(document);
    if (!d || !buf || size == 0) return 0;
    std::string folder = my::str_text(d->folder);
    std::string name = d->name;
    std::string path;
    // A colon in second place is enough, so "D:a.kmp" is also used without the folder.
    bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
    if (folder.empty() || absolute)
        path = name;
    else
        path = folder + ((folder.back() == '/' || folder.back() == '\\') ? "" : "/") + name;
    // The terminator counts: a buffer of 1024 takes at most 1023 characters.
    if (path.size() + 1 > size) return 0;
    std::memcpy(buf, path.c_str(), path.size() + 1);
    return 1;
}

// ---------------------------------------------------------------------
// MyMainDoc.

static const ClassDef &maindoc_def() {
    static const ClassDef def = class_def<My_MainDoc>(_F_MyMainDoc, _C_MyMainDoc);
    return def;
}

extern "C" Dat_hdl _N_MyMainDoc(Dat_hdl hdl, Dat_hdl document) {
    JUX_NAMED("_N_MyMainDoc");
    auto *m = construct<My_MainDoc>(maindoc_def(), hdl);
    if (!m) return 0;
    m->document = document;
    if (Jux_Application *a = jux_application.data) {
        my::copy(m->product, my::str_text(a->name).c_str(), MY_PRODUCT_SIZE - 1);
        my::copy(m->version, my::str_text(a->version).c_str(), MY_VERSION_SIZE - 1);
    }
    Dat_hdl objects = 0;
    JUX_TRY(obj_objsnew_(&objects, MY_MODULE));
    // The data pointer is taken from the handle again, so the one from before the list was
    // allocated is not relied on.
    m = static_cast<My_MainDoc *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    m->objects = objects;
    return hdl;
}

// free_once lets the teardown run a single time; a later call returns success and touches nothing.
extern "C" int16_t _F_MyMainDoc(void *data) {
    JUX_NAMED("_F_MyMainDoc");
    if (!free_once(data)) return 1;
    auto *m = static_cast<My_MainDoc *>(data);
    Dat_hdl objects = m->objects;
    m->objects = 0;
    // Cleared only while it still names this owner, so freeing one main document does not unhook
    // another.
    if (app() && app()->main_doc == m->hdr.own) app()->main_doc = 0;
    if (objects) {
        JUX_TRY(my::free_objects(objects));
        JUX_TRY(obj_objsfree_(objects));
    }
    return 1;
}

// Copying is refused: the clone always sets an error and returns 0.
extern "C" int16_t _C_MyMainDoc(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_MyMainDoc", "not impl");
    return 0;
}

// ---------------------------------------------------------------------
// MyDoc.

static const ClassDef &doc_def() {
    static const ClassDef def = class_def<My_Doc>(_F_MyDoc, _C_MyDoc);
    return def;
}

extern "C" Dat_hdl _N_MyDoc(Dat_hdl hdl, Dat_hdl document) {
    JUX_NAMED("_N_MyDoc");
    auto *m = construct<My_Doc>(doc_def(), hdl);
    if (!m) return 0;
    m->document = document;
    m->mode = 1;
    Dat_hdl folder = make(jux_class_size_(JUX_TV_STR), [&](Dat_hdl h) { return _N_Str(h, "", hdl); });
    JUX_TRY(folder);
    Dat_hdl modules = 0, masters = 0;
    JUX_TRY(obj_objsnew_(&modules, MY_MODULE));
    JUX_TRY(obj_objsnew_(&masters, MY_MODULE));
    m = static_cast<My_Doc *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    m->folder = folder;
    m->modules = modules;
    m->masters = masters;
    return hdl;
}

// The entries go before the list that holds them. A null list is success, which matters for an
// owner whose constructor stopped before its lists were stored.
static int16_t free_entries(Dat_hdl list) {
    if (!list) return 1;
    JUX_TRY(my::free_objects(list));
    JUX_TRY(obj_objsfree_(list));
    return 1;
}

extern "C" int16_t _F_MyDoc(void *data) {
    JUX_NAMED("_F_MyDoc");
    if (!free_once(data)) return 1;
    auto *m = static_cast<My_Doc *>(data);
    if (app() && app()->project == m->hdr.own) app()->project = 0;
    Dat_hdl modules = m->modules, masters = m->masters, folder = m->folder;
    m->modules = m->masters = m->folder = 0;
    // All three frees run before their results are combined; joining the calls directly with &&
    // would skip the later ones after a failure.
    int16_t ok1 = free_entries(modules);
    int16_t ok2 = free_entries(masters);
    int16_t ok3 = jux_free_(folder);
    if (!ok3) callerr();
    return ok1 && ok2 && ok3;
}

extern "C" int16_t _C_MyDoc(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_MyDoc", "not impl");
    return 0;
}

// ---------------------------------------------------------------------
// The owner hook.

static const char *file_reason(int16_t why) {
    switch (why) {
    case MY_FILE_MISSING:
        return "File not found: ";
    case MY_FILE_NOT_REGULAR:
        return "Not a file: ";
    default:
        return "Cannot read file: ";
    }
}

static Dat_hdl new_owner(bool project, Dat_hdl document) {
    if (project) return make(sizeof(My_Doc), [&](Dat_hdl h) { return _N_MyDoc(h, document); });
    return make(sizeof(My_MainDoc), [&](Dat_hdl h) { return _N_MyMainDoc(h, document); });
}

// Chooses the owner. An unnamed document gets My_MainDoc while there is no main window, and My_Doc
// after that. A named one gets My_Doc only if its file starts as a project; otherwise the owner
// stays 0 and the hook still succeeds.
extern "C" int16_t JuxCreateDocOwner_(Dat_hdl document) {
    JUX_NAMED("JuxCreateDocOwner_");
    auto *d = JUX_PTR_OF(Jux_Document, document);
    if (!d) return callerr(), 0;
    Dat_hdl owner = 0;
    if (!d->name[0]) {
        // The untitled document of File New: known by its mark, never by
        // its name, and never read from a file.
        my::copy(d->name, "Untitled.kmp", JUX_NAME_SIZE - 1);
        // JuxLoadDoc tests this mark to skip reading. The name cannot serve, since it has just
        // been filled in.
        d->app_words[0] = MY_DOC_UNTITLED;
        bool first = !app() || !app()->main_window;
        JUX_TRY(owner = new_owner(!first, document));
    } else {
        char path[1024];
        if (!my_doc_path_(document, path, sizeof path)) JUX_FAIL("the document's file name is too long");
        My_text text{};
        int16_t why = 0;
        if (!my_file_load_(path, &text, &why)) {
            std::string box = std::string(file_reason(why)) + d->name;
            JuxInfoBox_(box.c_str());
        } else {
            // The mark is looked for only at the start of the text, and the smaller length keeps
            // the test inside a short file.
            uint32_t n = text.len < MY_PROJECT_MARK_BYTES ? text.len : MY_PROJECT_MARK_BYTES;
            bool project = my_project_is_project_(text.data, n);
            // Freed before the owner is made, because JUX_TRY may return early and would leave the
            // text allocated.
            my_text_free_(&text);
            if (project) JUX_TRY(owner = new_owner(true, document));
        }
    }
    JUX_TRY(JuxSetOwner(document, owner));
    return 1;
}

// ---------------------------------------------------------------------
// Loading and saving.

// The project's lists from its file's text; the application's entry,
// master entry and saved bounds.
static int16_t load_project(My_Doc *m, Dat_hdl document, const My_text *text) {
    My_Application *a = app();
    auto *d = JUX_PTR_OF(Jux_Document, document);
    if (!d) return callerr(), 0;
    Dat_hdl self_hdl = m->hdr.own;
    Dat_hdl folder = m->folder, modules = m->modules, masters = m->masters;
    // The main window's title: the application's title and the project's
    // file name.
    if (a && a->main_window) {
        uint16_t hwnd = 0;
        JUX_TRY(JuxGetHwnd(a->main_window, &hwnd));
        char title[256] = {};
        win::GetWindowText(hwnd, title, (int16_t)sizeof title);
        // Cuts off the previous file name so that names do not pile up: "App - a.kmp" becomes
        // "App", then "App - b.kmp".
        if (char *dash = std::strstr(title, " - ")) *dash = 0;
        const char *base = d->name;
        for (const char *p = d->name; *p; ++p)
            if (*p == '/' || *p == '\\') base = p + 1;
        char name[33];
        my::copy(name, base, 32);
        std::string t = std::string(title) + " - " + name;
        win::SetWindowText(hwnd, t.c_str());
    }
    char cwd[1024] = {};
    // Stores the current directory with forward slashes; if it cannot be read, the folder keeps
    // its former text. my_chdir_project_ falls back on this string.
    if (bas__getcwd(0, (int16_t)sizeof cwd, cwd)) {
        for (char *p = cwd; *p; ++p)
            if (*p == '\\') *p = '/';
        JUX_TRY(JuxSetStr(folder, cwd));
    }
    int16_t min_w = 0, min_h = 0;
    my_min_window_size_(&min_w, &min_h);
    My_project p{};
    if (!my_project_read_(text->data, text->len, min_w, min_h, &p)) JUX_FAIL("the project file could not be read");
    // From here failures are gathered in result instead of returned at once, so that
    // my_project_free_ is reached on every path.
    int16_t result = 1;
    // Cleared before the lists are filled, so a failed load does not leave the former project's
    // entry behind.
    if (a) a->entry[0] = 0;
    // Empties the list first, so loading again replaces the entries instead of adding to them.
    auto fill = [&](Dat_hdl list, const My_project_entry *e, uint32_t n, int16_t module) {
        if (!my::free_objects(list)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            char buf[64];
            if (!my_project_entry_text_(&e[i], module, buf, sizeof buf) || !my::append_str(list, buf)) return false;
        }
        return true;
    };
    // The || stops at the first failure: if the modules fail, the masters keep their old contents.
    if (!fill(modules, p.modules, p.nmodules, 1) || !fill(masters, p.masters, p.nmasters, 0)) {
        callerr();
        result = 0;
    }
    a = app();
    if (a && result) {
        my::copy(a->entry, p.entry, MY_ENTRY_SIZE - 1);
        // Unlike entry, the master entry is replaced only when the file names one. In the same way
        // saved_bounds keeps its old value when the file has no valid bounds, though bounds_valid
        // is always updated.
        if (p.master_entry[0]) my::copy(a->master_entry, p.master_entry, MY_ENTRY_SIZE - 1);
        a->bounds_valid = p.bounds_valid;
        if (p.bounds_valid)
            a->saved_bounds = Jux_bounds{p.bounds.left, p.bounds.right, p.bounds.top, p.bounds.bottom};
    }
    (void)self_hdl;
    my_project_free_(&p);
    return result;
}

static int16_t load_main_doc(My_MainDoc *, Dat_hdl, const My_text *) { return 1; }
static int16_t load_doc(My_Doc *m, Dat_hdl document, const My_text *text) { return load_project(m, document, text); }
// Neither owner writes anything: the project file changes only through its
// creation, its module edits and the header rewrite.
static int16_t save_main_doc(My_MainDoc *, Dat_hdl) { return 1; }
static int16_t save_doc(My_Doc *, Dat_hdl) { return 1; }

namespace my::op {
jux::Operation<Dat_hdl, const My_text *> JuxLoadDoc{
    "JuxLoadDoc", jux::Module{MY_MODULE}, {JUX_BODY(load_main_doc), JUX_BODY(load_doc)}};
jux::Operation<Dat_hdl> JuxSaveDoc{"JuxSaveDoc", jux::Module{MY_MODULE}, {JUX_BODY(save_main_doc), JUX_BODY(save_doc)}};
}  // namespace my::op

// Clears the document's changed mark.
static int16_t clear_dirty(Dat_hdl document) {
    auto *d = JUX_PTR_OF(Jux_Document, document);
    if (!d) return 0;
    d->dirty = 0;
    return 1;
}

// A path that does not fit or a file that cannot be read returns 1 without dispatching, so the
// owner's lists stay as they were. The changed mark is already cleared by then.
extern "C" int16_t JuxLoadDoc(Dat_hdl owner, Dat_hdl document) {
    auto &op = my::op::JuxLoadDoc;
    Call c = op.select(owner);
    if (!c.go()) return c.result();
    JUX_TRY(clear_dirty(document));
    auto *d = my::live<Jux_Document>(document);
    // An untitled document has no file: nothing to read.
    if (!d || d->app_words[0] == MY_DOC_UNTITLED) return 1;
    char path[1024];
    if (!my_doc_path_(document, path, sizeof path)) return 1;
    My_text text{};
    int16_t why = 0;
    if (!my_file_load_(path, &text, &why)) return 1;
    // The text lives only for this call; a body must copy what it keeps.
    int16_t r = op.dispatch(c, document, &text);
    my_text_free_(&text);
    return r;
}

// Since both bodies just return 1, the lasting effect of a save is the cleared changed mark.
extern "C" int16_t JuxSaveDoc(Dat_hdl owner, Dat_hdl document) {
    auto &op = my::op::JuxSaveDoc;
    Call c = op.select(owner);
    if (!c.go()) return c.result();
    JUX_TRY(clear_dirty(document));
    return op.dispatch(c, document);
}

// ---------------------------------------------------------------------
// The project's header and folder.

extern "C" int16_t MySaveProject_(void) {
    JUX_NAMED("MySaveProject_");
    My_Application *a = app();
    // With no open project or no main window there is nothing to write, and that counts as
    // success.
    if (!a || !a->project || !a->main_window) return 1;
    auto *m = my::live<My_Doc>(a->project);
    if (!m) return 1;
    char path[1024];
    if (!my_doc_path_(m->document, path, sizeof path)) return 1;
    Jux_bounds f{};
    JUX_TRY(JuxGetBoundsFrame(a->main_window, &f));
    // The order is left, right, top, bottom, the same as load_project uses when it takes the
    // bounds back.
    My_bounds b = {f.left, f.right, f.top, f.bottom};
    int16_t why = 0;
    // A project that cannot be written (removed, read-only, its folder
    // gone) stays as it is, silently.
    my_project_save_header_(path, app()->entry, &b, &why);
    return 1;
}

// Prefers the document's own folder and falls back on the one load_project stored. Returns 0 when
// there is no project or both are empty. "C:/work" is passed on as "C:/work/x".
extern "C" int16_t my_chdir_project_(void) {
    My_Application *a = app();
    if (!a || !a->project) return 0;
    auto *m = my::live<My_Doc>(a->project);
    if (!m) return 0;
    std::string folder;
    if (auto *d = my::live<Jux_Document>(m->document)) folder = my::str_text(d->folder);
    if (folder.empty()) folder = my::str_text(m->folder);
    if (folder.empty()) return 0;
    // The folder of a file in the folder.
    folder += "/x";
    return bas__chdir(folder.c_str());
}
