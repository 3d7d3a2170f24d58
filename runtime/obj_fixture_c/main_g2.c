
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

#include <stdio.h>  /*1*/
#include "base_g2.h"  /*2*/
#include "tri_g2.h"  /*3*/
#include "decl2_g2.h"  /*4*/
#include "decl3_g2.h"  /*5*/

/* Evaluates expr before value, so the printed v is the one the call has just set. */
#define CHECK(what, expr, value) do { int ok_ = (expr); \
	printf("%-34s %s %d\n", (what), ok_ ? "ok  " : "FAIL", (int)(value)); } while (0)  /*8*/

/* There is no default branch, so an object of a class other than Base or Kid, such as a Tri, keeps
   0. */
static int kind(Obj o)  /*10*/
{  /*11*/
	int k = 0;  /*12*/
	OBJ_BEGSWITCH(o)
OBJ_CASE(OB_Base) k = 1;  /*14*/
	OBJ_CASE(OB_Kid) k = 2;  /*15*/
	OBJ_ENDSWITCH
return k;  /*17*/
}  /*18*/

int main(void)  /*20*/
{  /*21*/
	Obj b, k, t, q, list = 0, o;  /*22*/
	int v = 0, sum = 0;  /*23*/

	/* Tri's typeval 769 carries module number 3, so the runtime needs room for at least four
	   modules, 0 to 3. */
	if (!obj__config(1, 4) || !obj_initall_()) { printf("start-up failed\n"); return 1; }  /*25*/
	b = OBJ_NEW1(_O_Base, _N_Base, 5);  /*26*/
	k = OBJ_NEW2(_O_Kid, _N_Kid, 6, 30);  /*27*/
	t = OBJ_NEW0(_O_Tri, _N_Tri);  /*28*/
	q = OBJ_NEW1(_O_Quad, _N_Quad, 9);  /*29*/
	CHECK("construct", b && k && t && q, 0);  /*30*/
	/* 100 + id 5. For the Kid below, the id 6 is read from its Base part, giving 106. */
	CHECK("g2 own class", OBJ_METH(_O_Size, (b, &v)) && v == 105, v);  /*31*/
	CHECK("g2 through a part", OBJ_METH(_O_Size, (k, &v)) && v == 106, v);  /*32*/
	/* Base's method also serves module 3: 300 + 3 corners. Quad has a body of its own and gives
	   400 + 9 instead of its Tri part's result. */
	CHECK("g2 other module's class", OBJ_METH(_O_Size, (t, &v)) && v == 303, v);  /*33*/
	CHECK("g2 other module, own body", OBJ_METH(_O_Size, (q, &v)) && v == 409, v);  /*34*/
	CHECK("g2 typeval", OBJ_ENUM_(OB_Kid) == 514 && OBJ_TYPE(k) == 514, OBJ_TYPE(k));  /*35*/
	CHECK("g2 ptr", OBJ_PTR(_O_Kid, k)->age == 30, 0);  /*36*/
	CHECK("g2 switch", kind(b) == 1 && kind(k) == 2 && kind(t) == 0, 0);  /*37*/
	/* b and k belong to module 2. Appending t from module 3 moves the list to the mixed registry,
	   hence the obj_mixedcount of 1 below. */
	CHECK("g2 list", OBJ_NEWLIST(list) && OBJ_APP(list, b) && OBJ_APP(list, k) && OBJ_APP(list, t), 0);  /*38*/
	OBJ_BEGFOR(list, o)  /*39*/
		if (!OBJ_METH(_O_Size, (o, &v))) return 1;  /*40*/
		sum += v;  /*41*/
	OBJ_ENDFOR(o);  /*42*/
	CHECK("g2 begfor", sum == 105 + 106 + 303, sum);  /*43*/
	CHECK("g2 mixed list", (uint32_t)OBJ_NUM(list) == 3 && obj_mixedcount == 1, obj_mixedcount);  /*44*/
	/* _C_Quad returns an error instead of copying. */
	CHECK("clone refused", OBJ_CLONE(q) == 0, 0);  /*45*/
	CHECK("clone of a part owner", OBJ_CLONE(k) != 0, 0);  /*46*/
	CHECK("free objects of list", OBJ_FREEOBJS(list) && OBJ_FREELIST(list), 0);  /*47*/
	/* q was not put into the list, so it is freed separately. */
	CHECK("free others", OBJ_FREE(q), 0);  /*48*/
	CHECK("shut-down", obj_uninitall_(), 0);  /*49*/
	return 0;  /*50*/
}  /*51*/
