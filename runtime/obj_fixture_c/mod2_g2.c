
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	2

#define __KALM__

#ifndef USE_SIMPLE_KM_MACROS
#define USE_SIMPLE_KM_MACROS /* option -g2 */
#endif

#ifndef USE_NO_ZEB
#define USE_NO_ZEB /* option -g3 */
#endif

#include "base_g2.h"  /*1*/
#include "decl2_g2.h"  /*2*/
#include "decl3_g2.h"  /*3*/

OBJ_BEGCLONE(_O_Base, _C_Base, "_C_Base")

OBJ_ENDCLONE(Base)


OBJ_BEGFREE(_O_Base, _F_Base, "_F_Base")

OBJ_ENDFREE(Base)


OBJ_BEGNEW(_O_Base, OB_Base, _OP_Base, _N_Base, _C_Base, _F_Base, "_N_Base", (Obj obj, int id ))
objp->id = id;  /*6*/
OBJ_ENDNEW(Base)


OBJ_BEGCLONE(_O_Kid, _C_Kid, "_C_Kid")

OBJ_ENDCLONE(Kid)


OBJ_BEGFREE(_O_Kid, _F_Kid, "_F_Kid")

OBJ_ENDFREE(Kid)


OBJ_BEGNEW(_O_Kid, OB_Kid, _OP_Kid, _N_Kid, _C_Kid, _F_Kid, "_N_Kid", (Obj obj, int id, int age ))
OBJ_PAR(objp, OB_Base) = OBJ_NEW1(_O_Base, _N_Base, id);  /*12*/
	/* The id went into the Base part created above; Kid itself stores just the age. */
	objp->age = age;  /*13*/
OBJ_ENDNEW(Kid)



IMPORT Int _cl3_Size[];
/* Kid is not listed: obj__select reaches it through its Base part. OBJ_NOCLASS ends the table. */
VAR_APPL Int _cl2_Size[2] = {OB_Base, OBJ_NOCLASS};
OBJ_BEGMETH(_O_Size, "Size",(Obj obj, int *out))


	static Int _init = 0;
	/* Runs parallel to _cl: entry 0 is module 2 with _cl2_Size, entry 1 module 3 with _cl3_Size. A
	   new module has to be added to both in the same place. */
	static Int	_mod[3] = {2,3,-1};
	static Int_ptr _cl[2];

	if (!_init) { Int_2ptr p = _cl; _init = 1;
		*p++ = (Int_ptr)_cl2_Size;
		*p++ = (Int_ptr)_cl3_Size;
	}
	/* Takes the address of obj because the handle may be replaced by that of a part. The result is
	   the module whose table matched: 2 runs the body below, 3 passes the call on. */
	switch (obj__select(OBJ_FNAME, &obj, _cl, _mod))
	{
	case 2: goto mstart;
	case 3:	return (OBJ_METHC(_O_m3Size, (obj, out)));
	default: return (FA);
	}
mstart:
	{
*out = 0;  /*20*/
	  /*21*/
	
do {
OBJ_PTR(_O_Base, obj, objp);
*out = 100 + objp->id;  /*23*/
  
} while (0)
;  /*22*/

	}
OBJ_ENDMETH

