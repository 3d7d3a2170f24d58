// The Application, the library's view of the running program, and its
// System part with the look switches.
#include "jux_event_internal.h"

#include "win/windows.h"

using namespace jux;

// Builds and frees the Application record and the objects it owns. _N_Application fills the record
// of the given handle, publishes both in jux_application and creates the parts step by step, the
// System first; a later step may take handles made by an earlier one, as the window group takes
// the document and the file spec. A failing step writes a call-trace line and returns 0.
// _F_Application takes the parts down, the windows before the colours and the System last, and
// then clears jux_application.
static const ClassDef &system_def() {
    static const ClassDef def = {
        JUX_TV_SYSTEM, "_N_System", _F_System, _C_System, kNoParents, (uint16_t)sizeof(Jux_System), 0};
    return def;
}

extern "C" Dat_hdl _N_System(Dat_hdl hdl) {
    auto *s = construct<Jux_System>(system_def(), hdl);
    if (!s) return 0;
    jux_system = {hdl, s};
    // Set before the loop below, which reads it: a vertical scroll bar 17 pixels wide turns all
    // twelve switches on, any other width leaves indexes 3, 8, 9 and 11.
    s->std_metrics = win::GetSystemMetrics(win::SM_CXVSCROLL) == 17 ? 1 : 0;
    // Without the standard metrics only switches 4, 9, 10 and 12 are on.
    for (int i = 0; i < 12; ++i) s->look[i] = s->std_metrics || i == 3 || i == 8 || i == 9 || i == 11;
    s->smartedit_height = 24;
    s->editfield_height = 18;
    s->button_height = 16;
    s->textfield_value = 4;
    s->lbox_mouse = 0;
    return hdl;
}

extern "C" int16_t _F_System(void *data) {
    if (!free_once(data)) return 1;
    // Cleared only while it still points at this record, so freeing an older System leaves a newer
    // one published.
    if (jux_system.data == data) jux_system = {0, nullptr};
    return 1;
}

// The copy is not published: jux_system is left as it was.
extern "C" int16_t _C_System(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}

// ---------------------------------------------------------------------

static const Obj_typeval kAppParents[] = {JUX_TV_FASTGLOBALS, JUX_TV_WINDOW, JUX_TV_SYSTEM,
                                          (Obj_typeval)JUX_NOCLASS};
static const ClassDef &application_def() {
    static const ClassDef def = {JUX_TV_APPLICATION,
                                 "_N_Application",
                                 _F_Application,
                                 _C_Application,
                                 kAppParents,
                                 (uint16_t)sizeof(Jux_Application),
                                 0};
    return def;
}

// A Color of the Application: with a stock brush, or its own solid brush.
static Dat_hdl make_colour(Dat_hdl app, uint8_t r, uint8_t g, uint8_t b, int16_t stock) {
    // The test is >= 0 because WHITE_BRUSH is stock object 0; a negative stock passes brush 0.
    uint16_t brush = stock >= 0 ? win::GetStockObject(stock) : 0;
    return make_obj<Jux_Color>("_N_Application",
                               [&](Dat_hdl h) { return _N_Color(h, r, g, b, brush, 0, app, 0); });
}

// The system colour is read once, at the call, and stored as its three components.
static Dat_hdl make_sys_colour(Dat_hdl app, int16_t index, int16_t stock) {
    win::COLORREF c = win::GetSysColor(index);
    return make_colour(app, win::GetRValue(c), win::GetGValue(c), win::GetBValue(c), stock);
}

// The assignment inside expr happens before the test, so a part that could not be made leaves 0 in
// its field.
#define APP_STEP(expr) JUX_STEP("_N_Application", expr)

extern "C" Dat_hdl _N_Application(Dat_hdl hdl, Dat_hdl owner, uint8_t look, const char *name, const char *version,
                                  uint32_t creator_value, uint32_t filespec1, uint32_t filespec2,
                                  int16_t screenbuf_width) {
    auto *a = construct<Jux_Application>(application_def(), hdl);
    if (!a) return 0;
    // Published before the first part is made, so code run by the steps below already finds this
    // record.
    jux_application = {hdl, a};
    APP_STEP(a->system = make_obj<Jux_System>("_N_Application", _N_System));
    APP_STEP(a->fastglobals = make_obj<Jux_FastGlobals>("_N_Application", _N_FastGlobals));
    a->window = 0;
    a->current_window = 0;
    a->main_window = 0;
    APP_STEP(new_list(&a->windows, "_N_Application"));
    APP_STEP(new_list(&a->window_groups, "_N_Application"));
    APP_STEP(new_list(&a->menu_bars, "_N_Application"));
    a->instance = jux_instance;
    a->colour = jux_colour_display;
    APP_STEP(JuxSetLook(hdl, look));
    // Without a colour display look 1 replaces the requested one: look 3 is set first and then
    // overridden by 1.
    if (!a->colour) APP_STEP(JuxSetLook(hdl, 1));
    a->print_job = nullptr;
    a->app_words[0] = 0;
    a->main_menu_bar = 0;
    a->modal_menu = 0;
    a->last_click = 0;
    a->owner = owner;
    a->screenbuf_width = screenbuf_width;
    APP_STEP(a->screen = make_obj<Jux_Screen>("_N_Application", _N_Screen));
    a->shift = 0;
    a->open_popup = 0;
    a->error_shown = 0;
    a->no_quit = 1;
    a->update = 1;
    a->creator_value = creator_value;
    a->focused = 0;
    a->button_down = 0;
    APP_STEP(new_list(&a->drag_list, "_N_Application"));
    APP_STEP(new_list(&a->disabled_lists, "_N_Application"));
    a->print_active = 0;
    APP_STEP(a->document = make_obj<Jux_Document>("_N_Application",
                                                  [](Dat_hdl h) { return _N_Document(h, "Untitled", ""); }));
    APP_STEP(a->file_spec = make_obj<Jux_FileSpec>("_N_Application", [&](Dat_hdl h) {
                 return _N_FileSpec(h, "*", filespec1, filespec2);
             }));
    // The window group is given these two handles, so both objects must exist by now.
    Dat_hdl doc = a->document, fs = a->file_spec;
    APP_STEP(a->window_group = make_obj<Jux_WindowGroup>("_N_Application", [&](Dat_hdl h) {
                 return _N_WindowGroup(h, doc, fs, "", 0, 0);
             }));
    // A null name or version is stored as an empty string.
    APP_STEP(a->name = make_string(100, name ? name : "", hdl));
    APP_STEP(a->version = make_string(32, version ? version : "", hdl));
    // Zero means no screen buffer yet; _F_Application tests this field before it releases one.
    a->screen_buffer.window = 0;
    // The first window of each Application is its main window (and gets
    // the pop-up screen buffer), also after an earlier one was freed.
    jux_first_window = 1;
    APP_STEP(a->trash = make_obj<Jux_Trash>("_N_Application", [](Dat_hdl h) { return _N_Trash(h, 0, 0); }));
    APP_STEP(a->pipe = make_obj<Jux_Pipe>("_N_Application", [](Dat_hdl h) { return _N_Pipe(h, 1); }));
    APP_STEP(a->red = make_colour(hdl, 255, 0, 0, -1));
    APP_STEP(a->green = make_colour(hdl, 0, 255, 0, -1));
    APP_STEP(a->blue = make_colour(hdl, 0, 0, 255, -1));
    APP_STEP(a->light_yellow = make_colour(hdl, 255, 255, 196, -1));
    APP_STEP(a->preset[0] = make_colour(hdl, 0, 0, 0, win::BLACK_BRUSH));
    APP_STEP(a->preset[1] = make_colour(hdl, 255, 255, 255, win::WHITE_BRUSH));
    APP_STEP(a->preset[2] = make_sys_colour(hdl, win::COLOR_SCROLLBAR, win::GRAY_BRUSH));
    APP_STEP(a->preset[3] = make_colour(hdl, 200, 200, 200, win::LTGRAY_BRUSH));
    APP_STEP(a->preset[4] = make_sys_colour(hdl, win::COLOR_BTNSHADOW, win::DKGRAY_BRUSH));
    // Only the red part of the button shadow is halved and then used for all three components, so
    // the result is a grey even if the shadow is tinted: red 128 gives 64, 64, 64.
    uint8_t half = (uint8_t)(win::GetRValue(win::GetSysColor(win::COLOR_BTNSHADOW)) / 2);
    APP_STEP(a->preset[5] = make_colour(hdl, half, half, half, win::DKGRAY_BRUSH));
    APP_STEP(a->highlight = make_sys_colour(hdl, win::COLOR_HIGHLIGHT, -1));
    // A second reference to the white preset, not an object of its own; text_colour below shares
    // preset[0] likewise. Both go with the presets in _F_Application and must not be freed
    // separately.
    a->selected_text_colour = a->preset[1];
    APP_STEP(jux_copy_color_scheme_());
    a->text_colour = a->preset[0];
    return hdl;
}

// The first part that fails to go ends the whole free with 0, and the parts after it are not
// reached.
#define FREE_STEP(expr) JUX_STEP("_F_Application", expr)

// Frees the objects of a list with the library's free path, then the list.
static int16_t free_each(Dat_hdl list) {
    // No list counts as success, so callers need no test of their own.
    if (!list) return 1;
    FREE_STEP(walk(list, "_F_Application", [](Dat_hdl o) { return jux_free_(o) ? Walk::Next : Walk::Fail; }));
    FREE_STEP(obj_objsfree_(list));
    return 1;
}

extern "C" int16_t _F_Application(void *data) {
    if (!free_once(data)) return 1;
    auto *a = static_cast<Jux_Application *>(data);
    FREE_STEP(jux_free_(a->fastglobals));
    a->fastglobals = 0;
    if (a->screen_buffer.window) FREE_STEP(jux_uninit_screenbuffer_(&a->screen_buffer));
    // Emptied while the trash object still exists, and before the windows go.
    FREE_STEP(JuxEmpty(a->trash));
    FREE_STEP(jux_free_(a->trash));
    FREE_STEP(jux_free_(a->pipe));
    // Each Window is made current before its free, so that its native
    // window goes with it (a Window that is not current keeps it).
    if (a->windows) {
        for (;;) {
            Dat_hdl w = 0;
            // Element 0 is fetched every time, because freeing a Window removes it from this list
            // and moves the next one up; an index that advanced would skip Windows. A zero handle
            // means the list is empty.
            FREE_STEP(obj_elem_(a->windows, 0, &w));
            if (!w) break;
            Jux_Window *wr = window_rec(w, "_F_Application");
            if (!wr) return 0;
            FREE_STEP(JuxSetHwnd(self(a), wr->hwnd));
            if (a->current_window != w) {
                a->window = w;
                a->current_window = w;
            }
            // The runtime's free (without the application's hook, as a
            // free-all) takes the Window out of every list, so that the
            // messages of the destruction never meet a freed Window.
            FREE_STEP(obj_free_(w));
        }
        FREE_STEP(obj_objsfree_(a->windows));
    }
    FREE_STEP(jux_free_(a->screen));
    // The elements are freed first, then the list itself. The walk accepts a zero list, the free
    // below is guarded against one.
    FREE_STEP(walk(a->disabled_lists, "_F_Application",
                   [](Dat_hdl l) { return jux_free_(l) ? Walk::Next : Walk::Fail; }));
    if (a->disabled_lists) FREE_STEP(obj_objsfree_(a->disabled_lists));
    // Only the list goes here; the group made by the constructor is freed through its own handle
    // below.
    if (a->window_groups) FREE_STEP(obj_objsfree_(a->window_groups));
    FREE_STEP(free_each(a->menu_bars));
    // Freed before the file spec and the document, whose handles it was given.
    FREE_STEP(jux_free_(a->window_group));
    FREE_STEP(jux_free_(a->file_spec));
    // The Document and the two strings are the constructor's too.
    FREE_STEP(jux_free_(a->document));
    FREE_STEP(jux_free_(a->name));
    FREE_STEP(jux_free_(a->version));
    if (a->drag_list) FREE_STEP(obj_objsfree_(a->drag_list));
    // Covers text_colour and selected_text_colour as the constructor set them.
    for (int i = 0; i < 6; ++i) FREE_STEP(jux_free_(a->preset[i]));
    FREE_STEP(jux_free_(a->highlight));
    FREE_STEP(jux_free_(a->red));
    FREE_STEP(jux_free_(a->green));
    FREE_STEP(jux_free_(a->blue));
    FREE_STEP(jux_free_(a->light_yellow));
    a->window = 0;
    a->current_window = 0;
    // After the other parts, so that jux_system stays valid while they are freed.
    FREE_STEP(jux_free_(a->system));
    a->system = 0;
    // Cleared last, since the frees above may still look up the Application.
    jux_application = {0, nullptr};
    return 1;
}

// Always fails after its report, whatever the source.
extern "C" int16_t _C_Application(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_Application", "You can not clone applications!");
    return 0;
}
