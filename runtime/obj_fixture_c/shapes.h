
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#ifndef _INCL_shapes
#define _INCL_shapes

#include <string.h>
#include "kalmic.h"

/* 257 is 1 * 256 + 1, with the module number in the high byte. New classes go before OBJ_TYPES_1,
   which stays one past the last class. */
typedef enum {
OB_Shape = 257  /* Module 1 */,
OB_Circle,
OB_Ring,
OBJ_TYPES_1
}Classes1;



OBJ_BEGDAT
OBJ_DATPARENTS(0)
;
	int id;
	/* Holds 7 characters and the terminator. */
	char tag[8];
/* The _ZEB lists that follow must match the fields above in number and order, each with one
   closing entry. */
OBJ_ENDDAT(Shape)
#define _OP_Shape	{OBJ_NOCLASS}
#define _ZEBl_Shape {"int id", "char tag", ""}
#define _ZEBn_Shape 2
#define _ZEBo_Shape {STRUCTOFFS((_O_Shape STAR)0, id), STRUCTOFFS((_O_Shape STAR)0, tag),  0}
#define _ZEBs_Shape {(short)sizeof(((_O_Shape STAR)0)->id), (short)sizeof(((_O_Shape STAR)0)->tag),  0}


OBJ_BEGDAT
OBJ_DATPARENTS(1)
int r;
OBJ_ENDDAT(Circle)
#define _OP_Circle	{OB_Shape, OBJ_NOCLASS}
#define _ZEBl_Circle {"int r", ""}
#define _ZEBn_Circle 1
#define _ZEBo_Circle {STRUCTOFFS((_O_Circle STAR)0, r),  0}
#define _ZEBs_Circle {(short)sizeof(((_O_Circle STAR)0)->r),  0}


OBJ_BEGDAT
OBJ_DATPARENTS(1)
int inner;
	/* Set to 0 by the constructor, meaning no object. */
	OBJ_DAT(Shape) mark;
	/* Handle of an object list that belongs to this Ring: made, copied and freed with it. */
	Obj kids;
OBJ_ENDDAT(Ring)
#define _OP_Ring	{OB_Circle, OBJ_NOCLASS}
#define _ZEBl_Ring {"int inner", "Obj mark", "Obj kids", ""}
#define _ZEBn_Ring 3
#define _ZEBo_Ring {STRUCTOFFS((_O_Ring STAR)0, inner), STRUCTOFFS((_O_Ring STAR)0, mark), STRUCTOFFS((_O_Ring STAR)0, kids),  0}
#define _ZEBs_Ring {(short)sizeof(((_O_Ring STAR)0)->inner), (short)sizeof(((_O_Ring STAR)0)->mark), (short)sizeof(((_O_Ring STAR)0)->kids),  0}



#endif /* of _INCL_shapes */

