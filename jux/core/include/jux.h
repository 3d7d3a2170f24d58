/* jux: the core of the Jux class library.
 *
 * The root object JUX, the handle check and call trace that every library
 * operation runs, the free path through the application's free hook, the
 * small part classes, the memory blocks and the string classes.  Every
 * object is a dat whose data starts with the object header; the records
 * below give the layouts that other layers of the library read.
 *
 * The library is C++ inside; everything here has C linkage. */
#ifndef JUX_H
#define JUX_H

#include "kalm_base.h"
#include "bas.h"
#include "dat.h"
#include "tbl.h"

KALM_BEGIN_DECLS

/* Typevals of the core's classes (module 40). */
#define JUX_MODULE 40
#define JUX_TV_JUX 0x2801
#define JUX_TV_WINDOW 0x2804
#define JUX_TV_NULL 0x280E
#define JUX_TV_CLASS 0x280F
#define JUX_TV_LST 0x2811
#define JUX_TV_CONTAINER 0x2812
#define JUX_TV_OWNER 0x2813
#define JUX_TV_ID 0x2814
#define JUX_TV_STACK 0x281A
#define JUX_TV_STR 0x281B
#define JUX_TV_STR32 0x281C
#define JUX_TV_STR64 0x281D
#define JUX_TV_STR128 0x281E
#define JUX_TV_STR256 0x281F
#define JUX_TV_STR100 0x2820
#define JUX_TV_STR200 0x2821
#define JUX_TV_STR460 0x2822
#define JUX_TV_STR980 0x2823
#define JUX_TV_COLOR 0x2824
#define JUX_TV_TEXT 0x2825
#define JUX_TV_FONT 0x2826
#define JUX_TV_SYMBOL 0x2827
#define JUX_TV_LONGS 0x282A
#define JUX_TV_PIPE 0x282D
#define JUX_TV_MEMORY 0x282F
#define JUX_TV_TEXT_STRSLOT 0x284E /* names the Text's string slot only */
#define JUX_TV_MEM 0x2853
#define JUX_NOCLASS 0xFFFF

/* The object header: own handle, reference of the class's parent list,
 * typeval, flag byte (bit 0: in an object list; bit 1: freed), then one
 * part handle per parent and the end mark 0xFFFFFFFF. */
typedef struct Jux_objhead {
    Dat_hdl own;
    uint32_t parents;
    uint16_t typeval;
    uint8_t flags;
    uint8_t spare;
} Jux_objhead;

#define JUX_FLAG_INLIST 0x01
#define JUX_FLAG_FREED 0x02
#define JUX_PARTS_END 0xFFFFFFFFu

/* Records of the small part classes. */
typedef struct Jux_Null {
    Jux_objhead hdr;
    uint32_t end;
} Jux_Null;
typedef struct Jux_Class {
    Jux_objhead hdr;
    uint32_t end;
    int16_t value;
} Jux_Class;
typedef struct Jux_Lst {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl list;
    int32_t enr;
} Jux_Lst;
typedef struct Jux_Container {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t value1, value2;
} Jux_Container;
typedef struct Jux_Owner {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl owner;        /* the owning object */
    int16_t free;         /* set: freeing the object frees the owner */
    int16_t partner_kind; /* meaningful while partner is set */
    Dat_hdl partner;      /* 0 = none */
} Jux_Owner;
typedef struct Jux_Id {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t value1, value2, value3;
    int16_t value4;
} Jux_Id;

/* The colour record: red, green, blue, palette value, the solid brush the
 * Color owns (0 = none) and a second brush given by the creator (two
 * words; not owned). */
typedef struct Jux_colorval {
    uint16_t red, green, blue;
    uint16_t palette;
    uint16_t brush;
    uint16_t brush2[2];
} Jux_colorval;
typedef struct Jux_Color {
    Jux_objhead hdr;
    uint32_t end;
    Jux_colorval val;
} Jux_Color;

typedef struct Jux_Text {
    Jux_objhead hdr;
    Dat_hdl str;  /* the string part: Str32 .. Str980 or Str */
    Dat_hdl font; /* the window's third Font, shared, never freed here */
    uint32_t end;
    int16_t focus_drawn;
    int16_t pitch[2];
    int16_t dimmed;
    Dat_hdl shadow_colour;
    Dat_hdl colour;
} Jux_Text;

typedef struct Jux_Symbol {
    Jux_objhead hdr;
    Dat_hdl name; /* the Str32 part: the name; its ref is the named object */
    uint32_t end;
    char info_text[34];
} Jux_Symbol;

typedef struct Jux_Longs {
    Jux_objhead hdr;
    uint32_t end;
    uint16_t count, capacity;
    uint32_t values[120];
} Jux_Longs;
typedef struct Jux_Pipe {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl list;
    int16_t free_contents;
} Jux_Pipe;

/* Memory blocks. */
typedef struct Jux_Mem {
    Jux_objhead hdr;
    uint32_t end;
    Memhdl global; /* block of the memory layer */
    void *data;    /* its locked address */
    uint32_t size; /* a multiple of 4 */
    int16_t in_use;
} Jux_Mem;

typedef struct Jux_Memory {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl mem_block; /* large storage: the pooled Mem */
    Dat_hdl str_part;  /* small storage: a fixed-capacity string */
    void *data;
    uint32_t capacity;
    uint32_t requested;
    int32_t table; /* middle storage: the root's block table 0 ("2K") .. 4 ("32K"); -1 otherwise */
    int32_t entry; /* that table's entry; -1 otherwise */
} Jux_Memory;

/* The unbounded string. */
typedef struct Jux_Str {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t ref;
    uint32_t opt;
    Dat_hdl mem; /* its Memory part */
    char *text;  /* the bytes of that Memory */
    uint32_t size;
} Jux_Str;

/* The root object. */
#define JUX_BLOCK_TABLES 5
typedef struct Jux_Root {
    Jux_objhead hdr;
    uint32_t end;
    int16_t modules;
    Dat_hdl symbols;
    Dat_hdl trash_cans;
    Dat_hdl registered_stacks;
    Dat_hdl second_stack;
    Hdl trace_file;
    int16_t nesting;
    Memhdl scratch_mem;
    char *scratch;
    int16_t reserved[3];
    Tbl_rec tables[JUX_BLOCK_TABLES]; /* "2K", "4K", "8K", "16K", "32K" */
    Dat_hdl mem_blocks;
    Dat_hdl timers;
    Dat_hdl vis_exclusions;
} Jux_Root;

#define JUX_SCRATCH_SIZE 65000u

/* The root (0 and null while there is none) and the one Null object. */
typedef struct Jux_rootref {
    Dat_hdl hdl;
    Jux_Root *data;
} Jux_rootref;
extern Jux_rootref jux_root;
extern Dat_hdl jux_null;

/* Trace switches (all 0 at start: the trace is off). */
extern int16_t jux_trace_on;
extern int16_t jux_trace_hook_on;
extern int16_t jux_trace_maxdepth;

/* The free watch: handles ended by a null handle, each with a typeval
 * (0 = any class). */
typedef struct Jux_zebfree_entry {
    Dat_hdl obj;
    uint16_t typeval;
} Jux_zebfree_entry;
#define JUX_ZEBFREE_MAX 32
extern Jux_zebfree_entry jux_zebfree[JUX_ZEBFREE_MAX + 1];

/* Root object. */
Dat_hdl _N_JUX(Dat_hdl hdl, int32_t modules);
int16_t _F_JUX(void *data);
int16_t _C_JUX(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* Handle check, call trace and listings. */
void *jux_ptr_(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line);
int16_t jux_trace_(const char *text, Dat_hdl obj);
int16_t jux_debug_obj_(Dat_hdl obj);
int16_t jux_debug_list_(Dat_hdl list, int32_t from, int32_t to);
Dat_hdl jux_get_owner_(Dat_hdl obj);
int16_t jux_syscall_(void);

/* The free path. */
int16_t jux_free_(Dat_hdl obj);
int16_t jux_free_f_(Dat_hdl obj);
int16_t jux_zebfree_ask_(Dat_hdl obj);

/* Small part classes. */
Dat_hdl _N_Null(Dat_hdl hdl);
Dat_hdl _N_Class(Dat_hdl hdl, int16_t value);
Dat_hdl _N_Lst(Dat_hdl hdl);
Dat_hdl _N_Container(Dat_hdl hdl, uint32_t value1, uint32_t value2);
Dat_hdl _N_Owner(Dat_hdl hdl, Dat_hdl owner);
Dat_hdl _N_Id(Dat_hdl hdl, uint32_t value1, uint32_t value2, uint32_t value3, int16_t value4);
Dat_hdl _N_Color(Dat_hdl hdl, int16_t red, int16_t green, int16_t blue, uint16_t brush2_lo, uint16_t brush2_hi,
                 Dat_hdl creator, int16_t palette);
Dat_hdl _N_Text(Dat_hdl hdl, Dat_hdl window, const char *text, uint32_t ref);
Dat_hdl _N_Symbol(Dat_hdl hdl, const char *name, const char *info_text, Dat_hdl named);
Dat_hdl _N_Longs(Dat_hdl hdl);
Dat_hdl _N_Pipe(Dat_hdl hdl, int16_t free_contents);

int16_t _F_Null(void *data);
int16_t _F_Class(void *data);
int16_t _F_Lst(void *data);
int16_t _F_Container(void *data);
int16_t _F_Owner(void *data);
int16_t _F_Id(void *data);
int16_t _F_Color(void *data);
int16_t _F_Text(void *data);
int16_t _F_Symbol(void *data);
int16_t _F_Longs(void *data);
int16_t _F_Pipe(void *data);

int16_t _C_Null(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Class(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Lst(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Container(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Owner(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Id(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Color(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Text(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Symbol(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Longs(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Pipe(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* Memory blocks. */
Dat_hdl _N_Mem(Dat_hdl hdl, uint32_t size, void **out);
int16_t _F_Mem(void *data);
int16_t _C_Mem(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Memory(Dat_hdl hdl, uint32_t size, void **out);
int16_t _F_Memory(void *data);
int16_t _C_Memory(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* String classes: eight of fixed capacity and the unbounded Str. */
Dat_hdl _N_Str32(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str64(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str100(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str128(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str200(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str256(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str460(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str980(Dat_hdl hdl, const char *text, uint32_t ref);
Dat_hdl _N_Str(Dat_hdl hdl, const char *text, uint32_t ref);
int16_t _F_Str32(void *data);
int16_t _F_Str64(void *data);
int16_t _F_Str100(void *data);
int16_t _F_Str128(void *data);
int16_t _F_Str200(void *data);
int16_t _F_Str256(void *data);
int16_t _F_Str460(void *data);
int16_t _F_Str980(void *data);
int16_t _F_Str(void *data);
int16_t _C_Str32(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str64(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str100(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str128(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str200(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str256(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str460(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str980(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_Str(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* Object sizes for the creators' dat__new, by typeval; 0 for a class the
 * core does not define. */
uint16_t jux_class_size_(uint16_t typeval);

/* The two generic operations on texts and sizes that the core's own
 * constructors need: the address of a string's text (or a Memory's
 * bytes) and a string's or Memory's capacity. */
int16_t JuxGetPtr(Dat_hdl obj, void **out);
int16_t JuxGetSize(Dat_hdl obj, int32_t *out);

/* The Stack of 32-bit values (the root keeps two).  The generic stack
 * operations are built on jux_stack_push_ and jux_stack_pull_, the
 * Stack's bodies of JuxPush and JuxPull. */
#define JUX_STACK_MAXBLOCKS 120
typedef struct Jux_Stack {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl blocks[JUX_STACK_MAXBLOCKS]; /* Memory blocks, in order */
    uint16_t nblocks;
    uint16_t fill;
    uint32_t block_size;
    uint16_t per_block;
    int16_t registered;
} Jux_Stack;
Dat_hdl _N_Stack(Dat_hdl hdl, int16_t reg, int16_t kb);
int16_t _F_Stack(void *data);
int16_t _C_Stack(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t jux_stack_push_(Dat_hdl stack, uint32_t value);
int16_t jux_stack_pull_(Dat_hdl stack, uint32_t *value);

/* What the core calls of the application (an application defines the ones
 * it needs; the library's defaults in the window layer allow every free
 * and add no trace line):
 * the free hook, called before every object is freed through jux_free_ and
 * jux_free_f_, and the trace hook, which may fill the buffer (of
 * JUX_TRACE_HOOK_SIZE bytes) with a line for the trace file. */
#define JUX_TRACE_HOOK_SIZE 512
int16_t jux_users_gc_(Dat_hdl obj);
int16_t jux_users_trace_(char *buffer);

/* The Owner's partner and owner properties, and the Window's fonts (font
 * 1 to 6 of a Window's data; 0 after a report while the Window class's
 * layer has not added its body). */
int16_t JuxSetPartner(Dat_hdl obj, Dat_hdl partner, int16_t kind);
int16_t JuxGetOwner(Dat_hdl obj, Dat_hdl *owner);
Dat_hdl jux_window_font_(void *window_data, int16_t number);

/* The message boxes the core shows and the brushes a Color makes, until
 * the window layer installs its own: the error box (its result is
 * ignored), the yes/no question (1 for Yes), and the solid brush of an
 * RGB colour (0 when none can be made) with its deletion. */
typedef struct Jux_seams {
    int16_t (*error_box)(const char *text);
    int16_t (*question_yes_no)(const char *text);
    uint16_t (*create_solid_brush)(uint32_t rgb);
    int16_t (*delete_object)(uint16_t gdiobj);
} Jux_seams;
/* Installs the seams (null members keep the defaults: no box is shown and
 * the question is answered No; no brush is made). */
void jux_set_seams_(const Jux_seams *seams);

KALM_END_DECLS

/* The collections and the generic operations on texts, sizes and
 * containers. */
#include "jux_ops.h"

#endif
