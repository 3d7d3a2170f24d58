// The "edit" class: a single-line edit (ES_AUTOHSCROLL scrolls it
// sideways as the caret moves past its edges; without it, input that would
// not fit is refused) or a multi-line one (ES_MULTILINE; lines end at CR LF,
// there is no word wrap).  Caret, mouse and Shift selection, the cursor
// keys, Delete and Backspace, one-level undo, the clipboard messages, and
// EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE, EN_CHANGE, EN_MAXTEXT and
// EN_ERRSPACE to the parent.
#include <cstring>

#include "ctl.h"

namespace win::detail {

namespace {

// Runs a text edit control, from keys, mouse and messages to the picture and the parent's
// notifications. edit_proc makes one Edit per window at WM_NCCREATE and hands it to the helpers.
// The user's insertions and deletions pass through replace_sel, which applies the limits, saves
// the undo state and ends in changed; caret moves end in moved. Positions are byte offsets into
// the text, and code that changes the text must clear lines_valid, or lines_of would return old
// lines. Notifications can destroy the window, so helpers test IsWindow before they go on.
ClipboardText g_clip;  // installed by the clipboard module

// The most text an edit holds (the 16-bit lengths of the window-text calls).
constexpr int32_t kMaxText = 32767;
// What the user may type before EM_LIMITTEXT changes it.
constexpr int32_t kDefaultLimit = 30000;
constexpr int16_t kMargin = 1;

// save_undo compares this with the kind of the next edit; none never joins, so setting it closes
// the present undo step.
enum class Run : uint8_t { none, typing, deleting };

struct Line {
    int32_t start, len;
};

// The state of one control, shared with its window. anchor and caret stay within 0 and the text's
// length, and when they are equal there is no selection. The mutable members are caches that
// reading functions may refill.
struct Edit {
    std::string text;
    int32_t anchor = 0, caret = 0;  // the selection runs between them; caret is the moving end
    // Binds what replace_sel inserts; WM_SETTEXT and the initial text go by kMaxText alone.
    int32_t limit = kDefaultLimit;
    HFONT font = 0;       // 0: the system font
    int32_t xoff = 0;     // pixels scrolled sideways
    int32_t top = 0;      // first line shown (multi-line)
    int32_t goal_x = -1;  // x kept by up and down (multi-line)
    bool modified = false;
    bool focused = false;
    bool tracking = false;  // selecting with the mouse
    bool readonly = false;
    char password = 0;
    // one-level undo: the text and selection before the last edit; undoing
    // swaps them with the present ones, so a second undo redoes
    bool can_undo = false;
    std::string undo_text;
    int32_t undo_anchor = 0, undo_caret = 0;
    Run run = Run::none;  // consecutive typing (or deleting) is one undo step
    // the advances of the 256 characters in the present font (and password
    // character), so that measuring a long line is a table walk
    mutable FontFace *adv_face = nullptr;
    mutable char adv_password = 0;
    mutable int32_t adv[256] = {};
    // the lines of the text, made again after each change of it
    mutable std::vector<Line> lines;
    mutable bool lines_valid = false;
    mutable bool lines_multi = false;
};

bool multiline(Wnd *w) { return (w->style & ES_MULTILINE) != 0; }

// Gives a reference into the cache, good until the text changes, and never an empty list: an empty
// text has one line of length 0. In a multi-line edit "ab\r\nc" gives {0, 2} and {4, 1}; a single
// line keeps line ends as ordinary characters.
const std::vector<Line> &lines_of(Wnd *w, const Edit &e) {
    if (e.lines_valid && e.lines_multi == multiline(w)) return e.lines;
    std::vector<Line> &out = e.lines;
    out.clear();
    e.lines_valid = true;
    e.lines_multi = multiline(w);
    if (!multiline(w)) {
        out.push_back(Line{0, int32_t(e.text.size())});
        return out;
    }
    int32_t st = 0, n = int32_t(e.text.size());
    for (int32_t i = 0; i < n; ++i) {
        if (e.text[size_t(i)] == '\n') {
            // A lone LF ends a line too. The test i > st keeps an LF at the start of the text from
            // reading before it.
            int32_t end = (i > st && e.text[size_t(i - 1)] == '\r') ? i - 1 : i;
            out.push_back(Line{st, end - st});
            st = i + 1;
        }
    }
    // The rest after the last line end, which may be empty: "ab\r\n" has a second line {4, 0}.
    out.push_back(Line{st, n - st});
    return out;
}

int32_t line_of(const std::vector<Line> &ls, int32_t pos) {
    auto it = std::upper_bound(ls.begin(), ls.end(), pos, [](int32_t p, const Line &l) { return p < l.start; });
    return it == ls.begin() ? 0 : int32_t(it - ls.begin() - 1);
}

// The handle is looked up at each use, so a font deleted meanwhile falls back to the system font.
FontFace *face_of(const Edit &e) {
    Font *f = get<Font>(e.font);
    return font_face(f ? f : stock_system_font());
}

const int32_t *advances(FontFace *ff, const Edit &e) {
    if (e.adv_face != ff || e.adv_password != e.password) {
        for (int c = 0; c < 256; ++c) e.adv[c] = glyph(ff, e.password ? uint8_t(e.password) : uint8_t(c)).advance;
        e.adv_face = ff;
        e.adv_password = e.password;
    }
    return e.adv;
}

// The advance of one character at x pixels from its line's start; tab
// stops lie every eight average characters.
int32_t advance(FontFace *ff, const Edit &e, uint8_t ch, int32_t x) {
    if (ch == '\t' && !e.password) {
        // With an average width of 7 the stops are 56 pixels apart: a tab at x 60 advances 52, to
        // 112, and one exactly on a stop advances a full 56.
        int32_t stop = std::max<int32_t>(1, ff->ave_width * 8);
        return stop - x % stop;
    }
    return advances(ff, e)[ch];
}

// The width of a line's text up to pos.
int32_t width_to(FontFace *ff, const Edit &e, const Line &l, int32_t pos) {
    const int32_t *adv = advances(ff, e);
    int32_t x = 0, end = std::min(pos, l.start + l.len);
    const uint8_t *s = reinterpret_cast<const uint8_t *>(e.text.data());
    for (int32_t i = l.start; i < end; ++i) x += s[i] == '\t' ? advance(ff, e, '\t', x) : adv[s[i]];
    return x;
}

// The character boundary nearest to pixel x (text coordinates) on a line.
int32_t pos_at_x(FontFace *ff, const Edit &e, const Line &l, int32_t px) {
    int32_t x = 0;
    for (int32_t i = l.start; i < l.start + l.len; ++i) {
        int32_t a = advance(ff, e, uint8_t(e.text[size_t(i)]), x);
        // A character's left half belongs to the boundary before it, its right half to the one
        // after. With two characters 8 wide, pixel 11 gives boundary 1 and pixel 12 boundary 2.
        if (px < x + a / 2) return i;
        x += a;
    }
    return l.start + l.len;
}

RECT text_area(Wnd *w) {
    int16_t cw = int16_t(w->client.r - w->client.l), ch = int16_t(w->client.b - w->client.t);
    return RECT{kMargin, kMargin, int16_t(std::max<int16_t>(kMargin, cw - kMargin)),
                int16_t(std::max<int16_t>(kMargin, ch - kMargin))};
}

int32_t visible_lines(Wnd *w, FontFace *ff) {
    RECT a = text_area(w);
    return std::max<int32_t>(1, (a.bottom - a.top) / std::max<int32_t>(1, ff->height));
}

// Scrolls so that the caret is inside the text area: sideways by a third
// of the width when it passes an edge, and line by line.
void keep_caret_visible(Wnd *w, Edit &e) {
    FontFace *ff = face_of(e);
    const std::vector<Line> &ls = lines_of(w, e);
    int32_t li = line_of(ls, e.caret);
    RECT a = text_area(w);
    int32_t aw = std::max<int32_t>(1, a.right - a.left);
    int32_t cx = width_to(ff, e, ls[size_t(li)], e.caret);
    // With an area 90 wide and no scroll, a caret at 95 gives xoff 35 and so shows at 60; coming
    // back to 20, it takes xoff to 0.
    if (cx < e.xoff)
        e.xoff = std::max<int32_t>(0, cx - aw / 3);
    else if (cx >= e.xoff + aw)
        e.xoff = cx - aw + aw / 3;
    if (multiline(w)) {
        int32_t vis = visible_lines(w, ff);
        // This also pulls top back when the text has lost lines, since the caret's line is then
        // above it.
        if (li < e.top)
            e.top = li;
        else if (li >= e.top + vis)
            e.top = li - vis + 1;
    } else {
        e.top = 0;
    }
}

void place_caret(HWND, Wnd *w, const Edit &e) {
    // There is one caret, that of the window with the focus, so an edit without the focus must not
    // move it.
    if (!e.focused) return;
    FontFace *ff = face_of(e);
    const std::vector<Line> &ls = lines_of(w, e);
    int32_t li = line_of(ls, e.caret);
    RECT a = text_area(w);
    int32_t x = a.left + width_to(ff, e, ls[size_t(li)], e.caret) - e.xoff;
    int32_t y = a.top + (li - e.top) * ff->height;
    // Clamped to what fits 16 bits; a caret scrolled out to the left stands at -1, just outside
    // the window.
    SetCaretPos(int16_t(std::clamp<int32_t>(x, -1, 32000)), int16_t(std::clamp<int32_t>(y, -32000, 32000)));
}

int32_t sel_lo(const Edit &e) { return std::min(e.anchor, e.caret); }
int32_t sel_hi(const Edit &e) { return std::max(e.anchor, e.caret); }

HBRUSH ctl_color(HWND h, HDC dc) {
    HWND parent = GetParent(h);
    HBRUSH b = 0;
    // The parent may set the text and background colors in dc and return its brush; 0 means that
    // the window colors apply. As this runs the parent's code, paint checks afterwards that the
    // window still exists.
    if (parent) b = HBRUSH(send(parent, WM_CTLCOLOR, dc, MAKELONG(h, CTLCOLOR_EDIT)));
    if (!b) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        b = sys_brush(COLOR_WINDOW);
    }
    return b;
}

void paint(HWND h, HDC dc, const Edit &e) {
    Wnd *w = wnd(h);
    if (!w) return;
    RECT cl;
    GetClientRect(h, &cl);
    HBRUSH bg = ctl_color(h, dc);
    if (!IsWindow(h)) return;
    FillRect(dc, &cl, bg);
    Font *f = get<Font>(e.font);
    HGDIOBJ oldFont = SelectObject(dc, f ? e.font : GetStockObject(SYSTEM_FONT));
    FontFace *ff = face_of(e);
    COLORREF fg = (w->style & WS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
    COLORREF bk = GetBkColor(dc);
    RECT a = text_area(w);
    bool showSel = e.focused || (w->style & ES_NOHIDESEL);
    int32_t s0 = showSel ? sel_lo(e) : 0, s1 = showSel ? sel_hi(e) : 0;
    const std::vector<Line> &ls = lines_of(w, e);
    int32_t lh = std::max<int32_t>(1, ff->height);
    for (int32_t li = e.top; li < int32_t(ls.size()); ++li) {
        int32_t y = a.top + (li - e.top) * lh;
        if (y >= a.bottom) break;
        const Line &l = ls[size_t(li)];
        RECT clip{a.left, int16_t(y), a.right, int16_t(std::min<int32_t>(y + lh, a.bottom))};
        int32_t x = 0, i = l.start, end = l.start + l.len;
        // skip what lies left of the area
        for (; i < end; ++i) {
            int32_t adv = advance(ff, e, uint8_t(e.text[size_t(i)]), x);
            // Stops at the first character that reaches into view, even partly: with xoff 10 and
            // characters 8 wide it is the second, drawn from 2 pixels left of the area and
            // clipped.
            if (x + adv > e.xoff) break;
            x += adv;
        }
        // runs of the same selection state, tabs drawn as gaps
        while (i < end && a.left + x - e.xoff < a.right) {
            bool sel = i >= s0 && i < s1;
            int32_t j = i, rx = x;
            std::string run;
            while (j < end && (j >= s0 && j < s1) == sel && a.left + rx - e.xoff < a.right) {
                uint8_t ch = uint8_t(e.text[size_t(j)]);
                int32_t adv = advance(ff, e, ch, rx);
                run += e.password ? e.password : (ch == '\t' ? ' ' : char(ch));
                rx += adv;
                ++j;
                // A tab closes its run, so a run has at most one, at its end, and the fill below
                // can treat it as a gap.
                if (ch == '\t') break;
            }
            SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : fg);
            SetBkColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHT) : bk);
            RECT r{int16_t(std::max<int32_t>(a.left, a.left + x - e.xoff)), clip.top,
                   int16_t(std::min<int32_t>(a.right, a.left + rx - e.xoff)), clip.bottom};
            // The tab was added as a space; it is taken off again and the whole run's rectangle
            // filled. This has to come before the text is drawn, or it would wipe it out.
            if (!run.empty() && run.back() == ' ' && uint8_t(e.text[size_t(j - 1)]) == '\t') {
                FillRect(dc, &r, sel ? sys_brush(COLOR_HIGHLIGHT) : bg);
                run.pop_back();
            }
            if (!run.empty())
                ExtTextOut(dc, int16_t(a.left + x - e.xoff), int16_t(y), ETO_CLIPPED | (sel ? ETO_OPAQUE : 0), &r,
                           run.data(), UINT(run.size()), nullptr);
            x = rx;
            i = j;
        }
        // a selected line end shows as a little highlighted space
        if (multiline(w) && end < int32_t(e.text.size()) && end >= s0 && end < s1) {
            RECT r{int16_t(a.left + x - e.xoff), clip.top, int16_t(a.left + x - e.xoff + ff->ave_width / 2 + 1),
                   clip.bottom};
            FillRect(dc, &r, sys_brush(COLOR_HIGHLIGHT));
        }
    }
    SetTextColor(dc, fg);
    SetBkColor(dc, bk);
    SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------- changes
void save_undo(Edit &e, Run kind) {
    // Must run before the text changes. After typing "abc" in one go the saved text is still that
    // from before the a, so one undo removes all three.
    if (kind != Run::none && e.run == kind && e.can_undo) return;  // the step goes on
    e.undo_text = e.text;
    e.undo_anchor = e.anchor;
    e.undo_caret = e.caret;
    e.can_undo = true;
    e.run = kind;
}

// A new text shown: EN_UPDATE, the new picture and caret, EN_CHANGE (as
// long as the edit lives through the parent's answers).
void show_change(HWND h, const Edit &e) {
    // The parent gets EN_UPDATE before the new text is drawn and EN_CHANGE after. Either answer,
    // or the painting, may destroy the window, so it is tested between the steps and not touched
    // after the last.
    notify_parent(h, EN_UPDATE);
    if (!IsWindow(h)) return;
    repaint_now(h);
    if (!IsWindow(h)) return;
    place_caret(h, wnd(h), e);
    notify_parent(h, EN_CHANGE);
}

// After a change of the text by the user.
void changed(HWND h, Wnd *w, Edit &e) {
    e.modified = true;
    keep_caret_visible(w, e);
    show_change(h, e);
}

// After a move of the caret or the selection, or a new look of the same
// text: the caret kept in view, the new picture, the caret placed.
void moved(HWND h, Wnd *w, Edit &e) {
    keep_caret_visible(w, e);
    repaint_now(h);
    if (IsWindow(h)) place_caret(h, wnd(h), e);
}

// Replaces the selection by s as the user's input does: the text limit,
// and for a single line without ES_AUTOHSCROLL the width, cut the
// insertion (EN_MAXTEXT); false when nothing changed.
bool replace_sel(HWND h, Wnd *w, Edit &e, std::string s, Run kind) {
    // Covers typing, deleting, pasting, cutting and EM_REPLACESEL; WM_SETTEXT does not come here
    // and still works.
    if (e.readonly) return false;
    if (w->style & ES_UPPERCASE)
        for (char &c : s) c = char(toupper(uint8_t(c)));
    if (w->style & ES_LOWERCASE)
        for (char &c : s) c = char(tolower(uint8_t(c)));
    int32_t lo = sel_lo(e), hi = sel_hi(e);
    // The selection's characters free their room: with a limit of 10, a text of 9 and 3 selected,
    // 4 can go in.
    int32_t room = std::min(e.limit, kMaxText) - (int32_t(e.text.size()) - (hi - lo));
    bool full = false;
    if (int32_t(s.size()) > room) {
        s.resize(size_t(std::max<int32_t>(room, 0)));
        full = true;
    }
    if (!multiline(w) && !(w->style & ES_AUTOHSCROLL) && !s.empty()) {
        FontFace *ff = face_of(e);
        RECT a = text_area(w);
        std::string t = e.text.substr(0, size_t(lo)) + s + e.text.substr(size_t(hi));
        // The trial text is measured in an Edit of its own, so e keeps its text until the final
        // length is known. Characters come off the end of the insertion until the line fits, so a
        // long paste may go in partly.
        Edit probe;
        probe.text = t;
        probe.password = e.password;
        while (!s.empty() &&
               width_to(ff, probe, Line{0, int32_t(t.size())}, int32_t(t.size())) > a.right - a.left) {
            s.pop_back();
            t = e.text.substr(0, size_t(lo)) + s + e.text.substr(size_t(hi));
            probe.text = t;
            full = true;
        }
    }
    bool change = !s.empty() || hi > lo;
    if (change) {
        save_undo(e, kind);
        e.text.replace(size_t(lo), size_t(hi - lo), s);
        e.lines_valid = false;
        e.anchor = e.caret = lo + int32_t(s.size());
        e.goal_x = -1;
    }
    if (full) {
        // Sent with the text already changed but not yet drawn. The window may be gone afterwards,
        // and its pointer is looked up again for changed.
        notify_parent(h, EN_MAXTEXT);
        if (!IsWindow(h)) return false;
    }
    if (change) changed(h, wnd(h), e);
    return change;
}

// The stretch one Backspace or Delete takes: the selection, else one
// character (a line end is one).
bool delete_one(HWND h, Wnd *w, Edit &e, bool forward) {
    if (e.readonly) return false;
    // Without a selection the anchor is moved over the character to take, and replace_sel then
    // deletes that selection like any other.
    if (sel_lo(e) == sel_hi(e)) {
        int32_t n = int32_t(e.text.size());
        if (forward) {
            if (e.caret >= n) return false;
            int32_t to = e.caret + 1;
            // In "a\r\nb" with the caret at 1, Delete takes both characters up to 3, so no half
            // line end stays behind.
            if (multiline(w) && e.text[size_t(e.caret)] == '\r' && to < n && e.text[size_t(to)] == '\n') ++to;
            e.anchor = to;
        } else {
            if (e.caret <= 0) return false;
            int32_t from = e.caret - 1;
            if (multiline(w) && e.text[size_t(from)] == '\n' && from > 0 && e.text[size_t(from - 1)] == '\r')
                --from;
            e.anchor = from;
        }
    }
    return replace_sel(h, w, e, std::string(), Run::deleting);
}

// False means that nothing reached the clipboard, and WM_CUT then keeps the text. Text behind a
// password character is not copied.
bool copy_sel(HWND h, const Edit &e) {
    if (e.password || sel_lo(e) == sel_hi(e) || !g_clip.put) return false;
    return g_clip.put(h, e.text.substr(size_t(sel_lo(e)), size_t(sel_hi(e) - sel_lo(e))));
}

bool paste(HWND h, Wnd *w, Edit &e) {
    std::string s;
    if (!g_clip.get || !g_clip.get(h, s)) return false;
    if (!multiline(w)) {  // a single line takes the clipboard's first line
        size_t cut = s.find_first_of("\r\n");
        if (cut != std::string::npos) s.resize(cut);
    }
    // A paste is an undo step of its own, apart from the typing before and after it.
    e.run = Run::none;
    return replace_sel(h, w, e, s, Run::none);
}

// The text goes back by a swap and not through replace_sel, so the limits are not applied. It
// counts as a change: modified is set and the parent notified.
bool undo(HWND h, Wnd *w, Edit &e) {
    if (!e.can_undo || e.readonly) return false;
    std::swap(e.text, e.undo_text);
    e.lines_valid = false;
    std::swap(e.anchor, e.undo_anchor);
    std::swap(e.caret, e.undo_caret);
    int32_t n = int32_t(e.text.size());
    e.anchor = std::clamp(e.anchor, 0, n);
    e.caret = std::clamp(e.caret, 0, n);
    e.run = Run::none;
    changed(h, w, e);
    return true;
}

bool is_word(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Goes first over blanks, then over the word. In "one two", 7 gives 4 and 4 gives 0.
int32_t word_left(const Edit &e, int32_t p) {
    while (p > 0 && !is_word(e.text[size_t(p - 1)])) --p;
    while (p > 0 && is_word(e.text[size_t(p - 1)])) --p;
    return p;
}
// Stops at the start of the next word, not at the end of this one: in "one two", 0 gives 4.
int32_t word_right(const Edit &e, int32_t p) {
    int32_t n = int32_t(e.text.size());
    while (p < n && is_word(e.text[size_t(p)])) ++p;
    while (p < n && !is_word(e.text[size_t(p)])) ++p;
    return p;
}

// The character position under a client point.
int32_t pos_at_point(Wnd *w, const Edit &e, POINT pt) {
    FontFace *ff = face_of(e);
    const std::vector<Line> &ls = lines_of(w, e);
    RECT a = text_area(w);
    int32_t li = e.top + (pt.y - a.top) / std::max<int32_t>(1, ff->height);
    // The division rounds toward zero, so a point just above the area would count as line top. One
    // line higher lets a drag above the edge scroll up.
    if (pt.y < a.top) li = e.top - 1;
    li = std::clamp<int32_t>(li, 0, int32_t(ls.size()) - 1);
    return pos_at_x(ff, e, ls[size_t(li)], pt.x - a.left + e.xoff);
}

// A movement key only works out the new position in to; the end of the function moves the caret
// there, and the anchor as well unless Shift holds it. Keys that edit or use the clipboard return
// before that, since their helpers do the whole job and may have destroyed the window.
void key_down(HWND h, Wnd *w, Edit &e, WPARAM vk) {
    bool shift = GetKeyState(int16_t(VK_SHIFT)) < 0, ctrl = GetKeyState(int16_t(VK_CONTROL)) < 0;
    bool multi = multiline(w);
    const std::vector<Line> &ls = lines_of(w, e);
    int32_t n = int32_t(e.text.size());
    int32_t li = line_of(ls, e.caret);
    int32_t to = e.caret;
    bool move = true;
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        // In a single-line edit Up and Down act as Left and Right.
        if (vk == VK_UP && multi) {
            if (li == 0) {
                to = e.caret;
                break;
            }
            FontFace *ff = face_of(e);
            if (e.goal_x < 0) e.goal_x = width_to(ff, e, ls[size_t(li)], e.caret);
            int32_t g = e.goal_x;
            to = pos_at_x(ff, e, ls[size_t(li - 1)], g);
            e.goal_x = g;
            break;
        }
        // A plain arrow drops the selection and goes to its near edge instead of moving on by a
        // character.
        if (!shift && sel_lo(e) != sel_hi(e)) {
            to = sel_lo(e);
            break;
        }
        to = ctrl ? word_left(e, e.caret) : std::max(0, e.caret - 1);
        // Keeps the caret from standing between CR and LF: in "a\r\nb", Left from 3 reaches 2 and
        // is taken on to 1.
        if (multi && to > 0 && to < n && e.text[size_t(to)] == '\n' && e.text[size_t(to - 1)] == '\r') --to;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (vk == VK_DOWN && multi) {
            if (li + 1 >= int32_t(ls.size())) {
                to = e.caret;
                break;
            }
            FontFace *ff = face_of(e);
            if (e.goal_x < 0) e.goal_x = width_to(ff, e, ls[size_t(li)], e.caret);
            int32_t g = e.goal_x;
            to = pos_at_x(ff, e, ls[size_t(li + 1)], g);
            e.goal_x = g;
            break;
        }
        if (!shift && sel_lo(e) != sel_hi(e)) {
            to = sel_hi(e);
            break;
        }
        to = ctrl ? word_right(e, e.caret) : std::min(n, e.caret + 1);
        if (multi && to < n && to > 0 && e.text[size_t(to)] == '\n' && e.text[size_t(to - 1)] == '\r') ++to;
        break;
    case VK_HOME: to = ctrl ? 0 : ls[size_t(li)].start; break;
    case VK_END: to = ctrl ? n : ls[size_t(li)].start + ls[size_t(li)].len; break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multi) {
            move = false;
            break;
        }
        FontFace *ff = face_of(e);
        int32_t vis = visible_lines(w, ff);
        int32_t nl = std::clamp<int32_t>(li + (vk == VK_NEXT ? vis : -vis), 0, int32_t(ls.size()) - 1);
        if (e.goal_x < 0) e.goal_x = width_to(ff, e, ls[size_t(li)], e.caret);
        int32_t g = e.goal_x;
        to = pos_at_x(ff, e, ls[size_t(nl)], g);
        e.goal_x = g;
        break;
    }
    case VK_DELETE:
        move = false;
        if (shift)
            SendMessage(h, WM_CUT, 0, 0);
        else
            delete_one(h, w, e, true);
        return;
    case VK_INSERT:
        move = false;
        if (ctrl)
            SendMessage(h, WM_COPY, 0, 0);
        else if (shift)
            SendMessage(h, WM_PASTE, 0, 0);
        return;
    default: return;
    }
    if (!move) return;
    if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT) e.goal_x = -1;
    e.run = Run::none;
    e.caret = to;
    if (!shift) e.anchor = to;
    moved(h, w, e);
}

void char_typed(HWND h, Wnd *w, Edit &e, uint8_t ch) {
    switch (ch) {
    case 0x08: delete_one(h, w, e, false); return;
    case 0x03: SendMessage(h, WM_COPY, 0, 0); return;   // Ctrl+C
    case 0x16: SendMessage(h, WM_PASTE, 0, 0); return;  // Ctrl+V
    case 0x18: SendMessage(h, WM_CUT, 0, 0); return;    // Ctrl+X
    case 0x1A: SendMessage(h, WM_UNDO, 0, 0); return;   // Ctrl+Z
    case '\r':
        if (multiline(w)) replace_sel(h, w, e, "\r\n", Run::typing);
        return;
    case '\t':
        if (multiline(w)) replace_sel(h, w, e, "\t", Run::typing);
        return;
    default:
        // Drops the control characters without a meaning here; bytes from 0x80 up are inserted as
        // text.
        if (ch < 0x20 || ch == 0x7F) return;
        replace_sel(h, w, e, std::string(1, char(ch)), Run::typing);
    }
}

LRESULT edit_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Wnd *w = wnd(h);
    if (!w) return 0;
    // The state has to exist before any other message can use it; messages that come earlier go to
    // DefWindowProc below.
    if (m == WM_NCCREATE) {
        auto e = std::make_shared<Edit>();
        if (const CREATESTRUCT *cs = LParamTo<CREATESTRUCT>(lp); cs && cs->lpszName)
            e->text.assign(cs->lpszName, strnlen(cs->lpszName, size_t(kMaxText)));
        e->readonly = (w->style & ES_READONLY) != 0;
        if ((w->style & ES_PASSWORD) && !multiline(w)) e->password = '*';
        w->ctl = e;
        return DefWindowProc(h, m, wp, lp);
    }
    // This copy of the shared pointer keeps e alive to the end of the message, even if a
    // notification destroys the window and with it w->ctl.
    std::shared_ptr<Edit> ep = std::static_pointer_cast<Edit>(w->ctl);
    if (!ep) return DefWindowProc(h, m, wp, lp);
    Edit &e = *ep;
    int32_t n = int32_t(e.text.size());
    switch (m) {
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the background with the text
    case WM_PAINT: return answer_paint(h, [&](HDC dc) { paint(h, dc, e); });
    case WM_GETDLGCODE:
        // With DLGC_WANTALLKEYS a dialog leaves Enter and Tab to the multi-line edit instead of
        // using them itself.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiline(w) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS: {
        e.focused = true;
        FontFace *ff = face_of(e);
        CreateCaret(h, 0, 0, int16_t(ff->height));
        keep_caret_visible(w, e);
        place_caret(h, w, e);
        ShowCaret(h);
        if (sel_lo(e) != sel_hi(e) && !(w->style & ES_NOHIDESEL)) repaint_now(h);
        if (IsWindow(h)) notify_parent(h, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        e.focused = false;
        e.tracking = false;
        DestroyCaret();
        if (sel_lo(e) != sel_hi(e) && !(w->style & ES_NOHIDESEL)) repaint_now(h);
        if (IsWindow(h)) notify_parent(h, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: repaint_now(h); return 0;
    case WM_SIZE:
        keep_caret_visible(w, e);
        place_caret(h, w, e);
        return 0;
    case WM_SETTEXT: {
        const char *t = static_cast<const char *>(LParamToPtr(lp));
        // Looks one character past the maximum, enough to tell 32767 from more; a longer text is
        // refused and the old one kept.
        size_t len = t ? strnlen(t, size_t(kMaxText) + 1) : 0;
        if (len > size_t(kMaxText)) {
            notify_parent(h, EN_ERRSPACE);
            return FALSE;
        }
        e.text.assign(t ? t : "", len);
        e.lines_valid = false;
        e.anchor = e.caret = 0;
        e.xoff = e.top = 0;
        e.goal_x = -1;
        e.can_undo = false;
        e.run = Run::none;
        e.modified = false;
        // Not through changed, which would set modified again: text set by the program counts as
        // unmodified, though the parent is notified.
        show_change(h, e);
        return TRUE;
    }
    case WM_GETTEXT: return get_text(e.text, wp, lp);
    case WM_GETTEXTLENGTH: return n;
    case WM_SETFONT:
        e.font = get<Font>(HFONT(wp)) ? HFONT(wp) : 0;
        if (e.focused) {
            CreateCaret(h, 0, 0, int16_t(face_of(e)->height));
            ShowCaret(h);
        }
        keep_caret_visible(w, e);
        if (LOWORD(DWORD(lp))) repaint_now(h);
        if (IsWindow(h)) place_caret(h, w, e);
        return 0;
    case WM_GETFONT: return e.font;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != h) {
            SetFocus(h);
            // Taking the focus runs code of the parent and of the window that loses it, which may
            // destroy this window or move the focus on.
            if (!IsWindow(h) || GetFocus() != h) return 0;
        }
        POINT pt{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
        int32_t p = pos_at_point(w, e, pt);
        e.run = Run::none;
        e.goal_x = -1;
        if (m == WM_LBUTTONDBLCLK) {
            int32_t a = p, b = p;
            while (a > 0 && is_word(e.text[size_t(a - 1)])) --a;
            while (b < n && is_word(e.text[size_t(b)])) ++b;
            e.anchor = a;
            e.caret = b;
        } else {
            e.caret = p;
            if (!(wp & MK_SHIFT)) e.anchor = p;
            e.tracking = true;
            SetCapture(h);
        }
        moved(h, w, e);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!e.tracking) return 0;
        // Signed, as the captured mouse also reports points left of or above the window: 0xFFFB is
        // -5.
        POINT pt{int16_t(LOWORD(DWORD(lp))), int16_t(HIWORD(DWORD(lp)))};
        int32_t p = pos_at_point(w, e, pt);
        if (p != e.caret) {
            e.caret = p;
            moved(h, w, e);
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        if (e.tracking) {
            e.tracking = false;
            if (GetCapture() == h) ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN: key_down(h, w, e, wp); return 0;
    case WM_CHAR: char_typed(h, w, e, uint8_t(wp)); return 0;
    case WM_SYSKEYDOWN:
        // Alt+Backspace undoes, as in Windows 3.x
        if (wp == VK_BACK && (DWORD(lp) & (1u << 29))) {
            undo(h, w, e);
            return 0;
        }
        return DefWindowProc(h, m, wp, lp);
    case WM_SYSCHAR:
        if (wp == 0x08) return 0;  // the character of Alt+Backspace
        return DefWindowProc(h, m, wp, lp);
    case WM_CUT:
        // A read-only edit copies here but keeps its text, as replace_sel refuses.
        if (copy_sel(h, e)) replace_sel(h, w, e, std::string(), Run::none);
        return 0;
    case WM_COPY: copy_sel(h, e); return 0;
    case WM_PASTE: paste(h, w, e); return 0;
    case WM_CLEAR:
        if (sel_lo(e) != sel_hi(e)) replace_sel(h, w, e, std::string(), Run::none);
        return 0;
    case WM_UNDO:
    case EM_UNDO: return undo(h, w, e) ? TRUE : FALSE;
    case EM_CANUNDO: return e.can_undo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        e.can_undo = false;
        e.run = Run::none;
        return 0;
    case EM_GETSEL: return MAKELONG(WORD(sel_lo(e)), WORD(sel_hi(e)));
    case EM_SETSEL: {
        int32_t a = int16_t(LOWORD(DWORD(lp))), b = int16_t(HIWORD(DWORD(lp)));
        if (a == -1) {
            e.anchor = e.caret;  // no selection, the caret stays
        } else {
            // An end of -1 is the text's end: the words 0 and 0xFFFF select everything, with the
            // caret at the end.
            if (b == -1) b = n;
            e.anchor = std::clamp(a, 0, n);
            e.caret = std::clamp(b, 0, n);
        }
        e.run = Run::none;
        e.goal_x = -1;
        moved(h, w, e);
        return TRUE;
    }
    case EM_REPLACESEL: {
        const char *t = static_cast<const char *>(LParamToPtr(lp));
        e.run = Run::none;
        replace_sel(h, w, e, t ? std::string(t, strnlen(t, size_t(kMaxText))) : std::string(), Run::none);
        return 0;
    }
    case EM_GETMODIFY: return e.modified ? TRUE : FALSE;
    case EM_SETMODIFY: e.modified = wp != 0; return 0;
    // Zero stands for the maximum. Text already longer than the new limit is not cut.
    case EM_LIMITTEXT: e.limit = wp == 0 ? kMaxText : std::min<int32_t>(wp, kMaxText); return 0;
    case EM_SETPASSWORDCHAR:
        if (!multiline(w)) {
            e.password = char(wp);
            moved(h, w, e);
        }
        return 0;
    case EM_SETREADONLY:
        e.readonly = wp != 0;
        if (e.readonly)
            w->style |= ES_READONLY;
        else
            w->style &= ~DWORD(ES_READONLY);
        return TRUE;
    case EM_GETRECT: {
        RECT *r = LParamTo<RECT>(lp);
        if (r) *r = text_area(w);
        return 0;
    }
    case EM_GETLINECOUNT: return LRESULT(lines_of(w, e).size());
    case EM_LINEFROMCHAR: {
        // A word of 0x8000 or more, such as -1, means the caret; real offsets end at 32767 and
        // never look negative.
        int32_t p = int16_t(wp) < 0 ? e.caret : std::min<int32_t>(wp, n);
        return line_of(lines_of(w, e), p);
    }
    case EM_LINEINDEX: {
        const std::vector<Line> &ls = lines_of(w, e);
        int32_t li = int16_t(wp) < 0 ? line_of(ls, e.caret) : int32_t(wp);
        return li < int32_t(ls.size()) ? ls[size_t(li)].start : -1;
    }
    case EM_LINELENGTH: {
        const std::vector<Line> &ls = lines_of(w, e);
        int32_t p = int16_t(wp) < 0 ? e.caret : std::min<int32_t>(wp, n);
        return ls[size_t(line_of(ls, p))].len;
    }
    case EM_GETLINE: {
        // lParam: a buffer whose first word holds its size; no terminator
        char *buf = static_cast<char *>(LParamToPtr(lp));
        const std::vector<Line> &ls = lines_of(w, e);
        if (!buf || wp >= ls.size()) return 0;
        // The size word must be read before the copy, which overwrites it. With no terminator, the
        // returned count alone tells the length.
        WORD size;
        memcpy(&size, buf, sizeof size);
        const Line &l = ls[wp];
        size_t c = std::min<size_t>(size_t(l.len), size);
        memcpy(buf, e.text.data() + l.start, c);
        return LRESULT(c);
    }
    case EM_LINESCROLL: {
        // lParam: MAKELONG(lines down, characters right)
        if (!multiline(w)) return FALSE;
        int32_t dl = int16_t(LOWORD(DWORD(lp))), dc = int16_t(HIWORD(DWORD(lp)));
        // Moves only the view, not the caret, which may end up outside the window.
        e.top = std::clamp<int32_t>(e.top + dl, 0, int32_t(lines_of(w, e).size()) - 1);
        e.xoff = std::max<int32_t>(0, e.xoff + dc * face_of(e)->ave_width);
        repaint_now(h);
        if (IsWindow(h)) place_caret(h, w, e);
        return TRUE;
    }
    default: return DefWindowProc(h, m, wp, lp);
    }
}

}  // namespace

void set_clipboard_text(const ClipboardText &cb) { g_clip = cb; }

// CS_DBLCLKS is what makes a window get WM_LBUTTONDBLCLK, used here for selecting a word.
void edit_register() { add_builtin_class("edit", Builtin::edit, edit_proc, CS_DBLCLKS, LoadCursor(0, IDC_IBEAM)); }

}  // namespace win::detail
