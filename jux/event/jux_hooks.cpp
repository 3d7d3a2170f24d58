// The library's defaults of the application's hooks.  Each default is a
// function of its own (jux_default_<hook>), and the hook's name is a weak
// alias of it, so a hook the application defines replaces it; an
// application defines only the hooks it needs.  A default has nothing to
// do and returns 1, except JuxFileQuit_, which quits.  jux_default_hooks_
// tells which hooks the program leaves to the defaults (the alias and the
// default then are one address).
#include "jux_hooks.h"

#include "win/windows.h"

#include <cstddef>

#define JUX_DEFAULT(ret, name, params, body) \
    extern "C" ret jux_default_##name params body \
    extern "C" __attribute__((weak, alias("jux_default_" #name))) ret name params;

JUX_DEFAULT(int16_t, JuxFileNew_, (void), { return 1; })

// The quit command: the windows' destruction may end the loop from now on,
// and the loop ends with the exit code 0.
JUX_DEFAULT(int16_t, JuxFileQuit_, (void), {
    if (jux_application.data) jux_application.data->no_quit = 0;
    win::PostQuitMessage(0);
    return 1;
})

JUX_DEFAULT(int16_t, JuxFileClose_, (void), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgMenu_, (Dat_hdl, Dat_hdl, Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgControl_, (Dat_hdl, Dat_hdl, const char *, const char *, int32_t, int32_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgMouse_, (Dat_hdl, Dat_hdl, int32_t, int32_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgMouseMove_, (Dat_hdl, Dat_hdl, int32_t, int32_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgToolBarHit_, (Dat_hdl, Dat_hdl, int32_t, int32_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgKey_, (Dat_hdl, int16_t, int16_t, int16_t *), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgUpdate_, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgUpdateCtrl_, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgActivate_, (Dat_hdl, int16_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgResize_, (Dat_hdl, int16_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgTimer_, (Dat_hdl, Dat_hdl, const char *, int32_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgDblClick_, (Dat_hdl, Dat_hdl, int32_t, int32_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgDraw_, (Dat_hdl, Dat_hdl, Jux_bounds, int16_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgStateChanged_, (Dat_hdl, Dat_hdl, int32_t, int16_t, int16_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgMouseDrag_,
            (Dat_hdl, Dat_hdl, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgMouseUpDrag_, (Dat_hdl, int16_t, int16_t), { return 1; })
JUX_DEFAULT(int16_t, JuxMsgPictOfTfHit_,
            (Dat_hdl, Dat_hdl, Dat_hdl, int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, int32_t, const char *),
            { return 1; })
JUX_DEFAULT(int16_t, JuxMsgDrawTextFieldSpecial_, (Dat_hdl, const char *), { return 1; })
JUX_DEFAULT(int16_t, JuxUserBreak_, (void), { return 1; })
JUX_DEFAULT(int16_t, JuxScalePrinterFont_, (Dat_hdl, Dat_hdl, Jux_printjob *), { return 1; })
JUX_DEFAULT(int16_t, JuxSetupToolBar_, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, JuxSetupInfoPanel_, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, JuxCreateDocOwner_, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, JuxOpenWindows_, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, MyUpdate, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, JuxLoadDoc, (Dat_hdl, Dat_hdl), { return 1; })

// The free hook: every object may go.  The trace hook adds nothing.
JUX_DEFAULT(int16_t, jux_users_gc_, (Dat_hdl), { return 1; })
JUX_DEFAULT(int16_t, jux_users_trace_, (char *buffer), {
    if (buffer) buffer[0] = 0;
    return 1;
})

namespace {

// Every hook with its default: the program serves a hook by the default
// while the hook's address is the default's.
struct HookRow {
    const char *name;
    const void *hook;
    const void *fallback;
};
#define JUX_ROW(name) {#name, reinterpret_cast<const void *>(&name), reinterpret_cast<const void *>(&jux_default_##name)}
const HookRow kHooks[] = {
    JUX_ROW(JuxFileNew_),         JUX_ROW(JuxFileQuit_),        JUX_ROW(JuxFileClose_),
    JUX_ROW(JuxMsgMenu_),         JUX_ROW(JuxMsgControl_),      JUX_ROW(JuxMsgMouse_),
    JUX_ROW(JuxMsgMouseMove_),    JUX_ROW(JuxMsgToolBarHit_),   JUX_ROW(JuxMsgKey_),
    JUX_ROW(JuxMsgUpdate_),       JUX_ROW(JuxMsgUpdateCtrl_),   JUX_ROW(JuxMsgActivate_),
    JUX_ROW(JuxMsgResize_),       JUX_ROW(JuxMsgTimer_),        JUX_ROW(JuxMsgDblClick_),
    JUX_ROW(JuxMsgDraw_),         JUX_ROW(JuxMsgStateChanged_), JUX_ROW(JuxMsgMouseDrag_),
    JUX_ROW(JuxMsgMouseUpDrag_),  JUX_ROW(JuxMsgPictOfTfHit_),  JUX_ROW(JuxMsgDrawTextFieldSpecial_),
    JUX_ROW(JuxUserBreak_),       JUX_ROW(JuxScalePrinterFont_), JUX_ROW(JuxSetupToolBar_),
    JUX_ROW(JuxSetupInfoPanel_),  JUX_ROW(JuxCreateDocOwner_),  JUX_ROW(JuxOpenWindows_),
    JUX_ROW(MyUpdate),            JUX_ROW(JuxLoadDoc),          JUX_ROW(jux_users_gc_),
    JUX_ROW(jux_users_trace_),
};
#undef JUX_ROW

}  // namespace

extern "C" int16_t jux_default_hooks_(const char **names, int16_t max) {
    int16_t n = 0;
    for (const HookRow &r : kHooks) {
        if (r.hook != r.fallback) continue;
        if (names && n < max) names[n] = r.name;
        ++n;
    }
    return n;
}
