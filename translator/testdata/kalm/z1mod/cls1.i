/* Module 1's class list */
$classes Circle $
