/* The module's class list, included whole */
$classes Circle, Square, Ring $
