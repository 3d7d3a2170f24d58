
/*
	Created with Kalmic 2.7.1
	Methods & Types
*/

#ifndef _INCL_parts_g2
#define _INCL_parts_g2

#include "kalmic.h"   /*1*/

/* 513 is 2 * 256 + 1: the runtime reads the module from the high byte. base_g2.h defines the same
   names, so one source file cannot include both. */
typedef enum {
OB_Base = 513  /* Module 2 */,
OB_Kid,
OBJ_TYPES_2
}Classes2;

OBJ_BEGDAT
OBJ_DATPARENTS(0)

	int id;   /*5*/
OBJ_ENDDAT(_O_Base)
#define _OP_Base	{OBJ_NOCLASS}

OBJ_BEGDAT
OBJ_DATPARENTS(1)

	int age;   /*9*/
OBJ_ENDDAT(_O_Kid)
#define _OP_Kid	{OB_Base, OBJ_NOCLASS}

typedef enum {
/* 769 is 3 * 256 + 1, which keeps module 3's values apart from those of module 2. */
OB_Tri = 769  /* Module 3 */,
OB_Quad,
OBJ_TYPES_3
}Classes3;

OBJ_BEGDAT
OBJ_DATPARENTS(0)

	int corners;   /*15*/
OBJ_ENDDAT(_O_Tri)
#define _OP_Tri	{OBJ_NOCLASS}

OBJ_BEGDAT
OBJ_DATPARENTS(1)

	int side;   /*19*/
OBJ_ENDDAT(_O_Quad)
#define _OP_Quad	{OB_Tri, OBJ_NOCLASS}


#endif /* of _INCL_parts_g2 */

