$switchp(o)
 $case(Circle) r = op->r;
 $default x;
$
