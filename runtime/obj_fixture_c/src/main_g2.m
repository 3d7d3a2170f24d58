#include <stdio.h>
$include "base_g2.h"
#include "tri_g2.h"
#include "decl2_g2.h"
#include "decl3_g2.h"

#define CHECK(what, expr, value) do { int ok_ = (expr); \
	printf("%-34s %s %d\n", (what), ok_ ? "ok  " : "FAIL", (int)(value)); } while (0)

static int kind(Obj o)
{
	int k = 0;
	$switch(o)
	$case(Base) k = 1;
	$case(Kid) k = 2;
	$
	return k;
}

int main(void)
{
	Obj b, k, t, q, list = 0, o;
	int v = 0, sum = 0;

	if (!obj__config(1, 4) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
	b = $new(Base, 5);
	k = $new(Kid, 6, 30);
	t = $new(Tri);
	q = $new(Quad, 9);
	CHECK("construct", b && k && t && q, 0);
	CHECK("g2 own class", $meth(Size, (b, &v)) && v == 105, v);
	CHECK("g2 through a part", $meth(Size, (k, &v)) && v == 106, v);
	CHECK("g2 other module's class", $meth(Size, (t, &v)) && v == 303, v);
	CHECK("g2 other module, own body", $meth(Size, (q, &v)) && v == 409, v);
	CHECK("g2 typeval", $typeval(Kid) == 514 && $type(k) == 514, $type(k));
	CHECK("g2 ptr", $ptr(Kid, k)->age == 30, 0);
	CHECK("g2 switch", kind(b) == 1 && kind(k) == 2 && kind(t) == 0, 0);
	CHECK("g2 list", $newlist(list) && $app(list, b) && $app(list, k) && $app(list, t), 0);
	$begfor(list, o)
		if (!$meth(Size, (o, &v))) return 1;
		sum += v;
	$endfor(o);
	CHECK("g2 begfor", sum == 105 + 106 + 303, sum);
	CHECK("g2 mixed list", (uint32_t)$elems(list) == 3 && obj_mixedcount == 1, obj_mixedcount);
	CHECK("clone refused", $clone(q) == 0, 0);
	CHECK("clone of a part owner", $clone(k) != 0, 0);
	CHECK("free objects of list", $freeobjs(list) && $freelist(list), 0);
	CHECK("free others", $free(q), 0);
	CHECK("shut-down", obj_uninitall_(), 0);
	return 0;
}
