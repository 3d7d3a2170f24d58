
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	1

#define __KALM__

#include "shapes.h"  /*1*/
#include "m1decl.h"  /*2*/

OBJ_BEGCLONE(Shape, _C_Shape, "_C_Shape")

OBJ_ENDCLONE(Shape)


OBJ_BEGFREE(Shape, _F_Shape, "_F_Shape")

OBJ_ENDFREE(Shape)


VAR_APPL short _O_nShape = _ZEBn_Shape;
/* The offset, name and size tables run parallel: entry i describes the same field in all three. */
VAR_APPL long _O_oShape[] = _ZEBo_Shape;
VAR_APPL Char_ptr OBJ_FAR _O_lShape[] = _ZEBl_Shape;
VAR_APPL short OBJ_FAR _O_sShape[] = _ZEBs_Shape;
OBJ_BEGNEW(Shape, (Obj obj, int id, char *tag ))
objp->id = id;  /*5*/
	/* Copies at most 7 characters, so a longer tag is cut. The eighth byte is not written here and
	   has to be 0 already for the string to end. */
	strncpy(objp->tag, tag, sizeof objp->tag - 1);  /*6*/
OBJ_ENDNEW(Shape)


OBJ_BEGCLONE(Circle, _C_Circle, "_C_Circle")

OBJ_ENDCLONE(Circle)


OBJ_BEGFREE(Circle, _F_Circle, "_F_Circle")

OBJ_ENDFREE(Circle)


VAR_APPL short _O_nCircle = _ZEBn_Circle;
VAR_APPL long _O_oCircle[] = _ZEBo_Circle;
VAR_APPL Char_ptr OBJ_FAR _O_lCircle[] = _ZEBl_Circle;
VAR_APPL short OBJ_FAR _O_sCircle[] = _ZEBs_Circle;
OBJ_BEGNEW(Circle, (Obj obj, int id, int r ))
OBJ_PAR(objp, Shape) = OBJ_NEW2(Shape, id, "circle");  /*12*/
	/* A Circle without its Shape part would have no id, so construction stops here. */
	if (!OBJ_PAR(objp, Shape)) return 0;  /*13*/
	objp->r = r;  /*14*/
OBJ_ENDNEW(Circle)


OBJ_BEGCLONE(Ring, _C_Ring, "_C_Ring")

	if (!OBJ_CLONELIST(objp->kids)) return 0;  /*26*/
/* The list has to be copied because a cloned handle would otherwise leave two rings sharing one
   list, which both would free. The objects in it are not cloned. */
OBJ_ENDCLONE(Ring)


OBJ_BEGFREE(Ring, _F_Ring, "_F_Ring")

	if (!OBJ_FREELIST(objp->kids)) return 0;  /*28*/
/* Frees the kids list but not the objects in it; they may stand in other lists. */
OBJ_ENDFREE(Ring)


VAR_APPL short _O_nRing = _ZEBn_Ring;
VAR_APPL long _O_oRing[] = _ZEBo_Ring;
VAR_APPL Char_ptr OBJ_FAR _O_lRing[] = _ZEBl_Ring;
VAR_APPL short OBJ_FAR _O_sRing[] = _ZEBs_Ring;
OBJ_BEGNEW(Ring, (Obj obj, int id, int r, int inner ))
OBJ_PAR(objp, Circle) = OBJ_NEW2(Circle, id, r);  /*20*/
	if (!OBJ_PAR(objp, Circle)) return 0;  /*21*/
	objp->inner = inner;  /*22*/
	objp->mark = 0;  /*23*/
	/* Creates the list even when there are no kids, since the clone and free code work on it. */
	if (!OBJ_NEWLIST(objp->kids)) return 0;  /*24*/
OBJ_ENDNEW(Ring)



OBJ_BEGCLASS(Size, Shape, (Obj obj, int *out))
OBJ_PTR(Shape, obj, objp);
*out = 1;  /*36*/
OBJ_ENDCLASS

OBJ_BEGCLASS(Size, Circle, (Obj obj, int *out))
OBJ_PTR(Circle, obj, objp);
*out = 2;  /*37*/
OBJ_ENDCLASS

OBJ_BEGCLASS(Size, Ring, (Obj obj, int *out))
OBJ_PTR(Ring, obj, objp);
*out = 3 + 0 * objp->inner;  /*38*/
OBJ_ENDCLASS


OBJ_BEGSUPP(Size, (Obj _o_, Obj obj, int *out))
	OBJ_CLASS(Size, Shape, (obj, out));
	/* Circle and Ring have entries of their own, so their Shape part is not consulted: Size gives
	   2 and 3 rather than 1. */
	OBJ_CLASS(Size, Circle, (obj, out));
	OBJ_CLASS(Size, Ring, (obj, out));
OBJ_ENDSUPP(Size, (_o_, obj, out))

VAR_APPL Int _cl1_Size[4] = {OB_Shape, OB_Circle, OB_Ring, OBJ_NOCLASS};
OBJ_BEGMETH(Size,(Obj obj, int *out))


	static Int _init = 0;
	/* Module numbers in the order of _cl, closed by -1. */
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Size;
	}
	/* obj is passed by address so that selection can swap in a part. If no class matches, FA is
	   returned before *out is touched. */
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	default: return (FA);
	}
mstart:
	{
*out = 0;  /*33*/
	  /*34*/
	OBJ_CALLSUPP(Size, (obj, obj, out));  /*35*/

	}
OBJ_ENDMETH

VAR_APPL Int _cl1_Ident[2] = {OB_Shape, OBJ_NOCLASS};
/* Just Shape is listed. A Circle is resolved to its Shape part and a Ring through two levels, so
   the body can treat obj as a Shape. */
OBJ_BEGMETH(Ident,(Obj obj, int *out))


	static Int _init = 0;
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Ident;
	}
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	default: return (FA);
	}
mstart:
	{
*out = 0;  /*44*/
	  /*45*/
	
do {
OBJ_PTR(Shape, obj, objp);
*out = objp->id;  /*47*/
  
} while (0)
;  /*46*/

	}
OBJ_ENDMETH

OBJ_BEGCLASS(Area, Circle, (int scale,Obj obj, int *out))
OBJ_PTR(Circle, obj, objp);
*out = scale * objp->r * objp->r;  /*57*/
OBJ_ENDCLASS

OBJ_BEGCLASS(Area, Ring, (int scale,Obj obj, int *out))
OBJ_PTR(Ring, obj, objp);
/* The outer radius is not stored in Ring but in its Circle part, so a second pointer is needed. */
OBJ_PTYPE(Circle) c = OBJ_PTR(Circle, OBJ_PAR(objp, Circle));  /*58*/
	if (!c) return 0;  /*59*/
	*out = scale * (c->r * c->r - objp->inner * objp->inner);  /*60*/
/* With r = 7, inner = 4 and scale = 3: 3 * (49 - 16) = 99. */
OBJ_ENDCLASS


OBJ_BEGSUPP(Area, (Obj _o_, int scale,Obj obj, int *out))
	OBJ_CLASS(Area, Circle, (scale, obj, out));
	/* scale travels as an extra argument, because the class bodies are separate functions and
	   cannot see the method's local variable. */
	OBJ_CLASS(Area, Ring, (scale, obj, out));
OBJ_ENDSUPP(Area, (_o_, scale, obj, out))

VAR_APPL Int _cl1_Area[3] = {OB_Circle, OB_Ring, OBJ_NOCLASS};
/* Shape is missing from the class table, so calling this on a plain Shape fails and leaves the
   caller's *out unchanged. */
OBJ_BEGMETH(Area,(Obj obj, int *out))
int scale;

	static Int _init = 0;
	static Int	_mod[2] = {1,-1};
	static Int_ptr _cl[1];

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

	*out = 0;  /*53*/
	/* Set after selection and before the dispatch that passes it on; a Circle with r = 5 gives 3 *
	   25 = 75. */
	scale = 3;  /*54*/
	  /*55*/
	OBJ_CALLSUPP(Area, (obj, scale, obj, out));  /*56*/

	}
OBJ_ENDMETH

