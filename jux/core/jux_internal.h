// Records and helpers shared by the core's own units.  Internal.
#pragma once

#include "jux_frame.h"

#include <cstddef>

namespace jux {

// A fixed-capacity string of N characters: ref, opt, the text (N
// characters, the terminator and one spare byte) and, directly behind it,
// the guard word 0xFFFFFFFF that a text written past its end changes.
template <uint32_t N>
struct FixedStr {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t ref;
    uint32_t opt;
    char text[N + 2];
    unsigned char guard[4];
};
inline constexpr size_t kFixedTextOffset = 24;
static_assert(offsetof(FixedStr<32>, text) == kFixedTextOffset);
static_assert(offsetof(FixedStr<32>, guard) == kFixedTextOffset + 34);
static_assert(sizeof(FixedStr<980>) <= 1016, "a Str980 fits one data block");
static_assert(offsetof(Jux_Text, str) == 12 && offsetof(Jux_Text, font) == 16 && offsetof(Jux_Text, end) == 20);
static_assert(sizeof(Jux_Root) <= 1016 && sizeof(Jux_Stack) <= 1016 && sizeof(Jux_Longs) <= 1016);

// Capacity of a fixed string class (0 for any other typeval).
uint32_t fixed_string_capacity(uint16_t typeval);
bool is_fixed_string(uint16_t typeval);
// A fixed string of the given capacity (32 .. 980) holding text.
Dat_hdl make_fixed_string(uint32_t capacity, const char *text, uint32_t ref, const char *caller);
// The text of a string object or the bytes of a Memory (null otherwise).
char *string_text(void *data);

// The root's data, or null after a report under the caller's name when
// there is no root.
Jux_Root *root_or_report(const char *caller);

// Takes a pooled Mem of the memory-block list that fits (fits(size) is
// true) and marks it in use; 0 when none fits.  A failing walk gives a
// call-trace line under the caller's name and *failed = true.
Dat_hdl take_pooled_mem(bool (*fits)(uint32_t size, uint32_t need), uint32_t need, const char *caller,
                        bool *failed);

// The values of a Stack's block i (the bytes of its Memory); null after
// the handle check's report.
uint32_t *block_values(const Jux_Stack *s, uint16_t i);

// The free and clone steps of a class whose part in one slot is owned:
// the part freed through jux_free_ (after the freed-flag prologue), or
// replaced by its clone.  1, or 0 after a call-trace line under caller.
int16_t free_part(void *data, uint16_t parent, const char *caller);
int16_t clone_part(void *data, uint16_t parent, const char *caller);

// Record sizes of the collection classes (0 for any other typeval).
uint16_t ops_class_size(uint16_t typeval);

// Frees a Stack's blocks from the last down to keep blocks (fast free)
// and empties the last one kept; 0 after a call-trace line under caller.
int16_t drop_blocks(Jux_Stack *s, uint16_t keep, const char *caller);

// Rounds a byte count up to a multiple of 4 without wrapping.
inline uint64_t round4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

}  // namespace jux
