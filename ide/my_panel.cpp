// The IDE's info panel (a text field for the controls' info texts and the
// translation's progress bar), the tool-bar hover, the About window, the
// lookup of an entry in the open project, the Project menu's dimming, the
// closing of a window group's windows and the drag steps of the IDE's user
// controls.
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"

#include "win/windows.h"

using namespace jux;
using my::app;

// ---------------------------------------------------------------------
// The info panel.

extern "C" int16_t JuxSetupInfoPanel_(Dat_hdl panel) {
    JUX_NAMED("JuxSetupInfoPanel_");
    if (!panel) return 1;
    auto *p = JUX_PTR_OF(Jux_InfoPanel, panel);
    if (!p) return callerr(), 0;
    Dat_hdl group = p->ctrl_group, window = 0;
    JUX_TRY(JuxGetWindow(group, &window));
    auto *w = my::live<Jux_Window>(window);
    if (!w) JUX_FAIL("the info panel has no window");
    JUX_TRY(JuxFreeGlobal(w->globals, "InfoPanel [ProgressBar]"));
    JUX_TRY(JuxFreeLstObjs(group));
    Jux_bounds area{};
    JUX_TRY(JuxGetSizeEff(window, &area));
    int16_t R = area.right, B = area.bottom;
    JUX_TRY(JuxSetBoundsUpdate(group, Jux_bounds{0, R, (int16_t)(B - 19), B}));
    Jux_Application *a = jux_application.data;
    Dat_hdl black = a->preset[0], white = a->preset[1], light = a->preset[3], blue = a->blue;
    auto line = [&](int16_t y, Dat_hdl colour) {
        return make(jux_class_size_(JUX_TV_CLINE), [&](Dat_hdl h) {
            return _N_CLine(h, "", group, Jux_bounds{0, R, y, y}, colour, 1);
        });
    };
    auto rect = [&](Jux_bounds b) {
        Dat_hdl r = make(jux_class_size_(JUX_TV_RECT),
                         [&](Dat_hdl h) { return _N_Rect(h, "", group, 0, b, 0, 1, 1, light, 1); });
        return r && JuxSetBoundsUpdate(r, b) ? r : 0;
    };
    JUX_TRY(line((int16_t)(B - 19), black));
    JUX_TRY(line((int16_t)(B - 18), white));
    JUX_TRY(rect(Jux_bounds{0, R, (int16_t)(B - 17), (int16_t)(B - 1)}));
    Dat_hdl under = rect(Jux_bounds{0, (int16_t)(R - 125), (int16_t)(B - 17), (int16_t)(B - 1)});
    JUX_TRY(under);
    Dat_hdl field = make(jux_class_size_(JUX_TV_TEXTFIELD), [&](Dat_hdl h) {
        return _N_TextField(h, "ID-InfoPanel", "", group, 0, under, "", 10, (int16_t)(B - 5), 0, 0, 1, 0, 0,
                            (int16_t)(R - 125), (int16_t)(B - 15), (int16_t)(B - 1), 1);
    });
    JUX_TRY(field);
    p = JUX_PTR_OF(Jux_InfoPanel, panel);
    if (!p) return callerr(), 0;
    p->text_field = field;
    Dat_hdl bar = make(jux_class_size_(JUX_TV_PROGRESSBAR), [&](Dat_hdl h) {
        return _N_ProgressBar(h, "ID-InfoPanelPB", "", group, 0, 1, 1, light, blue,
                              Jux_bounds{(int16_t)(R - 103), (int16_t)(R - 10), (int16_t)(B - 16), 0}, 1);
    });
    JUX_TRY(bar);
    w = my::live<Jux_Window>(window);
    if (!w) return callerr(), 0;
    JUX_TRY(JuxCreateGlobal(w->globals, "InfoPanel [ProgressBar]", bar));
    return 1;
}

// The mouse over a tool-bar control shows its info text in the panel, in
// black; off every control the panel's text is empty.
extern "C" int16_t JuxMsgToolBarHit_(Dat_hdl window, Dat_hdl control, int32_t, int32_t) {
    JUX_NAMED("JuxMsgToolBarHit_");
    Dat_hdl panel = 0, field = 0;
    JUX_TRY(JuxGetInfoPanel(window, &panel, &field));
    if (!field) return 1;
    char info[256] = {};
    if (control) {
        Dat_hdl symbol = 0;
        JUX_TRY(JuxGetSymbol(control, &symbol));
        if (symbol) JUX_TRY(JuxGetInfoText(symbol, info));
    }
    char shown[65] = {};
    int32_t needed = 0;
    JUX_TRY(JuxGetText(field, 64, shown, &needed));
    if (std::strcmp(shown, info) == 0) return 1;
    if (info[0]) JUX_TRY(JuxSetColor(field, jux_application.data->preset[0]));
    JUX_TRY(JuxSetText(field, info));
    return 1;
}

// ---------------------------------------------------------------------
// The About window: the picture 5002; a click into it closes it.

extern "C" int16_t JuxAboutDialog_(void) {
    JUX_NAMED("JuxAboutDialog_");
    Jux_Application *a = jux_application.data;
    if (!a) return 1;
    Dat_hdl group = a->window_group, white = a->preset[1];
    int16_t bottom = (int16_t)(431 + win::GetSystemMetrics(win::SM_CYCAPTION));
    Dat_hdl w = make(sizeof(Jux_Window), [&](Dat_hdl h) {
        return _N_Window(h, 0, group, "About", 1, "About", 0, 1, 0, 5, 0, 1, white, 0, 100, 606, 100, bottom);
    });
    JUX_TRY(w);
    Dat_hdl pict = make(jux_class_size_(JUX_TV_PICTURE), [&](Dat_hdl h) {
        return _N_Picture(h, "", w, 0, 5002, 0, 1, 0, Jux_bounds{0, 500, 0, 326}, 1);
    });
    JUX_TRY(pict);
    JUX_TRY(JuxSetVisible(w, 1));
    return 1;
}

// ---------------------------------------------------------------------
// The open project's entries.

// The fields of an entry text "a:b[:c]".
static void split3(const std::string &t, std::string *a, std::string *b, std::string *c) {
    size_t p1 = t.find(':');
    *a = t.substr(0, p1);
    if (p1 == std::string::npos) return;
    size_t p2 = t.find(':', p1 + 1);
    *b = t.substr(p1 + 1, p2 == std::string::npos ? std::string::npos : p2 - p1 - 1);
    if (p2 != std::string::npos) *c = t.substr(p2 + 1);
}

static std::string after_dot(const std::string &s) {
    size_t d = s.find('.');
    return d == std::string::npos ? std::string() : s.substr(d + 1);
}

extern "C" int16_t jux_is_module_exec_(const char *entry, char *shortcut, int16_t *module, char *suffix) {
    JUX_NAMED("jux_is_module_exec_");
    My_Application *a = app();
    if (!a || !a->entry[0]) return 1;
    if (module) *module = 0;
    if (suffix) suffix[0] = 0;
    auto *m = my::live<My_Doc>(a->project);
    if (!m || !entry) return 1;
    std::string e = entry;
    bool found = false;
    JUX_TRY(for_each(m->modules, [&](Dat_hdl s) {
        std::string name, file, sc;
        split3(my::str_text(s), &name, &file, &sc);
        if (name != e) return Walk::Next;
        if (module) *module = 1;
        if (suffix) my::copy(suffix, after_dot(file).c_str(), 3);
        if (shortcut) my::copy(shortcut, sc.c_str(), MY_SHORTCUT_MAX);
        found = true;
        return Walk::Stop;
    }));
    if (found) return 1;
    JUX_TRY(for_each(m->masters, [&](Dat_hdl s) {
        std::string name, file, rest;
        split3(my::str_text(s), &name, &file, &rest);
        if (name != e) return Walk::Next;
        if (suffix) my::copy(suffix, after_dot(file).c_str(), 3);
        return Walk::Stop;
    }));
    return 1;
}

// ---------------------------------------------------------------------
// Windows of a group, the Project menu, user controls.

extern "C" int16_t JuxCloseWindows_(Dat_hdl group) {
    JUX_NAMED("JuxCloseWindows_");
    // Every window but the first, then the first.
    for (;;) {
        uint32_t n = 0;
        Dat_hdl lst = 0;
        JUX_TRY(JuxGetList(group, &lst));
        JUX_TRY(obj_objs_num_(lst, &n));
        if (n == 0) return 1;
        Dat_hdl w = 0;
        JUX_TRY(JuxElem(group, n > 1 ? 1 : 0, &w));
        if (!w) return 1;
        JUX_TRY(my_free_window_(w));
    }
}

extern "C" int16_t MyMainDocEnable_(Dat_hdl, int16_t flag) {
    JUX_NAMED("MyMainDocEnable_");
    My_Application *a = app();
    auto *bar = a ? my::live<My_MenuBar>(a->menubar) : nullptr;
    auto *p = bar ? my::live<My_MenuProject>(bar->project_menu) : nullptr;
    if (!p) return 1;
    My_MenuProject items = *p;
    int16_t dimmed = flag ? 0 : 1;
    JUX_TRY(JuxSetDimmed(items.make_item, dimmed));
    JUX_TRY(JuxSetDimmed(items.make_clean_item, dimmed));
    JUX_TRY(JuxSetDimmed(items.settings_item, dimmed));
    return 1;
}

// The Project menu's commands come with the project part of the IDE.
extern "C" int16_t MyMenuHandlerProject_(Dat_hdl, Dat_hdl, Dat_hdl, Dat_hdl) { return 1; }

// A drag over a user control steps its state: up while the first
// direction value is set, else down (a counted control stays at its last
// state; nothing goes below 0).
extern "C" int16_t JuxMsgMouseDrag_(Dat_hdl, Dat_hdl control, int16_t state, int16_t a, int16_t b, int16_t, int16_t,
                                    int16_t, int16_t) {
    JUX_NAMED("JuxMsgMouseDrag_");
    if (a == b) return 1;
    int16_t next = state;
    if (a) {
        next = (int16_t)(state + 1);
    } else if (state > 0) {
        auto *u = my::live<Jux_UserCtrl>(control);
        bool stays = u && u->counted && state == u->nstates - 1;
        if (!stays) next = (int16_t)(state - 1);
    }
    if (next == state) return 1;
    JUX_TRY(JuxSetUState(control, next));
    JUX_TRY(JuxUpdate(control));
    return 1;
}
