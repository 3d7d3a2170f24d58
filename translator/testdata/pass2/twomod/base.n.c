
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	1

#define __KALM__

#include "kalmic.h"  /*1*/
#include "base.h"  /*2*/
#include "decl2.h"  /*3*/

/* Defines Circle and a method named _OX_0001 that takes objects of two modules. The selection
   sends Circle to the body here, which stores ten times r, and classes from the imported list to
   m2_OX_0001. */
OBJ_BEGCLONE(Circle, _C_Circle, "_C_Circle")

OBJ_ENDCLONE(Circle)


OBJ_BEGFREE(Circle, _F_Circle, "_F_Circle")

OBJ_ENDFREE(Circle)


VAR_APPL short _O_nCircle = _ZEBn_Circle;
VAR_APPL long _O_oCircle[] = _ZEBo_Circle;
VAR_APPL Char_ptr OBJ_FAR _O_lCircle[] = _ZEBl_Circle;
VAR_APPL short OBJ_FAR _O_sCircle[] = _ZEBs_Circle;
OBJ_BEGNEW(Circle, (Obj obj, int r ))
objp->r = r;  /*6*/
OBJ_ENDNEW(Circle)


IMPORT Int _cl2__OX_0001[];
VAR_APPL Int _cl1__OX_0001[2] = {OB_Circle, OBJ_NOCLASS};
OBJ_BEGMETH(_OX_0001,(Obj obj, int *out))


	static Int _init = 0;
	/* The values 1 and 2 come back as the case labels below, so the three must be changed
	   together. */
	static Int	_mod[3] = {1,2,-1};
	static Int_ptr _cl[2];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1__OX_0001;
		*p++ = (Int_ptr)_cl2__OX_0001;
	}
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	case 2:	return (OBJ_METHC(m2_OX_0001, (obj, out)));
	default: return (FA);
	}
mstart:
	{

    
do {
/* For a Circle with r = 2 the next statement stores 20. */
OBJ_PTR(Circle, obj, objp);
*out = 10 * objp->r;  /*14*/
  
} while (0)
;  /*13*/

	}
OBJ_ENDMETH

