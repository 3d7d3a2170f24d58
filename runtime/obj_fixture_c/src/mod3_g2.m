$include "tri_g2.h"
#include "decl3_g2.h"

$new Tri()
	objp->corners = 3;
$clone
$free
$

$new Quad(int side)
	@Tri = $new(Tri);
	objp->side = side;
$clone
	return $serr("cloning not implemented!");
$free
$

/* Module 3 adds its classes to module 2's Size. */
$meth+ Size(Obj obj, int *out)
	*out = 0;
	$support(Tri, Quad);
	$call(obj);
$class Tri *out = 300 + objp->corners;
$class Quad *out = 400 + objp->side;
$
