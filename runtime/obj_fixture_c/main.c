
/*
	Created with Kalmic 2.7.1
	Methods & Types
*/

#define OBJ_MODULENO	1

#define __KALM__

#include <stdio.h>   /*1*/
#include "shapes.h"   /*2*/
#include "m1decl.h"   /*3*/

static int sum_ids(Obj list)   /*5*/
{
	Obj o;   /*7*/
	int total = 0, id;   /*8*/
	OBJ_BEGFOR(list, o)   /*9*/
		if (!OBJ_METH(Ident, (o, &id))) return -1;   /*10*/
		total += id;   /*11*/
	OBJ_ENDFOR(o);   /*12*/
	return total;   /*13*/
}

/* A "return when found" loop: leaves its loop from inside. */
static Obj find_id(Obj list, int want)   /*17*/
{
	Obj o;   /*19*/
	int id;   /*20*/
	OBJ_BEGFOR(list, o)   /*21*/
		if (OBJ_METH(Ident, (o, &id)) && id == want) return o;   /*22*/
	OBJ_ENDFOR(o);   /*23*/
	return 0;   /*24*/
}

/* Calls find_id inside a loop: the inner return is reported by this loop. */
static int nested_return(Obj list)   /*28*/
{
	Obj o;   /*30*/
	int n = 0;   /*31*/
	OBJ_BEGFOR(list, o)   /*32*/
		Obj inner;   /*33*/
		OBJ_BEGFOR(list, inner)   /*34*/
			if (inner == o) return 99;   /*35*/
		OBJ_ENDFOR(inner);   /*36*/
		n++;   /*37*/
	OBJ_ENDFOR(o);   /*38*/
	return n;   /*39*/
}

static int outer_of_nested(Obj list)   /*42*/
{
	Obj o;   /*44*/
	int n = 0;   /*45*/
	OBJ_BEGFOR(list, o)   /*46*/
		if (o) n++;   /*47*/
		nested_return(list);   /*48*/
	OBJ_ENDFOR(o);   /*49*/
	return n;   /*50*/
}

static const char *kind(Obj o)   /*53*/
{
	const char *k = "other";   /*55*/
	OBJ_BEGSWITCHP(o, op)
OBJ_CASE(Shape) k = OBJ_CAST(Shape,op)->tag;   /*56*/
	OBJ_CASE(Circle) k = "circle";   /*57*/
	OBJ_ENDSWITCHP_DEF_BEG
 k = "ring or other";   /*58*/
	OBJ_ENDSWITCHP_DEF_END(op)
	return k;   /*60*/
}

IMPORT Char_ptr _O_lRing[];
IMPORT long _O_oRing[];

static int log_has(const char *text)   /*63*/
{
	static char buf[65536];
	FILE *f = fopen("dbgout.txt", "rb");
	size_t n;
	if (!f) return 0;
	n = fread(buf, 1, sizeof buf - 1, f);
	fclose(f);
	buf[n] = '\0';
	return strstr(buf, text) != NULL;
}

static void report(const char *what, int ok, int value)
{
	printf("%-34s %s %d\n", what, ok ? "ok  " : "FAIL", value);
}

/* Evaluates the check before the value that is shown with it. */
#define CHECK(what, expr, value) do { int ok_ = (expr); report((what), ok_, (int)(value)); } while (0)

int main(void)   /*80*/
{
	Obj s, c, r, r2, list = 0, copy = 0, o;
	int v = 0, n, id;
	char name[40];
	OBJ_PTYPE(Ring) rp;
	uint16_t zeb[8];

	if (!obj__config(1, 2) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
	s = OBJ_NEW2(Shape, 1, "shape");
	c = OBJ_NEW2(Circle, 2, 5);
	r = OBJ_NEW3(Ring, 3, 7, 4);
	CHECK("construct", s && c && r, 0);

	CHECK("Size own class Shape", OBJ_METH(Size, (s, &v)) && v == 1, v);
	CHECK("Size own class Circle", OBJ_METH(Size, (c, &v)) && v == 2, v);
	CHECK("Size own class Ring", OBJ_METH(Size, (r, &v)) && v == 3, v);
	CHECK("Ident own class", OBJ_METH(Ident, (s, &v)) && v == 1, v);
	CHECK("Ident one parent level", OBJ_METH(Ident, (c, &v)) && v == 2, v);
	CHECK("Ident two parent levels", OBJ_METH(Ident, (r, &v)) && v == 3, v);
	CHECK("Area Circle", OBJ_METH(Area, (c, &v)) && v == 75, v);
	CHECK("Area Ring", OBJ_METH(Area, (r, &v)) && v == 99, v);
	v = -1;
	CHECK("Area Shape unsupported", !OBJ_METH(Area, (s, &v)) && v == -1, v);
	CHECK("unsupported line", log_has("class 'Shape' 257 (Class 1 from Module 1) is not supported!"), 0);
	CHECK("Area Circle again", OBJ_METH(Area, (c, &v)) && v == 75, v);
	v = -1;
	CHECK("Area Shape still unsupported", !OBJ_METH(Area, (s, &v)) && v == -1, v);
	{
		Obj in_turn[6];
		int k, ok = 1;
		in_turn[0] = in_turn[3] = s; in_turn[1] = in_turn[5] = c; in_turn[2] = in_turn[4] = r;
		for (k = 0; k < 6; k++)
			ok = ok && OBJ_METH(Size, (in_turn[k], &v)) && v == (in_turn[k] == s ? 1 : in_turn[k] == c ? 2 : 3);
		CHECK("Size of the classes in turn", ok, v);
	}
	CHECK("null handle succeeds", OBJ_METH(Size, (0, &v)), 0);

	CHECK("classname", obj_get_classname_(OB_Ring, name) && !strcmp(name, "Ring"), 0);
	CHECK("zebinfo", obj_get_zebinfo_(OB_Ring, zeb) && zeb[0] == 3 && zeb[5] == sizeof(_O_Ring)
	       && obj__zebptr(zeb[1] | (uint32_t)zeb[2] << 16) == (const void *)_O_lRing
	       && obj__zebptr(zeb[3] | (uint32_t)zeb[4] << 16) == (const void *)_O_oRing, zeb[0]);
	CHECK("typeval of object", OBJ_TYPE(c) == OB_Circle, (int)OBJ_TYPE(c));
	CHECK("switchp", !strcmp(kind(s), "shape") && !strcmp(kind(c), "circle")
	       && !strcmp(kind(r), "ring or other"), 0);

	CHECK("newlist", OBJ_NEWLIST(list), 0);
	CHECK("app", OBJ_APP(list, s) && OBJ_APP(list, c) && OBJ_APP(list, r) && OBJ_APP(list, c), 0);
	CHECK("elems", OBJ_NUM(list) == 3, OBJ_NUM(list));
	CHECK("elem", OBJ_ELEM(list, 1) == c && OBJ_ELEM(list, 3) == 0 && OBJ_ELEM(list, -1) == 0, 0);
	CHECK("find", OBJ_FIND(list, r) && !OBJ_FIND(list, 0), 0);
	CHECK("begfor sum of Ident", sum_ids(list) == 6, sum_ids(list));
	for (n = 0; n < 300; n++)
		if (find_id(list, 2) != c) break;
	CHECK("return when found, 300 times", n == 300 && obj_fornest == 0, obj_fornest);
	CHECK("return inside inner loop", outer_of_nested(list) == 0 && obj_fornest == 0, obj_fornest);
	CHECK("return inside line", log_has("return inside for-constr.!"), 0);

	n = 0;
	OBJ_BEGFOR(list, o)
		if (o == s) { CHECK("del current, valid before", OBJ_ISVALID(0), 0); OBJ_DEL(list, o);
			CHECK("del current, valid after", !OBJ_ISVALID(0), 0); }
		n++;
	OBJ_ENDFOR(o);
	CHECK("del current, loop goes on", n == 3 && OBJ_NUM(list) == 2, n);
	OBJ_APP(list, s);

	rp = OBJ_PTR(Ring, r);
	CHECK("kids list", rp && OBJ_APP(rp->kids, s), 0);
	r2 = OBJ_CLONE(r);
	rp = OBJ_PTR(Ring, r2);
	CHECK("clone", r2 && r2 != r && OBJ_HDL(rp) == r2, 0);
	CHECK("clone dispatch", OBJ_METH(Ident, (r2, &id)) && id == 3 && OBJ_METH(Area, (r2, &v)) && v == 99, v);
	CHECK("clone has own parts", *obj__parentptr(rp, OB_Circle) != *obj__parentptr(OBJ_PTR(Ring, r), OB_Circle), 0);
	CHECK("clone has own kids list", rp->kids != OBJ_PTR(Ring, r)->kids && OBJ_NUM(rp->kids) == 1, 0);

	CHECK("wrong class in ptr", OBJ_PTR(Circle, s) != 0
	       && log_has("The object handle used in a ptr-statement was invalid."), 0);
	CHECK("free", OBJ_FREE(c), 0);
	CHECK("freed object left the list", OBJ_NUM(list) == 2 && !OBJ_FIND(list, c), OBJ_NUM(list));
	CHECK("freed handle fails", !OBJ_METH(Size, (c, &v)), 0);
	CHECK("list handle as object fails", !OBJ_METH(Size, (list, &v))
	       && log_has("bad obj or parent of obj (typ > maxmodules)!"), 0);
	CHECK("free list handle fails", !OBJ_FREE(list), 0);

	CHECK("cloneobjs", OBJ_CLONEOBJS(list, copy) && OBJ_NUM(copy) == 2 && OBJ_ELEM(copy, 0) != OBJ_ELEM(list, 0), 0);
	CHECK("freeobjs", OBJ_FREEOBJS(copy) && OBJ_NUM(copy) == 0, 0);
	CHECK("freelist", OBJ_FREELIST(copy), 0);
	CHECK("free clone", OBJ_FREE(r2), 0);
	CHECK("freeobjs of list", OBJ_FREEOBJS(list) && OBJ_NUM(list) == 0, 0);
	CHECK("freelist of list", OBJ_FREELIST(list), 0);
	CHECK("shut-down", obj_uninitall_(), 0);
	return 0;
}
