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

#include <string>
#include <vector>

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

// A drag over a user control steps its state: up while the first
// direction value is set, else down (a counted control stays at its last
// state; nothing goes below 0, nor above the control's last state: the
// Show/Hide switch has pictures for its four states only).
extern "C" int16_t JuxMsgMouseDrag_(Dat_hdl, Dat_hdl control, int16_t state, int16_t a, int16_t b, int16_t, int16_t,
                                    int16_t, int16_t) {
    JUX_NAMED("JuxMsgMouseDrag_");
    if (a == b) return 1;
    int16_t next = state;
    auto *u = my::live<Jux_UserCtrl>(control);
    if (a) {
        if (!u || u->nstates <= 0 || state < u->nstates - 1) next = (int16_t)(state + 1);
    } else if (state > 0) {
        bool stays = u && u->counted && state == u->nstates - 1;
        if (!stays) next = (int16_t)(state - 1);
    }
    if (next == state) return 1;
    JUX_TRY(JuxSetUState(control, next));
    JUX_TRY(JuxUpdate(control));
    return 1;
}

// ---------------------------------------------------------------------
// The module pull-down "ID-PullExec" in the tool bar: one line per master
// entry, then per module (name, command-file number); its caption is the
// current entry, else the first entry; dimmed with no entry.

extern "C" int16_t jux_setup_pullexec_(Dat_hdl container) {
    JUX_NAMED("jux_setup_pullexec_");
    My_Application *a = app();
    if (!a || !a->main_window) return 1;
    Jux_bounds u{};
    JUX_TRY(JuxGetSizeEff(a->main_window, &u));
    int16_t R = u.right, T0 = u.top;
    // One line per entry: its name, its command-file number and whether
    // it is a master entry (picture 130) or a module (picture 131).
    struct Line {
        std::string name, number;
        bool master;
    };
    std::vector<Line> lines;
    std::string caption = a->entry[0] ? a->entry : " ";
    if (auto *m = my::live<My_Doc>(a->project)) {
        Dat_hdl lists[2] = {m->masters, m->modules};
        for (Dat_hdl l : lists) {
            bool master = l == m->masters;
            JUX_TRY(for_each(l, [&](Dat_hdl s) {
                std::string name, file, rest;
                split3(my::str_text(s), &name, &file, &rest);
                lines.push_back(Line{name, after_dot(file), master});
                if (caption == " ") caption = name;
                return Walk::Next;
            }));
        }
    }
    Dat_hdl pd = make(jux_class_size_(JUX_TV_PULLDOWNBOX), [&](Dat_hdl h) {
        return _N_PullDownBox(h, "ID-PullExec", "Select Files to Compile", container, 0, caption.c_str(), 4, 18, 0, 0,
                              0, 0, 0xC0, 0, 0, 0, (int16_t)(R - 116), (int16_t)(R - 10), (int16_t)(T0 + 4),
                              (int16_t)(T0 + 22), 0, 0, (int16_t)(R - 116), (int16_t)(R - 10), (int16_t)(T0 + 26),
                              (int16_t)(T0 + 22), 0);
    });
    JUX_TRY(pd);
    app()->pulldown = pd;
    Dat_hdl button = 0, list = 0, shadow_colour = 0;
    int16_t shadow = 0;
    JUX_TRY(JuxGetInfoPopLBox(pd, &button, &list, &shadow, &shadow_colour));
    Dat_hdl c1 = make(jux_class_size_(JUX_TV_LBOXCOL), [&](Dat_hdl h) { return _N_LBoxCol(h, list, "", 110, 0, 0, 0, 1); });
    JUX_TRY(c1);
    Dat_hdl c2 = make(jux_class_size_(JUX_TV_LBOXCOL), [&](Dat_hdl h) { return _N_LBoxCol(h, list, "", 40, 0, 0, 0, 1); });
    JUX_TRY(c2);
    JUX_TRY(JuxSetColor(c2, jux_application.data->preset[4]));
    JUX_TRY(JuxSetColor(list, jux_application.data->preset[1]));
    // The two entry pictures, held by the list box's trash so that they
    // go with the pull-down (it is built again at every resize).
    auto *lb = my::live<Jux_ListBox>(list);
    if (!lb) {
        DBG_SETERR("jux_setup_pullexec_", "the pull-down has no list box");
        return 0;
    }
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(list, &window));
    Dat_hdl pics[2] = {0, 0};
    const uint16_t kEntryPicture[2] = {130, 131};
    for (int k = 0; k < 2; ++k) {
        Dat_hdl p = make(jux_class_size_(JUX_TV_PICTURE), [&](Dat_hdl h) {
            return _N_Picture(h, "", window, 2, kEntryPicture[k], 0, 0, 0, Jux_bounds{0, 15, 0, 12}, 1);
        });
        JUX_TRY(p);
        JUX_TRY(JuxOut(window, p));
        JUX_TRY(jux_listbox_trash_(lb->stdtrash, lb->fasttrash, 1, 1, p));
        JUX_TRY(JuxSetPitch(p, 2, 2));
        pics[k] = p;
    }
    // A cell's text made here, in the list box's trash like the pictures.
    auto text = [&](const std::string &t) -> Dat_hdl {
        Dat_hdl h = make(jux_class_size_(JUX_TV_TEXT), [&](Dat_hdl d) { return _N_Text(d, window, t.c_str(), 0); });
        if (!h) return 0;
        if (!JuxSetFont(h, 0) || !jux_listbox_trash_(lb->stdtrash, lb->fasttrash, 1, 1, h)) return 0;
        return h;
    };
    for (const Line &l : lines) {
        Dat_hdl name = text(l.name);
        JUX_TRY(name);
        // The name starts right of the picture.
        JUX_TRY(JuxSetPitch(name, 22, 0));
        Dat_hdl number = text(l.number);
        JUX_TRY(number);
        const Dat_hdl objects[2] = {name, number};
        const Dat_hdl picts[2] = {pics[l.master ? 0 : 1], 0};
        JUX_TRY(JuxAppLine2(list, objects, nullptr, picts, nullptr, 0));
    }
    a = app();
    if (caption == " " || !a->project) {
        a->entry[0] = 0;
        JUX_TRY(JuxSetDimmed(pd, 1));
    } else {
        my::copy(a->entry, caption.c_str(), MY_ENTRY_SIZE - 1);
        JUX_TRY(JuxSetDimmed(pd, 0));
    }
    return 1;
}

// Frees the window's module pull-down and builds it again in the tool bar.
extern "C" int16_t my_rebuild_pullexec_(Dat_hdl window, Dat_hdl tb_group) {
    JUX_NAMED("my_rebuild_pullexec_");
    if (!window || !tb_group) return 1;
    // The symbol names the box's PopLBox part; the box itself is freed
    // whole, its parts with it.
    Dat_hdl old = app()->pulldown;
    if (old && jux__find_symbol(window, 1, "ID-PullExec")) {
        app()->pulldown = 0;
        JUX_TRY(jux_free_(old));
    }
    JUX_TRY(jux_setup_pullexec_(tb_group));
    return 1;
}
