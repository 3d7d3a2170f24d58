/* obj: the object runtime.  Classes are known by their typeval (module
 * number * 256 + class number); the runtime keeps per typeval the class's
 * free function, clone function, name, parent-type list and a 16-byte
 * record for the object debugger.  It finds the class body of a generic
 * operation breadth-first through an object and its parent parts, frees
 * and clones objects, and keeps object lists (dll lists of object
 * handles) with their per-module registries and the for-each records.
 *
 * The object header and the macros that translated Kalmic code uses are
 * in kalmic.h; this header is the runtime's own C interface.
 *
 * Symbols that other layers provide.  The runtime's start-up and the
 * generated code call a few functions that belong to the translator and
 * to the class library.  The runtime defines each of them as a weak
 * symbol, so a program that links only the runtime links and runs; the
 * owner's ordinary (strong) definition replaces the weak one at link time.
 * An overriding definition must sit in an object file that the program
 * links anyway (an archive member is only pulled in for a symbol that is
 * still undefined).
 *   obj_p0_init_, obj_p0_uninit_   translator, pass 0 start-up/shut-down;
 *                                  weak form: does nothing, returns 1
 *   jux_trace_                     class library, call trace; weak form:
 *                                  returns 1
 *   jux_ptr_                       class library, the ptr statement; weak
 *                                  form: resolves the handle and reports a
 *                                  typeval that is not the expected one
 *   jux_free_, jux_free_f_         class library, free path with the
 *                                  application's free hook; weak forms:
 *                                  obj_free_ and obj_free_f_ */
#ifndef KALM_OBJ_H
#define KALM_OBJ_H

#include "kalm_base.h"
#include "dat.h"
#include "dll.h"
#include "tab.h"

KALM_BEGIN_DECLS

/* A class's free function gets the object's data address; its clone
 * function the new handle, the old handle and the new data address. */
typedef int16_t (*Obj_freefunc)(void *data);
typedef int16_t (*Obj_clonefunc)(Dat_hdl newobj, Dat_hdl oldobj, void *data);

#define OBJ_TYPE_NONE ((uint16_t)0xFFFF)   /* ends typeval lists: no class */
#define OBJ_CLASS_FREEALL ((uint16_t)0xFFFD) /* class field while obj_freeall_ runs */
#define OBJ_HANDLES_END ((uint32_t)0xFFFFFFFFu) /* ends the part handles */
#define OBJ_MIXED_MAX 16380                   /* lists of the mixed registry */

/* Flag bits of the object header. */
#define OBJ_FLAG_INLIST 0x01 /* appended to an object list at least once */
#define OBJ_FLAG_FREED 0x02  /* the class's free function has run */

/* One record per nesting level of running for-each loops; the loop at
 * level n uses record n (record 0 is never used).  OBJ_BEGFOR steps
 * through a block inline, so the records and the nesting count are part
 * of the interface. */
typedef struct Obj_forrec {
    Dat_hdl list;       /* the list being walked */
    Dat_hdl block;      /* the block whose values are walked */
    uint32_t *values;   /* that block's values */
    uint16_t remaining; /* values of the block not yet visited */
    uint16_t index;     /* position of the next value to visit */
    uint16_t aborted;   /* 1: the list was cleared or freed during the loop */
    uint16_t valid;     /* 1 while the current element is in the list */
} Obj_forrec;

extern Obj_forrec *obj_forrecs; /* obj_formax records */
extern int16_t obj_fornest;     /* running loops (0: none) */
extern int16_t obj_formax;      /* number of records */

/* Configuration (obj__config items in brackets). */
extern int16_t obj_unchecked;      /* [0] unchecked mode */
extern int32_t obj_maxmodules;     /* [1] modules; typevals stay below it * 256 */
extern int32_t obj_deflistlimit;   /* [2] default per-module list limit */
extern int16_t obj_fastfree;       /* [3] fast free variants leave lists alone */
extern uint32_t obj_warnflags;     /* [4] bit 0: warnings of the object lists */
extern int16_t obj_fornestlimit;   /* [5] for-each records requested at start-up */
extern int32_t obj_dispatchsize;   /* [6] handles per level of the dispatch search */
extern int32_t *obj_modlimits;     /* [7] 256 per-module list limits (made by the first
                                      obj__config or by start-up) */
extern uint16_t obj_warncount;     /* warnings of the object lists so far */

/* Registries of object lists, read by the object debugger. */
extern Dat_hdl *obj_mixedlists;  /* OBJ_MIXED_MAX handles */
extern uint16_t obj_mixedcount;
extern Dat_hdl **obj_modlists;   /* per module: a block of handles or null */
extern uint16_t *obj_modcount;   /* per module: lists in its block */
extern uint16_t *obj_modsused;   /* modules with a block, ended by 0xFFFF */

/* Configuration, start-up and shut-down. */
int16_t obj__config(uint8_t item, int32_t value);
int16_t obj_initall_(void);
int16_t obj_uninitall_(void);
int16_t obj_init_(int32_t modules, int32_t limit, int32_t fors);
int16_t obj_uninit_(void);

/* Classes. */
int16_t obj__add_funcs(Obj_freefunc freefunc, Obj_clonefunc clonefunc, const char *name,
                       uint16_t w1, uint16_t w2, uint16_t w3, uint16_t w4, uint16_t w5,
                       uint16_t w6, uint16_t w7, uint16_t w8, uint16_t typeval);
/* Registers a class's parent-type list (ended by 0xFFFF); the list must
 * live as long as the program (constructors pass a static array). */
int16_t obj__add_parents(uint16_t typeval, const int16_t *parents);
int16_t obj_get_classname_(uint16_t typeval, char *buffer);
int16_t obj_get_zebinfo_(uint16_t typeval, void *buffer);
int16_t obj_unsupported_(const char *funcname);
int16_t obj_badfree_(void *data);
int16_t obj_badclone_(Dat_hdl newobj, Dat_hdl oldobj, void *data);
int16_t obj_resizefunc_(Tab_hdl tab, void *oldblock, void *newblock);
int16_t obj__in_typelist(const int16_t *list, uint16_t typeval);
/* Debugger descriptions keep 32-bit references in their zeb record:
 * obj__zebref gives the reference of an address (0 for null), obj__zebptr
 * the address of a reference. */
uint32_t obj__zebref(const void *address);
const void *obj__zebptr(uint32_t ref);

/* The steps 1 to 3 of a constructor: resolves the handle, checks the
 * block's size, registers the class on its first construction, fills the
 * header (typeval, flags 0, parent-list reference, nparts zero part
 * handles and the end mark).  The zeb arguments are the class's debugger
 * description (0 for none).  Gives the data address, or null after a
 * report. */
void *obj__construct(Dat_hdl obj, int16_t *registered, const int16_t *parents, uint16_t typeval,
                     Obj_freefunc freefunc, Obj_clonefunc clonefunc, const char *name,
                     uint16_t size, uint16_t nparts, int16_t zebcount, const void *zeboffsets,
                     const void *zebnames, const void *zebsizes);
/* A new object block of size bytes (marker 0xABCD); 0 after a report. */
Dat_hdl obj__alloc(uint32_t size);
/* Free functions and clone functions of generated classes: obj__freebeg
 * gives 0 when the object's free function already ran (else sets the
 * flag and gives 1); obj__freeparts frees the part objects, obj__cloneparts
 * replaces every part handle of a copy by a clone of the part. */
int16_t obj__freebeg(void *data);
int16_t obj__freeparts(void *data);
int16_t obj__cloneparts(void *data);

/* The data address of the handle resolved last, kept for the generated
 * code's next access to the same object (kalmic.h: obj__tmp).  It is used
 * only while the dat entry in front of it still carries the handle, which
 * is the check that dat__tmp makes. */
extern Dat_hdl obj_lasthdl;
extern void *obj_lastdata;
/* dat__tmp that also remembers the result in obj_lasthdl/obj_lastdata. */
void *obj__tmp_slow(Dat_hdl obj);

/* Dispatch and parent parts.  kalmic.h maps obj__select onto an inline
 * fast path for an object whose own class is supported. */
int16_t obj__select(const char *name, Dat_hdl *obj, int16_t *const *cl, const int16_t *mod);
Dat_hdl *obj__parentptr(void *data, uint16_t typeval);
/* As obj__parentptr, but reports a missing parent and then gives the
 * address of a scratch slot, so that a part access never writes astray. */
Dat_hdl *obj__parslot(void *data, uint16_t typeval);
char *obj__unsupported_text(Dat_hdl obj);
/* Typeval of an object: 0xFFFF for the null handle, -1 after a report. */
int32_t obj__typeof(Dat_hdl obj);

/* Free and clone. */
int16_t obj_free_(Dat_hdl obj);
int16_t obj_free_f_(Dat_hdl obj);
int16_t obj_freeall_(Dat_hdl list);
int16_t obj_freeall_f_(Dat_hdl list);
Dat_hdl obj__clone(Dat_hdl obj);
int16_t obj_cloneall_(Dat_hdl list, Dat_hdl *out);

/* Object lists and the for-each construct. */
int16_t obj_objsnew_(Dat_hdl *list, int16_t module);
int16_t obj_objsprepare_(int16_t module);
int16_t obj_objsfree_(Dat_hdl list);
int16_t obj_objsclr_(Dat_hdl list);
int16_t obj_objsclone_(Dat_hdl *list);
int16_t obj_objscat_(Dat_hdl dst, Dat_hdl src);
int16_t obj_objsapp_(Dat_hdl list, Dat_hdl obj);
int16_t obj_objsapp_fast_(Dat_hdl list, Dat_hdl obj);
int16_t obj_objsdel_(Dat_hdl list, Dat_hdl obj);
int16_t obj_objs_find_(Dat_hdl list, Dat_hdl obj, int16_t *found);
int16_t obj_objs_num_(Dat_hdl list, uint32_t *count);
int16_t obj_objsfreeobj(Dat_hdl obj);
int16_t obj_objsremove_(Dat_hdl list);
int16_t obj_for_(Dat_hdl *block, uint16_t *remaining, uint32_t **values);
int16_t obj_elem_(Dat_hdl list, int32_t position, Dat_hdl *obj);
int16_t obj_forvalid_(int16_t level);
/* Start of a for-each loop over list: takes the next record and gives its
 * level, or 0 after a report when every record is in use. */
int16_t obj__forbeg(Dat_hdl list);
/* Provided by other layers; weak forms in the runtime (see above). */
int16_t obj_p0_init_(void);
int16_t obj_p0_uninit_(void);
int16_t jux_trace_(const char *text, Dat_hdl obj);
void *jux_ptr_(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line);
int16_t jux_free_(Dat_hdl obj);
int16_t jux_free_f_(Dat_hdl obj);

KALM_END_DECLS

#endif
