#include "kalmic.h"
/* Module 2: a Kid holds a Base as its part. */
$classes Base, Kid $

$dat Base;
	int id;
$

$dat Kid : Base;
	int age;
$
