
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#ifndef _INCL_shapes
#define _INCL_shapes


/* Declares the class ids, the data structures and the parent lists alone; it defines no label,
   count, offset or size macros, so a source that includes it cannot build field tables from it. */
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

OBJ_BEGDAT
OBJ_DATPARENTS(1)
int r;
    char *name;
    short marks[4];
    unsigned flag : 1;
    int (*hook)(int n);
    struct { int a; int b; } box;
    OBJ_DAT(Shape) centre;
OBJ_ENDDAT(Circle)
#define _OP_Circle	{OB_Shape, OBJ_NOCLASS}


#endif /* of _INCL_shapes */

