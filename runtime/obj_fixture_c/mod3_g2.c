
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	3

#define __KALM__

#ifndef USE_SIMPLE_KM_MACROS
#define USE_SIMPLE_KM_MACROS /* option -g2 */
#endif

#ifndef USE_NO_ZEB
#define USE_NO_ZEB /* option -g3 */
#endif

#include "tri_g2.h"  /*1*/
#include "decl3_g2.h"  /*2*/

OBJ_BEGCLONE(_O_Tri, _C_Tri, "_C_Tri")

OBJ_ENDCLONE(Tri)


OBJ_BEGFREE(_O_Tri, _F_Tri, "_F_Tri")

OBJ_ENDFREE(Tri)


OBJ_BEGNEW(_O_Tri, OB_Tri, _OP_Tri, _N_Tri, _C_Tri, _F_Tri, "_N_Tri", (Obj obj)
)
objp->corners = 3;  /*5*/
OBJ_ENDNEW(Tri)


OBJ_BEGCLONE(_O_Quad, _C_Quad, "_C_Quad")

	return OBJ__SERR("cloning not implemented!");  /*14*/
/* The return above leaves with an error, so cloning a Quad yields 0. */
OBJ_ENDCLONE(Quad)


OBJ_BEGFREE(_O_Quad, _F_Quad, "_F_Quad")

OBJ_ENDFREE(Quad)


OBJ_BEGNEW(_O_Quad, OB_Quad, _OP_Quad, _N_Quad, _C_Quad, _F_Quad, "_N_Quad", (Obj obj, int side ))
OBJ_PAR(objp, OB_Tri) = OBJ_NEW0(_O_Tri, _N_Tri);  /*11*/
	/* The Tri part is a separate object created first, and its corners are set to 3 by its own
	   constructor. */
	objp->side = side;  /*12*/
OBJ_ENDNEW(Quad)



OBJ_BEGCLASS(_O_m3Size_300, Tri, "Tri", (Obj obj, int *out))
OBJ_PTR(_O_Tri, obj, objp);
*out = 300 + objp->corners;  /*23*/
OBJ_ENDCLASS

OBJ_BEGCLASS(_O_m3Size_301, Quad, "Quad", (Obj obj, int *out))
OBJ_PTR(_O_Quad, obj, objp);
*out = 400 + objp->side;  /*24*/
/* With side 9 this gives 409. */
OBJ_ENDCLASS


OBJ_BEGSUPPPL(_O_m3Size_supp, "m3SizeSupport", (Obj _o_, Obj obj, int *out))
	OBJ_CLASS(_O_m3Size_300, OB_Tri, (obj, out));
	/* Listing Quad with its own body keeps it from being handled as its Tri part, which would give
	   303. */
	OBJ_CLASS(_O_m3Size_301, OB_Quad, (obj, out));
OBJ_ENDSUPPPL(m3Size, (_o_, obj, out))

VAR_APPL Int _cl3_Size[3] = {OB_Tri, OB_Quad, OBJ_NOCLASS};
/* Does no class selection itself. _O_Size has already matched the object against _cl3_Size before
   calling it. obj is passed on twice: once as _o_ to choose the class body, once as that body's
   argument. */
OBJ_BEGMETHPL(_O_m3Size, "m3Size",(Obj obj, int *out))


	{
*out = 0;  /*20*/
	  /*21*/
	OBJ_CALLSUPP(_O_m3Size_supp, (obj, obj, out));  /*22*/

	}
OBJ_ENDMETHPL

