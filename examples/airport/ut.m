/* Utils: the Clock, and how it describes itself in the operation Describe
 * of the module Database, which reads these declarations (-ld_UT.h). */
#include <stdio.h>
#include "kalmic.h"
$include "ut.h"
#include "d_UT.h"

$new Clock(int minutes)
    objp->minutes = minutes;
$clone
$free
$

$meth+ Describe(Obj obj, char *buf, int n)
    $support(Clock);
    $call(obj);
$class Clock snprintf(buf, n, "%02d:%02d", objp->minutes / 60 % 24, objp->minutes % 60);
$

/* Later: the same time some minutes on. */
$meth Later(Obj obj, int minutes)
    $support(Clock);
    $call(obj);
$class Clock objp->minutes += minutes;
$
