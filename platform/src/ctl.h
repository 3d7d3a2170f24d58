// What the layer's built-in controls share: their registration, the
// notifications to the parent, painting at once, and the Windows 3.x
// look of raised and pressed faces.
#pragma once

#include "wm.h"

namespace win::detail {

// Registration of the built-in classes, called at the start of the layer.
void scrollbar_register();  // "SCROLLBAR" (ctl_scrollbar.cpp)
void edit_register();       // "edit" (ctl_edit.cpp)
void msgbox_register();     // the message box's window (msgbox.cpp)

// A built-in class of the layer (not to unregister or change).
WndClass *add_builtin_class(const char *name, Builtin kind, WNDPROC proc, UINT style, HCURSOR cursor);

// The built-in control state of a window, when it is of that kind.
template <class T>
std::shared_ptr<T> ctl_state(HWND h, Builtin kind) {
    Wnd *w = wnd(h);
    if (!w || !w->cls || w->cls->builtin != kind) return nullptr;
    return std::static_pointer_cast<T>(w->ctl);
}

// WM_COMMAND(id, MAKELONG(control, code)) to the control's parent.
void notify_parent(HWND ctl, WORD code);
// Paints what is invalid of the window now, when it is shown.
void paint_now(HWND h);
// Invalidates the whole window and paints it now.
void repaint_now(HWND h);

// Faces (rectangles in the DC's coordinates, right and bottom exclusive):
// a black outline, then the button face with a white upper left and a
// shadowed lower right edge; pressed, the shadow lies on the upper left.
void draw_outline(HDC dc, const RECT &r);
void draw_face(HDC dc, const RECT &r, bool pressed, int16_t shadow = 1);
void fill_sys(HDC dc, const RECT &r, int16_t color);

}  // namespace win::detail
