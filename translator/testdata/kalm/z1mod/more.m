/* Module 2 adds Square to Draw of module 1 and calls Draw itself: it
 * $includes module 1's declarations, which a clean build writes only
 * after this module (module 1 reads this one's with -l). */
#include "kalmic.h"
#include "cls2.h"
$include "more.h"
$include "decl2.h"
$include "decl1.h"

$new Square(int side)
    objp->side = side;
$clone
$free
$

$meth+ Draw(Obj obj, int *out)
    $support(Square);
    $call(obj);
$class Square *out = 4 * objp->side;
$

int Twice(Obj s)
{
    int v = 0;
    int ok = $$Draw(s, &v);
    return ok ? 2 * v : -1;
}
