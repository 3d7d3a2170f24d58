// The library's defaults of the application's hooks.  Each is weak, so a
// hook the application defines replaces it; an application defines only
// the hooks it needs.  A default has nothing to do and returns 1, except
// JuxFileQuit_, which quits.
#include "jux_hooks.h"

#include "win/windows.h"

#define JUX_HOOK extern "C" __attribute__((weak))

JUX_HOOK int16_t JuxFileNew_(void) { return 1; }

// The quit command: the windows' destruction may end the loop from now on,
// and the loop ends with the exit code 0.
JUX_HOOK int16_t JuxFileQuit_(void) {
    if (jux_application.data) jux_application.data->no_quit = 0;
    win::PostQuitMessage(0);
    return 1;
}

JUX_HOOK int16_t JuxFileClose_(void) { return 1; }
JUX_HOOK int16_t JuxMsgMenu_(Dat_hdl, Dat_hdl, Dat_hdl) { return 1; }
JUX_HOOK int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *, const char *, int32_t, int32_t) { return 1; }
JUX_HOOK int16_t JuxMsgMouse_(Dat_hdl, Dat_hdl, int32_t, int32_t) { return 1; }
JUX_HOOK int16_t JuxMsgMouseMove_(Dat_hdl, Dat_hdl, int32_t, int32_t) { return 1; }
JUX_HOOK int16_t JuxMsgToolBarHit_(Dat_hdl, Dat_hdl, int32_t, int32_t) { return 1; }
JUX_HOOK int16_t JuxMsgKey_(Dat_hdl, int16_t, int16_t, int16_t *) { return 1; }
JUX_HOOK int16_t JuxMsgUpdate_(Dat_hdl) { return 1; }
JUX_HOOK int16_t JuxMsgUpdateCtrl_(Dat_hdl) { return 1; }
JUX_HOOK int16_t JuxMsgActivate_(Dat_hdl, int16_t) { return 1; }
JUX_HOOK int16_t JuxMsgResize_(Dat_hdl, int16_t) { return 1; }
JUX_HOOK int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl, const char *, int32_t) { return 1; }
JUX_HOOK int16_t JuxMsgDblClick_(Dat_hdl, Dat_hdl, int32_t, int32_t) { return 1; }
JUX_HOOK int16_t JuxMsgDraw_(Dat_hdl, Dat_hdl, Jux_bounds, int16_t) { return 1; }
JUX_HOOK int16_t JuxMsgStateChanged_(Dat_hdl, Dat_hdl, int32_t, int16_t, int16_t) { return 1; }
JUX_HOOK int16_t JuxMsgMouseDrag_(Dat_hdl, Dat_hdl, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                                  int16_t) {
    return 1;
}
JUX_HOOK int16_t JuxMsgMouseUpDrag_(Dat_hdl, int16_t, int16_t) { return 1; }
JUX_HOOK int16_t JuxMsgPictOfTfHit_(Dat_hdl, Dat_hdl, Dat_hdl, int32_t, int32_t, int16_t, int16_t, int16_t,
                                    int16_t, int32_t, const char *) {
    return 1;
}
JUX_HOOK int16_t JuxMsgDrawTextFieldSpecial_(Dat_hdl, const char *) { return 1; }
JUX_HOOK int16_t JuxUserBreak_(void) { return 1; }
JUX_HOOK int16_t JuxScalePrinterFont_(Dat_hdl, Dat_hdl, Jux_printjob *) { return 1; }
JUX_HOOK int16_t JuxSetupToolBar_(Dat_hdl) { return 1; }
JUX_HOOK int16_t JuxSetupInfoPanel_(Dat_hdl) { return 1; }
JUX_HOOK int16_t JuxCreateDocOwner_(Dat_hdl) { return 1; }
JUX_HOOK int16_t JuxOpenWindows_(Dat_hdl) { return 1; }
JUX_HOOK int16_t MyUpdate(Dat_hdl) { return 1; }
JUX_HOOK int16_t JuxLoadDoc(Dat_hdl, Dat_hdl) { return 1; }

// The free hook: every object may go.  The trace hook adds nothing.
JUX_HOOK int16_t jux_users_gc_(Dat_hdl) { return 1; }
JUX_HOOK int16_t jux_users_trace_(char *buffer) {
    if (buffer) buffer[0] = 0;
    return 1;
}
