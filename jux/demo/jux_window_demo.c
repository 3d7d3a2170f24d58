/* jux-window-demo: a C application on the library's window layer.
 *
 * It opens a main window (kind 8, light yellow); once the user has resized
 * it, a modal window (kind 5) opens over it.  Closing the modal window
 * frees it, which enables the main window again; closing the main window
 * ends the program with exit code 0.  Every hook it defines prints one
 * line on standard output. */
#include "jux_draw.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "obj.h"

#include <stdio.h>

static Dat_hdl main_window, modal_window, modal_timer;
static int resizes;

static void say(const char *line) {
    printf("%s\n", line);
    fflush(stdout);
}

static Dat_hdl new_window(const char *ident, const char *title, uint8_t kind, int16_t modal, Dat_hdl colour,
                          int16_t left, int16_t right, int16_t top, int16_t bottom) {
    Dat_hdl w = dat__new(sizeof(Jux_Window), DAT_MARK_DATA, 0);
    if (!w) return 0;
    if (!_N_Window(w, 0, jux_application.data->window_group, ident, 1, title, 0, modal, 0, kind, 0, 1, colour, 0,
                   left, right, top, bottom))
        return 0;
    return w;
}

/* Makes a window current and frees it, which destroys it on the screen. */
static int16_t free_window(Dat_hdl w) {
    uint16_t hwnd = 0;
    if (!JuxGetHwnd(w, &hwnd) || !JuxSetHwnd(jux_application.hdl, hwnd)) return 0;
    return jux_free_(w);
}

int16_t JuxFileNew_(void) {
    say("file new");
    main_window = new_window("ID-MainWindow", "Jux window demo", 8, 0, jux_application.data->light_yellow, 100,
                             600, 100, 450);
    return main_window != 0;
}

int16_t JuxMsgResize_(Dat_hdl window, int16_t phase) {
    printf("resize %d\n", phase);
    fflush(stdout);
    /* After a resize by the user the modal window opens, shortly after
     * the last step of the drag. */
    if (window == main_window && phase == 0 && ++resizes > 1 && !modal_window) {
        if (modal_timer) jux_free_(modal_timer);
        modal_timer = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, 0);
        if (!modal_timer || !_N_Timer(modal_timer, main_window, "modal", 400, 0)) return 0;
    }
    return 1;
}

int16_t JuxMsgTimer_(Dat_hdl window, Dat_hdl timer, const char *name, int32_t id) {
    (void)window;
    (void)id;
    printf("timer %s\n", name);
    fflush(stdout);
    if (timer != modal_timer) return 1;
    jux_free_(modal_timer);
    modal_timer = 0;
    modal_window = new_window("ID-Modal", "Modal", 5, 1, jux_application.data->preset[3], 250, 450, 200, 330);
    say(modal_window ? "modal open" : "modal failed");
    return modal_window != 0;
}

int16_t JuxMsgActivate_(Dat_hdl window, int16_t active) {
    (void)window;
    printf("activate %d\n", active);
    fflush(stdout);
    return 1;
}

int16_t JuxMsgUpdate_(Dat_hdl window) {
    const Jux_Window *w = (const Jux_Window *)dat__tmp(window);
    printf("update %s\n", w ? w->ident : "?");
    fflush(stdout);
    return 1;
}

/* The close box of the modal window: it goes. */
int16_t JuxFileClose_(void) {
    say("close");
    if (!modal_window) return 1;
    Dat_hdl w = modal_window;
    modal_window = 0;
    return free_window(w);
}

/* The close box of the main window: the program ends when its window is
 * destroyed. */
int16_t JuxFileQuit_(void) {
    say("quit");
    jux_application.data->no_quit = 0;
    if (modal_window) {
        free_window(modal_window);
        modal_window = 0;
    }
    Dat_hdl w = main_window;
    main_window = 0;
    return free_window(w);
}

int main(void) {
    if (!jux_init_system_("JuxWindowDemo", 1, 0, "", 1)) return 1;
    if (jux_prev_instance) return 0;
    if (!obj__config(1, 45) || !obj_initall_()) return 1;
    Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, 0);
    if (!root || !_N_JUX(root, 45)) return 1;
    Dat_hdl app = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, 0);
    if (!app || !_N_Application(app, 0, 2, "JuxWindowDemo", "1.0", 0, 0, 0, 300)) return 1;
    int16_t ok = JuxStart(app);
    say(ok ? "end" : "start failed");
    jux_free_(app);
    jux_free_(root);
    obj_uninitall_();
    return ok ? jux_exit_code : 1;
}
