// Input through the window procedure: presses, moves and releases walked
// through a window's groups, double clicks, keys, state changes and
// dragging, driven by the platform's scripted input and virtual clock,
// with an application that records every hook call.
#include "jux_window_testing.h"

#include "jux_controls.h"
#include "jux_frame.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using namespace jux::testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// ---------------------------------------------------------------------
// The recording application.

static std::vector<std::string> g_hooks;
// A test sets this to 1 to play an application that has used the key itself; SetUp puts it back to
// 0, which leaves the key to the library.
static int16_t g_key_used = 0;  // what JuxMsgKey_ sets

// The handle is checked with dat__peek before its name is asked for, so a report about an object
// that is gone becomes "?" instead of a read through a dead handle. Handle 0 becomes "none", the
// word the expectations use for a hook told of no control.
static std::string ident(Dat_hdl control) {
    if (!control) return "none";
    char text[33] = "";
    if (!dat__peek(control) || !JuxGetIdent(control, text)) return "?";
    return text;
}
// The lines stay in call order, which lets the ElementsAre checks test the order of the hooks as
// well as their values.
static void record(const std::string &line) { g_hooks.push_back(line); }

// Being extern "C" definitions of the hooks' own names, these functions replace the library's weak
// defaults at link time. A line reads control, symbol, event and two values: in "control A A state
// 0 0" the first A is the name read back from the handle and the second is the symbol the library
// passed.
extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl control, const char *symbol, const char *event, int32_t v1,
                                  int32_t v2) {
    record("control " + ident(control) + " " + symbol + " " + event + " " + std::to_string(v1) + " " +
           std::to_string(v2));
    return 1;
}
extern "C" int16_t JuxMsgMouse_(Dat_hdl, Dat_hdl control, int32_t x, int32_t y) {
    record("mouse " + ident(control) + " " + std::to_string(x) + " " + std::to_string(y));
    return 1;
}
extern "C" int16_t JuxMsgMouseMove_(Dat_hdl, Dat_hdl control, int32_t x, int32_t y) {
    record("move " + ident(control) + " " + std::to_string(x) + " " + std::to_string(y));
    return 1;
}
// The position is left out of the line, so the expected text is just "toolbar A", or "toolbar
// none" once the mouse has left the controls.
extern "C" int16_t JuxMsgToolBarHit_(Dat_hdl, Dat_hdl control, int32_t, int32_t) {
    record("toolbar " + ident(control));
    return 1;
}
// The key code comes first, then the character: an arrow gives "key 501 0", a typed Tab "key 9 9".
// Whether the key counts as used goes back through the out value; the return value is 1 in either
// case.
extern "C" int16_t JuxMsgKey_(Dat_hdl, int16_t key, int16_t character, int16_t *used) {
    record("key " + std::to_string(key) + " " + std::to_string(character));
    *used = g_key_used;
    return 1;
}
extern "C" int16_t JuxMsgDblClick_(Dat_hdl, Dat_hdl control, int32_t v1, int32_t v2) {
    record("dblclick " + ident(control) + " " + std::to_string(v1) + " " + std::to_string(v2));
    return 1;
}
// The two numbers after the kind are the state before and the state after, as the user control's
// clicks further down show.
extern "C" int16_t JuxMsgStateChanged_(Dat_hdl, Dat_hdl control, int32_t kind, int16_t value, int16_t state) {
    record("statechanged " + ident(control) + " " + std::to_string(kind) + " " + std::to_string(value) + " " +
           std::to_string(state));
    return 1;
}
// The last two arguments are not recorded, so no expectation can depend on them.
extern "C" int16_t JuxMsgMouseDrag_(Dat_hdl, Dat_hdl control, int16_t state, int16_t now, int16_t before,
                                    int16_t x, int16_t y, int16_t, int16_t) {
    record("drag " + ident(control) + " " + std::to_string(state) + " " + std::to_string(now) + " " +
           std::to_string(before) + " " + std::to_string(x) + " " + std::to_string(y));
    return 1;
}
// The two numbers depend on the case: 1 0 when a control goes down, 0 0 when it comes up or the
// mouse is dragged off it, and the mouse position when a release had no press before it, as in
// "updrag A 15 15".
extern "C" int16_t JuxMsgMouseUpDrag_(Dat_hdl control, int16_t a, int16_t b) {
    record("updrag " + ident(control) + " " + std::to_string(a) + " " + std::to_string(b));
    return 1;
}
extern "C" int16_t JuxUserBreak_(void) {
    record("break");
    return 1;
}

// ---------------------------------------------------------------------
// The fixture: one window of controls, input by client coordinates.

class Input : public WindowTest {
protected:
    // The log is emptied twice: at first for what an earlier test left, and at the end for what
    // creating and focusing the window records, so a test body starts with an empty log.
    void SetUp() override {
        WindowTest::SetUp();
        g_hooks.clear();
        g_key_used = 0;
        window_ = make_window("ID-Input");
        ASSERT_NE(window_, 0u);
        hwnd_ = rec(window_)->hwnd;
        win::SetFocus(hwnd_);
        // The messages that creation and focusing queued have to be delivered before the clear
        // below; otherwise they would turn up in the first expectation of a test.
        pump();
        g_hooks.clear();
    }

    // The scripted mouse works in screen coordinates while the tests think in client ones. The
    // conversion uses hwnd_, so a test that changes windows has to change hwnd_ before it moves or
    // presses.
    win::POINT screen(int16_t x, int16_t y) const {
        win::POINT p = {x, y};
        win::ClientToScreen(hwnd_, &p);
        return p;
    }
    void move(int16_t x, int16_t y) {
        win::POINT p = screen(x, y);
        win::host::mouse_move((int16_t)p.x, (int16_t)p.y);
        pump();
    }
    void down(int16_t x, int16_t y) {
        win::POINT p = screen(x, y);
        win::host::mouse_down((int16_t)p.x, (int16_t)p.y);
        pump();
    }
    void up(int16_t x, int16_t y) {
        win::POINT p = screen(x, y);
        win::host::mouse_up((int16_t)p.x, (int16_t)p.y);
        pump();
    }
    // The virtual clock does not move between the press and the release, nor between two calls.
    // Two clicks close together therefore make a double click unless the test advances the clock
    // between them.
    void click(int16_t x, int16_t y) {
        down(x, y);
        up(x, y);
    }
    // A message straight to the window (where a native child window
    // would take the scripted one).
    void send(uint16_t message, uint16_t wparam, int16_t x, int16_t y) {
        // SendMessage runs the window procedure before it returns, so no pump is needed for the
        // message itself. The casts keep the bits of a negative coordinate: -5 travels as 0xFFFB
        // in its 16-bit half.
        win::SendMessage(hwnd_, message, wparam, win::MAKELPARAM((uint16_t)x, (uint16_t)y));
    }
    // The hooks recorded since the last call.
    static std::vector<std::string> hooks() {
        // Many tests call this only for its clearing, to drop the lines of their preparation
        // before the step that is checked.
        std::vector<std::string> h = g_hooks;
        g_hooks.clear();
        return h;
    }
    // Bounds are given as left, right, top, bottom: {50, 70, 10, 30} covers x 50 to 70 and y 10 to
    // 30. The control is put into window_, whatever window that is at the time.
    Dat_hdl control(const char *name, Jux_bounds b, int16_t get_focus = 1) {
        return make_control(name, window_, get_focus, 1, b);
    }
    // Goes through the control's Widget part, so it serves each kind of control here. It gives
    // null when the part cannot be had, and the callers use the result unchecked, so they must
    // pass a live control.
    static Jux_Widget *wid(Dat_hdl c) {
        Dat_hdl w = 0;
        if (!JuxGetWidget(c, &w)) return nullptr;
        return static_cast<Jux_Widget *>(dat__tmp(w));
    }
    // For the plain controls of make_control the value is 2 while pressed and 1 after a click; a
    // push button goes back to 0 instead.
    uint8_t state_of(Dat_hdl c) { return wid(c)->state; }

    Dat_hdl window_ = 0;
    uint16_t hwnd_ = 0;
};

// ---------------------------------------------------------------------
// Press.

TEST_F(Input, PressReachesTheControlsUnderTheMouse) {
    struct Row {
        const char *what;
        bool dim_first, clear_abort, bar_dimmed;
        int16_t x, y;
        std::vector<std::string> want;
    };
    // The point (25, 15) lies in both A (x 10 to 30) and B (x 20 to 40). With A's abort_md at 0
    // the press does not end there and B is told too, in that order. A press that no control takes
    // goes to the plain mouse hook with "none"; the dimmed bar takes its press without either hook
    // being called, hence the empty list.
    const std::vector<Row> rows = {
        {"a dimmed control reaches nothing", true, false, false, 15, 15, {"mouse none 15 15"}},
        {"outside every control", false, false, false, 300, 200, {"mouse none 300 200"}},
        {"one control", false, false, false, 15, 15, {"updrag A 1 0"}},
        {"overlapping with the first's abort flag cleared",
         false,
         true,
         false,
         25,
         15,
         {"updrag A 1 0", "updrag B 1 0"}},
        {"a dimmed vertical bar is reached", false, false, true, 205, 50, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a window of its own, so flags set in one row cannot reach the next.
        // control() and send() work on window_ and hwnd_, so both are switched before the first
        // control is made.
        Dat_hdl w = make_window("ID-Press");
        hwnd_ = rec(w)->hwnd;
        window_ = w;
        pump();
        Dat_hdl a = control("A", {10, 30, 10, 30});
        Dat_hdl b = control("B", {20, 40, 10, 30});
        Jux_bounds bb = {200, 216, 20, 120};
        Dat_hdl bar = dat__new(sizeof(Jux_VScrollBar), DAT_MARK_DATA, nullptr);
        ASSERT_EQ(_N_VScrollBar(bar, "VBar", "", w, 0, bb, 1), bar);
        if (row.dim_first) wid(a)->dimmed = 1;
        if (row.clear_abort) wid(a)->abort_md = 0;
        if (row.bar_dimmed) wid(bar)->dimmed = 1;
        (void)b;
        // Drops what creating the window and its controls recorded, leaving the press alone to be
        // compared.
        hooks();
        // The scroll bar's native window would take a scripted press.
        send(win::WM_LBUTTONDOWN, win::MK_LBUTTON, row.x, row.y);
        EXPECT_EQ(hooks(), row.want);
        // Ends the press, so the next row does not start with the button still held; what the
        // release records does not matter here.
        send(win::WM_LBUTTONUP, 0, row.x, row.y);
        hooks();
    }
}

TEST_F(Input, PressOnAControlFocusesItAndPressesIt) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    Dat_hdl b = control("B", {50, 70, 10, 30});
    down(15, 15);
    // Two records of focus are in play: the window's, which outlives the click, and the
    // application's, which holds the pressed control and is 0 again after the release.
    EXPECT_EQ(rec(window_)->focused, a);
    EXPECT_EQ(state_of(a), 2);
    EXPECT_EQ(jux_application.data->button_down, 1);
    up(15, 15);
    EXPECT_EQ(state_of(a), 1);
    EXPECT_EQ(jux_application.data->button_down, 0);
    EXPECT_EQ(jux_application.data->focused, 0u) << "the release forgets the pressed control";
    EXPECT_EQ(rec(window_)->focused, a) << "the window keeps its focus";
    // Starts at 1 so that a count call that leaves it untouched cannot pass for an empty list.
    uint32_t in_drag_list = 1;
    obj_objs_num_(jux_application.data->drag_list, &in_drag_list);
    EXPECT_EQ(in_drag_list, 0u);
    // The press gives the first line; the release reports the state first and lets the control up
    // second.
    EXPECT_THAT(hooks(), ElementsAre("updrag A 1 0", "control A A state 0 0", "updrag A 0 0"));
    click(55, 15);
    EXPECT_EQ(rec(window_)->focused, b);
}

// ---------------------------------------------------------------------
// Move and release.

TEST_F(Input, MovesTellTheControlsUnderTheMouse) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    // The leading underscore is what sets this control apart from A: it is made the same way, yet
    // of the moves and the click below only the press is recorded.
    control("_part", {100, 130, 10, 30});
    (void)a;
    move(15, 15);
    EXPECT_THAT(hooks(), ElementsAre("toolbar A", "move A 15 15"));
    move(15, 15);
    EXPECT_THAT(hooks(), ElementsAre()) << "a second move to the same point does nothing";
    move(300, 200);
    EXPECT_THAT(hooks(), ElementsAre("toolbar none")) << "leaving the controls tells the tool-bar hook once";
    EXPECT_EQ(win::host::cursor_shape(), 32512) << "the arrow over nothing";
    // The hook is told of leaving only when it was last told of a control, so a second move over
    // empty ground records nothing.
    move(301, 200);
    EXPECT_THAT(hooks(), ElementsAre());
    // A press reaches it; the move and the release walks never do.
    move(110, 15);
    click(110, 15);
    EXPECT_THAT(hooks(), ElementsAre("updrag _part 1 0"));
}

TEST_F(Input, AReleaseWithoutAPressRunsNoClassBody) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    // With no press before it the release passes the mouse position, 15 15, to the drag hook
    // instead of 0 0, and there is no "state" report, so A stays at 0.
    send(win::WM_LBUTTONUP, 0, 15, 15);
    EXPECT_THAT(hooks(), ElementsAre("updrag A 15 15"));
    EXPECT_EQ(state_of(a), 0);
}

TEST_F(Input, DoubleClickWithinTimeAndFourPixels) {
    struct Row {
        int16_t x2, y2;
        win::DWORD gap;
        bool dbl;
    };
    // The first click is at (10, 10). (14, 6) is 4 pixels off on both axes and still counts; (15,
    // 10) and (10, 15) are 5 off on one axis and do not. The last row repeats the first one's
    // point, but 600 ms later, which is too long.
    const Row rows[] = {{14, 6, 300, true}, {15, 10, 300, false}, {10, 15, 300, false}, {14, 6, 600, false}};
    for (const Row &row : rows) {
        Dat_hdl a = control("A", {0, 40, 0, 40});
        click(10, 10);
        win::host::advance_clock(row.gap);
        click(row.x2, row.y2);
        std::vector<std::string> h = hooks();
        bool dbl = false;
        // rfind with position 0 tests for a prefix, so the coordinates behind the name do not
        // matter here; they are checked below, where they must be those of the second click.
        for (const std::string &s : h) dbl |= s.rfind("dblclick A", 0) == 0;
        EXPECT_EQ(dbl, row.dbl) << row.x2 << "," << row.y2 << " after " << row.gap << " ms";
        if (row.dbl) {
            EXPECT_THAT(h, Contains("dblclick A " + std::to_string(row.x2) + " " + std::to_string(row.y2)));
        }
        // The control goes and the clock runs on, so the next row's first click meets neither this
        // control nor a click recent enough to pair with.
        jux_free_(a);
        win::host::advance_clock(2000);
    }
}

// ---------------------------------------------------------------------
// Keys.

TEST_F(Input, KeysReachTheKeyHookByTheirCodes) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    click(15, 15);
    hooks();
    struct Row {
        const char *what;
        std::function<void()> input;
        std::vector<std::string> want;
    };
    // The low word of a WM_KEYDOWN parameter is the repeat count, so 3 gives three hook calls.
    // Delete and '.' share the key code 46 and differ only in the character: 0 for the key, 46 for
    // the typed sign.
    const std::vector<Row> rows = {
        {"home sends nothing", [] { win::host::key_press(win::VK_HOME); }, {}},
        {"right arrow repeated three times",
         [&] { win::SendMessage(hwnd_, win::WM_KEYDOWN, win::VK_RIGHT, 3); },
         {"key 501 0", "key 501 0", "key 501 0"}},
        {"tab only as the character 9", [] { win::host::key_press(win::VK_TAB, '\t'); }, {"key 9 9"}},
        {"delete and the character '.'",
         [&] {
             win::host::key_press(win::VK_DELETE);
             // The scripted key waits for the pump while SendMessage arrives at once; without this
             // step the '.' would be recorded ahead of Delete.
             pump();
             win::SendMessage(hwnd_, win::WM_CHAR, '.', 1);
         },
         {"key 46 0", "key 46 46"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        row.input();
        pump();
        // Only lines that begin with "key " are the hook's own. An unused character also makes a
        // report such as "control A A key 120 0", which must not be counted.
        std::vector<std::string> keys;
        for (const std::string &h : hooks())
            if (h.rfind("key ", 0) == 0) keys.push_back(h);
        EXPECT_EQ(keys, row.want);
    }
    (void)a;
}

TEST_F(Input, EveryKeyEmptiesTheTrashCan) {
    Dat_hdl obj = alloc(JUX_TV_STR32);
    ASSERT_EQ(_N_Str32(obj, "x", 0), obj);
    ASSERT_EQ(JuxIn(jux_application.data->trash, obj), 1);
    // Home does not reach the key hook, as the rows of the test above show, so the emptying cannot
    // depend on the application seeing the key.
    win::host::key_press(win::VK_HOME);
    pump();
    EXPECT_EQ(dat__peek(obj), nullptr);
}

TEST_F(Input, ShiftAndPause) {
    win::host::key_down(win::VK_SHIFT);
    pump();
    EXPECT_EQ(jux_application.data->shift, 1);
    win::host::key_up(win::VK_SHIFT);
    pump();
    EXPECT_EQ(jux_application.data->shift, 0);
    // One scripted press of Pause is expected to give two breaks; Shift going down and up adds no
    // line.
    win::host::key_press(win::VK_PAUSE);
    pump();
    EXPECT_THAT(hooks(), ElementsAre("break", "break"));
}

TEST_F(Input, SpaceClicksTheFocusedControlOncePerPress) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    click(15, 15);
    // The click has left the state at 1. Setting it back to 0 makes the 1 expected below the work
    // of the space key.
    wid(a)->state = 0;
    hooks();
    // The press brings a key and a character. Either could click the control, so the reports are
    // counted rather than merely looked for: a second click would give 2.
    win::host::key_press(win::VK_SPACE, ' ');
    pump();
    int clicks = 0;
    for (const std::string &h : hooks()) clicks += h == "control A A state 0 0";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(state_of(a), 1);
    EXPECT_EQ(win::host::counters().beeps, 0);
}

TEST_F(Input, EnterPressesTheDefaultObjectWithoutTheKeyHook) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    Dat_hdl ok = control("OK", {50, 70, 10, 30});
    click(15, 15);
    // The focus stays on A while the default object is OK, so the lines expected below show that
    // Enter goes to the default object and not to the focused control.
    rec(window_)->default_obj = ok;
    hooks();
    win::host::type_text("\r");
    pump();
    std::vector<std::string> h = hooks();
    EXPECT_THAT(h, Contains("updrag OK 1 0"));
    EXPECT_THAT(h, Contains("control OK OK state 0 0"));
    for (const std::string &s : h) EXPECT_NE(s.rfind("key ", 0), 0u) << s;
    (void)a;
}

TEST_F(Input, AnUnhandledCharacterBeepsAndFlashesTheTitleOnAndOff) {
    control("A", {10, 30, 10, 30});
    click(15, 15);
    // The beeps and flashes are compared as differences, so what was counted before this point
    // does not matter.
    win::host::Counters before = win::host::counters();
    win::host::type_text("x");
    pump();
    win::host::Counters after = win::host::counters();
    EXPECT_EQ(after.beeps - before.beeps, 1);
    EXPECT_EQ(after.flashes - before.flashes, 2);
    // The character that the application left unused is also reported for the focused control,
    // with its code: 'x' is 120.
    EXPECT_THAT(hooks(), Contains("control A A key 120 0"));
    g_key_used = 1;
    win::host::type_text("y");
    pump();
    EXPECT_EQ(win::host::counters().beeps, after.beeps) << "a key the application used is not the library's";
}

TEST_F(Input, KeysWithoutAWindowOrFocusAreHarmless) {
    // With the key marked as used the library does nothing further with it, so the many repeats
    // below end at the hook.
    g_key_used = 1;
    // Window 0 with a repeat count of 5: the hook is still called five times and the call still
    // succeeds.
    EXPECT_EQ(jux_on_key(0, win::VK_RIGHT, 0, 1, 5), 1);
    EXPECT_EQ(jux_on_char(0, 'a', 3), 1);
    // The repeat count is the unsigned low word of the message.
    win::SendMessage(hwnd_, win::WM_KEYDOWN, win::VK_RIGHT, 65535);
    int keys = 0, chars = 0;
    for (const std::string &h : hooks()) {
        keys += h == "key 501 0";
        chars += h == "key 97 97";
    }
    // Five calls come from jux_on_key and 65535 from the message, 65540 together. Read as a signed
    // 16-bit number the count would be -1, and the second part would be missing.
    EXPECT_EQ(keys, 5 + 65535);
    EXPECT_EQ(chars, 3);
}

TEST_F(Input, InputForAWindowBeingFreedDoesNothing) {
    control("A", {10, 30, 10, 30});
    // Marks the window as the one being freed without freeing it. A move and a release over A
    // would otherwise leave lines in the log.
    jux_freed_window = window_;
    send(win::WM_MOUSEMOVE, 0, 15, 15);
    send(win::WM_LBUTTONUP, 0, 15, 15);
    // The mark is taken off before the test ends, so that the window counts as a live one again
    // for whatever follows.
    jux_freed_window = 0;
    EXPECT_THAT(hooks(), ElementsAre());
}

TEST_F(Input, AControlFreedWhileItIsPressedIsForgotten) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    control("B", {10, 30, 40, 60});
    down(15, 15);
    // The button is still down here, so the application's record of the pressed control has to be
    // dropped by the freeing itself; the moves and the release that follow must not come back to
    // it.
    ASSERT_EQ(jux_free_(a), 1);
    hooks();
    move(16, 45);
    move(15, 15);
    up(15, 15);
    for (const std::string &h : hooks()) EXPECT_EQ(h.find(" A "), std::string::npos) << h;
    EXPECT_EQ(jux_application.data->focused, 0u);
}

// ---------------------------------------------------------------------
// Focus and state.

TEST_F(Input, ANoFocusControlKeepsTheFocusWhereItWas) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    Dat_hdl tool = control("Tool", {50, 70, 10, 30});
    // The control can still be clicked and reports its state; only the change of focus is left
    // out.
    ASSERT_EQ(JuxSetSetFocus(tool, 0), 1);
    click(15, 15);
    hooks();
    click(55, 15);
    EXPECT_EQ(rec(window_)->focused, a);
    EXPECT_THAT(hooks(), Contains("control Tool Tool state 0 0"));
}

// ---------------------------------------------------------------------
// Dragging.

static std::vector<std::pair<int, int>> line_points(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    Dat_hdl list = 0;
    obj_objsnew_(&list, JUX_MODULE);
    std::vector<std::pair<int, int>> pts;
    // The coordinates are copied into pts, so the result does not depend on the list, which is
    // given up below. When the calculation fails the result is empty.
    if (JuxCalcLine_(x0, y0, x1, y1, 6, list) == 1) {
        uint32_t n = 0;
        obj_objs_num_(list, &n);
        for (uint32_t i = 0; i < n; ++i) {
            Dat_hdl p = 0;
            obj_elem_(list, (int32_t)i, &p);
            auto *c = static_cast<Jux_CPoint *>(dat__tmp(p));
            pts.emplace_back(c->x, c->y);
        }
    }
    // The points go before the list that holds them, and both calls also run after a failed
    // calculation.
    obj_freeall_f_(list);
    obj_objsfree_(list);
    return pts;
}

TEST_F(Input, LinePointsAreAtMostSixPixelsApart) {
    using P = std::vector<std::pair<int, int>>;
    // A length of 20 with a limit of 6 gives four equal steps of 5, not three of 6 and a rest of
    // 2.
    EXPECT_EQ(line_points(0, 0, 20, 0), (P{{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}}));
    // The steps need not be equal: they are (4, 1), (3, 2) and (6, 4) in size, each within 6 on
    // both axes, and the end point is met exactly.
    EXPECT_EQ(line_points(0, 0, -13, 7), (P{{0, 0}, {-4, 1}, {-7, 3}, {-13, 7}}));
    // A line without length still gives its start and its end, which are the same point twice.
    EXPECT_EQ(line_points(3, 3, 3, 3), (P{{3, 3}, {3, 3}}));
    // The ends are 60000 apart on each axis, more than a signed 16-bit number holds, so a
    // difference kept in 16 bits would overflow here.
    P far = line_points(-30000, -30000, 30000, 30000);
    ASSERT_GT(far.size(), 2u);
    for (size_t i = 1; i < far.size(); ++i) {
        EXPECT_LE(std::abs(far[i].first - far[i - 1].first), 6);
        EXPECT_LE(std::abs(far[i].second - far[i - 1].second), 6);
    }
    EXPECT_EQ(far.back(), std::make_pair(30000, 30000));
}

TEST_F(Input, APressedControlDraggedOutAndBack) {
    Dat_hdl a = control("A", {10, 30, 10, 30});
    down(15, 15);
    hooks();
    move(60, 15);
    // Leaving the pressed control lets it up but does not forget it: coming back with the button
    // still held puts it down again, with state 2.
    EXPECT_EQ(state_of(a), 0);
    EXPECT_THAT(hooks(), Contains("updrag A 0 0"));
    move(20, 15);
    EXPECT_EQ(state_of(a), 2);
    EXPECT_THAT(hooks(), Contains("updrag A 1 0"));
    move(60, 15);
    up(60, 15);
    EXPECT_EQ(state_of(a), 0) << "released outside, the control is not clicked";
    for (const std::string &h : hooks()) EXPECT_NE(h, "control A A state 0 0");
}

// ---------------------------------------------------------------------
// Robustness.

#include <random>

// After the script four things must hold: the window still exists, its focused control is in its
// Tab order, no control is left in the drag list, and the log has no lines from the key and event
// functions.
TEST_F(Input, ARandomScriptOfMouseAndKeysNeverBreaksTheFocus) {
    // Controls of every kind of walk: plain, dimmed, hidden, no-focus,
    // not ending the press, a library part, nested groups (one hidden),
    // and a vertical bar.
    std::vector<Dat_hdl> controls;
    for (int i = 0; i < 12; ++i) {
        // Four columns 60 apart and three rows 40 apart, with controls of 50 by 30, leave 10-pixel
        // gaps where a press meets no control. For i = 7 the corner is x = 10 + 3 * 60 = 190, y =
        // 10 + 1 * 40 = 50.
        int16_t x = (int16_t)(10 + (i % 4) * 60), y = (int16_t)(10 + (i / 4) * 40);
        std::string name = i == 5 ? "_part" : "C" + std::to_string(i);
        controls.push_back(control(name.c_str(), {x, (int16_t)(x + 50), y, (int16_t)(y + 30)}, i % 3 != 2));
    }
    wid(controls[1])->dimmed = 1;
    wid(controls[2])->visible = 0;
    ASSERT_EQ(JuxSetSetFocus(controls[3], 0), 1);
    wid(controls[4])->abort_md = 0;
    Dat_hdl g1 = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(g1, "G1", 0, 1, window_, 0, 0, 300, 130, 220, 1), g1);
    Dat_hdl g2 = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(g2, "G2", g1, 1, window_, 0, 150, 300, 130, 220, 0), g2);
    controls.push_back(make_control("N1", g1, 1, 1, {10, 100, 140, 170}));
    // N2 is made visible itself but lies in the hidden group G2, which in turn lies in the visible
    // G1.
    controls.push_back(make_control("N2", g2, 1, 1, {160, 250, 140, 170}));
    Dat_hdl bar = dat__new(sizeof(Jux_VScrollBar), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_VScrollBar(bar, "VBar", "", window_, 0, {330, 346, 10, 200}, 1), bar);

    // The fixed seed makes a failing run repeatable with the same standard library; how the
    // distribution maps the generator's numbers may differ between libraries.
    std::mt19937 rng(29);
    auto coord = [&](int16_t lo, int16_t hi) { return (int16_t)std::uniform_int_distribution<int>(lo, hi)(rng); };
    const uint16_t keys[] = {win::VK_LEFT,  win::VK_RIGHT, win::VK_UP,    win::VK_DOWN, win::VK_NEXT,
                             win::VK_PRIOR, win::VK_TAB,   win::VK_SPACE, win::VK_HOME, win::VK_DELETE,
                             win::VK_SHIFT, win::VK_RETURN};
    const char chars[] = {'a', ' ', '\t', '\r', '.', 'z'};
    bool held = false;
    for (int i = 0; i < 10000; ++i) {
        // Mostly inside the client area, sometimes far outside it.
        bool far = coord(0, 19) == 0;
        int16_t x = far ? coord(-32000, 32000) : coord(-5, 400);
        int16_t y = far ? coord(-32000, 32000) : coord(-5, 260);
        // Two of the six cases move the mouse, so about a third of the steps are moves. Nothing
        // pairs presses with releases: two presses in a row or a release on its own are part of
        // the script.
        switch (coord(0, 5)) {
        case 0:
            send(win::WM_LBUTTONDOWN, win::MK_LBUTTON, x, y);
            held = true;
            break;
        case 1:
            send(win::WM_LBUTTONUP, 0, x, y);
            held = false;
            break;
        case 2:
        case 3: send(win::WM_MOUSEMOVE, held ? win::MK_LBUTTON : 0, x, y); break;
        case 4: {
            uint16_t vk = keys[coord(0, (int16_t)(std::size(keys) - 1))];
            // One key in ten gets a random repeat count, which may also be 0.
            int16_t repeat = coord(0, 9) == 0 ? coord(0, 300) : 1;
            win::SendMessage(hwnd_, win::WM_KEYDOWN, vk, repeat);
            // The key goes up in the same step, so Shift is not held over into later steps.
            win::SendMessage(hwnd_, win::WM_KEYUP, vk, 1);
            break;
        }
        default:
            win::SendMessage(hwnd_, win::WM_CHAR, (uint8_t)chars[coord(0, (int16_t)(std::size(chars) - 1))], 1);
            break;
        }
        // The other steps send straight to the window; every 500th step, 20 times in all, lets
        // time pass and delivers what was queued, so timers get their turn too.
        if (i % 500 == 0) {
            win::host::advance_clock(700);
            pump();
        }
    }
    // The script may end with the button down. This release finishes such a press; without it the
    // drag list could rightly still hold a control.
    send(win::WM_LBUTTONUP, 0, 0, 0);
    pump();
    Jux_Window *w = rec(window_);
    ASSERT_NE(w, nullptr);
    auto *top = static_cast<Jux_CtrlGroup *>(dat__tmp(w->ctrl_group));
    ASSERT_EQ(JuxRefresh(w->ctrl_group), 1);
    // Starts at -1, so a search that leaves the position untouched fails the check as well.
    int32_t pos = -1;
    if (w->focused) {
        ASSERT_EQ(JuxFindObj(top->focus_list, w->focused, &pos), 1);
        EXPECT_GE(pos, 0) << "the focused control is in the window's Tab order";
    }
    uint32_t dragged = 1;
    obj_objs_num_(jux_application.data->drag_list, &dragged);
    EXPECT_EQ(dragged, 0u);
    for (const std::string &l : log_from("JuxMsgKey")) ADD_FAILURE() << l;
    for (const std::string &l : log_from("jux_ev_")) ADD_FAILURE() << l;
}

// ---------------------------------------------------------------------
// Text fields.

// A coded text as one sees it: '|' the cursor, '[' and ']' a highlight.
static std::string shown(const std::string &t) {
    // Codes run from '%' to the next '%' or line end, and "%:" leads back to plain text.
    // "%:foo_%#cs=0%:bar1 baz" is read as: skip "%:", copy "foo_", turn "%#cs=0" into '|', skip
    // "%:", copy the rest, giving "foo_|bar1 baz".
    std::string out;
    for (size_t i = 0; i < t.size();) {
        if (t[i] != '%') {
            out += t[i++];
            continue;
        }
        // Has to be looked at before the general case, which would take the plain text behind "%:"
        // for part of a code and swallow it.
        if (i + 1 < t.size() && t[i + 1] == ':') {
            i += 2;
            continue;
        }
        size_t end = i + 1;
        while (end < t.size() && t[end] != '%' && t[end] != '\n') ++end;
        std::string code = t.substr(i, end - i);
        if (code.rfind("%#cs=", 0) == 0) {
            out += '|';
        } else if (code == "%#bc=00") {
            // This exact code is compared ahead of the "%#bc=" prefix, which it matches too; the
            // other way round the end of a highlight would show as another '['.
            out += ']';
        } else if (code.rfind("%#bc=", 0) == 0) {
            out += '[';
        } else if (code == "%#tab") {
            out += '\t';
        } else if (code == "%#perc") {
            out += '%';
        }
        // A code that no branch knows is left out of the result. As end is at least i + 1 the loop
        // moves on even at a lone '%' at the end of the text, and a newline that ended the code is
        // copied next.
        i = end;
    }
    return out;
}

class InputText : public Input {
protected:
    // An editable field at (10..300, 60..130), its first text line's base
    // line 16 pixels below its top.
    Dat_hdl field(const char *name, const char *text, int16_t editable = 1, int16_t multi_line = 1) {
        Dat_hdl h = dat__new(sizeof(Jux_TextField), DAT_MARK_DATA, nullptr);
        if (_N_TextField(h, name, "", window_, 0, 0, text, 12, 76, 0, 0, 0, editable, 10, 300, 60, 130, 1) != h)
            return 0;
        // Whether the field has several lines is set in its extension record after construction;
        // the handle is given out only when the constructor returned it.
        ext(h)->multi_line = multi_line;
        return h;
    }
    // Two steps: the field's record holds a handle to its extension, and that handle leads to the
    // extension's record.
    static Jux_TextFieldExt *ext(Dat_hdl f) {
        return static_cast<Jux_TextFieldExt *>(dat__tmp(static_cast<Jux_TextField *>(dat__tmp(f))->ext));
    }
    static std::string text(Dat_hdl f) {
        // Gives the text with its codes, for exact comparison; shown() turns it into the readable
        // form. A text without a pointer reads as "".
        void *p = nullptr;
        JuxGetPtr(static_cast<Jux_TextField *>(dat__tmp(f))->text, &p);
        return p ? static_cast<const char *>(p) : "";
    }
};

TEST_F(InputText, APressPlacesTheCursorUnderTheMouse) {
    Dat_hdl f = field("TF", "abcdef\nxyz");
    ASSERT_NE(f, 0u);
    Dat_hdl caret = 0;
    ASSERT_EQ(JuxGetTimer(window_, "_Caret", &caret), 1);
    // A cursor timer that is already running would hide whether the press starts one, so it is
    // stopped first.
    if (caret) {
        ASSERT_EQ(JuxKillTimer(window_, "_Caret"), 1);
    }
    // x = 11 is one pixel inside the field's left edge at 10, in front of the first letter.
    click(11, 70);
    EXPECT_EQ(shown(text(f)), "|abcdef\nxyz");
    ASSERT_EQ(JuxGetTimer(window_, "_Caret", &caret), 1);
    EXPECT_NE(caret, 0u) << "the first press starts the cursor's timer and places the cursor too";
    // Without this gap the next click could count as a double click, which selects a word instead
    // of placing the cursor.
    win::host::advance_clock(2000);
    click(290, 70);
    EXPECT_EQ(shown(text(f)), "abcdef|\nxyz") << "past the line's end: at its end";
    win::host::advance_clock(2000);
    int16_t h = 0;
    JuxGetHeight(static_cast<Jux_TextField *>(dat__tmp(f))->text, &h);
    // The second line lies a text height and the space between lines below the first, so y is
    // worked out from the measured height.
    click(290, (int16_t)(76 + h + 4 + 2));
    EXPECT_EQ(shown(text(f)), "abcdef\nxyz|");
    win::host::advance_clock(2000);
    std::string before = text(f);
    click(100, 128);
    EXPECT_EQ(text(f), before) << "below the last line nothing changes";
}

TEST_F(InputText, AFieldThatCannotTakeTheFocusIsOnlyRedrawn) {
    Dat_hdl f = field("TF", "abc", 0);
    ASSERT_NE(f, 0u);
    // The text is compared with its codes, so a cursor placed by the click would show up as a
    // change; the update count proves that the click arrived all the same.
    std::string before = text(f);
    int updates = control_updates(f);
    click(40, 70);
    EXPECT_EQ(text(f), before);
    EXPECT_GT(control_updates(f), updates);
}

TEST_F(InputText, ADoubleClickSelectsTheWordUnderTheCursor) {
    Dat_hdl f = field("TF", "foo_bar1 baz");
    ASSERT_NE(f, 0u);
    // Double clicks at the start of the word, in it and on the blank.
    struct Row {
        const char *set;
        const char *want;
    };
    // The cursor in the text chooses the word, not the mouse: each call passes 0, 0. Underscore
    // and digits belong to the word, and a cursor directly behind a word still selects it, as the
    // third and fifth rows show.
    const Row rows[] = {
        {"%:foo_%#cs=0%:bar1 baz", "[foo_bar1] baz"},
        {"%#cs=0%:foo_bar1 baz", "[foo_bar1] baz"},
        {"%:foo_bar1%#cs=0%: baz", "[foo_bar1] baz"},
        {"%:foo_bar1 %#cs=0%:baz", "foo_bar1 [baz]"},
        {"%:foo_bar1 baz%#cs=0", "foo_bar1 [baz]"},
    };
    for (const Row &row : rows) {
        ASSERT_EQ(JuxSetStr(static_cast<Jux_TextField *>(dat__tmp(f))->text, row.set), 1);
        ASSERT_EQ(JuxDblClick(f, 0, 0), 1);
        EXPECT_EQ(shown(text(f)), row.want) << row.set;
    }
    // Here the cursor has blanks on both sides, so it touches no word and the text stays as it is.
    ASSERT_EQ(JuxSetStr(static_cast<Jux_TextField *>(dat__tmp(f))->text, "%:a  %#cs=0%: b"), 1);
    ASSERT_EQ(JuxDblClick(f, 0, 0), 1);
    EXPECT_EQ(shown(text(f)), "a  | b") << "on a blank the cursor stays";
    EXPECT_THAT(hooks(), Contains("dblclick TF 0 0"));
}

TEST_F(InputText, ADragSelectsOverThreeLinesAndCollapsesBackToTheCursor) {
    Dat_hdl f = field("TF", "one\ntwo\nthree\nfour");
    ASSERT_NE(f, 0u);
    int16_t h = 0;
    JuxGetHeight(static_cast<Jux_TextField *>(dat__tmp(f))->text, &h);
    // The way from one line to the next is the text height plus the field's distance, so two steps
    // below the first line is the third.
    int16_t step = (int16_t)(h + static_cast<Jux_TextField *>(dat__tmp(f))->distance);
    down(11, 70);
    ASSERT_EQ(shown(text(f)), "|one\ntwo\nthree\nfour");
    move(60, 70);
    move(300, (int16_t)(70 + 2 * step));
    // Each of the three lines opens a highlight of its own, and one end code behind "three" closes
    // it. The cursor's code stays where the drag began, which is what lets the way back restore
    // the text.
    EXPECT_EQ(shown(text(f)), "[|one\n[two\n[three]\nfour") << text(f);
    move(11, 70);
    EXPECT_EQ(shown(text(f)), "|one\ntwo\nthree\nfour") << "back at the cursor: no highlight";
    up(11, 70);
}

TEST_F(InputText, KeysEditTheFocusedFieldAndTabMovesOn) {
    Dat_hdl a = control("A", {320, 340, 10, 30});
    // The last argument makes a field of a single line; in it Tab moves the focus on.
    Dat_hdl f = field("TF", "abc", 1, 0);
    ASSERT_NE(f, 0u);
    // Fixes the stored form of the text, so the comparison after the Tab can be exact: the focus
    // adds "%#cs=0" at the end and nothing else.
    ASSERT_EQ(JuxSetStr(static_cast<Jux_TextField *>(dat__tmp(f))->text, "%:abc"), 1);
    click(325, 15);
    ASSERT_EQ(rec(window_)->focused, a);
    win::host::type_text("\t");
    pump();
    EXPECT_EQ(rec(window_)->focused, f);
    EXPECT_EQ(text(f), "%:abc%#cs=0");
    win::host::type_text("de");
    pump();
    EXPECT_EQ(shown(text(f)), "abcde|");
    // The value in the report is the code of the character typed last: 'e' is 101.
    EXPECT_THAT(hooks(), Contains("control TF TF state 101 0"));
    // A key the engine refuses: one beep, the title flashed on and off.
    win::host::Counters before = win::host::counters();
    // The cursor is already behind the last letter, so there is nowhere to go to the right and the
    // key is refused.
    win::SendMessage(hwnd_, win::WM_KEYDOWN, win::VK_RIGHT, 1);
    win::host::Counters after = win::host::counters();
    EXPECT_EQ(after.beeps - before.beeps, 1);
    EXPECT_EQ(after.flashes - before.flashes, 2);
    win::host::type_text("\t");
    pump();
    EXPECT_EQ(rec(window_)->focused, a);
    EXPECT_EQ(shown(text(f)), "abcde") << "the field that lost the focus has no cursor";
}

TEST_F(InputText, ASelectionThatWouldNotFitTheWorkAreaLeavesTheTextAsItWas) {
    // The cursor code, its end mark and the letters make 8 + 64980 = 64988 characters before any
    // highlight code is added.
    std::string big = "%#cs=0%:" + std::string(64980, 'a');
    Dat_hdl f = field("TF", "x");
    ASSERT_NE(f, 0u);
    ASSERT_EQ(JuxSetStr(static_cast<Jux_TextField *>(dat__tmp(f))->text, big.c_str()), 1);
    // Called directly, without a press. It returns 1 although nothing gets selected: the refusal
    // is not an error, and the text must stay the same to the last character, cursor code
    // included.
    ASSERT_EQ(JuxMouseDragExecute(f, 11, 70, 200, 70), 1);
    EXPECT_EQ(text(f), big);
}

// ---------------------------------------------------------------------
// List boxes.

class InputList : public Input {
protected:
    // Gives 0 as soon as the box, its one column or a line cannot be made, so a test only has to
    // check the handle. The texts count from 0, in step with the line numbers.
    Dat_hdl list(int lines) {
        Dat_hdl h = dat__new(sizeof(Jux_ListBox), DAT_MARK_DATA, nullptr);
        if (_N_ListBox(h, "LB", "", window_, 0, 0, 0, 0, 10, 200, 10, 0, 16, 10, 0, 1, 0, 0, 0, 1) != h) return 0;
        Dat_hdl col = dat__new(sizeof(Jux_LBoxCol), DAT_MARK_DATA, nullptr);
        if (_N_LBoxCol(col, h, "", 180, 0, 0, 2, 0) != col) return 0;
        for (int i = 0; i < lines; ++i)
            if (!JuxAppLineStr(h, ("line " + std::to_string(i)).c_str(), 0, 1)) return 0;
        return h;
    }
};

TEST_F(InputList, KeysMoveTheSelectedCellAndTabBeeps) {
    Dat_hdl lb = list(30);
    ASSERT_NE(lb, 0u);
    Dat_hdl shown = 0, cell = 0;
    Jux_pos pos = {};
    pos.lbox_line = 3;
    ASSERT_EQ(JuxSetFocus(window_, lb), 1);
    ASSERT_EQ(JuxSelect(lb, pos, &shown, &cell), 1);
    hooks();
    win::SendMessage(hwnd_, win::WM_KEYDOWN, win::VK_PRIOR, 1);
    int32_t c = -1, l = -1;
    int16_t found = 0;
    ASSERT_EQ(JuxGetSelXY(lb, &c, &l, &found), 1);
    EXPECT_EQ(l, 0) << "page up from line 3 with 10 visible lines";
    EXPECT_THAT(hooks(), Contains("control LB LB up 0 0"));
    win::host::Counters before = win::host::counters();
    win::SendMessage(hwnd_, win::WM_CHAR, '\t', 1);
    EXPECT_EQ(win::host::counters().beeps - before.beeps, 1);
    EXPECT_EQ(rec(window_)->focused, lb);
}

TEST_F(InputList, ADoubleClickOnALineReportsItsColumnAndLine) {
    Dat_hdl lb = list(5);
    ASSERT_NE(lb, 0u);
    int16_t lh = static_cast<Jux_ListBox *>(dat__tmp(lb))->line_height;
    int16_t y = (int16_t)(10 + 1 + 2 * lh + lh / 2);
    click(50, y);
    win::host::advance_clock(100);
    click(50, y);
    EXPECT_THAT(hooks(), Contains("dblclick LB 0 2"));
}

// The list lines' client y (the middle of visible row r).
static int16_t row_y(Dat_hdl lb, int r) {
    // The 10 is the top edge that list() gives its box, so this fits boxes made there. r counts
    // visible rows, which are the line numbers only while the list is not scrolled.
    int16_t lh = static_cast<Jux_ListBox *>(dat__tmp(lb))->line_height;
    return (int16_t)(10 + 1 + r * lh + lh / 2);
}
static std::vector<int> selected_lines(Dat_hdl lb, int lines) {
    std::vector<int> out;
    for (int l = 0; l < lines; ++l) {
        Dat_hdl obj = 0, cell = 0;
        uint32_t attr = 0;
        int16_t sel = 0, check = 0;
        // Only the selection mark is used of all that the call gives back; a line it cannot answer
        // for counts as not selected.
        if (JuxGetLBoxObj(lb, 0, l, &obj, &attr, &cell, &sel, &check) == 1 && sel) out.push_back(l);
    }
    return out;
}

TEST_F(InputList, AShiftDragMarksFromTheAnchorAndUnmarksGoingBack) {
    Dat_hdl lb = list(30);
    ASSERT_NE(lb, 0u);
    ASSERT_EQ(JuxSetMultiSel(lb, 1), 1);
    win::host::key_down(win::VK_SHIFT);
    // The Shift key has to have arrived before the press, which is what makes the press add a line
    // and set the anchor.
    pump();
    down(50, row_y(lb, 5));
    EXPECT_EQ(selected_lines(lb, 30), (std::vector<int>{5})) << "a Shift press adds its line";
    move(50, row_y(lb, 8));
    EXPECT_EQ(selected_lines(lb, 30), (std::vector<int>{5, 6, 7, 8}));
    // The anchor stays at 5, so the marked range shrinks from 5 to 8 down to 5 to 6 instead of
    // starting anew at 6.
    move(50, row_y(lb, 6));
    EXPECT_EQ(selected_lines(lb, 30), (std::vector<int>{5, 6})) << "going back toward the anchor unmarks 8 and 7";
    up(50, row_y(lb, 6));
    win::host::key_up(win::VK_SHIFT);
    pump();
    EXPECT_EQ(selected_lines(lb, 30), (std::vector<int>{5, 6}));
}

TEST_F(InputList, HeldBelowTheListItScrollsTwoLinesPerRepeatUntilTheEnd) {
    const int lines = 20;
    Dat_hdl lb = list(lines);
    ASSERT_NE(lb, 0u);
    Jux_bounds b = {};
    ASSERT_EQ(JuxGetBounds(lb, &b), 1);
    down(50, row_y(lb, 5));
    move(50, (int16_t)(b.bottom + 10));
    // Counts through hooks(), which empties the log, so each call gives the scroll messages since
    // the one before.
    auto scrolls = [] {
        int n = 0;
        for (const std::string &h : hooks()) n += h.find("_lbox_vscroll_ drag") != std::string::npos;
        return n;
    };
    // The value of the list is its first visible line: with 20 lines and 10 visible it ends at 10.
    auto value = [&] {
        int32_t v = -1;
        JuxGetValue(lb, &v);
        return v;
    };
    // Gives null when the window has no "_LBox" timer. It looks the timer up on each call, as a
    // repeat may have put a new one in place of the old.
    auto timer = [&]() -> Jux_Timer * {
        Dat_hdl t = 0;
        if (JuxGetTimer(window_, "_LBox", &t) != 1 || !t) return nullptr;
        return static_cast<Jux_Timer *>(dat__peek(t));
    };
    EXPECT_GT(scrolls(), 0) << "the move itself scrolls";
    ASSERT_NE(timer(), nullptr);
    int32_t v = value();
    // The highest value is 10, so at 8 or less a repeat can scroll both its lines.
    ASSERT_LE(v, lines - 10 - 2) << "room left for a whole repeat";
    // Every repeat: two lines, two messages, the selection at the last
    // visible line, and a fresh timer (the mark on the old one is gone).
    timer()->user_value = 77;
    win::host::advance_clock(250);
    pump();
    EXPECT_EQ(value(), v + 2);
    EXPECT_EQ(scrolls(), 2);
    // The first visible line is now v + 2, and the tenth visible one is 9 further down.
    EXPECT_EQ(static_cast<Jux_ListBox *>(dat__tmp(lb))->sel_line, v + 2 + 9);
    ASSERT_NE(timer(), nullptr);
    EXPECT_NE(timer()->user_value, 77);
    // The count limits the loop to 20 repeats, so a list that stops scrolling early fails the
    // check below instead of hanging the test.
    for (int i = 0; i < lines && value() < lines - 10; ++i) {
        win::host::advance_clock(250);
        pump();
    }
    ASSERT_EQ(value(), lines - 10);
    hooks();
    // At the end: nothing scrolls, nothing is sent, no new timer.
    ASSERT_NE(timer(), nullptr);
    // This time the mark must survive the repeat: still finding 77 shows that the timer was not
    // replaced.
    timer()->user_value = 77;
    win::host::advance_clock(250);
    pump();
    EXPECT_EQ(value(), lines - 10);
    EXPECT_EQ(scrolls(), 0);
    ASSERT_NE(timer(), nullptr);
    EXPECT_EQ(timer()->user_value, 77) << "the timer is not restarted";
    EXPECT_EQ(static_cast<Jux_ListBox *>(dat__tmp(lb))->sel_line, lines - 1);
    // The release is outside the list, where the press has been dragged to, and must end the
    // repeat all the same.
    up(50, (int16_t)(b.bottom + 10));
    EXPECT_EQ(timer(), nullptr) << "the release kills the repeat";
}

// ---------------------------------------------------------------------
// State changes through real controls.

class InputControls : public Input {
protected:
    // The constructors return the handle they were given when they succeed, so anything else
    // becomes 0 and the caller needs a single check.
    template <class T, class F> Dat_hdl make(F construct) {
        Dat_hdl h = dat__new(sizeof(T), DAT_MARK_DATA, nullptr);
        return construct(h) == h ? h : 0;
    }
    Dat_hdl button(const char *name, Jux_bounds b) {
        return make<Jux_Button>([&](Dat_hdl h) { return _N_Button(h, name, "", window_, 0, 0, name, b, 1); });
    }
    // A leader of 0 makes the button the first of its group; the others name that first button.
    Dat_hdl radio(const char *name, Dat_hdl leader, Jux_bounds b) {
        return make<Jux_RadioButton>(
            [&](Dat_hdl h) { return _N_RadioButton(h, name, "", window_, 0, 0, name, leader, b, 1); });
    }
    // Clicks far enough apart never make a double click.
    void lone_click(int16_t x, int16_t y) {
        click(x, y);
        win::host::advance_clock(1000);
        pump();
    }
    // Keeps the "state" reports and the state changes in their order and drops the drag, mouse and
    // tool-bar lines that a click also records.
    static std::vector<std::string> states(const std::vector<std::string> &h) {
        std::vector<std::string> out;
        for (const std::string &s : h)
            if (s.find(" state ") != std::string::npos || s.rfind("statechanged", 0) == 0) out.push_back(s);
        return out;
    }
};

TEST_F(InputControls, APushButtonSpringsBackAndReportsState) {
    Dat_hdl ok = button("OK", {10, 90, 10, 40});
    ASSERT_NE(ok, 0u);
    down(30, 20);
    EXPECT_EQ(state_of(ok), 2);
    // Taken after the press has been drawn, so a higher count below comes from the release.
    int updates = control_updates(ok);
    hooks();
    up(30, 20);
    EXPECT_EQ(state_of(ok), 0) << "a push button never stays on";
    EXPECT_GT(control_updates(ok), updates);
    EXPECT_THAT(states(hooks()), ElementsAre("control OK OK state 0 0"));
    EXPECT_EQ(rec(window_)->focused, ok);
}

TEST_F(InputControls, RadioButtonsAreExclusiveAndStayOn) {
    Dat_hdl r1 = radio("R1", 0, {10, 110, 10, 30});
    Dat_hdl r2 = radio("R2", r1, {10, 110, 40, 60});
    Dat_hdl r3 = radio("R3", r1, {10, 110, 70, 90});
    ASSERT_TRUE(r1 && r2 && r3);
    struct Row {
        const char *what;
        int16_t y;
        std::vector<int> want;
    };
    const Row rows[] = {
        {"the first on", 20, {1, 0, 0}},
        {"the second on, the first off", 50, {0, 1, 0}},
        {"the one on clicked again stays on", 50, {0, 1, 0}},
        {"the third on, the second off", 80, {0, 0, 1}},
    };
    // The rows build on one another: each click starts from the states the row before left. The
    // second and third rows click the same point, and the pause in lone_click keeps them from
    // being a double click.
    for (const Row &row : rows) {
        lone_click(20, row.y);
        EXPECT_EQ((std::vector<int>{state_of(r1), state_of(r2), state_of(r3)}), row.want) << row.what;
    }
}

TEST_F(InputControls, TheSpinButtonsArrowsStepItsValue) {
    Dat_hdl spin = make<Jux_SpinButton>(
        [&](Dat_hdl h) { return _N_SpinButton(h, "Spin", "", window_, 0, 1, 0, 10, 4, {100, 117, 100, 134}, 1); });
    ASSERT_NE(spin, 0u);
    auto value = [&] {
        int32_t v = -1;
        JuxGetValue(spin, &v);
        return v;
    };
    // The control covers y 100 to 134, so 125 is in the lower arrow and 108 in the upper. From 4
    // one click below gives 5, and two above give 3.
    lone_click(108, 125);
    EXPECT_EQ(value(), 5) << "the lower arrow increments";
    lone_click(108, 108);
    lone_click(108, 108);
    EXPECT_EQ(value(), 3) << "the upper arrow decrements";
    auto *s = static_cast<Jux_SpinButton *>(dat__tmp(spin));
    // The two arrows are controls with states of their own, and both must have sprung back.
    EXPECT_EQ(state_of(s->inc), 0);
    EXPECT_EQ(state_of(s->dec), 0);
}

// A press steps an even user state, a release an odd one; past the last
// state it wraps to 0, and from 0 the state before is the last.
TEST_F(InputControls, AUserControlReportsItsPreviousUserState) {
    Dat_hdl u = make<Jux_UserCtrl>(
        [&](Dat_hdl h) { return _N_UserCtrl(h, "U", "", window_, 0, 3, 42, 0, 0, 0, {10, 50, 10, 50}, 1); });
    ASSERT_NE(u, 0u);
    // Three states, 0 to 2. In the first click the press steps 0 to 1 and the release 1 to 2. In
    // the second the press goes past 2 and wraps to 0; the release finds an even state and does
    // not step, so there is one line. The third click repeats the first.
    const std::vector<std::vector<std::string>> clicks = {
        {"statechanged U 42 0 1", "statechanged U 42 1 2"},
        {"statechanged U 42 2 0"},
        {"statechanged U 42 0 1", "statechanged U 42 1 2"},
    };
    for (size_t i = 0; i < clicks.size(); ++i) {
        lone_click(20, 20);
        std::vector<std::string> seen;
        for (const std::string &s : hooks())
            if (s.rfind("statechanged", 0) == 0) seen.push_back(s);
        EXPECT_EQ(seen, clicks[i]) << "click " << i;
        if (i == 1) {
            EXPECT_EQ(static_cast<Jux_UserCtrl *>(dat__tmp(u))->state, 0);
        }
    }
}

TEST_F(InputControls, APressedButtonDraggedOutAndBack) {
    Dat_hdl ok = button("OK", {10, 90, 10, 40});
    ASSERT_NE(ok, 0u);
    down(30, 20);
    hooks();
    move(150, 20);
    EXPECT_EQ(state_of(ok), 0);
    EXPECT_THAT(hooks(), Contains("updrag OK 0 0"));
    move(40, 20);
    EXPECT_EQ(state_of(ok), 2);
    EXPECT_THAT(hooks(), Contains("updrag OK 1 0"));
    move(150, 20);
    up(150, 20);
    EXPECT_EQ(state_of(ok), 0);
    // The lines are filtered first, because letting go may still record drag lines; what must be
    // absent is a state report.
    EXPECT_THAT(states(hooks()), ElementsAre()) << "released outside, the button is not clicked";
}

TEST_F(InputControls, ADimmedButtonReachesNothing) {
    Dat_hdl a = control("A", {200, 220, 10, 30});
    Dat_hdl ok = button("OK", {10, 90, 10, 40});
    ASSERT_NE(ok, 0u);
    // Gives A the focus, so there is a focus for the press on the dimmed button to leave alone.
    lone_click(210, 20);
    ASSERT_EQ(rec(window_)->focused, a);
    ASSERT_EQ(JuxSetDimmed(ok, 1), 1);
    hooks();
    down(30, 20);
    EXPECT_THAT(hooks(), ElementsAre("mouse none 30 20")) << "the press goes to the application alone";
    EXPECT_EQ(state_of(ok), 0);
    up(30, 20);
    EXPECT_THAT(states(hooks()), ElementsAre());
    EXPECT_EQ(state_of(ok), 0);
    EXPECT_EQ(rec(window_)->focused, a) << "the focus stays where it was";
}

TEST_F(InputControls, TheOpenPopUpsListTakesTheReleaseFirst) {
    // An ordinary list box, and a pop-up box whose open list lies over it.
    Dat_hdl lb = make<Jux_ListBox>([&](Dat_hdl h) {
        return _N_ListBox(h, "LB", "", window_, 0, 0, 0, 0, 10, 200, 10, 0, 16, 10, 0, 1, 0, 0, 0, 1);
    });
    ASSERT_NE(lb, 0u);
    Dat_hdl col = dat__new(sizeof(Jux_LBoxCol), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_LBoxCol(col, lb, "", 180, 0, 0, 2, 0), col);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(JuxAppLineStr(lb, ("line " + std::to_string(i)).c_str(), 0, 1), 1);
    Dat_hdl box = make<Jux_PopUpBox>([&](Dat_hdl h) {
        return _N_PopUpBox(h, "PB", "", window_, 1, "caption", 4, 16, 2, 0, 0, 0, 0, 1, 2, 20, 120, 60, 80, 0, 0, 0,
                           100, 0, 0, 1);
    });
    ASSERT_NE(box, 0u) << ::testing::PrintToString(log_from(""));
    // The list is two steps away: the pop-up box names its core, and the core names the list box
    // that opens.
    Dat_hdl core = static_cast<Jux_PopUpBox *>(dat__tmp(box))->poplbox;
    Dat_hdl pop_list = static_cast<Jux_PopLBox *>(dat__tmp(core))->listbox;
    for (const char *s : {"one", "two", "three", "four"}) ASSERT_EQ(JuxAppLineStr(pop_list, s, 0, 1), 1);
    ASSERT_EQ(JuxSetActive(box, 1), 1);
    // The application keeps the core, not the pop-up box, as the one that is open.
    ASSERT_EQ(jux_application.data->open_popup, core);
    Jux_bounds pb = {};
    ASSERT_EQ(JuxGetBounds(pop_list, &pb), 1);
    // The fourth line, below the pop-up's button.
    int16_t x = (int16_t)(pb.left + 20), y = (int16_t)(pb.top + 1 + 3 * 16 + 8);
    Jux_bounds ob = {};
    ASSERT_EQ(JuxGetBounds(lb, &ob), 1);
    // The test proves something only if the point is also inside the ordinary list, so this is
    // made sure of before the click.
    ASSERT_TRUE(x > ob.left && x < ob.right && y > ob.top && y < ob.bottom) << "the ordinary list lies under it";
    hooks();
    click(x, y);
    std::vector<std::string> h = hooks();
    std::vector<std::string> ups;
    for (const std::string &s : h)
        if (s.find(" up ") != std::string::npos) ups.push_back(s);
    // Stops the test here when there is no such report, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(ups.empty()) << ::testing::PrintToString(h);
    EXPECT_EQ(ups.size(), 1u) << ::testing::PrintToString(h);
    EXPECT_THAT(ups.front(), ::testing::EndsWith(" up 0 3"));
    for (const std::string &s : h) EXPECT_EQ(s.find(" LB "), std::string::npos) << "the ordinary list gets nothing: " << s;
    EXPECT_EQ(jux_application.data->open_popup, 0u) << "the release closes the pop-up";
}
