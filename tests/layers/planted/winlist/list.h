#include "win/ground.h"
