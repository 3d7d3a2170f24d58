// Trash cans: Trash (an object list with a kind), StdTrash and FastTrash
// (holders of one Trash part of their kind) and the operations that put
// objects in, take them out and free them together.
#include "jux_ops_internal.h"

using namespace jux;

namespace {

const Obj_typeval kTrashParent[] = {JUX_TV_TRASH, (Obj_typeval)JUX_NOCLASS};

const ClassDef &trash_def() {
    static const ClassDef def = {JUX_TV_TRASH, "_N_Trash", _F_Trash, _C_Trash, kNoParents,
                                 (uint16_t)sizeof(Jux_Trash), 0};
    return def;
}
const ClassDef &std_def() {
    static const ClassDef def = {JUX_TV_STDTRASH, "_N_StdTrash", _F_StdTrash, _C_StdTrash, kTrashParent,
                                 (uint16_t)sizeof(Jux_TrashHolder), 0};
    return def;
}
const ClassDef &fast_def() {
    static const ClassDef def = {JUX_TV_FASTTRASH, "_N_FastTrash", _F_FastTrash, _C_FastTrash, kTrashParent,
                                 (uint16_t)sizeof(Jux_TrashHolder), 0};
    return def;
}

int16_t enlist(Dat_hdl can, const char *caller) {
    Jux_Root *root = root_or_report(caller);
    if (!root) return 0;
    if (!obj_objsapp_fast_(root->trash_cans, can)) {
        DBG_CALLERR(caller);
        return 0;
    }
    return 1;
}

Dat_hdl new_holder(const ClassDef &def, Dat_hdl hdl, int16_t kind, uint32_t value) {
    auto *h = construct<Jux_TrashHolder>(def, hdl);
    if (!h) return 0;
    Dat_hdl t = make(sizeof(Jux_Trash), def.new_name, [&](Dat_hdl d) { return _N_Trash(d, kind, value); });
    if (!t) {
        DBG_CALLERR(def.new_name);
        return 0;
    }
    static_cast<Jux_TrashHolder *>(dat__tmp(hdl))->trash = t;
    return hdl;
}

Dat_hdl list_of(void *data) { return static_cast<Jux_Trash *>(data)->list; }

// A runtime list step of a Trash body; a failure gives a call-trace line
// under the operation.
int16_t step(int16_t ok, const char *fname) {
    if (!ok) DBG_CALLERR(fname);
    return ok ? 1 : 0;
}

// The Trash part of a StdTrash or FastTrash and the name of its class.
Dat_hdl part_of(void *data) { return *part_slot(data, JUX_TV_TRASH); }
const char *holder_name(void *data) {
    return head(data)->typeval == JUX_TV_STDTRASH ? "StdTrash" : "FastTrash";
}

// The bodies of the Std/Fast operations: the Trash operation on the part.
template <int16_t (*Fn)(Dat_hdl)>
int16_t on_part(Dat_hdl, void *data) {
    Dat_hdl part = part_of(data);
    return call(holder_name(data), [&] { return Fn(part); }) ? 1 : 0;
}
template <int16_t (*Fn)(Dat_hdl, Dat_hdl)>
int16_t on_part_obj(Dat_hdl, void *data, Dat_hdl obj) {
    Dat_hdl part = part_of(data);
    return call(holder_name(data), [&] { return Fn(part, obj); }) ? 1 : 0;
}

int16_t get_parts(Dat_hdl self, void *data, Dat_hdl *part, Dat_hdl *trash) {
    *part = self;
    *trash = part_of(data);
    return 1;
}

using CanOp = Operation<>;
using CanObjOp = Operation<Dat_hdl>;
#define JUX_TRASH_BODY(...) JUX_BODY(JUX_TV_TRASH, "Trash", (__VA_ARGS__))

}  // namespace

// -- classes -----------------------------------------------------------------

extern "C" Dat_hdl _N_Trash(Dat_hdl hdl, int16_t kind, uint32_t value) {
    auto *t = construct<Jux_Trash>(trash_def(), hdl);
    if (!t) return 0;
    t->value = value;
    t->kind = kind;
    if (!obj_objsnew_(&t->list, JUX_MODULE)) {
        t->list = 0;
        DBG_CALLERR("_N_Trash");
        return 0;
    }
    if (!enlist(hdl, "_N_Trash")) return 0;
    return hdl;
}

extern "C" Dat_hdl _N_StdTrash(Dat_hdl hdl, uint32_t value) { return new_holder(std_def(), hdl, 0, value); }
extern "C" Dat_hdl _N_FastTrash(Dat_hdl hdl, uint32_t value) { return new_holder(fast_def(), hdl, 1, value); }

extern "C" int16_t _F_Trash(void *data) {
    if (!free_once(data)) return 1;
    auto *t = static_cast<Jux_Trash *>(data);
    Dat_hdl list = t->list;
    t->list = 0;
    if (list && !obj_objsfree_(list)) {
        DBG_CALLERR("_F_Trash");
        return 0;
    }
    return 1;
}

extern "C" int16_t _F_StdTrash(void *data) { return free_part(data, JUX_TV_TRASH, "_F_StdTrash"); }
extern "C" int16_t _F_FastTrash(void *data) { return free_part(data, JUX_TV_TRASH, "_F_FastTrash"); }

extern "C" int16_t _C_Trash(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    auto *t = static_cast<Jux_Trash *>(data);
    Dat_hdl copy = t->list;
    t->list = 0;  // the copy never frees the source's list
    if (!obj_objsclone_(&copy)) {
        DBG_CALLERR("_C_Trash");
        return 0;
    }
    t->list = copy;
    return enlist(newhdl, "_C_Trash");
}

extern "C" int16_t _C_StdTrash(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return clone_part(data, JUX_TV_TRASH, "_C_StdTrash");
}
extern "C" int16_t _C_FastTrash(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return clone_part(data, JUX_TV_TRASH, "_C_FastTrash");
}

// -- emptying and taking out ------------------------------------------------------

extern "C" int16_t JuxEmpty(Dat_hdl can) {
    static const CanOp op("JuxEmpty", {JUX_TRASH_BODY([](Dat_hdl, void *data) -> int16_t {
                              auto *t = static_cast<Jux_Trash *>(data);
                              return step(t->kind == 0 ? obj_freeall_(t->list) : obj_freeall_f_(t->list), "JuxEmpty");
                          })});
    return op(can);
}
extern "C" int16_t JuxEmptyStd(Dat_hdl can) {
    static const CanOp op("JuxEmptyStd", {JUX_BODY(JUX_TV_STDTRASH, "StdTrash", on_part<JuxEmpty>)});
    return op(can);
}
extern "C" int16_t JuxEmptyFast(Dat_hdl can) {
    static const CanOp op("JuxEmptyFast", {JUX_BODY(JUX_TV_FASTTRASH, "FastTrash", on_part<JuxEmpty>)});
    return op(can);
}

extern "C" int16_t JuxOut(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxOut", {JUX_TRASH_BODY([](Dat_hdl, void *data, Dat_hdl o) -> int16_t {
                                 return step(obj_objsdel_(list_of(data), o), "JuxOut");
                             })});
    return op(can, obj);
}
extern "C" int16_t JuxOutStd(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxOutStd", {JUX_BODY(JUX_TV_STDTRASH, "StdTrash", on_part_obj<JuxOut>)});
    return op(can, obj);
}
extern "C" int16_t JuxOutFast(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxOutFast", {JUX_BODY(JUX_TV_FASTTRASH, "FastTrash", on_part_obj<JuxOut>)});
    return op(can, obj);
}

extern "C" int16_t JuxOutFound(Dat_hdl can, Dat_hdl obj, int16_t *found) {
    static const Operation<Dat_hdl, int16_t *> op(
        "JuxOutFound", {JUX_TRASH_BODY([](Dat_hdl, void *data, Dat_hdl o, int16_t *f) -> int16_t {
            Dat_hdl list = list_of(data);
            int16_t in = 0;
            if (!step(obj_objs_find_(list, o, &in), "JuxOutFound")) return 0;
            *f = in ? 1 : 0;
            return in ? step(obj_objsdel_(list, o), "JuxOutFound") : 1;
        })});
    return op(can, obj, found);
}

extern "C" int16_t JuxAllOut(Dat_hdl can) {
    static const CanOp op("JuxAllOut", {JUX_TRASH_BODY([](Dat_hdl, void *data) -> int16_t {
                              return step(obj_objsclr_(list_of(data)), "JuxAllOut");
                          })});
    return op(can);
}
extern "C" int16_t JuxAllOutStd(Dat_hdl can) {
    static const CanOp op("JuxAllOutStd", {JUX_BODY(JUX_TV_STDTRASH, "StdTrash", on_part<JuxAllOut>)});
    return op(can);
}
extern "C" int16_t JuxAllOutFast(Dat_hdl can) {
    static const CanOp op("JuxAllOutFast", {JUX_BODY(JUX_TV_FASTTRASH, "FastTrash", on_part<JuxAllOut>)});
    return op(can);
}

// -- putting in -----------------------------------------------------------------------

extern "C" int16_t JuxIn(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxIn", {JUX_TRASH_BODY([](Dat_hdl, void *data, Dat_hdl o) -> int16_t {
                                 return step(obj_objsapp_(list_of(data), o), "JuxIn");
                             })});
    return op(can, obj);
}
extern "C" int16_t JuxInStd(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxInStd", {JUX_BODY(JUX_TV_STDTRASH, "StdTrash", on_part_obj<JuxIn>)});
    return op(can, obj);
}
extern "C" int16_t JuxInFast(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxInFast", {JUX_BODY(JUX_TV_FASTTRASH, "FastTrash", on_part_obj<JuxIn>)});
    return op(can, obj);
}

extern "C" int16_t JuxNewIn(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxNewIn", {JUX_TRASH_BODY([](Dat_hdl, void *data, Dat_hdl o) -> int16_t {
                                 return step(obj_objsapp_fast_(list_of(data), o), "JuxNewIn");
                             })});
    return op(can, obj);
}
extern "C" int16_t JuxNewInStd(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxNewInStd", {JUX_BODY(JUX_TV_STDTRASH, "StdTrash", on_part_obj<JuxNewIn>)});
    return op(can, obj);
}
extern "C" int16_t JuxNewInFast(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxNewInFast", {JUX_BODY(JUX_TV_FASTTRASH, "FastTrash", on_part_obj<JuxNewIn>)});
    return op(can, obj);
}

// -- parts of a holder ---------------------------------------------------------------

extern "C" int16_t JuxGetStdObj(Dat_hdl obj, Dat_hdl *part, Dat_hdl *trash) {
    static const Operation<Dat_hdl *, Dat_hdl *> op("JuxGetStdObj",
                                                    {JUX_BODY(JUX_TV_STDTRASH, "StdTrash", get_parts)});
    return op(obj, part, trash);
}
extern "C" int16_t JuxGetFastObj(Dat_hdl obj, Dat_hdl *part, Dat_hdl *trash) {
    static const Operation<Dat_hdl *, Dat_hdl *> op("JuxGetFastObj",
                                                    {JUX_BODY(JUX_TV_FASTTRASH, "FastTrash", get_parts)});
    return op(obj, part, trash);
}

// -- moving and freeing chosen objects ---------------------------------------------------

extern "C" int16_t JuxTrashIn(Dat_hdl can, Dat_hdl source) {
    static const CanObjOp op("JuxTrashIn", {JUX_TRASH_BODY([](Dat_hdl self, void *data, Dat_hdl src) -> int16_t {
                                 const char *fn = "JuxTrashIn";
                                 if (typeval_of(src) != JUX_TV_TRASH) {
                                     DBG_SETERR(fn, "Sorry, only the trash of a trashcan can be moved into another trashcan");
                                     return 0;
                                 }
                                 // A can moved into itself keeps its objects.
                                 if (src == self) return 1;
                                 auto *s = static_cast<Jux_Trash *>(dat__tmp(src));
                                 auto *t = static_cast<Jux_Trash *>(data);
                                 if (!step(obj_objscat_(t->list, s->list), fn) || !step(obj_objsclr_(s->list), fn))
                                     return 0;
                                 if (s->kind == 0) t->kind = 0;
                                 return 1;
                             })});
    return op(can, source);
}

extern "C" int16_t JuxEmptySel(Dat_hdl can, Dat_hdl obj) {
    static const CanObjOp op("JuxEmptySel", {JUX_TRASH_BODY([](Dat_hdl, void *data, Dat_hdl o) -> int16_t {
                                 const char *fn = "JuxEmptySel";
                                 auto *t = static_cast<Jux_Trash *>(data);
                                 Dat_hdl list = t->list;
                                 int16_t kind = t->kind;
                                 uint32_t before = 0, after = 0;
                                 if (!step(obj_objs_num_(list, &before), fn) || !step(obj_objsdel_(list, o), fn) ||
                                     !step(obj_objs_num_(list, &after), fn))
                                     return 0;
                                 if (after >= before) return 1;
                                 return step(kind == 0 ? jux_free_(o) : jux_free_f_(o), fn);
                             })});
    return op(can, obj);
}

extern "C" int16_t JuxEmptyClass(Dat_hdl can, uint16_t typeval) {
    static const Operation<uint16_t> op("JuxEmptyClass", {JUX_TRASH_BODY([](Dat_hdl, void *data, uint16_t tv) -> int16_t {
                                            const char *fn = "JuxEmptyClass";
                                            return for_each(list_of(data), fn, [&](Dat_hdl h) {
                                                // A handle freed elsewhere is left alone.
                                                if (!dat_valid_(h) || typeval_of(h) != tv) return Walk::Next;
                                                return step(jux_free_(h), fn) ? Walk::Next : Walk::Fail;
                                            });
                                        })});
    return op(can, typeval);
}
