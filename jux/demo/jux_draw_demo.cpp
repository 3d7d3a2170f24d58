// jux-draw-demo: a window of the library's drawing layer.  It shows every
// 3-D frame style in the normal look (Rects) and in the alternative look
// (drawn after the controls), the rounded frames, lines of every kind,
// CRects, filled blocks and texts.
//
// With --print it prints the window once it is on the screen, as an
// application's print command does: one page, the scale 4.0 in x and y,
// the window's title as the document's name; the error text of the job
// (empty when it printed) goes to standard output as "print error: <text>"
// and into an error box when it is not empty; then the program ends.
// While the print dialog waits for the user, its place and the centres of
// its OK and Cancel buttons are written as
// "print dialog <left> <top> <right> <bottom> ok <x> <y> cancel <x> <y>"
// (screen coordinates), and the window's client area as
// "client <left> <top>" when the window is first drawn.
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

namespace {

const char *const kTitle = "Jux draw demo";

Dat_hdl g_window, g_timer;
bool g_print, g_dialog_told, g_client_told;
Dat_hdl g_texts[4];
Dat_hdl g_red, g_green, g_blue, g_yellow;

void say(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Dat_hdl colour(int16_t r, int16_t g, int16_t b) {
    Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
    if (!c || !_N_Color(c, r, g, b, 0, 0, 0, 0)) return 0;
    return c;
}

template <class R, class Ctor>
bool make(Ctor &&ctor) {
    Dat_hdl h = dat__new(sizeof(R), DAT_MARK_DATA, nullptr);
    return h && ctor(h) == h;
}

// The window's shapes; the Rects of the first row are the frame styles
// 0 to 12, filled in light gray.
bool build(Dat_hdl w) {
    Dat_hdl lgray = jux_application.data->preset[3];
    bool ok = true;
    for (int16_t s = 0; s <= 12; ++s) {
        int16_t x = (int16_t)(10 + s * 46);
        ok = ok && make<Jux_Rect>([&](Dat_hdl h) {
                 return _N_Rect(h, "", w, 0, {x, (int16_t)(x + 39), 30, 59}, (uint8_t)s, 1, 1, lgray, 1);
             });
    }
    // Rounded frames: the look 1 is the rounded shape.
    const uint8_t rounded[] = {4, 5, 9, 2};
    for (int i = 0; i < 4; ++i) {
        int16_t x = (int16_t)(10 + i * 70);
        ok = ok && make<Jux_Rect>([&](Dat_hdl h) {
                 return _N_Rect(h, "", w, 1, {x, (int16_t)(x + 59), 160, 199}, rounded[i], 1, 1, lgray, 1);
             });
    }
    ok = ok && make<Jux_Line>([&](Dat_hdl h) { return _N_Line(h, "", w, 1, {300, 400, 160, 200}, 1); });
    ok = ok && make<Jux_Line>([&](Dat_hdl h) { return _N_Line(h, "", w, 2, {300, 400, 200, 160}, 1); });
    ok = ok && make<Jux_HLine>([&](Dat_hdl h) { return _N_HLine(h, "", w, 2, 215, 300, 600, 1); });
    ok = ok && make<Jux_VLine>([&](Dat_hdl h) { return _N_VLine(h, "", w, 2, 420, 150, 205, 1); });
    ok = ok && make<Jux_CLine>([&](Dat_hdl h) { return _N_CLine(h, "", w, {440, 600, 160, 205}, g_red, 1); });
    Dat_hdl black = jux_application.data->preset[0], white = jux_application.data->preset[1],
            dgray = jux_application.data->preset[4];
    ok = ok && make<Jux_CRect>([&](Dat_hdl h) {
             return _N_CRect(h, "", w, 0, {10, 150, 240, 300}, g_yellow, black, white, white, dgray, dgray, 1);
         });
    ok = ok && make<Jux_CRect>([&](Dat_hdl h) {
             return _N_CRect(h, "", w, 0, {170, 290, 240, 300}, g_blue, 0, g_red, 0, g_green, 0, 1);
         });
    // Filled blocks near the window's edges.
    const Dat_hdl blocks[] = {g_red, g_green, g_blue};
    for (int i = 0; i < 3; ++i) {
        int16_t x = (int16_t)(10 + i * 70);
        ok = ok && make<Jux_Rect>([&](Dat_hdl h) {
                 return _N_Rect(h, "", w, 0, {x, (int16_t)(x + 59), 330, 389}, 0, 1, 1, blocks[i], 1);
             });
    }
    ok = ok && make<Jux_Rect>([&](Dat_hdl h) {
             return _N_Rect(h, "", w, 0, {500, 559, 330, 389}, 3, 1, 1, g_yellow, 1);
         });
    const char *labels[] = {"Frame styles 0 to 12, normal look", "The alternative look",
                            "Rounded frames, lines and rectangles", "Printed at four times the screen's size"};
    for (int i = 0; i < 4; ++i) {
        g_texts[i] = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
        ok = ok && g_texts[i] && _N_Text(g_texts[i], w, labels[i], 0) == g_texts[i];
    }
    if (ok) static_cast<Jux_Text *>(dat__tmp(g_texts[3]))->shadow_colour = jux_application.data->preset[3];
    return ok;
}

// Tells where the print dialog and its buttons are, once.
void dialog_idle(win::HWND dialog) {
    if (g_dialog_told) return;
    win::HWND ok = win::GetDlgItem(dialog, win::IDOK), cancel = win::GetDlgItem(dialog, win::IDCANCEL);
    if (!ok || !cancel) return;
    g_dialog_told = true;
    win::RECT d = {}, o = {}, c = {};
    win::GetWindowRect(dialog, &d);
    win::GetWindowRect(ok, &o);
    win::GetWindowRect(cancel, &c);
    std::printf("print dialog %d %d %d %d ok %d %d cancel %d %d\n", d.left, d.top, d.right, d.bottom,
                (o.left + o.right) / 2, (o.top + o.bottom) / 2, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
    std::fflush(stdout);
}

// The print command: one page of the window at 4.0.
void print_window() {
    uint16_t hwnd = 0;
    JuxGetHwnd(g_window, &hwnd);
    JuxSetHwnd(jux_application.hdl, hwnd);
    win::host::set_dialog_idle(dialog_idle);
    Jux_printjob job = {};
    char *text = nullptr;
    bool ok = JuxBegPrint(g_window, kTitle, 4.0f, 4.0f, &job) && JuxBegPrintPage(g_window, &job) &&
              JuxPrint(g_window, g_window, &job) && JuxEndPrintPage(g_window, &job);
    ok = JuxEndPrint(g_window, &job, &text) && ok;
    win::host::set_dialog_idle(nullptr);
    std::printf("print error: %s\n", text ? text : "");
    std::fflush(stdout);
    if (!ok) say("print failed");
    if (text && *text) JuxErrorBox_(text);
}

}  // namespace

extern "C" int16_t JuxFileNew_(void) {
    g_window = dat__new(sizeof(Jux_Window), DAT_MARK_DATA, nullptr);
    if (!g_window || !_N_Window(g_window, 0, jux_application.data->window_group, "ID-DrawDemo", 1, kTitle, 0, 0, 0,
                                8, 2, 1, jux_application.data->preset[1], 0, 40, 670, 40, 500))
        return 0;
    // Made after the window is on the screen, the shapes are drawn now.
    return build(g_window) && JuxUpdate(g_window) ? 1 : 0;
}

// After the controls: the alternative look's frames and the texts.
extern "C" int16_t JuxMsgUpdate_(Dat_hdl window) {
    if (window != g_window) return 1;
    int16_t &frame_look = jux_system.data->look[2];
    int16_t was = frame_look;
    frame_look = 1;
    for (int16_t s = 0; s <= 12; ++s) {
        int16_t x = (int16_t)(10 + s * 46);
        JuxSetFgColor(jux_application.data->preset[3]);
        jux_draw_3dframe_((uint8_t)s, 0, 1, {x, (int16_t)(x + 39), 95, 124}, 10);
    }
    frame_look = was;
    const int16_t at[4][2] = {{10, 22}, {10, 88}, {10, 152}, {10, 420}};
    for (int i = 0; i < 4; ++i) {
        JuxMoveTo(at[i][0], at[i][1]);
        if (!JuxDraw(g_texts[i])) return 0;
    }
    if (!g_client_told) {
        g_client_told = true;
        uint16_t hwnd = 0;
        JuxGetHwnd(window, &hwnd);
        win::POINT origin = {0, 0};
        win::ClientToScreen(hwnd, &origin);
        std::printf("client %d %d\n", origin.x, origin.y);
        std::fflush(stdout);
        if (g_print) {
            g_timer = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, nullptr);
            if (!g_timer || !_N_Timer(g_timer, g_window, "print", 300, 0)) return 0;
        }
    }
    return 1;
}

extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl timer, const char *, int32_t) {
    if (timer != g_timer) return 1;
    jux_free_(g_timer);
    g_timer = 0;
    print_window();
    JuxFileQuit_();
    return 1;
}

// Closing the window ends the program.
extern "C" int16_t JuxFileQuit_(void) {
    if (!g_window) return 1;
    jux_application.data->no_quit = 0;
    for (Dat_hdl &t : g_texts) {
        jux_free_(t);
        t = 0;
    }
    Dat_hdl w = g_window;
    g_window = 0;
    uint16_t hwnd = 0;
    if (!JuxGetHwnd(w, &hwnd) || !JuxSetHwnd(jux_application.hdl, hwnd)) return 0;
    return jux_free_(w);
}

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print") == 0) g_print = true;
    if (!jux_init_system_("JuxDrawDemo", 1, 0, "", 1)) return 1;
    if (jux_prev_instance) return 0;
    if (!obj__config(1, 45) || !obj_initall_()) return 1;
    Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, nullptr);
    if (!root || !_N_JUX(root, 45)) return 1;
    Dat_hdl app = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    if (!app || !_N_Application(app, 0, 2, "JuxDrawDemo", "1.0", 0, 0, 0, 300)) return 1;
    // The Rects show the normal look; the alternative one is drawn apart.
    jux_system.data->look[2] = 0;
    g_red = colour(220, 0, 0);
    g_green = colour(0, 160, 0);
    g_blue = colour(0, 0, 220);
    g_yellow = colour(255, 255, 160);
    int16_t ok = JuxStart(app);
    say(ok ? "end" : "start failed");
    jux_free_(app);
    for (Dat_hdl c : {g_red, g_green, g_blue, g_yellow}) jux_free_(c);
    jux_free_(root);
    obj_uninitall_();
    return ok ? jux_exit_code : 1;
}
