// The window and event layer's classes and the bodies it adds to the
// core's operations: appending to and counting a Window's or a group's
// controls, a Window's sizes and fonts.
#include "jux_event_internal.h"

#include "jux_operations.h"

#include "win/windows.h"

using namespace jux;

// JuxApp on a Window appends to its control group; on a CtrlGroup it
// records the group as the control's container and appends to its Lst
// part (unless it is there).
static int16_t app_window(Jux_Window *w, Dat_hdl obj) {
    JUX_TRY(JuxApp(w->ctrl_group, obj));
    return 1;
}
static int16_t app_ctrlgroup(Jux_CtrlGroup *g, Dat_hdl obj) {
    if (obj) {
        Dat_hdl widget = 0;
        JUX_TRY(JuxGetWidget(obj, &widget));
        auto *r = JUX_PTR(Jux_Widget, widget, "CtrlGroup", JUX_TV_WIDGET);
        if (!r) return 0;
        r->container = self(g);
    }
    JUX_TRY(JuxApp(g->lst, obj));
    return 1;
}
static int16_t appf_window(Jux_Window *w, Dat_hdl obj) {
    JUX_TRY(JuxAppF(w->ctrl_group, obj));
    return 1;
}
static int16_t elems_window(Jux_Window *w, int32_t *count) {
    JUX_TRY(JuxElems(w->ctrl_group, count));
    return 1;
}
static int16_t elem_window(Jux_Window *w, int32_t pos, Dat_hdl *out) {
    JUX_TRY(JuxElem(w->ctrl_group, pos, out));
    return 1;
}

// The sizes of a Window: its client size, and its client rectangle as
// Windows gives it; moving it to a rectangle tells it to lay out anew.
static int16_t size_window(Jux_Window *w, int32_t *width, int32_t *height) {
    Jux_bounds b = {};
    JUX_TRY(JuxGetBounds(self(w), &b));
    *width = (int32_t)b.right - b.left + 1;
    *height = (int32_t)b.bottom - b.top + 1;
    return 1;
}
static int16_t eff_window(Jux_Window *w, Jux_bounds *out) {
    win::RECT r = {};
    win::GetClientRect(w->hwnd, &r);
    *out = {r.left, r.right, r.top, r.bottom};
    return 1;
}
static int16_t set_size_rect(Jux_Window *w, Jux_bounds r) {
    JUX_TRY(JuxSetBoundsNoUpd(w->ctrl_group, r));
    win::LockWindowUpdate(w->hwnd);
    win::MoveWindow(w->hwnd, r.left, r.top, (int16_t)(r.right - r.left), (int16_t)(r.bottom - r.top), win::TRUE);
    win::LockWindowUpdate(0);
    JUX_TRY(JuxMsgResize(self(w)));
    return 1;
}

static int16_t font_of_window(Jux_Window *w, int16_t number, Dat_hdl *out) {
    *out = number >= 1 && number <= 6 ? w->fonts[number - 1] : 0;
    return 1;
}

namespace jux {

void event_init() {
    op::JuxApp.add<app_window>();
    op::JuxApp.add<app_ctrlgroup>();
    op::JuxAppF.add<appf_window>();
    op::JuxElems.add<elems_window>();
    op::JuxElem.add<elem_window>();
    op::JuxGetSizeXY.add<size_window>();
    op::JuxGetSizeEff.add<eff_window>();
    op::JuxSetSizeRect.add<set_size_rect>();
    window_font.add<font_of_window>();
}

std::span<const ClassInfo> event_classes() {
    static constexpr ClassInfo kClasses[] = {
        class_info<Jux_System>, class_info<Jux_Application>, class_info<Jux_Window>,   class_info<Jux_WindowGroup>,
        class_info<Jux_Widget>, class_info<Jux_CtrlGroup>,   class_info<Jux_Document>, class_info<Jux_FileSpec>,
        class_info<Jux_Timer>,  class_info<Jux_ScrollGroup>,
    };
    return kClasses;
}

std::span<const ClassInfo> props_classes() { return {}; }

}  // namespace jux
