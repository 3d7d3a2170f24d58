// The string classes.
#include "jux_core_doubles.h"
#include "jux_frame.h"
#include "jux_internal.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace jux::testing;

namespace {

class StrTest : public CoreTest {};

struct Fixed {
    uint32_t n;
    uint16_t tv;
    Dat_hdl (*ctor)(Dat_hdl, const char *, uint32_t);
};
// Each capacity has its own C constructor, so the table lets one loop run the same checks on all
// eight classes.
const Fixed kFixed[] = {
    {32, JUX_TV_STR32, _N_Str32},    {64, JUX_TV_STR64, _N_Str64},    {100, JUX_TV_STR100, _N_Str100},
    {128, JUX_TV_STR128, _N_Str128}, {200, JUX_TV_STR200, _N_Str200}, {256, JUX_TV_STR256, _N_Str256},
    {460, JUX_TV_STR460, _N_Str460}, {980, JUX_TV_STR980, _N_Str980},
};

TEST_F(StrTest, FixedStringsKeepAtMostTheirCapacity) {
    for (const Fixed &f : kFixed) {
        // The lengths are the empty text, an exact fit and one character too many, which must be
        // cut.
        for (uint32_t len : {0u, f.n, f.n + 1}) {
            std::string text(len, 'q');
            Dat_hdl s = alloc(f.tv);
            ASSERT_EQ(f.ctor(s, text.c_str(), 99), s);
            void *p = nullptr;
            ASSERT_EQ(JuxGetPtr(s, &p), 1);
            EXPECT_EQ(std::string(static_cast<char *>(p)), text.substr(0, f.n)) << f.n;
            int32_t size = 0;
            ASSERT_EQ(JuxGetSize(s, &size), 1);
            EXPECT_EQ((uint32_t)size, f.n);
            // The Str32 layout is used for every capacity. That works only while ref and opt lie
            // at the same offsets in all fixed records, and therefore in front of the text.
            auto *d = static_cast<jux::FixedStr<32> *>(dat__tmp(s));
            EXPECT_EQ(d->ref, 99u);
            EXPECT_EQ(d->opt, 0u);
            EXPECT_EQ(jux_free_(s), 1);
        }
    }
}

TEST_F(StrTest, OverrunIsReportedWhenTheStringIsFreed) {
    for (const Fixed &f : kFixed) {
        Dat_hdl s = alloc(f.tv);
        ASSERT_EQ(f.ctor(s, "", 0), s);
        char *text = static_cast<char *>(dat__tmp(s)) + jux::kFixedTextOffset;
        std::memset(text, 'x', f.n + 3);  // one byte into the guard
        // The record pointer is kept for the direct calls below, which rely on the record still
        // being readable after the failed free.
        void *d = dat__tmp(s);
        EXPECT_EQ(obj_free_(s), 0);
        std::string name = "Str" + std::to_string(f.n);
        EXPECT_TRUE(logged("_F_" + name, "The " + name + "-object with handle '" + std::to_string((int32_t)s) +
                                             "' has exeeded its limits."));
        // The free function ran once: a second call reports nothing more.
        int before = count_reports("_F_" + name);
        // The free functions are separate C functions and are not in the table, so the capacity
        // selects the one to call.
        auto free_fn = [&]() -> int16_t {
            switch (f.n) {
            case 32: return _F_Str32(d);
            case 64: return _F_Str64(d);
            case 100: return _F_Str100(d);
            case 128: return _F_Str128(d);
            case 200: return _F_Str200(d);
            case 256: return _F_Str256(d);
            case 460: return _F_Str460(d);
            default: return _F_Str980(d);
            }
        };
        EXPECT_EQ(free_fn(), 1);
        EXPECT_EQ(count_reports("_F_" + name), before);
    }
}

TEST_F(StrTest, StrSizeIsItsMemorysCapacity) {
    struct Case {
        // The pairs show the rounding: 32 characters still fit a capacity of 32, one more gives
        // 64, 981 gives 2000, and 40000 is kept as it is.
        size_t len;
        uint32_t size;
    } cases[] = {{0, 32}, {32, 32}, {33, 64}, {981, 2000}, {40000, 40000}};
    for (auto c : cases) {
        std::string text(c.len, 'k');
        Dat_hdl s = alloc(JUX_TV_STR);
        ASSERT_EQ(_N_Str(s, text.c_str(), 5), s);
        auto *d = static_cast<Jux_Str *>(dat__tmp(s));
        EXPECT_EQ(d->size, c.size) << c.len;
        EXPECT_EQ(std::string(d->text), text);
        int32_t size = 0;
        ASSERT_EQ(JuxGetSize(s, &size), 1);
        EXPECT_EQ((uint32_t)size, c.size);
        // The handle is read before the free, since afterwards the record can no longer be asked
        // for it.
        Dat_hdl mem = d->mem;
        EXPECT_EQ(jux_free_(s), 1);
        EXPECT_EQ(dat_valid_(mem), 0);
    }
}

TEST_F(StrTest, StrBeyondTheLargestMemoryIsRefusedCleanly) {
    // This is one character more than the 65532 bytes that a Memory allows.
    std::string text(65533, 'w');
    Dat_hdl s = alloc(JUX_TV_STR);
    EXPECT_EQ(_N_Str(s, text.c_str(), 0), 0u);
    EXPECT_TRUE(logged("_N_Memory", "only 65532 bytes allowed"));
    EXPECT_EQ(count_reports("_N_Str"), 1);
    auto *d = static_cast<Jux_Str *>(dat__tmp(s));
    // The failed constructor leaves no handle and no pointer behind, which is what allows the
    // object to be freed normally.
    EXPECT_EQ(d->mem, 0u);
    EXPECT_EQ(d->text, nullptr);
    EXPECT_EQ(jux_free_(s), 1);  // nothing to release
}

TEST_F(StrTest, CloneOfAStrHasItsOwnMemory) {
    Dat_hdl s = alloc(JUX_TV_STR);
    ASSERT_EQ(_N_Str(s, "independent", 0), s);
    Dat_hdl c = obj__clone(s);
    ASSERT_NE(c, 0u);
    auto *dc = static_cast<Jux_Str *>(dat__tmp(c));
    auto *ds = static_cast<Jux_Str *>(dat__tmp(s));
    EXPECT_EQ(dc->hdr.own, c);
    EXPECT_NE(dc->mem, ds->mem);
    EXPECT_NE(dc->text, ds->text);
    // The original goes first: a copy that shared its Memory would lose its text here.
    ASSERT_EQ(jux_free_(s), 1);
    EXPECT_EQ(std::string(dc->text), "independent");
    EXPECT_EQ(jux_free_(c), 1);
}

TEST_F(StrTest, CloneOfAFixedStringKeepsTextRefAndGuard) {
    Dat_hdl s = alloc(JUX_TV_STR64);
    ASSERT_EQ(_N_Str64(s, "copy me", 12), s);
    Dat_hdl c = obj__clone(s);
    ASSERT_NE(c, 0u);
    auto *d = static_cast<jux::FixedStr<64> *>(dat__tmp(c));
    EXPECT_EQ(d->hdr.own, c);
    EXPECT_EQ(std::string(d->text), "copy me");
    EXPECT_EQ(d->ref, 12u);
    // The result 1 also proves that the guard was copied, because fixed_free returns 0 when the
    // pattern differs.
    EXPECT_EQ(jux_free_(c), 1);
    EXPECT_EQ(jux_free_(s), 1);
}

TEST_F(StrTest, GettersServeOnlyStringsAndMemory) {
    Dat_hdl n = alloc(JUX_TV_NULL);
    ASSERT_EQ(_N_Null(n), n);
    // Recognisable values are put in so that a refused call is seen to leave both results
    // untouched.
    void *p = reinterpret_cast<void *>(1);
    int32_t size = 7;
    EXPECT_EQ(JuxGetPtr(n, &p), 0);
    EXPECT_EQ(JuxGetSize(n, &size), 0);
    EXPECT_EQ(p, reinterpret_cast<void *>(1));
    EXPECT_EQ(size, 7);
    // The null handle succeeds silently, so the count below stays at the one report from the Null
    // object.
    EXPECT_EQ(JuxGetPtr(0, &p), 1);
    EXPECT_EQ(count_reports("JuxGetPtr"), 1);
    EXPECT_EQ(count_reports("JuxGetSize"), 1);
    jux_free_(n);
}

}  // namespace
