// Trash cans: Trash (an object list with a kind), StdTrash and FastTrash
// (holders of one Trash part of their kind) and the operations that put
// objects in, take them out and free them together.
#include "jux_ops_internal.h"

using namespace jux;

namespace {

// Keeps objects in lists so that they can be freed together later. A C function calls the
// Operation of the same name, which runs the body for the class; Trash bodies work on the list,
// while the StdTrash and FastTrash bodies pass the call on to the public operation of their Trash
// part. The kind decides how objects are freed: 0 is the standard free, any other value the fast
// one. A can does not own its objects: freeing or cloning it handles the list alone. Each new or
// cloned Trash is also entered in the root's trash_cans.
const Obj_typeval kTrashParent[] = {JUX_TV_TRASH, (Obj_typeval)JUX_NOCLASS};

// The definition is built at the first call, so it does not depend on the order in which static
// objects of different source files are set up. The two functions below work alike.
const ClassDef &trash_def() {
    static const ClassDef def = class_def<Jux_Trash>(_F_Trash, _C_Trash);
    return def;
}
const ClassDef &std_def() {
    static const ClassDef def = class_def<StdTrashRec>(_F_StdTrash, _C_StdTrash, kTrashParent);
    return def;
}
const ClassDef &fast_def() {
    static const ClassDef def = class_def<FastTrashRec>(_F_FastTrash, _C_FastTrash, kTrashParent);
    return def;
}

// Appends without looking for a duplicate, which is enough because the callers pass a can that has
// just been made. Without a root it gives 0, and the constructor or clone calling it fails too.
int16_t enlist(Dat_hdl can) {
    Jux_Root *root = root_or_report();
    if (!root) return 0;
    JUX_TRY(obj_objsapp_fast_(root->trash_cans, can));
    return 1;
}

// Shared constructor of both holders; def selects the class and kind the way of freeing. The Trash
// is an object of its own, made by _N_Trash, so it is the part and not the holder that gets into
// trash_cans.
Dat_hdl new_holder(const ClassDef &def, Dat_hdl hdl, int16_t kind, uint32_t value) {
    JUX_NAMED(def.new_name);
    auto *h = construct<Jux_TrashHolder>(def, hdl);
    if (!h) return 0;
    Dat_hdl t = make(sizeof(Jux_Trash), [&](Dat_hdl d) { return _N_Trash(d, kind, value); });
    JUX_TRY(t);
    // The record is fetched again through its handle, since h was taken before make allocated
    // another object.
    static_cast<Jux_TrashHolder *>(dat__tmp(hdl))->trash = t;
    return hdl;
}

// The bodies of the Std/Fast operations: the Trash operation on the part.
template <int16_t (*Fn)(Dat_hdl)>
int16_t on_part(Jux_TrashHolder *h) {
    // Fn is the public operation, so the part passes through the full dispatch as a Trash, and its
    // failure becomes the failure of the holder's operation.
    JUX_TRY(Fn(h->trash));
    return 1;
}
template <int16_t (*Fn)(Dat_hdl, Dat_hdl)>
int16_t on_part_obj(Jux_TrashHolder *h, Dat_hdl obj) {
    JUX_TRY(Fn(h->trash, obj));
    return 1;
}
template <class Holder, int16_t (*Fn)(Dat_hdl)>
auto std_or_fast() {
    // Binds the forwarding body to the typeval and name of the holder class, so one template
    // serves StdTrash and FastTrash.
    return body_as<on_part<Fn>>(Class<Holder>::typeval, Class<Holder>::name);
}
template <class Holder, int16_t (*Fn)(Dat_hdl, Dat_hdl)>
auto std_or_fast_obj() {
    return body_as<on_part_obj<Fn>>(Class<Holder>::typeval, Class<Holder>::name);
}

// The second handle is the Trash itself, usable with every Trash operation. Both pointers are
// written without a check and must not be null.
int16_t get_parts(Jux_TrashHolder *h, Dat_hdl *part, Dat_hdl *trash) {
    *part = self(h);
    *trash = h->trash;
    return 1;
}

// -- the Trash bodies -------------------------------------------------------------

int16_t empty(Jux_Trash *t) {
    // The standard free also takes the objects out of other lists; the fast one leaves their
    // handles there, so it suits objects that stand in no other list. Neither goes through the
    // free hook of jux_free_.
    JUX_TRY(t->kind == 0 ? obj_freeall_(t->list) : obj_freeall_f_(t->list));
    return 1;
}
int16_t out(Jux_Trash *t, Dat_hdl o) {
    // An object that is not in the list is no error. One that was entered twice loses both
    // entries.
    JUX_TRY(obj_objsdel_(t->list, o));
    return 1;
}
int16_t out_found(Jux_Trash *t, Dat_hdl o, int16_t *f) {
    int16_t in = 0;
    // If the search itself fails, *f is not written; otherwise it is set before the removal, so it
    // tells whether the object was in the can.
    JUX_TRY(obj_objs_find_(t->list, o, &in));
    *f = in ? 1 : 0;
    if (in) JUX_TRY(obj_objsdel_(t->list, o));
    return 1;
}
int16_t all_out(Jux_Trash *t) {
    // Only the entries go; the objects stay alive and belong to whoever holds them.
    JUX_TRY(obj_objsclr_(t->list));
    return 1;
}
int16_t in(Jux_Trash *t, Dat_hdl o) {
    // Adds the object only if it is missing: putting it in twice leaves one entry.
    JUX_TRY(obj_objsapp_(t->list, o));
    return 1;
}
int16_t new_in(Jux_Trash *t, Dat_hdl o) {
    // Appends without a search, so it is quicker, but the caller must know that the object is not
    // in the can yet: a second call makes a second entry.
    JUX_TRY(obj_objsapp_fast_(t->list, o));
    return 1;
}

int16_t trash_in(Jux_Trash *t, Dat_hdl src) {
    // This refusal is reported under the operation, not the class.
    if (typeval_of(src) != JUX_TV_TRASH) {
        // The typeval must match exactly, so a StdTrash or FastTrash is refused too; its Trash has
        // to be fetched first.
        DBG_SETERR("JuxTrashIn", "Sorry, only the trash of a trashcan can be moved into another trashcan");
        return 0;
    }
    // A can moved into itself keeps its objects.
    if (src == self(t)) return 1;
    auto *s = static_cast<Jux_Trash *>(dat__tmp(src));
    // Append first, clear second: if the append fails, the source still has its objects. Without
    // the clearing both cans would list the same objects, and emptying one would leave freed
    // handles in the other.
    JUX_TRY(obj_objscat_(t->list, s->list));
    JUX_TRY(obj_objsclr_(s->list));
    // The standard kind wins: 1 with 0 gives 0, 0 with 1 stays 0, and only 1 with 1 stays 1.
    // Objects from a standard can may stand in other lists, which a fast free would not clean. The
    // source keeps its own kind.
    if (s->kind == 0) t->kind = 0;
    return 1;
}

// Takes one object out and frees it through jux_free_ or jux_free_f_, so the free hook runs,
// unlike in empty.
int16_t empty_sel(Jux_Trash *t, Dat_hdl o) {
    Dat_hdl list = t->list;
    int16_t kind = t->kind;
    uint32_t before = 0, after = 0;
    JUX_TRY(obj_objs_num_(list, &before));
    JUX_TRY(obj_objsdel_(list, o));
    JUX_TRY(obj_objs_num_(list, &after));
    // The count shows whether the object was in the can: 3 to 2 means it was, 3 to 3 means it was
    // not, and then it is left alive and the call still succeeds.
    if (after >= before) return 1;
    // The entry is already gone here, so even the fast free leaves no stale handle in this can. If
    // the free is refused, the object lives on outside the can.
    JUX_TRY(kind == 0 ? jux_free_(o) : jux_free_f_(o));
    return 1;
}

int16_t empty_class(Jux_Trash *t, uint16_t tv) {
    return for_each(t->list, [&](Dat_hdl h) {
        // A handle freed elsewhere is left alone.
        if (!dat_valid_(h) || typeval_of(h) != tv) return Walk::Next;
        // The standard free is used whatever the kind, because it also removes the handle from
        // this can's list. The first failed free ends the walk and fails the operation.
        return ok(jux_free_(h)) ? Walk::Next : Walk::Fail;
    });
}

}  // namespace

// -- classes -----------------------------------------------------------------

extern "C" Dat_hdl _N_Trash(Dat_hdl hdl, int16_t kind, uint32_t value) {
    JUX_NAMED("_N_Trash");
    auto *t = construct<Jux_Trash>(trash_def(), hdl);
    if (!t) return 0;
    t->value = value;
    t->kind = kind;
    if (!obj_objsnew_(&t->list, JUX_MODULE)) {
        // _F_Trash frees any list that is not 0, so a failed creation must leave 0 here.
        t->list = 0;
        callerr();
        return 0;
    }
    if (!enlist(hdl)) return 0;
    return hdl;
}

extern "C" Dat_hdl _N_StdTrash(Dat_hdl hdl, uint32_t value) { return new_holder(std_def(), hdl, 0, value); }
extern "C" Dat_hdl _N_FastTrash(Dat_hdl hdl, uint32_t value) { return new_holder(fast_def(), hdl, 1, value); }

extern "C" int16_t _F_Trash(void *data) {
    // A second run for the same record ends here with success, so the list is not freed twice.
    if (!free_once(data)) return 1;
    auto *t = static_cast<Jux_Trash *>(data);
    Dat_hdl list = t->list;
    t->list = 0;
    // Frees the list but none of the objects in it.
    if (list) DBG_TRY(obj_objsfree_(list), "_F_Trash");
    return 1;
}

extern "C" int16_t _F_StdTrash(void *data) {
    JUX_NAMED("_F_StdTrash");
    if (!free_once(data)) return 1;
    // The holder has nothing to free but its Trash part, whose list goes with it.
    return free_parts(data, {JUX_TV_TRASH});
}
extern "C" int16_t _F_FastTrash(void *data) {
    JUX_NAMED("_F_FastTrash");
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_TRASH});
}

extern "C" int16_t _C_Trash(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_Trash");
    clone_prologue(newhdl, data);
    auto *t = static_cast<Jux_Trash *>(data);
    // At this point the record still carries the source's list handle. The clone call replaces it
    // in the local copy, and the field is set only after that worked. The new list names the same
    // objects; they are not cloned.
    Dat_hdl copy = t->list;
    t->list = 0;  // the copy never frees the source's list
    JUX_TRY(obj_objsclone_(&copy));
    t->list = copy;
    return enlist(newhdl);
}

extern "C" int16_t _C_StdTrash(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_StdTrash");
    clone_prologue(newhdl, data);
    return clone_parts(data, {JUX_TV_TRASH});
}
extern "C" int16_t _C_FastTrash(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_FastTrash");
    clone_prologue(newhdl, data);
    return clone_parts(data, {JUX_TV_TRASH});
}

// -- the operations ---------------------------------------------------------------

namespace jux::op {
Operation<> JuxEmpty{"JuxEmpty", {body<empty>()}};
// The leading :: is needed: inside this namespace the plain name would mean the Operation object
// declared above, not the C function.
Operation<> JuxEmptyStd{"JuxEmptyStd", {std_or_fast<StdTrashRec, ::JuxEmpty>()}};
Operation<> JuxEmptyFast{"JuxEmptyFast", {std_or_fast<FastTrashRec, ::JuxEmpty>()}};
Operation<Dat_hdl> JuxOut{"JuxOut", {body<out>()}};
Operation<Dat_hdl> JuxOutStd{"JuxOutStd", {std_or_fast_obj<StdTrashRec, ::JuxOut>()}};
Operation<Dat_hdl> JuxOutFast{"JuxOutFast", {std_or_fast_obj<FastTrashRec, ::JuxOut>()}};
Operation<Dat_hdl, int16_t *> JuxOutFound{"JuxOutFound", {body<out_found>()}};
Operation<> JuxAllOut{"JuxAllOut", {body<all_out>()}};
Operation<> JuxAllOutStd{"JuxAllOutStd", {std_or_fast<StdTrashRec, ::JuxAllOut>()}};
Operation<> JuxAllOutFast{"JuxAllOutFast", {std_or_fast<FastTrashRec, ::JuxAllOut>()}};
Operation<Dat_hdl> JuxIn{"JuxIn", {body<in>()}};
Operation<Dat_hdl> JuxInStd{"JuxInStd", {std_or_fast_obj<StdTrashRec, ::JuxIn>()}};
Operation<Dat_hdl> JuxInFast{"JuxInFast", {std_or_fast_obj<FastTrashRec, ::JuxIn>()}};
Operation<Dat_hdl> JuxNewIn{"JuxNewIn", {body<new_in>()}};
Operation<Dat_hdl> JuxNewInStd{"JuxNewInStd", {std_or_fast_obj<StdTrashRec, ::JuxNewIn>()}};
Operation<Dat_hdl> JuxNewInFast{"JuxNewInFast", {std_or_fast_obj<FastTrashRec, ::JuxNewIn>()}};
// JuxOutFound, JuxTrashIn, JuxEmptySel and JuxEmptyClass have only a Trash body; the trash handle
// given here is the one to call them with.
Operation<Dat_hdl *, Dat_hdl *> JuxGetStdObj{"JuxGetStdObj",
                                             {body_as<get_parts>(JUX_TV_STDTRASH, Class<StdTrashRec>::name)}};
Operation<Dat_hdl *, Dat_hdl *> JuxGetFastObj{"JuxGetFastObj",
                                              {body_as<get_parts>(JUX_TV_FASTTRASH, Class<FastTrashRec>::name)}};
Operation<Dat_hdl> JuxTrashIn{"JuxTrashIn", {body<trash_in>()}};
Operation<Dat_hdl> JuxEmptySel{"JuxEmptySel", {body<empty_sel>()}};
Operation<uint16_t> JuxEmptyClass{"JuxEmptyClass", {body<empty_class>()}};
}  // namespace jux::op

// The op:: prefix selects the Operation object; the plain name would make the function call
// itself. The same holds for all the functions below.
extern "C" int16_t JuxEmpty(Dat_hdl can) { return op::JuxEmpty(can); }
extern "C" int16_t JuxEmptyStd(Dat_hdl can) { return op::JuxEmptyStd(can); }
extern "C" int16_t JuxEmptyFast(Dat_hdl can) { return op::JuxEmptyFast(can); }
extern "C" int16_t JuxOut(Dat_hdl can, Dat_hdl obj) { return op::JuxOut(can, obj); }
extern "C" int16_t JuxOutStd(Dat_hdl can, Dat_hdl obj) { return op::JuxOutStd(can, obj); }
extern "C" int16_t JuxOutFast(Dat_hdl can, Dat_hdl obj) { return op::JuxOutFast(can, obj); }
extern "C" int16_t JuxOutFound(Dat_hdl can, Dat_hdl obj, int16_t *found) {
    return op::JuxOutFound(can, obj, found);
}
extern "C" int16_t JuxAllOut(Dat_hdl can) { return op::JuxAllOut(can); }
extern "C" int16_t JuxAllOutStd(Dat_hdl can) { return op::JuxAllOutStd(can); }
extern "C" int16_t JuxAllOutFast(Dat_hdl can) { return op::JuxAllOutFast(can); }
extern "C" int16_t JuxIn(Dat_hdl can, Dat_hdl obj) { return op::JuxIn(can, obj); }
extern "C" int16_t JuxInStd(Dat_hdl can, Dat_hdl obj) { return op::JuxInStd(can, obj); }
extern "C" int16_t JuxInFast(Dat_hdl can, Dat_hdl obj) { return op::JuxInFast(can, obj); }
extern "C" int16_t JuxNewIn(Dat_hdl can, Dat_hdl obj) { return op::JuxNewIn(can, obj); }
extern "C" int16_t JuxNewInStd(Dat_hdl can, Dat_hdl obj) { return op::JuxNewInStd(can, obj); }
extern "C" int16_t JuxNewInFast(Dat_hdl can, Dat_hdl obj) { return op::JuxNewInFast(can, obj); }
extern "C" int16_t JuxGetStdObj(Dat_hdl obj, Dat_hdl *part, Dat_hdl *trash) {
    return op::JuxGetStdObj(obj, part, trash);
}
extern "C" int16_t JuxGetFastObj(Dat_hdl obj, Dat_hdl *part, Dat_hdl *trash) {
    return op::JuxGetFastObj(obj, part, trash);
}
extern "C" int16_t JuxTrashIn(Dat_hdl can, Dat_hdl source) { return op::JuxTrashIn(can, source); }
extern "C" int16_t JuxEmptySel(Dat_hdl can, Dat_hdl obj) { return op::JuxEmptySel(can, obj); }
extern "C" int16_t JuxEmptyClass(Dat_hdl can, uint16_t typeval) { return op::JuxEmptyClass(can, typeval); }
