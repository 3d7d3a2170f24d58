/* Shapes: the module's class list.  It has an include file of its own and
 * is included whole with #include, so that incremental translation (-z1),
 * which inserts only the data blocks a method file uses, still finds the
 * class identifiers OB_Point and OB_Circle. */
$classes Point, Circle $
