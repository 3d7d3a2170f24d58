// jux-controls-demo: one window of the library's controls, each in its
// section: push buttons, check boxes, radio buttons and spin buttons in
// both looks (look 1 flat, look 2 sunken and raised) and every state
// (normal, pressed, on, on and pressed, dimmed, the default button), a
// user control the demo paints itself, pictures and picture buttons,
// progress bars, a vertical scroll bar, an edit field and a smart edit,
// a list box of three columns and 200 lines and a pull-down box, a
// notebook of three pages each with a button, a menu bar (File: New,
// Open..., a separator, Exit; Edit: Undo, grayed, Cut, Copy, Paste), a
// tool bar whose two picture buttons send New and Open..., and an info
// panel of a text field and a progress bar.  Other controls join in
// sections of their own.
//
// Every control event reaches JuxMsgControl_ and is printed as
// "<event> <symbol> <value 1> <value 2>"; after a scroll-bar event the
// bar's native position follows as "scrollpos <n>"; after an event of
// the list box's vertical bar (other than the "set" of its value) its
// first visible line follows as
// "lboxtop <line> <first column's text>" and its last as "lboxlast"
// in the same form.  When the window is first
// drawn it prints "client <x> <y>" (its client origin on the screen),
// "vbar <left> <top> <right> <bottom>" (the scroll bar in client
// coordinates) and "lboxvbar <left> <top> <right> <bottom>" (the list
// box's vertical bar).
//
// Before a menu shows, MyUpdate prints "update <menu>" once for each menu
// of the bar; a chosen item reaches JuxMsgMenu_ and is printed as
// "menu <bar's owner> <menu's owner> <item>" (the owners by name: the
// bar's is "window", each menu owns itself), then shown in the info
// panel, which prints "info <item> <progress 0 to 4>".  File, Exit closes
// the window, which ends the program.
//
// --snapshot FILE.png writes the screen once the window is drawn and
// ends the program.
#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "obj.h"

#include "win/host.h"
#include "win/windows.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const kTitle = "Jux controls demo";

Dat_hdl g_window, g_timer, g_vbar, g_user, g_list, g_pulldown;
const char *g_snapshot;
bool g_built, g_told;
std::vector<Dat_hdl> g_labels;
struct Label {
    Dat_hdl text;
    int16_t x, y;
};
std::vector<Label> g_label_at;
// The menu bar's objects and the names the menu lines print for them.
Dat_hdl g_menubar, g_exit, g_new, g_open;
// The tool bar's picture buttons, each partnered with a menu item, and the
// info panel's text field and progress bar.
Dat_hdl g_tool_new, g_tool_open, g_info_text, g_info_progress;
struct Named {
    Dat_hdl obj;
    std::string name;
};
std::vector<Named> g_names;

std::string name_of(Dat_hdl obj) {
    for (const Named &n : g_names)
        if (n.obj == obj) return n.name;
    return "?" + std::to_string(obj);
}

void say(const std::string &line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

template <class R, class Ctor>
Dat_hdl make(Ctor &&ctor) {
    Dat_hdl h = dat__new(sizeof(R), DAT_MARK_DATA, nullptr);
    if (!h) return 0;
    return ctor(h) == h ? h : 0;
}

Jux_bounds box(int16_t x, int16_t y, int16_t w, int16_t h) {
    return {x, (int16_t)(x + w - 1), y, (int16_t)(y + h - 1)};
}

// A text drawn after the controls, at (x, y) (y its line).
bool label(Dat_hdl w, const char *text, int16_t x, int16_t y) {
    Dat_hdl t = make<Jux_Text>([&](Dat_hdl h) { return _N_Text(h, w, text, 0); });
    if (!t) return false;
    g_label_at.push_back({t, x, y});
    return true;
}

void set_state(Dat_hdl obj, uint8_t state) { JuxSetState(obj, state); }

// ---------------------------------------------------------------------
// The sections.  Each takes the window and its place and says whether
// everything was made.

// Push buttons in one look: normal, pressed, dimmed; the first column's
// first button is the window's default button.
bool buttons(Dat_hdl w, int16_t x, int16_t y, uint8_t look) {
    const char *names[] = {"Normal", "Pressed", "Dimmed"};
    for (int i = 0; i < 3; ++i) {
        std::string sym = std::string("button") + std::to_string(look) + "_" + std::to_string(i);
        Dat_hdl b = make<Jux_Button>([&](Dat_hdl h) {
            return _N_Button(h, sym.c_str(), "", w, look, 1, names[i], box(x, (int16_t)(y + i * 30), 90, 24), 1);
        });
        if (!b) return false;
        if (i == 1) set_state(b, 2);
        if (i == 2 && !JuxSetDimmed(b, 1)) return false;
        if (i == 0 && look == 2 && !JuxSetDefaultObj(w, b)) return false;
    }
    return true;
}

// Check boxes and radio buttons in one look, in the states 0 to 3 and
// dimmed; the radio buttons form one group.
bool boxes(Dat_hdl w, int16_t x, int16_t y, uint8_t look) {
    const char *names[] = {"Off", "On", "Pressed", "On, pressed", "Dimmed"};
    Dat_hdl leader = 0;
    for (int i = 0; i < 5; ++i) {
        int16_t top = (int16_t)(y + i * 22);
        std::string sym = "check" + std::to_string(look) + "_" + std::to_string(i);
        Dat_hdl c = make<Jux_CheckBox>([&](Dat_hdl h) {
            return _N_CheckBox(h, sym.c_str(), "", w, look, 0, names[i], box(x, top, 110, 18), 1);
        });
        sym = "radio" + std::to_string(look) + "_" + std::to_string(i);
        Dat_hdl r = make<Jux_RadioButton>([&](Dat_hdl h) {
            return _N_RadioButton(h, sym.c_str(), "", w, look, 0, names[i], leader,
                                  box((int16_t)(x + 120), top, 110, 18), 1);
        });
        if (!c || !r) return false;
        if (!leader) leader = r;
        set_state(c, (uint8_t)(i % 4));
        set_state(r, (uint8_t)(i % 4));
        if (i == 4 && (!JuxSetDimmed(c, 1) || !JuxSetDimmed(r, 1))) return false;
    }
    return true;
}

// Spin buttons: vertical and horizontal, one at each end of its range.
bool spins(Dat_hdl w, int16_t x, int16_t y, uint8_t look) {
    struct S {
        int16_t vertical, value, dx;
    } s[] = {{1, 5, 0}, {1, 0, 24}, {0, 10, 48}};
    for (const S &one : s) {
        std::string sym = "spin" + std::to_string(look) + "_" + std::to_string(one.dx);
        if (!make<Jux_SpinButton>([&](Dat_hdl h) {
                return _N_SpinButton(h, sym.c_str(), "", w, look, one.vertical, 0, 10, one.value,
                                     {(int16_t)(x + one.dx), 0, y, 0}, 1);
            }))
            return false;
    }
    return true;
}

// A control the demo paints itself (JuxMsgDraw_): three states.
bool user_control(Dat_hdl w, int16_t x, int16_t y) {
    g_user = make<Jux_UserCtrl>(
        [&](Dat_hdl h) { return _N_UserCtrl(h, "user", "", w, 2, 3, 77, 0, 0, 0, box(x, y, 60, 24), 1); });
    return g_user != 0;
}

// Pictures (the arrow bitmaps as controls) and a picture button.
bool pictures(Dat_hdl w, int16_t x, int16_t y) {
    const uint32_t ids[] = {510, 516, 513, 519, 512};
    for (int i = 0; i < 5; ++i) {
        if (!make<Jux_Picture>([&](Dat_hdl h) {
                return _N_Picture(h, "", w, 2, ids[i], ids[i], 1, 1, box((int16_t)(x + i * 22), y, 17, 17), 1);
            }))
            return false;
    }
    Dat_hdl p[3];
    for (int i = 0; i < 3; ++i) {
        uint32_t id = 516 + (uint32_t)i;
        p[i] = make<Jux_Picture>(
            [&](Dat_hdl h) { return _N_Picture(h, "", w, 2, id, id, 0, 1, box(x, (int16_t)(y + 26), 17, 17), 1); });
        if (!p[i]) return false;
    }
    return make<Jux_PictureButton>([&](Dat_hdl h) {
               return _N_PictureButton(h, "pictbutton", "", w, 2, p[0], p[1], p[2], 1, box(x, (int16_t)(y + 26), 17, 17),
                                       1);
           }) != 0;
}

// Progress bars at 0 %, 50 % and 100 %.
bool progress(Dat_hdl w, int16_t x, int16_t y) {
    Dat_hdl white = jux_application.data->preset[1];
    Dat_hdl blue = jux_application.data->blue;
    const int32_t values[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) {
        std::string sym = "progress" + std::to_string(i);
        if (!make<Jux_ProgressBar>([&](Dat_hdl h) {
                return _N_ProgressBar(h, sym.c_str(), "", w, 2, values[i], 100, white, blue,
                                      box(x, (int16_t)(y + i * 22), 150, 16), 1);
            }))
            return false;
    }
    return true;
}

// A vertical scroll bar; its events are printed with its position.
bool scroll_bar(Dat_hdl w, int16_t x, int16_t y) {
    g_vbar = make<Jux_VScrollBar>(
        [&](Dat_hdl h) { return _N_VScrollBar(h, "vbar", "", w, 2, {x, 0, y, (int16_t)(y + 200)}, 1); });
    return g_vbar != 0;
}

// An edit field (a native edit control) and a smart edit (a text field the
// library edits) side by side.
bool text_fields(Dat_hdl w, int16_t x, int16_t y) {
    Jux_bounds e = box(x, (int16_t)(y + 2), 110, 20);
    if (!make<Jux_EditField>([&](Dat_hdl h) {
            return _N_EditField(h, "editfield", "", w, 2, e.left, e.right, e.top, e.bottom, 1);
        }))
        return false;
    Jux_bounds b = box((int16_t)(x + 118), y, 112, 24);
    return make<Jux_SmartEdit>([&](Dat_hdl h) {
               return _N_SmartEdit(h, "smartedit", "", w, 2, 0, 0, 0, 0, 0, 0, 0, 0, b.left, b.right, b.top, b.bottom,
                                   1);
           }) != 0;
}

// A list box of three columns and 200 lines ("Line <n>", "Item <n>",
// n times 7), ten of them visible, and under it a pull-down box of
// colours whose button shows the selected one.
bool lists(Dat_hdl w, int16_t x, int16_t y) {
    g_list = make<Jux_ListBox>([&](Dat_hdl h) {
        return _N_ListBox(h, "list", "", w, 2, 0, 0, 0, x, (int16_t)(x + 300), y, 0, 16, 10, 0, 1, 0, 1, 0, 1);
    });
    if (!g_list) return false;
    const char *titles[] = {"Line", "Item", "Times 7"};
    const int16_t widths[] = {80, 100, 100};
    for (int i = 0; i < 3; ++i) {
        if (!make<Jux_LBoxCol>([&](Dat_hdl h) { return _N_LBoxCol(h, g_list, titles[i], widths[i], 0, 0, 2, 1); }))
            return false;
    }
    for (int n = 0; n < 200; ++n) {
        std::string line = "Line " + std::to_string(n) + "\tItem " + std::to_string(n) + "\t" + std::to_string(n * 7);
        if (!JuxAppLineStr(g_list, line.c_str(), 1, 1)) return false;
    }
    if (!JuxEndFast(g_list)) return false;
    Jux_bounds lb = {};
    if (!JuxGetBounds(g_list, &lb)) return false;
    int16_t top = (int16_t)(lb.bottom + 30);
    g_pulldown = make<Jux_PullDownBox>([&](Dat_hdl h) {
        return _N_PullDownBox(h, "colours", "", w, 2, "Colour", 4, 16, 2, 0, 1, 0, 0x80, 0, 1, 2, x,
                              (int16_t)(x + 120), top, (int16_t)(top + 18), 0, 0, x, (int16_t)(x + 120),
                              (int16_t)(top + 20), 0, 1);
    });
    if (!g_pulldown) return false;
    Dat_hdl core = static_cast<Jux_PopUpBox *>(dat__tmp(g_pulldown))->poplbox;
    Dat_hdl colours = static_cast<Jux_PopLBox *>(dat__tmp(core))->listbox;
    for (const char *c : {"Red", "Green", "Blue", "Yellow", "Black", "White"})
        if (!JuxAppLineStr(colours, c, 0, 1)) return false;
    return label(w, "List box of 200 lines, pull-down box", x, (int16_t)(y - 10)) &&
           label(w, "Colour:", x, (int16_t)(top - 6));
}

// The list box's first and last visible lines, each with its first
// column's text.
std::string list_line(int32_t line) {
    Dat_hdl obj = 0;
    char text[300] = {};
    if (JuxGetTheObjByXY(g_list, 0, line, &obj) && obj) JuxGetStr(obj, text);
    return std::to_string(line) + " " + text;
}

void say_list_top() {
    int32_t top = -1;
    JuxGetValue(g_list, &top);
    say("lboxtop " + list_line(top));
    say("lboxlast " + list_line(top + static_cast<Jux_ListBox *>(dat__tmp(g_list))->vis_lines - 1));
}

// The menu bar: File (New, Open..., a separator, Exit) and Edit (Undo,
// grayed, Cut, Copy, Paste); each menu is its own owner, the window the
// bar's.  Mnemonics: the first letter, Exit's x and Cut's t.
bool menu_bar(Dat_hdl w) {
    g_menubar = make<Jux_MenuBar>([&](Dat_hdl h) { return _N_MenuBar(h, w, "ID-ControlsDemoMenu"); });
    if (!g_menubar) return false;
    g_names.push_back({w, "window"});
    struct Item {
        const char *text;
        int16_t mnemonic;
    };
    struct M {
        const char *title;
        std::vector<Item> items;
    } menus[] = {{"File", {{"New", 1}, {"Open...", 1}, {"-", 0}, {"Exit", 2}}},
                 {"Edit", {{"Undo", 1}, {"Cut", 3}, {"Copy", 1}, {"Paste", 1}}}};
    for (const M &m : menus) {
        Dat_hdl menu = dat__new(sizeof(Jux_Menu), DAT_MARK_DATA, nullptr);
        // The menu owns itself: its handle is known only once it is made.
        if (!menu || _N_Menu(menu, g_menubar, menu, m.title, 1) != menu) return false;
        g_names.push_back({menu, m.title});
        for (size_t i = 0; i < m.items.size(); ++i) {
            const Item &it = m.items[i];
            Dat_hdl item = make<Jux_MenuItem>([&](Dat_hdl h) {
                return _N_MenuItem(h, menu, it.text, 0, it.mnemonic, 0, 0, i + 1 == m.items.size() ? 1 : 0);
            });
            if (!item) return false;
            g_names.push_back({item, it.text});
            if (!std::strcmp(it.text, "Exit")) g_exit = item;
            if (!std::strcmp(it.text, "New")) g_new = item;
            if (!std::strcmp(it.text, "Open...")) g_open = item;
            if (!std::strcmp(it.text, "Undo") && !JuxSetDimmed(item, 1)) return false;
        }
    }
    return JuxSetMenuBar(w, g_menubar) != 0;
}

// A notebook of three pages, its tabs along the bottom; each page holds
// one push button ("page<n>", at a place of its own, so that a click
// there reaches a button only while its page is in front).
bool notebook(Dat_hdl w, int16_t x, int16_t y) {
    Dat_hdl nb = make<Jux_NoteBook>([&](Dat_hdl h) {
        return _N_NoteBook(h, "notebook", w, 2, 0, 'b', nullptr, 0, 0, 60, 20, 0,
                           {x, (int16_t)(x + 400), y, (int16_t)(y + 80)}, 1);
    });
    if (!nb) return false;
    for (int i = 1; i <= 3; ++i) {
        std::string caption = "Page " + std::to_string(i), sym = "page" + std::to_string(i);
        Dat_hdl page = make<Jux_BookPage>(
            [&](Dat_hdl h) { return _N_BookPage(h, ("ID-" + sym).c_str(), "", w, caption.c_str(), 3, nb); });
        if (!page) return false;
        Dat_hdl group = static_cast<Jux_BookPage *>(dat__tmp(page))->ctrl_group;
        std::string text = "On page " + std::to_string(i);
        if (!make<Jux_Button>([&](Dat_hdl h) {
                return _N_Button(h, sym.c_str(), "", group, 2, 1, text.c_str(),
                                 box((int16_t)(x + 10 + 120 * (i - 1)), (int16_t)(y + 20), 100, 24), 1);
            }))
            return false;
    }
    return label(w, "Notebook of three pages", x, (int16_t)(y - 6));
}

// A tool bar at (x, y), 50 by 24: its picture buttons (JuxSetupToolBar_)
// do what File's New and Open... do.
bool tool_bar(Dat_hdl w, int16_t x, int16_t y) {
    Dat_hdl list = static_cast<Jux_Window *>(dat__tmp(w))->toolbar_list, group = 0;
    Jux_bounds b = box(x, y, 50, 24);
    // A tool bar shows when its window's controls are shown: the window
    // is already, so this one is shown at once.
    return make<Jux_ToolBar>([&](Dat_hdl h) { return _N_ToolBar(h, list, "toolbar", &b, &group); }) &&
           JuxSetVisible(group, 1) && label(w, "Tool bar: New, Open...", x, (int16_t)(y - 6));
}

// An info panel along the window's foot: a text field and a progress bar
// (JuxSetupInfoPanel_).
bool info_panel(Dat_hdl w) {
    return JuxSetVertSizeInfoPanel(w, 20) && make<Jux_InfoPanel>([&](Dat_hdl h) { return _N_InfoPanel(h, w); }) != 0;
}

bool build(Dat_hdl w) {
    return label(w, "Look 1", 10, 20) && label(w, "Look 2", 250, 20) && buttons(w, 10, 30, 1) &&
           buttons(w, 250, 30, 2) && boxes(w, 10, 130, 1) && boxes(w, 250, 130, 2) && spins(w, 10, 250, 1) &&
           spins(w, 250, 250, 2) && label(w, "User control, pictures, picture button", 10, 305) &&
           user_control(w, 10, 315) && pictures(w, 90, 315) && label(w, "Progress 0, 50, 100 %", 250, 305) &&
           progress(w, 250, 315) && scroll_bar(w, 500, 30) && text_fields(w, 10, 366) && lists(w, 540, 40) &&
           notebook(w, 10, 420) && menu_bar(w) && tool_bar(w, 540, 400) && info_panel(w);
}

uint16_t native_bar() {
    uint32_t native = 0;
    JuxGetHdl(g_vbar, &native);
    return (uint16_t)native;
}

}  // namespace

extern "C" int16_t JuxFileNew_(void) {
    g_window = dat__new(sizeof(Jux_Window), DAT_MARK_DATA, nullptr);
    if (!g_window || !_N_Window(g_window, 0, jux_application.data->window_group, "ID-ControlsDemo", 1, kTitle, 0, 0,
                                0, 8, 2, 1, jux_application.data->preset[3], 0, 40, 900, 40, 640))
        return 0;
    g_built = build(g_window);
    return g_built && JuxUpdate(g_window) ? 1 : 0;
}

// The user control: a face per state, framed.
extern "C" int16_t JuxMsgDraw_(Dat_hdl, Dat_hdl control, Jux_bounds b, int16_t state) {
    if (control != g_user) return 1;
    Dat_hdl faces[] = {jux_application.data->preset[1], jux_application.data->light_yellow,
                       jux_application.data->red};
    JuxSetFgColor(faces[state >= 0 && state < 3 ? state : 0]);
    JuxPaintRect(&b);
    JuxSetFgBlack();
    JuxFrameRect(&b);
    return 1;
}

static void tool_command(Dat_hdl button);

extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl control, const char *symbol, const char *event, int32_t v1,
                                  int32_t v2) {
    say(std::string(event) + " " + symbol + " " + std::to_string(v1) + " " + std::to_string(v2));
    if (control == g_vbar) say("scrollpos " + std::to_string(win::GetScrollPos(native_bar(), win::SB_CTL)));
    if ((control == g_tool_new || control == g_tool_open) && !std::strcmp(event, "state")) tool_command(control);
    // The list's bar also reports the "set" of its new value, before its
    // own event: the lines follow the bar's event only.
    if (g_list && control == static_cast<Jux_ListBox *>(dat__tmp(g_list))->vscroll && std::strcmp(event, "set") != 0)
        say_list_top();
    return 1;
}

// The tool bar's buttons: the arrow bitmaps, normal, pressed and dimmed.
extern "C" int16_t JuxSetupToolBar_(Dat_hdl toolbar) {
    Dat_hdl group = static_cast<Jux_ToolBar *>(dat__tmp(toolbar))->ctrl_group;
    Jux_bounds b = {};
    if (!JuxGetBounds(group, &b)) return 0;
    Dat_hdl *buttons[] = {&g_tool_new, &g_tool_open};
    const uint32_t first[] = {510, 516};
    for (int k = 0; k < 2; ++k) {
        Jux_bounds at = box((int16_t)(b.left + 3 + 22 * k), (int16_t)(b.top + 3), 17, 17);
        Dat_hdl p[3];
        for (int i = 0; i < 3; ++i) {
            uint32_t id = first[k] + (uint32_t)i;
            p[i] = make<Jux_Picture>([&](Dat_hdl h) { return _N_Picture(h, "", g_window, 2, id, id, 0, 1, at, 1); });
            if (!p[i]) return 0;
        }
        const char *sym = k ? "tool_open" : "tool_new";
        *buttons[k] = make<Jux_PictureButton>(
            [&](Dat_hdl h) { return _N_PictureButton(h, sym, "", group, 2, p[0], p[1], p[2], 1, at, 1); });
        if (!*buttons[k]) return 0;
    }
    return 1;
}

extern "C" int16_t JuxSetupInfoPanel_(Dat_hdl panel) {
    Dat_hdl group = static_cast<Jux_InfoPanel *>(dat__tmp(panel))->ctrl_group;
    Jux_bounds b = {};
    if (!JuxGetBoundsUpdate(group, &b)) return 0;
    int16_t mid = (int16_t)(b.left + (b.right - b.left) / 2);
    g_info_text = make<Jux_TextField>([&](Dat_hdl h) {
        return _N_TextField(h, "infotext", "", group, 0, 0, "Ready", (int16_t)(b.left + 4), (int16_t)(b.bottom - 3),
                            0, 0, 1, 0, b.left, mid, b.top, b.bottom, 1);
    });
    if (!g_info_text) return 0;
    static_cast<Jux_InfoPanel *>(dat__tmp(panel))->text_field = g_info_text;
    g_info_progress = make<Jux_ProgressBar>([&](Dat_hdl h) {
        return _N_ProgressBar(h, "infoprogress", "", group, 2, 0, 4, jux_application.data->preset[1],
                              jux_application.data->blue,
                              {(int16_t)(mid + 4), (int16_t)(b.right - 30), (int16_t)(b.top + 2), (int16_t)(b.bottom - 2)}, 1);
    });
    return g_info_progress != 0;
}

// Every choice shows its item in the info panel and moves its progress
// bar a step on: "info <text> <progress>".
static void tell_info(const std::string &item) {
    int32_t v = 0;
    JuxGetValue(g_info_progress, &v);
    if (!JuxSetText(g_info_text, item.c_str()) || !JuxSetValue(g_info_progress, (v + 1) % 5)) return;
    char text[300] = {};
    JuxGetStr(g_info_text, text);
    JuxGetValue(g_info_progress, &v);
    say("info " + std::string(text) + " " + std::to_string(v));
}

// A tool-bar button sends its partner item's command, as the menu does.
static void tool_command(Dat_hdl button) {
    Dat_hdl item = button == g_tool_new ? g_new : g_open;
    uint16_t hwnd = 0;
    JuxGetHwnd(g_window, &hwnd);
    win::PostMessage(hwnd, win::WM_COMMAND, static_cast<Jux_MenuItem *>(dat__tmp(item))->id, 0);
}

// Before a menu shows: the application would enable and dim its items.
extern "C" int16_t MyUpdate(Dat_hdl owner) {
    say("update " + name_of(owner));
    return 1;
}

// A chosen item; Exit closes the window as its close box does.
extern "C" int16_t JuxMsgMenu_(Dat_hdl bar_owner, Dat_hdl menu_owner, Dat_hdl item) {
    say("menu " + name_of(bar_owner) + " " + name_of(menu_owner) + " " + name_of(item));
    tell_info(name_of(item));
    if (item == g_exit) {
        uint16_t hwnd = 0;
        JuxGetHwnd(g_window, &hwnd);
        win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
    }
    return 1;
}

// After the controls: the labels; the first time, where things are.
extern "C" int16_t JuxMsgUpdate_(Dat_hdl window) {
    if (window != g_window) return 1;
    for (const Label &l : g_label_at) {
        JuxMoveTo(l.x, l.y);
        if (!JuxDraw(l.text)) return 0;
    }
    if (g_told || !g_built) return 1;
    g_told = true;
    uint16_t hwnd = 0;
    JuxGetHwnd(window, &hwnd);
    win::POINT origin = {0, 0};
    win::ClientToScreen(hwnd, &origin);
    say("client " + std::to_string(origin.x) + " " + std::to_string(origin.y));
    Jux_bounds b = {};
    JuxGetBounds(g_vbar, &b);
    say("vbar " + std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.right) + " " +
        std::to_string(b.bottom));
    b = {};
    JuxGetBounds(static_cast<Jux_ListBox *>(dat__tmp(g_list))->vscroll, &b);
    say("lboxvbar " + std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.right) + " " +
        std::to_string(b.bottom));
    if (g_snapshot) {
        g_timer = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, nullptr);
        if (!g_timer || !_N_Timer(g_timer, g_window, "snapshot", 200, 0)) return 0;
    }
    return 1;
}

extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl timer, const char *, int32_t) {
    if (timer != g_timer) return 1;
    jux_free_(g_timer);
    g_timer = 0;
    win::host::pump_until_idle();
    say(win::host::snapshot_png(g_snapshot) ? "snapshot" : "snapshot failed");
    // The window closes as by its close box, after this timer's step.
    uint16_t hwnd = 0;
    JuxGetHwnd(g_window, &hwnd);
    win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
    return 1;
}

// Closing the window ends the program.
extern "C" int16_t JuxFileQuit_(void) {
    if (!g_window) return 1;
    jux_application.data->no_quit = 0;
    for (Label &l : g_label_at) jux_free_(l.text);
    g_label_at.clear();
    Dat_hdl w = g_window;
    g_window = 0;
    uint16_t hwnd = 0;
    if (!JuxGetHwnd(w, &hwnd) || !JuxSetHwnd(jux_application.hdl, hwnd)) return 0;
    return jux_free_(w);
}

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
            g_snapshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: jux-controls-demo [--snapshot FILE.png]\n");
            return 2;
        }
    }
    if (!jux_init_system_("JuxControlsDemo", 1, 0, "", 1)) return 1;
    if (jux_prev_instance) return 0;
    if (!obj__config(1, 45) || !obj_initall_()) return 1;
    Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, nullptr);
    if (!root || !_N_JUX(root, 45)) return 1;
    Dat_hdl app = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    if (!app || !_N_Application(app, 0, 2, "JuxControlsDemo", "1.0", 0, 0, 0, 300)) return 1;
    int16_t ok = JuxStart(app);
    say(ok ? "end" : "start failed");
    jux_free_(app);
    jux_free_(root);
    obj_uninitall_();
    return ok ? jux_exit_code : 1;
}
