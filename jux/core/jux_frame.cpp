// The generic-operation frame and the class frame (see jux_frame.h).
#include "jux_frame.h"

#include <cstdio>

namespace jux {

uint16_t typeval_of(Dat_hdl obj) {
    void *data = dat__tmp(obj);
    return data ? head(data)->typeval : 0;
}

Nest::Nest() noexcept : root_(jux_root.hdl) {
    if (root_ && jux_root.data) ++jux_root.data->nesting;
}

Nest::~Nest() {
    // The root may have been freed (or another made) during the call:
    // lower only the counter that was raised.
    if (root_ && jux_root.hdl == root_ && jux_root.data) --jux_root.data->nesting;
}

void *checked_ptr(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line) {
    void *data = jux_ptr_(obj, classname, typeval, file, line);
    if (!data || head(data)->typeval != typeval) return nullptr;
    return data;
}

Selection::Selection(const char *name, const std::vector<uint16_t> &classes) : name_(name) {
    for (uint16_t tv : classes) classes_.push_back((Obj_typeval)tv);
    classes_.push_back((Obj_typeval)JUX_NOCLASS);
}

Selection::Outcome Selection::select(Dat_hdl &obj) const {
    if (!jux_trace_(name_, obj)) {
        dbg__callerr(__FILE_NAME__, "unknown function", (int16_t)__LINE__);
        return Fail;
    }
    if (!obj) return Done;
    if (!init_) {
        init_ = 1;
        cl_[0] = const_cast<Obj_typeval *>(classes_.data());
    }
    if (obj__select(name_, &obj, cl_, mod_) != JUX_MODULE) return Fail;
    return Go;
}

static uint16_t count_parents(const Obj_typeval *parents) {
    uint16_t n = 0;
    while (parents[n] != (Obj_typeval)JUX_NOCLASS) ++n;
    return n;
}

void *construct(const ClassDef &cls, Dat_hdl hdl) {
    void *data = obj__construct(hdl, &cls.registered, cls.parents, cls.typeval, cls.free_fn, cls.clone_fn,
                                cls.new_name, cls.size, count_parents(cls.parents), 0, nullptr, nullptr, nullptr);
    if (!data) {
        DBG_CALLERR(cls.new_name);
        return nullptr;
    }
    // The record's own fields start cleared.
    size_t fields = sizeof(Jux_objhead) + 4u * (count_parents(cls.parents) + 1u);
    if (cls.size > fields) std::memset(static_cast<char *>(data) + fields, 0, cls.size - fields);
    return data;
}

Dat_hdl *part_slot(void *data, uint16_t parent) { return obj__parentptr(data, parent); }

Dat_hdl new_dat(uint16_t size, const char *caller) {
    Dat_hdl h = dat__new(size, DAT_MARK_DATA, nullptr);
    if (!h) DBG_CALLERR(caller);
    return h;
}

uint32_t fixed_capacity_for(uint32_t n) {
    static const uint32_t caps[] = {32, 64, 100, 128, 200, 460, 980};
    for (uint32_t c : caps)
        if (n <= c) return c;
    return 0;
}

std::string dec(int32_t v) { return std::to_string(v); }

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", (unsigned)v);
    return buf;
}

std::string class_name(uint16_t typeval) {
    char buf[64] = "undefined";
    obj_get_classname_(typeval, buf);
    buf[sizeof buf - 1] = 0;
    return buf;
}

// ---------------------------------------------------------------------
// Seams: until the window layer installs its message boxes and GDI, no box
// is shown (the question is answered No) and no brush is made.
static int16_t no_error_box(const char *) { return 1; }
static int16_t no_question(const char *) { return 0; }
static uint16_t no_brush(uint32_t) { return 0; }
static int16_t no_delete(uint16_t) { return 1; }

static Jux_seams g_seams = {no_error_box, no_question, no_brush, no_delete};

const Jux_seams &seams() { return g_seams; }

}  // namespace jux

extern "C" void jux_set_seams_(const Jux_seams *s) {
    jux::g_seams = {jux::no_error_box, jux::no_question, jux::no_brush, jux::no_delete};
    if (!s) return;
    if (s->error_box) jux::g_seams.error_box = s->error_box;
    if (s->question_yes_no) jux::g_seams.question_yes_no = s->question_yes_no;
    if (s->create_solid_brush) jux::g_seams.create_solid_brush = s->create_solid_brush;
    if (s->delete_object) jux::g_seams.delete_object = s->delete_object;
}
