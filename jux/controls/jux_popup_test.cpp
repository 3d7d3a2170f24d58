// Pop-up and pull-down boxes: where their lists go, the pop-up area's
// limit, the button's states, the one open list of the application with
// the native controls it covers and the screen under it, and the button's
// painter.
#include "jux_controls.h"
#include "jux_window_testing.h"

#include "obj.h"

#include <string>
#include <vector>

using namespace jux::testing;

static std::vector<std::string> g_events;
extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *symbol, const char *event, int32_t v1, int32_t v2) {
    g_events.push_back(std::string(symbol) + " " + event + " " + std::to_string(v1) + " " + std::to_string(v2));
    return 1;
}

namespace {

class PopUps : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Main");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    // A pop-up box: the list (lw wide) is placed at the button.
    Dat_hdl popup(Jux_bounds button, int16_t lw, int16_t options = 0, int16_t lt = 0) {
        Dat_hdl h = dat__new(sizeof(Jux_PopUpBox), DAT_MARK_DATA, nullptr);
        return _N_PopUpBox(h, "PB", "info", w_, 1, "caption", 4, 16, 2, 0, 0, options, 0, 1, 2, button.left,
                           button.right, button.top, button.bottom, 0, 0, 0, lw, lt, 0, 1);
    }
    Dat_hdl pulldown(Jux_bounds button, Jux_bounds list, int16_t vbar, int16_t options = 0) {
        Dat_hdl h = dat__new(sizeof(Jux_PullDownBox), DAT_MARK_DATA, nullptr);
        return _N_PullDownBox(h, "PD", "info", w_, 1, "caption", 4, 16, 2, 0, vbar, 0, options, 0, 1, 2,
                              button.left, button.right, button.top, button.bottom, 0, 0, list.left, list.right,
                              list.top, list.bottom, 1);
    }
    static Jux_PopLBox *core(Dat_hdl box) {
        Dat_hdl part = static_cast<Jux_PopUpBox *>(dat__tmp(box))->poplbox;
        return static_cast<Jux_PopLBox *>(dat__tmp(part));
    }
    static Dat_hdl core_hdl(Dat_hdl box) { return static_cast<Jux_PopUpBox *>(dat__tmp(box))->poplbox; }
    static Dat_hdl list(Dat_hdl box) { return core(box)->listbox; }
    static Dat_hdl button(Dat_hdl box) { return core(box)->button; }
    static int16_t visible(Dat_hdl obj) {
        int16_t v = -1;
        EXPECT_EQ(JuxGetVisible(obj, &v), 1);
        return v;
    }
    static Jux_bounds bounds(Dat_hdl h) {
        Jux_bounds b = {};
        EXPECT_EQ(JuxGetBounds(h, &b), 1);
        return b;
    }
    Dat_hdl w_ = 0;
};

// A list of 100 pixels goes from the button's left edge when it would
// not end at the button's right edge with more than 5 pixels to spare;
// a button top of 0 makes an 18-pixel button.
TEST_F(PopUps, PlacementAtTheButton) {
    struct Row {
        int16_t br;
        int16_t left;
    } rows[] = {{80, 10}, {300, 200}};
    for (const Row &r : rows) {
        Dat_hdl b = popup({10, r.br, 0, 60}, 100);
        ASSERT_NE(b, 0u);
        Jux_bounds lb = bounds(list(b));
        EXPECT_EQ(lb.left, r.left) << r.br;
        EXPECT_EQ(lb.right, r.left + 100 - 1) << r.br;
        EXPECT_EQ(lb.top, 42 - 16) << "a list top of 0 starts a line above the button";
        EXPECT_EQ(lb.bottom, 42 - 16 + 4 * 16 + 2);
        Jux_bounds bb = bounds(button(b));
        EXPECT_EQ(bb.top, 42);
        EXPECT_EQ(visible(list(b)), 0);
        EXPECT_EQ(static_cast<Jux_ListBox *>(dat__tmp(list(b)))->close_on_select, 1);
        auto *u = static_cast<Jux_UserCtrl *>(dat__tmp(button(b)));
        EXPECT_EQ(u->user_value, 2u);
        EXPECT_EQ(u->user_word1, 0x20 | 2);
        EXPECT_EQ(u->popup, core_hdl(b));
        char text[32] = {};
        int32_t need = 0;
        ASSERT_EQ(JuxGetText(b, sizeof text, text, &need), 1);
        EXPECT_STREQ(text, "caption");
        ASSERT_EQ(jux_free_(b), 1);
    }
}

TEST_F(PopUps, AListWiderThanThePopUpAreaIsRefused) {
    Dat_hdl h = dat__new(sizeof(Jux_PullDownBox), DAT_MARK_DATA, nullptr);
    EXPECT_EQ(_N_PullDownBox(h, "PD", "", w_, 1, "c", 4, 16, 0, 0, 0, 0, 0, 0, 1, 0, 10, 100, 10, 28, 0, 0, 0, 400, 30,
                             0, 1),
              0u);
    EXPECT_TRUE(logged("_N_PopLBox", "Sorry, set a larger popup-size with new(Application,..)"));
}

// The state table: 1 opens, 0 closes an open list, 2 closes a list
// without a bar, 3 does nothing.
TEST_F(PopUps, TheButtonsStatesOpenAndCloseTheList) {
    Dat_hdl with = pulldown({10, 100, 10, 28}, {10, 100, 30, 0}, 1);
    Dat_hdl without = pulldown({150, 240, 10, 28}, {150, 240, 30, 0}, 0);
    struct Row {
        Dat_hdl box;
        int16_t state;
        int16_t open_after;
    } rows[] = {{with, 1, 1},    {with, 3, 1},    {with, 2, 1}, {with, 0, 0},
                {without, 1, 1}, {without, 2, 0}, {without, 0, 0}};
    for (const Row &r : rows) {
        ASSERT_EQ(jux_state_changed_uctrl_poplbox_(button(r.box), r.box == with ? 1 : 1, 0, r.state), 1);
        EXPECT_EQ(visible(list(r.box)), r.open_after) << r.state;
        EXPECT_EQ(jux_application.data->open_popup, r.open_after ? core_hdl(r.box) : 0u) << r.state;
    }
}

// Only one list is open: opening another closes the first; closing one
// that is not open hides only its list; a freed open box leaves none.
TEST_F(PopUps, OneOpenListInTheApplication) {
    Dat_hdl a = pulldown({10, 100, 10, 28}, {10, 100, 30, 0}, 1);
    Dat_hdl b = pulldown({150, 240, 10, 28}, {150, 240, 30, 0}, 1);
    ASSERT_EQ(JuxSetActive(a, 1), 1);
    EXPECT_EQ(jux_application.data->open_popup, core_hdl(a));
    ASSERT_EQ(JuxSetActive(a, 1), 1) << "opening the open one again does nothing";
    ASSERT_EQ(JuxSetActive(b, 1), 1);
    EXPECT_EQ(jux_application.data->open_popup, core_hdl(b));
    EXPECT_EQ(visible(list(a)), 0);
    EXPECT_EQ(visible(list(b)), 1);
    ASSERT_EQ(JuxSetActive(a, 0), 1);
    EXPECT_EQ(jux_application.data->open_popup, core_hdl(b));
    ASSERT_EQ(jux_free_(b), 1);
    EXPECT_EQ(jux_application.data->open_popup, 0u);
    ASSERT_EQ(JuxSetActive(a, 0), 1);
}

// A native control under the opening list is hidden (mode 1) and shown
// again; one hidden before stays hidden; one beside it stays visible.
// The screen under the list comes back pixel for pixel.
TEST_F(PopUps, TheListCoversNativeControlsAndTheScreenComesBack) {
    Dat_hdl box = pulldown({10, 100, 10, 28}, {10, 100, 30, 0}, 1);
    auto bar = [&](Jux_bounds b, int16_t vis) {
        Dat_hdl h = dat__new(sizeof(Jux_HScrollBar), DAT_MARK_DATA, nullptr);
        return _N_HScrollBar(h, "bar", "", w_, 0, b, vis);
    };
    Dat_hdl under = bar({20, 90, 50, 0}, 1), hidden = bar({20, 90, 70, 0}, 0), beside = bar({200, 300, 50, 0}, 1);
    ASSERT_EQ(JuxUpdate(w_), 1);
    std::vector<uint32_t> before;
    for (int16_t y = 28; y < 110; y += 3)
        for (int16_t x = 8; x < 120; x += 3) before.push_back(pixmap_at(w_, x, y));
    ASSERT_EQ(JuxSetActive(box, 1), 1);
    int16_t mode = -1;
    EXPECT_EQ(visible(under), 0);
    ASSERT_EQ(JuxGetMode(under, &mode), 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(visible(beside), 1);
    ASSERT_EQ(JuxSetActive(box, 0), 1);
    EXPECT_EQ(visible(under), 1);
    ASSERT_EQ(JuxGetMode(under, &mode), 1);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(visible(hidden), 0);
    ASSERT_EQ(JuxGetMode(hidden, &mode), 1);
    EXPECT_EQ(mode, 0);
    std::vector<uint32_t> after;
    for (int16_t y = 28; y < 110; y += 3)
        for (int16_t x = 8; x < 120; x += 3) after.push_back(pixmap_at(w_, x, y));
    EXPECT_EQ(after, before);
    int16_t internal = 0;
    ASSERT_EQ(JuxIsInternal(static_cast<Jux_ListBox *>(dat__tmp(list(box)))->vscroll, &internal), 1);
    EXPECT_EQ(internal, 1);
    ASSERT_EQ(JuxIsInternal(under, &internal), 1);
    EXPECT_EQ(internal, 0);
}

// The button's painter: a narrow button shows only its arrow; flag 1's
// arrow has rows of 7, 5, 3 and 1 pixels under its stem.
TEST_F(PopUps, TheButtonPainter) {
    Dat_hdl box = pulldown({10, 30, 10, 30}, {10, 100, 32, 0}, 1);
    auto *u = static_cast<Jux_UserCtrl *>(dat__tmp(button(box)));
    EXPECT_EQ(u->user_word1 & 1, 1);
    ASSERT_EQ(JuxSetStr(u->value_text, ""), 1);
    ASSERT_EQ(JuxUpdate(w_), 1);
    Jux_bounds b = bounds(button(box));
    ASSERT_EQ(jux_draw_uctrl_poplbox_(button(box), b, 0), 1);
    int16_t t = (int16_t)(b.top + 2), bo = (int16_t)(b.bottom - 2);
    int16_t x = (int16_t)(b.right - 8), y = (int16_t)(t + (bo - t) / 2 - 3);
    auto black_run = [&](int16_t yy) {
        int n = 0;
        for (int16_t xx = (int16_t)(x - 6); xx <= x + 6; ++xx) n += pixmap_at(w_, xx, yy) == 0;
        return n;
    };
    EXPECT_EQ(black_run((int16_t)(y - 1)), 3) << "the stem";
    std::vector<int> rows;
    for (int16_t i = 1; i <= 4; ++i) rows.push_back(black_run((int16_t)(y + i)));
    EXPECT_EQ(rows, (std::vector<int>{7, 5, 3, 1}));
    EXPECT_EQ(black_run((int16_t)(y + 6)), 7);
}

// A cell set in the list of a box reports in the box's name; deleting a
// line shows the selected text on a button that shows the selection.
TEST_F(PopUps, TheListReportsInTheBoxsNameAndTheButtonShowsTheSelection) {
    Dat_hdl box = pulldown({10, 100, 10, 28}, {10, 100, 30, 0}, 1, 0x80);
    Dat_hdl l = list(box);
    ASSERT_EQ(JuxAppLineStr(l, "a", 0, 1), 1);
    ASSERT_EQ(JuxAppLineStr(l, "b", 0, 1), 1);
    Dat_hdl t = 0;
    ASSERT_EQ(JuxGetTheObjByXY(l, 0, 1, &t), 1);
    g_events.clear();
    int16_t set = 0;
    ASSERT_EQ(JuxSetLBoxObj(l, 0, 1, t, 0, 1, 0, &set), 1);
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.back(), "PD state 0 1");
    int16_t found = 0;
    ASSERT_EQ(JuxDelLine(l, 0, 0, &found), 1);
    char text[16] = {};
    int32_t need = 0;
    ASSERT_EQ(JuxGetText(box, sizeof text, text, &need), 1);
    EXPECT_STREQ(text, "b");
}

// The IDE's row: gaps of 5 and buttons 23 apart.
TEST_F(PopUps, ARowOfPictureButtons) {
    const char *names[] = {"5", "Tbb1027", "Tbb1097", "5", "Tbb1057", "5", "Tbb1091", nullptr};
    const char *texts[] = {"Make", "Clean", "Open", "Save"};
    const uint32_t ids[] = {1027, 1097, 1057, 1091};
    Dat_hdl out[4] = {};
    ASSERT_EQ(JuxCreatePictureButtons(rec(w_)->ctrl_group, names, texts, 1, ids, ids, 2, 1, 23, 0, 0, 22, 0, 22, out),
              1);
    std::vector<int16_t> lefts;
    for (Dat_hdl b : out) lefts.push_back(b ? bounds(b).left : -1);
    EXPECT_EQ(lefts, (std::vector<int16_t>{5, 28, 56, 84}));
    ASSERT_EQ(JuxCreatePictureButtons(rec(w_)->ctrl_group, names, texts, 1, ids, ids, 2, 1, 23, 0, 0, 22, 0, 22,
                                      nullptr),
              1);
}

}  // namespace
