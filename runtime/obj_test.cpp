// Tests of the object runtime: configuration and classes, dispatch through
// parts, free and clone, object lists and the for-each construct.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kalmic.h"
#include "kalmic_testing.h"

// The class library's free path replaces the runtime's weak form: parts
// are freed through it.
static int jux_free_calls = 0;
// The call is counted before it is handed on to obj_free_, so parts freed this way are still freed
// in full. The counter is shared by the whole program and is not reset by the fixture, so a test
// that checks it sets it to 0 first.
extern "C" int16_t jux_free_(Dat_hdl obj) {
    jux_free_calls++;
    return obj_free_(obj);
}

namespace {

using kalmic::testing::read_file;

// The log is read from disk at each call, so a check sees what the test has logged up to that
// moment and counts are cumulative within the test.
std::string log_text() { return read_file("dbgout.txt"); }
bool log_has(const std::string &text) { return log_text().find(text) != std::string::npos; }
size_t log_count(const std::string &text) {
    std::string s = log_text();
    size_t n = 0;
    for (size_t p = s.find(text); p != std::string::npos; p = s.find(text, p + 1)) n++;
    return n;
}

// A test class: typeval, parents and the free function's calls.
std::vector<Dat_hdl> freed;
// The object's own handle is noted before its parts are freed, so an owner stands in freed ahead
// of its parts. The result of obj__freeparts is handed back, so a part that fails to free makes
// the class's free function fail too.
int16_t free_fn(void *data) {
    freed.push_back(OBJ__HDR(data)->own);
    return obj__freeparts(data);
}
// The new handle goes into the header before the parts are cloned; without this line the copy
// would still name the original as its own handle.
int16_t clone_fn(Dat_hdl n, Dat_hdl, void *data) {
    OBJ__HDR(data)->own = n;
    return obj__cloneparts(data);
}
int16_t failing_free(void *) { return 0; }

// One test class with the data the constructor needs. The registered flag belongs to the Cls and
// not to the runtime, so it outlives a shut-down, which ClassesRegisterAgainAfterARestart depends
// on. A Cls must stay alive while its objects are made, because its flag and its parent array are
// passed by address.
struct Cls {
    uint16_t tv;
    std::vector<int16_t> parents;  // ended by -1
    int16_t registered = 0;
    Obj_freefunc freefunc = free_fn;
    std::string name;
    // The end mark is added here, so tests name real parents only: {0x2811} is kept as {0x2811,
    // -1}.
    Cls(uint16_t t, std::vector<int16_t> p, const char *n) : tv(t), parents(std::move(p)), name(n) {
        parents.push_back(-1);
    }
    // The closing -1 is left out of the count: {0x2804, 0x2805, -1} gives 2, and a class without
    // parents gives 0.
    uint16_t nparts() const { return (uint16_t)(parents.size() - 1); }
    // Allocates and constructs an object (parts are not created).
    Dat_hdl make(uint16_t extra = 4) {
        // After the header comes one 4-byte slot for each parent and one more for the 0xFFFFFFFF
        // that ends the slots, then the class's own data. With two parents and the default extra
        // that is the header plus 12 plus 4 bytes.
        uint16_t size = (uint16_t)(sizeof(Obj_header) + 4 * (nparts() + 1) + extra);
        Dat_hdl h = dat__new(size, DAT_MARK_DATA, nullptr);
        if (!h) return 0;
        if (!obj__construct(h, &registered, parents.data(), tv, freefunc, clone_fn, name.c_str(), size, nparts(),
                            0, nullptr, nullptr, nullptr))
            return 0;
        return h;
    }
};

class Obj : public kalmic::testing::TempDirTest {
protected:
    // The module count has to be set before obj_initall_, since a running runtime refuses it. With
    // 45 modules the valid module numbers are 0 to 44, the bound many tests probe. The freed list
    // is global and would otherwise carry handles over from the test before.
    void SetUp() override {
        TempDirTest::SetUp();
        freed.clear();
        obj__config(1, 45);
        ASSERT_EQ(obj_initall_(), 1);
    }
    void TearDown() override {
        obj_uninitall_();
        TempDirTest::TearDown();
    }
    // The user value holds the module in its upper 16 bits and the class typeval in its lower 16:
    // 0x00282803 is module 0x28 (40) and class 0x2803. A lower half of 0 means no class yet, and
    // 0xFFFF in a half means mixed. The helper returns a value, so it can only use EXPECT; after a
    // failed read the test goes on.
    static uint32_t user(Dat_hdl list) {
        uint32_t u = 0;
        EXPECT_EQ(dll_get_user_(list, &u), 1);
        return u;
    }
    static uint32_t count(Dat_hdl list) {
        uint32_t n = 0;
        EXPECT_EQ(obj_objs_num_(list, &n), 1);
        return n;
    }
    // Only the first n entries count as registered, so callers pass the registry's current count
    // along with its array.
    static bool in_registry(const Dat_hdl *reg, uint16_t n, Dat_hdl list) {
        for (uint16_t i = 0; i < n; i++)
            if (reg[i] == list) return true;
        return false;
    }
    static Dat_hdl newlist(int16_t module) {
        Dat_hdl l = 0;
        EXPECT_EQ(obj_objsnew_(&l, module), 1);
        return l;
    }
    // The result is null when parent is not among the object's parent classes, so callers that
    // dereference it must name a real one.
    Dat_hdl *part(Dat_hdl obj, uint16_t parent) { return obj__parentptr(dat__tmp(obj), parent); }
};

// ---------------------------------------------------------------------
// Configuration, start-up, classes.

TEST_F(Obj, ConfigItems) {
    EXPECT_EQ(obj__config(8, 1), 0);
    EXPECT_TRUE(log_has("unknown config-value!"));
    // Item 7 packs two numbers: the low byte is the module and the rest is its limit. 0x128 gives
    // module 0x28 a limit of 0x100, or 256 lists. The second call, 0x28, carries a limit of 0,
    // which is refused and leaves the 256 in place.
    obj__config(7, 0x00000128);
    EXPECT_EQ(obj_modlimits[0x28], 0x100);
    obj__config(7, 0x28);
    EXPECT_EQ(obj_modlimits[0x28], 0x100);
    EXPECT_TRUE(log_has("[obj__config] OBJ_CONFIG_MAXGROUPS_MODULE bad 'newval'"));
    obj__config(3, 2);
    EXPECT_EQ(obj_fastfree, 0);
    obj__config(3, 1);
    EXPECT_EQ(obj_fastfree, 1);
}

TEST_F(Obj, InitChecksTheModuleCountAndRunsOnce) {
    EXPECT_EQ(obj_init_(0, 0, 100), 0);
    EXPECT_EQ(obj_init_(256, 0, 100), 0);
    EXPECT_EQ(log_count("max_modules must be between 1..255"), 2u);
    // SetUp has already started the runtime, so a further obj_init_ with a valid count succeeds
    // without doing anything: the loop records stay at the same address and the module count stays
    // 45, not 10.
    Obj_forrec *recs = obj_forrecs;
    EXPECT_EQ(obj_init_(10, 0, 5), 1);
    EXPECT_EQ(obj_forrecs, recs);
    EXPECT_EQ(obj_maxmodules, 45);
}

// Items that size the start-up tables are refused once the runtime runs:
// the variables keep describing the tables that exist.
TEST_F(Obj, TableSizingItemsAreRefusedAfterStartUp) {
    struct Case {
        uint8_t item;
        int32_t value;
        std::function<int32_t()> now;
        int32_t before;
    };
    // Each before value is taken while this array is built, ahead of the first obj__config call,
    // while now reads the variable afresh when called. Comparing the two shows whether a refused
    // call still changed something.
    const Case sizing[] = {
        {1, 100, [] { return obj_maxmodules; }, 45},
        {5, 7, [] { return (int32_t)obj_fornestlimit; }, obj_fornestlimit},
        {6, 3, [] { return obj_dispatchsize; }, obj_dispatchsize},
    };
    for (const Case &c : sizing) {
        SCOPED_TRACE((int)c.item);
        EXPECT_EQ(obj__config(c.item, c.value), 0);
        EXPECT_EQ(c.now(), c.before);
    }
    EXPECT_EQ(log_count("this item sizes the runtime's tables: set it before obj_initall_()!"), 3u);
    EXPECT_EQ(obj__modules(), 45);
    // The others still change a running runtime.
    EXPECT_EQ(obj__config(3, 0), 1);
    EXPECT_EQ(obj_fastfree, 0);
    EXPECT_EQ(obj__config(7, 0x0300 | 9), 1);
    EXPECT_EQ(obj_modlimits[9], 0x300);
    // After shut-down the module count may be set again.
    ASSERT_EQ(obj_uninitall_(), 1);
    EXPECT_EQ(obj__modules(), 0);
    // The count is accepted again because no tables exist at this point. It takes effect with the
    // next obj_initall_, which then builds tables for 3 modules.
    EXPECT_EQ(obj__config(1, 3), 1);
    ASSERT_EQ(obj_initall_(), 1);
    EXPECT_EQ(obj__modules(), 3);
}

TEST_F(Obj, RegistrationChecksTypevals) {
    // Both bounds are tried from each side. 0x2D01 is module 45, one past the highest, and 0x28FF
    // is class 255 of a valid module. 0x2CFE, module 44 and class 254, is the highest typeval
    // accepted.
    EXPECT_EQ(obj__add_funcs(free_fn, clone_fn, "_N_X", 0, 0, 0, 0, 0, 0, 0, 0, 0x2D01), 0);
    EXPECT_TRUE(log_has("max number of modules is too low! (use obj_init_())"));
    EXPECT_EQ(obj__add_funcs(free_fn, clone_fn, "_N_X", 0, 0, 0, 0, 0, 0, 0, 0, 0x28FF), 0);
    EXPECT_TRUE(log_has("max number of classes per module is OBJ_MODULECLASSES - 2!"));
    EXPECT_EQ(obj__add_funcs(free_fn, clone_fn, "_N_X", 0, 0, 0, 0, 0, 0, 0, 0, 0x2CFE), 1);
}

TEST_F(Obj, ClassNames) {
    char name[33];
    // An unregistered class of a valid module still returns 1, with the name "undefined"; typeval
    // 0 at the end gives the same name but returns 0. For registered classes a leading "_N_" or a
    // trailing "New" is taken off.
    EXPECT_EQ(obj_get_classname_(0x2805, name), 1);
    EXPECT_STREQ(name, "undefined");
    obj__add_funcs(free_fn, clone_fn, "_N_Window", 0, 0, 0, 0, 0, 0, 0, 0, 0x2806);
    EXPECT_EQ(obj_get_classname_(0x2806, name), 1);
    EXPECT_STREQ(name, "Window");
    obj__add_funcs(free_fn, clone_fn, "ButtonNew", 0, 0, 0, 0, 0, 0, 0, 0, 0x2807);
    EXPECT_EQ(obj_get_classname_(0x2807, name), 1);
    EXPECT_STREQ(name, "Button");
    // A long name is cut at 32 characters; the buffer of 33 bytes holds it.
    static const char *longname = "_N_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij";
    obj__add_funcs(free_fn, clone_fn, longname, 0, 0, 0, 0, 0, 0, 0, 0, 0x2808);
    char guarded[40];
    std::memset(guarded, 'x', sizeof guarded);
    EXPECT_EQ(obj_get_classname_(0x2808, guarded), 1);
    // The 32 characters are counted with the "_N_" in front, so 32 - 3 = 29 characters of the name
    // remain. Byte 33 is the first one past a 33-byte buffer and must keep its fill value.
    EXPECT_EQ(std::string(guarded), std::string(longname + 3, 29));
    EXPECT_EQ(guarded[33], 'x');
    EXPECT_EQ(obj_get_classname_(0, name), 0);
    EXPECT_STREQ(name, "undefined");
}

TEST_F(Obj, ZebRecordsKeepTheWordOrder) {
    ASSERT_EQ(obj__add_funcs(free_fn, clone_fn, "_N_A", 1, 2, 3, 4, 5, 6, 7, 8, 0x0103), 1);
    uint16_t rec[8];
    ASSERT_EQ(obj_get_zebinfo_(0x0103, rec), 1);
    // The record's order differs from the argument order: arguments 4 and 5 come before 2 and 3,
    // and the rest keep their places.
    const uint16_t want[8] = {1, 4, 5, 2, 3, 6, 7, 8};
    EXPECT_EQ(std::memcmp(rec, want, 16), 0);
    ASSERT_EQ(obj_get_zebinfo_(0x0101, rec), 1);  // below the highest: zero
    EXPECT_EQ(rec[0] | rec[1] | rec[7], 0);
    EXPECT_EQ(obj_get_zebinfo_(0x0104, rec), 0);
    EXPECT_EQ(obj_get_zebinfo_(45 * 256, rec), 0);
    EXPECT_TRUE(log_has("max number of modules is too low! (use obj_init_())"));
}

TEST_F(Obj, FreeBeforeFirstNewIsReported) {
    Cls a(0x2810, {}, "_N_A");
    Dat_hdl h = a.make();
    ASSERT_NE(h, 0u);
    // The header is patched because a class normally registers when its first object is made.
    // 0x2811 is 40 * 256 + 17 = 10257, the number expected in both messages.
    OBJ__HDR(dat__tmp(h))->typeval = 0x2811;  // a class that never registered
    EXPECT_EQ(obj_free_(h), 0);
    EXPECT_TRUE(log_has("Free was called before first New for Class typenr:10257"));
    EXPECT_EQ(obj__clone(h), 0u);
    EXPECT_TRUE(log_has("Clone was called before first New for Class typenr:10257 and obj:"));
}

TEST_F(Obj, BadHeadersNeverReachTheClassTables) {
    Cls a(0x2810, {}, "_N_A");
    Dat_hdl h = a.make();
    Obj_header *hd = OBJ__HDR(dat__tmp(h));
    // The values are typeval 0, the first typeval of module 45, which is one past the last module,
    // and the highest 16-bit number. Each of the three calls must refuse before a class function
    // runs, which the empty freed list confirms.
    for (uint16_t bad : {(uint16_t)0, (uint16_t)(45 * 256), (uint16_t)0xFFFF}) {
        hd->typeval = bad;
        EXPECT_EQ(obj_free_(h), 0);
        EXPECT_EQ(obj__clone(h), 0u);
        EXPECT_EQ(obj_free_f_(h), 0);
    }
    EXPECT_TRUE(freed.empty());
    // A list header passed as an object.
    Dat_hdl list = newlist(40);
    // The list's class field now holds the typeval of a registered class, so a range check of that
    // number alone would let the list through as an object.
    ASSERT_EQ(obj_objsapp_(list, a.make()), 1);  // class field now 0x2810
    EXPECT_EQ(obj_free_(list), 0);
    EXPECT_EQ(obj__clone(list), 0u);
    EXPECT_TRUE(freed.empty());
    EXPECT_TRUE(log_has("bad obj (no object header or typ > maxmodules)!"));
    hd->typeval = 0x2810;
    EXPECT_EQ(obj_free_(h), 1);
}

TEST_F(Obj, ConstructorChecksTheBlock) {
    Cls a(0x2810, {0x2811}, "_N_A");
    Dat_hdl small = dat__new(8, DAT_MARK_DATA, nullptr);
    // The caller claims 24 bytes but the block has 8, so the real block size is what decides. The
    // refusal comes before registration: the flag is still 0 and the class can register with its
    // next object.
    EXPECT_EQ(obj__construct(small, &a.registered, a.parents.data(), a.tv, free_fn, clone_fn, "_N_A", 24, 1, 0,
                             nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_TRUE(log_has("object block too small for its class"));
    EXPECT_EQ(a.registered, 0);
    Dat_hdl h = a.make();
    ASSERT_NE(h, 0u);
    char *data = (char *)dat__tmp(h);
    EXPECT_EQ(OBJ__HDR(data)->own, h);
    EXPECT_EQ(OBJ__HDR(data)->typeval, 0x2810);
    EXPECT_EQ(OBJ__PARTS(data)[0], 0u);
    EXPECT_EQ(OBJ__PARTS(data)[1], 0xFFFFFFFFu);
    EXPECT_EQ(obj__parentptr(data, 0x2811), OBJ__PARTS(data));
    EXPECT_EQ(obj__parentptr(data, 0x2812), nullptr);
}

TEST_F(Obj, ClassesRegisterAgainAfterARestart) {
    Cls a(0x2810, {}, "_N_A");
    Dat_hdl h = a.make();
    ASSERT_EQ(obj_free_(h), 1);
    ASSERT_EQ(obj_uninitall_(), 1);
    ASSERT_EQ(obj_initall_(), 1);
    // The new tables know nothing of this class although its flag says it is registered. The free
    // below works only if the constructor registers it again; the two entries in freed are one
    // from each run.
    h = a.make();  // the constructor's flag is still set
    EXPECT_EQ(obj_free_(h), 1);
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_FALSE(log_has("Free was called before first New"));
}

// ---------------------------------------------------------------------
// Dispatch.

struct Family {
    // Button: Widget, Owner; Widget: Base; Owner and Base have no parents.
    Cls button{0x2803, {0x2804, 0x2805}, "_N_Button"};
    Cls widget{0x2804, {0x2806}, "_N_Widget"};
    Cls owner{0x2805, {}, "_N_Owner"};
    Cls base{0x2806, {}, "_N_Base"};
    // make leaves the part slots empty, so the tree is joined by hand. The Button owns the Widget
    // and the Owner, and the Widget owns the Base, so freeing the returned handle frees four
    // objects.
    Dat_hdl make_button() {
        Dat_hdl b = button.make(), w = widget.make(), o = owner.make(), s = base.make();
        *obj__parentptr(dat__tmp(b), 0x2804) = w;
        *obj__parentptr(dat__tmp(b), 0x2805) = o;
        *obj__parentptr(dat__tmp(w), 0x2806) = s;
        return b;
    }
};

// Returns 40 when a listed class is found, with *obj changed to the object or part that serves it,
// and -1 otherwise. The vector is static so that the array behind cl[0] lives on until the next
// call replaces it.
int16_t select(Dat_hdl *obj, std::vector<int16_t> classes) {
    static std::vector<int16_t> keep;
    keep = std::move(classes);
    keep.push_back(-1);
    int16_t *cl[1] = {keep.data()};
    static const int16_t mod[2] = {40, -1};
    return obj__select("JuxTest", obj, cl, mod);
}

TEST_F(Obj, PartsAreFreedThroughTheLibrarysFreePath) {
    Family f;
    Dat_hdl b = f.make_button();
    jux_free_calls = 0;
    EXPECT_EQ(obj_free_(b), 1);
    EXPECT_EQ(jux_free_calls, 3);  // Widget, Owner, and the Widget's Base
    EXPECT_EQ(freed.size(), 4u);
}

TEST_F(Obj, SelectIsBreadthFirst) {
    Family f;
    Dat_hdl b = f.make_button();
    Dat_hdl *slots = OBJ__PARTS(dat__tmp(b));
    struct Case {
        std::vector<int16_t> classes;
        Dat_hdl expect;
    } cases[] = {
        {{0x2803, 0x2805}, b},         // own class wins over its parts
        {{0x2805}, slots[1]},          // the second parent's part
        {{0x2806, 0x2805}, slots[1]},  // a nearer part wins over a part of a part
        {{0x2806}, 0},                 // two levels down
    };
    // Each search starts from a fresh copy of the Button's handle, because a successful search
    // overwrites it. An expected handle of 0 stands for the Widget's Base, which is not in the
    // Button's own slots and is looked up here.
    for (auto &c : cases) {
        Dat_hdl h = b;
        EXPECT_EQ(select(&h, c.classes), 40);
        if (c.expect)
            EXPECT_EQ(h, c.expect);
        else
            EXPECT_EQ(h, *obj__parentptr(dat__tmp(slots[0]), 0x2806));
    }
    Dat_hdl h = b;
    EXPECT_EQ(select(&h, {0x2807}), -1);
    EXPECT_EQ(h, b);
    EXPECT_TRUE(log_has("[obj.cpp:"));
    // The number is the typeval 0x2803, or 40 * 256 + 3. A failed search leaves the caller's
    // handle as it was and names the class of the object the search began with.
    EXPECT_TRUE(log_has(", JuxTest] class 'Button' 10243 (Class 3 from Module 40) is not supported!"));
}

TEST_F(Obj, SelectReportsBadObjects) {
    Family f;
    Dat_hdl b = f.make_button();
    Dat_hdl w = *obj__parentptr(dat__tmp(b), 0x2804);
    // The Button's slot still holds the freed Widget's handle. Class 0x2806 is reachable only
    // through that Widget, so the search has to meet the stale handle. It fails without the "not
    // supported" message, which would blame the class instead.
    ASSERT_EQ(obj_free_(w), 1);  // a stale part handle
    Dat_hdl h = b;
    EXPECT_EQ(select(&h, {0x2806}), -1);
    EXPECT_FALSE(log_has("is not supported!"));
    // A typeval of module 45 with 45 modules: the same bound as registration.
    Dat_hdl o = *obj__parentptr(dat__tmp(b), 0x2805);
    OBJ__HDR(dat__tmp(o))->typeval = 45 * 256 + 1;
    h = o;
    EXPECT_EQ(select(&h, {0x2806}), -1);
    EXPECT_TRUE(log_has("bad obj or parent of obj (typ > maxmodules)!"));
    EXPECT_TRUE(log_has("initial obj:"));
}

TEST_F(Obj, SelectLevelsAreBounded) {
    // Item 6 sizes a table, so the runtime has to be shut down before it can be changed.
    obj_uninitall_();
    obj__config(6, 3);  // two handles per level
    ASSERT_EQ(obj_initall_(), 1);
    // Three parts exceed the two handles a level can hold, and none of them is of the class asked
    // for, so the search cannot end before the level overflows.
    Cls many(0x2810, {0x2811, 0x2811, 0x2811}, "_N_Many");
    Cls leaf(0x2811, {}, "_N_Leaf");
    Dat_hdl m = many.make();
    for (int i = 0; i < 3; i++) OBJ__PARTS(dat__tmp(m))[i] = leaf.make();
    Dat_hdl h = m;
    EXPECT_EQ(select(&h, {0x2812}), -1);
    EXPECT_TRUE(log_has("too many parts in one level"));
}

// ---------------------------------------------------------------------
// Free and clone.

TEST_F(Obj, FreeTakesTheObjectOutOfEveryList) {
    Cls a(0x2810, {}, "_N_A");
    Cls other(0x2901, {}, "_N_O");
    Dat_hdl h = a.make();
    Dat_hdl l1 = newlist(40), l2 = newlist(40), mixed = newlist(40);
    // The mixed list gets an object of module 41 first and then h of module 40, which turns both
    // halves of its user value to 0xFFFF. Freeing h must find it in that list too and leave the
    // other object there.
    ASSERT_EQ(obj_objsapp_(l1, h) && obj_objsapp_(l2, h) && obj_objsapp_(mixed, other.make()) &&
                  obj_objsapp_(mixed, h),
              1);
    EXPECT_EQ(user(mixed), 0xFFFFFFFFu);
    EXPECT_EQ(obj_free_(h), 1);
    EXPECT_EQ(count(l1) + count(l2), 0u);
    EXPECT_EQ(count(mixed), 1u);
    EXPECT_EQ(freed, std::vector<Dat_hdl>{h});
    EXPECT_EQ(dat_valid_(h), 0);
    EXPECT_EQ(obj_free_(0), 1);
    EXPECT_EQ(obj_free_f_(0), 1);
    EXPECT_EQ(obj__clone(0), 0u);
}

TEST_F(Obj, FastFreeLeavesListsAlone) {
    Cls a(0x2810, {}, "_N_A");
    Dat_hdl h = a.make();
    Dat_hdl l = newlist(40);
    obj_objsapp_(l, h);
    EXPECT_EQ(obj_free_f_(h), 1);
    EXPECT_EQ(count(l), 1u);
}

TEST_F(Obj, FailingFreeFunctionKeepsTheBlock) {
    Cls a(0x2810, {}, "_N_A");
    // The function must be set before make, which hands it to the constructor. When it returns 0,
    // obj_free_ returns 0 and the block stays valid.
    a.freefunc = failing_free;
    Dat_hdl h = a.make();
    EXPECT_EQ(obj_free_(h), 0);
    EXPECT_EQ(dat_valid_(h), 1);
}

TEST_F(Obj, FreeAllEmptiesTheListAndTheOthers) {
    Cls a(0x2810, {}, "_N_A");
    Dat_hdl l = newlist(40), other = newlist(40);
    std::vector<Dat_hdl> objs;
    // Every second object also goes into the other list, so emptying that one needs 150 removals
    // made through the first list's free. The objects are freed in list order, and the list keeps
    // its module while its class field goes back to 0.
    for (int i = 0; i < 300; i++) {
        objs.push_back(a.make());
        obj_objsapp_fast_(l, objs.back());
        if (i % 2) obj_objsapp_fast_(other, objs.back());
    }
    EXPECT_EQ(obj_freeall_(l), 1);
    EXPECT_EQ(count(l), 0u);
    EXPECT_EQ(count(other), 0u);
    EXPECT_EQ(user(l), 0x00280000u);
    EXPECT_EQ(freed.size(), 300u);
    EXPECT_EQ(freed, objs);
}

TEST_F(Obj, FreeAllFastLeavesOtherLists) {
    Cls a(0x2810, {}, "_N_A");
    Dat_hdl l = newlist(40), other = newlist(40);
    Dat_hdl h = a.make();
    obj_objsapp_(l, h);
    obj_objsapp_(other, h);
    EXPECT_EQ(obj_freeall_f_(l), 1);
    EXPECT_EQ(count(l), 0u);
    EXPECT_EQ(count(other), 1u);
}

TEST_F(Obj, CloneCopiesPartsAndLists) {
    Family f;
    Dat_hdl b = f.make_button();
    Dat_hdl c = obj__clone(b);
    ASSERT_NE(c, 0u);
    Dat_hdl *bs = OBJ__PARTS(dat__tmp(b)), *cs = OBJ__PARTS(dat__tmp(c));
    EXPECT_EQ(OBJ__HDR(dat__tmp(c))->own, c);
    EXPECT_NE(bs[0], cs[0]);
    EXPECT_NE(bs[1], cs[1]);
    EXPECT_NE(*part(bs[0], 0x2806), *part(cs[0], 0x2806));
    // Freeing the clone frees its own parts only.
    EXPECT_EQ(obj_free_(c), 1);
    EXPECT_EQ(freed.size(), 4u);
    EXPECT_EQ(dat_valid_(bs[0]), 1);

    Dat_hdl l = newlist(40), copy = 0;
    obj_objsapp_(l, b);
    // A zero entry has nothing to clone and must come through as 0. The variable second starts at
    // 1 so that a call which wrote nothing would show.
    dll_appval_(l, 0);
    ASSERT_EQ(obj_cloneall_(l, &copy), 1);
    EXPECT_NE(copy, l);
    Dat_hdl first = 0, second = 1;
    obj_elem_(copy, 0, &first);
    obj_elem_(copy, 1, &second);
    EXPECT_NE(first, b);
    EXPECT_EQ(OBJ__HDR(dat__tmp(first))->typeval, 0x2803);
    EXPECT_EQ(second, 0u);
}

TEST_F(Obj, AFailedPartCloneLeavesNoSharedParts) {
    Family f;
    Dat_hdl b = f.make_button();
    Dat_hdl *bs = OBJ__PARTS(dat__tmp(b));
    OBJ__HDR(dat__tmp(bs[0]))->typeval = 0x2820;  // never registered: its clone fails
    EXPECT_EQ(obj__clone(b), 0u);
    EXPECT_TRUE(log_has("Clone was called before first New for Class typenr:10272"));
    // What the clone function leaves in the copy: no handle of the original.
    Dat_hdl copy = 0;
    // obj__clone returned 0 and left no copy to look at, so the class's step is run by hand on a
    // duplicated block, which starts with the original's part handles. The second slot must be 0
    // too, although only the first part cannot be cloned: a handle left there would let freeing
    // the copy free the original's part.
    ASSERT_EQ(dat_dup_(b, &copy), 1);
    EXPECT_EQ(obj__cloneparts(dat__tmp(copy)), 0);
    Dat_hdl *cs = OBJ__PARTS(dat__tmp(copy));
    EXPECT_EQ(cs[0], 0u);
    EXPECT_EQ(cs[1], 0u);
    EXPECT_EQ(cs[2], 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------
// Object lists.

TEST_F(Obj, ClassAndModuleFields) {
    Cls a(0x2803, {}, "_N_A"), b(0x2805, {}, "_N_B"), c(0x2901, {}, "_N_C");
    Dat_hdl l = newlist(40);
    EXPECT_EQ(user(l), 0x00280000u);
    EXPECT_TRUE(in_registry(obj_modlists[40], obj_modcount[40], l));
    obj_objsapp_(l, a.make());
    EXPECT_EQ(user(l), 0x00282803u);
    obj_objsapp_(l, b.make());
    EXPECT_EQ(user(l), 0x0028FFFFu);
    // An object of a third class, from module 41, makes the list module-mixed, and that also moves
    // it from module 40's registry to the mixed one. Clearing it later resets the class half only:
    // 0xFFFF0000 still says mixed, so the list stays where it is registered.
    obj_objsapp_(l, c.make());
    EXPECT_EQ(user(l), 0xFFFFFFFFu);
    EXPECT_FALSE(in_registry(obj_modlists[40], obj_modcount[40], l));
    EXPECT_TRUE(in_registry(obj_mixedlists, obj_mixedcount, l));
    // A list of module 40 whose first object is of module 41 moves there.
    Dat_hdl m = newlist(40);
    obj_objsapp_(m, c.make());
    EXPECT_EQ(user(m), 0x00292901u);
    EXPECT_TRUE(in_registry(obj_modlists[41], obj_modcount[41], m));
    EXPECT_EQ(obj_objsclr_(l), 1);
    EXPECT_EQ(user(l), 0xFFFF0000u);
    EXPECT_EQ(obj_objsfree_(l), 1);
    EXPECT_FALSE(in_registry(obj_mixedlists, obj_mixedcount, l));
    Dat_hdl plain = 0;
    ASSERT_EQ(dll_new_(&plain), 1);  // a list in no registry
    EXPECT_EQ(obj_objsremove_(plain), 0);
    EXPECT_TRUE(log_has("The handle objs can't be found in the list!"));
}

TEST_F(Obj, DeleteKeysOnTheClassField) {
    Cls a(0x2803, {}, "_N_A"), b(0x2805, {}, "_N_B");
    Dat_hdl l = newlist(40), x = a.make(), y = b.make();
    obj_objsapp_fast_(l, x);
    // The list's class field says it holds only 0x2803, so an object of 0x2805 cannot be in it.
    // The delete succeeds and removes nothing.
    EXPECT_EQ(obj_objsdel_(l, y), 1);  // class field names another class
    EXPECT_EQ(count(l), 1u);
    Dat_hdl m = newlist(40);
    // The fast append does not look for duplicates, so the list reaches six entries. One delete
    // then takes out all three entries of x, whereas the checked append below finds y present and
    // adds nothing.
    for (int i = 0; i < 3; i++) {
        obj_objsapp_fast_(m, x);
        obj_objsapp_fast_(m, y);
    }
    EXPECT_EQ(obj_objsdel_(m, x), 1);
    EXPECT_EQ(count(m), 3u);
    int16_t found = 1;
    obj_objs_find_(m, x, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(obj_objsapp_(m, y), 1);  // already there
    EXPECT_EQ(count(m), 3u);
}

TEST_F(Obj, ElemAndCloneAndCat) {
    Cls a(0x2803, {}, "_N_A"), c(0x2901, {}, "_N_C");
    Dat_hdl l = newlist(40);
    std::vector<Dat_hdl> objs;
    for (int i = 0; i < 260; i++) {
        objs.push_back(a.make());
        obj_objsapp_fast_(l, objs.back());
    }
    Dat_hdl o = 1;
    for (int32_t pos : {-1, 260}) {
        EXPECT_EQ(obj_elem_(l, pos, &o), 1);
        EXPECT_EQ(o, 0u);
    }
    EXPECT_EQ(obj_elem_(l, 255, &o), 1);
    EXPECT_EQ(o, objs[255]);
    Dat_hdl empty = DAT_EMPTY;
    EXPECT_EQ(obj_objsclone_(&empty), 1);
    EXPECT_EQ(empty, DAT_EMPTY);
    // The handle is both input and output: it names the list to copy and comes back as the copy.
    // DAT_EMPTY is accepted and stays unchanged.
    Dat_hdl copy = l;
    ASSERT_EQ(obj_objsclone_(&copy), 1);
    EXPECT_NE(copy, l);
    EXPECT_EQ(user(copy), user(l));
    EXPECT_EQ(count(copy), 260u);
    Dat_hdl other = newlist(41);
    obj_objsapp_(other, c.make());
    ASSERT_EQ(obj_objscat_(l, other), 1);
    EXPECT_EQ(count(l), 261u);
    EXPECT_EQ(user(l), 0xFFFFFFFFu);
    EXPECT_TRUE(in_registry(obj_mixedlists, obj_mixedcount, l));
    EXPECT_EQ(user(other), 0x00292901u);
}

TEST_F(Obj, MixedRegistryHoldsItsLimitAndNoMore) {
    std::vector<Dat_hdl> lists;
    for (int i = 0; i < OBJ_MIXED_MAX; i++) {
        Dat_hdl l = 0;
        ASSERT_EQ(obj_objsnew_(&l, -1), 1) << i;
        lists.push_back(l);
    }
    EXPECT_EQ(obj_mixedcount, OBJ_MIXED_MAX);
    Dat_hdl extra = 0;
    EXPECT_EQ(obj_objsnew_(&extra, -1), 0);
    EXPECT_TRUE(log_has("more than 16380 module-mixed lists!"));
    EXPECT_EQ(obj_mixedcount, OBJ_MIXED_MAX);
    // A copy of a mixed list needs a slot of its own, so it is refused while the registry is full,
    // and the count must not move. Freeing one list makes room for exactly one more.
    Dat_hdl copy = lists[0];
    EXPECT_EQ(obj_objsclone_(&copy), 0);
    EXPECT_TRUE(log_has("obj_init_(..,max_groups,..) must be greater!"));
    EXPECT_EQ(obj_mixedcount, OBJ_MIXED_MAX);
    EXPECT_EQ(obj_objsfree_(lists.back()), 1);
    EXPECT_EQ(obj_objsnew_(&extra, -1), 1);
}

// Concatenating lists of two modules makes the destination module-mixed:
// with the mixed registry full that is refused before anything changes,
// so the destination keeps its objects, its user value and its registry
// slot, and can still be freed.
TEST_F(Obj, ConcatenationRefusedWhenTheMixedRegistryIsFull) {
    Cls a(0x2803, {}, "_N_A"), c(0x2901, {}, "_N_C");
    Dat_hdl dst = newlist(40), src = newlist(41);
    Dat_hdl x = a.make(), y = c.make();
    ASSERT_TRUE(obj_objsapp_(dst, x) && obj_objsapp_(src, y));
    // The registry is filled only after both lists have their objects, so what is refused is the
    // concatenation and not an earlier append.
    while (obj_mixedcount < OBJ_MIXED_MAX) {
        Dat_hdl l = 0;
        ASSERT_EQ(obj_objsnew_(&l, -1), 1);
    }
    EXPECT_EQ(obj_objscat_(dst, src), 0);
    EXPECT_TRUE(log_has("more than 16380 module-mixed lists!"));
    EXPECT_EQ(count(dst), 1u);
    EXPECT_EQ(user(dst), 0x00282803u);
    EXPECT_TRUE(in_registry(obj_modlists[40], obj_modcount[40], dst));
    EXPECT_EQ(count(src), 1u);
    // Freeing the objects takes them out of the lists; then the lists go.
    EXPECT_EQ(obj_free_(y), 1);
    EXPECT_EQ(obj_free_(x), 1);
    EXPECT_EQ(count(dst), 0u);
    EXPECT_EQ(obj_objsfree_(dst), 1);
    EXPECT_EQ(obj_objsfree_(src), 1);
}

TEST_F(Obj, ModuleRegistryHoldsItsLimitAndNoMore) {
    obj__config(7, 0x0200 | 7);  // 512 lists for module 7
    std::vector<Dat_hdl> lists;
    for (int i = 0; i < 512; i++) lists.push_back(newlist(7));
    Dat_hdl extra = 0;
    EXPECT_EQ(obj_objsnew_(&extra, 7), 0);
    EXPECT_TRUE(log_has("more lists of one module than its limit"));
    EXPECT_EQ(obj_modcount[7], 512);
    // A copy goes to its module's registry: the mixed registry's count does
    // not decide, the module's room does.
    Dat_hdl copy = lists[0];
    EXPECT_EQ(obj_objsclone_(&copy), 0);
    obj_objsfree_(lists[1]);
    // The handle is set again because obj_objsclone_ writes through it. The list freed just before
    // gave back one slot, so this copy brings module 7 back to 512.
    copy = lists[0];
    EXPECT_EQ(obj_objsclone_(&copy), 1);
    EXPECT_EQ(obj_modcount[7], 512);
    EXPECT_EQ(obj_objsprepare_(45), 0);
    EXPECT_TRUE(log_has("Please use obj__config() to increase the number of supported modules!"));
}

TEST_F(Obj, CloneGoesToTheRegistryOfItsModule) {
    obj_deflistlimit = 3;  // what the check used to compare the mixed count with
    Dat_hdl m1 = 0, m2 = 0, m3 = 0;
    obj_objsnew_(&m1, -1);
    obj_objsnew_(&m2, -1);
    obj_objsnew_(&m3, -1);
    Dat_hdl l = newlist(40), copy = l;
    EXPECT_EQ(obj_objsclone_(&copy), 1);
    EXPECT_TRUE(in_registry(obj_modlists[40], obj_modcount[40], copy));
}

// ---------------------------------------------------------------------
// The for-each construct.

// Walks a list with the construct; body may change the list.
int16_t walk(Dat_hdl list, std::vector<Dat_hdl> *seen, const std::function<void(Dat_hdl)> &body) {
    Dat_hdl o = 0;
    OBJ_BEGFOR(list, o)
    seen->push_back(o);
    body(o);
    OBJ_ENDFOR(o);
    return 1;
}

// Returns 5 from the first pair of objects, leaving two loops without reaching either OBJ_ENDFOR.
// On an empty list the loops have nothing to visit and the result is 1.
int16_t return_inside(Dat_hdl list) {
    Dat_hdl o = 0;
    OBJ_BEGFOR(list, o)
    Dat_hdl p = 0;
    OBJ_BEGFOR(list, p)
    if (p && o) return 5;
    OBJ_ENDFOR(p);
    OBJ_ENDFOR(o);
    return 1;
}

// Opens one loop per level of depth and leaves each after its first element, so a list of one
// object is enough. Every deeper call overwrites *reached, which ends as the level number of the
// innermost loop. A 0 from below is passed up through all the open loops.
int16_t nest(Dat_hdl list, int depth, int *reached) {
    Dat_hdl o = 0;
    OBJ_BEGFOR(list, o)
    *reached = o ? obj_fornest : 0;
    if (depth > 1 && !nest(list, depth - 1, reached)) return 0;
    break;
    OBJ_ENDFOR(o);
    return 1;
}

class ForEach : public Obj {
protected:
    // Makes a new list each time but adds to objs, so a test that fills twice clears objs first if
    // it compares against it.
    void fill(int n) {
        list = newlist(40);
        for (int i = 0; i < n; i++) {
            objs.push_back(a.make());
            obj_objsapp_fast_(list, objs.back());
        }
    }
    Cls a{0x2803, {}, "_N_A"};
    Dat_hdl list = 0;
    std::vector<Dat_hdl> objs, seen;
};

TEST_F(ForEach, WalksEveryBlockAndBreaks) {
    fill(600);
    EXPECT_EQ(walk(list, &seen, [](Dat_hdl) {}), 1);
    EXPECT_EQ(seen, objs);
    EXPECT_EQ(obj_fornest, 0);
    Dat_hdl empty = newlist(40);
    seen.clear();
    EXPECT_EQ(walk(empty, &seen, [](Dat_hdl) {}), 1);
    EXPECT_TRUE(seen.empty());
    int reached = 0;
    EXPECT_EQ(nest(list, 3, &reached), 1);
    EXPECT_EQ(reached, 3);
    EXPECT_EQ(obj_fornest, 0);
}

TEST_F(ForEach, AppendInsideTheLoopIsVisited) {
    for (int start : {3, 2, 250}) {  // same block, a block that moves, a new block
        objs.clear();
        seen.clear();
        fill(start);
        Dat_hdl extra = a.make();
        bool added = false;
        walk(list, &seen, [&](Dat_hdl) {
            // The flag limits this to one append. An append on every visit would give the loop a
            // new object each time and it would never end.
            if (!added) obj_objsapp_fast_(list, extra);
            added = true;
        });
        objs.push_back(extra);
        EXPECT_EQ(seen, objs) << start;
    }
}

TEST_F(ForEach, DeleteInsideTheLoop) {
    obj_warnflags = 1;
    fill(5);
    std::vector<int16_t> valid;
    walk(list, &seen, [&](Dat_hdl o) {
        if (o == objs[1]) {
            // The object being visited is deleted, so obj_forvalid_(0) gives 0 for this visit
            // only. objs[1] is in seen because it was noted beforehand; objs[3] is missing because
            // it was gone before the loop got there.
            obj_objsdel_(list, o);
            obj_objsdel_(list, objs[3]);  // not yet visited
        }
        valid.push_back(obj_forvalid_(0));
    });
    EXPECT_EQ(seen, (std::vector<Dat_hdl>{objs[0], objs[1], objs[2], objs[4]}));
    EXPECT_EQ(valid, (std::vector<int16_t>{1, 0, 1, 1}));
    EXPECT_TRUE(log_has("You have perf. a $free/del() on an actual $begfor-endfor object."));
    EXPECT_EQ(obj_forvalid_(0), 0);
    EXPECT_EQ(obj_forvalid_(-1), 0);
    // The only value of the last block: the block is freed.
    seen.clear();
    Dat_hdl one = newlist(40), h = a.make();
    obj_objsapp_fast_(one, h);
    walk(one, &seen, [&](Dat_hdl o) { obj_objsdel_(one, o); });
    EXPECT_EQ(seen, std::vector<Dat_hdl>{h});
    EXPECT_EQ(count(one), 0u);
}

TEST_F(ForEach, ClearOrFreeStopsTheLoop) {
    obj_warnflags = 1;
    fill(10);
    walk(list, &seen, [&](Dat_hdl) { obj_objsclr_(list); });
    EXPECT_EQ(seen.size(), 1u);
    // Record 1 belongs to the outermost loop, as levels count from 1. It can still be read after
    // the loop has ended.
    EXPECT_EQ(obj_forrecs[1].aborted, 1);
    EXPECT_TRUE(log_has("You have performed a $clrobjs() on an list that is used by a for."));
    objs.clear();
    seen.clear();
    fill(10);
    walk(list, &seen, [&](Dat_hdl) { obj_objsfree_(list); });
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(obj_fornest, 0);
}

TEST_F(ForEach, OnlyTheFirstHundredWarningsAreWritten) {
    obj_warnflags = 1;
    fill(150);
    // Each of the 150 deletions hits the object being visited and so raises a warning. The counter
    // goes on to 150 while the log stops at 100; with the flags at 0 the counter does not move
    // either.
    walk(list, &seen, [&](Dat_hdl o) { obj_objsdel_(list, o); });
    EXPECT_EQ(obj_warncount, 150);
    EXPECT_EQ(log_count("You have perf. a $free/del()"), 100u);
    obj_warnflags = 0;
    objs.clear();
    fill(3);
    walk(list, &seen, [&](Dat_hdl o) { obj_objsdel_(list, o); });
    EXPECT_EQ(obj_warncount, 150);
}

TEST_F(ForEach, ReturnInsideAnInnerLoopIsReportedByTheOuter) {
    fill(3);
    int16_t r = 0;
    // The two loops inside return_inside are left open within this one. The outer loop notices
    // when it steps on and ends there, so only one of the three objects is visited.
    walk(list, &seen, [&](Dat_hdl) { r = return_inside(list); });
    EXPECT_EQ(r, 5);
    EXPECT_EQ(seen.size(), 1u);  // the outer step failed
    EXPECT_TRUE(log_has("return inside for-constr.!"));
    EXPECT_EQ(obj_fornest, 0);
    // Outermost: the level is given back.
    EXPECT_EQ(return_inside(list), 5);
    EXPECT_EQ(obj_fornest, 0);
}

TEST_F(ForEach, NestingIsBoundedByTheRecords) {
    fill(1);
    int reached = 0;
    // Ninety-nine levels fit and the hundredth is refused. That failure returns through 99 open
    // loops, yet the level count must be back at 0 so that the next walk can start.
    EXPECT_EQ(nest(list, 99, &reached), 1);
    EXPECT_EQ(reached, 99);
    EXPECT_EQ(nest(list, 100, &reached), 0);
    EXPECT_TRUE(log_has("for-constr. nested too deep"));
    EXPECT_EQ(obj_fornest, 0);
    EXPECT_EQ(nest(list, 2, &reached), 1);
}

}  // namespace
