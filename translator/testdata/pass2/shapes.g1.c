
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	1

#define __KALM__


#include "kalmic.h"  /*2*/
#include "shapes.h"  /*3*/

/* Implements the Shape and Circle classes: clone, free and constructor bodies first, then the
   methods Area, Move and Count. A method hands its object and class list to obj__select and runs
   its body only on result 1; on other results it returns FA. The body of Area then passes the work
   on to its support, which has one class function for Circle and one for Shape. */
OBJ_BEGCLONE(Shape, _C_Shape, "_C_Shape")

    objp->moved = 0;  /*9*/
OBJ_ENDCLONE(Shape)


OBJ_BEGFREE(Shape, _F_Shape, "_F_Shape")

OBJ_ENDFREE(Shape)


VAR_APPL short _O_nShape = _ZEBn_Shape;
/* The table has one slot more than the class has listed fields, 3 + 1 = 4, for the closing 0. It
   starts without values; _OBJi_Shape fills it inside the constructor. */
VAR_APPL long _O_oShape[_ZEBn_Shape + 1];
VAR_APPL Char_ptr OBJ_FAR _O_lShape[] = _ZEBl_Shape;
VAR_APPL short OBJ_FAR _O_sShape[] = _ZEBs_Shape;
OBJ_BEGNEW(Shape, (Obj obj, int x, int y ))
 _OBJi_Shape
{
objp->x = x;  /*6*/
    objp->y = y;  /*7*/

}
OBJ_ENDNEW(Shape)


OBJ_BEGCLONE(Circle, _C_Circle, "_C_Circle")

OBJ_ENDCLONE(Circle)


OBJ_BEGFREE(Circle, _F_Circle, "_F_Circle")

    objp->name = 0;  /*20*/
OBJ_ENDFREE(Circle)


VAR_APPL short _O_nCircle = _ZEBn_Circle;
VAR_APPL long _O_oCircle[_ZEBn_Circle + 1];
VAR_APPL Char_ptr OBJ_FAR _O_lCircle[] = _ZEBl_Circle;
VAR_APPL short OBJ_FAR _O_sCircle[] = _ZEBs_Circle;
OBJ_BEGNEW(Circle, (Obj obj, int r ))
 _OBJi_Circle
{
OBJ_PAR(objp, Shape) = OBJ_NEW2(Shape, 1, 2);  /*14*/
    /* The Shape parent has been created and stored at this point, so the Circle's own fields are
       set last. */
    objp->r = r;  /*15*/
    objp->name = "circle";  /*16*/
    objp->hook = 0;  /*17*/

}
OBJ_ENDNEW(Circle)


OBJ_BEGCLASS(Area, Circle, (Obj obj, int *out))
OBJ_PTR(Circle, obj, objp);
*out = 3 * objp->r * objp->r;  /*27*/
OBJ_ENDCLASS

OBJ_BEGCLASS(Area, Shape, (Obj obj, int *out))
OBJ_PTR(Shape, obj, objp);
*out = 0;  /*28*/
OBJ_ENDCLASS


OBJ_BEGSUPP(Area, (Obj _o_, Obj obj, int *out))
	OBJ_CLASS(Area, Circle, (obj, out));
	OBJ_CLASS(Area, Shape, (obj, out));
OBJ_ENDSUPP(Area, (_o_, obj, out))

VAR_APPL Int _cl1_Area[3] = {OB_Circle, OB_Shape, OBJ_NOCLASS};
OBJ_BEGMETH(Area,(Obj obj, int *out))


	static Int _init = 0;
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

	/* The static flag makes the class list pointer go into _cl on the first call only. */
	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Area;
	}
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	default: return (FA);
	}
mstart:
	{
*out = -1;  /*24*/
      /*25*/
    OBJ_CALLSUPP(Area, (obj, obj, out));  /*26*/

	}
OBJ_ENDMETH

VAR_APPL Int _cl1_Move[2] = {OB_Shape, OBJ_NOCLASS};
OBJ_BEGMETH(Move,(Obj obj, int dx))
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

    steps = 2;  /*33*/
      /*34*/
    
do {
/* The do block opens a scope of its own, so objp can be declared after the statement that sets
   steps. */
OBJ_PTR(Shape, obj, objp);
objp->x += dx * steps;  /*36*/
    objp->moved++;  /*37*/
  
} while (0)
;  /*35*/

	}
OBJ_ENDMETH

VAR_APPL Int _cl1_Count[2] = {OB_Shape, OBJ_NOCLASS};
OBJ_BEGMETH(Count,(Obj obj, int *n))


	static Int _init = 0;
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Count;
	}
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	default: return (FA);
	}
mstart:
	{

    *n = *n + 1;  /*42*/

	}
OBJ_ENDMETH

