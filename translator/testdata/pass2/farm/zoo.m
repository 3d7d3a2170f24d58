/* Module 2 adds Lion to the operations of module 1 */
#include <stdio.h>
#include "kalmic.h"
$include "zoo.h"
#include "decl2.h"

$new Wild(short d)
    objp->danger = d;
$clone
$free
$
$new Big(long size)
    @Wild = $new(Wild, 8);
    objp->size = size;
$clone
$free
$
$new Lion(int mane)
    @Big = $new(Big, 200L);
    objp->mane = mane;
    objp->roar = 5;
$clone
$free
$

$meth+ Speak(Obj obj, char *buf, int n)
$par(int loud);
    loud = 3;
    $support(Lion, Big);
    $call(obj);
$class Lion snprintf(buf, n, "roar %d %d", objp->mane, loud);
$class Big snprintf(buf, n, "big %ld %d", objp->size, loud);
$

$meth+ ComputeTheFeedingAmountForToday(Obj obj, int *amount)
    $support(Lion);
    $call(obj);
$class Lion *amount = 100 + objp->mane;
$
