#include <stdio.h>
$include "shapes.h"
#include "m1decl.h"

static int sum_ids(Obj list)
{
	Obj o;
	int total = 0, id;
	$begfor(list, o)
		if (!$meth(Ident, (o, &id))) return -1;
		total += id;
	$endfor(o);
	return total;
}

/* A "return when found" loop: leaves its loop from inside. */
static Obj find_id(Obj list, int want)
{
	Obj o;
	int id;
	$begfor(list, o)
		if ($meth(Ident, (o, &id)) && id == want) return o;
	$endfor(o);
	return 0;
}

/* Calls find_id inside a loop: the inner return is reported by this loop. */
static int nested_return(Obj list)
{
	Obj o;
	int n = 0;
	$begfor(list, o)
		Obj inner;
		$begfor(list, inner)
			if (inner == o) return 99;
		$endfor(inner);
		n++;
	$endfor(o);
	return n;
}

static int outer_of_nested(Obj list)
{
	Obj o;
	int n = 0;
	$begfor(list, o)
		if (o) n++;
		nested_return(list);
	$endfor(o);
	return n;
}

static const char *kind(Obj o)
{
	const char *k = "other";
	$switchp(o)
	$case(Shape) k = op->tag;
	$case(Circle) k = "circle";
	$default k = "ring or other";
	$
	return k;
}

IMPORT Char_ptr _O_lRing[];
IMPORT long _O_oRing[];

static int log_has(const char *text)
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

int main(void)
{
	Obj s, c, r, r2, list = 0, copy = 0, o;
	int v = 0, n, id;
	char name[40];
	$ptype(Ring) rp;
	uint16_t zeb[8];

	if (!obj__config(1, 2) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
	s = $new(Shape, 1, "shape");
	c = $new(Circle, 2, 5);
	r = $new(Ring, 3, 7, 4);
	CHECK("construct", s && c && r, 0);

	CHECK("Size own class Shape", $meth(Size, (s, &v)) && v == 1, v);
	CHECK("Size own class Circle", $meth(Size, (c, &v)) && v == 2, v);
	CHECK("Size own class Ring", $meth(Size, (r, &v)) && v == 3, v);
	CHECK("Ident own class", $meth(Ident, (s, &v)) && v == 1, v);
	CHECK("Ident one parent level", $meth(Ident, (c, &v)) && v == 2, v);
	CHECK("Ident two parent levels", $meth(Ident, (r, &v)) && v == 3, v);
	CHECK("Area Circle", $meth(Area, (c, &v)) && v == 75, v);
	CHECK("Area Ring", $meth(Area, (r, &v)) && v == 99, v);
	v = -1;
	CHECK("Area Shape unsupported", !$meth(Area, (s, &v)) && v == -1, v);
	CHECK("unsupported line", log_has("class 'Shape' 257 (Class 1 from Module 1) is not supported!"), 0);
	CHECK("Area Circle again", $meth(Area, (c, &v)) && v == 75, v);
	v = -1;
	CHECK("Area Shape still unsupported", !$meth(Area, (s, &v)) && v == -1, v);
	{
		Obj in_turn[6];
		int k, ok = 1;
		in_turn[0] = in_turn[3] = s; in_turn[1] = in_turn[5] = c; in_turn[2] = in_turn[4] = r;
		for (k = 0; k < 6; k++)
			ok = ok && $meth(Size, (in_turn[k], &v)) && v == (in_turn[k] == s ? 1 : in_turn[k] == c ? 2 : 3);
		CHECK("Size of the classes in turn", ok, v);
	}
	CHECK("null handle succeeds", $meth(Size, (0, &v)), 0);

	CHECK("classname", obj_get_classname_($typeval(Ring), name) && !strcmp(name, "Ring"), 0);
	CHECK("zebinfo", obj_get_zebinfo_($typeval(Ring), zeb) && zeb[0] == 3 && zeb[5] == sizeof(_O_Ring)
	       && obj__zebptr(zeb[1] | (uint32_t)zeb[2] << 16) == (const void *)_O_lRing
	       && obj__zebptr(zeb[3] | (uint32_t)zeb[4] << 16) == (const void *)_O_oRing, zeb[0]);
	CHECK("typeval of object", $type(c) == $typeval(Circle), (int)$type(c));
	CHECK("switchp", !strcmp(kind(s), "shape") && !strcmp(kind(c), "circle")
	       && !strcmp(kind(r), "ring or other"), 0);

	CHECK("newlist", $newlist(list), 0);
	CHECK("app", $app(list, s) && $app(list, c) && $app(list, r) && $app(list, c), 0);
	CHECK("elems", $elems(list) == 3, $elems(list));
	CHECK("elem", $elem(list, 1) == c && $elem(list, 3) == 0 && $elem(list, -1) == 0, 0);
	CHECK("find", $find(list, r) && !$find(list, 0), 0);
	CHECK("begfor sum of Ident", sum_ids(list) == 6, sum_ids(list));
	for (n = 0; n < 300; n++)
		if (find_id(list, 2) != c) break;
	CHECK("return when found, 300 times", n == 300 && obj_fornest == 0, obj_fornest);
	CHECK("return inside inner loop", outer_of_nested(list) == 0 && obj_fornest == 0, obj_fornest);
	CHECK("return inside line", log_has("return inside for-constr.!"), 0);

	n = 0;
	$begfor(list, o)
		if (o == s) { CHECK("del current, valid before", $valid(0), 0); $del(list, o);
			CHECK("del current, valid after", !$valid(0), 0); }
		n++;
	$endfor(o);
	CHECK("del current, loop goes on", n == 3 && $elems(list) == 2, n);
	$app(list, s);

	rp = $ptr(Ring, r);
	CHECK("kids list", rp && $app(rp->kids, s), 0);
	r2 = $clone(r);
	rp = $ptr(Ring, r2);
	CHECK("clone", r2 && r2 != r && $hdl(rp) == r2, 0);
	CHECK("clone dispatch", $meth(Ident, (r2, &id)) && id == 3 && $meth(Area, (r2, &v)) && v == 99, v);
	CHECK("clone has own parts", *obj__parentptr(rp, $typeval(Circle)) != *obj__parentptr($ptr(Ring, r), $typeval(Circle)), 0);
	CHECK("clone has own kids list", rp->kids != $ptr(Ring, r)->kids && $elems(rp->kids) == 1, 0);

	CHECK("wrong class in ptr", $ptr(Circle, s) != 0
	       && log_has("The object handle used in a ptr-statement was invalid."), 0);
	CHECK("free", $free(c), 0);
	CHECK("freed object left the list", $elems(list) == 2 && !$find(list, c), $elems(list));
	CHECK("freed handle fails", !$meth(Size, (c, &v)), 0);
	CHECK("list handle as object fails", !$meth(Size, (list, &v))
	       && log_has("bad obj or parent of obj (typ > maxmodules)!"), 0);
	CHECK("free list handle fails", !$free(list), 0);

	CHECK("cloneobjs", $cloneobjs(list, copy) && $elems(copy) == 2 && $elem(copy, 0) != $elem(list, 0), 0);
	CHECK("freeobjs", $freeobjs(copy) && $elems(copy) == 0, 0);
	CHECK("freelist", $freelist(copy), 0);
	CHECK("free clone", $free(r2), 0);
	CHECK("freeobjs of list", $freeobjs(list) && $elems(list) == 0, 0);
	CHECK("freelist of list", $freelist(list), 0);
	CHECK("shut-down", obj_uninitall_(), 0);
	return 0;
}
