/* jux_ops: the core's collections and their generic operations.
 *
 * String operations and sizes, Stack operations and positions, pipes and
 * deferred operations, trash cans, named globals, clone attributes,
 * generic append and element access, reset, clear and the text search of
 * a list box column.  Included by jux.h. */
#ifndef JUX_OPS_H
#define JUX_OPS_H

#include "jux.h"

#include <stdint.h>

KALM_BEGIN_DECLS

/* Typevals of the classes defined here and of the classes whose bodies
 * the upper layers of the library provide. */
#define JUX_TV_APPLICATION 0x2803
#define JUX_TV_CTRLGROUP 0x280C
#define JUX_TV_CLONEATTROBJ 0x2815
#define JUX_TV_CLONEATTRLIST 0x2816
#define JUX_TV_TRASH 0x2817
#define JUX_TV_STDTRASH 0x2818
#define JUX_TV_FASTTRASH 0x2819
#define JUX_TV_GLOBALS 0x282B
#define JUX_TV_FASTGLOBALS 0x282C
#define JUX_TV_OPERATION 0x282E
#define JUX_TV_PICTURE 0x2838
#define JUX_TV_PIXMAP 0x2839
#define JUX_TV_EDITFIELD 0x283D
#define JUX_TV_TEXTFIELD 0x283F
#define JUX_TV_LISTBOX 0x2844
#define JUX_TV_LBOXCOL 0x2845
#define JUX_TV_LBOXOBJ 0x2846
#define JUX_TV_SCREEN 0x284D
#define JUX_TV_WIDGET 0x284F

/* ---------------------------------------------------------------------
 * Positions of the positional operations on a Stack or a ListBox. */
typedef struct Jux_pos {
    uint16_t pos_type;   /* typeval of the object the position was started on */
    int16_t stack_block; /* Stack: block number, from 0 */
    int16_t stack_index; /* Stack: element within the block, from 0 */
    int16_t reserved1;
    int32_t lbox_col;  /* ListBox: column, from 0 */
    int32_t lbox_line; /* ListBox: line, from 0 */
    int32_t reserved2;
} Jux_pos;

/* Rectangles: left, right, top, bottom. */
typedef struct Jux_bounds {
    int16_t left, right, top, bottom;
} Jux_bounds;

/* ---------------------------------------------------------------------
 * Deferred operations.  An Operation records a name of at most 32
 * characters and seven values; the values are pointer-wide so that a
 * pusher may pass addresses (the list-box drag passes two texts). */
#define JUX_OPNAME_SIZE 34
typedef struct Jux_Operation {
    Jux_objhead hdr;
    uint32_t end;
    char name[JUX_OPNAME_SIZE];
    uintptr_t value1, value2, value3, value4, value5, value6, value7;
} Jux_Operation;

/* The record a pull hands an operation over in: the name, then value1 ..
 * value7 in that order. */
typedef struct Jux_oprec {
    char name[JUX_OPNAME_SIZE];
    uintptr_t value1, value2, value3, value4, value5, value6, value7;
} Jux_oprec;

/* ---------------------------------------------------------------------
 * Trash cans: kind 0 frees with the standard free, kind 1 with the fast. */
typedef struct Jux_Trash {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t value;
    int16_t kind;
    Dat_hdl list;
} Jux_Trash;
typedef struct Jux_TrashHolder {
    Jux_objhead hdr;
    Dat_hdl trash;
    uint32_t end;
} Jux_TrashHolder; /* StdTrash, FastTrash */

/* Named globals. */
typedef struct Jux_Globals {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl objects;
    Dat_hdl names;
    int16_t countdown;
    int16_t countdown_start;
} Jux_Globals;
#define JUX_GLOBALS_BUCKETS 26
typedef struct Jux_FastGlobals {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl buckets[JUX_GLOBALS_BUCKETS];
} Jux_FastGlobals;

/* Clone attributes.  A CloneAttrObj's block holds attr_count flags (the
 * creator allocates them: jux_cloneattrobj_size_). */
typedef struct Jux_CloneAttrObj {
    Jux_objhead hdr;
    uint32_t end;
    int16_t attr_count;
    int16_t attr_flags[1];
} Jux_CloneAttrObj;
#define JUX_CLONEATTR_MAX 30
typedef struct Jux_CloneAttrList {
    Jux_objhead hdr;
    uint32_t end;
    int16_t attr_count;
    int16_t attr_flags[JUX_CLONEATTR_MAX];
    int16_t elem_flags[JUX_CLONEATTR_MAX];
} Jux_CloneAttrList;
uint16_t jux_cloneattrobj_size_(int16_t count);

/* ---------------------------------------------------------------------
 * String operations. */
int16_t JuxGetRef(Dat_hdl obj, uint32_t *out);
int16_t JuxSetRef(Dat_hdl obj, uint32_t value);
int16_t JuxGetOpt(Dat_hdl obj, uint32_t *out);
int16_t JuxSetOpt(Dat_hdl obj, uint32_t value);
int16_t JuxEquStr(Dat_hdl obj, const char *text, int16_t *flag);
int16_t JuxEqual(Dat_hdl obj, Dat_hdl other, int16_t *flag);
int16_t JuxGetLen(Dat_hdl obj, int32_t *len);
int16_t JuxGetStr(Dat_hdl obj, char *buffer);
int16_t JuxGetStrObj(Dat_hdl obj, Dat_hdl *out);
int16_t JuxClr(Dat_hdl obj);
int16_t JuxSetStr(Dat_hdl obj, const char *text);
int16_t JuxAssign(Dat_hdl dst, Dat_hdl src);
int16_t JuxConcat(Dat_hdl dst, Dat_hdl src);
int16_t JuxInsString(Dat_hdl dst, int32_t position, const char *text);
int16_t JuxIns(Dat_hdl dst, int32_t position, Dat_hdl src);
int16_t JuxCompact(Dat_hdl obj);
int16_t JuxExchange(Dat_hdl null_obj, Dat_hdl first, Dat_hdl second);
int16_t jux_str_count_char_(const char *text, char c);
char *jux_str_delch_long_(char *position, int32_t count);

/* Sizes. */
int16_t JuxGetUsedBytes(Dat_hdl obj, int32_t *out);
int16_t JuxSetSize(Dat_hdl obj, int32_t size);
int16_t JuxGetSizeXY(Dat_hdl obj, int32_t *width, int32_t *height);
int16_t JuxGetSizeEff(Dat_hdl obj, Jux_bounds *out);
int16_t JuxSetSizeRect(Dat_hdl obj, Jux_bounds rect);

/* Stack and Pipe. */
int16_t JuxPush(Dat_hdl obj, uint32_t value);
int16_t JuxPull(Dat_hdl obj, uint32_t *value);
int16_t JuxPushUnique(Dat_hdl stack, uint32_t value, int16_t *flag);
int16_t JuxDelete(Dat_hdl stack, Jux_pos *pos, int16_t *flag);

/* Positions. */
int16_t JuxFirst(Dat_hdl obj, Jux_pos *pos, int16_t *flag);
int16_t JuxLast(Dat_hdl obj, Jux_pos *pos, int16_t *flag);
int16_t JuxIsValidPos(Dat_hdl obj, Jux_pos *pos, int16_t *flag);
int16_t JuxNext(Dat_hdl obj, Jux_pos *pos, int16_t *flag);
int16_t JuxNextCol(Dat_hdl obj, Jux_pos *pos, int16_t *flag);
int16_t JuxPrevCol(Dat_hdl obj, Jux_pos *pos, int16_t *flag);
int16_t JuxGet(Dat_hdl obj, Jux_pos *pos, uint32_t *value);
int16_t JuxSet(Dat_hdl obj, Jux_pos *pos, uint32_t value);
int16_t JuxGetFirst(Dat_hdl obj, Jux_pos *pos, uint32_t *value);
int16_t JuxSetFirst(Dat_hdl obj, Jux_pos *pos, uint32_t value);
int16_t JuxGetNext(Dat_hdl obj, Jux_pos *pos, uint32_t *value);
int16_t JuxSetNext(Dat_hdl obj, Jux_pos *pos, uint32_t value);
int16_t JuxFind(Dat_hdl obj, uint32_t value, Jux_pos *pos, int16_t *flag);
int16_t JuxFindNext(Dat_hdl obj, uint32_t value, Jux_pos *pos, int16_t *flag);

/* Deferred operations (the seven values in the argument order value1,
 * value4, value5, value2, value3, value6, value7). */
Dat_hdl _N_Operation(Dat_hdl hdl, const char *name, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,
                     uintptr_t a5, uintptr_t a6, uintptr_t a7);
int16_t _F_Operation(void *data);
int16_t _C_Operation(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxPushOperation(Dat_hdl pipe, const char *name, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,
                         uintptr_t a5, uintptr_t a6, uintptr_t a7);
int16_t JuxPullOperation(Dat_hdl pipe, int16_t *flag, Jux_oprec *rec);
int16_t JuxCountSpecificOperations(Dat_hdl pipe, const char *name, uint32_t value, int32_t *count);
int16_t JuxPullSpecificOperation(Dat_hdl pipe, const char *name, uint32_t value, int16_t *flag, Jux_oprec *rec);

/* Trash cans. */
Dat_hdl _N_Trash(Dat_hdl hdl, int16_t kind, uint32_t value);
Dat_hdl _N_StdTrash(Dat_hdl hdl, uint32_t value);
Dat_hdl _N_FastTrash(Dat_hdl hdl, uint32_t value);
int16_t _F_Trash(void *data);
int16_t _F_StdTrash(void *data);
int16_t _F_FastTrash(void *data);
int16_t _C_Trash(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_StdTrash(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_FastTrash(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxEmpty(Dat_hdl can);
int16_t JuxEmptyStd(Dat_hdl can);
int16_t JuxEmptyFast(Dat_hdl can);
int16_t JuxOut(Dat_hdl can, Dat_hdl obj);
int16_t JuxOutStd(Dat_hdl can, Dat_hdl obj);
int16_t JuxOutFast(Dat_hdl can, Dat_hdl obj);
int16_t JuxOutFound(Dat_hdl can, Dat_hdl obj, int16_t *found);
int16_t JuxAllOut(Dat_hdl can);
int16_t JuxAllOutStd(Dat_hdl can);
int16_t JuxAllOutFast(Dat_hdl can);
int16_t JuxIn(Dat_hdl can, Dat_hdl obj);
int16_t JuxInStd(Dat_hdl can, Dat_hdl obj);
int16_t JuxInFast(Dat_hdl can, Dat_hdl obj);
int16_t JuxNewIn(Dat_hdl can, Dat_hdl obj);
int16_t JuxNewInStd(Dat_hdl can, Dat_hdl obj);
int16_t JuxNewInFast(Dat_hdl can, Dat_hdl obj);
int16_t JuxGetStdObj(Dat_hdl obj, Dat_hdl *part, Dat_hdl *trash);
int16_t JuxGetFastObj(Dat_hdl obj, Dat_hdl *part, Dat_hdl *trash);
int16_t JuxTrashIn(Dat_hdl can, Dat_hdl source);
int16_t JuxEmptySel(Dat_hdl can, Dat_hdl obj);
int16_t JuxEmptyClass(Dat_hdl can, uint16_t typeval);

/* Named globals. */
Dat_hdl _N_Globals(Dat_hdl hdl);
Dat_hdl _N_FastGlobals(Dat_hdl hdl);
int16_t _F_Globals(void *data);
int16_t _F_FastGlobals(void *data);
int16_t _C_Globals(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_FastGlobals(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxCreateGlobal(Dat_hdl reg, const char *ident, Dat_hdl obj);
int16_t JuxCreateGlobalExt(Dat_hdl reg, const char *ident, Dat_hdl obj, uint32_t extra);
int16_t JuxGetGlobal(Dat_hdl reg, const char *ident, Dat_hdl *out);
int16_t JuxGetGlobalExt(Dat_hdl reg, const char *ident, Dat_hdl *out, uint32_t *extra);
int16_t JuxFreeGlobal(Dat_hdl reg, const char *ident);

/* Clone attributes (attribute arrays end with their first negative entry). */
Dat_hdl _N_CloneAttrObj(Dat_hdl hdl, int16_t count, const int16_t *numbers, int16_t value);
Dat_hdl _N_CloneAttrList(Dat_hdl hdl, int16_t count, const int16_t *numbers, int16_t value,
                         const int16_t *elem_numbers);
int16_t _F_CloneAttrObj(void *data);
int16_t _F_CloneAttrList(void *data);
int16_t _C_CloneAttrObj(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_CloneAttrList(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t *jux_cloneattrobj_flags_(Dat_hdl obj);
int16_t jux_cloneattrlist_flags_(Dat_hdl obj, int16_t **attr_flags, int16_t **elem_flags);

/* Generic append and element access. */
int16_t JuxApp(Dat_hdl container, Dat_hdl obj);
int16_t JuxAppF(Dat_hdl container, Dat_hdl obj);
int16_t JuxCurElem(Dat_hdl lst, Dat_hdl *out, int16_t *flag);
int16_t JuxElems(Dat_hdl container, int32_t *count);
int16_t JuxElem(Dat_hdl container, int32_t position, Dat_hdl *out);

/* Objects inserted into an object list in front of the element at a
 * position (a negative one: the first; at or past the end: nothing); a
 * list a running for-each loop walks is refused.  The list ends with the
 * insertion made or as it was. */
int16_t jux_insert_(Dat_hdl list, int32_t position, Dat_hdl source);
int16_t jux_insert_obj_(Dat_hdl list, int32_t position, Dat_hdl obj);
/* The File menu's state: a current window; it is the active one. */
int16_t jux_get_filemenu_info_(int16_t *f1, int16_t *f2);

/* Reset, Clear and FindString. */
int16_t JuxReset(Dat_hdl obj);
int16_t JuxClear(Dat_hdl obj);
/* The object a list-box cell (LBoxObj) shows; the list box's layer
 * defines it. */
int16_t JuxGetTheObj(Dat_hdl cell, Dat_hdl *out);
int16_t JuxFindString(Dat_hdl lbox, const char *text, int32_t column, int32_t *line, int16_t *found);

KALM_END_DECLS

#endif
