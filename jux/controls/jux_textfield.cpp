// Text fields and edit fields.  A TextField is drawn by the library: its
// text lives in a Text part, plain (a label of lines) or coded (format
// codes, with a TextFieldExt part), and an editable one carries the caret
// code and is edited by the library's own engine.  A SmartEdit is an
// editable TextField inside a filled frame, one line high at least.  An
// EditField wraps a native "edit" control.  A Bounds remembers where an
// object drawn inside a text stood.
#include "jux_textfield_internal.h"

#include "jux_draw.h"
#include "obj.h"
#include "win/windows.h"

#include <cstring>

using namespace jux;

namespace {

// Builds and releases the records of the text field classes. Each class has a definition that ties
// its record type to a free and a clone function, and its constructor fills a record the caller
// has allocated, returning the handle or 0 as soon as a step fails. Constructors make their parts
// one after another and store each handle in the record, which is where the free functions look
// for what to release. A SmartEdit is built on top of a finished TextField and then exchanges that
// field's text, so changes to the TextField constructor reach it too.
constexpr Obj_typeval kFieldParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_TEXT, JUX_TV_TEXTFIELDEXT,
                                         (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kSmartParents[] = {JUX_TV_TEXTFIELD, (Obj_typeval)JUX_NOCLASS};
// JUX_NOCLASS ends each of these lists, so a new parent has to go in before it.
constexpr Obj_typeval kEditParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

// Declared ahead because the class definitions below refer to these functions before their bodies
// appear.
int16_t free_field(void *data);
int16_t free_ext(void *data);
int16_t free_smart(void *data);
int16_t free_edit(void *data);
// The object a Bounds refers to is not released here: a Bounds holds its handle without owning it.
int16_t free_bounds(void *data) {
    free_once(data);
    return 1;
}

// The static local is built on the first call and shared by later ones, so a definition exists
// whenever a constructor asks for it.
const ClassDef &field_def() {
    static const ClassDef d = class_def<Jux_TextField>(free_field, clone_refused<Jux_TextField>, kFieldParents);
    return d;
}
const ClassDef &ext_def() {
    static const ClassDef d = class_def<Jux_TextFieldExt>(free_ext, clone_shared);
    return d;
}
const ClassDef &smart_def() {
    static const ClassDef d = class_def<Jux_SmartEdit>(free_smart, clone_shared, kSmartParents);
    return d;
}
const ClassDef &edit_def() {
    static const ClassDef d = class_def<Jux_EditField>(free_edit, clone_refused<Jux_EditField>, kEditParents);
    return d;
}
const ClassDef &bounds_def() {
    static const ClassDef d = class_def<Jux_Bounds>(free_bounds, clone_shared);
    return d;
}

// Every release runs; a failing one leaves its trace line and the result 0.
struct Releases {
    int16_t result = 1;
    // A default argument is evaluated at each call, so callerr gets the place of the release that
    // failed and not a place inside this operator.
    void operator()(int16_t ok, const Loc &l = Loc::current()) {
        if (!ok) {
            callerr(l);
            result = 0;
        }
    }
};

// When free_once says no, the release counts as done and nothing is touched. under_obj is left
// alone because the field only refers to it; in a SmartEdit it is the frame, which free_smart
// releases.
int16_t free_field(void *data) {
    JUX_NAMED("_F_TextField");
    if (!free_once(data)) return 1;
    auto *f = static_cast<Jux_TextField *>(data);
    Releases r;
    Dat_hdl text = f->text, ext = f->ext, widget = f->widget, owner = f->owner;
    // The record gives up its handles before the first release, so code that looks at the field
    // while its parts go finds 0 and not a part that is half gone. The releases work on the local
    // copies.
    f->text = f->ext = f->widget = f->owner = 0;
    r(jux_free_f_(text));
    r(jux_free_f_(ext));
    r(jux_free_(widget));
    r(jux_free_f_(owner));
    return r.result;
}

// Frees the objects of a list and the list.
int16_t free_list_and_objects(Dat_hdl list) {
    // An absent list counts as success; a field that is not editable has no caret_bg, for example.
    if (!list) return 1;
    // If an object cannot be freed, the list is kept and the failure passed on.
    if (!ok(obj_freeall_f_(list))) return 0;
    return ok(obj_objsfree_(list));
}

// Both scroll bars are released here although they were built in the field's parent: the
// TextFieldExt is the only record here that keeps their handles.
int16_t free_ext(void *data) {
    JUX_NAMED("_F_TextFieldExt");
    if (!free_once(data)) return 1;
    auto *e = static_cast<Jux_TextFieldExt *>(data);
    Releases r;
    r(jux_free_f_(e->undo));
    r(jux_free_f_(e->redo));
    r(jux_free_f_(e->last_valid));
    r(jux_free_f_(e->vbar));
    r(jux_free_f_(e->hbar));
    e->undo = e->redo = e->last_valid = e->vbar = e->hbar = 0;
    // The Bounds of the last paint belong to the field: they go with it.
    r(free_list_and_objects(e->drawn_objs));
    r(free_list_and_objects(e->caret_bg));
    e->drawn_objs = e->caret_bg = 0;
    return r.result;
}

// The field goes before the frame because it holds the frame as its under_obj. The Text needs no
// release here, since it is the field's own part by now; a text object or frame handed to the
// constructor therefore goes with the SmartEdit.
int16_t free_smart(void *data) {
    JUX_NAMED("_F_SmartEdit");
    if (!free_once(data)) return 1;
    auto *s = static_cast<Jux_SmartEdit *>(data);
    Releases r;
    Dat_hdl field = s->textfield, frame = s->frame;
    s->textfield = s->frame = 0;
    r(jux_free_(field));
    r(jux_free_f_(frame));
    return r.result;
}

int16_t free_edit(void *data) {
    JUX_NAMED("_F_EditField");
    if (!free_once(data)) return 1;
    auto *e = static_cast<Jux_EditField *>(data);
    Releases r;
    Dat_hdl window = 0;
    // The window is reached through the Owner part, so this has to happen before that part is
    // released.
    if (e->owner) JuxGetOwner(e->owner, &window);
    if (window && typeval_of(window) == JUX_TV_WINDOW) {
        Jux_winrun *run = nullptr;
        // A window remembers one edit control only, and a newer EditField overwrites the entry.
        // With fields A and then B in a window the entry names B, so freeing A must leave it as it
        // is.
        if (JuxWin(window, &run) && run && run->edit_hwnd == e->hwnd) {
            run->edit_hwnd = 0;
            run->edit_field = 0;
        }
    }
    // The native control is destroyed after the window's entry is cleared, so the entry does not
    // name a control that no longer exists.
    if (e->hwnd) win::DestroyWindow(e->hwnd);
    e->hwnd = 0;
    Dat_hdl widget = e->widget, owner = e->owner, text = e->text;
    e->widget = e->owner = e->text = 0;
    r(jux_free_(widget));
    r(jux_free_(owner));
    r(jux_free_(text));
    return r.result;
}

// Gives 0 when the list cannot be made; callers check the handle before going on.
Dat_hdl new_list() {
    Dat_hdl l = 0;
    if (!ok(obj_objsnew_(&l, JUX_MODULE))) return 0;
    return l;
}

}  // namespace

extern "C" {

// The handles start at 0 so that free_ext can tell what was never made. drawn_objs is made for
// every TextFieldExt, while caret_bg is added by _N_TextField for editable fields only.
Dat_hdl _N_TextFieldExt(Dat_hdl hdl) {
    JUX_NAMED("_N_TextFieldExt");
    auto *e = construct<Jux_TextFieldExt>(ext_def(), hdl);
    if (!e) return 0;
    e->undo = e->redo = e->caret_bg = e->last_valid = e->hbar = e->vbar = 0;
    e->max_len = -1;
    e->drawn_objs = new_list();
    JUX_TRY(e->drawn_objs);
    return hdl;
}

// The order is Widget, TextFieldExt with its bars, entry into the container, Text, and the Owner
// last. The font can be set only once the Text exists, and the caret code goes in only after the
// text has been prepared.
Dat_hdl _N_TextField(Dat_hdl hdl, const char *name, const char *info, Dat_hdl parent, uint8_t look,
                     Dat_hdl under_obj, const char *text, int16_t text_x, int16_t text_y, int16_t hbar,
                     int16_t vbar, int16_t plain, int16_t editable, int16_t left, int16_t right, int16_t top,
                     int16_t bottom, int16_t visible) {
    JUX_NAMED("_N_TextField");
    auto *f = construct<Jux_TextField>(field_def(), hdl);
    if (!f) return 0;
    Dat_hdl window = tf::window_of(parent);
    if (!window) return 0;
    // plain wins over the other switches: a plain field has no TextFieldExt, and that is where the
    // bars and the caret state live.
    if (plain) editable = hbar = vbar = 0;
    // A null name and an empty one both leave the field disabled.
    int16_t enabled = name && *name ? 1 : 0;
    f->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, name ? name : "", info ? info : "", parent, look, hdl, 0, left, right, top, bottom,
                         editable ? 1 : 0, visible, enabled);
    });
    JUX_TRY(f->widget);
    f->under_obj = under_obj;
    f->text_x = text_x;
    f->text_y = text_y;
    f->distance = jux_system.data ? jux_system.data->textfield_value : 4;
    if (!plain) {
        f->ext = make(Class<Jux_TextFieldExt>::size, [](Dat_hdl h) { return _N_TextFieldExt(h); });
        JUX_TRY(f->ext);
        auto *e = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
        JUX_TRY(e);
        e->caret_color = jux_application.data ? jux_application.data->preset[0] : 0;
        e->font_in_use = 0;
        e->caret_x = -1;
        e->tab_width = 40;
        e->remembered_x = -30000;
        e->mask = 0;
        e->multi_line = 1;
        e->scroll_to_caret = 1;
        e->hl_right = e->hl_bottom = e->hl_top = e->hl_left = 0;
        e->vis_lines = 1000;
        e->first_line = 0;
        if (editable) {
            e->caret_bg = new_list();
            JUX_TRY(e->caret_bg);
        }
        if (hbar || vbar) {
            int16_t vw = win::GetSystemMetrics(win::SM_CXVSCROLL), hh = win::GetSystemMetrics(win::SM_CYHSCROLL);
            // The bars lie outside the field's own bounds, so the update area grows to the right
            // and downwards. With right 600 and a bar 17 wide it ends at 622, just where the
            // vertical bar ends (605 + 17). Both sides grow even if only one bar is wanted.
            Jux_bounds u = {left, (int16_t)(right + vw + 5), top, (int16_t)(bottom + hh + 5)};
            if (!call(JuxSetBoundsUpdate(hdl, u))) return 0;
        }
        if (vbar) {
            int16_t l = (int16_t)(right + 5);
            Jux_bounds b = {l, (int16_t)(l + win::GetSystemMetrics(win::SM_CXVSCROLL)), (int16_t)(top - 2),
                            (int16_t)(bottom + 3)};
            Dat_hdl bar = make(Class<Jux_VScrollBar>::size, [&](Dat_hdl h) {
                return _N_VScrollBar(h, "_tf_vscroll_", "", parent, look, b, visible);
            });
            JUX_TRY(bar);
            // The record is looked up again through its handle after an object has been made, as
            // elsewhere in these constructors, so that no pointer is carried across the creation.
            e = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
            e->vbar = bar;
            // The bar was built in the parent, but its owner becomes the field.
            if (!call(JuxSetOwner(bar, hdl))) return 0;
        }
        if (hbar) {
            int16_t t = (int16_t)(bottom + 3);
            Jux_bounds b = {(int16_t)(left - 3), (int16_t)(right + 5), t,
                            (int16_t)(t + win::GetSystemMetrics(win::SM_CYHSCROLL))};
            Dat_hdl bar = make(Class<Jux_HScrollBar>::size, [&](Dat_hdl h) {
                return _N_HScrollBar(h, "_tf_hscroll_", "", parent, look, b, visible);
            });
            JUX_TRY(bar);
            e = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
            e->hbar = bar;
            if (!call(JuxSetOwner(bar, hdl))) return 0;
            if (!call(JuxSetRange(bar, 0, 4000))) return 0;
            int32_t w = right - left;
            // The larger step is three quarters of the width, rounded up because the quarter is
            // rounded down: a field from 10 to 600 is 590 wide, and 590 - 147 gives 443.
            if (!call(JuxSetStep(bar, w - w / 4, 16))) return 0;
        }
    }
    if (!call(JuxAppF(parent, hdl))) return 0;
    if (!call(JuxSetWantOffscreen(f->widget, 1))) return 0;
    f = JUX_PTR_OF(Jux_TextField, hdl);
    f->text = make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, text ? text : "", hdl); });
    JUX_TRY(f->text);
    if (!plain) {
        if (!call(jux_prepare_for_textfield_(f->text))) return 0;
        if (editable) {
            char *s = nullptr;
            if (!call(JuxGetPtr(f->text, reinterpret_cast<void **>(&s)))) return 0;
            // An editable text must hold a caret code. A text that brings "%#cs=0" keeps its
            // place; otherwise the code goes to the front, so "%:abc" becomes "%#cs=0%:abc" and
            // editing starts before the a.
            if (!s || !std::strstr(s, tf::kCaret))
                if (!call(JuxInsString(f->text, 0, tf::kCaret))) return 0;
        }
    }
    auto *w = JUX_PTR_OF(Jux_Window, window);
    JUX_TRY(w);
    if (!call(JuxSetFont(f->text, w->fonts[2]))) return 0;
    f->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(f->owner);
    return hdl;
}

// The exported functions only pass on to the ones the class definitions use, so both ways of
// freeing a record run the same code.
int16_t _F_TextField(void *data) { return free_field(data); }
int16_t _C_TextField(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_TextField>(newhdl, oldhdl, data);
}
int16_t _F_TextFieldExt(void *data) { return free_ext(data); }
int16_t _C_TextFieldExt(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) { return clone_shared(newhdl, oldhdl, data); }

// Makes the missing pieces first (text, font, frame), then an editable coded TextField inside the
// frame, and at the end swaps the given text object into that field. A text or frame passed in
// belongs to the SmartEdit afterwards and is freed with it.
Dat_hdl _N_SmartEdit(Dat_hdl hdl, const char *name, const char *info, Dat_hdl parent, uint8_t look,
                     Dat_hdl text_obj, Dat_hdl frame, Dat_hdl frame_colour, int16_t multi_line, int16_t hbar,
                     int16_t vbar, int16_t x_offset, int16_t y_offset, int16_t left, int16_t right, int16_t top,
                     int16_t bottom, int16_t visible) {
    JUX_NAMED("_N_SmartEdit");
    auto *s = construct<Jux_SmartEdit>(smart_def(), hdl);
    if (!s) return 0;
    Dat_hdl window = tf::window_of(parent);
    if (!window) return 0;
    int16_t minimum = jux_system.data ? jux_system.data->smartedit_height : 24;
    // Only the bottom moves: with the fallback of 24, a field from top 10 to bottom 20 ends at 34.
    // This has to come before the frame and the field are made, because both take their bounds
    // from it.
    if (bottom - top < minimum) bottom = (int16_t)(top + minimum);
    if (!text_obj) {
        text_obj = make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, "", hdl); });
        JUX_TRY(text_obj);
    }
    Dat_hdl font = 0;
    if (!call(JuxGetFont(text_obj, &font))) return 0;
    // The text's own font comes first, then the window's fonts[2], the same one _N_TextField gives
    // its Text. The height found here places the first line of text.
    if (!font)
        if (auto *w = JUX_PTR_OF(Jux_Window, window)) font = w->fonts[2];
    int16_t fh = tf::font_height(font);
    if (!frame_colour && jux_application.data) frame_colour = jux_application.data->preset[1];
    if (!frame) {
        // Style 6 is the sunken field, which the Rect turns into 12 under the standard metrics.
        // The empty name leaves the frame disabled.
        frame = make(Class<Jux_Rect>::size, [&](Dat_hdl h) {
            return _N_Rect(h, "", parent, look, {left, right, top, bottom}, 6, 1, 1, frame_colour, visible);
        });
        JUX_TRY(frame);
    }
    s = JUX_PTR_OF(Jux_SmartEdit, hdl);
    s->frame = frame;
    char *chars = nullptr;
    if (!call(JuxGetPtr(text_obj, reinterpret_cast<void **>(&chars)))) return 0;
    // A copy is taken because chars points into the text object's data, and the field is built
    // from it while other objects are being made.
    std::string initial = chars ? chars : "";
    Dat_hdl field = make(Class<Jux_TextField>::size, [&](Dat_hdl h) {
        // The field sits 3 pixels inside the frame at the sides and 2 above and below: a frame of
        // 10 to 200 by 10 to 34 gives a field of 13 to 197 by 12 to 32. With a font height of 16
        // and no offset the text's y is 10 + 2 + 16 = 28.
        return _N_TextField(h, name, info, parent, look, frame, initial.c_str(), (int16_t)(left + 3 + x_offset),
                            (int16_t)(top + 2 + fh + y_offset), hbar, vbar, 0, 1, (int16_t)(left + 3),
                            (int16_t)(right - 3), (int16_t)(top + 2), (int16_t)(bottom - 2), visible);
    });
    JUX_TRY(field);
    s = JUX_PTR_OF(Jux_SmartEdit, hdl);
    s->textfield = field;
    auto *f = JUX_PTR_OF(Jux_TextField, field);
    JUX_TRY(f);
    if (auto *g = JUX_PTR_OF(Jux_Widget, f->widget)) g->get_focus = 1;
    auto *e = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
    JUX_TRY(e);
    // _N_TextField has set multi_line to 1, so the caller's choice must be written after it.
    e->multi_line = multi_line;
    // The given text object takes the prepared text and becomes the
    // field's Text part.
    if (!call(JuxAssign(text_obj, f->text))) return 0;
    // The field is pointed at the new Text before its first one is freed, so it never holds a
    // freed handle.
    Dat_hdl own = f->text;
    f->text = text_obj;
    JUX_TRY(jux_free_f_(own));
    if (auto *t = JUX_PTR_OF(Jux_Text, text_obj)) {
        if (!t->font && font) t->font = font;
    }
    return hdl;
}
int16_t _F_SmartEdit(void *data) { return free_smart(data); }
int16_t _C_SmartEdit(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) { return clone_shared(newhdl, oldhdl, data); }

// The info argument is accepted but not used; the Widget gets an empty one.
Dat_hdl _N_EditField(Dat_hdl hdl, const char *name, const char *, Dat_hdl parent, uint8_t look, int16_t left,
                     int16_t right, int16_t top, int16_t bottom, int16_t visible) {
    JUX_NAMED("_N_EditField");
    auto *e = construct<Jux_EditField>(edit_def(), hdl);
    if (!e) return 0;
    Dat_hdl window = tf::window_of(parent);
    if (!window) return 0;
    int16_t minimum = jux_system.data ? jux_system.data->editfield_height : 18;
    if (bottom - top < minimum) bottom = (int16_t)(top + minimum);
    int16_t caption = win::GetSystemMetrics(win::SM_CYCAPTION);
    // A caption higher than 24 pixels asks for a higher field. With a caption of 30, top 10 and
    // bottom 28 the limit is 10 + 30 - 5 = 35, so the bottom moves to 35; at 24 or less nothing
    // changes.
    if (caption > 24 && top + caption - 5 > bottom) bottom = (int16_t)(top + caption - 5);
    auto *w = JUX_PTR_OF(Jux_Window, window);
    JUX_TRY(w);
    // The window knows the field before the native control is created; edit_hwnd can follow only
    // once there is a handle.
    w->run.edit_field = hdl;
    win::DWORD style = 0x400000C0u | (visible ? 0x10000000u : 0u);
    // The native control sits at once inside the field's frame, one pixel
    // in, as every later move puts it: a field nobody moves or repaints
    // before the first click still takes that click and the keys after it.
    uint16_t hwnd = win::CreateWindow("edit", "", style, (int16_t)(left + 1), (int16_t)(top + 1),
                                      (int16_t)(right - left - 2), (int16_t)(bottom - top - 2), w->hwnd, 0,
                                      jux_instance, nullptr);
    if (!hwnd) JUX_FAIL("can't create the edit control");
    w->run.edit_hwnd = hwnd;
    // Stored before the remaining parts are made, because free_edit destroys the control named in
    // this field.
    e->hwnd = hwnd;
    int16_t enabled = name && *name ? 1 : 0;
    e->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, name ? name : "", "", parent, look, hdl, hwnd, left, right, top, bottom, 1, visible,
                         enabled);
    });
    JUX_TRY(e->widget);
    if (!call(JuxAppF(parent, hdl))) return 0;
    // The update area reaches 3 pixels beyond the field on every side: 10 to 100 becomes 7 to 103.
    Jux_bounds u = {(int16_t)(left - 3), (int16_t)(right + 3), (int16_t)(top - 3), (int16_t)(bottom + 3)};
    if (!call(JuxSetBoundsUpdate(hdl, u))) return 0;
    e = JUX_PTR_OF(Jux_EditField, hdl);
    e->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(e->owner);
    e->text = make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, "", hdl); });
    JUX_TRY(e->text);
    w = JUX_PTR_OF(Jux_Window, window);
    // An EditField takes the window's fonts[3], where a TextField takes fonts[2].
    if (!call(JuxSetFont(e->text, w->fonts[3]))) return 0;
    e = JUX_PTR_OF(Jux_EditField, hdl);
    e->setting = 0;
    return hdl;
}
int16_t _F_EditField(void *data) { return free_edit(data); }
int16_t _C_EditField(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_EditField>(newhdl, oldhdl, data);
}

// Stores its arguments as given, without checking them, and makes no further object, so it can
// fail only in construct.
Dat_hdl _N_Bounds(Dat_hdl hdl, Dat_hdl obj, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t word1,
                  int16_t word2, int32_t line) {
    JUX_NAMED("_N_Bounds");
    auto *b = construct<Jux_Bounds>(bounds_def(), hdl);
    if (!b) return 0;
    b->obj = obj;
    b->left = left;
    b->right = right;
    b->top = top;
    b->bottom = bottom;
    b->word1 = word1;
    b->word2 = word2;
    b->line = line;
    return hdl;
}
int16_t _F_Bounds(void *data) { return free_bounds(data); }
int16_t _C_Bounds(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) { return clone_shared(newhdl, oldhdl, data); }

}  // extern "C"
