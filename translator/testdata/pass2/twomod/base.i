$classes Circle $
$dat Circle;
    int r;
$
