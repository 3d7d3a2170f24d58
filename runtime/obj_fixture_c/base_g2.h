
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#ifndef _INCL_base_g2
#define _INCL_base_g2

#include "kalmic.h"

typedef enum {
OB_Base = 513  /* Module 2 */,
OB_Kid,
OBJ_TYPES_2
}Classes2;



OBJ_BEGDAT
OBJ_DATPARENTS(0)
;
	int id;
OBJ_ENDDAT(_O_Base)
#define _OP_Base	{OBJ_NOCLASS}

OBJ_BEGDAT
OBJ_DATPARENTS(1)
int age;
OBJ_ENDDAT(_O_Kid)
#define _OP_Kid	{OB_Base, OBJ_NOCLASS}


#endif /* of _INCL_base_g2 */

