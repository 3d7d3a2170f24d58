/* Two classes; only one of them is supported by Spin */
$classes Wheel, Brick $
$dat Wheel;
    int turns;
$
$dat Brick;
    int weight;
$
