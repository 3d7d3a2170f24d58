// The keyboard: every key of the application arrives in JuxMsgKey, which
// gives it to the focused text field, the application's key hook and the
// library's own keys (Enter presses the default object, space clicks the
// focused control, Tab and the arrows move the focus, the cursor and page
// keys work lists and scroll bars), and tells the application which key
// reached which control.
#include "jux_event_internal.h"

#include "jux_controls.h"

#include "win/windows.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace jux;

namespace jux::op {
// Both dispatch by class, and the callers here test the class first, so a step is called only for
// a class listed for it. The last argument of the focus step tells the direction: 0 when the list
// box loses the focus, 1 when it gains it.
ClassFunction<Dat_hdl, int16_t, int16_t, int16_t *> jux_key_class_step(
    "jux_virtkey_", {listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_USERCTRL, "UserCtrl"),
                     listed(JUX_TV_TEXTFIELD, "TextField")});
ClassFunction<Dat_hdl, int16_t> jux_focus_class_step("jux_move_focus_", {listed(JUX_TV_LISTBOX, "ListBox")});
}  // namespace jux::op

// Without system data both look flags count as off.
static bool default_follows_focus() { return jux_system.data && jux_system.data->look[3]; }
static bool arrows_move_focus() { return jux_system.data && jux_system.data->look[0]; }

// ---------------------------------------------------------------------
// The text helpers.

// "%#bc=" and the decimal handle of the Application's highlight Color.
static void highlight_code(char *out, size_t size) {
    // Without application data the code is "%#bc=0". The longest code is 5 characters plus 10
    // digits and the terminator, 16 bytes, so the caller's 24 are enough.
    uint32_t h = jux_application.data ? jux_application.data->highlight : 0;
    std::snprintf(out, size, "%%#bc=%u", (unsigned)h);
}

// Closes the gap in place. The + 1 moves the terminator too, and memmove is needed because the two
// ranges overlap. At least n characters must stand at the position.
static void delete_chars(char *at, size_t n) { std::memmove(at, at + n, std::strlen(at + n) + 1); }

extern "C" int16_t jux_get_format_cs_(char *text, char *code, char **position) {
    *position = nullptr;
    // With no text or no code in it the caller gets an empty code, a null position and still 1;
    // the position is what tells whether a cursor code was found.
    code[0] = 0;
    if (!text) return 1;
    char *p = std::strstr(text, "%#cs=");
    if (!p) return 1;
    *position = p;
    // Starts at 1 so that the code's own '%' does not end the scan. The code runs to the next
    // newline, '%' or the end, at most 32 characters, so the caller's buffer needs 33 bytes. In
    // "ab%#cs=0" the code is "%#cs=0" and the position is at index 2.
    size_t n = 1;
    while (p[n] && p[n] != '\n' && p[n] != '%' && n < 32) ++n;
    std::memcpy(code, p, n);
    code[n] = 0;
    return 1;
}

// Deletes the highlight start codes and then the end codes from the text in place, and returns
// where the first of each stood. With highlight 255, "a%#bc=255bc%#bc=00d" becomes "abcd" with
// start at index 1 and end at index 3, so the two pointers enclose "bc". A pointer stays null when
// its code is absent.
extern "C" int16_t jux_strip_format_bc_(char *text, char **first_start, char **first_end) {
    *first_start = nullptr;
    *first_end = nullptr;
    if (!text) return 1;
    char start[24];
    highlight_code(start, sizeof start);
    size_t sl = std::strlen(start);
    size_t first = SIZE_MAX;
    for (char *p = text; (p = std::strstr(p, start));) {
        if (first == SIZE_MAX) first = (size_t)(p - text);
        // The search goes on from the same place, since the text behind the code has moved there;
        // codes standing directly after one another are all found.
        delete_chars(p, sl);
    }
    if (first != SIZE_MAX) *first_start = text + first;
    first = SIZE_MAX;
    for (char *p = text; (p = std::strstr(p, "%#bc=00"));) {
        if (first == SIZE_MAX) first = (size_t)(p - text);
        // 7 is the length of "%#bc=00".
        delete_chars(p, 7);
    }
    if (first != SIZE_MAX) *first_end = text + first;
    return 1;
}

extern "C" int16_t jux_beep_(Dat_hdl window) {
    uint16_t hwnd = 0;
    // A missing or dead window, or a failed lookup, leaves handle 0; the beep still sounds.
    if (window && dat__peek(window) && !JuxGetHwnd(window, &hwnd)) hwnd = 0;
    win::FlashWindow(hwnd, win::TRUE);
    win::MessageBeep((win::UINT)-1);
    win::FlashWindow(hwnd, win::FALSE);
    return 1;
}

// ---------------------------------------------------------------------
// Focus movement.

// The text of a text field's Text part, and storing it back.
static int16_t field_text(Dat_hdl field, std::string *out, const char *caller) {
    auto *f = JUX_PTR(Jux_TextField, field, caller, JUX_TV_TEXTFIELD);
    if (!f) return 0;
    void *p = nullptr;
    // A null pointer from the Text part is read as an empty text, so callers need no null case of
    // their own.
    JUX_STEP(caller, JuxGetPtr(f->text, &p));
    *out = p ? static_cast<const char *>(p) : "";
    return 1;
}
static int16_t set_field_text(Dat_hdl field, const std::string &text, const char *caller) {
    auto *f = JUX_PTR(Jux_TextField, field, caller, JUX_TV_TEXTFIELD);
    if (!f) return 0;
    JUX_STEP(caller, JuxSetStr(f->text, text.c_str()));
    return 1;
}

// Removes the text cursor code from a text.
static void remove_cursor(std::string &text) {
    // Works on a copy because jux_get_format_cs_ takes a writable buffer and returns a pointer
    // into it. A text without the code comes back unchanged.
    std::string buf = text;
    char code[33];
    char *at = nullptr;
    jux_get_format_cs_(buf.data(), code, &at);
    if (at) buf.erase((size_t)(at - buf.data()), std::strlen(code));
    text = buf.c_str();
}

#define MF_STEP(expr) JUX_STEP("jux_move_focus_", expr)

// The old control loses the focus by its class.
static int16_t lose_focus(Jux_Window *w, Dat_hdl old) {
    uint16_t c = own_class(old);
    // A control that has been freed has nothing to give up, which is no error.
    if (!c || c == JUX_NOCLASS || !dat__peek(old)) return 1;
    if (c == JUX_TV_LISTBOX) MF_STEP(op::jux_focus_class_step(dat__tmp(old), self(w), 0));
    if (c == JUX_TV_TEXTFIELD) {
        std::string text;
        MF_STEP(field_text(old, &text, "jux_move_focus_"));
        std::string before = text;
        remove_cursor(text);
        // The text is stored again only when a cursor code was really taken out.
        if (text != before) MF_STEP(set_field_text(old, text, "jux_move_focus_"));
    }
    // A list box is left to its class step above: it neither clears the default object nor is
    // redrawn here.
    if (c != JUX_TV_LISTBOX) {
        if (default_follows_focus()) w->default_obj = 0;
        MF_STEP(JuxUpdate(old));
    }
    return 1;
}

// The new control receives the focus by its class.
static int16_t gain_focus(Jux_Window *w, Dat_hdl now) {
    uint16_t c = own_class(now);
    switch (c) {
    // These classes take the focus without a redraw and leave the default object as it is, as do
    // the list box and the text field below.
    case JUX_TV_EDITFIELD:
    case JUX_TV_HSCROLLBAR:
    case JUX_TV_VSCROLLBAR:
    case JUX_TV_SCROLLBAR: return 1;
    case JUX_TV_LISTBOX: MF_STEP(op::jux_focus_class_step(dat__tmp(now), self(w), 1)); return 1;
    case JUX_TV_TEXTFIELD: {
        // The cursor goes to the end of the text, any selection gone.
        std::string text;
        MF_STEP(field_text(now, &text, "jux_move_focus_"));
        // The old cursor code must go before a new one is appended, or the text would hold two.
        remove_cursor(text);
        std::string buf = text;
        char *s = nullptr, *e = nullptr;
        jux_strip_format_bc_(buf.data(), &s, &e);
        text = buf.c_str();
        text += "%#cs=0";
        MF_STEP(set_field_text(now, text, "jux_move_focus_"));
        MF_STEP(JuxUpdate(now));
        return 1;
    }
    default: break;
    }
    if (default_follows_focus()) w->default_obj = now;
    uint8_t mode = 0;
    // The selection mode decides what arriving does: 0 only redraws the control, 1 clicks it at
    // once, so moving the focus there also selects it. Another mode is reported as an error,
    // although the caller has already recorded the new focus.
    MF_STEP(JuxGetSelMode(now, &mode));
    if (mode == 0) {
        MF_STEP(JuxUpdate(now));
    } else if (mode == 1) {
        MF_STEP(JuxMouseDown(now, 0, 0));
        MF_STEP(JuxMouseUp(now, 0, 0));
    } else {
        DBG_SETERR("jux_move_focus_", "selmode not impl.");
        return 0;
    }
    return 1;
}

// Moves the focus by step places in the focus list of the window's control group: the old control
// gives it up, the position is changed and stored, then the new control takes it. An empty list is
// no error and changes nothing.
extern "C" int16_t jux_move_focus_(Dat_hdl window, int32_t step) {
    const char *fn = "jux_move_focus_";
    Jux_Window *w = window_rec(window, fn);
    if (!w) {
        DBG_CALLERR(fn);
        return 0;
    }
    // Refreshed first, because the focus list is read from the group just below.
    MF_STEP(JuxRefresh(w->ctrl_group));
    auto *top = JUX_PTR(Jux_CtrlGroup, w->ctrl_group, fn, JUX_TV_CTRLGROUP);
    if (!top) return 0;
    int32_t n = 0, e = -1;
    MF_STEP(JuxElems(top->focus_list, &n));
    if (n == 0) return 1;
    MF_STEP(JuxGetEnr(top->focus_list, &e));
    Dat_hdl old = 0;
    // A stored position outside the list means that no control had the focus; old then stays 0 and
    // nobody has to lose it.
    if (e >= 0 && e < n) MF_STEP(JuxElem(top->focus_list, e, &old));
    // Cleared in the window and the application before lose_focus, so that the old control is no
    // longer the focused one while it redraws.
    w->focused = 0;
    MF_STEP(JuxSetFocus(jux_application.hdl, 0));
    if (old) MF_STEP(lose_focus(w, old));
    // Losing the focus runs class steps and updates, so the window record is looked up again
    // before it is used.
    if (!(w = window_rec(window, fn))) return 0;
    e += step;
    // Stepping over an end lands on the other end, whatever the size of the step. With 3 controls,
    // 2 + 1 gives 0 and 0 - 1 gives 2. From -1 (no focus) a step of 1 reaches the first control
    // and a step of -1 the last.
    if (e >= n) e = 0;
    if (e < 0) e = n - 1;
    MF_STEP(JuxSetEnr(top->focus_list, e));
    Dat_hdl now = 0;
    MF_STEP(JuxElem(top->focus_list, e, &now));
    w->focused = now;
    MF_STEP(JuxSetFocus(jux_application.hdl, now));
    if (now) MF_STEP(gain_focus(w, now));
    return 1;
}

// ---------------------------------------------------------------------
// The cursor and page keys by class.

#define VK_STEP(expr) JUX_STEP("jux_virtkey_", expr)

static bool is_bar(uint16_t c) {
    return c == JUX_TV_SCROLLBAR || c == JUX_TV_HSCROLLBAR || c == JUX_TV_VSCROLLBAR;
}

// Changes the value of a scroll bar by key and tells the application with the event name. Arrows
// move it by 1, page keys by the page step: at value 40 with page 10, Page Down gives 50. The
// value is not checked against a range here.
static int16_t bar_key(Dat_hdl window, Dat_hdl control, int16_t code, int16_t *handled) {
    (void)window;
    Dat_hdl bar = 0;
    VK_STEP(JuxGetSBar(control, &bar));
    int32_t page = 0, line = 0, value = 0;
    VK_STEP(JuxGetStep(bar, &page, &line));
    VK_STEP(JuxGetValue(bar, &value));
    const char *event = nullptr;
    switch (code) {
    case JUX_KEY_LEFT:
    case JUX_KEY_UP:
        value -= 1;
        event = "up";
        break;
    case JUX_KEY_RIGHT:
    case JUX_KEY_DOWN:
        value += 1;
        event = "down";
        break;
    case JUX_KEY_PAGEUP:
        value -= page;
        event = "page_up";
        break;
    case JUX_KEY_PAGEDOWN:
        value += page;
        event = "page_down";
        break;
    // Other keys leave before the value is set, with handled still 0, so event has a name whenever
    // the message is sent.
    default: return 1;
    }
    VK_STEP(JuxSetValue(bar, value));
    const char *name = "";
    VK_STEP(symbol_text(control, &name, "jux_virtkey_"));
    // The message carries the bar's handle but the name of the control that was given.
    VK_STEP(JuxMsgControl(jux_application.hdl, bar, name, event, -1, -1));
    *handled = 1;
    return 1;
}

extern "C" int16_t jux_virtkey_(Dat_hdl window, Dat_hdl control, int16_t code, int16_t *handled) {
    *handled = 0;
    if (!control || !dat__peek(control)) return 1;
    // Tab may come as character 9 or as a key code; from here on there is one form.
    if (code == 9) code = JUX_KEY_TAB;
    uint16_t c = own_class(control);
    if (c == JUX_TV_LISTBOX) {
        // A list box gets each key, Tab included, and its class step alone decides whether it was
        // handled.
        VK_STEP(op::jux_key_class_step(dat__tmp(control), window, code, 0, handled));
        return 1;
    }
    if (code != JUX_KEY_TAB) {
        if (c == JUX_TV_USERCTRL && (code == JUX_KEY_UP || code == JUX_KEY_DOWN)) {
            auto *u = JUX_PTR(Jux_UserCtrl, control, "jux_virtkey_", JUX_TV_USERCTRL);
            if (!u) return 0;
            // Only user controls with these two values work Up and Down themselves; for others the
            // arrows go on to the focus movement below.
            if (u->user_value == 1 || u->user_value == 2) {
                VK_STEP(op::jux_key_class_step(u, window, code, 0, handled));
                return 1;
            }
        }
        if (is_bar(c)) return bar_key(window, control, code, handled);
        // Left unhandled: msg_key gives keys to a text field with an extension part before it
        // comes here.
        if (c == JUX_TV_TEXTFIELD) return 1;
        if (code == JUX_KEY_LEFT || code == JUX_KEY_UP || code == JUX_KEY_RIGHT || code == JUX_KEY_DOWN) {
            int32_t step = code == JUX_KEY_LEFT || code == JUX_KEY_UP ? -1 : 1;
            // The arrow counts as handled even when the look flag forbids the movement, so it
            // causes no beep.
            if (arrows_move_focus()) VK_STEP(jux_move_focus_(window, step));
            *handled = 1;
        }
        return 1;
    }
    if (c != JUX_TV_TEXTFIELD) {
        VK_STEP(jux_move_focus_(window, 1));
        *handled = 1;
    }
    return 1;
}

// ---------------------------------------------------------------------
// JuxMsgKey.

#define KEY_STEP(expr) JUX_TRY(expr)

// Whether a control is a text field with the extension part (an editable
// or formatted field).
static Jux_TextFieldExt *field_ext(Dat_hdl control) {
    if (own_class(control) != JUX_TV_TEXTFIELD) return nullptr;
    auto *f = static_cast<Jux_TextField *>(dat__tmp(control));
    if (!f || !f->ext) return nullptr;
    return static_cast<Jux_TextFieldExt *>(dat__peek(f->ext));
}

// The native edit window's text becomes the focused edit field's text.
static int16_t take_edit_text(Jux_Window *w) {
    auto *e = JUX_PTR(Jux_EditField, w->run.edit_field, "Window", JUX_TV_EDITFIELD);
    if (!e) return 0;
    // The length excludes the terminator, hence the extra byte in the buffer and in the size
    // passed on. The text is then cut at its first zero byte, as fewer characters may have been
    // copied than announced.
    int16_t len = win::GetWindowTextLength(e->hwnd);
    if (len < 0) return 1;
    std::string text((size_t)len + 1, '\0');
    win::GetWindowText(e->hwnd, text.data(), (int16_t)(len + 1));
    text.resize(std::strlen(text.c_str()));
    if (e->text) KEY_STEP(JuxSetStr(e->text, text.c_str()));
    return 1;
}

// A key passes through up to three stages: the focused text field or the application's hook, the
// library's own keys, then the default object or a beep. next names the stage to go on with, and
// Finish skips to the closing report. While the native edit window is shown the first stage is
// left out.
static int16_t msg_key(Jux_Window *w, int16_t code, int16_t character) {
    Dat_hdl me = self(w);
    Dat_hdl focused = w->focused;
    // A focus left on a freed control counts as no focus.
    if (focused && !dat__peek(focused)) focused = 0;
    int16_t handled = 0;
    int16_t edit_shown = 0;
    if (w->run.edit_field) KEY_STEP(JuxGetVisible(w->run.edit_field, &edit_shown));
    enum { Library, Unhandled, Finish } next = Library;
    if (!edit_shown) {
        next = Finish;
        bool done = false;
        if (focused) {
            // With a focused control and a default object, Enter skips both the text field and the
            // application's hook and goes straight to the default object.
            if (w->default_obj && code == 13) {
                next = Unhandled;
                done = true;
            } else if (Jux_TextFieldExt *ext = field_ext(focused)) {
                // Tab leaves a single-line field; a multi-line field gets it as input.
                if ((code == JUX_KEY_TAB || code == 9) && !ext->multi_line)
                    KEY_STEP(jux_move_focus_(me, 1));
                else
                    KEY_STEP(op::jux_key_class_step(dat__tmp(focused), me, code, character, &handled));
                done = true;
            }
        }
        if (!done) {
            KEY_STEP(JuxMsgKey_(me, code, character, &handled));
            next = handled ? Finish : Library;
        }
    }
    // A key may close its window (the application's key hook, a click of
    // the focused or the default button): nothing is left to do then.
    if (!dat__peek(me)) return 1;
    // The record is fetched anew after each stage that can run application code; the old pointer
    // must not be used past it.
    if (!(w = window_rec(me, "Window"))) return 0;
    if (next == Library) {
        if (code == 32) {
            // One press of the space bar is one click: the click comes
            // with the character; the key-down (character 0) only counts
            // as handled.
            if (character == 32) {
                // Asks for the current window's focus as it stands now, since the hook may have
                // changed it after focused was read.
                Jux_Window *cw = current_window();
                Dat_hdl c = cw ? cw->focused : 0;
                if (c && dat__peek(c)) {
                    KEY_STEP(JuxMouseDown(c, 0, 0));
                    // The press itself may free the control, so it is tested again before the
                    // release.
                    if (dat__peek(c)) KEY_STEP(JuxMouseUp(c, 0, 0));
                }
            }
            handled = 1;
        } else if ((code == 9 || code > 0x100) && focused) {
            // Only Tab and codes above 0x100 come here. Enter and plain characters stay unhandled
            // and go on to the next stage.
            KEY_STEP(jux_virtkey_(me, focused, code, &handled));
        }
        next = handled ? Finish : Unhandled;
    }
    if (!dat__peek(me)) return 1;
    if (!(w = window_rec(me, "Window"))) return 0;
    if (next == Unhandled) {
        // Enter without a live default object does nothing, and does not beep either.
        if (code == 13) {
            if (Dat_hdl d = w->default_obj; d && dat__peek(d)) {
                KEY_STEP(JuxMouseDown(d, 0, 0));
                if (dat__peek(d)) KEY_STEP(JuxMouseUp(d, 0, 0));
            }
        } else if (!edit_shown) {
            // While the edit window is shown, ordinary typed characters also arrive here
            // unhandled, so they must not beep.
            KEY_STEP(jux_beep_(me));
        }
        if (!dat__peek(me)) return 1;
        if (!(w = window_rec(me, "Window"))) return 0;
        if (edit_shown && w->run.edit_field)
            if (Jux_Application *a = app(); a && a->open_popup) KEY_STEP(JuxUpdate(a->open_popup));
    }
    if (!dat__peek(me)) return 1;
    if (!(w = window_rec(me, "Window"))) return 0;
    // With the edit window shown the key ends in copying its text; no control event is sent.
    if (edit_shown && w->run.edit_field) return take_edit_text(w);
    Jux_Application *a = app();
    // Reports the control that had the focus when the key arrived: after Tab from A to B the event
    // names A. It may have been freed meanwhile, so it is tested again.
    if (a && a->current_window && focused && dat__peek(focused)) {
        char ident[33] = "";
        KEY_STEP(JuxGetIdent(focused, ident));
        uint16_t c = own_class(focused);
        const char *event = c == JUX_TV_TEXTFIELD || c == JUX_TV_SMARTEDIT ? "state" : "key";
        KEY_STEP(JuxMsgControl_(me, focused, ident, event, (int32_t)code, 0));
    }
    return 1;
}

namespace jux::op {
Operation<int16_t, int16_t> JuxMsgKey("JuxMsgKey", {JUX_TYPED(JUX_TV_WINDOW, "Window", msg_key)});
}  // namespace jux::op

extern "C" int16_t JuxMsgKey(Dat_hdl obj, int16_t code, int16_t character) {
    auto &op = jux::op::JuxMsgKey;
    return op(obj, code, character);
}
