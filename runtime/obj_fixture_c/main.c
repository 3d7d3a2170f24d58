
/*
	Created with Kalm 2.7.1 
	Methods & Types
*/

#define OBJ_MODULENO	1

#define __KALM__

#include <stdio.h>  /*1*/
#include "shapes.h"  /*2*/
#include "m1decl.h"  /*3*/

/* Adds up what Ident yields for the list's objects. A failing Ident ends the walk with -1, so a
   negative result is not a partial sum. */
static int sum_ids(Obj list)  /*5*/
{  /*6*/
	Obj o;  /*7*/
	int total = 0, id;  /*8*/
	OBJ_BEGFOR(list, o)  /*9*/
		if (!OBJ_METH(Ident, (o, &id))) return -1;  /*10*/
		total += id;  /*11*/
	OBJ_ENDFOR(o);  /*12*/
	return total;  /*13*/
}  /*14*/


/* Returns from inside the loop at the first object whose id matches, or 0 when none does. The &&
   keeps id from being read after a failed Ident. */
static Obj find_id(Obj list, int want)  /*17*/
{  /*18*/
	Obj o;  /*19*/
	int id;  /*20*/
	OBJ_BEGFOR(list, o)  /*21*/
		if (OBJ_METH(Ident, (o, &id)) && id == want) return o;  /*22*/
	OBJ_ENDFOR(o);  /*23*/
	return 0;  /*24*/
}  /*25*/


/* Leaves two running loops at once. The inner walk over the same list meets the outer object
   again, so a filled list gives 99 and an empty one gives n, still 0. */
static int nested_return(Obj list)  /*28*/
{  /*29*/
	Obj o;  /*30*/
	int n = 0;  /*31*/
	OBJ_BEGFOR(list, o)  /*32*/
		Obj inner;  /*33*/
		OBJ_BEGFOR(list, inner)  /*34*/
			if (inner == o) return 99;  /*35*/
		OBJ_ENDFOR(inner);  /*36*/
		n++;  /*37*/
	OBJ_ENDFOR(o);  /*38*/
	return n;  /*39*/
}  /*40*/

/* Calls nested_return while its own loop is still running. For three objects main expects 0 here,
   not a count of 3, plus a log line about the return inside a for construct. */
static int outer_of_nested(Obj list)  /*42*/
{  /*43*/
	Obj o;  /*44*/
	int n = 0;  /*45*/
	OBJ_BEGFOR(list, o)  /*46*/
		if (o) n++;  /*47*/
		nested_return(list);  /*48*/
	OBJ_ENDFOR(o);  /*49*/
	return n;  /*50*/
}  /*51*/

/* For a Shape the result points into the object's own tag field, so it must not be used after the
   object is freed; the other results are constants. */
static const char *kind(Obj o)  /*53*/
{  /*54*/
	const char *k = "other";  /*55*/
	OBJ_BEGSWITCHP(o, op)
OBJ_CASE(Shape) k = OBJ_CAST(Shape,op)->tag;  /*57*/
	OBJ_CASE(Circle) k = "circle";  /*58*/
	/* Ring has no case of its own. Its Circle part does not make it match the Circle case, so it
	   lands in the default branch. */
	OBJ_ENDSWITCHP_DEF_BEG
 k = "ring or other";  /*59*/
	OBJ_ENDSWITCHP_DEF_END(op)
return k;  /*61*/
}  /*62*/

/* Field name and offset tables of Ring, defined in shapes.c. main compares their addresses with
   what the runtime reports for the class. */
IMPORT Char_ptr _O_lRing[];  /*64*/
IMPORT long _O_oRing[];  /*65*/

/* Searches the first 65535 bytes of dbgout.txt, from its start, so a line written by an earlier
   step matches too. A log that cannot be opened counts as not found. */
static int log_has(const char *text)  /*67*/
{  /*68*/
	static char buf[65536];  /*69*/
	FILE *f = fopen("dbgout.txt", "rb");  /*70*/
	size_t n;  /*71*/
	if (!f) return 0;  /*72*/
	/* One byte stays free for the terminator that strstr needs. */
	n = fread(buf, 1, sizeof buf - 1, f);  /*73*/
	fclose(f);  /*74*/
	buf[n] = '\0';  /*75*/
	return strstr(buf, text) != NULL;  /*76*/
}  /*77*/

static void report(const char *what, int ok, int value)  /*79*/
{  /*80*/
	printf("%-34s %s %d\n", what, ok ? "ok  " : "FAIL", value);  /*81*/
}  /*82*/


/* Storing expr in ok_ first fixes the order: value is evaluated afterwards and sees the v that the
   method call just wrote. The underscore matters as well, because a caller passes its own variable
   named ok, and a local of that name would initialise itself. */
#define CHECK(what, expr, value) do { int ok_ = (expr); report((what), ok_, (int)(value)); } while (0)  /*85*/

/* The checks build on each other's objects and lists, so their order matters. A failed check shows
   up as FAIL in the output and does not change the exit code; a failed start-up returns 1. */
int main(void)  /*87*/
{  /*88*/
	Obj s, c, r, r2, list = 0, copy = 0, o;  /*89*/
	int v = 0, n, id;  /*90*/
	char name[40];  /*91*/
	OBJ_PTYPE(Ring) rp;  /*92*/
	uint16_t zeb[8];  /*93*/

	/* Configuration has to come first, because the runtime takes its module count at start-up. */
	if (!obj__config(1, 2) || !obj_initall_()) { printf("start-up failed\n"); return 1; }  /*95*/
	/* The ids 1, 2 and 3 and the sizes 5, 7 and 4 are the source of the expected numbers below. */
	s = OBJ_NEW2(Shape, 1, "shape");  /*96*/
	c = OBJ_NEW2(Circle, 2, 5);  /*97*/
	r = OBJ_NEW3(Ring, 3, 7, 4);  /*98*/
	CHECK("construct", s && c && r, 0);  /*99*/

	CHECK("Size own class Shape", OBJ_METH(Size, (s, &v)) && v == 1, v);  /*101*/
	CHECK("Size own class Circle", OBJ_METH(Size, (c, &v)) && v == 2, v);  /*102*/
	CHECK("Size own class Ring", OBJ_METH(Size, (r, &v)) && v == 3, v);  /*103*/
	CHECK("Ident own class", OBJ_METH(Ident, (s, &v)) && v == 1, v);  /*104*/
	/* Circle is not in Ident's class table; the id comes from its Shape part, and for Ring from
	   the Shape part of its Circle part. */
	CHECK("Ident one parent level", OBJ_METH(Ident, (c, &v)) && v == 2, v);  /*105*/
	CHECK("Ident two parent levels", OBJ_METH(Ident, (r, &v)) && v == 3, v);  /*106*/
	/* 3 * 5 * 5 = 75, and for the ring 3 * (7 * 7 - 4 * 4) = 99. */
	CHECK("Area Circle", OBJ_METH(Area, (c, &v)) && v == 75, v);  /*107*/
	CHECK("Area Ring", OBJ_METH(Area, (r, &v)) && v == 99, v);  /*108*/
	/* A marker value: Area clears *out after the class has been accepted, so a refused call must
	   leave -1 in place. */
	v = -1;  /*109*/
	CHECK("Area Shape unsupported", !OBJ_METH(Area, (s, &v)) && v == -1, v);  /*110*/
	CHECK("unsupported line", log_has("class 'Shape' 257 (Class 1 from Module 1) is not supported!"), 0);  /*111*/
	CHECK("Area Circle again", OBJ_METH(Area, (c, &v)) && v == 75, v);  /*112*/
	v = -1;  /*113*/
	CHECK("Area Shape still unsupported", !OBJ_METH(Area, (s, &v)) && v == -1, v);  /*114*/
	{  /*115*/
		Obj in_turn[6];  /*116*/
		int k, ok = 1;  /*117*/
		/* The order is s, c, r, s, r, c, so the class changes with every call. Once ok is 0 no
		   further call is made, and v keeps the value of the failing one. */
		in_turn[0] = in_turn[3] = s; in_turn[1] = in_turn[5] = c; in_turn[2] = in_turn[4] = r;  /*118*/
		for (k = 0; k < 6; k++)  /*119*/
			ok = ok && OBJ_METH(Size, (in_turn[k], &v)) && v == (in_turn[k] == s ? 1 : in_turn[k] == c ? 2 : 3);  /*120*/
		CHECK("Size of the classes in turn", ok, v);  /*121*/
	}  /*122*/
	CHECK("null handle succeeds", OBJ_METH(Size, (0, &v)), 0);  /*123*/

	CHECK("classname", obj_get_classname_(OBJ_ENUM_(Ring), name) && !strcmp(name, "Ring"), 0);  /*125*/
	/* zeb[0] is the field count and zeb[5] the structure size. Two 32-bit references are split
	   into low and high halves, and the cast comes before the shift so that the high half is moved
	   as an unsigned 32-bit value. */
	CHECK("zebinfo", obj_get_zebinfo_(OBJ_ENUM_(Ring), zeb) && zeb[0] == 3 && zeb[5] == sizeof(_O_Ring)  /*126*/
	       && obj__zebptr(zeb[1] | (uint32_t)zeb[2] << 16) == (const void *)_O_lRing  /*127*/
	       && obj__zebptr(zeb[3] | (uint32_t)zeb[4] << 16) == (const void *)_O_oRing, zeb[0]);  /*128*/
	CHECK("typeval of object", OBJ_TYPE(c) == OBJ_ENUM_(Circle), (int)OBJ_TYPE(c));  /*129*/
	CHECK("switchp", !strcmp(kind(s), "shape") && !strcmp(kind(c), "circle")  /*130*/
	       && !strcmp(kind(r), "ring or other"), 0);  /*131*/

	CHECK("newlist", OBJ_NEWLIST(list), 0);  /*133*/
	/* c is appended twice, but obj_objsapp_ reports success without storing an object that is
	   already there, so three elements remain. */
	CHECK("app", OBJ_APP(list, s) && OBJ_APP(list, c) && OBJ_APP(list, r) && OBJ_APP(list, c), 0);  /*134*/
	CHECK("elems", OBJ_NUM(list) == 3, OBJ_NUM(list));  /*135*/
	/* Positions start at 0. Position 3 of three elements and a negative position both give 0
	   rather than an error. */
	CHECK("elem", OBJ_ELEM(list, 1) == c && OBJ_ELEM(list, 3) == 0 && OBJ_ELEM(list, -1) == 0, 0);  /*136*/
	CHECK("find", OBJ_FIND(list, r) && !OBJ_FIND(list, 0), 0);  /*137*/
	CHECK("begfor sum of Ident", sum_ids(list) == 6, sum_ids(list));  /*138*/
	/* obj__forbeg refuses a loop once the nesting reaches obj_formax. If the early returns left
	   their levels counted, repeated calls would pile them up; obj_fornest must be 0 afterwards. */
	for (n = 0; n < 300; n++)  /*139*/
		if (find_id(list, 2) != c) break;  /*140*/
	CHECK("return when found, 300 times", n == 300 && obj_fornest == 0, obj_fornest);  /*141*/
	CHECK("return inside inner loop", outer_of_nested(list) == 0 && obj_fornest == 0, obj_fornest);  /*142*/
	CHECK("return inside line", log_has("return inside for-constr.!"), 0);  /*143*/

	n = 0;  /*145*/
	/* Deletes the object the loop stands on. s is at position 0, so delete_all lowers the loop's
	   index from 1 to 0, finds it equal to the deleted position and clears valid. The walk still
	   goes on to c and r, giving n = 3. */
	OBJ_BEGFOR(list, o)  /*146*/
		if (o == s) { CHECK("del current, valid before", OBJ_ISVALID(0), 0); OBJ_DEL(list, o);  /*147*/
			CHECK("del current, valid after", !OBJ_ISVALID(0), 0); }  /*148*/
		n++;  /*149*/
	OBJ_ENDFOR(o);  /*150*/
	CHECK("del current, loop goes on", n == 3 && OBJ_NUM(list) == 2, n);  /*151*/
	/* Puts s back, now at the end: c, r, s. */
	OBJ_APP(list, s);  /*152*/

	rp = OBJ_PTR(Ring, r);  /*154*/
	CHECK("kids list", rp && OBJ_APP(rp->kids, s), 0);  /*155*/
	/* The clone must have its own Circle part and its own kids list, while the id and the area
	   stay those of r. */
	r2 = OBJ_CLONE(r);  /*156*/
	rp = OBJ_PTR(Ring, r2);  /*157*/
	CHECK("clone", r2 && r2 != r && OBJ_HDL(rp) == r2, 0);  /*158*/
	CHECK("clone dispatch", OBJ_METH(Ident, (r2, &id)) && id == 3 && OBJ_METH(Area, (r2, &v)) && v == 99, v);  /*159*/
	CHECK("clone has own parts", *obj__parentptr(rp, OBJ_ENUM_(Circle)) != *obj__parentptr(OBJ_PTR(Ring, r), OBJ_ENUM_(Circle)), 0);  /*160*/
	CHECK("clone has own kids list", rp->kids != OBJ_PTR(Ring, r)->kids && OBJ_NUM(rp->kids) == 1, 0);  /*161*/

	/* A handle of the wrong class is logged, yet the pointer is expected to be non-null, so a null
	   test does not detect this case. */
	CHECK("wrong class in ptr", OBJ_PTR(Circle, s) != 0  /*163*/
	       && log_has("The object handle used in a ptr-statement was invalid."), 0);  /*164*/
	/* Freeing an object also takes it out of the lists that hold it, which leaves r and s. */
	CHECK("free", OBJ_FREE(c), 0);  /*165*/
	CHECK("freed object left the list", OBJ_NUM(list) == 2 && !OBJ_FIND(list, c), OBJ_NUM(list));  /*166*/
	CHECK("freed handle fails", !OBJ_METH(Size, (c, &v)), 0);  /*167*/
	/* A list handle is not an object handle. Method calls and OBJ_FREE both have to refuse it, and
	   the list stays usable. */
	CHECK("list handle as object fails", !OBJ_METH(Size, (list, &v))  /*168*/
	       && log_has("bad obj or parent of obj (typ > maxmodules)!"), 0);  /*169*/
	CHECK("free list handle fails", !OBJ_FREE(list), 0);  /*170*/

	/* This copies the objects as well as the list, so the first elements differ. */
	CHECK("cloneobjs", OBJ_CLONEOBJS(list, copy) && OBJ_NUM(copy) == 2 && OBJ_ELEM(copy, 0) != OBJ_ELEM(list, 0), 0);  /*172*/
	/* Frees the objects but keeps the empty list, which needs its own OBJ_FREELIST. */
	CHECK("freeobjs", OBJ_FREEOBJS(copy) && OBJ_NUM(copy) == 0, 0);  /*173*/
	CHECK("freelist", OBJ_FREELIST(copy), 0);  /*174*/
	CHECK("free clone", OBJ_FREE(r2), 0);  /*175*/
	CHECK("freeobjs of list", OBJ_FREEOBJS(list) && OBJ_NUM(list) == 0, 0);  /*176*/
	CHECK("freelist of list", OBJ_FREELIST(list), 0);  /*177*/
	CHECK("shut-down", obj_uninitall_(), 0);  /*178*/
	return 0;  /*179*/
}  /*180*/
