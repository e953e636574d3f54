// Allowed: the top includes every layer.
#include "styles/box.h"
#include "winlist/list.h"
