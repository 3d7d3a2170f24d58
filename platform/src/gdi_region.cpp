// Regions: the rectangle sets inside the layer, region objects, and the
// clip regions of DCs.
#include "gdi.h"

namespace win::detail {

// ---------------------------------------------------------------- regions
R Rgn::box() const {
    // An empty region has no first rectangle to start from, so its box is a default R.
    if (rects.empty()) return R{};
    R b = rects[0];
    for (const R &r : rects) {
        b.l = std::min(b.l, r.l);
        b.t = std::min(b.t, r.t);
        b.r = std::max(b.r, r.r);
        b.b = std::max(b.b, r.b);
    }
    return b;
}
bool Rgn::intersects(const R &o) const {
    for (const R &r : rects)
        if (!r.inter(o).empty()) return true;
    return false;
}
void Rgn::offset(int32_t dx, int32_t dy) {
    for (R &r : rects) r = r.offset(dx, dy);
}
Rgn Rgn::inter(const R &o) const {
    Rgn out;
    for (const R &r : rects) {
        R i = r.inter(o);
        if (!i.empty()) out.rects.push_back(i);
    }
    return out;
}
// Every rectangle of one region is cut with every rectangle of the other. If the rectangles within
// each region do not overlap, neither do the resulting pieces.
Rgn Rgn::inter(const Rgn &o) const {
    Rgn out;
    for (const R &a : rects)
        for (const R &b : o.rects) {
            R i = a.inter(b);
            if (!i.empty()) out.rects.push_back(i);
        }
    return out;
}
// Appends what is left of a once b is cut out: at most four strips, none overlapping another. The
// strips above and below take the full width of a, those at the sides only the height of the cut.
// For (0,0,10,10) less (5,5,15,15) the cut is (5,5,10,10), and (0,0,10,5) and (0,5,5,10) remain.
static void subtract_rect(const R &a, const R &b, std::vector<R> &out) {
    R i = a.inter(b);
    if (i.empty()) {
        out.push_back(a);
        return;
    }
    if (a.t < i.t) out.push_back(R{a.l, a.t, a.r, i.t});
    if (i.b < a.b) out.push_back(R{a.l, i.b, a.r, a.b});
    if (a.l < i.l) out.push_back(R{a.l, i.t, i.l, i.b});
    if (i.r < a.r) out.push_back(R{i.r, i.t, a.r, i.b});
}
Rgn Rgn::minus(const R &o) const {
    Rgn out;
    for (const R &a : rects) subtract_rect(a, o, out.rects);
    return out;
}
// Each rectangle of o is taken from what the earlier ones left. A cut can split one rectangle into
// four, so the list may grow while the area shrinks.
Rgn Rgn::minus(const Rgn &o) const {
    Rgn cur = *this;
    for (const R &b : o.rects) {
        if (cur.empty()) break;
        cur = cur.minus(b);
    }
    return cur;
}
// The part shared with o is removed first, so that the appended rectangles of o overlap nothing
// kept from this region.
Rgn Rgn::unite(const Rgn &o) const {
    Rgn out = minus(o);
    out.rects.insert(out.rects.end(), o.rects.begin(), o.rects.end());
    return out;
}
Rgn Rgn::exor(const Rgn &o) const {
    Rgn out = minus(o);
    Rgn other = o.minus(*this);
    out.rects.insert(out.rects.end(), other.rects.begin(), other.rects.end());
    return out;
}
// Compares the areas covered, not the lists: the same area cut into other rectangles is equal, and
// so are two empty regions.
bool Rgn::same(const Rgn &o) const { return minus(o).empty() && o.minus(*this).empty(); }
// Past the limit the region becomes its bounding box, which can cover points that were outside it
// before.
void Rgn::coarsen(size_t limit) {
    if (rects.size() > limit) {
        R b = box();
        rects.assign(1, b);
    }
}

}  // namespace win::detail

// ====================================================================== API
namespace win {
using namespace detail;

// ---------------------------------------------------------------- region objects and clipping
static HRGN new_region(const Rgn &r) {
    ensure_started();
    auto *o = new RegionObj();
    o->rgn = r;
    return alloc_handle(o);
}
// Corners may come in either order: (10,0,0,10) gives the region (0,0,10,10).
HRGN CreateRectRgn(int16_t l, int16_t t, int16_t r, int16_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return new_region(Rgn(R{l, t, r, b}));
}
HRGN CreateRectRgnIndirect(const RECT *r) {
    if (!r) return 0;
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}
void SetRectRgn(HRGN rgn, int16_t l, int16_t t, int16_t r, int16_t b) {
    if (RegionObj *o = get<RegionObj>(rgn)) o->rgn = Rgn(R{l, t, r, b});
}
int16_t CombineRgn(HRGN dst, HRGN a, HRGN b, int16_t mode) {
    RegionObj *d = get<RegionObj>(dst), *ra = get<RegionObj>(a), *rb = get<RegionObj>(b);
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    // The result is built apart from dst, which may be the same handle as a or b. A bad handle or
    // mode leaves dst as it was.
    Rgn out;
    switch (mode) {
    case RGN_AND: out = ra->rgn.inter(rb->rgn); break;
    case RGN_OR: out = ra->rgn.unite(rb->rgn); break;
    case RGN_XOR: out = ra->rgn.exor(rb->rgn); break;
    case RGN_DIFF: out = ra->rgn.minus(rb->rgn); break;
    case RGN_COPY: out = ra->rgn; break;
    default: return ERROR;
    }
    d->rgn = std::move(out);
    return d->rgn.complexity();
}
int16_t OffsetRgn(HRGN rgn, int16_t dx, int16_t dy) {
    RegionObj *o = get<RegionObj>(rgn);
    if (!o) return ERROR;
    o->rgn.offset(dx, dy);
    return o->rgn.complexity();
}
int16_t GetRgnBox(HRGN rgn, RECT *r) {
    RegionObj *o = get<RegionObj>(rgn);
    if (!o || !r) return ERROR;
    *r = to_rect(o->rgn.box());
    return o->rgn.complexity();
}
BOOL PtInRegion(HRGN rgn, int16_t x, int16_t y) {
    RegionObj *o = get<RegionObj>(rgn);
    return o && o->rgn.contains(x, y);
}
BOOL RectInRegion(HRGN rgn, const RECT *r) {
    RegionObj *o = get<RegionObj>(rgn);
    return o && r && o->rgn.intersects(from_rect(*r));
}
BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObj *ra = get<RegionObj>(a), *rb = get<RegionObj>(b);
    return ra && rb && ra->rgn.same(rb->rgn);
}

// After a change of the clip region: the kind of the clip that results.
static int16_t clip_result(DC *dc) {
    dc_changed(dc);
    Target t;
    // The kind reported is that of the target's clip, not that of the region stored in the DC.
    if (!dc_target(dc, t)) return ERROR;
    return t.clip->complexity();
}

int16_t SelectClipRgn(HDC hdc, HRGN rgn) {
    DC *dc = get<DC>(hdc);
    if (!dc) return ERROR;
    if (!rgn) {
        dc->s.clip.reset();
    } else {
        RegionObj *o = get<RegionObj>(rgn);
        // A bad handle returns before the present clip is touched.
        if (!o) return ERROR;
        dc->s.clip = o->rgn;  // a copy: the region stays the caller's
    }
    return clip_result(dc);
}

int16_t GetClipBox(HDC hdc, RECT *r) {
    Target t;
    DC *dc = dc_of(hdc, t);
    if (!dc || !r) return ERROR;
    R b = t.clip->box();
    // The box of an empty clip is not shifted, or it would come back displaced by the origin.
    if (t.clip->empty())
        b = R{};
    else
        b = b.offset(-t.ox, -t.oy);
    *r = to_rect(b);
    return t.clip->complexity();
}

static Rgn current_clip_device(DC *dc) {
    if (dc->s.clip) return *dc->s.clip;
    // no clip region yet: the whole device
    return Rgn(R{-32768, -32768, 32767, 32767});
}

// The clip region cut to a rectangle, or with the rectangle cut out.
static int16_t change_clip(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b, bool exclude) {
    DC *dc = get<DC>(hdc);
    if (!dc) return ERROR;
    // From logical to device coordinates: add the viewport origin, take off the window origin.
    // With a window origin of -10, logical 0 becomes device 10. The sums are 32 bits wide, so
    // 16-bit arguments do not wrap.
    int32_t dx = dc->s.vorg.x - dc->s.worg.x, dy = dc->s.vorg.y - dc->s.worg.y;
    R rect{l + dx, t + dy, r + dx, b + dy};
    Rgn cur = current_clip_device(dc);
    // From here on the DC has a clip region, even where it had none before and even if the result
    // is empty. SelectClipRgn with a null handle removes it.
    dc->s.clip = exclude ? cur.minus(rect) : cur.inter(rect);
    return clip_result(dc);
}
int16_t IntersectClipRect(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b) {
    return change_clip(hdc, l, t, r, b, false);
}
int16_t ExcludeClipRect(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b) {
    return change_clip(hdc, l, t, r, b, true);
}
BOOL PtVisible(HDC hdc, int16_t x, int16_t y) {
    Target t;
    DC *dc = dc_of(hdc, t);
    // The target's offsets lead from the caller's coordinates to those of the clip; GetClipBox
    // goes the other way with them.
    return dc && t.clip->contains(x + t.ox, y + t.oy);
}
BOOL RectVisible(HDC hdc, const RECT *r) {
    Target t;
    DC *dc = dc_of(hdc, t);
    return dc && r && t.clip->intersects(from_rect(*r).offset(t.ox, t.oy));
}

}  // namespace win
