
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	1

#define __KALM__

#ifndef USE_SIMPLE_KM_MACROS
#define USE_SIMPLE_KM_MACROS /* option -g2 */
#endif

#include "kalmic.h"  /*1*/
#include "base.h"  /*2*/
#include "decl2.h"  /*3*/

/* Defines Circle and the method Draw, which serves classes of two modules. Draw gives obj__select
   two class lists: result 1 runs the body here for Circle, and result 2 forwards the call to
   _O_m2Draw, the part that belongs to module 2. */
OBJ_BEGCLONE(_O_Circle, _C_Circle, "_C_Circle")

OBJ_ENDCLONE(Circle)


OBJ_BEGFREE(_O_Circle, _F_Circle, "_F_Circle")

OBJ_ENDFREE(Circle)


VAR_APPL short _O_nCircle = _ZEBn_Circle;
VAR_APPL long _O_oCircle[] = _ZEBo_Circle;
VAR_APPL Char_ptr OBJ_FAR _O_lCircle[] = _ZEBl_Circle;
VAR_APPL short OBJ_FAR _O_sCircle[] = _ZEBs_Circle;
OBJ_BEGNEW(_O_Circle, OB_Circle, _OP_Circle, _N_Circle, _C_Circle, _F_Circle, "_N_Circle", _O_nCircle, _O_oCircle, _O_lCircle, _O_sCircle, 
(Obj obj, int r ))
objp->r = r;  /*6*/
OBJ_ENDNEW(Circle)


IMPORT Int _cl2_Draw[];
VAR_APPL Int _cl1_Draw[2] = {OB_Circle, OBJ_NOCLASS};
OBJ_BEGMETH(_O_Draw, "Draw",(Obj obj, int *out))


	static Int _init = 0;
	/* The order matches _cl: entry 0 is this module's list, entry 1 the imported one. A further
	   module would need an entry in both arrays. */
	static Int	_mod[3] = {1,2,-1};
	static Int_ptr _cl[2];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl1_Draw;
		*p++ = (Int_ptr)_cl2_Draw;
	}
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 1: goto mstart;
	/* The result of the forwarded call is returned directly, so the body at mstart is skipped. */
	case 2:	return (OBJ_METHC(_O_m2Draw, (obj, out)));
	default: return (FA);
	}
mstart:
	{

    
do {
OBJ_PTR(_O_Circle, obj, objp);
*out = 10 * objp->r;  /*14*/
  
} while (0)
;  /*13*/

	}
OBJ_ENDMETH

