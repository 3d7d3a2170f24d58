/* Module 1: a Circle */
$classes Circle $
$dat Circle;
    int r;
$
