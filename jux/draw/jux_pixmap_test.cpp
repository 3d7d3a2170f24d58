// Pixmap records and their copies, the PixMap class and its picture store,
// and JuxUpdate's copies to the screen.
#include "jux_window_testing.h"

using namespace jux::testing;

class Pixmaps : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Main", 8, 40, 440, 40, 340, 0, 0, 1, jux_application.data->light_yellow);
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    Jux_pixmap &window_buffer() { return static_cast<Jux_PixMap *>(dat__tmp(rec(w_)->pixmap))->pixmap; }
    Dat_hdl new_pixmap(int16_t width, int16_t height) {
        Dat_hdl p = dat__new(sizeof(Jux_PixMap), DAT_MARK_DATA, nullptr);
        return _N_PixMap(p, w_, width, height);
    }
    Dat_hdl w_ = 0;
};

TEST_F(Pixmaps, RecordsOfDefaultAndNegativeSize) {
    Jux_pixmap rec = {};
    ASSERT_EQ(jux_new_pixmap_(&rec, w_, 0, 0), 1);
    EXPECT_EQ(rec.width, 640);
    EXPECT_EQ(rec.height, 780);
    EXPECT_EQ(rec.bounds.right, 639);
    EXPECT_EQ(rec.bounds.bottom, 779);
    int32_t bitmaps = win::host::counters().live_bitmaps;
    ASSERT_EQ(jux_free_pixmap_(&rec), 1);
    EXPECT_EQ(win::host::counters().live_bitmaps, bitmaps - 1);
    EXPECT_EQ(jux_new_pixmap_(&rec, w_, -5, 10), 0);
    EXPECT_TRUE(logged("jux_new_pixmap_", "a pixmap cannot have a negative size"));
    EXPECT_EQ(new_pixmap(10, -1), 0u);
}

// The buffer-to-screen copy passes the whole buffer and refuses anything
// wider; the screen-to-buffer copy takes only what fits.
TEST_F(Pixmaps, CopiesBetweenBufferAndScreen) {
    Jux_pixmap &buf = window_buffer();
    EXPECT_EQ(jux_buffer_to_screen_(&buf, 0, (int16_t)(buf.width - 1), 0, (int16_t)(buf.height - 1), 0), 1);
    EXPECT_EQ(jux_buffer_to_screen_(&buf, 0, buf.width, 0, 10, 0), 0);
    EXPECT_TRUE(has_line("max_hs:" + std::to_string(buf.width)));
    EXPECT_TRUE(logged("jux_buffer_to_screen_", "the buffered rect is limited to max_hs"));
    Jux_pixmap small = {};
    ASSERT_EQ(jux_new_pixmap_(&small, w_, 20, 10), 1);
    ASSERT_EQ(jux_screen_to_buffer_(&small, 0, 99, 0, 99, 0), 1);
    EXPECT_EQ(rgb_of(win::GetPixel(small.dc, 19, 9)), 0xFFFFC4u);
    jux_free_pixmap_(&small);
    Jux_pixmap none = {};
    EXPECT_EQ(jux_screen_to_buffer_(&none, 0, 9, 0, 9, 1), 1);
    EXPECT_EQ(jux_buffer_to_screen_(&none, 0, 9, 0, 9, 1), 1);
}

// Pictures are stored below each other and found again by their id.
TEST_F(Pixmaps, PictureStoreKeepsThirtyAndFindsThemAgain) {
    Dat_hdl p = new_pixmap(100, 400);
    ASSERT_NE(p, 0u);
    int16_t found = 9;
    ASSERT_EQ(JuxCopyFromScreen(p, 7, 0, 9, 0, 9, &found), 1);
    EXPECT_EQ(found, 0);
    int16_t index = -1;
    ASSERT_EQ(JuxFindPict(p, 7, &index, &found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(JuxCopyFromScreen(p, 7, 0, 9, 0, 9, &found), 0);
    EXPECT_TRUE(logged("PixMap", "Sorry, the 'id' has already been stored!"));
    // A stored picture reaches the port at the place asked.
    Jux_bounds b = {0, 99, 0, 99};
    JuxSetFgColor(jux_application.data->red);
    JuxPaintRect(&b);
    ASSERT_EQ(JuxCopyToScreen(p, 7, 50, 60, 50, 60, &found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(pixmap_at(w_, 52, 52), 0xFFFFC4u);
    EXPECT_EQ(pixmap_at(w_, 62, 62), 0xFF0000u);
    for (uint16_t id = 100; id < 130; ++id) ASSERT_EQ(JuxCopyFromScreen(p, id, 0, 4, 0, 4, &found), 1);
    auto *pm = static_cast<Jux_PixMap *>(dat__tmp(p));
    EXPECT_EQ(pm->count, 30);  // the thirty-first was not stored
    ASSERT_EQ(JuxFindPict(p, 129, &index, &found), 1);
    EXPECT_EQ(found, 0);
    // Too wide or too high for what is left: nothing stored, no report.
    Dat_hdl q = new_pixmap(50, 50);
    ASSERT_EQ(JuxCopyFromScreen(q, 1, 0, 49, 0, 5, &found), 1);
    ASSERT_EQ(JuxCopyFromScreen(q, 2, 0, 5, 0, 49, &found), 1);
    EXPECT_EQ(static_cast<Jux_PixMap *>(dat__tmp(q))->count, 0);
    jux_free_(p);
    jux_free_(q);
}

TEST_F(Pixmaps, WindowWithoutPicturePixmapAnswersNotFound) {
    int16_t found = 5;
    ASSERT_EQ(JuxCopyFromScreen(w_, 3, 0, 9, 0, 9, &found), 1);
    EXPECT_EQ(found, 0);
    found = 5;
    ASSERT_EQ(JuxCopyToScreen(w_, 3, 0, 9, 0, 9, &found), 1);
    EXPECT_EQ(found, 0);
    int16_t flag = 5;
    ASSERT_EQ(JuxBegOffscreen(w_, &flag), 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(JuxEndOffscreen(w_), 1);
}

// A window's update reaches the screen in one copy of the whole PixMap;
// updates nested in it copy nothing.
TEST_F(Pixmaps, OneScreenCopyPerWindowUpdate) {
    int32_t before = win::host::counters().bitblts;
    ASSERT_EQ(JuxUpdate(w_), 1);
    EXPECT_EQ(win::host::counters().bitblts - before, 1);
    EXPECT_EQ(screen_at(w_, 100, 100), 0xFFFFC4u);
    // With updating switched off nothing is drawn or copied.
    jux_application.data->update = 0;
    before = win::host::counters().bitblts;
    ASSERT_EQ(JuxUpdate(w_), 1);
    EXPECT_EQ(win::host::counters().bitblts, before);
    jux_application.data->update = 1;
}

// A window that is not the current one is not drawn.
TEST_F(Pixmaps, UpdateOfAnotherWindowDrawsNothing) {
    Dat_hdl v = make_window("V", 8, 100, 300, 100, 300);
    pump();
    ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    int32_t before = win::host::counters().bitblts;
    ASSERT_EQ(JuxUpdate(v), 1);
    EXPECT_EQ(win::host::counters().bitblts, before);
}

// The copy of a resized window's buffer: the PixMap is made anew at the
// new client size.
TEST_F(Pixmaps, ResizeMakesTheBufferAnew) {
    win::MoveWindow(rec(w_)->hwnd, 40, 40, 300, 200, win::TRUE);
    pump();
    win::RECT cr;
    win::GetClientRect(rec(w_)->hwnd, &cr);
    EXPECT_EQ(window_buffer().width, cr.right);
    EXPECT_EQ(window_buffer().height, cr.bottom);
}
