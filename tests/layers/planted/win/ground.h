// Planted: the ground includes the top.
#include "app/top.h"
