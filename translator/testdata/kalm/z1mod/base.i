/* Module 1: a Circle */
$dat Circle;
    int r;
$
