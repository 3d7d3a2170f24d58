
/*
	Created with Kalmic 2.7.1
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

#include <stdio.h>   /*1*/
#include "parts_g2.h"   /*2*/
#include "decl_g2.h"   /*3*/

#define CHECK(what, expr, value) do { int ok_ = (expr); \
	printf("%-34s %s %d\n", (what), ok_ ? "ok  " : "FAIL", (int)(value)); } while (0)

static int kind(Obj o)   /*8*/
{
	int k = 0;   /*10*/
	OBJ_BEGSWITCH(o)
OBJ_CASE(OB_Base) k = 1;   /*11*/
	OBJ_CASE(OB_Kid) k = 2;   /*12*/
	OBJ_ENDSWITCH
	return k;   /*14*/
}

int main(void)   /*17*/
{
	Obj b, k, t, q, list = 0, o;
	int v = 0, sum = 0;

	if (!obj__config(1, 4) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
	b = OBJ_NEW1(_O_Base, _N_Base, 5);
	k = OBJ_NEW2(_O_Kid, _N_Kid, 6, 30);
	t = OBJ_NEW0(_O_Tri, _N_Tri);
	q = OBJ_NEW1(_O_Quad, _N_Quad, 9);
	CHECK("construct", b && k && t && q, 0);
	CHECK("g2 own class", OBJ_METH(_O_Size, (b, &v)) && v == 105, v);
	CHECK("g2 through a part", OBJ_METH(_O_Size, (k, &v)) && v == 106, v);
	CHECK("g2 other module's class", OBJ_METH(_O_Size, (t, &v)) && v == 303, v);
	CHECK("g2 other module, own body", OBJ_METH(_O_Size, (q, &v)) && v == 409, v);
	CHECK("g2 typeval", OBJ_ENUM_(OB_Kid) == 514 && OBJ_TYPE(k) == 514, OBJ_TYPE(k));
	CHECK("g2 ptr", OBJ_PTR(_O_Kid, k)->age == 30, 0);
	CHECK("g2 switch", kind(b) == 1 && kind(k) == 2 && kind(t) == 0, 0);
	CHECK("g2 list", OBJ_NEWLIST(list) && OBJ_APP(list, b) && OBJ_APP(list, k) && OBJ_APP(list, t), 0);
	OBJ_BEGFOR(list, o)
		if (!OBJ_METH(_O_Size, (o, &v))) return 1;
		sum += v;
	OBJ_ENDFOR(o);
	CHECK("g2 begfor", sum == 105 + 106 + 303, sum);
	CHECK("g2 mixed list", (uint32_t)OBJ_NUM(list) == 3 && obj_mixedcount == 1, obj_mixedcount);
	CHECK("clone refused", OBJ_CLONE(q) == 0, 0);
	CHECK("clone of a part owner", OBJ_CLONE(k) != 0, 0);
	CHECK("free objects of list", OBJ_FREEOBJS(list) && OBJ_FREELIST(list), 0);
	CHECK("free others", OBJ_FREE(q), 0);
	CHECK("shut-down", obj_uninitall_(), 0);
	return 0;
}
