// Records, class traits and helpers shared by the core's own units.
// Internal.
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

// Every string class starts with ref and opt behind the header.
struct StrHead {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t ref;
    uint32_t opt;
};
static_assert(offsetof(Jux_Str, ref) == offsetof(StrHead, ref) &&
              offsetof(Jux_Str, opt) == offsetof(StrHead, opt));
static_assert(offsetof(FixedStr<32>, ref) == offsetof(StrHead, ref) &&
              offsetof(FixedStr<32>, opt) == offsetof(StrHead, opt));

// The two holders of a Trash part share their record; each class has its
// own record type, so that a body's class follows from its type.
struct StdTrashRec : Jux_TrashHolder {};
struct FastTrashRec : Jux_TrashHolder {};

}  // namespace jux

// The core's classes.
JUX_CLASS(Jux_Root, JUX_TV_JUX, "JUX");
JUX_CLASS(Jux_Null, JUX_TV_NULL, "Null");
JUX_CLASS(Jux_Class, JUX_TV_CLASS, "Class");
JUX_CLASS(Jux_Lst, JUX_TV_LST, "Lst");
JUX_CLASS(Jux_Container, JUX_TV_CONTAINER, "Container");
JUX_CLASS(Jux_Owner, JUX_TV_OWNER, "Owner");
JUX_CLASS(Jux_Id, JUX_TV_ID, "Id");
JUX_CLASS(Jux_Color, JUX_TV_COLOR, "Color");
JUX_CLASS(Jux_Text, JUX_TV_TEXT, "Text");
JUX_CLASS(Jux_Symbol, JUX_TV_SYMBOL, "Symbol");
JUX_CLASS(Jux_Longs, JUX_TV_LONGS, "Longs");
JUX_CLASS(Jux_Pipe, JUX_TV_PIPE, "Pipe");
JUX_CLASS(Jux_Mem, JUX_TV_MEM, "Mem");
JUX_CLASS(Jux_Memory, JUX_TV_MEMORY, "Memory");
JUX_CLASS(Jux_Stack, JUX_TV_STACK, "Stack");
JUX_CLASS(Jux_Str, JUX_TV_STR, "Str");
JUX_CLASS(jux::FixedStr<32>, JUX_TV_STR32, "Str32");
JUX_CLASS(jux::FixedStr<64>, JUX_TV_STR64, "Str64");
JUX_CLASS(jux::FixedStr<100>, JUX_TV_STR100, "Str100");
JUX_CLASS(jux::FixedStr<128>, JUX_TV_STR128, "Str128");
JUX_CLASS(jux::FixedStr<200>, JUX_TV_STR200, "Str200");
JUX_CLASS(jux::FixedStr<256>, JUX_TV_STR256, "Str256");
JUX_CLASS(jux::FixedStr<460>, JUX_TV_STR460, "Str460");
JUX_CLASS(jux::FixedStr<980>, JUX_TV_STR980, "Str980");
JUX_CLASS(Jux_Operation, JUX_TV_OPERATION, "Operation");
JUX_CLASS(Jux_Trash, JUX_TV_TRASH, "Trash");
JUX_CLASS(jux::StdTrashRec, JUX_TV_STDTRASH, "StdTrash");
JUX_CLASS(jux::FastTrashRec, JUX_TV_FASTTRASH, "FastTrash");
JUX_CLASS(Jux_Globals, JUX_TV_GLOBALS, "Globals");
JUX_CLASS(Jux_FastGlobals, JUX_TV_FASTGLOBALS, "FastGlobals");
// A CloneAttrObj's block holds its flags behind the record; the size is
// that of an object with one flag.
JUX_CLASS_SIZED(Jux_CloneAttrObj, JUX_TV_CLONEATTROBJ, "CloneAttrObj", offsetof(Jux_CloneAttrObj, attr_flags) + 2);
JUX_CLASS(Jux_CloneAttrList, JUX_TV_CLONEATTRLIST, "CloneAttrList");

namespace jux {

// Capacity of a fixed string class (0 for any other typeval).
uint32_t fixed_string_capacity(uint16_t typeval);
bool is_fixed_string(uint16_t typeval);
// A fixed string of the given capacity (32 .. 980) holding text.
Dat_hdl make_fixed_string(uint32_t capacity, const char *text, uint32_t ref, const Loc &l = Loc::current());
// The text of a string object or the bytes of a Memory (null otherwise).
char *string_text(void *data);

// The root's data, or null after a report when there is no root.
Jux_Root *root_or_report(const Loc &l = Loc::current());

// Takes a pooled Mem of the memory-block list that fits (fits(size) is
// true) and marks it in use; 0 when none fits.  A failing walk gives a
// call-trace line and *failed = true.
Dat_hdl take_pooled_mem(bool (*fits)(uint32_t size, uint32_t need), uint32_t need, bool *failed);

// The values of a Stack's block i (the bytes of its Memory); null after
// the handle check's report.
uint32_t *block_values(const Jux_Stack *s, uint16_t i);

// Frees a Stack's blocks from the last down to keep blocks (fast free)
// and empties the last one kept; 0 after a call-trace line.
int16_t drop_blocks(Jux_Stack *s, uint16_t keep);

// Rounds a byte count up to a multiple of 4 without wrapping.
inline uint64_t round4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

}  // namespace jux
