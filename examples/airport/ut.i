/* Utils: a time of the airport's day, in minutes after midnight. */
$classes Clock $
$dat Clock;
    int minutes;
$
