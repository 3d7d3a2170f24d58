#include <string.h>
#include "kalmic.h"
/* Shapes: a Circle holds a Shape as its part, a Ring a Circle. */
$classes Shape, Circle, Ring $

$dat Shape;
	int id;
	char tag[8];
$

$dat Circle : Shape;
	int r;
$

$dat Ring : Circle;
	int inner;
	$dat(Shape) mark;
	Obj kids;
$
