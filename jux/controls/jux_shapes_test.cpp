// The shapes: what their constructors store and make, freeing and cloning,
// and a container outside any window.
#include "jux_window_testing.h"

#include "jux_controls.h"

using namespace jux::testing;

namespace {

// Each test builds objects straight through their C constructors, mostly in the control group of
// one live window, and reads the stored records back. A constructor takes a handle that was
// allocated beforehand, fills the record behind it and returns the same handle, or 0 on failure,
// so the tests compare the result with the handle they passed in. SetUp has to make the window
// before top() can be used, because top() reads the group out of that window's record.
class Shapes : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Shapes");
        pump();
        // A failed ASSERT in SetUp makes googletest skip the test body, while TearDown still runs.
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        win::host::set_box_responder([](const win::host::BoxRecord &) -> int16_t { return win::IDOK; });
    }
    void TearDown() override {
        // The responder is set through a free function and not held by the fixture, so it has to
        // be taken out here or it would outlive the test.
        win::host::set_box_responder(nullptr);
        WindowTest::TearDown();
    }
    Dat_hdl top() const { return rec(w_)->ctrl_group; }
    template <class R>
    R *of(Dat_hdl h) const {
        // The cast is unchecked: R must be the record type the handle was allocated and
        // constructed for.
        return static_cast<R *>(dat__tmp(h));
    }
    static Dat_hdl fresh(size_t size) { return dat__new((uint16_t)size, DAT_MARK_DATA, nullptr); }
    bool in_group(Dat_hdl obj) const {
        Dat_hdl list = 0;
        JuxGetList(top(), &list);
        int16_t found = 0;
        obj_objs_find_(list, obj, &found);
        return found != 0;
    }
    Dat_hdl w_ = 0;
};

// Every shape: a Widget part, then an Owner part naming the window; its
// bounds; enabled exactly when it has a symbol; appended to its container.
TEST_F(Shapes, ConstructorsFillPartsFieldsAndTheContainer) {
    Dat_hdl red = fresh(sizeof(Jux_Color));
    ASSERT_EQ(_N_Color(red, 255, 0, 0, 0, 0, 0, 0), red);
    struct Made {
        const char *name;
        Dat_hdl h;
        Jux_bounds bounds;
        int16_t enabled;
    };
    Dat_hdl r = fresh(sizeof(Jux_Rect)), c = fresh(sizeof(Jux_CRect)), l = fresh(sizeof(Jux_Line)),
            cl = fresh(sizeof(Jux_CLine)), hl = fresh(sizeof(Jux_HLine)), vl = fresh(sizeof(Jux_VLine));
    // Bounds are written left, right, top, bottom. The two straight lines have to derive theirs:
    // an HLine at y 40 from x 10 to 200 gives {10, 200, 40, 40}, and a VLine at x 15 from y 5 to
    // 60 gives {15, 15, 5, 60}.
    const Made made[] = {
        {"Rect", _N_Rect(r, "ID-R", top(), 2, {1, 2, 3, 4}, 4, 1, 1, red, 1), {1, 2, 3, 4}, 1},
        {"CRect", _N_CRect(c, "", top(), 1, {5, 6, 7, 8}, red, 0, red, 0, 0, red, 0), {5, 6, 7, 8}, 0},
        {"Line", _N_Line(l, "ID-L", top(), 1, {0, 10, 0, 10}, 1), {0, 10, 0, 10}, 1},
        {"CLine", _N_CLine(cl, "", top(), {3, 30, 4, 40}, red, 1), {3, 30, 4, 40}, 0},
        {"HLine", _N_HLine(hl, "", top(), 2, 40, 10, 200, 1), {10, 200, 40, 40}, 0},
        {"VLine", _N_VLine(vl, "", top(), 2, 15, 5, 60, 1), {15, 15, 5, 60}, 0},
    };
    for (const Made &m : made) {
        ASSERT_NE(m.h, 0u) << m.name;
        // The Widget and Owner handles are read as the first two fields after the object header,
        // so one piece of pointer arithmetic serves all six record types. A field placed before
        // them in one of these records would break this read.
        Dat_hdl *slots = reinterpret_cast<Dat_hdl *>(static_cast<char *>(dat__tmp(m.h)) + sizeof(Jux_objhead));
        EXPECT_EQ(static_cast<Jux_objhead *>(dat__tmp(slots[0]))->typeval, JUX_TV_WIDGET) << m.name;
        EXPECT_EQ(static_cast<Jux_objhead *>(dat__tmp(slots[1]))->typeval, JUX_TV_OWNER) << m.name;
        Dat_hdl owner = 0;
        ASSERT_EQ(JuxGetOwner(m.h, &owner), 1);
        EXPECT_EQ(owner, w_) << m.name;
        Jux_bounds b = {};
        ASSERT_EQ(JuxGetBounds(m.h, &b), 1);
        EXPECT_EQ(b.left, m.bounds.left) << m.name;
        EXPECT_EQ(b.right, m.bounds.right) << m.name;
        EXPECT_EQ(b.top, m.bounds.top) << m.name;
        EXPECT_EQ(b.bottom, m.bounds.bottom) << m.name;
        // Starting at -1 keeps a getter that stores nothing from passing as a 0.
        int16_t enabled = -1, focus = -1;
        ASSERT_EQ(JuxGetEnabled(m.h, &enabled), 1);
        ASSERT_EQ(JuxGetGetFocus(m.h, &focus), 1);
        EXPECT_EQ(enabled, m.enabled) << m.name;
        EXPECT_EQ(focus, 0) << m.name;
        EXPECT_TRUE(in_group(m.h)) << m.name;
    }
    EXPECT_EQ(of<Jux_Rect>(r)->style, 4);
    EXPECT_EQ(of<Jux_Rect>(r)->filled, 1);
    EXPECT_EQ(of<Jux_Rect>(r)->own_colour, 1);
    EXPECT_EQ(of<Jux_Rect>(r)->colour, red);
    // The CRect call mixes red and 0 among its colour arguments, so arguments stored in the wrong
    // fields can show up here.
    EXPECT_EQ(of<Jux_CRect>(c)->fill, red);
    EXPECT_EQ(of<Jux_CRect>(c)->light1, red);
    EXPECT_EQ(of<Jux_CRect>(c)->dark2, red);
    EXPECT_EQ(of<Jux_CRect>(c)->border, 0u);
    EXPECT_EQ(of<Jux_CLine>(cl)->colour, red);
    uint8_t look = 9;
    ASSERT_EQ(JuxGetLook(l, &look), 1);
    EXPECT_EQ(look, 1);
    EXPECT_EQ(of<Jux_HLine>(hl)->x1, 10);
    EXPECT_EQ(of<Jux_HLine>(hl)->x2, 200);
    EXPECT_EQ(of<Jux_HLine>(hl)->y, 40);
    EXPECT_EQ(of<Jux_VLine>(vl)->x, 15);
    EXPECT_EQ(of<Jux_VLine>(vl)->y2, 60);
    int16_t visible = -1;
    ASSERT_EQ(JuxGetVisible(c, &visible), 1);
    EXPECT_EQ(visible, 0);
    // Freed, a shape leaves its container and its Colors stay.
    EXPECT_EQ(jux_free_(r), 1);
    EXPECT_FALSE(in_group(r));
    EXPECT_NE(dat__tmp(red), nullptr);
    for (Dat_hdl h : {c, l, cl, hl, vl}) EXPECT_EQ(jux_free_(h), 1);
    // The colour goes last because the shapes hold its handle.
    jux_free_(red);
}

// A sunken field (style 6) becomes style 12 on a display whose vertical
// scroll bar is 17 pixels wide.
TEST_F(Shapes, TheSunkenFieldFollowsTheStandardMetrics) {
    for (int16_t metrics : {0, 1}) {
        jux_system.data->std_metrics = metrics;
        for (uint8_t style : {5, 6}) {
            Dat_hdl r = fresh(sizeof(Jux_Rect));
            ASSERT_EQ(_N_Rect(r, "", top(), 0, {0, 9, 0, 9}, style, 0, 0, 0, 1), r);
            // Only one of the four combinations changes the style: metrics 1 with style 6 gives
            // 12. Style 5 stays 5 under both metrics, which shows that the rule is tied to style
            // 6.
            uint8_t want = style == 6 && metrics ? 12 : style;
            // style is a uint8_t, which a stream would print as a character, hence the int().
            EXPECT_EQ(of<Jux_Rect>(r)->style, want) << int(metrics) << " " << int(style);
            jux_free_(r);
        }
    }
}

// Cloning: a saved pixel can be cloned, a shape cannot.
TEST_F(Shapes, OnlyTheSavedPixelClones) {
    Dat_hdl p = fresh(sizeof(Jux_CPoint));
    ASSERT_EQ(_N_CPoint(p, -3, 7, 0x00123456u), p);
    Dat_hdl q = obj__clone(p);
    ASSERT_NE(q, 0u);
    EXPECT_NE(q, p);
    EXPECT_EQ(of<Jux_CPoint>(q)->x, -3);
    EXPECT_EQ(of<Jux_CPoint>(q)->y, 7);
    EXPECT_EQ(of<Jux_CPoint>(q)->colour, 0x00123456u);
    // The header holds the object's own handle, so a plain copy of the bytes would still name p;
    // the clone must name itself.
    EXPECT_EQ(static_cast<Jux_objhead *>(dat__tmp(q))->own, q);
    EXPECT_EQ(jux_free_(q), 1);
    EXPECT_EQ(jux_free_(p), 1);

    Dat_hdl l = fresh(sizeof(Jux_Line));
    ASSERT_EQ(_N_Line(l, "", top(), 1, {0, 1, 0, 1}, 1), l);
    // A refused clone shows in two ways, the handle 0 and a log entry under the class name.
    EXPECT_EQ(obj__clone(l), 0u);
    EXPECT_TRUE(logged("Line", "cloning not implemented!"));
    jux_free_(l);
}

// A container that is neither a window nor in one: the constructor fails
// with its call-trace line.
TEST_F(Shapes, AContainerOutsideAnyWindowIsRefused) {
    Dat_hdl stack = alloc(JUX_TV_STACK);
    ASSERT_EQ(_N_Stack(stack, 0, 1), stack);
    Dat_hdl r = fresh(sizeof(Jux_Rect));
    EXPECT_EQ(_N_Rect(r, "", stack, 0, {0, 9, 0, 9}, 2, 0, 0, 0, 1), 0u);
    EXPECT_GT(count_reports("_N_Rect"), 0);
    Dat_hdl h = fresh(sizeof(Jux_HLine));
    // Container 0 takes the same way out as a container without a window.
    EXPECT_EQ(_N_HLine(h, "", 0, 1, 1, 1, 2, 1), 0u);
    EXPECT_GT(count_reports("_N_HLine"), 0);
    jux_free_(stack);
}

}  // namespace
