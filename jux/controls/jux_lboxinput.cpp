// The list box and the pop-up box's button under the keyboard and the
// mouse's drag: the cursor and page keys move the selected cell, a list
// box losing the focus is deselected and gaining it selects its first
// cell, and a drag marks cells line by line, scrolling while the mouse is
// outside the list.
#include "jux_controls_internal.h"

#include "win/windows.h"

#include <string>

using namespace jux;

namespace {

Jux_pos cell_pos(int32_t column, int32_t line) {
    Jux_pos p = {};
    p.pos_type = JUX_TV_LISTBOX;
    p.lbox_col = column;
    p.lbox_line = line;
    return p;
}

const char *name_of(Dat_hdl control) {
    const char *n = "";
    return symbol_text(control, &n, "ListBox") ? n : "";
}

}  // namespace

// A key on a list box: the selected cell moves by one column or line, or
// by a page of lines, and is reported as "up".
static int16_t key_listbox(Jux_ListBox *lb, Dat_hdl window, int16_t code, int16_t, int16_t *handled) {
    Dat_hdl me = self(lb);
    int32_t c = 0, l = 0;
    int16_t found = 0;
    JUX_TRY(JuxGetSelXY(me, &c, &l, &found));
    int32_t page = lb->vis_lines - 1;
    switch (code) {
    case JUX_KEY_LEFT: --c; break;
    case JUX_KEY_RIGHT: ++c; break;
    case JUX_KEY_UP: --l; break;
    case JUX_KEY_DOWN: ++l; break;
    case JUX_KEY_PAGEDOWN: l += page; break;
    case JUX_KEY_PAGEUP: l -= page; break;
    default: return 1;
    }
    *handled = 1;
    if (l < 0) l = 0;
    if (c < 0) c = 0;
    Dat_hdl shown = 0, cell = 0;
    JUX_TRY(JuxScrollVisArea(me, cell_pos(c, l)));
    JUX_TRY(JuxSelect(me, cell_pos(c, l), &shown, &cell));
    JUX_TRY(jux_redraw_lboxfield_(me, l, c));
    JUX_TRY(JuxMsgControl(window, me, name_of(me), "up", c, l));
    return 1;
}

// Up and Down on the button of a pop-up or pull-down box move the
// selection of its list by one line.
static int16_t key_popup_button(Jux_UserCtrl *u, Dat_hdl window, int16_t code, int16_t, int16_t *handled) {
    *handled = 1;
    Dat_hdl button = self(u);
    auto *p = JUX_PTR(Jux_PopLBox, u->popup, "UserCtrl", JUX_TV_POPLBOX);
    if (!p) return 0;
    Dat_hdl popup = u->popup, list = p->listbox;
    uint16_t option = u->user_word1;
    int32_t c = 0, l = 0;
    int16_t found = 0;
    JUX_TRY(JuxGetSelXY(list, &c, &l, &found));
    int32_t now = found ? l + (code == JUX_KEY_DOWN ? 1 : -1) : 0;
    if (!found) c = 0;
    if (now < 0) return 1;
    Dat_hdl shown = 0, cell = 0;
    JUX_TRY(JuxSelect(list, cell_pos(c, now), &shown, &cell));
    if (!cell) return 1;
    if (option & 0x80) {
        char text[257] = "";
        Dat_hdl sel = 0;
        JUX_TRY(JuxGetSelStr(list, &sel, text, sizeof text));
        JUX_TRY(JuxSetText(popup, text));
    }
    JUX_TRY(JuxUpdate(button));
    JUX_TRY(JuxMsgControl(window, list, name_of(list), "up", c, now));
    return 1;
}

// A list box losing (0) or gaining (1) the focus.
static int16_t focus_listbox(Jux_ListBox *lb, Dat_hdl, int16_t gained) {
    Dat_hdl me = self(lb);
    if (!gained) {
        JUX_TRY(JuxDeselect(me));
        return 1;
    }
    JUX_TRY(JuxSetValueH(me, 0));
    JUX_TRY(JuxSetValueV(me, 0));
    Jux_pos pos = {};
    int16_t flag = 0;
    JUX_TRY(JuxFirst(me, &pos, &flag));
    if (flag) {
        Dat_hdl shown = 0, cell = 0;
        JUX_TRY(JuxSelect(me, pos, &shown, &cell));
        JUX_TRY(JuxDeselectExcept(me, shown, cell));
    }
    JUX_TRY(JuxUpdate(me));
    return 1;
}

namespace jux {

void lboxinput_init() {
    op::jux_key_class_step.add<key_listbox>();
    op::jux_key_class_step.add<key_popup_button>();
    op::jux_focus_class_step.add<focus_listbox>();
}

}  // namespace jux
