// The Application, System, Window and WindowGroup classes and the window
// procedure's creation, size, close and destroy handling.
#include "jux_window_testing.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace jux::testing;
using ::testing::ElementsAre;

// The application's hooks, recorded.
static std::vector<std::string> g_hooks;
// Records the phase with the name, so that a test can check both the calls and their order.
extern "C" int16_t JuxMsgResize_(Dat_hdl, int16_t phase) {
    g_hooks.push_back("resize " + std::to_string(phase));
    return 1;
}
// Answers 0 on purpose: the close test checks that this result isn't treated as a failure.
extern "C" int16_t JuxFileQuit_(void) {
    g_hooks.push_back("quit");
    return 0;
}
extern "C" int16_t JuxFileClose_(void) {
    g_hooks.push_back("close");
    return 0;
}

class Window : public WindowTest {};

// Follows one window from its constructor to the finished record and then makes a second one, to
// show that only the first becomes the main window.
TEST_F(Window, CreationSendsTheMessagesInOrderAndCompletesTheWindow) {
    // The log is switched on before the window is made, as the messages of interest are sent
    // inside the constructor.
    win::host::log_messages(true);
    Dat_hdl w = make_window("ID-Main");
    ASSERT_NE(w, 0u);
    Jux_Window *r = rec(w);
    ASSERT_NE(r->hwnd, 0);
    pump();
    std::vector<std::string> seen;
    for (const auto &m : win::host::message_log())
        if (m.hwnd == r->hwnd) seen.push_back(win::host::message_name(m.message));
    // The first message binds the object; WM_CREATE completes it before the
    // window is sized (which draws it) and shown.
    const char *order[] = {"WM_GETMINMAXINFO", "WM_NCCREATE",   "WM_CREATE",
                           "WM_SIZE",          "WM_SHOWWINDOW", "WM_ACTIVATE"};
    // at is the index of the next expected message and moves on only when that one turns up. Other
    // messages may come in between, but one that comes too early isn't counted: WM_SIZE before
    // WM_CREATE leaves at on 2.
    size_t at = 0;
    for (const std::string &s : seen)
        if (at < std::size(order) && s == order[at]) ++at;
    EXPECT_EQ(at, std::size(order)) << ::testing::PrintToString(seen);
    EXPECT_NE(r->own_dc, 0);
    EXPECT_NE(r->pixmap, 0u);
    for (Dat_hdl f : r->fonts) EXPECT_NE(f, 0u);
    EXPECT_EQ(r->window_font, r->fonts[0]);
    EXPECT_EQ(r->is_main, 1);
    EXPECT_EQ(jux_application.data->main_window, w);
    EXPECT_EQ(jux_application.data->current_window, w);
    // The main window made this buffer in its post-initialisation, which passes the height as 0;
    // the size seen here is the one the buffer ended up with.
    EXPECT_EQ(jux_application.data->screen_buffer.width, 300);
    EXPECT_EQ(jux_application.data->screen_buffer.height, 780);
    Dat_hdl second = make_window("ID-Second");
    EXPECT_EQ(rec(second)->is_main, 0);
    EXPECT_EQ(jux_application.data->main_window, w);
}

// The window style over kind, parent and system-menu flag.
TEST_F(Window, StyleByKindParentAndSystemMenu) {
    struct Row {
        uint8_t kind;
        bool child;
        int16_t sysmenu;
        uint16_t high;  // high word of the style
        uint32_t ex;
    };
    // Each high word is the sum of the style bits. Kind 0 as a child gives 0x52C4: 0x4000 child,
    // 0x1000 visible, 0x0200 clip children, 0x00C0 caption and 0x0004 thick frame. Kind 1 gives
    // 0x9240 with or without a parent, because it is always a popup.
    const Row rows[] = {
        {0, false, 0, 0x12C4, 0},  {1, false, 0, 0x9240, 0}, {2, false, 0, 0x9280, 0}, {3, false, 0, 0x12C0, 0},
        {4, false, 0, 0x12C0, 0},  {5, false, 0, 0x92C0, 1}, {8, false, 0, 0x12C7, 0}, {12, false, 0, 0x12C3, 0},
        {13, false, 0, 0x12C0, 0}, {8, false, 1, 0x12CF, 0}, {3, false, 1, 0x12C8, 0}, {0, true, 0, 0x52C4, 0},
        {1, true, 0, 0x9240, 0},   {5, true, 1, 0x92C8, 1},  {7, true, 0, 0x5200, 0},
    };
    // One real window serves as parent for the child rows; the other rows pass 0.
    Dat_hdl main = make_window("ID-Main");
    uint16_t parent = rec(main)->hwnd;
    for (const Row &row : rows) {
        Dat_hdl w = make_window("w", row.kind, 10, 110, 10, 90, 0, row.child ? parent : 0, row.sysmenu);
        ASSERT_NE(w, 0u);
        uint16_t h = rec(w)->hwnd;
        // The window manager adds WS_CLIPSIBLINGS to top-level windows, and
        // a caption to an overlapped one (kinds 3 and 13 at the top level).
        uint32_t style = (uint32_t)win::GetWindowLong(h, win::GWL_STYLE) & ~win::WS_CLIPSIBLINGS;
        EXPECT_EQ(style >> 16, row.high)
            << "kind " << int(row.kind) << " child " << row.child << " sysmenu " << row.sysmenu;
        EXPECT_EQ((uint32_t)win::GetWindowLong(h, win::GWL_EXSTYLE) & 1, row.ex) << "kind " << int(row.kind);
    }
}

// The first modal window disables both plain windows, the second only the first modal one. Freeing
// them in reverse order has to give back just what each had disabled.
TEST_F(Window, ModalWindowsNestAndReenableWhatTheyDisabled) {
    Dat_hdl main = make_window("ID-Main");
    Dat_hdl other = make_window("ID-Other");
    uint16_t hm = rec(main)->hwnd, ho = rec(other)->hwnd;
    Dat_hdl m1 = make_window("M1", 5, 60, 260, 60, 200, 1);
    uint16_t h1 = rec(m1)->hwnd;
    EXPECT_FALSE(win::IsWindowEnabled(hm));
    EXPECT_FALSE(win::IsWindowEnabled(ho));
    EXPECT_TRUE(win::IsWindowEnabled(h1));
    Dat_hdl m2 = make_window("M2", 5, 80, 280, 80, 220, 1);
    uint16_t h2 = rec(m2)->hwnd;
    EXPECT_FALSE(win::IsWindowEnabled(h1));
    EXPECT_TRUE(win::IsWindowEnabled(h2));
    // The modal window is made current first, because _F_Window destroys the native window only of
    // the current one.
    ASSERT_EQ(JuxSetHwnd(app_, h2), 1);
    ASSERT_EQ(jux_free_(m2), 1);
    EXPECT_TRUE(win::IsWindowEnabled(h1));
    // The plain windows stay disabled here: they stand in the list of the first modal window,
    // which is still open.
    EXPECT_FALSE(win::IsWindowEnabled(hm));
    EXPECT_FALSE(win::IsWindowEnabled(ho));
    ASSERT_EQ(JuxSetHwnd(app_, h1), 1);
    ASSERT_EQ(jux_free_(m1), 1);
    EXPECT_TRUE(win::IsWindowEnabled(hm));
    EXPECT_TRUE(win::IsWindowEnabled(ho));
    // Starts at 9, so that a call that writes nothing can't pass for an empty list.
    uint32_t lists = 9;
    ASSERT_EQ(obj_objs_num_(jux_application.data->disabled_lists, &lists), 1);
    EXPECT_EQ(lists, 0u);
}

// A window freed while it is current is destroyed on the screen; one that
// is not current keeps its native window.
TEST_F(Window, FreeDestroysTheNativeWindowOnlyWhenCurrent) {
    Dat_hdl a = make_window("A");
    Dat_hdl b = make_window("B");
    uint16_t ha = rec(a)->hwnd, hb = rec(b)->hwnd;
    // The second window is made current, so that freeing the first one meets the case where the
    // native window is kept.
    ASSERT_EQ(JuxSetHwnd(app_, hb), 1);
    ASSERT_EQ(jux_free_(a), 1);
    EXPECT_TRUE(win::IsWindow(ha));
    ASSERT_EQ(jux_free_(b), 1);
    EXPECT_FALSE(win::IsWindow(hb));
    EXPECT_EQ(jux_application.data->current_window, 0u);
    // The native window left over from the first free has no object any more and is destroyed by
    // hand.
    win::DestroyWindow(ha);
}

// Sends the size message directly, with client heights of 30 and 31, to pin down the limit for the
// application's hook.
TEST_F(Window, ResizeMessageOnlyAboveThirtyPixels) {
    Dat_hdl w = make_window("ID-Main");
    uint16_t h = rec(w)->hwnd;
    pump();
    // Drops what the creation of the window has already recorded.
    g_hooks.clear();
    Dat_hdl old = rec(w)->pixmap;
    win::SendMessage(h, win::WM_SIZE, win::SIZE_RESTORED, win::MAKELPARAM(200, 30));
    EXPECT_TRUE(g_hooks.empty());
    // The PixMap is replaced and the client height stored even at 30 pixels, where the hook isn't
    // called.
    EXPECT_NE(rec(w)->pixmap, old);
    auto *pm = static_cast<Jux_PixMap *>(dat__tmp(rec(w)->pixmap));
    EXPECT_EQ(pm->pixmap.width, 200);
    EXPECT_EQ(pm->pixmap.height, 30);
    EXPECT_EQ(rec(w)->run.client_height, 30);
    win::SendMessage(h, win::WM_SIZE, win::SIZE_RESTORED, win::MAKELPARAM(200, 31));
    // One size message calls the hook twice, first with phase 1 and then with phase 0.
    EXPECT_THAT(g_hooks, ElementsAre("resize 1", "resize 0"));
}

// WM_CLOSE only asks the application: the main window leads to JuxFileQuit_, another window to
// JuxFileClose_. Neither hook frees anything here, so the main window is still there at the end.
TEST_F(Window, CloseRunsQuitForTheMainWindowAndCloseForTheOthers) {
    Dat_hdl main = make_window("ID-Main");
    Dat_hdl other = make_window("ID-Other");
    g_hooks.clear();
    // The hooks' 0 is no failure: WNDPROC answers 0 and logs nothing.
    size_t lines = log_lines().size();
    EXPECT_EQ(win::SendMessage(rec(main)->hwnd, win::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(win::SendMessage(rec(other)->hwnd, win::WM_CLOSE, 0, 0), 0);
    EXPECT_THAT(g_hooks, ElementsAre("quit", "close"));
    EXPECT_EQ(log_lines().size(), lines);
    EXPECT_TRUE(win::IsWindow(rec(main)->hwnd));
}

// The first window is destroyed with the flag as the fixture leaves it, the second after it has
// been set to 0.
TEST_F(Window, DestroyPostsNoQuitWhileTheNoQuitFlagIsSet) {
    Dat_hdl w = make_window("ID-Main");
    pump();
    win::DestroyWindow(rec(w)->hwnd);
    win::MSG m;
    // The filter runs from WM_QUIT to WM_QUIT, so other messages waiting in the queue don't affect
    // the result.
    EXPECT_FALSE(win::PeekMessage(&m, 0, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
    jux_application.data->no_quit = 0;
    Dat_hdl v = make_window("V");
    win::DestroyWindow(rec(v)->hwnd);
    EXPECT_TRUE(win::PeekMessage(&m, 0, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
}

// Freeing the Application frees every window, their native windows and
// every GDI object the library made.
TEST_F(Window, FreeingTheApplicationLeavesNoGdiObjects) {
    // The fixture's own application goes first, so that the base counts hold none of its objects.
    // A new one is then made and freed between the two counts.
    free_application();
    auto base = win::host::counters();
    app_ = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Application(app_, 0, 2, "JuxTest", "1.0", 0, 0, 0, 300), app_);
    Dat_hdl a = make_window("ID-Main");
    make_window("ID-Second");
    pump();
    ASSERT_EQ(JuxSetHwnd(app_, rec(a)->hwnd), 1);
    // Pen width and colours are changed so that the window has drawing objects in use when it is
    // freed; _F_Window has to release them from the DCs before they can be deleted.
    JuxSetFgBlack();
    JuxSetPenWidth(3);
    JuxSetFgColor(preset(3));
    free_application();
    auto now = win::host::counters();
    EXPECT_EQ(now.live_pens, base.live_pens);
    EXPECT_EQ(now.live_brushes, base.live_brushes);
    EXPECT_EQ(now.live_fonts, base.live_fonts);
    EXPECT_EQ(now.live_bitmaps, base.live_bitmaps);
    EXPECT_EQ(now.live_regions, base.live_regions);
    EXPECT_EQ(now.live_dcs, base.live_dcs);
    EXPECT_EQ(now.live_windows, base.live_windows);
    EXPECT_EQ(jux_application.hdl, 0u);
    EXPECT_EQ(jux_system.hdl, 0u);
}

TEST_F(Window, ApplicationFreedTwiceFreesOnceAndCannotBeCloned) {
    Jux_Application *a = jux_application.data;
    // The destructor is called directly on the record. The second call finds it already freed and
    // still answers 1.
    EXPECT_EQ(_F_Application(a), 1);
    EXPECT_EQ(_F_Application(a), 1);
    Dat_hdl copy = obj__clone(app_);
    EXPECT_EQ(copy, 0u);
    EXPECT_TRUE(logged("_C_Application", "You can not clone applications!"));
    // The application is already freed, so the fixture must not keep its handle.
    app_ = 0;
}

// A window whose class name is longer than the 49 characters it is
// registered under is still made.
TEST(WindowName, ALongApplicationNameRegistersItsFirst49Characters) {
    // This test uses no fixture: it starts the headless host itself and has to shut it down again
    // at the end.
    win::host::start_headless(320, 240);
    std::string name(60, 'N');
    ASSERT_EQ(jux_init_system_(name.c_str(), 1, 0, "", 1), 1);
    // Of the 60 characters 49 remain, and the class has to be found under exactly that cut name.
    EXPECT_EQ(std::string(jux_class_name), name.substr(0, 49));
    win::WNDCLASS wc = {};
    EXPECT_TRUE(win::GetClassInfo(1, name.substr(0, 49).c_str(), &wc));
    win::host::shutdown();
}

TEST(WindowName, ASecondInstanceRegistersNothing) {
    win::host::start_headless(320, 240);
    // The third argument, 7 here and 0 in the test above, stands for an earlier instance. It sets
    // jux_prev_instance and leaves the class unregistered.
    ASSERT_EQ(jux_init_system_("Second", 1, 7, "", 1), 1);
    EXPECT_EQ(jux_prev_instance, 1);
    win::WNDCLASS wc = {};
    EXPECT_FALSE(win::GetClassInfo(1, "Second", &wc));
    win::host::shutdown();
}

TEST_F(Window, ANewWindowShowsItsBackground) {
    Dat_hdl w = make_window("ID-Main", 8, 40, 440, 40, 340, 0, 0, 1, jux_application.data->light_yellow);
    pump();
    // The same colour is expected on the screen and in the PixMap, as the background is drawn into
    // the PixMap and copied from there.
    EXPECT_EQ(screen_at(w, 10, 10), 0xFFFFC4u);
    EXPECT_EQ(pixmap_at(w, 10, 10), 0xFFFFC4u);
}

// A Window's sizes: its client size, its client rectangle, and a move to
// a rectangle that tells the application to lay the window out.
TEST_F(Window, SizesOfAWindowAndTheScreen) {
    Dat_hdl w = make_window("ID-Main", 8, 40, 440, 40, 340);
    pump();
    win::RECT cr;
    win::GetClientRect(rec(w)->hwnd, &cr);
    int32_t x = 0, y = 0;
    ASSERT_EQ(JuxGetSizeXY(w, &x, &y), 1);
    // JuxGetSizeXY gives one more than the client rectangle's right and bottom, while
    // JuxGetSizeEff below gives the right edge itself.
    EXPECT_EQ(x, cr.right + 1);
    EXPECT_EQ(y, cr.bottom + 1);
    Jux_bounds b = {};
    ASSERT_EQ(JuxGetSizeEff(w, &b), 1);
    EXPECT_EQ(b.right, cr.right);
    ASSERT_EQ(JuxGetSizeEff(jux_application.data->screen, &b), 1);
    EXPECT_EQ(b.right, 640);
    EXPECT_EQ(b.bottom, 480);
    g_hooks.clear();
    // The rectangle is written left, right, top, bottom: 20 to 320 is a width of 300 and 30 to 230
    // a height of 200.
    ASSERT_EQ(JuxSetSizeRect(w, {20, 320, 30, 230}), 1);
    win::RECT wr;
    win::GetWindowRect(rec(w)->hwnd, &wr);
    EXPECT_EQ(wr.left, 20);
    EXPECT_EQ(wr.right - wr.left, 300);
    EXPECT_EQ(wr.bottom - wr.top, 200);
    EXPECT_THAT(g_hooks, ::testing::Contains("resize 1"));
    auto *pm = static_cast<Jux_PixMap *>(dat__tmp(rec(w)->pixmap));
    ASSERT_EQ(JuxGetSizeXY(rec(w)->pixmap, &x, &y), 1);
    EXPECT_EQ(x, pm->pixmap.width);
}

// Stale, foreign and wrong-class handles are refused with a report.
TEST_F(Window, BadHandlesAreRefusedWithAReport) {
    Dat_hdl w = make_window("ID-Main");
    pump();
    Dat_hdl stale = make_window("Gone");
    ASSERT_EQ(JuxSetHwnd(app_, rec(stale)->hwnd), 1);
    ASSERT_EQ(jux_free_(stale), 1);
    ASSERT_EQ(JuxSetHwnd(app_, rec(w)->hwnd), 1);
    Dat_hdl text = dat__new(jux_class_size_(JUX_TV_STR32), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Str32(text, "x", 0), text);
    // Three kinds of bad handle: one whose window was freed, one of a live object of another
    // class, and a number that was never handed out.
    const Dat_hdl bad[] = {stale, text, 0x7F00FFFFu};
    for (Dat_hdl h : bad) {
        // Counted anew for each handle, so that every one of them has to add at least one line to
        // the log.
        size_t lines = log_lines().size();
        Jux_bounds b = {};
        int16_t flag = 0;
        Dat_hdl out = 0;
        EXPECT_EQ(JuxUpdate(h), 0) << h;
        EXPECT_EQ(JuxGetBounds(h, &b), 0) << h;
        EXPECT_EQ(JuxMsgResize(h), 0) << h;
        EXPECT_EQ(JuxGetVisible(h, &flag), 0) << h;
        EXPECT_EQ(JuxFindSymbol(h, "x", &out), 0) << h;
        EXPECT_EQ(jux_execute_piped_op_(h), 0) << h;
        EXPECT_EQ(JuxDrawBackgrnd(h, b), 0) << h;
        EXPECT_GT(log_lines().size(), lines) << h;
    }
    // The window the lookup must not find: a Window being freed.
    jux_freed_window = w;
    EXPECT_EQ(jux_hwnd_to_window_(rec(w)->hwnd), 0u);
    jux_freed_window = 0;
    EXPECT_EQ(jux_hwnd_to_window_(rec(w)->hwnd), w);
    jux_free_(text);
}

// An application name longer than the 49 characters the class is
// registered under still makes its windows.
TEST_F(Window, WindowsOfALongApplicationNameAreMade) {
    std::string name(60, 'L');
    // Initialises the system again inside the fixture, so that the window made next uses the class
    // of the long name.
    ASSERT_EQ(jux_init_system_(name.c_str(), 1, 0, "", 1), 1);
    Dat_hdl w = make_window("ID-Long");
    ASSERT_NE(w, 0u);
    char cls[64] = "";
    win::GetClassName(rec(w)->hwnd, cls, sizeof cls);
    EXPECT_EQ(std::string(cls), name.substr(0, 49));
}

// A timer the system refuses is a failure of its constructor; the caret
// timer's creation goes on without it.
TEST_F(Window, ATimerTheSystemRefusesIsReported) {
    Dat_hdl w = make_window("ID-Main");
    pump();
    // Only the native window is destroyed; the record keeps its old hwnd, for which the system can
    // start no timer.
    win::DestroyWindow(rec(w)->hwnd);
    Dat_hdl t = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, nullptr);
    EXPECT_EQ(_N_Timer(t, w, "tick", 100, 0), 0u);
    EXPECT_TRUE(logged("_N_Timer", "the system timer could not be started"));
    EXPECT_EQ(jux_create_timer_caret_(w), 1);
    // Starts at 9 to show that the lookup succeeds and writes 0 when there is no caret timer.
    Dat_hdl caret = 9;
    ASSERT_EQ(JuxGetTimer(w, "_Caret", &caret), 1);
    EXPECT_EQ(caret, 0u);
}
