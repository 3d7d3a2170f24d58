$include "shapes.h"
#include "m1decl.h"

$new Shape(int id, char *tag)
	objp->id = id;
	strncpy(objp->tag, tag, sizeof objp->tag - 1);
$clone
$free
$

$new Circle(int id, int r)
	@Shape = $new(Shape, id, "circle");
	if (!@Shape) return 0;
	objp->r = r;
$clone
$free
$

$new Ring(int id, int r, int inner)
	@Circle = $new(Circle, id, r);
	if (!@Circle) return 0;
	objp->inner = inner;
	objp->mark = 0;
	if (!$newlist(objp->kids)) return 0;
$clone
	if (!$clonelist(objp->kids)) return 0;
$free
	if (!$freelist(objp->kids)) return 0;
$

/* Size: every class has a body of its own. */
$meth Size(Obj obj, int *out)
	*out = 0;
	$support(Shape, Circle, Ring);
	$call(obj);
$class Shape *out = 1;
$class Circle *out = 2;
$class Ring *out = 3 + 0 * objp->inner;
$

/* Ident: one body for Shape, which the other classes reach through
 * their parts. */
$meth Ident(Obj obj, int *out)
	*out = 0;
	$support(Shape);
	$call(obj);
$class Shape *out = objp->id;
$

/* Area: Shape is not supported; a Ring answers through its Circle part. */
$meth Area(Obj obj, int *out)
$par(int scale);
	*out = 0;
	scale = 3;
	$support(Circle, Ring);
	$call(obj);
$class Circle *out = scale * objp->r * objp->r;
$class Ring $ptype(Circle) c = $ptr(Circle, @Circle);
	if (!c) return 0;
	*out = scale * (c->r * c->r - objp->inner * objp->inner);
$
