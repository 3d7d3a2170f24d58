
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	1

#define __KALM__

#ifndef USE_SIMPLE_KM_MACROS
#define USE_SIMPLE_KM_MACROS /* option -g2 */
#endif


#include "kalmic.h"  /*2*/
#include "shapes.h"  /*3*/

/* Holds the Shape and Circle classes and their methods in the form for the simple macros, where
   structure, constructor, clone, free and table symbols are written out as macro arguments. Calls
   to Area, Move and Count go through obj__select first, and a result other than 1 ends the call
   with FA. Area continues into _O_Area_supp, which leads to a separate function for each class. */
OBJ_BEGCLONE(_O_Shape, _C_Shape, "_C_Shape")

    objp->moved = 0;  /*9*/
OBJ_ENDCLONE(Shape)


OBJ_BEGFREE(_O_Shape, _F_Shape, "_F_Shape")

OBJ_ENDFREE(Shape)


VAR_APPL short _O_nShape = _ZEBn_Shape;
/* The initialiser sets the length: three offsets and the closing 0 make 4 entries, all known
   before the first constructor call. */
VAR_APPL long _O_oShape[] = _ZEBo_Shape;
VAR_APPL Char_ptr OBJ_FAR _O_lShape[] = _ZEBl_Shape;
VAR_APPL short OBJ_FAR _O_sShape[] = _ZEBs_Shape;
OBJ_BEGNEW(_O_Shape, OB_Shape, _OP_Shape, _N_Shape, _C_Shape, _F_Shape, "_N_Shape", _O_nShape, _O_oShape, _O_lShape, _O_sShape, 
(Obj obj, int x, int y ))
objp->x = x;  /*6*/
    objp->y = y;  /*7*/
OBJ_ENDNEW(Shape)


OBJ_BEGCLONE(_O_Circle, _C_Circle, "_C_Circle")

OBJ_ENDCLONE(Circle)


OBJ_BEGFREE(_O_Circle, _F_Circle, "_F_Circle")

    objp->name = 0;  /*20*/
OBJ_ENDFREE(Circle)


VAR_APPL short _O_nCircle = _ZEBn_Circle;
VAR_APPL long _O_oCircle[] = _ZEBo_Circle;
VAR_APPL Char_ptr OBJ_FAR _O_lCircle[] = _ZEBl_Circle;
VAR_APPL short OBJ_FAR _O_sCircle[] = _ZEBs_Circle;
OBJ_BEGNEW(_O_Circle, OB_Circle, _OP_Circle, _N_Circle, _C_Circle, _F_Circle, "_N_Circle", _O_nCircle, _O_oCircle, _O_lCircle, _O_sCircle, 
(Obj obj, int r ))
OBJ_PAR(objp, OB_Shape) = OBJ_NEW2(_O_Shape, _N_Shape, 1, 2);  /*14*/
    /* The parent slot already holds a new Shape with x = 1 and y = 2. */
    objp->r = r;  /*15*/
    objp->name = "circle";  /*16*/
    objp->hook = 0;  /*17*/
OBJ_ENDNEW(Circle)


OBJ_BEGCLASS(_O_Area_101, Circle, "Circle", (Obj obj, int *out))
OBJ_PTR(_O_Circle, obj, objp);
*out = 3 * objp->r * objp->r;  /*27*/
OBJ_ENDCLASS

OBJ_BEGCLASS(_O_Area_100, Shape, "Shape", (Obj obj, int *out))
OBJ_PTR(_O_Shape, obj, objp);
*out = 0;  /*28*/
OBJ_ENDCLASS


OBJ_BEGSUPP(_O_Area_supp, "AreaSupport", (Obj _o_, Obj obj, int *out))
	OBJ_CLASS(_O_Area_101, OB_Circle, (obj, out));
	/* The number in a function's name must match its definition above: _O_Area_101 belongs to
	   Circle, _O_Area_100 to Shape. */
	OBJ_CLASS(_O_Area_100, OB_Shape, (obj, out));
OBJ_ENDSUPP(Area, (_o_, obj, out))

VAR_APPL Int _cl1_Area[3] = {OB_Circle, OB_Shape, OBJ_NOCLASS};
OBJ_BEGMETH(_O_Area, "Area",(Obj obj, int *out))


	static Int _init = 0;
	/* The entries of _mod go with those of _cl: the 1 stands for the single class list of this
	   method and is the result that leads to mstart. */
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Area;
	}
	/* obj goes in by address, so the selection can change it; the body works with the value that
	   obj has afterwards. */
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	default: return (FA);
	}
mstart:
	{
*out = -1;  /*24*/
      /*25*/
    OBJ_CALLSUPP(_O_Area_supp, (obj, obj, out));  /*26*/

	}
OBJ_ENDMETH

VAR_APPL Int _cl1_Move[2] = {OB_Shape, OBJ_NOCLASS};
OBJ_BEGMETH(_O_Move, "Move",(Obj obj, int dx))
int steps;

	static Int _init = 0;
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Move;
	}
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	default: return (FA);
	}
mstart:
	{

    /* This must run before the block below, which multiplies by steps; the variable has no initial
       value. */
    steps = 2;  /*33*/
      /*34*/
    
do {
OBJ_PTR(_O_Shape, obj, objp);
/* With steps at 2, a dx of 5 moves x by 10. */
objp->x += dx * steps;  /*36*/
    objp->moved++;  /*37*/
  
} while (0)
;  /*35*/

	}
OBJ_ENDMETH

VAR_APPL Int _cl1_Count[2] = {OB_Shape, OBJ_NOCLASS};
OBJ_BEGMETH(_O_Count, "Count",(Obj obj, int *n))


	static Int _init = 0;
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Count;
	}
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	/* Only this result reaches the increment; in the default case *n stays as the caller set it. */
	case 1: goto mstart;
	default: return (FA);
	}
mstart:
	{

    *n = *n + 1;  /*42*/

	}
OBJ_ENDMETH

