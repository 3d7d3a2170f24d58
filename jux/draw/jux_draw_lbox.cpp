// The list-box painter: frame, background, the visible lines of every
// column (a cell's picture, its text of one or more lines, its check
// mark, the selection), the row and column separators, the more-lines
// arrows and the title line; the cell painter; the drop shadow of a list
// that a pop-up box owns; and the list box's, cell's and title's bodies
// of JuxUpdate.
#include "jux_upper.h"

#include "jux_controls.h"
#include "jux_props.h"
#include "win/windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace jux;

namespace jux::op {
extern Operation<int16_t, Jux_bounds, int16_t> JuxDraw;
}  // namespace jux::op

namespace {

// A cell's text is copied into one buffer of this size (cut to it) and
// split there.
constexpr int32_t kTextBuffer = 16000;

// The port's font and the painter's own clip come back on every path.
struct PainterState {
    Dat_hdl font = 0;
    bool clipped = false;
    PainterState() { JuxGetSelectedFont(&font); }
    ~PainterState() {
        if (clipped) JuxEndClipRect_();
        JuxSelectFont(font);
    }
    PainterState(const PainterState &) = delete;
    PainterState &operator=(const PainterState &) = delete;
};

int16_t font_height(Dat_hdl font) {
    if (!font) return 12;
    auto *f = static_cast<Jux_Font *>(dat__peek(font));
    return f && f->height ? f->height : 12;
}

// The text of an object into buf (at most kTextBuffer - 1 characters);
// the empty text for none.
int16_t text_of(Dat_hdl obj, char *buf) {
    buf[0] = 0;
    if (!obj) return 1;
    int32_t len = 0;
    if (!call(JuxGetLen(obj, &len))) return 0;
    if (len < kTextBuffer) return call(JuxGetStr(obj, buf));
    std::string whole((size_t)len + 1, '\0');
    if (!call(JuxGetStr(obj, whole.data()))) return 0;
    std::memcpy(buf, whole.data(), kTextBuffer - 1);
    buf[kTextBuffer - 1] = 0;
    return 1;
}

// Six black rows of 0, 2, .. 10 pixels, each starting one pixel further
// left and one row further on (dy: +1 down, -1 up).
void draw_arrow(int16_t x, int16_t y, int16_t dy) {
    JuxSetFgBlack();
    for (int16_t k = 0; k < 6; ++k)
        JuxDrawLine((int16_t)(x - k), (int16_t)(y + dy * k), (int16_t)(x - k + 2 * k), (int16_t)(y + dy * k));
}

// The port's colour and font as the painter last set them: a cell asks
// for the colour and font it is drawn in, and only a change reaches the
// port (a colour makes a new pen, a font is selected into the DC).
// Whatever draws on its own (a picture, a check mark) may change them:
// forget() makes the next request reach the port again.
struct Ink {
    Dat_hdl last = 0;
    void set(Dat_hdl colour) {
        if (!colour || colour == last) return;
        JuxSetFgColor(colour);
        last = colour;
    }
    void forget() { last = 0; }
};
struct Fonts {
    Dat_hdl last = 0;
    bool printing = false;  // a print job scales every font it is given
    void select(Dat_hdl font) {
        if (!font || (font == last && !printing)) return;
        JuxSelectFont(font);
        last = font;
    }
    void forget() { last = 0; }
};

// The separators: dotted lines of step 2 in black, the pixels of
// JuxDrawLineDot_.  While the port draws black at its own scale, each line
// is one raster operation: a row (or column) of alternating black and
// white pixels ANDed onto the target sets the dots and keeps what lies
// between them.  While printing (scaled points), with another pen colour
// or without the source, the dots go one by one.
class Dots {
public:
    Dots() = default;
    Dots(const Dots &) = delete;
    Dots &operator=(const Dots &) = delete;
    ~Dots() { release(); }

    int16_t line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        Jux_Window *w = port();
        if (!w) return 1;
        uint16_t dc = window_dc(w, 0);
        if (!dc) return 1;
        if (failed_ || printing() || w->run.pen_colour != win::RGB(0, 0, 0))
            return JuxDrawLineDot_(x1, y1, x2, y2);
        bool vertical = x1 == x2;
        if (!vertical && y1 != y2) return 1;
        int32_t lo = vertical ? std::min(y1, y2) : std::min(x1, x2);
        int32_t n = (vertical ? std::max(y1, y2) : std::max(x1, x2)) - lo + 1;
        for (int32_t at = 0; at < n; at += kPiece) {
            int32_t len = std::min<int32_t>(kPiece, n - at);
            if (!source(dc, vertical, len)) {
                failed_ = true;
                return JuxDrawLineDot_(x1, y1, x2, y2);
            }
            int16_t from = (int16_t)(lo + at);
            if (vertical)
                win::BitBlt(dc, x1, from, 1, (int16_t)len, mem_, 0, 0, win::SRCAND);
            else
                win::BitBlt(dc, from, y1, (int16_t)len, 1, mem_, 0, 0, win::SRCAND);
        }
        return 1;
    }

private:
    // A line longer than this goes in pieces of it (even: the dots keep
    // their phase).
    static constexpr int32_t kPiece = 2048;

    // The source of a row or a column of at least len pixels, selected.
    bool source(uint16_t dc, bool vertical, int32_t len) {
        if (!mem_) {
            mem_ = win::CreateCompatibleDC(dc);
            if (!mem_) return false;
        }
        uint16_t &bm = vertical ? column_ : row_;
        int32_t &have = vertical ? column_len_ : row_len_;
        if (bm && have < len) {
            if (selected_ == bm) {
                win::SelectObject(mem_, old_);
                selected_ = 0;
            }
            win::DeleteObject(bm);
            bm = 0;
        }
        if (!bm) {
            int32_t size = std::max<int32_t>(len, 64);
            size += size & 1;
            // Monochrome: bit 0 black, 1 white; black first.
            std::vector<uint8_t> bits;
            if (vertical) {
                bits.assign((size_t)size * 2, 0);
                for (int32_t y = 1; y < size; y += 2) bits[(size_t)y * 2] = 0x80;
            } else {
                bits.assign((size_t)((size + 15) / 16) * 2, 0x55);
            }
            bm = win::CreateBitmap(vertical ? 1 : (int16_t)size, vertical ? (int16_t)size : 1, 1, 1, bits.data());
            if (!bm) return false;
            have = size;
        }
        if (selected_ != bm) {
            uint16_t was = win::SelectObject(mem_, bm);
            if (!selected_) old_ = was;
            selected_ = bm;
        }
        return true;
    }
    void release() {
        if (mem_ && selected_) win::SelectObject(mem_, old_);
        if (mem_) win::DeleteDC(mem_);
        if (row_) win::DeleteObject(row_);
        if (column_) win::DeleteObject(column_);
        mem_ = row_ = column_ = selected_ = old_ = 0;
    }

    uint16_t mem_ = 0, row_ = 0, column_ = 0, selected_ = 0, old_ = 0;
    int32_t row_len_ = 0, column_len_ = 0;
    bool failed_ = false;
};

// The cells of a column at the visible lines, in order, up to the first
// line without one: the list's blocks are passed over whole up to the
// first visible line, so that a box scrolled far down is not walked cell
// by cell.
int16_t visible_cells(Dat_hdl cells, int32_t first, int16_t count, std::vector<Dat_hdl> &out) {
    out.clear();
    if (!cells || count <= 0 || first < 0) return 1;
    Dat_hdl block = cells;
    int32_t skip = first;
    while ((int32_t)out.size() < count) {
        uint16_t n = 0;
        uint32_t *values = nullptr;
        JUX_TRY(obj_for_(&block, &n, &values));
        if (!values) break;
        if (skip >= n) {
            skip -= n;
            continue;
        }
        for (uint16_t i = (uint16_t)skip; i < n && (int32_t)out.size() < count; ++i) out.push_back(values[i]);
        skip = 0;
    }
    return 1;
}

struct Geometry {
    Jux_bounds frame;  // L, R, T, B
    Jux_bounds inner;  // I
    int16_t x0, sel_left, sel_right, h;
};

int16_t draw_lb(Jux_ListBox *b, int16_t look, Jux_bounds, int16_t) {
    Dat_hdl me = self(b);
    Jux_Application *a = app();
    if (!a) return 1;
    PainterState state;
    Ink pen;
    Fonts fonts;
    fonts.printing = printing();
    Dots dots;
    std::vector<Dat_hdl> cells;
    static char text[kTextBuffer];
    Geometry g = {};
    if (!call(JuxGetBounds(b->frame1, &g.frame))) return 0;
    int16_t colour = 1;
    if (!call(JuxIsColor(me, &colour))) return 0;
    pen.set(a->preset[0]);
    const int16_t cx = (int16_t)win::GetSystemMetrics(win::SM_CXVSCROLL);
    const int16_t cy = (int16_t)win::GetSystemMetrics(win::SM_CYHSCROLL);
    const Jux_bounds &F = g.frame;
    if (b->hscroll) {
        Jux_bounds hb = {};
        if (!call(JuxGetBounds(b->hscroll, &hb))) return 0;
        int16_t want = hb.left;
        if (look == 1) want = F.left;
        if (look == 2) want = (int16_t)(F.left + 1 + (cx == 17 ? 1 : 0));
        if (want != hb.left) {
            hb.left = want;
            if (!call(JuxSetBounds(b->hscroll, hb))) return 0;
        }
        int32_t hv = 0;
        if (!call(JuxGetValue(b->hscroll, &hv))) return 0;
        g.h = (int16_t)(hv * 15);
    }
    if (look == 1 && b->frame1) {
        if (b->hscroll) {
            Jux_bounds fb = F;
            fb.bottom = (int16_t)(fb.bottom - 2);
            if (!call(JuxSetBoundsNoUpd(b->frame1, fb))) return 0;
        }
        int16_t drawn = call(JuxDraw(b->frame1));
        pen.forget();
        if (b->hscroll && !call(JuxSetBoundsNoUpd(b->frame1, F))) return 0;
        if (!drawn) return 0;
    } else if (look == 2 && b->frame2) {
        int16_t drawn = call(JuxDraw(b->frame2));
        pen.forget();
        if (!drawn) return 0;
    }
    g.x0 = (int16_t)(F.left + 5);
    g.sel_left = (int16_t)(F.left + (look == 2 ? 2 : 1));
    g.sel_right = (int16_t)(F.right - b->vscroll_width);
    Jux_bounds &I = g.inner;
    I = {(int16_t)(F.left + 1), (int16_t)(F.right - 1), (int16_t)(F.top + 1), (int16_t)(F.bottom - 1)};
    if (b->vscroll_width) I.right = (int16_t)(I.right - b->vscroll_width);
    if (b->hscroll) I.bottom = (int16_t)(I.bottom - (cy + 1));
    if (look == 1) I.left = (int16_t)(I.left + 1);
    if (look == 2) I.left = (int16_t)(I.left + 2);

    // The background: a colour filled, anything else updated.
    if (b->backgrnd) {
        uint16_t bt = typeval_of(b->backgrnd);
        if (bt == JUX_TV_COLOR) {
            pen.set(b->backgrnd);
            JuxPaintRect(&I);
        } else if (bt && bt != JUX_NOCLASS) {
            int16_t drawn = call(JuxUpdate(b->backgrnd));
            pen.forget();
            fonts.forget();
            if (!drawn) return 0;
        }
        pen.set(a->preset[0]);
    }
    if (b->title_obj && b->title_dirty && a->print_active) {
        b->title_dirty = 0;
        int16_t drawn = call(jux_print_lbox_title_(a->current_window, me));
        pen.forget();
        fonts.forget();
        if (!drawn) return 0;
    }
    if (b->clip) {
        if (!call(JuxBegClipRect_(I))) return 0;
        state.clipped = true;
    }

    int32_t first = 0, vmin = 0, vmax = 0;
    if (!call(JuxGetValue(b->vscroll, &first)) || !call(JuxGetRange(b->vscroll, &vmin, &vmax))) return 0;
    const int16_t LH = b->line_height;
    int16_t k = 0;
    bool past_edge = false;
    int16_t ok = each(b->columns, [&](Dat_hdl col) {
        if (past_edge) return Walk::Stop;
        auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
        if (!c) return Walk::Fail;
        Dat_hdl col_font = c->font ? c->font : b->font;
        fonts.select(col_font);
        if (!visible_cells(c->cells, first, b->vis_lines, cells)) return Walk::Fail;
        int16_t y = (int16_t)(F.top + 1);
        for (int16_t r = 0; r < (int16_t)cells.size(); ++r) {
            int32_t line = first + r;
            Dat_hdl cell = cells[(size_t)r];
            if (!cell) break;
            auto *o = JUX_PTR_OF(Jux_LBoxObj, cell);
            if (!o) return Walk::Fail;
            Dat_hdl shown = o->obj;
            // A Text (the rule) is read from its record: its characters,
            // colour, font and pitch without an operation each.
            auto *shown_text = shown && typeval_of(shown) == JUX_TV_TEXT ? JUX_PTR_OF(Jux_Text, shown) : nullptr;
            if (shown_text) {
                void *chars = nullptr;
                if (!call(JuxGetPtr(shown, &chars))) return Walk::Fail;
                const char *src = chars ? static_cast<const char *>(chars) : "";
                size_t len = strnlen(src, kTextBuffer - 1);
                std::memcpy(text, src, len);
                text[len] = 0;
            } else if (!text_of(shown, text)) {
                return Walk::Fail;
            }
            int16_t m = 1;
            for (char *p = text; *p; ++p) {
                if (*p == '\r') *p = '\n';
                if (*p == '\n') ++m;
            }
            y = (int16_t)(y + LH);
            Dat_hdl text_colour = shown_text ? shown_text->colour : 0, text_font = shown_text ? shown_text->font : 0;
            Dat_hdl ink = text_colour ? text_colour : (c->color ? c->color : a->preset[0]);
            pen.set(ink);
            bool selected = false;
            if (b->multi_sel) {
                selected = o->selected != 0;
            } else if (line == b->sel_line) {
                if (b->long_sel && k == 0)
                    selected = true;
                else if (b->multi_col)
                    selected = k == b->sel_col;
                else
                    selected = k == 0;
            }
            bool marked = selected && c->highlight;
            if (marked && !o->sel_pict) {
                Jux_bounds sr = {g.sel_left, g.sel_right, (int16_t)(y - LH + 1), (int16_t)(y - 1)};
                if (b->multi_col) {
                    int16_t x = 0, w = 0;
                    if (!call(jux_get_col_(me, k, &x, &w))) return Walk::Fail;
                    sr.left = (int16_t)(x + g.sel_left - g.h);
                    sr.right = (int16_t)(sr.left + w);
                }
                if (colour) {
                    pen.set(b->style_bw ? a->preset[0] : a->highlight);
                    JuxPaintRect(&sr);
                    pen.set(text_colour ? text_colour : a->selected_text_colour);
                } else {
                    pen.set(a->preset[0]);
                    JuxPaintRect(&sr);
                    pen.set(a->preset[1]);
                }
            }
            Dat_hdl font = text_font ? text_font : col_font;
            fonts.select(font);
            Dat_hdl pict = (marked && o->sel_pict) ? o->sel_pict : o->pict;
            if (pict) {
                Jux_bounds pb = {};
                int16_t px = 0, py = 0;
                if (!call(JuxGetBounds(pict, &pb))) return Walk::Fail;
                if (typeval_of(pict) == JUX_TV_PICTURE && !call(JuxGetPitch(pict, &px, &py))) return Walk::Fail;
                int16_t w = (int16_t)(pb.right - pb.left), h = (int16_t)(pb.bottom - pb.top);
                Jux_bounds moved = {};
                moved.left = (int16_t)(g.x0 + px - g.h);
                moved.top = (int16_t)(y + py - LH);
                moved.right = (int16_t)(moved.left + w);
                moved.bottom = (int16_t)std::min<int32_t>(moved.top + h, moved.top + LH);
                if (!call(JuxSetBoundsNoUpd(pict, moved))) return Walk::Fail;
                Dat_hdl ink_now = 0;
                JuxGetFgColor(&ink_now);
                int16_t drawn = call(JuxDraw(pict));
                JuxSetFgColor(ink_now);
                // A picture may have set a colour or a font of its own.
                pen.forget();
                fonts.forget();
                if (!call(JuxSetBoundsNoUpd(pict, pb)) || !drawn) return Walk::Fail;
            }
            int16_t fh = (int16_t)(font_height(font) + 2);
            int16_t tx = shown_text ? shown_text->pitch[0] : 0, ty = shown_text ? shown_text->pitch[1] : 0;
            int16_t x = (int16_t)(g.x0 + tx - g.h + c->indent);
            int16_t y1 = (int16_t)(y - 2 - (LH - m * fh) / 2 - m * fh + fh + ty);
            char *part = text;
            for (int16_t i = 0; i < m; ++i) {
                char *end = std::strchr(part, '\n');
                if (end) *end = 0;
                if (*part) JuxDrawStringXY(x, (int16_t)(y1 + i * fh), part);
                if (!end) break;
                part = end + 1;
            }
            if (o->check) {
                jux_draw_checkmark_((int16_t)(g.x0 - g.h), (int16_t)(y - LH + 2), selected ? 1 : 0);
                pen.forget();
            }
            if (b->arrows && !b->multi_sel) {
                if (r == 0 && first > 0) draw_arrow((int16_t)(I.right - 12), (int16_t)(I.top + (LH - 5) / 2), 1);
                if (r == b->vis_lines - 1 && first < vmax)
                    draw_arrow((int16_t)(I.right - 12), (int16_t)(y - (LH - 5) / 2), -1);
                pen.forget();
            }
            if (b->row_lines && k == 0 && r < b->vis_lines - 1) {
                pen.set(a->preset[0]);
                if (!dots.line(I.left, y, I.right, y)) return Walk::Fail;
            }
        }
        if (b->multi_col && I.right < g.x0 - 5) past_edge = true;
        g.x0 = (int16_t)(g.x0 + c->width);
        if (b->col_lines && !past_edge) {
            pen.set(a->preset[0]);
            int16_t lx = (int16_t)(g.x0 - g.h - 6);
            if (!dots.line(lx, I.bottom, lx, I.top)) return Walk::Fail;
        }
        ++k;
        return Walk::Next;
    });
    if (!ok) return 0;
    if (state.clipped) {
        state.clipped = false;
        if (!call(JuxEndClipRect_())) return 0;
    }
    Jux_ListBox *now = JUX_PTR_OF(Jux_ListBox, me);
    if (!now) return 0;
    if (now->title_obj && now->title_dirty) {
        now->title_dirty = 0;
        if (!call(jux_print_lbox_title_(a->current_window, me))) return 0;
    }
    return 1;
}

// The drop shadow of a list that a pop-up box owns.
int16_t draw_shadow(Dat_hdl lbox, Jux_bounds b) {
    Dat_hdl owner = 0;
    if (!call(JuxGetOwner(lbox, &owner))) return 0;
    if (typeval_of(owner) != JUX_TV_POPLBOX) return 1;
    auto *p = JUX_PTR_OF(Jux_PopLBox, owner);
    if (!p) return 0;
    if (p->shadow < 1) return 1;
    JuxSetFgColor(p->shadow_color);
    for (int16_t i = 0; i < p->shadow; ++i) {
        JuxMoveTo((int16_t)(b.right + 1 + i), (int16_t)(b.top + 3));
        JuxLineTo((int16_t)(b.right + 1 + i), (int16_t)(b.bottom + 1 + i));
        JuxLineTo((int16_t)(b.left + 3), (int16_t)(b.bottom + 1 + i));
    }
    return 1;
}

int16_t draw_listbox(Jux_ListBox *b, int16_t look, Jux_bounds bounds, int16_t dimmed) {
    Dat_hdl me = self(b);
    if (!call(JuxDrawLB(me, look, bounds, dimmed))) return 0;
    return draw_shadow(me, bounds);
}

// A cell: its picture (or its selected picture), then its object.
int16_t draw_cell(Jux_LBoxObj *c, int16_t, Jux_bounds, int16_t) {
    Dat_hdl pict = c->pict, sel = c->sel_pict, shown = c->obj;
    bool selected = c->selected != 0;
    if (pict && (!selected || !sel) && !call(JuxDraw(pict))) return 0;
    if (sel && selected && !call(JuxDraw(sel))) return 0;
    if (shown && !call(JuxDraw(shown))) return 0;
    return 1;
}

int16_t update_listbox(void *rec) {
    auto *b = static_cast<Jux_ListBox *>(rec);
    Dat_hdl me = self(b);
    if (!call(JuxDraw(me))) return 0;
    b = JUX_PTR_OF(Jux_ListBox, me);
    if (!b) return 0;
    if (b->vscroll_width) {
        if (!call(JuxSetThumbSize(b->vscroll, b->vis_lines)) || !call(JuxUpdate(b->vscroll))) return 0;
        Dat_hdl owner = 0;
        if (!call(JuxGetOwner(me, &owner))) return 0;
        if (jux_system.data && jux_system.data->std_metrics && typeval_of(owner) == JUX_TV_POPLBOX) {
            Jux_bounds v = {};
            if (!call(JuxGetBounds(b->vscroll, &v))) return 0;
            JuxDrawLine(v.right, v.top, v.right, (int16_t)(v.bottom - 1));
        }
    }
    if (b->hscroll && !call(JuxUpdate(b->hscroll))) return 0;
    return 1;
}
int16_t update_cell(void *rec) { return call(JuxDraw(self(static_cast<Jux_LBoxObj *>(rec)))); }
int16_t update_title(void *rec) {
    auto *t = static_cast<Jux_LBoxTitle *>(rec);
    Dat_hdl partner = 0;
    if (!call(JuxGetPartner(self(t), &partner))) return 0;
    Jux_Application *a = app();
    return call(jux_print_lbox_title_(a ? a->current_window : 0, partner));
}

// The column titles in the title line, each where its column starts.
int16_t print_title(Dat_hdl window, Dat_hdl lbox) {
    auto *b = JUX_PTR_OF(Jux_ListBox, lbox);
    if (!b) return 0;
    if (!b->title_obj) return 1;
    Jux_bounds lb = {}, tb = {};
    int16_t dimmed = 0;
    if (!call(JuxGetBounds(lbox, &lb)) || !call(JuxGetBounds(b->title_obj, &tb)) ||
        !call(JuxGetDimmed(lbox, &dimmed)) || !call(JuxDraw(b->title_obj)))
        return 0;
    int32_t hval = 0, hmin = 0, hmax = 0;
    if (b->hscroll && (!call(JuxGetValue(b->hscroll, &hval)) || !call(JuxGetRange(b->hscroll, &hmin, &hmax))))
        return 0;
    for (int16_t i = 0;; ++i) {
        Dat_hdl col = 0, next = 0;
        if (!call(JuxGetColumn(lbox, i, &col))) return 0;
        if (!col) break;
        if (!call(JuxGetColumn(lbox, (int16_t)(i + 1), &next))) return 0;
        int32_t p = 0, pn = 0;
        if (!call(JuxGetHPos(col, &p))) return 0;
        if (next && !call(JuxGetHPos(next, &pn))) return 0;
        bool draw = dimmed;
        if (!draw && p >= 0) {
            if (next)
                draw = lb.right >= pn;
            else
                draw = !b->hscroll || hval == hmax;
        }
        if (!draw && !next && b->hscroll && hval == hmax) draw = true;
        if (!draw) continue;
        auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
        if (!c) return 0;
        JuxMoveTo((int16_t)(p + lb.left), (int16_t)(tb.bottom - 2 + b->title_offset));
        if (!call(JuxDraw(c->text))) return 0;
    }
    Jux_Application *a = app();
    auto *w = window ? JUX_PTR_OF(Jux_Window, window) : nullptr;
    if (a && !a->print_active && w && w->pixmap) {
        auto *pm = JUX_PTR_OF(Jux_PixMap, w->pixmap);
        if (!pm) return 0;
        if (!call(jux_buffer_to_screen_(&pm->pixmap, tb.left, tb.right, tb.top, tb.bottom, 1))) return 0;
    }
    return 1;
}

}  // namespace

namespace jux::op {
OneClass<Jux_ListBox, int16_t, Jux_bounds, int16_t> JuxDrawLB{"JuxDrawLB", draw_lb};
}  // namespace jux::op

extern "C" int16_t JuxDrawLB(Dat_hdl lbox, int16_t look, Jux_bounds bounds, int16_t dimmed) {
    return op::JuxDrawLB(lbox, look, bounds, dimmed);
}

extern "C" int16_t jux_print_lbox_title_(Dat_hdl window, Dat_hdl lbox) {
    JUX_NAMED("jux_print_lbox_title_");
    if (!print_title(window, lbox)) {
        callerr();
        return 0;
    }
    return 1;
}

extern "C" void jux_draw_checkmark_(int16_t x, int16_t y, int16_t white) {
    if (white)
        JuxSetFgWhite();
    else
        JuxSetFgBlack();
    JuxMoveTo((int16_t)(x + 9), (int16_t)(y + 3));
    JuxLineTo((int16_t)(x + 3), (int16_t)(y + 9));
    JuxLineTo((int16_t)(x + 1), (int16_t)(y + 7));
    JuxMoveTo((int16_t)(x + 9), (int16_t)(y + 2));
    JuxLineTo((int16_t)(x + 3), (int16_t)(y + 8));
    JuxLineTo((int16_t)(x + 1), (int16_t)(y + 6));
}

namespace jux {

void lbox_painter_init() {
    op::JuxDraw.add<draw_listbox>();
    op::JuxDraw.add<draw_cell>();
    op::JuxUpdateSupport.add_as<update_listbox>(JUX_TV_LISTBOX, "ListBox");
    op::JuxUpdateSupport.add_as<update_cell>(JUX_TV_LBOXOBJ, "LBoxObj");
    op::JuxUpdateSupport.add_as<update_title>(JUX_TV_LBOXTITLE, "LBoxTitle");
}

}  // namespace jux
