/* The airport's fixed numbers. */
#define AIRPORT_NAME "Kalm International"
#define AIRPORT_GATES 3
