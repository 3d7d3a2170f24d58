// Menus read back through the native menus: command ids, shown texts and
// mnemonics, separators, the order of the menus in the bar, refusals,
// freeing, the bar shown in a window, and menu commands reaching the
// application's hook.
#include "jux_window_testing.h"

#include "jux_controls.h"
#include "jux_controls_internal.h"

#include <string>
#include <vector>

using namespace jux::testing;
using namespace win;

namespace {

// One record per call of the menu hook, its fields in the order of the hook's arguments, so a test
// can check that bar owner, menu owner and item were not swapped.
struct HookCall {
    Dat_hdl bar_owner, menu_owner, item;
};
// These are globals because the two C functions below have no test object to write to. They
// outlive a single test, so SetUp empties them and sets the result back to 1.
std::vector<HookCall> g_menu_calls;
std::vector<Dat_hdl> g_updated;
int16_t g_update_result = 1;

}  // namespace

// Defined with C linkage outside the unnamed namespace so that the controls can link to it by this
// name. It just records the call and reports success; the tests read g_menu_calls afterwards.
extern "C" int16_t JuxMsgMenu_(Dat_hdl bar_owner, Dat_hdl menu_owner, Dat_hdl item) {
    g_menu_calls.push_back({bar_owner, menu_owner, item});
    return 1;
}
// Notes which menu owner was asked to update, in call order. A test sets g_update_result to 0 to
// see how a bar's update handles a refusal.
extern "C" int16_t MyUpdate(Dat_hdl owner) {
    g_updated.push_back(owner);
    return g_update_result;
}

namespace {

// Plain numbers used as owner handles. The tests compare them but make no objects for them, and
// the three differ so that a mixed-up owner shows.
constexpr Dat_hdl kBarOwner = 0x7001, kFileOwner = 0x7002, kEditOwner = 0x7003;

// Fixture with one open window and helpers that build bars, menus and items with short argument
// lists. A test that needs an attached bar calls build(); the others make their own, so that
// half-built menus can be examined as well.
class Menus : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_menu_calls.clear();
        g_updated.clear();
        g_update_result = 1;
        // The window's name matters: a bar called "ID-Menus" would be taken by this window at its
        // next update. That is why bar() names its bars "ID-Other" by default.
        w_ = make_window("ID-Menus");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        // Message boxes are answered with IDOK at once, so a test that provokes a report does not
        // depend on someone closing a box.
        host::set_box_responder([](const host::BoxRecord &) -> int16_t { return IDOK; });
    }
    void TearDown() override {
        host::set_box_responder(nullptr);
        WindowTest::TearDown();
    }
    static Dat_hdl fresh(size_t size) { return dat__new((uint16_t)size, DAT_MARK_DATA, nullptr); }
    static Dat_hdl bar(const char *name = "ID-Other", Dat_hdl owner = kBarOwner) {
        return _N_MenuBar(fresh(sizeof(Jux_MenuBar)), owner, name);
    }
    static Dat_hdl menu(Dat_hdl b, const char *title, int16_t mnemonic = 1, Dat_hdl owner = kFileOwner) {
        return _N_Menu(fresh(sizeof(Jux_Menu)), b, owner, title, mnemonic);
    }
    // An item with last = 1 completes its menu, and the menu's title then enters the native bar.
    // With the default 0 the item shows in the pop-up alone. The values 'x', 11 and 12 are read
    // back in the first test.
    static Dat_hdl item(Dat_hdl m, const char *text, int16_t mnemonic = 0, int16_t last = 0) {
        return _N_MenuItem(fresh(sizeof(Jux_MenuItem)), m, text, 'x', mnemonic, 11, 12, last);
    }
    template <class R>
    static R *of(Dat_hdl h) {
        // The cast is unchecked: the caller must name the record type that the handle really has.
        // Fetch the record again after calls that may free it.
        return static_cast<R *>(dat__tmp(h));
    }
    static uint16_t id_of(Dat_hdl i) { return of<Jux_MenuItem>(i)->id; }
    static HMENU native_of_bar(Dat_hdl b) { return of<Jux_MenuBar>(b)->native; }
    static HMENU native_of_menu(Dat_hdl m) { return of<Jux_Menu>(m)->native; }
    // The buffer starts zeroed, so an entry that has no text gives an empty string. By default the
    // entry is named by position; pass MF_BYCOMMAND to name it by command id.
    static std::string shown(HMENU m, UINT at, UINT flags = MF_BYPOSITION) {
        char buf[200] = {};
        GetMenuString(m, at, buf, sizeof buf, flags);
        return buf;
    }
    // The bar of the demo's kind, attached to the window: File (New,
    // separator, Exit) and Edit (Undo).
    void build() {
        // The order of construction is part of what the tests rely on: New, the separator, Exit
        // and Undo get the ids 2, 3, 4 and 5, and File and Edit become menus 1 and 2.
        b_ = bar();
        file_ = menu(b_, "File", 1, kFileOwner);
        new_ = item(file_, "New", 1);
        sep_ = item(file_, "-");
        exit_ = item(file_, "Exit", 2, 1);
        edit_ = menu(b_, "Edit", 1, kEditOwner);
        undo_ = item(edit_, "Undo", 1, 1);
        // Checking the last item made is enough to catch a broken chain, since each step needs the
        // handle from the one before; the bar is attached after that.
        ASSERT_NE(undo_, 0u);
        ASSERT_EQ(JuxSetMenuBar(w_, b_), 1);
    }
    // Calls the window procedure directly, without the message queue, so the hook has already run
    // when this returns.
    int32_t send_command(uint16_t id) {
        return ::WNDPROC(rec(w_)->hwnd, WM_COMMAND, id, 0);
    }
    Dat_hdl w_ = 0, b_ = 0, file_ = 0, edit_ = 0, new_ = 0, sep_ = 0, exit_ = 0, undo_ = 0;
};

TEST_F(Menus, ItemsTakeTheIdsOfTheirBarInOrderOfConstruction) {
    build();
    EXPECT_EQ(id_of(new_), 2);
    EXPECT_EQ(id_of(sep_), 3) << "a separator takes an id";
    EXPECT_EQ(id_of(exit_), 4);
    EXPECT_EQ(id_of(undo_), 5) << "ids run on across the menus of a bar";
    // A second bar hands out its own ids.
    Dat_hdl b2 = bar();
    // Ids need to be unique within one bar alone, so the first item here may be 2 just like New in
    // the other bar.
    Dat_hdl m2 = menu(b2, "View");
    Dat_hdl first = item(m2, "Zoom", 0, 1);
    EXPECT_EQ(id_of(first), 2);
    // What the native menus hold.
    HMENU file = native_of_menu(file_);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 2u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(file, 2), 4u);
    int32_t id = 0;
    ASSERT_EQ(JuxGetId(edit_, &id), 1);
    EXPECT_EQ(id, 2) << "a menu's id is its place in the bar";
    ASSERT_EQ(JuxGetId(exit_, &id), 1);
    EXPECT_EQ(id, 4);
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetMenuBar(edit_, &got), 1);
    EXPECT_EQ(got, b_);
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(undo_, &owner), 1);
    EXPECT_EQ(owner, edit_) << "an item's owner is its menu";
    auto *u = of<Jux_MenuItem>(undo_);
    EXPECT_EQ(u->shortcut, 'x');
    EXPECT_EQ(u->user_word1, 11);
    EXPECT_EQ(u->user_word2, 12);
    EXPECT_EQ(u->mnemonic, 1);
}

// Mnemonic positions count from 1, and the ampersand goes before that character: position 2 in
// "Exit" gives "E&xit". Positions of 0, below 0 or beyond the end leave the text unmarked.
TEST_F(Menus, MnemonicsAndTextsAsWindowsShowsThem) {
    Dat_hdl b = bar();
    Dat_hdl m = menu(b, "File", 1);
    std::string long_text(200, 'a');
    struct Case {
        const char *what;
        std::string text;
        int16_t mnemonic;
        std::string shown;
    };
    // In the 200 character case the shown text is cut: two letters, the ampersand and 116 more
    // letters make 119 characters. The item's own copy is cut separately, at 32.
    const Case cases[] = {
        {"position 2", "Exit", 2, "E&xit"},
        {"position 1", "Open...", 1, "&Open..."},
        {"position 0", "Save", 0, "Save"},
        {"position -1", "Close", -1, "Close"},
        {"the last character", "Undo", 4, "Und&o"},
        {"beyond the text", "Cut", 500, "Cut"},
        {"200 characters", long_text, 3, "aa&" + std::string(116, 'a')},
        {"empty", "", 1, ""},
    };
    for (const Case &c : cases) {
        Dat_hdl i = item(m, c.text.c_str(), c.mnemonic);
        ASSERT_NE(i, 0u) << c.what;
        EXPECT_EQ(shown(native_of_menu(m), id_of(i), MF_BYCOMMAND), c.shown) << c.what;
        char kept[64] = {};
        ASSERT_EQ(JuxGetStr(i, kept), 1);
        EXPECT_EQ(std::string(kept), c.text.substr(0, 32)) << c.what << ": the item keeps 32 characters";
    }
    // A leading "-" is enough to make a separator; the rest of the text and the mnemonic do not
    // matter. It is also the last item, which brings the menu into the bar for the title check
    // below.
    Dat_hdl sep = item(m, "-ignored", 1, 1);
    EXPECT_EQ(GetMenuState(native_of_menu(m), (UINT)(GetMenuItemCount(native_of_menu(m)) - 1), MF_BYPOSITION),
              MF_SEPARATOR);
    EXPECT_EQ(of<Jux_MenuItem>(sep)->separator, 1);
    EXPECT_EQ(shown(native_of_bar(b), 0), "&File") << "the title with its mnemonic";
}

TEST_F(Menus, AMenuEntersTheBarWithItsLastItemInThatOrder) {
    Dat_hdl b = bar();
    // Three menus are made in the order File, Edit, Help, but Edit gets its last item first, so it
    // stands first in the native bar. Help never gets one and stays out, yet its id is still 3,
    // its place in the bar object.
    Dat_hdl file = menu(b, "File", 1), edit = menu(b, "Edit", 2), help = menu(b, "Help", 0);
    item(file, "New");
    item(help, "About", 0, 0);
    EXPECT_EQ(GetMenuItemCount(native_of_bar(b)), 0) << "no menu had its last item";
    item(edit, "Undo", 0, 1);
    item(file, "Exit", 0, 1);
    ASSERT_EQ(GetMenuItemCount(native_of_bar(b)), 2);
    EXPECT_EQ(shown(native_of_bar(b), 0), "E&dit");
    EXPECT_EQ(shown(native_of_bar(b), 1), "&File");
    EXPECT_EQ(GetSubMenu(native_of_bar(b), 0), native_of_menu(edit));
    // An item made afterwards still shows in its pop-up.
    item(file, "Print");
    EXPECT_EQ(GetMenuItemCount(native_of_menu(file)), 3);
    int32_t pos = 0;
    ASSERT_EQ(JuxGetId(help, &pos), 1);
    EXPECT_EQ(pos, 3);
}

TEST_F(Menus, TheSharedCounterSkipsTheIdsTheBarHolds) {
    Dat_hdl b = bar();
    Dat_hdl m = menu(b, "File");
    Dat_hdl two = item(m, "A"), three = item(m, "B");
    ASSERT_EQ(id_of(two), 2);
    ASSERT_EQ(id_of(three), 3);
    // Setting the counter to its end forces the next id to come from the shared counter without
    // building thousands of items.
    of<Jux_MenuBar>(b)->id_counter = 32000;
    EXPECT_EQ(id_of(item(m, "C")), 4) << "2 and 3 are held";
    EXPECT_EQ(of<Jux_MenuBar>(b)->id_counter, 32000) << "the bar's counter stays at its end";
    // The shared counter wraps from 32000 to 1.
    jux::set_menuid_fallback(32000);
    EXPECT_EQ(id_of(item(m, "D")), 1);
    // By now the bar holds 1, 2, 3 and 4. The shared counter stands at 1 after item D, so the
    // search passes over 2, 3 and 4 and returns 5.
    uint16_t id = 0;
    ASSERT_EQ(jux_next_menuid_(m, &id), 1);
    EXPECT_EQ(id, 5);
}

// The loop makes 32000 items: 31999 take the ids 2 to 32000 and the last one takes 1. After that
// no id is free, and the search must end with a report instead of going round forever.
TEST_F(Menus, WhenEveryIdIsHeldTheAllocatorReportsAfterOneRound) {
    Dat_hdl b = bar();
    Dat_hdl m = menu(b, "File");
    // 2 to 32000 from the bar's range, then 1 from the shared counter.
    for (int i = 2; i <= 32001; ++i) ASSERT_NE(item(m, "x"), 0u) << i;
    uint16_t id = 0;
    EXPECT_EQ(jux_next_menuid_(m, &id), 0);
    EXPECT_TRUE(logged("jux_next_menuid_", "every menu id from 1 to 32000 is held by an item of the bar"));
    EXPECT_EQ(item(m, "y"), 0u);
}

TEST_F(Menus, RefusalsAndBadHandles) {
    Dat_hdl b = bar();
    // The record is allocated first and kept in m, so that it can still be inspected after the
    // constructor refuses it.
    Dat_hdl m = fresh(sizeof(Jux_Menu));
    EXPECT_EQ(_N_Menu(m, b, 0, "", 1), 0u);
    EXPECT_TRUE(logged("_N_Menu", "bad title"));
    EXPECT_EQ(of<Jux_Menu>(m)->native, 0) << "no pop-up is made";
    int32_t count = -1;
    ASSERT_EQ(JuxElems(b, &count), 1);
    EXPECT_EQ(count, 0) << "the refused menu is not in the bar";
    // A menu of a non-bar, an item of a non-menu, an id of a freed menu.
    EXPECT_EQ(menu(w_, "File"), 0u);
    Dat_hdl good = menu(b, "File");
    EXPECT_EQ(item(b, "New"), 0u);
    uint16_t id = 0;
    EXPECT_EQ(jux_next_menuid_(w_, &id), 0);
    // The handle in good is now stale. Both the item constructor and the id search must refuse it
    // instead of reading the freed record.
    jux_free_(good);
    EXPECT_EQ(item(good, "New"), 0u);
    EXPECT_EQ(jux_next_menuid_(good, &id), 0);
    // Cloning is refused for each class.
    Dat_hdl i = item(menu(b, "Edit"), "Undo");
    for (Dat_hdl h : {b, i}) EXPECT_EQ(obj__clone(h), 0u);
    EXPECT_TRUE(logged("_C_MenuBar", "not supported!"));
    EXPECT_TRUE(logged("_C_MenuItem", "not supported!"));
}

// The bar is freed while its window still shows it. The link has to be cut on both sides, in the
// window's record and in the native window, while the menu objects live on with their own handles.
TEST_F(Menus, FreeingABarKeepsItsMenusAndLeavesTheWindowWithoutIt) {
    build();
    HWND hwnd = rec(w_)->hwnd;
    EXPECT_EQ(GetMenu(hwnd), native_of_bar(b_));
    EXPECT_EQ(rec(w_)->menu_bar, b_);
    ASSERT_EQ(jux_free_(b_), 1);
    EXPECT_EQ(rec(w_)->menu_bar, 0u);
    EXPECT_EQ(GetMenu(hwnd), 0) << "the window no longer shows a destroyed bar";
    EXPECT_NE(dat__peek(file_), nullptr) << "the bar's menus stay";
    EXPECT_EQ(jux_free_(file_), 1) << "its pop-up went with the bar; destroying it again fails harmlessly";
    // Id 2 was New's. With no bar on the window there is nothing to search, so the command is
    // answered with 0 and no hook is called.
    EXPECT_EQ(send_command(2), 0);
    EXPECT_TRUE(g_menu_calls.empty());
}

TEST_F(Menus, ASecondFreeDoesNothingAndAFreedItemLeavesItsPopup) {
    build();
    // The free bodies are called directly on the records here, not through jux_free_. The record
    // therefore stays readable, and the second call can show that it changes nothing.
    auto *r = of<Jux_MenuItem>(new_);
    EXPECT_EQ(_F_MenuItem(r), 1);
    // 0xFFFF is what GetMenuState returns when the menu has no such command.
    EXPECT_EQ(GetMenuState(native_of_menu(file_), 2, MF_BYCOMMAND), 0xFFFFu) << "its command is gone";
    EXPECT_EQ(GetMenuItemCount(native_of_menu(file_)), 2);
    EXPECT_EQ(_F_MenuItem(r), 1) << "the second free does nothing";
    EXPECT_EQ(GetMenuItemCount(native_of_menu(file_)), 2);
    auto *b = of<Jux_MenuBar>(b_);
    ASSERT_EQ(_F_MenuBar(b), 1);
    ASSERT_EQ(_F_MenuBar(b), 1);
    EXPECT_EQ(rec(w_)->menu_bar, 0u);
}

TEST_F(Menus, FreeingAMenuTakesItsTitleOutOfTheBar) {
    build();
    ASSERT_EQ(jux_free_(file_), 1);
    HMENU nb = native_of_bar(b_);
    ASSERT_EQ(GetMenuItemCount(nb), 1);
    EXPECT_EQ(shown(nb, 0), "&Edit");
    EXPECT_NE(dat__peek(exit_), nullptr) << "its items stay";
}

TEST_F(Menus, SetMenuBarShowsTheBarAndRefusesWhatIsNoBar) {
    Dat_hdl b = bar();
    item(menu(b, "File"), "Exit", 0, 1);
    HWND hwnd = rec(w_)->hwnd;
    struct Bad {
        const char *what;
        Dat_hdl obj;
    };
    // Three ways of not being a bar: a null handle, a live object of another class and a handle
    // that names nothing. Each must leave the window as it was, with no bar in its record or on
    // the native window.
    const Bad bad[] = {{"no bar", 0}, {"a window", w_}, {"a stale handle", 0x12345678u}};
    for (const Bad &c : bad) {
        EXPECT_EQ(JuxSetMenuBar(w_, c.obj), 0) << c.what;
        EXPECT_EQ(rec(w_)->menu_bar, 0u) << c.what;
        EXPECT_EQ(GetMenu(hwnd), 0) << c.what;
    }
    EXPECT_GE(count_reports("MenuBar"), 3) << "the handle check reports each";
    ASSERT_EQ(JuxSetMenuBar(w_, b), 1);
    EXPECT_EQ(rec(w_)->menu_bar, b);
    Dat_hdl window = 0;
    ASSERT_EQ(JuxGetWindow(b, &window), 1);
    EXPECT_EQ(window, w_);
    EXPECT_EQ(GetMenu(hwnd), native_of_bar(b));
    EXPECT_EQ(of<Jux_MenuBar>(b)->changed, 0) << "the update drew the bar";
    // A second bar takes its place; the first no longer names the window.
    Dat_hdl b2 = bar();
    ASSERT_EQ(JuxSetMenuBar(w_, b2), 1);
    EXPECT_EQ(GetMenu(hwnd), native_of_bar(b2));
    ASSERT_EQ(JuxGetWindow(b, &window), 1);
    EXPECT_EQ(window, 0u);
    jux_free_(b);
    // Freeing a replaced bar must not clear the window's link, which by now belongs to the second
    // bar.
    EXPECT_EQ(rec(w_)->menu_bar, b2) << "freeing the old bar leaves the window's bar";
    EXPECT_EQ(JuxSetMenuBar(0, b2), 1) << "a null window does nothing";
}

// No JuxSetMenuBar call is made here. The window's update finds the bar because both are named
// "ID-Menus".
TEST_F(Menus, AWindowTakesTheBarNamedLikeIt) {
    Dat_hdl b = bar("ID-Menus");
    item(menu(b, "File"), "Exit", 0, 1);
    ASSERT_EQ(JuxUpdate(w_), 1);
    EXPECT_EQ(rec(w_)->menu_bar, b);
    EXPECT_EQ(GetMenu(rec(w_)->hwnd), native_of_bar(b));
}

TEST_F(Menus, UpdatingABarRunsMyUpdatePerMenuAndDrawsAMarkedBar) {
    build();
    // Attaching the bar in build() may already have run updates, so the list is emptied before
    // counting starts.
    g_updated.clear();
    of<Jux_MenuBar>(b_)->changed = 1;
    ASSERT_EQ(JuxUpdate(b_), 1);
    EXPECT_EQ(g_updated, (std::vector<Dat_hdl>{kFileOwner, kEditOwner}));
    EXPECT_EQ(of<Jux_MenuBar>(b_)->changed, 0);
    // The menu loop's WM_INITMENU and WM_INITMENUPOPUP do the same.
    g_updated.clear();
    EXPECT_EQ(::WNDPROC(rec(w_)->hwnd, WM_INITMENU, native_of_bar(b_), 0), 0);
    EXPECT_EQ(::WNDPROC(rec(w_)->hwnd, WM_INITMENUPOPUP, native_of_menu(file_), 0), 0);
    // Each of the two messages updates the whole bar, not just the menu that opens: two messages
    // times two menus make four calls.
    EXPECT_EQ(g_updated.size(), 4u);
    // A 0 from MyUpdate fails the update.
    g_update_result = 0;
    EXPECT_EQ(JuxUpdate(b_), 0);
    EXPECT_EQ(count_reports("MenuBar"), 1);
    // Freeing the bar under its window asks no menu to update.
    g_updated.clear();
    EXPECT_EQ(jux_free_(b_), 1);
    EXPECT_TRUE(g_updated.empty());
    g_update_result = 1;
}

TEST_F(Menus, ACommandReachesTheHookWithTheOwnersAndTheItem) {
    build();
    send_command(id_of(undo_));
    send_command(id_of(exit_));
    // An id that no item holds must not reach the hook, hence two recorded calls after three
    // commands.
    send_command(999);  // no item has it
    ASSERT_EQ(g_menu_calls.size(), 2u);
    EXPECT_EQ(g_menu_calls[0].bar_owner, kBarOwner);
    EXPECT_EQ(g_menu_calls[0].menu_owner, kEditOwner);
    EXPECT_EQ(g_menu_calls[0].item, undo_);
    EXPECT_EQ(g_menu_calls[1].menu_owner, kFileOwner);
    EXPECT_EQ(g_menu_calls[1].item, exit_);
    // Both outputs start at 7, so a 0 found later was written by the search and was not simply
    // left over.
    Dat_hdl found = 7;
    int16_t menu_id = 7;
    ASSERT_EQ(jux_menuinfo_(id_of(undo_), b_, &found, &menu_id), 1);
    EXPECT_EQ(found, undo_);
    EXPECT_EQ(menu_id, 2);
    ASSERT_EQ(jux_menuinfo_(999, b_, &found, &menu_id), 1);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(menu_id, 0);
    found = 7;
    ASSERT_EQ(jux_menuinfo_(2, 0, &found, &menu_id), 1);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(jux_menuinfo_(2, w_, &found, &menu_id), 0) << "a non-bar is reported";
}

TEST_F(Menus, WhileAModalWindowIsCurrentOnlyTheModalMenuWorks) {
    build();
    // The modal state is set directly in the records, with Edit as the one menu allowed. Exit
    // belongs to menu 1 and gets a beep; Undo belongs to menu 2 and reaches the hook.
    rec(w_)->modal = 1;
    jux_application.data->modal_menu = edit_;
    // Beeps are compared with this starting count, since the counter may not be 0 when the test
    // begins.
    int32_t beeps = host::counters().beeps;
    ASSERT_EQ(JuxMsgMenu(b_, 1, (int16_t)id_of(exit_)), 1);
    EXPECT_TRUE(g_menu_calls.empty());
    EXPECT_EQ(host::counters().beeps, beeps + 1);
    ASSERT_EQ(JuxMsgMenu(b_, 2, (int16_t)id_of(undo_)), 1);
    ASSERT_EQ(g_menu_calls.size(), 1u);
    EXPECT_EQ(g_menu_calls[0].item, undo_);
    // Without a modal menu every menu beeps.
    jux_application.data->modal_menu = 0;
    ASSERT_EQ(JuxMsgMenu(b_, 2, (int16_t)id_of(undo_)), 1);
    EXPECT_EQ(g_menu_calls.size(), 1u);
    EXPECT_EQ(host::counters().beeps, beeps + 2);
    rec(w_)->modal = 0;
    // Menu id 0 calls no hook; an unknown item reaches it as null.
    ASSERT_EQ(JuxMsgMenu(b_, 0, (int16_t)id_of(undo_)), 1);
    EXPECT_EQ(g_menu_calls.size(), 1u);
    // Here the menu id is valid but the item id is not. The hook is still called, with the File
    // menu's owner and a null item, so a hook has to cope with a null item.
    ASSERT_EQ(JuxMsgMenu(b_, 1, 999), 1);
    ASSERT_EQ(g_menu_calls.size(), 2u);
    EXPECT_EQ(g_menu_calls[1].menu_owner, kFileOwner);
    EXPECT_EQ(g_menu_calls[1].item, 0u);
    EXPECT_EQ(JuxMsgMenu(w_, 1, 2), 0) << "only a bar is served";
}

}  // namespace

namespace {

TEST_F(Menus, DimmingGreysTitlesAndItemsMarksTheBarAndMovesThePartners) {
    build();
    HMENU nb = native_of_bar(b_), file = native_of_menu(file_);
    Dat_hdl button = make_control("ID-Exit", w_);
    ASSERT_EQ(JuxConnect(exit_, button), 1);
    // The mark is cleared first, because a new bar starts out marked; the mark found later must
    // then come from the dimming.
    ASSERT_EQ(JuxClrDirty(b_), 1);
    ASSERT_EQ(JuxSetDimmed(exit_, 1), 1);
    EXPECT_EQ(GetMenuState(file, id_of(exit_), MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    int16_t flag = 0;
    ASSERT_EQ(JuxGetDimmed(button, &flag), 1);
    EXPECT_EQ(flag, 1) << "the partnered button follows its item";
    Dat_hdl partner = 0;
    ASSERT_EQ(JuxGetPartner(button, &partner), 1);
    EXPECT_EQ(partner, exit_) << "the link is restored";
    ASSERT_EQ(JuxGetDirty(undo_, &flag), 1);
    EXPECT_EQ(flag, 1) << "an item's change marks its bar";
    ASSERT_EQ(JuxUpdate(b_), 1);
    ASSERT_EQ(JuxGetDirty(b_, &flag), 1);
    EXPECT_EQ(flag, 0);
    // The Edit menu is the bar's second title: greyed by its place in the
    // native bar; its items keep their own flags.
    ASSERT_EQ(JuxSetDimmed(edit_, 1), 1);
    EXPECT_EQ(GetMenuState(nb, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(nb, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    ASSERT_EQ(JuxGetDimmed(undo_, &flag), 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(JuxGetDirty(edit_, &flag), 1);
    EXPECT_EQ(flag, 1);
    // There is one mark per bar. Reading or clearing it through a menu or an item works on the
    // bar's mark, so clearing it through Edit clears it for the whole bar.
    ASSERT_EQ(JuxClrDirty(edit_), 1);
    ASSERT_EQ(JuxGetDirty(b_, &flag), 1);
    EXPECT_EQ(flag, 0) << "a menu's mark is its bar's";
    ASSERT_EQ(JuxSetDimmed(edit_, 0), 1);
    EXPECT_EQ(GetMenuState(nb, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    // A dimmed item cannot be chosen through the native menu; the command,
    // were it sent, still names the item.
    ASSERT_EQ(JuxSetDimmed(exit_, 0), 1);
    EXPECT_EQ(GetMenuState(file, id_of(exit_), MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(Menus, ANewBarIsMarkedAndAMenuHeldByItsOwnerReadsItsBar) {
    Dat_hdl b = bar();
    int16_t flag = 0;
    ASSERT_EQ(JuxGetDirty(b, &flag), 1);
    EXPECT_EQ(flag, 1);
    // An owner that holds the menu as its part: its dirty calls reach the
    // menu again, which answers with its bar.
    Dat_hdl m = fresh(sizeof(Jux_Menu));
    // The menu is passed as its own owner, so asking the owner leads back to the menu. The calls
    // below must still end, and must answer with the bar's mark.
    ASSERT_EQ(_N_Menu(m, b, m, "File", 1), m);
    ASSERT_EQ(JuxClrDirty(m), 1);
    ASSERT_EQ(JuxGetDirty(m, &flag), 1);
    EXPECT_EQ(flag, 0);
}

}  // namespace
