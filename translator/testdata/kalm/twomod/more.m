/* Module 2 adds Square and Cube to the operation Draw of module 1. */
#include "kalmic.h"
$include "more.h"
#include "decl2.h"

$new Square(int side)
    objp->side = side;
$clone
$free
$

$new Cube(int edge)
    objp->edge = edge;
$clone
$free
$

$meth+ Draw(Obj obj, int *out)
    $support(Square, Cube);
    $call(obj);
$class Square *out = 4 * objp->side;
$class Cube *out = 12 * objp->edge;
$
