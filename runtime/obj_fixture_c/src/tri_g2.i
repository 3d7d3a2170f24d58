#include "kalmic.h"
/* Module 3: a Quad holds a Tri as its part. */
$classes Tri, Quad $

$dat Tri;
	int corners;
$

$dat Quad : Tri;
	int side;
$
