// The generic-operation frame, the class frame and the start-up of the
// library's layers (see jux_frame.h).
#include "jux_frame.h"

#include <algorithm>
#include <cstdio>

namespace jux {

uint16_t typeval_of(Dat_hdl obj) {
    void *data = dat__tmp(obj);
    return data ? head(data)->typeval : 0;
}

void *checked_ptr(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line) {
    void *data = jux_ptr_(obj, classname, typeval, file, line);
    if (!data || head(data)->typeval != typeval) return nullptr;
    return data;
}

// ---------------------------------------------------------------------
// Classes and layers.

const ClassInfo *find_class(uint16_t typeval) {
    // Only the layers' static class tables are read, so a class is found whether or not its
    // layer's init function has run. The first row with the typeval wins.
    for (const Layer &layer : library_layers()) {
        if (!layer.classes) continue;
        for (const ClassInfo &c : layer.classes())
            if (c.typeval == typeval) return &c;
    }
    return nullptr;
}

std::string class_name(uint16_t typeval) {
    if (const ClassInfo *c = find_class(typeval)) return c->name;
    // The buffer starts as the fallback text, which stands if the runtime's lookup writes nothing.
    // The last byte is then forced to zero so that a long name still ends inside the buffer.
    char buf[64] = "undefined";
    obj_get_classname_(typeval, buf);
    buf[sizeof buf - 1] = 0;
    return buf;
}

namespace {

// The init functions that have run: each layer adds its bodies once per
// program, whatever number of roots it makes.
std::vector<void (*)()> &inits_run() {
    static std::vector<void (*)()> run;
    return run;
}

}  // namespace

int16_t start_layers(std::span<const Layer> layers) {
    for (const Layer &layer : layers) {
        if (!layer.init) continue;
        auto &run = inits_run();
        // The init function's address is the key, so two layers that share one init function run
        // it once.
        if (std::find(run.begin(), run.end(), layer.init) != run.end()) continue;
        // Noted before it runs, so that an init function that comes back into start_layers is not
        // started a second time.
        run.push_back(layer.init);
        JUX_NAMED(layer.name);
        layer.init();
    }
    return check_bodies();
}

int16_t check_bodies() {
    int gaps = 0;
    // The sum goes on past a table with gaps, because gaps() also writes the reports: one start-up
    // shows them all.
    for (const BodyTable *t = BodyTable::first(); t; t = t->next()) gaps += t->gaps();
    return gaps == 0 ? 1 : 0;
}

std::string BodyTable::shown_name(uint16_t typeval, const char *classname) {
    // A null classname is looked up by typeval. For example, typeval 40 with the name "Str" gives
    // 'Str' (0x28).
    std::string name = classname ? std::string(classname) : class_name(typeval);
    return "'" + name + "' (0x" + hex(typeval) + ")";
}

int16_t BodyTable::not_built(const char *name, const Site &site, uint16_t typeval, const char *classname) {
    std::string msg = "the class " + shown_name(typeval, classname) +
                      " has no body in this program (its layer is not built or not started)";
    seterr_at(site, name, msg.c_str());
    return 0;
}

int16_t BodyTable::refuse_add(const Site &at, uint16_t typeval, const char *why) const {
    std::string msg = "the body for the class " + shown_name(typeval, nullptr) + " of " + name_ + ": the class " +
                      why;
    // Reported under the running name, which during start-up is the layer whose init function
    // called add(), while the message itself names the table.
    seterr_at(at, fname(), msg.c_str());
    return 0;
}

// ---------------------------------------------------------------------
// Class selection.

Selection::Selection(const char *name, std::vector<uint16_t> classes, const Site &site, uint16_t module)
    : name_(name), site_(site) {
    mod_[0] = (Obj_typeval)module;
    for (uint16_t tv : classes) classes_.push_back((Obj_typeval)tv);
    classes_.push_back((Obj_typeval)JUX_NOCLASS);
}

// The part the memo names in an object of the remembered class, when the
// slots in front of it still hold parts of the remembered classes (so that
// none of them is served); null otherwise.
void *Selection::memo_part(const Memo &memo, void *data, Dat_hdl &obj) const {
    // The part handles follow the 12-byte header directly, ended by JUX_PARTS_END.
    const Dat_hdl *parts = reinterpret_cast<const Dat_hdl *>(static_cast<const char *>(data) +
                                                             sizeof(Jux_objhead));
    for (int i = 0; i < memo.slot; ++i) {
        Dat_hdl p = parts[i];
        // The end mark in front of the remembered slot means that this object has fewer slots than
        // the remembered one, so reading on would leave its part list.
        if (p == JUX_PARTS_END) return nullptr;
        if (!p) {
            if (memo.before[i]) return nullptr;
            continue;
        }
        void *pd = dat__peek(p);
        // The own-handle test makes sure that the data found still belongs to the handle in the
        // slot before its typeval is believed.
        if (!pd || head(pd)->own != p || head(pd)->typeval != memo.before[i]) return nullptr;
    }
    Dat_hdl p = parts[memo.slot];
    if (!p || p == JUX_PARTS_END) return nullptr;
    void *pd = dat__peek(p);
    if (!pd || head(pd)->own != p || head(pd)->typeval != memo.part_typeval) return nullptr;
    // The caller's handle changes only here, after every test has passed, so a null result leaves
    // it fit for the full search.
    obj = p;
    return pd;
}

Selection::Outcome Selection::search(Dat_hdl &obj, void *&record) const {
    if (!init_) {
        init_ = 1;
        // The runtime gets a pointer into classes_, so neither that vector nor this Selection may
        // change or move once the first search has run.
        cl_[0] = const_cast<Obj_typeval *>(classes_.data());
    }
    // obj__select may replace obj by one of its parts; the handle passed in is kept to tell the
    // two cases apart and to find the slot.
    Dat_hdl first = obj;
    if (obj__select(name_, &obj, cl_, mod_) != mod_[0]) return Fail;
    record = dat__tmp(obj);
    if (!record) return Fail;
    // Remember the way: the object itself, or a part of the first level
    // with the classes of the slots in front of it; a class found deeper
    // is searched every time (and not looked at again here).
    if (obj == first) {
        Memo &m = memo_to_fill(head(record)->typeval);
        m = Memo{};
        m.typeval = head(record)->typeval;
        m.slot = kItself;
        return Go;
    }
    void *fd = dat__peek(first);
    if (!fd) return Go;
    uint16_t tv = head(fd)->typeval;
    if (const Memo *known = find_memo(tv); known && known->slot == kDeeper) return Go;
    const Dat_hdl *parts = reinterpret_cast<const Dat_hdl *>(static_cast<const char *>(fd) + sizeof(Jux_objhead));
    Memo m;
    m.typeval = tv;
    m.slot = kDeeper;
    // Slots 0 to 4 are looked at. A part found in slot 2 gives slot = 2 with the classes of slots
    // 0 and 1 in before[]; if none matches, the memo stays kDeeper.
    for (int i = 0; i < kBefore + 1 && parts[i] != JUX_PARTS_END; ++i) {
        if (parts[i] == obj) {
            m.slot = (int16_t)i;
            m.part_typeval = head(record)->typeval;
            break;
        }
        // before[] has four entries, so slot 4 may be the match but is never recorded as one in
        // front.
        if (i == kBefore) break;
        void *pd = parts[i] ? dat__peek(parts[i]) : nullptr;
        // A part that does not resolve has no class to compare later, so the scan ends and the
        // memo stays kDeeper.
        if (parts[i] && !pd) break;
        m.before[i] = pd ? head(pd)->typeval : 0;
    }
    memo_to_fill(tv) = m;
    return Go;
}

// ---------------------------------------------------------------------
// The class frame.

static uint16_t count_parents(const Obj_typeval *parents) {
    uint16_t n = 0;
    while (parents[n] != (Obj_typeval)JUX_NOCLASS) ++n;
    return n;
}

void *construct(const ClassDef &cls, Dat_hdl hdl, const Loc &l) {
    void *data = obj__construct(hdl, &cls.registered, cls.parents, cls.typeval, cls.free_fn, cls.clone_fn,
                                cls.new_name, cls.size, count_parents(cls.parents), 0, nullptr, nullptr, nullptr);
    if (!data) {
        callerr_at(site_of(l), cls.new_name);
        return nullptr;
    }
    // The record's own fields start cleared.
    size_t fields = sizeof(Jux_objhead) + 4u * (count_parents(cls.parents) + 1u);
    // The test also keeps the unsigned subtraction from wrapping when the record is no larger than
    // its header and slots.
    if (cls.size > fields) std::memset(static_cast<char *>(data) + fields, 0, cls.size - fields);
    return data;
}

Dat_hdl *part_slot(void *data, uint16_t parent) { return obj__parentptr(data, parent); }

int16_t free_parts(void *data, std::initializer_list<uint16_t> parents, const Loc &l) {
    int16_t result = 1;
    for (uint16_t parent : parents) {
        Dat_hdl *slot = part_slot(data, parent);
        Dat_hdl part = slot ? *slot : 0;
        if (slot) *slot = 0;
        if (!jux_free_(part)) {
            callerr(l);
            result = 0;
        }
    }
    return result;
}

int16_t clone_parts(void *data, std::initializer_list<uint16_t> parents, const Loc &l) {
    std::vector<Dat_hdl> sources;
    for (uint16_t parent : parents) {
        Dat_hdl *slot = part_slot(data, parent);
        sources.push_back(slot ? *slot : 0);
        if (slot) *slot = 0;
    }
    size_t i = 0;
    for (uint16_t parent : parents) {
        // The index advances for an empty source too, which keeps sources in step with parents.
        Dat_hdl src = sources[i++];
        if (!src) continue;
        Dat_hdl c = obj__clone(src);
        // Clones made before the failure stay in their slots and belong to the copy.
        if (!c) {
            callerr(l);
            return 0;
        }
        *part_slot(data, parent) = c;
    }
    return 1;
}

Dat_hdl new_dat(uint16_t size, const Loc &l) {
    Dat_hdl h = dat__new(size, DAT_MARK_DATA, nullptr);
    if (!h) callerr(l);
    return h;
}

uint32_t fixed_capacity_for(uint32_t n) {
    // The order must stay ascending, since the first capacity that fits is returned: 100 gives
    // 100, 101 gives 128 and 981 gives 0.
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

// ---------------------------------------------------------------------
// Seams: until the window layer installs its message boxes and GDI, no box
// is shown (the question is answered No) and no brush is made.
static int16_t no_error_box(const char *) { return 1; }
static int16_t no_question(const char *) { return 0; }
static uint16_t no_brush(uint32_t) { return 0; }
static int16_t no_delete(uint16_t) { return 1; }

// Each member always holds a function, so code that calls through seams() needs no null test.
static Jux_seams g_seams = {no_error_box, no_question, no_brush, no_delete};

const Jux_seams &seams() { return g_seams; }

}  // namespace jux

extern "C" void jux_set_seams_(const Jux_seams *s) {
    // Starting from the defaults makes each call replace the whole earlier set: a null table
    // restores them all, and a null member leaves the default for that one. The pointers are
    // copied, so the caller's table need not outlive the call.
    jux::g_seams = {jux::no_error_box, jux::no_question, jux::no_brush, jux::no_delete};
    if (!s) return;
    if (s->error_box) jux::g_seams.error_box = s->error_box;
    if (s->question_yes_no) jux::g_seams.question_yes_no = s->question_yes_no;
    if (s->create_solid_brush) jux::g_seams.create_solid_brush = s->create_solid_brush;
    if (s->delete_object) jux::g_seams.delete_object = s->delete_object;
}

extern "C" uint16_t jux_class_size_(uint16_t typeval) {
    const jux::ClassInfo *c = jux::find_class(typeval);
    // A typeval that no layer's table declares has size 0.
    return c ? c->size : 0;
}
