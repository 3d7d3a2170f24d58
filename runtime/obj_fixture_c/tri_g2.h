
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#ifndef _INCL_tri_g2
#define _INCL_tri_g2

#include "kalmic.h"

typedef enum {
OB_Tri = 769  /* Module 3 */,
OB_Quad,
OBJ_TYPES_3
}Classes3;



OBJ_BEGDAT
OBJ_DATPARENTS(0)
;
	int corners;
OBJ_ENDDAT(_O_Tri)
#define _OP_Tri	{OBJ_NOCLASS}

OBJ_BEGDAT
OBJ_DATPARENTS(1)
int side;
OBJ_ENDDAT(_O_Quad)
#define _OP_Quad	{OB_Tri, OBJ_NOCLASS}


#endif /* of _INCL_tri_g2 */

