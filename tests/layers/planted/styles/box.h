// Allowed: inspect, listed on styles' line. Planted: winlist, of the same layer, not listed.
#include "inspect/codes.h"
#include "winlist/list.h"
