// ScrollGroup: a group of controls inside a clipping group, with a
// vertical scroll bar to its right and a horizontal one below it when
// asked for.  The bars are partnered with the scroll group, so that moving
// one brings the group up to date.
#include "jux_event_internal.h"

#include "jux_controls.h"
#include "win/windows.h"

#include <cstdio>

using namespace jux;

namespace {

constexpr Obj_typeval kParents[] = {JUX_TV_CTRLGROUP, JUX_TV_HSCROLLBAR, JUX_TV_VSCROLLBAR,
                                    (Obj_typeval)JUX_NOCLASS};

const ClassDef &scrollgroup_def() {
    static const ClassDef def = class_def<Jux_ScrollGroup>(_F_ScrollGroup, _C_ScrollGroup, kParents);
    return def;
}

Dat_hdl make_group(const char *name, Dat_hdl container, Dat_hdl window, uint8_t look, Jux_bounds b,
                   int16_t visible) {
    return make(Class<Jux_CtrlGroup>::size, [&](Dat_hdl h) {
        return _N_CtrlGroup(h, name, container, 1, window, look, b.left, b.right, b.top, b.bottom, visible);
    });
}

}  // namespace

extern "C" Dat_hdl _N_ScrollGroup(Dat_hdl hdl, const char *name, Dat_hdl container, Dat_hdl window,
                                  int16_t vertical, int16_t horizontal, uint32_t user_value, uint8_t look,
                                  int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t visible) {
    JUX_NAMED("_N_ScrollGroup");
    auto *g = construct<Jux_ScrollGroup>(scrollgroup_def(), hdl);
    if (!g) return 0;
    g->user_value = user_value;
    if (!name) name = "";
    const Jux_bounds b = {left, right, top, bottom};
    g->clip_group = make_group("_sgrp_clip_cgrp_", container, window, look, b, visible);
    JUX_TRY(g->clip_group);
    if (!call(JuxSetBoundsUpdate(g->clip_group, b)) || !call(JuxSetClipping(g->clip_group, 1))) return 0;
    g->ctrl_group = make_group(name, g->clip_group, window, look, b, visible);
    JUX_TRY(g->ctrl_group);
    g->hscroll = g->vscroll = 0;
    // The bars go into the container (the window's own group for none).
    Dat_hdl holder = container ? container : window;
    char bar_name[JUX_NAME_SIZE];
    if (vertical) {
        int16_t vl = (int16_t)(right + 5);
        Jux_bounds vb = {vl, (int16_t)(vl + win::GetSystemMetrics(win::SM_CXVSCROLL)), (int16_t)(top - 2),
                         (int16_t)(bottom + (horizontal ? 3 : 0))};
        std::snprintf(bar_name, sizeof bar_name, "VSCR-%s", name);
        g->vscroll = make(Class<Jux_VScrollBar>::size,
                          [&](Dat_hdl h) { return _N_VScrollBar(h, bar_name, "", holder, look, vb, visible); });
        JUX_TRY(g->vscroll);
        if (!call(JuxSetPartner(g->vscroll, hdl, 0))) return 0;
    }
    if (horizontal) {
        int16_t ht = (int16_t)(bottom + 4);
        Jux_bounds hb = {(int16_t)(left - 3), (int16_t)(right + (vertical ? 5 : 0)), ht,
                         (int16_t)(ht + win::GetSystemMetrics(win::SM_CYHSCROLL))};
        std::snprintf(bar_name, sizeof bar_name, "HSCR-%s", name);
        g->hscroll = make(Class<Jux_HScrollBar>::size,
                          [&](Dat_hdl h) { return _N_HScrollBar(h, bar_name, "", holder, look, hb, visible); });
        JUX_TRY(g->hscroll);
        if (!call(JuxSetPartner(g->hscroll, hdl, 0))) return 0;
    }
    return hdl;
}

// The scrolled group, the clip group and the bars; those that the
// window's group freed already with the window are passed by.
extern "C" int16_t _F_ScrollGroup(void *data) {
    JUX_NAMED("_F_ScrollGroup");
    if (!free_once(data)) return 1;
    auto *g = static_cast<Jux_ScrollGroup *>(data);
    for (Dat_hdl *h : {&g->ctrl_group, &g->clip_group, &g->hscroll, &g->vscroll}) {
        if (*h && dat__peek(*h)) JUX_TRY(jux_free_(*h));
        *h = 0;
    }
    return 1;
}

extern "C" int16_t _C_ScrollGroup(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    JUX_NAMED("_C_ScrollGroup");
    JUX_FAIL("not supp!");
}
