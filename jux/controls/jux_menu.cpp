// Menus: a MenuBar wraps a native menu bar, a Menu one of its pop-ups and
// a MenuItem one command or separator line of a pop-up.  Every item gets a
// command id from its bar (2 to 32000, then a counter shared by all bars
// that skips the ids the bar's items hold); Windows reports that id when
// the item is chosen.  A menu joins the bar's native bar with its last
// item.  The bar's and the menus' lists name their menus and items but do
// not own them: whoever made them frees them.  None can be cloned.
#include "jux_controls_internal.h"

#include "win/windows.h"

#include <cstring>
#include <vector>

using namespace jux;

namespace {

constexpr Obj_typeval kBarParents[] = {JUX_TV_LST, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kMenuParents[] = {JUX_TV_STR32, JUX_TV_LST, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kItemParents[] = {JUX_TV_STR32, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

// The highest id of a bar's own range; the shared counter runs 1 to it.
constexpr int16_t kLastId = 32000;
// The shown text of an item or a title: at most 118 characters, the "&"
// and the terminator.
constexpr size_t kShownSize = 120;
constexpr size_t kShownText = kShownSize - 2;

// The counter shared by all bars once a bar's own range is used up.
int16_t g_fallback = 1;

template <class R>
int16_t clone_unsupported(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    JUX_NAMED(Class<R>::name);
    std::string fn = std::string("_C_") + Class<R>::name;
    DBG_SETERR(fn.c_str(), "not supported!");
    return 0;
}

const ClassDef &bar_def() {
    static const ClassDef def = class_def<Jux_MenuBar>(_F_MenuBar, _C_MenuBar, kBarParents);
    return def;
}
const ClassDef &menu_def() {
    static const ClassDef def = class_def<Jux_Menu>(_F_Menu, _C_Menu, kMenuParents);
    return def;
}
const ClassDef &item_def() {
    static const ClassDef def = class_def<Jux_MenuItem>(_F_MenuItem, _C_MenuItem, kItemParents);
    return def;
}

// The record of a live object of a class, null without a report: a
// handle that no longer resolves, an object of another class or one whose
// free has begun.
template <class R>
R *live(Dat_hdl h) {
    auto *r = h ? static_cast<R *>(dat__peek(h)) : nullptr;
    if (!r || r->hdr.own != h || r->hdr.typeval != Class<R>::typeval || (r->hdr.flags & JUX_FLAG_FREED))
        return nullptr;
    return r;
}

Dat_hdl make_str32(const char *text) {
    return make(jux_class_size_(JUX_TV_STR32), [&](Dat_hdl h) { return _N_Str32(h, text ? text : "", 0); });
}

// The text Windows shows: at most 118 characters of the given text, with
// "&" before the character at the 1-based mnemonic position when that
// lies within the text (0 or less, or beyond the text: none).
void shown_text(char (&buf)[kShownSize], const char *text, int16_t mnemonic) {
    size_t n = text ? strnlen(text, kShownText) : 0;
    if (mnemonic > 0 && (size_t)mnemonic <= n) {
        size_t at = (size_t)mnemonic - 1;
        std::memcpy(buf, text, at);
        buf[at] = '&';
        std::memcpy(buf + at + 1, text + at, n - at);
        buf[n + 1] = 0;
    } else {
        if (n) std::memcpy(buf, text, n);
        buf[n] = 0;
    }
}

// Marks in held every id that an item of the bar holds.
int16_t held_ids(Jux_MenuBar *b, std::vector<bool> &held) {
    Dat_hdl menus = 0;
    if (!call(JuxGetList(self(b), &menus))) return 0;
    return for_each(menus, [&](Dat_hdl m) {
        Dat_hdl items = 0;
        if (!call(JuxGetList(m, &items))) return Walk::Fail;
        int16_t ok = for_each(items, [&](Dat_hdl i) {
            auto *it = JUX_PTR_OF(Jux_MenuItem, i);
            if (!it) return Walk::Fail;
            if (it->id <= (uint16_t)kLastId) held[it->id] = true;
            return Walk::Next;
        });
        return ok ? Walk::Next : Walk::Fail;
    });
}

// The next id from the shared counter that no item of the bar holds.
// After one full round of the counter every id is taken: reported.
int16_t fallback_id(Jux_MenuBar *b, uint16_t *id) {
    std::vector<bool> held((size_t)kLastId + 1, false);
    if (!held_ids(b, held)) return 0;
    for (int32_t tries = 0; tries < kLastId; ++tries) {
        g_fallback = g_fallback >= kLastId ? (int16_t)1 : (int16_t)(g_fallback + 1);
        if (!held[(size_t)g_fallback]) {
            *id = (uint16_t)g_fallback;
            return 1;
        }
    }
    JUX_FAIL("every menu id from 1 to 32000 is held by an item of the bar");
}

// The bar that a menu belongs to, checked.
Jux_MenuBar *bar_of(Jux_Menu *m) { return JUX_PTR_OF(Jux_MenuBar, m->menu_bar); }

}  // namespace

extern "C" int16_t jux_next_menuid_(Dat_hdl menu, uint16_t *id) {
    JUX_NAMED("jux_next_menuid_");
    auto *m = JUX_PTR_OF(Jux_Menu, menu);
    if (!m) return 0;
    Jux_MenuBar *b = bar_of(m);
    if (!b) return 0;
    if (b->id_counter >= 0 && b->id_counter < kLastId) {
        *id = (uint16_t)++b->id_counter;
        return 1;
    }
    return fallback_id(b, id);
}

namespace jux {
void set_menuid_fallback(int16_t value) { g_fallback = value; }
}  // namespace jux

// ---------------------------------------------------------------------
// MenuBar

extern "C" Dat_hdl _N_MenuBar(Dat_hdl hdl, Dat_hdl owner, const char *name) {
    JUX_NAMED("_N_MenuBar");
    auto *b = construct<Jux_MenuBar>(bar_def(), hdl);
    if (!b) return 0;
    JUX_TRY(b->lst = make(Class<Jux_Lst>::size, [](Dat_hdl h) { return _N_Lst(h); }));
    JUX_TRY(b->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, owner); }));
    b->changed = 1;
    b->id_counter = 1;
    b->window = 0;
    copy_text(b->name, name ? name : "", sizeof b->name - 1);
    Jux_Application *a = app();
    if (!a) JUX_FAIL("there is no Application for the menu bar");
    JUX_TRY(obj_objsapp_fast_(a->menu_bars, hdl));
    b->native = win::CreateMenu();
    return hdl;
}

// A bar that its window still shows leaves the window first, so that the
// window neither keeps a destroyed bar nor names a freed object.
extern "C" int16_t _F_MenuBar(void *data) {
    JUX_NAMED("_F_MenuBar");
    if (!free_once(data)) return 1;
    auto *b = static_cast<Jux_MenuBar *>(data);
    int16_t ok = free_parts(data, {JUX_TV_LST, JUX_TV_OWNER});
    if (auto *w = live<Jux_Window>(b->window); w && w->menu_bar == self(b)) {
        // The window forgets the bar before it leaves the window, whose
        // new size redraws the window.
        w->menu_bar = 0;
        if (w->hwnd && win::GetMenu(w->hwnd) == b->native) win::SetMenu(w->hwnd, 0);
    }
    b->window = 0;
    if (b->native) win::DestroyMenu(b->native);
    b->native = 0;
    return ok;
}

extern "C" int16_t _C_MenuBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_unsupported<Jux_MenuBar>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// Menu

extern "C" Dat_hdl _N_Menu(Dat_hdl hdl, Dat_hdl bar, Dat_hdl owner, const char *title, int16_t mnemonic) {
    JUX_NAMED("_N_Menu");
    auto *m = construct<Jux_Menu>(menu_def(), hdl);
    if (!m) return 0;
    if (!JUX_PTR_OF(Jux_MenuBar, bar)) return 0;
    int32_t count = 0;
    if (!call(JuxElems(bar, &count))) return 0;
    JUX_TRY(m->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, owner); }));
    JUX_TRY(m->lst = make(Class<Jux_Lst>::size, [](Dat_hdl h) { return _N_Lst(h); }));
    JUX_TRY(m->title = make_str32(title));
    m->menu_bar = bar;
    m->dimmed = 0;
    m->native = 0;
    m->position = (uint16_t)(count + 1);
    m->mnemonic = mnemonic;
    if (!title || !*title) JUX_FAIL("bad title");
    m->native = win::CreatePopupMenu();
    if (!call(JuxAppF(bar, hdl))) return 0;
    return hdl;
}

// The pop-up leaves the native bar that still shows it before it is
// destroyed, so that the bar holds no destroyed pop-up.
extern "C" int16_t _F_Menu(void *data) {
    JUX_NAMED("_F_Menu");
    if (!free_once(data)) return 1;
    auto *m = static_cast<Jux_Menu *>(data);
    if (m->native) {
        if (auto *b = live<Jux_MenuBar>(m->menu_bar); b && b->native) {
            int16_t n = win::GetMenuItemCount(b->native);
            for (int16_t i = 0; i < n; ++i)
                if (win::GetSubMenu(b->native, i) == m->native) {
                    win::RemoveMenu(b->native, (win::UINT)i, win::MF_BYPOSITION);
                    b->changed = 1;
                    break;
                }
        }
        win::DestroyMenu(m->native);
    }
    m->native = 0;
    return free_parts(data, {JUX_TV_OWNER, JUX_TV_LST, JUX_TV_STR32});
}

extern "C" int16_t _C_Menu(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_unsupported<Jux_Menu>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// MenuItem

extern "C" Dat_hdl _N_MenuItem(Dat_hdl hdl, Dat_hdl menu, const char *text, char shortcut, int16_t mnemonic,
                               int16_t user_word1, int16_t user_word2, int16_t last) {
    JUX_NAMED("_N_MenuItem");
    auto *it = construct<Jux_MenuItem>(item_def(), hdl);
    if (!it) return 0;
    auto *m = JUX_PTR_OF(Jux_Menu, menu);
    if (!m) return 0;
    JUX_TRY(it->text = make_str32(text));
    JUX_TRY(it->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, menu); }));
    uint16_t id = 0;
    JUX_TRY(jux_next_menuid_(menu, &id));
    it->id = id;
    it->dimmed = 0;
    it->shortcut = shortcut;
    it->mnemonic = mnemonic;
    it->user_word1 = user_word1;
    it->user_word2 = user_word2;
    // The menu's record again: the id search walked the lists.
    m = JUX_PTR_OF(Jux_Menu, menu);
    if (!m) return 0;
    char buf[kShownSize];
    if (text && text[0] == '-') {
        it->separator = 1;
        win::AppendMenu(m->native, win::MF_SEPARATOR, 0, nullptr);
    } else {
        it->separator = 0;
        shown_text(buf, text, mnemonic);
        win::AppendMenu(m->native, win::MF_STRING, id, buf);
    }
    if (last) {
        Jux_MenuBar *b = bar_of(m);
        if (!b) return 0;
        char title[64] = {0};
        if (!call(JuxGetStr(m->title, title))) return 0;
        shown_text(buf, title, m->mnemonic);
        win::AppendMenu(b->native, win::MF_POPUP, m->native, buf);
        b->changed = 1;
    }
    if (!call(JuxAppF(menu, hdl))) return 0;
    return hdl;
}

// The item's native entry goes with it, so that its id no longer reaches
// the application (a later item of the bar may be given the same id).  A
// separator line cannot be chosen and has no id to find it by: it stays.
extern "C" int16_t _F_MenuItem(void *data) {
    JUX_NAMED("_F_MenuItem");
    if (!free_once(data)) return 1;
    auto *it = static_cast<Jux_MenuItem *>(data);
    if (!it->separator)
        if (auto *m = live<Jux_Menu>(jux_get_owner_(self(it))); m && m->native)
            win::DeleteMenu(m->native, it->id, win::MF_BYCOMMAND);
    return free_parts(data, {JUX_TV_OWNER, JUX_TV_STR32});
}

extern "C" int16_t _C_MenuItem(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_unsupported<Jux_MenuItem>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// JuxUpdate of a bar: the application enables and dims each menu's items
// (MyUpdate with the menu's owner), then a bar whose look changed is
// drawn again.

static int16_t update_menubar(Jux_MenuBar *b) {
    JUX_NAMED("MenuBar");
    Dat_hdl me = self(b);
    Dat_hdl menus = 0;
    if (!call(JuxGetList(me, &menus))) return 0;
    if (!for_each(menus, [](Dat_hdl m) {
            Dat_hdl owner = 0;
            if (!call(JuxGetOwner(m, &owner))) return Walk::Fail;
            return call(MyUpdate(owner)) ? Walk::Next : Walk::Fail;
        }))
        return 0;
    b = JUX_PTR_OF(Jux_MenuBar, me);
    if (!b) return 0;
    if (b->changed) {
        uint16_t hwnd = 0;
        if (!call(JuxGetHwnd(jux_application.hdl, &hwnd))) return 0;
        if (hwnd) win::DrawMenuBar(hwnd);
        b->changed = 0;
    }
    return 1;
}

namespace jux {

void menu_init() { op::JuxUpdateSupport.add<update_menubar>(); }

}  // namespace jux
