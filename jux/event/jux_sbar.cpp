// Scroll messages: the walk that finds the scroll bar a WM_HSCROLL or
// WM_VSCROLL came from, and jux_update_sbar_, which turns the scroll code
// into the bar's new value and the control event "up", "down", "page_up",
// "page_down" or "thumb".
#include "jux_event_internal.h"

#include "win/windows.h"

#include <algorithm>

using namespace jux;

namespace {

// The text of an object's symbol, "" when it has none.
int16_t symbol_text(Dat_hdl obj, const char **out) {
    *out = "";
    Dat_hdl sym = 0;
    if (!call(JuxGetSymbol(obj, &sym))) return 0;
    if (!sym) return 1;
    auto *s = JUX_PTR_OF(Jux_Symbol, sym);
    if (!s) return 0;
    void *p = nullptr;
    if (!call(JuxGetPtr(s->name, &p))) return 0;
    if (p) *out = static_cast<const char *>(p);
    return 1;
}

// The value is set on the bar itself when a window owns it, otherwise on
// the owning control, by the bar's class.
int16_t set_on_owner(Dat_hdl bar, Dat_hdl part, int32_t value) {
    Dat_hdl owner = 0;
    if (!call(JuxGetOwner(bar, &owner))) return 0;
    if (owner && own_class(owner) == JUX_TV_WINDOW) return call(JuxSetValue(part, value));
    switch (own_class(bar)) {
    case JUX_TV_HSCROLLBAR: return call(JuxSetValueH(owner, value));
    case JUX_TV_VSCROLLBAR: return call(JuxSetValueV(owner, value));
    case JUX_TV_SCROLLBAR: return call(JuxSetValue(owner, value));
    default: JUX_FAIL("$class missed!");
    }
}

}  // namespace

extern "C" int16_t jux_update_sbar_(Dat_hdl bar, uint16_t code, int16_t pos1, int16_t pos2) {
    JUX_NAMED("jux_update_sbar_");
    Dat_hdl window = 0, part = 0;
    if (!call(JuxGetWindow(bar, &window)) || !call(JuxGetSBar(bar, &part))) return 0;
    if (!part) return 1;
    auto *s = JUX_PTR_OF(Jux_ScrollBar, part);
    if (!s) return 0;
    int32_t old = win::GetScrollPos(s->hwnd, win::SB_CTL);
    if (window && !call(jux_destroy_timer_caret_(window))) return 0;
    if (code == win::SB_ENDSCROLL) return call(JuxUpdate(bar));
    int32_t lo = 0, hi = 0;
    if (!call(JuxGetRange(part, &lo, &hi))) return 0;
    int32_t page = 0, line = 0;
    if (!call(JuxGetStep(part, &page, &line))) return 0;
    const char *event = nullptr;
    int32_t now = old;
    switch (code) {
    case win::SB_LINEUP:
        event = "up";
        now = old - line;
        break;
    case win::SB_LINEDOWN:
        event = "down";
        now = old + line;
        break;
    case win::SB_PAGEUP:
        event = "page_up";
        now = old - page;
        break;
    case win::SB_PAGEDOWN:
        event = "page_down";
        now = old + page;
        break;
    case win::SB_THUMBTRACK:
        event = "thumb";
        now = pos1;
        break;
    // The ends move the thumb as a drag to them would.
    case win::SB_TOP:
        event = "thumb";
        now = lo;
        break;
    case win::SB_BOTTOM:
        event = "thumb";
        now = hi;
        break;
    default: break;  // SB_THUMBPOSITION and unknown codes
    }
    if (!event) return 1;
    now = std::clamp(now, std::min(lo, hi), std::max(lo, hi));
    if (now == old && code != win::SB_THUMBTRACK) return 1;
    if (!set_on_owner(bar, part, now)) return 0;
    const char *name = "";
    if (!symbol_text(bar, &name)) return 0;
    if (code == win::SB_TOP || code == win::SB_BOTTOM) pos1 = pos2 = (int16_t)now;
    return call(JuxMsgControl(jux_application.hdl, bar, name, event, pos1, pos2));
}

// The scroll bars of a group and of the groups nested in it, in list
// order; the bar whose native window sent the message takes it.
extern "C" int16_t jux_on_sbar_ctrlgroup_(Dat_hdl group, uint16_t sbar_hwnd, uint16_t code, int16_t pos) {
    JUX_NAMED("jux_on_sbar_ctrlgroup_");
    Dat_hdl list = 0;
    if (!call(JuxGetList(group, &list))) return 0;
    return each(list, [&](Dat_hdl e) {
        uint16_t c = own_class(e);
        if (c == JUX_TV_CTRLGROUP)
            return jux_on_sbar_ctrlgroup_(e, sbar_hwnd, code, pos) ? Walk::Next : Walk::Fail;
        if (c != JUX_TV_HSCROLLBAR && c != JUX_TV_VSCROLLBAR) return Walk::Next;
        uint32_t native = 0;
        if (!JuxGetHdl(e, &native)) return Walk::Fail;
        if (!sbar_hwnd || (uint16_t)native != sbar_hwnd) return Walk::Next;
        return jux_update_sbar_(e, code, pos, pos) ? Walk::Stop : Walk::Fail;
    });
}
