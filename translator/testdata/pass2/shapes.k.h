
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#ifndef _INCL_shapes
#define _INCL_shapes


/* Numbers the classes, lays out their data and defines the initialisers for their field tables.
   The offsets are a plain initialiser list, so a source can fill its offset array in the
   definition, with no code at run time. The lists run in parallel and must stay in the same field
   order. */
typedef enum {
OB_Shape = 257  /* Module 1 */,
OB_Circle,
OBJ_TYPES_1
}Classes1;



OBJ_BEGDAT
OBJ_DATPARENTS(0)
;
    int x;
    int y;
    int moved;
OBJ_ENDDAT(Shape)
#define _OP_Shape	{OBJ_NOCLASS}
#define _ZEBl_Shape {"int x", "int y", "int moved", ""}
#define _ZEBn_Shape 3
#define _ZEBo_Shape {STRUCTOFFS((_O_Shape STAR)0, x), STRUCTOFFS((_O_Shape STAR)0, y), STRUCTOFFS((_O_Shape STAR)0, moved),  0}
#define _ZEBs_Shape {(short)sizeof(((_O_Shape STAR)0)->x), (short)sizeof(((_O_Shape STAR)0)->y), (short)sizeof(((_O_Shape STAR)0)->moved),  0}


OBJ_BEGDAT
OBJ_DATPARENTS(1)
int r;
    char *name;
    short marks[4];
    /* Members from here to box have no table entries; centre follows marks directly, as the fourth
       and last field counted. */
    unsigned flag : 1;
    int (*hook)(int n);
    struct { int a; int b; } box;
    OBJ_DAT(Shape) centre;
OBJ_ENDDAT(Circle)
#define _OP_Circle	{OB_Shape, OBJ_NOCLASS}
#define _ZEBl_Circle {"int r", "char * name", "short marks", "Obj centre", ""}
#define _ZEBn_Circle 4
#define _ZEBo_Circle {STRUCTOFFS((_O_Circle STAR)0, r), STRUCTOFFS((_O_Circle STAR)0, name), STRUCTOFFS((_O_Circle STAR)0, marks), STRUCTOFFS((_O_Circle STAR)0, centre), \
 0}
#define _ZEBs_Circle {(short)sizeof(((_O_Circle STAR)0)->r), (short)sizeof(((_O_Circle STAR)0)->name), (short)sizeof(((_O_Circle STAR)0)->marks), (short)sizeof(((_O_Circle STAR)0)->centre),  0}



#endif /* of _INCL_shapes */

