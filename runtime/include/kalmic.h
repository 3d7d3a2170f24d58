/* kalmic.h: the header that every translated Kalmic file includes.
 *
 * kalm writes Kalmic's $-constructs as the OBJ_ macros below; this header
 * maps them onto the object runtime (obj.h) and the class library's
 * call trace and ptr check (jux_trace_, jux_ptr_; the runtime has weak
 * forms of both).  Two macro sets exist:
 *   default               the macros get bare class and method names and
 *                         form the C names by pasting the prefixes
 *                         (_O_ data type / function, OB_ typeval, _N_, _C_,
 *                         _F_ construct, clone and free functions);
 *   USE_SIMPLE_KM_MACROS  (kalm -g2) the translator has written the
 *                         prefixed names itself, the macros use them as
 *                         given.
 * Both sets give the same C names, so modules translated with and without
 * -g2 link together.  USE_NO_ZEB (kalm -g3) leaves out the debugger
 * descriptions of the classes.
 *
 * Names in the generated C:
 *   class N        data type _O_N, typeval OB_N, functions _N_N, _C_N, _F_N,
 *                  parent-type list _OP_N
 *   operation Op   function _O_Op (int16_t, 1 success / 0 failure), support
 *                  switch _O_Op_supp, class bodies _O_Op_<class> (default
 *                  set) or the translator's _O_Op_<hex> names (-g2)
 * Inside constructors, free, clone and class functions, obj is the
 * object's handle and objp the typed address of its data.
 *
 * This header is plain C (gcc, C99 and later); C++ can include it too. */
#ifndef KALM_KALMIC_H
#define KALM_KALMIC_H

/* The macros below open and close the blocks of generated code, so their
 * braces do not pair up inside one macro: they keep their hand layout. */
/* clang-format off */

#include <stddef.h>
#include "kalm_base.h"
#include "dbg.h"
#include "dat.h"
#include "dll.h"
#include "obj.h"

KALM_BEGIN_DECLS

/* ---------------------------------------------------------------------
 * Types and small names that the translator writes. */
typedef int16_t Int;    /* 16-bit: typevals, class lists; -1 == 0xFFFF */
typedef Int *Int_ptr;
typedef Int **Int_2ptr;
typedef Dat_hdl Obj;    /* an object handle */
typedef char *Char_ptr;

#define VAR_APPL        /* a variable defined for the whole application */
#define IMPORT extern   /* a variable defined by another module */
#define OBJ_FAR
#define STAR *
#define STRUCTOFFS(ptr, field) ((long)offsetof(__typeof__(*(ptr)), field))
/* Failure value of the enclosing function, returned by the macros' error
 * paths (a function without a value may define FA as nothing). */
#ifndef FA
#define FA 0
#endif
#define OBJ_NOCLASS (-1) /* ends typeval lists */

/* The object header: the first 12 bytes of every object's data, then one
 * part handle per parent class (offset 12), 0xFFFFFFFF, the class's own
 * fields.  The parent-list reference is the index of the class in the
 * runtime's class tables (its typeval). */
typedef struct Obj_header {
    Dat_hdl own;      /* the object's own handle */
    uint32_t parents; /* reference of the class's parent-type list */
    uint16_t typeval;
    uint8_t flags;    /* OBJ_FLAG_INLIST, OBJ_FLAG_FREED; the rest: the class's */
    uint8_t spare;
} Obj_header;

#define OBJ__HDR(data) ((Obj_header *)(void *)(data))
#define OBJ__PARTS(data) ((Dat_hdl *)(void *)((char *)(data) + sizeof(Obj_header)))

#if defined(__cplusplus)
static_assert(sizeof(Obj_header) == 12, "object header is 12 bytes");
static_assert(offsetof(Obj_header, parents) == 4, "parent list at 4");
static_assert(offsetof(Obj_header, typeval) == 8, "typeval at 8");
static_assert(offsetof(Obj_header, flags) == 10, "flags at 10");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(Obj_header) == 12, "object header is 12 bytes");
_Static_assert(offsetof(Obj_header, parents) == 4, "parent list at 4");
_Static_assert(offsetof(Obj_header, typeval) == 8, "typeval at 8");
_Static_assert(offsetof(Obj_header, flags) == 10, "flags at 10");
#else
typedef char obj__header_is_12_bytes[(sizeof(Obj_header) == 12 && offsetof(Obj_header, typeval) == 8 &&
                                      offsetof(Obj_header, flags) == 10) ? 1 : -1];
#endif

/* The name under which a function reports: the operation, class or
 * class function that the macros below open, else the C function. */
static const char *const _obj_fname_ = 0;
#define OBJ_FNAME (_obj_fname_ ? _obj_fname_ : __func__)

#if defined(__GNUC__)
#define OBJ__UNUSED __attribute__((unused))
#define OBJ__LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define OBJ__LIKELY(x) (x)
#define OBJ__UNUSED
#endif
#define OBJ__NAMED(name) static const char *const _obj_fname_ OBJ__UNUSED = (name);

#define OBJ__FILE DBG__FILE

/* The call trace of an operation or class body.  With both trace
 * switches of the class library off, jux_trace_ only tests them and
 * returns 1, so the call is made only while one of them is set. */
#define OBJ__TRACE(text, o) (OBJ__LIKELY(!(jux_trace_on | jux_trace_hook_on)) || jux_trace_((text), (o)))

/* A call-trace line under the current name and the failure value. */
#define OBJ__FAIL() do { DBG_CALLERR(OBJ_FNAME); return FA; } while (0)

/* Checked access to an object's data: the last resolved handle is taken
 * again while its dat entry (the 32-bit handle just in front of the data)
 * still names it; anything else goes through dat__tmp. */
static inline void *obj__tmp(Dat_hdl h)
{
    if (OBJ__LIKELY(h && h == obj_lasthdl && ((const uint32_t *)obj_lastdata)[-1] == h))
        return obj_lastdata;
    return obj__tmp_slow(h);
}

/* The ptr statement: the data of o when it is of class typeval; otherwise
 * the class library's jux_ptr_ reports and gives what it has. */
static inline void *obj__ptr(Dat_hdl o, uint16_t typeval, const char *cls, const char *file, int16_t line)
{
    void *d;
    if (OBJ__LIKELY(o && o == obj_lasthdl && ((const uint32_t *)obj_lastdata)[-1] == o &&
                    OBJ__HDR(obj_lastdata)->typeval == typeval))
        return obj_lastdata;
    d = jux_ptr_(o, cls, typeval, file, line);
    if (d && OBJ__HDR(d)->typeval == typeval && OBJ__HDR(d)->own == o) {
        obj_lasthdl = o;
        obj_lastdata = d;
    }
    return d;
}

/* The last result of a generic operation's dispatch search: the
 * operation's class-list slots, the typeval of the object searched, the
 * module the search gave and where it found the class: the object itself
 * (slot -1), the part in one slot of the first level, with the part's
 * typeval and the typevals of the slots in front of it (0 for an empty
 * slot), none of which the operation supports, or deeper (slot -2: the
 * search runs every time and is not looked at again).  The prologue's search is
 * the first of each call of the operation and always passes the
 * operation's own slots, which point at the translator's class lists, so
 * the same slots, typeval and parts give the same result again.  Only that
 * first search uses the record: the macro takes it away for the rest of
 * the call, and searches outside generated operations have none. */
#define OBJ__MEMO_BEFORE 3
typedef struct {
    int16_t *const *cl;
    uint16_t typeval;
    int16_t module;
    int16_t slot;
    uint16_t parttype;
    uint16_t before[OBJ__MEMO_BEFORE];
} Obj_selmemo;
static Obj_selmemo *_obj_selmemo_ OBJ__UNUSED = 0;

/* The part the record names in an object of its class, when every slot in
 * front of it still holds a part of the remembered class; 0 otherwise.
 * The part becomes the last resolved handle, for the body's ptr statement. */
static inline Dat_hdl obj__memo_part(const Obj_header *hd, const Obj_selmemo *memo)
{
    const Dat_hdl *parts = OBJ__PARTS(hd);
    const Obj_header *ph;
    Dat_hdl p;
    int i;
    for (i = 0; i < memo->slot; i++) {
        p = parts[i];
        if (p == OBJ_HANDLES_END)
            return 0;
        if (!p) {
            if (memo->before[i])
                return 0;
            continue;
        }
        ph = (const Obj_header *)dat__peek(p);
        if (!ph || ph->own != p || ph->typeval != memo->before[i])
            return 0;
    }
    p = parts[memo->slot];
    if (!p || p == OBJ_HANDLES_END)
        return 0;
    ph = (const Obj_header *)dat__peek(p);
    if (!ph || ph->own != p || ph->typeval != memo->parttype)
        return 0;
    obj_lasthdl = p;
    obj_lastdata = (void *)ph;
    return p;
}

/* Remembers where the search found the class of an object: itself, or a
 * part of the first level in one of the first slots. */
static inline void obj__memo_learn(Obj_selmemo *memo, int16_t *const *cl, const Obj_header *hd, Dat_hdl found,
                                   int16_t module)
{
    const Dat_hdl *parts = OBJ__PARTS(hd);
    const Obj_header *ph;
    int i;
    memo->cl = cl;
    memo->typeval = hd->typeval;
    memo->module = module;
    memo->slot = -2;
    for (i = 0; i <= OBJ__MEMO_BEFORE && parts[i] != OBJ_HANDLES_END; i++) {
        ph = parts[i] ? (const Obj_header *)dat__peek(parts[i]) : 0;
        if (parts[i] && !ph)
            return;
        if (parts[i] == found) {
            memo->slot = (int16_t)i;
            memo->parttype = ph->typeval;
            return;
        }
        if (i == OBJ__MEMO_BEFORE)
            return;
        memo->before[i] = ph ? ph->typeval : 0;
    }
}

/* The dispatch search of a generic operation: an object whose own class
 * the operation supports, or whose class the record knows, is found here;
 * everything else (parts, reports) is the runtime's obj__select. */
static inline int16_t obj__select_fast(const char *name, Dat_hdl *obj, int16_t *const *cl, const int16_t *mod,
                                       Obj_selmemo **memop)
{
    Obj_selmemo *memo = *memop;
    Dat_hdl h = *obj, p;
    const Obj_header *hd = (const Obj_header *)obj__tmp(h);
    int16_t r;
    int i;
    *memop = 0;
    if (!hd)
        return -1;
    if (OBJ__LIKELY(hd->own == h)) {
        uint16_t t = hd->typeval, m = (uint16_t)(t >> 8);
        if (memo && memo->cl == cl && memo->typeval == t) {
            if (memo->slot == -1)
                return memo->module;
            if (memo->slot == -2)
                return (obj__select)(name, obj, cl, mod);
            p = obj__memo_part(hd, memo);
            if (p) {
                *obj = p;
                return memo->module;
            }
        }
        for (i = 0; (uint16_t)mod[i] != 0xFFFF; i++) {
            const int16_t *c = cl[i];
            if ((uint16_t)mod[i] != m || !c)
                continue;
            for (; (uint16_t)*c != 0xFFFF; c++)
                if ((uint16_t)*c == t) {
                    if (memo) {
                        memo->cl = cl;
                        memo->typeval = t;
                        memo->module = mod[i];
                        memo->slot = -1;
                    }
                    return mod[i];
                }
        }
    } else {
        memo = 0;
    }
    r = (obj__select)(name, obj, cl, mod);
    if (memo && r >= 0 && *obj != h)
        obj__memo_learn(memo, cl, hd, *obj, r);
    return r;
}
#define obj__select(name, obj, cl, mod) obj__select_fast((name), (obj), (cl), (mod), &_obj_selmemo_)

/* Debugger break written for ZEB, with the marker's line in the module.
 * A program compiled with USE_ZEB and linked with the debugger interface
 * (kalmzeb, zeb.h) stops there: zeb__run gets the function, the C file and
 * line, the module line and the break's number within the file as its
 * serial number.  Without USE_ZEB no debugger is attached. */
#ifdef USE_ZEB
void zeb__run(const char *function, const char *file, int16_t line, int16_t mline, int32_t serial);
#define ZEB_BREAK(mline) zeb__run(__func__, __FILE__, (int16_t)__LINE__, (int16_t)(mline), (int32_t)__COUNTER__)
#else
#define ZEB_BREAK(line) ((void)(line))
#endif

/* ---------------------------------------------------------------------
 * Pass 0: $-call forms. */

/* $free, $free_f, $clone: through the library's free path. */
#define OBJ_FREE(o) jux_free_(o)
#define OBJ_FREE_F(o) jux_free_f_(o)
#define OBJ_CLONE(o) obj__clone(o)
/* $freeobjs, $freeobjs_f: free every object of a list; $cloneobjs(l, v):
 * v becomes a copy of l with clones of its objects. */
#define OBJ_FREEOBJS(l) obj_freeall_(l)
#define OBJ_FREEOBJS_F(l) obj_freeall_f_(l)
#define OBJ_CLONEOBJS(l, v) obj_cloneall_((l), &(v))

/* $newlist(l) or $newlist(l, module): creates list variable l for this
 * module (OBJ_MODULENO) or the given one. */
#define OBJ__ARG2(a, b, c, ...) c
#define OBJ__ARG3(a, b, c, d, ...) d
#define OBJ_NEWLIST(...) OBJ__ARG2(__VA_ARGS__, OBJ__NEWLIST2, OBJ__NEWLIST1, x)(__VA_ARGS__)
#define OBJ__NEWLIST1(l) obj_objsnew_(&(l), (int16_t)(OBJ_MODULENO))
#define OBJ__NEWLIST2(l, m) obj_objsnew_(&(l), (int16_t)(m))
#define OBJ_APP(l, o) obj_objsapp_((l), (o))
#define OBJ_APP_F(l, o) obj_objsapp_fast_((l), (o))
#define OBJ_DEL(l, o) obj_objsdel_((l), (o))
#define OBJ_CLRLIST(l) obj_objsclr_(l)
#define OBJ_FREELIST(l) obj_objsfree_(l)
#define OBJ_CLONELIST(l) obj_objsclone_(&(l))
#define OBJ_CATLIST(d, s) obj_objscat_((d), (s))
/* $find(l, o): 1 when l holds o; $elems(l): number of objects;
 * $elem(l, n): handle at position n (0 beyond the end), $elem(l, n, v):
 * the same into v, with the status as value; $valid(level): the valid flag
 * of the loop at that level (0 = outermost). */
#define OBJ_FIND(l, o) obj__find((l), (o))
#define OBJ_NUM(l) obj__num(l)
#define OBJ_ELEM(...) OBJ__ARG3(__VA_ARGS__, OBJ__ELEM3, OBJ__ELEM2, x)(__VA_ARGS__)
#define OBJ__ELEM2(l, n) obj__elem((l), (int32_t)(n))
#define OBJ__ELEM3(l, n, v) obj_elem_((l), (int32_t)(n), &(v))
#define OBJ_ISVALID(level) obj_forvalid_((int16_t)(level))
/* $type(o): the object's typeval; $hdl(p): the handle of object data p;
 * $dat(Class) in a $dat body: a field holding an object. */
#define OBJ_TYPE(o) obj__typeof(o)
#define OBJ_HDL(p) (OBJ__HDR(p)->own)
#define OBJ_DAT(cls) Obj
/* $serr(text): an error line under the current name; value 0. */
#define OBJ__SERR(text) (DBG_SETERR(OBJ_FNAME, (text)), 0)

static inline int16_t obj__find(Dat_hdl list, Dat_hdl obj)
{
    int16_t found = 0;
    if (!obj_objs_find_(list, obj, &found))
        return 0;
    return found;
}

static inline int32_t obj__num(Dat_hdl list)
{
    uint32_t n = 0;
    if (!obj_objs_num_(list, &n))
        return 0;
    return (int32_t)n;
}

static inline Dat_hdl obj__elem(Dat_hdl list, int32_t n)
{
    Dat_hdl o = 0;
    if (!obj_elem_(list, n, &o))
        return 0;
    return o;
}

/* $begfor(list, var) body $endfor(...): var takes every handle of the
 * list in turn.  break leaves the loop, continue goes to the next object.
 * The loop adapts to appends and deletes in the body and stops after a
 * clear or free of the list.  A return inside a loop leaves its level
 * counted: the enclosing loop's next step reports "return inside
 * for-constr.!" and fails its function; a return out of an outermost
 * loop is undone when its scope ends. */
#if defined(__GNUC__)
static inline void obj__forleave(const int16_t *level)
{
    if (*level == 1 && obj_fornest >= 1)
        obj_fornest = 0;
}
#define OBJ__FORLEVEL int16_t _obj_lv_ __attribute__((cleanup(obj__forleave)))
#else
#define OBJ__FORLEVEL int16_t _obj_lv_
#endif

#define OBJ_BEGFOR(list, var)                                                             \
    {                                                                                     \
        OBJ__FORLEVEL = obj__forbeg(list);                                                \
        Obj_forrec *_obj_fr_;                                                             \
        if (!_obj_lv_)                                                                    \
            OBJ__FAIL();                                                                  \
        _obj_fr_ = &obj_forrecs[_obj_lv_];                                                \
        for (;;) {                                                                        \
            if (_obj_fr_->remaining-- == 0 || _obj_fr_->aborted) {                        \
                if (_obj_fr_->aborted)                                                    \
                    break;                                                                \
                if (!obj_for_(&_obj_fr_->block, &_obj_fr_->remaining, &_obj_fr_->values)) { \
                    obj_fornest = (int16_t)(_obj_lv_ - 1);                                \
                    _obj_lv_ = 0;                                                         \
                    OBJ__FAIL();                                                          \
                }                                                                         \
                if (!_obj_fr_->values)                                                    \
                    break;                                                                \
                _obj_fr_->index = 0;                                                      \
                continue;                                                                 \
            }                                                                             \
            (var) = _obj_fr_->values[_obj_fr_->index++];                                  \
            _obj_fr_->valid = 1;                                                          \
            if (obj_fornest != _obj_lv_) {                                                \
                DBG_SETERR(OBJ_FNAME, "return inside for-constr.!");                      \
                obj_fornest = (int16_t)(_obj_lv_ - 1);                                    \
                _obj_lv_ = 0;                                                             \
                return FA;                                                                \
            }                                                                             \
            {
#define OBJ_ENDFOR(...)                                                                   \
            }                                                                             \
        }                                                                                 \
        obj_fornest = (int16_t)(_obj_lv_ - 1);                                            \
    }

/* ---------------------------------------------------------------------
 * Macros whose arguments differ between the two sets. */
#ifndef USE_SIMPLE_KM_MACROS

#define OBJ_PTYPE(cls) _O_##cls *
#define OBJ_ENUM_(cls) OB_##cls
#define OBJ_METH(f, args) _O_##f args
#define OBJ_METHC(f, args) _O_##f args
/* $ptr(Class, o): typed data address of o (the class is checked);
 * OBJ_PTR(Class, obj, objp): declares objp in a class body and fails the
 * body when obj is not of the class. */
#define OBJ_PTR(...) OBJ__ARG3(__VA_ARGS__, OBJ__PTR3, OBJ__PTR2, x)(__VA_ARGS__)
#define OBJ__PTR2(cls, o) ((_O_##cls *)obj__ptr((o), (uint16_t)(OB_##cls), #cls, OBJ__FILE, (int16_t)__LINE__))
#define OBJ__PTR3(cls, o, p)                                                              \
    _O_##cls *p = (_O_##cls *)obj__ptr((o), (uint16_t)(OB_##cls), #cls, OBJ__FILE, (int16_t)__LINE__); \
    if (!p || OBJ__HDR(p)->typeval != (uint16_t)(OB_##cls))                               \
        OBJ__FAIL()
#define OBJ_PAR(p, cls) (*obj__parslot((p), (uint16_t)(OB_##cls)))
#define OBJ_CAST(cls, p) ((_O_##cls *)(p))
#define OBJ_CASE(cls) } break; case OB_##cls: {

/* $new(Class, args...): OBJ_NEW<n>(Class, args...) */
#define OBJ_NEW0(cls) _N_##cls(obj__alloc(sizeof(_O_##cls)))
#define OBJ__NEWN(cls, ...) _N_##cls(obj__alloc(sizeof(_O_##cls)), __VA_ARGS__)

/* $dat N : parents; body $ */
#define OBJ_ENDDAT(cls) } _O_##cls;

#define OBJ_DECLNEW(cls, sig) extern Obj _N_##cls sig;
#define OBJ_DECLCLONE(cls) extern int16_t _C_##cls(Obj, Obj, void *);
#define OBJ_DECLFREE(cls) extern int16_t _F_##cls(void *);
#define OBJ_DECLMETH(f, sig) extern int16_t _O_##f sig;

#define OBJ_BEGCLONE(cls, cf, name) OBJ__BEGCLONE(_O_##cls, cf, name)
#define OBJ_BEGFREE(cls, ff, name) OBJ__BEGFREE(_O_##cls, ff, name)
#ifndef USE_NO_ZEB
#define OBJ_BEGNEW(cls, sig)                                                              \
    OBJ__BEGNEW(_O_##cls, OB_##cls, _OP_##cls, _N_##cls, _C_##cls, _F_##cls, "_N_" #cls,  \
                _O_n##cls, _O_o##cls, _O_l##cls, _O_s##cls, sig)
#else
#define OBJ_BEGNEW(cls, sig)                                                              \
    OBJ__BEGNEW_NZ(_O_##cls, OB_##cls, _OP_##cls, _N_##cls, _C_##cls, _F_##cls, "_N_" #cls, sig)
#endif

#define OBJ_BEGMETH(f, sig) OBJ__BEGMETH(_O_##f, #f, sig)
#define OBJ_BEGMETHPL(f, sig) OBJ__BEGMETHPL(_O_##f, #f, sig)
#define OBJ_BEGCLASS(f, cls, sig) OBJ__BEGCLASS(_O_##f##_##cls, #cls, sig)
#define OBJ_BEGSUPP(f, sig) OBJ__BEGSUPP(_O_##f##_supp, #f "Support", sig)
#define OBJ_BEGSUPPPL(f, sig) OBJ__BEGSUPP(_O_##f##_supp, #f "Support", sig)
#define OBJ_CLASS(f, cls, args) OBJ__CLASS(_O_##f##_##cls, OB_##cls, args)
#define OBJ_CALLSUPP(f, args) OBJ__CALLSUPP(_O_##f##_supp, args)

#else /* USE_SIMPLE_KM_MACROS: names as the translator wrote them */

#define OBJ_PTYPE(type) type *
#define OBJ_ENUM_(id) (id)
#define OBJ_METH(f, args) f args
#define OBJ_METHC(f, args) f args
/* Only the type is known here: the support switch has checked the class. */
#define OBJ_PTR(...) OBJ__ARG3(__VA_ARGS__, OBJ__PTR3, OBJ__PTR2, x)(__VA_ARGS__)
#define OBJ__PTR2(type, o) ((type *)obj__tmp(o))
#define OBJ__PTR3(type, o, p)                                                             \
    type *p = (type *)obj__tmp(o);                                                        \
    if (!p)                                                                               \
        OBJ__FAIL()
#define OBJ_PAR(p, id) (*obj__parslot((p), (uint16_t)(id)))
#define OBJ_CAST(type, p) ((type *)(p))
#define OBJ_CASE(id) } break; case id: {

#define OBJ_NEW0(type, nf) nf(obj__alloc(sizeof(type)))
#define OBJ__NEWN(type, nf, ...) nf(obj__alloc(sizeof(type)), __VA_ARGS__)

#define OBJ_ENDDAT(type) } type;

#define OBJ_DECLNEW(nf, sig) extern Obj nf sig;
#define OBJ_DECLCLONE(cf) extern int16_t cf(Obj, Obj, void *);
#define OBJ_DECLFREE(ff) extern int16_t ff(void *);
#define OBJ_DECLMETH(f, sig) extern int16_t f sig;

#define OBJ_BEGCLONE(type, cf, name) OBJ__BEGCLONE(type, cf, name)
#define OBJ_BEGFREE(type, ff, name) OBJ__BEGFREE(type, ff, name)
/* (type, id, parents, new, clone, free, "name", [4 descriptions,] sig):
 * aliases, so that the parent list's commas stay inside one argument. */
#ifndef USE_NO_ZEB
#define OBJ_BEGNEW OBJ__BEGNEW
#else
#define OBJ_BEGNEW OBJ__BEGNEW_NZ
#endif

#define OBJ_BEGMETH(f, name, sig) OBJ__BEGMETH(f, name, sig)
#define OBJ_BEGMETHPL(f, name, sig) OBJ__BEGMETHPL(f, name, sig)
#define OBJ_BEGCLASS(f, cls, name, sig) OBJ__BEGCLASS(f, name, sig)
#define OBJ_BEGSUPP(s, name, sig) OBJ__BEGSUPP(s, name, sig)
#define OBJ_BEGSUPPPL(s, name, sig) OBJ__BEGSUPP(s, name, sig)
#define OBJ_CLASS(f, id, args) OBJ__CLASS(f, id, args)
#define OBJ_CALLSUPP(s, args) OBJ__CALLSUPP(s, args)

#endif /* USE_SIMPLE_KM_MACROS */

#define OBJ_NEW1 OBJ__NEWN
#define OBJ_NEW2 OBJ__NEWN
#define OBJ_NEW3 OBJ__NEWN
#define OBJ_NEW4 OBJ__NEWN
#define OBJ_NEW5 OBJ__NEWN
#define OBJ_NEW6 OBJ__NEWN
#define OBJ_NEW7 OBJ__NEWN
#define OBJ_NEW8 OBJ__NEWN
#define OBJ_NEW9 OBJ__NEWN
#define OBJ_NEW10 OBJ__NEWN
#define OBJ_NEW11 OBJ__NEWN
#define OBJ_NEW12 OBJ__NEWN
#define OBJ_NEW13 OBJ__NEWN
#define OBJ_NEW14 OBJ__NEWN
#define OBJ_NEW15 OBJ__NEWN
#define OBJ_NEW16 OBJ__NEWN
#define OBJ_NEW17 OBJ__NEWN
#define OBJ_NEW18 OBJ__NEWN
#define OBJ_NEW19 OBJ__NEWN
#define OBJ_NEW20 OBJ__NEWN

/* ---------------------------------------------------------------------
 * Pass 1: $switch(o) / $switchp(o) with $case(Class) and $default. */
#define OBJ_BEGSWITCH(o) switch (obj__typeof(o)) { {
#define OBJ_ENDSWITCH } break; }
#define OBJ_ENDSWITCH_DEF_BEG } break; default: {
#define OBJ_ENDSWITCH_DEF_END } break; }
#define OBJ_BEGSWITCHP(o, p) { void *p = obj__tmp(o); (void)p; switch (obj__typeof(o)) { {
#define OBJ_ENDSWITCHP(p) } break; } }
#define OBJ_ENDSWITCHP_DEF_BEG } break; default: {
#define OBJ_ENDSWITCHP_DEF_END(p) } break; } }

/* ---------------------------------------------------------------------
 * Pass 2: $classes, $dat, $new ... $clone ... $free ... $, $meth. */

/* The data type of a class: header, part handles, end mark, fields. */
#define OBJ_BEGDAT typedef struct {
#define OBJ_DATPARENTS(n) Obj_header _obj_h_; Dat_hdl _obj_parts_[(n) + 1];
#define OBJ__NPARTS(type) ((uint16_t)(sizeof(((type *)0)->_obj_parts_) / sizeof(Dat_hdl) - 1))

/* Clone function: obj/objp are the copy, oldobj the original. */
#define OBJ__BEGCLONE(type, cf, name)                                                     \
    int16_t cf(Obj _obj_new_, Obj _obj_old_, void *_obj_data_)                            \
    {                                                                                     \
        OBJ__NAMED(name)                                                                  \
        type *objp OBJ__UNUSED = (type *)_obj_data_;                                      \
        Obj obj OBJ__UNUSED = _obj_new_;                                                  \
        Obj oldobj OBJ__UNUSED = _obj_old_;                                               \
        OBJ__HDR(_obj_data_)->own = _obj_new_;                                            \
        if (!obj__cloneparts(_obj_data_))                                                 \
            OBJ__FAIL();                                                                  \
        {
#define OBJ_ENDCLONE(cls)                                                                 \
        }                                                                                 \
        return 1;                                                                         \
    }

/* Free function: runs once per object, frees the parts first. */
#define OBJ__BEGFREE(type, ff, name)                                                      \
    int16_t ff(void *_obj_data_)                                                          \
    {                                                                                     \
        OBJ__NAMED(name)                                                                  \
        type *objp OBJ__UNUSED = (type *)_obj_data_;                                      \
        Obj obj OBJ__UNUSED = OBJ__HDR(_obj_data_)->own;                                  \
        if (!obj__freebeg(_obj_data_))                                                    \
            return 1;                                                                     \
        if (!obj__freeparts(_obj_data_))                                                  \
            OBJ__FAIL();                                                                  \
        {
#define OBJ_ENDFREE(cls)                                                                  \
        }                                                                                 \
        return 1;                                                                         \
    }

/* Constructor: registers the class at its first call and fills the
 * header; the body creates the parts (OBJ_PAR(objp, P) = $new(P, ...)). */
#define OBJ__BEGNEW(type, id, op, nf, cf, ff, name, zn, zo, zl, zs, sig)                  \
    Obj nf sig                                                                            \
    {                                                                                     \
        static const Int _obj_parents_[] = op;                                            \
        OBJ__NEWBODY(type, id, cf, ff, name, zn, zo, zl, zs)
#define OBJ__BEGNEW_NZ(type, id, op, nf, cf, ff, name, sig)                               \
    Obj nf sig                                                                            \
    {                                                                                     \
        static const Int _obj_parents_[] = op;                                            \
        OBJ__NEWBODY(type, id, cf, ff, name, 0, 0, 0, 0)
#define OBJ__NEWBODY(type, id, cf, ff, name, zn, zo, zl, zs)                              \
        OBJ__NAMED(name)                                                                  \
        static Int _obj_registered_ = 0;                                                  \
        type *objp = (type *)obj__construct(obj, &_obj_registered_, _obj_parents_,       \
                                             (uint16_t)(id), ff, cf, name,                \
                                             (uint16_t)sizeof(type), OBJ__NPARTS(type),   \
                                             (int16_t)(zn), (zo), (zl), (zs));           \
        if (!objp)                                                                        \
            OBJ__FAIL();                                                                  \
        {
#define OBJ_ENDNEW(cls)                                                                   \
        }                                                                                 \
        return obj;                                                                       \
    }

/* Generic operation: call trace, null handle, then the dispatch prologue
 * that the translator writes (obj__select), then the body. */
#define OBJ__BEGMETH(f, name, sig)                                                        \
    int16_t f sig                                                                         \
    {                                                                                     \
        OBJ__NAMED(name)                                                                  \
        static Obj_selmemo _obj_selrec_;                                                  \
        Obj_selmemo *_obj_selmemo_ OBJ__UNUSED = &_obj_selrec_;                           \
        if (!OBJ__TRACE(_obj_fname_, obj)) {                                              \
            DBG_CALLERR("unknown function");                                              \
            return 0;                                                                     \
        }                                                                                 \
        if (!obj)                                                                         \
            return 1;
#define OBJ_ENDMETH                                                                       \
        return 1;                                                                         \
    }
/* An operation's additions in another module: called by the defining
 * module's dispatch with the object already selected. */
#define OBJ__BEGMETHPL(f, name, sig)                                                      \
    int16_t f sig                                                                         \
    {                                                                                     \
        OBJ__NAMED(name)
#define OBJ_ENDMETHPL OBJ_ENDMETH

/* Class body: objp is declared by the OBJ_PTR line that follows. */
#define OBJ__BEGCLASS(f, name, sig)                                                       \
    static int16_t f sig                                                                  \
    {                                                                                     \
        OBJ__NAMED(name)
#define OBJ_ENDCLASS                                                                      \
        if (!OBJ__TRACE("End of Class", obj))                                             \
            OBJ__FAIL();                                                                  \
        return 1;                                                                         \
    }

/* Support switch: one OBJ_CLASS line per supported class. */
#define OBJ__BEGSUPP(s, name, sig)                                                        \
    static int16_t s sig                                                                  \
    {                                                                                     \
        OBJ__NAMED(name)                                                                  \
        const Obj_header *_obj_h_ = (const Obj_header *)obj__tmp(_o_);                    \
        if (!_obj_h_)                                                                     \
            OBJ__FAIL();                                                                  \
        switch (_obj_h_->typeval) {                                                       \
        case 0xFFFF:                                                                      \
            return 1;
#define OBJ__CLASS(f, id, args)                                                           \
        case (uint16_t)(id):                                                              \
            if (f args)                                                                   \
                return 1;                                                                 \
            DBG_CALLERR(_obj_fname_);                                                     \
            return 0
#define OBJ_ENDSUPP(f, args)                                                              \
        default:                                                                          \
            DBG_SETERR(_obj_fname_, "$class missed!");                                    \
            return 0;                                                                     \
        }                                                                                 \
    }
#define OBJ_ENDSUPPPL OBJ_ENDSUPP

#define OBJ__CALLSUPP(s, args)                                                            \
    do {                                                                                  \
        if (!s args)                                                                      \
            OBJ__FAIL();                                                                  \
    } while (0)

KALM_END_DECLS

/* clang-format on */
#endif
