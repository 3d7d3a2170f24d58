// Tool bars and the info panel: strips of a window that are control
// groups in the window's own group (drawn, hit-tested and resized like any
// group).  A ToolBar lies across the top of the client area unless given
// bounds, the InfoPanel across its bottom; the application fills them in
// its hooks JuxSetupToolBar_ and JuxSetupInfoPanel_, which the
// constructors call last.  The window's queries and settings of its bars
// and its panel; neither class can be cloned.
#include "jux_controls_internal.h"

using namespace jux;

namespace {

constexpr Obj_typeval kBarParents[] = {JUX_TV_CTRLGROUP, (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kPanelParents[] = {JUX_TV_CTRLGROUP, JUX_TV_TEXTFIELD, (Obj_typeval)JUX_NOCLASS};

template <class R>
int16_t clone_unsupported(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    std::string fn = std::string("_C_") + Class<R>::name;
    DBG_SETERR(fn.c_str(), "not implemented!");
    return 0;
}

const ClassDef &bar_def() {
    static const ClassDef def = class_def<Jux_ToolBar>(_F_ToolBar, _C_ToolBar, kBarParents);
    return def;
}
const ClassDef &panel_def() {
    static const ClassDef def = class_def<Jux_InfoPanel>(_F_InfoPanel, _C_InfoPanel, kPanelParents);
    return def;
}

// The strip: a group of the window's own group, in the window, without a
// look of its own and not clipped.
Dat_hdl make_strip(const char *symbol, Dat_hdl window, const Jux_bounds &b, int16_t visible) {
    auto *w = JUX_PTR_OF(Jux_Window, window);
    if (!w) return 0;
    Dat_hdl container = w->ctrl_group;
    Dat_hdl g = make(Class<Jux_CtrlGroup>::size, [&](Dat_hdl h) {
        return _N_CtrlGroup(h, symbol, container, 1, window, 0, b.left, b.right, b.top, b.bottom, visible);
    });
    if (!g) {
        callerr();
        return 0;
    }
    if (!call(JuxSetClipping(g, 0))) return 0;
    return g;
}

}  // namespace

// ---------------------------------------------------------------------
// ToolBar

extern "C" Dat_hdl _N_ToolBar(Dat_hdl hdl, Dat_hdl list, const char *symbol, const Jux_bounds *bounds,
                              Dat_hdl *group) {
    JUX_NAMED("_N_ToolBar");
    auto *t = construct<Jux_ToolBar>(bar_def(), hdl);
    if (!t) return 0;
    auto *l = JUX_PTR_OF(Jux_ToolBarLst, list);
    if (!l) return 0;
    Dat_hdl window = l->window;
    if (!JUX_PTR_OF(Jux_Window, window)) return 0;
    Jux_bounds b = {};
    if (bounds) {
        b = *bounds;
    } else {
        // The top of the usable area, 41 pixels high over its width.
        if (!call(JuxGetSizeEff(window, &b))) return 0;
        b.bottom = (int16_t)(b.top + 40);
    }
    Dat_hdl g = make_strip(symbol, window, b, 0);
    if (!g) return 0;
    t = JUX_PTR_OF(Jux_ToolBar, hdl);
    if (!t) return 0;
    t->ctrl_group = g;
    if (group) *group = g;
    if (!call(JuxAppF(list, hdl))) return 0;
    if (!call(JuxSetupToolBar_(hdl))) return 0;
    return hdl;
}

extern "C" int16_t _F_ToolBar(void *data) {
    JUX_NAMED("_F_ToolBar");
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_CTRLGROUP});
}

extern "C" int16_t _C_ToolBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_unsupported<Jux_ToolBar>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// InfoPanel

extern "C" Dat_hdl _N_InfoPanel(Dat_hdl hdl, Dat_hdl window) {
    JUX_NAMED("_N_InfoPanel");
    auto *p = construct<Jux_InfoPanel>(panel_def(), hdl);
    if (!p) return 0;
    if (!JUX_PTR_OF(Jux_Window, window)) return 0;
    // The window's size, as its bounds give it (the client area with its
    // exclusive right and bottom).
    Jux_bounds wb = {};
    if (!call(JuxGetBounds(window, &wb))) return 0;
    int16_t width = (int16_t)(wb.right - wb.left), height = (int16_t)(wb.bottom - wb.top);
    auto *w = JUX_PTR_OF(Jux_Window, window);
    if (!w) return 0;
    Dat_hdl earlier = w->info_panel;
    w->info_panel = 0;
    if (earlier && !ok(jux_free_(earlier))) return 0;
    w = JUX_PTR_OF(Jux_Window, window);
    if (!w) return 0;
    w->info_panel = hdl;
    int16_t v = 0, d = 0;
    if (!call(JuxGetVertSizeInfoPanel(window, &v))) return 0;
    if (!call(JuxGetDistanceInfoPanel(window, &d))) return 0;
    Jux_bounds b = {0, (int16_t)(width - d), (int16_t)(height - v), height};
    Dat_hdl g = make_strip("", window, b, 1);
    if (!g) return 0;
    p = JUX_PTR_OF(Jux_InfoPanel, hdl);
    if (!p) return 0;
    p->ctrl_group = g;
    p->text_field = 0;
    if (!call(JuxSetupInfoPanel_(hdl))) return 0;
    return hdl;
}

// The panel's text field is the application's: it stays.  A window that
// still names the panel no longer does.
extern "C" int16_t _F_InfoPanel(void *data) {
    JUX_NAMED("_F_InfoPanel");
    if (!free_once(data)) return 1;
    auto *p = static_cast<Jux_InfoPanel *>(data);
    p->text_field = 0;
    auto *g = p->ctrl_group ? static_cast<Jux_CtrlGroup *>(dat__peek(p->ctrl_group)) : nullptr;
    if (g && g->hdr.typeval == JUX_TV_CTRLGROUP)
        if (auto *w = static_cast<Jux_Window *>(dat__peek(g->window));
            w && w->hdr.typeval == JUX_TV_WINDOW && w->info_panel == self(p))
            w->info_panel = 0;
    return free_parts(data, {JUX_TV_CTRLGROUP});
}

extern "C" int16_t _C_InfoPanel(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_unsupported<Jux_InfoPanel>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// The window's queries and settings.

// The first visible tool bar of the window and its group; both 0 when
// none is visible.
static int16_t get_toolbar(Jux_Window *w, Dat_hdl *bar, Dat_hdl *group) {
    Dat_hdl list = 0;
    if (!call(JuxGetList(w->toolbar_list, &list))) return 0;
    *bar = 0;
    *group = 0;
    if (!list) return 1;
    return for_each(list, [&](Dat_hdl t) {
        int16_t visible = 0;
        if (!call(JuxGetVisible(t, &visible))) return Walk::Fail;
        if (!visible) return Walk::Next;
        Dat_hdl g = 0;
        if (!call(JuxGetCtrlGroup(t, &g, 1))) return Walk::Fail;
        *bar = t;
        *group = g;
        return Walk::Stop;
    });
}

static int16_t get_infopanel(Jux_Window *w, Dat_hdl *panel, Dat_hdl *field) {
    *field = 0;
    *panel = w->info_panel;
    if (!w->info_panel) return 1;
    auto *p = JUX_PTR_OF(Jux_InfoPanel, w->info_panel);
    if (!p) return 0;
    *field = p->text_field;
    return 1;
}

static int16_t get_distance(Jux_Window *w, int16_t *out) {
    *out = w->info_distance;
    return 1;
}
static int16_t set_distance(Jux_Window *w, int16_t value) {
    w->info_distance = value;
    return 1;
}
static int16_t get_vertsize(Jux_Window *w, int16_t *out) {
    *out = w->info_height;
    return 1;
}
static int16_t set_vertsize(Jux_Window *w, int16_t value) {
    w->info_height = value;
    return 1;
}

namespace jux::op {
Operation<Dat_hdl *, Dat_hdl *> JuxGetToolBar{"JuxGetToolBar", {JUX_BODY(get_toolbar)}};
Operation<Dat_hdl *, Dat_hdl *> JuxGetInfoPanel{"JuxGetInfoPanel", {JUX_BODY(get_infopanel)}};
Operation<int16_t *> JuxGetDistanceInfoPanel{"JuxGetDistanceInfoPanel", {JUX_BODY(get_distance)}};
Operation<int16_t> JuxSetDistanceInfoPanel{"JuxSetDistanceInfoPanel", {JUX_BODY(set_distance)}};
Operation<int16_t *> JuxGetVertSizeInfoPanel{"JuxGetVertSizeInfoPanel", {JUX_BODY(get_vertsize)}};
Operation<int16_t> JuxSetVertSizeInfoPanel{"JuxSetVertSizeInfoPanel", {JUX_BODY(set_vertsize)}};
}  // namespace jux::op

extern "C" int16_t JuxGetToolBar(Dat_hdl window, Dat_hdl *bar, Dat_hdl *group) {
    return op::JuxGetToolBar(window, bar, group);
}
extern "C" int16_t JuxGetInfoPanel(Dat_hdl window, Dat_hdl *panel, Dat_hdl *field) {
    return op::JuxGetInfoPanel(window, panel, field);
}
extern "C" int16_t JuxGetDistanceInfoPanel(Dat_hdl window, int16_t *out) {
    return op::JuxGetDistanceInfoPanel(window, out);
}
extern "C" int16_t JuxSetDistanceInfoPanel(Dat_hdl window, int16_t value) {
    return op::JuxSetDistanceInfoPanel(window, value);
}
extern "C" int16_t JuxGetVertSizeInfoPanel(Dat_hdl window, int16_t *out) {
    return op::JuxGetVertSizeInfoPanel(window, out);
}
extern "C" int16_t JuxSetVertSizeInfoPanel(Dat_hdl window, int16_t value) {
    return op::JuxSetVertSizeInfoPanel(window, value);
}
