// The IDE's message hooks that do little or nothing of their own: keys,
// clicks outside any control (a click into the About window closes it),
// mouse moves, updates, activation, timers, double clicks, clicks on a
// text field's pictures, unknown format codes, drag steps and printer
// fonts; and the Show/Hide switch of the message list.
#include "my_ide_internal.h"

#include "jux_draw.h"
#include "jux_event.h"
#include "jux_props.h"
#include "kalm.h"

#include "win/windows.h"

using namespace jux;
using my::app;

// Makes a window the current one and frees it (its native window goes
// with it).
int16_t my_free_window_(Dat_hdl window) {
    JUX_NAMED("my_free_window_");
    uint16_t hwnd = 0;
    JUX_TRY(JuxGetHwnd(window, &hwnd));
    JUX_TRY(JuxSetHwnd(jux_application.hdl, hwnd));
    JUX_TRY(jux_free_(window));
    return 1;
}

extern "C" int16_t JuxMsgKey_(Dat_hdl, int16_t, int16_t, int16_t *used) {
    if (used) *used = 0;
    return 1;
}

extern "C" int16_t JuxMsgMouse_(Dat_hdl window, Dat_hdl, int32_t, int32_t) {
    JUX_NAMED("JuxMsgMouse_");
    auto *w = my::live<Jux_Window>(window);
    if (!w || std::strcmp(w->ident, "About") != 0) return 1;
    JUX_TRY(my_free_window_(window));
    return 1;
}

extern "C" int16_t JuxMsgMouseMove_(Dat_hdl, Dat_hdl, int32_t, int32_t) { return 1; }

extern "C" int16_t JuxMsgUpdate_(Dat_hdl window) {
    if (!JUX_PTR(void, window, "Window", JUX_TV_WINDOW)) {
        DBG_CALLERR("JuxMsgUpdate_");
        return 0;
    }
    return 1;
}

extern "C" int16_t JuxMsgUpdateCtrl_(Dat_hdl) { return 1; }
extern "C" int16_t JuxMsgActivate_(Dat_hdl, int16_t) { return 1; }
extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl, const char *, int32_t) { return 1; }

extern "C" int16_t JuxMsgDblClick_(Dat_hdl, Dat_hdl control, int32_t, int32_t) {
    if (control && !dat__tmp(control)) {
        DBG_CALLERR("JuxMsgDblClick_");
        return 0;
    }
    return 1;
}

extern "C" int16_t JuxMsgPictOfTfHit_(Dat_hdl, Dat_hdl, Dat_hdl, int32_t, int32_t, int16_t, int16_t, int16_t, int16_t,
                                      int32_t, const char *) {
    return 1;
}

// A format code the painter does not know is drawn as nothing.
extern "C" int16_t JuxMsgDrawTextFieldSpecial_(Dat_hdl field, const char *) {
    if (!JUX_PTR(void, field, "TextField", JUX_TV_TEXTFIELD)) {
        DBG_CALLERR("JuxMsgDrawTextFieldSpecial_");
        return 0;
    }
    return 1;
}

extern "C" int16_t JuxMsgMouseUpDrag_(Dat_hdl, int16_t, int16_t) { return 1; }

extern "C" int16_t JuxScalePrinterFont_(Dat_hdl, Dat_hdl, Jux_printjob *job) {
    if (jux_application.data) jux_application.data->print_job = job;
    return 1;
}

// The Show/Hide switch opens the message list (states 2 and 3) or closes
// it (0 and 1): the window grows to 221 pixels when it is lower, and
// shrinks back to its first frame's width and 155 pixels.
extern "C" int16_t JuxMsgStateChanged_(Dat_hdl window, Dat_hdl control, int32_t kind, int16_t, int16_t state) {
    JUX_NAMED("JuxMsgStateChanged_");
    My_Application *a = app();
    if (!a || !control || control != a->msg_switch || kind != 1 || !a->msg_list) return 1;
    int16_t visible = 0;
    JUX_TRY(JuxGetVisible(a->msg_list, &visible));
    Jux_bounds w{};
    JUX_TRY(JuxGetBounds(window, &w));
    int16_t min_w = (int16_t)(a->min_frame.right - a->min_frame.left);
    int16_t min_h = (int16_t)(a->min_frame.bottom - a->min_frame.top);
    if ((state == 2 || state == 3) && !visible) {
        a->msgs_open = 1;
        JUX_TRY(JuxSetMinSize(window, min_w, 221));
        if (w.right - w.left < min_w) w.right = (int16_t)(w.left + min_w);
        if (w.bottom - w.top < 221) {
            w.bottom = (int16_t)(w.top + 221);
            JUX_TRY(JuxSetSizeRect(window, w));
        } else {
            JUX_TRY(JuxMsgResize(window));
        }
        a = app();
        if (a && a->msg_list) JUX_TRY(JuxSetVisible(a->msg_list, 1));
    } else if ((state == 0 || state == 1) && visible) {
        Jux_bounds to = {w.left, (int16_t)(w.left + min_w), w.top, (int16_t)(w.top + 155)};
        JUX_TRY(JuxSetMinSize(window, min_w, min_h));
        a->msgs_open = 0;
        JUX_TRY(JuxSetVisible(a->msg_list, 0));
        JUX_TRY(JuxSetSizeRect(window, to));
    }
    return 1;
}
