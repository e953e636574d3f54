// Allowed: its own folder and the ground.
#include "codes_table.h"
#include "win/ground.h"
