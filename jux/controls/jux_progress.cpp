// The progress bar: a sunken frame in which a row of blocks grows from the
// left as its value approaches its maximum.  Its value and maximum are the
// property operations' (JuxSetValue clamps to the maximum), its drawing is
// JuxDraw3's; it refuses to be cloned.
#include "jux_controls_internal.h"

#include "jux_draw.h"

using namespace jux;

namespace {

constexpr Obj_typeval kBarParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

int16_t free_progress(void *data) {
    JUX_NAMED("ProgressBar");
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}

const ClassDef &progress_def() {
    static const ClassDef def = class_def<Jux_ProgressBar>(free_progress, clone_refused<Jux_ProgressBar>, kBarParents);
    return def;
}

}  // namespace

// A bar made with a bottom of 0 is 16 pixels high.  Its drawing goes
// through the window's off-screen buffer.
extern "C" Dat_hdl _N_ProgressBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container,
                                  uint8_t look, int32_t value, int32_t maximum, Dat_hdl background, Dat_hdl bar,
                                  Jux_bounds b, int16_t visible) {
    JUX_NAMED("_N_ProgressBar");
    auto *p = construct<Jux_ProgressBar>(progress_def(), hdl);
    if (!p) return 0;
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(container, &window))) return 0;
    if (!JUX_PTR_OF(Jux_Window, window)) {
        callerr();
        return 0;
    }
    p->value = value;
    p->maximum = maximum;
    p->background = background;
    p->bar = bar;
    if (b.bottom == 0) b.bottom = (int16_t)(b.top + 15);
    int16_t enabled = symbol && *symbol ? 1 : 0;
    p->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, symbol ? symbol : "", info ? info : "", container, look, hdl, 0, b.left, b.right, b.top,
                         b.bottom, 0, visible, enabled);
    });
    JUX_TRY(p->widget);
    if (!call(JuxSetWantOffscreen(p->widget, 1)) || !call(JuxSetLoadOffscreen(p->widget, 1))) return 0;
    p->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(p->owner);
    if (!call(JuxAppF(container, hdl))) return 0;
    return hdl;
}
extern "C" int16_t _F_ProgressBar(void *data) { return free_progress(data); }
extern "C" int16_t _C_ProgressBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_ProgressBar>(newhdl, oldhdl, data);
}
