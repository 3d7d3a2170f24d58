// Makers of the core's objects for the tests of the collections and the
// generic operations.
#pragma once

#include "jux_core_doubles.h"
#include "jux_internal.h"

#include <string>

namespace jux::testing {

// Gives only the raw dat, which still needs its class's constructor. CoreTest::alloc does the same
// but is protected, so helpers outside the fixture use this one.
inline Dat_hdl new_obj(uint16_t typeval) { return dat__new(jux_class_size_(typeval), DAT_MARK_DATA, nullptr); }

inline Dat_hdl make_str(const std::string &text, uint32_t ref = 0) {
    Dat_hdl h = new_obj(JUX_TV_STR);
    return _N_Str(h, text.c_str(), ref);
}
inline Dat_hdl make_fixed(uint32_t cap, const std::string &text, uint32_t ref = 0) {
    return jux::make_fixed_string(cap, text.c_str(), ref);
}
// A Text on a Window stand-in.
inline Dat_hdl make_text(const std::string &text, uint32_t ref = 0) {
    static const Dat_hdl fonts[6] = {0, 0, 0, 0, 0, 0};
    Dat_hdl w = make_window(fonts);
    Dat_hdl h = new_obj(JUX_TV_TEXT);
    return _N_Text(h, w, text.c_str(), ref);
}
inline Dat_hdl make_stack(int16_t kb = 0) {
    Dat_hdl h = new_obj(JUX_TV_STACK);
    return _N_Stack(h, 0, kb);
}
inline Dat_hdl make_pipe(int16_t free_contents = 0) {
    Dat_hdl h = new_obj(JUX_TV_PIPE);
    return _N_Pipe(h, free_contents);
}
inline Dat_hdl make_lst() { return _N_Lst(new_obj(JUX_TV_LST)); }

inline std::string text_of(Dat_hdl obj) {
    void *p = nullptr;
    if (!JuxGetPtr(obj, &p) || !p) return "<none>";
    return static_cast<const char *>(p);
}
inline uint16_t tv_of(Dat_hdl obj) { return jux::typeval_of(obj); }
// The string part of a Text.
inline Dat_hdl part_of(Dat_hdl text) { return static_cast<Jux_Text *>(dat__tmp(text))->str; }
// The call's result is ignored, so a count of 0 does not by itself prove that the list was read.
inline uint32_t count_of(Dat_hdl list) {
    uint32_t n = 0;
    obj_objs_num_(list, &n);
    return n;
}

}  // namespace jux::testing
