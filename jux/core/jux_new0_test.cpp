// The small part classes.
#include "jux_core_doubles.h"
#include "jux_frame.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <string>

using namespace jux::testing;

namespace {

// Fixture for the constructors, free functions and clones of the small parts. The tests allocate a
// record by its class number, run the matching constructor on the handle and then look into the
// record through dat__tmp.
class PartsTest : public CoreTest {
protected:
    Dat_hdl window() {
        // Six different handles, so that a test can tell which font was picked: number 3, counted
        // from one, is 503.
        const Dat_hdl fonts[6] = {501, 502, 503, 504, 505, 506};
        return make_window(fonts);
    }
    // The slot is dereferenced unchecked, so the handle must name a finished Text.
    static Dat_hdl string_part(Dat_hdl text) { return *jux::part_slot(dat__tmp(text), JUX_TV_TEXT_STRSLOT); }
};

// The lengths sit on both sides of the class limits: 32 still fits a Str32 and 33 needs a Str64,
// 980 fits a Str980 and 981 needs a Str. Lengths 201 and 256 would both fit a Str256 but must give
// a Str460.
TEST_F(PartsTest, TextPicksTheSmallestStringClassButNeverStr256) {
    Dat_hdl w = window();
    struct Case {
        size_t len;
        uint16_t tv;
    } cases[] = {
        {0, JUX_TV_STR32},    {32, JUX_TV_STR32},   {33, JUX_TV_STR64},
        {100, JUX_TV_STR100}, {128, JUX_TV_STR128}, {201, JUX_TV_STR460},
        {256, JUX_TV_STR460}, {980, JUX_TV_STR980}, {981, JUX_TV_STR},
    };
    for (auto c : cases) {
        std::string text(c.len, 'x');
        Dat_hdl t = alloc(JUX_TV_TEXT);
        ASSERT_EQ(_N_Text(t, w, text.c_str(), 77), t);
        auto *d = static_cast<Jux_Text *>(dat__tmp(t));
        EXPECT_EQ(d->font, 503u);  // the window's third font, shared
        // The part's handle is fetched while the Text still exists, because its validity is
        // checked after the Text is freed.
        Dat_hdl s = string_part(t);
        EXPECT_EQ(jux::typeval_of(s), c.tv) << c.len;
        void *p = nullptr;
        ASSERT_EQ(JuxGetPtr(t, &p), 1);  // through the string part
        EXPECT_EQ(std::string(static_cast<char *>(p)), text);
        EXPECT_EQ(jux_free_(t), 1);
        EXPECT_EQ(dat_valid_(s), 0);  // the string part went with it
    }
    jux_free_(w);
}

TEST_F(PartsTest, TextWithoutAWindowIsMadeWithoutAFontAfterThePtrReport) {
    Dat_hdl s = alloc(JUX_TV_STR32);
    ASSERT_EQ(_N_Str32(s, "", 0), s);
    struct Case {
        Dat_hdl window;
        const char *line;
    } cases[] = {
        {s, "Class class   : "},  // a Str32 is no Window: the comparison block
        {0, "bad obj:0"},         // no handle at all
    };
    for (auto c : cases) {
        // Emptied in each round, so the single error counted below belongs to this case.
        boxes().errors.clear();
        Dat_hdl t = alloc(JUX_TV_TEXT);
        ASSERT_EQ(_N_Text(t, c.window, "abc", 9), t);
        EXPECT_EQ(boxes().errors.size(), 1u);
        EXPECT_FALSE(log_from(c.line).empty()) << c.line;
        auto *d = static_cast<Jux_Text *>(dat__tmp(t));
        // The constructor stores a font only after the window check succeeds, so the slot must
        // still be 0 while the text itself is intact.
        EXPECT_EQ(d->font, 0u);
        void *p = nullptr;
        ASSERT_EQ(JuxGetPtr(t, &p), 1);
        EXPECT_STREQ(static_cast<char *>(p), "abc");
        EXPECT_EQ(jux_free_(t), 1);
    }
    jux_free_(s);
}

TEST_F(PartsTest, ColorMakesItsBrushOnlyWithoutASecondBrush) {
    Dat_hdl a = alloc(JUX_TV_COLOR), b = alloc(JUX_TV_COLOR);
    ASSERT_EQ(_N_Color(a, 0x110, 0x22, 0x33, 0, 0, 0, 0), a);
    // One non-zero half of brush2 is enough to keep the constructor from creating a brush.
    ASSERT_EQ(_N_Color(b, 1, 2, 3, 7, 0, 0, 0), b);  // a stock brush given
    EXPECT_EQ(brushes().created, 1);
    // Red 0x110 loses its high byte and adds only 0x10.
    EXPECT_EQ(brushes().colours[0], 0x332210u);  // low bytes only
    auto *ca = static_cast<Jux_Color *>(dat__tmp(a));
    auto *cb = static_cast<Jux_Color *>(dat__tmp(b));
    EXPECT_NE(ca->val.brush, 0);
    EXPECT_EQ(cb->val.brush, 0);
    EXPECT_EQ(cb->val.brush2[0], 7);
    // The Color with the given brush is freed first: the delete count must stay at 0, and only
    // freeing the other one raises it to 1.
    EXPECT_EQ(jux_free_(b), 1);
    EXPECT_EQ(brushes().deleted, 0);
    EXPECT_EQ(jux_free_(a), 1);
    EXPECT_EQ(brushes().deleted, 1);
}

TEST_F(PartsTest, ClonedColorOwnsABrushOfItsOwn) {
    Dat_hdl a = alloc(JUX_TV_COLOR);
    ASSERT_EQ(_N_Color(a, 10, 20, 30, 0, 0, 0, 0), a);
    Dat_hdl c = obj__clone(a);
    ASSERT_NE(c, 0u);
    auto *ca = static_cast<Jux_Color *>(dat__tmp(a));
    auto *cc = static_cast<Jux_Color *>(dat__tmp(c));
    // The clone's header must carry its own handle and not the one copied from the source.
    EXPECT_EQ(cc->hdr.own, c);
    EXPECT_NE(cc->val.brush, ca->val.brush);
    // The second creation is the clone's, and it must ask for the same colour as the first.
    EXPECT_EQ(brushes().colours[1], brushes().colours[0]);
    jux_free_(a);
    jux_free_(c);
    // Two deletions and no live brush left show that neither Color freed the other's brush or lost
    // its own.
    EXPECT_EQ(brushes().deleted, 2);
    EXPECT_TRUE(brushes().live.empty());
}

TEST_F(PartsTest, OwnerWithTheFreeFlagFreesItsOwner) {
    for (int16_t flag : {0, 1}) {
        Dat_hdl owner = alloc(JUX_TV_NULL);
        ASSERT_EQ(_N_Null(owner), owner);
        Dat_hdl o = alloc(JUX_TV_OWNER);
        ASSERT_EQ(_N_Owner(o, owner), o);
        // Set in the record after construction, since _N_Owner starts it at 0.
        static_cast<Jux_Owner *>(dat__tmp(o))->free = flag;
        ASSERT_EQ(jux_free_(o), 1);
        EXPECT_EQ(dat_valid_(owner), flag ? 0 : 1);
        // With the flag at 0 the owner survives its part, so the test has to free it.
        if (!flag) jux_free_(owner);
    }
}

TEST_F(PartsTest, FreeingOnePartnerClearsTheOther) {
    Dat_hdl a = alloc(JUX_TV_OWNER), b = alloc(JUX_TV_OWNER);
    ASSERT_EQ(_N_Owner(a, 0), a);
    ASSERT_EQ(_N_Owner(b, 0), b);
    // Each call writes one side only, so linking the pair takes two.
    ASSERT_EQ(JuxSetPartner(a, b, 3), 1);
    ASSERT_EQ(JuxSetPartner(b, a, 3), 1);
    ASSERT_EQ(jux_free_(a), 1);
    auto *ob = static_cast<Jux_Owner *>(dat__tmp(b));
    EXPECT_EQ(ob->partner, 0u);
    EXPECT_EQ(ob->partner_kind, 0);
    // The free ran JuxSetPartner inside itself; the nesting level must be back at 0 afterwards.
    EXPECT_EQ(jux_root.data->nesting, 0);
    jux_free_(b);
}

TEST_F(PartsTest, FreeingALstLeavesItsObjects) {
    Dat_hdl l = alloc(JUX_TV_LST), n = alloc(JUX_TV_NULL);
    ASSERT_EQ(_N_Lst(l), l);
    ASSERT_EQ(_N_Null(n), n);
    auto *d = static_cast<Jux_Lst *>(dat__tmp(l));
    EXPECT_EQ(d->enr, -1);
    ASSERT_EQ(obj_objsapp_fast_(d->list, n), 1);
    Dat_hdl c = obj__clone(l);
    ASSERT_NE(c, 0u);
    auto *dc = static_cast<Jux_Lst *>(dat__tmp(c));
    // The clone has a different list, yet it counts the same single object.
    EXPECT_NE(dc->list, d->list);
    uint32_t count = 0;
    ASSERT_EQ(obj_objs_num_(dc->list, &count), 1);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(jux_free_(l), 1);
    ASSERT_EQ(jux_free_(c), 1);
    // The object outlives both lists, so it is freed separately.
    EXPECT_EQ(dat_valid_(n), 1);
    jux_free_(n);
}

TEST_F(PartsTest, PipeCloneIsRefusedAndItsContentsGoWithoutTheHook) {
    Dat_hdl p = alloc(JUX_TV_PIPE), a = alloc(JUX_TV_NULL), b = alloc(JUX_TV_NULL);
    ASSERT_EQ(_N_Pipe(p, 1), p);
    ASSERT_EQ(_N_Null(a), a);
    ASSERT_EQ(_N_Null(b), b);
    auto *d = static_cast<Jux_Pipe *>(dat__tmp(p));
    ASSERT_EQ(obj_objsapp_fast_(d->list, a), 1);
    ASSERT_EQ(obj_objsapp_fast_(d->list, b), 1);
    // Tried before the pipe is freed: the cleanup of the refused copy must leave the source's list
    // usable for the free below.
    EXPECT_EQ(obj__clone(p), 0u);
    EXPECT_TRUE(logged("_C_Pipe", "not impl."));
    // Starts the hook's record afresh, so that only calls made while freeing the pipe are
    // compared.
    hooks() = Hooks{};
    ASSERT_EQ(jux_free_(p), 1);
    EXPECT_EQ(hooks().gc_objects, std::vector<Dat_hdl>{p});  // the queued objects bypass the hook
    EXPECT_EQ(dat_valid_(a), 0);
    EXPECT_EQ(dat_valid_(b), 0);
}

TEST_F(PartsTest, SymbolKeepsThirtyTwoCharactersOfNameAndInfo) {
    std::string forty(40, 'n'), info(40, 'i');
    Dat_hdl s = alloc(JUX_TV_SYMBOL);
    ASSERT_EQ(_N_Symbol(s, forty.c_str(), info.c_str(), 4711), s);
    auto *d = static_cast<Jux_Symbol *>(dat__tmp(s));
    EXPECT_EQ(std::string(d->info_text), info.substr(0, 32));
    void *p = nullptr;
    ASSERT_EQ(JuxGetPtr(s, &p), 1);
    EXPECT_EQ(std::string(static_cast<char *>(p)), forty.substr(0, 32));
    Dat_hdl c = obj__clone(s);
    ASSERT_NE(c, 0u);
    // Different handles show that the name part was duplicated, not shared.
    EXPECT_NE(static_cast<Jux_Symbol *>(dat__tmp(c))->name, d->name);
    // The source goes first, and the clone's name must still be readable after that.
    jux_free_(s);
    ASSERT_EQ(JuxGetPtr(c, &p), 1);
    EXPECT_EQ(std::string(static_cast<char *>(p)), forty.substr(0, 32));
    jux_free_(c);
}

TEST_F(PartsTest, PlainClassesHoldTheirValuesAndFreeOnce) {
    Dat_hdl c = alloc(JUX_TV_CLASS), k = alloc(JUX_TV_CONTAINER), i = alloc(JUX_TV_ID), l = alloc(JUX_TV_LONGS);
    ASSERT_EQ(_N_Class(c, 9), c);
    ASSERT_EQ(_N_Container(k, 1, 2), k);
    ASSERT_EQ(_N_Id(i, 3, 4, 5, 6), i);
    ASSERT_EQ(_N_Longs(l), l);
    EXPECT_EQ(static_cast<Jux_Class *>(dat__tmp(c))->value, 9);
    EXPECT_EQ(static_cast<Jux_Container *>(dat__tmp(k))->value2, 2u);
    auto *id = static_cast<Jux_Id *>(dat__tmp(i));
    EXPECT_EQ(id->value1 + id->value2 + id->value3, 12u);
    EXPECT_EQ(id->value4, 6);
    auto *lo = static_cast<Jux_Longs *>(dat__tmp(l));
    EXPECT_EQ(lo->count, 0);
    EXPECT_EQ(lo->capacity, 120);
    // A second free of the same data releases nothing.
    Dat_hdl t = alloc(JUX_TV_OWNER);
    ASSERT_EQ(_N_Owner(t, 0), t);
    void *td = dat__tmp(t);
    static_cast<Jux_Owner *>(td)->free = 1;
    // The Class object is made the owner by hand, so its validity shows whether the first free
    // reached it.
    static_cast<Jux_Owner *>(td)->owner = c;
    EXPECT_EQ(_F_Owner(td), 1);
    EXPECT_EQ(dat_valid_(c), 0);
    EXPECT_EQ(_F_Owner(td), 1);  // no second free of the owner
    for (Dat_hdl h : {k, i, l}) EXPECT_EQ(jux_free_(h), 1);
    // The free function has already run on this record by direct call, so just the data block is
    // given back.
    dat_free_(t);
}

}  // namespace
