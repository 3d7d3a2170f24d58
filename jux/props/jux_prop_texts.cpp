// Texts of windows and controls (read through the root's scratch buffer,
// set per class), a scroll bar's two steps, whether a window paints its
// background, and the switch between the colour and the black-and-white
// scheme.
#include "jux_props_internal.h"

#include "jux_controls.h"
#include "win/windows.h"

#include <cstring>
#include <string>

using namespace jux;

namespace {

// A text longer than this is refused; the scratch buffer holds 65000
// bytes, and window and edit texts are read into it with at most 32000.
constexpr size_t kTextLimit = 64000;
constexpr int16_t kNativeTextMax = 32000;

// The report of a text that is too long; no byte has been copied.
int16_t too_long() { JUX_FAIL("size of text > 63K"); }

}  // namespace

// ---------------------------------------------------------------------
// JuxGetText: each body names where the object's whole text is; the
// operation measures it before anything is copied, then copies it into
// the scratch buffer (expanding a coded text there) and hands it out when
// it fits the caller's size.

namespace jux {

int16_t native_text(uint16_t hwnd, TextSource *src) {
    Jux_Root *r = jux_root.data;
    if (!r || !r->scratch) JUX_FAIL("the root object has no scratch buffer");
    r->scratch[0] = 0;
    if (hwnd) win::GetWindowText(hwnd, r->scratch, kNativeTextMax);
    src->text = r->scratch;
    return 1;
}

int16_t object_text(Dat_hdl obj, TextSource *src) {
    void *p = nullptr;
    if (!call(JuxGetPtr(obj, &p))) return 0;
    src->text = p ? static_cast<const char *>(p) : "";
    return 1;
}

}  // namespace jux

static int16_t text_window(Jux_Window *w, TextSource *src) { return native_text(w->hwnd, src); }
static int16_t text_editfield(Jux_EditField *e, TextSource *src) { return native_text(e->hwnd, src); }
static int16_t text_text(Jux_Text *t, TextSource *src) { return object_text(self(t), src); }
// A formatted or editable field's text is coded: it is handed out with
// its codes expanded.
static int16_t text_textfield(Jux_TextField *f, TextSource *src) {
    src->coded = f->ext != 0;
    return object_text(f->text, src);
}

// ---------------------------------------------------------------------
// JuxSetText.

static int16_t set_text_window(Jux_Window *w, const char *text) {
    win::SetWindowText(w->hwnd, text);
    return 1;
}
static int16_t set_text_text(Jux_Text *t, const char *text) { return call(JuxSetStr(self(t), text)); }

// The field's text as it is stored and, for a coded one, as it reads.
static bool same_text(const Jux_TextField *f, const char *text, bool *same) {
    void *p = nullptr;
    if (!call(JuxGetPtr(f->text, &p))) return false;
    const char *stored = p ? static_cast<const char *>(p) : "";
    *same = std::strcmp(stored, text) == 0;
    if (!*same && f->ext && jux_tf_is_code_(stored)) {
        std::string plain = stored;
        if (!call(jux_tf_expand_codes_(plain.data()))) return false;
        *same = std::strcmp(plain.c_str(), text) == 0;
    }
    return true;
}

// A text equal to the present one (as stored, or as a coded text reads)
// changes nothing; another is coded when the field is formatted, and an
// editable field gets its one caret code back at the start, as a new one
// has it.  A text that cannot be coded leaves the field's text as it was.
// The field is redrawn.
static int16_t set_text_textfield(Jux_TextField *f, const char *text) {
    Dat_hdl me = self(f);
    bool same = false;
    if (!same_text(f, text, &same)) return 0;
    if (same) return 1;
    Dat_hdl part = f->text;
    bool coded = f->ext != 0, editable = false;
    if (coded) {
        auto *x = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
        if (!x) return 0;
        editable = x->caret_bg != 0;
    }
    std::string before;
    if (coded) {
        void *p = nullptr;
        if (!call(JuxGetPtr(part, &p))) return 0;
        before = p ? static_cast<const char *>(p) : "";
    }
    if (!call(JuxSetText(part, text))) return 0;
    if (coded && !call(jux_prepare_for_textfield_(part))) {
        JuxSetStr(part, before.c_str());
        return 0;
    }
    if (editable) {
        void *p = nullptr;
        if (!call(JuxGetPtr(part, &p))) return 0;
        if ((!p || !std::strstr(static_cast<const char *>(p), "%#cs=0")) && !call(JuxInsString(part, 0, "%#cs=0")))
            return 0;
    }
    return call(JuxUpdate(me));
}

// The native control shows the new text at once; the window's off-screen
// copy takes what the control now shows (unless the port draws directly).
// A text is the same when the field's Text holds it and the control shows
// it: what the user typed since differs, so it is replaced.
static int16_t set_text_editfield(Jux_EditField *e, const char *text) {
    Dat_hdl me = self(e);
    int16_t same = 0;
    if (!call(JuxEquStr(e->text, text, &same))) return 0;
    if (same && e->hwnd) {
        std::string shown((size_t)win::GetWindowTextLength(e->hwnd) + 1, '\0');
        win::GetWindowText(e->hwnd, shown.data(), (int16_t)shown.size());
        same = std::strcmp(shown.c_str(), text) == 0;
    }
    if (same) return 1;
    e->setting = 1;
    int16_t ok = call(JuxSetStr(e->text, text));
    if (ok) {
        win::SetWindowText(e->hwnd, text);
        Jux_Application *a = app();
        Jux_bounds b = {};
        Dat_hdl window = 0;
        ok = call(JuxGetBounds(me, &b)) && call(JuxGetWindow(me, &window));
        auto *w = ok && window && a && !a->print_active ? JUX_PTR_OF(Jux_Window, window) : nullptr;
        auto *pm = w && w->pixmap ? JUX_PTR_OF(Jux_PixMap, w->pixmap) : nullptr;
        if (pm) ok = call(jux_screen_to_buffer_(&pm->pixmap, b.left, b.right, b.top, b.bottom, 1));
    }
    if (auto *again = JUX_PTR_OF(Jux_EditField, me)) again->setting = 0;
    return ok;
}

// ---------------------------------------------------------------------
// Steps of a scroll bar (the page step first, the line step second): no
// redraw.

static int16_t set_step(Jux_ScrollBar *s, int32_t first, int32_t second) {
    s->page_step = lo16(first);
    s->line_step = lo16(second);
    return 1;
}
static int16_t get_step(Jux_ScrollBar *s, int32_t *first, int32_t *second) {
    *first = s->page_step;
    *second = s->line_step;
    return 1;
}

// ---------------------------------------------------------------------
// The background flag and the colour scheme: no redraw.

static int16_t get_bkgrnd(Jux_Window *w, int16_t *out) {
    *out = w->draw_background;
    return 1;
}
static int16_t set_bkgrnd(Jux_Window *w, int16_t flag) {
    w->draw_background = flag;
    return 1;
}
// Any flag but 0 selects black and white; the preset colours are refilled
// from the scheme chosen, and controls take them at their next drawing.
static int16_t set_bw(Jux_Application *a, int16_t bw) {
    a->colour = bw ? 0 : 1;
    return call(jux_copy_color_scheme_());
}

namespace jux::op {
Operation<TextSource *> JuxGetText{"JuxGetText",
                                   {JUX_BODY(text_window), listed(JUX_TV_BUTTON, "Button"),
                                    JUX_BODY(text_editfield), JUX_BODY(text_text), JUX_BODY(text_textfield),
                                    listed(JUX_TV_POPLBOX, "PopLBox")}};
Operation<const char *> JuxSetText{"JuxSetText",
                                   {JUX_BODY(set_text_window), listed(JUX_TV_BUTTON, "Button"),
                                    JUX_BODY(set_text_editfield), JUX_BODY(set_text_textfield),
                                    JUX_BODY(set_text_text), listed(JUX_TV_POPLBOX, "PopLBox")}};
OneClass<Jux_ScrollBar, int32_t, int32_t> JuxSetStep{"JuxSetStep", set_step};
OneClass<Jux_ScrollBar, int32_t *, int32_t *> JuxGetStep{"JuxGetStep", get_step};
OneClass<Jux_Window, int16_t *> JuxGetDrawBkGrnd{"JuxGetDrawBkGrnd", get_bkgrnd};
OneClass<Jux_Window, int16_t> JuxSetDrawBkGrnd{"JuxSetDrawBkGrnd", set_bkgrnd};
OneClass<Jux_Application, int16_t> JuxSetBW{"JuxSetBW", set_bw};
}  // namespace jux::op

// The buffer is emptied first and a size of 0 means 255.  A text of
// 64000 characters or more is refused before any copy, needed unwritten;
// a text longer than size leaves the buffer empty and gives its length in
// needed; a text that fits is copied with its terminator (size + 1 bytes
// at most) and needed is 0.
extern "C" int16_t JuxGetText(Dat_hdl obj, int32_t size, char *buffer, int32_t *needed) {
    auto &op = op::JuxGetText;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    if (!buffer || !needed) JUX_FAIL("no buffer or no length given");
    buffer[0] = 0;
    if (size == 0) size = 255;
    TextSource src;
    if (!op.dispatch(c, &src)) return 0;
    Jux_Root *r = jux_root.data;
    if (!r || !r->scratch) JUX_FAIL("the root object has no scratch buffer");
    const char *t = src.text ? src.text : "";
    // A coded text shrinks when it is expanded: it may be longer than the
    // limit, as long as it fits the scratch buffer.
    size_t n = strnlen(t, JUX_SCRATCH_SIZE);
    if (n >= (src.coded ? (size_t)JUX_SCRATCH_SIZE : kTextLimit)) return too_long();
    if (t != r->scratch) std::memmove(r->scratch, t, n + 1);
    if (src.coded) {
        if (!call(jux_tf_expand_codes_(r->scratch))) return 0;
        n = std::strlen(r->scratch);
        if (n >= kTextLimit) return too_long();
    }
    if ((int64_t)n > size) {
        *needed = (int32_t)n;
        return 1;
    }
    std::memcpy(buffer, r->scratch, n + 1);
    *needed = 0;
    return 1;
}
extern "C" int16_t JuxSetText(Dat_hdl obj, const char *text) {
    auto &op = op::JuxSetText;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    if (!text) JUX_FAIL("no text given");
    return op.dispatch(c, text);
}
extern "C" int16_t JuxSetStep(Dat_hdl bar, int32_t first, int32_t second) {
    return op::JuxSetStep(bar, first, second);
}
extern "C" int16_t JuxGetStep(Dat_hdl bar, int32_t *first, int32_t *second) {
    return op::JuxGetStep(bar, first, second);
}
extern "C" int16_t JuxGetDrawBkGrnd(Dat_hdl window, int16_t *out) { return op::JuxGetDrawBkGrnd(window, out); }
extern "C" int16_t JuxSetDrawBkGrnd(Dat_hdl window, int16_t flag) { return op::JuxSetDrawBkGrnd(window, flag); }
extern "C" int16_t JuxSetBW(Dat_hdl application, int16_t flag) { return op::JuxSetBW(application, flag); }
