#include "kalmic.h"
$include "base.h"
#include "decl2.h"

$new Circle(int r)
    objp->r = r;
$clone
$free
$

$meth Draw(Obj obj, int *out)
    $support(Circle);
    $call(obj);
$class Circle *out = 10 * objp->r;
$ 
