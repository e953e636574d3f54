#include "styles/style_bits.h"

const DWORD StyleBits[STYLE_BOX_COUNT + 1] = {};
