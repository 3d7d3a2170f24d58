
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	2

#define __KALM__

#ifndef USE_SIMPLE_KM_MACROS
#define USE_SIMPLE_KM_MACROS /* option -g2 */
#endif

#include "kalmic.h"  /*1*/
#include "more.h"  /*2*/

/* Defines Square and Cube and adds them to Draw of another module. The class list _cl2_Draw makes
   the two classes known to the selection there, and _O_m2Draw receives the calls. It passes them
   to a support that leads to one function per class, storing 4 * side for a Square and 12 * edge
   for a Cube. */
OBJ_BEGCLONE(_O_Square, _C_Square, "_C_Square")

OBJ_ENDCLONE(Square)


OBJ_BEGFREE(_O_Square, _F_Square, "_F_Square")

OBJ_ENDFREE(Square)


VAR_APPL short _O_nSquare = _ZEBn_Square;
VAR_APPL long _O_oSquare[] = _ZEBo_Square;
VAR_APPL Char_ptr OBJ_FAR _O_lSquare[] = _ZEBl_Square;
VAR_APPL short OBJ_FAR _O_sSquare[] = _ZEBs_Square;
OBJ_BEGNEW(_O_Square, OB_Square, _OP_Square, _N_Square, _C_Square, _F_Square, "_N_Square", _O_nSquare, _O_oSquare, _O_lSquare, _O_sSquare, 
(Obj obj, int side ))
objp->side = side;  /*5*/
OBJ_ENDNEW(Square)


OBJ_BEGCLONE(_O_Cube, _C_Cube, "_C_Cube")

OBJ_ENDCLONE(Cube)


OBJ_BEGFREE(_O_Cube, _F_Cube, "_F_Cube")

OBJ_ENDFREE(Cube)


VAR_APPL short _O_nCube = _ZEBn_Cube;
VAR_APPL long _O_oCube[] = _ZEBo_Cube;
VAR_APPL Char_ptr OBJ_FAR _O_lCube[] = _ZEBl_Cube;
VAR_APPL short OBJ_FAR _O_sCube[] = _ZEBs_Cube;
OBJ_BEGNEW(_O_Cube, OB_Cube, _OP_Cube, _N_Cube, _C_Cube, _F_Cube, "_N_Cube", _O_nCube, _O_oCube, _O_lCube, _O_sCube, 
(Obj obj, int edge ))
objp->edge = edge;  /*11*/
OBJ_ENDNEW(Cube)


OBJ_BEGCLASS(_O_m2Draw_200, Square, "Square", (Obj obj, int *out))
OBJ_PTR(_O_Square, obj, objp);
*out = 4 * objp->side;  /*19*/
OBJ_ENDCLASS

OBJ_BEGCLASS(_O_m2Draw_201, Cube, "Cube", (Obj obj, int *out))
OBJ_PTR(_O_Cube, obj, objp);
*out = 12 * objp->edge;  /*20*/
OBJ_ENDCLASS


OBJ_BEGSUPPPL(_O_m2Draw_supp, "m2DrawSupport", (Obj _o_, Obj obj, int *out))
	OBJ_CLASS(_O_m2Draw_200, OB_Square, (obj, out));
	/* A class needs its line here as well as its entry in _cl2_Draw; the list admits the object,
	   and this line leads to its function. */
	OBJ_CLASS(_O_m2Draw_201, OB_Cube, (obj, out));
OBJ_ENDSUPPPL(m2Draw, (_o_, obj, out))

VAR_APPL Int _cl2_Draw[3] = {OB_Square, OB_Cube, OBJ_NOCLASS};
/* There is no obj__select call in this method: the calling method has already made the selection
   with _cl2_Draw. */
OBJ_BEGMETHPL(_O_m2Draw, "m2Draw",(Obj obj, int *out))


	{

    /* obj is passed twice, once for the support's own parameter _o_ and once as the first argument
       of the class functions. */
    OBJ_CALLSUPP(_O_m2Draw_supp, (obj, obj, out));  /*18*/

	}
OBJ_ENDMETHPL

