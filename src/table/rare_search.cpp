#include "table/rare_search.h"

void FindRareCode(HWND, HWND, int) {}
