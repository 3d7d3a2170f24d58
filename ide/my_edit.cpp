// The IDE's file commands (window groups opened and closed, the quit) and
// its edit commands on the focused text field or edit field.
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"

#include "win/windows.h"

using namespace jux;
using my::app;

// ---------------------------------------------------------------------
// File commands.

extern "C" int16_t JuxFileNew_(void) {
    JUX_NAMED("JuxFileNew_");
    Jux_Application *a = jux_application.data;
    if (!a) JUX_FAIL("no application");
    // Set before the window group is opened and left set afterwards; an open of a named project
    // clears the same word to 0 first.
    a->app_words[1] = 1;
    // The empty name makes the untitled document. Its owner is a MyMainDoc while there is no main
    // window, and a MyDoc afterwards.
    Dat_hdl doc = make(sizeof(Jux_Document), [](Dat_hdl h) { return _N_Document(h, "", ""); });
    JUX_TRY(doc);
    Dat_hdl file_kinds = jux_application.data->file_spec;
    Dat_hdl group = make(sizeof(Jux_WindowGroup),
                         [&](Dat_hdl h) { return _N_WindowGroup(h, doc, file_kinds, "my group", 0, 0); });
    JUX_TRY(group);
    JUX_TRY(JuxOpenWindowGroup_(group));
    return 1;
}

// Closes what the active window belongs to. It returns 1 also when nothing was closed: no window,
// no document, or a save that showed an error.
extern "C" int16_t JuxFileClose_(void) {
    JUX_NAMED("JuxFileClose_");
    Jux_Application *a = jux_application.data;
    uint16_t h = win::GetActiveWindow();
    if (!a || !h) return 1;
    Dat_hdl app_hdl = jux_application.hdl;
    // Makes the active window the application's current one; the document, dirty flag and window
    // asked of the application below depend on this.
    JUX_TRY(JuxSetHwnd(app_hdl, h));
    Dat_hdl d = 0;
    JUX_TRY(JuxGetDocument(app_hdl, &d));
    if (!d) return 1;
    jux_application.data->error_shown = 0;
    int16_t dirty = 0;
    JUX_TRY(JuxGetDirty(app_hdl, &dirty));
    if (dirty) {
        int16_t yes = 0;
        // Yes discards the changes; only a no leads to the save.
        JUX_TRY(save_question(d, "Do you want to discard changes to file '", &yes));
        if (!yes) JUX_TRY(FileSave_());
    }
    // A save that showed an error ends the close here, so the window and its unsaved document
    // stay. The flag is cleared for the next command.
    if (jux_application.data->error_shown) {
        jux_application.data->error_shown = 0;
        return 1;
    }
    Dat_hdl w = 0, g = 0, f = 0;
    JUX_TRY(JuxGetWindow(app_hdl, &w));
    if (!w) return 1;
    JUX_TRY(JuxGetWindowGroup(w, &g));
    if (g) JUX_TRY(JuxElem(g, 0, &f));
    // The group's first window stands for the whole group: closing it closes the others and the
    // document too. Any other window, or one of the application's own group, goes alone.
    if (w == f && g && g != jux_application.data->window_group) {
        JUX_TRY(JuxCloseWindows_(g));
        // The group holds the document's handle, so it is freed before the document.
        JUX_TRY(jux_free_(g));
        JUX_TRY(JuxClose(d));
        JUX_TRY(jux_free_(d));
        uint32_t groups = 0;
        JUX_TRY(obj_objs_num_(jux_application.data->window_groups, &groups));
        // With at most one group left the program ends. JuxFileQuit_ calls back into this function
        // for the windows that remain, so the two can nest.
        if ((int32_t)groups <= 1) JUX_TRY(JuxFileQuit_());
    } else {
        JUX_TRY(jux_free_(w));
    }
    // The record is looked up again and tested, because the frees and the quit above may have
    // ended the application; the pointer a is not used here.
    if (jux_application.data) jux_application.data->error_shown = 0;
    return 1;
}

// Closes one window per round through JuxFileClose_, so each dirty document gets its question, and
// posts the quit message once the application has no window handle.
extern "C" int16_t JuxFileQuit_(void) {
    JUX_NAMED("JuxFileQuit_");
    if (!jux_application.data) return 1;
    jux_application.data->error_shown = 0;
    for (;;) {
        uint16_t h = 0;
        JUX_TRY(JuxGetHwnd(jux_application.hdl, &h));
        if (!h) {
            jux_application.data->no_quit = 0;
            win::PostQuitMessage(0);
            return 1;
        }
        // JuxFileClose_ returns at once when no window is active; without this the loop would go
        // round and close nothing.
        if (!win::GetActiveWindow()) win::BringWindowToTop(h);
        JUX_TRY(JuxFileClose_());
        if (!jux_application.data || jux_application.data->error_shown) return 1;
    }
}

// Save and Save As take the same path; the document's dialog_mark decides whether a dialog
// appears.
extern "C" int16_t FileSave_(void) {
    JUX_NAMED("FileSave_");
    JUX_TRY(FileSaveAs_());
    return 1;
}

extern "C" int16_t FileSaveAs_(void) {
    JUX_NAMED("FileSaveAs_");
    Dat_hdl d = 0;
    JUX_TRY(JuxGetDocument(jux_application.hdl, &d));
    JUX_TRY(JuxFileSaveAs_(d));
    return 1;
}

// A document named in a save dialog is saved through its owner.  A name
// chosen in the dialog now names a new Document without an owner, which
// nothing could save; it is freed again.
extern "C" int16_t JuxFileSaveAs_(Dat_hdl document) {
    JUX_NAMED("JuxFileSaveAs_");
    auto *d = my::live<Jux_Document>(document);
    if (!d) return 1;
    Dat_hdl owner = 0;
    if (d->dialog_mark) {
        JUX_TRY(JuxGetOwner(document, &owner));
        JUX_TRY(JuxSaveDoc(owner, document));
        return 1;
    }
    // Copied out so that the proposed name does not depend on the document's record while the
    // dialog runs.
    std::string proposed = d->name;
    Dat_hdl chosen_doc = 0;
    int16_t chosen = 0;
    JUX_TRY(
        JuxDlgCreateDoc_(jux_application.data->file_spec, "Save file as", proposed.c_str(), &chosen_doc, &chosen));
    // A cancelled dialog is a success, not an error.
    if (!chosen || !chosen_doc) return 1;
    JUX_TRY(JuxGetOwner(chosen_doc, &owner));
    JUX_TRY(JuxSaveDoc(owner, chosen_doc));
    JUX_TRY(jux_free_(chosen_doc));
    return 1;
}

// ---------------------------------------------------------------------
// Edit commands.

namespace {

// none means there is nothing to act on and the command succeeds; other is a live object of a
// wrong class and makes undo and redo fail.
enum class Field { none, edit, text, other };

Field kind_of(Dat_hdl f) {
    void *d = f ? dat__peek(f) : nullptr;
    // A record whose own handle differs from f is not the object f names, so a stale focus counts
    // as no field.
    if (!d || head(d)->own != f) return Field::none;
    uint16_t tv = head(d)->typeval;
    if (tv == JUX_NOCLASS) return Field::none;
    if (tv == JUX_TV_EDITFIELD) return Field::edit;
    if (tv == JUX_TV_TEXTFIELD) return Field::text;
    return Field::other;
}

int16_t unsupported(const char *name, Dat_hdl f) {
    DBG_SETERR(name, "Method was called with an unsupported type!");
    dbg__long("object", (int32_t)f);
    return 0;
}

// Undo and redo of a text field swap its text with one of its two saved
// texts: from, the one brought back, becomes none; to, the other, holds
// the text replaced.
int16_t swap_text(Dat_hdl field, Dat_hdl Jux_TextFieldExt::*from, Dat_hdl Jux_TextFieldExt::*to) {
    auto *tf = my::live<Jux_TextField>(field);
    if (!tf) return 0;
    Dat_hdl text = tf->text, ext = tf->ext;
    auto *e = my::live<Jux_TextFieldExt>(ext);
    // Example for undo: text "ab", undo "a", redo none becomes text "a", undo none, redo "ab".
    // With nothing saved in from, the text stays and the field is only updated.
    if (e && e->*from) {
        void *p = nullptr;
        JUX_TRY(JuxGetPtr(text, &p));
        std::string current = p ? static_cast<const char *>(p) : "";
        Dat_hdl old_to = e->*to;
        // The slot is emptied before the free, so the record never names a freed string even if a
        // later step fails.
        e->*to = 0;
        JUX_TRY(jux_free_f_(old_to));
        Dat_hdl copy = make(jux_class_size_(JUX_TV_STR), [&](Dat_hdl h) { return _N_Str(h, current.c_str(), 0); });
        JUX_TRY(copy);
        // Making the copy may move or end the record, so its pointer is fetched again before it is
        // written; the same holds after JuxAssign.
        e = my::live<Jux_TextFieldExt>(ext);
        if (!e) return callerr(), 0;
        e->*to = copy;
        Dat_hdl back = e->*from;
        JUX_TRY(JuxAssign(text, back));
        e = my::live<Jux_TextFieldExt>(ext);
        if (!e) return callerr(), 0;
        e->*from = 0;
        JUX_TRY(jux_free_f_(back));
    }
    JUX_TRY(JuxUpdate(field));
    return 1;
}

// The clipboard commands and Select All act on the field that has the
// focus; with none there is nothing to do.
int16_t on_field(Dat_hdl f, int16_t (*op)(Dat_hdl)) {
    if (f) JUX_TRY(op(f));
    return 1;
}

}  // namespace

extern "C" int16_t EditUndo_(Dat_hdl f) {
    JUX_NAMED("EditUndo_");
    switch (kind_of(f)) {
    case Field::none: return 1;
    case Field::edit: {
        auto *e = my::live<Jux_EditField>(f);
        // The second message is sent only when the field answers the first with nonzero.
        if (e && win::SendMessage(e->hwnd, 0x0416, 0, 0)) win::SendMessage(e->hwnd, 0x0304, 0, 0);
        return 1;
    }
    case Field::text: JUX_TRY(swap_text(f, &Jux_TextFieldExt::undo, &Jux_TextFieldExt::redo)); return 1;
    default: return unsupported("EditUndo_", f);
    }
}

extern "C" int16_t EditRedo_(Dat_hdl f) {
    JUX_NAMED("EditRedo_");
    switch (kind_of(f)) {
    case Field::none:
    // An edit field has no redo here; the command succeeds without doing anything.
    case Field::edit: return 1;
    case Field::text: JUX_TRY(swap_text(f, &Jux_TextFieldExt::redo, &Jux_TextFieldExt::undo)); return 1;
    default: return unsupported("EditRedo_", f);
    }
}

extern "C" int16_t EditCut_(Dat_hdl f) {
    JUX_NAMED("EditCut_");
    // Unlike undo and redo, this does not look at the field's class; any nonzero handle goes
    // straight to the library call.
    return on_field(f, JuxCutToClipBoard);
}
extern "C" int16_t EditCopy_(Dat_hdl f) {
    JUX_NAMED("EditCopy_");
    return on_field(f, JuxCopyToClipBoard);
}
extern "C" int16_t EditPaste_(Dat_hdl f) {
    JUX_NAMED("EditPaste_");
    return on_field(f, JuxPasteFromClipBoard);
}
extern "C" int16_t EditClear_(Dat_hdl f) {
    JUX_NAMED("EditClear_");
    return on_field(f, JuxClear);
}
extern "C" int16_t EditSelAll_(Dat_hdl f) {
    JUX_NAMED("EditSelAll_");
    return on_field(f, JuxSelectAll);
}
