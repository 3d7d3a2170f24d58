// Inserting objects into an object list in front of a position (the list
// boxes insert their lines with it), rows of picture buttons (a tool bar)
// and which commands of the File menu apply at the moment.
#include "jux_internal.h"

#include "jux_classes.h"
#include "jux_controls.h"

#include "jux_ops.h"
#include "jux_records.h"
#include "win/windows.h"

using namespace jux;

namespace {

// True when a running for-each loop walks the list.
bool walked(Dat_hdl list) {
    if (!obj_forrecs) return false;
    int16_t n = obj_fornest < obj_formax ? obj_fornest : (int16_t)(obj_formax - 1);
    for (int16_t lv = 1; lv <= n; ++lv)
        if (obj_forrecs[lv].list == list) return true;
    return false;
}

// The new order (the elements before the position, the source, the rest)
// is built in a list of its own first, so that a failure on the way
// leaves the list as it was.
int16_t insert_into(Dat_hdl list, int32_t position, Dat_hdl source) {
    Dat_hdl built = 0;
    JUX_TRY(obj_objsnew_(&built, JUX_MODULE));
    bool inserted = false, failed = false;
    int32_t i = 0;
    if (!obj::walk_values(list, fname(), [&](uint32_t v) {
            if (!inserted && i >= position) {
                inserted = true;
                if (!obj_objscat_(built, source)) {
                    failed = true;
                    return obj::Walk::Fail;
                }
            }
            ++i;
            if (!obj_objsapp_fast_(built, (Dat_hdl)v)) {
                failed = true;
                return obj::Walk::Fail;
            }
            return obj::Walk::Next;
        }) ||
        failed) {
        obj_objsfree_(built);
        callerr();
        return 0;
    }
    if (!inserted) {
        // At or past the end: nothing to insert in front of.
        obj_objsfree_(built);
        return 1;
    }
    Dat_hdl saved = list;
    if (!obj_objsclone_(&saved)) {
        obj_objsfree_(built);
        callerr();
        return 0;
    }
    int16_t done = obj_objsclr_(list) && obj_objscat_(list, built);
    if (!done) {
        // Back to the old order.
        obj_objsclr_(list);
        obj_objscat_(list, saved);
    }
    obj_objsfree_(built);
    obj_objsfree_(saved);
    if (!done) callerr();
    return done;
}

}  // namespace

extern "C" int16_t jux_insert_(Dat_hdl list, int32_t position, Dat_hdl source) {
    JUX_NAMED("jux_insert_");
    if (walked(list)) {
        dbg__long("list = ", (int32_t)list);
        JUX_FAIL("You can not use jux_insert_ on lists used by begfor!");
    }
    return insert_into(list, position, source);
}

extern "C" int16_t jux_insert_obj_(Dat_hdl list, int32_t position, Dat_hdl obj) {
    JUX_NAMED("jux_insert_obj_");
    Dat_hdl temp = 0;
    JUX_TRY(obj_objsnew_(&temp, JUX_MODULE));
    int16_t done = ok(obj_objsapp_fast_(temp, obj)) && call(jux_insert_(list, position, temp));
    if (!obj_objsfree_(temp)) {
        callerr();
        done = 0;
    }
    return done;
}

// Whether there is a current window (1 and 0), and whether it is the
// active one.
extern "C" int16_t jux_get_filemenu_info_(int16_t *f1, int16_t *f2) {
    uint16_t active = win::GetActiveWindow();
    *f1 = 0;
    *f2 = 0;
    if (!jux_application.data || !jux_application.data->current_window) return 1;
    *f1 = 1;
    auto *w = static_cast<Jux_Window *>(dat__peek(jux_application.data->current_window));
    if (w && w->hwnd == active) *f2 = 1;
    return 1;
}

// ---------------------------------------------------------------------
// Rows of picture buttons

namespace {

// One button with its three Pictures (normal, pressed, dimmed: the ids
// moved by 0, d1 and d2), the Pictures kept in the window's trash.  A
// Picture or button its constructor refuses is left out (the constructor
// has reported).
int16_t make_picture_button(Jux_CtrlGroup *g, const char *name, const char *text, int8_t look, uint32_t id1,
                            uint32_t id2, int16_t d1, int16_t d2, Jux_bounds b, Dat_hdl *out) {
    Dat_hdl group = self(g);
    Dat_hdl pict[3] = {};
    const int32_t shift[3] = {0, d1, d2};
    for (int i = 0; i < 3; ++i) {
        Dat_hdl h = new_dat(Class<Jux_Picture>::size);
        if (!h) return 0;
        pict[i] = _N_Picture(h, "", group, (uint8_t)look, id1 + (uint32_t)shift[i], id2 + (uint32_t)shift[i], 0, 0, b,
                             1);
        if (!pict[i]) dat_free_(h);
    }
    Dat_hdl h = new_dat(Class<Jux_PictureButton>::size);
    if (!h) return 0;
    Dat_hdl button = _N_PictureButton(h, name, text ? text : "", group, (uint8_t)look, pict[0], pict[1], pict[2], 0, b, 1);
    if (!button) dat_free_(h);
    if (out) *out = button;
    return 1;
}

int16_t picture_buttons(Jux_CtrlGroup *g, const char *const *names, const char *const *texts, int8_t look,
                        const uint32_t *ids1, const uint32_t *ids2, int16_t d1, int16_t d2, int16_t sx, int16_t sy,
                        Jux_bounds b, Dat_hdl *outs) {
    Dat_hdl group = self(g);
    size_t k = 0;
    for (const char *const *n = names; n && *n; ++n) {
        const char *e = *n;
        if (e[0] >= '1' && e[0] <= '9' && e[1] == 0) {
            b.left = (int16_t)(b.left + (e[0] - '0'));
            b.right = (int16_t)(b.right + (e[0] - '0'));
            continue;
        }
        Dat_hdl h = 0;
        if (!call(JuxCreatePictureButton(group, e, texts ? texts[k] : "", look, ids1 ? ids1[k] : 0,
                                         ids2 ? ids2[k] : 0, d1, d2, b.left, b.right, b.top, b.bottom, &h)))
            return 0;
        if (outs) outs[k] = h;
        ++k;
        b.left = (int16_t)(b.left + sx);
        b.right = (int16_t)(b.right + sx);
        b.top = (int16_t)(b.top + sy);
        b.bottom = (int16_t)(b.bottom + sy);
    }
    return 1;
}

int16_t one_button(Jux_CtrlGroup *g, const char *name, const char *text, int8_t look, uint32_t id1, uint32_t id2,
                   int16_t d1, int16_t d2, int16_t l, int16_t r, int16_t t, int16_t bo, Dat_hdl *out) {
    return make_picture_button(g, name, text, look, id1, id2, d1, d2, {l, r, t, bo}, out);
}

}  // namespace

namespace jux::op {
OneClass<Jux_CtrlGroup, const char *, const char *, int8_t, uint32_t, uint32_t, int16_t, int16_t, int16_t, int16_t,
         int16_t, int16_t, Dat_hdl *>
    JuxCreatePictureButton{"JuxCreatePictureButton", one_button};
OneClass<Jux_CtrlGroup, const char *const *, const char *const *, int8_t, const uint32_t *, const uint32_t *, int16_t,
         int16_t, int16_t, int16_t, Jux_bounds, Dat_hdl *>
    JuxCreatePictureButtons{"JuxCreatePictureButtons", picture_buttons};
}  // namespace jux::op

extern "C" int16_t JuxCreatePictureButton(Dat_hdl group, const char *name, const char *text, int8_t look,
                                          uint32_t id1, uint32_t id2, int16_t d1, int16_t d2, int16_t left,
                                          int16_t right, int16_t top, int16_t bottom, Dat_hdl *out) {
    return jux::op::JuxCreatePictureButton(group, name, text, look, id1, id2, d1, d2, left, right, top, bottom, out);
}
extern "C" int16_t JuxCreatePictureButtons(Dat_hdl group, const char *const *names, const char *const *texts,
                                           int8_t look, const uint32_t *ids1, const uint32_t *ids2, int16_t d1,
                                           int16_t d2, int16_t sx, int16_t sy, int16_t left, int16_t right,
                                           int16_t top, int16_t bottom, Dat_hdl *outs) {
    return jux::op::JuxCreatePictureButtons(group, names, texts, look, ids1, ids2, d1, d2, sx, sy,
                                            {left, right, top, bottom}, outs);
}
