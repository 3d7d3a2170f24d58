/* Shapes: constructors and three operations */
#include "kalmic.h"
$include "shapes.h"

$new Shape(int x, int y)
    objp->x = x;
    objp->y = y;
$clone
    objp->moved = 0;
$free
$

$new Circle(int r)
    @Shape = $new(Shape, 1, 2);
    objp->r = r;
    objp->name = "circle";
    objp->hook = 0;
$clone
$free
    objp->name = 0;
$

$meth Area(Obj obj, int *out)
    *out = -1;
    $support(Circle, Shape);
    $call(obj);
$class Circle *out = 3 * objp->r * objp->r;
$class Shape *out = 0;
$ 

$meth Move(Obj obj, int dx)
$par(int steps);
    steps = 2;
    $support(Shape);
    $call(obj);
$class Shape objp->x += dx * steps;
    objp->moved++;
$ 

$meth Count(Obj obj, int *n)
    $support(Shape);
    *n = *n + 1;
$class Shape *n = 100;
$ 
