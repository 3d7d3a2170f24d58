// Dimming and dirty flags: native controls disabled as windows, redraws
// only inside a visible group, a group's members in the order of their
// priorities, texts that follow the object they are shown for, menus and
// items greyed in the native bar with the bar marked, partners that
// follow and keep their link, and the chains window -> group -> document
// and item -> menu -> bar.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

class Dimming : public PropsTest {
protected:
    static uint16_t hwnd_of(Dat_hdl control) { return (uint16_t)(widget(control)->native & 0xFFFF); }
    static int16_t dimmed(Dat_hdl obj) {
        int16_t d = 7;
        EXPECT_EQ(JuxGetDimmed(obj, &d), 1);
        return d;
    }
    template <class R>
    static R *of(Dat_hdl h) {
        return static_cast<R *>(dat__tmp(h));
    }
    // A bar of the window with the menus File (New, Open) and Edit (Undo),
    // each with its title in the native bar.
    void menus() {
        bar_ = make(sizeof(Jux_MenuBar), [&](Dat_hdl h) { return _N_MenuBar(h, window_, "ID-Bar"); });
        file_ = make(sizeof(Jux_Menu), [&](Dat_hdl h) { return _N_Menu(h, bar_, bar_, "File", 1); });
        newi_ = item(file_, "New", 0);
        open_ = item(file_, "Open", 1);
        edit_ = make(sizeof(Jux_Menu), [&](Dat_hdl h) { return _N_Menu(h, bar_, bar_, "Edit", 1); });
        undo_ = item(edit_, "Undo", 1);
        ASSERT_TRUE(bar_ && file_ && newi_ && open_ && edit_ && undo_);
        of<Jux_MenuBar>(bar_)->changed = 0;
    }
    static Dat_hdl item(Dat_hdl menu, const char *text, int16_t last) {
        return make(sizeof(Jux_MenuItem),
                    [&](Dat_hdl h) { return _N_MenuItem(h, menu, text, 0, 1, 0, 0, last); });
    }
    void TearDown() override {
        if (bar_) jux_free_(bar_);
        PropsTest::TearDown();
    }
    uint16_t title_state(int position) const {
        return win::GetMenuState(of<Jux_MenuBar>(bar_)->native, (win::UINT)position, win::MF_BYPOSITION);
    }
    static uint16_t item_state(Dat_hdl it) {
        Dat_hdl menu = 0;
        JuxGetOwner(it, &menu);
        return win::GetMenuState(of<Jux_Menu>(menu)->native, of<Jux_MenuItem>(it)->id, win::MF_BYCOMMAND);
    }
    static int16_t dirty(Dat_hdl obj) {
        int16_t d = 7;
        EXPECT_EQ(JuxGetDirty(obj, &d), 1);
        return d;
    }
    Dat_hdl bar_ = 0, file_ = 0, newi_ = 0, open_ = 0, edit_ = 0, undo_ = 0;
};

// An edit field and a scroll bar are disabled as native windows too, a
// control drawn by the library only by its flag; each is redrawn
// while its group is visible, and a control of a hidden group is not.
TEST_F(Dimming, NativeControlsAreDisabledAsWindowsAndRedrawnInAVisibleGroup) {
    Dat_hdl edit = edit_field(0, {10, 100, 10, 30});
    Dat_hdl bar = scroll_bar(0, {110, 126, 10, 100});
    Dat_hdl drawn = make_control("ID-Drawn", top_, 1, 1, {10, 80, 40, 60});
    Dat_hdl hidden = group(0, {0, 200, 120, 200}, 0);
    Dat_hdl hidden_bar = scroll_bar(hidden, {10, 26, 130, 190}, 0);
    for (int16_t flag : {1, 0}) {
        SCOPED_TRACE(flag);
        asked();
        for (Dat_hdl c : {edit, bar, drawn, hidden_bar}) ASSERT_EQ(JuxSetDimmed(c, flag), 1);
        EXPECT_EQ(win::IsWindowEnabled(hwnd_of(edit)), flag ? 0 : 1);
        EXPECT_EQ(win::IsWindowEnabled(hwnd_of(bar)), flag ? 0 : 1);
        EXPECT_EQ(win::IsWindowEnabled(hwnd_of(hidden_bar)), flag ? 0 : 1);
        EXPECT_EQ(asked(), (std::vector<Dat_hdl>{edit, bar, drawn}));
        for (Dat_hdl c : {edit, bar, drawn, hidden_bar}) EXPECT_EQ(dimmed(c), flag);
    }
    // The flag is stored as given.
    ASSERT_EQ(JuxSetDimmed(edit, -3), 1);
    EXPECT_EQ(dimmed(edit), -3);
}

// A group dims its members in the order of their priorities (each redraws
// itself) and takes the flag itself; without a redraw only its members
// change.
TEST_F(Dimming, AGroupDimsItsMembersByPriorityAndNoUpdLeavesItsOwnFlag) {
    Dat_hdl g = group(0, {0, 300, 0, 300});
    Dat_hdl a = make_control("ID-A", g), b = make_control("ID-B", g), c = make_control("ID-C", g);
    ASSERT_EQ(JuxSetDimmed(g, 1), 1);
    EXPECT_EQ(asked(), (std::vector<Dat_hdl>{a, b, c}));
    EXPECT_EQ(dimmed(g), 1);
    ASSERT_EQ(JuxSetUpdPriority(c, 3), 1);
    ASSERT_EQ(JuxSetDimmed(g, 0), 1);
    EXPECT_EQ(asked(), (std::vector<Dat_hdl>{c, a, b}));
    for (Dat_hdl m : {a, b, c}) EXPECT_EQ(dimmed(m), 0);

    ASSERT_EQ(JuxSetDimmedNoUpd(g, 1), 1);
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(dimmed(g), 0);
    for (Dat_hdl m : {a, b, c}) EXPECT_EQ(dimmed(m), 1);
    // A Widget without a redraw keeps its native window as it was.
    Dat_hdl edit = edit_field(0, {10, 100, 10, 30});
    ASSERT_EQ(JuxSetDimmedNoUpd(edit, 1), 1);
    EXPECT_EQ(win::IsWindowEnabled(hwnd_of(edit)), 1);
    EXPECT_TRUE(asked().empty());
}

TEST_F(Dimming, ATextFollowsTheObjectItIsShownForAndByIdNamesTheObject) {
    Dat_hdl shown_for = make_control("ID-Shown", top_);
    Dat_hdl text = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "t", shown_for); });
    Dat_hdl alone = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "t", 0); });
    EXPECT_EQ(dimmed(text), 0);
    ASSERT_EQ(JuxSetDimmedById(window_, "ID-Shown", 1), 1);
    EXPECT_EQ(dimmed(shown_for), 1);
    EXPECT_EQ(dimmed(text), 1);
    ASSERT_EQ(JuxSetDimmed(alone, 2), 1);
    EXPECT_EQ(dimmed(alone), 2);
    // An identifier that names nothing changes nothing.
    asked();
    ASSERT_EQ(JuxSetDimmedById(window_, "ID-Nothing", 0), 1);
    ASSERT_EQ(JuxSetDimmedById(app_, "ID-Nothing", 0), 1);
    EXPECT_EQ(dimmed(shown_for), 1);
    EXPECT_TRUE(asked().empty());
    jux_free_(text);
    jux_free_(alone);
}

// A menu's title is greyed by its place in the bar, an item by its id;
// each marks the bar, whose update clears the mark.  A menu whose flag is
// as asked does nothing.
TEST_F(Dimming, MenusAndItemsAreGreyedInTheNativeBarAndMarkIt) {
    menus();
    ASSERT_EQ(JuxSetDimmed(edit_, 1), 1);
    EXPECT_EQ(title_state(1) & win::MF_GRAYED, win::MF_GRAYED);
    EXPECT_EQ(title_state(0) & win::MF_GRAYED, 0u);
    EXPECT_EQ(dirty(bar_), 1);
    EXPECT_EQ(item_state(undo_) & win::MF_GRAYED, 0u) << "the items keep their own state";
    updating(true);
    ASSERT_EQ(JuxUpdate(bar_), 1);
    updating(false);
    EXPECT_EQ(dirty(bar_), 0);
    ASSERT_EQ(JuxSetDimmed(edit_, 1), 1);
    EXPECT_EQ(dirty(bar_), 0) << "the menu was dimmed already";

    ASSERT_EQ(JuxSetDimmed(open_, 1), 1);
    EXPECT_EQ(item_state(open_) & win::MF_GRAYED, win::MF_GRAYED);
    EXPECT_EQ(item_state(newi_) & win::MF_GRAYED, 0u);
    EXPECT_EQ(dimmed(open_), 1);
    EXPECT_EQ(dirty(bar_), 1);
    ASSERT_EQ(JuxSetDimmed(open_, 0), 1);
    EXPECT_EQ(item_state(open_) & win::MF_GRAYED, 0u);
    ASSERT_EQ(JuxSetDimmed(edit_, 0), 1);
    EXPECT_EQ(title_state(1) & win::MF_GRAYED, 0u);
}

// A control partnered with an item follows the item and the item's menu;
// the control keeps its link to the item, also when its own dimming fails.
TEST_F(Dimming, PartnersFollowAndKeepTheirLinkOnEveryPath) {
    menus();
    Dat_hdl tool = make_control("ID-Tool", top_);
    ASSERT_EQ(JuxConnect(open_, tool), 1);
    ASSERT_EQ(JuxSetDimmed(open_, 1), 1);
    EXPECT_EQ(dimmed(tool), 1);
    ASSERT_EQ(JuxSetDimmed(file_, 1), 1);
    ASSERT_EQ(JuxSetDimmed(open_, 0), 1);
    EXPECT_EQ(dimmed(tool), 0) << "the item's flag changed back";
    ASSERT_EQ(JuxSetDimmed(file_, 0), 1);
    EXPECT_EQ(dimmed(tool), 0);
    ASSERT_EQ(JuxSetDimmed(open_, 1), 1);
    ASSERT_EQ(JuxSetDimmed(file_, 1), 1);
    EXPECT_EQ(dimmed(tool), 1);
    ASSERT_EQ(JuxSetDimmed(file_, 0), 1);
    EXPECT_EQ(dimmed(tool), 0) << "the menu's partners follow the menu";
    EXPECT_EQ(dimmed(open_), 1) << "the menu leaves its items' flags";
    Dat_hdl partner = 0;
    ASSERT_EQ(JuxGetPartner(tool, &partner), 1);
    EXPECT_EQ(partner, open_);

    // A partner whose dimming fails (a window: no dimming body serves it)
    // gets its link back.
    Dat_hdl stray = make_window("ID-Stray");
    ASSERT_EQ(JuxSetPartner(undo_, stray, 1), 1);
    ASSERT_EQ(JuxSetPartner(stray, undo_, 1), 1);
    EXPECT_EQ(JuxSetDimmed(undo_, 1), 0);
    ASSERT_EQ(JuxGetPartner(stray, &partner), 1);
    EXPECT_EQ(partner, undo_);

    // A partner that names no live object: the report, no crash.
    Dat_hdl gone = make_control("ID-Gone", top_);
    ASSERT_EQ(jux_free_(gone), 1);
    ASSERT_EQ(JuxSetPartner(newi_, gone, 1), 1);
    EXPECT_EQ(JuxSetDimmed(newi_, 1), 0);
    EXPECT_EQ(dimmed(newi_), 1) << "the item itself is dimmed before its partner";
}

// A bar without its native menu, a menu that is not a Menu, a stale item:
// the report, no crash.
TEST_F(Dimming, MenusWithoutANativeMenuOrStaleAreReported) {
    menus();
    uint16_t native = of<Jux_MenuBar>(bar_)->native;
    of<Jux_MenuBar>(bar_)->native = 0;
    EXPECT_EQ(JuxSetDimmed(file_, 1), 0);
    EXPECT_TRUE(logged("Menu", "the menu bar has no native menu"));
    EXPECT_EQ(dimmed(file_), 0);
    of<Jux_MenuBar>(bar_)->native = native;
    Dat_hdl gone = item(file_, "Gone", 0);
    ASSERT_EQ(jux_free_(gone), 1);
    EXPECT_EQ(JuxSetDimmed(gone, 1), 0);
    EXPECT_EQ(JuxSetDirty(gone), 0);
}

// window -> window group -> document, and back through the application's
// current window; item -> menu -> bar.
TEST_F(Dimming, DirtyMarksFollowTheirChains) {
    Dat_hdl group = rec(window_)->window_group;
    ASSERT_NE(group, 0u);
    Dat_hdl doc = static_cast<Jux_WindowGroup *>(dat__tmp(group))->document;
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(dirty(doc), 0);
    ASSERT_EQ(JuxSetDirty(window_), 1);
    EXPECT_EQ(dirty(group), 1);
    EXPECT_EQ(dirty(doc), 1);
    jux_application.data->window = window_;
    EXPECT_EQ(dirty(app_), 1);
    ASSERT_EQ(JuxClrDirty(doc), 1);
    EXPECT_EQ(dirty(window_), 0);
    EXPECT_EQ(dirty(app_), 0);
    ASSERT_EQ(JuxSetDirty(doc), 1);
    jux_application.data->window = 0;
    EXPECT_EQ(dirty(app_), 0) << "no current window";

    menus();
    of<Jux_MenuBar>(bar_)->changed = 0;
    ASSERT_EQ(JuxSetDirty(undo_), 1);
    EXPECT_EQ(dirty(bar_), 1);
    EXPECT_EQ(dirty(undo_), 1);
    EXPECT_EQ(dirty(edit_), 1);
    ASSERT_EQ(JuxClrDirty(undo_), 1);
    EXPECT_EQ(dirty(bar_), 0);
    Dat_hdl fresh = make(sizeof(Jux_MenuBar), [&](Dat_hdl h) { return _N_MenuBar(h, window_, "ID-New"); });
    EXPECT_EQ(dirty(fresh), 1) << "a new bar is to be drawn";
    jux_free_(fresh);
}

}  // namespace

// An owner that holds its menu as its Menu part (as the IDE's menu
// objects do): clearing and reading the menu's mark end at the bar.
namespace {
struct OwnMenu {
    Jux_objhead hdr;
    Dat_hdl menu;
    uint32_t end;
};
}  // namespace
JUX_CLASS(OwnMenu, 0x2901, "MyOwnMenu");

namespace {

TEST_F(Dimming, AMenuHeldAsItsOwnersPartEndsAtItsBar) {
    bar_ = make(sizeof(Jux_MenuBar), [&](Dat_hdl h) { return _N_MenuBar(h, window_, "ID-Bar"); });
    Dat_hdl owner = new_dat(sizeof(OwnMenu));
    auto *o = standin::construct<OwnMenu, JUX_TV_MENU>(owner);
    ASSERT_NE(o, nullptr);
    Dat_hdl m = make(sizeof(Jux_Menu), [&](Dat_hdl h) { return _N_Menu(h, bar_, owner, "Tools", 1); });
    ASSERT_NE(m, 0u);
    of<OwnMenu>(owner)->menu = m;
    ASSERT_EQ(JuxSetDirty(m), 1);
    EXPECT_EQ(dirty(m), 1);
    EXPECT_EQ(dirty(owner), 1);
    ASSERT_EQ(JuxClrDirty(owner), 1);
    EXPECT_EQ(dirty(bar_), 0);
    of<OwnMenu>(owner)->menu = 0;
    jux_free_(owner);
}

}  // namespace

namespace {

// A text field dims its scroll bars (native windows) and its Widget; its
// colours and font are its Text's.
TEST_F(Dimming, ATextFieldDimsItsBarsAndKeepsItsTextsColoursAndFont) {
    Dat_hdl tf = make(sizeof(Jux_TextField), [&](Dat_hdl h) {
        return _N_TextField(h, "ID-TF", "", top_, 0, 0, "t", 12, 12, 1, 1, 0, 0, 10, 200, 10, 60, 1);
    });
    ASSERT_NE(tf, 0u);
    Dat_hdl h = 0, v = 0;
    ASSERT_EQ(JuxGetHScrollBar(tf, &h), 1);
    ASSERT_EQ(JuxGetVScrollBar(tf, &v), 1);
    ASSERT_TRUE(h && v);
    ASSERT_EQ(JuxSetDimmed(tf, 1), 1);
    for (Dat_hdl bar : {h, v}) {
        EXPECT_EQ(dimmed(bar), 1);
        EXPECT_EQ(win::IsWindowEnabled(static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd), 0);
    }
    EXPECT_EQ(dimmed(tf), 1);
    ASSERT_EQ(JuxSetDimmed(tf, 0), 1);
    EXPECT_EQ(dimmed(h), 0);

    Dat_hdl text = static_cast<Jux_TextField *>(dat__tmp(tf))->text;
    Dat_hdl c = make(sizeof(Jux_Color), [](Dat_hdl x) { return _N_Color(x, 1, 2, 3, 0, 0, 0, 0); });
    Dat_hdl f = font(16);
    asked();
    ASSERT_EQ(JuxSetColor(tf, c), 1);
    ASSERT_EQ(JuxSetColorShadow(tf, c), 1);
    EXPECT_EQ(asked(), (std::vector<Dat_hdl>{tf, tf}));
    ASSERT_EQ(JuxSetFont(tf, f), 1);
    EXPECT_TRUE(asked().empty()) << "a font shows at the next drawing";
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetColor(text, &got), 1);
    EXPECT_EQ(got, c);
    ASSERT_EQ(JuxGetColorShadow(tf, &got), 1);
    EXPECT_EQ(got, c);
    ASSERT_EQ(JuxGetFont(tf, &got), 1);
    EXPECT_EQ(got, f);
    jux_free_(tf);
    EXPECT_EQ(dat_valid_(c), 1);
    EXPECT_EQ(dat_valid_(f), 1);
    jux_free_(c);
}

}  // namespace

namespace {

// A push button and the menu item it is partnered with follow each other
// (a push button is not a native window); enabling a dimmed button
// releases it, dimming leaves its state.  When the item's dimming fails,
// the item keeps its link to the button.
TEST_F(Dimming, AButtonAndItsMenuItemFollowEachOther) {
    menus();
    Dat_hdl b = make(sizeof(Jux_Button), [&](Dat_hdl h) {
        return _N_Button(h, "ID-Open", "", top_, 0, 0, "Open", {10, 80, 10, 30}, 1);
    });
    ASSERT_NE(b, 0u);
    ASSERT_EQ(JuxConnect(open_, b), 1);
    ASSERT_EQ(JuxSetState(b, 1), 1);
    ASSERT_EQ(JuxSetDimmed(b, 1), 1);
    EXPECT_EQ(dimmed(open_), 1);
    EXPECT_EQ(item_state(open_) & win::MF_GRAYED, win::MF_GRAYED);
    uint8_t state = 0;
    ASSERT_EQ(JuxGetState(b, &state), 1);
    EXPECT_EQ(state, 1) << "dimming leaves the state";
    ASSERT_EQ(JuxSetDimmed(open_, 0), 1);
    EXPECT_EQ(dimmed(b), 0);
    ASSERT_EQ(JuxSetDimmed(open_, 1), 1);
    EXPECT_EQ(dimmed(b), 1);
    ASSERT_EQ(JuxSetDimmed(b, 0), 1);
    ASSERT_EQ(JuxGetState(b, &state), 1);
    EXPECT_EQ(state, 0) << "enabled again: released";
    EXPECT_EQ(dimmed(open_), 0);
    Dat_hdl partner = 0;
    ASSERT_EQ(JuxGetPartner(open_, &partner), 1);
    EXPECT_EQ(partner, b);
    ASSERT_EQ(JuxGetPartner(b, &partner), 1);
    EXPECT_EQ(partner, open_);

    // The item's menu loses its native menu: the item's dimming fails, its
    // link to the button stays.
    uint16_t native = of<Jux_Menu>(file_)->native;
    of<Jux_Menu>(file_)->native = 0;
    EXPECT_EQ(JuxSetDimmed(b, 1), 0);
    of<Jux_Menu>(file_)->native = native;
    ASSERT_EQ(JuxGetPartner(open_, &partner), 1);
    EXPECT_EQ(partner, b);
    jux_free_(b);
}

// A spin button enabled again keeps the arrow dimmed that would leave the
// range.
TEST_F(Dimming, AnEnabledSpinButtonKeepsItsEndArrowDimmed) {
    Dat_hdl s = make(sizeof(Jux_SpinButton), [&](Dat_hdl h) {
        return _N_SpinButton(h, "ID-Spin", "", top_, 0, 1, 0, 10, 10, {100, 116, 10, 40}, 1);
    });
    ASSERT_NE(s, 0u);
    auto *r = of<Jux_SpinButton>(s);
    ASSERT_EQ(JuxSetDimmed(s, 1), 1);
    EXPECT_EQ(dimmed(r->inc), 1);
    EXPECT_EQ(dimmed(r->dec), 1);
    ASSERT_EQ(JuxSetDimmed(s, 0), 1);
    EXPECT_EQ(dimmed(s), 0);
    EXPECT_EQ(dimmed(r->inc), 1) << "the value is at the maximum";
    EXPECT_EQ(dimmed(r->dec), 0);
    jux_free_(s);
}

}  // namespace
