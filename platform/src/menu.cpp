// Menus: menu bars and pop-up menus with their items, the bar under a
// window's caption (one line, SM_CYMENU high, its last row the line above
// the client) and the drawing of both in the Windows 3.x look: black text
// on the menu colour, the mnemonic underlined, grayed items in gray text,
// the selected item in the highlight colours.
#include <cctype>
#include <cstring>

#include "wm.h"

namespace win::detail {

namespace {

constexpr int32_t kBarPad = 8;   // on each side of a bar item's text
constexpr int32_t kItemH = 18;   // a pop-up's text item
constexpr int32_t kSepH = 8;     // a pop-up's separator
constexpr int32_t kLeft = 16;    // a pop-up's text begins after the check mark
constexpr int32_t kRight = 16;   // room for a sub-menu's arrow
constexpr int32_t kTabGap = 16;  // between the text and what follows its tab

// The text without its "&" marks and the place of the mnemonic (-1: none).
std::string shown(const std::string &text, int32_t *ul) {
    // Each mark is dropped and the character after it kept, so "Save &As" gives "Save As" with *ul
    // = 5, an index into the result and not into the source. "&&" yields one literal "&" and no
    // mnemonic; an "&" at the very end has nothing to mark and stays as text. Only the first mark
    // sets *ul.
    std::string out;
    if (ul) *ul = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && ul && *ul < 0) *ul = int32_t(out.size());
        }
        out += text[i];
    }
    return out;
}

// Takes the raw text with its marks, since shown() strips them here. Text stripped beforehand
// would lose a literal "&" that came from "&&" and the mnemonic with it.
void text_ul(const Target &t, FontFace *ff, int32_t x, int32_t y, const std::string &text, uint32_t px) {
    int32_t ul = -1;
    std::string s = shown(text, &ul);
    text_px(t, ff, x, y, s.data(), int32_t(s.size()), px);
    if (ul >= 0) {
        // The underline starts after the width of the characters before the mnemonic, is as wide
        // as that glyph's advance and lies one row below the ascent.
        int32_t ux = x + text_width(ff, s.data(), ul);
        int32_t uw = glyph(ff, uint8_t(s[size_t(ul)])).advance;
        int32_t uy = y + ff->ascent + 1;
        fill_px(t, R{ux, uy, ux + uw, uy + 1}, px);
    }
}

// Positions are relative to the bar's left edge: a text 24 pixels wide takes 24 + 2 * 8 = 40, and
// the next item starts there. Hit testing and drawing both call this first, so a changed text
// needs no separate invalidation.
void bar_layout(Menu *m) {
    FontFace *ff = menu_face();
    int32_t x = 0;
    for (MenuItem &it : m->items) {
        std::string s = shown(it.text, nullptr);
        it.pos = x;
        it.size = text_width(ff, s.data(), int32_t(s.size())) + 2 * kBarPad;
        x += it.size;
    }
}

}  // namespace

// Null for a handle that names no live menu. The code below stores handles rather than pointers
// and asks again at each use, so a destroyed menu or sub-menu is noticed here.
Menu *menu_of(HMENU h) { return get<Menu>(h); }

FontFace *menu_face() { return font_face(stock_system_font()); }

// Upper case, so a caller can compare without regard to case; 0 when the text marks no character
// or the item is a separator.
char mnemonic(const MenuItem &it) {
    int32_t ul = -1;
    std::string s = shown(it.text, &ul);
    if (ul < 0 || (it.flags & MF_SEPARATOR)) return 0;
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast.
    return char(toupper(static_cast<unsigned char>(s[size_t(ul)])));
}

// Zero means no bar. That covers child windows, the desktop, iconic windows and a menu handle that
// no longer names a menu, so the other bar functions need only test this result.
int32_t menu_bar_height(const Wnd *w) {
    if (!w || (w->style & WS_CHILD) || w->h == desktop_handle() || w->iconic) return 0;
    return menu_of(w->menu) ? GetSystemMetrics(SM_CYMENU) : 0;
}

R menu_bar_screen(Wnd *w) {
    int32_t h = menu_bar_height(w);
    if (!h) return R{};
    R cs = client_screen(w);
    R ws = window_screen(w);
    R in = frame_insets(w->style, w->exstyle);
    // The bottom edge is the client's top, so the client must have been computed for the current
    // menu first; attach() calls compute_client before it draws for this reason.
    return R{ws.l + in.l, cs.t - h, ws.r - in.r, cs.t};
}

// The point is in screen coordinates. The result is -1 outside the bar and in the empty stretch
// right of the last item; grayed items are still reported.
int16_t menu_bar_item_at(Wnd *w, POINT pt) {
    Menu *m = menu_of(w->menu);
    R bar = menu_bar_screen(w);
    if (!m || !bar.contains(pt.x, pt.y)) return -1;
    bar_layout(m);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        if (pt.x >= bar.l + it.pos && pt.x < bar.l + it.pos + it.size && bar.l + it.pos < bar.r) return int16_t(i);
    }
    return -1;
}

void draw_menu_bar(Wnd *w, const Target &t0, const Rgn &area) {
    Menu *m = menu_of(w->menu);
    R bar = menu_bar_screen(w);
    if (!m || bar.empty()) return;
    // Clipping to the part of the bar inside the area lets callers pass a larger region, as
    // DrawMenuBar does with the whole non-client area. The clip is a local, so the copied target
    // must not outlive this call.
    Rgn clip = area.inter(bar);
    if (clip.empty()) return;
    Target t = t0;
    t.clip = &clip;
    FontFace *ff = menu_face();
    bar_layout(m);
    // The last row is left out of the background and of the item boxes, because it carries the
    // line that divides the bar from the client.
    fill_px(t, R{bar.l, bar.t, bar.r, bar.b - 1}, to_px(syscolor(COLOR_MENU)));
    fill_px(t, R{bar.l, bar.b - 1, bar.r, bar.b}, to_px(syscolor(COLOR_WINDOWFRAME)));
    int32_t ty = bar.t + (bar.b - 1 - bar.t - ff->height) / 2;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        R box{bar.l + it.pos, bar.t, bar.l + it.pos + it.size, bar.b - 1};
        // Items run left to right, so once one starts beyond the bar the rest do too.
        if (box.l >= bar.r) break;
        bool sel = m->hilite == int16_t(i);
        bool gray = (it.flags & MF_GRAYED) != 0;
        if (sel) fill_px(t, box, to_px(syscolor(COLOR_HIGHLIGHT)));
        // Gray wins over the selection for the text colour, though a selected grayed item still
        // gets the highlight background.
        uint32_t ink = to_px(syscolor(gray ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        text_ul(t, ff, box.l + kBarPad, ty, it.text, ink);
    }
}

// Sets each item's pos and size as well as returning the total, so it must run before
// popup_item_at. With texts up to 60 wide and tab parts up to 40, the width is 16 + 60 + 16 + 40 +
// 16 = 148. An empty menu still measures 40 by 4.
SIZE popup_layout(Menu *m) {
    FontFace *ff = menu_face();
    int32_t y = 0, textw = 0, tabw = 0;
    for (MenuItem &it : m->items) {
        it.pos = y;
        it.size = (it.flags & MF_SEPARATOR) ? kSepH : kItemH;
        y += it.size;
        if (it.flags & MF_SEPARATOR) continue;
        // Without a tab, find gives npos and substr(0, npos) is the whole text.
        size_t tab = it.text.find('\t');
        std::string a = shown(it.text.substr(0, tab), nullptr);
        textw = std::max(textw, text_width(ff, a.data(), int32_t(a.size())));
        if (tab != std::string::npos) {
            std::string b = shown(it.text.substr(tab + 1), nullptr);
            tabw = std::max(tabw, text_width(ff, b.data(), int32_t(b.size())));
        }
    }
    int32_t w = kLeft + textw + (tabw ? kTabGap + tabw : 0) + kRight;
    return SIZE{int16_t(std::max<int32_t>(w, 40)), int16_t(std::max<int32_t>(y, 4))};
}

// y counts from the pop-up's top, in the units popup_layout stored. A separator's index is
// returned like any other, so the caller must check the flags before acting on it.
int16_t popup_item_at(Menu *m, int32_t y) {
    for (size_t i = 0; i < m->items.size(); ++i)
        if (y >= m->items[i].pos && y < m->items[i].pos + m->items[i].size) return int16_t(i);
    return -1;
}

void draw_popup(Menu *m, const Target &t, int32_t width) {
    FontFace *ff = menu_face();
    // The layout is redone here because the loop reads pos and size. The background covers at
    // least the measured width, while item boxes and the right-aligned parts follow the width
    // passed in.
    SIZE sz = popup_layout(m);
    int32_t ox = t.ox, oy = t.oy;
    fill_px(t, R{ox, oy, ox + std::max<int32_t>(width, sz.cx), oy + sz.cy}, to_px(syscolor(COLOR_MENU)));
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem &it = m->items[i];
        R box{ox, oy + it.pos, ox + width, oy + it.pos + it.size};
        if (it.flags & MF_SEPARATOR) {
            int32_t my = box.t + it.size / 2;
            fill_px(t, R{box.l, my, box.r, my + 1}, to_px(syscolor(COLOR_MENUTEXT)));
            // Skipping the rest means a separator never shows a highlight, a check mark or an
            // arrow.
            continue;
        }
        bool sel = m->hilite == int16_t(i);
        bool gray = (it.flags & MF_GRAYED) != 0;
        if (sel) fill_px(t, box, to_px(syscolor(COLOR_HIGHLIGHT)));
        uint32_t ink = to_px(syscolor(gray ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        int32_t ty = box.t + (it.size - ff->height) / 2;
        size_t tab = it.text.find('\t');
        text_ul(t, ff, box.l + kLeft, ty, it.text.substr(0, tab), ink);
        if (tab != std::string::npos) {
            // The stripped copy serves only to measure; text_ul gets the raw part and strips it
            // itself. Aligning on the right edge lines up the ends of the shortcuts across items.
            std::string b = shown(it.text.substr(tab + 1), nullptr);
            int32_t bw = text_width(ff, b.data(), int32_t(b.size()));
            text_ul(t, ff, box.r - kRight - bw, ty, it.text.substr(tab + 1), ink);
        }
        if (it.flags & MF_CHECKED) {
            // a check mark: two strokes
            int32_t cx = box.l + 4, cy = box.t + it.size / 2;
            // The first stroke goes down three columns, the second up five, each column two pixels
            // tall. Together they span box.l + 4 to box.l + 11, inside the kLeft margin.
            for (int32_t k = 0; k < 3; ++k) fill_px(t, R{cx + k, cy + k - 1, cx + k + 1, cy + k + 1}, ink);
            for (int32_t k = 0; k < 5; ++k) fill_px(t, R{cx + 3 + k, cy + 1 - k, cx + 4 + k, cy + 3 - k}, ink);
        }
        if (it.flags & MF_POPUP) {
            // a sub-menu: an arrow to the right
            int32_t ax = box.r - 10, ay = box.t + it.size / 2;
            // The columns are 7, 5, 3 and 1 pixels tall, centred on ay.
            for (int32_t k = 0; k < 4; ++k) fill_px(t, R{ax + k, ay - 3 + k, ax + k + 1, ay + 4 - k}, ink);
        }
    }
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

namespace {

// The item a command id or a position names, searched through the
// pop-ups by command; the menu that holds it in *owner.
MenuItem *find_item(Menu *m, UINT id, UINT flags, Menu **owner, int depth = 0) {
    // The depth limit ends the search even if menus were nested in a loop.
    if (!m || depth > 32) return nullptr;
    if (flags & MF_BYPOSITION) {
        // A position counts only in the menu given; sub-menus are not entered.
        if (id >= m->items.size()) return nullptr;
        if (owner) *owner = m;
        return &m->items[id];
    }
    for (MenuItem &it : m->items) {
        // A pop-up item's id is the handle of its sub-menu, so it must not be matched as a
        // command. The search goes depth first in item order and the first match wins. The pointer
        // returned points into the items vector and is invalid after an insert or erase.
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == id) {
            if (owner) *owner = m;
            return &it;
        }
        if (it.flags & MF_POPUP)
            if (MenuItem *f = find_item(menu_of(HMENU(it.id)), id, flags, owner, depth + 1)) return f;
    }
    return nullptr;
}

// True also when m itself is the target, which lets insert() refuse a nesting that would close a
// loop.
bool holds(Menu *m, HMENU target, int depth = 0) {
    if (!m || depth > 32) return false;
    if (m->h == target) return true;
    for (const MenuItem &it : m->items)
        if ((it.flags & MF_POPUP) && holds(menu_of(HMENU(it.id)), target, depth + 1)) return true;
    return false;
}

void changed(Menu *m) {
    // a bar that shows redraws at once
    if (m && IsWindow(m->wnd)) DrawMenuBar(m->wnd);
}

void destroy_tree(HMENU h, int depth = 0) {
    Menu *m = menu_of(h);
    if (!m || depth > 32) return;
    // The sub-menu handles are copied out first, because m must not be touched after free_handle.
    // A handle listed twice is harmless: the second visit finds no menu and returns.
    std::vector<HMENU> subs;
    for (const MenuItem &it : m->items)
        if (it.flags & MF_POPUP) subs.push_back(HMENU(it.id));
    free_handle(h);
    for (HMENU s : subs) destroy_tree(s, depth + 1);
}

// Gives the window its new bar: the client follows, with WM_SIZE.
void attach(Wnd *w, HMENU menu) {
    // The handle is kept because w is looked up again after relayout().
    HWND hw = w->h;
    // The old menu is only released, not destroyed, and only if it still belongs to this window.
    if (Menu *old = menu_of(w->menu); old && old->wnd == hw) old->wnd = 0;
    w->menu = menu;
    if (Menu *m = menu_of(menu)) {
        // A menu serves one window at a time: the window that had it loses its bar and gets its
        // client recomputed.
        if (Wnd *other = wnd(m->wnd); other && other != w && other->menu == menu) {
            other->menu = 0;
            compute_client(other);
        }
        m->wnd = hw;
    }
    R before = w->client;
    compute_client(w);
    relayout();
    if (!(w = wnd(hw))) return;
    draw_frame(w);
    // Swapping one bar for another of the same height leaves the client's size alone and sends
    // nothing. The message goes last, since the window procedure may change or destroy the window.
    if (w->client.r - w->client.l != before.r - before.l || w->client.b - w->client.t != before.b - before.t)
        send(hw, WM_SIZE, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED,
             MAKELPARAM(WORD(w->client.r - w->client.l), WORD(w->client.b - w->client.t)));
}

BOOL insert(HMENU menu, int32_t at, UINT flags, UINT idOrPopup, LPCSTR text) {
    Menu *m = menu_of(menu);
    if (!m) return FALSE;
    if (flags & (MF_BITMAP | MF_OWNERDRAW)) return FALSE;  // only text and separators here
    MenuItem it;
    // These bits describe the call or a passing state; the selection lives in the menu's hilite
    // index, not in the item.
    it.flags = flags & ~UINT(MF_BYPOSITION | MF_HILITE | MF_MOUSESELECT | MF_SYSMENU);
    it.id = idOrPopup;
    if (flags & MF_SEPARATOR) {
        it.flags = MF_SEPARATOR;
        it.id = 0;
    } else {
        if (!text) return FALSE;
        it.text = text;
    }
    if (flags & MF_POPUP) {
        Menu *sub = menu_of(HMENU(idOrPopup));
        // a pop-up of its own, and none that would hold the menu itself
        if (!sub || sub == m || holds(sub, menu)) return FALSE;
    }
    // -1 and positions past the end both append.
    if (at < 0 || size_t(at) > m->items.size()) at = int32_t(m->items.size());
    m->items.insert(m->items.begin() + at, it);
    // Keeps the same item selected: with item 2 selected, an insert at 1 or 2 makes it item 3.
    // With no selection, -1 stays below any position.
    if (m->hilite >= at) ++m->hilite;
    changed(m);
    return TRUE;
}

BOOL remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    Menu *owner = nullptr;
    MenuItem *it = find_item(menu_of(menu), position, flags, &owner);
    if (!it) return FALSE;
    // Flags and id are copied because the erase invalidates the item pointer.
    UINT f = it->flags, id = it->id;
    size_t i = size_t(it - owner->items.data());
    owner->items.erase(owner->items.begin() + long(i));
    // Removing the selected item clears the selection; removing an earlier one shifts it, so 3
    // becomes 2.
    if (owner->hilite == int16_t(i))
        owner->hilite = -1;
    else if (owner->hilite > int16_t(i))
        --owner->hilite;
    // RemoveMenu passes false here, so the sub-menu lives on and its handle remains usable.
    if (destroy && (f & MF_POPUP)) DestroyMenu(HMENU(id));
    changed(owner);
    return TRUE;
}

}  // namespace

HMENU CreateMenu() {
    ensure_started();
    return alloc_handle(new Menu());
}

HMENU CreatePopupMenu() {
    ensure_started();
    auto *m = new Menu();
    m->popup = true;
    return alloc_handle(m);
}

BOOL DestroyMenu(HMENU menu) {
    Menu *m = menu_of(menu);
    if (!m) return FALSE;
    // The window is found before the tree goes, because m is gone afterwards. attach() then sees a
    // dead old handle and just clears it, recomputes the client and redraws the frame.
    if (Wnd *w = wnd(m->wnd); w && w->menu == menu) {
        // the window keeps no stale bar
        destroy_tree(menu);
        attach(w, 0);
        return TRUE;
    }
    destroy_tree(menu);
    return TRUE;
}

void detail::menu_window_gone(Wnd *w) {
    // A child window's menu field is not treated as a menu, as in GetMenu and SetMenu. Otherwise
    // the bar dies with its window, but only if it still belongs to it.
    if (!(w->style & WS_CHILD))
        if (Menu *m = menu_of(w->menu); m && m->wnd == w->h) destroy_tree(w->menu);
    w->menu = 0;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text) {
    return insert(menu, -1, flags, idOrPopup, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
    Menu *m = menu_of(menu);
    if (!m) return FALSE;
    if (flags & MF_BYPOSITION)
        return insert(menu, position == 0xFFFF ? -1 : int32_t(position), flags, idOrPopup, text);
    Menu *owner = nullptr;
    MenuItem *it = find_item(m, position, MF_BYCOMMAND, &owner);
    if (!it) return FALSE;
    // By command, the new item goes before the one found, in whichever sub-menu holds that one.
    return insert(owner->h, int32_t(it - owner->items.data()), flags, idOrPopup, text);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return remove(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return remove(menu, position, flags, false); }

// The flags both choose how id is read and give the new state. The result is the former gray and
// disabled bits, so 0 means it was enabled and -1 that no item was found.
int16_t EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    Menu *owner = nullptr;
    MenuItem *it = find_item(menu_of(menu), id, flags, &owner);
    if (!it) return -1;
    int16_t was = int16_t(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    changed(owner);
    return was;
}

int16_t GetMenuItemCount(HMENU menu) {
    Menu *m = menu_of(menu);
    return m ? int16_t(m->items.size()) : int16_t(-1);
}

UINT GetMenuItemID(HMENU menu, int16_t position) {
    Menu *m = menu_of(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(0xFFFF);
    const MenuItem &it = m->items[size_t(position)];
    if (it.flags & MF_POPUP) return UINT(0xFFFF);
    return it.flags & MF_SEPARATOR ? 0 : it.id;
}

HMENU GetSubMenu(HMENU menu, int16_t position) {
    Menu *m = menu_of(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return 0;
    const MenuItem &it = m->items[size_t(position)];
    // A sub-menu destroyed on its own leaves its item behind; the lookup turns that dead handle
    // into 0.
    return (it.flags & MF_POPUP) && menu_of(HMENU(it.id)) ? HMENU(it.id) : 0;
}

int16_t GetMenuString(HMENU menu, UINT id, LPSTR buf, int16_t size, UINT flags) {
    MenuItem *it = find_item(menu_of(menu), id, flags, nullptr);
    if (!it || !buf || size <= 0) return 0;
    // The raw text is copied, marks and tab included, and cut to leave room for the terminator:
    // "&File" into a buffer of 4 gives "&Fi" and returns 3.
    size_t n = std::min<size_t>(it->text.size(), size_t(size - 1));
    memcpy(buf, it->text.data(), n);
    buf[n] = 0;
    return int16_t(n);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    Menu *owner = nullptr;
    MenuItem *it = find_item(menu_of(menu), id, flags, &owner);
    if (!it) return UINT(0xFFFF);
    UINT f = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK |
                          MF_MENUBREAK | MF_HELP);
    if (owner->hilite == int16_t(it - owner->items.data())) f |= MF_HILITE;
    if (f & MF_POPUP) {
        Menu *sub = menu_of(HMENU(it->id));
        // For a pop-up the high byte holds the number of its items, capped at 255 to fit, and the
        // low byte the flags. Three items give 0x0300 plus the flag bits.
        f = UINT((f & 0xFF) | (UINT(sub ? std::min<size_t>(sub->items.size(), 255) : 0) << 8));
    }
    return f;
}

BOOL SetMenu(HWND h, HMENU menu) {
    ensure_started();
    Wnd *w = wnd(h);
    if (!w || (w->style & WS_CHILD) || h == desktop_handle()) return FALSE;
    // Zero is accepted and takes the bar away; any other handle must name a live menu.
    if (menu && !menu_of(menu)) return FALSE;
    attach(w, menu);
    return TRUE;
}

HMENU GetMenu(HWND h) {
    Wnd *w = wnd(h);
    if (!w || (w->style & WS_CHILD)) return 0;
    return menu_of(w->menu) ? w->menu : 0;
}

void DrawMenuBar(HWND h) {
    Wnd *w = wnd(h);
    if (!w || !menu_bar_height(w)) return;
    // Leaving the client out keeps the bar from painting over it. The region must live until the
    // drawing is done, since the target only points to it.
    Rgn area = visible_window(w).minus(client_screen(w));
    Target t;
    t.surf = screen_surface();
    t.clip = &area;
    draw_menu_bar(w, t, area);
}

}  // namespace win
