
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#ifndef _INCL_shapes
#define _INCL_shapes


/* Numbers the two classes, lays out their data and supplies the macros from which the C source
   builds its field tables. Labels, offsets and sizes follow the same field order and each table
   has a closing entry, so a change to a listed field must reach all of them and the count. The
   _OBJi_ macros compute the offsets at run time, once, behind a static flag. */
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
#define _OBJi_Shape { static char _ini_ = (char)0; if (!_ini_) { _ini_ = (char)1; \
	_O_oShape[0] = STRUCTOFFS((_O_Shape STAR)0, x);\
	_O_oShape[1] = STRUCTOFFS((_O_Shape STAR)0, y);\
	_O_oShape[2] = STRUCTOFFS((_O_Shape STAR)0, moved);\
	_O_oShape[3] = 0; }}
#define _ZEBs_Shape {(short)sizeof(((_O_Shape STAR)0)->x), (short)sizeof(((_O_Shape STAR)0)->y), (short)sizeof(((_O_Shape STAR)0)->moved),  0}


OBJ_BEGDAT
OBJ_DATPARENTS(1)
int r;
    char *name;
    /* The label drops the dimension, but the size entry is that of the whole array, 4 *
       sizeof(short). */
    short marks[4];
    /* A bit-field has neither an offset nor a sizeof, so flag is not in the tables; hook and box
       are left out too, which makes the count 4 for seven members. */
    unsigned flag : 1;
    int (*hook)(int n);
    struct { int a; int b; } box;
    OBJ_DAT(Shape) centre;
OBJ_ENDDAT(Circle)
#define _OP_Circle	{OB_Shape, OBJ_NOCLASS}
#define _ZEBl_Circle {"int r", "char * name", "short marks", "Obj centre", ""}
#define _ZEBn_Circle 4
#define _OBJi_Circle { static char _ini_ = (char)0; if (!_ini_) { _ini_ = (char)1; \
	_O_oCircle[0] = STRUCTOFFS((_O_Circle STAR)0, r);\
	_O_oCircle[1] = STRUCTOFFS((_O_Circle STAR)0, name);\
	_O_oCircle[2] = STRUCTOFFS((_O_Circle STAR)0, marks);\
	_O_oCircle[3] = STRUCTOFFS((_O_Circle STAR)0, centre);\
	_O_oCircle[4] = 0; }}
#define _ZEBs_Circle {(short)sizeof(((_O_Circle STAR)0)->r), (short)sizeof(((_O_Circle STAR)0)->name), (short)sizeof(((_O_Circle STAR)0)->marks), (short)sizeof(((_O_Circle STAR)0)->centre),  0}



#endif /* of _INCL_shapes */

