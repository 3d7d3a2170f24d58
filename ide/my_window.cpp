// The IDE's main window "ID-MainWindow": the class MyMainWindow with its
// controls, the window hook that opens a window group's windows, the
// layout at every resize, the tool bar's content, and the drawing of the
// Show/Hide switch.
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "kalm.h"

#include "win/windows.h"

using namespace jux;
using my::app;

// Builds the IDE's main window and keeps its controls in step with its size. JuxOpenWindows_ picks
// the work by the class of the document's owner: the main document gets the main window, a project
// document gets the construction window or a refreshed main window. The constructor makes the
// controls and stores their handles in the record that app() gives; the resize, tool bar and
// opening code work from these handles, and the destructor clears those that mark the window as
// present. Pointers to records are fetched again after calls that may change things, while handles
// are kept across them. The compact flag, set at a resize, chooses between two sets of pictures
// and two placements of the status texts.
JUX_CLASS(My_MainWindow, MY_TV_MAINWINDOW, "MyMainWindow");

namespace {

// The parent classes, ended by JUX_NOCLASS. The constructor fills one slot for each of the two.
const Obj_typeval kWinParents[] = {JUX_TV_WINDOW, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

const ClassDef &mainwindow_def() {
    // Built at the first call and shared by the later ones.
    static const ClassDef d = class_def<My_MainWindow>(_F_MyMainWindow, _C_MyMainWindow, kWinParents);
    return d;
}

// The tool bar's buttons: picture name, bitmap, info text.
struct ToolButton {
    const char *name;
    uint16_t id;
    const char *info;
};
// The index into this table is shared: kSmall, tb_big, tb_small and the menu items in
// JuxSetupToolBar_ use the same order. A button that moves here must move there too.
const ToolButton kTools[4] = {{"Tbb1027", 1027, "Create Project or Module..."},
                              {"Tbb1097", 1097, "Open Project (.KMP)..."},
                              {"Tbb1057", 1057, "Settings..."},
                              {"Tbb1091", 1091, "Make"}};
// The small pictures of the compact layout: normal, dimmed, pressed.
const uint16_t kSmall[4][3] = {{138, 139, 140}, {132, 133, 134}, {135, 136, 137}, {141, 142, 143}};

Dat_hdl picture(const char *symbol, Dat_hdl container, uint16_t id, Jux_bounds b, int16_t as_control,
                int16_t visible) {
    return make(jux_class_size_(JUX_TV_PICTURE),
                [&](Dat_hdl h) { return _N_Picture(h, symbol, container, 0, id, 0, as_control, 0, b, visible); });
}

Dat_hdl rect(Dat_hdl container, Jux_bounds b, uint8_t style, int16_t filled, Dat_hdl colour, int16_t visible) {
    return make(jux_class_size_(JUX_TV_RECT),
                [&](Dat_hdl h) { return _N_Rect(h, "", container, 0, b, style, filled, 1, colour, visible); });
}

// Jux_bounds holds left, right, top, bottom in this order, so {0, 340, 48, 86} is 340 wide and 38
// high.
Dat_hdl group(Dat_hdl window, Jux_bounds b) {
    return make(jux_class_size_(JUX_TV_CTRLGROUP), [&](Dat_hdl h) {
        return _N_CtrlGroup(h, "", 0, 1, window, 0, b.left, b.right, b.top, b.bottom, 1);
    });
}

}  // namespace

// ---------------------------------------------------------------------
// MyMainWindow.

extern "C" Dat_hdl _N_MyMainWindow(Dat_hdl hdl, Dat_hdl owner, Dat_hdl wgroup, const char *ident, const char *title,
                                   int16_t offscreen, int16_t modal, uint8_t kind, uint8_t look, int16_t sysmenu,
                                   Dat_hdl background, Jux_bounds b, Dat_hdl *window_out) {
    JUX_NAMED("_N_MyMainWindow");
    // Cleared first, so the caller never sees an old handle when the construction stops early.
    if (window_out) *window_out = 0;
    auto *m = construct<My_MainWindow>(mainwindow_def(), hdl);
    if (!m) return 0;
    // The window gets this object as its owner. JuxMsgDraw_ relies on that to get from the window
    // back to the state pictures.
    Dat_hdl window = make(sizeof(Jux_Window), [&](Dat_hdl h) {
        return _N_Window(h, hdl, wgroup, ident, 1, title, offscreen, modal, 1, kind, look, sysmenu, background, 0,
                         b.left, b.right, b.top, b.bottom);
    });
    // The pointer from before make is not used again; the record is looked up anew from its handle
    // before a slot is written.
    m = static_cast<My_MainWindow *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    *obj__parslot(m, JUX_TV_WINDOW) = window;
    if (window_out) *window_out = window;
    if (window) JUX_TRY(JuxSetFree(window, 1));
    Dat_hdl own = make(jux_class_size_(JUX_TV_OWNER), [&](Dat_hdl h) { return _N_Owner(h, owner); });
    JUX_TRY(own);
    m = static_cast<My_MainWindow *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    *obj__parslot(m, JUX_TV_OWNER) = own;
    My_Application *a = app();
    if (a) a->main_window = window;
    // Without a window or an application there is nothing to furnish, and the bare object is
    // returned as a success.
    if (!window || !a) return hdl;

    int16_t min_w = 0, min_h = 0;
    my_min_window_size_(&min_w, &min_h);
    JUX_TRY(JuxSetMinSize(window, min_w, min_h));
    int16_t W0 = (int16_t)(b.right - b.left), H0 = (int16_t)(b.bottom - b.top);
    Jux_bounds frame{};
    // open_main_window passes bounds of exactly the minimum size, so the frame measured here is
    // the smallest one. It is stored with left and top 0, which lets later code use right and
    // bottom as width and height.
    JUX_TRY(JuxGetBoundsFrame(window, &frame));
    a = app();
    a->min_frame = Jux_bounds{0, (int16_t)(frame.right - frame.left), 0, (int16_t)(frame.bottom - frame.top)};
    uint16_t hwnd = 0;
    JUX_TRY(JuxGetHwnd(window, &hwnd));
    // Windows draws nothing in this window until LockWindowUpdate(0) near the end, so the
    // half-made controls do not appear one by one.
    win::LockWindowUpdate(hwnd);

    Jux_Application *ja = jux_application.data;
    Dat_hdl bg = a->bg_color;
    Dat_hdl win_rect = rect(window, Jux_bounds{0, W0, 0, H0}, 0, 1, bg, 1);
    JUX_TRY(win_rect);
    Jux_bounds mb{0, W0, 35, (int16_t)(H0 - 35)};
    Dat_hdl msg_group = group(window, mb);
    JUX_TRY(msg_group);
    JUX_TRY(JuxSetClipping(msg_group, 1));
    // The update area is 10 pixels wider than the group and reaches 10 pixels above and below it.
    // JuxMsgResize_ keeps these margins.
    JUX_TRY(JuxSetBoundsUpdate(msg_group, Jux_bounds{0, (int16_t)(W0 + 10), 25, (int16_t)(H0 - 25)}));
    auto *wr = my::live<Jux_Window>(window);
    if (!wr) return callerr(), 0;
    Dat_hdl trash = wr->trash;
    Dat_hdl font = make(jux_class_size_(JUX_TV_FONT), [&](Dat_hdl h) { return _N_Font(h, trash, 3, 1, 9, 0, nullptr); });
    JUX_TRY(font);
    // The message list: one wide column, at most 100 lines (the oldest
    // dropped), hidden until the Show/Hide switch opens it.
    Dat_hdl yellow = jux_application.data->light_yellow;
    Dat_hdl list = make(jux_class_size_(JUX_TV_LISTBOX), [&](Dat_hdl h) {
        return _N_ListBox(h, "ID-LBoxMsg", "compiler messages (errors & warnings)", msg_group, 0, yellow, 0, 0, mb.left,
                          mb.right, mb.top, mb.bottom, 16, 2, 1, 1, 0, 0, 0, 0);
    });
    JUX_TRY(list);
    Dat_hdl column = make(jux_class_size_(JUX_TV_LBOXCOL),
                          [&](Dat_hdl h) { return _N_LBoxCol(h, list, "Messages", 2000, 0, 0, 0, 0); });
    JUX_TRY(column);
    Dat_hdl win_font = 0;
    JUX_TRY(JuxGetFont(window, &win_font));
    JUX_TRY(JuxSetFont(list, win_font));
    JUX_TRY(JuxSetMaxSize(list, 0, 100));
    JUX_TRY(JuxSetLongSel(list, 1));
    JUX_TRY(JuxSetAutoDeselLBox(list, 1));
    Jux_bounds lb{0, W0, 27, (int16_t)(H0 - 19)};
    Dat_hdl lower = group(window, lb);
    JUX_TRY(lower);
    JUX_TRY(JuxSetClipping(lower, 1));
    Dat_hdl bg_picture = picture("", lower, 5003, Jux_bounds{0, 340, 0, 90}, 1, 1);
    JUX_TRY(bg_picture);
    // Made hidden; JuxMsgResize_ shows it once it has its place.
    Dat_hdl info_rect = rect(lower, Jux_bounds{0, 340, 48, 86}, 0, 1, bg, 0);
    JUX_TRY(info_rect);
    ja = jux_application.data;
    Dat_hdl dark = ja->preset[5], white = ja->preset[1], green = ja->green;
    // Makes one status field with its font and colour. A failure in any of the three steps gives
    // 0, which the test after the four calls turns into a failure of the constructor.
    auto status = [&](int16_t x, int16_t y, Dat_hdl colour) -> Dat_hdl {
        Dat_hdl f = make(jux_class_size_(JUX_TV_TEXTFIELD), [&](Dat_hdl h) {
            return _N_TextField(h, "", "", lower, 0, 0, "", x, y, 0, 0, 1, 0, 0, 340, 48, 86, 1);
        });
        if (!f || !JuxSetFont(f, font) || !JuxSetColor(f, colour)) return callerr(), 0;
        return f;
    };
    // Each text is a pair of fields: a dark one at (25, 48) and a coloured one at (26, 47), one
    // pixel to the right and up, which gives a shadow. The result pair lies 16 pixels lower.
    // Whoever sets a text must set both fields of its pair.
    Dat_hdl status_shadow = status(25, 48, dark), status_text = status(26, 47, white);
    Dat_hdl result_shadow = status(25, 64, dark), result_text = status(26, 63, green);
    JUX_TRY(status_shadow && status_text && result_shadow && result_text);
    Dat_hdl states[8] = {};
    for (int i = 0; i < 8; ++i) {
        // Index 0 to 3 gives 530 to 533 and index 4 to 7 gives 540 to 543, so index 6 is picture
        // 542. They are made hidden; JuxMsgDraw_ shows the one that is needed.
        states[i] = picture("", window, (uint16_t)(i < 4 ? 530 + i : 540 + i - 4), Jux_bounds{0, 16, 0, 16}, 1, 0);
        JUX_TRY(states[i]);
    }
    Dat_hdl sw = make(jux_class_size_(JUX_TV_USERCTRL), [&](Dat_hdl h) {
        return _N_UserCtrl(h, "ID-UctlPull", "Show/Hide Messages", window, 0, 4, 1, 0, 0, 0, Jux_bounds{5, 21, 34, 50},
                           1);
    });
    JUX_TRY(sw);
    JUX_TRY(JuxApp(lower, sw));
    JUX_TRY(JuxApp(msg_group, sw));
    // The translator starts here; what it prints at its start goes, so
    // the list and its stream of lines start empty.
    a = app();
    // Stored ahead of the other handles because softmain_ runs next, and what it prints is cleared
    // from this list afterwards.
    a->msg_list = list;
    softmain_(0, nullptr);
    JUX_TRY(JuxClear(list));
    my_print_reset_();
    a = app();
    a->error_count = 0;
    a->error_text[0] = 0;
    // A marker whose handle no longer leads to an object is dropped, so later code does not use a
    // dead handle.
    if (a->marker && !dat__peek(a->marker)) a->marker = 0;
    // The list shows exactly when the switch is open (state 2).
    int16_t sw_state = 0, sw_prev = 0;
    JUX_TRY(JuxGetUState(sw, &sw_state, &sw_prev));
    JUX_TRY(JuxSetVisible(list, sw_state == 2));
    m = static_cast<My_MainWindow *>(dat__tmp(hdl));
    if (!m) return callerr(), 0;
    // Splits the eight pictures by layout: for state 2 the normal one is states[2], picture 532,
    // and the compact one is states[6], picture 542.
    for (int i = 0; i < 4; ++i) m->states[i] = states[i], m->small_states[i] = states[4 + i];
    a = app();
    a->win_rect = win_rect;
    a->msg_group = msg_group;
    a->msg_list = list;
    a->status_font = font;
    a->lower_group = lower;
    // While this field is 0, JuxMsgResize_ returns at once. It is set only now, when the controls
    // that the layout moves exist.
    a->bg_picture = bg_picture;
    a->info_rect = info_rect;
    a->status_shadow = status_shadow;
    a->status_text = status_text;
    a->result_shadow = result_shadow;
    a->result_text = result_text;
    a->msg_switch = sw;

    Dat_hdl panel = make(jux_class_size_(JUX_TV_INFOPANEL), [&](Dat_hdl h) { return _N_InfoPanel(h, window); });
    JUX_TRY(panel);
    wr = my::live<Jux_Window>(window);
    if (!wr) return callerr(), 0;
    Dat_hdl tb_list = wr->toolbar_list, tb_group = 0;
    Dat_hdl bar = make(jux_class_size_(JUX_TV_TOOLBAR),
                       [&](Dat_hdl h) { return _N_ToolBar(h, tb_list, "my_tb1", nullptr, &tb_group); });
    JUX_TRY(bar);
    // The application keeps the bar's control group, not the bar itself.
    app()->toolbar = tb_group;
    JUX_TRY(MyMainDocEnable_(window, 0));
    // The lock ends before the window is shown, or its first drawing would be held back.
    win::LockWindowUpdate(0);
    JUX_TRY(JuxSetVisible(window, 1));
    return hdl;
}

extern "C" int16_t _F_MyMainWindow(void *data) {
    JUX_NAMED("_F_MyMainWindow");
    // A repeated call for the same object ends here as a success and frees nothing twice.
    if (!free_once(data)) return 1;
    // The project remembers the entry and the window's place.
    int16_t saved = MySaveProject_();
    if (!saved) callerr();
    My_Application *a = app();
    auto *m = static_cast<My_MainWindow *>(data);
    // The handles are cleared only when they belong to this window, so freeing another object
    // leaves the current main window working. The zero in bg_picture also stops further layout
    // work.
    if (a && a->main_window == *obj__parslot(m, JUX_TV_WINDOW)) {
        a->main_window = 0;
        a->bg_picture = 0;
        a->msg_switch = 0;
        a->msg_list = 0;
        a->marker = 0;
        a->toolbar = 0;
        a->tb_picture = a->tb_rect = 0;
    }
    // The slot is emptied before the object in it is freed, so no path can find the handle there
    // and free it again.
    Dat_hdl own = *obj__parslot(m, JUX_TV_OWNER);
    *obj__parslot(m, JUX_TV_OWNER) = 0;
    if (!jux_free_(own)) return callerr(), 0;
    return saved;
}

// A main window cannot be copied: the call reports this and fails.
extern "C" int16_t _C_MyMainWindow(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_MyMainWindow", "not implemented!");
    return 0;
}

// ---------------------------------------------------------------------
// The window hook.

static int16_t open_main_window(Dat_hdl owner, Dat_hdl wgroup) {
    My_Application *a = app();
    a->main_doc = owner;
    int16_t w = 0, h = 0;
    my_min_window_size_(&w, &h);
    Dat_hdl bg = a->bg_color, window = 0;
    // The window opens at (30, 50) with the minimum size: a minimum of 400 by 200 would give left
    // 30, right 430, top 50, bottom 250. The constructor takes its smallest frame from this size.
    Dat_hdl mw = make(sizeof(My_MainWindow), [&](Dat_hdl hh) {
        return _N_MyMainWindow(hh, 0, wgroup, "ID-MainWindow", "Kalmic Compiler", 280, 0, 8, 0, 1, bg,
                               Jux_bounds{30, (int16_t)(30 + w), 50, (int16_t)(50 + h)}, &window);
    });
    JUX_TRY(mw);
    return 1;
}

// Opens the construction window when app_words[1] asks for it. After that, if an entry is set, it
// clears the old status texts and brings the main window up to date.
static int16_t open_project_windows(Dat_hdl owner, Dat_hdl document, Dat_hdl wgroup) {
    My_Application *a = app();
    auto *d = my::live<Jux_Document>(document);
    // The untitled document of File New works on the open project.
    if (d && d->app_words[0] == MY_DOC_UNTITLED && a->project) owner = a->project;
    a->project = owner;
    Jux_Application *ja = jux_application.data;
    if (ja->app_words[1]) {
        Dat_hdl light = ja->preset[3];
        Dat_hdl w = make(sizeof(Jux_Window), [&](Dat_hdl h) {
            return _N_Window(h, 0, wgroup, "ID-WinNewProj", 1,
                             "Project/Module - Construction", 0, 1, 0, 5, 0, 0, light, 0, 100, 470, 100, 520);
        });
        JUX_TRY(w);
        // A project is open when the window works on a project file's
        // MyDoc, not on its own untitled one.
        auto *m = my::live<My_Doc>(owner);
        auto *pd = m ? my::live<Jux_Document>(m->document) : nullptr;
        // Stays 0 when the owner has no live document as well as when the document is untitled.
        int16_t open = pd && pd->app_words[0] != MY_DOC_UNTITLED;
        JUX_TRY(my_fill_construction_window_(w, owner, open));
    }
    a = app();
    if (!a->entry[0]) return 1;
    // Both fields of a pair are emptied, as a shadow would otherwise stay behind without its text.
    for (Dat_hdl f : {a->status_shadow, a->status_text, a->result_shadow, a->result_text})
        if (f) JUX_TRY(JuxSetStr(f, ""));
    if (a->lower_group) JUX_TRY(JuxUpdate(a->lower_group));
    // The saved place is used only when no construction window was asked for and a main window
    // exists.
    if (!jux_application.data->app_words[1] && a->bounds_valid && a->main_window) {
        if (a->msgs_open && a->msg_list) {
            // The message list is closed before the saved size is set. The minimum goes back to
            // the smallest frame first, so it cannot keep the window larger than the saved bounds.
            JUX_TRY(JuxSetMinSize(a->main_window, a->min_frame.right, a->min_frame.bottom));
            a->msgs_open = 0;
            JUX_TRY(JuxSetVisible(a->msg_list, 0));
            JUX_TRY(JuxSetUState(a->msg_switch, 0));
        }
        a = app();
        // Cleared before the resize, so the saved bounds are applied once and later project
        // openings leave the window where the user put it.
        a->bounds_valid = 0;
        JUX_TRY(JuxSetSizeRect(a->main_window, a->saved_bounds));
        return 1;
    }
    a = app();
    if (!a->main_window) return 1;
    Dat_hdl tb = 0, tbg = 0;
    JUX_TRY(JuxGetToolBar(a->main_window, &tb, &tbg));
    JUX_TRY(my_rebuild_pullexec_(app()->main_window, tbg));
    if (tbg) JUX_TRY(JuxSetVisible(tbg, 1));
    return 1;
}

// Returns 1 without opening anything when there is no application or the document has no owner. An
// owner of a class other than the two known ones is reported as a failure.
extern "C" int16_t JuxOpenWindows_(Dat_hdl wgroup) {
    JUX_NAMED("JuxOpenWindows_");
    if (!app()) return 1;
    auto *g = JUX_PTR_OF(Jux_WindowGroup, wgroup);
    if (!g) return callerr(), 0;
    Dat_hdl document = g->document, owner = 0;
    JUX_TRY(JuxGetOwner(document, &owner));
    if (!owner) return 1;
    if (my::live<My_MainDoc>(owner)) return open_main_window(owner, wgroup);
    if (my::live<My_Doc>(owner)) return open_project_windows(owner, document, wgroup);
    DBG_SETERR("JuxOpenWindows_", "$class missed!");
    return 0;
}

// ---------------------------------------------------------------------
// The tool bar.

extern "C" int16_t JuxSetupToolBar_(Dat_hdl toolbar) {
    JUX_NAMED("JuxSetupToolBar_");
    auto *t = JUX_PTR_OF(Jux_ToolBar, toolbar);
    if (!t) return callerr(), 0;
    Dat_hdl g = t->ctrl_group, window = 0;
    JUX_TRY(JuxSetClipping(g, 1));
    JUX_TRY(JuxGetWindow(g, &window));
    Jux_bounds s{};
    JUX_TRY(JuxGetSizeEff(window, &s));
    // The width comes from the window, while the height is always 26 pixels. JuxMsgResize_ uses
    // the same height.
    s.bottom = 26;
    Dat_hdl light = jux_application.data->preset[3];
    // This rectangle must be the first element made in the group: JuxMsgResize_ fetches element 0
    // and stretches it to the new width.
    JUX_TRY(rect(g, s, 10, 0, light, 0));
    JUX_TRY(JuxSetBounds(g, s));
    JUX_TRY(JuxSetBoundsUpdate(g, s));
    // The same picture and size as bg_picture in the lower group. JuxMsgResize_ hides both outside
    // the compact layout.
    Dat_hdl tb_picture = picture("", g, 5003, Jux_bounds{0, 340, 0, 90}, 1, 1);
    JUX_TRY(tb_picture);
    Dat_hdl tb_rect = rect(g, s, 10, 0, light, 0);
    JUX_TRY(tb_rect);
    My_Application *a = app();
    if (!a) return 1;
    a->tb_picture = tb_picture;
    a->tb_rect = tb_rect;
    // The four picture buttons in a row 23 pixels a step, a gap of 5
    // before the first and between the first three; each with its
    // pictures normal id, pressed id + 2, dimmed id + 1.
    static const char *const names[] = {"5", kTools[0].name, kTools[1].name, "5", kTools[2].name,
                                        "5", kTools[3].name, nullptr};
    // One text for each button, not for each entry of names: the gaps have none.
    static const char *const infos[] = {kTools[0].info, kTools[1].info, kTools[2].info, kTools[3].info, nullptr};
    const uint32_t ids[4] = {kTools[0].id, kTools[1].id, kTools[2].id, kTools[3].id};
    Dat_hdl made[4] = {0, 0, 0, 0};
    // With the offsets 2 and 1, button 1027 takes picture 1029 when pressed and 1028 when dimmed.
    JUX_TRY(JuxCreatePictureButtons(g, names, infos, 0, ids, ids, 2, 1, 23, 0, (int16_t)(s.left + 3),
                                    (int16_t)(s.left + 24), (int16_t)(s.top + 3), (int16_t)(s.top + 23), made));
    a = app();
    for (int k = 0; k < 4; ++k) {
        auto *b = my::live<Jux_PictureButton>(made[k]);
        if (!b) continue;
        // The pictures the button was made with are kept here, because my_set_tool_pictures_
        // overwrites them in the button. Without this copy there would be no way back from the
        // compact layout.
        a->tb_big[k] = My_tbrec{made[k], b->normal, b->dimmed, b->pressed};
        a->tb_small[k].button = made[k];
    }
    // The small pictures are made only once; a later setup finds the first handle set and keeps
    // them. They belong to the window and not to the bar's group.
    if (!a->tb_small[0].normal) {
        for (int k = 0; k < 4; ++k) {
            Dat_hdl p[3] = {};
            for (int i = 0; i < 3; ++i) {
                p[i] = picture("", window, kSmall[k][i], Jux_bounds{0, 21, 0, 20}, 0, 0);
                JUX_TRY(p[i]);
            }
            a = app();
            a->tb_small[k].normal = p[0];
            a->tb_small[k].dimmed = p[1];
            a->tb_small[k].pressed = p[2];
        }
    }
    // Each button is its menu item's partner: a click is the item's
    // command, and the item's dimming governs the button.
    a = app();
    if (auto *mb = my::live<My_MenuBar>(a->menubar)) {
        auto *f = my::live<My_MenuFile>(mb->file_menu);
        auto *p = my::live<My_MenuProject>(mb->project_menu);
        if (f && p) {
            // In the order of kTools, so index 3 joins the Make item to the Make button. Without a
            // live menu bar and both menus, the buttons stay unconnected.
            Dat_hdl items[4] = {f->new_item, f->open_item, p->settings_item, p->make_item};
            for (int k = 0; k < 4; ++k) JUX_TRY(JuxConnect(items[k], app()->tb_big[k].button));
        }
    }
    a = app();
    // New buttons carry their normal pictures, so a bar made in the compact layout has to be
    // switched before it is shown.
    if (a->compact) JUX_TRY(my_set_tool_pictures_(1));
    JUX_TRY(jux_setup_pullexec_(g));
    a = app();
    if (a->compact) {
        JUX_TRY(JuxSetVisible(toolbar, 1));
    } else {
        JUX_TRY(JuxSetVisibleExcept(toolbar, a->tb_picture, 1));
    }
    return 1;
}

// Gives the four buttons their small (compact layout) or normal pictures.
extern "C" int16_t my_set_tool_pictures_(int16_t small) {
    JUX_NAMED("my_set_tool_pictures_");
    My_Application *a = app();
    if (!a) return 1;
    for (int k = 0; k < 4; ++k) {
        const My_tbrec &r = small ? a->tb_small[k] : a->tb_big[k];
        // The button's handle comes from tb_big for both sizes; small only selects the pictures.
        // An entry without pictures is skipped, so its button keeps those it has. Only the records
        // change here, and nothing is drawn: the callers show the bar afterwards.
        auto *b = my::live<Jux_PictureButton>(a->tb_big[k].button);
        if (!b || !r.normal) continue;
        b->normal = r.normal;
        b->dimmed = r.dimmed;
        b->pressed = r.pressed;
    }
    return 1;
}

// ---------------------------------------------------------------------
// The layout.

extern "C" int16_t JuxMsgResize_(Dat_hdl window, int16_t phase) {
    JUX_NAMED("JuxMsgResize_");
    My_Application *a = app();
    // Nothing is laid out in phase 0, nor before the constructor has stored its controls or after
    // the destructor has cleared them.
    if (!a || !a->bg_picture || !phase) return 1;
    Jux_bounds wb{};
    JUX_TRY(JuxGetBounds(window, &wb));
    int16_t W = (int16_t)(wb.right - wb.left), H = (int16_t)(wb.bottom - wb.top);
    auto *w = my::live<Jux_Window>(window);
    if (!w) JUX_FAIL("no window");
    // Only the main window has the message list and the status texts. Other windows get just their
    // info panel and tool bar adjusted.
    bool main_window = std::strcmp(w->ident, "ID-MainWindow") == 0;
    if (main_window) {
        int16_t visible = 0;
        if (a->msg_list) JUX_TRY(JuxGetVisible(a->msg_list, &visible));
        Jux_bounds f{};
        JUX_TRY(JuxGetBoundsFrame(window, &f));
        a = app();
        int16_t fw = (int16_t)(f.right - f.left), fh = (int16_t)(f.bottom - f.top);
        // Both sides must be at the minimum. With a smallest frame of 350 by 200, a frame of 350
        // by 200 is compact, but 351 by 200 is not.
        a->compact = fw <= a->min_frame.right && fh <= a->min_frame.bottom;
        // Too low for the message list though not compact: with a smallest height of 200, heights
        // up to 265 count as near and 266 does not.
        bool near = !a->compact && fh < a->min_frame.bottom + 66;
        // An open list has no room in such a window and is closed. The minimum size, the switch,
        // the list and msgs_open change together, since the layout below reads msgs_open and the
        // switch must show the same state.
        if (visible && (a->compact || near)) {
            JUX_TRY(JuxSetMinSize(window, a->min_frame.right, a->min_frame.bottom));
            JUX_TRY(JuxSetUState(app()->msg_switch, 0));
            JUX_TRY(JuxSetVisible(app()->msg_list, 0));
            app()->msgs_open = 0;
        }
    }
    Dat_hdl panel = 0, field = 0;
    JUX_TRY(JuxGetInfoPanel(window, &panel, &field));
    JUX_TRY(JuxSetupInfoPanel_(panel));
    Dat_hdl tb = 0, tbg = 0;
    JUX_TRY(JuxGetToolBar(window, &tb, &tbg));
    a = app();
    if (tb) {
        Jux_bounds s{0, W, 0, 26};
        JUX_TRY(JuxSetBounds(tbg, s));
        JUX_TRY(JuxSetBoundsUpdate(tbg, s));
        Dat_hdl first = 0;
        // Element 0 is the frame rectangle that JuxSetupToolBar_ made first.
        JUX_TRY(JuxElem(tbg, 0, &first));
        if (first) JUX_TRY(JuxSetBounds(first, s));
        if (app()->tb_rect) JUX_TRY(JuxSetBounds(app()->tb_rect, s));
        a = app();
        // An open message list keeps the normal button pictures even when the frame is compact.
        JUX_TRY(my_set_tool_pictures_(a->compact && !a->msgs_open));
        JUX_TRY(my_rebuild_pullexec_(window, tbg));
        a = app();
        if (a->compact) {
            JUX_TRY(JuxSetVisible(tb, 1));
        } else {
            // the picture behind the compact tool bar goes; the rest shows
            JUX_TRY(JuxSetVisibleExcept(tb, a->tb_picture, 1));
            JUX_TRY(JuxSetVisible(app()->tb_picture, 0));
        }
        a = app();
        JUX_TRY(JuxSetVisible(a->bg_picture, a->compact));
    }
    if (!main_window) return 1;
    a = app();
    // For a height of 300 the group runs from 35 to 260, and the list inside it from 40 to 233.
    Jux_bounds mg{0, W, 35, (int16_t)(H - 40)};
    JUX_TRY(JuxSetBounds(a->msg_group, mg));
    JUX_TRY(JuxSetBoundsUpdate(app()->msg_group, Jux_bounds{0, (int16_t)(W + 10), 25, (int16_t)(H - 30)}));
    a = app();
    if (a->msg_list) JUX_TRY(JuxSetBounds(a->msg_list, Jux_bounds{30, (int16_t)(W - 10), 40, (int16_t)(H - 67)}));
    a = app();
    // The values for the compact layout with the messages closed: the status area lies directly
    // under the tool bar, and its text starts at 48.
    Jux_bounds s{0, W, 26, 135};
    int16_t y = 48;
    if (a->msgs_open || !a->compact) {
        int16_t bottom = (int16_t)(H - 67);
        if (a->msg_list) {
            Dat_hdl hbar = 0, vbar = 0;
            JUX_TRY(JuxGetSBars(a->msg_list, &hbar, &vbar));
            if (hbar) {
                Jux_bounds hb{};
                JUX_TRY(JuxGetBounds(hbar, &hb));
                // The status area starts below the horizontal scroll bar when there is one, or it
                // would cover the bar. Without one it starts below the list.
                bottom = hb.bottom;
            }
        }
        // For a height of 300 and no scroll bar, bottom is 233: the area runs from 235 to 277 and
        // y is 258.
        s = Jux_bounds{0, W, (int16_t)(bottom + 2), (int16_t)(H - 23)};
        y = (int16_t)(H - 42);
    }
    a = app();
    // Both handles are copied into the loop's list before the first call, so nothing is read
    // through a in between. The group and its background rectangle always get the same bounds.
    for (Dat_hdl o : {a->lower_group, a->info_rect}) {
        JUX_TRY(JuxSetBounds(o, s));
        JUX_TRY(JuxSetBoundsUpdate(o, s));
    }
    a = app();
    struct Move {
        Dat_hdl f;
        int16_t x, y;
    };
    // Keeps the offsets the fields were made with. With y at 258, the status pair goes to 258 and
    // 257 and the result pair to 274 and 273, each shadow one pixel left of and below its text.
    for (const Move &mv : {Move{a->status_shadow, 25, y}, Move{a->status_text, 26, (int16_t)(y - 1)},
                           Move{a->result_shadow, 25, (int16_t)(y + 16)}, Move{a->result_text, 26, (int16_t)(y + 15)}}) {
        Jux_bounds fb{};
        JUX_TRY(JuxGetBounds(mv.f, &fb));
        JUX_TRY(JuxSetBoundsXYNoUpd(mv.f, fb, mv.x, mv.y));
    }
    JUX_TRY(JuxSetVisible(app()->info_rect, 1));
    return 1;
}

// The Show/Hide switch shows one of its eight pictures: 530 + state in the
// normal layout, 540 + state in the compact one.
extern "C" int16_t JuxMsgDraw_(Dat_hdl obj, Dat_hdl, Jux_bounds bounds, int16_t state) {
    JUX_NAMED("JuxMsgDraw_");
    My_Application *a = app();
    if (!obj || !a || !a->main_window) return 1;
    Dat_hdl owner = 0;
    JUX_TRY(JuxGetOwner(a->main_window, &owner));
    // The Window's owner is its MyMainWindow.
    auto *m = my::live<My_MainWindow>(owner);
    if (!m) return 1;
    // A copy of the record, so the pointer is not needed across the calls below.
    My_MainWindow rec = *m;
    // The pictures of both layouts are hidden first, because a change of layout may have left one
    // of the other set showing. At most one is visible afterwards.
    for (int i = 0; i < 4; ++i) {
        JUX_TRY(JuxSetVisible(rec.states[i], 0));
        JUX_TRY(JuxSetVisible(rec.small_states[i], 0));
    }
    // A state outside 0 to 3 has no picture and leaves the switch empty; it would also index past
    // the arrays.
    if (state < 0 || state > 3) return 1;
    Dat_hdl p = app()->compact ? rec.small_states[state] : rec.states[state];
    // The picture is moved onto the switch while still hidden, so it does not show at its old
    // place.
    JUX_TRY(JuxSetBoundsNoUpd(p, bounds));
    JUX_TRY(JuxSetVisible(p, 1));
    return 1;
}
