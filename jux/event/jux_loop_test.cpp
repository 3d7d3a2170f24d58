// The event loop, the deferred operations of a window, timers, the
// message boxes and the library's message operations.
#include "jux_window_testing.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace jux::testing;
using ::testing::ElementsAre;

static std::vector<std::string> g_hooks;
static int16_t g_file_new = 1;
extern "C" int16_t JuxFileNew_(void) {
    g_hooks.push_back("new");
    return g_file_new;
}
extern "C" int16_t JuxMsgTimer_(Dat_hdl, Dat_hdl, const char *name, int32_t id) {
    g_hooks.push_back(std::string("timer ") + name + " " + std::to_string(id));
    return 1;
}
extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl, const char *symbol, const char *event, int32_t, int32_t) {
    g_hooks.push_back(std::string("control ") + symbol + " " + event);
    return 1;
}
extern "C" int16_t JuxMsgToolBarHit_(Dat_hdl, Dat_hdl control, int32_t, int32_t) {
    g_hooks.push_back(control ? "hit" : "hit none");
    return 1;
}
extern "C" int16_t JuxMsgActivate_(Dat_hdl, int16_t active) {
    g_hooks.push_back("activate " + std::to_string(active));
    return 1;
}
static int g_updates = 0;
extern "C" int16_t JuxMsgUpdate_(Dat_hdl) {
    ++g_updates;
    return 1;
}

class Loop : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_hooks.clear();
    }
    // A control of a window: a control group of its own (it has the
    // Widget and Owner parts of a control and draws).
    Dat_hdl widget(Dat_hdl window, const char *name, int16_t visible = 1) {
        Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
        return _N_CtrlGroup(g, name, 0, 0, window, 0, 10, 50, 10, 30, visible);
    }
    // A window whose creation hooks are behind the test.
    Dat_hdl window(const char *ident) {
        Dat_hdl w = make_window(ident);
        pump();
        g_hooks.clear();
        return w;
    }
};

TEST_F(Loop, TheLoopRunsFileNewFirstAndEndsWithTheQuitValue) {
    win::PostQuitMessage(3);
    ASSERT_EQ(JuxStart(app_), 1);
    EXPECT_THAT(g_hooks, ElementsAre("new"));
    EXPECT_EQ(jux_exit_code, 3);
}

TEST_F(Loop, FileNewRefusedReadsNoMessage) {
    g_file_new = 0;
    win::PostQuitMessage(5);
    EXPECT_EQ(JuxStart(app_), 0);
    EXPECT_EQ(jux_exit_code, 0);
    win::MSG m;
    EXPECT_TRUE(win::PeekMessage(&m, 0, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
    g_file_new = 1;
}

// The window's pipe: a JuxUpdate record runs, an unknown name ends the run
// with a report, the record behind it stays queued.
TEST_F(Loop, PipedOperationsRunUntilAnUnknownOne) {
    Dat_hdl w = make_window("ID-Main");
    pump();
    Dat_hdl pipe = rec(w)->pipe;
    ASSERT_EQ(JuxPushOperation(pipe, "JuxUpdate", w, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(JuxPushOperation(pipe, "JuxDance", w, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(JuxPushOperation(pipe, "JuxUpdate", w, 0, 0, 0, 0, 0, 0), 1);
    g_updates = 0;
    EXPECT_EQ(jux_execute_piped_op_(w), 0);
    EXPECT_EQ(g_updates, 1);
    EXPECT_TRUE(logged("jux_execute_piped_op_", "operation type not supported!"));
    int32_t left = 0;
    ASSERT_EQ(JuxCountSpecificOperations(pipe, "JuxUpdate", 0, &left), 1);
    Dat_hdl list = 0;
    ASSERT_EQ(JuxGetList(pipe, &list), 1);
    uint32_t n = 0;
    ASSERT_EQ(obj_objs_num_(list, &n), 1);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(jux_execute_piped_op_(w), 1);
    EXPECT_EQ(g_updates, 2);
    EXPECT_EQ(jux_execute_piped_op_(w), 1);  // empty: at once
}

TEST_F(Loop, PipedVisibilityTakesTheSixthValueAndAFreedObjectIsReported) {
    Dat_hdl w = make_window("ID-Main");
    Dat_hdl c = widget(w, "ID-C");
    ASSERT_NE(c, 0u);
    Dat_hdl pipe = rec(w)->pipe;
    ASSERT_EQ(JuxPushOperation(pipe, "JuxSetVisible", c, 0, 0, 0, 0, 0x10000, 0), 1);
    ASSERT_EQ(jux_execute_piped_op_(w), 1);
    int16_t visible = 1;
    ASSERT_EQ(JuxGetVisible(c, &visible), 1);
    EXPECT_EQ(visible, 0);
    ASSERT_EQ(jux_free_(c), 1);
    ASSERT_EQ(JuxPushOperation(pipe, "JuxUpdate", c, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(jux_execute_piped_op_(w), 0);
    EXPECT_GT(count_reports("jux_execute_piped_op_"), 0);
}

// Timer ids are the lowest free ones; a timer message reaches the hook and
// then the window's pipe; names beginning with "_" are the library's.
TEST_F(Loop, TimersTakeTheLowestFreeIdAndReachTheHook) {
    Dat_hdl w = window("ID-Main");
    ASSERT_EQ(jux_destroy_timer_caret_(w), 1);
    auto timer = [&](const char *name) {
        Dat_hdl t = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, nullptr);
        return _N_Timer(t, w, name, 100, 0);
    };
    Dat_hdl t1 = timer("one"), t2 = timer("two"), t3 = timer("three");
    auto id = [](Dat_hdl t) { return static_cast<Jux_Timer *>(dat__tmp(t))->id; };
    EXPECT_EQ(id(t1), 1u);
    EXPECT_EQ(id(t3), 3u);
    ASSERT_EQ(jux_free_(t2), 1);
    EXPECT_EQ(id(timer("again")), 2u);
    EXPECT_EQ(id(timer("more")), 4u);
    ASSERT_EQ(JuxMsgTimer(w, 3), 1);
    Dat_hdl lib = timer("_Mine");
    ASSERT_EQ(JuxMsgTimer(w, (int32_t)id(lib)), 1);
    ASSERT_EQ(JuxMsgTimer(w, 99), 1);
    EXPECT_THAT(g_hooks, ElementsAre("timer three 3"));
    g_hooks.clear();
    win::host::advance_clock(100);
    pump();
    EXPECT_FALSE(g_hooks.empty());
}

TEST_F(Loop, KillTimerFreesTheWindowsFirstOfTheName) {
    Dat_hdl w = make_window("ID-Main");
    Dat_hdl v = make_window("ID-Other");
    auto timer = [&](Dat_hdl win_, const char *name) {
        Dat_hdl t = dat__new(sizeof(Jux_Timer), DAT_MARK_DATA, nullptr);
        return _N_Timer(t, win_, name, 100, 0);
    };
    Dat_hdl a = timer(w, "x"), b = timer(w, "x"), other = timer(v, "x");
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetTimer(w, "x", &got), 1);
    EXPECT_EQ(got, a);
    ASSERT_EQ(JuxKillTimer(w, "x"), 1);
    ASSERT_EQ(JuxGetTimer(w, "x", &got), 1);
    EXPECT_EQ(got, b);
    ASSERT_EQ(JuxKillTimer(w, "none"), 1);
    ASSERT_EQ(JuxGetTimer(v, "x", &got), 1);
    EXPECT_EQ(got, other);
    // The caret timer is replaced, never doubled.
    ASSERT_EQ(jux_create_timer_caret_(w), 1);
    ASSERT_EQ(jux_create_timer_caret_(w), 1);
    uint32_t n = 0;
    int count = 0;
    ASSERT_EQ(obj_objs_num_(jux_root.data->timers, &n), 1);
    for (uint32_t i = 0; i < n; ++i) {
        Dat_hdl t = 0;
        obj_elem_(jux_root.data->timers, (int32_t)i, &t);
        auto *r = static_cast<Jux_Timer *>(dat__tmp(t));
        if (r->window == w && std::string(r->name) == "_Caret") ++count;
    }
    EXPECT_EQ(count, 1);
    // A name of 40 characters keeps its first 32.
    Dat_hdl longer = timer(w, std::string(40, 'n').c_str());
    EXPECT_EQ(std::string(static_cast<Jux_Timer *>(dat__tmp(longer))->name), std::string(32, 'n'));
    // Freeing the window frees its timers.
    ASSERT_EQ(JuxSetHwnd(app_, rec(w)->hwnd), 1);
    ASSERT_EQ(jux_free_(w), 1);
    EXPECT_FALSE(dat_valid_(b));
    EXPECT_TRUE(dat_valid_(other));
}

// Every box has its caption and style; the answers map to the results.
TEST_F(Loop, EveryBoxThroughTheResponder) {
    struct Row {
        int16_t (*box)(const char *);
        const char *caption;
        uint16_t style;
        int16_t answer;
        int16_t result;
    };
    const Row rows[] = {
        {JuxInfoBox_, "Information", 0x40, win::IDOK, win::IDOK},
        {JuxWarningBox_, "Warning", 0x30, win::IDOK, win::IDOK},
        {JuxErrorBox_, "Error", 0x10, win::IDOK, win::IDOK},
        {JuxWarningOkCancel_, "Warning", 0x131, win::IDOK, 1},
        {JuxWarningOkCancel_, "Warning", 0x131, win::IDCANCEL, 0},
        {JuxQuestionYesNo_, "Question", 0x24, win::IDYES, 1},
        {JuxQuestionYesNo_, "Question", 0x24, win::IDNO, 0},
        {JuxQuestionYesNoDefNo_, "Question", 0x124, win::IDYES, 1},
        {JuxQuestionOkCancel_, "Question", 0x121, win::IDCANCEL, 0},
        {JuxQuestionYesNoCancel_, "Question", 0x23, win::IDYES, 1},
        {JuxQuestionYesNoCancel_, "Question", 0x23, win::IDNO, 2},
        {JuxQuestionYesNoCancel_, "Question", 0x23, win::IDCANCEL, 3},
        {JuxQuestionYesNoCancelDefCancel_, "Question", 0x223, win::IDNO, 2},
    };
    Dat_hdl w = make_window("ID-Main");
    pump();
    win::host::clear_box_log();
    for (const Row &row : rows) {
        win::host::queue_box_answer(row.answer);
        EXPECT_EQ(row.box("text"), row.result) << row.caption << " " << row.style;
    }
    const auto &log = win::host::box_log();
    ASSERT_EQ(log.size(), std::size(rows));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].caption, rows[i].caption);
        EXPECT_EQ(log[i].style, rows[i].style | win::MB_TASKMODAL);
        EXPECT_EQ(log[i].owner, rec(w)->hwnd);
        EXPECT_EQ(log[i].text, "text");
    }
    EXPECT_EQ(jux_application.data->error_shown, 1);
}

// Escape closes the yes/no/cancel question as Cancel: 3.  Without a
// current window the box has no owner.
TEST_F(Loop, BoxesWithoutAnOwnerAndEscape) {
    win::host::clear_box_log();
    win::host::set_box_responder([](const win::host::BoxRecord &r) -> int16_t {
        win::host::key_press(win::VK_ESCAPE);
        (void)r;
        return 0;
    });
    EXPECT_EQ(JuxQuestionYesNoCancel_("sure?"), 3);
    win::host::set_box_responder(nullptr);
    ASSERT_EQ(win::host::box_log().size(), 1u);
    EXPECT_EQ(win::host::box_log()[0].owner, 0);
}

TEST(BoxesBeforeTheApplication, TheErrorBoxChangesNothingElse) {
    win::host::start_headless(320, 240);
    win::host::queue_box_answer(win::IDOK);
    EXPECT_EQ(JuxErrorBox_("early"), win::IDOK);
    ASSERT_EQ(win::host::box_log().size(), 1u);
    EXPECT_EQ(win::host::box_log()[0].owner, 0);
    win::host::shutdown();
}

// The tool-bar hook hears of a control once, then once of none.
TEST_F(Loop, MouseMoveReportsTheToolBarHitOnceEachWay) {
    Dat_hdl w = window("ID-Main");
    Dat_hdl c = widget(w, "ID-Button");
    ASSERT_EQ(JuxMsgMouseMove(w, c, 20, 20), 1);
    ASSERT_EQ(JuxMsgMouseMove(w, c, 21, 20), 1);
    ASSERT_EQ(JuxMsgMouseMove(w, 0, 90, 90), 1);
    ASSERT_EQ(JuxMsgMouseMove(w, 0, 91, 90), 1);
    EXPECT_THAT(g_hooks, ElementsAre("hit", "hit", "hit none"));
    g_hooks.clear();
    static_cast<Jux_Widget *>(dat__tmp(static_cast<Jux_CtrlGroup *>(dat__tmp(c))->widget))->dimmed = 1;
    ASSERT_EQ(JuxMsgMouseMove(w, c, 20, 20), 1);
    EXPECT_TRUE(g_hooks.empty());
    EXPECT_EQ(win::host::cursor_shape(), 32512);  // the arrow
    ASSERT_EQ(JuxSetCursor(w, "Hand"), 1);
    EXPECT_EQ(win::host::cursor_shape(), 32512);
    ASSERT_EQ(JuxSetCursor(w, "Wait"), 1);
    EXPECT_EQ(win::host::cursor_shape(), 32514);
}

// A control event reaches the hook; the list box's own scroll bars only
// when their owner is a list box.
TEST_F(Loop, ControlEventsReachTheHook) {
    Dat_hdl w = window("ID-Main");
    Dat_hdl c = widget(w, "ID-Button");
    ASSERT_EQ(JuxMsgControl(w, c, "ID-Button", "state", 0, 0), 1);
    ASSERT_EQ(JuxMsgControl(w, 0, "ID-Button", "state", 0, 0), 1);
    ASSERT_EQ(JuxMsgControl(app_, c, "_lbox_vscroll_", "up", 0, 0), 1);
    EXPECT_THAT(g_hooks, ElementsAre("control ID-Button state"));
}

// Activation makes the window current and its caret timer run; the
// deactivation leaves no current window.
TEST_F(Loop, ActivationAndDeactivation) {
    Dat_hdl w = make_window("ID-Main");
    pump();
    g_hooks.clear();
    uint16_t h = rec(w)->hwnd;
    ASSERT_EQ(jux_ev_activate_(h, 1), 1);
    EXPECT_EQ(jux_application.data->current_window, w);
    Dat_hdl caret = 0;
    ASSERT_EQ(JuxGetTimer(w, "_Caret", &caret), 1);
    EXPECT_NE(caret, 0u);
    ASSERT_EQ(jux_ev_activate_(h, 0), 1);
    EXPECT_EQ(jux_application.data->current_window, 0u);
    ASSERT_EQ(JuxGetTimer(w, "_Caret", &caret), 1);
    EXPECT_EQ(caret, 0u);
    EXPECT_THAT(g_hooks, ElementsAre("activate 1", "activate 0"));
    Jux_winrun *run = nullptr;
    ASSERT_EQ(JuxWin(app_, &run), 1);
    EXPECT_EQ(run->edit_field, 0u);
    ASSERT_EQ(JuxWin(w, &run), 1);
    EXPECT_EQ(run, &rec(w)->run);
}

// The paint handler does nothing while a pop-up list is open; the window
// stays invalid and the loop does not spin on it.
TEST_F(Loop, PaintWhileAPopupIsOpenLeavesTheWindowInvalid) {
    Dat_hdl w = make_window("ID-Main");
    pump();
    jux_application.data->open_popup = 1;
    uint16_t h = rec(w)->hwnd;
    win::InvalidateRect(h, nullptr, win::FALSE);
    win::host::log_messages(true);
    int32_t dispatched = win::host::pump_until_idle();
    EXPECT_LT(dispatched, 10);
    win::RECT r;
    EXPECT_TRUE(win::GetUpdateRect(h, &r, win::FALSE));
    jux_application.data->open_popup = 0;
    pump();
    EXPECT_FALSE(win::GetUpdateRect(h, &r, win::FALSE));
}

// A native window that no Window owns finds nothing: no crash, no
// current window.
TEST_F(Loop, AMadeUpWindowHandle) {
    Dat_hdl w = make_window("ID-Main");
    pump();
    for (uint16_t msg :
         {win::WM_PAINT, win::WM_SIZE, win::WM_CLOSE, win::WM_TIMER, win::WM_CREATE, win::WM_ACTIVATE})
        WNDPROC(0x7777, msg, 1, 0);
    EXPECT_EQ(jux_application.data->current_window, w);
    EXPECT_EQ(jux_hwnd_to_window_(0x7777), 0u);
    EXPECT_EQ(jux_hwnd_to_window_(rec(w)->hwnd), w);
}
