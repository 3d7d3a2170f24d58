/* Module 2's class list */
$classes Square $
