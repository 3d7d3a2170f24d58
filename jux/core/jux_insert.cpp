// Inserting objects into an object list in front of a position (the list
// boxes insert their lines with it), and which commands of the File menu
// apply at the moment.
#include "jux_internal.h"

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
